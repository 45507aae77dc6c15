// The settings file at start-up (parse it and fill the four windows' structs) and at close (write
// every key into it and build the bytes), on a full file as a station writes it. Both run once
// per program run, so the figure to compare is a 16 ms frame: start-up and close must not be felt.
#include "Configuracoes.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

QByteArray Estacao()
{
    QFile f(QStringLiteral(VX520_FIXTURE_ESTACAO));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", VX520_FIXTURE_ESTACAO);
    return f.readAll();
}

const TMedidasDeCentragem Tela{1920, 1080, 1030, 651};
constexpr double QuadroEmSegundos = 0.016;

// Time of one run over a 16 ms frame (rate inverted: elapsed / (iterations x frame)).
void FracaoDeUmQuadro(benchmark::State& estado)
{
    estado.counters["fracao_de_um_quadro"] =
        benchmark::Counter(QuadroEmSegundos * static_cast<double>(estado.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LeituraNaPartida(benchmark::State& estado)
{
    const QByteArray bytes = Estacao();
    for (auto _ : estado) {
        const TArquivoIni ini = TArquivoIni::DeBytes(bytes);
        benchmark::DoNotOptimize(LeConfigPrincipal(ini, Tela));
        benchmark::DoNotOptimize(LeConfigOpcoes(ini));
        benchmark::DoNotOptimize(LeConfigCalibracao(ini));
    }
    FracaoDeUmQuadro(estado);
}
BENCHMARK(LeituraNaPartida);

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
    for (auto _ : estado) {
        TArquivoIni ini = TArquivoIni::DeBytes(bytes);
        GravaConfiguracoes(ini, c);
        benchmark::DoNotOptimize(ini.Conteudo());
    }
    FracaoDeUmQuadro(estado);
}
BENCHMARK(GravacaoNoFechamento);

} // namespace

BENCHMARK_MAIN();
