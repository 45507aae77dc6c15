/*
 * Converts between polar vectors in degrees and x/y components, subtracts vectors in single
 * precision, formats numbers for display and keeps a running vector average for each plane.
 * AcumulaMedia and DispersaoMedia share one TVetorMedio per plane. The caller puts a reading in
 * Vin, raises the count and then calls AcumulaMedia, which updates the sums, the mean and the
 * squared-spread total. DispersaoMedia only reads that total. ZeraMedias empties both planes and
 * the counters before a new average.
 */
#include "Geral.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Phase in degrees of (x, y): arctangent of y/x, plus 180 when x < 0; 90 or -90 on the y axis.
// The result lies in -90..270; callers bring it into 0..360.
long double FaseRetangular(long double x, long double y)
{
    if (x == 0)
        return y >= 0 ? 90.0L : -90.0L;
    long double fase = std::atan(y / x) * 180.0L / PiEstendido;
    if (x < 0)
        fase += 180.0L;
    return fase;
}

} // namespace

double GrausParaRad(double graus)
{
    return static_cast<double>(graus * PiEstendido / 180.0L);
}

double ComponenteX(double amp, double anguloRad)
{
    return amp * std::cos(anguloRad);
}

double ComponenteY(double amp, double anguloRad)
{
    return amp * std::sin(anguloRad);
}

double NormalizaAngulo(double graus)
{
    if (graus > 360)
        graus -= 360;
    if (graus < 0)
        graus += 360;
    return graus;
}

TVetor SubtraiVetor(TVetor a, TVetor b)
{
    // Radians are rounded to float before cos and sin, and each component is held as a float, so
    // the result keeps single-precision rounding.
    const float anguloA = static_cast<float>(a.Fase * PiEstendido / 180.0L);
    const float anguloB = static_cast<float>(b.Fase * PiEstendido / 180.0L);
    const float ax = static_cast<float>(a.Amp * std::cos(static_cast<long double>(anguloA)));
    const float ay = static_cast<float>(a.Amp * std::sin(static_cast<long double>(anguloA)));
    const float bx = static_cast<float>(b.Amp * std::cos(static_cast<long double>(anguloB)));
    const float by = static_cast<float>(b.Amp * std::sin(static_cast<long double>(anguloB)));
    const float dx = ax - bx;
    const float dy = ay - by;

    TVetor resultado;
    resultado.Amp = static_cast<float>(std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy));
    // FaseRetangular gives −90..270, and one NormalizaAngulo step moves the −90..0 part up to
    // 270..360.
    const float fase = static_cast<float>(FaseRetangular(dx, dy));
    resultado.Fase = static_cast<float>(NormalizaAngulo(fase));
    return resultado;
}

std::string FormataValor(double valor, char separadorDecimal)
{
    const double magnitude = std::fabs(valor);
    // 0 gets 1 decimal; magnitudes up to 0.001 get 4, up to 0.01 get 3, up to 100 get 2, and above
    // 100 get 0. With ',' as separator, 0.005 gives "0,005" and 250.7 gives "251".
    int casas = 0;
    if (magnitude == 0)
        casas = 1;
    else if (magnitude <= 0.001)
        casas = 4;
    else if (magnitude <= 0.01)
        casas = 3;
    else if (magnitude <= 100)
        casas = 2;

    // to_chars, unlike printf, ignores the C library's locale, which a Qt program sets from the
    // environment; the separator is the caller's choice alone.
    char texto[400];
    const auto [fim, erro] = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::fixed, casas);
    // On a conversion error the result is the empty string.
    if (erro != std::errc())
        return {};
    std::string resultado(texto, fim);
    for (char& c : resultado) {
        if (c == '.')
            c = separadorDecimal;
    }
    return resultado;
}

TVetor AcumulaMedia(TVetorMedio& media, std::int32_t contaMedias)
{
    // The check comes before any field changes, so a refused call leaves the average untouched.
    if (contaMedias <= 0)
        throw EErroMedia("AcumulaMedia: nenhuma leitura contada");

    media.Vin.Fase = static_cast<float>(media.Vin.Fase * PiEstendido / 180.0L);
    const float c = static_cast<float>(media.Vin.Amp * std::cos(static_cast<long double>(media.Vin.Fase)));
    const float s = static_cast<float>(media.Vin.Amp * std::sin(static_cast<long double>(media.Vin.Fase)));
    // Distances from the old mean must be taken before the sums and the mean move.
    const double desvioAntesX = static_cast<double>(c) - media.MediaCos;
    const double desvioAntesY = static_cast<double>(s) - media.MediaSen;
    media.SomaCos += c;
    media.SomaSen += s;
    // The divisor is the caller's count, not a count of calls, so the count must be raised before
    // each call.
    media.MediaCos = media.SomaCos / static_cast<float>(contaMedias);
    media.MediaSen = media.SomaSen / static_cast<float>(contaMedias);
    // Welford: (reading − old mean)·(reading − new mean) adds the reading's share of the squared
    // distances; the first reading adds nothing.
    if (contaMedias > 1) {
        // For readings (1, 0) then (3, 0), the first call leaves AmpCos 0 and mean 1. The second
        // reading lies 2 from the old mean and 1 from the new mean 2, which adds 2, so
        // DispersaoMedia gives √(2/2) = 1.
        const double parcela = desvioAntesX * (static_cast<double>(c) - media.MediaCos)
                               + desvioAntesY * (static_cast<double>(s) - media.MediaSen);
        // Rounding can make the product slightly negative, and clamping keeps the total from
        // shrinking.
        media.AmpCos = static_cast<float>(media.AmpCos + std::max(0.0, parcela));
    } else {
        media.AmpCos = 0;
    }
    media.Media.Amp = static_cast<float>(std::sqrt(static_cast<long double>(media.MediaCos) * media.MediaCos
                                                   + static_cast<long double>(media.MediaSen) * media.MediaSen));
    // A zero mean gets phase 90, since FaseRetangular takes x == 0 with y >= 0 as 90.
    float fase = static_cast<float>(FaseRetangular(media.MediaCos, media.MediaSen));
    if (fase < 0)
        fase += 360;
    media.Media.Fase = fase;

    if (!std::isfinite(media.Media.Amp) || !std::isfinite(media.Media.Fase))
        throw EErroMedia("AcumulaMedia: média inválida");
    return media.Media;
}

double DispersaoMedia(const TVetorMedio& media, std::int32_t contaMedias)
{
    // The negated test also returns 0 when AmpCos is NaN.
    if (contaMedias < 2 || !(media.AmpCos > 0))
        return 0;
    return std::sqrt(static_cast<double>(media.AmpCos) / contaMedias);
}

std::string ZeraMedias(TVetorMedio& p1, TVetorMedio& p2, TContadoresMedia& contadores,
                       std::uint8_t medias)
{
    p1 = TVetorMedio{};
    p2 = TVetorMedio{};
    contadores.ContaMedias = 0;
    contadores.ContaIgnora = 0;
    contadores.MediaConcluida = false;
    // The count was just zeroed, so the text always shows 0 over medias.
    return "Media " + std::to_string(contadores.ContaMedias) + "/" + std::to_string(medias);
}
