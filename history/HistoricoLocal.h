#pragma once

#include "RegistroTrabalho.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <optional>

// A PDF made from a job's data file.
struct TRelatorioDoTrabalho
{
    QString ArquivoPdf;
    QString Modelo;           // the template it was made with; empty when not known
    QDateTime DataHora;
};

// The station's job history: an SQLite file in the data folder, beside the data files, which stay
// the station's files of record. WAL journal, the schema's version in PRAGMA user_version, one
// transaction per job. Each record keeps whether the plant server has it (the outbox). One object
// per thread: a Qt SQL connection belongs to the thread that opened it.
class THistoricoLocal
{
public:
    static constexpr int VersaoEsquema = 3;
    static inline const QString NomeArquivo = QStringLiteral("historico.sqlite");

    THistoricoLocal();
    ~THistoricoLocal();
    THistoricoLocal(const THistoricoLocal&) = delete;
    THistoricoLocal& operator=(const THistoricoLocal&) = delete;

    // Opens the database at caminho, creating it when missing and bringing an older schema up to
    // date. A file that is no database or a damaged one is set aside under a new name beside it
    // (its journal files with it) and a new one is started: aviso says so, naming both files. A
    // schema newer than this program's is left alone and refused. False, with the reason in erro,
    // when there is no history to write to; the data files are never touched.
    bool Abre(const QString& caminho, QString& aviso, QString& erro);
    bool Aberto() const;
    QString Caminho() const { return FCaminho; }

    // Records the job in one transaction and returns its number; nothing, with the reason in erro,
    // when it could not be written (nothing of it is left behind).
    std::optional<qint64> Grava(const TRegistroTrabalho& registro, QString& erro);
    // The record of that number, or nothing.
    std::optional<TRegistroTrabalho> Le(qint64 numero);
    // A job of this data file finished at that moment is recorded already (an import adds it once).
    bool JaRegistrado(const QString& arquivoDados, const QDateTime& dataHora);
    qint64 Quantidade();
    // Records the plant server does not have yet: how many, and the first of them in order.
    qint64 Pendentes();
    QList<TRegistroTrabalho> Pendentes(int quantos);
    // The plant server has these records now.
    bool MarcaEnviados(const QList<qint64>& numeros, QString& erro);
    // The PDF just made from this data file, linked to the record of the job the file holds (the one
    // of that moment, else its latest); the record's number, or nothing with the reason in erro.
    std::optional<qint64> LigaRelatorio(const QString& arquivoDados, const QDateTime& dataHora, const QString& pdf,
                                        const QString& modelo, QString& erro);
    // The PDFs linked to a record, oldest first.
    QList<TRelatorioDoTrabalho> Relatorios(qint64 numero);
    // The connection, for queries on this thread.
    QSqlDatabase Conexao() const;

    // Copying the write-ahead log back into the file (a checkpoint) is left to Checkpoint() instead
    // of falling inside the commit of every few dozen jobs: the recorder calls it once a job is in.
    void CheckpointsAParte();
    void Checkpoint();

private:
    bool Conecta(QString& erro);
    void Desconecta();
    bool PreparaEsquema(QString& erro, bool& danificado);

    // A statement prepared once per connection: SQLite compiles the triggers that keep the totals
    // into each insertion and update, which costs more than the job's own writing.
    QSqlQuery& Preparada(std::unique_ptr<QSqlQuery>& q, const QString& sql);

    QString FConexao;
    QString FCaminho;
    std::unique_ptr<QSqlQuery> FInsere;
    std::unique_ptr<QSqlQuery> FDesmarca;
};
