/*
 * Checks the ISO 1940 balance-quality calculator on one worked rotor built by Exemplo: G 6.3, 10
 * kg at 3000 rpm, both correction radii 100 mm. It also checks how the results react to the unit,
 * the plane count and invalid inputs.
 */
#include "ISO1940.h"
#include "Verifica.h"

namespace {

TISO1940 Exemplo(bool umPlano, bool miligramas)
{
    TISO1940 iso;
    iso.SetUmPlano(umPlano);
    iso.SetRPM(3000);
    iso.SetPeso(10);
    iso.SetRaio1(100);
    iso.SetRaio2(100);
    iso.SetMiligramas(miligramas);
    iso.SetISOG(6.3f);
    iso.CalcularQualidade();
    return iso;
}

} // namespace

TESTE(ISO1940_exemplo_G63_10kg_3000rpm)
{
    TISO1940 iso = Exemplo(false, false);
    // Permissible residual per kilogram is G·1000/ω with ω = 3000·2π/60 ≈ 314.16 rad/s:
    // 6.3·1000/314.16 ≈ 20.05 g·mm/kg. Times 10 kg that is 200.5, half per plane 100.3, and over
    // 100 mm 1.003 g.
    VERIFICA_PERTO(iso.ResidualRotorGmmKg(), 20.05, 0.005);
    VERIFICA_PERTO(iso.ResidualRotorGmm(), 200.5, 0.05);
    VERIFICA_PERTO(iso.ResidualPlanoPorPlanoGmm(), 100.3, 0.05);
    VERIFICA_PERTO(iso.ResidualPlano1(), 1.003, 0.0005);
    VERIFICA_PERTO(iso.ResidualPlano2(), 1.003, 0.0005);
    // The grade back from a mass: 1.003 g at 100 mm is 100.3 g·mm, over 10 kg is 10.03 g·mm/kg,
    // times 314.16/1000 ≈ 3.151. That is half of 6.3, since one plane's share is read as the whole
    // rotor's unbalance.
    VERIFICA_PERTO(iso.CalcularISO(1.003f, 100), 3.151, 0.0005);
}

TESTE(ISO1940_miligramas_e_um_plano)
{
    TISO1940 gramas = Exemplo(false, false);
    TISO1940 mg = Exemplo(false, true);
    VERIFICA_PERTO(mg.ResidualPlano1(), 1000 * gramas.ResidualPlano1(), 1e-3);
    VERIFICA_PERTO(mg.ResidualRotorGmm(), 1000 * gramas.ResidualRotorGmm(), 1e-2);
    VERIFICA_PERTO(mg.ResidualRotorGmmKg(), 1000 * gramas.ResidualRotorGmmKg(), 1e-2);
    VERIFICA_PERTO(mg.ResidualPlanoPorPlanoGmm(), 1000 * gramas.ResidualPlanoPorPlanoGmm(), 1e-2);
    VERIFICA_IGUAL(mg.CalcularISO(1.003f, 100), gramas.CalcularISO(1.003f, 100));

    TISO1940 umPlano = Exemplo(true, false);
    // With one plane the whole rotor residual sits in that plane, so its mass doubles.
    VERIFICA_IGUAL(umPlano.ResidualPlanoPorPlanoGmm(), umPlano.ResidualRotorGmm());
    VERIFICA_PERTO(gramas.ResidualPlanoPorPlanoGmm(), gramas.ResidualRotorGmm() / 2, 1e-4);
    VERIFICA_PERTO(umPlano.ResidualPlano1(), 2 * gramas.ResidualPlano1(), 1e-5);
}

TESTE(ISO1940_entradas_nao_positivas)
{
    // Zero or negative inputs leave the previous results.
    TISO1940 iso = Exemplo(false, false);
    const float antes = iso.ResidualPlano1();
    iso.SetRPM(0);
    iso.CalcularQualidade();
    VERIFICA_IGUAL(iso.ResidualPlano1(), antes);
    iso.SetRPM(3000);
    iso.SetISOG(-1);
    iso.CalcularQualidade();
    VERIFICA_IGUAL(iso.ResidualPlano1(), antes);

    // Undefined cases give 0: no radius, no rotor mass or speed.
    iso.SetRaio2(0);
    VERIFICA_IGUAL(iso.ResidualPlano2(), 0.0f);
    iso.SetPeso(0);
    VERIFICA_IGUAL(iso.CalcularISO(1, 100), 0.0f);

    TISO1940 nova;
    VERIFICA_IGUAL(nova.ResidualPlano1(), 0.0f);
    VERIFICA_IGUAL(nova.CalcularISO(1, 100), 0.0f);
    VERIFICA_IGUAL(nova.ResidualRotorGmm(), 0.0f);
}

TESTE(ISO1940_mesmo_valor_nao_muda_nada)
{
    TISO1940 iso = Exemplo(false, false);
    const float antes = iso.ResidualPlano1();
    iso.SetISOG(6.3f);
    iso.SetPeso(10);
    iso.SetRPM(3000);
    iso.SetRaio1(100);
    VERIFICA_IGUAL(iso.ISOG(), 6.3f);
    VERIFICA_IGUAL(iso.ResidualPlano1(), antes);
}
