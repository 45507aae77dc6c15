/*
 * These tests drive TOperacao end to end from raw interface bytes. TLeitorRegistros parses each
 * stream and hands every record to ProcessaLeitura. That call updates the shared
 * TEstadoBalanceamento, the two recording meters and the screen texts in Tela, and writes relay
 * commands and results to two recording ports. Readings come from a two-plane rotor model with
 * cross effects. After calibrating on that same model, each meter's correction can be checked
 * against the true unbalance. Callbacks count field writes, read releases and port searches, and
 * dialogs are answered from queued replies.
 */
#include "DialogosTeste.h"
#include "LeitorRegistros.h"
#include "Localidade.h"
#include "MedidorTeste.h"
#include "Operacao.h"
#include "SaidaAuxiliar.h"
#include "TesteBase.h"

#include "ArquivoDados.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <complex>

// The reading intake driven by record streams through the real record parser, with the vectors of
// a rotor model: what the operator sees, what the interface's relay and the output port receive.
class TstOperacao : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void umaMedia_releMensagemUmaVez();
    void dezMedias_foraDaFaixaNaoConta();
    void rotacaoImpossivel_registroRecusado();
    void partidaSilenciosa_textosNoQuartoTique();
    void rearme_buscaPortaAposTempo();
    void residualInicial_subtraido();
    void calibracao_preenchePaginaNormalizada();
    void calibracao_rotacaoZeroIgnorada();
    void fantasma_soVisivelEAposPrimeiroResultado();
    void comandosSaida_balanceEResultado();
    void raio_linkadoRefazOsDoisPlanos();
    void raio_textoInvalidoNadaMuda();
    void pesoPadrao_semPesoAvisa();
    void refinaManual_validade();
    void valorInicial_soPlanosEmUso();
    void valorFinal_gravaCancelaEFalha();

private:
    // Created in init and deleted in cleanup, so every test starts with no queued answers and no
    // recorded calls.
    TDialogosTeste* FDialogos = nullptr;
};

namespace {

using Complexo = std::complex<double>;

Complexo Polar(double amp, double graus)
{
    return std::polar(amp, graus * M_PI / 180.0);
}

double Fase(Complexo c)
{
    // std::arg gives −180 to 180, and negative results are moved into 0 to 360. For example, −30
    // becomes 330.
    const double g = std::arg(c) * 180.0 / M_PI;
    return g < 0 ? g + 360 : g;
}

// Vibration per g.mm of each plane, with cross effects and phase lags.
struct TRotor
{
    // Each coefficient is vibration per g·mm. A plane's reading sums both planes' unbalances, each
    // scaled and lagged, so a mass on plane 2 also moves plane 1's reading.
    Complexo h11 = Polar(0.02, -30), h12 = Polar(0.006, -100), h21 = Polar(0.005, -80), h22 = Polar(0.018, -40);
    Complexo V1(Complexo u1, Complexo u2) const { return h11 * u1 + h12 * u2; }
    Complexo V2(Complexo u1, Complexo u2) const { return h21 * u1 + h22 * u2; }
};

QByteArray Numero(double v)
{
    // Fixed notation with four decimals, so each field is sent as plain digits with no exponent.
    return QByteArray::number(v, 'f', 4);
}

// One reading as the interface sends it: A to D, then E (or G) with the speed.
QByteArray Leitura(Complexo v1, Complexo v2, double rpm, char tipoRotacao = 'E')
{
    // A and B carry plane 1's amplitude and phase, and C and D carry plane 2's; each field ends in
    // a carriage return. The speed comes last, rounded to whole rpm, under E unless another letter
    // is given.
    return "A" + Numero(std::abs(v1)) + "\rB" + Numero(Fase(v1)) + "\rC" + Numero(std::abs(v2)) + "\rD"
           + Numero(Fase(v2)) + "\r" + tipoRotacao + QByteArray::number(rpm, 'f', 0) + "\r";
}

struct TBancada
{
    TRotor rotor;
    TEstadoBalanceamento estado;
    TMedidorTeste m1, m2;
    TOperacao op{estado, m1, m2};
    TPortaTeste interface, saida;
    TEstadoLink link;
    // The reader shares the link state, which the output-command test also hands to
    // TComandosSaida.
    TLeitorRegistros leitor{link};
    TEntradasOperacao entradas;
    QList<QPair<QString, QString>> campos;
    int liberacoesLer = 0;
    int buscas = 0;

    TBancada()
    {
        op.ComPort = &interface;
        op.ComPortSaida = &saida;
        op.AoEscreverCampo = [this](const QString& c, const QString& t) { campos << qMakePair(c, t); };
        op.AoLiberarLer = [this] { ++liberacoesLer; };
        op.AoBuscarPorta = [this] { ++buscas; };
        // Records reach the operation only through this hook, with the current entradas. Any input
        // changed between sends applies to the next record.
        leitor.AoRegistro = [this](const TRegistro& r) { op.ProcessaLeitura(r, entradas); };
    }

    // A two-plane calibration of the model rotor: trial masses 10 g at 0° and 8 g at 90°, 100 mm.
    void Calibra()
    {
        // u1 and u2 are unbalances in g·mm. The trial masses are converted the same way: 10 g ×
        // 100 mm at 0° and 8 g × 100 mm at 90°.
        const Complexo u1 = Polar(800, 30), u2 = Polar(500, 250);
        const Complexo t1 = Polar(10 * 100, 0), t2 = Polar(8 * 100, 90);
        TDadosCalibracao& d = entradas.Calibracao;
        const auto define = [](double& a, double& f, Complexo v) { a = std::abs(v); f = Fase(v); };
        // Fills the three calibration runs as the page would, each read on both planes. SM is the
        // run with no trial mass, M1 has the trial mass on plane 1 only, and M2 has it on plane 2
        // only.
        define(d.A1SM, d.F1SM, rotor.V1(u1, u2));
        define(d.A2SM, d.F2SM, rotor.V2(u1, u2));
        define(d.A1M1, d.F1M1, rotor.V1(u1 + t1, u2));
        define(d.A2M1, d.F2M1, rotor.V2(u1 + t1, u2));
        define(d.A1M2, d.F1M2, rotor.V1(u1, u2 + t2));
        define(d.A2M2, d.F2M2, rotor.V2(u1, u2 + t2));
        d.PesoM1 = 10; d.AnguloM1 = 0; d.RaioM1 = 100;
        d.PesoM2 = 8; d.AnguloM2 = 90; d.RaioM2 = 100;
        m1.FRaioC_ = m2.FRaioC_ = 100;
        // A failed comparison here is recorded but only leaves Calibra, so the calling test keeps
        // running.
        QCOMPARE(CalculaCoeficientes(estado.Coeficientes, op.DadosSolver(entradas), estado.Valores, estado.ISO1940).Status,
                 TStatusSolucao::Ok);
        // Sets a 1 g limit per plane and a 1500 rpm reference, which matches
        // EnviaDesbalanceamento's default speed.
        estado.Valores.Gramas.Ideal[1] = estado.Valores.Gramas.Ideal[2] = 1;
        estado.RotacaoReferencia = 1500;
    }

    void Envia(const QByteArray& bytes) { leitor.Processa(bytes); }
    void EnviaDesbalanceamento(Complexo u1, Complexo u2, double rpm = 1500)
    {
        Envia(Leitura(rotor.V1(u1, u2), rotor.V2(u1, u2), rpm));
    }
};

// The correction placed at the meter's radius leaves this much of the unbalance, relatively.
double Residuo(Complexo u, const TMedidorTeste& m)
{
    // The meter's mass times its radius, at its raw phase, is the correction vector. Adding it to
    // the unbalance leaves the rest, so a perfect correction gives 0. The raw phase keeps
    // Phase()'s whole-degree rounding out of the check.
    return std::abs(u + Polar(m.FAmplitude * m.FRaioC_, m.FPhaseBruta)) / std::abs(u);
}

} // namespace

void TstOperacao::init()
{
    TTesteBase::init();
    // en-US gives '.' as decimal separator in every expected text; cleanup restores the system
    // format.
    DefineFormatoLocal(FormatoEnUS());
    FDialogos = new TDialogosTeste;
}

void TstOperacao::cleanup()
{
    delete FDialogos;
    FDialogos = nullptr;
    RestauraFormatoDoSistema();
}

void TstOperacao::umaMedia_releMensagemUmaVez()
{
    TBancada b;
    b.Calibra();
    // With one average per result, a single reading completes the mean.
    b.estado.Medias = 1;
    b.entradas.SaidaAtiva = true;
    b.entradas.ModeloSaida = QStringLiteral("%GRS1;%GRS2\\r");
    b.op.Inicia();
    b.op.ZeraMedias();

    // At 100 mm, 60 and 40 g·mm are 0.6 g and 0.4 g, inside the 1 g limit, so plane 1 is approved.
    const Complexo u1 = Polar(60, 10), u2 = Polar(40, 200);  // within 1 g at 100 mm
    b.EnviaDesbalanceamento(u1, u2);
    QCOMPARE(b.interface.Escritas, QList<QByteArray>{"RELE0\r"});
    QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 1/1"));
    QCOMPARE(b.op.Tela.LabelRotacaoMain, QStringLiteral("1500 RPM"));
    QCOMPARE(b.op.Tela.lblEstab, QStringLiteral(" Estabilização OK"));
    QCOMPARE(b.op.Tela.StatusPaneMess, QStringLiteral("Rotação OK"));
    QVERIFY(Residuo(u1, b.m1) < 1e-3);
    QVERIFY(Residuo(u2, b.m2) < 1e-3);
    QCOMPARE(b.m1.FInfo1, QStringLiteral("Plano 1\rAprovado"));
    QVERIFY(b.m1.FResultado.startsWith(QStringLiteral("Adicionar 0.")));
    QVERIFY(b.saida.Escritas.isEmpty());

    // A second identical reading sends RELE1 and one output line, and marks the mean as concluded.
    // The template's backslash-r text ends as a real carriage return.
    b.EnviaDesbalanceamento(u1, u2);
    QCOMPARE(b.interface.Escritas, (QList<QByteArray>{"RELE0\r", "RELE1\r"}));
    QCOMPARE(b.saida.Escritas.size(), 1);
    QVERIFY(b.saida.Escritas.front().endsWith('\r'));
    QVERIFY(b.estado.Contadores.MediaConcluida);

    // A much larger unbalance after the mean is concluded adds no relay command and no output, and
    // the count stays at 1/1.
    b.EnviaDesbalanceamento(Polar(900, 0), u2);
    QCOMPARE(b.interface.Escritas.size(), 2);
    QCOMPARE(b.saida.Escritas.size(), 1);
    QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 1/1"));
}

void TstOperacao::dezMedias_foraDaFaixaNaoConta()
{
    TBancada b;
    b.Calibra();
    b.estado.Medias = 10;
    b.op.Inicia();
    b.op.ZeraMedias();

    // Readings scattered round a mean unbalance: the correction is that of the vector mean.
    const Complexo u1 = Polar(600, 120), u2 = Polar(300, 320);
    for (int i = 0; i < 10; ++i) {
        // Ten noise vectors 36° apart sum to zero, and the model is linear. So the vector mean of
        // the ten readings equals the clean reading for u1 and u2.
        const Complexo ruido = Polar(40, 36.0 * i);
        b.EnviaDesbalanceamento(u1 + ruido, u2 - ruido);
        if (i == 2) {
            QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 3/10"));
            // A speed of 1700 against the 1500 reference is outside the accepted band. The reading
            // is not counted, and the status and pointer report the speed as above the reference.
            b.EnviaDesbalanceamento(u1, u2, 1700);  // out of band: not counted
            QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 3/10"));
            QCOMPARE(b.op.Tela.StatusPaneMess, QStringLiteral("Rotação acima da Referência"));
            QCOMPARE(b.op.Tela.Indicador.Ponteiro, TPonteiroRotacao::tsTriangleRight);
        }
    }
    QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 10/10"));
    QCOMPARE(b.interface.Escritas, QList<QByteArray>{"RELE0\r"});
    QVERIFY(Residuo(u1, b.m1) < 1e-3);
    QVERIFY(Residuo(u2, b.m2) < 1e-3);
    // 600 g·mm at 100 mm is 6 g, above the 1 g limit, so the panel shows the plane name without
    // the approval.
    QCOMPARE(b.m1.FInfo1, QStringLiteral("Plano 1"));  // 6 g to add: fails

    b.EnviaDesbalanceamento(u1, u2);
    // An eleventh reading brings a second RELE0. Nothing reaches the output port because
    // SaidaAtiva was never set.
    QCOMPARE(b.interface.Escritas, (QList<QByteArray>{"RELE0\r", "RELE0\r"}));
    QVERIFY(b.saida.Escritas.isEmpty());  // "Ativa" unticked
}

void TstOperacao::rotacaoImpossivel_registroRecusado()
{
    TBancada b;
    b.Calibra();
    b.estado.Medias = 10;
    b.op.Inicia();
    b.op.ZeraMedias();
    const Complexo u1 = Polar(600, 120), u2 = Polar(300, 320);
    b.EnviaDesbalanceamento(u1, u2);
    QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 1/10"));

    // Speeds no station has: the record is dropped before the speed reaches the gauges, the band
    // or the average; what was shown stays.
    for (const QByteArray rpm : {"2000000000", "3e9", "-1500", "1000001"}) {
        b.Envia("G" + rpm + "\r");
        // The reading is built at 0 rpm and its E0 field is swapped for the bad speed, so the
        // vector fields stay well formed.
        b.Envia(Leitura(b.rotor.V1(u1, u2), b.rotor.V2(u1, u2), 0).replace("E0\r", "E" + rpm + "\r"));
        QCOMPARE(b.estado.Rotacao, 1500.0f);
        QCOMPARE(b.op.Tela.LabelRotacaoMain, QStringLiteral("1500 RPM"));
        QCOMPARE(b.op.Tela.Indicador.Posicao, 1500);
        QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 1/10"));
    }

    // Calibration mode: an absurd speed never becomes the reference nor the gauges' range.
    b.entradas.Calibrando = true;
    b.entradas.LerVetores = true;
    b.entradas.Pagina = TPaginaCalibracao::TabBal2SM;
    b.Envia("E2000000000\r");
    QCOMPARE(b.estado.RotacaoReferencia, 1500.0f);
    b.Envia("E1000000\r");
    // A 1000000 rpm reference is accepted, and the gauge maximum is 125% of it: 1000000 × 1.25 =
    // 1250000. The same ratio gives 1250 for 1000 in the calibration test.
    QCOMPARE(b.estado.RotacaoReferencia, 1000000.0f);
    QCOMPARE(b.op.Tela.Indicador.Maximo, 1250000);
}

void TstOperacao::partidaSilenciosa_textosNoQuartoTique()
{
    TBancada b;
    b.estado.Medias = 10;
    b.op.Inicia();
    b.op.Tela.LabelRotacaoMain = QStringLiteral("1500 RPM");
    // Three ticks without speed, with the interface found, change nothing on screen and send
    // nothing.
    for (int tique = 1; tique <= 3; ++tique)
        b.op.TimerTempoportaTimer(b.entradas, true);
    QCOMPARE(b.op.Tela.LabelRotacaoMain, QStringLiteral("1500 RPM"));
    QVERIFY(b.interface.Escritas.isEmpty());

    // The fourth tick clears the speed and moves the last one to LabelRotacao. It also resets the
    // average to 0/10 and sends RELE0.
    b.op.TimerTempoportaTimer(b.entradas, true);
    QCOMPARE(b.op.Tela.LabelRotacaoMain, QStringLiteral("0 RPM"));
    QCOMPARE(b.op.Tela.LabelRotacao, QStringLiteral("1500 RPM"));
    QCOMPARE(b.op.Tela.lblEstab, QStringLiteral(" Sem rotação..."));
    QCOMPARE(b.op.Tela.StatusPaneMess, QStringLiteral("Sem k0 (7)"));
    QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 0/10"));
    QCOMPARE(b.interface.Escritas, QList<QByteArray>{"RELE0\r"});
    QCOMPARE(b.estado.Contadores.ContaMedias, 0);
    QVERIFY(!b.estado.Contadores.MediaConcluida);
}

void TstOperacao::rearme_buscaPortaAposTempo()
{
    TBancada b;
    // TempoRearme counts ticks without a speed record. The ninth tick asks for nothing, and the
    // tenth calls AoBuscarPorta.
    b.entradas.TempoRearme = 10;
    for (int s = 0; s < 9; ++s)
        b.op.TimerTempoportaTimer(b.entradas, false);
    QCOMPARE(b.buscas, 0);
    b.op.TimerTempoportaTimer(b.entradas, false);
    QCOMPARE(b.buscas, 1);
    QCOMPARE(b.op.Tela.StatusPaneMess, QStringLiteral("Aguardando Rotação"));
    QCOMPARE(b.op.Tela.StatusPaneCalibra, QStringLiteral("Aguardando Rotação"));

    // A speed record restarts the count; a fixed port or typed values never search.
    b.Envia("G1200\r");
    for (int s = 0; s < 9; ++s)
        b.op.TimerTempoportaTimer(b.entradas, false);
    QCOMPARE(b.buscas, 1);
    b.entradas.FixarPorta = true;
    for (int s = 0; s < 30; ++s)
        b.op.TimerTempoportaTimer(b.entradas, false);
    b.entradas.FixarPorta = false;
    b.entradas.DigitarValores = true;
    for (int s = 0; s < 30; ++s)
        b.op.TimerTempoportaTimer(b.entradas, false);
    QCOMPARE(b.buscas, 1);
    b.entradas.DigitarValores = false;
    for (int s = 0; s < 30; ++s)
        b.op.TimerTempoportaTimer(b.entradas, true);  // interface found
    QCOMPARE(b.buscas, 1);

    // A search under way is left alone however long it takes; the count restarts when it ends.
    for (int s = 0; s < 30; ++s)
        b.op.TimerTempoportaTimer(b.entradas, false, true);
    QCOMPARE(b.buscas, 1);
    for (int s = 0; s < 9; ++s)
        b.op.TimerTempoportaTimer(b.entradas, false);
    QCOMPARE(b.buscas, 1);
    b.op.TimerTempoportaTimer(b.entradas, false);
    QCOMPARE(b.buscas, 2);
}

void TstOperacao::residualInicial_subtraido()
{
    TBancada b;
    b.Calibra();
    b.estado.Medias = 1;
    // r1 and r2 are added to the readings. With UsarResidualInicial set, the stored vectors are
    // taken off before the correction, so the meters match the true unbalance.
    b.entradas.UsarResidualInicial = true;
    // A run-out seen on both planes whatever the unbalance, measured on the residual page.
    const Complexo r1 = Polar(3, 45), r2 = Polar(2, 300);
    b.estado.VetorRI1 = {static_cast<float>(std::abs(r1)), static_cast<float>(Fase(r1))};
    b.estado.VetorRi2 = {static_cast<float>(std::abs(r2)), static_cast<float>(Fase(r2))};
    b.op.ZeraMedias();

    const Complexo u1 = Polar(400, 200), u2 = Polar(250, 10);
    b.Envia(Leitura(b.rotor.V1(u1, u2) + r1, b.rotor.V2(u1, u2) + r2, 1500));
    QVERIFY(Residuo(u1, b.m1) < 1e-3);
    QVERIFY(Residuo(u2, b.m2) < 1e-3);

    // Unticked, the next reading keeps the run-out in it.
    b.entradas.UsarResidualInicial = false;
    b.op.ZeraMedias();
    b.Envia(Leitura(b.rotor.V1(u1, u2) + r1, b.rotor.V2(u1, u2) + r2, 1500));
    // Left in, the run-out moves plane 1's correction by more than 5% of the unbalance.
    QVERIFY(Residuo(u1, b.m1) > 0.05);
}

void TstOperacao::calibracao_preenchePaginaNormalizada()
{
    TBancada b;
    b.estado.Medias = 2;
    b.entradas.Calibrando = true;
    b.entradas.LerVetores = true;
    b.op.ZeraMedias();

    // The run without trial mass sets the reference speed.
    b.entradas.Pagina = TPaginaCalibracao::TabBal2SM;
    // The 1000 rpm run becomes the reference, and the gauges span 75% to 125% of it, 750 to 1250.
    // Amplitudes are written with two decimals and phases as whole degrees.
    b.Envia("A1.5\rB30\rC2.25\rD300\rE1000\r");
    QCOMPARE(b.estado.RotacaoReferencia, 1000.0f);
    QCOMPARE(b.op.Tela.LabelRPMRef, QStringLiteral("1000 RPM"));
    QCOMPARE(b.op.Tela.Indicador.Minimo, 750);
    QCOMPARE(b.op.Tela.IndicadorCalibracao.Maximo, 1250);
    QCOMPARE(b.campos, (QList<QPair<QString, QString>>{{"NumIOA1SM", "1.50"}, {"NumIOF1SM", "30"},
                                                      {"NumIOA2SM", "2.25"}, {"NumIOF2SM", "300"}}));
    // With two averages per page, one reading fills the fields but does not release reading yet.
    QCOMPARE(b.liberacoesLer, 0);

    // A trial-mass run at 900 rpm is brought to the reference: × (1000/900)².
    b.op.ZeraMedias();
    b.campos.clear();
    b.entradas.Pagina = TPaginaCalibracao::TabBAl2PM1;
    // At 900 rpm the amplitudes are multiplied by (1000 / 900)² ≈ 1.2346, so 0.81 gives 1.00 and
    // 0.405 gives 0.50. Phases are not scaled: 89.6 shows as 90 and 10.4 as 10. Each reading
    // writes four fields, and the second completes the mean and releases reading once.
    b.Envia("A0.81\rB89.6\rC0.405\rD10.4\rE900\r");
    b.Envia("A0.81\rB89.6\rC0.405\rD10.4\rE900\r");
    QCOMPARE(b.campos.size(), 8);
    QCOMPARE(b.campos.mid(4), (QList<QPair<QString, QString>>{{"NumIOA1M1", "1.00"}, {"NumIOF1M1", "90"},
                                                             {"NumIOA2M1", "0.50"}, {"NumIOF2M1", "10"}}));
    QCOMPARE(b.liberacoesLer, 1);
    QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 2/2"));
    QCOMPARE(b.estado.RotacaoReferencia, 1000.0f);

    // Under pt-BR the amplitudes carry a comma.
    DefineFormatoLocal(FormatoPtBR());
    b.op.ZeraMedias();
    b.campos.clear();
    b.entradas.Pagina = TPaginaCalibracao::TabBAl2PM2;
    b.Envia("A0.81\rB0\rC0.81\rD180\rE900\r");
    QCOMPARE(b.campos.front(), qMakePair(QStringLiteral("NumIOA1M2"), QStringLiteral("1,00")));
}

void TstOperacao::calibracao_rotacaoZeroIgnorada()
{
    TBancada b;
    b.estado.Medias = 2;
    b.estado.RotacaoReferencia = 1000;
    b.entradas.Calibrando = true;
    b.entradas.LerVetores = true;
    b.entradas.Pagina = TPaginaCalibracao::TabBAl2PM1;
    b.op.ZeraMedias();
    // At 0 rpm the ratio to the reference has no finite value. Nothing is written or counted,
    // though the average vector still holds amplitude 1.
    b.Envia("A1\rB0\rC1\rD0\rE0\r");
    QVERIFY(b.campos.isEmpty());
    QCOMPARE(b.estado.Contadores.ContaMedias, 0);
    QCOMPARE(b.estado.VetorMedioP1.Vin.Amp, 1.0f);
}

void TstOperacao::fantasma_soVisivelEAposPrimeiroResultado()
{
    TBancada b;
    b.Calibra();
    b.estado.Medias = 1;
    // Plane 2's meter is hidden, so it never receives a ghost.
    b.m2.FVisivel = false;
    b.op.Inicia();
    b.op.ZeraMedias();

    const Complexo u1 = Polar(300, 40), u2 = Polar(200, 100);
    b.EnviaDesbalanceamento(u1, u2);
    // The ghost shows the previous concluded result. After the mean concludes, the next reading
    // draws the last amplitude as the ghost, with its phase in whole degrees.
    QCOMPARE(b.m1.FGhostAmplitude, 0.0f);  // no previous result yet
    b.EnviaDesbalanceamento(u1, u2);       // concludes
    const float amplitude1 = b.m1.FAmplitude;
    b.op.ZeraMedias();
    b.EnviaDesbalanceamento(Polar(50, 0), Polar(50, 0));
    QCOMPARE(b.m1.FGhostAmplitude, amplitude1);
    QCOMPARE(b.m1.FGhostPhase, std::nearbyint(b.m1.FGhostPhase));
    QCOMPARE(b.m2.FGhostAmplitude, 0.0f);  // hidden meter
    QVERIFY(b.estado.GhostFilled);
}

void TstOperacao::comandosSaida_balanceEResultado()
{
    TBancada b;
    b.Calibra();
    b.estado.Medias = 1;
    // %ROT is replaced by the speed, here in five digits: 1500 gives 01500.
    b.entradas.ModeloSaida = QStringLiteral("R%ROT\\r");
    TComandosSaida comandos(b.link);
    comandos.AoBalance = [&] { b.op.ZeraMedias(); };
    comandos.AoResultado = [&] { b.op.EnviaResultado(b.entradas); };
    b.op.Inicia();

    b.Envia("E1500\r");
    // RESULTADO sends the current result to the output port even with SaidaAtiva off, and BALANCE
    // restarts the average at 0/1.
    comandos.Recebe("RESULTADO\r\n");
    QCOMPARE(b.saida.Escritas, QList<QByteArray>{"R01500\r"});
    comandos.Recebe("BALANCE\r\n");
    QCOMPARE(b.op.Tela.lblMedia, QStringLiteral("Media 0/1"));
    QCOMPARE(b.estado.Contadores.ContaMedias, 0);
}

void TstOperacao::raio_linkadoRefazOsDoisPlanos()
{
    TBancada b;
    b.Calibra();
    b.estado.Medias = 1;
    b.op.ZeraMedias();
    // These are the calibration's own base unbalances, so both planes show a nonzero correction.
    b.EnviaDesbalanceamento(Polar(800, 30), Polar(500, 250));
    const float antes1 = b.m1.FAmplitude;
    const float antes2 = b.m2.FAmplitude;

    b.entradas.Linkar2Planos = true;
    b.m1.FBotaoRaio = true;
    // The answer 200 doubles the 100 mm radius, so the mass halves (m × 100 = m' × 200). With the
    // planes linked, both meters change, and the radius button is released.
    FDialogos->RespostasTexto.push_back(QStringLiteral("200"));
    b.op.RightClick(1, b.entradas);
    const auto pergunta = FDialogos->ChamadasDo(TDialogosTeste::TTipo::Entrada).front();
    QCOMPARE(pergunta.Titulo, QStringLiteral("Raio de Correção"));
    QCOMPARE(pergunta.Texto, QStringLiteral("Usar este raio (mm) para correção"));
    QCOMPARE(pergunta.Padrao, QStringLiteral("100.00"));
    QCOMPARE(b.m1.FRaioC_, 200.0f);
    QCOMPARE(b.m2.FRaioC_, 200.0f);
    QVERIFY(std::fabs(b.m1.FAmplitude - antes1 / 2) < 1e-4 * antes1);
    QVERIFY(std::fabs(b.m2.FAmplitude - antes2 / 2) < 1e-4 * antes2);
    QVERIFY2(b.m2.FResultado.endsWith(QStringLiteral(" no raio 200 mm")), qPrintable(b.m2.FResultado));
    QVERIFY(!b.m1.FBotaoRaio);
}

void TstOperacao::raio_textoInvalidoNadaMuda()
{
    TBancada b;
    b.entradas.TextoRaioM1 = QStringLiteral("120");
    b.m1.FBotaoRaio = true;
    // "12a" is not a number, so one message is shown and the radius stays. The button also stays
    // down. The dialog's default came from TextoRaioM1.
    FDialogos->RespostasTexto.push_back(QStringLiteral("12a"));
    b.op.RightClick(1, b.entradas);
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Entrada).front().Padrao, QStringLiteral("120"));
    QCOMPARE(FDialogos->Mensagens().size(), 1);
    QCOMPARE(b.m1.FRaioC_, 0.0f);
    QVERIFY(b.m1.FBotaoRaio);

    // An empty reply acts as a cancel.
    FDialogos->RespostasTexto.push_back(std::nullopt);  // cancel releases the button
    b.op.RightClick(1, b.entradas);
    QVERIFY(!b.m1.FBotaoRaio);
}

void TstOperacao::pesoPadrao_semPesoAvisa()
{
    TBancada b;
    b.m1.FAmplitude = 5;
    b.m1.FBotaoPeso = true;
    // With no washer weight from calibration, the click only warns.
    b.entradas.PesoPadrao = 0;
    b.op.PesoPadraoClick(1, b.entradas);
    QCOMPARE(FDialogos->Mensagens(), QStringList{QStringLiteral("Informe o peso da arruela na calibração!")});
    QCOMPARE(FDialogos->Chamadas.front().Titulo, QStringLiteral("Informação"));

    // At 2.5 per unit, 5 / 2.5 gives 2.00 units, and the meter's weight is set to 2.5. No second
    // message is shown.
    b.entradas.PesoPadrao = 2.5;
    b.m1.FPesoPadrao = 0;
    b.op.PesoPadraoClick(1, b.entradas);
    QCOMPARE(b.m1.FPesoPadrao, 2.5f);
    QVERIFY(b.m1.FResultado.startsWith(QStringLiteral("Adicionar 2.00 unidades\r")));
    QCOMPARE(FDialogos->Mensagens().size(), 1);
}

void TstOperacao::refinaManual_validade()
{
    TBancada b;
    b.Calibra();
    b.m1.FAmplitude = 7;
    // The call with phase 400 is rejected: the amplitude stays 7 and the relay gets nothing.
    b.op.RefinaManual(1, 400, 1, 0, b.entradas);  // phase 400: nothing happens
    QCOMPARE(b.m1.FAmplitude, 7.0f);
    QVERIFY(b.interface.Escritas.isEmpty());

    const Complexo u1 = Polar(300, 60), u2 = Polar(100, 300);
    const Complexo v1 = b.rotor.V1(u1, u2), v2 = b.rotor.V2(u1, u2);
    // Typing '5' only edits the field. Enter (13) applies the four values, which gives the full
    // correction, turns the previous 7 into the ghost and sends RELE0.
    QVERIFY(!b.op.VectorKeyPress('5', std::abs(v1), Fase(v1), std::abs(v2), Fase(v2), b.entradas));
    QCOMPARE(b.m1.FAmplitude, 7.0f);
    QVERIFY(b.op.VectorKeyPress(13, std::abs(v1), Fase(v1), std::abs(v2), Fase(v2), b.entradas));
    QVERIFY(Residuo(u1, b.m1) < 1e-3);
    QCOMPARE(b.m1.FGhostAmplitude, 7.0f);
    QCOMPARE(b.interface.Escritas, QList<QByteArray>{"RELE0\r"});
    QVERIFY(b.estado.GhostFilled);

    // One plane, bearing 2: a zero vector is valid and gets the calibration run's correction.
    TDadosCalibracao& d = b.entradas.Calibracao;
    // In one-plane mode on bearing 2, the expected mass is the calibration's trial mass scaled by
    // A2SM over the solved effect E.
    b.entradas.Modo = TModoPlanos::Mancal2;
    QCOMPARE(CalculaUmPlano(b.estado.EfeitoUmPlano, b.op.DadosSolver(b.entradas), b.estado.Valores, b.estado.ISO1940).Status,
             TStatusSolucao::Ok);
    const float esperado = b.estado.Valores.Gramas.Final[2];
    b.m2.FAmplitude = 0;
    b.op.RefinaManual(5, 5, 0, 0, b.entradas);
    QCOMPARE(b.m2.FAmplitude, esperado);
    QCOMPARE(b.estado.Valores.Gramas.Final[2], static_cast<float>(d.PesoM2 * d.A2SM / b.estado.EfeitoUmPlano.E));
}

void TstOperacao::valorInicial_soPlanosEmUso()
{
    TBancada b;
    TValoresBalanceamento& v = b.estado.Valores;
    v.Gramas.Final[1] = 1; v.Gramas.Final[2] = 2;
    v.Fase.Final[2] = 30; v.gmm.Final[2] = 200; v.ISOG.Final[2] = 4;
    v.Gramas.Inicial[1] = 9;
    b.entradas.Modo = TModoPlanos::Mancal2;

    // Answering No leaves the initial value at 0.
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Nao);
    // In bearing 2 mode only plane 2's initial values are copied from the final ones; plane 1
    // keeps its 9.
    b.op.tlbtnValorInicialClick(b.entradas);
    QCOMPARE(v.Gramas.Inicial[2], 0.0f);
    const auto pergunta = FDialogos->Chamadas.front();
    QCOMPARE(pergunta.Texto, QStringLiteral("Definir este valor como inicial?"));
    QCOMPARE(pergunta.Titulo, QStringLiteral("Confirmação"));
    QCOMPARE(pergunta.Icone, TIconeMensagem::Pergunta);
    QCOMPARE(pergunta.Botoes, TBotaoMensagem::Sim | TBotaoMensagem::Nao);

    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Sim);
    b.op.tlbtnValorInicialClick(b.entradas);
    QCOMPARE(v.Gramas.Inicial[2], 2.0f);
    QCOMPARE(v.Fase.Inicial[2], 30.0f);
    QCOMPARE(v.gmm.Inicial[2], 200.0f);
    QCOMPARE(v.ISOG.Inicial[2], 4.0f);
    QCOMPARE(v.Gramas.Inicial[1], 9.0f);  // bearing 1 not in use
}

void TstOperacao::valorFinal_gravaCancelaEFalha()
{
    TBancada b;
    int atualizacoes = 0;
    // Counts data-file writes only; a cancelled or failed save leaves the count alone.
    b.op.AoGravarDados = [&] { ++atualizacoes; };
    b.entradas.TextoPesoRotor = QStringLiteral("10");
    b.entradas.Modo = TModoPlanos::Mancal1;
    QTemporaryDir pasta;

    // No file name is queued, so the save dialog returns as cancelled.
    b.op.tlbtnValorFinalClick(b.entradas);  // cancelled
    const auto dialogo = FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).front();
    QCOMPARE(dialogo.Opcoes.Filtro, QStringLiteral("Arquivo de Dados VX580|*.BalDados"));
    QCOMPARE(dialogo.Opcoes.ExtensaoPadrao, QStringLiteral(".BalDados"));
    QCOMPARE(dialogo.Opcoes.NomeInicial, QStringLiteral("*.BalDados"));
    QVERIFY(dialogo.Opcoes.ConfirmaSobrescrever);
    QCOMPARE(atualizacoes, 0);

    // Before any correction: zeros, both planes, one-plane mode on bearing 1.
    const QString arquivo = pasta.filePath(QStringLiteral("job.BalDados"));
    FDialogos->RespostasArquivo.push_back(arquivo);
    b.op.tlbtnValorFinalClick(b.entradas);
    QCOMPARE(atualizacoes, 1);
    TRelatorio r;
    QString erro;
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QCOMPARE(r.Gramas.Final[1], 0.0f);
    QCOMPARE(r.PesoRotor, 10.0f);
    QVERIFY(!r.DoisPlanos);
    QCOMPARE(r.PlanoUsado, std::uint8_t(1));
    QVERIFY(r.DataHora.isValid() && !r.DataDoArquivo);

    // After a two-plane job, a one-plane job on bearing 1 whose initial value was never taken: the
    // other plane and the initial values are empty, not the earlier job's or 0; the verdict is the
    // one the relay got, on the unrounded masses.
    TValoresBalanceamento& v = b.op.Estado().Valores;
    v.Gramas.Final[2] = 5;
    v.Gramas.Ideal[2] = 9;
    v.Gramas.Inicial[1] = 7;
    // Both masses would show as 3.91, but the verdict compares unrounded values: 3.906 against a
    // 3.914 limit is approved. Plane 2 lies outside one-plane mode, so its verdict is empty.
    v.Gramas.Final[1] = 3.906f;
    v.Gramas.Ideal[1] = 3.914f;
    FDialogos->RespostasArquivo.push_back(arquivo);
    b.op.tlbtnValorFinalClick(b.entradas);
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QVERIFY(std::isnan(r.Gramas.Final[2]));
    QVERIFY(std::isnan(r.Gramas.Inicial[1]));
    QCOMPARE(r.Aprovado[0], std::optional<bool>(true));
    QVERIFY(!r.Aprovado[1]);
    // Taking the initial value now copies Final[1] into Inicial[1], so the file keeps 3.906 within
    // its precision.
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Sim);
    b.op.tlbtnValorInicialClick(b.entradas);
    FDialogos->RespostasArquivo.push_back(arquivo);
    b.op.tlbtnValorFinalClick(b.entradas);
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QVERIFY(std::fabs(r.Gramas.Inicial[1] - 3.906f) < 0.005f);

    // A folder that is a file: the operator is told which file could not be written.
    const QString impossivel = arquivo + QStringLiteral("/outro.BalDados");
    // The path puts a folder under an existing file, so the write fails. The update count stays at
    // 3, and the message names the path in native form.
    FDialogos->RespostasArquivo.push_back(impossivel);
    b.op.tlbtnValorFinalClick(b.entradas);
    QCOMPARE(atualizacoes, 3);
    QCOMPARE(FDialogos->Mensagens().size(), 2);   // the initial value's question, then the failure
    QVERIFY(FDialogos->Mensagens().last().contains(QDir::toNativeSeparators(impossivel)));
}

VX520_TEST_MAIN(TstOperacao)
#include "tst_Operacao.moc"
