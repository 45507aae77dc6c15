#pragma once

#include "RegistroTrabalho.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Where the plant's history server is. No password: libpq finds it in its own files (~/.pgpass,
// PGPASSFILE) or in the pg_service.conf service named here, so none is ever in our settings or logs.
struct TServidorHistorico
{
    QString Servidor;                 // host name, address, or the folder of the server's socket
    int Porta = 5432;
    QString Banco;
    QString Usuario;
    QString Servico;                  // a pg_service.conf service, in place of the fields it gives
    QString ModoTls = QStringLiteral("prefer");

    bool Definido() const { return !Servidor.trimmed().isEmpty() || !Servico.trimmed().isEmpty(); }
    // Why these settings cannot be used, or nothing.
    QString Problema() const;
    bool operator==(const TServidorHistorico&) const = default;
};

// The TLS modes libpq knows, in the order the options window offers them.
QStringList ModosTlsHistorico();

// The plant-wide history on PostgreSQL: the stations' records under the key (station, station's record
// number), so delivering a record again never makes a second one. The schema's version is in the
// server's schema_version table; a station never writes into a version newer than it knows. One
// object per thread.
class THistoricoServidor
{
public:
    static constexpr int VersaoEsquema = 2;

    THistoricoServidor();
    ~THistoricoServidor();
    THistoricoServidor(const THistoricoServidor&) = delete;
    THistoricoServidor& operator=(const THistoricoServidor&) = delete;

    // Connects and creates the schema when the database has none (two stations starting together
    // create it once). False with the reason in erro.
    bool Abre(const TServidorHistorico& servidor, QString& erro);
    bool Aberto() const;
    void Fecha();

    // The records in one transaction: each one inserted unless the server has it already. A record
    // whose key the server holds for another job (two stations with one identification) stops the
    // delivery with the reason, and nothing of this call stays on the server. estacao names the
    // records that carry no identification of their own. After a failure the connection is closed.
    bool Entrega(const QList<TRegistroTrabalho>& registros, const QString& estacao, QString& erro);

    QSqlDatabase Conexao() const;

private:
    bool PreparaEsquema(QString& erro);
    bool Insere(const QList<TRegistroTrabalho>& registros, const QString& estacao, QSqlQuery& insere, QSqlQuery& campo,
                QSqlQuery& confere, QSqlQuery& lote, QString& erro);

    QString FConexao;
};
