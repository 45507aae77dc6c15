#include "ControleSimulador.h"
#include "DialogoModbus.h"
#include "DialogosTeste.h"
#include "Localidade.h"
#include "Painel.h"
#include "Main.h"
#include "PastasEspeciais.h"
#include "Programa.h"
#include "ServicoModbus.h"
#include "ServidorModbus.h"
#include "SimuladorPty.h"
#include "TesteBase.h"
#include "Vectormeter.h"
#include "uCalibra.h"
#include "uOpcoes.h"
#include "uRelatorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QToolButton>

#include <cmath>
#include <memory>

// The simulated station with its Modbus server on 127.0.0.1, followed by real plant clients: mbpoll
// as a PLC polls it through a whole job and sends "Valor final" with a serial number; a pymodbus
// script reads every register and finds its commands refused unless commands are on and its host
// is listed.
class TstEstacaoModbus : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void mbpollSegueUmTrabalho();
    void pymodbusComandosSoQuandoPermitidos();
};

namespace {

// The COM number that the simulator registers and that the configuration names.
constexpr int PortaSimulada = 46;
const QString Calibracao = QStringLiteral(VX520_CALIBRACAO_SIMULADOR);

quint16 PortaLivre()
{
    QTcpServer s;
    // Lets the system choose a free loopback port and returns it once the listener closes; 0 when
    // listening fails.
    return s.listen(QHostAddress::LocalHost) ? s.serverPort() : 0;
}

// A client program run to its end while this thread's event loop (and so the server) goes on.
QString Executa(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    // Merged channels, so a client's error text reaches the test too.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(5000))
        return QStringLiteral("(could not start %1)").arg(programa);
    // qWaitFor keeps processing events while it waits, which a blocking wait would not; after 20 s
    // the client is killed and a marker text is returned instead of output.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000)) {
        p.kill();
        p.waitForFinished(2000);
        return QStringLiteral("(%1 did not finish)").arg(programa);
    }
    return QString::fromUtf8(p.readAll());
}

// mbpoll's values: lines "[20]: \t12.5".
QMap<int, QString> ValoresMbpoll(const QString& saida)
{
    // Multiline, so ^ matches at each line: "[20]: \t12.5" gives key 20 and value "12.5". Later
    // lines with the same number replace earlier ones.
    static const QRegularExpression linha(QStringLiteral("^\\[(\\d+)\\]:\\s+(\\S+)"), QRegularExpression::MultilineOption);
    QMap<int, QString> valores;
    for (auto it = linha.globalMatch(saida); it.hasNext();) {
        const auto m = it.next();
        valores.insert(m.captured(1).toInt(), m.captured(2));
    }
    return valores;
}

bool Perto(double a, double b)
{
    // Relative tolerance of 1e-4 of b, but never below 1e-4 absolute: for b = 2400 the allowed
    // difference is 0.24, for b = 0.5 it is 0.0001.
    return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b));
}

class TEstacao
{
public:
    explicit TEstacao(const QByteArray& secaoModbus)
    {
        // The server port and the simulated COM port must exist before the program starts, because
        // it opens both from the configuration written below.
        porta = PortaLivre();
        QVERIFY(porta != 0);
        QVERIFY(simulador.Abre());
        QVERIFY2(simulador.RegistraPorta(PortaSimulada), qPrintable(simulador.Erro()));
        simulador.Modelo().FixaRotacao(simulador.Modelo().Parametros().RotacaoNominal);
        QDir().mkpath(PastaDeConfiguracao());
        QFile f(ArquivoDeConfiguracao());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as raw bytes with CRLF line ends; secaoModbus is appended last, so its keys fall
        // inside the [Modbus] section.
        f.write(QByteArray("[Configura\xe7\xe3o]\r\nCOM Port=") + QByteArray::number(PortaSimulada) + "\r\n[Modbus]\r\nAtivo=1\r\n"
                + "Endereco=127.0.0.1\r\nPorta=" + QByteArray::number(porta) + "\r\n" + secaoModbus);
        f.close();
        programa = std::make_unique<TPrograma>(QStringList{Calibracao});
        principal = &programa->Principal();
        // Stopped so that it never ticks on its own; a test calls TimerTempoportaTimer itself when
        // it wants a tick.
        principal->TimerTempoporta.stop();
        principal->AoLog = [this](const TLinhaLog& linha) {
            // Each reading ends with its E record, so this counts readings the program has
            // processed.
            if (linha.Registro.startsWith(u'E'))
                ++leituras;
        };
        principal->show();
        QVERIFY(QTest::qWaitForWindowExposed(principal));
        QTRY_VERIFY(simulador.ProgramaConectado());
        QVERIFY(programa->Modbus().Escutando());
        // "Finalizar" on the calibration the command line opened.
        QTRY_VERIFY(programa->Janelas.Calibracao->isVisible());
        programa->Janelas.Calibracao->ButtonFim2Planos->click();
    }

    bool Leitura()
    {
        const int antes = leituras;
        // True only if the simulator sent a reading and the program logged a new E record within
        // five seconds.
        return simulador.EnviaLeitura() && QTest::qWaitFor([&] { return leituras > antes; }, 5000);
    }

    QString Mbpoll(const QStringList& argumentos)
    {
        // Addresses counted from zero, a single poll and slave 1; the host comes after the
        // caller's arguments.
        return Executa(QStringLiteral("mbpoll"), QStringList{QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"),
                                                              QString::number(porta), QStringLiteral("-0"), QStringLiteral("-1"),
                                                              QStringLiteral("-a"), QStringLiteral("1")}
                                                     + argumentos + QStringList{QStringLiteral("127.0.0.1")});
    }

    QString Escreve(int endereco, const QList<int>& valores)
    {
        // Holding registers from endereco; mbpoll takes the values to write after the host.
        QStringList a{QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QString::number(endereco),
                      QStringLiteral("127.0.0.1")};
        for (int v : valores)
            a.append(QString::number(v));
        return Executa(QStringLiteral("mbpoll"), QStringList{QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"),
                                                              QString::number(porta), QStringLiteral("-0"), QStringLiteral("-1"),
                                                              QStringLiteral("-a"), QStringLiteral("1")}
                                                     + a);
    }

    QJsonObject Pymodbus()
    {
        const QString saida = Executa(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VX520_CLIENTE_PYMODBUS), QString::number(porta), QStringLiteral("le")});
        const QJsonDocument d = QJsonDocument::fromJson(saida.toUtf8());
        // A client that printed no JSON has its output logged, and an empty object is returned.
        if (!d.isObject())
            qInfo("pymodbus: %s", qPrintable(saida));
        return d.object();
    }

    TSimuladorPty simulador;
    // Built from simulador, so it must stay declared after it; programa is declared later, so it
    // is destroyed before the simulator it talks to.
    TControleSimulador controle{simulador};
    quint16 porta = 0;
    int leituras = 0;
    std::unique_ptr<TPrograma> programa;
    TfrmMain* principal = nullptr;
};

} // namespace

void TstEstacaoModbus::init()
{
    TTesteBase::init();
    // Runs after the base's own init, so each test writes its configuration into an empty folder.
    QDir(PastaDeConfiguracao()).removeRecursively();
}

void TstEstacaoModbus::mbpollSegueUmTrabalho()
{
    TFormatoLocalTemporario formato(FormatoEnUS());
    TDialogosTeste dialogos;
    TEstacao e("AceitaComandos=1\r\nHostsPermitidos=127.0.0.1\r\n");
    TfrmMain& principal = *e.principal;
    // Before any reading the planes say what their panels say, never "approved" on a zero correction.
    const auto aprovados = [&] {
        return QStringList(ValoresMbpoll(e.Mbpoll({QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-r"),
                                                   QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("2")}))
                               .values());
    };
    const auto naTela = [&] {
        QStringList s;
        for (int p = 1; p <= 2; ++p)
            s.append(principal.Vectormeter(p)->PanelInfo1()->Caption().contains(QStringLiteral("Aprovado")) ? "1" : "0");
        return s;
    };
    QCOMPARE(aprovados(), naTela());
    QVERIFY(e.Leitura());
    QCOMPARE(aprovados(), naTela());

    // The correction of plane 1 as the meter shows it, and the speed and status.
    const auto plano1 = ValoresMbpoll(e.Mbpoll({QStringLiteral("-t"), QStringLiteral("3:float"), QStringLiteral("-B"),
                                                QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-c"), QStringLiteral("5")}));
    IMedidor& m1 = principal.Medidor(1);
    QVERIFY2(plano1.size() == 5, qPrintable(QStringList(plano1.values()).join(u' ')));
    QVERIFY2(Perto(plano1[20].toDouble(), m1.Amplitude()), qPrintable(plano1[20]));
    QVERIFY2(Perto(plano1[22].toDouble(), m1.Phase()), qPrintable(plano1[22]));
    QVERIFY2(Perto(plano1[24].toDouble(), m1.FRaioC()), qPrintable(plano1[24]));
    auto geral = ValoresMbpoll(e.Mbpoll({QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-r"), QStringLiteral("0"),
                                         QStringLiteral("-c"), QStringLiteral("15")}));
    QCOMPARE(geral.value(0), QStringLiteral("1"));
    // Register 2 holds the speed rounded to an integer.
    QCOMPARE(geral.value(2).toInt(), int(std::lround(principal.Estado().Rotacao)));
    const int estado = geral.value(1).toInt();
    QCOMPARE(estado & 0b1111, 0b1111);         // interface found, in band, stable, calibrated

    // The corrections fitted, a new average: approved planes and the relay, as discrete inputs.
    for (int p = 1; p <= 2; ++p) {
        // The result panel gives grams and degrees on two lines separated by a carriage return.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Adicionar ([0-9.]+)g\ra ([0-9]+) graus"))
                                              .match(principal.Vectormeter(p)->PanelResultado()->Caption());
        QVERIFY(m.hasMatch());
        // The simulator is given that correction for the plane through its control command, so the
        // next average should approve it.
        QVERIFY(e.controle.Executa(QStringLiteral("mass %1 %2 %3 100").arg(p).arg(m.captured(1), m.captured(2))).Ok);
    }
    principal.ToolButtonRefazMedia->click();
    const QString completa = QStringLiteral("Media %1/%1").arg(principal.cmbxMedia->currentText());
    // Readings continue until the label shows the average complete, at most twelve of them.
    for (int i = 0; i < 12 && principal.lblMedia->text() != completa; ++i)
        QVERIFY(e.Leitura());
    // One more reading so that the registers reflect the completed average.
    QVERIFY(e.Leitura());
    const auto discretas = ValoresMbpoll(e.Mbpoll({QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-r"),
                                                   QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("3")}));
    QCOMPARE(QStringList(discretas.values()), (QStringList{"1", "1", "1"}));

    // "Valor final" with the serial number, in one write: the job's file, once, in the data folder.
    QList<int> escrita;
    const QByteArray serie("PECA-0042");
    for (int i = 0; i < 32; i += 2)
        escrita.append((i < serie.size() ? quint8(serie[i]) << 8 : 0) | (i + 1 < serie.size() ? quint8(serie[i + 1]) : 0));
    // The seventeenth register, the command written in the same request as the number, which is
    // why mbpoll reports 17 references written.
    escrita.append(1);
    const QString escreveu = e.Escreve(RegistroComando::NumeroSerie, escrita);
    QVERIFY2(escreveu.contains(QStringLiteral("Written 17 references")), qPrintable(escreveu));
    const QDir dados(e.programa->Relatorio().DirectoryDados->text());
    QVERIFY(QFile::exists(dados.filePath(QStringLiteral("PECA-0042.BalDados"))));
    // No second file with the "_2" suffix, so the command finished the job exactly once.
    QVERIFY(!QFile::exists(dados.filePath(QStringLiteral("PECA-0042_2.BalDados"))));
    const auto comandos = ValoresMbpoll(e.Mbpoll({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"),
                                                  QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("4")}));
    QCOMPARE(comandos.value(RegistroComando::Resultado), QStringLiteral("1"));
    QCOMPARE(comandos.value(RegistroComando::Contador), QStringLiteral("1"));
    // Eight input registers from 7, keyed 7 to 14.
    geral = ValoresMbpoll(e.Mbpoll({QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-r"), QStringLiteral("7"),
                                    QStringLiteral("-c"), QStringLiteral("8")}));
    QCOMPARE(geral.value(8), QStringLiteral("1"));     // jobs finished
    QCOMPARE(geral.value(14), QStringLiteral("1"));    // the last job approved
    QVERIFY2(dialogos.ChamadasDo(TDialogosTeste::TTipo::Salvar).isEmpty(), "no save dialog for a plant command");

    // The interface lost: the panels withdraw "Aprovado" and so do the registers, at the next tick.
    principal.ComPortPerdida(&principal.ComPort(), QStringLiteral("Porta perdida"));
    // One explicit tick publishes the loss to the registers.
    principal.TimerTempoportaTimer();
    QCOMPARE(naTela(), (QStringList{"0", "0"}));
    QCOMPARE(aprovados(), naTela());
    principal.close();
}

void TstEstacaoModbus::pymodbusComandosSoQuandoPermitidos()
{
    TFormatoLocalTemporario formato(FormatoEnUS());
    TDialogosTeste dialogos;
    // Commands off in the configuration, though the host is listed.
    TEstacao e("AceitaComandos=0\r\nHostsPermitidos=127.0.0.1\r\n");
    QVERIFY(e.Leitura());
    TfrmMain& principal = *e.principal;

    const QJsonObject lido = e.Pymodbus();
    QVERIFY(!lido.isEmpty());
    QVERIFY(Perto(lido[QStringLiteral("rotacao")].toDouble(), principal.Estado().Rotacao));
    for (int p = 1; p <= 2; ++p) {
        QVERIFY(Perto(lido[QStringLiteral("massa")].toArray()[p - 1].toDouble(), principal.Medidor(p).Amplitude()));
        QVERIFY(Perto(lido[QStringLiteral("angulo")].toArray()[p - 1].toDouble(), principal.Medidor(p).Phase()));
    }
    // Entry 9 of the script's read values is the number of averages shown in the combo box.
    QCOMPARE(lido[QStringLiteral("entrada")].toArray()[9].toInt(), principal.cmbxMedia->currentText().toInt());

    const QString cliente = QStringLiteral(VX520_CLIENTE_PYMODBUS);
    const auto escreveMedias = [&](int medias) {
        return Executa(QStringLiteral("/usr/bin/python3"), {cliente, QString::number(e.porta), QStringLiteral("escreve"),
                                                            QString::number(RegistroComando::Medias), QString::number(medias)})
            .trimmed();
    };
    const QString antes = principal.cmbxMedia->currentText();
    // Exception 1, illegal function: with commands off, the write is refused and the setting stays
    // as it was.
    QCOMPARE(escreveMedias(20), QStringLiteral("excecao 1"));
    QCOMPARE(principal.cmbxMedia->currentText(), antes);

    // Commands on, but for another host only.
    TFormOpcoes& opcoes = e.programa->Opcoes();
    QString hosts = QStringLiteral("10.9.9.9");
    // Stands in for the dialog and accepts it; hosts is captured by reference, so the next click
    // applies the new list.
    opcoes.ExecutaDialogoModbus = [&](TDialogoModbus& d) {
        d.chkAceitaComandos->setChecked(true);
        d.edtHosts->setText(hosts);
        return true;
    };
    opcoes.btnModbus->click();
    QCOMPARE(escreveMedias(20), QStringLiteral("excecao 1"));
    QCOMPARE(principal.cmbxMedia->currentText(), antes);

    hosts = QStringLiteral("10.9.9.9, 127.0.0.0/8");
    opcoes.btnModbus->click();
    // Exception 3, illegal data value: 7 is refused once commands are allowed, while 20 is
    // accepted and shows up in the combo box and in the registers.
    QCOMPARE(escreveMedias(7), QStringLiteral("excecao 3"));
    QCOMPARE(escreveMedias(20), QStringLiteral("ok"));
    QCOMPARE(principal.cmbxMedia->currentText(), QStringLiteral("20"));
    QCOMPARE(e.Pymodbus()[QStringLiteral("entrada")].toArray()[9].toInt(), 20);
    // On failure, every message shown is listed, joined by bars.
    QVERIFY2(dialogos.Mensagens().filter(QStringLiteral("Modbus")).isEmpty(), qPrintable(dialogos.Mensagens().join(u'|')));
    principal.close();
}

VX520_TEST_MAIN(TstEstacaoModbus)
#include "tst_EstacaoModbus.moc"
