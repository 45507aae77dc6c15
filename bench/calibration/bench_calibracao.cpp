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
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <random>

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
// table, or (provaVariada) anything from a twentieth of it to all of it; "por <30 %" counts the
// needless warnings given for a trial effect below 30 % alone; "av. p5" and "ind. p5" the same two
// shares for a stricter rule that also warns when the 5th percentile is below 90 %. Two seeds: the limits of the
// assessment were not fitted to either.
void ImprimeAvisos(int rotores, bool provaVariada)
{
    struct TCenarioAviso
    {
        TCenario Cenario;
        bool DispersaoConhecida;   // more than one reading per average
    };
    const TCenarioAviso cenarios[] = {
        {{"2 planos, sem ruído", true, 0, 0, 1}, true},
        {{"2 planos, 1 % e 1°, 10 leituras", true, 0.01, 1, 10}, true},
        {{"2 planos, 3 % e 3°, 10 leituras", true, 0.03, 3, 10}, true},
        {{"1 plano, sem ruído", false, 0, 0, 1}, true},
        {{"1 plano, 3 % e 3°, 10 leituras", false, 0.03, 3, 10}, true},
        {{"2 planos, 3 % e 3°, 1 leitura", true, 0.03, 3, 1}, false},
    };
    for (const std::uint64_t semente : {std::uint64_t{20240521}, std::uint64_t{97531}}) {
        std::printf("Aviso de \"Finalizar\" contra a URR real da primeira correção (%d rotores por linha, semente %llu,\n"
                    "peso de prova %s)\n",
                    rotores, static_cast<unsigned long long>(semente),
                    provaVariada ? "de 1/20 a 1 vez o maior desbalanceamento" : "de metade do maior desbalanceamento");
        std::printf("%-34s %8s %10s %8s %10s %10s %10s %10s %6s\n", "cenário", "URR<90", "avisadas", "URR>=95",
                    "indevidas", "por <30 %", "av. p5", "ind. p5", "falhas");
        int ruins = 0, ruinsAvisadas = 0, boas = 0, boasAvisadas = 0;
        for (const TCenarioAviso& ca : cenarios) {
            const TCenario& c = ca.Cenario;
            std::mt19937_64 gerador(semente);
            int r90 = 0, r90Avisadas = 0, r90P5 = 0, b95 = 0, b95Avisadas = 0, b95PorEfeito = 0, b95P5 = 0, falhas = 0;
            for (int i = 0; i < rotores; ++i) {
                const TRotorAleatorio r = Sorteia(gerador, c.DoisPlanos, provaVariada);
                TBancada b(r, c, semente * 7919 + static_cast<std::uint64_t>(i));
                if (!b.Calibra()) {
                    ++falhas;
                    continue;
                }
                const bool aviso = b.Qualidade().Aviso;
                // The stricter rule, for comparison: warn as soon as the 5th percentile is below 90 %.
                const bool avisoP5 = aviso || b.Qualidade().UrrP5 < UrrMinimaAceita;
                const double urr = b.Corrige();
                if (urr < 90) {
                    ++r90;
                    r90Avisadas += aviso;
                    r90P5 += avisoP5;
                } else if (urr >= 95) {
                    ++b95;
                    b95Avisadas += aviso;
                    b95PorEfeito += aviso && b.Qualidade().Motivo == TMotivoAviso::EfeitoPequeno;
                    b95P5 += avisoP5;
                }
            }
            const auto parte = [](int a, int n) { return n > 0 ? 100.0 * a / n : 0.0; };
            std::printf("%-34s %8d %9.1f%% %8d %9.1f%% %9.1f%% %9.1f%% %9.1f%% %6d%s\n", c.Nome, r90,
                        parte(r90Avisadas, r90), b95, parte(b95Avisadas, b95), parte(b95PorEfeito, b95),
                        parte(r90P5, r90), parte(b95P5, b95), falhas, ca.DispersaoConhecida ? "" : "  (dispersão desconhecida)");
            if (ca.DispersaoConhecida) {
                ruins += r90;
                ruinsAvisadas += r90Avisadas;
                boas += b95;
                boasAvisadas += b95Avisadas;
            }
        }
        std::printf("%-34s %8d %9.1f%% %8d %9.1f%%   (metas: >= 95 %% e <= 5 %%)\n\n",
                    "total com dispersão conhecida", ruins, boas > 0 || ruins > 0 ? 100.0 * ruinsAvisadas / std::max(1, ruins) : 0.0,
                    boas, 100.0 * boasAvisadas / std::max(1, boas));
    }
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
    ImprimeAvisos(rotoresAviso, false);
    ImprimeAvisos(rotoresAviso, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
