/*
 * Builds and runs the history's read queries over the trabalhos and campos tables, on SQLite or
 * PostgreSQL. Each public query first makes a TDialeto from the connection and turns the filter
 * into a TCondicao, which holds SQL fragments and positional values, then runs the SQL through
 * Executa. LeLinha or the statistics readers then decode the rows. Counts and distributions read
 * the running totals in resumo when the filter has no text, and scan the jobs otherwise. Every
 * positional value must be appended in exactly the order its ? appears in the final SQL text.
 */
#include "ConsultaHistorico.h"
#include "ColunasTrabalho.h"
#include "ResumoHistorico.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// The server keys its rows by station and number, the station's file by number alone: that, and how
// each matches text regardless of case, is all the dialects differ in here.
struct TDialeto
{
    bool Postgres = false;

    explicit TDialeto(const QSqlDatabase& db) : Postgres(db.driverName() == QLatin1String("QPSQL"))
    {
        // SQLite reads a page at a time through its small cache by default; a history of a million
        // jobs is a gigabyte, and mapping it spares a system call per page. The limit is SQLite's own.
        if (!Postgres)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size = 2147418112"));
    }

    // The additional fields of the job in alias `t`, as alias `c`.
    QString CamposDe(const QString& t) const
    {
        return Postgres ? QStringLiteral("c.trabalho = %1.numero AND c.estacao = %1.estacao").arg(t)
                        : QStringLiteral("c.trabalho = %1.numero").arg(t);
    }

    // Whole numbers below x; SQLite's CAST truncates, PostgreSQL's rounds. Only used on x >= 0.
    QString Piso(const QString& x) const
    {
        // Example: x = 2.7 gives 2 in both dialects; x = 2.5 would give 3 from a bare PostgreSQL
        // CAST, hence the floor there.
        return Postgres ? QStringLiteral("CAST(floor(%1) AS INTEGER)").arg(x) : QStringLiteral("CAST(%1 AS INTEGER)").arg(x);
    }
};

// A WHERE clause kept as parts joined by AND, with bind values in the same order as their ?s;
// parts without a ? add no value.
struct TCondicao
{
    QStringList Partes;
    QVariantList Valores;

    // An empty filter gives the always-true 1 = 1, so callers can put the clause after WHERE in
    // every case.
    QString Sql() const { return Partes.isEmpty() ? QStringLiteral("1 = 1") : Partes.join(QStringLiteral(" AND ")); }
};

// SQLite's LIKE folds only ASCII letters, so "PEÇA" would miss "peça": its GLOB with a class of both
// cases for each letter finds either. Its three special characters are taken literally in a class.
QString PadraoGlob(const QString& texto)
{
    // Example: "Ab*1" becomes *[aA][bB][*]1*. Letters get both cases, the star is taken literally,
    // the digit passes as is, and the outer stars make it a substring match.
    QString padrao = QStringLiteral("*");
    for (const QChar ch : texto) {
        const QChar maiuscula = ch.toUpper();
        const QChar minuscula = ch.toLower();
        // Characters whose upper and lower forms are the same, such as digits, fall through to the
        // literal checks.
        if (maiuscula != minuscula)
            padrao += QLatin1Char('[') + minuscula + maiuscula + QLatin1Char(']');
        else if (ch == u'*' || ch == u'?' || ch == u'[')
            padrao += QLatin1Char('[') + ch + QLatin1Char(']');
        else
            padrao += ch;
    }
    return padrao + QLatin1Char('*');
}

QString PadraoLike(const QString& texto)
{
    QString escapado = texto;
    // The backslash is doubled first, so the backslashes added for % and _ are not doubled again;
    // the query names backslash as ESCAPE. Example: 50%_off becomes %50\%\_off%.
    escapado.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escapado.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escapado.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escapado + QLatin1Char('%');
}

QString Dia(const QDate& d)
{
    // Dates compare correctly as text because the ISO form is fixed-width and starts with the
    // year.
    return d.toString(Qt::ISODate);
}

// The job's local date is the first ten characters of its stored moment, so a period is a range of
// that text. The same period widened by a day on each side bounds the UTC moment (offsets stay within
// 14 hours), which lets the ordering index narrow the search as well.
TCondicao Condicao(const TFiltroHistorico& f, const TDialeto& dialeto, const QString& t = QStringLiteral("t"))
{
    TCondicao c;
    if (f.De.isValid()) {
        // A stored moment's text on day De sorts after the bare date text De, so >= De keeps the
        // whole first day.
        c.Partes << QStringLiteral("%1.data_hora_utc >= ?").arg(t) << QStringLiteral("%1.data_hora >= ?").arg(t);
        c.Valores << Dia(f.De.addDays(-1)) << Dia(f.De);
    }
    if (f.Ate.isValid()) {
        c.Partes << QStringLiteral("%1.data_hora_utc < ?").arg(t) << QStringLiteral("%1.data_hora < ?").arg(t);
        // < Ate+1 keeps every moment of day Ate. The UTC bound is Ate+2, so a job late on day Ate
        // at a negative offset, whose UTC moment falls on the next day, still passes.
        c.Valores << Dia(f.Ate.addDays(2)) << Dia(f.Ate.addDays(1));
    }
    switch (f.Veredito) {
    case TVeredito::Todos: break;
    case TVeredito::Aprovados: c.Partes << QStringLiteral("%1.aprovado = 1").arg(t); break;
    case TVeredito::Reprovados: c.Partes << QStringLiteral("%1.aprovado = 0").arg(t); break;
    // Missing verdicts are NULL in trabalhos, so they need IS NULL rather than a comparison.
    case TVeredito::SemVeredito: c.Partes << QStringLiteral("%1.aprovado IS NULL").arg(t); break;
    }
    if (!f.Estacao.isEmpty()) {
        c.Partes << QStringLiteral("%1.estacao = ?").arg(t);
        c.Valores << f.Estacao;
    }
    // A text holding the separator could match across two values in busca, so it goes to the
    // per-field EXISTS branch instead; a chosen field also sends it there.
    if (!f.Texto.isEmpty() && f.CampoDoTexto.isEmpty() && !f.Texto.contains(SeparadorBusca)) {
        // Any field: the job's own row holds all their values.
        c.Partes << (dialeto.Postgres ? QStringLiteral("%1.busca ILIKE ? ESCAPE '\\'").arg(t) : QStringLiteral("%1.busca GLOB ?").arg(t));
        c.Valores << (dialeto.Postgres ? PadraoLike(f.Texto) : PadraoGlob(f.Texto));
    } else if (!f.Texto.isEmpty()) {
        const QString compara = dialeto.Postgres ? QStringLiteral("c.valor ILIKE ? ESCAPE '\\'") : QStringLiteral("c.valor GLOB ?");
        QString campo;
        if (!f.CampoDoTexto.isEmpty()) {
            // The field name's ? comes before the pattern's in the EXISTS text, so its value is
            // appended first.
            campo = QStringLiteral(" AND c.nome = ?");
            c.Valores << f.CampoDoTexto;
        }
        c.Partes << QStringLiteral("EXISTS (SELECT 1 FROM campos c WHERE %1%2 AND %3)").arg(dialeto.CamposDe(t), campo, compara);
        c.Valores << (dialeto.Postgres ? PadraoLike(f.Texto) : PadraoGlob(f.Texto));
    }
    return c;
}

// The same filter over the running totals; only a filter without text has them.
bool TemResumo(const TFiltroHistorico& f)
{
    return f.Texto.isEmpty();
}

// The totals of the filter's period, verdict and station, of the kinds in `tipos`, as a subquery:
// one branch per stretch of the period, so each reads a range of the totals' key. porDia: the days'
// totals alone, for the per-day figures; else the fewest totals of the period.
QString FonteResumo(const TFiltroHistorico& f, const QString& tipos, bool porDia, QVariantList& valores)
{
    // TrechosResumo splits the period into stretches, each with a level and a key range. For
    // porDia, a non-empty split is replaced by one day-level stretch over the whole period, with
    // open ends widened to the first and last representable days.
    QList<TTrechoResumo> periodo = TrechosResumo(f.De, f.Ate);
    if (porDia && !periodo.isEmpty())
        periodo = {{TNivelResumo::Dia, (f.De.isValid() ? f.De : QDate(1, 1, 1)).toString(Qt::ISODate),
                    (f.Ate.isValid() ? f.Ate : QDate(9999, 12, 31)).toString(Qt::ISODate)}};
    QString resto;
    switch (f.Veredito) {
    case TVeredito::Todos: break;
    case TVeredito::Aprovados: resto += QStringLiteral(" AND veredito = 1"); break;
    case TVeredito::Reprovados: resto += QStringLiteral(" AND veredito = 0"); break;
    // The totals keep a missing verdict as -1, where trabalhos keeps NULL.
    case TVeredito::SemVeredito: resto += QStringLiteral(" AND veredito = -1"); break;
    }
    if (!f.Estacao.isEmpty())
        resto += QStringLiteral(" AND estacao = ?");
    QStringList ramos;
    // Each branch binds level, start and end, then the station, matching the order of the ?s in
    // its text.
    for (const TTrechoResumo& t : periodo) {
        ramos << QStringLiteral("SELECT * FROM resumo WHERE tipo IN (%1) AND nivel = ? AND periodo >= ? AND periodo <= ?%2")
                     .arg(tipos, resto);
        valores << int(t.Nivel) << t.De << t.Ate;
        if (!f.Estacao.isEmpty())
            valores << f.Estacao;
    }
    // With no stretches, an empty subquery keeps the outer SQL valid; coalesce then turns its
    // empty sum into 0.
    if (ramos.isEmpty())
        ramos << QStringLiteral("SELECT * FROM resumo WHERE 1 = 0");
    return QLatin1Char('(') + ramos.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") r");
}

QString Motivo(const QSqlError& e)
{
    // Makes the same choice as MotivoHistorico, without trimming.
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto;
}

bool Executa(QSqlQuery& q, const QString& sql, const QVariantList& valores, QString& erro)
{
    // Forward-only is set before exec so that drivers can stream a large result instead of keeping
    // every row for scrolling back.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        erro = Motivo(q.lastError());
        return false;
    }
    // Values bind by position, so their order must match the ?s in sql.
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        erro = Motivo(q.lastError());
        return false;
    }
    return true;
}

// The same suffixes as the job writer uses; here their order sets the order in which LeLinha reads
// them.
const char* const ColunasPlano[] = {"raio", "massa_inicial", "angulo_inicial", "gmm_inicial", "massa_final",
                                    "angulo_final", "gmm_final", "massa_permissivel", "gmm_permissivel"};

// The columns of a row, in the order LeLinha takes them.
QString Colunas(const QString& t)
{
    // estacao and numero come first because LeLinhas reads them at indexes 0 and 1 to group rows.
    QStringList nomes{QStringLiteral("estacao"), QStringLiteral("numero"), QStringLiteral("data_hora"),
                      QStringLiteral("data_hora_utc"), QStringLiteral("arquivo_dados"), QStringLiteral("importado"),
                      QStringLiteral("arquivo_calibracao"), QStringLiteral("data_calibracao"),
                      QStringLiteral("reducao_esperada"), QStringLiteral("classe_iso_g"), QStringLiteral("massa_rotor"),
                      QStringLiteral("rpm_trabalho"), QStringLiteral("rpm_balanceamento"), QStringLiteral("dois_planos"),
                      QStringLiteral("plano_usado"), QStringLiteral("aprovado")};
    for (int p = 1; p <= 2; ++p) {
        for (const char* coluna : ColunasPlano)
            nomes << QStringLiteral("p%1_%2").arg(p).arg(QLatin1String(coluna));
        nomes << QStringLiteral("p%1_aprovado").arg(p);
    }
    for (QString& n : nomes)
        n.prepend(t + QLatin1Char('.'));
    return nomes.join(QStringLiteral(", "));
}
// The number of columns Colunas lists: 16 fixed plus 10 per plane, so in LeLinhas the joined
// c.nome sits at index 36 and c.valor at 37.
constexpr int QuantasColunas = 16 + 2 * 10;

float Numero(const QVariant& v)
{
    return v.isNull() ? NAN : float(v.toDouble());
}

std::optional<bool> Veredito(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt() != 0;
}

// Reads columns strictly in Colunas' order through the running index i, so a column added there
// must be read here at the same place.
TLinhaHistorico LeLinha(const QSqlQuery& q)
{
    TLinhaHistorico r;
    int i = 0;
    const auto v = [&q, &i] { return q.value(i++); };
    r.Estacao = v().toString();
    r.Numero = v().toLongLong();
    r.DataHora = QDateTime::fromString(v().toString(), Qt::ISODateWithMs);
    // The UTC moment is kept as raw text so that PaginaSeguinte can bind it back and compare it
    // with the stored text.
    r.DataHoraUtc = v().toString();
    r.ArquivoDados = v().toString();
    r.Importado = v().toInt() != 0;
    r.ArquivoCalibracao = v().toString();
    r.DataCalibracao = QDateTime::fromString(v().toString(), Qt::ISODateWithMs);
    if (const QVariant reducao = v(); !reducao.isNull())
        r.ReducaoEsperada = float(reducao.toDouble());
    r.ClasseISOG = v().toString();
    r.PesoRotor = Numero(v());
    r.RPMTrabalho = Numero(v());
    r.RPMBalanceamento = Numero(v());
    r.DoisPlanos = v().toInt() != 0;
    r.PlanoUsado = v().toInt();
    r.Veredito = Veredito(v());
    for (int p = 0; p < 2; ++p) {
        float* destino[] = {&r.Raio[p], &r.MassaInicial[p], &r.AnguloInicial[p], &r.GmmInicial[p], &r.MassaFinal[p],
                            &r.AnguloFinal[p], &r.GmmFinal[p], &r.MassaPermissivel[p], &r.GmmPermissivel[p]};
        for (float* d : destino)
            *d = Numero(v());
        r.Aprovado[p] = Veredito(v());
    }
    return r;
}

// Rows of the page subquery `p` with their fields joined, in the page's order; one row per job.
std::optional<QList<TLinhaHistorico>> LeLinhas(QSqlDatabase db, const TDialeto& dialeto, const QString& pagina,
                                               const QString& ordemExterna, const QVariantList& valores, QString& erro)
{
    // The LEFT JOIN keeps jobs that have no fields. Ordering by the page's order and then c.ordem
    // keeps each job's field rows together and in field order, which the grouping below depends
    // on.
    const QString sql = QStringLiteral("SELECT %1, c.nome, c.valor FROM (%2) p LEFT JOIN campos c ON %3 ORDER BY %4, c.ordem")
                            .arg(Colunas(QStringLiteral("p")), pagina, dialeto.CamposDe(QStringLiteral("p")), ordemExterna);
    QSqlQuery q(db);
    if (!Executa(q, sql, valores, erro))
        return std::nullopt;
    QList<TLinhaHistorico> linhas;
    while (q.next()) {
        const QString estacao = q.value(0).toString();
        const qint64 numero = q.value(1).toLongLong();
        // A new job starts when the station or the number changes from the previous row; both are
        // compared because the server keys jobs by station and number.
        if (linhas.isEmpty() || linhas.last().Numero != numero || linhas.last().Estacao != estacao)
            linhas.append(LeLinha(q));
        // A NULL name means the LEFT JOIN found no field for this job.
        if (!q.isNull(QuantasColunas)) {
            linhas.last().NomeCampo << q.value(QuantasColunas).toString();
            linhas.last().Campos << q.value(QuantasColunas + 1).toString();
        }
    }
    // next() returning false can also mean a failed fetch, so the error is checked after the loop.
    if (q.lastError().isValid()) {
        erro = Motivo(q.lastError());
        return std::nullopt;
    }
    return linhas;
}

// The columns come from this fixed list, never from text; ties fall back to moment, station, number,
// so paging is stable.
QString Ordem(TColunaHistorico coluna, bool crescente, const QString& t)
{
    const QString sentido = crescente ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QStringList chaves;
    switch (coluna) {
    // DataHora adds no key of its own, because the tie keys below start with data_hora_utc.
    case TColunaHistorico::DataHora: break;
    case TColunaHistorico::Estacao: chaves << QStringLiteral("%1.estacao"); break;
    case TColunaHistorico::Numero: chaves << QStringLiteral("%1.numero"); break;
    case TColunaHistorico::ArquivoDados: chaves << QStringLiteral("%1.arquivo_dados"); break;
    // The dialects put NULL at opposite ends; "no verdict" goes below "rejected" in both.
    case TColunaHistorico::Veredito: chaves << QStringLiteral("COALESCE(%1.aprovado, -1)"); break;
    case TColunaHistorico::Importado: chaves << QStringLiteral("%1.importado"); break;
    }
    chaves << QStringLiteral("%1.data_hora_utc") << QStringLiteral("%1.estacao") << QStringLiteral("%1.numero");
    // removeDuplicates keeps the first occurrence, so Estacao or Numero as the chosen column is
    // not repeated among the ties.
    chaves.removeDuplicates();
    // Every key gets the same direction. Example: Numero descending gives t.numero DESC,
    // t.data_hora_utc DESC, t.estacao DESC.
    for (QString& c : chaves)
        c = c.arg(t) + sentido;
    return chaves.join(QStringLiteral(", "));
}

} // namespace

QString TLinhaHistorico::Campo(const QString& nome) const
{
    // Names and values are parallel lists; the first field with that name is used, and a missing
    // name gives a null string.
    const qsizetype i = NomeCampo.indexOf(nome);
    return i < 0 ? QString() : Campos.value(i);
}

QStringList IndicesConsulta()
{
    return {
        // A verdict filter in a period, newest first, walks one index and stops at the page's end.
        QStringLiteral("CREATE INDEX IF NOT EXISTS trabalhos_veredito_data ON trabalhos(aprovado, data_hora_utc)"),
        // A rotor's earlier jobs, for marking its first job when one is recorded.
        QStringLiteral("CREATE INDEX IF NOT EXISTS trabalhos_rotor ON trabalhos(estacao, arquivo_dados, data_hora_utc, numero)"),
    };
}

QString IndiceDeBuscaServidor()
{
    // The trigram GIN index, from PostgreSQL's pg_trgm extension, lets ILIKE with a pattern
    // wrapped in % on busca use an index.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS trabalhos_busca ON trabalhos USING gin (busca gin_trgm_ops)");
}

bool CriaIndicesConsulta(QSqlDatabase db, QString& erro)
{
    QSqlQuery q(db);
    for (const QString& comando : IndicesConsulta()) {
        // Stops at the first statement that fails; indexes already made stay, and IF NOT EXISTS
        // makes running again harmless.
        if (!q.exec(comando)) {
            erro = Motivo(q.lastError());
            return false;
        }
    }
    return true;
}

std::optional<qint64> Quantidade(QSqlDatabase db, const TFiltroHistorico& filtro, QString& erro)
{
    const TDialeto dialeto(db);
    QString sql;
    QVariantList valores;
    if (TemResumo(filtro)) {
        // From the totals, the count is the sum of quantidade over kind 0 rows, with coalesce
        // turning an empty sum into 0.
        sql = QStringLiteral("SELECT coalesce(sum(quantidade), 0) FROM %1").arg(FonteResumo(filtro, QStringLiteral("0"), false, valores));
    } else {
        const TCondicao c = Condicao(filtro, dialeto);
        // Without totals, the filter's alias t is the default one that Condicao writes.
        sql = QStringLiteral("SELECT count(*) FROM trabalhos t WHERE %1").arg(c.Sql());
        valores = c.Valores;
    }
    QSqlQuery q(db);
    if (!Executa(q, sql, valores, erro))
        return std::nullopt;
    // An aggregate returns exactly one row, so no row here means the fetch failed.
    if (!q.next()) {
        erro = Motivo(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

std::optional<QList<TLinhaHistorico>> Pagina(QSqlDatabase db, const TFiltroHistorico& filtro, TColunaHistorico coluna,
                                             bool crescente, qint64 inicio, int quantos, QString& erro)
{
    const TDialeto dialeto(db);
    TCondicao c = Condicao(filtro, dialeto);
    // The page is cut over trabalhos alone and joined with campos only in LeLinhas; joining first
    // would make LIMIT and OFFSET count field rows instead of jobs.
    const QString pagina = QStringLiteral("SELECT %1 FROM trabalhos t WHERE %2 ORDER BY %3 LIMIT ? OFFSET ?")
                               .arg(Colunas(QStringLiteral("t")), c.Sql(), Ordem(coluna, crescente, QStringLiteral("t")));
    // LIMIT and OFFSET come last in the SQL, so their values follow the filter's; negative values
    // are raised to 0.
    c.Valores << qMax(0, quantos) << qMax<qint64>(0, inicio);
    // The outer order repeats the inner one on alias p, because the join does not keep the
    // subquery's order.
    return LeLinhas(db, dialeto, pagina, Ordem(coluna, crescente, QStringLiteral("p")), c.Valores, erro);
}

std::optional<QList<TLinhaHistorico>> PaginaSeguinte(QSqlDatabase db, const TFiltroHistorico& filtro,
                                                     const TLinhaHistorico* apos, int quantos, QString& erro)
{
    const TDialeto dialeto(db);
    TCondicao c = Condicao(filtro, dialeto);
    // Keyset paging: only rows strictly after apos in (data_hora_utc, estacao, numero) order, the
    // same order as the ascending DataHora sort below. A null apos starts from the beginning.
    if (apos) {
        // The first column alone lets the index start the scan there; the rest settles equal moments.
        c.Partes << QStringLiteral("t.data_hora_utc >= ?")
                 << QStringLiteral("(t.data_hora_utc > ? OR (t.data_hora_utc = ? AND (t.estacao > ? OR "
                                   "(t.estacao = ? AND t.numero > ?))))");
        // Six values for the six ?s above, in their order of appearance.
        c.Valores << apos->DataHoraUtc << apos->DataHoraUtc << apos->DataHoraUtc << apos->Estacao << apos->Estacao
                  << apos->Numero;
    }
    const QString ordem = Ordem(TColunaHistorico::DataHora, true, QStringLiteral("t"));
    const QString pagina = QStringLiteral("SELECT %1 FROM trabalhos t WHERE %2 ORDER BY %3 LIMIT ?")
                               .arg(Colunas(QStringLiteral("t")), c.Sql(), ordem);
    c.Valores << qMax(0, quantos);
    return LeLinhas(db, dialeto, pagina, Ordem(TColunaHistorico::DataHora, true, QStringLiteral("p")), c.Valores, erro);
}

std::optional<QStringList> NomesDosCampos(QSqlDatabase db, const TFiltroHistorico& filtro, QString& erro)
{
    const TDialeto dialeto(db);
    const TCondicao c = Condicao(filtro, dialeto);
    // Lists each field name once, at its first use: row_number counts each name's occurrences in
    // moment, station, number and field order, only the first is kept, and the result is sorted by
    // those first uses.
    const QString sql = QStringLiteral(
        "SELECT nome FROM (SELECT c.nome, t.data_hora_utc, t.estacao, t.numero, c.ordem, row_number() OVER "
        "(PARTITION BY c.nome ORDER BY t.data_hora_utc, t.estacao, t.numero, c.ordem) AS vez "
        "FROM trabalhos t JOIN campos c ON %1 WHERE %2) x WHERE vez = 1 "
        "ORDER BY data_hora_utc, estacao, numero, ordem").arg(dialeto.CamposDe(QStringLiteral("t")), c.Sql());
    QSqlQuery q(db);
    if (!Executa(q, sql, c.Valores, erro))
        return std::nullopt;
    QStringList nomes;
    while (q.next())
        nomes << q.value(0).toString();
    // An error during fetching ends the loop like the end of the rows, so it is checked here.
    if (q.lastError().isValid()) {
        erro = Motivo(q.lastError());
        return std::nullopt;
    }
    return nomes;
}

namespace {

// The rotor's first job, as the store marked it when it was recorded.
QString Primeiro(const QString& t)
{
    return QStringLiteral("%1.primeiro = 1").arg(t);
}

double Real(const QVariant& v)
{
    return v.isNull() ? NAN : v.toDouble();
}

bool PorDia(QSqlDatabase db, const TDialeto& dialeto, const TFiltroHistorico& filtro, const TOpcoesEstatisticas& o,
            TEstatisticasHistorico& e, QString& erro)
{
    // The totals are used only when requested and when the filter has no text.
    const bool resumo = o.Resumo && TemResumo(filtro);
    // Grouped by verdict as well, so no job list is kept; the verdicts of a day are added up here.
    QString sql;
    QVariantList valores;
    if (resumo) {
        // From the totals, kind 0 rows count jobs; the fourth column, which feeds the first-job
        // counts below, sums quantidade where faixa = 1. A -1 verdict is turned back into NULL,
        // and HAVING drops groups that sum to zero.
        sql = QStringLiteral("SELECT periodo AS dia, CASE WHEN veredito < 0 THEN NULL ELSE veredito END,"
                             " sum(quantidade), sum(CASE WHEN faixa = 1 THEN quantidade ELSE 0 END)"
                             " FROM %1 GROUP BY periodo, veredito HAVING sum(quantidade) <> 0 ORDER BY periodo")
                  .arg(FonteResumo(filtro, QStringLiteral("0"), true, valores));
    } else {
        const TCondicao c = Condicao(filtro, dialeto);
        // From the jobs, the day is the first ten characters of the local moment, and the fourth
        // column counts the jobs marked primeiro.
        sql = QStringLiteral("SELECT substr(t.data_hora, 1, 10) AS dia, t.aprovado, count(*), sum(CASE WHEN %1 THEN 1 ELSE 0 END)"
                             " FROM trabalhos t WHERE %2 GROUP BY substr(t.data_hora, 1, 10), t.aprovado ORDER BY dia")
                  .arg(Primeiro(QStringLiteral("t")), c.Sql());
        valores = c.Valores;
    }
    QSqlQuery q(db);
    if (!Executa(q, sql, valores, erro))
        return false;
    TResumoHistorico& r = e.Resumo;
    while (q.next()) {
        const QDate dia = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        // Rows are ordered by day, so a day's verdict groups arrive together and merge into one
        // TDiaHistorico.
        if (e.PorDia.isEmpty() || e.PorDia.last().Dia != dia)
            e.PorDia << TDiaHistorico{dia};
        TDiaHistorico& d = e.PorDia.last();
        const std::optional<bool> veredito = Veredito(q.value(1));
        const qint64 trabalhos = q.value(2).toLongLong();
        const qint64 primeiros = q.value(3).toLongLong();
        d.Trabalhos += trabalhos;
        d.Rotores += primeiros;
        // Comparing the optional with true is false when it is empty, so jobs without a verdict
        // add only to the totals.
        if (veredito == true) {
            d.AprovadosPrimeira += primeiros;
            r.Aprovados += trabalhos;
        } else if (veredito == false) {
            r.Reprovados += trabalhos;
        }
        r.Trabalhos += trabalhos;
        r.Rotores += primeiros;
        r.AprovadosPrimeira += veredito == true ? primeiros : 0;
    }
    // Jobs without a verdict are what remains after the approved and rejected ones.
    r.SemVeredito = r.Trabalhos - r.Aprovados - r.Reprovados;
    // Example: 8 approved first jobs out of 10 rotors give 80.0; with no rotors the rate is NaN
    // instead of a division by zero.
    r.TaxaPrimeira = r.Rotores ? 100.0 * r.AprovadosPrimeira / r.Rotores : NAN;
    // erro is cleared on success, replacing any earlier text.
    erro = q.lastError().isValid() ? Motivo(q.lastError()) : QString();
    return erro.isEmpty();
}

bool DistribuicoesDasLinhas(QSqlDatabase db, const TDialeto& dialeto, const TFiltroHistorico& filtro,
                            double larguraInicial, int ultimaInicial, double larguraUrr, int ultimaUrr,
                            QList<qint64>& inicial, QList<qint64>& urr, TEstatisticasHistorico& e, QString& erro);

// Both planes' values of the first jobs, binned, with their means: from the running totals when
// the filter and the bins allow, else from the jobs.
bool Distribuicoes(QSqlDatabase db, const TDialeto& dialeto, const TFiltroHistorico& filtro,
                   const TOpcoesEstatisticas& o, TEstatisticasHistorico& e, QString& erro)
{
    // A width that is zero or negative falls back to 25 for the initial bins and 10 for the
    // reduction bins.
    const double larguraInicial = o.LarguraFaixaInicial > 0 ? o.LarguraFaixaInicial : 25;
    const double larguraUrr = o.LarguraFaixaUrr > 0 ? o.LarguraFaixaUrr : 10;
    // Example: limit 100 and width 25 give ultimaInicial 4, with bins [0,25) through [75,100) and
    // an open bin from 100 at index 4.
    const int ultimaInicial = qMax(1, int(std::ceil(o.LimiteFaixaInicial / larguraInicial)));
    // Example: width 10 gives ultimaUrr 9, with bins [0,10) through [80,90) and an open bin from
    // 90, shifted one place up in urr behind the negative bin.
    const int ultimaUrr = qMax(1, int(std::ceil(100 / larguraUrr))) - 1;
    QList<qint64> inicial(ultimaInicial + 1, 0);
    QList<qint64> urr(ultimaUrr + 2, 0);      // index 0 holds the corrections that made it worse
    // The totals' fine bins make any bin whose width is a whole number of theirs, as long as the
    // last bin starts where theirs still tell values apart.
    const bool inteiras = larguraInicial == std::floor(larguraInicial) && int(larguraInicial) % PassoResumoInicial == 0 &&
                          ultimaInicial * larguraInicial <= UltimaFaixaResumoInicial * PassoResumoInicial &&
                          larguraUrr == std::floor(larguraUrr);
    if (o.Resumo && TemResumo(filtro) && inteiras) {
        QVariantList valores;
        const QString fonte = FonteResumo(filtro, QStringLiteral("1, 2, 3"), false, valores);
        QSqlQuery q(db);
        if (!Executa(q, QStringLiteral("SELECT tipo, faixa, sum(quantidade), sum(soma) FROM %1 GROUP BY tipo, faixa").arg(fonte),
                     valores, erro))
            return false;
        // passosPorFaixa of the totals' fine bins merge into one wide bin.
        const int passosPorFaixa = int(larguraInicial) / PassoResumoInicial;
        qint64 quantos[4] = {};
        double somas[4] = {};
        while (q.next()) {
            const int tipo = q.value(0).toInt();
            const int f = q.value(1).toInt();
            const qint64 n = q.value(2).toLongLong();
            // Kind 1 feeds the initial bins and mean, kind 2 the reduction bins and mean, and kind
            // 3 only the expected-reduction mean; any other kind is ignored.
            if (tipo < 1 || tipo > 3)
                continue;
            quantos[tipo] += n;
            somas[tipo] += q.value(3).toDouble();
            if (tipo == 1)
                inicial[f * PassoResumoInicial >= ultimaInicial * larguraInicial ? ultimaInicial : qMax(0, f / passosPorFaixa)] += n;
            else if (tipo == 2)
                urr[(f < 0 ? -1 : qMin(ultimaUrr, f / int(larguraUrr))) + 1] += n;
        }
        if (q.lastError().isValid()) {
            erro = Motivo(q.lastError());
            return false;
        }
        // Each mean is the summed values over their count from the totals; a kind with no values
        // gives NaN.
        e.Resumo.MediaInicialPct = quantos[1] ? somas[1] / quantos[1] : NAN;
        e.Resumo.MediaUrr = quantos[2] ? somas[2] / quantos[2] : NAN;
        e.Resumo.MediaReducaoEsperada = quantos[3] ? somas[3] / quantos[3] : NAN;
    } else if (!DistribuicoesDasLinhas(db, dialeto, filtro, larguraInicial, ultimaInicial, larguraUrr, ultimaUrr,
                                       inicial, urr, e, erro)) {
        return false;
    }
    constexpr double infinito = std::numeric_limits<double>::infinity();
    // The last bin of each distribution is open to infinity, so values past the limit are still
    // counted.
    for (int k = 0; k <= ultimaInicial; ++k)
        e.Inicial << TFaixaHistorico{k * larguraInicial, k == ultimaInicial ? infinito : (k + 1) * larguraInicial, inicial[k]};
    // Negative reductions form their own bin, from minus infinity to 0.
    e.Urr << TFaixaHistorico{-infinito, 0, urr[0]};
    for (int k = 0; k <= ultimaUrr; ++k)
        e.Urr << TFaixaHistorico{k * larguraUrr, k == ultimaUrr ? infinito : (k + 1) * larguraUrr, urr[k + 1]};
    return true;
}

// The same over the selected jobs themselves, for a filter with text or bins the totals cannot make.
bool DistribuicoesDasLinhas(QSqlDatabase db, const TDialeto& dialeto, const TFiltroHistorico& filtro,
                            double larguraInicial, int ultimaInicial, double larguraUrr, int ultimaUrr,
                            QList<qint64>& inicial, QList<qint64>& urr, TEstatisticasHistorico& e, QString& erro)
{
    const QString t = QStringLiteral("t");
    TCondicao c = Condicao(filtro, dialeto);
    // s is materialized so that the plane expressions are computed once and read by every branch.
    // i and u stack both planes' values and skip NULLs. Here kinds 0 and 1 are bins and kinds 2 to
    // 4 are means, numbered differently from the totals' kinds.
    const QString sql = QStringLiteral(
        "WITH s AS MATERIALIZED (SELECT %1 AS i1, %2 AS i2, %3 AS u1, %4 AS u2, t.reducao_esperada AS re"
        " FROM trabalhos t WHERE %5 AND %6),"
        " i AS (SELECT i1 AS v FROM s WHERE i1 IS NOT NULL UNION ALL SELECT i2 FROM s WHERE i2 IS NOT NULL),"
        " u AS (SELECT u1 AS v FROM s WHERE u1 IS NOT NULL UNION ALL SELECT u2 FROM s WHERE u2 IS NOT NULL)"
        " SELECT 0 AS tipo, f, count(*) AS n, CAST(NULL AS DOUBLE PRECISION) AS media FROM (SELECT CASE WHEN v >= ?"
        " THEN CAST(? AS INTEGER) ELSE %7 END AS f FROM i) x GROUP BY f"
        " UNION ALL SELECT 1, f, count(*), NULL FROM (SELECT CASE WHEN v < 0 THEN -1 ELSE %8 END AS f FROM u) y GROUP BY f"
        " UNION ALL SELECT 2, NULL, count(*), avg(v) FROM i"
        " UNION ALL SELECT 3, NULL, count(*), avg(v) FROM u"
        " UNION ALL SELECT 4, NULL, count(re), avg(re) FROM s")
                            .arg(PctPlano(1, QStringLiteral("gmm_inicial"), QStringLiteral("gmm_permissivel"), t),
                                 PctPlano(2, QStringLiteral("gmm_inicial"), QStringLiteral("gmm_permissivel"), t),
                                 UrrPlano(1, t), UrrPlano(2, t), c.Sql(), Primeiro(t),
                                 dialeto.Piso(QStringLiteral("v / CAST(? AS DOUBLE PRECISION)")),
                                 dialeto.Piso(QStringLiteral("v / CAST(? AS DOUBLE PRECISION)")));
    // Binding order: the threshold and the last bin index for the CASE, then the initial width and
    // the reduction width for the two Piso divisions. All come after the filter's values because
    // they follow it in the SQL text.
    c.Valores << ultimaInicial * larguraInicial << ultimaInicial << larguraInicial << larguraUrr;
    QSqlQuery q(db);
    if (!Executa(q, sql, c.Valores, erro))
        return false;
    while (q.next()) {
        const int tipo = q.value(0).toInt();
        const int f = q.value(1).toInt();
        const qint64 n = q.value(2).toLongLong();
        // qBound keeps any bin number the SQL returns within the lists, so a value out of range is
        // counted at the nearest end.
        if (tipo == 0)
            inicial[qBound(0, f, ultimaInicial)] += n;
        else if (tipo == 1)
            urr[qBound(-1, f, ultimaUrr) + 1] += n;
        else if (tipo == 2)
            e.Resumo.MediaInicialPct = Real(q.value(3));
        else if (tipo == 3)
            e.Resumo.MediaUrr = Real(q.value(3));
        else
            e.Resumo.MediaReducaoEsperada = Real(q.value(3));
    }
    if (q.lastError().isValid()) {
        erro = Motivo(q.lastError());
        return false;
    }
    return true;
}

bool Tendencia(QSqlDatabase db, const TDialeto& dialeto, const TFiltroHistorico& filtro,
               const TOpcoesEstatisticas& o, TEstatisticasHistorico& e, QString& erro)
{
    // The trend is skipped, leaving e.Tendencia empty, when no parts or no points are requested.
    if (o.MaxPecas <= 0 || o.MaxPontosPorPeca <= 0)
        return true;
    const QString t = QStringLiteral("t");
    TCondicao c = Condicao(filtro, dialeto);
    QVariantList valores = c.Valores;
    // Values follow the order of the ?s in the SQL: the filter's values (in u), then the job
    // limit, the field name, the number of parts and the cap on points per part.
    valores << qMax(1, o.MaxTrabalhosTendencia) << o.CampoPeca << o.MaxPecas << o.MaxPontosPorPeca;
    // The newest jobs come off the date index, so the cost stays the same however long the history;
    // only the columns the trend reads are carried along.
    const QString sql = QStringLiteral(
        "WITH u AS (SELECT t.estacao, t.numero, t.data_hora, t.data_hora_utc, t.dois_planos, t.plano_usado, t.p1_gmm_final,"
        " t.p1_gmm_permissivel, t.p2_gmm_final, t.p2_gmm_permissivel FROM trabalhos t WHERE %4"
        " ORDER BY t.data_hora_utc DESC, t.estacao DESC, t.numero DESC LIMIT ?),"
        " r AS MATERIALIZED (SELECT c.valor AS peca, t.data_hora, t.data_hora_utc, t.estacao, t.numero,"
        " %1 AS r1, %2 AS r2 FROM u t JOIN campos c ON %3 AND c.nome = ? WHERE c.valor <> ''),"
        " n AS (SELECT peca, count(*) AS q FROM r GROUP BY peca ORDER BY q DESC, peca LIMIT ?),"
        " s AS (SELECT r.*, n.q, row_number() OVER (PARTITION BY r.peca ORDER BY r.data_hora_utc DESC,"
        " r.estacao DESC, r.numero DESC) AS k FROM r JOIN n ON n.peca = r.peca)"
        " SELECT peca, q, data_hora, r1, r2 FROM s WHERE k <= ? ORDER BY q DESC, peca, data_hora_utc, estacao, numero")
                            .arg(PctPlano(1, QStringLiteral("gmm_final"), QStringLiteral("gmm_permissivel"), t),
                                 PctPlano(2, QStringLiteral("gmm_final"), QStringLiteral("gmm_permissivel"), t),
                                 dialeto.CamposDe(t), c.Sql());
    QSqlQuery q(db);
    if (!Executa(q, sql, valores, erro))
        return false;
    while (q.next()) {
        const QString peca = q.value(0).toString();
        // A part's rows arrive together because the outer ORDER BY starts with q and peca.
        if (e.Tendencia.isEmpty() || e.Tendencia.last().Peca != peca)
            e.Tendencia << TTendenciaPeca{peca, q.value(1).toLongLong(), {}};
        TPontoTendencia ponto;
        ponto.DataHora = QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs);
        const double r1 = Real(q.value(3));
        const double r2 = Real(q.value(4));
        // A plane without a value never counts as the worse one.
        ponto.Plano = std::isnan(r1) || (!std::isnan(r2) && r2 > r1) ? 2 : 1;
        // Example: r1 = 40 and r2 = 55 pick plane 2 with 55. r1 NaN and r2 = 12 also pick plane 2.
        // With both NaN the point is dropped, but the part stays in the list.
        ponto.ResidualPct = ponto.Plano == 1 ? r1 : r2;
        if (!std::isnan(ponto.ResidualPct))
            e.Tendencia.last().Pontos << ponto;
    }
    erro = q.lastError().isValid() ? Motivo(q.lastError()) : QString();
    return erro.isEmpty();
}

} // namespace

std::optional<TEstatisticasHistorico> Estatisticas(QSqlDatabase db, const TFiltroHistorico& filtro, QString& erro,
                                                   const TOpcoesEstatisticas& opcoes)
{
    const TDialeto dialeto(db);
    TEstatisticasHistorico e;
    // The three steps fill one TEstatisticasHistorico in turn and stop at the first failure, whose
    // message is left in erro.
    if (!PorDia(db, dialeto, filtro, opcoes, e, erro) || !Distribuicoes(db, dialeto, filtro, opcoes, e, erro) ||
        !Tendencia(db, dialeto, filtro, opcoes, e, erro))
        return std::nullopt;
    return e;
}
