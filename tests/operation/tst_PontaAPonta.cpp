#include "AfComPort.h"
#include "CalibracaoIdeal.h"
#include "LeitorRegistros.h"
#include "Localidade.h"
#include "MedidorTeste.h"
#include "Operacao.h"
#include "PortaCom.h"
#include "SimuladorPty.h"
#include "TesteBase.h"

#include <QSignalSpy>

// The whole road of a reading, headless: the simulated interface on a pseudo-terminal, the serial
// port, the record parser and the intake; the relay command comes back to the simulator.
class TstPontaAPonta : public TTesteBase
{
    Q_OBJECT

private slots:
    void correcaoAprovadaFechaORele();
};

namespace {

constexpr int PortaSimulada = 44;

// Sends one reading and waits for its E record to reach the intake.
bool LeituraChega(TSimuladorPty& simulador, int& recebidos)
{
    const int antes = recebidos;
    if (!simulador.EnviaLeitura())
        return false;
    return QTest::qWaitFor([&] { return recebidos > antes; }, 5000);
}

QList<QByteArray> Reles(const TSimuladorPty& simulador)
{
    QList<QByteArray> reles;
    for (const QByteArray& c : simulador.ComandosRecebidos()) {
        if (c.startsWith("RELE"))
            reles << c;
    }
    return reles;
}

} // namespace

void TstPontaAPonta::correcaoAprovadaFechaORele()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(PortaSimulada));
    TModeloRotor& rotor = simulador.Modelo();
    rotor.FixaRotacao(1500);
    const double desbalanceamentoInicial = std::abs(rotor.Desbalanceamento(1));

    // Calibration from the model's three runs, as the calibration window would hold it.
    TEntradasOperacao entradas;
    entradas.Calibracao = CalibracaoIdeal(rotor, 10, 100);

    TEstadoBalanceamento estado;
    TMedidorTeste m1, m2;
    m1.FRaioC_ = m2.FRaioC_ = 100;
    TOperacao operacao(estado, m1, m2);
    QCOMPARE(CalculaCoeficientes(estado.Coeficientes, operacao.DadosSolver(entradas), estado.Valores, estado.ISO1940).Status,
             TStatusSolucao::Ok);
    estado.Valores.Gramas.Ideal[1] = estado.Valores.Gramas.Ideal[2] = 0.5f;
    estado.RotacaoReferencia = 1500;
    estado.Medias = 3;

    TAfComPort porta;
    porta.SetComNumber(PortaSimulada);
    porta.Open();
    TPortaComEscrita escrita(porta);
    operacao.ComPort = &escrita;
    TEstadoLink link;
    TLeitorRegistros leitor(link);
    int recebidos = 0;
    leitor.AoRegistro = [&](const TRegistro& r) {
        operacao.ProcessaLeitura(r, entradas);
        if (r.Tipo == u'E')
            ++recebidos;
    };
    QObject::connect(&porta, &TAfComPort::DataRecived, &porta, [&] { leitor.Processa(porta.ReadString()); });

    operacao.Inicia();
    operacao.ZeraMedias();
    for (int i = 0; i < 4; ++i)
        QVERIFY(LeituraChega(simulador, recebidos));
    QVERIFY(QTest::qWaitFor([&] { return Reles(simulador).size() == 2; }, 5000));
    QCOMPARE(Reles(simulador), (QList<QByteArray>{"RELE0", "RELE0"}));
    QCOMPARE(operacao.Tela.lblMedia, QStringLiteral("Media 3/3"));
    QCOMPARE(m1.FInfo1, QStringLiteral("Plano 1"));

    // The operator places the corrections the meters show; the next average approves the rotor.
    rotor.AdicionaMassa(1, m1.FAmplitude, m1.Phase(), m1.FRaioC_);
    rotor.AdicionaMassa(2, m2.FAmplitude, m2.Phase(), m2.FRaioC_);
    operacao.ZeraMedias();
    for (int i = 0; i < 4; ++i)
        QVERIFY(LeituraChega(simulador, recebidos));
    QVERIFY(QTest::qWaitFor([&] { return Reles(simulador).size() == 4; }, 5000));
    QCOMPARE(Reles(simulador).mid(2), (QList<QByteArray>{"RELE0", "RELE1"}));
    QCOMPARE(m1.FInfo1, QStringLiteral("Plano 1\rAprovado"));
    QCOMPARE(m2.FInfo1, QStringLiteral("Plano 2\rAprovado"));
    QVERIFY(std::abs(rotor.Desbalanceamento(1)) < 0.01 * desbalanceamentoInicial);
}

VX520_TEST_MAIN(TstPontaAPonta)
#include "tst_PontaAPonta.moc"
