#pragma once

#include <cassert>
#include <cstdint>
#include <stdexcept>
#include <string>

// π at the extended precision the arithmetic of the station was specified with.
inline constexpr long double PiEstendido = 3.14159265358979323846264338327950288L;

// A vector in polar form: amplitude (or a mass, for a correction) and phase in degrees.
struct TVetor
{
    float Amp = 0;
    float Fase = 0;
};
static_assert(sizeof(TVetor) == 8);

// The running vector average of one plane. All zero means empty.
struct TVetorMedio
{
    TVetor Vin;          // the reading being added; AcumulaMedia leaves its phase in radians
    TVetor Media;        // the current mean (phase 0..360)
    float SomaCos = 0;
    float SomaSen = 0;
    // The readings' summed squared distance from their running mean (x and y together), updated
    // with each reading by Welford's rule so that a small spread survives single precision next to a
    // large mean. It is what DispersaoMedia reads; the mean never uses it.
    float AmpCos = 0;
    float AmpSen = 0;    // part of the record, never used
    float MediaCos = 0;
    float MediaSen = 0;
};
static_assert(sizeof(TVetorMedio) == 40);

// Two floats indexed by plane number, 1 or 2 (bearing 1 or 2 in a one-plane balance).
struct TParPlanos
{
    float Valor[2] = {0, 0};

    float& operator[](int plano)
    {
        assert(plano == 1 || plano == 2);
        return Valor[plano - 1];
    }
    float operator[](int plano) const
    {
        assert(plano == 1 || plano == 2);
        return Valor[plano - 1];
    }
};

// One quantity of both planes at three moments of a balancing job.
struct TValores
{
    TParPlanos Inicial;
    TParPlanos Final;
    TParPlanos Ideal;
};
static_assert(sizeof(TValores) == 24);

// The four records the main window keeps: correction mass, unbalance (g.mm), quality G (mm/s)
// and correction angle (degrees).
struct TValoresBalanceamento
{
    TValores Gramas;
    TValores gmm;
    TValores ISOG;
    TValores Fase;
};

// The highest speed a station can report or be given as reference, rpm. Anything faster is a
// corrupt record or file: it is refused before it reaches an integer or a verdict.
inline constexpr double RotacaoMaxima = 1.0e6;

// True for a speed the station can have: finite, 0 (stopped) up to RotacaoMaxima.
inline bool RotacaoValida(double rpm)
{
    return rpm >= 0 && rpm <= RotacaoMaxima;
}

double GrausParaRad(double graus);
double ComponenteX(double amp, double anguloRad);
double ComponenteY(double amp, double anguloRad);

// One step of 360 towards 0..360: 360 stays 360, 720 gives 360, -90 gives 270.
double NormalizaAngulo(double graus);

// A − B, every intermediate held in a 4-byte float. SubtraiVetor(A, A) is (0, 90).
TVetor SubtraiVetor(TVetor a, TVetor b);

// The one way numbers are shown: 4 to 0 decimals chosen by magnitude, with the given separator.
std::string FormataValor(double valor, char separadorDecimal);

// A division of the averager failed (no readings counted, or a result that is not finite).
class EErroMedia : public std::domain_error
{
public:
    using std::domain_error::domain_error;
};

// Progress of the current averages, shared by the intake and the calibration.
struct TContadoresMedia
{
    std::int32_t ContaMedias = 0;  // readings in the current averages; the divisor of the mean
    std::int32_t ContaIgnora = 0;  // ticks of the timer that holds readings back
    bool MediaConcluida = false;   // the average is complete and its result was handled
};

// Adds media.Vin as the contaMedias-th reading and returns the new mean (also left in
// media.Media). The caller stores the reading and counts it first. Throws EErroMedia when
// contaMedias is not positive or the mean is not finite.
TVetor AcumulaMedia(TVetorMedio& media, std::int32_t contaMedias);

// Spread of the readings of an average around their vector mean: the root mean square of their
// distances from it, in the amplitude's unit (population form, divided by the number of readings).
// 0 for fewer than two readings: one reading says nothing of the noise.
double DispersaoMedia(const TVetorMedio& media, std::int32_t contaMedias);

// Empties both averages and the counters; returns the average label's new text ("Media 0/10").
std::string ZeraMedias(TVetorMedio& p1, TVetorMedio& p2, TContadoresMedia& contadores,
                       std::uint8_t medias);
