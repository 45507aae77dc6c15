#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>

class TTrabalhadorHistorico;

// Records finished jobs in the station's history off the UI thread: the meters keep painting while
// the database writes. A job that cannot be recorded never stops anything: the data file is the
// station's file of record, and the reason is told once (not again for the next job failing the
// same way).
class TGravadorHistorico : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervaloTentativasMs = 60000;

    explicit TGravadorHistorico(QObject* parent = nullptr);
    ~TGravadorHistorico() override;

    // The job in this data file (just written by "Valor final") recorded in the history of the data
    // folder (THistoricoLocal::NomeArquivo there). Returns at once.
    // A job that cannot be written (a full disk) waits, in order, and is tried again with the next job
    // and every minute.
    void Registra(const QString& arquivoDados, const QString& pastaDados);
    // The jobs waiting tried now (what the timer does).
    void TentaDeNovo();
    // A PDF was made from this data file: linked to the job's record in the history beside the file,
    // when there is one.
    void LigaRelatorio(const QString& arquivoDados, const QDateTime& dataHora, const QString& pdf, const QString& modelo);

signals:
    void Registrado(qint64 numero);
    // The history could not take a job, or had to be started anew: for the operator, each text once.
    void Falhou(const QString& mensagem);
    void Aviso(const QString& mensagem);

private:
    QThread FThread;
    TTrabalhadorHistorico* FTrabalhador = nullptr;
};
