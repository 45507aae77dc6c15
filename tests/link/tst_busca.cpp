/*
 * Drives the port search against pseudo-terminals registered as COM numbers. TLink wires a real
 * port, record parser, port list and search over one shared state. The search timer is off, so
 * each TimerBuscaPortaTimer call stands for one elapsed period. The tests cover an empty list, a
 * search where only the second port answers, one where none does, and the operator probing a port
 * picked by hand.
 */
#include "tst_link.h"

#include "AfComPort.h"
#include "BuscaPorta.h"
#include "DialogosTeste.h"
#include "LeitorRegistros.h"
#include "ListaPortas.h"
#include "Localidade.h"
#include "MapaPortas.h"
#include "PtyTeste.h"

#include <QSignalSpy>

namespace {

// A peer that answers the probe the way the interface does.
void Responde(TPtyTeste& pty)
{
    // Recebido accumulates, so the check matches every probe that arrives, not just the first, and
    // each probe gets an answer.
    QObject::connect(&pty, &TPtyTeste::Chegou, &pty, [&pty] {
        if (pty.Recebido.endsWith("ATT\r"))
            pty.Escreve("ATT=VX520 V1.0\r");
    });
}

// The link as the windows wire it: port, parser, list and search sharing one state. The list only
// looks at COM41-50, so the machine's own serial ports never join a test.
struct TLink
{
    // Members are built in declaration order, so Estado, Porta and Lista exist before Leitor and
    // Busca bind to them.
    TEstadoLink Estado;
    TAfComPort Porta;
    TLeitorRegistros Leitor{Estado};
    TListaPortas Lista{[](int n) { return n > 40 && PortaPresente(n); }};
    TBuscaPorta Busca{Porta, Lista, Estado};
    QStringList Status, StatusPorta, Log;

    TLink()
    {
        Busca.DefineTimerAutomatico(false);
        // Every chunk the port reads goes straight to the parser, and its identification reply
        // then reaches the search through AoResponder.
        QObject::connect(&Porta, &TAfComPort::DataRecived, &Porta,
                         [this](TAfComPort* p, qint64) { Leitor.Processa(p->ReadString()); });
        Leitor.AoResponder = [this] { Busca.RespostaRecebida(); };
        Busca.AoStatus = [this](const QString& t) { Status << t; };
        Busca.AoStatusPorta = [this](const QString& t) { StatusPorta << t; };
        Busca.AoLog = [this](const TLinhaLog& l) { Log << l.Texto(); };
        // A fixed clock makes log lines end in a known time, 05/03/2024 09:00:01 under pt-BR.
        Busca.Relogio = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0, 1)); };
        // Warnings go through Dialogos(), so a TDialogosTeste alive in the test records them.
        Busca.AoAviso = [](const QString& titulo, const QString& texto) {
            Dialogos().MessageBox(nullptr, titulo, texto, TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        };
    }
};

} // namespace

void TstLink::busca_semPortas_data()
{
    QTest::addColumn<bool>("digitarValores");
    QTest::addColumn<bool>("automatica");
    QTest::addColumn<int>("avisos");
    // A warning appears only when the operator clicked without choosing to type values and the
    // search is not automatic.
    QTest::newRow("sem digitar valores avisa") << false << false << 1;
    QTest::newRow("digitando valores cala") << true << false << 0;
    // The silence supervision's search, every few seconds while the cable is out.
    QTest::newRow("busca automática cala") << false << true << 0;
}

void TstLink::busca_semPortas()
{
    QFETCH(bool, digitarValores);
    QFETCH(bool, automatica);
    QFETCH(int, avisos);
    TDialogosTeste dialogos;
    TLink link;
    link.Estado.BuscaAutomatica = automatica;
    link.Busca.ButtonBuscaPortaClick({digitarValores});
    // Each row also expects the click to clear the automatic flag.
    QVERIFY(!link.Estado.BuscaAutomatica);

    QCOMPARE(dialogos.Chamadas.size(), avisos);
    if (avisos) {
        const auto& aviso = dialogos.Chamadas.first();
        QCOMPARE(aviso.Titulo, QStringLiteral("Informação"));
        QCOMPARE(aviso.Texto, QStringLiteral("Você não possui portas de comunicação, verifique se o cabo USB está "
                                             "conectado ou se os drivers estão instalados corretamente!"));
        QCOMPARE(aviso.Icone, TIconeMensagem::Aviso);
    }
    QVERIFY(!link.Porta.Active());
    QVERIFY(!link.Busca.Aguardando());
    QVERIFY(link.Log.isEmpty());
}

void TstLink::busca_duasPortasSegundaResponde()
{
    // pt-BR fixes the date format in the expected log lines.
    TFormatoLocalTemporario local(FormatoPtBR());
    TPtyTeste muda, interface;
    // COM 42 is registered but never answers; COM 43 answers the probe.
    QVERIFY(muda.Registra(42));
    QVERIFY(interface.Registra(43));
    Responde(interface);

    TLink link;
    QSignalSpy fim(&link.Busca, &TBuscaPorta::BuscaConcluida);
    link.Busca.ButtonBuscaPortaClick({});
    // The list is sorted, and the first port is opened at once.
    QCOMPARE(link.Lista.Textos(), (QStringList{"COM 42", "COM 43"}));
    QCOMPARE(link.Porta.ComNumber(), 42);
    QVERIFY(link.Busca.Aguardando());
    QVERIFY(link.Estado.BuscaEmAndamento);

    link.Busca.TimerBuscaPortaTimer(); // COM 42 stays silent for a whole period
    QTRY_COMPARE(fim.count(), 1);      // COM 43 answers without waiting for the timer
    QCOMPARE(fim.first().first().toBool(), true);
    QVERIFY(!link.Estado.BuscaEmAndamento);

    QCOMPARE(link.Log, (QStringList{"(VX520 não encontrado) - 05/03/2024 09:00:01",
                                    "(VX520 encontrado) - 05/03/2024 09:00:01"}));
    QCOMPARE(link.StatusPorta, (QStringList{"Porta 42 aberta", "Porta 43 aberta"}));
    QCOMPARE(link.Status.first(), QStringLiteral("Procurando porta 42"));
    QCOMPARE(link.Status.last(), QStringLiteral("VX520 encontrado"));
    QVERIFY(link.Status.contains(QStringLiteral("VX520 não encontrado")));
    QVERIFY(link.Porta.Active());
    QCOMPARE(link.Porta.ComNumber(), 43);
    QCOMPARE(link.Lista.NumeroSelecionado(), 43);
    QVERIFY(link.Estado.PortaEncontrada);
    // A found interface sets the hardware version to USB; busca_nenhumaResponde shows Serial when
    // nothing answers.
    QCOMPARE(link.Estado.VersaoHardware, QStringLiteral("USB"));
    // The silent port got the probe twice before the search moved on.
    QCOMPARE(muda.Recebido, QByteArray("ATT\rATT\r"));

    // A late tick or the answer to the second probe changes nothing.
    link.Busca.TimerBuscaPortaTimer();
    QTRY_VERIFY(interface.Recebido == "ATT\rATT\r");
    QCOMPARE(link.Log.size(), 2);
    QVERIFY(link.Porta.Active());
    QVERIFY(link.Estado.PortaEncontrada);
}

void TstLink::busca_nenhumaResponde()
{
    TPtyTeste primeira, segunda;
    QVERIFY(primeira.Registra(45));
    QVERIFY(segunda.Registra(49));
    TLink link;
    // Preset to show that a failed search clears an earlier finding.
    link.Estado.PortaEncontrada = true;
    QSignalSpy fim(&link.Busca, &TBuscaPorta::BuscaConcluida);
    link.Busca.ButtonBuscaPortaClick({});
    // One tick moves from COM 45 to COM 49 without ending the search; the next tick ends it with
    // false.
    link.Busca.TimerBuscaPortaTimer();
    QCOMPARE(link.Porta.ComNumber(), 49);
    QCOMPARE(fim.count(), 0);
    link.Busca.TimerBuscaPortaTimer();
    QCOMPARE(fim.count(), 1);
    QCOMPARE(fim.first().first().toBool(), false);
    // One log line for each port that stayed silent.
    QCOMPARE(link.Log.size(), 2);
    QVERIFY(link.Log.last().startsWith(QStringLiteral("(VX520 não encontrado) - ")));
    // The last port stays open and selected.
    QVERIFY(link.Porta.Active());
    QCOMPARE(link.Lista.NumeroSelecionado(), 49);
    QVERIFY(!link.Estado.PortaEncontrada);
    QCOMPARE(link.Estado.VersaoHardware, QStringLiteral("Serial"));
    QCOMPARE(link.Status.last(), QStringLiteral("VX520 não encontrado"));
}

void TstLink::sonda_escolhaDoOperador()
{
    TPtyTeste muda, interface;
    QVERIFY(muda.Registra(41));
    QVERIFY(interface.Registra(47));
    Responde(interface);
    TLink link;
    // Atualiza fills the list so that 47 and 41 can be selected.
    link.Lista.Atualiza();
    link.Estado.PortaEncontrada = true; // found earlier, elsewhere

    QSignalSpy fim(&link.Busca, &TBuscaPorta::SondaConcluida);
    link.Lista.SetNumeroSelecionado(47);
    // Choosing a port probes only that one and reports through SondaConcluida instead of
    // BuscaConcluida.
    link.Busca.cmbxPortaSerialChange();
    QTRY_COMPARE(fim.count(), 1);
    QCOMPARE(fim.last().first().toBool(), true);
    QCOMPARE(link.Status, (QStringList{"Procurando porta 47", "VX520 encontrado"}));
    QVERIFY(link.Porta.Active());
    QVERIFY(!link.Estado.PortaEncontrada); // a hand-picked port is not a search's finding
    QVERIFY(link.Log.isEmpty());

    link.Status.clear();
    link.Lista.SetNumeroSelecionado(41);
    link.Busca.cmbxPortaSerialChange();
    QCOMPARE(link.Porta.ComNumber(), 41);
    // One tick is enough to give up on a hand-picked port.
    link.Busca.TimerBuscaPortaTimer();
    QCOMPARE(fim.count(), 2);
    QCOMPARE(fim.last().first().toBool(), false);
    QCOMPARE(link.Status, (QStringList{"Procurando porta 41", "VX520 não encontrado"}));
    QVERIFY(link.Porta.Active());
    QTRY_COMPARE(muda.Recebido, QByteArray("ATT\r"));

    // Index 9 is 115200 in TextosDasTaxas; -1 is out of range and leaves the rate as it was.
    link.Busca.ComboBoxBaudRateChange(9);
    QCOMPARE(link.Porta.BaudRate(), TBaudRate::br115200);
    link.Busca.ComboBoxBaudRateChange(-1);
    QCOMPARE(link.Porta.BaudRate(), TBaudRate::br115200);

    bool visivel = true;
    link.Busca.AoMostrarControles = [&](bool v) { visivel = v; };
    // Turning the serial link off hides its controls and stops the search timer.
    link.Busca.Habilita_Serial(false);
    QVERIFY(!visivel);
    QVERIFY(!link.Busca.TimerBuscaPorta().isActive());
}
