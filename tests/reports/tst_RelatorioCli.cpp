/*
 * Runs the report command-line program as a child process with no display and a fixed locale, and
 * checks what it leaves behind. The PDF is checked through the poppler tools: its text with
 * pdftotext, its Info fields and paper with pdfinfo, and its page rasterised with pdftoppm and
 * compared with the same page drawn here by the painter routine at 96 dpi. Before each test, init
 * fills a fresh temporary folder with copies of the template and data fixtures, random junk files,
 * a folder named like a data file, a generated part picture and, on Unix, named pipes, and the
 * tests build their arguments from that folder. Error rows require exit code 2, a prefixed reason
 * on standard error, empty standard output, and an unchanged folder listing and template. Tests
 * that need poppler skip when any of its three tools is missing from PATH.
 */
#include "ArquivoModelo.h"
#include "MontaPreview.h"
#include "Pintor.h"
#include "Preparacao.h"
#include "HistoricoLocal.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// vx520-relatorio as a production line runs it: the shipped template and a job's data file to a
// PDF with no display, and every bad input refused with exit code 2, a reason and nothing written.
class TstRelatorioCli : public TTesteBase
{
    Q_OBJECT

private slots:
    // Runs before each test function, so every test starts from a folder no earlier test has
    // written into.
    void init();
    void pdf_data();
    void pdf();
    void semFigura_avisaEGeraSemEla();
    void dadosAdicionais_campoQueOArquivoNaoGuardaAvisa();
    void erros_data();
    void erros();
    void figuraInutil_avisa_data();
    void figuraInutil_avisa();
    void pdfLigadoAoHistorico();

private:
    // Replacing the pointer in init destroys the previous QTemporaryDir, which removes that folder
    // and everything in it.
    std::unique_ptr<QTemporaryDir> FPasta;
    // Path of the PNG drawn by FiguraDaPeca inside FPasta, passed with --figura.
    QString FFigura;
};

namespace {

// Both paths come from compile-time macros, so the tests run the built program and the shipped
// template.
const QString Programa = QStringLiteral(VX520_RELATORIO);
const QString Modelo = QStringLiteral(VX520_MODELO_PADRAO);
const QColor CorFigura(185, 190, 198);   // the light disc in the middle of the part's picture

// Codigo stays -1 when the program times out or does not exit normally, so a check for 0 or 2
// fails instead of passing on a default.
struct TExecucao
{
    int Codigo = -1;
    QString Saida;
    QString Erro;
};

// The program with no display at all: it must pick the offscreen platform by itself.
TExecucao Executa(const QStringList& argumentos, const QString& localidade = QStringLiteral("pt_BR.UTF-8"))
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Without any display variable the program must find a platform on its own; dropping the
    // locale variables leaves LC_ALL alone to decide the decimal separator that the "vírgula" and
    // "ponto" rows expect.
    for (const char* nome : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LANG", "LANGUAGE", "LC_NUMERIC"})
        ambiente.remove(QString::fromLatin1(nome));
    ambiente.insert(QStringLiteral("LC_ALL"), localidade);
    processo.setProcessEnvironment(ambiente);
    processo.start(Programa, argumentos);
    TExecucao e;
    // After 60 s, or on a crash, the empty TExecucao is returned and its outputs stay empty.
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit)
        return e;
    e.Codigo = processo.exitCode();
    // Both streams are decoded as UTF-8 because the messages and paths carry accented text.
    e.Saida = QString::fromUtf8(processo.readAllStandardOutput());
    e.Erro = QString::fromUtf8(processo.readAllStandardError());
    return e;
}

// Output of a poppler tool, empty when it fails.
QString Ferramenta(const QString& programa, const QStringList& argumentos)
{
    // Unlike Executa, the tool inherits the test's own environment; a nonzero exit or a 30 s
    // timeout gives an empty string, which then fails the callers' content checks.
    QProcess processo;
    processo.start(programa, argumentos);
    if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
        return QString();
    return QString::fromUtf8(processo.readAllStandardOutput());
}

bool TemPoppler()
{
    // All three tools must be on PATH; one missing is enough to skip.
    for (const char* p : {"pdftotext", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty())
            return false;
    return true;
}

// Reads one "Key: value" line of pdfinfo output; MultilineOption makes ^ and $ match at each line,
// so "Pages:          1" yields "1", and an absent key yields an empty string.
QString Campo(const QString& info, const QString& chave)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(chave), QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

QStringList Conteudo(const QString& pasta)
{
    // QDir::System lists FIFOs, so the pipes made in init count, and sorting by name lets two
    // listings be compared directly.
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool Copia(const QString& de, const QString& para)
{
    // The copy is made owner-writable whatever mode the source had, so a test can overwrite or
    // append to it.
    return QFile::copy(de, para) &&
           QFile::setPermissions(para, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool Grava(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    // True only when the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray Aleatorio(int tamanho)
{
    QByteArray bytes(tamanho, '\0');
    // A fixed seed gives the same junk bytes on every run, so a failure on a junk file reproduces.
    QRandomGenerator gerador(20260316);
    for (char& c : bytes)
        c = static_cast<char>(gerador.bounded(256));
    return bytes;
}

// A photo-like picture of the part: a dark gradient with a light disc and a dark hub in the middle.
QImage FiguraDaPeca()
{
    // A 1200 × 900 image: a disc of radius 300 in CorFigura around (600, 450) and a dark hub of
    // radius 70 at the same centre; probes aim off the centre so that they land on the disc and
    // not the hub.
    QImage imagem(1200, 900, QImage::Format_RGB32);
    QPainter p(&imagem);
    QLinearGradient fundo(0, 0, 0, 900);
    fundo.setColorAt(0, QColor(60, 80, 110));
    fundo.setColorAt(1, QColor(120, 130, 150));
    p.fillRect(imagem.rect(), fundo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(CorFigura);
    p.drawEllipse(QPointF(600, 450), 300, 300);
    p.setBrush(QColor(90, 95, 105));
    p.drawEllipse(QPointF(600, 450), 70, 70);
    return imagem;
}

bool Perto(const QColor& a, const QColor& b, int tolerancia)
{
    // Each channel may differ by at most the tolerance, inclusive.
    return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia &&
           std::abs(a.blue() - b.blue()) <= tolerancia;
}

// Some pixel of the 5 × 5 square around the point has the colour: a thin antialiased arrow may
// fall between pixels.
bool CorPerto(const QImage& imagem, QPointF ponto, const QColor& cor, int tolerancia)
{
    // Checks the 25 pixels from −2 to +2 on each axis around the rounded point and stops at the
    // first match.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (Perto(imagem.pixelColor(qRound(ponto.x()) + dx, qRound(ponto.y()) + dy), cor, tolerancia))
                return true;
    return false;
}

// Where to probe the page at 96 dpi: the middle of the part's picture and a point on the shaft of
// plane 1's initial arrow (128°, the largest vector, so it reaches the outer circle).
QPointF CentroDaFigura()
{
    TModeloRelatorio m = ModeloPadrao();
    // Template geometry is in units of 254 per inch, so 96/254 turns it into 96 dpi pixels; the A4
    // width 2100 becomes 2100 × 96 / 254 ≈ 793.7, which rounds to the 794 checked in pdf.
    return QRectF(m.Objeto(QStringLiteral("PicturePeca"))->Geometria).center() * (96 / 254.0);
}

QPointF PontoDaSetaInicial1()
{
    // Builds the default template anew on each call and scales the arrow point to 96 dpi pixels
    // exactly as CentroDaFigura does.
    TModeloRelatorio m = ModeloPadrao();
    const TGeometriaPolar g = GeometriaPolar(QRectF(m.Objeto(QStringLiteral("GraficoPlano1"))->Geometria));
    return PontaDoVetor(g, 128, 0.6, 1) * (96 / 254.0);
}

} // namespace

void TstRelatorioCli::init()
{
    // Keeps the base class's per-test setup before this one's.
    TTesteBase::init();
    FPasta = std::make_unique<QTemporaryDir>();
    QVERIFY(FPasta->isValid());
    const QString p = FPasta->path();
    QVERIFY(Copia(Modelo, p + QStringLiteral("/modelo.fr3")));
    // The data file's copy has a space in its name: it must pass through QProcess as one argument,
    // and the PDF that pdf expects takes its name from it.
    QVERIFY(Copia(TesteBase::Fixture(QStringLiteral("reports/exaustor-ex450.BalDados")),
                  p + QStringLiteral("/exaustor ex450.BalDados")));
    QVERIFY(Copia(TesteBase::Fixture(QStringLiteral("reports/exaustor-ex450.Dados")), p + QStringLiteral("/os.Dados")));
    // The junk files and the folder named like a data file feed the "modelo lixo", "dados lixo"
    // and "dados são pasta" error rows; lixo.BalDados also serves as a file that is not a picture.
    QVERIFY(Grava(p + QStringLiteral("/lixo.fr3"), Aleatorio(4096)));
    QVERIFY(Grava(p + QStringLiteral("/lixo.BalDados"), Aleatorio(4096)));
    QVERIFY(QDir(p).mkdir(QStringLiteral("pasta.BalDados")));
    FFigura = p + QStringLiteral("/peca.png");
    QVERIFY(FiguraDaPeca().save(FFigura));
#ifdef Q_OS_UNIX
    // pipes with no writer: opening one would keep the program waiting for ever
    for (const char* cano : {"/cano.fr3", "/cano.BalDados", "/cano.Dados", "/cano.png"})
        QCOMPARE(mkfifo(QFile::encodeName(p + QLatin1String(cano)).constData(), 0600), 0);
#endif
}

void TstRelatorioCli::pdf_data()
{
    QTest::addColumn<QString>("localidade");
    QTest::addColumn<QStringList>("opcoes");
    QTest::addColumn<QStringList>("textos");       // on the page, as pdftotext reads it

    const QStringList adicionais{"Metalúrgica D'Ávila Ltda.", "Rotor do exaustor EX-450", "João Conceição",
                                 "OS 2026/0412"};
    // The same fixtures under pt_BR give a comma decimal separator; the row also checks the fields
    // that come from os.Dados.
    QTest::newRow("vírgula") << "pt_BR.UTF-8" << QStringList()
                             << adicionais + QStringList{"48,6 kg", "G 6,3", "1198 rpm", "187,5 mm", "1643 g.mm",
                                                         "42,70 g a 128°", "2,35 g a 74°", "41,36 g a 131°",
                                                         "8967 g.mm", "821 g.mm", "60 %", "Aprovado",
                                                         "Resultado do rotor: Aprovado"};
    // With --4casas the values carry four decimal places, as in "42,7000 g a 128°".
    QTest::newRow("4 casas") << "pt_BR.UTF-8" << QStringList{"--4casas"}
                             << QStringList{"42,7000 g a 128°", "1,6180 g", "210 mm", "74°", "8967,0000 g.mm"};
    // The en_US locale switches the separator to a point.
    QTest::newRow("ponto") << "en_US.UTF-8" << QStringList() << QStringList{"48.6 kg", "4.38 g", "5906 g.mm"};
}

// The shipped template through the program: the PDF's text, Info and paper, and its page at 96 dpi
// agreeing with the one painter routine on the picture and the chart's arrow.
void TstRelatorioCli::pdf()
{
    QFETCH(QString, localidade);
    QFETCH(QStringList, opcoes);
    QFETCH(QStringList, textos);
    if (!TemPoppler())
        QSKIP("poppler-utils não está instalado");

    const QString p = FPasta->path();
    // With no -o, the PDF goes beside the data file under the same base name with a .pdf
    // extension, and the program prints its native path and a newline on standard output.
    const TExecucao e = Executa(QStringList{p + "/modelo.fr3", p + "/exaustor ex450.BalDados", "--dados",
                                            p + "/os.Dados", "--figura", FFigura} + opcoes,
                                localidade);
    const QString pdf = p + QStringLiteral("/exaustor ex450.pdf");
    QVERIFY2(e.Codigo == 0, qPrintable(e.Erro));
    QCOMPARE(e.Saida, QDir::toNativeSeparators(pdf) + u'\n');
    // The picture is given, so nothing, not even a warning, may reach standard error.
    QCOMPARE(e.Erro, QString());

    const QString texto = Ferramenta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& t : textos)
        QVERIFY2(texto.contains(t), qPrintable(QStringLiteral("\"%1\" missing from:\n%2").arg(t, texto)));
    // No square bracket may be left in the text, so no bracketed template field reaches the page
    // unreplaced.
    QVERIFY2(!texto.contains(u'['), qPrintable(texto));
    QVERIFY(!texto.contains(QStringLiteral("campo que o modelo não tem")));

    const QString info = Ferramenta(QStringLiteral("pdfinfo"), {pdf});
    QCOMPARE(Campo(info, QStringLiteral("Title")), QStringLiteral("Relatório de Balanceamento"));
    QCOMPARE(Campo(info, QStringLiteral("Author")), QStringLiteral("Merovant"));
    QCOMPARE(Campo(info, QStringLiteral("Subject")), QStringLiteral("Merovant"));
    QVERIFY2(Campo(info, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")), qPrintable(info));
    QCOMPARE(Campo(info, QStringLiteral("Pages")), QStringLiteral("1"));

    // The page as a person sees it, kept for looking at, and the same page drawn in this process.
    const QString png = TesteBase::PastaDeSaida(QStringLiteral("reports")) +
                        QStringLiteral("/relatorio-padrao-%1").arg(QString::fromUtf8(QTest::currentDataTag()));
    // Removing the previous raster first keeps a failed pdftoppm from leaving an old page that
    // would still pass; pdftoppm names page 1 with the "-1.png" suffix.
    QFile::remove(png + QStringLiteral("-1.png"));
    Ferramenta(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), pdf, png});
    const QImage pagina(png + QStringLiteral("-1.png"));
    QVERIFY(!pagina.isNull());
    // 794 × 1123 is A4 at 96 dpi.
    QCOMPARE(pagina.size(), QSize(794, 1123));

    TRelatorio relatorio;
    QString erro;
    // Rebuilds the same page in this process from the same data file, with a comma separator, the
    // default template and the same picture, then paints it at 96/254.
    QVERIFY(LeArquivoDados(p + QStringLiteral("/exaustor ex450.BalDados"), relatorio, false, erro));
    TVariaveisRelatorio variaveis;
    MontaPreview(variaveis, relatorio, false, u',', {}, QDate::currentDate());
    const TDocumentoPreparado documento = Prepara(ModeloPadrao(), variaveis, u',', CarregaFiguraPeca(FFigura));
    QImage desenhada(pagina.size(), QImage::Format_RGB32);
    QPainter painter(&desenhada);
    DesenhaPagina(painter, documento.Paginas[0], 96 / 254.0);
    painter.end();

    // Both images must show the disc colour and the arrow colour at the same points; the wider
    // tolerance of 40 allows for the thin antialiased arrow.
    for (const QImage* imagem : {&pagina, const_cast<const QImage*>(&desenhada)}) {
        QVERIFY(CorPerto(*imagem, CentroDaFigura() + QPointF(0, -25), CorFigura, 10));
        QVERIFY(CorPerto(*imagem, PontoDaSetaInicial1(), CorVetorInicial, 40));
    }
}

// The ".Dados" file names a picture from another station: the report is made without it, and
// says so.
void TstRelatorioCli::semFigura_avisaEGeraSemEla()
{
    if (!TemPoppler())
        QSKIP("poppler-utils não está instalado");
    const QString p = FPasta->path();
    // The output goes through -o into a subfolder that is created first, since a missing output
    // folder is refused.
    const QString pdf = p + QStringLiteral("/saida/r.pdf");
    QVERIFY(QDir(p).mkdir(QStringLiteral("saida")));
    // Without --figura the picture named inside os.Dados is used, and that path does not exist
    // here, so the run must succeed with a warning naming it.
    const TExecucao e =
        Executa({p + "/modelo.fr3", p + "/exaustor ex450.BalDados", "--dados", p + "/os.Dados", "-o", pdf});
    QVERIFY2(e.Codigo == 0, qPrintable(e.Erro));
    QVERIFY2(e.Erro.contains(QStringLiteral("C:\\Fotos\\ex450.png")) && e.Erro.contains(QStringLiteral("aviso")),
             qPrintable(e.Erro));
    const QString png = p + QStringLiteral("/pagina");
    Ferramenta(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), pdf, png});
    const QImage pagina(png + QStringLiteral("-1.png"));
    QVERIFY(!pagina.isNull());
    // White at the picture's centre shows that nothing was drawn in its place, while the chart at
    // 820 is still drawn.
    QCOMPARE(pagina.pixelColor(CentroDaFigura().toPoint()), QColor(Qt::white));
    QVERIFY(CorPerto(pagina, PontoDaSetaInicial1(), CorVetorInicial, 40));
}

// A template field a ".Dados" file cannot key ("[Obs]" reads as a section there) comes out empty,
// and the report says so instead of printing it blank without a word.
void TstRelatorioCli::dadosAdicionais_campoQueOArquivoNaoGuardaAvisa()
{
    const QString p = FPasta->path();
    TModeloRelatorio modelo;
    QString erro;
    QStringList avisos;
    QVERIFY2(AbreModelo(p + QStringLiteral("/modelo.fr3"), modelo, erro, avisos), qPrintable(erro));
    // Adds a template variable whose name begins with "[", written to obs.fr3 so modelo.fr3 stays
    // as the other tests expect it.
    modelo.Variaveis.append({QStringLiteral("Dados Adicionais"), QStringLiteral("[Obs]"), QStringLiteral("' '")});
    QVERIFY2(GravaModelo(p + QStringLiteral("/obs.fr3"), modelo, erro), qPrintable(erro));
    const TExecucao e = Executa({p + "/obs.fr3", p + "/exaustor ex450.BalDados", "--dados", p + "/os.Dados",
                                 "--figura", FFigura, "-o", p + "/obs.pdf"});
    // The field problem is only a warning: the exit code is still 0.
    QVERIFY2(e.Codigo == 0, qPrintable(e.Erro));
    QVERIFY2(e.Erro.contains(QStringLiteral("campo \"[Obs]\": o nome não pode começar com \"[\", o campo sai vazio.")),
             qPrintable(e.Erro));
}

void TstRelatorioCli::erros_data()
{
    QTest::addColumn<QStringList>("argumentos");   // "%p" is the test's folder
    QTest::addColumn<QString>("motivo");

    const QString modelo = QStringLiteral("%p/modelo.fr3");
    const QString dados = QStringLiteral("%p/exaustor ex450.BalDados");
    QTest::newRow("modelo inexistente") << QStringList{"%p/nao.fr3", dados} << "não existe";
    QTest::newRow("modelo lixo") << QStringList{"%p/lixo.fr3", dados} << "Não foi possível abrir o modelo";
    QTest::newRow("dados inexistentes") << QStringList{modelo, "%p/nao.BalDados"} << "não existe";
    QTest::newRow("dados lixo") << QStringList{modelo, "%p/lixo.BalDados"} << "não é um arquivo de dados";
    QTest::newRow("dados são pasta") << QStringList{modelo, "%p/pasta.BalDados"} << "é uma pasta";
#ifdef Q_OS_UNIX
    // The reason must follow the quoted file name, so the message names the pipe itself.
    QTest::newRow("modelo é um cano") << QStringList{"%p/cano.fr3", dados} << "cano.fr3\": não é um arquivo comum.";
    QTest::newRow("dados são um cano") << QStringList{modelo, "%p/cano.BalDados"} << "não é um arquivo comum";
    QTest::newRow("dados adicionais são um cano")
        << QStringList{modelo, dados, "--dados", "%p/cano.Dados"} << "não é um arquivo comum";
#endif
    QTest::newRow("dados adicionais inexistentes")
        << QStringList{modelo, dados, "--dados", "%p/nao.Dados"} << "não existe";
    QTest::newRow("pasta de saída inexistente")
        << QStringList{modelo, dados, "-o", "%p/nao/existe/r.pdf"} << "não existe";
    QTest::newRow("saída dentro de um arquivo")
        << QStringList{modelo, dados, "-o", "%p/modelo.fr3/r.pdf"} << "não é uma pasta";
    // An output path that is one of the inputs is refused; erros also compares the template's
    // bytes before and after, so an overwrite would be caught.
    QTest::newRow("saída sobre os dados") << QStringList{modelo, dados, "-o", dados} << "uma das entradas";
    QTest::newRow("saída sobre o modelo") << QStringList{modelo, dados, "-o", modelo} << "uma das entradas";
    // These usage rows are the ones erros recognises by keyword and for which it also demands the
    // usage text.
    QTest::newRow("sem argumentos") << QStringList() << "faltam o modelo e o arquivo de dados";
    QTest::newRow("só o modelo") << QStringList{modelo} << "falta o arquivo de dados";
    QTest::newRow("argumentos demais") << QStringList{modelo, dados, "outro"} << "argumentos demais: outro";
    QTest::newRow("opção desconhecida") << QStringList{modelo, dados, "--quatro"} << "opção desconhecida: --quatro";
    QTest::newRow("-o sem arquivo") << QStringList{modelo, dados, "-o"} << "falta o arquivo depois de -o";
    QTest::newRow("-o duas vezes")
        << QStringList{modelo, dados, "-o", "%p/a.pdf", "-o", "%p/b.pdf"} << "-o foi dado mais de uma vez";
}

// Exit code 2, the reason on standard error, nothing on standard output, the folder untouched.
void TstRelatorioCli::erros()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, motivo);

    const QString p = FPasta->path();
    // Turns each "%p" into this test's folder, so the rows stay independent of where QTemporaryDir
    // puts it.
    argumentos.replaceInStrings(QStringLiteral("%p"), p);
    const QStringList antes = Conteudo(p);
    // An unreadable template gives an empty snapshot rather than aborting before the run.
    const QByteArray modeloAntes = [&] {
        QFile f(p + QStringLiteral("/modelo.fr3"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const TExecucao e = Executa(argumentos);
    QCOMPARE(e.Codigo, 2);
    QCOMPARE(e.Saida, QString());
    QVERIFY2(e.Erro.startsWith(QStringLiteral("vx520-relatorio: ")) && e.Erro.contains(motivo), qPrintable(e.Erro));
    // Selects the usage errors by their reason: "falta o arquivo depois de -o" starts with "falta"
    // and "-o foi dado mais de uma vez" contains "vez", so both must print the usage, while "não
    // existe" matches none and need not.
    if (motivo.startsWith(QStringLiteral("falta")) || motivo.contains(QStringLiteral("argumentos")) ||
        motivo.contains(QStringLiteral("opção")) || motivo.contains(QStringLiteral("vez")))
        QVERIFY2(e.Erro.contains(QStringLiteral("Uso: vx520-relatorio")), qPrintable(e.Erro));
    // The listing includes hidden files and pipes, so any file left behind, a partial PDF for one,
    // changes it.
    QCOMPARE(Conteudo(p), antes);
    QFile f(p + QStringLiteral("/modelo.fr3"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), modeloAntes);
}

void TstRelatorioCli::figuraInutil_avisa_data()
{
    QTest::addColumn<QString>("figura");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("não é figura") << "%p/lixo.BalDados" << "não é uma figura que o programa saiba ler";
#ifdef Q_OS_UNIX
    QTest::newRow("cano") << "%p/cano.png" << "não é um arquivo comum";
#endif
}

// A part's picture the report cannot use is named with the reason, and the PDF is made without it.
void TstRelatorioCli::figuraInutil_avisa()
{
    QFETCH(QString, figura);
    QFETCH(QString, motivo);
    const QString p = FPasta->path();
    figura.replace(QStringLiteral("%p"), p);
    // No --dados here, so the only warning possible is the picture's, and it must be the whole of
    // standard error, one line.
    const TExecucao e = Executa({p + "/modelo.fr3", p + "/exaustor ex450.BalDados", "--figura", figura, "-o", p + "/r.pdf"});
    QVERIFY2(e.Codigo == 0, qPrintable(e.Erro));
    QCOMPARE(e.Erro, QStringLiteral("vx520-relatorio: aviso: A figura da peça \"%1\" %2. O relatório sai sem ela.\n")
                         .arg(QDir::toNativeSeparators(figura), motivo));
    // The PDF is still written despite the warning.
    QVERIFY(QFileInfo(p + "/r.pdf").isFile());
}

// A PDF printed from a data file of the data folder goes with its job in the station's history.
void TstRelatorioCli::pdfLigadoAoHistorico()
{
    const QString p = FPasta->path();
    const QString dados = p + QStringLiteral("/exaustor ex450.BalDados");
    qint64 numero = 0;
    {
        THistoricoLocal h;
        QString aviso;
        QString erro;
        // The history file sits in the data file's folder under THistoricoLocal::NomeArquivo,
        // which is where the program is expected to find it.
        QVERIFY2(h.Abre(p + u'/' + THistoricoLocal::NomeArquivo, aviso, erro), qPrintable(erro));
        TRelatorio relatorio;
        QVERIFY2(LeArquivoDados(dados, relatorio, false, erro), qPrintable(erro));
        // value_or(0) turns a failed write into 0, which the next check rejects.
        numero = h.Grava(RegistroDoRelatorio(relatorio, dados, false), erro).value_or(0);
        QVERIFY2(numero > 0, qPrintable(erro));
    }
    const QString pdf = p + QStringLiteral("/ex450.pdf");
    // The shipped template is used directly, not the copy, so the record must hold its absolute
    // path.
    const TExecucao e = Executa({Modelo, dados, QStringLiteral("-o"), pdf});
    QVERIFY2(e.Codigo == 0, qPrintable(e.Erro));
    THistoricoLocal h;
    QString aviso;
    QString erro;
    QVERIFY2(h.Abre(p + u'/' + THistoricoLocal::NomeArquivo, aviso, erro), qPrintable(erro));
    const QList<TRelatorioDoTrabalho> relatorios = h.Relatorios(numero);
    // Exactly one report is linked to the job, with both paths stored as absolute paths.
    QCOMPARE(relatorios.size(), 1);
    QCOMPARE(relatorios[0].ArquivoPdf, QFileInfo(pdf).absoluteFilePath());
    QCOMPARE(relatorios[0].Modelo, QFileInfo(Modelo).absoluteFilePath());
}

VX520_TEST_MAIN(TstRelatorioCli)
#include "tst_RelatorioCli.moc"

