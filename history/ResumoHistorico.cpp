#include "ResumoHistorico.h"

namespace {

// Whole numbers below x, for x >= 0; SQLite's CAST truncates, PostgreSQL's rounds.
QString Piso(bool postgres, const QString& x)
{
    return postgres ? QStringLiteral("CAST(floor(%1) AS INTEGER)").arg(x) : QStringLiteral("CAST(%1 AS INTEGER)").arg(x);
}

// The totals one job adds (sinal 1) or takes away (-1), as an upsert: r names the job (NEW or OLD in
// a trigger, t over the table when filling), de where its rows come from. A value out of range goes
// to an end bin before it is made a whole number, so no job can make the totals fail.
QString Contribuicao(bool postgres, const QString& r, const QString& de, int sinal)
{
    const QString chave = QStringLiteral("substr(%1.data_hora, 1, 10) AS dia, %1.estacao AS estacao,"
                                         " coalesce(%1.aprovado, -1) AS veredito").arg(r);
    const QString primeiro = QStringLiteral(" WHERE %1.primeiro = 1").arg(r);
    QStringList parcelas{QStringLiteral("SELECT %1, 0 AS tipo, %2.primeiro * 1.0 AS v%3").arg(chave, r, de)};
    for (int p = 1; p <= 2; ++p)
        parcelas << QStringLiteral("SELECT %1, 1, %2%3%4")
                        .arg(chave, PctPlano(p, QStringLiteral("gmm_inicial"), QStringLiteral("gmm_permissivel"), r), de, primeiro);
    for (int p = 1; p <= 2; ++p)
        parcelas << QStringLiteral("SELECT %1, 2, %2%3%4").arg(chave, UrrPlano(p, r), de, primeiro);
    parcelas << QStringLiteral("SELECT %1, 3, %2.reducao_esperada%3%4").arg(chave, r, de, primeiro);

    const QString faixa = QStringLiteral(
        "CASE tipo WHEN 0 THEN %1 WHEN 1 THEN (CASE WHEN v >= %2 THEN %3 WHEN v < 0 THEN 0 ELSE %4 END)"
        " WHEN 2 THEN (CASE WHEN v < 0 THEN -1 WHEN v >= %5 THEN %5 ELSE %6 END) ELSE 0 END")
                              .arg(Piso(postgres, QStringLiteral("v")))
                              .arg(UltimaFaixaResumoInicial * PassoResumoInicial)
                              .arg(UltimaFaixaResumoInicial)
                              .arg(Piso(postgres, QStringLiteral("v / %1").arg(PassoResumoInicial)))
                              .arg(UltimaFaixaResumoUrr)
                              .arg(Piso(postgres, QStringLiteral("v")));
    const QString periodo = QStringLiteral("CASE nivel WHEN 0 THEN substr(dia, 1, 4) WHEN 1 THEN substr(dia, 1, 7) ELSE dia END");
    // PostgreSQL refuses to upsert one row twice in a statement, so a job's values are added up by bin
    // first (two planes may share one); SQLite takes them one by one, which spares a job's trigger
    // the sort, the larger part of its cost.
    const bool agrupa = postgres || !de.isEmpty();
    const QString soma = agrupa ? QStringLiteral("%1 * count(*), %1 * sum(v)").arg(sinal) : QStringLiteral("%1, %1 * v").arg(sinal);
    const QString grupos = agrupa ? QStringLiteral(" GROUP BY tipo, nivel, %1, estacao, veredito, %2").arg(periodo, faixa) : QString();
    return QStringLiteral(
               "INSERT INTO resumo (tipo, nivel, periodo, estacao, veredito, faixa, quantidade, soma)"
               " SELECT tipo, nivel, %1 AS periodo, estacao, veredito, %2 AS faixa, %3"
               " FROM (%4) x, (SELECT 0 AS nivel UNION ALL SELECT 1 UNION ALL SELECT 2) n"
               " WHERE v IS NOT NULL%5"
               " ON CONFLICT (tipo, nivel, periodo, estacao, veredito, faixa) DO UPDATE SET"
               " quantidade = resumo.quantidade + excluded.quantidade, soma = resumo.soma + excluded.soma")
        .arg(periodo, faixa, soma, parcelas.join(QStringLiteral(" UNION ALL ")), grupos);
}

// The columns a job's totals depend on: an update of any other (the sent mark) costs nothing.
const char* const ColunasDoResumo =
    "estacao, data_hora, aprovado, primeiro, dois_planos, plano_usado, reducao_esperada, p1_gmm_inicial, p1_gmm_final,"
    " p1_gmm_permissivel, p2_gmm_inicial, p2_gmm_final, p2_gmm_permissivel";

// A figure beyond a billion % (a typing slip, a sensor fault) is taken as a billion: it still lands
// in the last bin, but cannot swamp a mean, nor leave the running sums without their precision once
// it is taken away again.
QString Limitado(const QString& x)
{
    return QStringLiteral("(CASE WHEN %1 > %2 THEN %2 WHEN %1 < -%2 THEN -%2 ELSE %1 END)").arg(x, QStringLiteral("1e9"));
}

} // namespace

QString PctPlano(int p, const QString& valor, const QString& base, const QString& t)
{
    return QStringLiteral("CASE WHEN (%1.dois_planos = 1 OR %1.plano_usado = %2) AND %1.p%2_%4 > 0 THEN %5 END")
        .arg(t).arg(p).arg(base, Limitado(QStringLiteral("%1.p%2_%3 * 100.0 / %1.p%2_%4").arg(t).arg(p).arg(valor, base)));
}

// (1 - final / initial) x 100, written so a reduction of exactly 70 % is 70, not 69.999..., and
// lands in its own bin.
QString UrrPlano(int p, const QString& t)
{
    return QStringLiteral("CASE WHEN (%1.dois_planos = 1 OR %1.plano_usado = %2) AND %1.p%2_gmm_inicial > 0 THEN %3 END")
        .arg(t).arg(p).arg(Limitado(QStringLiteral("(%1.p%2_gmm_inicial - %1.p%2_gmm_final) * 100.0 / %1.p%2_gmm_inicial").arg(t).arg(p)));
}

QStringList EsquemaResumo(bool postgres)
{
    const QString colunas = QString::fromLatin1(ColunasDoResumo);
    QStringList comandos{
        postgres ? QStringLiteral("CREATE TABLE resumo (tipo integer NOT NULL, nivel integer NOT NULL, periodo text NOT NULL,"
                                  " estacao text NOT NULL, veredito integer NOT NULL, faixa integer NOT NULL,"
                                  " quantidade bigint NOT NULL, soma double precision NOT NULL,"
                                  " PRIMARY KEY (tipo, nivel, periodo, estacao, veredito, faixa))")
                 : QStringLiteral("CREATE TABLE resumo (tipo INTEGER NOT NULL, nivel INTEGER NOT NULL, periodo TEXT NOT NULL,"
                                  " estacao TEXT NOT NULL, veredito INTEGER NOT NULL, faixa INTEGER NOT NULL,"
                                  " quantidade INTEGER NOT NULL, soma REAL NOT NULL,"
                                  " PRIMARY KEY (tipo, nivel, periodo, estacao, veredito, faixa)) WITHOUT ROWID")};
    if (postgres) {
        // The station's delivery adds a whole batch's totals in one statement (SomaAoResumo) and says so
        // for its transaction; a job at a time they would cost more than its insertion.
        comandos << QStringLiteral("CREATE FUNCTION resumo_trabalho() RETURNS trigger LANGUAGE plpgsql AS $resumo$"
                                   " BEGIN IF TG_OP = 'INSERT' AND current_setting('%3', true) = 'on' THEN RETURN NULL;"
                                   " END IF; IF TG_OP <> 'INSERT' THEN %1; END IF;"
                                   " IF TG_OP <> 'DELETE' THEN %2; END IF; RETURN NULL; END $resumo$")
                        .arg(Contribuicao(true, QStringLiteral("OLD"), QString(), -1),
                             Contribuicao(true, QStringLiteral("NEW"), QString(), 1), QString::fromLatin1(TotaisPorLote))
                 << QStringLiteral("CREATE TRIGGER resumo_trabalho AFTER INSERT OR DELETE OR UPDATE OF %1 ON trabalhos"
                                   " FOR EACH ROW EXECUTE FUNCTION resumo_trabalho()").arg(colunas);
    } else {
        comandos << QStringLiteral("CREATE TRIGGER resumo_insere AFTER INSERT ON trabalhos BEGIN %1; END")
                        .arg(Contribuicao(false, QStringLiteral("NEW"), QString(), 1))
                 << QStringLiteral("CREATE TRIGGER resumo_apaga AFTER DELETE ON trabalhos BEGIN %1; END")
                        .arg(Contribuicao(false, QStringLiteral("OLD"), QString(), -1))
                 << QStringLiteral("CREATE TRIGGER resumo_altera AFTER UPDATE OF %1 ON trabalhos BEGIN %2; %3; END")
                        .arg(colunas, Contribuicao(false, QStringLiteral("OLD"), QString(), -1),
                             Contribuicao(false, QStringLiteral("NEW"), QString(), 1));
    }
    return comandos;
}

QString PreencheResumo(bool postgres)
{
    return Contribuicao(postgres, QStringLiteral("t"), QStringLiteral(" FROM trabalhos t"), 1);
}

QString SomaAoResumo(bool postgres, const QString& condicao)
{
    // The jobs are picked once, however many times the totals' parts read them.
    return QStringLiteral("WITH lote AS MATERIALIZED (SELECT * FROM trabalhos t WHERE %1) %2")
        .arg(condicao, Contribuicao(postgres, QStringLiteral("t"), QStringLiteral(" FROM lote t"), 1));
}

QList<TTrechoResumo> TrechosResumo(QDate de, QDate ate)
{
    // Beyond any job's date, so "no limit" is a period like any other.
    if (!de.isValid())
        de = QDate(1, 1, 1);
    if (!ate.isValid())
        ate = QDate(9999, 12, 31);
    QList<TTrechoResumo> trechos;
    const auto junta = [&](TNivelResumo nivel, const QString& inicio, const QString& fim) {
        if (!trechos.isEmpty() && trechos.last().Nivel == nivel)
            trechos.last().Ate = fim;
        else
            trechos << TTrechoResumo{nivel, inicio, fim};
    };
    const auto fimDoMes = [](QDate d) { return QDate(d.year(), d.month(), d.daysInMonth()); };
    const auto mes = [](QDate d) { return d.toString(QStringLiteral("yyyy-MM")); };
    if (de > ate)
        return trechos;
    if (de.day() != 1) {
        const QDate fim = qMin(ate, fimDoMes(de));
        junta(TNivelResumo::Dia, de.toString(Qt::ISODate), fim.toString(Qt::ISODate));
        de = fim.addDays(1);
    }
    while (de <= ate && de.month() != 1 && fimDoMes(de) <= ate) {
        junta(TNivelResumo::Mes, mes(de), mes(de));
        de = de.addMonths(1);
    }
    while (de <= ate && de.month() == 1 && QDate(de.year(), 12, 31) <= ate) {
        junta(TNivelResumo::Ano, QString::number(de.year()).rightJustified(4, u'0'),
              QString::number(de.year()).rightJustified(4, u'0'));
        if (de.year() == 9999)
            return trechos;
        de = de.addYears(1);
    }
    while (de <= ate && fimDoMes(de) <= ate) {
        junta(TNivelResumo::Mes, mes(de), mes(de));
        de = de.addMonths(1);
    }
    if (de <= ate)
        junta(TNivelResumo::Dia, de.toString(Qt::ISODate), ate.toString(Qt::ISODate));
    return trechos;
}
