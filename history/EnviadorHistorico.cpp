/*
 * Delivers the station's pending history records to the plant server on a background thread.
 * EnviaPendentes does one delivery: it reads a batch of pending records, hands it to the server,
 * marks it sent, and repeats. TEnviadorHistorico owns an idle-priority thread and a
 * TTrabalhadorEnvio moved onto it; its public calls only queue lambdas onto that worker. The
 * worker keeps the local history and the server connection open between attempts. A 30-second
 * timer calls Envia while a server is set, and failure texts already told sit in FDitas until a
 * success or new settings clear them.
 */
#include "EnviadorHistorico.h"

#include "HistoricoLocal.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTimer>

#include <memory>

// Loops until a read finds no pending records or a step fails. Example with 1200 pending and lote
// 500: batches of 500, 500 and 200, then an empty read ends the loop with Entregues 1200.
TResultadoEnvio EnviaPendentes(THistoricoLocal& local, THistoricoServidor& servidor, const QString& estacao, int lote)
{
    TResultadoEnvio resultado;
    for (;;) {
        // Each pass reads again because the rows marked in the previous pass are no longer
        // pending.
        const QList<TRegistroTrabalho> registros = local.Pendentes(lote);
        if (registros.isEmpty())
            break;
        QString erro;
        if (!servidor.Entrega(registros, estacao, erro)) {
            // A broken connection is opened anew at the next attempt.
            servidor.Fecha();
            resultado.Ok = false;
            resultado.Erro = erro;
            break;
        }
        // Only the numbers of the batch the server accepted are marked.
        QList<qint64> numeros;
        numeros.reserve(registros.size());
        for (const TRegistroTrabalho& r : registros)
            numeros << r.Numero;
        if (!local.MarcaEnviados(numeros, erro)) {
            // The server has them; the next delivery finds them there and only marks them.
            resultado.Ok = false;
            resultado.Erro = QStringLiteral("o histórico da estação não pôde marcar os registros enviados: ") + erro;
            break;
        }
        resultado.Entregues += registros.size();
    }
    // Counted from the database after the loop, whether the delivery ended well or not.
    resultado.Pendentes = local.Pendentes();
    return resultado;
}

class TTrabalhadorEnvio : public QObject
{
public:
    explicit TTrabalhadorEnvio(TEnviadorHistorico& dono) : FDono(dono)
    {
        // A child, so it moves to the sender's thread with its parent.
        FTimer = new QTimer(this);
        FTimer->setInterval(TEnviadorHistorico::IntervaloTentativasMs);
        QObject::connect(FTimer, &QTimer::timeout, this, [this] { Envia(); });
    }

    void Configura(const QString& arquivo, const TServidorHistorico& servidor, const QString& estacao)
    {
        // Unchanged settings return here, so a repeated call neither restarts the timer nor makes
        // a told failure news again.
        if (arquivo == FArquivo && servidor == FServidor && estacao == FEstacao)
            return;
        // Only what changed is dropped; Envia reopens it at the next attempt.
        if (arquivo != FArquivo)
            FLocal.reset();
        if (!(servidor == FServidor))
            FConexaoServidor.reset();
        FArquivo = arquivo;
        FServidor = servidor;
        FEstacao = estacao;
        // New settings: what failed before may work now, and a new failure is news.
        FDitas.clear();
        if (FServidor.Definido())
            FTimer->start();
        else
            FTimer->stop();
    }

    // Order: server set, local history open, anything pending, connection, delivery. Every path
    // emits Pendentes except a local history that cannot be opened.
    void Envia()
    {
        // Without a plant server nothing waits: the records are delivered once one is set.
        if (!FServidor.Definido()) {
            emit FDono.Pendentes(0);
            return;
        }
        if (!AbreLocal())
            return;
        if (FLocal->Pendentes() == 0) {
            emit FDono.Pendentes(0);
            return;
        }
        // The connection is reused; it is rebuilt when absent or closed by EnviaPendentes after a
        // failed delivery.
        if (!FConexaoServidor || !FConexaoServidor->Aberto()) {
            FConexaoServidor = std::make_unique<THistoricoServidor>();
            QString erro;
            if (!FConexaoServidor->Abre(FServidor, erro)) {
                FConexaoServidor.reset();
                Falha(erro);
                emit FDono.Pendentes(FLocal->Pendentes());
                return;
            }
        }
        const TResultadoEnvio r = EnviaPendentes(*FLocal, *FConexaoServidor, FEstacao);
        if (r.Ok)
            FDitas.clear();     // a later outage is news again
        else
            Falha(r.Erro);
        if (r.Entregues > 0)
            emit FDono.Entregues(r.Entregues);
        emit FDono.Pendentes(r.Pendentes);
    }

private:
    bool AbreLocal()
    {
        if (FLocal && FLocal->Aberto())
            return true;
        // Only a history the recorder made: the sender never creates or sets one aside.
        if (FArquivo.isEmpty() || !QFile::exists(FArquivo))
            return false;
        FLocal = std::make_unique<THistoricoLocal>();
        QString aviso;
        QString erro;
        if (!FLocal->Abre(FArquivo, aviso, erro)) {
            FLocal.reset();
            Falha(erro);
            return false;
        }
        return true;
    }

    // Keyed by the reason's text, so the same outage repeated on every timer tick is told once.
    void Falha(const QString& motivo)
    {
        if (FDitas.contains(motivo))
            return;
        FDitas.insert(motivo);
        // A service name wins over the server name: Servico " hist " gives "serviço hist".
        const QString onde = FServidor.Servico.trimmed().isEmpty() ? FServidor.Servidor.trimmed()
                                                                   : QStringLiteral("serviço ") + FServidor.Servico.trimmed();
        emit FDono.Falhou(QStringLiteral("O histórico não pôde ser enviado ao servidor da fábrica (%1): %2. Os registros "
                                         "ficam guardados na estação e serão enviados quando o servidor responder.")
                              .arg(onde, motivo));
    }

    TEnviadorHistorico& FDono;
    QTimer* FTimer = nullptr;
    QString FArquivo;
    TServidorHistorico FServidor;
    QString FEstacao;
    std::unique_ptr<THistoricoLocal> FLocal;
    std::unique_ptr<THistoricoServidor> FConexaoServidor;
    QSet<QString> FDitas;
};

TEnviadorHistorico::TEnviadorHistorico(QObject* parent) : QObject(parent)
{
    FThread.setObjectName(QStringLiteral("envio-historico"));
    // No parent, because moveToThread needs a parentless object; its timer, a child, moves with
    // it.
    FTrabalhador = new TTrabalhadorEnvio(*this);
    FTrabalhador->moveToThread(&FThread);
    // Delivering is never urgent: the meters' thread and the recorder go first on a busy core.
    FThread.start(QThread::IdlePriority);
}

TEnviadorHistorico::~TEnviadorHistorico()
{
    // Deleted on its own thread, where its timer and connections live, and waited for before the
    // event loop is asked to quit.
    QMetaObject::invokeMethod(FTrabalhador, [t = FTrabalhador] { delete t; }, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
}

void TEnviadorHistorico::Configura(const QString& arquivoHistorico, const TServidorHistorico& servidor,
                                   const QString& estacao)
{
    // The arguments are captured by value and reach the worker as copies.
    QMetaObject::invokeMethod(FTrabalhador, [t = FTrabalhador, arquivoHistorico, servidor, estacao] {
        t->Configura(arquivoHistorico, servidor, estacao);
    }, Qt::QueuedConnection);
}

void TEnviadorHistorico::EnviaAgora()
{
    // Queued, so it runs after any Configura queued earlier.
    QMetaObject::invokeMethod(FTrabalhador, [t = FTrabalhador] { t->Envia(); }, Qt::QueuedConnection);
}
