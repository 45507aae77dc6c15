/*
 * Drives the main window offscreen against a simulated interface on a pseudo-terminal, with the
 * window's serial port opened on the simulator's registered number. The shared helpers set the
 * window up the way each test needs it. Calibra loads coefficients, masses, speed and radii.
 * AbreInterface opens the port. Reles picks the relay commands out of what the simulator received.
 * The order matters: the window is calibrated before the port opens and readings flow, so the
 * first records already find coefficients to turn into corrections. Other cases check the output
 * port answering commands, and the port search finding the interface again after the simulator is
 * destroyed and remade on another number.
 */
#include "AdvTrackBar.h"
#include "BuscaPorta.h"
#include "CalibracaoIdeal.h"
#include "DialogosTeste.h"
#include "Janelas.h"
#include "ListaPortas.h"
#include "Localidade.h"
#include "MapaPortas.h"
#include "Main.h"
#include "NumIO.h"
#include "Painel.h"
#include "PastasEspeciais.h"
#include "PtyTeste.h"
#include "SimuladorPty.h"
#include "TesteBase.h"
#include "Vectormeter.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <complex>

// The main window driven offscreen against the simulated interface on a pseudo-terminal: records
// reach the window through its serial port, the meters and texts follow, and the relay command
// and the result message go back out through the real ports.
class TstPrincipalSimulador : public TTesteBase
{
    Q_OBJECT

private slots:
    // Removes the configuration folder after the base set-up, so no test starts with settings an
    // earlier one stored.
    void init();
    void leiturasAtualizamAJanelaEOReleChegaAoSimulador();
    void entradaManualPeloTeclado();
    void portaDeSaidaAtendeComandos();
    void interfacePerdidaEEncontradaDeNovo();
};

namespace {

// Both numbers are above 40, the floor of the port list in interfacePerdidaEEncontradaDeNovo.
// There the simulator comes back on 47 behind a silent port on 45.
constexpr int PortaSimulada = 46;
constexpr int PortaDeSaida = 47;

// The window as the calibration window leaves it after "Finalizar": coefficients, permissible
// masses, reference speed and correction radii.
void Calibra(TfrmMain& janela, const TDadosCalibracao& dados, float rotacao)
{
    // The lambda captures the calibration data by value, so it holds its own copy rather than a
    // reference to the argument.
    janela.RegistraEntradas([dados](TEntradasOperacao& e) { e.Calibracao = dados; });
    // A radius of 100 on both planes gives the " no raio 100,00 mm" caption, and matches the
    // radius the tests pass to AdicionaMassa.
    for (int p = 1; p <= 2; ++p)
        janela.Medidor(p).SetFRaioC(100);
    TEstadoBalanceamento& estado = janela.Estado();
    // The solver data is built from the entries registered just above, so that registration must
    // come first. A failing QCOMPARE returns only from this helper; the test is marked failed but
    // its caller keeps running.
    QCOMPARE(CalculaCoeficientes(estado.Coeficientes, janela.Operacao().DadosSolver(janela.Entradas()), estado.Valores,
                                 estado.ISO1940)
                 .Status,
             TStatusSolucao::Ok);
    // Indices 1 and 2 are the plane numbers. A permissible mass of 0.5 for each plane is what the
    // corrected rotor must get under to be "Aprovado".
    estado.Valores.Gramas.Ideal[1] = estado.Valores.Gramas.Ideal[2] = 0.5f;
    estado.RotacaoReferencia = rotacao;
}

// Keeps only the commands starting with "RELE", such as "RELE0" or "RELE1", so the other commands
// the simulator received do not disturb the counts.
QList<QByteArray> Reles(const TSimuladorPty& simulador)
{
    QList<QByteArray> reles;
    for (const QByteArray& c : simulador.ComandosRecebidos()) {
        if (c.startsWith("RELE"))
            reles << c;
    }
    return reles;
}

void AbreInterface(TfrmMain& janela, int porta)
{
    janela.ComPort().SetComNumber(porta);
    janela.ComPort().Open();
    QVERIFY(janela.ComPort().Active());
}

} // namespace

void TstPrincipalSimulador::init()
{
    TTesteBase::init();
    QDir(PastaDeConfiguracao()).removeRecursively();
}

void TstPrincipalSimulador::leiturasAtualizamAJanelaEOReleChegaAoSimulador()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(PortaSimulada));
    TModeloRotor& rotor = simulador.Modelo();
    rotor.FixaRotacao(1500);
    const double desbalanceamentoInicial = std::abs(rotor.Desbalanceamento(1));

    TJanelas janelas;
    TfrmMain janela(janelas);
    // Stopped so that only the test drives the no-rotation timer; the last test calls its handler
    // by hand, once per simulated second.
    janela.TimerTempoporta.stop();
    QList<TLinhaLog> log;
    int leituras = 0;
    // Only records starting with E are counted. They are the speed records a reading ends with, so
    // a new one means a whole reading got through.
    janela.AoLog = [&](const TLinhaLog& linha) {
        log << linha;
        if (linha.Registro.startsWith(u'E'))
            ++leituras;
    };
    // One reading of the rotor as it is now, through the port, the parser and the intake.
    const auto leituraChega = [&] {
        const int antes = leituras;
        // Short-circuit: no wait if the simulator could not send. qWaitFor gives false after 5000
        // ms without a new E record.
        return simulador.EnviaLeitura() && QTest::qWaitFor([&] { return leituras > antes; }, 5000);
    };
    Calibra(janela, CalibracaoIdeal(rotor, 10, 100), 1500);
    // Index 2 averages three readings, which is why the label reads "Media 0/3" after the reset
    // below.
    janela.cmbxMedia->setCurrentIndex(2); // "3"
    janela.resize(1003, 601);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    AbreInterface(janela, PortaSimulada);

    janela.ToolButtonRefazMedia->click();
    QCOMPARE(janela.lblMedia->text(), QStringLiteral("Media 0/3"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(leituraChega());
    // QTRY because relay commands travel back through the pseudo-terminal asynchronously.
    QTRY_COMPARE(Reles(simulador), (QList<QByteArray>{"RELE0", "RELE0"}));
    QCOMPARE(janela.LabelRotacaoMain->text(), QStringLiteral("1500 RPM"));
    QCOMPARE(janela.lblEstab->text(), QStringLiteral(" Estabilização OK"));
    QCOMPARE(janela.StatusPaneMess->text(), QStringLiteral("Rotação OK"));
    QCOMPARE(janela.lblMedia->text(), QStringLiteral("Media 3/3"));
    QCOMPARE(janela.AdvTrackBar->PointerShape(), TPonteiroRotacao::tsTriangle);
    QCOMPARE(janela.AdvTrackBar->Position(), 1500);
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.last().Sufixo, QStringLiteral(" (RPM)"));

    // The meters show the correction the rotor needs; the operator places it in the simulator.
    TVectormeter* m1 = janela.Vectormeter(1);
    TVectormeter* m2 = janela.Vectormeter(2);
    QVERIFY(m1->Modelo()->Amplitude() > 0);
    QVERIFY(m1->PanelResultado()->Caption().startsWith(QStringLiteral("Adicionar ")));
    QVERIFY(m1->PanelResultado()->Caption().endsWith(QStringLiteral(" graus\r no raio 100,00 mm")));
    QVERIFY(m1->PanelResidual()->Caption().startsWith(QStringLiteral("Limite: ")));
    QCOMPARE(m1->PanelInfo1()->Caption(), QStringLiteral("Plano 1"));

    const QString pasta = TesteBase::PastaDeSaida(QStringLiteral("operation"));
    QVERIFY(janela.grab().save(pasta + QStringLiteral("/janela-principal-leituras.png")));

    // The masses the meters show are placed at radius 100, the same radius Calibra set, so they
    // should cancel the rotor's unbalance.
    rotor.AdicionaMassa(1, m1->Modelo()->Amplitude(), m1->Modelo()->Phase(), 100);
    rotor.AdicionaMassa(2, m2->Modelo()->Amplitude(), m2->Modelo()->Phase(), 100);
    janela.ToolButtonRefazMedia->click();
    for (int i = 0; i < 4; ++i)
        QVERIFY(leituraChega());
    QTRY_COMPARE(Reles(simulador).size(), 4);
    // mid(2) skips the first round's two commands. In the second round, after approval, the last
    // command is RELE1.
    QCOMPARE(Reles(simulador).mid(2), (QList<QByteArray>{"RELE0", "RELE1"}));
    QCOMPARE(m1->PanelInfo1()->Caption(), QStringLiteral("Plano 1\rAprovado"));
    QCOMPARE(m2->PanelInfo1()->Caption(), QStringLiteral("Plano 2\rAprovado"));
    // The corrected unbalance must fall below 1% of the value kept at the start.
    QVERIFY(std::abs(rotor.Desbalanceamento(1)) < 0.01 * desbalanceamentoInicial);
    QVERIFY(janela.grab().save(pasta + QStringLiteral("/janela-principal-aprovado.png")));
    QVERIFY(dialogos.Mensagens().isEmpty());
    janela.close();
}

void TstPrincipalSimulador::entradaManualPeloTeclado()
{
    // QString::number always writes '.', so the en-US format is needed for the typed text to parse
    // as the intended numbers.
    TFormatoLocalTemporario formato(FormatoEnUS());
    TDialogosTeste dialogos;
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(PortaSimulada));
    TModeloRotor& rotor = simulador.Modelo();
    rotor.FixaRotacao(1500);
    TJanelas janelas;
    TfrmMain janela(janelas);
    janela.TimerTempoporta.stop();
    Calibra(janela, CalibracaoIdeal(rotor, 10, 100), 1500);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    AbreInterface(janela, PortaSimulada);

    const TVibracaoPlano v1 = TModeloRotor::Vetor(rotor.Vibracao(1));
    const TVibracaoPlano v2 = TModeloRotor::Vetor(rotor.Vibracao(2));
    TVectormeter* m1 = janela.Vectormeter(1);
    TVectormeter* m2 = janela.Vectormeter(2);
    m1->EditAmplitude()->setText(QString::number(v1.Amplitude, 'f', 3));
    m1->EditFase()->setText(QString::number(v1.Fase, 'f', 1));
    m2->EditAmplitude()->setText(QString::number(v2.Amplitude, 'f', 3));
    m2->EditFase()->setText(QString::number(v2.Fase, 'f', 1));
    // Other keys pass through; Enter computes.
    QTest::keyClick(m2->EditFase(), Qt::Key_Tab);
    QCOMPARE(m1->Modelo()->Amplitude(), 0.0f);
    QTest::keyClick(m2->EditFase(), Qt::Key_Return);
    QVERIFY(m1->Modelo()->Amplitude() > 0);
    QVERIFY(m2->Modelo()->Amplitude() > 0);
    QVERIFY(m2->PanelResultado()->Caption().startsWith(QStringLiteral("Adicionar ")));
    QTRY_COMPARE(Reles(simulador), QList<QByteArray>{"RELE0"});

    // The correction typed from the rotor's own vibration cancels its unbalance.
    const double antes = std::abs(rotor.Desbalanceamento(1));
    rotor.AdicionaMassa(1, m1->Modelo()->Amplitude(), m1->Modelo()->Phase(), 100);
    rotor.AdicionaMassa(2, m2->Modelo()->Amplitude(), m2->Modelo()->Phase(), 100);
    QVERIFY(std::abs(rotor.Desbalanceamento(1)) < 0.01 * antes);

    // An out-of-range phase: nothing happens.
    const float amplitude = m1->Modelo()->Amplitude();
    m1->EditFase()->setText(QStringLiteral("400"));
    // Keypad Enter with phase 400: the amplitude stays and no new relay command is sent, so the
    // count stays at one.
    QTest::keyClick(m1->EditFase(), Qt::Key_Enter);
    QCOMPARE(m1->Modelo()->Amplitude(), amplitude);
    QCOMPARE(Reles(simulador).size(), 1);
    janela.close();
}

void TstPrincipalSimulador::portaDeSaidaAtendeComandos()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TPtyTeste controlador;
    QVERIFY(controlador.Valido());
    QVERIFY(controlador.Registra(PortaDeSaida));
    TJanelas janelas;
    TfrmMain janela(janelas);
    janela.TimerTempoporta.stop();
    // The C++ literal holds a backslash and r, yet the port receives a carriage return. In the
    // same way %ROT becomes five zero-padded digits: 980.4 is sent as "00980".
    janela.RegistraEntradas([](TEntradasOperacao& e) { e.ModeloSaida = QStringLiteral("ROT=%ROT\\r"); });
    janela.ComPortSaida().SetComNumber(PortaDeSaida);
    janela.ComPortSaida().Open();
    janela.Estado().Rotacao = 980.4f;

    // The "balance" command restarts the average; the label then shows 0 of 2.
    controlador.Escreve("balance\r");
    QTRY_COMPARE(janela.lblMedia->text(), QStringLiteral("Media 0/2"));
    controlador.Escreve("RESULTADO\r");
    QTRY_COMPARE(controlador.Recebido, QByteArray("ROT=00980\r"));
    janela.close();
}

void TstPrincipalSimulador::interfacePerdidaEEncontradaDeNovo()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    // Held by unique_ptr so the simulator can be destroyed partway through the test and made
    // again.
    auto simulador = std::make_unique<TSimuladorPty>();
    QVERIFY(simulador->Abre());
    QVERIFY(simulador->RegistraPorta(PortaSimulada));
    simulador->Modelo().FixaRotacao(1500);

    TJanelas janelas;
    TfrmMain janela(janelas);
    janela.TimerTempoporta.stop();
    // The port search as the options window runs it, over the main window's port and link state;
    // only COM41-50 are listed, so the machine's own ports never join.
    TListaPortas lista([](int n) { return n > 40 && PortaPresente(n); });
    TBuscaPorta busca(janela.ComPort(), lista, janela.EstadoLink());
    // With the automatic timer off, the search moves past a silent port only when the test calls
    // TimerBuscaPortaTimer.
    busca.DefineTimerAutomatico(false);
    int buscas = 0;
    janela.BuscarPorta = [&] {
        ++buscas;
        // A QVERIFY inside the lambda returns only from the lambda; a failure is still recorded
        // for the test.
        QVERIFY(janela.EstadoLink().BuscaAutomatica);
        busca.ButtonBuscaPortaClick({});
    };
    // Forwards each answer so the search learns the port it is trying has responded.
    janela.AoResponder = [&] { busca.RespostaRecebida(); };
    int leituras = 0;
    janela.AoLog = [&](const TLinhaLog& linha) {
        if (linha.Registro.startsWith(u'E'))
            ++leituras;
    };
    const auto leituraChega = [&] {
        const int antes = leituras;
        return simulador->EnviaLeitura() && QTest::qWaitFor([&] { return leituras > antes; }, 5000);
    };
    Calibra(janela, CalibracaoIdeal(simulador->Modelo(), 10, 100), 1500);
    TEstadoBalanceamento& estado = janela.Estado();
    // Permissible masses of 1000 make every reading end "Aprovado".
    estado.Valores.Gramas.Ideal[1] = estado.Valores.Gramas.Ideal[2] = 1000;  // any rotor passes
    // With TempoRearme at 10, ten handler calls, one per second without rotation, start one
    // search.
    janela.RegistraEntradas([](TEntradasOperacao& e) { e.TempoRearme = 10; });
    // Index 0 averages a single reading, so each reading gives a verdict.
    janela.cmbxMedia->setCurrentIndex(0); // "1"
    const auto semRotacao = [&](int segundos) {
        for (int s = 0; s < segundos; ++s)
            janela.TimerTempoportaTimer();
    };

    // Found by the re-arm search; readings end in "Aprovado".
    semRotacao(10);
    QCOMPARE(buscas, 1);
    QTRY_VERIFY(janela.EstadoLink().PortaEncontrada);
    QCOMPARE(janela.ComPort().ComNumber(), PortaSimulada);
    for (int i = 0; i < 2; ++i)
        QVERIFY(leituraChega());
    TVectormeter* m1 = janela.Vectormeter(1);
    QCOMPARE(m1->PanelInfo1()->Caption(), QStringLiteral("Plano 1\rAprovado"));

    // The simulator stops: the port is lost, the verdict leaves the screen.
    simulador.reset();
    QTRY_VERIFY(!janela.ComPort().Active());
    QVERIFY(!janela.EstadoLink().PortaEncontrada);
    QCOMPARE(janela.pnSerialPort->text(), QStringLiteral("A porta COM %1 foi desconectada.").arg(PortaSimulada));
    for (int p = 1; p <= 2; ++p) {
        QCOMPARE(janela.Vectormeter(p)->PanelInfo1()->Caption(), QStringLiteral("Plano %1").arg(p));
        QVERIFY(janela.Vectormeter(p)->PanelResidual()->Caption().isEmpty());
    }

    // It comes back on another number, behind a port that never answers.
    TPtyTeste muda;
    // Port 45 never answers. Being the lowest present number, it is tried first, as the ComNumber
    // check after the search shows.
    QVERIFY(muda.Registra(PortaSimulada - 1));
    simulador = std::make_unique<TSimuladorPty>();
    QVERIFY(simulador->Abre());
    // 47 is reused here as the simulator's port, not as an output port.
    QVERIFY(simulador->RegistraPorta(PortaDeSaida));
    simulador->Modelo().FixaRotacao(1500);

    semRotacao(10);
    QCOMPARE(buscas, 2);
    QCOMPARE(janela.ComPort().ComNumber(), PortaSimulada - 1);
    // The silent port takes its whole wait; seconds of silence meanwhile restart nothing.
    semRotacao(25);
    QCOMPARE(buscas, 2);
    // One timer tick ends the wait on port 45, and the search goes on to 47, where the simulator
    // answers.
    busca.TimerBuscaPortaTimer();
    QTRY_VERIFY(janela.EstadoLink().PortaEncontrada);
    QCOMPARE(janela.ComPort().ComNumber(), PortaDeSaida);
    QVERIFY(!janela.EstadoLink().BuscaEmAndamento);
    janela.ToolButtonRefazMedia->click();
    for (int i = 0; i < 2; ++i)
        QVERIFY(leituraChega());
    QCOMPARE(m1->PanelInfo1()->Caption(), QStringLiteral("Plano 1\rAprovado"));
    QVERIFY(dialogos.Mensagens().isEmpty());
    janela.close();
}

VX520_TEST_MAIN(TstPrincipalSimulador)
#include "tst_PrincipalSimulador.moc"
