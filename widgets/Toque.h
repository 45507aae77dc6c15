#pragma once

class QAbstractSpinBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QString;

// The smallest height, in pixels, of anything the operator hits with a finger on the station's
// touch screen.
inline constexpr int AlturaToque = 34;

// Gives a drop-down list rows a finger can hit (at least AlturaToque): the styles' own rows are
// about 20 px, close enough together to pick the neighbour ("250" for "6,3").
void ListaParaToque(QComboBox* lista);

// The style sheet rules that give spin boxes arrows a finger can hit: side by side at the right,
// each AlturaToque wide and tall (the styles' own are about 12 px, one above the other).
QString EstiloSetasToque();
void SetasParaToque(QAbstractSpinBox* caixa);

// A dialog's "OK" and "Cancelar", finger-sized, wired to accept and reject.
QDialogButtonBox* BotoesOkCancelar(QDialog* dialogo);
