#include "InstanciaUnica.h"
#include "PastasEspeciais.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>

#include <csignal>

// The real program ended by the system (shutdown, logout, `kill`): it closes the way its main
// window's close does, writing the settings and releasing its single-instance lock, and exits
// normally.
class TstSinais : public TTesteBase
{
    Q_OBJECT

private slots:
    void sinalDoSistemaFechaComoOOperador_data();
    void sinalDoSistemaFechaComoOOperador();
};

void TstSinais::sinalDoSistemaFechaComoOOperador_data()
{
    QTest::addColumn<int>("sinal");
    QTest::newRow("SIGTERM (desligamento, kill)") << int(SIGTERM);
    QTest::newRow("SIGHUP (fim da sessão)") << int(SIGHUP);
}

void TstSinais::sinalDoSistemaFechaComoOOperador()
{
    QFETCH(int, sinal);
    QDir(PastaDeConfiguracao()).removeRecursively();
    const QString nomeServidor = TInstanciaUnica(QStringLiteral("vx520")).NomeDoServidor();
    QProcess programa;
    programa.start(QStringLiteral(VX520_PROGRAMA), {});
    QVERIFY(programa.waitForStarted());
    // Up once it listens for a second start; its signal handlers are in place before that.
    QVERIFY(QTest::qWaitFor([&] {
        QLocalSocket socket;
        socket.connectToServer(nomeServidor);
        return socket.waitForConnected(100);
    }, 20000));

    QCOMPARE(::kill(static_cast<pid_t>(programa.processId()), sinal), 0);
    QVERIFY(QTest::qWaitFor([&] { return programa.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programa.exitCode(), 0);
    QVERIFY(QFile::exists(PastaDeConfiguracao() + QStringLiteral("VX520.ini")));
    // The lock was released, not left for a later start to find stale.
    TInstanciaUnica seguinte(QStringLiteral("vx520"));
    QVERIFY(!seguinte.JaEmExecucao());
}

VX520_TEST_MAIN(TstSinais)
#include "tst_Sinais.moc"
