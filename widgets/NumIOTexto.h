#pragma once

#include <QString>

#include <cstdint>

// What a numeric field accepts as its text.
enum TInFormat : std::uint8_t {
    itExp = 0,     // decimal number with optional exponent
    itFloat = 1,   // decimal number without exponent
    itInt = 2,     // signed decimal integer
    itHex = 3,     // hexadecimal digits, optionally after "$"
    itOct = 4,     // octal digits, optionally after "&"
    itBin = 5,     // binary digits, optionally after "%"
    itDynamic = 6  // "$" hexadecimal, "%" binary, "&" octal, anything else as itExp
};

// Which decimal separator a numeric field accepts.
enum TDecPSep : std::uint8_t { dsDot = 0, dsComma = 1, dsBoth = 2 };

// Outcome of a scanner: the value and the position (0-based) of the character that ended the
// scan. A scan that took the whole text stops at its length.
struct TVarredura
{
    double Valor = 0;
    int Posicao = 0;
};

struct TResultadoTexto
{
    bool Valido = false;
    double Valor = 0;
};

// Largest magnitude a field's value takes; anything beyond it is clamped.
inline constexpr double LimiteNumIO = 1.7e308;

// The decimal-number state machine; the comma counts as a point in the value.
TVarredura ScanFloat(const QString& texto, bool comExpoente, TDecPSep separador);

// Optional sign and decimal digits, accumulated in 32 bits.
TVarredura ScanInteger(const QString& texto);

// Unsigned digits of base 16, 8 or 2, accumulated in 32 bits.
TVarredura ScanHex(const QString& texto);
TVarredura ScanOctal(const QString& texto);
TVarredura ScanBinary(const QString& texto);

// Whether a whole text is a number of the format, and its value. The range is not checked.
TResultadoTexto ParseText(const QString& texto, TInFormat formato, TDecPSep separador);

// A field's text read as the field reads it: its first comma read as a point, a trailing point
// completed with "0". Valido is false when the text is not a number; an empty text is valid 0.
TResultadoTexto LeituraDoTexto(const QString& texto, TInFormat formato, TDecPSep separador);

// The value a field reports for its text (LeituraDoTexto); 0 when the text is not a number.
double ValorDoTexto(const QString& texto, TInFormat formato, TDecPSep separador);

// Scientific form " 1.23450E+03": sign place, six significant digits, two-digit exponent;
// twelve asterisks when the exponent needs three digits.
QString FormatFloatTextExp(double x);

// Fixed form with the given decimals and "-" only for negative numbers.
QString FormatFloatTextFixo(double x, int casas);

// Exactly `digitos` digits of the unsigned 32-bit n, most significant first, zero-padded.
QString HexText(std::uint32_t n, int digitos);
QString OctText(std::uint32_t n, int digitos);
QString BinText(std::uint32_t n, int digitos);

// The text a field shows for x in its format.
QString TextoDoValor(double x, TInFormat formato);
