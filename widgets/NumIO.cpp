/*
 * Implements the numeric field. Every textChanged goes to Change, which parses the text with
 * ParseText and checks it against the bounds. An accepted text is stored in FOldText and OnChange
 * is raised. A refused text is replaced by FOldText, which fires textChanged and Change again. The
 * setters for format, separator and bounds call Reverifica, which clears FOldText first, so a text
 * that no longer passes falls back to empty.
 */
#include "NumIO.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

TNumIO::TNumIO(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TNumIO::Change);
}

void TNumIO::SetInputFormat(TInFormat valor)
{
    if (valor == FInFormat)
        return;
    FInFormat = valor;
    Reverifica();
}

void TNumIO::SetDecPlaceSep(TDecPSep valor)
{
    if (valor == FDecPSep)
        return;
    FDecPSep = valor;
    Reverifica();
}

// A low bound at or above the high bound makes the old high the low and the new value the high.
// For example, with bounds 0..0, SetRangeLow(5) gives 0..5.
void TNumIO::SetRangeLow(double valor)
{
    if (valor >= FMaximum) {
        FMinimum = FMaximum;
        FMaximum = valor;
    } else {
        FMinimum = valor;
    }
    Reverifica();
}

// A high bound at or below the low bound makes the old low the high and the new value the low. For
// example, with bounds 0..0, SetRangeHigh(-3) gives -3..0.
void TNumIO::SetRangeHigh(double valor)
{
    if (valor > FMinimum) {
        FMaximum = valor;
    } else {
        FMaximum = FMinimum;
        FMinimum = valor;
    }
    Reverifica();
}

// With no accepted text left, a text that fails the new rules is emptied.
void TNumIO::Reverifica()
{
    FOldText.clear();
    Change();
}

double TNumIO::GetValue() const
{
    return ValorDoTexto(text(), FInFormat, FDecPSep);
}

void TNumIO::SetValue(double x)
{
    setText(TextoDoValor(x, FInFormat));
}

void TNumIO::Assign(const TNumIO& origem)
{
    FInFormat = origem.FInFormat;
    FBeep = origem.FBeep;
    FMinimum = origem.FMinimum;
    FMaximum = origem.FMaximum;
    FDecPSep = origem.FDecPSep;
}

void TNumIO::AssignTo(TNumIO& destino) const
{
    destino.Assign(*this);
}

void TNumIO::Change()
{
    const QString atual = text();
    const TResultadoTexto r = ParseText(atual, FInFormat, FDecPSep);
    // An empty text parses as a valid 0, so it passes only when 0 lies within the bounds.
    if (r.Valido && FMinimum <= r.Valor && r.Valor <= FMaximum) {
        FOldText = atual;
        emit OnChange();
        return;
    }
    const int caret = cursorPosition();
    // Putting the old text back changes the text again, so this check runs once more for it.
    setText(FOldText);
    // The caret steps back over the refused character, but not below position 0.
    setCursorPosition(std::max(0, caret - 1));
    update();
    if (FBeep)
        QApplication::beep();
}

void TNumIO::keyPressEvent(QKeyEvent* evento)
{
    // OnKeyPress is raised before the edit handles the key, so receivers see it while the text is
    // still unchanged.
    emit OnKeyPress(evento->key());
    QLineEdit::keyPressEvent(evento);
}

void TNumIO::focusInEvent(QFocusEvent* evento)
{
    QLineEdit::focusInEvent(evento);
    emit OnEnter();
}

void TNumIO::focusOutEvent(QFocusEvent* evento)
{
    QLineEdit::focusOutEvent(evento);
    emit OnExit();
}
