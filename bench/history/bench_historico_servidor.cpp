// The plant's history server at a million jobs (two years of six stations): the history window's
// filter and first page (against 100 ms) and the statistics (against 1 s), asked of PostgreSQL; and a
// station delivering 10,000 waiting records to it (against 10 s). The server is the tests' own,
// started in a temporary folder; the schema is the one the program creates, filled on the server.
#include "ConsultaHistorico.h"
#include "EnviadorHistorico.h"
#include "HistoricoLocal.h"
#include "HistoricoPendente.h"
#include "HistoricoServidor.h"
#include "ResumoHistorico.h"
#include "ServidorPostgres.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using TRelogio = std::chrono::steady_clock;

constexpr qint64 Trabalhos = 1'000'000;
constexpr int TrabalhosPorDia = 1370;       // six stations, about 230 jobs each a day
constexpr int Pendentes = 10'000;
constexpr double MetaPaginaMs = 100;
constexpr double MetaEstatisticasMs = 1000;
constexpr double MetaEntregaMs = 10'000;
const QDate Inicio(2023, 1, 2);
const QDate Fim = Inicio.addDays((Trabalhos - 1) / TrabalhosPorDia);
const QString EstacaoPendente = QStringLiteral("Linha 4 - bancada 1");

// The server and its one connection, made in main and kept for every benchmark.
TServidorPostgres* Servidor = nullptr;
THistoricoServidor* Historico = nullptr;

double Percentil(std::vector<double> amostras, int p)
{
    std::sort(amostras.begin(), amostras.end());
    return amostras[std::min(amostras.size() - 1, amostras.size() * static_cast<std::size_t>(p) / 100)];
}

double Ms(TRelogio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void Relata(benchmark::State& state, const QString& nome, const std::vector<double>& ms, double meta)
{
    if (ms.empty())
        return;
    const double mediana = Percentil(ms, 50);
    const double p99 = Percentil(ms, 99);
    state.counters["mediana_ms"] = mediana;
    state.counters["p99_ms"] = p99;
    state.counters["p99_da_meta"] = p99 / meta;
    std::printf("%-52s mediana %8.2f ms   p99 %8.2f ms   meta %5.0f ms   p99/meta %.2f\n", qPrintable(nome), mediana,
                p99, meta, p99 / meta);
}

bool Executa(const QString& sql, QString& erro)
{
    QSqlQuery q(Historico->Conexao());
    if (q.exec(sql))
        return true;
    erro = q.lastError().text();
    return false;
}

// Job i of the plant (0 .. Trabalhos - 1), as columns of a SELECT over generate_series: its station,
// the station's job j, the rotor (a data file of that station) and whether this is its first job.
// Rotors come fifteen to 21 jobs: four balanced twice and one three times in a row, so a third of
// them took more than one job.
const char* const JobDaFabrica =
    "SELECT i, i % 6 AS e, i / 6 AS j,"
    " (i / 6) / 21 * 15 + (ARRAY[0,1,2,2,3,4,5,5,6,7,8,8,9,10,11,11,12,13,14,14,14])[(i / 6) % 21 + 1] AS rotor,"
    " (ARRAY[1,1,1,0,1,1,1,0,1,1,1,0,1,1,1,0,1,1,1,0,0])[(i / 6) % 21 + 1] AS primeiro,"
    " 'Linha ' || (i % 6 / 2 + 1) || ' - bancada ' || (i % 6 % 2 + 1) AS estacao,"
    " date '%1' + (i / %2) + time '06:00' + make_interval(secs => (i % %2) * 42) AS quando"
    " FROM generate_series(0, %3) i";

QString Jobs()
{
    return QString::fromLatin1(JobDaFabrica).arg(Inicio.toString(Qt::ISODate)).arg(TrabalhosPorDia).arg(Trabalhos - 1);
}

// Local time at -03:00 and UTC, in the text the stations store; every value drawn once per job (a
// materialized list), so a plane's verdict follows from its own g.mm.
bool Preenche(QString& erro)
{
    const QString trabalhos = QStringLiteral(
        "INSERT INTO trabalhos (estacao, numero, data_hora, data_hora_utc, arquivo_dados, importado,"
        " arquivo_calibracao, data_calibracao, reducao_esperada, classe_iso_g, massa_rotor, rpm_trabalho,"
        " rpm_balanceamento, dois_planos, plano_usado,"
        " p1_raio, p1_massa_inicial, p1_angulo_inicial, p1_gmm_inicial, p1_massa_final, p1_angulo_final, p1_gmm_final,"
        " p1_massa_permissivel, p1_gmm_permissivel, p1_aprovado,"
        " p2_raio, p2_massa_inicial, p2_angulo_inicial, p2_gmm_inicial, p2_massa_final, p2_angulo_final, p2_gmm_final,"
        " p2_massa_permissivel, p2_gmm_permissivel, p2_aprovado, aprovado, primeiro, busca)"
        " WITH s AS MATERIALIZED (SELECT g.*, random() < 0.01 AS sem,"
        "  100 + random() * 100 AS perm1, 100 + random() * 100 AS perm2,"
        "  (0.5 + random() * 6) AS f1, (0.5 + random() * 6) AS f2, random() * 0.4 AS r1, random() * 0.4 AS r2,"
        "  random() * 360 AS a1, random() * 360 AS a2, random() * 360 AS a3, random() * 360 AS a4,"
        "  85 + random() * 10 AS red FROM (%1) g),"
        " v AS (SELECT s.*, perm1 * f1 AS i1, perm1 * f1 * r1 AS o1, perm2 * f2 AS i2, perm2 * f2 * r2 AS o2 FROM s)"
        " SELECT estacao, j + 1,"
        "  to_char(quando, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS') || '-03:00',"
        "  to_char(quando + interval '3 hours', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS') || 'Z',"
        "  '/home/operador/Documentos/Arquivos de Balanceamento/rotor-' || rotor || '.BalDados', 0,"
        "  '/home/operador/Documentos/Calibrações/ventilador.CalBal', '%2T06:00:00.000-03:00', red, '6,3', 85.5,"
        "  1750, 1480, 1, 1,"
        "  120, i1 / 120, a1, i1, o1 / 120, a2, o1, CASE WHEN NOT sem THEN perm1 / 120 END,"
        "  CASE WHEN NOT sem THEN perm1 END, CASE WHEN NOT sem THEN (o1 <= perm1)::int END,"
        "  120, i2 / 120, a3, i2, o2 / 120, a4, o2, CASE WHEN NOT sem THEN perm2 / 120 END,"
        "  CASE WHEN NOT sem THEN perm2 END, CASE WHEN NOT sem THEN (o2 <= perm2)::int END,"
        "  CASE WHEN NOT sem THEN (o1 <= perm1 AND o2 <= perm2)::int END, primeiro,"
        "  'Cliente ' || rotor % 500 || chr(31) || 'Peça ' || rotor % 40 || chr(31) || 'Operador ' || j % 7"
        " FROM v").arg(Jobs(), Inicio.toString(Qt::ISODate));
    const QString campos = QStringLiteral(
        "INSERT INTO campos (estacao, trabalho, ordem, nome, valor)"
        " SELECT g.estacao, g.j + 1, c.ordem, c.nome, c.valor FROM (%1) g CROSS JOIN LATERAL (VALUES"
        "  (0, 'Cliente', 'Cliente ' || g.rotor % 500), (1, 'Peça', 'Peça ' || g.rotor % 40),"
        "  (2, 'Operador', 'Operador ' || g.j % 7)) c(ordem, nome, valor)").arg(Jobs());
    // The query indexes are built after the rows, as a restore does: made whole they take a fraction
    // of what a million insertions into each cost. The fields are made from the same list as their
    // jobs, so their foreign key holds; checked a row at a time it would take most of the load. A
    // server in use has its statistics and its visibility map up to date, which VACUUM ANALYZE gives.
    QSqlQuery q(Historico->Conexao());
    if (!q.exec(QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'trabalhos' AND indexname <> "
                               "'trabalhos_pkey' AND indexname <> 'trabalhos_data'"))) {
        erro = q.lastError().text();
        return false;
    }
    QStringList indices;
    while (q.next())
        indices << q.value(0).toString();
    for (const QString& indice : indices)
        if (!Executa(QStringLiteral("DROP INDEX \"%1\"").arg(indice), erro))
            return false;
    // The running totals are likewise made in one pass after the rows (the triggers that keep them
    // are off during the load, with the fields' foreign key).
    return Executa(QStringLiteral("SELECT setseed(0.194)"), erro) &&
           Executa(QStringLiteral("SET session_replication_role = replica"), erro) && Executa(trabalhos, erro) &&
           Executa(campos, erro) && Executa(QStringLiteral("RESET session_replication_role"), erro) &&
           Executa(PreencheResumo(true), erro) && CriaIndicesConsulta(Historico->Conexao(), erro) &&
           Executa(IndiceDeBuscaServidor(), erro) &&
           Executa(QStringLiteral("VACUUM ANALYZE"), erro);
}

bool Prepara(QString& erro)
{
    if (!Servidor->Inicia()) {
        erro = Servidor->Erro();
        return false;
    }
    TServidorHistorico s;
    s.Servidor = Servidor->Host();
    s.Porta = Servidor->Porta();
    s.Banco = TServidorPostgres::Banco();
    s.Usuario = TServidorPostgres::Usuario();
    s.ModoTls = QStringLiteral("disable");
    if (!Historico->Abre(s, erro))
        return false;
    std::printf("preenchendo o servidor com %lld trabalhos ...\n", static_cast<long long>(Trabalhos));
    const auto inicio = TRelogio::now();
    if (!Preenche(erro))
        return false;
    std::printf("preenchido em %.1f s\n", Ms(TRelogio::now() - inicio) / 1000);
    // A query far off its goal ends as an error instead of holding the run for hours.
    return Executa(QStringLiteral("SET statement_timeout = '30s'"), erro);
}

struct TCaso
{
    const char* Nome;
    TFiltroHistorico Filtro;
};

// The station bench's filters over this history's two years, and one station's month, which the
// plant's window adds.
QList<TCaso> Casos()
{
    TFiltroHistorico mes{Fim.addDays(-30), Fim, {}, {}, TVeredito::Todos, {}};
    TFiltroHistorico ano{Fim.addYears(-1), Fim, {}, {}, TVeredito::Todos, {}};
    TFiltroHistorico reprovadosAno{Fim.addYears(-1), Fim, {}, {}, TVeredito::Reprovados, {}};
    TFiltroHistorico semVeredito{{}, {}, {}, {}, TVeredito::SemVeredito, {}};
    TFiltroHistorico aprovados2023{QDate(2023, 1, 1), QDate(2023, 12, 31), {}, {}, TVeredito::Aprovados, {}};
    TFiltroHistorico peca{Fim.addDays(-30), Fim, QStringLiteral("peça 7"), {}, TVeredito::Todos, {}};
    TFiltroHistorico estacao{Fim.addDays(-30), Fim, {}, {}, TVeredito::Todos, QStringLiteral("Linha 2 - bancada 1")};
    return {{"tudo", {}},
            {"últimos 30 dias", mes},
            {"último ano", ano},
            {"reprovados do último ano", reprovadosAno},
            {"sem veredito, tudo", semVeredito},
            {"aprovados de 2023", aprovados2023},
            {"texto \"peça 7\", últimos 30 dias", peca},
            {"uma estação, últimos 30 dias", estacao}};
}

// What the window waits for when a filter is applied: the count for its scroll bar and the first 50
// rows, newest first.
void BM_FiltroEPrimeiraPagina(benchmark::State& state)
{
    const TCaso caso = Casos().at(state.range(0));
    std::vector<double> total, pagina, contagem;
    QString erro;
    for (auto _ : state) {
        auto inicio = TRelogio::now();
        const auto quantidade = Quantidade(Historico->Conexao(), caso.Filtro, erro);
        const auto meio = TRelogio::now();
        const auto linhas = Pagina(Historico->Conexao(), caso.Filtro, TColunaHistorico::DataHora, false, 0, 50, erro);
        const auto fim = TRelogio::now();
        if (!linhas || !quantidade) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
        contagem.push_back(Ms(meio - inicio));
        pagina.push_back(Ms(fim - meio));
        total.push_back(Ms(fim - inicio));
        state.counters["linhas"] = double(*quantidade);
    }
    state.counters["quantidade_p99_ms"] = Percentil(contagem, 99);
    state.counters["pagina_p99_ms"] = Percentil(pagina, 99);
    Relata(state, QStringLiteral("filtro + 1ª página: %1").arg(QString::fromUtf8(caso.Nome)), total, MetaPaginaMs);
}
BENCHMARK(BM_FiltroEPrimeiraPagina)->DenseRange(0, 7)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Estatisticas(benchmark::State& state)
{
    const TCaso caso = Casos().at(state.range(0));
    std::vector<double> ms;
    QString erro;
    for (auto _ : state) {
        const auto inicio = TRelogio::now();
        const auto e = Estatisticas(Historico->Conexao(), caso.Filtro, erro);
        ms.push_back(Ms(TRelogio::now() - inicio));
        if (!e) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
        state.counters["trabalhos"] = double(e->Resumo.Trabalhos);
    }
    Relata(state, QStringLiteral("estatísticas: %1").arg(QString::fromUtf8(caso.Nome)), ms, MetaEstatisticasMs);
}
BENCHMARK(BM_Estatisticas)->DenseRange(0, 3)->Iterations(5)->Unit(benchmark::kMillisecond);

// A station back on the network with 10,000 jobs waiting delivers them to the server holding the
// million, in the sender's batches; between runs the server forgets them and the station marks them
// waiting again.
void BM_EntregaPendentes(benchmark::State& state)
{
    QTemporaryDir pasta;
    THistoricoLocal local;
    QString erro;
    if (!CriaHistoricoPendente(local, pasta.filePath(THistoricoLocal::NomeArquivo), EstacaoPendente, Pendentes, erro)) {
        state.SkipWithError(erro.toUtf8().constData());
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        QSqlQuery esquece(Historico->Conexao());
        esquece.prepare(QStringLiteral("DELETE FROM trabalhos WHERE estacao = ?"));
        esquece.addBindValue(EstacaoPendente);
        if (!esquece.exec() || !MarcaTodosPendentes(local, erro)) {
            state.SkipWithError(qPrintable(esquece.lastError().text() + erro));
            return;
        }
        state.ResumeTiming();
        const auto inicio = TRelogio::now();
        const TResultadoEnvio r = EnviaPendentes(local, *Historico, EstacaoPendente);
        ms.push_back(Ms(TRelogio::now() - inicio));
        if (!r.Ok || r.Entregues != Pendentes || r.Pendentes != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 entregues, %2 pendentes: %3")
                                               .arg(r.Entregues).arg(r.Pendentes).arg(r.Erro)));
            return;
        }
    }
    state.counters["registros_por_s"] = Pendentes / (Percentil(ms, 50) / 1000);
    Relata(state, QStringLiteral("entregar %1 registros pendentes").arg(Pendentes), ms, MetaEntregaMs);
    std::printf("%-52s %8.0f registros/s (mediana)\n", "", Pendentes / (Percentil(ms, 50) / 1000));
}
BENCHMARK(BM_EntregaPendentes)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TServidorPostgres servidor;
    THistoricoServidor historico;
    Servidor = &servidor;
    Historico = &historico;
    QString erro;
    if (!Prepara(erro)) {
        std::fprintf(stderr, "o servidor do benchmark não pôde ser preparado: %s\n", qPrintable(erro));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    historico.Fecha();
    return 0;
}
