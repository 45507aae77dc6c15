#pragma once

#include "ValoresCalibracao.h"

// Which parts of the calibration window and of the main window show, from the plane and bearing
// choice, the quality mode and the options window's switches.
struct TVisibilidadeCalibra
{
    bool GroupBoxMancal = false;
    bool tlbtnSimetria = false;
    bool Linkar2Planos = false;        // the options window's "Linkar os 2 planos"
    bool TabRI = false;
    bool TabBal2SM = false;
    bool TabBAl2PM1 = false;
    bool TabBAl2PM2 = false;
    bool VetoresPlano1 = false;        // the "Vetor Plano 1" groups of the three run pages
    bool VetoresPlano2 = false;
    bool grbPlano1RI = false;          // "Residual 1"
    bool grbPlano2RI = false;          // "Residual 2"
    bool Vectormeter1 = false;
    bool Vectormeter2 = false;
    bool NumIOGramas1 = false;         // lblPlano1 follows
    bool NumIOGramas2 = false;         // lblPlano2 follows
    bool ComboBoxISO = false;
    bool grpbxPesoPadrao = false;
    bool SpeedButtonLer = false;
    bool CamposLeituraHabilitados = false;  // the sixteen measured-vector fields
};

struct TOpcoesVisibilidade
{
    bool UsarResidualInicial = false;  // "Usar residual inicial"
    bool DigitarValores = false;       // "Digitar Valores"
    bool UsarPesoPadrao = false;       // "Usar peso padrão"
};

TVisibilidadeCalibra VisibilidadeCalibra(const TValoresCalibracao& v, const TOpcoesVisibilidade& opcoes);
