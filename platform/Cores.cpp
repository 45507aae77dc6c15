/*
 * Converts between the stored 32-bit colour value and QColor. A value whose top byte is 0xFF is a
 * system colour, looked up in the application palette at the moment of the call; any other value
 * is read as red in the low byte, then green, then blue. Writing always gives the plain form, so a
 * system colour that is read and stored again is kept as the palette's RGB at that moment.
 */
#include "Cores.h"

#include <QApplication>
#include <QPalette>

namespace {

// The system colours the program's defaults use, mapped to the palette that stands for them.
QColor CorDoSistema(int numero)
{
    const QPalette paleta = QApplication::palette();
    switch (numero) {
    case 5: return paleta.color(QPalette::Base);             // window background
    case 8: return paleta.color(QPalette::Text);             // window text
    case 13: return paleta.color(QPalette::Highlight);
    case 14: return paleta.color(QPalette::HighlightedText);
    case 18: return paleta.color(QPalette::ButtonText);
    case 15:                                                  // button face
    default: return paleta.color(QPalette::Button);
    }
}

} // namespace

QColor CorParaQColor(std::int32_t cor)
{
    const auto bits = static_cast<std::uint32_t>(cor);
    // Only an exact 0xFF top byte marks a system colour; any other top byte is ignored and the low
    // three bytes are read as RGB, e.g. 0x00336699 gives red 0x99, green 0x66, blue 0x33.
    if ((bits & 0xFF000000u) == 0xFF000000u)
        return CorDoSistema(static_cast<int>(bits & 0xFFu));
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

std::int32_t QColorParaCor(const QColor& cor)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(cor.red())
                                     | (static_cast<std::uint32_t>(cor.green()) << 8)
                                     | (static_cast<std::uint32_t>(cor.blue()) << 16));
}
