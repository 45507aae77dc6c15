/*
 * Fits a stored window rectangle onto a screen's free area: it shrinks the rectangle first, then
 * shifts it only as far as needed.
 */
#include "GeometriaJanela.h"

#include <algorithm>

QRect GeometriaNaTela(const TGeometriaGuardada& g, const QRect& disponivel)
{
    // With no usable area, the stored values pass through unchanged, except that width and height
    // are raised to at least 1.
    if (disponivel.isEmpty())
        return {g.Left, g.Top, std::max(1, g.Width), std::max(1, g.Height)};
    // In 64 bits: position plus size of any stored ints must not overflow.
    const auto limita = [](qint64 valor, qint64 minimo, qint64 maximo) {
        return static_cast<int>(std::clamp(valor, minimo, std::max(minimo, maximo)));
    };
    const int largura = limita(g.Width, 1, disponivel.width());
    const int altura = limita(g.Height, 1, disponivel.height());
    // The size is clamped first, because it fixes the allowed range for the position. For example,
    // a stored Left of 2500 with width 800 on an area spanning 0..1920 gives x = 1920 - 800 =
    // 1120.
    const int x = limita(g.Left, disponivel.left(), qint64(disponivel.left()) + disponivel.width() - largura);
    const int y = limita(g.Top, disponivel.top(), qint64(disponivel.top()) + disponivel.height() - altura);
    return {x, y, largura, altura};
}
