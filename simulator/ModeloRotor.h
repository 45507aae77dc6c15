#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

// Vibration of one plane as the interface reports it: amplitude in the interface's unit and
// phase in degrees, 0 up to (not including) 360.
struct TVibracaoPlano
{
    double Amplitude = 0;
    double Fase = 0;
};

// One reading of the simulated interface.
struct TLeituraRotor
{
    std::array<TVibracaoPlano, 2> Planos;  // index 0 plane 1, index 1 plane 2
    double Rotacao = 0;                    // rpm
    bool Estavel = false;                  // the speed has settled: an E record, else a G record

    const TVibracaoPlano& Plano(int plano) const { return Planos.at(static_cast<std::size_t>(plano - 1)); }
};

// A mass fixed to the rotor: grams at an angle (degrees, growing like the phases) and a radius (mm).
struct TMassaRotor
{
    int Plano = 1;
    double Gramas = 0;
    double AnguloGraus = 0;
    double RaioMm = 0;
};

// The rotor's constants. Vectors are complex numbers A·cos φ + i·A·sin φ, φ in degrees, the
// balancing engine's convention, so its solvers cancel the unbalance simulated here.
struct TParametrosRotor
{
    std::array<std::complex<double>, 2> Desbalanceamento;  // g.mm per plane
    // Influencia[v][m]: vibration of plane v+1 per g.mm in plane m+1 at RotacaoNominal; its
    // argument is the phase lag of the response (negative: the vibration lags the heavy spot).
    std::array<std::array<std::complex<double>, 2>, 2> Influencia;
    std::array<std::complex<double>, 2> Batimento;  // run-out: read at any speed, masses do not move it
    double RotacaoNominal = 2400;       // rpm at which Influencia holds
    double Aceleracao = 600;            // rpm per second, up and down
    double TempoEstabilizacao = 1.5;    // seconds at the target speed before it counts as stable

    // A believable two-plane rotor: a few units of vibration per plane, cross effects about a
    // third of the direct ones, trial masses of 10 g at 100 mm moving the readings clearly.
    static TParametrosRotor Padrao();
};

// Standard deviations of the reading noise.
struct TParametrosRuido
{
    double AmplitudeRelativa = 0.01;  // fraction of the amplitude
    double FaseGraus = 0.5;
    double RotacaoRpm = 1.0;          // only while the speed is stable
};

// The simulated rotor: unbalance, influence of masses on each plane, speed ramp and noise.
// Time only moves through Avanca, so tests drive it step by step. No I/O.
class TModeloRotor
{
public:
    explicit TModeloRotor(const TParametrosRotor& parametros = TParametrosRotor::Padrao());

    // A·cos φ + i·A·sin φ with φ in degrees.
    static std::complex<double> Polar(double amplitude, double faseGraus);
    // Amplitude and phase (0 ≤ phase < 360) of a vector.
    static TVibracaoPlano Vetor(std::complex<double> v);

    const TParametrosRotor& Parametros() const { return FParametros; }
    void DefineDesbalanceamento(int plano, double gmm, double anguloGraus);
    void DefineInfluencia(int planoVibracao, int planoMassa, double porGmm, double faseGraus);
    void DefineBatimento(int plano, double amplitude, double faseGraus);
    void DefineRotacaoNominal(double rpm);

    // Adds m·r·e^{iθ} to the plane's unbalance. Throws std::invalid_argument for a plane other
    // than 1 or 2, or a mass or radius that is negative or not finite.
    void AdicionaMassa(int plano, double gramas, double anguloGraus, double raioMm);
    // Removes the masses of a plane (0: of both planes); returns how many were removed.
    int RemoveMassas(int plano = 0);
    const std::vector<TMassaRotor>& Massas() const { return FMassas; }
    // Initial unbalance plus the masses added, in g.mm.
    std::complex<double> Desbalanceamento(int plano) const;

    // Sets the speed to reach at the ramp's rate; the speed settles TempoEstabilizacao after.
    void DefineRotacao(double rpm);
    // Puts the rotor at this speed at once, already stable (0 stops it).
    void FixaRotacao(double rpm);
    // Runs the rotor down to rest at the ramp's rate.
    void Para() { DefineRotacao(0); }
    void Avanca(double segundos);
    double Rotacao() const { return FRotacao; }
    double RotacaoAlvo() const { return FAlvo; }
    bool Girando() const { return FRotacao > 0; }
    bool Estavel() const;

    // Noise on amplitude, phase and speed, drawn from a generator seeded with semente: the same
    // seed gives the same readings.
    void DefineRuido(const TParametrosRuido& ruido, std::uint64_t semente);
    void DesligaRuido() { FRuidoLigado = false; }
    bool RuidoLigado() const { return FRuidoLigado; }

    // Complex vibration of a plane at the present speed, without noise.
    std::complex<double> Vibracao(int plano) const;
    TLeituraRotor LeituraIdeal() const;
    // The reading with noise when it is on; every call draws new noise.
    TLeituraRotor Leitura();

private:
    static std::size_t Indice(int plano);
    double Normal();

    TParametrosRotor FParametros;
    std::vector<TMassaRotor> FMassas;
    double FRotacao = 0;
    double FAlvo = 0;
    double FTempoNoAlvo = 0;
    bool FRuidoLigado = false;
    TParametrosRuido FRuido;
    std::mt19937_64 FGerador;
};
