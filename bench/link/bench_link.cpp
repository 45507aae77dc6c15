// Record parser throughput against the interface's fastest link, and the latency from the peer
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

void Vazao(benchmark::State& state, bool comLog)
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
    for (auto _ : state) {
        for (qsizetype i = 0; i < fluxo.size(); i += trecho)
            leitor.Processa(fluxo.mid(i, trecho));
        benchmark::DoNotOptimize(registros);
        benchmark::DoNotOptimize(caracteresLog);
    }
    const double bytes = double(fluxo.size()) * double(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["x_link_115200"] = benchmark::Counter(bytes / BytesPorSegundoDoLink, benchmark::Counter::kIsRate);
}

void BM_Leitor(benchmark::State& state) { Vazao(state, false); }
void BM_LeitorComLog(benchmark::State& state) { Vazao(state, true); }

BENCHMARK(BM_Leitor)->Arg(1)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeitorComLog)->Arg(64)->Unit(benchmark::kMillisecond);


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
