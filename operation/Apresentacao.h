#pragma once

#include <QString>

// What the instruction texts of one plane are built from: the meter's buttons and the values the
// meter holds once its InvertAngle and UnitType have been set for them.
struct TEntradaApresentacao
{
    bool Remover = false;         // ButtonInvertAngle down
    bool Arco = false;            // ButtonArc down
    bool DivisorLigado = false;   // the meter's MassDivider
    bool EmPesoPadrao = false;    // ButtonDown down
    bool Miligramas = false;      // "mili gramas" of the calibration window

    float Amplitude = 0;
    float Phase = 0;              // as the meter returns it (already turned when removing)
    float Arc = 0;                // FArc: Phase × Divisions / 360
    float Mass1 = 0, Mass2 = 0;
    float Angle1 = 0, Angle2 = 0;
    int Arc1 = 0, Arc2 = 0;
    float PesoPadrao = 0;
    float RaioC = 0;
    QString Unit = QStringLiteral(" graus");  // the meter's FUnit

    QChar Separador = u'.';
};

struct TTextosResultado
{
    QString Resultado;            // PanelResultado
    QString Divisor;              // PanelDivisor (empty with the divider off)
    // The standard weight is missing: the mass is left out and the operator is told
    // "Informe o peso da arruela na calibração!".
    bool FaltaPesoPadrao = false;
};

// The operator's instructions for one plane: mass to add or remove, where, at which radius, and
// the split over the two neighbouring positions.
TTextosResultado MontaTextosResultado(const TEntradaApresentacao& e);
