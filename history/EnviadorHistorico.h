#pragma once

#include "HistoricoServidor.h"

#include <QObject>
#include <QString>
#include <QThread>

class THistoricoLocal;
class TTrabalhadorEnvio;

struct TResultadoEnvio
{
    bool Ok = true;
    QString Erro;
    qint64 Entregues = 0;
    qint64 Pendentes = 0;   // still waiting after this delivery
};

// Delivers the station's pending records to the plant server in transactions of up to `lote`
// records, marking each batch sent only after the server committed it. A delivery cut anywhere (the
// network, the server, this program) leaves the rest pending, and sending a batch the server already
// has adds nothing: nothing is lost and nothing doubled.
TResultadoEnvio EnviaPendentes(THistoricoLocal& local, THistoricoServidor& servidor, const QString& estacao,
                               int lote = 500);

// The background sender: delivers after each recorded job, when asked, and every half minute while
// records wait, on a thread of its own with its own connections; the meters never wait for the
// network. A failure is told once until a delivery succeeds again.
class TEnviadorHistorico : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervaloTentativasMs = 30000;

    explicit TEnviadorHistorico(QObject* parent = nullptr);
    ~TEnviadorHistorico() override;

    // The station's history file and the server; a server not set stops the delivery (records are kept).
    void Configura(const QString& arquivoHistorico, const TServidorHistorico& servidor, const QString& estacao);
    void EnviaAgora();

signals:
    void Pendentes(qint64 quantos);
    void Entregues(qint64 quantos);
    void Falhou(const QString& mensagem);

private:
    QThread FThread;
    TTrabalhadorEnvio* FTrabalhador = nullptr;
};
