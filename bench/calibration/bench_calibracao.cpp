// Balancing quality of the calibration: the unbalance reduction ratio (URR) of the first
// correction, in the manner of ISO 21940-21, over many random rotors of the simulator's model, and
// the number of correction runs needed to reach the permissible residual of G 6.3. Each
// calibration runs through the main window's intake and the calibration logic, fed with the
// simulated interface's records, exactly as at the machine.
#include "Calibracao.h"
#include "CalibracaoIdeal.h"
#include "DialogosTeste.h"
#include "LeitorRegistros.h"
#include "Localidade.h"
#include "MedidorTeste.h"
#include "ModeloRotor.h"
#include "ProtocoloInterface.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr double Raio = 100;     // trial and correction radius, mm
constexpr int MaximoCorridas = 10;

struct TCenario
{
    const char* Nome;
    bool DoisPlanos;
    double RuidoAmplitude;       // fraction
    double RuidoFase;            // degrees
    int Medias;                  // readings per average
};

struct TRotorAleatorio
{
    TParametrosRotor Parametros;
    double Rpm = 0;
    double MassaKg = 0;
    double Prova = 0;            // trial mass, g
};

// provaVariada: the trial mass is not the well-chosen half of the largest unbalance but anything
// from a twentieth of it to all of it (log-uniform), as operators choose it.
TRotorAleatorio Sorteia(std::mt19937_64& g, bool doisPlanos, bool provaVariada = false)
{
    std::uniform_real_distribution<double> u(0, 1);
    const auto entre = [&](double a, double b) { return a + (b - a) * u(g); };
    TRotorAleatorio r;
    r.Rpm = entre(1500, 3600);
    r.MassaKg = entre(5, 50);
    TParametrosRotor& p = r.Parametros;
    p.RotacaoNominal = r.Rpm;
    p.Batimento = {0.0, 0.0};
    for (int v = 0; v < 2; ++v) {
        p.Desbalanceamento[static_cast<std::size_t>(v)] =
            TModeloRotor::Polar(doisPlanos || v == 0 ? entre(500, 3000) : 0, entre(0, 360));
        for (int m = 0; m < 2; ++m) {
            const double direta = entre(0.001, 0.003);
            const bool cruzada = v != m;
            p.Influencia[static_cast<std::size_t>(v)][static_cast<std::size_t>(m)] =
                cruzada ? (doisPlanos ? TModeloRotor::Polar(direta * entre(0.1, 0.5), entre(0, 360)) : 0.0)
                        : TModeloRotor::Polar(direta, entre(-80, -10));
        }
    }
    const double maior = std::max(std::abs(p.Desbalanceamento[0]), std::abs(p.Desbalanceamento[1]));
    r.Prova = std::round(maior / Raio / 2 * 10) / 10;
    if (provaVariada)
        r.Prova = std::max(0.1, std::round(maior / Raio * std::exp(entre(std::log(0.05), 0)) * 10) / 10);
    return r;
}

double Residual(const TModeloRotor& rotor, bool doisPlanos)
{
    const double u1 = std::abs(rotor.Desbalanceamento(1));
    return doisPlanos ? std::hypot(u1, std::abs(rotor.Desbalanceamento(2))) : u1;
}

// One rotor at the machine: calibration through the records, then correction runs until every
// plane is below its permissible residual.
class TBancada
{
public:
    TBancada(const TRotorAleatorio& r, const TCenario& c, std::uint64_t semente)
        : FRotor(r.Parametros)
        , FOperacao(FEstado, FM1, FM2)
        , FCalibracao(FOperacao)
        , FLeitor(FEstadoLink)
        , FCenario(c)
    {
        FRotor.FixaRotacao(r.Rpm);
        if (c.RuidoAmplitude > 0 || c.RuidoFase > 0)
            FRotor.DefineRuido({c.RuidoAmplitude, c.RuidoFase, 0.5}, semente);
        FProtocolo.Formato().CasasAmplitude = 3;
        FEstado.Medias = static_cast<std::uint8_t>(c.Medias);
        FOperacao.Inicia();
        FLeitor.AoRegistro = [this](const TRegistro& reg) {
            TEntradasOperacao e;
            FCalibracao.PreencheEntradas(e);
            FOperacao.ProcessaLeitura(reg, e);
        };

        TValoresCalibracao& v = FCalibracao.Valores;
        v.ComboBoxISO = QStringLiteral("6.3");
        v.NumIOPesoRotor = QString::number(r.MassaKg, 'f', 2);
        v.NumIORPMTrabalho = QString::number(r.Rpm, 'f', 0);
        v.RadioButtonDoisPlanos = c.DoisPlanos;
        v.RadioButtonUmPlano = !c.DoisPlanos;
        for (const int p : {1, 2}) {
            *v.Campo(QStringLiteral("NumIOPesoM%1").arg(p)) = QString::number(r.Prova, 'f', 1);
            *v.Campo(QStringLiteral("NumIOAnguloM%1").arg(p)) = QStringLiteral("0");
            *v.Campo(QStringLiteral("NumIORaioM%1").arg(p)) = QString::number(Raio);
        }
        FProva = r.Prova;
        FInicial = Residual(FRotor, c.DoisPlanos);
    }

    // False when the calibration could not be finished.
    bool Calibra()
    {
        TCalibracao& c = FCalibracao;
        c.Contexto.InterfaceConectada = true;
        c.tlbtnCalibrarDown = true;
        c.FormShow();
        Corrida(TPaginaCalibra::TabBal2SM);
        FRotor.AdicionaMassa(1, FProva, 0, Raio);
        Corrida(TPaginaCalibra::TabBAl2PM1);
        FRotor.RemoveMassas(1);
        if (FCenario.DoisPlanos) {
            FRotor.AdicionaMassa(2, FProva, 0, Raio);
            Corrida(TPaginaCalibra::TabBAl2PM2);
            FRotor.RemoveMassas(2);
        }
        TOpcoesFimCalibra opcoes;
        opcoes.MediasDaCaixa = FCenario.Medias;
        return c.FimCalibraClick(TEntradasOperacao{}, opcoes).Concluida;
    }

    // Applies the correction the meters show; returns the URR of this step in percent.
    double Corrige()
    {
        const double antes = Residual(FRotor, FCenario.DoisPlanos);
        for (int p = 1; p <= (FCenario.DoisPlanos ? 2 : 1); ++p)
            FRotor.AdicionaMassa(p, FOperacao.Medidor(p).Amplitude(), FOperacao.Medidor(p).Phase(), Raio);
        return 100 * (1 - Residual(FRotor, FCenario.DoisPlanos) / antes);
    }

    bool Aprovado() const
    {
        // The permissible residual per plane of G 6.3 for this rotor, in g.mm.
        const TISO1940& iso = FEstado.ISO1940;
        const double permitido = iso.ResidualPlanoPorPlanoGmm();
        for (int p = 1; p <= (FCenario.DoisPlanos ? 2 : 1); ++p)
            if (std::abs(FRotor.Desbalanceamento(p)) >= permitido)
                return false;
        return true;
    }

    // A balancing run in normal mode: a full average, the correction on the meters.
    void Mede()
    {
        FOperacao.ZeraMedias();
        while (FEstado.Contadores.ContaMedias < FEstado.Medias)
            Leitura();
    }

    const TQualidadeCalibracao& Qualidade() const { return FCalibracao.Qualidade; }

    double URRTotal() const { return 100 * (1 - Residual(FRotor, FCenario.DoisPlanos) / FInicial); }

private:
    void Leitura() { FLeitor.Processa(FProtocolo.FormataLeitura(FRotor.Leitura())); }

    void Corrida(TPaginaCalibra pagina)
    {
        FCalibracao.PageCalibraChange(pagina);
        FCalibracao.Valores.SpeedButtonLerDown = true;
        FCalibracao.SpeedButtonLerClick();
        for (int i = 0; i < 1000 && FCalibracao.Valores.SpeedButtonLerDown; ++i)
            Leitura();
    }

    TModeloRotor FRotor;
    TProtocoloInterface FProtocolo;
    TEstadoBalanceamento FEstado;
    TMedidorTeste FM1, FM2;
    TOperacao FOperacao;
    TCalibracao FCalibracao;
    TEstadoLink FEstadoLink;
    TLeitorRegistros FLeitor;
    TCenario FCenario;
    double FProva = 0;
    double FInicial = 0;
};

// The calibration arithmetic alone on the model's exact vectors: what the fields' rounding costs.
double URRExata(const TRotorAleatorio& r)
{
    TModeloRotor rotor(r.Parametros);
    rotor.FixaRotacao(r.Rpm);
    TDadosCalibracao d = CalibracaoIdeal(rotor, r.Prova, Raio);
    d.RaioC1 = d.RaioC2 = static_cast<float>(Raio);
    TCoeficientes c;
    TValoresBalanceamento valores;
    TISO1940 iso;
    const TResultadoSolucao s = CalculaCoeficientes(c, d, valores, iso);
    const double antes = Residual(rotor, true);
    for (int p = 1; p <= 2; ++p)
        rotor.AdicionaMassa(p, s.Medidor(p).Amplitude, s.Medidor(p).Phase, Raio);
    return 100 * (1 - Residual(rotor, true) / antes);
}

double Percentil(std::vector<double> v, double fracao)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(fracao * static_cast<double>(v.size() - 1))];
}

void ImprimeTabela(int rotores)
{
    const TCenario cenarios[] = {
        {"2 planos, sem ruído", true, 0, 0, 1},
        {"2 planos, 1 % e 1°, 1 leitura", true, 0.01, 1, 1},
        {"2 planos, 1 % e 1°, 10 leituras", true, 0.01, 1, 10},
        {"2 planos, 3 % e 3°, 1 leitura", true, 0.03, 3, 1},
        {"2 planos, 3 % e 3°, 10 leituras", true, 0.03, 3, 10},
        {"1 plano, sem ruído", false, 0, 0, 1},
        {"1 plano, 1 % e 1°, 1 leitura", false, 0.01, 1, 1},
        {"1 plano, 1 % e 1°, 10 leituras", false, 0.01, 1, 10},
        {"1 plano, 3 % e 3°, 1 leitura", false, 0.03, 3, 1},
        {"1 plano, 3 % e 3°, 10 leituras", false, 0.03, 3, 10},
    };
    std::printf("URR da primeira correção e corridas até o residual permitido de G 6.3 (%d rotores por linha)\n", rotores);
    std::printf("%-34s %10s %10s %10s %10s %8s\n", "cenário", "URR med.", "URR p5", "corr. med.", "corr. p95", "falhas");
    for (const TCenario& c : cenarios) {
        std::mt19937_64 gerador(20240521);
        std::vector<double> urr, corridas;
        int falhas = 0;
        for (int i = 0; i < rotores; ++i) {
            const TRotorAleatorio r = Sorteia(gerador, c.DoisPlanos);
            TBancada b(r, c, 1000 + static_cast<std::uint64_t>(i));
            if (!b.Calibra()) {
                ++falhas;
                continue;
            }
            urr.push_back(b.Corrige());
            int k = 1;
            while (!b.Aprovado() && k < MaximoCorridas) {
                b.Mede();
                b.Corrige();
                ++k;
            }
            corridas.push_back(b.Aprovado() ? k : MaximoCorridas + 1);
        }
        if (urr.empty()) {
            std::printf("%-34s sem calibração\n", c.Nome);
            continue;
        }
        std::printf("%-34s %9.4f%% %9.4f%% %10.0f %10.0f %8d\n", c.Nome, Percentil(urr, 0.5), Percentil(urr, 0.05),
                    Percentil(corridas, 0.5), Percentil(corridas, 0.95), falhas);
    }
    std::mt19937_64 gerador(20240521);
    std::vector<double> exata;
    for (int i = 0; i < rotores; ++i)
        exata.push_back(URRExata(Sorteia(gerador, true)));
    std::printf("%-34s %9.6f%% %9.6f%%   (os vetores exatos do modelo, sem o arredondamento dos campos)\n",
                "2 planos, sem ruído, vetores exatos", Percentil(exata, 0.5), Percentil(exata, 0.05));
    std::printf("corr.: corridas de correção até todos os planos abaixo do residual permitido (%d+ = não chegou)\n\n",
                MaximoCorridas + 1);
}

// The warning of "Finalizar" against what the first correction then achieved on the simulated
// rotor: of the calibrations that removed less than 90 % of the unbalance, the share that was
// warned about (goal 95 % or more), and of those that removed 95 % or more, the share warned
// about needlessly (goal 5 % or less). Trial masses are half the largest unbalance, as in the URR
// table, or (provaVariada) anything from a twentieth of it to all of it. The same two shares are
// shown for the warning's limit of chance set at 5 % and at 20 % instead of 10 %, and at the end
// the assessment's chance of a reduction below 90 % against the share that really fell below it:
// where they agree, the assessment already says all the fields and spreads can tell, and no rule
// drawn from the same calibration can separate the two groups better than its limit of chance
// trades one share for the other. Two seeds: the limits were not fitted to either.
struct TContagemAviso
{
    int Ruins = 0, Boas = 0;               // real URR < 90 %, real URR >= 95 %
    std::array<int, 3> RuinsAvisadas{};    // limit of chance 10 % (the station's), 5 %, 20 %
    std::array<int, 3> BoasAvisadas{};

    void Soma(const TContagemAviso& c)
    {
        Ruins += c.Ruins;
        Boas += c.Boas;
        for (std::size_t k = 0; k < 3; ++k) {
            RuinsAvisadas[k] += c.RuinsAvisadas[k];
            BoasAvisadas[k] += c.BoasAvisadas[k];
        }
    }
};

double Parte(int a, int n)
{
    return n > 0 ? 100.0 * a / n : 0.0;
}

void ImprimeContagem(const char* nome, const TContagemAviso& c, const char* fim)
{
    std::printf("%-38s %6d %8.1f%% %6d %8.1f%%   %5.1f%% / %4.1f%%   %5.1f%% / %4.1f%%%s\n", nome, c.Ruins,
                Parte(c.RuinsAvisadas[0], c.Ruins), c.Boas, Parte(c.BoasAvisadas[0], c.Boas),
                Parte(c.RuinsAvisadas[1], c.Ruins), Parte(c.BoasAvisadas[1], c.Boas), Parte(c.RuinsAvisadas[2], c.Ruins),
                Parte(c.BoasAvisadas[2], c.Boas), fim);
}

void ImprimeAvisos(int rotores)
{
    struct TCenarioAviso
    {
        TCenario Cenario;
        bool DispersaoConhecida;   // more than one reading per average
    };
    // The station's noise is the simulator's: 1 % of the amplitude and 0.5° per reading; its
    // average count by default two readings.
    const TCenarioAviso cenarios[] = {
        {{"2 planos, sem ruído", true, 0, 0, 1}, true},
        {{"2 planos, 1 % e 0,5°, 2 leituras", true, 0.01, 0.5, 2}, true},
        {{"2 planos, 1 % e 0,5°, 10 leituras", true, 0.01, 0.5, 10}, true},
        {{"2 planos, 1 % e 1°, 10 leituras", true, 0.01, 1, 10}, true},
        {{"2 planos, 3 % e 3°, 10 leituras", true, 0.03, 3, 10}, true},
        {{"1 plano, sem ruído", false, 0, 0, 1}, true},
        {{"1 plano, 1 % e 0,5°, 2 leituras", false, 0.01, 0.5, 2}, true},
        {{"1 plano, 3 % e 3°, 10 leituras", false, 0.03, 3, 10}, true},
        {{"2 planos, 1 % e 0,5°, 1 leitura", true, 0.01, 0.5, 1}, false},
        {{"2 planos, 3 % e 3°, 1 leitura", true, 0.03, 3, 1}, false},
    };
    // Chance of a reduction below 90 % as the assessment gave it, in bins of 10 %, against the
    // share of those calibrations that really fell below 90 %.
    std::array<int, 10> previstas{}, caidas{};
    std::array<double, 10> somaChance{};
    for (const bool provaVariada : {false, true}) {
        // Every calibration with a known spread of this way of choosing the trial mass, both seeds:
        // its chance and whether it fell below 90 % (1), reached 95 % (2) or neither (0).
        std::vector<std::pair<double, int>> chances;
        for (const std::uint64_t semente : {std::uint64_t{20240521}, std::uint64_t{97531}}) {
            std::printf("Aviso de \"Finalizar\" contra a URR real da primeira correção (%d rotores por linha, semente %llu,\n"
                        "peso de prova %s)\n",
                        rotores, static_cast<unsigned long long>(semente),
                        provaVariada ? "de 1/20 a 1 vez o maior desbalanceamento" : "de metade do maior desbalanceamento");
            std::printf("%-38s %6s %9s %6s %9s   %15s   %15s\n", "cenário", "URR<90", "avisadas", "URR>=95",
                        "indevidas", "limite 5 %", "limite 20 %");
            TContagemAviso total;
            for (const TCenarioAviso& ca : cenarios) {
                const TCenario& c = ca.Cenario;
                std::mt19937_64 gerador(semente);
                TContagemAviso conta;
                int falhas = 0;
                for (int i = 0; i < rotores; ++i) {
                    const TRotorAleatorio r = Sorteia(gerador, c.DoisPlanos, provaVariada);
                    TBancada b(r, c, semente * 7919 + static_cast<std::uint64_t>(i));
                    if (!b.Calibra()) {
                        ++falhas;
                        continue;
                    }
                    const TQualidadeCalibracao& q = b.Qualidade();
                    const double chance = q.ChanceUrrBaixa;
                    const bool baixa = q.UrrEsperado < UrrMinimaAceita;
                    const std::array<bool, 3> aviso{q.Aviso, baixa || chance > 5, baixa || chance > 20};
                    const double urr = b.Corrige();
                    for (std::size_t k = 0; k < 3; ++k) {
                        conta.RuinsAvisadas[k] += urr < 90 && aviso[k];
                        conta.BoasAvisadas[k] += urr >= 95 && aviso[k];
                    }
                    conta.Ruins += urr < 90;
                    conta.Boas += urr >= 95;
                    if (ca.DispersaoConhecida) {
                        chances.emplace_back(chance, urr < 90 ? 1 : urr >= 95 ? 2 : 0);
                        const auto faixa = static_cast<std::size_t>(std::clamp(static_cast<int>(chance / 10), 0, 9));
                        ++previstas[faixa];
                        somaChance[faixa] += chance;
                        caidas[faixa] += urr < 90;
                    }
                }
                char fim[64] = "";
                if (falhas > 0)
                    std::snprintf(fim, sizeof fim, "  (%d sem calibração)", falhas);
                if (!ca.DispersaoConhecida)
                    std::snprintf(fim + std::strlen(fim), sizeof fim - std::strlen(fim), "  (dispersão desconhecida)");
                ImprimeContagem(c.Nome, conta, fim);
                if (ca.DispersaoConhecida)
                    total.Soma(conta);
            }
            ImprimeContagem("total com dispersão conhecida", total, "   (metas: >= 95 % e <= 5 %)");
            std::printf("\n");
        }
        // The best any limit of chance could do on these very calibrations, chosen after the fact:
        // warn the calibrations of highest chance until 95 % of those below 90 % are warned, and
        // count the good ones warned on the way.
        std::stable_sort(chances.begin(), chances.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        const auto ruins = std::count_if(chances.begin(), chances.end(), [](const auto& c) { return c.second == 1; });
        const auto boas = std::count_if(chances.begin(), chances.end(), [](const auto& c) { return c.second == 2; });
        long avisadasRuins = 0, avisadasBoas = 0;
        double limite = 100;
        for (const auto& [chance, classe] : chances) {
            if (avisadasRuins >= 0.95 * static_cast<double>(ruins))
                break;
            avisadasRuins += classe == 1;
            avisadasBoas += classe == 2;
            limite = chance;
        }
        std::printf("Peso de prova %s, as duas sementes: o melhor limite de chance escolhido depois (%.2f %%)\n"
                    "avisa 95 %% das calibrações abaixo de 90 %% e %.1f %% das de 95 %% ou mais\n\n",
                    provaVariada ? "de 1/20 a 1 vez" : "de metade", limite,
                    Parte(static_cast<int>(avisadasBoas), static_cast<int>(boas)));
    }
    std::printf("Chance de URR < 90 %% dada por \"Finalizar\" contra a parte que ficou abaixo de 90 %%\n"
                "(todas as linhas com dispersão conhecida acima)\n");
    std::printf("%-12s %10s %12s %12s\n", "chance", "calibrações", "chance média", "abaixo de 90");
    for (std::size_t f = 0; f < previstas.size(); ++f) {
        if (previstas[f] == 0)
            continue;
        std::printf("%3zu–%3zu %%   %10d %11.1f%% %11.1f%%\n", f * 10, f * 10 + 10, previstas[f],
                    somaChance[f] / previstas[f], Parte(caidas[f], previstas[f]));
    }
    std::printf("\n");
}

void BM_CalibracaoPorRegistros(benchmark::State& state)
{
    std::mt19937_64 gerador(7);
    const TCenario c{"", true, 0.01, 1, static_cast<int>(state.range(0))};
    const TRotorAleatorio r = Sorteia(gerador, true);
    for (auto _ : state) {
        TBancada b(r, c, 1);
        benchmark::DoNotOptimize(b.Calibra());
    }
    state.SetLabel("calibração de dois planos inteira, registros do simulador");
}
BENCHMARK(BM_CalibracaoPorRegistros)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDialogosTeste dialogos;   // finishing may ask or tell; nobody is at the screen here
    TFormatoLocalTemporario formato(FormatoEnUS());
    int rotores = 200;
    if (const QByteArray n = qgetenv("VX520_URR_ROTORES"); !n.isEmpty())
        rotores = std::max(2, n.toInt());
    ImprimeTabela(rotores);
    int rotoresAviso = 1000;
    if (const QByteArray n = qgetenv("VX520_AVISO_ROTORES"); !n.isEmpty())
        rotoresAviso = std::max(2, n.toInt());
    ImprimeAvisos(rotoresAviso);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
