/*
 * Converts meter colours from TCor to QColor before passing them to the model, and copies the
 * model's mass-divider split (masses, angles, arcs and total arc) into a TDivisaoMedidor value.
 */
#include "MedidorModelo.h"

#include "Cores.h"

void TMedidorModelo::SetMarkColor(TCor cor)
{
    FModelo.SetMarkColor(CorParaQColor(cor));
}

void TMedidorModelo::SetTargetLineColor(TCor cor)
{
    FModelo.SetTargetLineColor(CorParaQColor(cor));
}

TDivisaoMedidor TMedidorModelo::Divisao() const
{
    TDivisaoMedidor d;
    d.Mass1 = FModelo.FMass1;
    d.Mass2 = FModelo.FMass2;
    d.Angle1 = FModelo.FAngle1;
    d.Angle2 = FModelo.FAngle2;
    d.Arc1 = FModelo.FArc1;
    d.Arc2 = FModelo.FArc2;
    d.Arc = FModelo.FArc();
    return d;
}
