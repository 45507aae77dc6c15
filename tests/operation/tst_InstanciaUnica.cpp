#include "InstanciaUnica.h"
#include "Janelas.h"
#include "Main.h"
#include "PastasEspeciais.h"
#include "TesteBase.h"

#include <QProcess>
#include <QSignalSpy>

// One program per user: a second start knocks on the first one, which comes forward, and ends.
class TstInstanciaUnica : public TTesteBase
{
    Q_OBJECT

private slots:
    void segundaInstanciaNoMesmoProcesso();
    void segundoProgramaTrazOPrimeiroETermina();
    void travaDeUmProgramaMortoNaoImpede();
};

void TstInstanciaUnica::segundaInstanciaNoMesmoProcesso()
{
    TInstanciaUnica primeira(QStringLiteral("vx520-teste"));
    QVERIFY(!primeira.JaEmExecucao());
    QSignalSpy ativacao(&primeira, &TInstanciaUnica::AtivacaoPedida);
    {
        TInstanciaUnica segunda(QStringLiteral("vx520-teste"));
        QVERIFY(segunda.JaEmExecucao());
    }
    QTRY_COMPARE(ativacao.size(), 1);
    // Another program's name is another program.
    TInstanciaUnica outra(QStringLiteral("vx520-outro"));
    QVERIFY(!outra.JaEmExecucao());
}

// The real program started a second time: it raises this window (minimised, so it comes back
// maximised) and ends with no window of its own.
void TstInstanciaUnica::segundoProgramaTrazOPrimeiroETermina()
{
    TInstanciaUnica instancia(QStringLiteral("vx520"));
    QVERIFY(!instancia.JaEmExecucao());
    TJanelas janelas;
    TfrmMain janela(janelas);
    connect(&instancia, &TInstanciaUnica::AtivacaoPedida, &janela, &TfrmMain::TrazParaFrente);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.showMinimized();
    QTRY_VERIFY(janela.isMinimized());

    QProcess segundo;
    segundo.start(QStringLiteral(VX520_PROGRAMA), {});
    QVERIFY(segundo.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return segundo.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(segundo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(segundo.exitCode(), 0);
    QTRY_VERIFY(janela.isMaximized());
    // It wrote no settings: it never had a window.
    QVERIFY(!QFile::exists(PastaDeConfiguracao() + QStringLiteral("VX520.ini")));
    janela.TimerTempoporta.stop();
}

void TstInstanciaUnica::travaDeUmProgramaMortoNaoImpede()
{
    // A lock file whose process no longer exists, as a crash leaves it.
    QProcess morto;
    morto.start(QStringLiteral("true"), {});
    QVERIFY(morto.waitForFinished());
    const qint64 pid = morto.processId() > 0 ? morto.processId() : 999999;
    QDir().mkpath(PastaDeConfiguracao());
    QFile trava(PastaDeConfiguracao() + QStringLiteral("vx520-morto.lock"));
    QVERIFY(trava.open(QIODevice::WriteOnly));
    trava.write(QByteArray::number(pid) + "\nvx520\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    trava.close();

    TInstanciaUnica instancia(QStringLiteral("vx520-morto"));
    QVERIFY(!instancia.JaEmExecucao());
}

VX520_TEST_MAIN(TstInstanciaUnica)
#include "tst_InstanciaUnica.moc"
