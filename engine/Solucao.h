#pragma once

#include "Geral.h"

#include <array>

// The calibration window's values as the solvers read them, named after its fields. Amplitudes in
// the interface's unit, phases and angles in degrees, masses in the trial-mass unit, radii in mm.
struct TDadosCalibracao
{
    // Run without trial mass, with the trial mass in plane 1, with it in plane 2.
    double A1SM = 0, F1SM = 0, A2SM = 0, F2SM = 0;
    double A1M1 = 0, F1M1 = 0, A2M1 = 0, F2M1 = 0;
    double A1M2 = 0, F1M2 = 0, A2M2 = 0, F2M2 = 0;

    // Trial masses of plane 1 and plane 2: mass, angle, radius.
    double PesoM1 = 0, AnguloM1 = 0, RaioM1 = 0;
    double PesoM2 = 0, AnguloM2 = 0, RaioM2 = 0;

    int Mancal = 1;                 // bearing of a one-plane balance, 1 or 2

    // Correction radius of each plane's vector meter (FRaioC); 0 means not set.
    float RaioC1 = 0;
    float RaioC2 = 0;

    double PesoM(int plano) const { return plano == 1 ? PesoM1 : PesoM2; }
    double AnguloM(int plano) const { return plano == 1 ? AnguloM1 : AnguloM2; }
    double RaioM(int plano) const { return plano == 1 ? RaioM1 : RaioM2; }
    float RaioC(int plano) const { return plano == 1 ? RaioC1 : RaioC2; }
};

enum class TStatusSolucao {
    Ok,
    // A correction above 1e10 in a plane: the window shows "Verifique se os valores dos vetores
    // estão coerentes!". Phases and Gramas/Fase.Final are already updated.
    VetoresIncoerentes,
    // The trial masses changed nothing measurable (determinant or effect exactly 0), or no
    // calibration exists yet: nothing was changed.
    CalibracaoDegenerada,
    // One plane: trial mass not above 0 or trial angle outside -360..360; nothing was changed.
    DadosInvalidos,
};

// What one plane's vector meter must show after a solve; unset parts stay as they are.
struct TIndicacaoMedidor
{
    bool DefinePhase = false;
    float Phase = 0;
    bool DefineAmplitude = false;
    float Amplitude = 0;
};

struct TResultadoSolucao
{
    TStatusSolucao Status = TStatusSolucao::Ok;
    std::array<TIndicacaoMedidor, 2> Medidores;  // index 0 plane 1, index 1 plane 2

    TIndicacaoMedidor& Medidor(int plano) { return Medidores[static_cast<std::size_t>(plano - 1)]; }
    const TIndicacaoMedidor& Medidor(int plano) const { return Medidores[static_cast<std::size_t>(plano - 1)]; }
};
