/*
 * These tests drive TOperacao against the real meter model rather than the recording double. Each
 * plane's TMedidorModelo wraps a TVectormeterModelo, so assertions read what the model ends up
 * holding: inversion, mark colour, unit, arcs, mass split and target line. Each test builds a
 * fresh TPlanos, sometimes fixes the number format for its duration, and sets radius, amplitude
 * and phase on a meter. It then calls one operation handler and checks both the panel text on the
 * meter and the state of the model.
 */
#include "DialogosTeste.h"
#include "Localidade.h"
#include "MedidorModelo.h"
#include "Operacao.h"
#include "TesteBase.h"

// The instructions and the verdict over the real meter model: the angle turned when removing, the
// arc position and the mass split the meter computes.
class TstMedidorModelo : public TTesteBase
{
    Q_OBJECT

private slots:
    void removerGiraOVetorEPintaDeVermelho();
    void arcoComOitoDivisoesEDivisor();
    void vereditoNoMedidor();
};

namespace {

// Member order matters. The models are declared before the meters that are built from them, and
// the state and both meters come before the TOperacao built from those, so each part exists before
// it is used.
struct TPlanos
{
    TVectormeterModelo modelo1, modelo2;
    TMedidorModelo m1{modelo1}, m2{modelo2};
    TEstadoBalanceamento estado;
    TOperacao op{estado, m1, m2};
    TEntradasOperacao entradas;
};

} // namespace

void TstMedidorModelo::removerGiraOVetorEPintaDeVermelho()
{
    // Under pt-BR the expected texts carry a comma as decimal separator, as in 12,50g. The format
    // holds until this object is destroyed at the end of the test.
    TFormatoLocalTemporario formato(FormatoPtBR());
    TPlanos p;
    p.m1.SetFRaioC(100);
    p.m1.SetAmplitude(12.5f);
    p.m1.SetPhase(45);
    // Without inversion the text says to add the mass at the phase as set, and the model's mark
    // stays black.
    p.op.MostraResultado(1, p.entradas);
    QCOMPARE(p.m1.FResultado.Texto, QStringLiteral("Adicionar 12,50g\ra 45 graus\r no raio 100,00 mm"));
    QCOMPARE(p.modelo1.MarkColor(), QColor(0, 0, 0));

    // With the invert button down, the click switches the model to removal. The angle becomes 45 +
    // 180 = 225, and both the result text and the mark turn red.
    p.m1.SetBotaoInverte(true);
    p.op.InvertAngleClick(1, p.entradas);
    QCOMPARE(p.m1.FDicaInverte, QStringLiteral("Remover massa"));
    QVERIFY(p.modelo1.InvertAngle());
    QCOMPARE(p.m1.FResultado.Texto, QStringLiteral("Remover 12,50g\ra 225 graus\r no raio 100,00 mm"));
    QCOMPARE(p.m1.FResultado.Cor, CorVermelha);
    QCOMPARE(p.modelo1.MarkColor(), QColor(255, 0, 0));
}

void TstMedidorModelo::arcoComOitoDivisoesEDivisor()
{
    TFormatoLocalTemporario formato(FormatoEnUS());
    TPlanos p;
    // Eight divisions make arcs of 360 / 8 = 45°. So 90° is 90 / 45 = 2, the division the expected
    // text names.
    p.modelo1.SetDivisions(8);
    p.m1.SetFRaioC(100);
    p.m1.SetAmplitude(10);
    p.m1.SetPhase(90);
    p.m1.SetBotaoArco(true);
    p.m1.SetBotaoDivisor(true);
    // With the planes linked, the divider click on plane 1 also turns on the divider in plane 2's
    // model and presses plane 2's button.
    p.entradas.Linkar2Planos = true;
    p.op.MassDividerClick(1, p.entradas);
    QVERIFY(p.modelo1.MassDivider());
    QVERIFY(p.modelo2.MassDivider());  // linked
    QVERIFY(p.m2.BotaoDivisor());

    // In arc mode the position is given as an arc number, 2.00, instead of degrees. The expected
    // text is written with a placeholder radius and then patched to 100.00 mm.
    QCOMPARE(p.m1.FResultado.Texto, QStringLiteral("Adicionar 10.00g\rno arco 2.00\r no raio 0.0 mm").replace(
                                        QStringLiteral("0.0 mm"), QStringLiteral("100.00 mm")));
    // 90° lies on division 2 of 8: the whole mass goes there.
    const QString esperado = QStringLiteral("%1g  no arco %2\r%3g  no arco %4")
                                 .arg(QString::fromStdString(FormataValor(p.modelo1.FMass1, '.')))
                                 .arg(p.modelo1.FArc1)
                                 .arg(QString::fromStdString(FormataValor(p.modelo1.FMass2, '.')))
                                 .arg(p.modelo1.FArc2);
    // The divider panel is compared with text rebuilt from the model's own masses and arcs,
    // formatted with '.'. This checks the layout; the next check pins one of the two arcs to
    // division 2.
    QCOMPARE(p.m1.FDivisor.Texto, esperado);
    QCOMPARE(p.modelo1.FArc1 == 2 || p.modelo1.FArc2 == 2, true);
    QCOMPARE(p.modelo1.UnitType(), utArc);
    QCOMPARE(p.m1.FUnit(), QStringLiteral(" arco"));

    // Between two divisions the split is over both.
    p.m1.SetBotaoArco(false);
    // 60° lies between the 45° and 90° marks, so the split lists a mass at each. The arc button is
    // released first so the split is given in degrees, and plane 2's arc button stays off.
    p.m1.SetPhase(60);
    p.op.ArcClick(1, p.entradas);
    QVERIFY(p.m1.FDivisor.Texto.contains(QStringLiteral("g a 45 graus")));
    QVERIFY(p.m1.FDivisor.Texto.contains(QStringLiteral("g a 90 graus")));
    QVERIFY(!p.m2.BotaoArco());
}

void TstMedidorModelo::vereditoNoMedidor()
{
    TPlanos p;
    p.m2.SetFRaioC(50);
    p.entradas.Calibracao.RaioM2 = 100;
    p.entradas.CorAcima = 0x00FF00;
    // CompareNorma rescales both masses from the calibration radius to the meter's radius. The
    // limit becomes 1 × 100 / 50 = 2 g and the current mass 0.5 × 100 / 50 = 1 g, which is below
    // the limit. So plane 2 is approved and its target line takes CorAcima.
    p.estado.Valores.Gramas.Ideal[2] = 1;
    p.estado.Valores.Gramas.Final[2] = 0.5f;
    p.op.CompareNorma(2, p.entradas);
    QCOMPARE(p.modelo2.TargetValue(), 2.0f);   // 1 g at 100 mm is 2 g at 50 mm
    QCOMPARE(p.modelo2.TargetLineColor(), QColor(0, 255, 0));
    QCOMPARE(p.m2.FInfo1.Texto, QStringLiteral("Plano 2\rAprovado"));
    QCOMPARE(p.m2.FResidual.Texto, QStringLiteral("Limite: 2.00g\rAtual: 1.00g"));
}

VX520_TEST_MAIN(TstMedidorModelo)
#include "tst_MedidorModelo.moc"
