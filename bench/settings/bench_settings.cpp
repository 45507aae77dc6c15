// The settings file at start-up (parse it and fill the four windows' structs) and at close (write
// every key into it and build the bytes), on a full file as a station writes it. Both run once
// per program run, so the figure to compare is a 16 ms frame: start-up and close must not be felt.
#include "Configuracoes.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using TRelogio = std::chrono::steady_clock;

QByteArray Estacao()
{
    QFile f(QStringLiteral(VX520_FIXTURE_ESTACAO));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", VX520_FIXTURE_ESTACAO);
    return f.readAll();
}

const TMedidasDeCentragem Tela{1920, 1080, 1030, 651};
constexpr double QuadroEmSegundos = 0.016;

// One run's time, in microseconds and as a share of a 16 ms frame, printed as a line of its own: the
// benchmark library writes a counter below 1 with a milli prefix ("1.15m"), which reads as
// milliseconds. The iterations are fixed, so each benchmark runs, and prints, once.
void FracaoDeUmQuadro(benchmark::State& estado, const char* nome, TRelogio::duration total)
{
    const double us = std::chrono::duration<double, std::micro>(total).count() / double(estado.iterations());
    const double fracao = us / (QuadroEmSegundos * 1e6);
    estado.counters["us_por_execucao"] = us;
    std::printf("%-24s %8.1f us por execução = %.4f de um quadro de 16 ms (%.2f %%)\n", nome, us, fracao, 100 * fracao);
}

void LeituraNaPartida(benchmark::State& estado)
{
    const QByteArray bytes = Estacao();
    const auto inicio = TRelogio::now();
    for (auto _ : estado) {
        const TArquivoIni ini = TArquivoIni::DeBytes(bytes);
        benchmark::DoNotOptimize(LeConfigPrincipal(ini, Tela));
        benchmark::DoNotOptimize(LeConfigOpcoes(ini));
        benchmark::DoNotOptimize(LeConfigCalibracao(ini));
    }
    FracaoDeUmQuadro(estado, "leitura na partida", TRelogio::now() - inicio);
}
BENCHMARK(LeituraNaPartida)->Iterations(20000);

void GravacaoNoFechamento(benchmark::State& estado)
{
    const QByteArray bytes = Estacao();
    TConfiguracoes c;
    {
        const TArquivoIni ini = TArquivoIni::DeBytes(bytes);
        c.Principal = LeConfigPrincipal(ini, Tela);
        c.Opcoes = LeConfigOpcoes(ini);
        c.Calibracao = LeConfigCalibracao(ini);
    }
    c.Principal.Width = 1280;   // one key really changes
    const auto inicio = TRelogio::now();
    for (auto _ : estado) {
        TArquivoIni ini = TArquivoIni::DeBytes(bytes);
        GravaConfiguracoes(ini, c);
        benchmark::DoNotOptimize(ini.Conteudo());
    }
    FracaoDeUmQuadro(estado, "gravação no fechamento", TRelogio::now() - inicio);
}
BENCHMARK(GravacaoNoFechamento)->Iterations(20000);

} // namespace

BENCHMARK_MAIN();
