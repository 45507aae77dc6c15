/*
 * Converts between the code page and QString using one 32-entry table for 0x80-0x9F. Every other
 * byte maps to the character with the same number. Decoding indexes the table directly. Encoding
 * searches the table for characters outside the two Latin-1 ranges and writes "?" when none
 * matches.
 */
#include "Windows1252.h"

#include <QList>
#include <array>

namespace {

// 0x80-0x9F; an undefined byte maps to the C1 control of the same number.
constexpr std::array<char16_t, 32> Faixa80a9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char CodificaCaractere(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // A linear search over the 32 entries; a match at position i yields byte 0x80+i.
    for (std::size_t i = 0; i < Faixa80a9F.size(); ++i) {
        if (Faixa80a9F[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString DecodificaWindows1252(QByteArrayView bytes)
{
    // One byte always yields exactly one UTF-16 unit, so the string is sized up front and filled
    // in place.
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar* destino = texto.data();
    for (char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        *destino++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(Faixa80a9F[byte - 0x80]) : QChar(byte);
    }
    return texto;
}

QByteArray CodificaWindows1252(QStringView texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    // toUcs4 joins surrogate pairs first, so a character outside the BMP becomes a single "?"
    // rather than two.
    for (uint c : texto.toUcs4())
        bytes.append(CodificaCaractere(c));
    return bytes;
}
