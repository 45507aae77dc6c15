// From a reading published into the register image to a polling PLC holding it: the reading is
// handed over from this (the window's) thread to the server's own, as in the program; the client
// polls from a thread of its own.
#include "ClienteSondagem.h"
#include "ServicoModbus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpServer>

#include <algorithm>
#include <vector>

namespace {

constexpr double Meta = 5e-3; // seconds, 99th percentile

quint16 PortaLivre()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost) ? s.serverPort() : 0;
}

void BM_LeituraVisivelAoCliente(benchmark::State& state)
{
    TServicoModbus servidor;
    TConfigModbus config;
    config.Ativo = true;
    config.Endereco = QStringLiteral("127.0.0.1");
    config.Porta = PortaLivre();
    if (const QString erro = servidor.Aplica(config); !erro.isEmpty()) {
        state.SkipWithError(erro.toUtf8().constData());
        return;
    }
    TClienteSondagem cliente(quint16(config.Porta), std::chrono::microseconds(state.range(0)));
    TLeituraEstacao leitura;
    leitura.Rotacao = 1500;
    std::vector<double> micros;
    for (auto _ : state) {
        ++leitura.ContaLeituras;
        leitura.Rotacao += 0.5f;
        const auto inicio = TClienteSondagem::TRelogio::now();
        servidor.Publica(leitura);
        const auto limite = inicio + std::chrono::seconds(2);
        while (cliente.Contagem.load() != leitura.ContaLeituras && TClienteSondagem::TRelogio::now() < limite)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (cliente.Contagem.load() != leitura.ContaLeituras || cliente.Falhou) {
            state.SkipWithError("the client never saw the reading");
            break;
        }
        const TClienteSondagem::TRelogio::time_point visto{TClienteSondagem::TRelogio::duration(cliente.VistoEm.load())};
        const std::chrono::duration<double> gasto = visto - inicio;
        state.SetIterationTime(std::max(gasto.count(), 0.0));
        micros.push_back(gasto.count() * 1e6);
    }
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    const auto percentil = [&](int p) { return micros[std::min(micros.size() - 1, micros.size() * p / 100)]; };
    state.counters["p50_us"] = percentil(50);
    state.counters["p99_us"] = percentil(99);
    state.counters["p99_de_5ms"] = percentil(99) * 1e-6 / Meta;
}

// Back to back, and a PLC's typical 1 ms scan.
BENCHMARK(BM_LeituraVisivelAoCliente)->Arg(0)->Arg(1000)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
