/*
 * Exercises the report pipeline. Prepara turns a template (TModeloRelatorio) and the plan's
 * variables into a prepared document of pages, drawing steps and warnings, and DesenhaPagina then
 * paints one prepared page with a QPainter. The helpers at the top write picture files, build the
 * shared variable set and add a polar chart bound to plane-1 variables, and most tests reuse them.
 * The tests check the steps and warnings Prepara produces for memos, pictures and polar charts.
 * They also check the free functions it relies on: number parsing, vector tips, plane renaming,
 * unknown references and picture placement. The last tests check the pixels of a drawn page. Each
 * test builds its own template, so none depends on state left by another.
 */
#include "ArquivoModelo.h"
#include "Pintor.h"
#include "Preparacao.h"
#include "TesteBase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <tuple>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Preparing a report and drawing its pages: memos carry the filled texts, "PicturePeca" shows the
// part's picture and a picture that cannot be read is left out, the polar chart's arrows point
// where the vector meters would, and a drawn page shows the fills and arrows where they belong.
class TstPreparacao : public TTesteBase
{
    Q_OBJECT

private slots:
    void prepara_memosPreenchidosEFundoAntesDoTexto();
    void prepara_figuraDaPecaEFiguraIlegivel();
    // Each *_data slot fills a table, and Qt Test runs the slot of the same name once per row.
    void numeroDoValor_data();
    void numeroDoValor();
    void grafico_pontaDoVetor_data();
    void grafico_pontaDoVetor();
    void grafico_valoresAusentesNaoDesenhamSeta();
    void grafico_escalaRedondaComRotulos_data();
    void grafico_escalaRedondaComRotulos();
    void grafico_desenhaOPlanoEscolhido();
    void referenciasDesconhecidas();
    void visivelSe_data();
    void visivelSe();
    void figura_ajusteProporcionalCentrado();
    void figuras_repetidasDentroDoOrcamento();
    void figuras_grandesReduzidasAoImprimir();
    void figuras_decodificadasUmaVezAteMudarem();
    void figuras_caminhosRecusados();
    void desenho_pixelsDaPagina();
    void desenho_textoIgualEmQualquerResolucao();
};

namespace {

// Writes a solid-colour PNG of the given size and returns the same path, so one call both creates
// the file and names it.
QString Png(const QString& caminho, QSize tamanho, const QColor& cor)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    imagem.save(caminho, "PNG");
    return caminho;
}

// The plan variables that most tests share. The quoted values use a doubled single quote for an
// apostrophe and a comma as decimal mark, while the final pair is unquoted with a point, so
// preparation must read both forms.
TVariaveisRelatorio VariaveisDoPlano()
{
    TVariaveisRelatorio variaveis;
    variaveis.AdicionaVariavel(QStringLiteral("Cliente"), QStringLiteral("Dados Adicionais"),
                               QStringLiteral("'Metalúrgica D''Ávila'"));
    variaveis.AdicionaVariavel(QStringLiteral("Angulo Inicial 1"), QStringLiteral("Balanceamento"),
                               QStringLiteral("'90,0'"));
    variaveis.AdicionaVariavel(QStringLiteral("Peso Inicial 1"), QStringLiteral("Balanceamento"),
                               QStringLiteral("'12,50'"));
    variaveis.AdicionaVariavel(QStringLiteral("Angulo Final 1"), QStringLiteral("Balanceamento"), QStringLiteral("180"));
    variaveis.AdicionaVariavel(QStringLiteral("Peso Final 1"), QStringLiteral("Balanceamento"), QStringLiteral("6.25"));
    return variaveis;
}

// Adds a polar chart on page 0 bound to the plane-1 names of VariaveisDoPlano and returns it so
// callers can set more fields. With those values its arrows are 90° and 12,5 initial, 180° and
// 6,25 final.
TObjetoRelatorio& Grafico(TModeloRelatorio& modelo, const QRect& caixa)
{
    TObjetoRelatorio& grafico = modelo.AdicionaObjeto(0, TTipoObjeto::otGraficoPolar, caixa);
    grafico.VarAnguloInicial = QStringLiteral("Angulo Inicial 1");
    grafico.VarPesoInicial = QStringLiteral("Peso Inicial 1");
    grafico.VarAnguloFinal = QStringLiteral("Angulo Final 1");
    grafico.VarPesoFinal = QStringLiteral("Peso Final 1");
    return grafico;
}

// The box of the pixels that are not white.
QRect Tinta(const QImage& imagem)
{
    // Starts empty, so an all-white image gives an empty QRect; each non-white pixel is united in
    // as a 1 × 1 rectangle.
    QRect caixa;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (imagem.pixelColor(x, y) != QColor(Qt::white))
                caixa |= QRect(x, y, 1, 1);
    return caixa;
}

bool Perto(const QColor& a, const QColor& b, int tolerancia = 40)
{
    // True when every colour channel differs by at most the tolerance; alpha is ignored, so
    // antialiased or blended strokes still match.
    return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia
        && std::abs(a.blue() - b.blue()) <= tolerancia;
}

} // namespace

void TstPreparacao::prepara_memosPreenchidosEFundoAntesDoTexto()
{
    TModeloRelatorio modelo;
    modelo.Nome = QStringLiteral("Teste");
    modelo.AdicionaPagina();
    // Landscape swaps the default page, so the size expected below is 2970 × 2100 layout units.
    modelo.Paginas[0].Paisagem = true;
    // A right-aligned bold memo with a yellow fill; its text mixes a quoted variable, a number and
    // a name no variable holds.
    TObjetoRelatorio& memo = modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(100, 100, 800, 60));
    memo.Texto = QStringLiteral("Cliente: [Cliente]; peso [Peso Inicial 1]; [Desconhecida]");
    memo.Preenchimento = QColor(255, 255, 0);
    memo.Estilo.AlinhamentoH = TAlinhamentoH::ahDireita;
    memo.Estilo.Negrito = true;
    modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(100, 200, 800, 60)).Texto = QStringLiteral("sem fundo");

    const TDocumentoPreparado documento = Prepara(modelo, VariaveisDoPlano(), QLatin1Char(','));
    QCOMPARE(documento.Nome, QStringLiteral("Teste"));
    QCOMPARE(documento.Paginas.size(), 1);
    QCOMPARE(documento.Paginas[0].Tamanho, QSize(2970, 2100));
    const auto& passos = documento.Paginas[0].Passos;
    // the fill goes under its text; a memo without fill or frame is its text alone
    QCOMPARE(passos.size(), 3);
    QCOMPARE(passos[0].Tipo, TTipoPasso::tpRetangulo);
    QCOMPARE(passos[0].Preenchimento, QColor(255, 255, 0));
    QCOMPARE(passos[1].Tipo, TTipoPasso::tpTexto);
    // Known names are replaced by their value with the outer quotes removed and the doubled quote
    // halved; an unknown reference such as [Desconhecida] stays in the text as written, brackets
    // included.
    QCOMPARE(passos[1].Texto, QStringLiteral("Cliente: Metalúrgica D'Ávila; peso 12,50; [Desconhecida]"));
    QCOMPARE(passos[1].Estilo.AlinhamentoH, TAlinhamentoH::ahDireita);
    QVERIFY(passos[1].Estilo.Negrito);
    QCOMPARE(passos[1].Caixa, QRect(100, 100, 800, 60));
    QCOMPARE(passos[2].Texto, QStringLiteral("sem fundo"));
}

void TstPreparacao::prepara_figuraDaPecaEFiguraIlegivel()
{
    QTemporaryDir pasta;
    // An 8 × 4 green picture, small enough that its decoded size can be checked exactly.
    const QString peca = Png(pasta.filePath(QStringLiteral("peca.png")), QSize(8, 4), QColor(0, 200, 0));
    const QString lixo = pasta.filePath(QStringLiteral("lixo.png"));
    {
        QFile arquivo(lixo);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        // Bytes in no picture format, so the file exists but cannot be decoded.
        arquivo.write("isto nao e uma figura");
    }

    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    TObjetoRelatorio& figuraPeca = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 0, 100, 100));
    // Renaming to PicturePeca makes this the object the part's picture replaces; its own file is
    // missing, so it shows nothing unless the replacement takes over. The later pictures keep
    // default names from Picture1 onward, as the warnings below require.
    QVERIFY(modelo.Renomeia(figuraPeca.Nome, QStringLiteral("PicturePeca")));
    modelo.Paginas[0].Objetos[0].ArquivoFigura = pasta.filePath(QStringLiteral("ausente.png"));
    modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 200, 100, 100)).ArquivoFigura = lixo;
    modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 400, 100, 100)).ArquivoFigura =
        pasta.filePath(QStringLiteral("ausente.png"));
#ifdef Q_OS_UNIX
    // a pipe with no writer would block the report for ever: only plain files are read
    const QString cano = pasta.filePath(QStringLiteral("cano.png"));
    QCOMPARE(mkfifo(QFile::encodeName(cano).constData(), 0600), 0);
    modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 600, 100, 100)).ArquivoFigura = cano;
#endif
    // The folder itself exists but is not a plain file.
    modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 800, 100, 100)).ArquivoFigura = pasta.path();
    // A copy kept to prove that preparing leaves the template unchanged.
    const TModeloRelatorio original = modelo;

    // the part's picture replaces the one the template names; unreadable and missing ones are left out
    const TDocumentoPreparado comPeca = Prepara(modelo, {}, QLatin1Char(','), CarregaFiguraPeca(peca));
    // Only the part picture survives: one step, at its decoded 8 × 4 size, placed in the object's
    // 100 × 100 box.
    QCOMPARE(comPeca.Paginas[0].Passos.size(), 1);
    QCOMPARE(comPeca.Paginas[0].Passos[0].Tipo, TTipoPasso::tpFigura);
    QCOMPARE(comPeca.Paginas[0].Passos[0].Imagem.size(), QSize(8, 4));
    QCOMPARE(comPeca.Paginas[0].Passos[0].Caixa, QRect(0, 0, 100, 100));
    QCOMPARE(modelo, original);
    // each one left out says why, so the report window and the command line can tell the operator
    QStringList esperados{lixo + QStringLiteral("\" de \"Picture1\" não é uma figura que o programa saiba ler."),
                          QStringLiteral("ausente.png\" de \"Picture2\" não existe.")};
#ifdef Q_OS_UNIX
    esperados << QStringLiteral("cano.png\" de \"Picture3\" não é um arquivo comum.");
#endif
    esperados << QStringLiteral("\" de \"Picture4\" não é um arquivo comum.");
    // Warnings follow object order, and PicturePeca's own missing file raises none while the part
    // picture replaces it.
    QCOMPARE(comPeca.Avisos.size(), esperados.size());
    // Only the start and the end are checked, so the temporary path in between may vary.
    for (qsizetype i = 0; i < esperados.size(); ++i)
        QVERIFY2(comPeca.Avisos[i].startsWith(QStringLiteral("A figura \"")) && comPeca.Avisos[i].endsWith(esperados[i]),
                 qPrintable(comPeca.Avisos[i]));

    // no part picture (or a missing one): PicturePeca keeps its own file, here missing, so nothing
    QVERIFY(Prepara(modelo, {}, QLatin1Char(','), CarregaFiguraPeca(QString())).Paginas[0].Passos.isEmpty());
    const TDocumentoPreparado semPeca =
        Prepara(modelo, {}, QLatin1Char(','), CarregaFiguraPeca(pasta.filePath(QStringLiteral("x.png"))));
    QVERIFY(semPeca.Paginas[0].Passos.isEmpty());
    // A missing part picture is reported with its native path, ahead of any other warning.
    QCOMPARE(semPeca.Avisos.first(), QStringLiteral("A figura da peça \"%1\" não existe.")
                                         .arg(QDir::toNativeSeparators(pasta.filePath(QStringLiteral("x.png")))));
}

void TstPreparacao::numeroDoValor_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("temNumero");
    QTest::addColumn<double>("numero");
    // Quoted texts may use either separator and may carry a unit or a degree sign, but not both
    // separators at once. Booleans, blanks and the empty string give no number, while an unquoted
    // 7,5 still parses.
    QTest::newRow("literal numerico") << "12.5" << true << 12.5;
    QTest::newRow("texto com virgula") << "'12,5'" << true << 12.5;
    QTest::newRow("texto com ponto") << "'-3.25'" << true << -3.25;
    QTest::newRow("texto com unidade") << "'45,0 g'" << true << 45.0;
    QTest::newRow("texto com grau") << "'270°'" << true << 270.0;
    QTest::newRow("texto nao numerico") << "'abc'" << false << 0.0;
    QTest::newRow("texto vazio") << "' '" << false << 0.0;
    QTest::newRow("dois separadores") << "'1.234,5'" << false << 0.0;
    QTest::newRow("booleano") << "True" << false << 0.0;
    QTest::newRow("valor cru") << "7,5" << true << 7.5;
    QTest::newRow("vazio") << "" << false << 0.0;
}

void TstPreparacao::numeroDoValor()
{
    QFETCH(QString, valor);
    QFETCH(bool, temNumero);
    QFETCH(double, numero);
    const auto resultado = NumeroDoValor(valor);
    // A row without a number only checks that nothing came back; its 0.0 column is unused.
    QCOMPARE(resultado.has_value(), temNumero);
    if (temNumero)
        QCOMPARE(*resultado, numero);
}

void TstPreparacao::grafico_pontaDoVetor_data()
{
    QTest::addColumn<double>("angulo");
    QTest::addColumn<double>("peso");
    QTest::addColumn<QPointF>("ponta");
    // centre (500, 400), outer circle 100, mass 10 on it
    QTest::newRow("0 para cima") << 0.0 << 10.0 << QPointF(500, 300);
    QTest::newRow("90 para a direita") << 90.0 << 10.0 << QPointF(600, 400);
    QTest::newRow("180 para baixo") << 180.0 << 10.0 << QPointF(500, 500);
    QTest::newRow("270 para a esquerda") << 270.0 << 10.0 << QPointF(400, 400);
    QTest::newRow("metade do peso") << 90.0 << 5.0 << QPointF(550, 400);
    QTest::newRow("negativo e horario ao contrario") << -90.0 << 10.0 << QPointF(400, 400);
    // Angles run clockwise from straight up: the tip is the centre plus (sin a, −cos a) × radius ×
    // peso / 10. So 45° gives 100 × 0,7071 ≈ 70,71 to the right and upward, and −90° lands where
    // 270° does.
    QTest::newRow("45 graus") << 45.0 << 10.0 << QPointF(500 + 70.710678, 400 - 70.710678);
}

void TstPreparacao::grafico_pontaDoVetor()
{
    QFETCH(double, angulo);
    QFETCH(double, peso);
    QFETCH(QPointF, ponta);
    const TGeometriaPolar geometria{QPointF(500, 400), 100};
    // The last argument is the mass drawn on the outer circle, so a mass of 5 reaches half the
    // radius.
    const QPointF resultado = PontaDoVetor(geometria, angulo, peso, 10);
    // Compared within 1e-4 because the sines and cosines are not exact.
    QVERIFY2(std::abs(resultado.x() - ponta.x()) < 1e-4 && std::abs(resultado.y() - ponta.y()) < 1e-4,
             qPrintable(QStringLiteral("(%1, %2)").arg(resultado.x()).arg(resultado.y())));
}

void TstPreparacao::grafico_valoresAusentesNaoDesenhamSeta()
{
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    Grafico(modelo, QRect(0, 0, 1000, 1000));
    TVariaveisRelatorio variaveis = VariaveisDoPlano();

    // value(0) gives a default step if the page has none, so the type check fails cleanly instead
    // of indexing out of range.
    auto passo = Prepara(modelo, variaveis, QLatin1Char(',')).Paginas[0].Passos.value(0);
    QCOMPARE(passo.Tipo, TTipoPasso::tpGraficoPolar);
    // Both arrows exist because each has a numeric angle and mass; the quoted '90,0' and '12,50'
    // read as 90 and 12,5.
    QVERIFY(passo.Inicial && passo.Final);
    QCOMPARE(passo.Inicial->Angulo, 90.0);
    QCOMPARE(passo.Inicial->Peso, 12.5);
    QCOMPARE(passo.Final->Angulo, 180.0);
    // the larger mass lies on the outer circle
    QCOMPARE(PesoMaximo(passo.Inicial, passo.Final), 12.5);

    // Breaking one value of each pair removes that arrow: the final mass becomes non-numeric and
    // the initial angle names no variable.
    variaveis.DefineValor(QStringLiteral("Peso Final 1"), QStringLiteral("'---'"));
    modelo.Paginas[0].Objetos[0].VarAnguloInicial = QStringLiteral("Nao Existe");
    passo = Prepara(modelo, variaveis, QLatin1Char(',')).Paginas[0].Passos.value(0);
    QCOMPARE(passo.Tipo, TTipoPasso::tpGraficoPolar);
    QVERIFY(!passo.Inicial);
    QVERIFY(!passo.Final);
    // With no arrow at all the largest mass is 0.
    QCOMPARE(PesoMaximo(passo.Inicial, passo.Final), 0.0);
}

// The outer circle stands for a round mass that holds the larger arrow, and says so: a small
// residual alone is drawn small against its own scale, not stretched to the rim.
// Set to plane 2, a chart whose variables were left at plane 1 (the designer's default) draws plane 2.
void TstPreparacao::grafico_desenhaOPlanoEscolhido()
{
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    // Plano 2 on a chart whose names end in 1 must make preparation read the plane-2 variables
    // added below.
    Grafico(modelo, QRect(0, 0, 1000, 1000)).Plano = 2;
    TVariaveisRelatorio variaveis = VariaveisDoPlano();
    // The plane-2 values differ from plane 1, so the checks show which set was read.
    for (const auto& [nome, valor] : {std::pair{"Angulo Inicial 2", "45"}, std::pair{"Peso Inicial 2", "3"},
                                      std::pair{"Angulo Final 2", "270"}, std::pair{"Peso Final 2", "1"}})
        variaveis.AdicionaVariavel(QString::fromUtf8(nome), QStringLiteral("Balanceamento"), QString::fromUtf8(valor));
    const TPassoDesenho passo = Prepara(modelo, variaveis, QLatin1Char(',')).Paginas[0].Passos.value(0);
    QVERIFY(passo.Inicial && passo.Final);
    QCOMPARE(passo.Inicial->Angulo, 45.0);
    QCOMPARE(passo.Inicial->Peso, 3.0);
    QCOMPARE(passo.Final->Angulo, 270.0);

    // VariavelNoPlano swaps the trailing plane number of a name in either direction; a name
    // without a separate trailing number, or plane 7, is returned as it is.
    QCOMPARE(VariavelNoPlano(QStringLiteral("Peso Final 1"), 2), QStringLiteral("Peso Final 2"));
    QCOMPARE(VariavelNoPlano(QStringLiteral("Peso Final 2"), 1), QStringLiteral("Peso Final 1"));
    QCOMPARE(VariavelNoPlano(QStringLiteral("Massa11"), 2), QStringLiteral("Massa11"));
    QCOMPARE(VariavelNoPlano(QStringLiteral("Peso Final 1"), 7), QStringLiteral("Peso Final 1"));
}

// What the report would print as written, or draw empty, is found before printing.
void TstPreparacao::referenciasDesconhecidas()
{
    // Each unknown name is listed once even though it appears twice, and a stray '[' before
    // another bracket does not hide the name after it. Known names such as Cliente and Peso
    // Inicial 1 are not listed.
    QCOMPARE(ReferenciasDesconhecidas(QStringLiteral("[Cliente] [Massa do Rotor] [a[Peso Inicial 1] [x [Massa do Rotor]"),
                                      VariaveisDoPlano()),
             QStringList{QStringLiteral("Massa do Rotor")});
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(0, 0, 100, 10)).Texto = QStringLiteral("[Cliente]");
    modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(0, 0, 100, 10)).Texto = QStringLiteral("[Peso Rotor]");
    TObjetoRelatorio& grafico = Grafico(modelo, QRect(0, 0, 1000, 1000));
    grafico.VarPesoFinal = QStringLiteral("Peso Fnal 1");
    grafico.VisivelSe = QStringLiteral("Plano Em Uso 1");
    // The template form returns pairs of object name and unknown names, only for objects that have
    // any, in page order.
    const auto lista = ReferenciasDesconhecidas(modelo, VariaveisDoPlano());
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista[0], (std::pair{QStringLiteral("Memo2"), QStringList{QStringLiteral("Peso Rotor")}}));
    QCOMPARE(lista[1].first, grafico.Nome);
    // For the chart, the visibility condition comes before the misspelt mass variable.
    QCOMPARE(lista[1].second, (QStringList{QStringLiteral("Plano Em Uso 1"), QStringLiteral("Peso Fnal 1")}));
}

void TstPreparacao::grafico_escalaRedondaComRotulos_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("final_");
    QTest::addColumn<double>("escala");
    QTest::addColumn<QStringList>("rotulos");
    // The larger mass is rounded up to a scale of three equal labelled steps: 12,5 becomes 15 with
    // 5, 10 and 15; 0,43 becomes 0,6 in steps of 0,2; 7 becomes 7,5 in steps of 2,5. A mass
    // already at 30 stays, and with no arrow the scale is 0 with no labels.
    QTest::newRow("12,5 g") << "'12,50'" << "6.25" << 15.0 << QStringList{"5", "10", "15"};
    QTest::newRow("resíduo sozinho") << "''" << "0.43" << 0.6 << QStringList{"0,2", "0,4", "0,6"};
    QTest::newRow("já redondo") << "30" << "1" << 30.0 << QStringList{"10", "20", "30"};
    QTest::newRow("passo 2,5") << "7" << "1" << 7.5 << QStringList{"2,5", "5", "7,5"};
    QTest::newRow("sem setas") << "''" << "''" << 0.0 << QStringList();
}

void TstPreparacao::grafico_escalaRedondaComRotulos()
{
    QFETCH(QString, inicial);
    QFETCH(QString, final_);
    QFETCH(double, escala);
    QFETCH(QStringList, rotulos);
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    Grafico(modelo, QRect(0, 0, 1000, 1000));
    TVariaveisRelatorio variaveis = VariaveisDoPlano();
    variaveis.DefineValor(QStringLiteral("Peso Inicial 1"), inicial);
    variaveis.DefineValor(QStringLiteral("Peso Final 1"), final_);
    const TPassoDesenho passo = Prepara(modelo, variaveis, QLatin1Char(',')).Paginas[0].Passos.value(0);
    // QCOMPARE on doubles uses Qt's fuzzy comparison, so a 0,6 reached by arithmetic still
    // matches.
    QCOMPARE(passo.EscalaMaxima, escala);
    QCOMPARE(passo.RotulosEscala, rotulos);
}

// An object with a condition prints only when its variable holds something true.
void TstPreparacao::visivelSe_data()
{
    QTest::addColumn<QString>("valor");   // empty: the variable is missing
    QTest::addColumn<bool>("visivel");
    // The rows give the truth rule: True, a non-empty text or a non-zero number shows the object;
    // False, an empty text, zero or a missing variable hides it.
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("texto") << "'Plano 2'" << true;
    QTest::newRow("texto vazio") << "''" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("número") << "2" << true;
    QTest::newRow("variável ausente") << "" << false;
}

void TstPreparacao::visivelSe()
{
    QFETCH(QString, valor);
    QFETCH(bool, visivel);
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    TObjetoRelatorio& memo = modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(0, 0, 500, 100));
    memo.Texto = QStringLiteral("Plano 2");
    memo.VisivelSe = QStringLiteral("Plano Em Uso 2");
    // An unconditioned memo placed last, so the final step is always this one and the count tells
    // whether the first memo was kept.
    modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(0, 100, 500, 100)).Texto = QStringLiteral("sempre");
    TVariaveisRelatorio variaveis;
    if (!valor.isEmpty())
        variaveis.AdicionaVariavel(QStringLiteral("Plano Em Uso 2"), QStringLiteral("Balanceamento"), valor);
    const QList<TPassoDesenho> passos = Prepara(modelo, variaveis, QLatin1Char(',')).Paginas[0].Passos;
    QCOMPARE(passos.size(), visivel ? 2 : 1);
    QCOMPARE(passos.last().Texto, QStringLiteral("sempre"));
}

void TstPreparacao::figura_ajusteProporcionalCentrado()
{
    QImage larga(200, 100, QImage::Format_RGB32);
    // A 200 × 100 picture fitted proportionally into 400 × 400 scales by 2 to 400 × 200, centred
    // with 100 above and 100 below.
    QCOMPARE(RetanguloDaFigura(QRectF(0, 0, 400, 400), larga, TAjusteFigura::afEsticadoProporcional),
             QRectF(0, 100, 400, 200));
    larga.setDotsPerMeterX(10000); // one dot per layout unit
    larga.setDotsPerMeterY(10000);
    // Automatic fit uses the picture's own resolution, not the box: at one dot per unit, 200 × 100
    // pixels span 200 × 100 units from the box's corner, ignoring its 10 × 10 size.
    QCOMPARE(RetanguloDaFigura(QRectF(50, 60, 10, 10), larga, TAjusteFigura::afAutomatico),
             QRectF(50, 60, 200, 100));
}

// The hostile template: one picture of 4000 × 4000 (as large as a PNG may be) named 40 times from
// the template's folder, and 40 embedded copies at as many sizes. The named one is decoded once, at
// the size it prints; the copies are past the template's budget, each with a warning, so preparing
// stays within a hundred megabytes instead of decoding 80 pictures of 64 MB each.
void TstPreparacao::figuras_repetidasDentroDoOrcamento()
{
    QTemporaryDir pasta;
    // 4000 × 4000 is 16 megapixels, which is 64 MB decoded at the 4 bytes per pixel of RGB32.
    QImage grande(4000, 4000, QImage::Format_RGB32);
    grande.fill(QColor(30, 90, 160));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(grande.save(&buffer, "PNG"));
    }
    // Releases the decoded image now that only its PNG bytes are needed.
    grande = QImage();
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("fotos")));
    QFile arquivo(pasta.filePath(QStringLiteral("fotos/grande.png")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly) && arquivo.write(png) == png.size());
    arquivo.close();

    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    for (int i = 0; i < 40; ++i) {
        // The first forty objects share one relative file and one printed size.
        TObjetoRelatorio& o = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(100, 100, 1000, 1000));
        o.Ajuste = TAjusteFigura::afEsticadoProporcional;
        o.ArquivoFigura = QStringLiteral("fotos/grande.png");
    }
    for (int i = 0; i < 40; ++i) {
        // Each embedded copy gets a different box, so no two could share one decoded size.
        TObjetoRelatorio& o = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(100, 100, 1000 + 10 * i, 1000 + 10 * i));
        o.Ajuste = TAjusteFigura::afEsticadoProporcional;
        o.FiguraPng = png;
    }
    const QString caminho = pasta.filePath(QStringLiteral("hostil.fr3"));
    QString erro;
    // Saving and reopening gives the template a folder, against which the relative path is
    // resolved.
    QVERIFY(GravaModelo(caminho, modelo, erro));
    QStringList avisos;
    QVERIFY2(AbreModelo(caminho, modelo, erro, avisos), qPrintable(erro));

    // the relative path is the template's folder's, whatever the working folder is
    QTemporaryDir outra;
    const QString atual = QDir::currentPath();
    // A relative path resolved against the working folder would fail here; the previous folder is
    // restored right after.
    QDir::setCurrent(outra.path());
    const TDocumentoPreparado documento = Prepara(modelo, {}, QLatin1Char(','));
    QDir::setCurrent(atual);

    const QList<TPassoDesenho>& passos = documento.Paginas[0].Passos;
    // Only the forty file-named objects produce steps. 1000 units is 100 mm, and 100 / 25,4 × 300
    // ≈ 1181 pixels.
    QCOMPARE(passos.size(), 40);
    for (const TPassoDesenho& passo : passos) {
        // a 10 cm box at 300 dpi
        QCOMPARE(passo.Imagem.size(), QSize(1181, 1181));
        QCOMPARE(passo.Imagem.pixelColor(500, 500), QColor(30, 90, 160));
    }
    // Identical pixel pointers show that all forty steps share one decoded image.
    QCOMPARE(passos[39].Imagem.constBits(), passos[0].Imagem.constBits());
    // Every embedded copy is refused, so the first warning names Picture41, the first object after
    // the forty file ones.
    QCOMPARE(documento.Avisos.size(), 40);
    QCOMPARE(documento.Avisos.first(),
             QStringLiteral("A figura embutida em \"Picture41\" ficou de fora: as figuras do modelo passam de 16 megapixels."));
}

// The designer prepares its page again at each step of a drag: a picture already decoded at its
// printed size is not decoded again, until its bytes, its file or its printed size change.
void TstPreparacao::figuras_decodificadasUmaVezAteMudarem()
{
    QTemporaryDir pasta;
    // A red file picture and a green embedded one, both 300 × 200.
    const QString arquivo = Png(pasta.filePath(QStringLiteral("logo.png")), QSize(300, 200), Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage verde(300, 200, QImage::Format_RGB32);
        verde.fill(Qt::green);
        QVERIFY(verde.save(&buffer, "PNG"));
    }
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    modelo.Pasta = pasta.path();
    modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(100, 100, 500, 500)).ArquivoFigura = QStringLiteral("logo.png");
    TObjetoRelatorio& embutida = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(100, 700, 500, 500));
    embutida.FiguraPng = png;
    embutida.Ajuste = TAjusteFigura::afEsticadoProporcional;
    // Prepares the page and returns both decoded images, or a pair of null images if the step
    // count differs, so the later checks fail on null instead of indexing out of range.
    const auto imagens = [&modelo] {
        const QList<TPassoDesenho> passos = Prepara(modelo, {}, QLatin1Char(',')).Paginas[0].Passos;
        return passos.size() == 2 ? std::pair{passos[0].Imagem, passos[1].Imagem} : std::pair<QImage, QImage>{};
    };
    const auto [arquivo1, embutida1] = imagens();
    QVERIFY(!arquivo1.isNull() && !embutida1.isNull());

    // Moved, and the embedded bytes copied into another buffer: the same pixels, not decoded again.
    modelo.Paginas[0].Objetos[0].Geometria.translate(50, 50);
    // A deep copy into a new buffer; matching cache keys then show that the cache does not depend
    // on the buffer's identity.
    modelo.Paginas[0].Objetos[1].FiguraPng = QByteArray(png.constData(), png.size());
    const auto [arquivo2, embutida2] = imagens();
    // An equal cacheKey means the same shared QImage came back, not a fresh decode.
    QCOMPARE(arquivo2.cacheKey(), arquivo1.cacheKey());
    QCOMPARE(embutida2.cacheKey(), embutida1.cacheKey());

    // A smaller printed size, other bytes and a rewritten file are other pictures.
    modelo.Paginas[0].Objetos[1].Geometria.setSize(QSize(100, 100));
    // Shrinking the box to 100 × 100 yields a narrower decode than at 500 × 500.
    QVERIFY(imagens().second.width() < embutida1.width());
    QFile::remove(arquivo);
    // The file is rewritten at another size and colour; blue at the next preparation shows the
    // change was noticed.
    Png(arquivo, QSize(300, 210), Qt::blue);
    QCOMPARE(imagens().first.pixelColor(10, 10), QColor(Qt::blue));
}

// A camera's JPEG far larger than the page is reduced while it is read; a PNG that would need more
// than its limit decoded whole is refused with its size; a picture at its own size keeps its size
// on paper with fewer pixels.
void TstPreparacao::figuras_grandesReduzidasAoImprimir()
{
    QTemporaryDir pasta;
    const QString jpeg = pasta.filePath(QStringLiteral("camera.jpg"));
    const QString pngGrande = pasta.filePath(QStringLiteral("grande.png"));
    const QString pngAutomatico = pasta.filePath(QStringLiteral("automatico.png"));
    {
        // 12000 × 9000 is 108 megapixels, far more than the step keeps.
        QImage foto(12000, 9000, QImage::Format_Grayscale8);
        foto.fill(90);
        QVERIFY(foto.save(jpeg, "JPEG", 50));
    }
    {
        // 8000 × 5000 is 40 megapixels, over the 16-megapixel limit that the expected warning
        // quotes.
        QImage imagem(8000, 5000, QImage::Format_Grayscale8);
        imagem.fill(200);
        QVERIFY(imagem.save(pngGrande, "PNG"));
    }
    const QString jpegAutomatico = pasta.filePath(QStringLiteral("automatico.jpg"));
    QImage propria(2400, 2000, QImage::Format_RGB32);
    propria.fill(Qt::red);
    QVERIFY(propria.save(pngAutomatico, "PNG"));
    propria = QImage(4000, 3000, QImage::Format_RGB32);
    propria.fill(Qt::red);
    // 5000 dots per metre is 127 dpi.
    propria.setDotsPerMeterX(5000);
    propria.setDotsPerMeterY(5000);
    QVERIFY(propria.save(jpegAutomatico, "JPEG"));

    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    TObjetoRelatorio& peca = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 0, 2000, 2000));
    QVERIFY(modelo.Renomeia(peca.Nome, QStringLiteral("PicturePeca")));
    modelo.Paginas[0].Objetos[0].Ajuste = TAjusteFigura::afEsticadoProporcional;
    modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 0, 2000, 2000)).ArquivoFigura = pngGrande;
    // 10 × 10 boxes with automatic fit, so each printed size comes from the picture's resolution,
    // not from the box.
    modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 0, 10, 10)).ArquivoFigura = pngAutomatico;
    modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 0, 10, 10)).ArquivoFigura = jpegAutomatico;

    const TDocumentoPreparado documento = Prepara(modelo, {}, QLatin1Char(','), CarregaFiguraPeca(jpeg));
    // The refused PNG is the only warning: the large JPEG is reduced while read rather than
    // refused.
    QCOMPARE(documento.Avisos, QStringList{QStringLiteral("A figura \"%1\" de \"Picture1\" tem 8000 × 5000 pixels, "
                                                          "acima do limite de 16 megapixels para figuras deste tipo.")
                                               .arg(QDir::toNativeSeparators(pngGrande))});
    const QList<TPassoDesenho>& passos = documento.Paginas[0].Passos;
    QCOMPARE(passos.size(), 3);
    QCOMPARE(passos[0].Imagem.size(), QSize(2309, 1732));   // 4 megapixels at most, as 4:3
    // 2400 × 2000 at 96 dpi (PNG) and 4000 × 3000 at 127 dpi (JPEG) on paper, whatever pixels are kept
    for (const auto& [passo, tamanho, noPapel] : {std::tuple{1, QSize(2190, 1825), QSizeF(6350, 5291.7)},
                                                  std::tuple{2, QSize(2309, 1732), QSizeF(8000, 6000)}}) {
        // Worked sizes at 254 units per inch: 2400 / 96 × 254 = 6350 and 2000 / 96 × 254 ≈ 5291,7;
        // 4000 / 127 × 254 = 8000 and 3000 / 127 × 254 = 6000. The kept 2190 × 1825 and 2309 ×
        // 1732 are each about 4 megapixels.
        const QImage& imagem = passos[passo].Imagem;
        QCOMPARE(imagem.size(), tamanho);
        const QRectF reduzida = RetanguloDaFigura(QRectF(0, 0, 10, 10), imagem, TAjusteFigura::afAutomatico);
        // Within 10 units, because rounding the kept pixels shifts the size slightly.
        QVERIFY2(std::abs(reduzida.width() - noPapel.width()) < 10 && std::abs(reduzida.height() - noPapel.height()) < 10,
                 qPrintable(QStringLiteral("%1 × %2").arg(reduzida.width()).arg(reduzida.height())));
    }
}

// Opening a template never reaches another machine or a device, and a relative path needs the
// template's folder: each is left out with its reason.
void TstPreparacao::figuras_caminhosRecusados()
{
    // The backslash and slash network forms and the device pipe path all get this same reason.
    const QString Rede = QStringLiteral("está em outra máquina da rede; modelos só usam figuras deste computador");
    const QList<std::pair<QString, QString>> casos{
        {QStringLiteral("\\\\servidor\\fotos\\x.png"), Rede},
        {QStringLiteral("//servidor/fotos/x.png"), Rede},
        {QStringLiteral("\\\\.\\pipe\\x"), Rede},
        {QStringLiteral("fotos/x.png"), QStringLiteral("tem caminho relativo, e o modelo não foi lido de uma pasta")}};
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    // No template folder is set, so the relative path cannot be resolved.
    for (const auto& caso : casos)
        modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(0, 0, 100, 100)).ArquivoFigura = caso.first;
    const TDocumentoPreparado documento = Prepara(modelo, {}, QLatin1Char(','));
    QVERIFY(documento.Paginas[0].Passos.isEmpty());
    QCOMPARE(documento.Avisos.size(), casos.size());
    for (qsizetype i = 0; i < casos.size(); ++i)
        QCOMPARE(documento.Avisos[i], QStringLiteral("A figura \"%1\" de \"Picture%2\" %3.")
                                          .arg(QDir::toNativeSeparators(casos[i].first)).arg(i + 1).arg(casos[i].second));
}

void TstPreparacao::desenho_pixelsDaPagina()
{
    QTemporaryDir pasta;
    // A 40 × 20 part picture; fitted into its 800 × 800 box it becomes 800 × 400, running from y
    // 700 to 1100.
    const QString peca = Png(pasta.filePath(QStringLiteral("peca.png")), QSize(40, 20), QColor(0, 200, 0));

    TModeloRelatorio modelo;
    modelo.Nome = QStringLiteral("Página de teste");
    modelo.AdicionaPagina();
    TObjetoRelatorio& titulo = modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(100, 100, 1900, 120));
    titulo.Texto = QStringLiteral("Relatório de [Cliente]");
    titulo.Estilo.TamanhoFonte = 16;
    titulo.Estilo.Negrito = true;
    titulo.Estilo.AlinhamentoH = TAlinhamentoH::ahCentro;
    titulo.Moldura.Visivel = true;
    TObjetoRelatorio& faixa = modelo.AdicionaObjeto(0, TTipoObjeto::otRetangulo, QRect(100, 300, 1900, 100));
    faixa.Preenchimento = QColor(255, 220, 0);
    TObjetoRelatorio& linha = modelo.AdicionaObjeto(0, TTipoObjeto::otLinha, QRect(100, 450, 1900, 0));
    linha.Moldura.Largura = 10;
    Grafico(modelo, QRect(100, 500, 1000, 1000));
    TObjetoRelatorio& figura = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(1200, 500, 800, 800));
    QVERIFY(modelo.Renomeia(figura.Nome, QStringLiteral("PicturePeca")));
    modelo.Paginas[0].Objetos.last().Ajuste = TAjusteFigura::afEsticadoProporcional;

    const TDocumentoPreparado documento = Prepara(modelo, VariaveisDoPlano(), QLatin1Char(','), CarregaFiguraPeca(peca));
    const double escala = 0.4;
    // At 0,4 pixels per layout unit the portrait 2100 × 2970 page becomes 840 × 1188 pixels.
    QImage imagem(qRound(2100 * escala), qRound(2970 * escala), QImage::Format_ARGB32);
    // Starting transparent means the white paper checked below must be painted by DesenhaPagina
    // itself.
    imagem.fill(Qt::transparent);
    {
        QPainter painter(&imagem);
        DesenhaPagina(painter, documento.Paginas[0], escala);
    }
    // The drawn page is also saved to the tests' output folder for inspection.
    imagem.save(QDir(TesteBase::PastaDeSaida(QStringLiteral("relatorio"))).filePath(QStringLiteral("preparacao.png")));

    // Reads the pixel at a point given in layout units, scaled to the image and rounded.
    const auto pixel = [&](QPointF emUnidades) { return imagem.pixelColor((emUnidades * escala).toPoint()); };
    QCOMPARE(pixel(QPointF(2050, 2900)), QColor(Qt::white));           // paper
    QCOMPARE(pixel(QPointF(1000, 350)), QColor(255, 220, 0));          // the band's fill
    QVERIFY(Perto(pixel(QPointF(1000, 450)), Qt::black));              // the line
    QCOMPARE(pixel(QPointF(1600, 900)), QColor(0, 200, 0));            // part picture, centred in its box
    QCOMPARE(pixel(QPointF(1600, 650)), QColor(Qt::white));            // above it: stretched, proportions kept

    // initial arrow at 90 degrees (right, full radius), final at 180 (down, half the radius)
    const TGeometriaPolar geometria = GeometriaPolar(QRectF(100, 500, 1000, 1000));
    const QPointF centro = geometria.Centro;
    const QPointF pontaInicial = PontaDoVetor(geometria, 90, 12.5, 12.5);
    // The final mass 6,25 against the largest, 12,5, reaches half the radius.
    const QPointF pontaFinal = PontaDoVetor(geometria, 180, 6.25, 12.5);
    // Sampling 60 % of the way from the centre to each tip lands on the arrow itself, clear of the
    // centre.
    QVERIFY(Perto(pixel((centro * 0.4 + pontaInicial * 0.6)), CorVetorInicial));
    QVERIFY(Perto(pixel((centro * 0.4 + pontaFinal * 0.6)), CorVetorFinal));
    // nothing drawn straight up from the centre, inside the inner circle, but the grid's radial line
    const QColor acima = pixel(centro + QPointF(30, -geometria.Raio / 6));
    QCOMPARE(acima, QColor(Qt::white));
}

void TstPreparacao::desenho_textoIgualEmQualquerResolucao()
{
    // A PDF page at 1200 dpi and a preview at 96 dpi must break and size the text alike: the font's
    // size follows the layout, not the device's resolution.
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    // A custom size needs both the size and the custom paper type; 1000 × 300 at scale 0,5 fills
    // the 500 × 150 images exactly.
    modelo.Paginas[0].TamanhoPersonalizado = QSize(1000, 300);
    modelo.Paginas[0].Papel = TPapel::ppPersonalizado;
    modelo.AdicionaObjeto(0, TTipoObjeto::otMemo, QRect(50, 50, 900, 200)).Texto =
        QStringLiteral("Peso inicial 12,50 g em 90°");
    const TPaginaPreparada pagina = Prepara(modelo, {}, QLatin1Char(',')).Paginas[0];

    QList<QRect> tintas;
    for (const int dpi : {96, 1200}) {
        QImage imagem(500, 150, QImage::Format_RGB32);
        // Dots per metre for each dpi: 96 / 0,0254 ≈ 3780 and 1200 / 0,0254 ≈ 47244.
        imagem.setDotsPerMeterX(qRound(dpi / 0.0254));
        imagem.setDotsPerMeterY(qRound(dpi / 0.0254));
        QPainter painter(&imagem);
        DesenhaPagina(painter, pagina, 0.5);
        painter.end();
        tintas.append(Tinta(imagem));
    }
    // A width over 100 pixels shows the text was drawn at all; the two ink boxes may then differ
    // by at most 2 pixels, allowing for antialiasing.
    QVERIFY(tintas[0].width() > 100);
    QVERIFY2(std::abs(tintas[0].width() - tintas[1].width()) <= 2
                 && std::abs(tintas[0].height() - tintas[1].height()) <= 2,
             qPrintable(QStringLiteral("%1x%2 / %3x%4")
                            .arg(tintas[0].width()).arg(tintas[0].height())
                            .arg(tintas[1].width()).arg(tintas[1].height())));
}

VX520_TEST_MAIN(TstPreparacao)
#include "tst_Preparacao.moc"
