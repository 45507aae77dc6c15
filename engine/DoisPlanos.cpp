/*
 * Solves a two-plane balance by influence coefficients, using complex numbers built from amplitude
 * and phase in degrees. CalculaCoeficientes takes three runs read at both planes (without trial
 * mass, with trial mass 1, with trial mass 2) and turns their differences into the 2×2 influence
 * matrix. It stores the inverse in TCoeficientes and sets the target to the negated run without
 * trial mass. ResolveDoisPlanos multiplies the target by the inverse, and each factor's size
 * scales its trial mass while its angle turns it. CorrecaoDoisPlanos changes only the target and
 * reuses the stored inverse, so its answer rests on an earlier successful CalculaCoeficientes.
 */
#include "DoisPlanos.h"

#include <cmath>

namespace {

using Complexo = std::complex<double>;

Complexo Retangular(double amp, double faseGraus)
{
    const double angulo = GrausParaRad(faseGraus);
    return {ComponenteX(amp, angulo), ComponenteY(amp, angulo)};
}

// numerador / det, formed as numerador × conj(det) / |det|².
Complexo DividePeloDeterminante(Complexo numerador, Complexo det, double d)
{
    // Multiplying by the conjugate and dividing by d = |det|² avoids complex division; numerador 1
    // and det i give (1·−i)/1 = −i, which is 1/i.
    const Complexo produto = numerador * std::conj(det);
    return {produto.real() / d, produto.imag() / d};
}

// Angle in degrees by which the trial mass is turned: arctangent of Im/Re, plus 180 when Re < 0.
// On the imaginary axis the factor points at 90 or 270 degrees; a zero factor keeps the trial
// mass's own angle.
double AnguloDoFator(Complexo w)
{
    if (w.real() == 0) {
        if (w.imag() > 0)
            return 90;
        if (w.imag() < 0)
            return -90;
        return 0;
    }
    // For w = −1 + 1i, atan(−1) is −45, and adding 180 gives 135; results lie in −90..270.
    double angulo = std::atan(w.imag() / w.real()) * 180.0 / static_cast<double>(PiEstendido);
    if (w.real() < 0)
        angulo += 180;
    return angulo;
}

} // namespace

TResultadoSolucao CalculaCoeficientes(TCoeficientes& c, const TDadosCalibracao& dados,
                                      TValoresBalanceamento& valores, const TISO1940& iso)
{
    const Complexo v1sm = Retangular(dados.A1SM, dados.F1SM);
    const Complexo v2sm = Retangular(dados.A2SM, dados.F2SM);
    const Complexo v1m1 = Retangular(dados.A1M1, dados.F1M1);
    const Complexo v2m1 = Retangular(dados.A2M1, dados.F2M1);
    const Complexo v1m2 = Retangular(dados.A1M2, dados.F1M2);
    const Complexo v2m2 = Retangular(dados.A2M2, dados.F2M2);

    // Each aij is the change at plane i caused by trial mass j alone, with the run without trial
    // mass subtracted out.
    const Complexo a11 = v1m1 - v1sm;
    const Complexo a21 = v2m1 - v2sm;
    const Complexo a12 = v1m2 - v1sm;
    const Complexo a22 = v2m2 - v2sm;

    const Complexo det = a11 * a22 - a12 * a21;
    const double d = det.real() * det.real() + det.imag() * det.imag();
    // Only an exact zero stops here; a nearly singular matrix goes on and is caught by the 1e10
    // limit in ResolveDoisPlanos.
    if (d == 0) {
        // The trial masses moved nothing: keep the previous calibration and its results rather
        // than go on correcting this rotor with another rotor's coefficients.
        TResultadoSolucao resultado;
        resultado.Status = TStatusSolucao::CalibracaoDegenerada;
        return resultado;
    }

    c.Det = det;
    c.D = d;
    // The inverse of [[a11, a12], [a21, a22]] is [[a22, −a12], [−a21, a11]] / det.
    c.inv11 = DividePeloDeterminante(a22, det, d);
    c.inv12 = DividePeloDeterminante(-a12, det, d);
    c.inv21 = DividePeloDeterminante(-a21, det, d);
    c.inv22 = DividePeloDeterminante(a11, det, d);
    // The correction must cancel the vibration measured without trial mass, so the target is its
    // negation.
    c.x1 = -v1sm.real();
    c.y1 = -v1sm.imag();
    c.x2 = -v2sm.real();
    c.y2 = -v2sm.imag();
    return ResolveDoisPlanos(c, dados, valores, iso);
}

TResultadoSolucao CorrecaoDoisPlanos(TCoeficientes& c, TVetor v1, TVetor v2,
                                     const TDadosCalibracao& dados, TValoresBalanceamento& valores,
                                     const TISO1940& iso)
{
    const Complexo alvo1 = Retangular(v1.Amp, v1.Fase);
    const Complexo alvo2 = Retangular(v2.Amp, v2.Fase);
    c.x1 = -alvo1.real();
    c.y1 = -alvo1.imag();
    c.x2 = -alvo2.real();
    c.y2 = -alvo2.imag();
    return ResolveDoisPlanos(c, dados, valores, iso);
}

TResultadoSolucao ResolveDoisPlanos(TCoeficientes& c, const TDadosCalibracao& dados,
                                    TValoresBalanceamento& valores, const TISO1940& iso)
{
    const Complexo t1(c.x1, c.y1);
    const Complexo t2(c.x2, c.y2);
    // W = inverse × target: how many trial masses, and turned by how much, cancel the target at
    // both planes.
    c.W1 = c.inv11 * t1 + c.inv12 * t2;
    c.W2 = c.inv21 * t1 + c.inv22 * t2;
    c.k1 = std::abs(c.W1);
    c.k2 = std::abs(c.W2);
    // The factor's angle is added to the trial mass's angle; the sum can leave 0..360 and is
    // brought back by NormalizaAngulo below.
    c.Theta1 = AnguloDoFator(c.W1) + dados.AnguloM1;
    c.Theta2 = AnguloDoFator(c.W2) + dados.AnguloM2;

    valores.Gramas.Final[1] = static_cast<float>(dados.PesoM1 * c.k1);
    valores.Gramas.Final[2] = static_cast<float>(dados.PesoM2 * c.k2);
    valores.Fase.Final[1] = static_cast<float>(NormalizaAngulo(c.Theta1));
    valores.Fase.Final[2] = static_cast<float>(NormalizaAngulo(c.Theta2));

    TResultadoSolucao resultado;
    for (int p = 1; p <= 2; ++p) {
        // With RaioM(p) 100 and RaioC(p) 50 the mass doubles; a non-positive RaioC(p) leaves the
        // mass unscaled.
        if (dados.RaioC(p) > 0)
            valores.Gramas.Final[p] = static_cast<float>(dados.RaioM(p) / dados.RaioC(p)) * valores.Gramas.Final[p];
        // The phase is set before the amplitude check, so it reaches the result even when the
        // masses are refused.
        resultado.Medidor(p).DefinePhase = true;
        resultado.Medidor(p).Phase = valores.Fase.Final[p];
    }

    // Not-a-number counts as incoherent too: a nearly singular matrix must never reach the screen.
    if (!(valores.Gramas.Final[1] <= 1e10f) || !(valores.Gramas.Final[2] <= 1e10f)) {
        resultado.Status = TStatusSolucao::VetoresIncoerentes;
        return resultado;
    }

    for (int p = 1; p <= 2; ++p) {
        const float raio = static_cast<float>(dados.RaioM(p));
        resultado.Medidor(p).DefineAmplitude = true;
        resultado.Medidor(p).Amplitude = valores.Gramas.Final[p];
        // Unbalance and quality use RaioM(p), not RaioC(p), applied to the mass already scaled
        // above.
        valores.gmm.Final[p] = raio * valores.Gramas.Final[p];
        valores.ISOG.Final[p] = iso.CalcularISO(valores.Gramas.Final[p], raio);
    }
    return resultado;
}
