#pragma once

#include "LeituraEstacao.h"
#include "MapaRegistros.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QModbusTcpServer>
#include <QString>
#include <functional>
#include <memory>

class QTcpSocket;

// The [Modbus] settings as the server uses them.
struct TConfigModbus
{
    bool Ativo = false;
    QString Endereco;            // listening address; empty: every IPv4 address of the station
    int Porta = 502;
    int Unidade = 1;
    bool AceitaComandos = false;
    QString HostsPermitidos;     // addresses or subnets (a.b.c.d/n) that may send commands

    bool operator==(const TConfigModbus&) const = default;
};

enum class TTipoComando { ValorInicial, ValorFinal, Medias };

struct TComandoModbus
{
    TTipoComando Tipo = TTipoComando::ValorInicial;
    int Medias = 0;
    QString NumeroSerie;
};

// True when the address is one of the list's (addresses and subnets separated by commas, semicolons
// or spaces). An empty list allows no host. Entries that are not addresses go to invalidas.
bool HostPermitido(const QHostAddress& origem, const QString& lista, QStringList* invalidas = nullptr);

// The data file name for a serial number: characters other than letters, digits, "-", "_" and "."
// become "_", leading dots go; empty when nothing is left.
QString NomeArquivoDoNumeroSerie(const QString& numeroSerie);

// The station's Modbus TCP server, on the thread that owns it (the program runs it on a thread of its
// own, TServicoModbus). The
// register image is replaced whole by Publica, so a request always reads one reading; commands are
// acted on once per write, through AoComando, when the settings accept them from the request's host.
class TServidorModbus : public QModbusTcpServer
{
    Q_OBJECT
public:
    // Connections beyond this close one that never sent anything, else the one silent the longest:
    // dead or hostile clients can neither keep the line's PLC out nor push a polling one off, and
    // the memory stays bounded.
    static constexpr int MaximoConexoes = 32;

    explicit TServidorModbus(QObject* parent = nullptr);
    ~TServidorModbus() override;

    // Starts, restarts or stops the server as the settings say. Empty when all went well; otherwise
    // the message for the operator (the program goes on without the server).
    QString Aplica(const TConfigModbus& config);
    const TConfigModbus& Configuracao() const { return FConfig; }
    bool Escutando() const { return state() == QModbusDevice::ConnectedState; }

    void Publica(const TLeituraEstacao& leitura);

    std::function<TResultadoComando(const TComandoModbus&)> AoComando;

    int Conexoes() const { return int(FConexoes.size()); }
    // One request as if it came from origem: the network path and the tests use it alike.
    QModbusResponse Processa(const QModbusPdu& pedido, const QHostAddress& origem);

protected:
    QModbusResponse processRequest(const QModbusPdu& pedido) override;

private:
    class TObservador;
    bool NovaConexao(QTcpSocket* socket);
    void Para();
    QModbusResponse LeRegistros(const QModbusPdu& pedido, const QVector<quint16>& registros);
    QModbusResponse LeDiscretas(const QModbusPdu& pedido);
    QModbusResponse Escreve(const QModbusPdu& pedido, quint16 endereco, const QVector<quint16>& valores);
    void Executa(const TComandoModbus& comando);

    TConfigModbus FConfig;
    QVector<quint16> FEntrada;
    QVector<quint16> FDiscretas;
    QVector<quint16> FComandos;
    QHostAddress FOrigem;                       // peer of the connection whose data is being processed
    struct TConexao
    {
        bool Falou = false;                     // has sent something since it connected
        qint64 Ultima = 0;                      // last traffic, ms of FRelogio
    };
    QHash<QTcpSocket*, TConexao> FConexoes;
    QElapsedTimer FRelogio;
};
