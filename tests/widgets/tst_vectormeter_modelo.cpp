/*
 * Exercises the vector meter model with no widget drawn: the free functions NextScaleStep and
 * BuildAngles, then TVectormeterModelo's automatic scale, the signals each setter raises, phase
 * rounding and inversion, the limits on divisions and circles, the split of one mass between two
 * arcs and the data for the indicators. Each _data method adds the columns and rows that QFETCH
 * reads back in the method of the same name. A test that needs a model builds its own, so the
 * defaults it leans on (amplitude 0, phase 0, scale 1000, 8 divisions, 5 circles) are the
 * constructor's.
 */
#include "tst_widgets.h"

#include "Geral.h"
#include "Localidade.h"
#include "VectormeterModelo.h"

#include <QSignalSpy>

#include <functional>

// Steps follow 1, 2, 5 per decade, from 0.005 up to 1000000. Anything at or below 0.005, including
// zero and negatives, gets 0.005, and from one million up there is no step. The rows at 0.005,
// 0.01, 0.1, 0.2 and 0.5 pin how each float compares at a boundary: 0.01f yields 0.01 itself,
// while 0.1f yields the next step, 0.2.
void TstWidgets::nextScaleStep_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<bool>("temPasso");
    QTest::addColumn<float>("passo");
    QTest::newRow("negativo") << -3.0f << true << 0.005f;
    QTest::newRow("zero") << 0.0f << true << 0.005f;
    QTest::newRow("float de 0.005 fica abaixo") << 0.005f << true << 0.005f;
    QTest::newRow("float de 0.01 fica abaixo") << 0.01f << true << 0.01f;
    QTest::newRow("pouco acima de 0.01") << 0.0100001f << true << 0.02f;
    QTest::newRow("pouco abaixo de 0.1") << 0.0999999f << true << 0.1f;
    QTest::newRow("float de 0.1 fica acima") << 0.1f << true << 0.2f;
    QTest::newRow("float de 0.2 fica acima") << 0.2f << true << 0.5f;
    QTest::newRow("meio compara como float") << 0.5f << true << 1.0f;
    QTest::newRow("um") << 1.0f << true << 2.0f;
    QTest::newRow("37") << 37.0f << true << 50.0f;
    QTest::newRow("abaixo de um milhao") << 999999.0f << true << 1000000.0f;
    QTest::newRow("um milhao") << 1000000.0f << false << 0.0f;
    QTest::newRow("acima") << 5e7f << false << 0.0f;
}

void TstWidgets::nextScaleStep()
{
    QFETCH(float, x);
    QFETCH(bool, temPasso);
    QFETCH(float, passo);
    // The optional is dereferenced only for rows that expect a step, since reading an empty
    // optional is undefined.
    const std::optional<float> r = NextScaleStep(x);
    QCOMPARE(r.has_value(), temPasso);
    if (temPasso)
        QCOMPARE(*r, passo);
}

void TstWidgets::buildAngles()
{
    // The seven-division row shows each angle is i*360/n cut to an integer: 2*360/7 = 102.86 gives
    // 102, and 3*360/7 = 154.29 gives 154.
    QCOMPARE(BuildAngles(8), (std::vector<int>{0, 45, 90, 135, 180, 225, 270, 315}));
    QCOMPARE(BuildAngles(7), (std::vector<int>{0, 51, 102, 154, 205, 257, 308}));
    QCOMPARE(BuildAngles(3), (std::vector<int>{0, 120, 240}));
    const std::vector<int> graus = BuildAngles(360);
    QCOMPARE(graus.size(), std::size_t(360));
    for (int i = 0; i < 360; ++i)
        QCOMPARE(graus[std::size_t(i)], i);
}

// Every row sets amplitude 37. With auto scale on, the scale is the step above the largest of 37,
// the target and the ghost amplitude, but the ghost counts only while ghost is on: target 5 gives
// 50, target 60 gives 100, and ghost 120 gives 200. Without auto scale the scale stays at 1000.
void TstWidgets::escalaAutomatica_data()
{
    QTest::addColumn<bool>("autoScale");
    QTest::addColumn<float>("alvo");
    QTest::addColumn<bool>("ghost");
    QTest::addColumn<float>("ghostAmplitude");
    QTest::addColumn<float>("escala");
    QTest::newRow("alvo 5") << true << 5.0f << false << 0.0f << 50.0f;
    QTest::newRow("alvo 60") << true << 60.0f << false << 0.0f << 100.0f;
    QTest::newRow("ghost 120") << true << 5.0f << true << 120.0f << 200.0f;
    QTest::newRow("ghost desligado ignora 120") << true << 5.0f << false << 120.0f << 50.0f;
    QTest::newRow("ghost menor") << true << 5.0f << true << 20.0f << 50.0f;
    QTest::newRow("manual") << false << 5.0f << true << 120.0f << 1000.0f;
}

void TstWidgets::escalaAutomatica()
{
    QFETCH(bool, autoScale);
    QFETCH(float, alvo);
    QFETCH(bool, ghost);
    QFETCH(float, ghostAmplitude);
    QFETCH(float, escala);
    TVectormeterModelo m;
    m.SetAutoScale(autoScale);
    m.SetTargetValue(alvo);
    m.SetGhost(ghost);
    m.SetGhostAmplitude(ghostAmplitude);
    QSignalSpy escalaMudou(&m, &TVectormeterModelo::OnScaleChange);
    m.SetAmplitude(37);
    QCOMPARE(m.Scale(), escala);
    // Raised for every new amplitude, whether or not the scale moved.
    QCOMPARE(escalaMudou.count(), 1);
    // Amplitude1 is the amplitude as a percentage of the scale. For example, 37 * 100 / 50 = 74.
    QCOMPARE(m.Amplitude1(), 37.0f * 100 / escala);
}

// Runs each case on a fresh model and counts the six change signals and Repintar. A setter given
// the value the model already holds raises nothing. The setters for auto scale, invert, ghost
// amplitude and target repaint without raising a change signal of their own.
void TstWidgets::eventosDosSetters()
{
    struct TCaso
    {
        const char* nome;
        std::function<void(TVectormeterModelo&)> acao;
        QList<int> esperado;  // amplitude, phase, scale, divider, divisions, circles
        // Whether Repintar fired at least once; the number of repaints is not checked.
        bool repinta;
    };
    const QList<TCaso> casos = {
        {"amplitude", [](auto& m) { m.SetAmplitude(37); }, {1, 0, 1, 0, 0, 0}, true},
        {"amplitude igual", [](auto& m) { m.SetAmplitude(0); }, {0, 0, 0, 0, 0, 0}, false},
        {"amplitude sem mudar a escala", [](auto& m) { m.SetAmplitude(400); m.SetAmplitude(300); },
         {2, 0, 2, 0, 0, 0}, true},
        {"phase", [](auto& m) { m.SetPhase(10); }, {0, 1, 0, 0, 0, 0}, true},
        {"phase igual", [](auto& m) { m.SetPhase(0); }, {0, 0, 0, 0, 0, 0}, false},
        {"scale", [](auto& m) { m.SetScale(50); }, {0, 0, 1, 0, 0, 0}, true},
        {"scale igual", [](auto& m) { m.SetScale(1000); }, {0, 0, 0, 0, 0, 0}, false},
        {"autoscale liga sem evento", [](auto& m) { m.SetAutoScale(false); m.SetAutoScale(true); },
         {0, 0, 0, 0, 0, 0}, true},
        {"divisor", [](auto& m) { m.SetMassDivider(true); }, {0, 0, 0, 1, 0, 0}, true},
        {"divisoes", [](auto& m) { m.SetDivisions(12); }, {0, 0, 0, 0, 1, 0}, true},
        {"divisoes fora dos limites", [](auto& m) { m.SetDivisions(2); m.SetDivisions(361); },
         {0, 0, 0, 0, 0, 0}, false},
        {"circulos", [](auto& m) { m.SetCircleDivisions(7); }, {0, 0, 0, 0, 0, 1}, true},
        {"circulos acima de 10", [](auto& m) { m.SetCircleDivisions(11); }, {0, 0, 0, 0, 0, 0}, false},
        {"inverter nao avisa a fase", [](auto& m) { m.SetInvertAngle(true); }, {0, 0, 0, 0, 0, 0}, true},
        {"ghost amplitude", [](auto& m) { m.SetGhostAmplitude(3); }, {0, 0, 0, 0, 0, 0}, true},
        {"alvo", [](auto& m) { m.SetTargetValue(3); }, {0, 0, 0, 0, 0, 0}, true},
    };
    for (const TCaso& caso : casos) {
        TVectormeterModelo m;
        QSignalSpy amplitude(&m, &TVectormeterModelo::OnAmplitudeChange);
        QSignalSpy fase(&m, &TVectormeterModelo::OnPhaseChange);
        QSignalSpy escala(&m, &TVectormeterModelo::OnScaleChange);
        QSignalSpy divisor(&m, &TVectormeterModelo::OnMassDividerChange);
        QSignalSpy divisoes(&m, &TVectormeterModelo::OnDivisionsChange);
        QSignalSpy circulos(&m, &TVectormeterModelo::OnCircleDivisionsChange);
        QSignalSpy repintar(&m, &TVectormeterModelo::Repintar);
        caso.acao(m);
        // The spies' counts are cast to int so the list compares with the expected QList<int>.
        const QList<int> obtido = {int(amplitude.count()), int(fase.count()),    int(escala.count()),
                                   int(divisor.count()),   int(divisoes.count()), int(circulos.count())};
        QVERIFY2(obtido == caso.esperado, caso.nome);
        QVERIFY2((repintar.count() > 0) == caso.repinta, caso.nome);
    }
}

// Phases round half to even (12.5 to 12, 13.5 to 14) and 359.6 becomes 360, not 0. Inversion adds
// 180 and wraps past 360: 200 turns to 20, and 10.5 rounds to 10 and then turns to 190.
void TstWidgets::phase_arredondaEInverte_data()
{
    QTest::addColumn<bool>("inverte");
    QTest::addColumn<float>("valor");
    QTest::addColumn<float>("fase");
    QTest::newRow("12.5 para par") << false << 12.5f << 12.0f;
    QTest::newRow("13.5 para par") << false << 13.5f << 14.0f;
    QTest::newRow("12.4") << false << 12.4f << 12.0f;
    QTest::newRow("359.6") << false << 359.6f << 360.0f;
    QTest::newRow("invertido 200") << true << 200.0f << 20.0f;
    // Inverted from 0 the stored phase is already 180: a new 180 must still turn to 360.
    QTest::newRow("invertido 180 fica 360") << true << 180.0f << 360.0f;
    QTest::newRow("invertido 10.5") << true << 10.5f << 190.0f;
}

void TstWidgets::phase_arredondaEInverte()
{
    QFETCH(bool, inverte);
    QFETCH(float, valor);
    QFETCH(float, fase);
    TVectormeterModelo m;
    m.SetInvertAngle(inverte);
    m.SetPhase(valor);
    QCOMPARE(m.Phase(), fase);
}

// Inverting rotates both phase and ghost phase by 180, and undoing it rotates them back. The ghost
// phase is not rounded: 100.5 turns to 280.5.
void TstWidgets::invertAngle_giraOsDoisAngulos()
{
    TVectormeterModelo m;
    m.SetPhase(30);
    m.SetGhostPhase(100.5f);
    m.SetInvertAngle(true);
    QCOMPARE(m.Phase(), 210.0f);
    QCOMPARE(m.GhostPhase(), 280.5f);
    m.SetInvertAngle(false);
    QCOMPARE(m.Phase(), 30.0f);
    QCOMPARE(m.GhostPhase(), 100.5f);

    m.SetPhase(180);
    m.SetInvertAngle(true);
    QCOMPARE(m.Phase(), 360.0f);
    m.SetInvertAngle(false);
    QCOMPARE(m.Phase(), 180.0f);
}

// Divisions outside 3..360 are refused, so 2 and 361 leave the default 8 in place. Circle counts
// above 10 are refused, leaving the default 5, while 0 and 10 are kept.
void TstWidgets::limitesDeDivisoesECirculos()
{
    TVectormeterModelo m;
    m.SetDivisions(2);
    m.SetDivisions(361);
    QCOMPARE(m.Divisions(), 8);
    m.SetDivisions(3);
    QCOMPARE(m.Angles(), (std::vector<int>{0, 120, 240}));
    m.SetDivisions(360);
    QCOMPARE(m.Divisions(), 360);
    m.SetCircleDivisions(11);
    QCOMPARE(m.CircleDivisions(), 5);
    m.SetCircleDivisions(10);
    QCOMPARE(m.CircleDivisions(), 10);
    m.SetCircleDivisions(0);
    QCOMPARE(m.CircleDivisions(), 0);
}

// Without auto scale the ghost amplitude sets only the ghost scale: 3 gives the step 5, and the
// main scale stays at 1000. For 2e6 NextScaleStep has no step, so the ghost scale keeps its last
// value, 5.
void TstWidgets::ghostAmplitude_defineGhostScaleSemAutoScale()
{
    TVectormeterModelo m;
    m.SetAutoScale(false);
    m.SetGhostAmplitude(3);
    QCOMPARE(m.GhostScale(), 5.0f);
    QCOMPARE(m.Scale(), 1000.0f);
    m.SetGhostAmplitude(2e6f);
    QCOMPARE(m.GhostScale(), 5.0f);
}

// The amplitude is 10, and with 8 divisions the arcs are 45 degrees apart. At phase 30 the vector
// splits along 0 and 45 degrees: m2 = 10*sin30/sin45 = 7.071 and m1 = 10*sin15/sin45 = 3.660. A
// phase on a division goes into the arc that starts before it (45 is the second mass of arc 0).
// For 315 and 350 the pair wraps to arcs 7 and 0.
void TstWidgets::divisaoDeMassa_data()
{
    QTest::addColumn<float>("fase");
    QTest::addColumn<float>("m1");
    QTest::addColumn<float>("m2");
    QTest::addColumn<int>("arco1");
    QTest::addColumn<int>("arco2");
    QTest::addColumn<float>("angulo1");
    QTest::addColumn<float>("angulo2");
    QTest::newRow("30") << 30.0f << 3.660f << 7.071f << 0 << 1 << 0.0f << 45.0f;
    QTest::newRow("45 fica como segunda") << 45.0f << 0.0f << 10.0f << 0 << 1 << 0.0f << 45.0f;
    QTest::newRow("0") << 0.0f << 10.0f << 0.0f << 0 << 1 << 0.0f << 45.0f;
    QTest::newRow("315 fica como primeira") << 315.0f << 10.0f << 0.0f << 7 << 0 << 315.0f << 0.0f;
    QTest::newRow("350") << 350.0f << 2.456f << 8.112f << 7 << 0 << 315.0f << 0.0f;
    QTest::newRow("100") << 100.0f << 8.112f << 2.456f << 2 << 3 << 90.0f << 135.0f;
}

void TstWidgets::divisaoDeMassa()
{
    QFETCH(float, fase);
    QFETCH(float, m1);
    QFETCH(float, m2);
    QFETCH(int, arco1);
    QFETCH(int, arco2);
    QFETCH(float, angulo1);
    QFETCH(float, angulo2);
    // The split is current as soon as the setters return, with no widget at all.
    TVectormeterModelo m;
    m.SetMassDivider(true);
    m.SetAmplitude(10);
    m.SetPhase(fase);
    QVERIFY2(qAbs(m.FMass1 - m1) < 0.001f, qPrintable(QString::number(m.FMass1)));
    QVERIFY2(qAbs(m.FMass2 - m2) < 0.001f, qPrintable(QString::number(m.FMass2)));
    QCOMPARE(m.FArc1, arco1);
    QCOMPARE(m.FArc2, arco2);
    QCOMPARE(m.FAngle1, angulo1);
    QCOMPARE(m.FAngle2, angulo2);
    QVERIFY(m.Indicador2().Visivel);
    QCOMPARE(m.Indicador1().Angulo, int(angulo1));
    QCOMPARE(m.Indicador2().Angulo, int(angulo2));
    QCOMPARE(m.Indicador1().Raio, 50);
    QCOMPARE(m.Indicador2().Raio, 50);
    // The indicator text uses the current locale's decimal separator, so the expected text is
    // built with it.
    const char sep = FormatoLocal().DecimalSeparator.toLatin1();
    QCOMPARE(m.Indicador1().Texto, QString::fromStdString(FormataValor(m.FMass1, sep)));
}

// Amplitude 12.5 gives scale 20, and the marker radius is 12.5*100/20 = 62.5, shown as 62. Phase
// 90.4 rounds to 90, which lies in arc 90/45 = 2. The ghost marker stays hidden until
// SetGhost(true). It shows at radius 120/200 = 60 and angle 45 for phase 45.9, with its text using
// the pt-BR comma.
void TstWidgets::marcadores_semDivisorEComGhost()
{
    TFormatoLocalTemporario pt(FormatoPtBR());
    TVectormeterModelo m;
    QCOMPARE(m.FUnit, QStringLiteral(" graus"));
    QCOMPARE(m.FRaioC, 0.0f);
    m.SetAmplitude(12.5f);
    m.SetPhase(90.4f);
    QCOMPARE(m.Scale(), 20.0f);
    QCOMPARE(m.Indicador1().Angulo, 90);
    QCOMPARE(m.Indicador1().Raio, 62);
    QCOMPARE(m.Indicador1().Texto, QString::fromStdString(FormataValor(12.5, ',')));
    QVERIFY(!m.Indicador2().Visivel);
    QCOMPARE(m.FArc(), 2.0f);
    QVERIFY(!m.GhostIndicador().Visivel);

    // The ghost amplitude and phase can be set while the ghost is off; they take effect once it is
    // turned on.
    m.SetGhostAmplitude(120);
    m.SetGhostPhase(45.9f);
    QVERIFY(!m.GhostIndicador().Visivel);
    m.SetGhost(true);
    QVERIFY(m.GhostIndicador().Visivel);
    QCOMPARE(m.GhostIndicador().Texto, QStringLiteral("120,0"));
    QCOMPARE(m.GhostIndicador().Angulo, 45);
    QCOMPARE(m.GhostIndicador().Raio, 60);
    m.SetGhost(false);
    QVERIFY(!m.GhostIndicador().Visivel);
}
