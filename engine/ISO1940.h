#pragma once

// Permissible residual unbalance of ISO 1940-1 from the quality grade G, the rotor mass and the
// service speed, and the G value a mass at a radius stands for. Every field is a 4-byte float
// and every intermediate is stored before the next step uses it.
class TISO1940
{
public:
    float ISOG() const { return FISOG; }
    float Peso() const { return FPeso; }
    float RPM() const { return FRPM; }
    float Raio1() const { return FRaio1; }
    float Raio2() const { return FRaio2; }
    bool Miligramas() const { return FMiligramas; }
    bool UmPlano() const { return FUmPlano; }

    void SetISOG(float valor);
    void SetPeso(float valor);
    void SetRPM(float valor);
    void SetRaio1(float valor);
    void SetRaio2(float valor);
    void SetMiligramas(bool valor) { FMiligramas = valor; }
    void SetUmPlano(bool valor) { FUmPlano = valor; }

    // Recomputes the permissible values; nothing happens unless ISOG, Peso and RPM are above 0.
    void CalcularQualidade();

    // G value of the unbalance gramas × raio for the stored rotor mass and speed; 0 while Peso
    // or RPM is not above 0.
    float CalcularISO(float gramas, float raio) const;

    // Permissible residual mass of plane 1 / 2 at its radius (× 1000 in milligram mode);
    // 0 while that radius is not above 0.
    float ResidualPlano1();
    float ResidualPlano2();
    float ResidualPlanoPorPlanoGmm() const;
    float ResidualRotorGmm() const;
    float ResidualRotorGmmKg() const;

private:
    float MassaNoRaio(float raio);
    void CalculaResidual();
    float EmUnidade(float valor) const { return FMiligramas ? valor * 1000 : valor; }

    float FISOG = 0;
    float FE = 0;
    float FOmega = 0;
    float FRPM = 0;
    float FPeso = 0;
    float FU = 0;
    float FGramaMM = 0;
    float FMassa = 0;
    float FResidualPlano1 = 0;
    float FResidualPlano2 = 0;
    float FResidualRotorGmm = 0;
    float FResidualRotorGmmKg = 0;
    float FResidualPorPlanoGmm = 0;
    float FRaio1 = 0;
    float FRaio2 = 0;
    bool FMiligramas = false;
    bool FUmPlano = false;
};
