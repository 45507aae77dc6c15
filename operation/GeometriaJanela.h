#pragma once

#include <QRect>

// A window's position and size as the settings file holds them: any int at all.
struct TGeometriaGuardada
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Where a window stored so goes on a screen whose free area is `disponivel`: no larger than that
// area, and moved just enough to lie wholly inside it. A window that already fits stays exactly
// where it was stored.
QRect GeometriaNaTela(const TGeometriaGuardada& guardada, const QRect& disponivel);
