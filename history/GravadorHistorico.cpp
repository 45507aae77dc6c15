#include "GravadorHistorico.h"

#include "HistoricoLocal.h"

#include <QDir>
#include <QSet>

#include <memory>

// Lives on the recorder's thread with the database connection it opened there.
class TTrabalhadorHistorico : public QObject
{
public:
    explicit TTrabalhadorHistorico(TGravadorHistorico& dono) : FDono(dono) {}

    void Registra(const QString& arquivoDados, const QString& pastaDados)
    {
        const QString caminho = QDir(pastaDados).filePath(THistoricoLocal::NomeArquivo);
        if (!FHistorico || FHistorico->Caminho() != caminho) {
            FHistorico = std::make_unique<THistoricoLocal>();
            QString aviso;
            QString erro;
            const bool aberto = FHistorico->Abre(caminho, aviso, erro);
            if (!aviso.isEmpty())
                emit FDono.Aviso(aviso);
            if (!aberto) {
                FHistorico.reset();
                Falha(QStringLiteral("abrir ") + caminho + erro,
                      QStringLiteral("O histórico de trabalhos \"%1\" não pôde ser aberto: %2. O arquivo de dados "
                                     "foi gravado; o trabalho não entrou no histórico.")
                          .arg(QDir::toNativeSeparators(caminho), erro));
                return;
            }
        }
        TRelatorio relatorio;
        QString erro;
        if (!LeArquivoDados(arquivoDados, relatorio, false, erro)) {
            Falha(QStringLiteral("ler ") + erro, QStringLiteral("O trabalho não entrou no histórico: %1").arg(erro));
            return;
        }
        const std::optional<qint64> numero = FHistorico->Grava(RegistroDoRelatorio(relatorio, arquivoDados, false), erro);
        if (!numero) {
            Falha(QStringLiteral("gravar ") + erro,
                  QStringLiteral("O trabalho de \"%1\" não entrou no histórico: %2. O arquivo de dados foi gravado.")
                      .arg(QDir::toNativeSeparators(arquivoDados), erro));
            return;
        }
        emit FDono.Registrado(*numero);
    }

private:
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
