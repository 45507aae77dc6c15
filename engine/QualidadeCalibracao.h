#pragma once

#include "Solucao.h"

#include <array>

// How well one mean reading of a calibration run is known.
struct TIncertezaLeitura
{
    double Dispersao = 0;  // spread of the readings around their mean (DispersaoMedia), amplitude unit
    int Leituras = 0;      // readings in the average; below 2 the spread is unknown
};

// The uncertainty of the six mean readings of a calibration: run 0 without trial mass, run 1 with
// the mass in plane 1, run 2 with it in plane 2; plane 1 or 2. The noise of one reading is taken
// per plane from the spreads of all its runs together (the same sensor at the same speed), so two
// readings per average already give a usable figure. A reading that did not come from the
// interface (typed, read from a file) counts with the fields' resolution alone, and so does a
// plane none of whose averages held two readings.
struct TIncertezasCalibracao
{
    std::array<std::array<TIncertezaLeitura, 2>, 3> Leitura{};

    TIncertezaLeitura& operator()(int corrida, int plano)
    {
        return Leitura[static_cast<std::size_t>(corrida)][static_cast<std::size_t>(plano - 1)];
    }
    const TIncertezaLeitura& operator()(int corrida, int plano) const
    {
        return Leitura[static_cast<std::size_t>(corrida)][static_cast<std::size_t>(plano - 1)];
    }
};

// Why a calibration is not to be trusted; the first that applies is named.
enum class TMotivoAviso {
    Nenhum,
    EfeitoPequeno,      // a trial mass moved its plane's vector by less than 30 %
    PlanosParecidos,    // the two trial masses moved the two planes almost alike
    EfeitoIncerto,      // the trial effect hardly stands out from the spread and resolution of the readings
};

// Limits of the warning given before a calibration is used: it is given when the first correction
// is expected to remove less than 90 % of the unbalance, or when the chance that it removes less
// than 90 % is above 10 %.
inline constexpr double UrrMinimaAceita = 90;        // first-correction reduction, %
inline constexpr double ChanceUrrBaixaAceita = 10;   // chance of a reduction below UrrMinimaAceita, %
// A trial effect on its own plane below this share of the run without mass is named as the reason
// of a warning, and the trial mass that would reach it is suggested. It does not warn by itself: a
// small effect read cleanly can still give a good calibration.
inline constexpr double EfeitoProvaMinimo = 30;
// Above this condition number of the column-normalised influence matrix (the two effects within
// about 37° of each other, or far apart in size on one plane), a poor expected reduction is put
// down to the planes rather than to the readings.
inline constexpr double CondicionamentoParecido = 3;

struct TQualidadeCalibracao
{
    bool Valida = false;                  // false: the trial masses changed nothing; nothing to assess
    bool DoisPlanos = true;
    int Mancal = 1;                       // the bearing of a one-plane calibration
    // Per plane (index 0 plane 1): the change of the plane's vector by its own trial mass, in % of
    // the run without trial mass, and the same change over its standard uncertainty (spread of the
    // readings and resolution of the fields). 0 for a plane not in use.
    std::array<double, 2> EfeitoProva{};
    std::array<double, 2> EfeitoSobreIncerteza{};
    // Condition number of the influence matrix with each trial mass's effect scaled to length 1:
    // 1 when the two effects are perpendicular, growing without bound as they become parallel.
    // 1 for one plane.
    double Condicionamento = 1;
    // Unbalance reduction of the first correction, % (expected value and 5th percentile).
    double UrrEsperado = 100;
    double UrrP5 = 100;
    // The chance, %, that the first correction removes less than 90 % of the unbalance.
    double ChanceUrrBaixa = 0;
    // The trial mass (unit of the trial-mass field) that would give a 30 % effect on its plane.
    std::array<double, 2> PesoSugerido{};
    bool Aviso = false;
    TMotivoAviso Motivo = TMotivoAviso::Nenhum;
    int PlanoFraco = 0;                   // 1 or 2; 0 when both planes are named
};

// The quality of a calibration from what it holds: the six vector fields, the trial masses and
// the uncertainty of each reading. Warns when the expected reduction is below 90 % or the chance of
// less than 90 % is above 10 %. Deterministic: the same calibration always gives the same
// assessment.
TQualidadeCalibracao AvaliaCalibracao(const TDadosCalibracao& dados, bool doisPlanos,
                                      const TIncertezasCalibracao& incertezas);

// Resolution of an amplitude field holding the value: the step of its last decimal as FormataValor
// shows it (0.01 from 0.01 to 100, 1 above 100, finer below).
double PassoAmplitude(double amplitude);
