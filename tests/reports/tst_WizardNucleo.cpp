/*
 * These tests drive the wizard's core through QtTest rows. Choices go into CreateFields, and the
 * tests check the template it returns: variable names against lists built by Nomes and PorPlano,
 * picture boxes from PNGs written to temporary folders, and a layout where no box overlaps another
 * or crosses the margins. The templates are also passed through Prepara, EscreveModelo/LeModelo
 * and GravaModelo/AbreModelo. The INI slots share the wizard file returned by ArquivoDoWizard.
 * QtTest runs slots in declaration order, and ini_primeiroUso, which requires that file to be
 * absent, comes before every slot here that saves it.
 */
#include "ArquivoIni.h"
#include "ArquivoModelo.h"
#include "CriaCampos.h"
#include "EscolhasWizard.h"
#include "PastasEspeciais.h"
#include "Pintor.h"
#include "Preparacao.h"
#include "TesteBase.h"
#include "Variaveis.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

// The report wizard's core: its choices in "Relatório.ini" (defaults, order of the keys, names of
// fields beyond the count kept) and the template skeleton built from them (variables in their
// order, pictures only when their files exist, and a table that stays tidy within the margins).
class TstWizardNucleo : public TTesteBase
{
    Q_OBJECT

private slots:
    void variaveis_data();
    void variaveis();
    void figuras_data();
    void figuras();
    void layout_data();
    void layout();
    void preenchido_cadaValorNaSuaCelula();
    void ini_primeiroUso();
    void ini_valoresRuins_data();
    void ini_valoresRuins();
    void ini_deOitoParaTresCampos();
    void ini_umPlanoMancal2();
    void ini_arquivoDeReferencia();
    void nomesDosCampos_limposEReabertos();
    void camposRecusados_data();
    void camposRecusados();
};

namespace {

// Each variable a fresh template declares has this quoted-space literal as its value; variaveis
// checks every declaration against it.
const QString Vazio = QStringLiteral("' '");

// Fills an image with one colour, tags it at 3780 dots per metre and returns the path it was
// given, so a call can be assigned inline. A 96 px side becomes 96 * 254 / 96 = 254 units; 60 px
// gives 158.75, which the rows expect as 159.
QString Png(const QString& caminho, QSize tamanho, const QColor& cor)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    // 96 dpi, so the automatic size in layout units is width * 254 / 96
    imagem.setDotsPerMeterX(3780);
    imagem.setDotsPerMeterY(3780);
    imagem.save(caminho);
    return caminho;
}

// Gives an empty array when the file can't be opened, so a missing fixture fails the comparison
// instead of stopping the test early.
QByteArray LeBytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY in a void helper returns only from this helper on failure; the caller carries on after
// the failure is recorded.
void GravaBytes(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Eight fields and every optional value switched on. DoisPlanos and NumeroCampos keep their
// defaults (two planes, 8 fields), so this yields 8 + 5 + 2 * 13 = 39 variables.
TEscolhasWizard Tudo()
{
    TEscolhasWizard e;
    e.Campos = {"Cliente", "Pedido", "Peça", "Nº de série", "Operador", "Máquina", "Ordem de serviço", "Observação"};
    e.MostrarRaio = e.MostrarRPMTrabalho = e.MostrarRPMBalanceamento = e.MostrarGMM = e.MostrarGramas =
        e.MostrarISOG = e.PesoRotor = e.ResidualRotor = e.ResidualPlano = true;
    return e;
}

// Joining category and name into one string lets a single QCOMPARE check both, and their order.
QStringList Nomes(const QList<TDeclaracaoVariavel>& variaveis)
{
    QStringList nomes;
    for (const TDeclaracaoVariavel& v : variaveis)
        nomes << v.Categoria + u'/' + v.Nome;
    return nomes;
}

// Plane is the outer loop: PorPlano(Isog, {1, 2}) gives the three ISOG names for plane 1, then the
// same three for plane 2.
QStringList PorPlano(const QStringList& prefixos, const QList<int>& planos)
{
    QStringList nomes;
    for (int p : planos)
        for (const QString& prefixo : prefixos)
            nomes << QStringLiteral("Balanceamento/") + prefixo + QString::number(p);
    return nomes;
}

// Each prefix ends in a space so that prefix + number reads "Peso Final 2"; layout trims the space
// off to get the caption text.
const QStringList Gramas{"Ângulo Inicial ", "Ângulo Final ", "Peso Inicial ", "Peso Final ", "Ideal Gramas ", "Atual Gramas "};
const QStringList Gmm{"gmm Inicial ", "Ideal gmm ", "Atual gmm "};
const QStringList Isog{"ISOG Inicial ", "Ideal ISOG ", "Atual ISOG "};

// Rebuilds the variable set from the template's own declarations, so Prepara sees each variable
// with the value the template holds.
TVariaveisRelatorio VariaveisDo(const TModeloRelatorio& modelo)
{
    TVariaveisRelatorio v;
    for (const TDeclaracaoVariavel& d : modelo.Variaveis)
        v.AdicionaVariavel(d.Nome, d.Categoria, d.Valor);
    return v;
}

// Paper size minus the four margins; with margins of 100 the area starts at (100, 100).
// QRect::contains is inclusive, so a box may touch the last printable unit.
QRect Area(const TPaginaRelatorio& p)
{
    const QSize papel = TamanhoPapel(p);
    return QRect(p.MargemEsquerda, p.MargemSuperior, papel.width() - p.MargemEsquerda - p.MargemDireita,
                 papel.height() - p.MargemSuperior - p.MargemInferior);
}

} // namespace

void TstWizardNucleo::variaveis_data()
{
    QTest::addColumn<TEscolhasWizard>("escolhas");
    QTest::addColumn<QStringList>("esperadas");

    // One plane on bearing 2 keeps only the plane-2 names, so Raio 1 disappears.
    TEscolhasWizard e;
    e.DoisPlanos = false;
    e.QualMancal = 2;
    e.MostrarRaio = true;
    QTest::newRow("1 Plano, Mancal 2, raio: só Raio 2") << e << QStringList{"Balanceamento/Raio 2"};

    e = TEscolhasWizard();
    e.MostrarISOG = true;
    QTest::newRow("ISO G sem gramas: três por plano") << e << PorPlano(Isog, {1, 2});

    // e still has MostrarISOG from the row above. With one plane on the default bearing 1, gramas
    // names come before the ISO G names, all for plane 1.
    e.DoisPlanos = false;
    e.MostrarGramas = true;
    QTest::newRow("1 Plano, Mancal 1: gramas e ISO G do plano 1") << e << PorPlano(Gramas, {1}) + PorPlano(Isog, {1});

    QTest::newRow("nada marcado, campos vazios: nenhuma") << TEscolhasWizard() << QStringList();

    // Expected order: fields first, then the rotor values, then each kind per plane, and the two
    // RPM values last.
    QStringList tudo{"Dados Adicionais/Cliente", "Dados Adicionais/Pedido", "Dados Adicionais/Peça",
                     "Dados Adicionais/Nº de série", "Dados Adicionais/Operador", "Dados Adicionais/Máquina",
                     "Dados Adicionais/Ordem de serviço", "Dados Adicionais/Observação",
                     "Balanceamento/Peso Rotor", "Balanceamento/Raio 1", "Balanceamento/Raio 2",
                     "Balanceamento/Residual Rotor Kg", "Balanceamento/Residual por Plano"};
    tudo += PorPlano(Gramas, {1, 2}) + PorPlano(Gmm, {1, 2}) + PorPlano(Isog, {1, 2});
    tudo += QStringList{"Balanceamento/RPM Trabalho", "Balanceamento/RPM Balanceamento"};
    QTest::newRow("tudo, 2 Planos: na ordem") << Tudo() << tudo;

    // "  Cliente " is trimmed, "" is dropped, the second "Cliente" is a repeat, and "Quinto" lies
    // past NumeroCampos = 4. PesoRotor is set, yet no Balanceamento/Peso Rotor is expected,
    // because a field already uses that name.
    e = TEscolhasWizard();
    e.NumeroCampos = 4;
    e.Campos = {"  Cliente ", "", "Cliente", "Peso Rotor", "Quinto"};
    e.PesoRotor = true;
    QTest::newRow("campos aparados, vazios e repetidos fora, além do número ignorados")
        << e << QStringList{"Dados Adicionais/Cliente", "Dados Adicionais/Peso Rotor"};
}

void TstWizardNucleo::variaveis()
{
    QFETCH(TEscolhasWizard, escolhas);
    QFETCH(QStringList, esperadas);

    // CreateFields and VariaveisDoWizard must agree on the declarations. The template is also
    // expected to have one portrait page with default paper.
    const TModeloRelatorio modelo = CreateFields(escolhas);
    QCOMPARE(Nomes(modelo.Variaveis), esperadas);
    QCOMPARE(modelo.Variaveis, VariaveisDoWizard(escolhas));
    for (const TDeclaracaoVariavel& v : modelo.Variaveis)
        QCOMPARE(v.Valor, Vazio);
    QCOMPARE(modelo.Paginas.size(), 1);
    QCOMPARE(modelo.Paginas[0].Paisagem, false);
    QCOMPARE(modelo.Paginas[0].Papel, TPaginaRelatorio().Papel);
}

void TstWizardNucleo::figuras_data()
{
    // The rows imply where the pictures go. The drawing's top is 450, or 20 below the logo's
    // bottom if that is lower: 350 + 80 + 20 = 450, while the tall logo gives 350 + 254 + 20 =
    // 624.
    QTest::addColumn<QSize>("logotipo");     // pixels at 96 dpi; empty: path of a missing file
    QTest::addColumn<QSize>("desenho");
    QTest::addColumn<QRect>("caixaLogotipo"); // empty: no object
    QTest::addColumn<QRect>("caixaDesenho");
    QTest::addColumn<bool>("desenhoReduzido");

    // The pictures sit 10 from the printable area's left edge, 250 and 350 below its top (margins 100).
    QTest::newRow("ambos pequenos: nas posições de sempre")
        << QSize(60, 30) << QSize(96, 48) << QRect(110, 350, 159, 80) << QRect(110, 450, 254, 127) << false;
    QTest::newRow("logotipo ausente: só o desenho, sem erro")
        << QSize() << QSize(96, 48) << QRect() << QRect(110, 450, 254, 127) << false;
    QTest::newRow("desenho ausente") << QSize(60, 30) << QSize() << QRect(110, 350, 159, 80) << QRect() << false;
    QTest::newRow("logotipo alto: o desenho desce abaixo dele")
        << QSize(96, 96) << QSize(96, 48) << QRect(110, 350, 254, 254) << QRect(110, 624, 254, 127) << false;
    // 4000 x 1000 px is 1058 mm wide: shrunk to the 1880 left of the printable width, proportions kept
    QTest::newRow("desenho largo demais: reduzido à largura útil")
        << QSize() << QSize(4000, 1000) << QRect() << QRect(110, 450, 1890, 473) << true;
}

void TstWizardNucleo::figuras()
{
    QFETCH(QSize, logotipo);
    QFETCH(QSize, desenho);
    QFETCH(QRect, caixaLogotipo);
    QFETCH(QRect, caixaDesenho);
    QFETCH(bool, desenhoReduzido);

    QTemporaryDir pasta;
    TEscolhasWizard e;
    // A missing picture gets a path inside the temporary folder that is never written, which
    // covers the no-file case without an error.
    e.Logotipo = logotipo.isEmpty() ? pasta.filePath("apagado.png") : Png(pasta.filePath("logo.png"), logotipo, Qt::red);
    e.Desenho = desenho.isEmpty() ? pasta.filePath("apagado.bmp") : Png(pasta.filePath("peça.png"), desenho, Qt::blue);
    e.Campos = {"Cliente"};

    TModeloRelatorio modelo = CreateFields(e);
    // Both names are checked the same way. An empty expected box means the object must not exist
    // at all.
    for (const auto& [nome, caixa] : {std::pair{NomeLogotipo, caixaLogotipo}, std::pair{NomeDesenho, caixaDesenho}}) {
        const TObjetoRelatorio* figura = modelo.Objeto(nome);
        QCOMPARE(figura != nullptr, !caixa.isEmpty());
        if (!figura)
            continue;
        QCOMPARE(figura->Tipo, TTipoObjeto::otFigura);
        QCOMPARE(figura->Geometria, caixa);
        // The picture bytes are stored in the object itself, which is what lets the count below
        // still match after the folder is deleted.
        QVERIFY(!figura->FiguraPng.isEmpty());
        const bool reduzido = nome == NomeDesenho && desenhoReduzido;
        QCOMPARE(figura->Ajuste, reduzido ? TAjusteFigura::afEsticadoProporcional : TAjusteFigura::afAutomatico);
    }
    // the picture is in the template: it still prints after the file is gone
    QDir(pasta.path()).removeRecursively();
    const TDocumentoPreparado doc = Prepara(modelo, VariaveisDo(modelo), u',');
    // One figure step is expected per picture that exists: 2, 1 or 0, depending on the row.
    const qsizetype figuras = std::count_if(doc.Paginas[0].Passos.cbegin(), doc.Paginas[0].Passos.cend(),
                                            [](const TPassoDesenho& p) { return p.Tipo == TTipoPasso::tpFigura; });
    QCOMPARE(figuras, qsizetype(!caixaLogotipo.isEmpty()) + qsizetype(!caixaDesenho.isEmpty()));
}

void TstWizardNucleo::layout_data()
{
    QTest::addColumn<TEscolhasWizard>("escolhas");
    QTest::addColumn<QSize>("figuras");      // both pictures, pixels at 96 dpi; empty: none
    QTest::addColumn<int>("paginas");
    QTest::addColumn<QString>("foto");       // screenshot name; empty: none

    // In this row the logo is 300 x 60 and the drawing 300 x 120; the logo is always given half
    // the drawing's height.
    QTest::newRow("tudo, com figuras") << Tudo() << QSize(300, 120) << 1 << QStringLiteral("esqueleto-tudo.png");
    // pictures are shrunk to a height that leaves the largest table room on the first page
    QTest::newRow("tudo, figuras enormes: reduzidas, tudo na página") << Tudo() << QSize(3000, 3000) << 1
                                                                      << QStringLiteral("esqueleto-figuras-enormes.png");
    TEscolhasWizard e;
    e.DoisPlanos = false;
    e.QualMancal = 2;
    e.NumeroCampos = 3;
    e.Campos = {"Cliente", "Pedido", "Peça"};
    e.MostrarGramas = e.MostrarRaio = e.MostrarRPMBalanceamento = true;
    QTest::newRow("1 Plano no Mancal 2, sem figuras") << e << QSize() << 1 << QStringLiteral("esqueleto-um-plano.png");
    // This row reuses e from the one above, with the RPM value and the fields removed, so only the
    // single plane's rows remain.
    e.PesoRotor = e.MostrarRPMBalanceamento = false;
    e.Campos.clear();
    QTest::newRow("só o plano") << e << QSize() << 1 << QString();
}

void TstWizardNucleo::layout()
{
    QFETCH(TEscolhasWizard, escolhas);
    QFETCH(QSize, figuras);
    QFETCH(int, paginas);
    QFETCH(QString, foto);

    QTemporaryDir pasta;
    if (!figuras.isEmpty()) {
        // The same QSize sets both pictures, with the logo at half height. The colours only tell
        // them apart in the screenshot.
        escolhas.Logotipo = Png(pasta.filePath("logo.png"), QSize(figuras.width(), figuras.height() / 2), QColor(30, 90, 160));
        escolhas.Desenho = Png(pasta.filePath("peca.png"), figuras, QColor(120, 120, 120));
    }
    const TModeloRelatorio modelo = CreateFields(escolhas);
    QCOMPARE(modelo.Paginas.size(), paginas);

    // Nothing overlaps and nothing crosses the margins.
    for (const TPaginaRelatorio& p : modelo.Paginas) {
        for (qsizetype i = 0; i < p.Objetos.size(); ++i) {
            QVERIFY2(Area(p).contains(p.Objetos[i].Geometria), qPrintable(p.Objetos[i].Nome));
            // Starting j at i + 1 checks each pair once. QRect::intersects is false for boxes that
            // only share an edge, so cells laid edge to edge pass.
            for (qsizetype j = i + 1; j < p.Objetos.size(); ++j)
                QVERIFY2(!p.Objetos[i].Geometria.intersects(p.Objetos[j].Geometria),
                         qPrintable(p.Objetos[i].Nome + " / " + p.Objetos[j].Nome));
        }
    }

    // Every variable has its caption and its value cell on the same row, value to the right.
    QList<const TObjetoRelatorio*> memos;
    for (const TPaginaRelatorio& p : modelo.Paginas)
        for (const TObjetoRelatorio& o : p.Objetos)
            if (o.Tipo == TTipoObjeto::otMemo)
                memos << &o;
    auto memoCom = [&](const QString& texto) -> const TObjetoRelatorio* {
        for (const TObjetoRelatorio* o : memos)
            if (o->Texto.trimmed() == texto)
                return o;
        return nullptr;
    };
    const QStringList prefixos = Gramas + Gmm + Isog + QStringList{"Raio "};
    for (const TDeclaracaoVariavel& v : modelo.Variaveis) {
        // Every value cell holds its variable's name in square brackets; the lookup compares
        // trimmed text.
        const TObjetoRelatorio* valor = memoCom(u'[' + v.Nome + u']');
        QVERIFY2(valor, qPrintable(v.Nome));
        QString rotulo = v.Nome;
        // A per-plane variable is captioned by its prefix alone, e.g. "Ideal gmm 2" has the
        // caption "Ideal gmm". Any other variable is captioned by its full name.
        for (const QString& prefixo : prefixos)
            if (v.Nome.startsWith(prefixo))
                rotulo = prefixo.trimmed();
        // QRect::right() is left + width - 1, hence the + 1. Exactly one caption may end at the
        // cell's left edge on the cell's top line.
        const auto rotulos = std::count_if(memos.cbegin(), memos.cend(), [&](const TObjetoRelatorio* o) {
            return o->Texto.trimmed() == rotulo && o->Geometria.top() == valor->Geometria.top() &&
                   o->Geometria.right() + 1 == valor->Geometria.left();
        });
        QVERIFY2(rotulos == 1, qPrintable(v.Nome));
        // Value cells must use the default font and size, whatever the caption cells use.
        QCOMPARE(valor->Estilo.TamanhoFonte, TEstiloTexto().TamanhoFonte);
        QCOMPARE(valor->Estilo.Fonte, TEstiloTexto().Fonte);
    }

    // The template survives its file unchanged.
    TModeloRelatorio lido;
    QString motivo;
    QStringList avisos;
    // Writing the template and reading it back must give an equal template with no warnings.
    QVERIFY(LeModelo(EscreveModelo(modelo), lido, motivo, avisos));
    QCOMPARE(lido, modelo);
    QVERIFY(avisos.isEmpty());

    if (foto.isEmpty())
        return;
    const TDocumentoPreparado doc = Prepara(modelo, VariaveisDo(modelo), u',');
    // A page 2100 wide becomes 800 px; its height is int(2970 * 800 / 2100) + 1 = 1132 px. Pages
    // are placed 810 px apart, leaving a 10 px grey gap.
    const double escala = 800 / 2100.0;
    QImage imagem(800 * doc.Paginas.size() + 10 * (doc.Paginas.size() - 1), int(2970 * escala) + 1,
                  QImage::Format_RGB32);
    imagem.fill(Qt::darkGray);
    QPainter painter(&imagem);
    for (qsizetype i = 0; i < doc.Paginas.size(); ++i) {
        painter.save();
        painter.translate(i * 810, 0);
        DesenhaPagina(painter, doc.Paginas[i], escala);
        painter.restore();
    }
    painter.end();
    // The screenshots are written for people to look at; nothing compares them against a
    // reference.
    QVERIFY(imagem.save(QDir(TesteBase::PastaDeSaida(QStringLiteral("wizard"))).filePath(foto)));
}

void TstWizardNucleo::preenchido_cadaValorNaSuaCelula()
{
    // The report window sets the values by name; the skeleton shows each in the cell beside its caption.
    const TModeloRelatorio modelo = CreateFields(Tudo());
    TVariaveisRelatorio variaveis = VariaveisDo(modelo);
    for (const TDeclaracaoVariavel& v : modelo.Variaveis)
        QVERIFY(variaveis.DefineValor(v.Nome, CitaTexto(QStringLiteral("valor de ") + v.Nome)));
    const TDocumentoPreparado doc = Prepara(modelo, variaveis, u',');
    QStringList textos;
    for (const TPaginaPreparada& p : doc.Paginas)
        for (const TPassoDesenho& passo : p.Passos)
            if (passo.Tipo == TTipoPasso::tpTexto)
                textos << passo.Texto.trimmed();
    // 8 fields, 5 single rotor values, and 13 names per plane (12 per-plane values plus one
    // radius; the 2 RPM values make up the count).
    QCOMPARE(modelo.Variaveis.size(), 8 + 5 + 2 * 13);
    for (const TDeclaracaoVariavel& v : modelo.Variaveis)
        QVERIFY2(textos.contains(QStringLiteral("valor de ") + v.Nome), qPrintable(v.Nome));
    // No square bracket may remain in any drawn text, which means no placeholder was left
    // unresolved.
    QVERIFY(!textos.join(u'|').contains(u'['));
}

void TstWizardNucleo::ini_primeiroUso()
{
    // Precondition: no earlier slot may have saved the wizard file.
    QVERIFY(!QFile::exists(ArquivoDoWizard()));
    // Removing the configuration folder forces LeEscolhasWizard to create it again.
    QDir(PastaDeConfiguracao()).removeRecursively();

    const TEscolhasWizard e = LeEscolhasWizard();
    QCOMPARE(e.NumeroCampos, 8);
    // With no file, the choices are 8 blank fields; apart from those, they equal a default-built
    // TEscolhasWizard.
    QCOMPARE(e.Campos, QStringList(8, QString()));
    TEscolhasWizard padrao;
    padrao.Campos = QStringList(8, QString());
    QCOMPARE(e, padrao);
    QVERIFY(e.DoisPlanos);
    QCOMPARE(e.QualMancal, 1);
    QVERIFY(QDir(PastaDeConfiguracao()).exists());   // the folder is made for the save to come
    QVERIFY(!QFile::exists(ArquivoDoWizard()));
}

void TstWizardNucleo::ini_valoresRuins_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mancal");
    QTest::addColumn<int>("numeroLido");
    QTest::addColumn<int>("mancalLido");

    // The rows fit counts being clamped to 1..8 (0 gives 1, 12 gives 8), a non-number count
    // falling back to 8, and any bearing other than 2 falling back to 1.
    QTest::newRow("não números: padrões") << "oito" << "II" << 8 << 1;
    QTest::newRow("zero campos, mancal 0") << "0" << "0" << 1 << 1;
    QTest::newRow("muitos campos, mancal 3") << "12" << "3" << 8 << 1;
    QTest::newRow("válidos") << "5" << "2" << 5 << 2;
}

void TstWizardNucleo::ini_valoresRuins()
{
    QFETCH(QString, numero);
    QFETCH(QString, mancal);
    QFETCH(int, numeroLido);
    QFETCH(int, mancalLido);

    // The INI text goes through toLatin1, so "Relatório" reaches the parser in a single-byte
    // encoding. Campos is padded or cut to the count that was read.
    TArquivoIni ini = TArquivoIni::DeBytes(
        QStringLiteral("[Relatório]\r\nNumeroCampos=%1\r\nCampo1=Cliente\r\nQualMancal=%2\r\n").arg(numero, mancal).toLatin1());
    const TEscolhasWizard e = LeEscolhasWizard(ini);
    QCOMPARE(e.NumeroCampos, numeroLido);
    QCOMPARE(e.Campos.size(), numeroLido);
    QCOMPARE(e.Campo(1), QStringLiteral("Cliente"));
    QCOMPARE(e.QualMancal, mancalLido);
}

void TstWizardNucleo::ini_deOitoParaTresCampos()
{
    TEscolhasWizard e;
    e.Campos = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
    QString erro;
    QVERIFY(GravaEscolhasWizard(e, erro));

    // Saving fewer fields rewrites NumeroCampos and Campo1..3 but leaves Campo4..8 from the first
    // save in the file; reading stops at NumeroCampos, so they declare nothing.
    e.NumeroCampos = 3;
    e.Campos = {"Cliente", "Pedido", "Peça"};
    QVERIFY2(GravaEscolhasWizard(e, erro), qPrintable(erro));

    const TArquivoIni ini(ArquivoDoWizard());
    QCOMPARE(ini.ReadString(SecaoWizard, "NumeroCampos", {}), QStringLiteral("3"));
    QCOMPARE(ini.ReadString(SecaoWizard, "Campo3", {}), QStringLiteral("Peça"));
    for (int k = 4; k <= 8; ++k)
        QCOMPARE(ini.ReadString(SecaoWizard, QStringLiteral("Campo%1").arg(k), {}), QStringLiteral("C%1").arg(k));
    const TEscolhasWizard lido = LeEscolhasWizard();
    QCOMPARE(lido.Campos, e.Campos);
    QCOMPARE(Nomes(VariaveisDoWizard(lido)),
             QStringList({"Dados Adicionais/Cliente", "Dados Adicionais/Pedido", "Dados Adicionais/Peça"}));
}

void TstWizardNucleo::ini_umPlanoMancal2()
{
    // This starts from whatever the slot before it saved. Only plane, bearing and a logo path with
    // a space in it change, and all must come back equal.
    TEscolhasWizard e = LeEscolhasWizard();
    e.DoisPlanos = false;
    e.QualMancal = 2;
    e.Logotipo = QStringLiteral("/home/operador/Imagens/logo empresa.png");
    QString erro;
    QVERIFY(GravaEscolhasWizard(e, erro));
    QCOMPARE(LeEscolhasWizard(), e);
}

void TstWizardNucleo::ini_arquivoDeReferencia()
{
    // A file with a section of someone else's before ours: it stays, and ours goes after it.
    QVERIFY(QDir().mkpath(PastaDeConfiguracao()));
    // A foreign section is written first. The byte comparison below then fixes where ours goes and
    // that theirs is kept.
    GravaBytes(ArquivoDoWizard(), "[Outra]\r\nChave=valor\r\n");
    TEscolhasWizard e;
    e.Logotipo = QStringLiteral("C:\\Logos\\Metalúrgica.bmp");
    e.NumeroCampos = 3;
    e.Campos = {"Cliente", "", "Ordem de serviço"};
    e.MostrarGramas = e.MostrarISOG = e.ResidualRotor = true;
    e.DoisPlanos = false;
    e.QualMancal = 2;
    QString erro;
    QVERIFY(GravaEscolhasWizard(e, erro));

    const QByteArray salvo = LeBytes(ArquivoDoWizard());
    // To change the expected file on purpose: run with VX520_REGENERA_FIXTURES=1, then review the
    // diff of tests/fixtures/reports/wizard-relatorio.ini before committing it.
    const QString esperado = TesteBase::Fixture(QStringLiteral("reports/wizard-relatorio.ini"));
    // With the variable set, the fixture is overwritten by this run's output before the
    // comparison, so the comparison passes.
    if (qEnvironmentVariableIsSet("VX520_REGENERA_FIXTURES"))
        GravaBytes(esperado, salvo);
    // The comparison is byte for byte, so encoding, line endings, key order and blank-field keys
    // all count.
    QCOMPARE(salvo, LeBytes(esperado));
}


// Control characters in a field name, typed or read from "Relatório.ini", would be dropped by the
// template writer: the name would change on saving, and a name made of them alone would leave a
// template that cannot be opened. They are dropped first, and an empty name declares nothing.
void TstWizardNucleo::nomesDosCampos_limposEReabertos()
{
    // Campo1 holds only control bytes and reads as empty. DEL is dropped from Campo2, giving "AB".
    // In Campo3 the leading byte is dropped and the trailing space trimmed, giving "Nota".
    const TArquivoIni ini = TArquivoIni::DeBytes(
        "[Relat\xF3rio]\r\nNumeroCampos=3\r\nCampo1=\x01\x02\r\nCampo2=A\x7F" "B\r\nCampo3=\x9DNota \r\n");
    QCOMPARE(LeEscolhasWizard(ini).Campos, (QStringList{QString(), QStringLiteral("AB"), QStringLiteral("Nota")}));

    TEscolhasWizard e;
    e.NumeroCampos = 4;
    // The empty first name declares nothing. "Pec" plus a combining cedilla and "a" must come back
    // equal to the literal "Peça", and none of the four names is refused.
    e.Campos = {QStringLiteral("\u0001\u0002"), QStringLiteral("A\u0001B"), QStringLiteral("\u0085Nota"),
                QStringLiteral("Pec\u0327a")};
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("esqueleto.fr3"));
    QString erro;
    QVERIFY2(GravaModelo(arquivo, CreateFields(e), erro), qPrintable(erro));
    TModeloRelatorio lido;
    QStringList avisos;
    QVERIFY2(AbreModelo(arquivo, lido, erro, avisos), qPrintable(erro));
    QVERIFY(avisos.isEmpty());
    QCOMPARE(lido, CreateFields(e));
    QStringList nomes;
    for (const TDeclaracaoVariavel& v : lido.Variaveis)
        nomes << v.Nome;
    QCOMPARE(nomes, (QStringList{QStringLiteral("AB"), QStringLiteral("Nota"), QStringLiteral("Peça")}));
    QVERIFY(CamposRecusados(e).isEmpty());
}

void TstWizardNucleo::camposRecusados_data()
{
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QStringList>("recusados");

    // Accepted: a semicolon inside a name, a closing bracket at the end, and an exact repeat.
    // Exact repeats are dropped later by CreateFields, not refused here.
    QTest::newRow("nomes comuns") << QStringList{"Cliente", "Peça", "Ordem de Serviço", "a;b", "Nota]", "Cliente"}
                                  << QStringList{};
    // Refused: "=" anywhere, a leading "[" and a leading ";". The empty field 2 is skipped, but
    // the following fields keep their own numbers.
    QTest::newRow("igual, colchete, ponto e vírgula")
        << QStringList{"Obs=1", "", "[Obs]", ";nota"}
        << QStringList{"Campo 1, \"Obs=1\"", "Campo 3, \"[Obs]\"", "Campo 4, \";nota\""};
    QTest::newRow("fora do windows-1252") << QStringList{"Cliente", QStringLiteral("Δ médio")}
                                          << QStringList{QStringLiteral("Campo 2, \"Δ médio\"")};
    // A name that differs from an earlier one only in case is refused, while an exact repeat is
    // not.
    QTest::newRow("só maiúsculas") << QStringList{"Cliente", "CLIENTE"} << QStringList{"Campo 2, \"CLIENTE\""};
}

void TstWizardNucleo::camposRecusados()
{
    QFETCH(QStringList, campos);
    QFETCH(QStringList, recusados);
    TEscolhasWizard e;
    e.NumeroCampos = int(campos.size());
    e.Campos = campos;
    const QStringList obtidos = CamposRecusados(e);
    QCOMPARE(obtidos.size(), recusados.size());
    for (qsizetype i = 0; i < recusados.size(); ++i)
        QVERIFY2(obtidos[i].startsWith(recusados[i] + u':'), qPrintable(obtidos[i]));
}

VX520_TEST_MAIN(TstWizardNucleo)
#include "tst_WizardNucleo.moc"
