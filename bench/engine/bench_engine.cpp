// The arithmetic of one reading as the intake runs it on every E record: both planes' readings
// through the averager, then the two-plane solve of the new means.
#include "DoisPlanos.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

TDadosCalibracao Calibracao()
{
    TDadosCalibracao d;
    d.A1SM = 12.0; d.F1SM = 40;  d.A2SM = 7.5;  d.F2SM = 200;
    d.A1M1 = 20.5; d.F1M1 = 75;  d.A2M1 = 9.1;  d.F2M1 = 230;
    d.A1M2 = 14.2; d.F1M2 = 20;  d.A2M2 = 16.8; d.F2M2 = 150;
    d.PesoM1 = 10; d.AnguloM1 = 0;  d.RaioM1 = 100;
    d.PesoM2 = 10; d.AnguloM2 = 90; d.RaioM2 = 100;
    return d;
}

void UmaLeituraDoisPlanos(benchmark::State& estado)
{
    const TDadosCalibracao dados = Calibracao();
    TISO1940 iso;
    iso.SetPeso(10);
    iso.SetRPM(3000);
    TCoeficientes coeficientes;
    TValoresBalanceamento valores;
    CalculaCoeficientes(coeficientes, dados, valores, iso);

    TVetorMedio p1, p2;
    std::int32_t conta = 0;
    float ruido = 0;
    for (auto _ : estado) {
        // Restart the average now and then, as the intake does, so the sums stay realistic.
        if (conta == 1000) {
            p1 = TVetorMedio{};
            p2 = TVetorMedio{};
            conta = 0;
        }
        ruido = std::fmod(ruido + 0.37f, 3.0f);
        ++conta;
        p1.Vin = {12.0f + ruido * 0.1f, 40.0f + ruido};
        p2.Vin = {7.5f - ruido * 0.1f, 200.0f - ruido};
        const TVetor m1 = AcumulaMedia(p1, conta);
        const TVetor m2 = AcumulaMedia(p2, conta);
        const TResultadoSolucao r = CorrecaoDoisPlanos(coeficientes, m1, m2, dados, valores, iso);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(valores);
    }
    estado.SetItemsProcessed(estado.iterations());
    estado.SetLabel("one reading: two planes averaged + two-plane solve");
}

} // namespace

BENCHMARK(UmaLeituraDoisPlanos);
BENCHMARK_MAIN();
