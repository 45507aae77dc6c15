/*
 * Shared starting point for the calibration tests: one TValoresCalibracao with the quality, rotor,
 * trial-run and correction fields filled as text. Decimals use a comma, so each test changes only
 * the fields it checks.
 */
#pragma once

#include "ValoresCalibracao.h"

// A complete two-plane calibration as an operator would leave the window (comma separator).
inline TValoresCalibracao CalibracaoCompleta()
{
    TValoresCalibracao v;
    // A comma value, so this set only reads back as a number where the tests set the pt-BR number
    // format.
    v.ComboBoxISO = QStringLiteral("6,3");
    v.NumIOPesoRotor = QStringLiteral("10");
    v.NumIORPMTrabalho = QStringLiteral("3000");
    v.NumIOA1SM = QStringLiteral("5");
    v.NumIOF1SM = QStringLiteral("10");
    v.NumIOA2SM = QStringLiteral("4");
    v.NumIOF2SM = QStringLiteral("20");
    v.NumIOA1M1 = QStringLiteral("8");
    v.NumIOF1M1 = QStringLiteral("40");
    v.NumIOA2M1 = QStringLiteral("5");
    v.NumIOF2M1 = QStringLiteral("60");
    v.NumIOA1M2 = QStringLiteral("6");
    v.NumIOF1M2 = QStringLiteral("80");
    v.NumIOA2M2 = QStringLiteral("9");
    v.NumIOF2M2 = QStringLiteral("100");
    v.NumIOPesoM1 = QStringLiteral("10");
    v.NumIOAnguloM1 = QStringLiteral("0");
    v.NumIORaioM1 = QStringLiteral("100");
    v.NumIODiv1 = QStringLiteral("8");
    v.NumIOPesoM2 = QStringLiteral("10");
    v.NumIOAnguloM2 = QStringLiteral("0");
    v.NumIORaioM2 = QStringLiteral("100");
    v.NumIODiv2 = QStringLiteral("8");
    return v;
}
