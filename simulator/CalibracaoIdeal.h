#pragma once

#include "ModeloRotor.h"
#include "Solucao.h"

// The calibration window's vectors as a perfect measurement of the model would give them: the run
// without trial mass, then the trial mass (grams at 0° and the radius) in plane 1 and in plane 2.
// The rotor is left as it was. For tests and benchmarks that need a calibrated station quickly.
TDadosCalibracao CalibracaoIdeal(TModeloRotor& rotor, double pesoProva, double raioProva);
