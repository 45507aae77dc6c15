#include "MapaRegistros.h"
#include "ServidorModbus.h"
#include "ServicoModbus.h"
#include "TesteBase.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The server on 127.0.0.1 against broken and hostile clients: after each, it still answers a good
// request with the current reading, and it never holds more than its connection limit.
class TstModbusRede : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clientesHostis_data();
    void clientesHostis();
    void quinhentasConexoesOciosas();
    void leituraNuncaPelaMetade();
    void portaQueNaoAbre();
    void servicoEmThreadPropria();

private:
    std::unique_ptr<TServidorModbus> FServidor;
    quint16 FPorta = 0;
};

namespace {

quint16 PortaLivre()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost))
        return 0;
    return s.serverPort();
}

QByteArray Quadro(quint16 transacao, quint8 unidade, const QByteArray& pdu)
{
    QByteArray q(6, '\0');
    qToBigEndian<quint16>(transacao, q.data());
    qToBigEndian<quint16>(quint16(pdu.size() + 1), q.data() + 4);
    return q + char(unidade) + pdu;
}

// Function 04 for the whole input register space.
QByteArray PedidoLeitura(quint16 transacao)
{
    QByteArray pdu(5, '\0');
    pdu[0] = 4;
    qToBigEndian<quint16>(0, pdu.data() + 1);
    qToBigEndian<quint16>(TotalRegistrosEntrada(), pdu.data() + 3);
    return Quadro(transacao, 1, pdu);
}

// A good client: connects, reads the input registers once, returns them (empty on failure).
QVector<quint16> LeRegistros(quint16 porta)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!QTest::qWaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    s.write(PedidoLeitura(7));
    const int esperado = 9 + 2 * TotalRegistrosEntrada();
    QByteArray resposta;
    QTest::qWaitFor([&] {
        resposta += s.readAll();
        return resposta.size() >= esperado;
    }, 5000);
    if (resposta.size() != esperado || quint8(resposta[7]) != 4)
        return {};
    QVector<quint16> v;
    for (int i = 9; i < resposta.size(); i += 2)
        v.append(qFromBigEndian<quint16>(resposta.constData() + i));
    return v;
}

TLeituraEstacao Leitura(float rotacao)
{
    TLeituraEstacao l;
    l.Rotacao = rotacao;
    l.Planos[0].Massa = rotacao / 100;
    return l;
}

} // namespace

void TstModbusRede::init()
{
    TTesteBase::init();
    FPorta = PortaLivre();
    QVERIFY(FPorta != 0);
    FServidor = std::make_unique<TServidorModbus>();
    TConfigModbus c;
    c.Ativo = true;
    c.Endereco = QStringLiteral("127.0.0.1");
    c.Porta = FPorta;
    QCOMPARE(FServidor->Aplica(c), QString());
    FServidor->Publica(Leitura(1500));
}

void TstModbusRede::cleanup()
{
    FServidor.reset();
    // The server hands its sockets to deleteLater; the next test must not inherit them.
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstModbusRede::clientesHostis_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("desconecta");   // the client goes away right after sending

    QByteArray aleatorios(4096, '\0');
    QRandomGenerator gerador(520);
    for (char& c : aleatorios)
        c = char(gerador.bounded(256));
    const QByteArray bom = PedidoLeitura(1);
    QTest::newRow("random bytes") << aleatorios << false;
    QTest::newRow("truncated MBAP") << bom.left(4) << false;
    QTest::newRow("truncated MBAP, then gone") << bom.left(4) << true;
    QTest::newRow("length says more than comes") << (bom.left(4) + QByteArray("\x00\xF0", 2) + bom.mid(6)) << false;
    QTest::newRow("length 0") << (bom.left(4) + QByteArray("\x00\x00", 2) + bom.mid(6)) << false;
    QTest::newRow("length 65535") << (bom.left(4) + QByteArray("\xFF\xFF", 2) + bom.mid(6) + QByteArray(2000, 'x')) << false;
    QTest::newRow("protocol id 1") << (bom.left(2) + QByteArray("\x00\x01", 2) + bom.mid(4)) << false;
    QTest::newRow("half a request, then gone") << bom.left(9) << true;
    QTest::newRow("a megabyte of frames that never end") << QByteArray(1 << 20, '\x01') << false;
}

void TstModbusRede::clientesHostis()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, desconecta);
    QTcpSocket hostil;
    hostil.connectToHost(QHostAddress::LocalHost, FPorta);
    QVERIFY(QTest::qWaitFor([&] { return hostil.state() == QAbstractSocket::ConnectedState; }, 5000));
    hostil.write(bytes);
    QVERIFY(QTest::qWaitFor([&] { return hostil.bytesToWrite() == 0; }, 5000));
    if (desconecta)
        hostil.abort();
    QTest::qWait(50);

    FServidor->Publica(Leitura(1600));
    const QVector<quint16> r = LeRegistros(FPorta);
    QCOMPARE(r.size(), int(TotalRegistrosEntrada()));
    QCOMPARE(r[2], quint16(1600));
    QVERIFY(FServidor->Conexoes() <= TServidorModbus::MaximoConexoes);
}

// Clients that connect and never send take no more than the limit and push only each other off: the
// PLC polling from before them keeps its connection, and one connecting after them is served.
void TstModbusRede::quinhentasConexoesOciosas()
{
    QTcpSocket plc;
    plc.connectToHost(QHostAddress::LocalHost, FPorta);
    QVERIFY(QTest::qWaitFor([&] { return plc.state() == QAbstractSocket::ConnectedState; }, 5000));
    const auto pergunta = [&](quint16 transacao) {
        plc.write(PedidoLeitura(transacao));
        QByteArray resposta;
        QTest::qWaitFor([&] {
            resposta += plc.readAll();
            return resposta.size() >= 9 + 2 * TotalRegistrosEntrada();
        }, 5000);
        return resposta.size() == 9 + 2 * TotalRegistrosEntrada();
    };
    QVERIFY(pergunta(1));

    std::vector<std::unique_ptr<QTcpSocket>> ociosas;
    for (int i = 0; i < 500; ++i) {
        ociosas.push_back(std::make_unique<QTcpSocket>());
        ociosas.back()->connectToHost(QHostAddress::LocalHost, FPorta);
        if (i % 50 == 49)
            QTest::qWait(20);
    }
    QTest::qWait(200);
    QVERIFY(FServidor->Conexoes() <= TServidorModbus::MaximoConexoes);
    FServidor->Publica(Leitura(1700));
    const QVector<quint16> r = LeRegistros(FPorta);
    QCOMPARE(r.size(), int(TotalRegistrosEntrada()));
    QCOMPARE(r[2], quint16(1700));
    QVERIFY(FServidor->Conexoes() <= TServidorModbus::MaximoConexoes);
    QVERIFY(plc.state() == QAbstractSocket::ConnectedState);
    QVERIFY(pergunta(2));
}

// A client polling as fast as it can while readings change: both words of every float, and the
// integer beside them, always come from the same reading.
void TstModbusRede::leituraNuncaPelaMetade()
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, FPorta);
    QVERIFY(QTest::qWaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000));
    int conferidas = 0;
    for (int i = 0; i < 200; ++i) {
        // Speeds whose floats differ in both words, published between the client's requests.
        FServidor->Publica(Leitura(i % 2 ? 1000.25f : 65000.5f + i));
        s.write(PedidoLeitura(quint16(i)));
        QByteArray resposta;
        QVERIFY(QTest::qWaitFor([&] {
            resposta += s.readAll();
            return resposta.size() >= 9 + 2 * TotalRegistrosEntrada();
        }, 5000));
        const auto palavra = [&](int r) { return qFromBigEndian<quint16>(resposta.constData() + 9 + 2 * r); };
        const float rotacao = std::bit_cast<float>(quint32(palavra(3)) << 16 | palavra(4));
        QCOMPARE(palavra(2), Inteiro16(rotacao, TTipoRegistro::U16));
        QCOMPARE(rotacao, i % 2 ? 1000.25f : 65000.5f + i);
        ++conferidas;
    }
    QCOMPARE(conferidas, 200);
}

// A port another program holds, or an address that is none: the operator is told which and what to
// do, the server stays off, and the next good settings start it.
void TstModbusRede::portaQueNaoAbre()
{
    FServidor.reset();
    QTcpServer ocupante;
    QVERIFY(ocupante.listen(QHostAddress::LocalHost));
    TServidorModbus servidor;
    TConfigModbus c;
    c.Ativo = true;
    c.Endereco = QStringLiteral("127.0.0.1");
    c.Porta = ocupante.serverPort();
    const QString ocupada = servidor.Aplica(c);
    QVERIFY2(ocupada.contains(QStringLiteral("porta %1").arg(c.Porta)), qPrintable(ocupada));
    QVERIFY(ocupada.contains(QStringLiteral("escolha outra")));
    QVERIFY(!servidor.Escutando());

    c.Endereco = QStringLiteral("estacao.local");
    QVERIFY(servidor.Aplica(c).contains(QStringLiteral("\"estacao.local\" não é um endereço IP")));
    QVERIFY(!servidor.Escutando());

    c.Endereco = QStringLiteral("127.0.0.1");
    c.Porta = FPorta;
    QCOMPARE(servidor.Aplica(c), QString());
    QVERIFY(servidor.Escutando());
}

// The program's server runs on a thread of its own: a PLC's commands still act on the window's
// thread, once per write and before the write is answered, even while the window's thread waits
// for the server (the options applied again) and publishes readings between the commands.
void TstModbusRede::servicoEmThreadPropria()
{
    FServidor.reset();
    TServicoModbus servico;
    std::vector<int> medias;
    bool foraDaThread = false;
    servico.AoComando = [&](const TComandoModbus& comando) {
        foraDaThread = foraDaThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        medias.push_back(comando.Medias);
        return TResultadoComando::Executado;
    };
    TConfigModbus c;
    c.Ativo = true;
    c.Endereco = QStringLiteral("127.0.0.1");
    c.Porta = FPorta;
    c.AceitaComandos = true;
    c.HostsPermitidos = QStringLiteral("127.0.0.1");
    QCOMPARE(servico.Aplica(c), QString());
    QVERIFY(servico.Escutando());

    constexpr int Escritas = 100;
    std::atomic<int> respondidas = 0;
    std::atomic<bool> fim = false;
    std::thread plc([&] {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, FPorta);
        if (s.waitForConnected(5000)) {
            for (int i = 0; i < Escritas; ++i) {
                // Function 06: readings per average, 1 and 2 in turn.
                QByteArray pdu(5, '\0');
                pdu[0] = 6;
                qToBigEndian<quint16>(RegistroComando::Medias, pdu.data() + 1);
                qToBigEndian<quint16>(quint16(1 + i % 2), pdu.data() + 3);
                s.write(Quadro(quint16(i), 1, pdu));
                QByteArray resposta;
                while (resposta.size() < 12 && s.waitForReadyRead(5000))
                    resposta += s.readAll();
                if (resposta.size() != 12 || resposta.mid(7) != pdu)
                    break;
                ++respondidas;
            }
        }
        fim = true;
    });
    for (int i = 0; !fim; ++i) {
        QVERIFY(i < 100000);
        servico.Publica(Leitura(float(i)));
        QCOMPARE(servico.Aplica(c), QString());
        QCoreApplication::processEvents();
    }
    plc.join();
    QCOMPARE(respondidas.load(), Escritas);
    QCOMPARE(int(medias.size()), Escritas);
    QVERIFY(!foraDaThread);
    for (int i = 0; i < Escritas; ++i)
        QCOMPARE(medias[i], 1 + i % 2);
}

VX520_TEST_MAIN(TstModbusRede)
#include "tst_ModbusRede.moc"
