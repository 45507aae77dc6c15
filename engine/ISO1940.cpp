/*
 * Holds the data of an ISO 1940 quality grade (grade G, rotor weight, speed and two radii) and
 * derives from them the permitted residual unbalance: for the rotor, per plane, and as a mass at
 * each radius. CalcularISO works the other way, from a mass at a radius to a grade. The setters
 * store and compute nothing, so results change only when CalcularQualidade or a ResidualPlano
 * method runs.
 */
#include "ISO1940.h"

#include "Geral.h"

void TISO1940::SetISOG(float valor)
{
    if (valor != FISOG)
        FISOG = valor;
}

void TISO1940::SetPeso(float valor)
{
    if (valor != FPeso)
        FPeso = valor;
}

void TISO1940::SetRPM(float valor)
{
    if (valor != FRPM)
        FRPM = valor;
}

void TISO1940::SetRaio1(float valor)
{
    if (valor != FRaio1)
        FRaio1 = valor;
}

void TISO1940::SetRaio2(float valor)
{
    if (valor != FRaio2)
        FRaio2 = valor;
}

void TISO1940::CalculaResidual()
{
    // With G 2.5 and 3000 rpm, ω ≈ 314.16 rad/s and FE ≈ 7.96; a peso of 10 gives 79.6, halved to
    // 39.8 per plane when two planes share it.
    FOmega = static_cast<float>(2.0L * PiEstendido * FRPM / 60.0L);
    FE = FISOG * 1000 / FOmega;
    FResidualRotorGmmKg = FE;
    FGramaMM = FE * FPeso;
    FResidualRotorGmm = FGramaMM;
    if (!FUmPlano)
        FGramaMM = FGramaMM / 2;
    FResidualPorPlanoGmm = FGramaMM;
}

void TISO1940::CalcularQualidade()
{
    // Any non-positive or NaN input returns at once and leaves every earlier result in place.
    if (!(FISOG > 0 && FPeso > 0 && FRPM > 0))
        return;
    CalculaResidual();
    if (FRaio1 > 0)
        ResidualPlano1();
    if (FRaio2 > 0)
        ResidualPlano2();
}

float TISO1940::MassaNoRaio(float raio)
{
    // A non-positive or NaN radius returns 0 and leaves FMassa unchanged; otherwise 39.8 at radius
    // 50 gives about 0.80.
    if (!(raio > 0))
        return 0;
    FMassa = FGramaMM / raio;
    return FMassa;
}

float TISO1940::ResidualPlano1()
{
    FResidualPlano1 = MassaNoRaio(FRaio1);
    return EmUnidade(FResidualPlano1);
}

float TISO1940::ResidualPlano2()
{
    FResidualPlano2 = MassaNoRaio(FRaio2);
    return EmUnidade(FResidualPlano2);
}

float TISO1940::ResidualPlanoPorPlanoGmm() const
{
    return EmUnidade(FResidualPorPlanoGmm);
}

float TISO1940::ResidualRotorGmm() const
{
    return EmUnidade(FResidualRotorGmm);
}

float TISO1940::ResidualRotorGmmKg() const
{
    return EmUnidade(FResidualRotorGmmKg);
}

float TISO1940::CalcularISO(float gramas, float raio) const
{
    if (!(FPeso > 0 && FRPM > 0))
        return 0;
    // For 10 g at 50 mm, 3000 rpm and a peso of 10: 10·50·3000/(10·9549) ≈ 15.7.
    return static_cast<float>(static_cast<long double>(gramas) * raio * FRPM / (static_cast<long double>(FPeso) * 9549));
}
