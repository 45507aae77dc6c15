/*
 * Runs history queries on a thread of their own and delivers each result on the asking object's
 * thread. TConsultaAssincrona owns that thread and one TTrabalhadorConsulta living on it. Each
 * public call wraps its work in a lambda that Pergunta queues to the worker, so the calls run one
 * at a time, in the order made, against the single connection the worker holds. Abre must be
 * queued before any question that needs a connection; until then, or after it fails, questions
 * answer with SemHistorico or an empty result. Answers whose receiver has been destroyed in the
 * meantime are dropped.
 */
#include "ConsultaAssincrona.h"

#include "HistoricoLocal.h"

#include <QFile>
#include <QPointer>
#include <QSqlQuery>

#include <memory>

// Lives on the worker thread and is touched only from lambdas queued there, so its members need no
// locking. At most one of FLocal and FServidor is set at any time.
class TTrabalhadorConsulta : public QObject
{
public:
    // Whatever was open is closed before the new source is tried, so a failed open leaves nothing
    // open rather than the previous history.
    bool Abre(const TFonteHistorico& fonte, QString& erro)
    {
        FLocal.reset();
        FServidor.reset();
        FCaminhoLocal.clear();
        if (fonte.DoServidor) {
            FServidor = std::make_unique<THistoricoServidor>();
            if (FServidor->Abre(fonte.Servidor, erro))
                return true;
            // The failed server object is dropped so that Conexao reports invalid and the
            // questions answer SemHistorico.
            FServidor.reset();
            return false;
        }
        // The path is kept even when the file is missing, so a later CriaLocal can start the
        // history there.
        FCaminhoLocal = fonte.ArquivoLocal;
        // Looking never creates a history: a folder without one has no jobs yet.
        if (!QFile::exists(fonte.ArquivoLocal)) {
            erro = QStringLiteral("ainda não há histórico nesta pasta de dados");
            return false;
        }
        FLocal = std::make_unique<THistoricoLocal>();
        QString aviso;
        // The warning from opening is discarded here; only success or erro reaches the caller.
        if (FLocal->Abre(fonte.ArquivoLocal, aviso, erro))
            return true;
        FLocal.reset();
        return false;
    }

    THistoricoLocal* Local() { return FLocal.get(); }

    // An import starts the station's history when its folder has none yet.
    THistoricoLocal* CriaLocal(QString& erro)
    {
        // Returns the open local history if there is one. When a server is open or no local path
        // was chosen, it returns null without touching erro, so the caller's preset message
        // stands.
        if (FLocal || FServidor || FCaminhoLocal.isEmpty())
            return FLocal.get();
        FLocal = std::make_unique<THistoricoLocal>();
        QString aviso;
        if (FLocal->Abre(FCaminhoLocal, aviso, erro))
            return FLocal.get();
        // On failure the object is dropped, so the next import starts again from nothing.
        FLocal.reset();
        return nullptr;
    }

    // Gives a default, invalid QSqlDatabase when nothing is open; each question checks isValid
    // before it queries.
    QSqlDatabase Conexao() const
    {
        if (FLocal)
            return FLocal->Conexao();
        if (FServidor)
            return FServidor->Conexao();
        return {};
    }

private:
    std::unique_ptr<THistoricoLocal> FLocal;
    std::unique_ptr<THistoricoServidor> FServidor;
    QString FCaminhoLocal;
};

namespace {

// Runs pergunta on the worker's thread, then resposta with its result on the receiver's.
template <typename R>
void Pergunta(TTrabalhadorConsulta* t, QObject* receptor, std::function<R(TTrabalhadorConsulta&)> pergunta,
              std::function<void(R)> resposta)
{
    // The receiver is held as a QPointer and checked on the worker thread once the work is done.
    // If it is destroyed before the second queued call runs, Qt discards that call along with its
    // context object.
    QMetaObject::invokeMethod(t, [t, receptor = QPointer<QObject>(receptor), pergunta = std::move(pergunta),
                                  resposta = std::move(resposta)]() mutable {
        // The work always runs, even when the receiver is already gone; only the delivery is
        // skipped.
        R r = pergunta(*t);
        if (!receptor)
            return;
        // The result is moved into the reply lambda and again into resposta, so a large page list
        // is not copied on its way back.
        QMetaObject::invokeMethod(receptor.data(), [resposta = std::move(resposta), r = std::move(r)]() mutable {
            resposta(std::move(r));
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

const QString SemHistorico = QStringLiteral("nenhum histórico aberto");

} // namespace

TConsultaAssincrona::TConsultaAssincrona(QObject* parent) : QObject(parent)
{
    FThread.setObjectName(QStringLiteral("consulta-historico"));
    // The worker has no parent so that it can be moved to another thread; the destructor deletes
    // it explicitly.
    FTrabalhador = new TTrabalhadorConsulta;
    FTrabalhador->moveToThread(&FThread);
    FThread.start();
}

TConsultaAssincrona::~TConsultaAssincrona()
{
    // The worker is deleted on its own thread, and this call blocks until that is done, so the
    // connections it holds are closed by the thread that used them; only then is the thread
    // stopped. The destructor therefore must not run on FThread itself.
    QMetaObject::invokeMethod(FTrabalhador, [t = FTrabalhador] { delete t; }, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
}

void TConsultaAssincrona::Abre(const TFonteHistorico& fonte, QObject* receptor,
                               std::function<void(bool, QString)> resposta)
{
    using R = std::pair<bool, QString>;
    // The source is copied into the lambda because this call returns before the worker runs it.
    Pergunta<R>(FTrabalhador, receptor, [fonte](TTrabalhadorConsulta& t) {
        QString erro;
        const bool ok = t.Abre(fonte, erro);
        return R{ok, erro};
    }, [resposta = std::move(resposta)](R r) { resposta(r.first, r.second); });
}

void TConsultaAssincrona::Quantidade(const TFiltroHistorico& filtro, QObject* receptor,
                                     std::function<void(std::optional<qint64>, QString)> resposta)
{
    using R = std::pair<std::optional<qint64>, QString>;
    Pergunta<R>(FTrabalhador, receptor, [filtro](TTrabalhadorConsulta& t) {
        // erro starts as SemHistorico and the query function writes it only on failure, so on
        // success the text may still say SemHistorico. The text means something only when the
        // optional is empty. The :: prefix selects the free function from ConsultaHistorico rather
        // than this member.
        QString erro = SemHistorico;
        std::optional<qint64> n;
        if (t.Conexao().isValid())
            n = ::Quantidade(t.Conexao(), filtro, erro);
        return R{n, erro};
    }, [resposta = std::move(resposta)](R r) { resposta(r.first, r.second); });
}

void TConsultaAssincrona::Pagina(const TFiltroHistorico& filtro, TColunaHistorico coluna, bool crescente, qint64 inicio,
                                 int quantos, QObject* receptor,
                                 std::function<void(std::optional<QList<TLinhaHistorico>>, QString)> resposta)
{
    using R = std::pair<std::optional<QList<TLinhaHistorico>>, QString>;
    // [=] copies the filter and paging arguments, so the caller may change its own copies right
    // after the call.
    Pergunta<R>(FTrabalhador, receptor, [=](TTrabalhadorConsulta& t) {
        QString erro = SemHistorico;
        std::optional<QList<TLinhaHistorico>> linhas;
        if (t.Conexao().isValid())
            linhas = ::Pagina(t.Conexao(), filtro, coluna, crescente, inicio, quantos, erro);
        return R{linhas, erro};
    }, [resposta = std::move(resposta)](R r) { resposta(std::move(r.first), r.second); });
}

void TConsultaAssincrona::Estatisticas(const TFiltroHistorico& filtro, const TOpcoesEstatisticas& opcoes, QObject* receptor,
                                       std::function<void(std::optional<TEstatisticasHistorico>, QString)> resposta)
{
    using R = std::pair<std::optional<TEstatisticasHistorico>, QString>;
    Pergunta<R>(FTrabalhador, receptor, [filtro, opcoes](TTrabalhadorConsulta& t) {
        QString erro = SemHistorico;
        std::optional<TEstatisticasHistorico> e;
        if (t.Conexao().isValid())
            e = ::Estatisticas(t.Conexao(), filtro, erro, opcoes);
        return R{e, erro};
    }, [resposta = std::move(resposta)](R r) { resposta(std::move(r.first), r.second); });
}

void TConsultaAssincrona::Estacoes(QObject* receptor, std::function<void(QStringList)> resposta)
{
    // There is no error text here: both an unopened history and a failed query answer with an
    // empty list.
    Pergunta<QStringList>(FTrabalhador, receptor, [](TTrabalhadorConsulta& t) {
        QStringList estacoes;
        if (!t.Conexao().isValid())
            return estacoes;
        QSqlQuery q(t.Conexao());
        if (q.exec(QStringLiteral("SELECT DISTINCT estacao FROM trabalhos ORDER BY estacao")))
            while (q.next())
                estacoes << q.value(0).toString();
        return estacoes;
    }, std::move(resposta));
}

void TConsultaAssincrona::ExportaCsv(const TFiltroHistorico& filtro, const QString& arquivo, const TOpcoesCsv& opcoes,
                                     QObject* receptor, std::function<void(std::optional<qint64>, QString)> resposta)
{
    using R = std::pair<std::optional<qint64>, QString>;
    Pergunta<R>(FTrabalhador, receptor, [=](TTrabalhadorConsulta& t) {
        QString erro = SemHistorico;
        std::optional<qint64> n;
        if (t.Conexao().isValid())
            n = ::ExportaCsv(t.Conexao(), filtro, arquivo, opcoes, erro);
        return R{n, erro};
    }, [resposta = std::move(resposta)](R r) { resposta(r.first, r.second); });
}

void TConsultaAssincrona::Importa(const QString& pasta, QObject* receptor,
                                  std::function<void(std::optional<TImportacao>, QString)> resposta)
{
    using R = std::pair<std::optional<TImportacao>, QString>;
    Pergunta<R>(FTrabalhador, receptor, [pasta](TTrabalhadorConsulta& t) {
        // The preset message covers the case of an open server, where CriaLocal returns null
        // without writing erro.
        QString erro = QStringLiteral("a importação grava no histórico desta estação: escolha \"Esta estação\"");
        THistoricoLocal* local = t.CriaLocal(erro);
        if (!local)
            return R{std::nullopt, erro};
        // ImportaPasta's result is passed on as given, with an empty error text.
        return R{ImportaPasta(*local, pasta), QString()};
    }, [resposta = std::move(resposta)](R r) { resposta(std::move(r.first), r.second); });
}

void TConsultaAssincrona::ModeloDoTrabalho(qint64 numero, QObject* receptor, std::function<void(QString)> resposta)
{
    Pergunta<QString>(FTrabalhador, receptor, [numero](TTrabalhadorConsulta& t) {
        // Only the station's file is asked for report links; with the server open, the answer is
        // empty.
        if (!t.Local())
            return QString();
        const QList<TRelatorioDoTrabalho> relatorios = t.Local()->Relatorios(numero);
        // The last entry of Relatorios is taken as the job's latest report.
        return relatorios.isEmpty() ? QString() : relatorios.last().Modelo;
    }, std::move(resposta));
}

void TConsultaAssincrona::Executa(std::function<void(QSqlDatabase)> f)
{
    // f receives the connection on the worker thread and must use it only there, because a Qt
    // database connection belongs to the thread that opened it. No answer is sent back.
    QMetaObject::invokeMethod(FTrabalhador, [t = FTrabalhador, f = std::move(f)] { f(t->Conexao()); },
                              Qt::QueuedConnection);
}
