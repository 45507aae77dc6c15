/*
 * Tests the two-plane and single-plane balancing solvers against a linear rotor model. The helpers
 * turn amplitude and phase in degrees into complex numbers, and TRotor multiplies unbalances by a
 * 2×2 complex influence matrix. With these the tests simulate the readings of the reference run
 * and of each trial-mass run. Those readings go into CalculaCoeficientes, CorrecaoDoisPlanos,
 * ResolveDoisPlanos, CalculaUmPlano and CorrecaoUmPlano. Success means that the proposed
 * correction, added to the modelled unbalance, leaves almost nothing. Calibration calls fill
 * TCoeficientes or TEfeitoUmPlano, which later correction calls reuse, so calibration comes first;
 * other cases check hand-worked examples and that degenerate or invalid input leaves earlier
 * results alone.
 */
#include "DoisPlanos.h"
#include "UmPlano.h"
#include "Verifica.h"

#include <complex>
#include <vector>

namespace {

using Complexo = std::complex<double>;

// Converts degrees to radians before building the phasor, so Polar(2, 90) is about (0, 2).
Complexo Polar(double amp, double graus)
{
    return std::polar(amp, graus * M_PI / 180.0);
}

// std::arg gives (-180, 180] degrees; negative angles are shifted by 360 so phases land in [0,
// 360), e.g. -90 becomes 270, matching how the calibration fields store phase.
double Fase(Complexo c)
{
    double graus = std::arg(c) * 180.0 / M_PI;
    return graus < 0 ? graus + 360 : graus;
}

// Compares angles on the circle: the absolute difference is reduced modulo 360 and the shorter way
// round is taken, so 359.9999 against 0 gives min(359.9999, 0.0001) = 0.0001.
bool PertoDoAngulo(double fase, double esperado, double tolerancia)
{
    const double diferenca = std::fmod(std::fabs(fase - esperado), 360.0);
    return std::min(diferenca, 360.0 - diferenca) <= tolerancia;
}

// Splits a complex reading into the amplitude and [0, 360) phase pair that TDadosCalibracao keeps
// for each run and bearing.
void Define(double& amp, double& fase, Complexo v)
{
    amp = std::abs(v);
    fase = Fase(v);
}

// A rotor: vibration = H · unbalance, with unbalances in g.mm as complex numbers and H in
// vibration units per g.mm, with cross effects and phase lags.
struct TRotor
{
    // Reading 1 is h11·u1 + h12·u2 and reading 2 is h21·u1 + h22·u2, so h12 and h21 carry the
    // cross effects between planes.
    Complexo h11, h12, h21, h22;
    Complexo Vibracao1(Complexo u1, Complexo u2) const { return h11 * u1 + h12 * u2; }
    Complexo Vibracao2(Complexo u1, Complexo u2) const { return h21 * u1 + h22 * u2; }
};

// Peso in grams, Angulo in degrees and Raio at which the mass is placed; the unbalance is their
// product, so {10, 45, 100} is 1000 g.mm at 45 degrees.
struct TMassaDeProva
{
    double Peso, Angulo, Raio;
    Complexo Desbalanceamento() const { return Polar(Peso * Raio, Angulo); }
};

// The calibration window as the three runs of a two-plane calibration leave it.
TDadosCalibracao CalibracaoDoisPlanos(const TRotor& r, Complexo u1, Complexo u2, TMassaDeProva m1,
                                      TMassaDeProva m2, float raioC1, float raioC2)
{
    // Three runs: no trial mass (SM), trial mass 1 on plane 1 only (M1) and trial mass 2 on plane
    // 2 only (M2); each reading is the model's response to the unbalances present in that run.
    TDadosCalibracao d;
    Define(d.A1SM, d.F1SM, r.Vibracao1(u1, u2));
    Define(d.A2SM, d.F2SM, r.Vibracao2(u1, u2));
    const Complexo t1 = m1.Desbalanceamento();
    const Complexo t2 = m2.Desbalanceamento();
    Define(d.A1M1, d.F1M1, r.Vibracao1(u1 + t1, u2));
    Define(d.A2M1, d.F2M1, r.Vibracao2(u1 + t1, u2));
    Define(d.A1M2, d.F1M2, r.Vibracao1(u1, u2 + t2));
    Define(d.A2M2, d.F2M2, r.Vibracao2(u1, u2 + t2));
    // The trial masses are recorded so the solver can turn the measured change in vibration into
    // an effect per gram.
    d.PesoM1 = m1.Peso;
    d.AnguloM1 = m1.Angulo;
    d.RaioM1 = m1.Raio;
    d.PesoM2 = m2.Peso;
    d.AnguloM2 = m2.Angulo;
    d.RaioM2 = m2.Raio;
    // A correction radius of 0 is passed through as is; the tests treat it as expressing the
    // correction at the trial radius.
    d.RaioC1 = raioC1;
    d.RaioC2 = raioC2;
    return d;
}

// The correction of plane p as placed by the operator (mass at the radius it is expressed at)
// added to the unbalance it must cancel; what is left relative to that unbalance.
double ResiduoRelativo(Complexo desbalanceamento, double massa, double fase, double raio)
{
    // Builds the correction vector as mass times radius at its phase; if it exactly opposes the
    // unbalance the sum is zero. For example, 1000 g.mm at 0 plus 10 g at 100 mm at 180 leaves 0.
    const Complexo correcao = Polar(massa * raio, fase);
    return std::abs(desbalanceamento + correcao) / std::abs(desbalanceamento);
}

TVetor Vetor(Complexo c)
{
    // Narrows to the float amplitude/phase pair that the correction functions take as a new
    // reading.
    return {static_cast<float>(std::abs(c)), static_cast<float>(Fase(c))};
}

// The same ISO settings (1500 rpm, weight 25) are used everywhere, so CalcularISO in the checks
// repeats the solver's own computation.
TISO1940 Iso()
{
    TISO1940 iso;
    iso.SetRPM(1500);
    iso.SetPeso(25);
    return iso;
}

} // namespace

// Hand-worked cases, each with 10 g trial masses at 100 mm (1000 g.mm). In "sem efeito cruzado",
// mass 1 moves reading 1 from 1 to 2, an effect of 1 per 1000 g.mm, so a reading of 1 at 0 needs
// 10 g at 180. With the trial at 90 the same effect means the unbalance lies at 90, hence 270.
// With cross effects, H = [[1, 0.5], [0.5, 1]]/1000 against readings (1, 1) gives 1000/1.5 g.mm,
// 6.667 g, on each plane at 180. A 200 mm correction radius halves 10 g to 5 g.
TESTE(DoisPlanos_exemplos)
{
    struct Caso
    {
        const char* nome;
        double v1sm[2], v2sm[2], v1m1[2], v2m1[2], v1m2[2], v2m2[2];
        double anguloM1;
        float raioC1;
        float gramas1, fase1, gramas2, fase2;
    };
    const std::vector<Caso> casos = {
        {"sem efeito cruzado", {1, 0}, {0, 0}, {2, 0}, {0, 0}, {1, 0}, {1, 0}, 0, 0, 10, 180, 0, 0},
        {"massa de prova 1 a 90", {1, 0}, {0, 0}, {2, 0}, {0, 0}, {1, 0}, {1, 0}, 90, 0, 10, 270, 0, 0},
        {"efeito cruzado", {1, 0}, {1, 0}, {2, 0}, {1.5, 0}, {1.5, 0}, {2, 0}, 0, 0, 20.0f / 3, 180, 20.0f / 3, 180},
        {"raio de correção o dobro", {1, 0}, {0, 0}, {2, 0}, {0, 0}, {1, 0}, {1, 0}, 0, 200, 5, 180, 0, 0},
    };
    for (const Caso& c : casos) {
        Verifica::Contexto ctx(c.nome);
        TDadosCalibracao d;
        d.A1SM = c.v1sm[0]; d.F1SM = c.v1sm[1]; d.A2SM = c.v2sm[0]; d.F2SM = c.v2sm[1];
        d.A1M1 = c.v1m1[0]; d.F1M1 = c.v1m1[1]; d.A2M1 = c.v2m1[0]; d.F2M1 = c.v2m1[1];
        d.A1M2 = c.v1m2[0]; d.F1M2 = c.v1m2[1]; d.A2M2 = c.v2m2[0]; d.F2M2 = c.v2m2[1];
        // Trial angles stay at their default unless the case sets AnguloM1, and plane 2's
        // correction radius is never set here.
        d.PesoM1 = d.PesoM2 = 10;
        d.AnguloM1 = c.anguloM1;
        d.RaioM1 = d.RaioM2 = 100;
        d.RaioC1 = c.raioC1;

        TCoeficientes coef;
        TValoresBalanceamento v;
        const TISO1940 iso = Iso();
        const TResultadoSolucao r = CalculaCoeficientes(coef, d, v, iso);
        VERIFICA(r.Status == TStatusSolucao::Ok);
        VERIFICA_PERTO(v.Gramas.Final[1], c.gramas1, 1e-4);
        VERIFICA_PERTO(v.Gramas.Final[2], c.gramas2, 1e-4);
        // Phase is checked only when a mass is expected, since the phase of a zero correction is
        // arbitrary.
        if (c.gramas1 > 0)
            VERIFICA(PertoDoAngulo(v.Fase.Final[1], c.fase1, 1e-4));
        if (c.gramas2 > 0)
            VERIFICA(PertoDoAngulo(v.Fase.Final[2], c.fase2, 1e-4));
        // gmm is the trial radius times the mass shown, as the verdict expects.
        VERIFICA_PERTO(v.gmm.Final[1], 100 * v.Gramas.Final[1], 1e-3);
        // The ISO figure must equal CalcularISO applied to the shown mass at the 100 mm trial
        // radius.
        VERIFICA_PERTO(v.ISOG.Final[1], iso.CalcularISO(v.Gramas.Final[1], 100), 1e-6);
        // The readout of each plane must show exactly the stored grams and phase, with both flags
        // set.
        for (int p = 1; p <= 2; ++p) {
            VERIFICA(r.Medidor(p).DefinePhase && r.Medidor(p).DefineAmplitude);
            VERIFICA_IGUAL(r.Medidor(p).Amplitude, v.Gramas.Final[p]);
            VERIFICA_IGUAL(r.Medidor(p).Phase, v.Fase.Final[p]);
        }
    }
}

// Readings come from the model and the calibration is reused on later readings. "comFase" has
// phase lags and moderate cross terms. "acoplado" has cross terms close in size to the direct
// ones. The 2e-5 bound is relative to each plane's unbalance.
TESTE(DoisPlanos_correcao_cancela_o_desbalanceamento)
{
    struct Caso
    {
        const char* nome;
        TRotor rotor;
        Complexo u1, u2, u1Depois, u2Depois;
        TMassaDeProva m1, m2;
        float raioC1, raioC2;
    };
    const TRotor comFase{Polar(0.02, -30), Polar(0.006, -100), Polar(0.005, -80), Polar(0.018, -40)};
    const TRotor acoplado{Polar(1e-3, 10), Polar(8e-4, 200), Polar(9e-4, -60), Polar(1.1e-3, 170)};
    const std::vector<Caso> casos = {
        {"fases e efeito cruzado", comFase, Polar(800, 30), Polar(500, 250), Polar(90, 300), Polar(40, 10),
         {10, 45, 100}, {8, 300, 120}, 0, 0},
        {"raio de correção diferente", comFase, Polar(800, 30), Polar(500, 250), Polar(90, 300), Polar(40, 10),
         {10, 45, 100}, {8, 300, 120}, 150, 60},
        {"planos fortemente acoplados", acoplado, Polar(50, 0), Polar(1200, 135), Polar(300, 200), Polar(20, 90),
         {2, 0, 50}, {2, 180, 50}, 50, 0},
    };
    for (const Caso& c : casos) {
        Verifica::Contexto ctx(c.nome);
        const TDadosCalibracao d = CalibracaoDoisPlanos(c.rotor, c.u1, c.u2, c.m1, c.m2, c.raioC1, c.raioC2);
        TCoeficientes coef;
        TValoresBalanceamento v;
        const TISO1940 iso = Iso();
        // The radius the shown mass refers to: the correction radius when one is given, otherwise
        // the trial radius.
        const double raio1 = c.raioC1 > 0 ? c.raioC1 : c.m1.Raio;
        const double raio2 = c.raioC2 > 0 ? c.raioC2 : c.m2.Raio;

        VERIFICA(CalculaCoeficientes(coef, d, v, iso).Status == TStatusSolucao::Ok);
        VERIFICA(ResiduoRelativo(c.u1, v.Gramas.Final[1], v.Fase.Final[1], raio1) < 2e-5);
        VERIFICA(ResiduoRelativo(c.u2, v.Gramas.Final[2], v.Fase.Final[2], raio2) < 2e-5);

        // Later readings of the same rotor are solved with the stored coefficients.
        const TVetor v1 = Vetor(c.rotor.Vibracao1(c.u1Depois, c.u2Depois));
        const TVetor v2 = Vetor(c.rotor.Vibracao2(c.u1Depois, c.u2Depois));
        const TResultadoSolucao r = CorrecaoDoisPlanos(coef, v1, v2, d, v, iso);
        VERIFICA(r.Status == TStatusSolucao::Ok);
        VERIFICA(ResiduoRelativo(c.u1Depois, v.Gramas.Final[1], v.Fase.Final[1], raio1) < 2e-5);
        VERIFICA(ResiduoRelativo(c.u2Depois, v.Gramas.Final[2], v.Fase.Final[2], raio2) < 2e-5);

        // A new correction radius re-expresses the same correction.
        TDadosCalibracao outroRaio = d;
        // Only plane 1's radius changes. The check is against u1Depois, so the re-expressed
        // correction must still cancel the latest readings.
        outroRaio.RaioC1 = 250;
        ResolveDoisPlanos(coef, outroRaio, v, iso);
        VERIFICA(ResiduoRelativo(c.u1Depois, v.Gramas.Final[1], v.Fase.Final[1], 250) < 2e-5);
    }
}

// Coefficients never filled by a calibration: the call still reports Ok, with zero grams and each
// phase equal to its trial angle.
TESTE(DoisPlanos_antes_de_calibrar_massas_zero)
{
    TCoeficientes coef;
    TValoresBalanceamento v;
    TDadosCalibracao d;
    d.PesoM1 = d.PesoM2 = 10;
    d.AnguloM1 = 30;
    d.AnguloM2 = 200;
    const TResultadoSolucao r = CorrecaoDoisPlanos(coef, {5, 40}, {3, 100}, d, v, Iso());
    VERIFICA(r.Status == TStatusSolucao::Ok);
    VERIFICA_IGUAL(v.Gramas.Final[1], 0.0f);
    VERIFICA_IGUAL(v.Gramas.Final[2], 0.0f);
    VERIFICA_IGUAL(v.Fase.Final[1], 30.0f);
    VERIFICA_IGUAL(v.Fase.Final[2], 200.0f);
}

// A good calibration is stored first, and its coefficients and results are copied so the
// degenerate attempt can be shown to change none of them.
TESTE(DoisPlanos_calibracao_degenerada_mantem_a_anterior)
{
    const TRotor rotor{Polar(0.02, -30), Polar(0.006, -100), Polar(0.005, -80), Polar(0.018, -40)};
    const TDadosCalibracao boa =
        CalibracaoDoisPlanos(rotor, Polar(800, 30), Polar(500, 250), {10, 45, 100}, {8, 300, 120}, 0, 0);
    TCoeficientes coef;
    TValoresBalanceamento v;
    const TISO1940 iso = Iso();
    CalculaCoeficientes(coef, boa, v, iso);
    const TCoeficientes antes = coef;
    const TValoresBalanceamento valoresAntes = v;

    // Every M1 and M2 reading is set equal to the reference run, so neither trial mass has any
    // measured effect.
    TDadosCalibracao iguais = boa;  // the trial masses changed nothing
    iguais.A1M1 = iguais.A1M2 = iguais.A1SM;
    iguais.F1M1 = iguais.F1M2 = iguais.F1SM;
    iguais.A2M1 = iguais.A2M2 = iguais.A2SM;
    iguais.F2M1 = iguais.F2M2 = iguais.F2SM;
    const TResultadoSolucao r = CalculaCoeficientes(coef, iguais, v, iso);
    VERIFICA(r.Status == TStatusSolucao::CalibracaoDegenerada);
    // On a degenerate calibration the readout flags are cleared rather than showing stale values.
    VERIFICA(!r.Medidor(1).DefinePhase && !r.Medidor(1).DefineAmplitude && !r.Medidor(2).DefinePhase);
    VERIFICA(coef.inv11 == antes.inv11 && coef.inv12 == antes.inv12);
    VERIFICA(coef.inv21 == antes.inv21 && coef.inv22 == antes.inv22);
    VERIFICA(coef.x1 == antes.x1 && coef.y2 == antes.y2);
    VERIFICA_IGUAL(v.Gramas.Final[1], valoresAntes.Gramas.Final[1]);
    VERIFICA_IGUAL(v.Fase.Final[2], valoresAntes.Fase.Final[2]);
}

// Mass 1 changes only reading 1, and mass 2 only reading 2, each by 1e-10 per 1000 g.mm.
// Cancelling a reading of 1 therefore needs about 1e13 g.mm, i.e. 1e11 g at 100 mm.
TESTE(DoisPlanos_vetores_incoerentes)
{
    // Trial masses whose effect is a hair above nothing: the correction exceeds 1e10.
    TDadosCalibracao d;
    d.A1SM = d.A2SM = d.A1M2 = d.A2M1 = 1;
    d.A1M1 = d.A2M2 = 1.0000000001;
    d.PesoM1 = d.PesoM2 = 10;
    d.RaioM1 = d.RaioM2 = 100;
    TCoeficientes coef;
    TValoresBalanceamento v;
    // Marker values: the incoherent result must leave gmm and ISOG as they were while still
    // writing grams.
    v.gmm.Final[1] = 123;
    v.ISOG.Final[2] = 4.5f;
    const TResultadoSolucao r = CalculaCoeficientes(coef, d, v, Iso());
    VERIFICA(r.Status == TStatusSolucao::VetoresIncoerentes);
    VERIFICA(v.Gramas.Final[1] > 1e10f);
    // Phase is still shown but amplitude is not, for both planes.
    VERIFICA(r.Medidor(1).DefinePhase && r.Medidor(2).DefinePhase);
    VERIFICA(!r.Medidor(1).DefineAmplitude && !r.Medidor(2).DefineAmplitude);
    VERIFICA_IGUAL(v.gmm.Final[1], 123.0f);
    VERIFICA_IGUAL(v.ISOG.Final[2], 4.5f);
}

// "efeito em fase": 5 g moves the reading from 2 to 3, so a reading of 2 needs 10 g at 180. "a
// 90": 2√2 at 45 minus 2 at 0 is 2 at 90, in line with the trial angle, so the reading 2 at 0
// comes from 5 g at 0 and is cancelled by 5 g at 180. A negative trial angle must give the same as
// 0.
TESTE(UmPlano_exemplos)
{
    struct Caso { const char* nome; double a0, p0, a1, p1, peso, angulo; float gramas, fase; };
    const std::vector<Caso> casos = {
        {"efeito em fase", 2, 0, 3, 0, 5, 0, 10, 180},
        {"massa de prova a 90", 2, 0, 2.8284271247, 45, 5, 90, 5, 180},
        {"ângulo negativo tomado como 0", 2, 0, 3, 0, 5, -30, 10, 180},
    };
    for (const Caso& c : casos) {
        Verifica::Contexto ctx(c.nome);
        TDadosCalibracao d;
        d.A1SM = c.a0; d.F1SM = c.p0; d.A1M1 = c.a1; d.F1M1 = c.p1;
        d.PesoM1 = c.peso; d.AnguloM1 = c.angulo; d.RaioM1 = 80;
        TEfeitoUmPlano e;
        TValoresBalanceamento v;
        VERIFICA(CalculaUmPlano(e, d, v, Iso()).Status == TStatusSolucao::Ok);
        VERIFICA_PERTO(v.Gramas.Final[1], c.gramas, 1e-4);
        VERIFICA(PertoDoAngulo(v.Fase.Final[1], c.fase, 1e-3));
    }

    // After the first example: a vector (1, 0) needs 5 g at 180.
    TDadosCalibracao d;
    // The first example's calibration, an effect of 1 per 5 g, is stored in e; half the original
    // reading then needs half the mass.
    d.A1SM = 2; d.A1M1 = 3; d.PesoM1 = 5; d.RaioM1 = 80;
    TEfeitoUmPlano e;
    TValoresBalanceamento v;
    CalculaUmPlano(e, d, v, Iso());
    VERIFICA(CorrecaoUmPlano(e, {1, 0}, d, v, Iso()).Status == TStatusSolucao::Ok);
    VERIFICA_PERTO(v.Gramas.Final[1], 5, 1e-5);
    VERIFICA_PERTO(v.Fase.Final[1], 180, 1e-4);
}

TESTE(UmPlano_correcao_cancela_o_desbalanceamento)
{
    // One case per bearing. The model is a single complex influence h; u0 is the unbalance
    // calibrated against and u1 a later one.
    struct Caso { int mancal; Complexo h, u0, u1; TMassaDeProva prova; float raioC; };
    const std::vector<Caso> casos = {
        {1, Polar(0.015, -55), Polar(600, 75), Polar(80, 190), {6, 30, 90}, 0},
        {2, Polar(0.004, 120), Polar(2500, 310), Polar(300, 20), {20, 270, 150}, 0},
        {2, Polar(0.004, 120), Polar(2500, 310), Polar(300, 20), {20, 270, 150}, 75},
    };
    for (const Caso& c : casos) {
        Verifica::Contexto ctx("mancal " + Verifica::Texto(c.mancal) + ", raioC " + Verifica::Texto(c.raioC));
        const int b = c.mancal;
        // The other plane: 3 - 1 = 2 and 3 - 2 = 1.
        const int outro = 3 - b;
        TDadosCalibracao d;
        d.Mancal = b;
        // Plane 1 uses the M1 fields and plane 2 the M2 fields, so only the selected bearing's
        // calibration data is filled.
        if (b == 1) {
            Define(d.A1SM, d.F1SM, c.h * c.u0);
            Define(d.A1M1, d.F1M1, c.h * (c.u0 + c.prova.Desbalanceamento()));
            d.PesoM1 = c.prova.Peso; d.AnguloM1 = c.prova.Angulo; d.RaioM1 = c.prova.Raio;
            d.RaioC1 = c.raioC;
        } else {
            Define(d.A2SM, d.F2SM, c.h * c.u0);
            Define(d.A2M2, d.F2M2, c.h * (c.u0 + c.prova.Desbalanceamento()));
            d.PesoM2 = c.prova.Peso; d.AnguloM2 = c.prova.Angulo; d.RaioM2 = c.prova.Raio;
            d.RaioC2 = c.raioC;
        }
        TEfeitoUmPlano e;
        TValoresBalanceamento v;
        // Marker values on the other plane; both the calibration and the correction must leave
        // them untouched.
        v.Gramas.Final[outro] = 7;
        v.Fase.Final[outro] = 8;
        v.gmm.Final[outro] = 9;
        v.ISOG.Final[outro] = 10;
        const TISO1940 iso = Iso();

        TResultadoSolucao r = CalculaUmPlano(e, d, v, iso);
        VERIFICA(r.Status == TStatusSolucao::Ok);
        // Gramas keeps the mass at the trial radius.
        VERIFICA(ResiduoRelativo(c.u0, v.Gramas.Final[b], v.Fase.Final[b], c.prova.Raio) < 2e-5);
        // The readout converts grams from the trial radius to the correction radius by mass ×
        // trial radius / correction radius. In the third case, 150 mm against 75 mm doubles the
        // mass shown.
        const double mostrada = c.raioC > 0 ? v.Gramas.Final[b] * c.prova.Raio / c.raioC : v.Gramas.Final[b];
        VERIFICA_PERTO(r.Medidor(b).Amplitude, mostrada, 1e-4 * mostrada);
        VERIFICA_IGUAL(r.Medidor(b).Phase, v.Fase.Final[b]);
        VERIFICA(!r.Medidor(outro).DefinePhase && !r.Medidor(outro).DefineAmplitude);
        // gmm is the trial radius times the stored grams, with an absolute tolerance of 1e-2.
        VERIFICA_PERTO(v.gmm.Final[b], c.prova.Raio * v.Gramas.Final[b], 1e-2);

        // A later reading of the same bearing, solved with the effect stored in e.
        r = CorrecaoUmPlano(e, Vetor(c.h * c.u1), d, v, iso);
        VERIFICA(r.Status == TStatusSolucao::Ok);
        VERIFICA(ResiduoRelativo(c.u1, v.Gramas.Final[b], v.Fase.Final[b], c.prova.Raio) < 2e-5);
        VERIFICA_PERTO(v.ISOG.Final[b], iso.CalcularISO(v.Gramas.Final[b], c.prova.Raio), 1e-6);

        VERIFICA(v.Gramas.Final[outro] == 7 && v.Fase.Final[outro] == 8);
        VERIFICA(v.gmm.Final[outro] == 9 && v.ISOG.Final[outro] == 10);
    }
}

// Single-plane cases that must report a status and leave earlier values in place.
TESTE(UmPlano_sem_calibracao_ou_dados_invalidos_nao_muda_nada)
{
    TDadosCalibracao d;
    d.A1SM = 2; d.A1M1 = 2; d.PesoM1 = 5; d.RaioM1 = 80;  // both runs equal: E = 0
    TEfeitoUmPlano e;
    TValoresBalanceamento v;
    v.Gramas.Final[1] = 3;
    v.Fase.Final[1] = 33;
    const TISO1940 iso = Iso();

    TResultadoSolucao r = CalculaUmPlano(e, d, v, iso);
    VERIFICA(r.Status == TStatusSolucao::CalibracaoDegenerada);
    VERIFICA(!r.Medidor(1).DefineAmplitude);
    // A correction attempted with the degenerate effect must also fail and keep the 3 g at 33 set
    // above.
    r = CorrecaoUmPlano(e, {1, 10}, d, v, iso);
    VERIFICA(r.Status == TStatusSolucao::CalibracaoDegenerada);
    VERIFICA(v.Gramas.Final[1] == 3 && v.Fase.Final[1] == 33);

    // A 2 → 3 change makes a valid calibration, so the failures below come only from the
    // trial-mass data.
    d.A1M1 = 3;
    VERIFICA(CalculaUmPlano(e, d, v, iso).Status == TStatusSolucao::Ok);
    const float gramas = v.Gramas.Final[1];
    struct Invalido { double peso, angulo; };
    // A zero or negative weight, or an angle beyond ±360, must be rejected, with the grams from
    // the valid calibration kept.
    for (Invalido inv : {Invalido{0, 0}, Invalido{-1, 0}, Invalido{5, 361}, Invalido{5, -361}}) {
        Verifica::Contexto ctx("peso " + Verifica::Texto(inv.peso) + ", ângulo " + Verifica::Texto(inv.angulo));
        TDadosCalibracao errado = d;
        errado.PesoM1 = inv.peso;
        errado.AnguloM1 = inv.angulo;
        VERIFICA(CorrecaoUmPlano(e, {1, 0}, errado, v, iso).Status == TStatusSolucao::DadosInvalidos);
        VERIFICA_IGUAL(v.Gramas.Final[1], gramas);
    }
}
