/*
 * Simulates a two-plane rotor with complex vectors. Each plane's vibration is (speed / nominal
 * speed)² times the influence-weighted sum of both planes' unbalance, which is the initial
 * unbalance plus the added masses, plus a run-out that does not scale with speed. Speed moves
 * toward a target only when Avanca is called, at a fixed ramp rate, and counts as stable after a
 * settling time. Leitura adds noise on top of LeituraIdeal from a seeded 64-bit Mersenne Twister
 * through Box-Muller.
 */
#include "ModeloRotor.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

TParametrosRotor TParametrosRotor::Padrao()
{
    TParametrosRotor p;
    // Example: a trial mass of 10 g at 100 mm is 1000 g.mm, which at nominal speed moves plane 1
    // by 2.0 units through the direct influence of 0.0020.
    p.Desbalanceamento = {TModeloRotor::Polar(1800, 40), TModeloRotor::Polar(1300, 215)};
    p.Influencia = {{{TModeloRotor::Polar(0.0020, -25), TModeloRotor::Polar(0.0007, -60)},
                     {TModeloRotor::Polar(0.0006, -50), TModeloRotor::Polar(0.0018, -35)}}};
    p.Batimento = {0.0, 0.0};
    return p;
}

TModeloRotor::TModeloRotor(const TParametrosRotor& parametros)
    : FParametros(parametros)
{
}

std::complex<double> TModeloRotor::Polar(double amplitude, double faseGraus)
{
    return std::polar(amplitude, faseGraus * std::numbers::pi / 180.0);
}

TVibracaoPlano TModeloRotor::Vetor(std::complex<double> v)
{
    // std::arg lies in (-180°, 180°]; -90° becomes 270°. The second check catches a tiny negative
    // angle whose sum with 360 rounds to exactly 360.
    double fase = std::arg(v) * 180.0 / std::numbers::pi;
    if (fase < 0)
        fase += 360;
    if (fase >= 360)
        fase -= 360;
    return {std::abs(v), fase};
}

std::size_t TModeloRotor::Indice(int plano)
{
    if (plano != 1 && plano != 2)
        throw std::invalid_argument("the plane must be 1 or 2");
    // Plane 1 maps to index 0 and plane 2 to index 1; any other plane throws before an array is
    // touched.
    return static_cast<std::size_t>(plano - 1);
}

void TModeloRotor::DefineDesbalanceamento(int plano, double gmm, double anguloGraus)
{
    FParametros.Desbalanceamento[Indice(plano)] = Polar(gmm, anguloGraus);
}

void TModeloRotor::DefineInfluencia(int planoVibracao, int planoMassa, double porGmm, double faseGraus)
{
    FParametros.Influencia[Indice(planoVibracao)][Indice(planoMassa)] = Polar(porGmm, faseGraus);
}

void TModeloRotor::DefineBatimento(int plano, double amplitude, double faseGraus)
{
    FParametros.Batimento[Indice(plano)] = Polar(amplitude, faseGraus);
}

void TModeloRotor::DefineRotacaoNominal(double rpm)
{
    if (!(rpm > 0) || !std::isfinite(rpm))
        throw std::invalid_argument("the nominal speed must be positive");
    FParametros.RotacaoNominal = rpm;
}

void TModeloRotor::AdicionaMassa(int plano, double gramas, double anguloGraus, double raioMm)
{
    // The call is made only to check the plane, so a bad plane throws before anything is stored.
    Indice(plano);
    if (!std::isfinite(gramas) || !std::isfinite(anguloGraus) || !std::isfinite(raioMm) || gramas < 0
        || raioMm < 0)
        throw std::invalid_argument("mass, angle and radius must be numbers, mass and radius not negative");
    FMassas.push_back({plano, gramas, anguloGraus, raioMm});
}

int TModeloRotor::RemoveMassas(int plano)
{
    // Plane 0 skips the check and matches every mass.
    if (plano != 0)
        Indice(plano);
    const auto antes = FMassas.size();
    std::erase_if(FMassas, [plano](const TMassaRotor& m) { return plano == 0 || m.Plano == plano; });
    return static_cast<int>(antes - FMassas.size());
}

std::complex<double> TModeloRotor::Desbalanceamento(int plano) const
{
    std::complex<double> total = FParametros.Desbalanceamento[Indice(plano)];
    for (const TMassaRotor& m : FMassas)
        if (m.Plano == plano)
            total += Polar(m.Gramas * m.RaioMm, m.AnguloGraus);
    return total;
}

void TModeloRotor::DefineRotacao(double rpm)
{
    if (!(rpm >= 0) || !std::isfinite(rpm))
        throw std::invalid_argument("the speed must be a number not below 0");
    // The settling time restarts only when the target changes, so repeating the same speed keeps a
    // stable rotor stable.
    if (rpm != FAlvo)
        FTempoNoAlvo = 0;
    FAlvo = rpm;
}

void TModeloRotor::FixaRotacao(double rpm)
{
    DefineRotacao(rpm);
    FRotacao = rpm;
    // With the settling time already counted as elapsed, Estavel is true at once for any speed
    // above 0.
    FTempoNoAlvo = FParametros.TempoEstabilizacao;
}

void TModeloRotor::Avanca(double segundos)
{
    if (!(segundos > 0))
        return;
    // Example: at 0 rpm with target 600, a rate of 600 rpm/s and 1.5 s, the step of 900 covers the
    // 600 needed. The target is reached after 1 s, and the remaining 0.5 s counts toward settling.
    const double passo = FParametros.Aceleracao * segundos;
    if (FRotacao == FAlvo) {
        FTempoNoAlvo += segundos;
        return;
    }
    const double falta = std::abs(FAlvo - FRotacao);
    if (passo >= falta) {
        FRotacao = FAlvo;
        FTempoNoAlvo = segundos - falta / FParametros.Aceleracao;
    } else {
        FRotacao += FAlvo > FRotacao ? passo : -passo;
    }
}

bool TModeloRotor::Estavel() const
{
    // A stopped rotor is never stable, even at a target of 0.
    return FRotacao > 0 && FRotacao == FAlvo && FTempoNoAlvo >= FParametros.TempoEstabilizacao;
}

void TModeloRotor::DefineRuido(const TParametrosRuido& ruido, std::uint64_t semente)
{
    FRuido = ruido;
    FGerador.seed(semente);
    FRuidoLigado = true;
}

std::complex<double> TModeloRotor::Vibracao(int plano) const
{
    const std::size_t v = Indice(plano);
    // The response grows with the square of the speed: at 1200 rpm with a nominal speed of 2400
    // the factor is 0.25, while run-out is added unscaled.
    const double escala = std::pow(FRotacao / FParametros.RotacaoNominal, 2);
    const auto& h = FParametros.Influencia[v];
    return escala * (h[0] * Desbalanceamento(1) + h[1] * Desbalanceamento(2)) + FParametros.Batimento[v];
}

TLeituraRotor TModeloRotor::LeituraIdeal() const
{
    TLeituraRotor leitura;
    leitura.Planos = {Vetor(Vibracao(1)), Vetor(Vibracao(2))};
    leitura.Rotacao = FRotacao;
    leitura.Estavel = Estavel();
    return leitura;
}

// Box-Muller over the generator's raw output: std::normal_distribution differs between standard
// libraries, and a seed must give the same readings wherever the simulator is built.
double TModeloRotor::Normal()
{
    constexpr double escala = 1.0 / 9007199254740992.0;  // 2^-53
    // The top 53 bits give a uniform value; adding 1 moves u1 into (0, 1], so the logarithm stays
    // finite.
    const double u1 = (static_cast<double>(FGerador() >> 11) + 1.0) * escala;  // never 0
    const double u2 = static_cast<double>(FGerador() >> 11) * escala;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

TLeituraRotor TModeloRotor::Leitura()
{
    TLeituraRotor leitura = LeituraIdeal();
    if (!FRuidoLigado)
        return leitura;
    for (TVibracaoPlano& p : leitura.Planos) {
        p.Amplitude = std::max(0.0, p.Amplitude * (1.0 + FRuido.AmplitudeRelativa * Normal()));
        // The phase noise goes through a unit vector so the result wraps back into 0 ≤ phase <
        // 360.
        p.Fase = Vetor(Polar(1, p.Fase + FRuido.FaseGraus * Normal())).Fase;
    }
    // This draw happens even when the reading is not stable, so every call uses five draws and a
    // seed gives the same sequence whatever the speed state.
    const double ruidoRotacao = FRuido.RotacaoRpm * Normal();
    if (leitura.Estavel)
        leitura.Rotacao = std::max(0.0, leitura.Rotacao + ruidoRotacao);
    return leitura;
}
