/*
 * Tests ExportaPdf, which writes a PDF with the given page count by calling a drawing routine for
 * each page. It also tests CompletaInfoPdf and ExportaDocumento, which turns a prepared template
 * into a PDF. Results are read back through the poppler command-line tools, and a test is skipped
 * when a tool is missing. The failure tests compare the folder's full listing and the bytes of
 * existing files before and after. Any failed write must leave nothing behind and keep an earlier
 * PDF intact.
 */
#include "ExportaDocumento.h"
#include "ExportaPdf.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// The PDF writer: pages, text and Info dictionary as the poppler tools read them, and every failed
// write leaving the folder exactly as it was.
class TstExportaPdf : public TTesteBase
{
    Q_OBJECT

private slots:
    void pdf_duasPaginasComTextoEInfo();
    void pdf_tamanhoDeCadaPagina();
    void falha_naoDeixaNada_data();
    void falha_naoDeixaNada();
    void falha_discoCheioMantemPdfAnterior();
    void info_bytesQueNaoSaoPdfDaoMensagem();
    void documento_preparadoViraPdf();
};

namespace {

// Non-ASCII letters and a dash check that the text comes out of pdftotext as UTF-8 and unchanged.
const QString TextoPagina1 = QStringLiteral("Balanceamento Aprovado — Peça");
const QString Titulo = QStringLiteral("Relatório de Balanceamento");
// The fill is compared pixel for pixel in the rendered page, so it must be an opaque colour.
const QColor CorRetangulo(200, 30, 40);

// Output of a poppler tool; skips the test when the tool is not installed.
#define EXECUTA_FERRAMENTA(saida, programa, argumentos)                                            \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(programa).isEmpty())                                    \
            QSKIP(programa " não está instalado");                                                 \
        QProcess processo;                                                                         \
        processo.start(QStringLiteral(programa), argumentos);                                      \
        QVERIFY(processo.waitForFinished(30000));                                                  \
        QCOMPARE(processo.exitCode(), 0);                                                          \
        saida = QString::fromUtf8(processo.readAllStandardOutput());                               \
    } while (false)

// Page 1: the text at the top and a filled rectangle in the middle third; page 2: its number.
void Desenha(QPainter& painter, int pagina, const QRectF& area)
{
    // The page index is 0-based: 0 draws the heading band (5% to 15% of the height) and the
    // rectangle spanning the middle third both ways; any other page prints its 1-based number.
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSize(16);
    painter.setFont(fonte);
    if (pagina == 0) {
        painter.drawText(QRectF(area.left(), area.top() + area.height() * 0.05, area.width(), area.height() * 0.1),
                         Qt::AlignHCenter | Qt::AlignTop, TextoPagina1);
        // The pen width scales with the page width, so the border looks the same at any
        // resolution.
        painter.setPen(QPen(Qt::black, area.width() / 200));
        painter.setBrush(CorRetangulo);
        painter.drawRect(QRectF(area.width() / 3, area.height() / 3, area.width() / 3, area.height() / 3));
    } else {
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("Página %1").arg(pagina + 1));
    }
}

TOpcoesPdf Opcoes()
{
    TOpcoesPdf opcoes;
    opcoes.Titulo = Titulo;
    return opcoes;
}

// The value of one "Chave:   valor" line of pdfinfo.
QString Campo(const QString& info, const QString& chave)
{
    // Multiline mode makes ^ and $ match at each line of pdfinfo's output; the key is escaped
    // because it may contain spaces or other characters a pattern treats specially.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(chave)),
                                QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

QStringList Conteudo(const QString& pasta)
{
    // Hidden and system entries are listed too, so a leftover temporary file shows up in the
    // comparison.
    return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

QByteArray Le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstExportaPdf::pdf_duasPaginasComTextoEInfo()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("relatório.pdf"));
    QString erro;
    // The drawing routine is passed as is; ExportaPdf calls it once per page with the page index.
    QVERIFY2(ExportaPdf(arquivo, Opcoes(), 2, Desenha, erro), qPrintable(erro));
    // The folder holds just the PDF, with no temporary file beside it.
    QCOMPARE(Conteudo(pasta.path()), QStringList{QStringLiteral("relatório.pdf")});

    QString info;
    EXECUTA_FERRAMENTA(info, "pdfinfo", (QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo}));
    QCOMPARE(Campo(info, QStringLiteral("Title")), Titulo);
    // Author and Subject are not set in the options, so the writer fills them with a fixed value.
    QCOMPARE(Campo(info, QStringLiteral("Author")), QStringLiteral("Merovant"));
    QCOMPARE(Campo(info, QStringLiteral("Subject")), QStringLiteral("Merovant"));
    QCOMPARE(Campo(info, QStringLiteral("Pages")), QStringLiteral("2"));
    // A4 is 595 by about 841.9 points, so the height may show as 841 or 842 with or without
    // decimals.
    QVERIFY2(QRegularExpression(QStringLiteral("^595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)$"))
                 .match(Campo(info, QStringLiteral("Page size"))).hasMatch(),
             qPrintable(Campo(info, QStringLiteral("Page size"))));

    QString texto;
    EXECUTA_FERRAMENTA(texto, "pdftotext",
                       (QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo, QStringLiteral("-")}));
    QVERIFY2(texto.contains(TextoPagina1), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Página 2")), qPrintable(texto));

    // Vector text in fonts carried by the file itself: the "emb" column of every font says "yes".
    QString fontes;
    EXECUTA_FERRAMENTA(fontes, "pdffonts", (QStringList{arquivo}));
    // The first two lines are pdffonts' header and rule; every other line is one font.
    const QStringList linhas = fontes.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!linhas.isEmpty(), qPrintable(fontes));
    for (const QString& linha : linhas) {
        const QStringList campos = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The embedding column is counted from the end, since font names can contain spaces: emb,
        // sub, uni and the two object-ID fields make it the fifth from last.
        QVERIFY2(campos.size() >= 5 && campos.at(campos.size() - 5) == QStringLiteral("yes"), qPrintable(fontes));
    }

    // The page as a person sees it, kept for looking at; the rectangle's fill in the middle of it.
    const QString png = QDir(TesteBase::PastaDeSaida(QStringLiteral("reports"))).filePath(QStringLiteral("exporta_pdf"));
    QString nada;
    EXECUTA_FERRAMENTA(nada, "pdftoppm",
                       (QStringList{QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                                    QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                    QStringLiteral("-singlefile"), arquivo, png}));
    const QImage pagina(png + QStringLiteral(".png"));
    // A4 at 50 dpi: 210 mm is about 8.27 in, giving 413 pixels, and 297 mm about 11.69 in, giving
    // 585, allowing one pixel for rounding.
    QVERIFY2(qAbs(pagina.width() - 413) <= 1 && qAbs(pagina.height() - 585) <= 1, "A4 at 50 dpi");
    // The centre falls inside the middle-third rectangle; nine tenths down is below it, on the
    // blank page.
    QCOMPARE(pagina.pixelColor(pagina.width() / 2, pagina.height() / 2), CorRetangulo);
    QCOMPARE(pagina.pixelColor(pagina.width() / 2, pagina.height() * 9 / 10), QColor(Qt::white));
}

void TstExportaPdf::pdf_tamanhoDeCadaPagina()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("paginas.pdf"));
    TOpcoesPdf opcoes = Opcoes();
    // Two sizes for three pages: A4 portrait, then A4 landscape.
    opcoes.TamanhosMm = {QSizeF(210, 297), QSizeF(297, 210)};
    QString erro;
    QVERIFY2(ExportaPdf(arquivo, opcoes, 3, Desenha, erro), qPrintable(erro));

    QString info;
    EXECUTA_FERRAMENTA(info, "pdfinfo", (QStringList{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                     QStringLiteral("3"), arquivo}));
    // Page 1 is portrait, 595 points wide; pages 2 and 3 are landscape, about 842 wide.
    QVERIFY2(Campo(info, QStringLiteral("Page    1 size")).startsWith(QStringLiteral("595")), qPrintable(info));
    // A page past the end of the list takes the last size.
    for (const QString& chave : {QStringLiteral("Page    2 size"), QStringLiteral("Page    3 size")})
        QVERIFY2(Campo(info, chave).startsWith(QStringLiteral("84")), qPrintable(info));
}

void TstExportaPdf::falha_naoDeixaNada_data()
{
    // The paths are resolved inside a folder that holds arquivo.txt and an empty sub folder.
    QTest::addColumn<QString>("relativo");   // to the test's folder
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("resolucao");
    QTest::addColumn<QString>("motivo");

    QTest::newRow("pasta inexistente") << "nao/existe/r.pdf" << 1 << 1200 << "não existe";
    QTest::newRow("pai é arquivo") << "arquivo.txt/r.pdf" << 1 << 1200 << "não é uma pasta";
    QTest::newRow("destino é pasta") << "sub" << 1 << 1200 << "já existe uma pasta";
    QTest::newRow("sem páginas") << "r.pdf" << 0 << 1200 << "não tem páginas";
    QTest::newRow("resolução zero") << "r.pdf" << 1 << 0 << "resolução inválida";
}

void TstExportaPdf::falha_naoDeixaNada()
{
    QFETCH(QString, relativo);
    QFETCH(int, paginas);
    QFETCH(int, resolucao);
    QFETCH(QString, motivo);

    QTemporaryDir pasta;
    // A file whose content must survive, and the parent used in the "pai é arquivo" row.
    QFile texto(pasta.filePath(QStringLiteral("arquivo.txt")));
    QVERIFY(texto.open(QIODevice::WriteOnly));
    texto.write("texto");
    texto.close();
    // The folder that "destino é pasta" targets; it must still be empty afterwards.
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
    const QStringList antes = Conteudo(pasta.path());

    const QString arquivo = pasta.filePath(relativo);
    TOpcoesPdf opcoes = Opcoes();
    opcoes.Resolucao = resolucao;
    QString erro;
    QVERIFY(!ExportaPdf(arquivo, opcoes, paginas, Desenha, erro));
    // The message names the target in native form, along with the reason from the data row.
    QVERIFY2(erro.contains(QDir::toNativeSeparators(arquivo)) && erro.contains(motivo), qPrintable(erro));
    QCOMPARE(Conteudo(pasta.path()), antes);
    // Nothing was created inside the sub folder, including when it was itself the target.
    QVERIFY(Conteudo(pasta.filePath(QStringLiteral("sub"))).isEmpty());
    QCOMPARE(Le(texto.fileName()), QByteArray("texto"));
}

void TstExportaPdf::falha_discoCheioMantemPdfAnterior()
{
#ifdef Q_OS_UNIX
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("r.pdf"));
    QString erro;
    QVERIFY2(ExportaPdf(arquivo, Opcoes(), 1, Desenha, erro), qPrintable(erro));
    const QByteArray bom = Le(arquivo);
    QVERIFY(bom.startsWith("%PDF"));

    // A file size limit below the document's size makes the write fail part-way, as a full disk does.
    rlimit original{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limite = original;
    // 4096 bytes is below the two-page document's size but the limit is kept low enough to stop
    // the write part-way.
    limite.rlim_cur = 4096;
    // Ignoring SIGXFSZ makes an oversize write fail with an error instead of ending the process.
    const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool gravou = ExportaPdf(arquivo, Opcoes(), 2, Desenha, erro);
    // The limit and the signal handler are restored before any check, so a failed check cannot
    // leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, sinalAnterior);

    QVERIFY(!gravou);
    QVERIFY2(erro.contains(QDir::toNativeSeparators(arquivo)) && erro.contains(QStringLiteral("disco cheio")),
             qPrintable(erro));
    // The failed write left no temporary file, and the earlier PDF keeps its bytes.
    QCOMPARE(Conteudo(pasta.path()), QStringList{QStringLiteral("r.pdf")});
    QCOMPARE(Le(arquivo), bom);
#else
    QSKIP("the file size limit that stands in for a full disk is a Unix one");
#endif
}

void TstExportaPdf::info_bytesQueNaoSaoPdfDaoMensagem()
{
    // Empty input, a bare header and 5000 bytes of 0x7f are each refused with the same message
    // prefix.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("%PDF-1.4\n%truncado"), QByteArray(5000, '\x7f')}) {
        QByteArray saida;
        QString erro;
        QVERIFY(!CompletaInfoPdf(bytes, Opcoes(), saida, erro));
        QVERIFY2(erro.startsWith(QStringLiteral("o documento gerado não pôde ser completado")), qPrintable(erro));
    }
}

// A template filled from its variables and drawn by the one painter routine ends as a PDF with the
// template's name, its paper and the filled texts.
void TstExportaPdf::documento_preparadoViraPdf()
{
    TModeloRelatorio modelo;
    modelo.Nome = Titulo;
    modelo.AdicionaPagina();
    modelo.Paginas[0].Paisagem = true;
    modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(100, 100, 1500, 80)).Texto =
        QStringLiteral("Cliente: [Cliente] — [Desconhecida]");
    TVariaveisRelatorio variaveis;
    // The doubled quote in the value stands for one apostrophe, so the report prints D'Ávila.
    variaveis.AdicionaVariavel(QStringLiteral("Cliente"), QStringLiteral("Dados Adicionais"),
                               QStringLiteral("'Metalúrgica D''Ávila'"));
    // The comma is the decimal separator used when the variables are filled in.
    const TDocumentoPreparado documento = Prepara(modelo, variaveis, QLatin1Char(','));

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("relatório.pdf"));
    QString erro;
    QVERIFY2(ExportaDocumento(arquivo, documento, erro), qPrintable(erro));
    QString info;
    EXECUTA_FERRAMENTA(info, "pdfinfo", (QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo}));
    QCOMPARE(Campo(info, QStringLiteral("Title")), Titulo);
    // The page is landscape, so its width starts with 84.
    QVERIFY2(Campo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("84")), qPrintable(info));
    QString texto;
    EXECUTA_FERRAMENTA(texto, "pdftotext",
                       (QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo, QStringLiteral("-")}));
    // The known variable is filled in; the unknown reference stays as written, brackets included.
    QVERIFY2(texto.contains(QStringLiteral("Cliente: Metalúrgica D'Ávila — [Desconhecida]")), qPrintable(texto));

    const QString png = QDir(TesteBase::PastaDeSaida(QStringLiteral("reports"))).filePath(QStringLiteral("documento_pdf"));
    QString nada;
    // Kept in the output folder for looking at; only the tool's success is checked.
    EXECUTA_FERRAMENTA(nada, "pdftoppm", (QStringList{QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                      QStringLiteral("-singlefile"), arquivo, png}));
}

VX520_TEST_MAIN(TstExportaPdf)
#include "tst_ExportaPdf.moc"
