// Record parser throughput against the interface's fastest link (goals: 10,000 times it in 4 KB
// chunks, 1,000 times with every record formatted for the log), and the latency from the peer
// writing a record to the record reaching the intake through a real pseudo-terminal.
#include "AfComPort.h"
#include "LeitorRegistros.h"
#include "Localidade.h"
#include "MapaPortas.h"
#include "ParPty.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// 115 200 baud, 8N1: ten bits on the wire per byte.
constexpr double BytesPorSegundoDoLink = 115200.0 / 10.0;

QByteArray Fluxo()
{
    const QByteArray leitura = "A12.53\rB045.7\rC3.21\rD270.4\rE2400\r\n";
    QByteArray fluxo;
    while (fluxo.size() < 1 << 20)
        fluxo += leitura;
    return fluxo;
}

// Throughput as a multiple of the link's rate and, where there is a goal, that multiple over the
// goal (at least 1 meets it). Timed here rather than by the library so the line printed and the
// counters are the same figure.
void Vazao(benchmark::State& state, bool comLog, double meta)
{
    TFormatoLocalTemporario local(FormatoPtBR());
    const QByteArray fluxo = Fluxo();
    const qsizetype trecho = state.range(0);
    TEstadoLink estado;
    TLeitorRegistros leitor(estado);
    qint64 registros = 0;
    qint64 caracteresLog = 0;
    leitor.AoRegistro = [&](const TRegistro& r) { registros += r.Conteudo.size(); };
    if (comLog)
        leitor.AoLog = [&](const TLinhaLog& l) { caracteresLog += l.Texto().size(); };
    std::chrono::steady_clock::duration gasto{};
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        for (qsizetype i = 0; i < fluxo.size(); i += trecho)
            leitor.Processa(fluxo.mid(i, trecho));
        gasto += std::chrono::steady_clock::now() - inicio;
        benchmark::DoNotOptimize(registros);
        benchmark::DoNotOptimize(caracteresLog);
    }
    const double bytes = double(fluxo.size()) * double(state.iterations());
    const double vezes = bytes / std::chrono::duration<double>(gasto).count() / BytesPorSegundoDoLink;
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["vezes_o_link"] = vezes;
    std::printf("leitor, trechos de %4lld B%s: %8.0f vezes o link de 115200 baud", static_cast<long long>(trecho),
                comLog ? ", com log" : "         ", vezes);
    if (meta > 0) {
        state.counters["vezes_a_meta"] = vezes / meta;
        std::printf("   meta %5.0f   vezes a meta %.2f", meta, vezes / meta);
    }
    std::printf("\n");
}

constexpr double MetaTrechos = 10000;
constexpr double MetaComLog = 1000;

void BM_Leitor(benchmark::State& state) { Vazao(state, false, state.range(0) == 4096 ? MetaTrechos : 0); }
void BM_LeitorComLog(benchmark::State& state) { Vazao(state, true, MetaComLog); }

// Fixed counts, so each case runs once and prints one line: about a second each.
BENCHMARK(BM_Leitor)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leitor)->Arg(64)->Arg(4096)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeitorComLog)->Arg(64)->Iterations(40)->Unit(benchmark::kMillisecond);


void BM_LatenciaPty(benchmark::State& state)
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TParPty par(41);
    if (par.Mestre < 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    TEstadoLink estado;
    TLeitorRegistros leitor(estado);
    TAfComPort porta;
    porta.SetComNumber(41);
    porta.SetBaudRate(TBaudRate::br115200);
    porta.Open();
    QObject::connect(&porta, &TAfComPort::DataRecived, &porta,
                     [&](TAfComPort* p, qint64) { leitor.Processa(p->ReadString()); });

    QEventLoop laco;
    leitor.AoRegistro = [&](const TRegistro&) { laco.quit(); };
    QTimer limite; // a lost record must not hang the benchmark
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &laco, [&] { laco.exit(1); });

    std::vector<double> micros;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        if (::write(par.Mestre, "E1500\r", 6) != 6) {
            state.SkipWithError("write failed");
            break;
        }
        limite.start(1000);
        if (laco.exec() != 0) {
            state.SkipWithError("record never arrived");
            break;
        }
        const std::chrono::duration<double> gasto = std::chrono::steady_clock::now() - inicio;
        state.SetIterationTime(gasto.count());
        micros.push_back(gasto.count() * 1e6);
    }
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

BENCHMARK(BM_LatenciaPty)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmark registers its port in a settings folder of its own, never the user's.
    QTemporaryDir casa;
    qputenv("HOME", QFile::encodeName(casa.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(casa.path() + QStringLiteral("/.local/share")));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
