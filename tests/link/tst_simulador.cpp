/*
 * Runs the program's serial link against a simulated interface on a pseudo-terminal. The simulator
 * registers a COM number, a TAfComPort opens that number, and each chunk of text the port receives
 * goes through TLeitorRegistros, whose AoRegistro callback keeps every record as its type letter
 * followed by its content. The tests cover the identification answer, a reading with the locale's
 * decimal separator, relay commands reaching the simulator in order, the port reporting its loss
 * and refusing to reopen once the simulator is destroyed, and the port search passing a silent
 * port to settle on the simulator.
 */
#include "AfComPort.h"
#include "BuscaPorta.h"
#include "LeitorRegistros.h"
#include "ListaPortas.h"
#include "Localidade.h"
#include "MapaPortas.h"
#include "PtyTeste.h"
#include "SimuladorPty.h"
#include "TesteBase.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

// The link against the simulated interface, the peer the program meets on a station without one.
class TstLinkSimulador : public TTesteBase
{
    Q_OBJECT

private slots:
    void leiturasComandosEIdentificacao();
    void simuladorSomeNoMeioDoFluxo();
    void buscaAchaOSimulador();
};

namespace {

// One link's pieces wired together. Leitor is built from Estado, so Estado must stay declared
// above it or the reader would receive a reference to a member that is not yet constructed.
struct TLeitura
{
    TEstadoLink Estado;
    TAfComPort Porta;
    TLeitorRegistros Leitor{Estado};
    QStringList Registros;
    // The thread each record was delivered on, so a test can check that records never arrive from
    // a worker thread.
    QList<QThread*> Threads;

    TLeitura()
    {
        // Porta is the connection's context, so the slot dies with the port; each DataRecived
        // drains the port's text into the reader, which may hold a partial record until the rest
        // arrives.
        QObject::connect(&Porta, &TAfComPort::DataRecived, &Porta,
                         [this](TAfComPort* p, qint64) { Leitor.Processa(p->ReadString()); });
        Leitor.AoRegistro = [this](const TRegistro& r) {
            Registros << r.Tipo + r.Conteudo;
            Threads << QThread::currentThread();
        };
    }
};

} // namespace

void TstLinkSimulador::leiturasComandosEIdentificacao()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TSimuladorPty simulador;
    QVERIFY2(simulador.Abre(), qPrintable(simulador.Erro()));
    QVERIFY2(simulador.RegistraPorta(41), qPrintable(simulador.Erro()));
    simulador.Modelo().FixaRotacao(2400);

    TLeitura link;
    link.Porta.SetComNumber(41);
    link.Porta.Open();
    // The simulator learns asynchronously that the program's side opened, so this waits instead of
    // checking once.
    QTRY_VERIFY(simulador.ProgramaConectado());

    link.Porta.WriteString("ATT\r");
    QTRY_VERIFY(link.Estado.Respondeu);
    QVERIFY(link.Registros.isEmpty()); // the answer is no reading

    QVERIFY(simulador.EnviaLeitura());
    // One reading gives five records, types A to E, and the E record carries the speed fixed
    // above, 2400.
    QTRY_COMPARE(link.Registros.size(), 5);
    QCOMPARE(link.Registros.last(), QStringLiteral("E2400"));
    QString tipos;
    for (const QString& r : link.Registros)
        tipos += r.front();
    QCOMPARE(tipos, QStringLiteral("ABCDE"));
    QVERIFY(link.Registros.first().contains(u',')); // "." on the wire, the locale's separator here
    for (QThread* t : link.Threads)
        QCOMPARE(t, QThread::currentThread());

    QSignalSpy rele(&simulador, &TSimuladorPty::ReleRecebido);
    link.Porta.WriteString("RELE1\r");
    link.Porta.WriteString("RELE0\r");
    // Two commands written back to back still reach the simulator as two separate signals, in
    // order: on, then off.
    QTRY_COMPARE(rele.size(), 2);
    QCOMPARE(rele[0][0].toBool(), true);
    QCOMPARE(rele[1][0].toBool(), false);
    // The simulator keeps every command without its carriage return, the earlier ATT included.
    QCOMPARE(simulador.ComandosRecebidos(), (QList<QByteArray>{"ATT", "RELE1", "RELE0"}));
}

void TstLinkSimulador::simuladorSomeNoMeioDoFluxo()
{
    // Held by pointer so that reset can destroy the simulator while readings are still flowing.
    auto simulador = std::make_unique<TSimuladorPty>();
    QVERIFY(simulador->Abre());
    QVERIFY(simulador->RegistraPorta(42));
    simulador->Modelo().FixaRotacao(1800);

    TLeitura link;
    QSignalSpy perdas(&link.Porta, &TAfComPort::PortaPerdida);
    link.Porta.SetComNumber(42);
    link.Porta.Open();
    QTRY_VERIFY(simulador->ProgramaConectado());
    simulador->IniciaLeituras(5);
    // At five records per reading, ten records means at least two readings arrived, so the stream
    // was running when the simulator goes away.
    QTRY_VERIFY(link.Registros.size() >= 10);

    simulador.reset();
    QTRY_VERIFY(!link.Porta.Active());
    // The loss is signalled exactly once, and its second argument is the message for the user.
    QCOMPARE(perdas.size(), 1);
    QCOMPARE(perdas[0][1].toString(), QStringLiteral("A porta COM 42 foi desconectada."));
    QVERIFY(!QFileInfo::exists(ArquivoDaPorta(42)));
    QVERIFY_THROWS_EXCEPTION(EComPort, link.Porta.Open()); // the link went with the simulator
}

void TstLinkSimulador::buscaAchaOSimulador()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TPtyTeste muda;
    QVERIFY(muda.Registra(43));
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(44));

    TLeitura link;
    // Only numbers above 40 that are present enter the list, so other ports on the machine cannot
    // affect the search: here COM 43, the silent pseudo-terminal, and COM 44, the simulator.
    TListaPortas lista([](int n) { return n > 40 && PortaPresente(n); });
    TBuscaPorta busca(link.Porta, lista, link.Estado);
    // With the automatic timer off, the test advances the search itself by calling
    // TimerBuscaPortaTimer.
    busca.DefineTimerAutomatico(false);
    // When the reader sees an answer, it tells the search that the port being tried replied.
    link.Leitor.AoResponder = [&] { busca.RespostaRecebida(); };
    QStringList log;
    busca.AoLog = [&](const TLinhaLog& l) { log << l.Texto(); };
    QSignalSpy fim(&busca, &TBuscaPorta::BuscaConcluida);

    busca.ButtonBuscaPortaClick({});
    QCOMPARE(lista.Textos(), (QStringList{"COM 43", "COM 44"}));
    busca.TimerBuscaPortaTimer(); // COM 43 is silent
    // After the tick the search tries COM 44, whose answer arrives asynchronously, so this waits
    // for the result.
    QTRY_COMPARE(fim.size(), 1);
    QVERIFY(fim[0][0].toBool());
    // One log line per port tried: not found on 43, found on 44.
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].startsWith(QStringLiteral("(VX520 não encontrado) - ")));
    QVERIFY(log[1].startsWith(QStringLiteral("(VX520 encontrado) - ")));
    QVERIFY(link.Porta.Active());
    QCOMPARE(link.Porta.ComNumber(), 44);
    QCOMPARE(link.Estado.VersaoHardware, QStringLiteral("USB"));

    // The port found stays open and carries the readings.
    simulador.Modelo().FixaRotacao(1200);
    QTRY_VERIFY(simulador.EnviaLeitura());
    QTRY_VERIFY(link.Registros.contains(QStringLiteral("E1200")));
}

VX520_TEST_MAIN(TstLinkSimulador)

#include "tst_simulador.moc"
