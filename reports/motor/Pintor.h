#pragma once

#include "Preparacao.h"

#include <QColor>

class QPainter;

// The one routine that draws a prepared page: the preview, the PDF export and a thumbnail all call
// it, so they cannot disagree.

// Arrow colours of the polar chart.
inline const QColor CorVetorInicial{200, 30, 30};
inline const QColor CorVetorFinal{20, 80, 200};

// Draws the page with its top-left corner at the painter's origin; escala is device units per
// layout unit (a 600-pixel-wide thumbnail of A4: 600 / 2100.0; a PDF at r dpi: r / 254.0). The
// paper is filled white first. The painter's state is left as it was.
void DesenhaPagina(QPainter& painter, const TPaginaPreparada& pagina, double escala);
