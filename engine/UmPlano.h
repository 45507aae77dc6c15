#pragma once

#include "ISO1940.h"
#include "Solucao.h"

// State of the one-plane solver, kept between calls; all 4-byte floats, zero before the first
// calibration (E = 0 means there is none).
struct TEfeitoUmPlano
{
    float A0 = 0, P0 = 0;   // run without trial mass
    float E = 0, Phi = 0;   // effect of the trial mass: vector with mass minus vector without
    float T = 0;            // trial-mass angle as validated at calibration (0 outside 0..360)
    TVetor Atual;           // the last vector given to CorrecaoUmPlano
    float m = 0, Theta = 0; // the last correction mass and angle
};

// Measures the trial mass's effect on the chosen bearing and publishes the correction for the
// run without trial mass. Two equal runs (E = 0) change nothing and report CalibracaoDegenerada.
TResultadoSolucao CalculaUmPlano(TEfeitoUmPlano& efeito, const TDadosCalibracao& dados,
                                 TValoresBalanceamento& valores, const TISO1940& iso);

// Publishes the correction for the bearing's vector v. Invalid trial data (DadosInvalidos) or no
// calibration yet (CalibracaoDegenerada) leave the results as they were.
TResultadoSolucao CorrecaoUmPlano(TEfeitoUmPlano& efeito, TVetor v, const TDadosCalibracao& dados,
                                  TValoresBalanceamento& valores, const TISO1940& iso);
