#include "Calibracao.h"
#include "DialogosTeste.h"
#include "LeitorRegistros.h"
#include "Localidade.h"
#include "MedidorTeste.h"
#include "ModeloRotor.h"
#include "ProtocoloInterface.h"
#include "TesteBase.h"

#include <cmath>
#include <complex>

// A whole calibration through the main window's intake and the calibration logic, fed page by
// page with the records of the simulated interface, then a balancing run on the same rotor.
class TstCalibracaoSimulada : public TTesteBase
{
    Q_OBJECT

private slots:
    void calibracaoCorrigeORotorDoModelo();
    void avisoAntesDeUsarCalibracaoFraca_data();
    void avisoAntesDeUsarCalibracaoFraca();
    void dispersaoSoEnquantoOCampoGuardaAMedia();
};

namespace {

struct TBancada
{
    TBancada()
        : operacao(estado, m1, m2)
        , calibracao(operacao)
        , leitor(estadoLink)
    {
        operacao.ComPort = &porta;
        leitor.AoRegistro = [this](const TRegistro& r) {
            TEntradasOperacao entradas;
            calibracao.PreencheEntradas(entradas);
            operacao.ProcessaLeitura(r, entradas);
        };
    }

    void Leitura() { leitor.Processa(protocolo.FormataLeitura(rotor.Leitura())); }

    // One run on a page: the read button goes down and readings arrive until the average is
    // complete and the intake releases it.
    bool Corrida(TPaginaCalibra pagina)
    {
        calibracao.PageCalibraChange(pagina);
        if (!calibracao.Valores.SpeedButtonLerEnabled)
            return false;
        calibracao.Valores.SpeedButtonLerDown = true;
        calibracao.SpeedButtonLerClick();
        for (int i = 0; i < 50 && calibracao.Valores.SpeedButtonLerDown; ++i)
            Leitura();
        return !calibracao.Valores.SpeedButtonLerDown;
    }

    TModeloRotor rotor;
    TProtocoloInterface protocolo;
    TEstadoBalanceamento estado;
    TMedidorTeste m1, m2;
    TPortaTeste porta;
    TOperacao operacao;
    TCalibracao calibracao;
    TEstadoLink estadoLink;
    TLeitorRegistros leitor;
};

// The correction that cancels the model's unbalance of plane p at radius r: mass and angle.
std::pair<double, double> Verdade(const TModeloRotor& rotor, int p, double raio)
{
    const std::complex<double> correcao = -rotor.Desbalanceamento(p) / raio;
    double angulo = std::arg(correcao) * 180 / M_PI;
    if (angulo < 0)
        angulo += 360;
    return {std::abs(correcao), angulo};
}

double DiferencaAngular(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

// The calibration window opened on the default rotor at 2400 rpm, four readings per average,
// noise as given, and its data filled in: G 6.3, a 10 kg rotor, the given trial masses (grams at
// 0° and 100 mm).
void Prepara(TBancada& b, double peso1, double peso2, double ruido)
{
    b.rotor.FixaRotacao(2400);
    if (ruido > 0)
        b.rotor.DefineRuido({ruido, ruido * 100, 0.5}, 7);
    b.estado.Medias = 4;
    b.operacao.Inicia();
    TCalibracao& c = b.calibracao;
    c.Contexto.InterfaceConectada = true;
    c.tlbtnCalibrarDown = true;
    c.FormShow();
    c.Valores.ComboBoxISO = QStringLiteral("6,3");
    c.Valores.NumIOPesoRotor = QStringLiteral("10");
    c.Valores.NumIORPMTrabalho = QStringLiteral("2400");
    for (const int p : {1, 2}) {
        *c.Valores.Campo(QStringLiteral("NumIOPesoM%1").arg(p)) = TextoValor(p == 1 ? peso1 : peso2);
        *c.Valores.Campo(QStringLiteral("NumIOAnguloM%1").arg(p)) = QStringLiteral("0");
        *c.Valores.Campo(QStringLiteral("NumIORaioM%1").arg(p)) = QStringLiteral("100");
    }
}

} // namespace

void TstCalibracaoSimulada::calibracaoCorrigeORotorDoModelo()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TBancada b;
    Prepara(b, 10, 10, 0);
    TCalibracao& c = b.calibracao;

    QVERIFY(b.Corrida(TPaginaCalibra::TabBal2SM));
    QCOMPARE(b.estado.RotacaoReferencia, 2400.0f);
    QCOMPARE(b.operacao.Tela.LabelRPMRef, QStringLiteral("2400 RPM"));
    QCOMPARE(b.operacao.Tela.lblMedia, QStringLiteral("Media 4/4"));
    const TVibracaoPlano semMassa = TModeloRotor::Vetor(b.rotor.Vibracao(1));
    QCOMPARE(c.Valores.NumIOF1SM, QString::number(std::lround(semMassa.Fase)));

    b.rotor.AdicionaMassa(1, 10, 0, 100);
    QVERIFY(b.Corrida(TPaginaCalibra::TabBAl2PM1));
    QCOMPARE(c.Valores.StatusPaneCalibra, QStringLiteral("Colocar peso de prova no plano 1"));
    b.rotor.RemoveMassas(1);
    b.rotor.AdicionaMassa(2, 10, 0, 100);
    QVERIFY(b.Corrida(TPaginaCalibra::TabBAl2PM2));
    b.rotor.RemoveMassas(2);

    TEntradasOperacao entradas;
    TOpcoesFimCalibra opcoes;
    opcoes.MediasDaCaixa = 4;
    opcoes.MostrarRetirarPeso = true;
    const TResultadoFimCalibra fim = c.FimCalibraClick(entradas, opcoes);
    QVERIFY(fim.Concluida);
    QVERIFY(!c.Visivel);
    QVERIFY(!c.tlbtnCalibrarDown);
    QCOMPARE(dialogos.Mensagens(), QStringList{QStringLiteral("Retirar peso de prova!")});
    QCOMPARE(b.m1.FRaioC_, 100.0f);
    QVERIFY(qAbs(b.estado.Valores.Gramas.Ideal[1] - 1.253f) < 0.01f);   // G 6.3, 10 kg, 2400 rpm, 100 mm

    // The first correction is the one for the run without trial mass: the model's truth, within
    // the whole degrees and two decimals the fields hold.
    for (const int p : {1, 2}) {
        const auto [massa, angulo] = Verdade(b.rotor, p, 100);
        IMedidor& m = b.operacao.Medidor(p);
        QVERIFY2(qAbs(m.Amplitude() - massa) < 0.02 * massa, qPrintable(QStringLiteral("plano %1: %2 g, esperado %3 g").arg(p).arg(m.Amplitude()).arg(massa)));
        QVERIFY2(DiferencaAngular(m.Phase(), angulo) <= 1.5, qPrintable(QStringLiteral("plano %1: %2°, esperado %3°").arg(p).arg(m.Phase()).arg(angulo)));
        QVERIFY(b.estado.Valores.gmm.Inicial[p] > 0);
    }
    QVERIFY(b.m1.FResultado.startsWith(QStringLiteral("Adicionar ")));
    QCOMPARE(b.m1.FInfo1, QStringLiteral("Plano 1"));   // not approved yet

    // Balancing: the correction applied to the model, a new average in normal mode.
    for (const int p : {1, 2})
        b.rotor.AdicionaMassa(p, b.operacao.Medidor(p).Amplitude(), b.operacao.Medidor(p).Phase(), 100);
    b.operacao.ZeraMedias();
    for (int i = 0; i < 6; ++i)
        b.Leitura();
    QCOMPARE(b.m1.FInfo1, QStringLiteral("Plano 1\rAprovado"));
    QCOMPARE(b.m2.FInfo1, QStringLiteral("Plano 2\rAprovado"));
    QCOMPARE(b.porta.Escritas.last(), QByteArray("RELE1\r"));
    for (const int p : {1, 2})
        QVERIFY(std::abs(b.rotor.Desbalanceamento(p)) < 0.05 * 1800);
}

namespace {

// A two-plane calibration of the default rotor with the given trial masses (grams at 0° and
// 100 mm), four readings per average, noise as given.
void Calibra(TBancada& b, double peso1, double peso2, double ruido)
{
    Prepara(b, peso1, peso2, ruido);
    QVERIFY(b.Corrida(TPaginaCalibra::TabBal2SM));
    b.rotor.AdicionaMassa(1, peso1, 0, 100);
    QVERIFY(b.Corrida(TPaginaCalibra::TabBAl2PM1));
    b.rotor.RemoveMassas(1);
    b.rotor.AdicionaMassa(2, peso2, 0, 100);
    QVERIFY(b.Corrida(TPaginaCalibra::TabBAl2PM2));
    b.rotor.RemoveMassas(2);
}

} // namespace

void TstCalibracaoSimulada::avisoAntesDeUsarCalibracaoFraca_data()
{
    QTest::addColumn<double>("peso1");
    QTest::addColumn<double>("peso2");
    QTest::addColumn<double>("ruido");
    QTest::addColumn<bool>("usarAssimMesmo");
    QTest::addColumn<QString>("aviso");          // a part of the question; empty: no question
    QTest::addColumn<int>("paginaParaRefazer");

    QTest::newRow("boa: nenhuma pergunta") << 10.0 << 10.0 << 0.0 << true << QString() << 0;
    QTest::newRow("boa com ruído: nenhuma pergunta") << 10.0 << 10.0 << 0.01 << true << QString() << 0;
    QTest::newRow("prova minúscula no plano 2, refazer")
        << 10.0 << 0.5 << 0.0 << false << QStringLiteral("O peso de prova do plano 2 mudou a vibração em apenas ")
        << static_cast<int>(TPaginaCalibra::TabBAl2PM2);
    QTest::newRow("prova minúscula no plano 1, usar assim mesmo")
        << 0.5 << 10.0 << 0.0 << true << QStringLiteral("um peso de prova de ") << 0;
    QTest::newRow("leituras instáveis demais, refazer")
        << 10.0 << 10.0 << 0.25 << false << QStringLiteral("pouco se destaca da variação")
        << -1;
}

// "Finalizar" asks before a poor calibration is used: the answer "Não" keeps the calibration in
// effect and the window open on the trial page to redo, "Sim" goes on as before. A good
// calibration finishes without the question.
void TstCalibracaoSimulada::avisoAntesDeUsarCalibracaoFraca()
{
    QFETCH(double, peso1);
    QFETCH(double, peso2);
    QFETCH(double, ruido);
    QFETCH(bool, usarAssimMesmo);
    QFETCH(QString, aviso);
    QFETCH(int, paginaParaRefazer);

    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TBancada b;
    Calibra(b, peso1, peso2, ruido);
    if (QTest::currentTestFailed())
        return;
    TCalibracao& c = b.calibracao;
    dialogos.RespostasMensagem = {usarAssimMesmo ? TBotaoMensagem::Sim : TBotaoMensagem::Nao};
    TOpcoesFimCalibra opcoes;
    opcoes.MediasDaCaixa = 4;
    const TResultadoFimCalibra fim = c.FimCalibraClick(TEntradasOperacao{}, opcoes);

    const QList<TDialogosTeste::TChamada> perguntas = [&] {
        QList<TDialogosTeste::TChamada> r;
        for (const auto& m : dialogos.ChamadasDo(TDialogosTeste::TTipo::Mensagem))
            if (m.Titulo == QStringLiteral("Qualidade da calibração"))
                r << m;
        return r;
    }();
    if (aviso.isEmpty()) {
        QVERIFY2(perguntas.isEmpty(), qPrintable(perguntas.value(0).Texto));
        QVERIFY(fim.Concluida);
        QVERIFY(!c.Qualidade.Aviso);
        QVERIFY(c.Qualidade.UrrEsperado > 95);
        return;
    }
    QCOMPARE(perguntas.size(), 1);
    const TDialogosTeste::TChamada& p = perguntas.first();
    QVERIFY2(p.Texto.contains(aviso), qPrintable(p.Texto));
    QVERIFY(p.Texto.contains(QStringLiteral("Redução esperada do desbalanceamento na primeira correção: ")));
    QVERIFY(p.Texto.endsWith(QStringLiteral("Usar esta calibração assim mesmo?\n(Não: voltar e refazer a corrida com peso de prova.)")));
    QCOMPARE(p.Icone, TIconeMensagem::Pergunta);
    QCOMPARE(p.Botoes, TBotaoMensagem::Sim | TBotaoMensagem::Nao);
    QCOMPARE(fim.Concluida, usarAssimMesmo);
    if (usarAssimMesmo) {
        QVERIFY(c.Qualidade.Aviso);
        QVERIFY(!c.Visivel);
        QVERIFY(b.operacao.Medidor(1).Amplitude() > 0);
        return;
    }
    // Nothing of the calibration was used: no correction on the meters, the window open on the
    // trial page of the weak plane, ready to read again.
    QVERIFY(c.Visivel);
    QVERIFY(c.tlbtnCalibrarDown);
    QCOMPARE(b.operacao.Medidor(1).Amplitude(), 0.0f);
    QCOMPARE(b.estado.Valores.Gramas.Final[1], 0.0f);
    if (paginaParaRefazer >= 0)
        QCOMPARE(static_cast<int>(c.Valores.Pagina), paginaParaRefazer);
    QVERIFY(c.Valores.Pagina == TPaginaCalibra::TabBAl2PM1 || c.Valores.Pagina == TPaginaCalibra::TabBAl2PM2);
    QVERIFY(c.Valores.SpeedButtonLerEnabled);
}

// The spread of each run's average stays with its fields while they hold what the average wrote;
// a typed value, or a calibration file, has none.
void TstCalibracaoSimulada::dispersaoSoEnquantoOCampoGuardaAMedia()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TBancada b;
    Calibra(b, 10, 10, 0.02);
    if (QTest::currentTestFailed())
        return;
    const TIncertezasCalibracao lidas = b.calibracao.Incertezas();
    for (int corrida = 0; corrida < 3; ++corrida)
        for (const int p : {1, 2}) {
            QCOMPARE(lidas(corrida, p).Leituras, 4);
            QVERIFY(lidas(corrida, p).Dispersao > 0);
        }
    b.calibracao.Valores.NumIOF2M1 = QStringLiteral("123");
    const TIncertezasCalibracao digitada = b.calibracao.Incertezas();
    QCOMPARE(digitada(1, 2).Leituras, 0);
    QCOMPARE(digitada(1, 1).Leituras, 4);
}

VX520_TEST_MAIN(TstCalibracaoSimulada)
#include "tst_CalibracaoSimulada.moc"
