/*
 * Solves one-plane balancing with one trial mass. CalculaUmPlano measures the trial mass's effect
 * on the chosen bearing, keeps it in TEfeitoUmPlano and publishes the correction for the run
 * without mass. CorrecaoUmPlano reuses that stored effect to turn any later vector into a
 * correction, so it needs an earlier calibration with E not 0. Both end in Publica, which writes
 * the results and the meter indication.
 */
#include "UmPlano.h"

#include <cmath>

namespace {

// The angle is taken in long double before the product is cut back to float.
float Componente(float amp, float faseGraus, bool seno)
{
    const long double angulo = faseGraus * PiEstendido / 180.0L;
    return static_cast<float>(amp * (seno ? std::sin(angulo) : std::cos(angulo)));
}

// Angles outside 0..360 count as 0 instead of being refused.
float AnguloValidado(double angulo)
{
    return (angulo < 0 || angulo > 360) ? 0.0f : static_cast<float>(angulo);
}

TResultadoSolucao Publica(const TEfeitoUmPlano& efeito, const TDadosCalibracao& dados,
                          TValoresBalanceamento& valores, const TISO1940& iso)
{
    const int b = dados.Mancal;
    const float raio = static_cast<float>(dados.RaioM(b));
    valores.Gramas.Final[b] = efeito.m;
    valores.Fase.Final[b] = efeito.Theta;

    // Unlike the two-plane solver, Gramas keeps the mass at the trial radius; only the meter
    // shows it at the correction radius.
    float mostrada = efeito.m;
    // The meter shows the same unbalance at the correction radius: 4 g at a 100 mm trial radius
    // with RaioC 50 shows 8.
    if (dados.RaioC(b) > 0)
        mostrada = efeito.m * raio / dados.RaioC(b);

    TResultadoSolucao resultado;
    resultado.Medidor(b) = {true, efeito.Theta, true, mostrada};
    valores.gmm.Final[b] = raio * valores.Gramas.Final[b];
    valores.ISOG.Final[b] = iso.CalcularISO(valores.Gramas.Final[b], raio);
    return resultado;
}

TResultadoSolucao SemMudanca(TStatusSolucao status)
{
    TResultadoSolucao resultado;
    resultado.Status = status;
    return resultado;
}

} // namespace

TResultadoSolucao CalculaUmPlano(TEfeitoUmPlano& efeito, const TDadosCalibracao& dados,
                                 TValoresBalanceamento& valores, const TISO1940& iso)
{
    const bool mancal1 = dados.Mancal == 1;
    // Bearing 2 pairs its run without mass with run 2, the mass in plane 2, not with run 1.
    const float a0 = static_cast<float>(mancal1 ? dados.A1SM : dados.A2SM);
    const float p0 = static_cast<float>(mancal1 ? dados.F1SM : dados.F2SM);
    const float a1 = static_cast<float>(mancal1 ? dados.A1M1 : dados.A2M2);
    const float p1 = static_cast<float>(mancal1 ? dados.F1M1 : dados.F2M2);

    const float x0 = Componente(a0, p0, false);
    const float y0 = Componente(a0, p0, true);
    const float x1 = Componente(a1, p1, false);
    const float y1 = Componente(a1, p1, true);
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float e = static_cast<float>(std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy));
    if (e == 0)
        return SemMudanca(TStatusSolucao::CalibracaoDegenerada);

    float phi = 0;
    // atan alone gives only −90..90, so dx < 0 adds 180 and Phi lies in −90..270; dx = 0 takes ±90
    // from the sign of dy.
    if (dx != 0) {
        phi = static_cast<float>(std::atan(static_cast<long double>(dy) / dx) * 180.0L / PiEstendido);
        if (dx < 0)
            phi += 180;
    } else {
        phi = dy > 0 ? 90.0f : -90.0f;
    }

    efeito.A0 = a0;
    efeito.P0 = p0;
    efeito.E = e;
    efeito.Phi = phi;
    efeito.T = AnguloValidado(dados.AnguloM(dados.Mancal));
    efeito.Theta = static_cast<float>(NormalizaAngulo(efeito.P0 + 180 - efeito.Phi + efeito.T));
    // Example: A0 10 at 0°, with-mass 15 at 0°, trial 2 g at 0° gives E 5, Phi 0, so m = 2·10/5 =
    // 4 g and Theta = 180.
    efeito.m = static_cast<float>(dados.PesoM(dados.Mancal) * efeito.A0 / efeito.E);
    return Publica(efeito, dados, valores, iso);
}

TResultadoSolucao CorrecaoUmPlano(TEfeitoUmPlano& efeito, TVetor v, const TDadosCalibracao& dados,
                                  TValoresBalanceamento& valores, const TISO1940& iso)
{
    efeito.Atual = v;
    const double peso = dados.PesoM(dados.Mancal);
    const double angulo = dados.AnguloM(dados.Mancal);
    if (!(peso > 0) || angulo < -360 || angulo > 360)
        return SemMudanca(TStatusSolucao::DadosInvalidos);
    if (efeito.E == 0)
        return SemMudanca(TStatusSolucao::CalibracaoDegenerada);

    const float delta = efeito.T - efeito.Phi;
    // The sensitivity is vector change per unit of trial mass, so any amplitude divided by it
    // gives the mass that cancels it.
    const float s = static_cast<float>(efeito.E / peso);
    if (v.Amp > 0) {
        efeito.m = v.Amp / s;
        efeito.Theta = static_cast<float>(NormalizaAngulo(delta + v.Fase + 180));
    } else {
        efeito.m = static_cast<float>(peso * efeito.A0 / efeito.E);
        efeito.T = AnguloValidado(efeito.T);
        efeito.Theta = efeito.P0 + 180 - efeito.Phi + efeito.T;
    }
    return Publica(efeito, dados, valores, iso);
}
