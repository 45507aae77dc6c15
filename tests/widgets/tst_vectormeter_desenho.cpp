/*
 * Checks the vector meter's geometry functions and the TVectormeter widget that draws with them.
 * The pure functions are tested with worked pixel numbers, mostly for a 480x559 meter whose dial
 * centre is (240,199) with CW 364. The widget tests show or grab the meter after setting its state
 * through Modelo(). They compare the result with those numbers, with a copy taken without the
 * ghost, or, after each change, with a full repaint. galeria saves PNG pictures of sample states
 * into the widgets output folder.
 */
#include "tst_widgets.h"

#include "NumIO.h"
#include "Painel.h"
#include "Vectormeter.h"
#include "VectormeterGeometria.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QToolButton>

namespace {

// Dial480 is the dial CalculaLayout gives for 480x559, as geometria_dial480x559 checks, so later
// tests can use it without running the layout.
const TDial Dial480 = {240, 199, 364};

// Only red, green and blue are compared, so alpha plays no part.
bool MesmaCor(QRgb a, QColor b)
{
    return qRed(a) == b.red() && qGreen(a) == b.green() && qBlue(a) == b.blue();
}

} // namespace

// Angles run clockwise from the top, with 0 at the top and 90 at the right. The rim lies 182
// pixels (CW/2) from the centre on the right and bottom.
void TstWidgets::geometria_dial480x559()
{
    TEntradaLayout e;
    e.W = 480;
    e.H = 559;
    const TDial dial = CalculaLayout(e).Dial;
    QCOMPARE(dial.cx, 240);
    QCOMPARE(dial.cy, 199);
    QCOMPARE(dial.CW, 364);

    // These are the circle radii for five divisions. Each circle's box is widened by 7 pixels
    // across and 6 pixels vertically beyond its radius.
    const int raios[] = {32, 65, 97, 129, 162};
    for (int i = 1; i <= 5; ++i) {
        const int r = raios[i - 1];
        QCOMPARE(RaioDoCirculo(dial, i, 5), r);
        QCOMPARE(CaixaDoCirculo(dial, i, 5), (TCaixa{240 - 7 - r, 199 - 6 - r, 240 + 7 + r, 199 + 6 + r}));
    }
    // 0.5 before truncation toward zero: the top and left ends fall one pixel short.
    QCOMPARE(RimPoint(dial, 0), QPoint(240, 18));
    QCOMPARE(RimPoint(dial, 90), QPoint(422, 199));
    QCOMPARE(RimPoint(dial, 180), QPoint(240, 381));
    QCOMPARE(RimPoint(dial, 270), QPoint(59, 199));

    const QSize marcador(16, 16);
    // The first argument places the marker as a share of the rim distance: 100 is on the rim, 50
    // half way (199-109 = 90), 0 the centre whatever the angle, and 150 beyond the rim. At 90° and
    // 100 the marker sits one pixel inside RimPoint's 422.
    QCOMPARE(PlaceMarker(dial, 100, 0, marcador, {}).Centro, QPoint(240, 18));
    QCOMPARE(PlaceMarker(dial, 100, 90, marcador, {}).Centro, QPoint(421, 199));
    QCOMPARE(PlaceMarker(dial, 50, 0, marcador, {}).Centro, QPoint(240, 109));
    QCOMPARE(PlaceMarker(dial, 50, 90, marcador, {}).Centro, QPoint(330, 199));
    QCOMPARE(PlaceMarker(dial, 0, 123, marcador, {}).Centro, QPoint(240, 199));
    QCOMPARE(PlaceMarker(dial, 150, 180, marcador, {}).Centro, QPoint(240, 471));
}

void TstWidgets::geometria_rotulosEMarcadores()
{
    // The marker is centred on its point; the caption one marker size toward the centre.
    const TLugarMarcador topo = PlaceMarker(Dial480, 100, 0, QSize(16, 16), QSize(30, 16));
    // The 16x16 shape is centred on (240,18): 240-8 = 232 and 18-8 = 10.
    QCOMPARE(topo.Forma, QRect(232, 10, 16, 16));
    QCOMPARE(topo.Rotulo, QRect(225, 25, 30, 16));
    const TLugarMarcador direita = PlaceMarker(Dial480, 50, 90, QSize(16, 16), QSize(30, 16));
    // cos of 180° held as a float is just above -1: the caption sits 15, not 16, pixels in.
    QCOMPARE(direita.Rotulo, QRect(330 - 15 - 15, 199 - 8, 30, 16));

    // Labels are pushed out 8 pixels per character across and 8 along, then centred.
    QCOMPARE(LugarDoRotulo(Dial480, 0, 1, QSize(8, 14)), QPoint(240 - 4, 18 - 8 - 7));
    // At 90°, a two-character label 16 wide: x = 422 + 2*8 - 16/2 = 430, and y is the rim's 199
    // less half the 14-pixel height.
    QCOMPARE(LugarDoRotulo(Dial480, 90, 2, QSize(16, 14)), QPoint(422 + 16 - 8, 199 - 7));
    QCOMPARE(LugarDoRotulo(Dial480, 180, 3, QSize(24, 14)), QPoint(240 - 12, 381 + 8 - 7));
    QCOMPARE(LugarDoRotulo(Dial480, 270, 3, QSize(24, 14)), QPoint(59 - 24 - 12, 199 - 7));
}

// The disc diameter is CW times target/scale, capped at 105% of CW: 50/100 of 364 gives 182, and
// the cap gives int(382.2) = 382. A huge ratio such as 1e30/0.005 is capped the same way.
void TstWidgets::geometria_alvo_data()
{
    QTest::addColumn<float>("alvo");
    QTest::addColumn<float>("escala");
    QTest::addColumn<int>("diametro");
    QTest::newRow("zero") << 0.0f << 100.0f << 0;
    QTest::newRow("metade") << 50.0f << 100.0f << 182;
    QTest::newRow("igual") << 100.0f << 100.0f << 364;
    QTest::newRow("dobro limitado a 105%") << 200.0f << 100.0f << 364 + 18;
    QTest::newRow("muito acima") << 1e30f << 0.005f << 382;
}

void TstWidgets::geometria_alvo()
{
    QFETCH(float, alvo);
    QFETCH(float, escala);
    QFETCH(int, diametro);
    QCOMPARE(DiametroDoAlvo(364, alvo, escala), diametro);
    // The box is centred on the dial, with its left and top taken from integer halving of the
    // diameter.
    QCOMPARE(CaixaDoAlvo(Dial480, alvo, escala),
             QRect(240 - diametro / 2, 199 - diametro / 2, diametro, diametro));
}

// Two sizes give the panel boxes, the field boxes, the font sizes and the dial. Going from 480 to
// 960 wide doubles every font.
void TstWidgets::layout_data()
{
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<QList<QRect>>("paineis");  // residual, resultado, divisor, plano, info1, info2
    QTest::addColumn<QList<QRect>>("campos");   // edits and captions inside PanelInfo2
    QTest::addColumn<QList<int>>("fontes");     // residual, resultado, divisor, plano, info1, info2
    QTest::addColumn<QList<int>>("dial");
    QTest::newRow("480x559") << 480 << 559
        << QList<QRect>{{324, 4, 152, 40}, {4, 395, 236, 160}, {240, 395, 236, 160},
                        {360, 48, 116, 56}, {4, 343, 116, 48}, {360, 343, 116, 48}}
        << QList<QRect>{{4, 20, 50, 20}, {58, 20, 50, 20}, {4, 7, 40, 13}, {58, 8, 20, 12}}
        << QList<int>{12, 16, 16, 8, 16, 8} << QList<int>{240, 199, 364};
    QTest::newRow("960x1080") << 960 << 1080
        << QList<QRect>{{644, 4, 312, 80}, {4, 916, 476, 160}, {480, 916, 476, 160},
                        {720, 88, 236, 80}, {4, 816, 236, 96}, {720, 816, 236, 96}}
        << QList<QRect>{{4, 40, 110, 40}, {118, 40, 110, 40}, {4, 27, 40, 13}, {118, 28, 20, 12}}
        << QList<int>{24, 32, 32, 16, 32, 16} << QList<int>{480, 460, 885};
}

// The five 48-pixel buttons step 47 pixels apart from 4, so neighbours share one pixel.
void TstWidgets::layout()
{
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(QList<QRect>, paineis);
    QFETCH(QList<QRect>, campos);
    QFETCH(QList<int>, fontes);
    QFETCH(QList<int>, dial);
    TEntradaLayout e;
    e.W = W;
    e.H = H;
    e.LegendaAmplitude = QSize(40, 13);
    e.LegendaFase = QSize(20, 12);
    const TLayoutVectormeter l = CalculaLayout(e);
    QCOMPARE(l.ButtonInvertAngle, QRect(4, 4, 48, 48));
    QCOMPARE(l.ButtonArc, QRect(51, 4, 48, 48));
    QCOMPARE(l.ButtonMassDivider, QRect(4, 51, 48, 48));
    QCOMPARE(l.ButtonRight, QRect(98, 4, 48, 48));
    QCOMPARE(l.ButtonDown, QRect(4, 99, 48, 48));
    QCOMPARE((QList<QRect>{l.PanelResidual, l.PanelResultado, l.PanelDivisor, l.PanelPlano,
                           l.PanelInfo1, l.PanelInfo2}),
             paineis);
    QCOMPARE((QList<QRect>{l.EditAmplitude, l.EditFase, l.LblAmplitude, l.LblFase}), campos);
    QCOMPARE((QList<int>{l.FonteResidual, l.FonteResultado, l.FonteDivisor, l.FontePlano, l.FonteInfo1,
                         l.FonteInfo2}),
             fontes);
    QCOMPARE((QList<int>{l.Dial.cx, l.Dial.cy, l.Dial.CW}), dial);

    e.ShowVelocidade = true;
    // The velocity panel is W/4-8 wide and round(W/12) tall, 4 pixels from the right edge, one
    // band plus 4 down. At W = 480 this gives (364,44,112,40).
    const int faixa = qRound(W / 12.0);
    QCOMPARE(CalculaLayout(e).PanelVelocidade, QRect(W - (W / 4 - 8) - 4, faixa + 4, W / 4 - 8, faixa));
    // Without the result panel, the other panels are not placed, no divider shows, and the dial
    // takes CW = H-60 centred at cy = H/2.
    e.ResultadoVisivel = false;
    const TLayoutVectormeter semResultado = CalculaLayout(e);
    QVERIFY(!semResultado.PaineisPosicionados);
    QVERIFY(!semResultado.DivisorVisivel);
    QCOMPARE(semResultado.Dial.CW, H - 60);
    QCOMPARE(semResultado.Dial.cy, H / 2);
}

// Showing the meter applies the same layout as CalculaLayout for 480x559. It also sets up the
// amplitude field with the full range and both separators, and keeps the velocity panel hidden
// until the model enables it.
void TstWidgets::vectormeter_aplicaLayoutEQuadra()
{
    TVectormeter meter;
    meter.resize(480, 559);
    meter.show();
    QCOMPARE(meter.size(), QSize(480, 559));
    QCOMPARE(meter.Dial().cx, 240);
    QCOMPARE(meter.Dial().cy, 199);
    QCOMPARE(meter.Dial().CW, 364);
    QCOMPARE(meter.PanelResultado()->geometry(), QRect(4, 395, 236, 160));
    QCOMPARE(meter.PanelInfo2()->geometry(), QRect(360, 343, 116, 48));
    QCOMPARE(meter.ButtonRight()->geometry(), QRect(98, 4, 48, 48));
    QCOMPARE(meter.EditAmplitude()->geometry(), QRect(4, 20, 50, 20));
    QCOMPARE(meter.PanelResultado()->font().pointSize(), 16);
    QCOMPARE(meter.EditAmplitude()->RangeLow(), -LimiteNumIO);
    QCOMPARE(meter.EditAmplitude()->DecPlaceSep(), dsBoth);
    QVERIFY(meter.ButtonArc()->isCheckable());
    QVERIFY(!meter.ButtonArc()->icon().isNull());
    QVERIFY(meter.PanelVelocidade()->isHidden());
    meter.Modelo()->SetShowVelocidade(true);
    QVERIFY(!meter.PanelVelocidade()->isHidden());
    QCOMPARE(meter.PanelVelocidade()->geometry(), QRect(480 - 112 - 4, 44, 112, 40));

    // The target disc follows a resize at once.
    meter.Modelo()->SetAutoScale(false);
    meter.Modelo()->SetScale(100);
    meter.Modelo()->SetTargetValue(100);
    QCOMPARE(meter.CaixaDoAlvoAtual().width(), 364);
    meter.resize(480, 659);
    QCOMPARE(meter.Dial().CW, 464);
    QCOMPARE(meter.CaixaDoAlvoAtual().width(), 463);  // 4.64 held as a float is just below it

    // A free meter wider than tall is made square; inside a layout, the layout wins.
    meter.resize(600, 500);
    QCOMPARE(meter.size(), QSize(600, 600));
    QWidget janela;
    auto* linha = new QHBoxLayout(&janela);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* noLayout = new TVectormeter;
    linha->addWidget(noLayout);
    janela.resize(700, 400);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QCOMPARE(noLayout->size(), QSize(700, 400));
}

// With target 50 of scale 100, the disc has a 182-pixel diameter around (240,199). (280,219) lies
// inside it and (360,209), 120 pixels across from the centre, lies outside.
void TstWidgets::vectormeter_pixelsDoAlvoEDoGhost()
{
    TVectormeter meter;
    meter.resize(480, 559);
    meter.SetColor(Qt::white);
    TVectormeterModelo& m = *meter.Modelo();
    m.SetAutoScale(false);
    m.SetScale(100);
    m.SetTargetValue(50);
    m.SetAmplitude(10);
    m.SetGhostAmplitude(120);
    m.SetGhostPhase(60);
    m.SetGhost(true);
    m.SetMarkColor(QColor(0, 160, 0));
    const QImage imagem = meter.grab().toImage();

    // Inside the disc white turns red and the marker (green AND red) black.
    const QRect alvo = meter.CaixaDoAlvoAtual();
    QCOMPARE(alvo, QRect(240 - 91, 199 - 91, 182, 182));
    QVERIFY(MesmaCor(imagem.pixel(280, 219), Qt::red));
    QVERIFY(MesmaCor(imagem.pixel(360, 209), Qt::white));
    const TLugarMarcador marcador = meter.LugarDoMarcador(m.Indicador1());
    QCOMPARE(marcador.Centro, QPoint(240, 181));
    QVERIFY(MesmaCor(imagem.pixel(marcador.Centro + QPoint(3, -4)), Qt::black));

    // The ghost is a hollow black ring whatever the mark colour, outside the disc here.
    const TLugarMarcador ghost = meter.LugarDoMarcador(m.GhostIndicador());
    // The ghost drawn at amplitude 120 and phase 60 is centred at (334,145), outside the 91-pixel
    // disc.
    QCOMPARE(ghost.Centro, QPoint(334, 145));
    QVERIFY(MesmaCor(imagem.pixel(ghost.Centro + QPoint(3, -4)), Qt::white));
    m.SetGhost(false);
    QPixmap copia;
    // CopyToBitmap gives a pixmap of the meter's whole size, used here as the picture without the
    // ghost.
    meter.CopyToBitmap(copia);
    QCOMPARE(copia.size(), QSize(480, 559));
    const QImage semGhost = copia.toImage();
    int anel = 0;
    // In the ghost's box, every pixel that differs from the picture without the ghost, not
    // counting the caption box, must be black. More than 20 such pixels show that a ring was
    // drawn.
    for (int y = ghost.Forma.top(); y <= ghost.Forma.bottom(); ++y)
        for (int x = ghost.Forma.left(); x <= ghost.Forma.right(); ++x) {
            if (ghost.Rotulo.contains(x, y) || imagem.pixel(x, y) == semGhost.pixel(x, y))
                continue;
            QVERIFY(MesmaCor(imagem.pixel(x, y), Qt::black));
            ++anel;
        }
    QVERIFY2(anel > 20, qPrintable(QString::number(anel)));
}

void TstWidgets::vectormeter_rotulosEmArco()
{
    // Arc labels stand where the angle labels would: the same places, other texts.
    TVectormeter meter;
    meter.resize(480, 559);
    meter.SetColor(Qt::white);
    meter.PanelResidual()->hide();
    const QImage graus = meter.grab().toImage();
    meter.Modelo()->SetUnitType(utArc);
    const QImage arco = meter.grab().toImage();
    const QFontMetrics medidas(meter.GraphFont());
    const QString texto = QStringLiteral("90");
    // The box is where a "90" label at 90° would stand, measured with the meter's graph font.
    const QPoint lugar = LugarDoRotulo(meter.Dial(), 90, 2, QSize(medidas.horizontalAdvance(texto), medidas.height()));
    const QRect caixa(lugar, QSize(medidas.horizontalAdvance(texto), medidas.height()));
    // Pixels with grey below 128 count as ink. Both pictures must have ink in the box, and they
    // must differ.
    auto escuros = [&caixa](const QImage& img) {
        int n = 0;
        for (int y = caixa.top(); y <= caixa.bottom(); ++y)
            for (int x = caixa.left(); x <= caixa.right(); ++x)
                n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    QVERIFY(escuros(graus) > 10);
    QVERIFY(escuros(arco) > 5);
    QVERIFY(graus.copy(caixa) != arco.copy(caixa));
}

namespace {

// Notes the regions the meter was asked to paint.
class TRegioesPintadas : public QObject
{
public:
    // Regiao is the union of every paint region the meter received since the test last reset it.
    QRegion Regiao;
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            Regiao += static_cast<QPaintEvent*>(evento)->region();
        // Returning false passes the event on, so the meter still paints.
        return false;
    }
};

} // namespace

// A new reading repaints only where the markers, their values and the target disc were and are;
// what is on screen afterwards must be what a full paint of the same state gives.
void TstWidgets::vectormeter_repinteParcialIgualAoCompleto()
{
    // The meter sits inside a shown window, so a screen grab shows what was really painted after
    // each partial repaint.
    QWidget janela;
    auto* meter = new TVectormeter(&janela);
    meter->SetRotulosLivres(true);
    meter->resize(480, 559);
    janela.resize(480, 559);
    TVectormeterModelo& m = *meter->Modelo();
    m.SetAutoScale(false);
    m.SetScale(100);
    m.SetAmplitude(40);
    m.SetPhase(30);
    m.SetTargetValue(20);
    TRegioesPintadas pintadas;
    meter->installEventFilter(&pintadas);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTRY_VERIFY(!pintadas.Regiao.isEmpty());

    struct TPasso
    {
        const char* nome;
        void (*muda)(TVectormeter&);
        bool parcial; // only the values' part of the meter repainted
    };
    const TPasso passos[] = {
        {"marker moves", [](TVectormeter& v) { v.Modelo()->SetAmplitude(70); v.Modelo()->SetPhase(200); }, true},
        {"marker under the result panel", [](TVectormeter& v) { v.Modelo()->SetAmplitude(95); v.Modelo()->SetPhase(225); }, true},
        {"target grows", [](TVectormeter& v) { v.Modelo()->SetTargetValue(60); }, true},
        {"target colour", [](TVectormeter& v) { v.Modelo()->SetTargetLineColor(Qt::green); }, true},
        {"ghost appears", [](TVectormeter& v) {
             v.Modelo()->SetGhostAmplitude(50);
             v.Modelo()->SetGhostPhase(100);
             v.Modelo()->SetGhost(true);
         }, true},
        {"two markers", [](TVectormeter& v) { v.Modelo()->SetMassDivider(true); }, true},
        {"target shrinks, ghost goes", [](TVectormeter& v) {
             v.Modelo()->SetTargetValue(5);
             v.Modelo()->SetGhost(false);
             v.Modelo()->SetMassDivider(false);
         }, true},
        {"scale", [](TVectormeter& v) { v.Modelo()->SetScale(200); }, true},
        {"line colour", [](TVectormeter& v) { v.Modelo()->SetLineColor(Qt::blue); }, false},
        {"arc labels", [](TVectormeter& v) { v.Modelo()->SetUnitType(utArc); }, false},
        {"smaller meter", [](TVectormeter& v) { v.resize(400, 470); }, false},
        {"marker after the resize", [](TVectormeter& v) { v.Modelo()->SetAmplitude(30); }, true},
    };
    // Pending events are processed before the reset, so an earlier repaint cannot count for this
    // step. The changes' paints are processed before the comparison.
    for (const TPasso& passo : passos) {
        QCoreApplication::processEvents();
        pintadas.Regiao = QRegion();
        passo.muda(*meter);
        QTRY_VERIFY2(!pintadas.Regiao.isEmpty(), passo.nome);
        QCoreApplication::processEvents();
        // A step counts as partial when the painted area's bounding box is smaller than the meter.
        // Line colour, arc labels and a resize must repaint the whole meter.
        const bool parcial = pintadas.Regiao.boundingRect() != meter->rect();
        const QImage tela = janela.screen()->grabWindow(janela.winId()).toImage().copy(meter->geometry());
        const QImage completa = meter->grab().toImage();
        // Both images are converted to RGB32, so the comparison sees only pixels and not the
        // formats the two grabs return.
        QVERIFY2(tela.convertToFormat(QImage::Format_RGB32) == completa.convertToFormat(QImage::Format_RGB32), passo.nome);
        QVERIFY2(parcial == passo.parcial, passo.nome);
    }
}

namespace {

void Preenche(TVectormeter& meter, int plano, float amplitude, float fase)
{
    TVectormeterModelo& m = *meter.Modelo();
    m.SetLineColor(QColor(128, 128, 128));
    m.SetLineWidth(2);
    m.SetAmplitude(amplitude);
    m.SetPhase(fase);
    m.SetTargetValue(amplitude * 0.4f);
    meter.PanelInfo1()->SetCaption(QStringLiteral("Plano %1").arg(plano));
    meter.PanelResultado()->SetCaption(QStringLiteral("Adicionar %1g\ra %2 graus\r no raio 100 mm")
                                           .arg(amplitude)
                                           .arg(m.Phase()));
    meter.PanelResidual()->SetCaption(QStringLiteral("Limite: 2.5g\rAtual: 4.1g"));
    meter.PanelPlano()->hide();
}

void Salva(QWidget& w, const QString& nome)
{
    // The image goes into the widgets output folder. A failed save fails the test and reports the
    // path.
    const QString arquivo = QDir(TesteBase::PastaDeSaida(QStringLiteral("widgets"))).filePath(nome);
    QVERIFY2(w.grab().save(arquivo), qPrintable(arquivo));
}

} // namespace

// Two meters share a 960x560 window with no margins or spacing, and the second shows other panel
// styles and green colours. Each further state is then drawn on its own fresh 480x559 meter and
// saved under the file name in its entry.
void TstWidgets::galeria()
{
    QWidget janela;
    auto* linha = new QHBoxLayout(&janela);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    auto* plano1 = new TVectormeter;
    auto* plano2 = new TVectormeter;
    linha->addWidget(plano1);
    linha->addWidget(plano2);
    janela.resize(960, 560);
    Preenche(*plano1, 1, 12.5f, 45);
    Preenche(*plano2, 2, 3.2f, 250);
    plano2->PanelInfo1()->SetCaption(QStringLiteral("Plano 2\rAprovado"));
    plano2->PanelInfo1()->SetVisualStyle(vsClassic);
    plano2->PanelInfo1()->SetColor(QColor(0, 255, 0));
    plano2->Modelo()->SetTargetLineColor(QColor(0, 255, 0));
    plano2->PanelResultado()->SetVisualStyle(vsWinXP);
    plano2->PanelResidual()->SetVisualStyle(vsClassic);
    Salva(janela, QStringLiteral("dois-planos.png"));

    struct TEstado
    {
        const char* arquivo;
        void (*prepara)(TVectormeter&);
    };
    const TEstado estados[] = {
        {"divisor.png", [](TVectormeter& v) {
             v.Modelo()->SetMassDivider(true);
             v.ButtonMassDivider()->setChecked(true);
             v.PanelDivisor()->SetCaption(QStringLiteral("5,1g a 0 graus\r7,1g a 45 graus"));
         }},
        {"ghost.png", [](TVectormeter& v) {
             v.Modelo()->SetGhostAmplitude(20);
             v.Modelo()->SetGhostPhase(120);
             v.Modelo()->SetGhost(true);
         }},
        {"invertido.png", [](TVectormeter& v) {
             v.Modelo()->SetInvertAngle(true);
             v.Modelo()->SetMarkColor(Qt::red);
             v.ButtonInvertAngle()->setChecked(true);
         }},
        {"arco.png", [](TVectormeter& v) {
             v.Modelo()->SetUnitType(utArc);
             v.ButtonArc()->setChecked(true);
         }},
        {"divisoes-7.png", [](TVectormeter& v) { v.Modelo()->SetDivisions(7); }},
        {"divisoes-36.png", [](TVectormeter& v) {
             v.Modelo()->SetDivisions(36);
             v.Modelo()->SetGhostAmplitude(9);
             v.Modelo()->SetGhostPhase(300);
             v.Modelo()->SetGhost(true);
             v.Modelo()->SetMassDivider(true);
         }},
    };
    for (const TEstado& estado : estados) {
        TVectormeter meter;
        meter.resize(480, 559);
        Preenche(meter, 1, 12.5f, 30);
        estado.prepara(meter);
        Salva(meter, QString::fromLatin1(estado.arquivo));
    }
}
