#pragma once

#include "ISO1940.h"
#include "Solucao.h"

#include <complex>

// State of the two-plane solver, kept between calls: the inverse influence matrix, the target
// (the negated vectors to cancel) and the work values of the last solve. Zero before the first
// calibration, so every solve then yields masses 0 at the trial-mass angles.
struct TCoeficientes
{
    std::complex<double> inv11, inv12, inv21, inv22;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    std::complex<double> Det;
    double D = 0;
    std::complex<double> W1, W2;
    double k1 = 0, k2 = 0;
    double Theta1 = 0, Theta2 = 0;
};

// Builds the inverse influence matrix from the three calibration runs, takes the run without
// trial mass as the target and solves. A determinant of exactly 0 leaves every state and value
// as it was and reports CalibracaoDegenerada.
TResultadoSolucao CalculaCoeficientes(TCoeficientes& coeficientes, const TDadosCalibracao& dados,
                                      TValoresBalanceamento& valores, const TISO1940& iso);

// Takes the given vectors of plane 1 and plane 2 as the target and solves with the stored matrix.
TResultadoSolucao CorrecaoDoisPlanos(TCoeficientes& coeficientes, TVetor v1, TVetor v2,
                                     const TDadosCalibracao& dados, TValoresBalanceamento& valores,
                                     const TISO1940& iso);

// Solves the stored target with the stored matrix and writes the Final values of both planes.
TResultadoSolucao ResolveDoisPlanos(TCoeficientes& coeficientes, const TDadosCalibracao& dados,
                                    TValoresBalanceamento& valores, const TISO1940& iso);
