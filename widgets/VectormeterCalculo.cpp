/*
 * Pure arithmetic behind the vector meter. It picks full-scale steps from a fixed table, spreads
 * division lines evenly around the circle, and splits a vector between the two division lines
 * around its angle by solving a 2×2 linear system. Every function is stateless except the step
 * table, which is built once on first use.
 */
#include "VectormeterCalculo.h"

#include "Geral.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

long double Rad(float graus)
{
    return static_cast<long double>(graus) * PiEstendido / 180.0L;
}

} // namespace

std::optional<float> NextScaleStep(float x)
{
    static const long double Pequenos[] = {0.005L, 0.01L, 0.02L, 0.05L, 0.1L, 0.2L};
    for (const long double passo : Pequenos)
        if (static_cast<long double>(x) < passo)
            return static_cast<float>(passo);
    // From 0.5 upward the table's own floats are compared, skipping the six entries the loop above
    // already covered; e.g. x = 3 passes 0.5, 1 and 2 and returns 5.
    const std::vector<float>& passos = PassosDeEscala();
    for (std::size_t i = std::size(Pequenos); i < passos.size(); ++i)
        if (x < passos[i])
            return passos[i];
    return std::nullopt;
}

const std::vector<float>& PassosDeEscala()
{
    static const std::vector<float> Passos = {
        0.005f, 0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000,
        2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};
    return Passos;
}

std::vector<int> BuildAngles(int divisoes)
{
    std::vector<int> angulos(static_cast<std::size_t>(std::max(divisoes, 0)));
    // E.g. 7 divisions: the step is 51.428574, so i = 3 gives 154 after truncation toward zero.
    const float passo = 360.0f / static_cast<float>(divisoes);
    for (int i = 0; i < divisoes; ++i)
        angulos[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<double>(i) * passo);
    return angulos;
}

TDivisaoMassa DivideMassa(const std::vector<int>& angulos, float amplitude, float fase)
{
    TDivisaoMassa r;
    const int n = static_cast<int>(angulos.size());
    // Fewer than two angles cannot enclose a vector, so every field stays zero.
    if (n < 2)
        return r;
    if (fase <= 0) {
        r.c = 0;
    } else if (fase >= static_cast<float>(angulos.back())) {
        r.c = n - 1;
    } else {
        // Finds the first angle not below the phase, and the one before it opens the sector. With
        // 8 divisions (0, 45 … 315), a phase of 100 stops at 135, so c = 2, a1 = 90 and a2 = 135.
        int k = 1;
        while (static_cast<float>(angulos[static_cast<std::size_t>(k)]) < fase)
            ++k;
        r.c = k - 1;
    }
    // Past the last angle the sector wraps to division 0: phase 330 over 8 divisions gives a1 =
    // 315 and a2 = 0.
    const int segundo = r.c + 1 < n ? r.c + 1 : 0;
    r.a1 = static_cast<float>(angulos[static_cast<std::size_t>(r.c)]);
    r.a2 = static_cast<float>(angulos[static_cast<std::size_t>(segundo)]);
    r.Arc1 = r.c;
    r.Arc2 = segundo;

    const float phi = static_cast<float>(Rad(fase));
    const float a1 = static_cast<float>(Rad(r.a1));
    const float a2 = static_cast<float>(Rad(r.a2));
    const float vx = static_cast<float>(amplitude * std::cos(static_cast<long double>(phi)));
    const float vy = static_cast<float>(amplitude * std::sin(static_cast<long double>(phi)));
    const long double c1 = std::cos(static_cast<long double>(a1));
    const long double s1 = std::sin(static_cast<long double>(a1));
    const long double c2 = std::cos(static_cast<long double>(a2));
    const long double s2 = std::sin(static_cast<long double>(a2));
    // m1 and m2 solve m1·(c1, s1) + m2·(c2, s2) = (vx, vy) by Cramer's rule, and det is the sine
    // of a2 − a1; when det is exactly zero both masses stay 0.
    const float det = static_cast<float>(c1 * s2 - s1 * c2);
    if (det != 0) {
        r.m1 = static_cast<float>((vx * s2 - vy * c2) / det);
        r.m2 = static_cast<float>((vy * c1 - vx * s1) / det);
    }
    return r;
}

float PosicaoArco(float fase, int divisoes)
{
    return fase * static_cast<float>(divisoes) / 360.0f;
}
