/*
 * Tests a simulated rotor-vibration interface at four levels: the rotor model, the text protocol
 * that formats readings and splits incoming commands, the control-line interpreter with its status
 * report, and the pseudo-terminal that carries the protocol to a client that opens it like a
 * serial port. The last group starts the built simulator program as a child process and checks its
 * help text, scripted runs, rejected scripts and signal handling. Many tests check that a COMn
 * symlink in the shared portas folder exists while a simulator lives and is gone once it ends. For
 * that reason each process test uses its own COM number.
 */
#include "ControleSimulador.h"
#include "DoisPlanos.h"
#include "ModeloRotor.h"
#include "PastasEspeciais.h"
#include "ProtocoloInterface.h"
#include "SimuladorPty.h"
#include "TesteBase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using Complexo = std::complex<double>;

namespace {

// The slave side of the simulator's pseudo-terminal, opened the way a serial port is.
class TPortaTeste
{
public:
    // O_NONBLOCK lets a read return at once when nothing is waiting, so LeAte can keep pumping
    // events instead of blocking the thread the simulator also runs on. If the open fails, FFd
    // stays negative and Aberta reports false.
    explicit TPortaTeste(const QString& caminho)
        : FFd(::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        // Raw mode switches off echo, canonical line buffering and CR-to-LF translation. Written
        // commands therefore reach the simulator unchanged and replies ending in a bare CR come
        // back byte for byte.
        if (FFd >= 0) {
            termios modo{};
            ::tcgetattr(FFd, &modo);
            cfmakeraw(&modo);
            ::tcsetattr(FFd, TCSANOW, &modo);
        }
    }
    // Closing the descriptor is what the simulator sees as the program disconnecting. The pty test
    // relies on this when the port goes out of scope.
    ~TPortaTeste() { Fecha(); }
    bool Aberta() const { return FFd >= 0; }
    // Resets FFd to -1 after closing, so a later Fecha or the destructor does not close the
    // descriptor a second time.
    void Fecha()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }
    // Succeeds only if every byte was written. A short write, or -1 from a closed descriptor,
    // counts as failure.
    bool Escreve(const QByteArray& dados) { return ::write(FFd, dados.constData(), dados.size()) == dados.size(); }
    // Everything that has arrived, reading while the event loop lets the simulator answer.
    QByteArray LeAte(const QByteArray& fim, int esperaMs = 3000)
    {
        // Returns whatever has accumulated when the buffer ends with fim or the wait runs out, so
        // a timeout yields a partial or empty result for the caller to compare. std::exchange
        // empties the buffer, which means the next call starts fresh. Any bytes read past fim in
        // the same block are returned too, not kept for later.
        QElapsedTimer relogio;
        relogio.start();
        while (!FRecebido.endsWith(fim) && relogio.elapsed() < esperaMs) {
            // Gives the simulator, which lives in this same thread, up to 10 ms to handle its
            // input and write its answer before the next read.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            char bloco[512];
            // With a non-blocking descriptor an empty pty makes read return -1, so only positive
            // counts are appended.
            const ssize_t n = ::read(FFd, bloco, sizeof bloco);
            if (n > 0)
                FRecebido.append(bloco, n);
        }
        return std::exchange(FRecebido, {});
    }

private:
    // -1 means closed; Aberta, Fecha and the destructor all test against this value.
    int FFd = -1;
    // Accumulates bytes across loop passes until the terminator shows up.
    QByteArray FRecebido;
};

// Folder where the simulator registers COMn names as symlinks to its device. The tests look up
// COMn entries under it.
QString PastaPortas()
{
    return QDir::fromNativeSeparators(PastaDeConfiguracao()) + QStringLiteral("portas");
}

// The program prints one JSON object per line. Lines that do not parse give an empty object whose
// type is not "status", so they are skipped. Returns the last status object, or an empty one if
// there is none.
QJsonObject UltimoStatus(const QByteArray& saida)
{
    QJsonObject ultimo;
    for (const QByteArray& linha : saida.split('\n')) {
        const QJsonObject objeto = QJsonDocument::fromJson(linha).object();
        if (objeto["type"].toString() == u"status")
            ultimo = objeto;
    }
    return ultimo;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the test of the same
// name.
class TstSimulator : public TTesteBase
{
    Q_OBJECT

private slots:
    void modelo_massaSomaInfluenciaVezesMR_data();
    void modelo_massaSomaInfluenciaVezesMR();
    void modelo_vibracaoCresceComOQuadradoDaRotacao();
    void modelo_rampaGAteEstabilizarDepoisE();
    void modelo_ruidoReproduzivelPelaSemente();
    void modelo_correcaoDoSolverCancelaODesbalanceamento();
    void protocolo_formataLeitura_data();
    void protocolo_formataLeitura();
    void protocolo_comandosEmPedacosERegistrados();
    void controle_linhas_data();
    void controle_linhas();
    void controle_executaEStatus();
    void pty_idaEVoltaComOPrograma();
    void pty_silenciosoNaoResponde();
    void pty_qserialportPeloRegistro();
    void pty_registroDaPortaCom();
    void programa_ajuda();
    void programa_roteiroEStatus();
    void programa_roteiroInvalidoNaoComeca();
    void programa_sinalRemoveORegistro();
};

// The third row uses a negative angle and a different speed, so the speed scale factor differs
// from the first two rows.
void TstSimulator::modelo_massaSomaInfluenciaVezesMR_data()
{
    QTest::addColumn<int>("plano");
    QTest::addColumn<double>("gramas");
    QTest::addColumn<double>("angulo");
    QTest::addColumn<double>("raio");
    QTest::addColumn<double>("rpm");
    QTest::newRow("plano 1, 10 g a 45°, 100 mm") << 1 << 10.0 << 45.0 << 100.0 << 2400.0;
    QTest::newRow("plano 2, 3.5 g a 300°, 80 mm") << 2 << 3.5 << 300.0 << 80.0 << 2400.0;
    QTest::newRow("ângulo negativo, meia rotação") << 1 << 20.0 << -90.0 << 50.0 << 1200.0;
}

// Checks that a mass changes each plane's vibration by escala × influence coefficient ×
// m·r·e^{iθ}, added on top of whatever was there before. For example, 10 g at 45° on a 100 mm
// radius gives mre ≈ 707.1 + 707.1i. At a speed half the nominal, escala would be 0.25.
void TstSimulator::modelo_massaSomaInfluenciaVezesMR()
{
    QFETCH(int, plano);
    QFETCH(double, gramas);
    QFETCH(double, angulo);
    QFETCH(double, raio);
    QFETCH(double, rpm);
    TModeloRotor modelo;
    // Run-out on plane 1 gives a nonzero baseline. Subtracting antes then shows the mass adds
    // linearly over it.
    modelo.DefineBatimento(1, 0.3, 10);
    modelo.FixaRotacao(rpm);
    const Complexo antes[2] = {modelo.Vibracao(1), modelo.Vibracao(2)};
    modelo.AdicionaMassa(plano, gramas, angulo, raio);
    const double escala = std::pow(rpm / modelo.Parametros().RotacaoNominal, 2);
    const Complexo mre = gramas * raio * Complexo(std::cos(angulo * M_PI / 180), std::sin(angulo * M_PI / 180));
    for (int v = 1; v <= 2; ++v) {
        const Complexo esperado = escala * modelo.Parametros().Influencia[v - 1][plano - 1] * mre;
        const Complexo mudanca = modelo.Vibracao(v) - antes[v - 1];
        QVERIFY2(std::abs(mudanca - esperado) < 1e-12, qPrintable(QStringLiteral("plano %1").arg(v)));
    }
    // RemoveMassas returns how many masses it removed. The other plane holds none, so the result
    // is 0; the call without a plane then removes the single mass, and plane 1 returns to its
    // baseline.
    QCOMPARE(modelo.RemoveMassas(plano == 1 ? 2 : 1), 0);
    QCOMPARE(modelo.RemoveMassas(), 1);
    QVERIFY(std::abs(modelo.Vibracao(1) - antes[0]) < 1e-12);
    // A plane outside 1..2 and negative grams are both rejected with std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, modelo.AdicionaMassa(3, 1, 0, 10));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, modelo.AdicionaMassa(1, -1, 0, 10));
}

// Unbalance response grows with the square of the speed: 3000/1000 = 3, so the factor is 9. The
// run-out on plane 2 is constant and is subtracted before comparing.
void TstSimulator::modelo_vibracaoCresceComOQuadradoDaRotacao()
{
    TModeloRotor modelo;
    modelo.DefineBatimento(2, 0.25, 200);
    // Built with the same magnitude and angle passed to DefineBatimento, so it can be subtracted
    // from plane 2's vibration.
    const Complexo batimento = TModeloRotor::Polar(0.25, 200);
    modelo.FixaRotacao(3000);
    const Complexo v1Rapido = modelo.Vibracao(1);
    const Complexo v2Rapido = modelo.Vibracao(2) - batimento;
    modelo.FixaRotacao(1000);
    // Plane 1 carries no run-out here, so its whole vibration scales by 9.
    QVERIFY(std::abs(modelo.Vibracao(1) * 9.0 - v1Rapido) < 1e-12);
    // The run-out does not grow with the speed.
    QVERIFY(std::abs((modelo.Vibracao(2) - batimento) * 9.0 - v2Rapido) < 1e-12);
    // Phases do not move with the speed.
    QVERIFY(std::abs(modelo.LeituraIdeal().Plano(1).Fase - TModeloRotor::Vetor(v1Rapido).Fase) < 1e-9);
    // At zero speed plane 1's vibration is exactly zero, since it has no run-out term.
    modelo.FixaRotacao(0);
    QCOMPARE(std::abs(modelo.Vibracao(1)), 0.0);
}

// Traces the ramp. From 0 towards 2400, after 2 s at 600 rpm/s the speed is 1200. During the next
// 2.5 s it reaches 2400 after 2 s, so it has been at the target for only 0.5 s and is not yet
// stable. One more second makes 1.5 s at the target, and it becomes stable.
void TstSimulator::modelo_rampaGAteEstabilizarDepoisE()
{
    TModeloRotor modelo;  // 600 rpm/s, stable 1.5 s after reaching the target
    modelo.DefineRotacao(2400);
    modelo.Avanca(2);
    QCOMPARE(modelo.Rotacao(), 1200.0);
    QVERIFY(!modelo.Estavel());
    modelo.Avanca(2.5);  // at 2400 since 0.5 s
    QCOMPARE(modelo.Rotacao(), 2400.0);
    QVERIFY(!modelo.Estavel());
    modelo.Avanca(1);
    QVERIFY(modelo.Estavel());
    // A new target clears stability at once. Ramping down for 0.25 s removes 150 rpm, giving 2250.
    modelo.DefineRotacao(2100);
    QVERIFY(!modelo.Estavel());
    modelo.Avanca(0.25);
    QCOMPARE(modelo.Rotacao(), 2250.0);
    // Para ramps to zero. A stopped rotor is neither turning nor stable.
    modelo.Para();
    modelo.Avanca(10);
    QCOMPARE(modelo.Rotacao(), 0.0);
    QVERIFY(!modelo.Girando());
    QVERIFY(!modelo.Estavel());
}

// The same seed must reproduce the same 20 readings (five values each), and a different seed must
// not. Without DefineRuido, Leitura equals LeituraIdeal.
void TstSimulator::modelo_ruidoReproduzivelPelaSemente()
{
    const auto sequencia = [](std::uint64_t semente) {
        TModeloRotor modelo;
        modelo.FixaRotacao(2400);
        modelo.DefineRuido(TParametrosRuido{}, semente);
        std::vector<double> valores;
        for (int i = 0; i < 20; ++i) {
            const TLeituraRotor l = modelo.Leitura();
            // Each reading appends five values, so one sequence holds 100 doubles.
            valores.insert(valores.end(), {l.Plano(1).Amplitude, l.Plano(1).Fase, l.Plano(2).Amplitude, l.Plano(2).Fase, l.Rotacao});
        }
        return valores;
    };
    const std::vector<double> a = sequencia(42);
    QVERIFY(a == sequencia(42));
    QVERIFY(a != sequencia(43));

    TModeloRotor modelo;
    modelo.FixaRotacao(2400);
    const TLeituraRotor ideal = modelo.LeituraIdeal();
    const TLeituraRotor semRuido = modelo.Leitura();
    QCOMPARE(semRuido.Plano(1).Amplitude, ideal.Plano(1).Amplitude);
    modelo.DefineRuido(TParametrosRuido{}, 42);
    // 1 % on amplitude, 0.5° on phase, 1 rpm: every noisy value differs, none by much.
    for (int i = 0; i < 100; ++i) {
        const TLeituraRotor l = modelo.Leitura();
        QVERIFY(l.Plano(2).Amplitude != ideal.Plano(2).Amplitude);
        QVERIFY(std::abs(l.Plano(2).Amplitude / ideal.Plano(2).Amplitude - 1) < 0.06);
        // remainder(·, 360) wraps the phase difference into [-180, 180]. For example, 359.8
        // against 0.1 gives 359.7 → -0.3.
        const double dFase = std::remainder(l.Plano(2).Fase - ideal.Plano(2).Fase, 360.0);
        QVERIFY(std::abs(dFase) < 3);
        // Noisy phases are still normalised into [0, 360).
        QVERIFY(l.Plano(1).Fase >= 0 && l.Plano(1).Fase < 360);
        QVERIFY(std::abs(l.Rotacao - 2400) < 6);
    }
}

// The simulator is only worth having if the program's own solver, fed with its readings, finds
// the masses that cancel the simulated unbalance.
void TstSimulator::modelo_correcaoDoSolverCancelaODesbalanceamento()
{
    TModeloRotor modelo;
    modelo.FixaRotacao(2400);
    const auto mede = [&modelo](double& a1, double& f1, double& a2, double& f2) {
        const TLeituraRotor l = modelo.LeituraIdeal();
        a1 = l.Plano(1).Amplitude;
        f1 = l.Plano(1).Fase;
        a2 = l.Plano(2).Amplitude;
        f2 = l.Plano(2).Fase;
    };
    TDadosCalibracao dados;
    // Comma operators chain the three assignments per plane.
    dados.PesoM1 = 10, dados.AnguloM1 = 30, dados.RaioM1 = 100;
    dados.PesoM2 = 8, dados.AnguloM2 = 250, dados.RaioM2 = 120;
    mede(dados.A1SM, dados.F1SM, dados.A2SM, dados.F2SM);
    modelo.AdicionaMassa(1, dados.PesoM1, dados.AnguloM1, dados.RaioM1);
    mede(dados.A1M1, dados.F1M1, dados.A2M1, dados.F2M1);
    // The plane 1 trial mass comes off before the plane 2 run, so each run measures a single trial
    // mass.
    modelo.RemoveMassas(1);
    modelo.AdicionaMassa(2, dados.PesoM2, dados.AnguloM2, dados.RaioM2);
    mede(dados.A1M2, dados.F1M2, dados.A2M2, dados.F2M2);
    modelo.RemoveMassas();

    TCoeficientes coeficientes;
    TValoresBalanceamento valores;
    const TISO1940 iso;
    QCOMPARE(CalculaCoeficientes(coeficientes, dados, valores, iso).Status, TStatusSolucao::Ok);
    const double antes = std::abs(modelo.Vibracao(1)) + std::abs(modelo.Vibracao(2));
    // Final is indexed by plane number, 1 and 2. Each mass goes on at the same radius as that
    // plane's trial mass.
    modelo.AdicionaMassa(1, valores.Gramas.Final[1], valores.Fase.Final[1], dados.RaioM1);
    modelo.AdicionaMassa(2, valores.Gramas.Final[2], valores.Fase.Final[2], dados.RaioM2);
    QVERIFY2(std::abs(modelo.Desbalanceamento(1)) < 1e-3 * 1800, qPrintable(QString::number(std::abs(modelo.Desbalanceamento(1)))));
    QVERIFY(std::abs(modelo.Desbalanceamento(2)) < 1e-3 * 1300);
    // The combined vibration must fall below a thousandth of its uncorrected value.
    QVERIFY(std::abs(modelo.Vibracao(1)) + std::abs(modelo.Vibracao(2)) < 1e-3 * antes);
}

// Amplitudes get two decimals, phases one and speed none: 2400.4 → 2400, 1234.6 → 1235. A speed
// that is not stable is sent as G instead of E. A phase of 359.96 rounds to 360.0 and wraps to
// 0.0. A stopped rotor produces no bytes at all.
void TstSimulator::protocolo_formataLeitura_data()
{
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("a2");
    QTest::addColumn<double>("f2");
    QTest::addColumn<double>("rpm");
    QTest::addColumn<bool>("estavel");
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("estável") << 12.345 << 45.04 << 0.5 << 359.94 << 2400.4 << true << false
                             << QByteArray("A12.35\rB45.0\rC0.50\rD359.9\rE2400\r");
    QTest::newRow("estabilizando: G") << 1.0 << 0.0 << 2.0 << 90.0 << 1234.6 << false << false
                                      << QByteArray("A1.00\rB0.0\rC2.00\rD90.0\rG1235\r");
    QTest::newRow("CR LF") << 1.0 << 10.0 << 2.0 << 20.0 << 1500.0 << true << true
                           << QByteArray("A1.00\r\nB10.0\r\nC2.00\r\nD20.0\r\nE1500\r\n");
    QTest::newRow("359.96 arredonda para 0") << 1.0 << 359.96 << 0.0 << 0.0 << 900.0 << true << false
                                             << QByteArray("A1.00\rB0.0\rC0.00\rD0.0\rE900\r");
    QTest::newRow("rotor parado: nada") << 1.0 << 10.0 << 2.0 << 20.0 << 0.0 << false << false << QByteArray();
}

void TstSimulator::protocolo_formataLeitura()
{
    QFETCH(double, a1);
    QFETCH(double, f1);
    QFETCH(double, a2);
    QFETCH(double, f2);
    QFETCH(double, rpm);
    QFETCH(bool, estavel);
    QFETCH(bool, crlf);
    QFETCH(QByteArray, esperado);
    // The decimal point must not follow the locale the simulator runs under.
    const QLocale anterior;
    // The Brazilian locale uses a decimal comma. The expected bytes still use points, so
    // formatting must not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TLeituraRotor leitura;
    leitura.Planos = {TVibracaoPlano{a1, f1}, TVibracaoPlano{a2, f2}};
    leitura.Rotacao = rpm;
    leitura.Estavel = estavel;
    TProtocoloInterface protocolo;
    protocolo.Formato().FimCrLf = crlf;
    QCOMPARE(protocolo.FormataLeitura(leitura), esperado);
    QLocale::setDefault(anterior);
}

// Recebe buffers partial input: "AT" yields nothing until "T\r" completes "ATT". Only CR ends a
// command. An LF is dropped wherever it appears, which is why "RE\nLE0\r" arrives as RELE0. Empty
// lines are ignored, and a 500-character noise line is cut to 64. Rele holds the last relay state
// received. The log keeps every command, including unknown ones, and PedidosIdentificacao counts
// only identification requests.
void TstSimulator::protocolo_comandosEmPedacosERegistrados()
{
    TProtocoloInterface protocolo;
    QVERIFY(protocolo.Identificacao().startsWith("ATT=VX5"));
    QCOMPARE(protocolo.Identificacao(), QByteArray("ATT=VX520 v1.0\r"));
    QCOMPARE(protocolo.RegistroCalibrar(), QByteArray("F\r"));
    protocolo.Formato().CasasAmplitude = 3;
    QCOMPARE(protocolo.Registro('A', 1.5, protocolo.Formato().CasasAmplitude), QByteArray("A1.500\r"));
    // A negative amplitude is sent as zero.
    QCOMPARE(protocolo.Registro('A', -0.2, 2), QByteArray("A0.00\r"));

    QVERIFY(protocolo.Recebe("AT").isEmpty());
    auto comandos = protocolo.Recebe("T\rRELE1\r\n");
    QCOMPARE(comandos.size(), 2);
    QCOMPARE(comandos[0].Tipo, TComandoInterface::TTipo::Identificacao);
    QCOMPARE(comandos[1].Tipo, TComandoInterface::TTipo::Rele);
    QVERIFY(comandos[1].ReleLigado);
    QCOMPARE(protocolo.Rele(), std::optional<bool>(true));
    comandos = protocolo.Recebe("\r\r" + QByteArray(500, 'x') + "\rRE\nLE0\r");
    QCOMPARE(comandos.size(), 2);
    QCOMPARE(comandos[0].Tipo, TComandoInterface::TTipo::Desconhecido);
    QCOMPARE(comandos[0].Texto.size(), 64);  // line noise is cut, not kept without end
    QCOMPARE(comandos[1].Texto, QByteArray("RELE0"));
    QCOMPARE(protocolo.Rele(), std::optional<bool>(false));
    QCOMPARE(protocolo.ComandosRecebidos(), (QList<QByteArray>{"ATT", "RELE1", QByteArray(64, 'x'), "RELE0"}));
    QCOMPARE(protocolo.PedidosIdentificacao(), 1);
}

// The rows cover case and surrounding spaces, a decimal comma, missing arguments, plane range,
// negative mass, non-numeric and nan speeds, surplus arguments ("noise off 7", "quit now"), and
// comments, which parse to Nada.
void TstSimulator::controle_linhas_data()
{
    QTest::addColumn<QString>("linha");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<int>("acao");
    QTest::newRow("massa") << "mass 1 10 45 100" << true << int(TComandoControle::TAcao::Massa);
    QTest::newRow("massa com vírgula") << "  MASS 2 2,5 -30 80 " << true << int(TComandoControle::TAcao::Massa);
    QTest::newRow("massa sem raio") << "mass 1 10 45" << false << 0;
    QTest::newRow("massa no plano 3") << "mass 3 10 45 100" << false << 0;
    QTest::newRow("massa negativa") << "mass 1 -1 45 100" << false << 0;
    QTest::newRow("remove tudo") << "remove" << true << int(TComandoControle::TAcao::Remove);
    QTest::newRow("remove all") << "remove all" << true << int(TComandoControle::TAcao::Remove);
    QTest::newRow("rpm agora") << "rpm 3000 now" << true << int(TComandoControle::TAcao::Rotacao);
    QTest::newRow("rpm texto") << "rpm rápido" << false << 0;
    QTest::newRow("rpm nan") << "rpm nan" << false << 0;
    QTest::newRow("ruído com semente") << "noise on 7" << true << int(TComandoControle::TAcao::Ruido);
    QTest::newRow("ruído off com semente") << "noise off 7" << false << 0;
    QTest::newRow("espera") << "wait 250" << true << int(TComandoControle::TAcao::Espera);
    QTest::newRow("comentário") << "# run up" << true << int(TComandoControle::TAcao::Nada);
    QTest::newRow("quit com argumento") << "quit now" << false << 0;
    QTest::newRow("desconhecido") << "fly 1" << false << 0;
}

// An invalid line must give no command and must leave a non-empty error message.
void TstSimulator::controle_linhas()
{
    QFETCH(QString, linha);
    QFETCH(bool, valida);
    QFETCH(int, acao);
    QString erro;
    const auto comando = InterpretaControle(linha, erro);
    QCOMPARE(comando.has_value(), valida);
    if (valida)
        QCOMPARE(int(comando->Acao), acao);
    else
        QVERIFY(!erro.isEmpty());
}

// Drives the model through control lines without opening the pty. "rpm … now" sets the speed at
// once, so status is already stable. wait reports EsperaMs instead of sleeping, quit only sets
// Sair, and a bad number returns Ok false. "unbalance 1 0 0" zeroes plane 1's unbalance. The relay
// is null because no RELE command has arrived.
void TstSimulator::controle_executaEStatus()
{
    TSimuladorPty simulador;
    TControleSimulador controle(simulador);
    QVERIFY(controle.Executa(QStringLiteral("rpm 1200 now")).MostraStatus);
    controle.Executa(QStringLiteral("mass 2 5 90 50"));
    controle.Executa(QStringLiteral("unbalance 1 0 0"));
    controle.Executa(QStringLiteral("noise on 9"));
    const TResultadoControle espera = controle.Executa(QStringLiteral("wait 40"));
    QCOMPARE(espera.EsperaMs, 40);
    QVERIFY(controle.Executa(QStringLiteral("quit")).Sair);
    const TResultadoControle ruim = controle.Executa(QStringLiteral("mass 1 x 0 0"));
    QVERIFY(!ruim.Ok);

    const QJsonObject status = controle.Status();
    QCOMPARE(status["rpm"].toDouble(), 1200.0);
    QVERIFY(status["stable"].toBool());
    QVERIFY(status["noise"].toBool());
    QVERIFY(status["relay"].isNull());
    const QJsonArray planos = status["planes"].toArray();
    QCOMPARE(planos[0]["unbalance_gmm"].toDouble(), 0.0);
    // Status rounds the unbalance to six decimals, so the expected value is rounded the same way.
    QCOMPARE(planos[1]["unbalance_gmm"].toDouble(), std::round(std::abs(simulador.Modelo().Desbalanceamento(2)) * 1e6) / 1e6);
    QCOMPARE(status["masses"].toArray().size(), 1);
    QCOMPARE(status["masses"][0]["radius"].toDouble(), 50.0);
    QVERIFY(controle.StatusTexto().contains(QStringLiteral("rpm=1200/1200 stable")));
}

// Round trip over the pty. Before any client opens the slave side, EnviaLeitura refuses. Inside
// the block the client asks for identification, receives one reading and a calibrate register, and
// switches the relay on. Leaving the block closes the port.
void TstSimulator::pty_idaEVoltaComOPrograma()
{
    TSimuladorPty simulador;
    QVERIFY2(simulador.Abre(), qPrintable(simulador.Erro()));
    QVERIFY(simulador.Caminho().startsWith(QStringLiteral("/dev/")));
    simulador.Modelo().FixaRotacao(2400);
    QVERIFY(!simulador.ProgramaConectado());
    QVERIFY(!simulador.EnviaLeitura());  // nobody has the port open: nothing is queued

    QSignalSpy identificacao(&simulador, &TSimuladorPty::IdentificacaoPedida);
    QSignalSpy rele(&simulador, &TSimuladorPty::ReleRecebido);
    QSignalSpy conexao(&simulador, &TSimuladorPty::ConexaoMudou);
    {
        TPortaTeste porta(simulador.Caminho());
        QVERIFY(porta.Aberta());
        QVERIFY(porta.Escreve("ATT\r"));
        QCOMPARE(porta.LeAte("\r"), QByteArray("ATT=VX520 v1.0\r"));
        QCOMPARE(identificacao.size(), 1);

        QVERIFY(simulador.EnviaLeitura());
        const QByteArray leitura = porta.LeAte("E2400\r");
        QVERIFY2(QRegularExpression(QStringLiteral("^A\\d+\\.\\d\\d\rB\\d+\\.\\d\rC\\d+\\.\\d\\d\rD\\d+\\.\\d\rE2400\r$"))
                     .match(QString::fromLatin1(leitura)).hasMatch(),
                 leitura.constData());
        QVERIFY(simulador.EnviaCalibrar());
        QCOMPARE(porta.LeAte("F\r"), QByteArray("F\r"));

        QVERIFY(porta.Escreve("RELE1\r"));
        QTRY_COMPARE(rele.size(), 1);
        QCOMPARE(rele[0][0].toBool(), true);
    }
    // The program closed the port: sending is refused, commands wait for the next opening.
    QTRY_COMPARE(conexao.size(), 2);
    // ConexaoMudou fires true on the first command from the open port and false once it is closed.
    QCOMPARE(conexao[0][0].toBool(), true);
    QCOMPARE(conexao[1][0].toBool(), false);
    QVERIFY(!simulador.ProgramaConectado());
    QVERIFY(!simulador.EnviaLeitura());

    TPortaTeste outra(simulador.Caminho());
    QVERIFY(outra.Escreve("RELE0\r\nATT\r"));
    QCOMPARE(outra.LeAte("\r"), QByteArray("ATT=VX520 v1.0\r"));  // nothing stale before it
    // The log spans both connections. LeiturasEnviadas counts only the reading sent while
    // connected, not the refused attempts.
    QCOMPARE(simulador.ComandosRecebidos(), (QList<QByteArray>{"ATT", "RELE1", "RELE0", "ATT"}));
    QCOMPARE(rele.size(), 2);
    QCOMPARE(simulador.LeiturasEnviadas(), 1);

    // Readings on the timer: the model moves on by one period per reading.
    simulador.Modelo().DefineRotacao(3000);
    QSignalSpy leituras(&simulador, &TSimuladorPty::LeituraEnviada);
    simulador.IniciaLeituras(20);
    QTRY_VERIFY(leituras.size() >= 3);
    simulador.ParaLeituras();
    QVERIFY(simulador.Modelo().Rotacao() > 2400);
    // Reads for up to 200 ms, since the buffer rarely ends exactly with "G". It then only checks
    // that some ramping reading arrived.
    QVERIFY(outra.LeAte("G", 200).contains("G2"));
}

// In silent mode commands are still logged, but nothing is answered and EnviaLeitura refuses. The
// short read therefore must return nothing.
void TstSimulator::pty_silenciosoNaoResponde()
{
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    simulador.DefineSilencioso(true);
    simulador.Modelo().FixaRotacao(1500);
    TPortaTeste porta(simulador.Caminho());
    QVERIFY(porta.Escreve("ATT\r"));
    QTRY_COMPARE(simulador.ComandosRecebidos().size(), 1);
    QVERIFY(!simulador.EnviaLeitura());
    QCOMPARE(porta.LeAte("\r", 100), QByteArray());
}

// The program reaches the simulator the way it reaches a real interface: QSerialPort on the
// device that portas/COMn names.
void TstSimulator::pty_qserialportPeloRegistro()
{
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(47));
    simulador.Modelo().FixaRotacao(1800);
    QSerialPort porta;
    // symLinkTarget resolves the COM47 registration to the device path that QSerialPort opens.
    porta.setPortName(QFileInfo(simulador.CaminhoRegistro()).symLinkTarget());
    porta.setBaudRate(9600);
    QVERIFY2(porta.open(QIODevice::ReadWrite), qPrintable(porta.errorString()));
    QSignalSpy identificacao(&simulador, &TSimuladorPty::IdentificacaoPedida);
    porta.write("ATT\r");
    QByteArray recebido;
    // readAll is appended on each retry until the identification reply's CR arrives.
    QTRY_VERIFY((recebido += porta.readAll()).endsWith('\r'));
    QVERIFY(recebido.startsWith("ATT=VX5"));
    QVERIFY(simulador.EnviaLeitura());
    recebido.clear();
    QTRY_VERIFY((recebido += porta.readAll()).endsWith("E1800\r"));
    // Five CRs, one for each field of the reading.
    QCOMPARE(recebido.count('\r'), 5);
    porta.close();
    // Closing the QSerialPort must be seen as the program disconnecting.
    QTRY_VERIFY(!simulador.ProgramaConectado());
}

// Registration requires an open device. Without an argument the port becomes COM41 here, as the
// comparisons require. A second simulator is refused COM41 with an error naming it, is also
// refused 51, and takes 50. Leaving the scope removes both links.
void TstSimulator::pty_registroDaPortaCom()
{
    const QString com41 = PastaPortas() + QStringLiteral("/COM41");
    {
        TSimuladorPty simulador;
        QVERIFY(!simulador.RegistraPorta(41));  // not open yet
        QVERIFY(simulador.Abre());
        QVERIFY2(simulador.RegistraPorta(), qPrintable(simulador.Erro()));
        QCOMPARE(simulador.Com(), 41);
        QCOMPARE(simulador.CaminhoRegistro(), com41);
        QVERIFY(QFileInfo(com41).isSymLink());
        QCOMPARE(QFileInfo(com41).symLinkTarget(), simulador.Caminho());

        // A second simulator does not take over a port that names a live device.
        TSimuladorPty outro;
        QVERIFY(outro.Abre());
        QVERIFY(!outro.RegistraPorta(41));
        QVERIFY(outro.Erro().contains(QStringLiteral("COM41")));
        QVERIFY(!outro.RegistraPorta(51));
        QVERIFY(outro.RegistraPorta(50));
        QVERIFY(QFileInfo(PastaPortas() + QStringLiteral("/COM50")).isSymLink());
    }
    QVERIFY(!QFileInfo(com41).exists() && !QFileInfo(com41).isSymLink());
    QVERIFY(!QFileInfo(PastaPortas() + QStringLiteral("/COM50")).isSymLink());

    // A link left by a killed simulator is replaced; an operator's own mapping file is kept.
    QVERIFY(QFile::link(QStringLiteral("/dev/pts/nao-existe"), com41));
    QFile mapeamento(PastaPortas() + QStringLiteral("/COM42"));
    QVERIFY(mapeamento.open(QIODevice::WriteOnly));
    mapeamento.write("/dev/null\n");
    mapeamento.close();
    {
        TSimuladorPty simulador;
        QVERIFY(simulador.Abre());
        QVERIFY(simulador.RegistraPorta(41));
        QCOMPARE(QFileInfo(com41).symLinkTarget(), simulador.Caminho());
        QVERIFY(!simulador.RegistraPorta(42));
        QCOMPARE(simulador.Com(), 0);
        QVERIFY(!QFileInfo(com41).isSymLink());  // the earlier registration is given up
    }
    QVERIFY(mapeamento.open(QIODevice::ReadOnly));
    QCOMPARE(mapeamento.readAll(), QByteArray("/dev/null\n"));
}

// --help must exit normally with code 0, mention every option and command, and register no port.
void TstSimulator::programa_ajuda()
{
    QProcess processo;
    processo.start(QStringLiteral(VX520_SIM_PROGRAMA), {QStringLiteral("--help")});
    QVERIFY(processo.waitForFinished(10000));
    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(processo.exitCode(), 0);
    const QString ajuda = QString::fromUtf8(processo.readAllStandardOutput());
    for (const char* trecho : {"--com", "--seed", "--noise", "--period", "--scenario", "--status", "mass P G ANGLE RADIUS",
                               "remove", "rpm N", "stop", "calibrate", "quit", "wait MS"})
        QVERIFY2(ajuda.contains(QLatin1String(trecho)), trecho);
    QVERIFY(!QFileInfo(PastaPortas() + QStringLiteral("/COM41")).isSymLink());  // --help registers nothing
}

// The script ends with quit before its last line. closeWriteChannel shows that end of stdin does
// not stop the run.
void TstSimulator::programa_roteiroEStatus()
{
    QTemporaryDir pasta;
    QFile roteiro(pasta.filePath(QStringLiteral("roteiro.txt")));
    QVERIFY(roteiro.open(QIODevice::WriteOnly));
    roteiro.write("# scripted run\nrpm 1200 now\nmass 2 5 90 50\nwait 300\nstatus\nquit\nmass 1 1 1 1\n");
    roteiro.close();
    QProcess processo;
    QElapsedTimer relogio;
    relogio.start();
    processo.start(QStringLiteral(VX520_SIM_PROGRAMA),
                   {QStringLiteral("--com"), QStringLiteral("44"), QStringLiteral("--period"), QStringLiteral("0"),
                    QStringLiteral("--scenario"), roteiro.fileName()});
    QVERIFY(processo.waitForStarted());
    processo.closeWriteChannel();  // end of stdin does not end the simulator; quit does
    QVERIFY(processo.waitForFinished(10000));
    // At least 300 ms elapsed, so "wait 300" really waited in the program.
    QVERIFY(relogio.elapsed() >= 300);
    QCOMPARE(processo.exitCode(), 0);
    const QByteArray saida = processo.readAllStandardOutput();
    const QList<QByteArray> linhas = saida.trimmed().split('\n');
    QCOMPARE(linhas.size(), 4);  // start, rpm, mass, status
    const QJsonObject inicio = QJsonDocument::fromJson(linhas[0]).object();
    QCOMPARE(inicio["com"].toInt(), 44);
    QVERIFY(inicio["port"].toString().startsWith(QStringLiteral("/dev/")));
    QCOMPARE(inicio["registration"].toString(), PastaPortas() + QStringLiteral("/COM44"));
    const QJsonObject fim = UltimoStatus(saida);
    QCOMPARE(fim["rpm"].toDouble(), 1200.0);
    QCOMPARE(fim["masses"].toArray().size(), 1);  // the line after quit never ran
    // The COM44 link is removed when quit ends the program.
    QVERIFY(!QFileInfo(PastaPortas() + QStringLiteral("/COM44")).isSymLink());
}

void TstSimulator::programa_roteiroInvalidoNaoComeca()
{
    QTemporaryDir pasta;
    QFile roteiro(pasta.filePath(QStringLiteral("roteiro.txt")));
    QVERIFY(roteiro.open(QIODevice::WriteOnly));
    roteiro.write("rpm 1200\nmass 1 10 45\nquit\n");
    roteiro.close();
    QProcess processo;
    processo.start(QStringLiteral(VX520_SIM_PROGRAMA), {QStringLiteral("--com"), QStringLiteral("45"), QStringLiteral("--scenario"), roteiro.fileName()});
    QVERIFY(processo.waitForFinished(10000));
    QCOMPARE(processo.exitCode(), 1);
    QVERIFY(processo.readAllStandardOutput().isEmpty());
    QVERIFY(processo.readAllStandardError().contains(":2: usage: mass P GRAMS ANGLE RADIUS"));
    QVERIFY(!QFileInfo(PastaPortas() + QStringLiteral("/COM45")).isSymLink());
}

void TstSimulator::programa_sinalRemoveORegistro()
{
    QProcess processo;
    // With --status text the first output line names the registered COM port and its device.
    processo.start(QStringLiteral(VX520_SIM_PROGRAMA), {QStringLiteral("--com"), QStringLiteral("46"), QStringLiteral("--status"), QStringLiteral("text")});
    QVERIFY(processo.waitForReadyRead(10000));
    const QString primeira = QString::fromUtf8(processo.readLine());
    QVERIFY2(primeira.startsWith(QStringLiteral("COM46 /dev/")), qPrintable(primeira));
    QVERIFY(QFileInfo(PastaPortas() + QStringLiteral("/COM46")).isSymLink());
    // terminate sends SIGTERM. The program must still exit normally with code 0 and remove its
    // link.
    processo.terminate();
    QVERIFY(processo.waitForFinished(10000));
    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(processo.exitCode(), 0);
    QVERIFY(!QFileInfo(PastaPortas() + QStringLiteral("/COM46")).isSymLink());
}

// Expands to the test main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
VX520_TEST_MAIN(TstSimulator)
#include "tst_simulator.moc"
