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
// the mass in plane 1, run 2 with it in plane 2; plane 1 or 2. A reading whose spread is unknown
// (typed, read from a file, one reading per average) counts with the fields' resolution alone.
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

// Limits of the warning given before a calibration is used.
inline constexpr double UrrMinimaAceita = 90;      // expected first-correction reduction, %
inline constexpr double EfeitoProvaMinimo = 30;    // trial effect on its own plane, % of the run without mass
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
    // The trial mass (unit of the trial-mass field) that would give a 30 % effect on its plane.
    std::array<double, 2> PesoSugerido{};
    bool Aviso = false;
    TMotivoAviso Motivo = TMotivoAviso::Nenhum;
    int PlanoFraco = 0;                   // 1 or 2; 0 when both planes are named
};

// The quality of a calibration from what it holds: the six vector fields, the trial masses and
// the uncertainty of each reading. Warns when the expected reduction is below 90 % or a trial
// effect below 30 %. Deterministic: the same calibration always gives the same assessment.
TQualidadeCalibracao AvaliaCalibracao(const TDadosCalibracao& dados, bool doisPlanos,
                                      const TIncertezasCalibracao& incertezas);

// Resolution of an amplitude field holding the value: the step of its last decimal as FormataValor
// shows it (0.01 from 0.01 to 100, 1 above 100, finer below).
double PassoAmplitude(double amplitude);
