/*
 * Splits a correction mass over the blade positions of a plane. AngulosDasPosicoes gives each
 * position's whole-degree angle. DividePosicoes uses those angles to find the two positions around
 * the correction's phase and solves for the mass at each. PosicaoArco converts an angle into a
 * fractional position number. The values are converted to float and long double at fixed points,
 * so changing any of those casts can shift the results in their last digits.
 */
#include "DivisaoMassa.h"

#include "Geral.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees to radians in long double; the callers cast the result back to float.
long double Rad(float graus)
{
    return static_cast<long double>(graus) * PiEstendido / 180.0L;
}

} // namespace

std::vector<int> AngulosDasPosicoes(int divisoes)
{
    // The step is truncated at each position: with 7 divisions the step is 51.428… and the angles
    // are 0, 51, 102, 154, 205, 257, 308.
    std::vector<int> angulos(static_cast<std::size_t>(std::max(divisoes, 0)));
    const float passo = 360.0f / static_cast<float>(divisoes);
    for (int i = 0; i < divisoes; ++i)
        angulos[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<double>(i) * passo);
    return angulos;
}

TDivisaoPosicoes DividePosicoes(int divisoes, float massa, float fase)
{
    TDivisaoPosicoes r;
    if (divisoes < 3)
        return r;
    const std::vector<int> angulos = AngulosDasPosicoes(divisoes);
    const int n = divisoes;
    int c = 0;
    // c is the position at or below the phase. A phase at or past the last angle, or at 0 or
    // below, takes the last or the first position. Otherwise c is the position before the first
    // angle that is not below the phase. With 4 divisions a phase of 90 gives c = 0, so the split
    // is 0° and 90° with all of the mass on the second position.
    if (fase >= static_cast<float>(angulos.back())) {
        c = n - 1;
    } else if (fase > 0) {
        int k = 1;
        while (static_cast<float>(angulos[static_cast<std::size_t>(k)]) < fase)
            ++k;
        c = k - 1;
    }
    // Past the last position the second one wraps round to position 0.
    const int segundo = c + 1 < n ? c + 1 : 0;
    const float a1 = static_cast<float>(angulos[static_cast<std::size_t>(c)]);
    const float a2 = static_cast<float>(angulos[static_cast<std::size_t>(segundo)]);
    r.Arc1 = c;
    r.Arc2 = segundo;
    r.Angle1 = std::nearbyint(a1);
    r.Angle2 = std::nearbyint(a2);

    // The vector in the two position directions: v = m1·u1 + m2·u2, solved by Cramer's rule.
    const float phi = static_cast<float>(Rad(fase));
    const float vx = static_cast<float>(massa * std::cos(static_cast<long double>(phi)));
    const float vy = static_cast<float>(massa * std::sin(static_cast<long double>(phi)));
    const long double c1 = std::cos(static_cast<long double>(static_cast<float>(Rad(a1))));
    const long double s1 = std::sin(static_cast<long double>(static_cast<float>(Rad(a1))));
    const long double c2 = std::cos(static_cast<long double>(static_cast<float>(Rad(a2))));
    const long double s2 = std::sin(static_cast<long double>(static_cast<float>(Rad(a2))));
    const float det = static_cast<float>(c1 * s2 - s1 * c2);
    // Worked case: mass 10 at 100° with 4 divisions. a1 = 90 and a2 = 180, so det = 1, Mass1 ≈
    // 9.85 and Mass2 ≈ 1.74. When det is 0 both masses stay 0.
    if (det != 0) {
        r.Mass1 = static_cast<float>((vx * s2 - vy * c2) / det);
        r.Mass2 = static_cast<float>((vy * c1 - vx * s1) / det);
    }
    return r;
}

float PosicaoArco(float fase, int divisoes)
{
    // For example, 100° on 4 divisions gives 1.11.
    return fase * static_cast<float>(divisoes) / 360.0f;
}
