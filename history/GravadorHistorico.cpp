#include "GravadorHistorico.h"

#include "HistoricoLocal.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <memory>

// Lives on the recorder's thread with the database connection it opened there.
class TTrabalhadorHistorico : public QObject
{
public:
    explicit TTrabalhadorHistorico(TGravadorHistorico& dono) : FDono(dono)
    {
        // A child, so it moves to the recorder's thread with its parent.
        FTimer = new QTimer(this);
        FTimer->setInterval(TGravadorHistorico::IntervaloTentativasMs);
        connect(FTimer, &QTimer::timeout, this, [this] { GravaPendentes(); });
    }

    void Registra(const QString& arquivoDados, const QString& pastaDados)
    {
        // Read now: a later "Valor final" into the same file must not take this job's place.
        TRelatorio relatorio;
        QString erro;
        if (!LeArquivoDados(arquivoDados, relatorio, false, erro)) {
            Falha(QStringLiteral("ler ") + erro, QStringLiteral("O trabalho não entrou no histórico: %1").arg(erro));
            return;
        }
        if (FPendentes.size() >= MaximoPendentes) {
            Falha(QStringLiteral("fila"), QStringLiteral("O histórico de trabalhos não grava há %1 trabalhos; os próximos "
                                                         "só estão nos seus arquivos de dados (\"Importar pasta...\" os "
                                                         "traz para o histórico depois).").arg(MaximoPendentes));
            return;
        }
        FPendentes.append({QDir(pastaDados).filePath(THistoricoLocal::NomeArquivo),
                           RegistroDoRelatorio(relatorio, arquivoDados, false)});
        GravaPendentes();
    }

    // The jobs not yet in the history, in the order they were finished; a job that could not be
    // written waits with those after it for the next job or the timer.
    void GravaPendentes()
    {
        while (!FPendentes.isEmpty()) {
            const TPendente& p = FPendentes.first();
            if (!Abre(p.Historico))
                break;
            QString erro;
            // Recorded already when an earlier attempt wrote it but could not say so.
            if (!FHistorico->JaRegistrado(p.Registro.ArquivoDados, p.Registro.DataHora)) {
                const std::optional<qint64> numero = FHistorico->Grava(p.Registro, erro);
                if (!numero) {
                    Falha(QStringLiteral("gravar ") + erro,
                          QStringLiteral("O trabalho de \"%1\" ainda não entrou no histórico: %2. O arquivo de dados foi "
                                         "gravado; o programa tenta de novo a cada trabalho e a cada minuto.")
                              .arg(QDir::toNativeSeparators(p.Registro.ArquivoDados), erro));
                    break;
                }
                emit FDono.Registrado(*numero);
                FCheckpoint = true;
            }
            FPendentes.removeFirst();
        }
        if (FCheckpoint && FHistorico) {
            // After the job is in and told, not inside its commit.
            FCheckpoint = false;
            FHistorico->Checkpoint();
        }
        if (FPendentes.isEmpty()) {
            FTimer->stop();
            FDitas.clear();     // a later failure is news again
        } else if (!FTimer->isActive()) {
            FTimer->start();
        }
    }

    void LigaRelatorio(const QString& arquivoDados, const QDateTime& dataHora, const QString& pdf, const QString& modelo)
    {
        // A data file kept where there is no history (a copy elsewhere) has nothing to link to.
        const QString caminho = QDir(QFileInfo(arquivoDados).absolutePath()).filePath(THistoricoLocal::NomeArquivo);
        if (!QFileInfo::exists(caminho) || !Abre(caminho))
            return;
        QString erro;
        FHistorico->LigaRelatorio(arquivoDados, dataHora, pdf, modelo, erro);
    }

private:
    struct TPendente
    {
        QString Historico;
        TRegistroTrabalho Registro;
    };
    static constexpr qsizetype MaximoPendentes = 10000;

    bool Abre(const QString& caminho)
    {
        if (FHistorico && FHistorico->Caminho() == caminho && FHistorico->Aberto())
            return true;
        FHistorico = std::make_unique<THistoricoLocal>();
        QString aviso;
        QString erro;
        const bool aberto = FHistorico->Abre(caminho, aviso, erro);
        if (aberto)
            FHistorico->CheckpointsAParte();
        if (!aviso.isEmpty())
            emit FDono.Aviso(aviso);
        if (!aberto) {
            FHistorico.reset();
            Falha(QStringLiteral("abrir ") + caminho + erro,
                  QStringLiteral("O histórico de trabalhos \"%1\" não pôde ser aberto: %2. O arquivo de dados foi "
                                 "gravado; o trabalho entra no histórico quando ele puder ser aberto.")
                      .arg(QDir::toNativeSeparators(caminho), erro));
        }
        return aberto;
    }

    void Falha(const QString& chave, const QString& mensagem)
    {
        // Told once per reason: a full disk or a read-only folder would otherwise repeat at every job.
        if (FDitas.contains(chave))
            return;
        FDitas.insert(chave);
        emit FDono.Falhou(mensagem);
    }

    TGravadorHistorico& FDono;
    std::unique_ptr<THistoricoLocal> FHistorico;
    QList<TPendente> FPendentes;
    QTimer* FTimer = nullptr;
    bool FCheckpoint = false;
    QSet<QString> FDitas;
};

TGravadorHistorico::TGravadorHistorico(QObject* parent) : QObject(parent)
{
    FThread.setObjectName(QStringLiteral("historico"));
    FTrabalhador = new TTrabalhadorHistorico(*this);
    FTrabalhador->moveToThread(&FThread);
    FThread.start();
}

TGravadorHistorico::~TGravadorHistorico()
{
    // The connection is closed on the thread that opened it, after the jobs already asked for.
    QMetaObject::invokeMethod(FTrabalhador, [t = FTrabalhador] { delete t; }, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
}

void TGravadorHistorico::Registra(const QString& arquivoDados, const QString& pastaDados)
{
    QMetaObject::invokeMethod(FTrabalhador, [t = FTrabalhador, arquivoDados, pastaDados] {
        t->Registra(arquivoDados, pastaDados);
    }, Qt::QueuedConnection);
}

void TGravadorHistorico::TentaDeNovo()
{
    QMetaObject::invokeMethod(FTrabalhador, [t = FTrabalhador] { t->GravaPendentes(); }, Qt::QueuedConnection);
}

void TGravadorHistorico::LigaRelatorio(const QString& arquivoDados, const QDateTime& dataHora, const QString& pdf,
                                       const QString& modelo)
{
    QMetaObject::invokeMethod(FTrabalhador, [=, t = FTrabalhador] { t->LigaRelatorio(arquivoDados, dataHora, pdf, modelo); },
                              Qt::QueuedConnection);
}
