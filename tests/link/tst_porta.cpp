/*
 * Tests the port layer beneath the search. It covers the fixed map from COM numbers to Linux
 * devices and the link or text files that override it, the sorted port list and its kept
 * selection, and the baud-rate table. It also checks TAfComPort opening, reading, writing and
 * losing a pseudo-terminal peer. Files made by hand are removed within each test; links made
 * through TPtyTeste go when it is destroyed.
 */
#include "tst_link.h"

#include "AfComPort.h"
#include "ListaPortas.h"
#include "MapaPortas.h"
#include "PtyTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

void TstLink::mapaPortas_tabelaELinks()
{
    // COM 1-8 map to ttyS0-7, 9-24 to ttyUSB0-15 and 25-40 to ttyACM0-15, so COM 24 is ttyUSB15;
    // 41-50 and numbers outside 1-50 have no device of their own.
    const QList<std::pair<int, QString>> tabela = {
        {1, "/dev/ttyS0"},   {8, "/dev/ttyS7"},     {9, "/dev/ttyUSB0"}, {24, "/dev/ttyUSB15"},
        {25, "/dev/ttyACM0"}, {40, "/dev/ttyACM15"}, {41, ""},            {50, ""},
        {0, ""},              {51, ""}};
    for (const auto& [numero, dispositivo] : tabela)
        QCOMPARE(DispositivoDaPorta(numero), dispositivo);

    // A link wins over the table; a one-line text file works where links cannot be made.
    TPtyTeste pty;
    QVERIFY(pty.Valido());
    // By the table COM 3 would be ttyS2; the link takes precedence.
    QVERIFY(pty.Registra(3));
    QCOMPARE(DispositivoDaPorta(3), pty.Escravo());
    QVERIFY(PortaPresente(3));

    QFile texto(ArquivoDaPorta(45));
    QVERIFY(texto.open(QIODevice::WriteOnly));
    // The trailing CR LF must be stripped when the file is read.
    texto.write(pty.Escravo().toLocal8Bit() + "\r\n");
    texto.close();
    QCOMPARE(DispositivoDaPorta(45), pty.Escravo());
    QVERIFY(PortaPresente(45));

    // A link to a device that is gone names that device, which is absent.
    QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB_que_nao_existe"), ArquivoDaPorta(46)));
    QCOMPARE(DispositivoDaPorta(46), QStringLiteral("/dev/ttyUSB_que_nao_existe"));
    QVERIFY(!PortaPresente(46));
    // COM 47 has neither a table entry nor a file.
    QVERIFY(!PortaPresente(47));
    // These files were made by hand, so no destructor removes them.
    QFile::remove(ArquivoDaPorta(45));
    QFile::remove(ArquivoDaPorta(46));
}

void TstLink::listaPortas_selecao()
{
    QList<int> presentes = {7, 3, 41};
    TListaPortas lista([&](int n) { return presentes.contains(n); });
    QCOMPARE(lista.NumeroSelecionado(), 0);
    QCOMPARE(lista.Indice(), -1);

    lista.Atualiza();
    QCOMPARE(lista.Textos(), (QStringList{"COM 3", "COM 7", "COM 41"}));
    QCOMPARE(lista.NumeroSelecionado(), 3); // nothing kept yet: the first entry

    lista.SetNumeroSelecionado(41);
    QCOMPARE(lista.Indice(), 2);
    lista.SetNumeroSelecionado(5); // not listed: the first entry and its number
    QCOMPARE(lista.Indice(), 0);
    QCOMPARE(lista.NumeroSelecionado(), 3);

    lista.SelecionaIndice(1);
    presentes = {1, 7};
    lista.Atualiza(); // the kept number survives a rebuild at its new place
    QCOMPARE(lista.Indice(), 1);
    QCOMPARE(lista.NumeroSelecionado(), 7);
    // An index past the end is ignored.
    lista.SelecionaIndice(9);
    QCOMPARE(lista.NumeroSelecionado(), 7);

    presentes = {};
    lista.Atualiza();
    QCOMPARE(lista.NumeroSelecionado(), 0);
    QCOMPARE(lista.Indice(), -1);

    for (int n = 1; n <= 60; ++n)
        presentes << n;
    lista.Atualiza();
    // Sixty present numbers are cut to MaximoPortas, ending at COM 50.
    QCOMPARE(lista.Count(), MaximoPortas);
    QCOMPARE(lista.Textos().last(), QStringLiteral("COM 50"));
}

void TstLink::taxas()
{
    QCOMPARE(TextosDasTaxas(), (QStringList{"1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
                                            "57600", "115200"}));
    TBaudRate taxa = TBaudRate::br9600;
    QVERIFY(TaxaDoIndice(9, taxa));
    QCOMPARE(BitsPorSegundo(taxa), 115200);
    // Valid indexes are 0 to 9, one per rate in TextosDasTaxas.
    QVERIFY(!TaxaDoIndice(-1, taxa));
    QVERIFY(!TaxaDoIndice(10, taxa));
    // A new port starts at 9600.
    QCOMPARE(BitsPorSegundo(TAfComPort().BaudRate()), 9600);
}

void TstLink::comPort_erros()
{
    TAfComPort porta;
    QVERIFY(!porta.Active());
    // Writing before Open throws.
    QVERIFY_THROWS_EXCEPTION(EComPort, porta.WriteString("ATT\r"));

    porta.SetComNumber(48); // COM41-50 exist only through a link
    try {
        porta.Open();
        QFAIL("opened a port without a device");
    } catch (const EComPort& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("A porta COM 48 não existe."));
    }

    // A dangling link gives a different message from a number with no device at all.
    QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB_que_nao_existe"), ArquivoDaPorta(48)));
    try {
        porta.Open();
        QFAIL("opened a missing device");
    } catch (const EComPort& erro) {
        QVERIFY2(erro.Mensagem().contains(QStringLiteral("não existe ou o cabo não está conectado")),
                 qPrintable(erro.Mensagem()));
    }
    QFile::remove(ArquivoDaPorta(48));

    TPtyTeste pty;
    QVERIFY(pty.Registra(42));
    porta.SetComNumber(42);
    porta.Open();
    QVERIFY(porta.Active());
    // A second port object on the same number is refused while the first holds it.
    TAfComPort outra;
    outra.SetComNumber(42);
    try {
        outra.Open();
        QFAIL("opened a port in use");
    } catch (const EComPort& erro) {
        QVERIFY2(erro.Mensagem().contains(QStringLiteral("em uso")), qPrintable(erro.Mensagem()));
    }
    QVERIFY(!outra.Active());
    porta.SetComNumber(43); // another number closes the open port
    QVERIFY(!porta.Active());
}

void TstLink::comPort_recebeEEscreve()
{
    TPtyTeste pty;
    QVERIFY(pty.Registra(41));
    TAfComPort porta;
    porta.SetComNumber(41);
    porta.SetBaudRate(TBaudRate::br115200);
    porta.Open();
    porta.Open(); // already open: nothing happens

    QByteArray recebido;
    QThread* linha = nullptr;
    connect(&porta, &TAfComPort::DataRecived, this, [&](TAfComPort* remetente, qint64) {
        linha = QThread::currentThread();
        recebido += remetente->ReadString();
    });
    pty.Escreve("A12.5\rB045\rC3\rD90\rE1500\r");
    QTRY_COMPARE(recebido, QByteArray("A12.5\rB045\rC3\rD90\rE1500\r"));
    // Data is delivered on the test's own thread, from its event loop.
    QCOMPARE(linha, QThread::currentThread());

    porta.WriteString("RELE1\r");
    porta.WriteString("ATT\r");
    // Both writes reach the peer in order.
    QTRY_COMPARE(pty.Recebido, QByteArray("RELE1\rATT\r"));

    porta.Close();
    QVERIFY(!porta.Active());
    // A closed port can be opened again.
    porta.Open();
    QVERIFY(porta.Active());
}

void TstLink::comPort_pararDoParFechaAPorta()
{
    auto pty = std::make_unique<TPtyTeste>();
    QVERIFY(pty->Registra(44));
    TAfComPort porta;
    porta.SetComNumber(44);
    porta.Open();
    QSignalSpy perdas(&porta, &TAfComPort::PortaPerdida);
    QByteArray recebido;
    connect(&porta, &TAfComPort::DataRecived, this,
            [&](TAfComPort* remetente, qint64) { recebido += remetente->ReadString(); });

    pty->Escreve("A1\rB2\rC3");
    QTRY_COMPARE(recebido, QByteArray("A1\rB2\rC3"));
    pty.reset(); // the peer vanishes mid-record
    // Destroying the pty closes both of its ends, which the port sees as a loss, and the port
    // closes itself.
    QTRY_VERIFY(!porta.Active());
    QCOMPARE(perdas.count(), 1);
    // The second argument carries a message naming the port.
    QVERIFY(perdas.first().at(1).toString().contains(QStringLiteral("COM 44")));
    // Spinning the loop once more checks that the loss is reported only once.
    QCoreApplication::processEvents();
    QCOMPARE(perdas.count(), 1);
    // After the loss the port is closed, so writing throws.
    QVERIFY_THROWS_EXCEPTION(EComPort, porta.WriteString("RELE0\r"));
}
