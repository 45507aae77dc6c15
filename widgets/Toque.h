#pragma once

class QComboBox;

// The smallest height, in pixels, of anything the operator hits with a finger on the station's
// touch screen.
inline constexpr int AlturaToque = 34;

// Gives a drop-down list rows a finger can hit (at least AlturaToque): the styles' own rows are
// about 20 px, close enough together to pick the neighbour ("250" for "6,3").
void ListaParaToque(QComboBox* lista);
