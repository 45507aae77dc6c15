/*
 * Checks the register map and the server's answers by calling TServidorModbus::Processa directly
 * with a request and a peer address, so no socket is involved. Palavras packs request fields as
 * big-endian words, Pedido wraps them into a QModbusRequest, and Lidos decodes the registers from
 * a read answer. Each server must be given its settings through Aplica before Processa is called,
 * and AoComando records or counts the commands a write triggers. Most checks are data-driven, with
 * each _data slot supplying the rows for the slot of the same name.
 */
#include "MapaRegistros.h"
#include "ServidorModbus.h"
#include "TesteBase.h"

#include <QFile>
#include <QModbusExceptionResponse>
#include <QtEndian>
#include <set>

// The register map and the server's answers, without a network: the table's consistency and its
// copies in the documents, the image of one reading, and each request's answer or exception.
class TstServidorModbus : public TTesteBase
{
    Q_OBJECT

private slots:
    void mapaSemSobreposicaoENosDocumentos();
    void imagemDeUmaLeitura();
    void pedidos_data();
    void pedidos();
    void comandoUmaVezPorEscrita();
    void hostsPermitidos_data();
    void hostsPermitidos();
    void nomeDoArquivo_data();
    void nomeDoArquivo();
};

namespace {

// Keeps only the low 16 bits of each int and writes the high byte first, so Palavras({65535, 1})
// gives FF FF 00 01.
QByteArray Palavras(std::initializer_list<int> palavras)
{
    QByteArray b;
    for (int p : palavras) {
        b.append(char((p >> 8) & 0xFF));
        b.append(char(p & 0xFF));
    }
    return b;
}

QModbusRequest Pedido(QModbusPdu::FunctionCode fc, const QByteArray& dados)
{
    return QModbusRequest(fc, dados);
}

// Words of a read answer.
QVector<quint16> Lidos(const QModbusResponse& r)
{
    QVector<quint16> v;
    const QByteArray d = r.data();
    // Byte 0 of a read answer is its byte count, so words start at index 1; the i + 1 bound drops
    // an odd trailing byte, so data 04 00 05 00 07 yields {5, 7}.
    for (int i = 1; i + 1 < d.size(); i += 2)
        v.append(qFromBigEndian<quint16>(d.constData() + i));
    return v;
}

// Turns commands on and allows only the given host list; every other field keeps its default, so
// pedidos passes a plain TConfigModbus{} when commands should be off.
TConfigModbus ComandosDe(const QString& hosts)
{
    TConfigModbus c;
    c.AceitaComandos = true;
    c.HostsPermitidos = hosts;
    return c;
}

const QHostAddress Local(QStringLiteral("127.0.0.1"));

} // namespace

// Every register has one address; the documents show the table the code uses. When the map changes
// on purpose, the test writes the new table to the build folder: paste it into both documents.
void TstServidorModbus::mapaSemSobreposicaoENosDocumentos()
{
    std::set<int> ocupados;
    for (const TRegistroEntrada& r : RegistrosEntrada()) {
        // Each register claims Largura(r.Tipo) consecutive addresses; insert returns false on an
        // address already taken, and the failure names the register.
        for (int i = 0; i < Largura(r.Tipo); ++i)
            QVERIFY2(ocupados.insert(r.Endereco + i).second, r.Nome);
    }
    std::set<int> bits;
    // Status bits must fit in one 16-bit word and none may repeat.
    for (const TBitEstado& b : BitsEstado())
        QVERIFY2(b.Bit < 16 && bits.insert(b.Bit).second, b.Nome);

    const QString tabela = TabelaDocumentacao();
    for (const QString& documento : {QStringLiteral(VX520_DOC_MAPA), QStringLiteral(VX520_DOC_AJUDA)}) {
        QFile f(documento);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The document must contain the generated table exactly; any difference counts as a
        // mismatch and writes the current table to the test output folder.
        if (!QString::fromUtf8(f.readAll()).contains(tabela)) {
            QFile novo(TesteBase::PastaDeSaida(QStringLiteral("modbus")) + QStringLiteral("/mapa.md"));
            QVERIFY(novo.open(QIODevice::WriteOnly));
            novo.write(tabela.toUtf8());
            QFAIL(qPrintable(QStringLiteral("%1 lacks the register map as the code has it; the table is in %2")
                                 .arg(documento, novo.fileName())));
        }
    }
}

void TstServidorModbus::imagemDeUmaLeitura()
{
    TLeituraEstacao l;
    l.InterfaceEncontrada = true;
    l.Rele = true;
    l.Calibrando = true;
    l.Rotacao = 1234.5f;
    l.ContaLeituras = 70000;
    // The expected registers 30 to 35 below imply the scaling: the first value ×100, the second
    // and third ×10, the fourth and fifth ×100, then the verdict's code.
    l.Planos[0] = {-400.0f, 359.96f, 100.0f, 2.5f, 0.125f, TVereditoModbus::Aprovado};
    l.Planos[1].Veredito = TVereditoModbus::Reprovado;
    l.UltimoTrabalhoGeral = TVereditoModbus::Reprovado;
    const TImagemModbus imagem = MontaImagem(l);
    const auto& r = imagem.Entrada;

    QCOMPARE(r.size(), int(TotalRegistrosEntrada()));
    QCOMPARE(r[0], VersaoMapa);
    // Bits 0, 4 and 8 are set.
    QCOMPARE(r[1], quint16(0b1'0001'0001));           // interface, relay, calibrating
    QCOMPARE(r[2], quint16(1235));                      // halves away from zero
    QCOMPARE(r[3], quint16(0x449A));                    // 1234.5f, high word first
    QCOMPARE(r[4], quint16(0x5000));
    QCOMPARE(r[5], quint16(1));                         // 70000 = 0x00011170
    QCOMPARE(r[6], quint16(0x1170));
    QCOMPARE(r[14], quint16(2));
    QCOMPARE(r[30], quint16(0x8000));                   // -40000 clamps to -32768
    QCOMPARE(r[31], quint16(3600));                     // 359.96° × 10
    QCOMPARE(r[32], quint16(1000));
    QCOMPARE(r[33], quint16(250));
    QCOMPARE(r[34], quint16(13));                       // 12.5 → 13
    QCOMPARE(r[35], quint16(1));
    QCOMPARE(r[55], quint16(2));
    QCOMPARE(imagem.Discretas, (QVector<quint16>{1, 0, 1}));
}

void TstServidorModbus::pedidos_data()
{
    QTest::addColumn<int>("funcao");
    QTest::addColumn<QByteArray>("dados");
    QTest::addColumn<bool>("comandos");
    QTest::addColumn<int>("excecao");     // 0: a normal answer

    // Named constants make each row read as function, data, commands on or off, and expected
    // exception.
    const bool sim = true, nao = false;
    const int ok = 0, funcao = QModbusExceptionResponse::IllegalFunction,
              endereco = QModbusExceptionResponse::IllegalDataAddress, valor = QModbusExceptionResponse::IllegalDataValue;
    const int total = TotalRegistrosEntrada();
    QTest::newRow("inputs, all") << 4 << Palavras({0, total}) << nao << ok;
    // Starting at 1 with the full count reaches one register past the end.
    QTest::newRow("inputs, one past the end") << 4 << Palavras({1, total}) << nao << endereco;
    QTest::newRow("inputs, last") << 4 << Palavras({total - 1, 1}) << nao << ok;
    // A count of 0 and a count of 126 both fall outside the 1 to 125 registers a Modbus read may
    // ask for, so both are value errors and not address errors.
    QTest::newRow("inputs, count 0") << 4 << Palavras({0, 0}) << nao << valor;
    QTest::newRow("inputs, count 126") << 4 << Palavras({0, 126}) << nao << valor;
    QTest::newRow("inputs, address 65535") << 4 << Palavras({65535, 1}) << nao << endereco;
    // Only the start address is sent, with no count.
    QTest::newRow("inputs, short pdu") << 4 << Palavras({0}) << nao << valor;
    QTest::newRow("discrete, all") << 2 << Palavras({0, 3}) << nao << ok;
    // Only three discrete inputs exist, so asking for four runs past them.
    QTest::newRow("discrete, four") << 2 << Palavras({0, 4}) << nao << endereco;
    QTest::newRow("holding, all") << 3 << Palavras({0, RegistroComando::Total}) << nao << ok;
    // Coil functions are refused as unsupported functions even when commands are on.
    QTest::newRow("coils: none") << 1 << Palavras({0, 1}) << sim << funcao;
    QTest::newRow("write coil: none") << 5 << Palavras({0, 0xFF00}) << sim << funcao;
    // With commands off, a write is refused as an unsupported function before its address or value
    // is looked at.
    QTest::newRow("write, commands off") << 6 << Palavras({1, 10}) << nao << funcao;
    QTest::newRow("write readings per average") << 6 << Palavras({1, 10}) << sim << ok;
    // 10 readings per average is accepted and 7 is refused as a bad value.
    QTest::newRow("write 7 readings per average") << 6 << Palavras({1, 7}) << sim << valor;
    QTest::newRow("write the result register") << 6 << Palavras({2, 1}) << sim << endereco;
    QTest::newRow("write past the end") << 6 << Palavras({21, 1}) << sim << endereco;
    QTest::newRow("write final value 2") << 6 << Palavras({20, 2}) << sim << valor;
    // A count of 2 registers needs 4 data bytes, but the byte count claims 6.
    QTest::newRow("write multiple, byte count lies") << 16 << (Palavras({4, 2}) + char(6) + Palavras({1, 2, 3})) << sim << valor;
    // 124 registers exceeds the 123 that one Modbus multiple-register write may carry.
    QTest::newRow("write multiple, count 124") << 16 << (Palavras({4, 124}) + char(248) + QByteArray(248, 'a')) << sim << valor;
    // Three registers from 19 run past 20, the last writable address; 21 alone is already out of
    // range.
    QTest::newRow("write multiple past the text") << 16 << (Palavras({19, 3}) + char(6) + Palavras({1, 2, 3})) << sim << endereco;
}

void TstServidorModbus::pedidos()
{
    QFETCH(int, funcao);
    QFETCH(QByteArray, dados);
    QFETCH(bool, comandos);
    QFETCH(int, excecao);
    TServidorModbus servidor;
    servidor.Aplica(comandos ? ComandosDe(QStringLiteral("127.0.0.1")) : TConfigModbus{});
    int acoes = 0;
    servidor.AoComando = [&](const TComandoModbus&) {
        ++acoes;
        return TResultadoComando::Executado;
    };
    const QModbusResponse r = servidor.Processa(Pedido(QModbusPdu::FunctionCode(funcao), dados), Local);
    // When a normal answer is expected, the command count is not checked, because some rows
    // trigger a command and others do not.
    QCOMPARE(r.isException(), excecao != 0);
    if (excecao) {
        QCOMPARE(int(r.exceptionCode()), excecao);
        QCOMPARE(acoes, 0);
    }
}

// A write of the serial number and "Valor final" in one request acts once, with the text; the
// register reads 0 afterwards, so a PLC polling it cannot set it off again. A host not listed is
// refused even with commands on.
void TstServidorModbus::comandoUmaVezPorEscrita()
{
    TServidorModbus servidor;
    servidor.Aplica(ComandosDe(QStringLiteral("10.0.0.0/8")));
    QList<TComandoModbus> recebidos;
    servidor.AoComando = [&](const TComandoModbus& c) {
        recebidos.append(c);
        return TResultadoComando::Executado;
    };
    const QHostAddress plc(QStringLiteral("10.1.2.3"));

    // 17 registers and 34 bytes: 16 registers (32 bytes) carry the serial text, zero-padded after
    // its 5 characters, and the 17th sets the final-value command to 1.
    QByteArray pedido = Palavras({RegistroComando::NumeroSerie, 17}) + char(34) + QByteArray("AB-12");
    pedido += QByteArray(32 - 5, '\0') + Palavras({1});
    QVERIFY(!servidor.Processa(Pedido(QModbusPdu::WriteMultipleRegisters, pedido), plc).isException());
    QCOMPARE(recebidos.size(), 1);
    QCOMPARE(recebidos[0].Tipo, TTipoComando::ValorFinal);
    QCOMPARE(recebidos[0].NumeroSerie, QStringLiteral("AB-12"));

    const auto comandos = Lidos(servidor.Processa(Pedido(QModbusPdu::ReadHoldingRegisters, Palavras({0, RegistroComando::Total})), plc));
    QCOMPARE(comandos.mid(0, 4), (QVector<quint16>{0, 1, 1, 1}));
    QCOMPARE(comandos.back(), quint16(0));

    // Local is outside the allowed subnet, so the write is refused and no command reaches the
    // callback.
    const QModbusResponse recusado = servidor.Processa(Pedido(QModbusPdu::WriteSingleRegister, Palavras({0, 1})), Local);
    QCOMPARE(int(recusado.exceptionCode()), int(QModbusExceptionResponse::IllegalFunction));
    QCOMPARE(recebidos.size(), 1);

    // An empty serial number: refused through the result register, and the station is not asked.
    QVERIFY(!servidor.Processa(Pedido(QModbusPdu::WriteSingleRegister, Palavras({RegistroComando::NumeroSerie, 0})), plc).isException());
    QVERIFY(!servidor.Processa(Pedido(QModbusPdu::WriteSingleRegister, Palavras({RegistroComando::ValorFinal, 1})), plc).isException());
    QCOMPARE(recebidos.size(), 1);
    const auto resultado = Lidos(servidor.Processa(Pedido(QModbusPdu::ReadHoldingRegisters, Palavras({RegistroComando::Resultado, 2})), plc));
    QCOMPARE(resultado, (QVector<quint16>{quint16(TResultadoComando::SemNumeroSerie), 2}));
}

void TstServidorModbus::hostsPermitidos_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<bool>("permitido");
    QTest::addColumn<QStringList>("invalidas");
    // An empty list allows no host at all, not every host.
    QTest::newRow("empty list: nobody") << "127.0.0.1" << "" << false << QStringList();
    // Commas, semicolons and whitespace all separate entries.
    QTest::newRow("listed") << "192.168.0.10" << "10.0.0.1, 192.168.0.10" << true << QStringList();
    QTest::newRow("not listed") << "192.168.0.11" << "10.0.0.1;192.168.0.10" << false << QStringList();
    QTest::newRow("in subnet") << "10.1.2.200" << "10.1.2.0/24" << true << QStringList();
    QTest::newRow("outside subnet") << "10.1.3.1" << "10.1.2.0/24" << false << QStringList();
    // An IPv4-mapped IPv6 peer matches the plain IPv4 entry.
    QTest::newRow("v4-mapped peer") << "::ffff:127.0.0.1" << "127.0.0.1" << true << QStringList();
    // Invalid entries are reported in list order while the valid ones still decide the result.
    QTest::newRow("names are not addresses") << "127.0.0.1" << "localhost 127.0.0.1 10.0.0.0/99" << true
                                             << QStringList{"localhost", "10.0.0.0/99"};
}

void TstServidorModbus::hostsPermitidos()
{
    QFETCH(QString, origem);
    QFETCH(QString, lista);
    QFETCH(bool, permitido);
    QFETCH(QStringList, invalidas);
    QStringList achadas;
    // The third argument collects the entries that could not be read as an address or subnet.
    QCOMPARE(HostPermitido(QHostAddress(origem), lista, &achadas), permitido);
    QCOMPARE(achadas, invalidas);
}

void TstServidorModbus::nomeDoArquivo_data()
{
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("nome");
    QTest::newRow("plain") << "SN-2026_001" << "SN-2026_001";
    // Judging by the rows, the function trims the input, turns each slash, space or non-ASCII
    // character into an underscore and drops leading dots, so "../../etc/passwd" ends as
    // "_.._etc_passwd" and "..." ends empty.
    QTest::newRow("path") << "../../etc/passwd" << "_.._etc_passwd";
    QTest::newRow("hidden") << "..." << "";
    QTest::newRow("spaces trimmed") << "  A 1  " << "A_1";
    QTest::newRow("accents") << "Peça" << "Pe_a";
}

void TstServidorModbus::nomeDoArquivo()
{
    QFETCH(QString, serie);
    QFETCH(QString, nome);
    QCOMPARE(NomeArquivoDoNumeroSerie(serie), nome);
}

VX520_TEST_MAIN(TstServidorModbus)
#include "tst_ServidorModbus.moc"
