// Start-up as the operator sees it: from starting the program to the main window's first frame on
// screen, against a bare Qt window built by the project, started the same way, in turns. Each run
// is a new process (--mede-partida: it prints "primeiro-quadro" once that frame is flushed and
// quits); the whole process (to its exit) and its peak memory are taken too. Settings and data in
// a folder of the benchmark's own, so each start is an operator's first. The frames go to an X
// display, as at the station: one of the benchmark's own (Xvfb) unless QT_QPA_PLATFORM names
// another platform ("offscreen" draws into memory and connects to nothing, so its bare window is
// not the floor a station's start has).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using TRelogio = std::chrono::steady_clock;

constexpr double Meta = 1.5; // the program's first frame over the bare window's

struct TPartida
{
    double Quadro = 0;   // ms, start to the first frame
    double Processo = 0; // ms, start to exit
    long PicoKb = 0;     // peak resident memory
    bool Ok = false;
};

TPartida Inicia(const char* programa, const std::vector<const char*>& argumentos)
{
    TPartida p;
    int tubo[2];
    if (pipe(tubo) != 0)
        return p;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acoes, tubo[0]);
    std::vector<char*> argv{const_cast<char*>(programa)};
    for (const char* a : argumentos)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto inicio = TRelogio::now();
    const int erro = posix_spawn(&pid, programa, &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(tubo[1]);
    if (erro != 0) {
        close(tubo[0]);
        return p;
    }
    std::string lido;
    char bloco[256];
    ssize_t n = 0;
    while (lido.find("primeiro-quadro\n") == std::string::npos && (n = read(tubo[0], bloco, sizeof bloco)) > 0)
        lido.append(bloco, std::size_t(n));
    const auto quadro = TRelogio::now();
    while (read(tubo[0], bloco, sizeof bloco) > 0) {
    }
    close(tubo[0]);
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    const auto fim = TRelogio::now();
    p.Quadro = std::chrono::duration<double, std::milli>(quadro - inicio).count();
    p.Processo = std::chrono::duration<double, std::milli>(fim - inicio).count();
    p.PicoKb = uso.ru_maxrss;
    p.Ok = lido.find("primeiro-quadro\n") != std::string::npos && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return p;
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// An X server of the benchmark's own on a free display (Xvfb picks it and says which); DISPLAY names
// it for the programs started. Its pid, 0 when it did not start.
pid_t IniciaDisplay()
{
    int tubo[2];
    if (pipe(tubo) != 0)
        return 0;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // The read end first: it may be the number the write end is given.
    posix_spawn_file_actions_addclose(&acoes, tubo[0]);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], 3);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    pid_t pid = 0;
    const int erro = posix_spawnp(&pid, "Xvfb", &acoes, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(tubo[1]);
    std::string numero;
    char c = 0;
    while (erro == 0 && read(tubo[0], &c, 1) == 1 && c != '\n')
        numero += c;
    close(tubo[0]);
    if (erro != 0)
        return 0;
    if (numero.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DISPLAY", (":" + numero).c_str(), 1);
    return pid;
}

void BM_PartidaAtePrimeiroQuadro(benchmark::State& state)
{
    std::vector<double> quadro, processo, quadroVazia, processoVazia;
    long pico = 0;
    long picoVazia = 0;
    // One start of each untimed, so both run from a warm disk cache.
    Inicia(VX520_PROGRAMA, {"--mede-partida"});
    Inicia(VX520_JANELA_VAZIA, {});
    for (auto _ : state) {
        const TPartida programa = Inicia(VX520_PROGRAMA, {"--mede-partida"});
        const TPartida vazia = Inicia(VX520_JANELA_VAZIA, {});
        if (!programa.Ok || !vazia.Ok) {
            state.SkipWithError(!programa.Ok ? "the program did not show its first frame" : "the bare window did not show");
            return;
        }
        state.SetIterationTime(programa.Quadro / 1000);
        quadro.push_back(programa.Quadro);
        processo.push_back(programa.Processo);
        quadroVazia.push_back(vazia.Quadro);
        processoVazia.push_back(vazia.Processo);
        pico = std::max(pico, programa.PicoKb);
        picoVazia = std::max(picoVazia, vazia.PicoKb);
    }
    state.counters["quadro_ms"] = Mediana(quadro);
    state.counters["vazia_quadro_ms"] = Mediana(quadroVazia);
    state.counters["razao_quadro"] = Mediana(quadro) / Mediana(quadroVazia);
    state.counters["razao_da_meta"] = Mediana(quadro) / Mediana(quadroVazia) / Meta;
    state.counters["processo_ms"] = Mediana(processo);
    state.counters["razao_processo"] = Mediana(processo) / Mediana(processoVazia);
    state.counters["pico_mb"] = double(pico) / 1024;
    state.counters["vazia_pico_mb"] = double(picoVazia) / 1024;
}

BENCHMARK(BM_PartidaAtePrimeiroQuadro)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir casa;
    setenv("HOME", casa.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (casa.path() + QStringLiteral("/.config")).toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (casa.path() + QStringLiteral("/.local/share")).toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", casa.path().toLocal8Bit().constData(), 1);
    pid_t servidorX = 0;
    if (!std::getenv("QT_QPA_PLATFORM")) {
        servidorX = IniciaDisplay();
        if (servidorX == 0) {
            std::fputs("bench_partida: Xvfb did not start (scripts/setup installs it)\n", stderr);
            return 1;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (servidorX != 0) {
        kill(servidorX, SIGTERM);
        waitpid(servidorX, nullptr, 0);
    }
    return 0;
}
