#pragma once

#include "ConsultaHistorico.h"
#include "ExportaCsv.h"
#include "HistoricoServidor.h"
#include "ImportaPasta.h"

#include <QObject>
#include <QThread>

#include <functional>

class TTrabalhadorConsulta;

// Which history a window looks at: the station's file, or the plant server (every station).
struct TFonteHistorico
{
    QString ArquivoLocal;
    TServidorHistorico Servidor;
    bool DoServidor = false;
};

// The history's questions answered on a thread of its own, with its own connection: the window
// that asks keeps painting while a million rows are counted. Each answer comes back on the
// receiver's thread, through the callback given with the question; the window drops answers to
// questions it has since replaced.
class TConsultaAssincrona : public QObject
{
    Q_OBJECT
public:
    explicit TConsultaAssincrona(QObject* parent = nullptr);
    ~TConsultaAssincrona() override;

    // From now on the questions go to this history; the answer says whether it could be opened.
    void Abre(const TFonteHistorico& fonte, QObject* receptor, std::function<void(bool ok, QString erro)> resposta);

    void Quantidade(const TFiltroHistorico& filtro, QObject* receptor,
                    std::function<void(std::optional<qint64>, QString erro)> resposta);
    void Pagina(const TFiltroHistorico& filtro, TColunaHistorico coluna, bool crescente, qint64 inicio, int quantos,
                QObject* receptor, std::function<void(std::optional<QList<TLinhaHistorico>>, QString erro)> resposta);
    void Estatisticas(const TFiltroHistorico& filtro, const TOpcoesEstatisticas& opcoes, QObject* receptor,
                      std::function<void(std::optional<TEstatisticasHistorico>, QString erro)> resposta);
    void Estacoes(QObject* receptor, std::function<void(QStringList)> resposta);
    void ExportaCsv(const TFiltroHistorico& filtro, const QString& arquivo, const TOpcoesCsv& opcoes, QObject* receptor,
                    std::function<void(std::optional<qint64>, QString erro)> resposta);
    // The station's history only: a folder's data files imported (each once).
    void Importa(const QString& pasta, QObject* receptor, std::function<void(std::optional<TImportacao>, QString erro)> resposta);
    // The template of the job's latest linked PDF; empty when none is known.
    void ModeloDoTrabalho(qint64 numero, QObject* receptor, std::function<void(QString)> resposta);
    // Runs f on the questions' thread with the open connection (invalid when none is open).
    void Executa(std::function<void(QSqlDatabase)> f);

private:
    QThread FThread;
    TTrabalhadorConsulta* FTrabalhador = nullptr;
};
