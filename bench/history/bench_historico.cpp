// The job history at a million jobs (years of a busy station): recording one more job as "Valor
// final" does (against 5 ms at the 99th percentile), the first page of a filtered list (against
// 100 ms) and the statistics of the charts (against 1 s). The history is built once and kept in the
// build tree; a history of another shape there is built anew.
#include "ColunasTrabalho.h"
#include "ConsultaHistorico.h"
#include "HistoricoLocal.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using TRelogio = std::chrono::steady_clock;

// Job count of the built history: Pronto rebuilds any history whose row count differs from it,
// jobs are numbered 1 to this value, and BM_GravaTrabalho deletes every job numbered above it.
constexpr qint64 Trabalhos = 1'000'000;
// Relata divides each 99th percentile by these goals, so a p99_da_meta counter above 1 means the
// goal was missed.
constexpr double MetaGravaMs = 5;
constexpr double MetaPaginaMs = 100;
constexpr double MetaEstatisticasMs = 1000;
// Prepara registers the connection under this name, Db fetches it, and main closes and removes it
// at exit.
const QString Conexao = QStringLiteral("bench");
// Five minutes apart from here: the million reaches into 2029.
const QDateTime Inicio(QDate(2019, 7, 1), QTime(6, 0), Qt::OffsetFromUTC, -3 * 3600);

// The path is fixed at build time through the VX520_BENCH_HISTORICO macro; Constroi deletes this
// file and its -wal and -shm files before rebuilding.
QString Caminho()
{
    return QStringLiteral(VX520_BENCH_HISTORICO);
}

// Takes the samples by value, so sorting leaves the caller's vector untouched. The index is
// size*p/100 clamped to the last element: with 20 samples, p=99 gives 19 (the largest) and p=50
// gives 10. The vector must not be empty.
double Percentil(std::vector<double> amostras, int p)
{
    std::sort(amostras.begin(), amostras.end());
    return amostras[std::min(amostras.size() - 1, amostras.size() * static_cast<std::size_t>(p) / 100)];
}

void Relata(benchmark::State& state, const char* nome, const std::vector<double>& ms, double meta)
{
    // Empty only when the benchmark was skipped before it timed anything.
    if (ms.empty())
        return;
    const double mediana = Percentil(ms, 50);
    const double p99 = Percentil(ms, 99);
    state.counters["mediana_ms"] = mediana;
    state.counters["p99_ms"] = p99;
    state.counters["p99_da_meta"] = p99 / meta;
    std::printf("%-44s mediana %8.2f ms   p99 %8.2f ms   meta %5.0f ms   p99/meta %.2f\n", nome, mediana, p99, meta,
                p99 / meta);
}

double Ms(TRelogio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The query names the primeiro column, so on a table without it exec fails and the history is
// rebuilt; it is also rebuilt when the row count is not exactly Trabalhos.
bool Pronto(QSqlDatabase db)
{
    QSqlQuery q(db);
    // A history of an earlier schema (without the rotor's first-job mark) is built again.
    return q.exec(QStringLiteral("SELECT count(*), sum(primeiro) FROM trabalhos")) && q.next() &&
           q.value(0).toLongLong() == Trabalhos;
}

// A job as a busy line makes them: one rotor in ten balanced again right after, one in a hundred
// without a permissible value (no verdict), clients, pieces and operators from short lists.
bool Constroi(QSqlDatabase db, QString& erro)
{
    // The connection is closed first so the files can be deleted; the WAL and shared-memory files
    // go with the database.
    db.close();
    QFile::remove(Caminho());
    QFile::remove(Caminho() + QStringLiteral("-wal"));
    QFile::remove(Caminho() + QStringLiteral("-shm"));
    {
        // The station's own store creates the schema. It is closed at the end of this block,
        // before the benchmark connection opens the file.
        THistoricoLocal esquema;
        QString aviso;
        if (!esquema.Abre(Caminho(), aviso, erro))
            return false;
    }
    if (!db.open()) {
        erro = db.lastError().text();
        return false;
    }
    // The million inserts run unsynced inside a single transaction; synchronous is set back to
    // FULL only after the commit.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    db.transaction();
    QSqlQuery t(db);
    t.prepare(QStringLiteral(
        "INSERT INTO trabalhos (numero, estacao, data_hora, data_hora_utc, arquivo_dados, importado, arquivo_calibracao,"
        " data_calibracao, reducao_esperada, classe_iso_g, massa_rotor, rpm_trabalho, rpm_balanceamento, dois_planos,"
        " plano_usado, p1_raio, p1_massa_inicial, p1_angulo_inicial, p1_gmm_inicial, p1_massa_final, p1_angulo_final,"
        " p1_gmm_final, p1_massa_permissivel, p1_gmm_permissivel, p1_aprovado, p2_raio, p2_massa_inicial,"
        " p2_angulo_inicial, p2_gmm_inicial, p2_massa_final, p2_angulo_final, p2_gmm_final, p2_massa_permissivel,"
        " p2_gmm_permissivel, p2_aprovado, aprovado, enviado, primeiro, busca) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
        "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    QSqlQuery c(db);
    c.prepare(QStringLiteral("INSERT INTO campos (trabalho, ordem, nome, valor) VALUES (?, ?, ?, ?)"));
    const QStringList nomes{QStringLiteral("Cliente"), QStringLiteral("Peça"), QStringLiteral("Operador"),
                            QStringLiteral("Ordem de Serviço"), QStringLiteral("Nº de série")};
    // A fixed seed makes every build produce the same history.
    QRandomGenerator gerador(1940);
    // A typed null for the double columns; the verdict columns get an int-typed null instead.
    const QVariant nulo(QMetaType::fromType<double>());
    qint64 rotor = 0;
    for (qint64 i = 0; i < Trabalhos; ++i) {
        // About one job in ten (never the first) rebalances the previous rotor: it reuses that
        // rotor's data file and gets primeiro 0.
        const bool denovo = i > 0 && gerador.bounded(10) == 0;
        if (!denovo)
            ++rotor;
        const QDateTime quando = Inicio.addSecs(i * 300);
        const bool semVeredito = gerador.bounded(100) == 0;
        // The bind order is positional and must follow the column list: these 15 values, then 10
        // per plane, then aprovado, enviado, primeiro and busca, 39 in all.
        QVariantList v{i + 1, QStringLiteral("Linha 3 - bancada 2"), quando.toString(Qt::ISODateWithMs),
                       quando.toUTC().toString(Qt::ISODateWithMs),
                       QStringLiteral("/home/operador/Documentos/Arquivos de Balanceamento/rotor-%1.BalDados").arg(rotor),
                       0, QStringLiteral("/home/operador/Documentos/Calibrações/ventilador.CalBal"),
                       Inicio.toString(Qt::ISODateWithMs), 85 + gerador.bounded(10), QStringLiteral("6,3"), 85.5,
                       1750, 1480, 1, 1};
        bool aprovado = true;
        for (int p = 0; p < 2; ++p) {
            // Permissible is 100 to 199 g.mm, initial is 0.5 to 6.5 times that, and final is under
            // 0.4 of initial. For example, permissible 150 with factor 3 gives initial 450, and
            // the plane passes only if final ≤ 150. Masses are the g.mm divided by the radius 120.
            const double permissivel = 100 + gerador.bounded(100);
            const double inicial = permissivel * (0.5 + gerador.bounded(6.0));
            const double final = inicial * gerador.bounded(0.4);
            const bool ok = final <= permissivel;
            // The job passes only if both planes pass; a job without a verdict stores null for
            // each plane and for the whole job.
            aprovado = aprovado && ok;
            v << 120 << inicial / 120 << gerador.bounded(360) << inicial << final / 120 << gerador.bounded(360) << final
              << (semVeredito ? nulo : QVariant(permissivel / 120)) << (semVeredito ? nulo : QVariant(permissivel))
              << (semVeredito ? QVariant(QMetaType::fromType<int>()) : QVariant(ok ? 1 : 0));
        }
        // Client, piece and service order derive from the rotor, so a rebalanced rotor repeats
        // them; the operator follows the job. The same five values feed busca through TextoDeBusca
        // and the campos rows.
        const QStringList valores{QStringLiteral("Cliente %1").arg(rotor % 500), QStringLiteral("Peça %1").arg(rotor % 40),
                                  QStringLiteral("Operador %1").arg(i % 7), QStringLiteral("OS %1").arg(rotor / 3),
                                  QStringLiteral("S%1").arg(rotor)};
        v << (semVeredito ? QVariant(QMetaType::fromType<int>()) : QVariant(aprovado ? 1 : 0)) << 1 << (denovo ? 0 : 1)
          << TextoDeBusca(valores);
        // Binding by index relies on v having exactly one value per placeholder.
        for (int k = 0; k < v.size(); ++k)
            t.bindValue(k, v[k]);
        if (!t.exec()) {
            erro = t.lastError().text();
            return false;
        }
        // Five campos rows per job, keyed by job number and order k.
        for (int k = 0; k < nomes.size(); ++k) {
            c.bindValue(0, i + 1);
            c.bindValue(1, k);
            c.bindValue(2, nomes[k]);
            c.bindValue(3, valores[k]);
            if (!c.exec()) {
                erro = c.lastError().text();
                return false;
            }
        }
    }
    if (!db.commit()) {
        erro = db.lastError().text();
        return false;
    }
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // The query indexes are made after the load rather than kept up to date row by row.
    return CriaIndicesConsulta(db, erro);
}

// Opening with THistoricoLocal first brings a kept history to the current schema. A failure there
// is only printed, because the check below then finds the history unusable and rebuilds it.
bool Prepara()
{
    QString erro;
    {
        // A history kept from an earlier schema is brought up to date as a station's would be.
        THistoricoLocal migra;
        QString aviso;
        if (!migra.Abre(Caminho(), aviso, erro))
            std::printf("o histórico do benchmark será construído de novo: %s\n", qPrintable(erro));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Conexao);
    db.setDatabaseName(Caminho());
    // A ready history only gets its indexes ensured. If open fails, Constroi closes the connection
    // and tries again after rebuilding.
    if (db.open() && Pronto(db))
        return CriaIndicesConsulta(db, erro);
    std::printf("construindo um histórico de %lld trabalhos em %s ...\n", static_cast<long long>(Trabalhos),
                qPrintable(Caminho()));
    const auto inicio = TRelogio::now();
    if (!Constroi(db, erro)) {
        std::fprintf(stderr, "o histórico do benchmark não pôde ser construído: %s\n", qPrintable(erro));
        return false;
    }
    std::printf("construído em %.1f s\n", Ms(TRelogio::now() - inicio) / 1000);
    return true;
}

// Every benchmark and the cleanup share the connection Prepara registered.
QSqlDatabase Db()
{
    return QSqlDatabase::database(Conexao);
}

// "Valor final" of one more job, through the station's own store; the jobs added are removed after.
void BM_GravaTrabalho(benchmark::State& state)
{
    // The station store is opened on its own, apart from the benchmark connection, as a station
    // writes.
    THistoricoLocal historico;
    QString aviso, erro;
    if (!historico.Abre(Caminho(), aviso, erro)) {
        state.SkipWithError(erro.toUtf8().constData());
        return;
    }
    // With checkpoints set apart, the loop calls Checkpoint itself after each write, outside the
    // timed span.
    historico.CheckpointsAParte();
    TRegistroTrabalho r;
    r.Estacao = QStringLiteral("Linha 3 - bancada 2");
    r.NomeCampo = {QStringLiteral("Cliente"), QStringLiteral("Peça"), QStringLiteral("Operador"),
                   QStringLiteral("Ordem de Serviço"), QStringLiteral("Nº de série")};
    r.Campos = {QStringLiteral("Metalúrgica D'Ávila"), QStringLiteral("Rotor EX-450"), QStringLiteral("João"),
                QStringLiteral("OS 2026/0412"), QStringLiteral("S-88123")};
    r.ClasseISOG = QStringLiteral("6,3");
    for (int p = 0; p < 2; ++p) {
        r.GmmInicial[p] = 900;
        r.GmmFinal[p] = 60;
        r.GmmPermissivel[p] = 132;
        r.Aprovado[p] = true;
    }
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        // Each new job is dated a minute after the previous one, past the last built job, and gets
        // a distinct data file.
        r.DataHora = Inicio.addSecs(Trabalhos * 300 + ++n * 60);
        r.ArquivoDados = QStringLiteral("/bench/novo-%1.BalDados").arg(n);
        const auto inicio = TRelogio::now();
        // Only Grava is timed; the sample is kept even when it fails, before the skip.
        const bool gravou = historico.Grava(r, erro).has_value();
        ms.push_back(Ms(TRelogio::now() - inicio));
        historico.Checkpoint();     // as the station's recorder does once the job is in
        if (!gravou) {
            state.SkipWithError(erro.toUtf8().constData());
            break;
        }
    }
    // campos goes before trabalhos. Removing every job above Trabalhos keeps Pronto's count exact,
    // so the next run does not rebuild.
    for (const QString& sql : {QStringLiteral("DELETE FROM campos WHERE trabalho > ?"),
                               QStringLiteral("DELETE FROM trabalhos WHERE numero > ?")}) {
        QSqlQuery limpa(Db());
        limpa.prepare(sql);
        limpa.addBindValue(Trabalhos);
        limpa.exec();
    }
    Relata(state, "gravar um trabalho", ms, MetaGravaMs);
}
BENCHMARK(BM_GravaTrabalho)->Iterations(300)->Unit(benchmark::kMillisecond);

struct TCaso
{
    const char* Nome;
    TFiltroHistorico Filtro;
};

// The last day of the history is 2029-02-05 or so; the periods are counted back from there.
const QDate Fim = Inicio.addSecs(Trabalhos * 300).date();

// Order matters: BM_PrimeiraPagina runs cases 0 to 6 by index and BM_Estatisticas only 0 to 3.
QList<TCaso> Casos()
{
    // The first two fields bound the dates, the third is search text and the fifth the verdict; an
    // empty filter, as in "tudo", matches every job.
    TFiltroHistorico mes{Fim.addDays(-30), Fim, {}, {}, TVeredito::Todos, {}};
    TFiltroHistorico ano{Fim.addYears(-1), Fim, {}, {}, TVeredito::Todos, {}};
    TFiltroHistorico reprovadosAno{Fim.addYears(-1), Fim, {}, {}, TVeredito::Reprovados, {}};
    TFiltroHistorico semVeredito{{}, {}, {}, {}, TVeredito::SemVeredito, {}};
    TFiltroHistorico aprovados2020{QDate(2020, 1, 1), QDate(2020, 12, 31), {}, {}, TVeredito::Aprovados, {}};
    TFiltroHistorico peca{Fim.addDays(-30), Fim, QStringLiteral("peça 7"), {}, TVeredito::Todos, {}};
    return {{"tudo", {}},
            {"últimos 30 dias", mes},
            {"último ano", ano},
            {"reprovados do último ano", reprovadosAno},
            {"sem veredito, tudo", semVeredito},
            {"aprovados de 2020", aprovados2020},
            {"texto \"peça 7\", últimos 30 dias", peca}};
}

// The list as the window opens it: newest first, 50 rows, and the count for its scroll bar.
void BM_PrimeiraPagina(benchmark::State& state)
{
    // The benchmark argument selects the case by index.
    const TCaso caso = Casos().at(state.range(0));
    std::vector<double> pagina, contagem;
    QString erro;
    for (auto _ : state) {
        auto inicio = TRelogio::now();
        // Offset 0, 50 rows. The page and the count are timed separately, and each is reported
        // against the 100 ms goal.
        const auto linhas = Pagina(Db(), caso.Filtro, TColunaHistorico::DataHora, false, 0, 50, erro);
        pagina.push_back(Ms(TRelogio::now() - inicio));
        inicio = TRelogio::now();
        const auto quantidade = Quantidade(Db(), caso.Filtro, erro);
        contagem.push_back(Ms(TRelogio::now() - inicio));
        // Checked after both samples are taken, so a failed call still leaves its times.
        if (!linhas || !quantidade) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
        // The number of matching jobs, shown beside the timings.
        state.counters["linhas"] = double(*quantidade);
    }
    Relata(state, qPrintable(QStringLiteral("1ª página: %1").arg(QString::fromUtf8(caso.Nome))), pagina, MetaPaginaMs);
    Relata(state, qPrintable(QStringLiteral("quantidade: %1").arg(QString::fromUtf8(caso.Nome))), contagem, MetaPaginaMs);
}
// Seven cases, 20 iterations each.
BENCHMARK(BM_PrimeiraPagina)->DenseRange(0, 6)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Estatisticas(benchmark::State& state)
{
    const TCaso caso = Casos().at(state.range(0));
    std::vector<double> ms;
    QString erro;
    for (auto _ : state) {
        const auto inicio = TRelogio::now();
        const auto e = Estatisticas(Db(), caso.Filtro, erro);
        ms.push_back(Ms(TRelogio::now() - inicio));
        if (!e) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
        // The number of jobs the statistics covered, as the result reports it.
        state.counters["trabalhos"] = double(e->Resumo.Trabalhos);
    }
    Relata(state, qPrintable(QStringLiteral("estatísticas: %1").arg(QString::fromUtf8(caso.Nome))), ms, MetaEstatisticasMs);
}
// Only the first four cases, five iterations each, since statistics are the slowest query.
BENCHMARK(BM_Estatisticas)->DenseRange(0, 3)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any build or migration happens here, before any benchmark starts timing; an unusable history
    // ends the run with status 1.
    if (!Prepara())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connection must be closed before its name is removed.
    QSqlDatabase::database(Conexao).close();
    QSqlDatabase::removeDatabase(Conexao);
    return 0;
}
