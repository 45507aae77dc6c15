/*
 * Turns the plane and bearing choice, the quality mode and three option switches into one flag per
 * control; it reads nothing else and changes nothing.
 */
#include "RegrasCalibra.h"

TVisibilidadeCalibra VisibilidadeCalibra(const TValoresCalibracao& v, const TOpcoesVisibilidade& opcoes)
{
    TVisibilidadeCalibra r;
    const bool dois = v.DoisPlanos();
    const bool plano1 = v.PlanoEmUso(1);
    const bool plano2 = v.PlanoEmUso(2);
    const bool gramas = v.RadioButtonGramas || v.RadioButtonGmm;

    r.GroupBoxMancal = !dois;
    r.tlbtnSimetria = dois;
    r.Linkar2Planos = dois;
    r.TabRI = opcoes.UsarResidualInicial;
    r.TabBal2SM = true;
    r.TabBAl2PM1 = plano1;
    r.TabBAl2PM2 = plano2;
    r.VetoresPlano1 = plano1;
    r.VetoresPlano2 = plano2;
    r.grbPlano1RI = plano1;
    r.grbPlano2RI = plano2;
    r.Vectormeter1 = plano1;
    r.Vectormeter2 = plano2;
    // A plane's mass field shows only when that plane is in use and the target is in grams or
    // g.mm.
    r.NumIOGramas1 = plano1 && gramas;
    r.NumIOGramas2 = plano2 && gramas;
    r.ComboBoxISO = v.RadioButtonIso;
    r.grpbxPesoPadrao = opcoes.UsarPesoPadrao;
    r.SpeedButtonLer = !opcoes.DigitarValores;
    r.CamposLeituraHabilitados = opcoes.DigitarValores;
    return r;
}
