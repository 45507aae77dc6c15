#pragma once

#include "RegistroTrabalho.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Questions asked of a job history, the station's SQLite file or the plant's PostgreSQL server alike:
// which jobs a filter selects, a page of them, and the figures of the statistics charts. Every value
// is bound; the dialect is told by the connection's driver. On SQLite the connection is set to map
// the file for reading.

enum class TVeredito { Todos, Aprovados, Reprovados, SemVeredito };

struct TFiltroHistorico
{
    QDate De;                 // the job's own local date, inclusive; invalid: no limit
    QDate Ate;
    QString Texto;            // found, regardless of case, in the value of any additional field
    QString CampoDoTexto;     // ... or only in the field of this name ("Peça")
    TVeredito Veredito = TVeredito::Todos;
    QString Estacao;          // empty: every station
};

// The columns a page can be sorted by; ties always fall back to the moment, station and number.
enum class TColunaHistorico { DataHora, Estacao, Numero, ArquivoDados, Veredito, Importado };

// One job as a list shows it: the whole record plus the verdict the history stored with it.
struct TLinhaHistorico : TRegistroTrabalho
{
    std::optional<bool> Veredito;
    QString DataHoraUtc;      // the stored ordering key, for continuing after this row

    // The value of the first additional field of that name; empty when the job has none.
    QString Campo(const QString& nome) const;
};

// Indexes the queries below rely on. Idempotent; the store's schema code calls it too.
bool CriaIndicesConsulta(QSqlDatabase db, QString& erro);
// The statements themselves, the same for SQLite and PostgreSQL.
QStringList IndicesConsulta();
// The plant server's trigram index of the jobs' text (needs the pg_trgm extension).
QString IndiceDeBuscaServidor();

// The number of jobs the filter selects; nothing, with the reason in erro, when the query fails.
std::optional<qint64> Quantidade(QSqlDatabase db, const TFiltroHistorico& filtro, QString& erro);

// Rows inicio .. inicio + quantos - 1 of the selected jobs in that order.
std::optional<QList<TLinhaHistorico>> Pagina(QSqlDatabase db, const TFiltroHistorico& filtro, TColunaHistorico coluna,
                                             bool crescente, qint64 inicio, int quantos, QString& erro);

// The next selected jobs in chronological order after `apos` (from the start when null): a whole
// history read page by page, each page found through the index, however far along it is.
std::optional<QList<TLinhaHistorico>> PaginaSeguinte(QSqlDatabase db, const TFiltroHistorico& filtro,
                                                     const TLinhaHistorico* apos, int quantos, QString& erro);

// The additional fields' names among the selected jobs, in the order they first appear.
std::optional<QStringList> NomesDosCampos(QSqlDatabase db, const TFiltroHistorico& filtro, QString& erro);

// ---- statistics ----

struct TOpcoesEstatisticas
{
    double LarguraFaixaInicial = 25;      // % of the permissible
    double LimiteFaixaInicial = 500;      // the last bin holds everything from here up
    double LarguraFaixaUrr = 10;          // %; one bin below 0 holds every correction that made it worse
    // The residual trend: among the newest MaxTrabalhosTendencia selected jobs, the MaxPecas pieces
    // with the most jobs, each with its newest MaxPontosPorPeca of them.
    int MaxTrabalhosTendencia = 20000;
    int MaxPecas = 12;
    int MaxPontosPorPeca = 500;
    QString CampoPeca = QStringLiteral("Peça");
    // Without text in the filter, the counts and distributions come from the history's running
    // totals; false reads them from the jobs themselves (the same figures, slower).
    bool Resumo = true;
};

struct TDiaHistorico
{
    QDate Dia;
    qint64 Trabalhos = 0;
    qint64 Rotores = 0;               // data files whose first job was that day
    qint64 AprovadosPrimeira = 0;     // of those, approved by their first job
    double TaxaPrimeira() const { return Rotores ? 100.0 * AprovadosPrimeira / Rotores : NAN; }
};

// A bin [De, Ate); the first of the reduction starts at -infinity, the last of each ends at +infinity.
struct TFaixaHistorico
{
    double De = 0;
    double Ate = 0;
    qint64 Quantidade = 0;
};

struct TPontoTendencia
{
    QDateTime DataHora;
    double ResidualPct = NAN;         // the worse plane's final g.mm as % of its permissible
    int Plano = 1;
};

struct TTendenciaPeca
{
    QString Peca;
    qint64 Trabalhos = 0;             // its jobs among those the trend looked at; Pontos holds the latest
    QList<TPontoTendencia> Pontos;    // oldest first
};

struct TResumoHistorico
{
    qint64 Trabalhos = 0;
    qint64 Aprovados = 0;
    qint64 Reprovados = 0;
    qint64 SemVeredito = 0;
    qint64 Rotores = 0;
    qint64 AprovadosPrimeira = 0;
    double TaxaPrimeira = NAN;            // %
    double MediaInicialPct = NAN;         // first jobs, planes in use
    double MediaUrr = NAN;                // first jobs, planes in use
    double MediaReducaoEsperada = NAN;    // the calibrations' prediction, first jobs
};

struct TEstatisticasHistorico
{
    QList<TDiaHistorico> PorDia;
    QList<TFaixaHistorico> Inicial;       // initial unbalance of the first job, % of the permissible
    QList<TFaixaHistorico> Urr;           // reduction by the first correction, %
    QList<TTendenciaPeca> Tendencia;
    TResumoHistorico Resumo;
};

// Jobs are counted by the filter; first-time figures take each rotor (data file of a station) by its
// first job ever, counted when that job is selected. Aggregated by the database, from its running
// totals where the filter has no text.
std::optional<TEstatisticasHistorico> Estatisticas(QSqlDatabase db, const TFiltroHistorico& filtro, QString& erro,
                                                   const TOpcoesEstatisticas& opcoes = {});
