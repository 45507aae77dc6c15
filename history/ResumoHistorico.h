#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The history's running totals: for each year, month and day, station and verdict, how many jobs
// and first jobs there were, and the first jobs' initial unbalance, reduction and predicted
// reduction in fine bins with their sums. Triggers on the jobs' table keep them, whoever writes
// (the station, an import, the sender, a moved first-job mark), so a period's statistics and counts
// read a few thousand totals instead of a million jobs. Only a filter without text can use them.

enum class TTipoResumo { Trabalhos = 0, Inicial = 1, Urr = 2, ReducaoEsperada = 3 };
enum class TNivelResumo { Ano = 0, Mes = 1, Dia = 2 };

// The fine bins the totals keep: the initial unbalance in steps of this many % of the permissible
// up to the last, which holds everything from there up; the reduction in steps of 1 %, with one
// bin (-1) for every correction that made it worse and the last (100) for 100 % and above.
constexpr int PassoResumoInicial = 5;
constexpr int UltimaFaixaResumoInicial = 200;     // 1000 %
constexpr int UltimaFaixaResumoUrr = 100;

// The table, its index and the triggers, for SQLite or PostgreSQL; then PreencheResumo fills it
// from the jobs already there.
QStringList EsquemaResumo(bool postgres);
QString PreencheResumo(bool postgres);

// The totals that the jobs meeting a condition over alias t add ("t.estacao = ? AND ..."), in one
// statement. On the server, a transaction that has set TotaisPorLote to on inserts its jobs without
// the per-job trigger and adds their totals this way before it commits.
QString SomaAoResumo(bool postgres, const QString& condicao);
inline constexpr char TotaisPorLote[] = "vx520.totais_por_lote";

// The expressions both the totals and the queries over the jobs compute, for the job in alias t:
// a plane's value as % of another, and the reduction by the first correction, each only for a plane
// the job balances and a divisor above zero (else NULL), within ± a billion %.
QString PctPlano(int p, const QString& valor, const QString& base, const QString& t);
QString UrrPlano(int p, const QString& t);

// A period [de, ate] (invalid: no limit) as the fewest totals that cover it exactly: the days
// before the first whole month, the months before the first whole year, the whole years, then
// months and days again.
struct TTrechoResumo
{
    TNivelResumo Nivel;
    QString De;       // inclusive, as the totals name their period ("2026", "2026-03", "2026-03-17")
    QString Ate;
};
QList<TTrechoResumo> TrechosResumo(QDate de, QDate ate);
