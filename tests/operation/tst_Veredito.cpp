/*
 * Checks the pure verdict functions as the operator reads their output: the plane verdict with its
 * residual text and colours, the pass/fail per plane mode and the relay command it selects, the
 * speed band and its pointer, the reference limits, the rounding rule and the instruction texts.
 * Most checks are data-driven: each _data slot adds rows, and the matching slot fetches one row at
 * a time and calls a single function. Valores fills only plane 1, so every CompareNorma row uses
 * Plano = 1. The porConverter flag is passed by reference and carries state from one CompareNorma
 * call to the next.
 */
#include "Apresentacao.h"
#include "TesteBase.h"
#include "Veredito.h"

#include <limits>

// Declared before the first QTest::addColumn that uses it; Release builds refuse it later.
Q_DECLARE_METATYPE(TEntradaApresentacao)

// Verdict, relay, speed band and the operator's instruction texts, checked as the operator reads them.
class TstVeredito : public TTesteBase
{
    Q_OBJECT

private slots:
    void compareNorma_data();
    void compareNorma();
    void compareNorma_semRaioNadaMuda();
    void compareNorma_isoEmMiligramasConverteUmaVez();
    void aprovado_porModo();
    void verificaRotacao_data();
    void verificaRotacao();
    void limitesDaReferencia_data();
    void limitesDaReferencia();
    void arredonda_data();
    void arredonda();
    void textosResultado_data();
    void textosResultado();
};

namespace {

// Fills plane 1 only: g.mm is grams times 100 (0.5 g gives 50, 1 g gives 100). ISO G is fixed at
// 2.5 final and 6.3 ideal, so the ISO rows show those figures whatever grams they pass.
TValoresBalanceamento Valores(float gramasFinal, float gramasIdeal)
{
    TValoresBalanceamento v;
    v.Gramas.Final[1] = gramasFinal;
    v.Gramas.Ideal[1] = gramasIdeal;
    v.gmm.Final[1] = gramasFinal * 100;
    v.gmm.Ideal[1] = gramasIdeal * 100;
    v.ISOG.Final[1] = 2.5f;
    v.ISOG.Ideal[1] = 6.3f;
    return v;
}

} // namespace

void TstVeredito::compareNorma_data()
{
    QTest::addColumn<int>("unidade");
    QTest::addColumn<bool>("miligramas");
    QTest::addColumn<float>("raioC");
    QTest::addColumn<double>("raioProva");
    QTest::addColumn<float>("final");
    QTest::addColumn<float>("ideal");
    QTest::addColumn<float>("isoIdeal");
    QTest::addColumn<QString>("residual");
    QTest::addColumn<bool>("aprovado");
    QTest::addColumn<float>("alvo");

    // Equal radii scale nothing: limit 1.00g, current 0.50g, and 0.5 < 1 passes with target 1.0.
    QTest::newRow("gramas, c = 1") << 0 << false << 100.0f << 100.0 << 0.5f << 1.0f << 6.3f
                                   << "Limite: 1.00g\rAtual: 0.50g" << true << 1.0f;
    // Correction radius twice the trial radius halves what is shown: 1.00 becomes 0.50 and 0.50
    // becomes 0.25, and the target drops to 0.5.
    QTest::newRow("gramas, raio o dobro") << 0 << false << 200.0f << 100.0 << 0.5f << 1.0f << 6.3f
                                          << "Limite: 0.50g\rAtual: 0.25g" << true << 0.5f;
    // Milligrams are shown as whole numbers with "mg"; 1500 is above 1003, so the row expects a
    // failure.
    QTest::newRow("miligramas") << 0 << true << 100.0f << 100.0 << 1500.0f << 1003.0f << 6.3f
                                << "Limite: 1003mg\rAtual: 1500mg" << false << 1003.0f;
    // A pass needs the final value strictly below the limit; 1.00 against 1.00 fails.
    QTest::newRow("igual reprova") << 0 << false << 100.0f << 100.0 << 1.0f << 1.0f << 6.3f
                                   << "Limite: 1.00g\rAtual: 1.00g" << false << 1.0f;
    // ISO G takes both shown values from the ISOG fields (6.30 and 2.50), while the target stays
    // at the gram ideal of 1.0.
    QTest::newRow("ISO G") << 1 << false << 100.0f << 100.0 << 0.5f << 1.0f << 6.3f
                           << "Limite: 6.30G\rAtual: 2.50G" << true << 1.0f;
    // A zero ISO ideal gives "Faltam dados!", yet the row still expects a pass.
    QTest::newRow("ISO G sem ideal") << 1 << false << 100.0f << 100.0 << 0.5f << 1.0f << 0.0f
                                     << "Faltam dados!" << true << 1.0f;
    // Radius 50 against trial 100 doubles the g.mm values: ideal 100 becomes 200 and final 50
    // becomes 100, target 2.0. The limit is expected without decimals and the current value with
    // two.
    QTest::newRow("g.mm") << 2 << false << 50.0f << 100.0 << 0.5f << 1.0f << 6.3f
                          << "Limite: 200g.mm\rAtual: 100.00g.mm" << true << 2.0f;
    // In mg.mm with equal radii, both values keep two decimals: 100.00 and 50.00.
    QTest::newRow("mg.mm") << 2 << true << 100.0f << 100.0 << 0.5f << 1.0f << 6.3f
                           << "Limite: 100.00mg.mm\rAtual: 50.00mg.mm" << true << 1.0f;
    // A zero final correction counts as missing data.
    QTest::newRow("sem correção") << 0 << false << 100.0f << 100.0 << 0.0f << 1.0f << 6.3f
                                  << "Faltam dados!" << true << 1.0f;
    // An empty or negative trial-mass radius: the shown numbers would be 0 or negative.
    QTest::newRow("raio de prova vazio") << 0 << false << 100.0f << 0.0 << 0.5f << 1.0f << 6.3f
                                         << "Faltam dados!" << true << 0.0f;
    // A negative trial radius is treated like an empty one: missing data and target 0.
    QTest::newRow("raio de prova negativo, g.mm") << 2 << false << 100.0f << -100.0 << 0.5f << 1.0f << 6.3f
                                                  << "Faltam dados!" << true << 0.0f;
    // A unit index outside the enum also gives the missing-data text.
    QTest::newRow("nenhuma unidade") << -1 << false << 100.0f << 100.0 << 0.5f << 1.0f << 6.3f
                                     << "Faltam dados!" << true << 1.0f;
}

// CorAbaixo and CorAcima are set apart so the colour checks show which one each outcome takes. A
// pass expects CorAcima on the target line and the info panel with the Classico style; a failure
// expects CorAbaixo on the line, the button-face colour and Gradiente. porConverter starts false,
// so no value is converted.
void TstVeredito::compareNorma()
{
    QFETCH(int, unidade);
    QFETCH(bool, miligramas);
    QFETCH(float, raioC);
    QFETCH(double, raioProva);
    QFETCH(float, final);
    QFETCH(float, ideal);
    QFETCH(float, isoIdeal);
    QFETCH(QString, residual);
    QFETCH(bool, aprovado);
    QFETCH(float, alvo);

    TValoresBalanceamento v = Valores(final, ideal);
    v.ISOG.Ideal[1] = isoIdeal;
    TEntradaVeredito e;
    e.Plano = 1;
    e.RaioC = raioC;
    e.RaioProva = raioProva;
    e.Unidade = static_cast<TUnidadeResultado>(unidade);
    e.Miligramas = miligramas;
    e.CorAbaixo = 0x0000FF;
    e.CorAcima = 0x00FF00;
    bool porConverter = false;

    const TVereditoPlano r = CompareNorma(e, v, porConverter);
    QVERIFY(r.Executado);
    QCOMPARE(r.TextoResidual, residual);
    QCOMPARE(r.Aprovado, aprovado);
    QCOMPARE(r.TargetValue, alvo);
    if (aprovado) {
        QCOMPARE(r.TextoInfo, QStringLiteral("Plano 1\rAprovado"));
        QCOMPARE(r.CorFonteResidual, CorVerdeEscura);
        QCOMPARE(r.TargetLineColor, 0x00FF00);
        QCOMPARE(r.CorInfo, 0x00FF00);
        QCOMPARE(r.EstiloInfo, TEstiloPainel::Classico);
    } else {
        QCOMPARE(r.TextoInfo, QStringLiteral("Plano 1"));
        QCOMPARE(r.CorFonteResidual, CorVermelha);
        QCOMPARE(r.TargetLineColor, 0x0000FF);
        QCOMPARE(r.CorInfo, CorFaceDeBotao);
        QCOMPARE(r.EstiloInfo, TEstiloPainel::Gradiente);
    }
}

// A zero correction radius is the one case here where the verdict reports it did not run.
void TstVeredito::compareNorma_semRaioNadaMuda()
{
    TValoresBalanceamento v = Valores(0.5f, 1);
    TEntradaVeredito e;
    e.RaioC = 0;
    bool porConverter = false;
    QVERIFY(!CompareNorma(e, v, porConverter).Executado);
}

void TstVeredito::compareNorma_isoEmMiligramasConverteUmaVez()
{
    TValoresBalanceamento v = Valores(500, 1000);
    v.ISOG.Final[1] = 2500;  // the solver's G from a mass in milligrams
    TEntradaVeredito e;
    e.RaioC = 100;
    e.RaioProva = 100;
    e.Unidade = TUnidadeResultado::ISOG;
    e.Miligramas = true;
    bool porConverter = true;

    QCOMPARE(CompareNorma(e, v, porConverter).TextoResidual, QStringLiteral("Limite: 6.30G\rAtual: 2.50G"));
    // A radius or unit change reruns the verdict without a new correction.
    QCOMPARE(CompareNorma(e, v, porConverter).TextoResidual, QStringLiteral("Limite: 6.30G\rAtual: 2.50G"));
    QCOMPARE(v.ISOG.Final[1], 2.5f);
    QVERIFY(!porConverter);
}

// Plane 1 fails (2 against 1) and plane 2 passes (0.5 against 1). Two-plane mode needs both,
// Mancal1 reads plane 1 and Mancal2 reads plane 2. A pass maps to "RELE1\r" and a failure to
// "RELE0\r".
void TstVeredito::aprovado_porModo()
{
    TValoresBalanceamento v;
    v.Gramas.Ideal[1] = v.Gramas.Ideal[2] = 1;
    v.Gramas.Final[1] = 2;    // plane 1 fails
    v.Gramas.Final[2] = 0.5f; // plane 2 passes
    QVERIFY(!Aprovado(TModoPlanos::DoisPlanos, v));
    QVERIFY(!Aprovado(TModoPlanos::Mancal1, v));
    QVERIFY(Aprovado(TModoPlanos::Mancal2, v));
    QCOMPARE(ComandoRele(Aprovado(TModoPlanos::Mancal2, v)), QByteArray("RELE1\r"));
    v.Gramas.Final[1] = 1;    // equal fails
    QCOMPARE(ComandoRele(Aprovado(TModoPlanos::Mancal1, v)), QByteArray("RELE0\r"));
}

// The rows bound the band at 900 inclusive and 1100 exclusive for a reference of 1000. Posicao is
// the rounded speed: 1099.99 gives 1100, 1000.5 rounds half to even to 1000, and 3e9 clamps to the
// int maximum. A zero reference or an impossible one gives no band, so any speed reads as above.
void TstVeredito::verificaRotacao_data()
{
    QTest::addColumn<float>("rotacao");
    QTest::addColumn<float>("referencia");
    QTest::addColumn<int>("ponteiro");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("posicao");

    const int ok = int(TPonteiroRotacao::tsTriangle);
    const int abaixo = int(TPonteiroRotacao::tsTriangleLeft);
    const int acima = int(TPonteiroRotacao::tsTriangleRight);
    QTest::newRow("900 na faixa") << 900.0f << 1000.0f << ok << "Rotação OK" << 900;
    QTest::newRow("pouco abaixo de 1100") << 1099.99f << 1000.0f << ok << "Rotação OK" << 1100;
    QTest::newRow("pouco abaixo de 900") << 899.99f << 1000.0f << abaixo << "Rotação abaixo da Referência" << 900;
    QTest::newRow("1100") << 1100.0f << 1000.0f << acima << "Rotação acima da Referência" << 1100;
    QTest::newRow("sem referência") << 0.0f << 0.0f << acima << "Rotação acima da Referência" << 0;
    QTest::newRow("posição meio par") << 1000.5f << 1000.0f << ok << "Rotação OK" << 1000;
    QTest::newRow("rotação além do int") << 3.0e9f << 1000.0f << acima << "Rotação acima da Referência"
                                         << std::numeric_limits<int>::max();
    QTest::newRow("referência impossível: nenhuma") << 1000.0f << 2.0e9f << acima << "Rotação acima da Referência"
                                                    << 1000;
}

// EmFaixa must agree with the pointer: true only when the centred triangle is chosen.
void TstVeredito::verificaRotacao()
{
    QFETCH(float, rotacao);
    QFETCH(float, referencia);
    QFETCH(int, ponteiro);
    QFETCH(QString, mensagem);
    QFETCH(int, posicao);
    const TVerificacaoRotacao r = VerificaRotacao(rotacao, referencia);
    QCOMPARE(int(r.Ponteiro), ponteiro);
    QCOMPARE(r.Mensagem, mensagem);
    QCOMPARE(r.EmFaixa, ponteiro == int(TPonteiroRotacao::tsTriangle));
    QCOMPARE(r.Posicao, posicao);
}

// The limits are 75% and 125% of the reference with ties to even: 1002 gives 751.5 and 1252.5,
// rounded to 752 and 1252; 1010 gives 757.5 and 1262.5, rounded to 758 and 1262.
void TstVeredito::limitesDaReferencia_data()
{
    QTest::addColumn<float>("referencia");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("maximo");
    QTest::newRow("1000") << 1000.0f << 750 << 1250;
    QTest::newRow("1002: meios para o par") << 1002.0f << 752 << 1252;
    QTest::newRow("1010") << 1010.0f << 758 << 1262;
    QTest::newRow("limite da estação") << float(RotacaoMaxima) << 750000 << 1250000;
    // A reference no station can have (a corrupt file) gives no range, never an int overflow.
    QTest::newRow("2e9") << 2.0e9f << 0 << 0;
    QTest::newRow("infinita") << std::numeric_limits<float>::infinity() << 0 << 0;
    QTest::newRow("não é número") << std::numeric_limits<float>::quiet_NaN() << 0 << 0;
    // Too large, infinite, NaN or negative references all yield 0 and 0 rather than a range.
    QTest::newRow("negativa") << -1000.0f << 0 << 0;
}

void TstVeredito::limitesDaReferencia()
{
    QFETCH(float, referencia);
    QFETCH(int, minimo);
    QFETCH(int, maximo);
    const TLimitesRotacao l = LimitesDaReferencia(referencia);
    QCOMPARE(l.Minimo, minimo);
    QCOMPARE(l.Maximo, maximo);
}

// Ties go to the even integer (2.5 to 2, -3.5 to -4). Values past the int range clamp to its ends,
// infinity to the maximum, and NaN gives 0.
void TstVeredito::arredonda_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("inteiro");
    QTest::newRow("meio para o par") << 2.5 << 2;
    QTest::newRow("meio negativo") << -3.5 << -4;
    QTest::newRow("acima do int") << 2.0e10 << std::numeric_limits<int>::max();
    QTest::newRow("abaixo do int") << -2.0e10 << std::numeric_limits<int>::min();
    QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
    QTest::newRow("não é número") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TstVeredito::arredonda()
{
    QFETCH(double, valor);
    QFETCH(int, inteiro);
    QCOMPARE(Arredonda(valor), inteiro);
}

// Each text joins its lines with "\r". Later rows copy an earlier one and change a few fields, so
// each case builds on the one before.
void TstVeredito::textosResultado_data()
{
    QTest::addColumn<TEntradaApresentacao>("entrada");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<bool>("faltaPeso");

    // The base case is 12.5 at 45 degrees on radius 100; it expects two decimals and "." as the
    // decimal mark.
    TEntradaApresentacao base;
    base.Amplitude = 12.5f;
    base.Phase = 45;
    base.RaioC = 100;
    QTest::newRow("adicionar") << base << "Adicionar 12.50g\ra 45 graus\r no raio 100.00 mm" << "" << false;

    TEntradaApresentacao virgula = base;
    virgula.Separador = u',';
    QTest::newRow("vírgula") << virgula << "Adicionar 12,50g\ra 45 graus\r no raio 100,00 mm" << "" << false;

    TEntradaApresentacao remover = base;
    remover.Remover = true;
    remover.Phase = 225;
    QTest::newRow("remover") << remover << "Remover 12.50g\ra 225 graus\r no raio 100.00 mm" << "" << false;

    // In arc mode the position line names the arc (Arc 2 shows as "2.00") instead of degrees, and
    // the divisor lines pair each mass with its arc index.
    TEntradaApresentacao arco = base;
    arco.Arco = true;
    arco.Unit = QStringLiteral(" arco");
    arco.Phase = 90;
    arco.Arc = 2;
    arco.DivisorLigado = true;
    arco.Mass1 = 8.84f;
    arco.Mass2 = 8.84f;
    arco.Arc1 = 1;
    arco.Arc2 = 2;
    QTest::newRow("arco com divisor") << arco << "Adicionar 12.50g\rno arco 2.00\r no raio 100.00 mm"
                                      << "8.84g  no arco 1\r8.84g  no arco 2" << false;

    TEntradaApresentacao graus = base;
    graus.DivisorLigado = true;
    graus.Mass1 = 3;
    graus.Mass2 = 10.5f;
    graus.Angle1 = 0;
    graus.Angle2 = 45;
    QTest::newRow("divisor em graus") << graus << "Adicionar 12.50g\ra 45 graus\r no raio 100.00 mm"
                                      << "3.00g a 0 graus\r10.50g a 45 graus" << false;

    TEntradaApresentacao mg = graus;
    mg.Miligramas = true;
    mg.Amplitude = 1250;
    mg.Mass1 = 300;
    mg.Mass2 = 1050;
    QTest::newRow("miligramas") << mg << "Adicionar 1250mg\ra 45 graus\r no raio 100.00 mm"
                                << "300mg a 0 graus\r1050mg a 45 graus" << false;

    // With a standard weight of 250, every milligram figure is divided by it: 1250/250 = 5.00
    // units, 300/250 = 1.20, 1050/250 = 4.20.
    TEntradaApresentacao unidades = mg;
    unidades.EmPesoPadrao = true;
    unidades.PesoPadrao = 250;
    QTest::newRow("unidades em miligramas") << unidades << "Adicionar 5.00 unidades\ra 45 graus\r no raio 100.00 mm"
                                            << "1.20munidades a 0 graus\r4.20munidades a 45 graus" << false;

    // A zero standard weight leaves the numbers blank and raises FaltaPesoPadrao instead of
    // dividing by zero.
    TEntradaApresentacao semPeso = unidades;
    semPeso.PesoPadrao = 0;
    QTest::newRow("sem peso padrão") << semPeso << "Adicionar  unidades\ra 45 graus\r no raio 100.00 mm"
                                     << "munidades a 0 graus\rmunidades a 45 graus" << true;
}

// Checks all three outputs of one MontaTextosResultado call against the row.
void TstVeredito::textosResultado()
{
    QFETCH(TEntradaApresentacao, entrada);
    QFETCH(QString, resultado);
    QFETCH(QString, divisor);
    QFETCH(bool, faltaPeso);
    const TTextosResultado t = MontaTextosResultado(entrada);
    QCOMPARE(t.Resultado, resultado);
    QCOMPARE(t.Divisor, divisor);
    QCOMPARE(t.FaltaPesoPadrao, faltaPeso);
}


VX520_TEST_MAIN(TstVeredito)
#include "tst_Veredito.moc"
