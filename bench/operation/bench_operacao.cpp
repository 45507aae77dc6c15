// The figure an operator feels: from the interface writing its E record on the serial line to the
// main window's screen brought up to date, both vector meters painted with the new correction. A peer on the master side of a
// pseudo-terminal plays the interface (COM 41 in a settings folder of the benchmark's own); the
// window runs offscreen with a calibration of the simulated rotor, so every reading is solved,
// judged and shown. Each reading is noisy, so each one moves the correction and repaints the meters.
// With --envio it measures the same again while the job history's sender keeps delivering 10,000
// records to a PostgreSQL server of its own, and compares the two. With --modbus, the same again
// while 20 plant clients poll the station's Modbus server every 10 ms.
#include "CalibracaoIdeal.h"
#include "ClienteSondagem.h"
#include "EstacaoModbus.h"
#include "EnviadorHistorico.h"
#include "HistoricoPendente.h"
#include "HistoricoServidor.h"
#include "Janelas.h"
#include "Localidade.h"
#include "Main.h"
#include "MapaPortas.h"
#include "ParPty.h"
#include "Medidor.h"
#include "ModeloRotor.h"
#include "ProtocoloInterface.h"
#include "ServicoModbus.h"
#include "ServidorPostgres.h"
#include "Vectormeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using TRelogio = std::chrono::steady_clock;

constexpr double Meta = 1e-3;      // seconds, 99th percentile
constexpr double MetaMediana = 5e-4; // seconds, 50th percentile
constexpr int Porta = 41;
constexpr float Rotacao = 1500;
constexpr int RegistrosEnvio = 10'000;
constexpr double MetaEnvio = 1.10; // p99 while delivering over p99 alone

// The p99 of every run of each, for the comparison at the end (--benchmark_repetitions runs each
// several times; --benchmark_enable_random_interleaving alternates them, which the machine's load
// then touches alike).
std::vector<double> P99Sozinho;
std::vector<double> P99DuranteEnvio;
std::vector<double> P99ComModbus;
constexpr int ClientesModbus = 20;
constexpr double MetaModbus = 1.10; // p99 with the clients polling over p99 alone

// Counts each meter's paint events and notes when each repaint pass of the window is over; painting
// goes through notify like every event, so the time taken is after the paint, not before.
class TAplicacao : public QApplication
{
public:
    using QApplication::QApplication;

    std::array<QObject*, 2> Medidores{};
    std::array<int, 2> Pinturas{};
    // The window's repaint passes: each paints what was asked since the last and hands it on.
    int Repinturas = 0;
    TRelogio::time_point FimDaRepintura{};

    bool notify(QObject* receptor, QEvent* evento) override
    {
        const bool pintura = evento->type() == QEvent::Paint;
        const bool tratado = QApplication::notify(receptor, evento);
        if (evento->type() == QEvent::UpdateRequest) {
            ++Repinturas;
            FimDaRepintura = TRelogio::now();
        }
        if (pintura) {
            for (std::size_t i = 0; i < Medidores.size(); ++i) {
                if (receptor == Medidores[i])
                    ++Pinturas[i];
            }
        }
        return tratado;
    }
};


double Percentil(const std::vector<double>& ordenados, int p)
{
    return ordenados[std::min(ordenados.size() - 1, ordenados.size() * static_cast<std::size_t>(p) / 100)];
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// aoAbrir runs once the window is up, before the first reading; the 99th percentile joins p99s.
void Mede(benchmark::State& state, const std::function<void(TfrmMain&)>& aoAbrir, std::vector<double>& p99s)
{
    auto& app = *static_cast<TAplicacao*>(QCoreApplication::instance());
    TFormatoLocalTemporario local(FormatoPtBR());
    TParPty par(Porta, true);
    if (par.Mestre < 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }

    TModeloRotor rotor;
    rotor.FixaRotacao(Rotacao);
    const TDadosCalibracao calibracao = CalibracaoIdeal(rotor, 10, 100);
    rotor.DefineRuido(TParametrosRuido{}, 7);
    TProtocoloInterface protocolo;

    TJanelas janelas;
    TfrmMain janela(janelas);
    janela.TimerTempoporta.stop();
    // The station as "Finalizar" leaves it: coefficients, permissible masses, reference speed, radii.
    janela.RegistraEntradas([calibracao](TEntradasOperacao& e) { e.Calibracao = calibracao; });
    for (int p = 1; p <= 2; ++p)
        janela.Medidor(p).SetFRaioC(100);
    TEstadoBalanceamento& estado = janela.Estado();
    if (CalculaCoeficientes(estado.Coeficientes, janela.Operacao().DadosSolver(janela.Entradas()), estado.Valores,
                            estado.ISO1940)
            .Status != TStatusSolucao::Ok) {
        state.SkipWithError("calibration not solved");
        return;
    }
    estado.Valores.Gramas.Ideal[1] = estado.Valores.Gramas.Ideal[2] = 0.5f;
    estado.RotacaoReferencia = Rotacao;
    janela.cmbxMedia->setCurrentIndex(0); // one reading per correction
    janela.resize(1024, 768);
    janela.show();

    int registrosE = 0;
    int telas = 0;
    QObject::connect(&janela, &TfrmMain::TelaAtualizada, &janela, [&telas] { ++telas; });
    int registrosAD = 0;
    janela.AoLog = [&](const TLinhaLog& linha) {
        if (linha.Registro.startsWith(u'E'))
            ++registrosE;
        else
            ++registrosAD;
    };
    janela.ComPort().SetComNumber(Porta);
    janela.ComPort().Open();
    if (!janela.ComPort().Active()) {
        state.SkipWithError("port not opened");
        return;
    }
    app.Medidores = {janela.Vectormeter(1), janela.Vectormeter(2)};
    if (aoAbrir)
        aoAbrir(janela);

    // A lost record or paint must not hang the benchmark.
    bool esgotado = false;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &limite, [&] { esgotado = true; });
    const auto esperaAte = [&](auto pronto) {
        esgotado = false;
        limite.start(1000);
        while (!pronto() && !esgotado)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        limite.stop();
        return !esgotado;
    };

    std::vector<double> micros;
    int semNovaCorrecao = 0;
    int semPintura = 0;
    for (auto _ : state) {
        // Untimed: a new average, the plane records A to D of the next reading, all painted.
        janela.ToolButtonRefazMediaClick();
        const QByteArray leitura = protocolo.FormataLeitura(rotor.Leitura());
        const qsizetype e = leitura.lastIndexOf('E');
        const int antesAD = registrosAD;
        if (e <= 0 || !par.Escreve(leitura.left(e)) || !esperaAte([&] { return registrosAD >= antesAD + 4; })) {
            state.SkipWithError("plane records never arrived");
            break;
        }
        QCoreApplication::processEvents();
        par.Esvazia();
        const float antes = janela.Vectormeter(1)->Modelo()->Amplitude();
        const std::array<int, 2> pinturas = app.Pinturas;
        const int repinturas = app.Repinturas;
        const int telasAntes = telas;

        const auto inicio = TRelogio::now();
        if (!par.Escreve(leitura.mid(e))) {
            state.SkipWithError("write failed");
            break;
        }
        // The window repaints only what a reading changed, once the reading is shown: the clock stops
        // when that repaint pass is over (the meters, the panels and the toolbar all painted). A
        // reading that changed nothing on screen stops it as soon as it is shown.
        if (!esperaAte([&] { return telas > telasAntes; })) {
            state.SkipWithError("the E record was never shown");
            break;
        }
        QCoreApplication::sendPostedEvents();
        const auto fim = app.Repinturas > repinturas ? app.FimDaRepintura : TRelogio::now();
        if (app.Pinturas[0] == pinturas[0] || app.Pinturas[1] == pinturas[1])
            ++semPintura;
        const std::chrono::duration<double> gasto = fim - inicio;
        state.SetIterationTime(gasto.count());
        micros.push_back(gasto.count() * 1e6);
        if (janela.Vectormeter(1)->Modelo()->Amplitude() == antes)
            ++semNovaCorrecao;
    }
    app.Medidores = {};
    janela.close();
    if (micros.empty())
        return;
    if (registrosE < static_cast<int>(micros.size()))
        state.SkipWithError("fewer E records logged than readings timed");
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = Percentil(micros, 50);
    state.counters["p99_us"] = Percentil(micros, 99);
    state.counters["p50_de_0_5ms"] = Percentil(micros, 50) * 1e-6 / MetaMediana;
    state.counters["p99_de_1ms"] = Percentil(micros, 99) * 1e-6 / Meta;
    state.counters["sem_nova_correcao"] = semNovaCorrecao;
    state.counters["sem_pintura"] = semPintura;
    p99s.push_back(Percentil(micros, 99));
}

void BM_RegistroEAteMedidores(benchmark::State& state)
{
    Mede(state, {}, P99Sozinho);
}

BENCHMARK(BM_RegistroEAteMedidores)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Keeps the sender busy: each time it reports nothing left to send, the server forgets the station's
// records and the station marks them waiting again, and the sender is asked once more. Runs on a
// thread of its own with its own connections, like the sender, so the window's thread does none of it.
class TEntregaSemFim : public QObject
{
public:
    TEntregaSemFim(TEnviadorHistorico& enviador, const QString& arquivo, const TServidorHistorico& servidor)
        : FEnviador(enviador), FArquivo(arquivo), FServidor(servidor)
    {
        FThread.start();
        moveToThread(&FThread);
        connect(&enviador, &TEnviadorHistorico::Pendentes, this, [this](qint64 quantos) {
            if (quantos == 0)
                Recomeca();
        });
        connect(&enviador, &TEnviadorHistorico::Falhou, this, [this](const QString& texto) { FFalha = texto; });
    }

    ~TEntregaSemFim() override { Para(); }

    // No more rounds; the connections are closed on the thread that opened them.
    void Para()
    {
        if (FThread.isFinished())
            return;
        FParado = true;
        QThread* principal = thread() == QThread::currentThread() ? nullptr : QThread::currentThread();
        QMetaObject::invokeMethod(this, [this, principal] {
            FLocal.reset();
            FRemoto.reset();
            if (principal)
                moveToThread(principal);
        }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }

    // Records the server took so far: the whole rounds and the batches of the current one.
    qint64 Entregues()
    {
        qint64 n = -1;
        QMetaObject::invokeMethod(this, [this, &n] {
            QString erro;
            if (!AbreConexoes(erro)) {
                FFalha = erro;
                return;
            }
            QSqlQuery q(FRemoto->Conexao());
            if (q.exec(QStringLiteral("SELECT count(*) FROM trabalhos")) && q.next())
                n = FVoltas * RegistrosEnvio + q.value(0).toLongLong();
        }, Qt::BlockingQueuedConnection);
        return n;
    }

    std::atomic<bool> FParado = false;
    QString FFalha;     // read after Para()

private:
    bool AbreConexoes(QString& erro)
    {
        if (FLocal)
            return true;
        QString aviso;
        FLocal = std::make_unique<THistoricoLocal>();
        FRemoto = std::make_unique<THistoricoServidor>();
        return FLocal->Abre(FArquivo, aviso, erro) && FRemoto->Abre(FServidor, erro);
    }

    void Recomeca()
    {
        if (FParado)
            return;
        QString erro;
        if (!AbreConexoes(erro)) {
            FFalha = erro;
            return;
        }
        // The sender also reports nothing waiting when asked before the first record is sent.
        QSqlQuery q(FRemoto->Conexao());
        if (q.exec(QStringLiteral("SELECT count(*) FROM trabalhos")) && q.next() && q.value(0).toLongLong() > 0)
            ++FVoltas;
        if (!QSqlQuery(FRemoto->Conexao()).exec(QStringLiteral("TRUNCATE campos, trabalhos")) ||
            !MarcaTodosPendentes(*FLocal, erro)) {
            FFalha = erro.isEmpty() ? FRemoto->Conexao().lastError().text() : erro;
            return;
        }
        FEnviador.EnviaAgora();
    }

    TEnviadorHistorico& FEnviador;
    QString FArquivo;
    TServidorHistorico FServidor;
    QThread FThread;
    std::unique_ptr<THistoricoLocal> FLocal;
    std::unique_ptr<THistoricoServidor> FRemoto;
    qint64 FVoltas = 0;
};

// The same measurement while the station delivers its history to the plant server without pause.
void BM_RegistroEAteMedidoresDuranteEnvio(benchmark::State& state)
{
    TServidorPostgres postgres;
    if (!postgres.Inicia()) {
        state.SkipWithError(postgres.Erro().toUtf8().constData());
        return;
    }
    TServidorHistorico servidor;
    servidor.Servidor = postgres.Host();
    servidor.Porta = postgres.Porta();
    servidor.Banco = TServidorPostgres::Banco();
    servidor.Usuario = TServidorPostgres::Usuario();
    servidor.ModoTls = QStringLiteral("disable");
    const QString estacao = QStringLiteral("Linha 3 - bancada 2");
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(THistoricoLocal::NomeArquivo);
    QString erro;
    {
        THistoricoServidor esquema;
        THistoricoLocal local;
        if (!esquema.Abre(servidor, erro) || !CriaHistoricoPendente(local, arquivo, estacao, RegistrosEnvio, erro)) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
    }
    TEnviadorHistorico enviador;
    auto entrega = std::make_unique<TEntregaSemFim>(enviador, arquivo, servidor);
    const auto inicio = TRelogio::now();
    Mede(state, [&](TfrmMain& janela) {
        // As the program wires it: the status bar counts the records waiting.
        QObject::connect(&enviador, &TEnviadorHistorico::Pendentes, &janela, &TfrmMain::MostraPendentesHistorico);
        enviador.Configura(arquivo, servidor, estacao);
        enviador.EnviaAgora();
    }, P99DuranteEnvio);
    const qint64 entregues = entrega->Entregues();
    const double segundos = std::chrono::duration<double>(TRelogio::now() - inicio).count();
    entrega->Para();
    if (!entrega->FFalha.isEmpty())
        state.SkipWithError(entrega->FFalha.toUtf8().constData());
    entrega.reset();
    state.counters["registros_entregues"] = double(entregues);
    state.counters["registros_por_s"] = entregues / segundos;
}

// The same measurement with the station's Modbus server wired as the program wires it (on a thread
// of its own), and 20 PLCs polling it every 10 ms from threads of their own.
void BM_RegistroEAteMedidoresComModbus(benchmark::State& state)
{
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost);
    TConfigModbus config;
    config.Ativo = true;
    config.Endereco = QStringLiteral("127.0.0.1");
    config.Porta = livre.serverPort();
    livre.close();
    TServicoModbus servidor;
    if (const QString erro = servidor.Aplica(config); !erro.isEmpty()) {
        state.SkipWithError(erro.toUtf8().constData());
        return;
    }
    std::vector<std::unique_ptr<TClienteSondagem>> clientes;
    Mede(state, [&](TfrmMain& janela) {
        QObject::connect(&janela, &TfrmMain::TelaAtualizada, &servidor,
                         [&servidor, &janela] { servidor.Publica(LeituraDaEstacao(janela)); });
        for (int i = 0; i < ClientesModbus; ++i)
            clientes.push_back(std::make_unique<TClienteSondagem>(quint16(config.Porta), std::chrono::milliseconds(10)));
    }, P99ComModbus);
    std::int64_t respostas = 0;
    bool falhou = false;
    for (const auto& c : clientes) {
        respostas += c->Respostas.load();
        falhou = falhou || c->Falhou.load();
    }
    clientes.clear();
    if (falhou)
        state.SkipWithError("a Modbus client lost its connection");
    state.counters["respostas_modbus"] = double(respostas);
}

} // namespace

int main(int argc, char** argv)
{
    // Settings and the port's link in a folder of the benchmark's own, never the user's.
    QTemporaryDir casa;
    qputenv("HOME", QFile::encodeName(casa.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(casa.path() + QStringLiteral("/.local/share")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    const auto retira = [&](const char* opcao) {
        const auto fim = std::remove_if(argv + 1, argv + argc, [opcao](const char* a) { return qstrcmp(a, opcao) == 0; });
        const bool havia = fim != argv + argc;
        argc = int(fim - argv);
        return havia;
    };
    const bool envio = retira("--envio");
    const bool modbus = retira("--modbus");
    benchmark::Initialize(&argc, argv);
    if (envio)
        benchmark::RegisterBenchmark("BM_RegistroEAteMedidoresDuranteEnvio", BM_RegistroEAteMedidoresDuranteEnvio)
            ->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
    if (modbus)
        benchmark::RegisterBenchmark("BM_RegistroEAteMedidoresComModbus", BM_RegistroEAteMedidoresComModbus)
            ->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (envio && !P99Sozinho.empty() && !P99DuranteEnvio.empty()) {
        const double sozinho = Mediana(P99Sozinho);
        const double durante = Mediana(P99DuranteEnvio);
        std::printf("p99 sozinho %.0f us, durante o envio %.0f us (medianas de %zu e %zu execuções): %.2f do sozinho "
                    "(meta %.2f)\n", sozinho, durante, P99Sozinho.size(), P99DuranteEnvio.size(), durante / sozinho,
                    MetaEnvio);
    }
    if (modbus && !P99Sozinho.empty() && !P99ComModbus.empty()) {
        const double sozinho = Mediana(P99Sozinho);
        const double com = Mediana(P99ComModbus);
        std::printf("p99 sozinho %.0f us, com %d clientes Modbus %.0f us (medianas de %zu e %zu execuções): %.2f do "
                    "sozinho (meta %.2f)\n", sozinho, ClientesModbus, com, P99Sozinho.size(), P99ComModbus.size(),
                    com / sozinho, MetaModbus);
    }
    return 0;
}
