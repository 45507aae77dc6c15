/*
 * Answers Modbus TCP requests itself, from its own arrays rather than the base server's store.
 * processRequest sends functions 02, 03 and 04 to reads of the discrete inputs, the command
 * registers and the input registers, sends 06 and 16 to Escreve, and refuses any other function.
 * Publica replaces the input arrays with a new image. Escreve checks a whole write before changing
 * anything, then hands each command to Executa, which calls AoComando and records the result and a
 * counter in the command registers. A connection observer caps and tracks the open sockets and
 * records the peer that the write path checks against the allowed-hosts list.
 */
#include "ServidorModbus.h"

#include <QModbusExceptionResponse>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>

namespace {

using Excecao = QModbusExceptionResponse;

// The protocol's limits on one request's quantity.
constexpr int MaximoBits = 2000;
// A read answer of 125 registers holds 250 data bytes, and a write of 123 carries 246, so each
// keeps the frame within Modbus's 253-byte PDU.
constexpr int MaximoLeitura = 125;
constexpr int MaximoEscrita = 123;
// Bytes taken from one connection per turn of the event loop: a client flooding the port is
// served a few frames at a time between the meters' updates, never a megabyte at once.
constexpr qint64 LeituraPorVez = 4096;
// Answers waiting for a client that does not read them: beyond this it is cut off.
constexpr qint64 MaximoRespostasPendentes = 64 * 1024;

// Every caller checks the data's size first, so the two bytes at posicao are there.
quint16 Palavra(const QByteArray& dados, int posicao)
{
    return qFromBigEndian<quint16>(dados.constData() + posicao);
}

// Builds a byte count followed by each register, high byte first. quantidade is at most 125, so
// the count (250 at most) fits in its byte, and LeRegistros has already checked the range against
// the array.
QByteArray Registros(const QVector<quint16>& registros, int inicio, int quantidade)
{
    QByteArray dados;
    dados.reserve(1 + 2 * quantidade);
    dados.append(char(2 * quantidade));
    for (int i = inicio; i < inicio + quantidade; ++i) {
        dados.append(char(registros[i] >> 8));
        dados.append(char(registros[i] & 0xFF));
    }
    return dados;
}

// Only 0, 1 and 4–20 take writes. Result (2) and counter (3) are read-only, so a three-register
// write starting at 1 is refused at 2.
bool Gravavel(int endereco)
{
    using namespace RegistroComando;
    return endereco == ValorInicial || endereco == Medias || (endereco >= NumeroSerie && endereco <= ValorFinal);
}

QHostAddress SemMapeamento(const QHostAddress& endereco)
{
    bool ipv4 = false;
    const quint32 v4 = endereco.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(v4) : endereco;
}

} // namespace

bool HostPermitido(const QHostAddress& origem, const QString& lista, QStringList* invalidas)
{
    const QHostAddress quem = SemMapeamento(origem);
    bool permitido = false;
    static const QRegularExpression separadores(QStringLiteral("[,;\\s]+"));
    for (const QString& item : lista.split(separadores, Qt::SkipEmptyParts)) {
        if (item.contains(u'/')) {
            const auto subrede = QHostAddress::parseSubnet(item);
            if (subrede.first.isNull()) {
                if (invalidas)
                    invalidas->append(item);
                continue;
            }
            permitido = permitido || quem.isInSubnet(subrede);
            continue;
        }
        const QHostAddress endereco(item);
        if (endereco.isNull()) {
            if (invalidas)
                invalidas->append(item);
            continue;
        }
        permitido = permitido || SemMapeamento(endereco).isEqual(quem);
    }
    return permitido;
}

// After trimming, keeps ASCII letters, digits, '-', '_' and '.', and turns every other character
// into '_': " AB/12 " gives "AB_12". "..." leaves an empty name, which Executa reports as
// SemNumeroSerie.
QString NomeArquivoDoNumeroSerie(const QString& numeroSerie)
{
    QString nome;
    for (QChar c : numeroSerie.trimmed()) {
        const bool simples = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
            || c == u'-' || c == u'_' || c == u'.';
        nome.append(simples ? c : QChar(u'_'));
    }
    // No hidden files and no ".." leading out of the data folder.
    while (nome.startsWith(u'.'))
        nome.remove(0, 1);
    return nome;
}

class TServidorModbus::TObservador : public QModbusTcpConnectionObserver
{
public:
    explicit TObservador(TServidorModbus& servidor) : FServidor(servidor) {}
    bool acceptNewConnection(QTcpSocket* socket) override { return FServidor.NovaConexao(socket); }

private:
    TServidorModbus& FServidor;
};

// Before the first Publica, the arrays come from a default reading, so a poll already finds the
// map version at register 0. The command registers start at 0, except Medias at 1, which matches
// the reading's default.
TServidorModbus::TServidorModbus(QObject* parent) : QModbusTcpServer(parent)
{
    FRelogio.start();
    FEntrada = MontaImagem(TLeituraEstacao{}).Entrada;
    FDiscretas = MontaImagem(TLeituraEstacao{}).Discretas;
    FComandos.fill(0, RegistroComando::Total);
    FComandos[RegistroComando::Medias] = 1;
    installConnectionObserver(new TObservador(*this));
}

TServidorModbus::~TServidorModbus()
{
    Para();
}

// The keys are copied and the map is emptied before aborting, because an abort can emit
// disconnected, and that handler removes the socket from FConexoes.
void TServidorModbus::Para()
{
    // Each connection cut first: the server frees a connection's buffer when it disconnects, not
    // when the server closes.
    const QList<QTcpSocket*> abertas = FConexoes.keys();
    FConexoes.clear();
    for (QTcpSocket* socket : abertas)
        socket->abort();
    disconnectDevice();
}

// At the limit, the connection cut is the least by (Falou, Ultima): one that never sent data goes
// before any that did, and otherwise the one idle longest goes. If A was last heard at 5000 ms and
// B connected at 8000 ms but stayed silent, B is cut.
bool TServidorModbus::NovaConexao(QTcpSocket* socket)
{
    if (FConexoes.size() >= MaximoConexoes) {
        const auto maisQuieta = std::min_element(FConexoes.constKeyValueBegin(), FConexoes.constKeyValueEnd(),
                                                 [](const auto& a, const auto& b) {
                                                     return std::pair(a.second.Falou, a.second.Ultima)
                                                         < std::pair(b.second.Falou, b.second.Ultima);
                                                 });
        QTcpSocket* velha = maisQuieta->first;
        FConexoes.remove(velha);
        velha->abort();
    }
    FConexoes.insert(socket, TConexao{false, FRelogio.elapsed()});
    socket->setReadBufferSize(LeituraPorVez);
    // A PLC polls small requests; no answer waits for the next one to fill a packet.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Connected before the server's own handler, so every request it parses from this socket
    // is processed knowing the socket's peer.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket->bytesToWrite() > MaximoRespostasPendentes) {
            FConexoes.remove(socket);
            socket->abort();
            return;
        }
        // Processa checks writes against this address for the requests parsed after this signal.
        FOrigem = socket->peerAddress();
        if (const auto conexao = FConexoes.find(socket); conexao != FConexoes.end())
            *conexao = TConexao{true, FRelogio.elapsed()};
    });
    // Both endings remove the entry, so no pointer to a closed or freed socket stays in the map.
    // Removing an absent key does nothing.
    connect(socket, &QObject::destroyed, this, [this, socket] { FConexoes.remove(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { FConexoes.remove(socket); });
    return true;
}

// Returns an empty string on success and an operator message otherwise. Unrecognised host entries
// only produce a warning, and the server keeps running.
QString TServidorModbus::Aplica(const TConfigModbus& config)
{
    const bool mesmoEndereco = config.Endereco == FConfig.Endereco && config.Porta == FConfig.Porta;
    FConfig = config;
    // The unit identifier is one byte, so values outside 0..255 are clamped.
    setServerAddress(std::clamp(config.Unidade, 0, 255));
    QStringList invalidas;
    // The null origin matches nothing; the call only collects the unparsable entries.
    HostPermitido(QHostAddress(), config.HostsPermitidos, &invalidas);

    if (!config.Ativo) {
        Para();
        return QString();
    }
    // If the port is already open at the same address and port, the new unit, command and host
    // settings apply without reopening it, so connected clients stay connected.
    if (Escutando() && mesmoEndereco)
        return invalidas.isEmpty() ? QString()
                                   : QStringLiteral("Servidor Modbus TCP: endereços não reconhecidos em \"Hosts "
                                                    "permitidos\", ignorados: %1.").arg(invalidas.join(QStringLiteral(", ")));
    Para();

    // An empty address field listens on 0.0.0.0.
    const QString endereco = config.Endereco.trimmed().isEmpty() ? QStringLiteral("0.0.0.0") : config.Endereco.trimmed();
    if (QHostAddress(endereco).isNull())
        return QStringLiteral("Servidor Modbus TCP: o endereço \"%1\" não é um endereço IP desta máquina. Corrija-o nas "
                              "opções (vazio: todos os endereços). O programa continua sem o servidor.").arg(endereco);
    setConnectionParameter(QModbusDevice::NetworkAddressParameter, endereco);
    setConnectionParameter(QModbusDevice::NetworkPortParameter, config.Porta);
    // Both results are checked, and the error text is read before disconnectDevice so that the
    // message carries the reason the port failed to open.
    if (!connectDevice() || !Escutando()) {
        const QString motivo = errorString();
        disconnectDevice();
        QString oQueFazer;
        if (config.Porta < 1024)
            oQueFazer = QStringLiteral("Portas abaixo de 1024 exigem privilégio no Linux: escolha nas opções outra porta, "
                                       "como 1502, ou dê ao programa a capacidade de usá-las com o comando "
                                       "\"sudo setcap cap_net_bind_service=+ep\" seguido do caminho do programa.");
        else
            oQueFazer = QStringLiteral("Outro programa pode estar usando a porta: escolha outra nas opções.");
        return QStringLiteral("Servidor Modbus TCP: não foi possível abrir a porta %1 (%2). %3 O programa continua "
                              "sem o servidor.").arg(config.Porta).arg(motivo, oQueFazer);
    }
    if (!invalidas.isEmpty())
        return QStringLiteral("Servidor Modbus TCP: endereços não reconhecidos em \"Hosts permitidos\", ignorados: %1.")
            .arg(invalidas.join(QStringLiteral(", ")));
    return QString();
}

// Copies the window's readings per average into holding register 1, so a read of it also reflects
// changes made from the window's own list.
void TServidorModbus::Publica(const TLeituraEstacao& leitura)
{
    TImagemModbus imagem = MontaImagem(leitura);
    FEntrada = std::move(imagem.Entrada);
    FDiscretas = std::move(imagem.Discretas);
    FComandos[RegistroComando::Medias] = quint16(std::clamp(leitura.Medias, 0, 0xFFFF));
}

QModbusResponse TServidorModbus::processRequest(const QModbusPdu& pedido)
{
    return Processa(pedido, FOrigem);
}

// Reads are answered to every client. Only the two write functions go through the AceitaComandos
// and allowed-host checks.
QModbusResponse TServidorModbus::Processa(const QModbusPdu& pedido, const QHostAddress& origem)
{
    const QByteArray& dados = pedido.data();
    const auto fc = pedido.functionCode();
    switch (fc) {
    case QModbusPdu::ReadDiscreteInputs:
        return LeDiscretas(pedido);
    case QModbusPdu::ReadInputRegisters:
        return LeRegistros(pedido, FEntrada);
    case QModbusPdu::ReadHoldingRegisters:
        return LeRegistros(pedido, FComandos);
    case QModbusPdu::WriteSingleRegister:
    case QModbusPdu::WriteMultipleRegisters: {
        // Refused before anything of the request is looked at: a host that may not command learns nothing.
        if (!FConfig.AceitaComandos || !HostPermitido(origem, FConfig.HostsPermitidos))
            return Excecao(fc, Excecao::IllegalFunction);
        if (fc == QModbusPdu::WriteSingleRegister) {
            if (dados.size() != 4)
                return Excecao(fc, Excecao::IllegalDataValue);
            return Escreve(pedido, Palavra(dados, 0), {Palavra(dados, 2)});
        }
        // A function 16 body is address (2 bytes), quantity (2), byte count (1) and then the
        // values: two registers from 1 arrive as 9 bytes, 00 01 00 02 04 followed by four value
        // bytes.
        if (dados.size() < 5)
            return Excecao(fc, Excecao::IllegalDataValue);
        const int quantidade = Palavra(dados, 2);
        const int bytes = quint8(dados[4]);
        if (quantidade < 1 || quantidade > MaximoEscrita || bytes != 2 * quantidade || dados.size() != 5 + bytes)
            return Excecao(fc, Excecao::IllegalDataValue);
        QVector<quint16> valores(quantidade);
        for (int i = 0; i < quantidade; ++i)
            valores[i] = Palavra(dados, 5 + 2 * i);
        return Escreve(pedido, Palavra(dados, 0), valores);
    }
    default:
        return Excecao(fc, Excecao::IllegalFunction);
    }
}

// Serves both input registers (04) and command registers (03). With 56 input registers, start 50
// and quantity 10 reach 60 and get exception 2.
QModbusResponse TServidorModbus::LeRegistros(const QModbusPdu& pedido, const QVector<quint16>& registros)
{
    const QByteArray& dados = pedido.data();
    if (dados.size() != 4)
        return Excecao(pedido.functionCode(), Excecao::IllegalDataValue);
    const int inicio = Palavra(dados, 0);
    const int quantidade = Palavra(dados, 2);
    if (quantidade < 1 || quantidade > MaximoLeitura)
        return Excecao(pedido.functionCode(), Excecao::IllegalDataValue);
    if (inicio + quantidade > registros.size())
        return Excecao(pedido.functionCode(), Excecao::IllegalDataAddress);
    return QModbusResponse(pedido.functionCode(), Registros(registros, inicio, quantidade));
}

// Packs the inputs into bytes with the first input in the lowest bit: three inputs with Aprovado1
// and Rele set give a count byte of 1 and then 5 (binary 101).
QModbusResponse TServidorModbus::LeDiscretas(const QModbusPdu& pedido)
{
    const QByteArray& dados = pedido.data();
    if (dados.size() != 4)
        return Excecao(pedido.functionCode(), Excecao::IllegalDataValue);
    const int inicio = Palavra(dados, 0);
    const int quantidade = Palavra(dados, 2);
    if (quantidade < 1 || quantidade > MaximoBits)
        return Excecao(pedido.functionCode(), Excecao::IllegalDataValue);
    if (inicio + quantidade > FDiscretas.size())
        return Excecao(pedido.functionCode(), Excecao::IllegalDataAddress);
    QByteArray resposta(1 + (quantidade + 7) / 8, '\0');
    resposta[0] = char(resposta.size() - 1);
    for (int i = 0; i < quantidade; ++i) {
        if (FDiscretas[inicio + i])
            resposta[1 + i / 8] = char(quint8(resposta[1 + i / 8]) | (1u << (i % 8)));
    }
    return QModbusResponse(pedido.functionCode(), resposta);
}

// Works in three passes: every address must be writable, then every value must be valid, and only
// then does anything change, so a refused request leaves every register as it was.
QModbusResponse TServidorModbus::Escreve(const QModbusPdu& pedido, quint16 endereco, const QVector<quint16>& valores)
{
    using namespace RegistroComando;
    const auto fc = pedido.functionCode();
    const int fim = endereco + int(valores.size());
    for (int a = endereco; a < fim; ++a) {
        if (a >= Total || !Gravavel(a))
            return Excecao(fc, Excecao::IllegalDataAddress);
    }
    const auto valor = [&](int a) { return valores[a - endereco]; };
    // ValorInicial and ValorFinal take only 0 or 1; a 0 is accepted and does nothing.
    for (int a : {int(ValorInicial), int(ValorFinal)}) {
        if (a >= endereco && a < fim && valor(a) > 1)
            return Excecao(fc, Excecao::IllegalDataValue);
    }
    if (Medias >= endereco && Medias < fim && !MediasValidas(valor(Medias)))
        return Excecao(fc, Excecao::IllegalDataValue);

    // The text first: one request may write the serial number and "Valor final" together.
    for (int a = std::max<int>(endereco, NumeroSerie); a < std::min<int>(fim, NumeroSerie + TamanhoNumeroSerie); ++a)
        FComandos[a] = valor(a);
    if (Medias >= endereco && Medias < fim)
        Executa({TTipoComando::Medias, valor(Medias), QString()});
    if (ValorInicial >= endereco && ValorInicial < fim && valor(ValorInicial) == 1)
        Executa({TTipoComando::ValorInicial, 0, QString()});
    // The name comes from FComandos after the store above. A write of 11 registers from 10 stores
    // 10–19 and then runs ValorFinal with that block, while a single write of 1 to register 20
    // uses a block written earlier.
    if (ValorFinal >= endereco && ValorFinal < fim && valor(ValorFinal) == 1)
        Executa({TTipoComando::ValorFinal, 0,
                 TextoDosRegistros(std::span<const quint16>(FComandos).subspan(NumeroSerie, TamanhoNumeroSerie))});

    if (fc == QModbusPdu::WriteSingleRegister)
        return QModbusResponse(fc, pedido.data());
    return QModbusResponse(fc, pedido.data().left(4));
}

// A ValorFinal whose serial number yields no file name is refused without calling AoComando, and
// with no AoComando set every command counts as executed. In TServicoModbus, AoComando blocks
// until the window's thread has carried the command out.
void TServidorModbus::Executa(const TComandoModbus& comando)
{
    TResultadoComando resultado = TResultadoComando::Executado;
    if (comando.Tipo == TTipoComando::ValorFinal && NomeArquivoDoNumeroSerie(comando.NumeroSerie).isEmpty())
        resultado = TResultadoComando::SemNumeroSerie;
    else if (AoComando)
        resultado = AoComando(comando);
    FComandos[RegistroComando::Resultado] = static_cast<quint16>(resultado);
    // The counter is 16-bit, so after 65535 it wraps to 0.
    ++FComandos[RegistroComando::Contador];
    // If Medias is not executed, the register keeps its previous value until the next Publica
    // overwrites it.
    if (comando.Tipo == TTipoComando::Medias && resultado == TResultadoComando::Executado)
        FComandos[RegistroComando::Medias] = quint16(comando.Medias);
}
