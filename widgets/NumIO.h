#pragma once

#include "NumIOTexto.h"

#include <QLineEdit>

// The single-line edit through which the operator types every number. After each change of its
// text (typed or assigned) it checks the new text against the input format and the range; a text
// that fails is replaced by the last accepted one and the caret steps back one place.
class TNumIO : public QLineEdit
{
    Q_OBJECT

public:
    // A field made in code starts with both bounds at 0: set RangeHigh before RangeLow.
    explicit TNumIO(QWidget* parent = nullptr);

    TInFormat InputFormat() const { return FInFormat; }
    void SetInputFormat(TInFormat valor);
    TDecPSep DecPlaceSep() const { return FDecPSep; }
    void SetDecPlaceSep(TDecPSep valor);
    double RangeLow() const { return FMinimum; }
    void SetRangeLow(double valor);
    double RangeHigh() const { return FMaximum; }
    void SetRangeHigh(double valor);
    bool Beep() const { return FBeep; }
    void SetBeep(bool valor) { FBeep = valor; }
    const QString& OldText() const { return FOldText; }

    // The number of the text (a comma read as a point); 0 when the text is not a number.
    double GetValue() const;
    // Writes x in the field's input format; the check runs as for any change.
    void SetValue(double x);

    // Copies format, beep, bounds and separator rule, not the text, without checking it.
    void Assign(const TNumIO& origem);
    void AssignTo(TNumIO& destino) const;

signals:
    // Raised only for texts that passed the check.
    void OnChange();
    // The edit's own events, for owners that act on Enter or on entering the field.
    void OnKeyPress(int tecla);
    void OnEnter();
    void OnExit();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    void Change();
    void Reverifica();

    TInFormat FInFormat = itDynamic;
    QString FOldText;
    bool FBeep = false;
    double FMinimum = 0;
    double FMaximum = 0;
    TDecPSep FDecPSep = dsDot;
};
