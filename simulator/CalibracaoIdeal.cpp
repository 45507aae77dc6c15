/*
 * Builds the calibration vectors from the rotor model. Both planes are read with no added mass,
 * then with the trial mass at 0° in plane 1, then in plane 2. The mass is removed before the next
 * step.
 */
#include "CalibracaoIdeal.h"

namespace {

// Converts a complex vibration into the amplitude and phase fields of TDadosCalibracao.
void Define(double& amplitude, double& fase, std::complex<double> vibracao)
{
    const TVibracaoPlano p = TModeloRotor::Vetor(vibracao);
    amplitude = p.Amplitude;
    fase = p.Fase;
}

} // namespace

TDadosCalibracao CalibracaoIdeal(TModeloRotor& rotor, double pesoProva, double raioProva)
{
    TDadosCalibracao d;
    Define(d.A1SM, d.F1SM, rotor.Vibracao(1));
    Define(d.A2SM, d.F2SM, rotor.Vibracao(2));
    rotor.AdicionaMassa(1, pesoProva, 0, raioProva);
    Define(d.A1M1, d.F1M1, rotor.Vibracao(1));
    Define(d.A2M1, d.F2M1, rotor.Vibracao(2));
    rotor.RemoveMassas(1);
    rotor.AdicionaMassa(2, pesoProva, 0, raioProva);
    Define(d.A1M2, d.F1M2, rotor.Vibracao(1));
    Define(d.A2M2, d.F2M2, rotor.Vibracao(2));
    rotor.RemoveMassas(2);
    d.PesoM1 = d.PesoM2 = pesoProva;
    d.RaioM1 = d.RaioM2 = raioProva;
    return d;
}
