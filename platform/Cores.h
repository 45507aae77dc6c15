#pragma once

#include <QColor>
#include <cstdint>

// Colours as the station's files store them: 0x00BBGGRR for plain colours, 0xFF0000nn for the
// system colour number nn (-16777201 is the button face).
QColor CorParaQColor(std::int32_t cor);
// The stored form of a colour; colours are always stored plain.
std::int32_t QColorParaCor(const QColor& cor);
