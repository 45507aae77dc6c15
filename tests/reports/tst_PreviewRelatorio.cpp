#include "Pintor.h"
#include "PreviewRelatorio.h"
#include "TesteBase.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using TModoZoom = TPreviewRelatorio::TModoZoom;

// The report preview: the zoom factor and the fitting modes as numbers, the sheets' layout and
// which page is at the top of the view, then the control itself: sheet sizes at each zoom, fits
// that follow a resize, page navigation, and a grab that shows exactly what the painter routine
// draws for the PDF.
class TstPreviewRelatorio : public TTesteBase
{
    Q_OBJECT

private slots:
    void fatorDoModo_data();
    void fatorDoModo();
    void disposicaoEPaginaNaPosicao();
    void folhasExpostas_data();
    void folhasExpostas();
    void zoom_tamanhoDaFolha_data();
    void zoom_tamanhoDaFolha();
    void zoom_ajustesAcompanhamOTamanho();
    void navegacao();
    void desenho_igualAoPintor();
    void vazioEAbsurdos();
};

Q_DECLARE_METATYPE(TModoZoom)

namespace {

const QSize A4(2100, 2970);
const QSize A4Paisagem(2970, 2100);
const QColor Amarelo(255, 220, 0);

TPassoDesenho Retangulo(const QRect& caixa, const QColor& preenchimento)
{
    TPassoDesenho passo;
    passo.Tipo = TTipoPasso::tpRetangulo;
    passo.Caixa = caixa;
    passo.Preenchimento = preenchimento;
    return passo;
}

TPassoDesenho Linha(const QLine& linha, int largura)
{
    TPassoDesenho passo;
    passo.Tipo = TTipoPasso::tpLinha;
    passo.Linha = linha;
    passo.Moldura.Largura = largura;
    return passo;
}

TPassoDesenho Texto(const QRect& caixa, const QString& texto, int pontos)
{
    TPassoDesenho passo;
    passo.Tipo = TTipoPasso::tpTexto;
    passo.Caixa = caixa;
    passo.Texto = texto;
    passo.Estilo.TamanhoFonte = pontos;
    passo.Estilo.Negrito = pontos > 12;
    return passo;
}

// A page such as a report's: a title, a yellow band, a thick line and a polar chart.
TPaginaPreparada Pagina(int numero, QSize tamanho = A4)
{
    TPaginaPreparada pagina;
    pagina.Tamanho = tamanho;
    pagina.Passos.append(Texto(QRect(100, 80, 1900, 120), QStringLiteral("Relatório de Balanceamento — página %1").arg(numero), 16));
    pagina.Passos.append(Retangulo(QRect(200, 250, 800, 300), Amarelo));
    pagina.Passos.append(Texto(QRect(220, 270, 760, 260), QStringLiteral("Cliente: Metalúrgica D'Ávila\nPeça: rotor 12"), 10));
    pagina.Passos.append(Linha(QLine(200, 700, 1900, 700), 10));
    TPassoDesenho grafico;
    grafico.Tipo = TTipoPasso::tpGraficoPolar;
    grafico.Caixa = QRect(200, 800, 1000, 1000);
    grafico.Inicial = TVetorPolar{90, 12.5};
    grafico.Final = TVetorPolar{180, 3};
    pagina.Passos.append(grafico);
    return pagina;
}

TDocumentoPreparado Documento(int paginas)
{
    TDocumentoPreparado documento;
    documento.Nome = QStringLiteral("Teste");
    for (int i = 0; i < paginas; ++i)
        documento.Paginas.append(Pagina(i + 1));
    return documento;
}

// The preview as a child of a larger window, so that resizing it reaches it at once.
struct TJanela
{
    QWidget janela;
    TPreviewRelatorio* preview = new TPreviewRelatorio(&janela);

    explicit TJanela(QSize tamanho = QSize(900, 700))
    {
        janela.resize(1400, 1100);
        preview->setGeometry(QRect(QPoint(0, 0), tamanho));
        janela.show();
    }
    QScrollArea* Rolagem() const { return preview->findChild<QScrollArea*>(QStringLiteral("rolagem")); }
    QScrollBar* Vertical() const { return Rolagem()->verticalScrollBar(); }
    QWidget* Barra() const { return preview->findChild<QWidget*>(QStringLiteral("barraNavegacao")); }
    QToolButton* Botao(const char* nome) const { return preview->findChild<QToolButton*>(QLatin1String(nome)); }
    QString Rotulo() const { return preview->findChild<QLabel*>(QStringLiteral("lblPagina"))->text(); }
};

// The scroll area shows or hides its scroll bars through queued calls; let them run.
void Assenta()
{
    QCoreApplication::processEvents();
}

void Salva(QWidget& widget, const QString& nome)
{
    const QString arquivo = QDir(TesteBase::PastaDeSaida(QStringLiteral("relatorio"))).filePath(nome);
    QVERIFY2(widget.grab().save(arquivo), qPrintable(arquivo));
}

} // namespace

void TstPreviewRelatorio::fatorDoModo_data()
{
    // At 254 dpi one layout unit is one pixel at 100 %, so the factors read as plain ratios.
    QTest::addColumn<TModoZoom>("modo");
    QTest::addColumn<double>("fator");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("barra");
    QTest::addColumn<QList<QSize>>("paginas");
    QTest::addColumn<int>("atual");
    QTest::addColumn<double>("esperado");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<QSize> umaA4{A4};
    const QList<QSize> tresA4{A4, A4, A4};
    const QList<QSize> mista{A4, A4Paisagem};
    const QSize area(1070, 1505);    // an A4 at 50 % and the margins

    QTest::newRow("fator 0,5") << TModoZoom::mzFator << 0.5 << area << 20 << umaA4 << 0 << 0.5;
    QTest::newRow("fator NaN é 1") << TModoZoom::mzFator << nan << area << 20 << umaA4 << 0 << 1.0;
    QTest::newRow("fator 0 é o mínimo") << TModoZoom::mzFator << 0.0 << area << 20 << umaA4 << 0 << FatorMinimo;
    QTest::newRow("fator negativo é o mínimo") << TModoZoom::mzFator << -3.0 << area << 20 << umaA4 << 0 << FatorMinimo;
    QTest::newRow("fator enorme é o máximo") << TModoZoom::mzFator << 1e300 << area << 20 << umaA4 << 0 << FatorMaximo;
    QTest::newRow("fator infinito é o máximo") << TModoZoom::mzFator << inf << area << 20 << umaA4 << 0 << FatorMaximo;

    QTest::newRow("página inteira, justa") << TModoZoom::mzTodaPagina << 1.0 << area << 20 << umaA4 << 0 << 0.5;
    QTest::newRow("página inteira, limitada pela largura")
        << TModoZoom::mzTodaPagina << 1.0 << QSize(1070, 3000) << 20 << umaA4 << 0 << 0.5;
    QTest::newRow("página inteira, limitada pela altura")
        << TModoZoom::mzTodaPagina << 1.0 << QSize(3000, 1505) << 20 << umaA4 << 0 << 0.5;
    QTest::newRow("página inteira, três páginas dão lugar à barra")
        << TModoZoom::mzTodaPagina << 1.0 << QSize(1080, 1505) << 20 << tresA4 << 0 << 1040.0 / 2100;
    QTest::newRow("página inteira, a atual em paisagem")
        << TModoZoom::mzTodaPagina << 1.0 << QSize(1505, 1070) << 0 << mista << 1 << 0.5;
    QTest::newRow("página inteira, a atual em retrato")
        << TModoZoom::mzTodaPagina << 1.0 << QSize(1505, 1070) << 0 << mista << 0 << 1050.0 / 2970;
    QTest::newRow("página inteira, atual fora do documento")
        << TModoZoom::mzTodaPagina << 1.0 << QSize(1505, 1070) << 0 << mista << 99 << 0.5;
    QTest::newRow("página inteira, área sem tamanho")
        << TModoZoom::mzTodaPagina << 1.0 << QSize(0, 0) << 20 << umaA4 << 0 << FatorMinimo;
    QTest::newRow("página inteira, página sem tamanho")
        << TModoZoom::mzTodaPagina << 0.5 << area << 20 << QList<QSize>{QSize(0, 0)} << 0 << 1.0;
    QTest::newRow("página inteira, sem páginas") << TModoZoom::mzTodaPagina << 0.5 << area << 20 << QList<QSize>{} << 0 << 0.5;

    QTest::newRow("largura, folha mais baixa que a área")
        << TModoZoom::mzLarguraPagina << 1.0 << QSize(1070, 2000) << 20 << umaA4 << 0 << 0.5;
    QTest::newRow("largura, folha mais alta dá lugar à barra")
        << TModoZoom::mzLarguraPagina << 1.0 << QSize(1070, 400) << 20 << umaA4 << 0 << 1030.0 / 2100;
    QTest::newRow("largura, a página mais larga")
        << TModoZoom::mzLarguraPagina << 1.0 << QSize(1505, 400) << 0 << mista << 0 << 0.5;

    // A page no widget can hold is shown smaller than asked, never given a size Qt refuses.
    QTest::newRow("página gigante")
        << TModoZoom::mzFator << 4.0 << area << 20 << QList<QSize>{QSize(2100, 2000000000)} << 0
        << (QWIDGETSIZE_MAX - 20) / 2e9;
}

void TstPreviewRelatorio::fatorDoModo()
{
    QFETCH(TModoZoom, modo);
    QFETCH(double, fator);
    QFETCH(QSize, area);
    QFETCH(int, barra);
    QFETCH(QList<QSize>, paginas);
    QFETCH(int, atual);
    QFETCH(double, esperado);
    const double emVigor = FatorDoModo(modo, fator, area, barra, paginas, atual, 254);
    QVERIFY2(std::abs(emVigor - esperado) < 1e-9, qPrintable(QStringLiteral("%1 != %2").arg(emVigor).arg(esperado)));
}

void TstPreviewRelatorio::disposicaoEPaginaNaPosicao()
{
    // Sheets centred on the widest one, a margin around and between them.
    const TDisposicaoFolhas d = DispoeFolhas({A4, A4Paisagem, QSize(0, 0)}, 0.5);
    QCOMPARE(d.Folhas.size(), 3);
    QCOMPARE(d.Folhas[0], QRect(227, 10, 1050, 1485));
    QCOMPARE(d.Folhas[1], QRect(10, 1505, 1485, 1050));
    QCOMPARE(d.Folhas[2], QRect(752, 2565, 0, 0));
    QCOMPARE(d.Tamanho, QSize(1505, 2575));
    QCOMPARE(DispoeFolhas({}, 0.5).Tamanho, QSize(0, 0));
    QCOMPARE(DispoeFolhas({A4}, std::numeric_limits<double>::quiet_NaN()).Folhas[0], QRect(10, 10, 0, 0));

    // Each page owns its sheet and the margin above it.
    const struct { int y; int pagina; } casos[] = {
        {-50, 0}, {0, 0}, {1494, 0}, {1495, 1}, {2554, 1}, {2555, 2}, {1000000, 2},
    };
    for (const auto& caso : casos)
        QVERIFY2(PaginaNaPosicao(d.Folhas, caso.y) == caso.pagina, qPrintable(QString::number(caso.y)));
    QCOMPARE(PaginaNaPosicao({}, 100), 0);

    // Too many pages for the largest widget: the content stops there and no rectangle overflows.
    const TDisposicaoFolhas enorme = DispoeFolhas(QList<QSize>(100, QSize(2100, 2000000000)), 1.0);
    QCOMPARE(enorme.Tamanho.height(), QWIDGETSIZE_MAX);
    QCOMPARE(enorme.Folhas.last().top(), QWIDGETSIZE_MAX);
    QVERIFY(enorme.Folhas.first().bottom() < QWIDGETSIZE_MAX);
}

void TstPreviewRelatorio::folhasExpostas_data()
{
    QTest::addColumn<QRect>("exposto");
    QTest::addColumn<int>("primeira");
    QTest::addColumn<int>("fim");
    // 100 A4 sheets at 0.1 pixel per unit: 210 × 297 each, one every 307 pixels from y = 10.
    QTest::newRow("duas folhas") << QRect(0, 1000, 400, 300) << 3 << 5;
    QTest::newRow("só a margem entre duas") << QRect(0, 931 + 297, 400, 5) << 4 << 4;
    QTest::newRow("a última linha de uma folha") << QRect(0, 1227, 400, 1) << 3 << 4;
    QTest::newRow("o fim do documento") << QRect(0, 30000, 400, 2000) << 97 << 100;
    QTest::newRow("tudo") << QRect(0, 0, 400, 40000) << 0 << 100;
    QTest::newRow("nada") << QRect() << 0 << 0;
}

void TstPreviewRelatorio::folhasExpostas()
{
    QFETCH(QRect, exposto);
    QFETCH(int, primeira);
    QFETCH(int, fim);
    const TDisposicaoFolhas d = DispoeFolhas(QList<QSize>(100, A4), 0.1);
    QCOMPARE(d.Folhas[3], QRect(10, 931, 210, 297));
    QCOMPARE(FolhasExpostas(d.Folhas, exposto), std::make_pair(primeira, fim));
}

void TstPreviewRelatorio::zoom_tamanhoDaFolha_data()
{
    QTest::addColumn<double>("fator");
    QTest::addColumn<QSize>("folha");
    // A4 at the offscreen screen's 96 dpi: 210 mm is 793.7 pixels at 100 %.
    QTest::newRow("25%") << 0.25 << QSize(198, 281);
    QTest::newRow("50%") << 0.5 << QSize(397, 561);
    QTest::newRow("75%") << 0.75 << QSize(595, 842);
    QTest::newRow("100%") << 1.0 << QSize(794, 1123);
}

void TstPreviewRelatorio::zoom_tamanhoDaFolha()
{
    QFETCH(double, fator);
    QFETCH(QSize, folha);
    TJanela j;
    QCOMPARE(j.preview->logicalDpiX(), 96);
    j.preview->Mostra(Documento(1));
    j.preview->ZoomFator(fator);
    QCOMPARE(j.preview->ModoZoom(), TModoZoom::mzFator);
    QCOMPARE(j.preview->Zoom(), fator);
    QCOMPARE(j.preview->Escala(), fator * 96 / 254);
    const QRect retangulo = j.preview->RetanguloDaFolha(0);
    QCOMPARE(retangulo.size(), folha);
    // centred in the view when narrower than it
    if (folha.width() + 2 * MargemFolhas < j.Rolagem()->viewport()->width())
        QVERIFY(std::abs(retangulo.center().x() - j.Rolagem()->viewport()->width() / 2) <= 1);
    QCOMPARE(retangulo.top(), MargemFolhas);
}

void TstPreviewRelatorio::zoom_ajustesAcompanhamOTamanho()
{
    TJanela j;
    j.preview->Mostra(Documento(1));
    QCOMPARE(j.preview->ModoZoom(), TModoZoom::mzTodaPagina);
    const auto verificaPaginaInteira = [&] {
        const QRect folha = j.preview->RetanguloDaFolha(0);
        const QRect visivel = j.Rolagem()->viewport()->geometry();
        QVERIFY2(visivel.adjusted(MargemFolhas, MargemFolhas, -MargemFolhas, -MargemFolhas).contains(folha),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(folha.x()).arg(folha.y()).arg(folha.width()).arg(folha.height())));
        // one dimension touches the margins
        QVERIFY(folha.height() >= visivel.height() - 2 * MargemFolhas - 1
                || folha.width() >= visivel.width() - 2 * MargemFolhas - 1);
        Assenta();
        QVERIFY(!j.Vertical()->isVisible());
    };
    verificaPaginaInteira();
    QCOMPARE(j.preview->RetanguloDaFolha(0).height(), 680);
    Salva(*j.preview, QStringLiteral("preview-toda-pagina.png"));
    j.preview->setGeometry(0, 0, 1200, 500);
    verificaPaginaInteira();
    j.preview->setGeometry(0, 0, 500, 1000);
    verificaPaginaInteira();
    QCOMPARE(j.preview->RetanguloDaFolha(0).width(), 480);

    // Page width: the sheet spans the view less the margins, beside the scroll bar it needs.
    j.preview->setGeometry(0, 0, 900, 700);
    j.preview->ZoomLarguraPagina();
    Assenta();
    QCOMPARE(j.preview->ModoZoom(), TModoZoom::mzLarguraPagina);
    QVERIFY(j.Vertical()->isVisible());
    QCOMPARE(j.preview->RetanguloDaFolha(0).width(), j.Rolagem()->viewport()->width() - 2 * MargemFolhas);
    QVERIFY(j.Rolagem()->viewport()->width() < 900);
    QVERIFY(!j.Rolagem()->horizontalScrollBar()->isVisible());
    j.preview->setGeometry(0, 0, 1300, 700);
    Assenta();
    QCOMPARE(j.preview->RetanguloDaFolha(0).width(), j.Rolagem()->viewport()->width() - 2 * MargemFolhas);
    QVERIFY(j.preview->Zoom() > 1.4);

    // Back to a factor: a resize changes nothing.
    j.preview->ZoomFator(1.0);
    Salva(*j.preview, QStringLiteral("preview-100.png"));
    j.preview->setGeometry(0, 0, 600, 400);
    QCOMPARE(j.preview->Zoom(), 1.0);
    QCOMPARE(j.preview->RetanguloDaFolha(0).size(), QSize(794, 1123));
}

void TstPreviewRelatorio::navegacao()
{
    TJanela j;
    j.preview->Mostra(Documento(1));
    QVERIFY(!j.Barra()->isVisible());

    QSignalSpy mudou(j.preview, &TPreviewRelatorio::PaginaMudou);
    j.preview->Mostra(Documento(3));
    j.preview->ZoomFator(1.0);
    QVERIFY(j.Barra()->isVisible());
    QCOMPARE(j.Rotulo(), QStringLiteral("Página 1 de 3"));
    QVERIFY(!j.Botao("btnAnterior")->isEnabled());
    QVERIFY(!j.Botao("btnPrimeira")->isEnabled());
    QVERIFY(mudou.isEmpty());

    // Each button puts its page's top at the top of the view.
    const struct { const char* botao; int pagina; } cliques[] = {
        {"btnProxima", 1}, {"btnProxima", 2}, {"btnAnterior", 1}, {"btnPrimeira", 0}, {"btnUltima", 2},
    };
    for (const auto& clique : cliques) {
        j.Botao(clique.botao)->click();
        QCOMPARE(j.preview->PaginaAtual(), clique.pagina);
        QCOMPARE(mudou.takeLast().at(0).toInt(), clique.pagina);
        QCOMPARE(j.preview->RetanguloDaFolha(clique.pagina).top(), MargemFolhas);
        QCOMPARE(j.Rotulo(), QStringLiteral("Página %1 de 3").arg(clique.pagina + 1));
    }
    QVERIFY(!j.Botao("btnProxima")->isEnabled());
    QVERIFY(!j.Botao("btnUltima")->isEnabled());
    QVERIFY(j.Botao("btnAnterior")->isEnabled());
    Assenta();
    Salva(*j.preview, QStringLiteral("preview-navegacao.png"));

    // Scrolling by hand: the page at the top of the view becomes the current one.
    const int topoDaSegunda = j.preview->RetanguloDaFolha(1).top() + j.Vertical()->value();
    j.Vertical()->setValue(topoDaSegunda + 500);
    QCOMPARE(j.preview->PaginaAtual(), 1);
    QCOMPARE(mudou.takeLast().at(0).toInt(), 1);
    j.Vertical()->setValue(0);
    QCOMPARE(j.preview->PaginaAtual(), 0);
    QCOMPARE(j.Rotulo(), QStringLiteral("Página 1 de 3"));
    // The wheel scrolls the view. (A real wheel event over a sheet reaches the viewport; one sent by a
    // test does not travel to the parent, so it goes to the viewport directly.)
    for (int i = 0; i < 30 && j.preview->PaginaAtual() == 0; ++i) {
        QWheelEvent roda(QPointF(100, 100), j.Rolagem()->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                         QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(j.Rolagem()->viewport(), &roda);
    }
    QVERIFY(j.Vertical()->value() > 0);
    QCOMPARE(j.preview->PaginaAtual(), 1);
    QCOMPARE(mudou.takeLast().at(0).toInt(), 1);

    // Zooming keeps the current page in view.
    j.preview->IrParaPagina(2);
    j.preview->ZoomFator(0.75);
    QCOMPARE(j.preview->PaginaAtual(), 2);
    QCOMPARE(j.preview->RetanguloDaFolha(2).top(), MargemFolhas);

    // Whole page: one page per view, and the buttons still step through them.
    j.preview->ZoomTodaPagina();
    QCOMPARE(j.preview->PaginaAtual(), 2);
    j.Botao("btnPrimeira")->click();
    QCOMPARE(j.preview->RetanguloDaFolha(0).top(), MargemFolhas);
    j.Botao("btnProxima")->click();
    QCOMPARE(j.preview->PaginaAtual(), 1);
    QCOMPARE(j.preview->RetanguloDaFolha(1).top(), MargemFolhas);

    // Another document starts at its first page; a long one goes anywhere.
    mudou.clear();
    j.preview->Mostra(Documento(100));
    QCOMPARE(j.preview->PaginaAtual(), 0);
    QCOMPARE(mudou.size(), 1);
    QCOMPARE(mudou.first().at(0).toInt(), 0);
    j.preview->IrParaPagina(57);
    QCOMPARE(j.preview->PaginaAtual(), 57);
    QCOMPARE(j.preview->RetanguloDaFolha(57).top(), MargemFolhas);
    QCOMPARE(j.Rotulo(), QStringLiteral("Página 58 de 100"));
    j.preview->IrParaPagina(1000);
    QCOMPARE(j.preview->PaginaAtual(), 99);
    j.preview->IrParaPagina(-4);
    QCOMPARE(j.preview->PaginaAtual(), 0);

    j.preview->Limpa();
    QVERIFY(!j.Barra()->isVisible());
}

void TstPreviewRelatorio::desenho_igualAoPintor()
{
    TJanela j;
    const TDocumentoPreparado documento = Documento(1);
    j.preview->Mostra(documento);
    j.preview->ZoomFator(1.0);
    const QImage tela = j.preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origem = j.preview->RetanguloDaFolha(0).topLeft();

    const double escala = j.preview->Escala();
    QImage papel(j.preview->RetanguloDaFolha(0).size(), QImage::Format_RGB32);
    papel.fill(Qt::white);
    {
        QPainter painter(&papel);
        DesenhaPagina(painter, documento.Paginas[0], escala);
    }

    const struct { QPointF unidades; QColor cor; } sondas[] = {
        {{600, 520}, Amarelo},                           // the band, below its text
        {{1000, 700}, Qt::black},                        // the thick line
        {{950, 1300}, CorVetorInicial},                  // the initial arrow, pointing right from the chart's centre
        {{1500, 1500}, Qt::white},                       // paper
    };
    for (const auto& sonda : sondas) {
        const QPoint p = (sonda.unidades * escala).toPoint();
        const QColor naTela = tela.pixelColor(origem + p);
        QCOMPARE(naTela, papel.pixelColor(p));
        QVERIFY2(std::abs(naTela.red() - sonda.cor.red()) + std::abs(naTela.green() - sonda.cor.green())
                         + std::abs(naTela.blue() - sonda.cor.blue()) < 60,
                 qPrintable(naTela.name()));
    }
    // Not only the probes: every visible pixel of the sheet is the painter routine's.
    const QRect visivel = QRect(origem, papel.size()) & j.Rolagem()->viewport()->geometry();
    QCOMPARE(tela.copy(visivel), papel.copy(visivel.translated(-origem)));
    QCOMPARE(tela.pixelColor(origem + QPoint(-2, 5)), CorFundoPreview);

    // On a screen of twice the density the page is drawn at twice the scale, not enlarged from a
    // picture: the same pixels as the painter routine gives at that scale.
    QImage densa(j.preview->size() * 2, QImage::Format_RGB32);
    densa.setDevicePixelRatio(2);
    j.preview->render(&densa);
    densa.setDevicePixelRatio(1);
    QImage papelDenso(papel.size() * 2, QImage::Format_RGB32);
    papelDenso.fill(Qt::white);
    {
        QPainter painter(&papelDenso);
        DesenhaPagina(painter, documento.Paginas[0], escala * 2);
    }
    const QRect densoVisivel(visivel.topLeft() * 2, visivel.size() * 2);
    QCOMPARE(densa.copy(densoVisivel), papelDenso.copy(densoVisivel.translated(-origem * 2)));
}

void TstPreviewRelatorio::vazioEAbsurdos()
{
    TJanela j;
    QCOMPARE(j.preview->Paginas(), 0);
    QCOMPARE(j.preview->PaginaAtual(), 0);
    QVERIFY(!j.Barra()->isVisible());
    QVERIFY(j.preview->RetanguloDaFolha(0).isNull());
    j.preview->IrParaPagina(3);
    QCOMPARE(j.preview->PaginaAtual(), 0);
    const QImage vazio = j.preview->grab().toImage();
    for (const QPoint p : {QPoint(1, 1), QPoint(450, 350), QPoint(898, 698)})
        QCOMPARE(vazio.pixelColor(p), CorFundoPreview);

    const struct { double pedido; double emVigor; } fatores[] = {
        {std::numeric_limits<double>::quiet_NaN(), 1.0}, {0, FatorMinimo}, {-2, FatorMinimo},
        {1e300, FatorMaximo}, {std::numeric_limits<double>::infinity(), FatorMaximo}, {0.05, FatorMinimo},
    };
    for (const auto& f : fatores) {
        j.preview->ZoomFator(f.pedido);
        QCOMPARE(j.preview->Zoom(), f.emVigor);
    }

    // Pages without size and a page no screen could hold: shown as far as they can be, no crash.
    TDocumentoPreparado absurdo;
    absurdo.Paginas.append(Pagina(1, QSize(0, 0)));
    absurdo.Paginas.append(Pagina(2, QSize(-100, 3000)));
    absurdo.Paginas.append(Pagina(3, QSize(2100, 2000000000)));
    absurdo.Paginas.append(Pagina(4));
    j.preview->Mostra(absurdo);
    for (auto modo : {0, 1, 2}) {
        if (modo == 0)
            j.preview->ZoomFator(4);
        else if (modo == 1)
            j.preview->ZoomTodaPagina();
        else
            j.preview->ZoomLarguraPagina();
        for (int pagina : {0, 1, 2, 3}) {
            j.preview->IrParaPagina(pagina);
            QCOMPARE(j.preview->PaginaAtual(), pagina);
            QVERIFY(j.Rolagem()->widget()->height() <= QWIDGETSIZE_MAX);
            QVERIFY(!j.preview->grab().isNull());
        }
    }
}

VX520_TEST_MAIN(TstPreviewRelatorio)
#include "tst_PreviewRelatorio.moc"
