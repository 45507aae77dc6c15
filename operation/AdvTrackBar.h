#pragma once

#include "Veredito.h"

#include <QWidget>

// Where the pointer of a speed gauge stands along a track of `largura` pixels: the position
// clamped to the range, 0 at the minimum and `largura` at the maximum (0 when the range is empty).
int XDoPonteiro(int posicao, int minimo, int maximo, int largura);

// The display-only speed gauge: a track with ticks and a pointer whose shape tells the speed
// against the reference (up: in band, left: below, right: above).
class TAdvTrackBar : public QWidget
{
    Q_OBJECT

public:
    explicit TAdvTrackBar(QWidget* parent = nullptr);

    int Position() const { return FPosition; }
    void SetPosition(int valor);
    int Min() const { return FMin; }
    void SetMin(int valor);
    int Max() const { return FMax; }
    void SetMax(int valor);
    TPonteiroRotacao PointerShape() const { return FPointerShape; }
    void SetPointerShape(TPonteiroRotacao forma);
    // The caption under the track: the format with %d standing for the position ("Pos: %d"); no
    // caption while the format is empty.
    QString LabelFormat() const { return FLabelFormat; }
    void SetLabelFormat(const QString& formato);
    QString TextoDoRotulo() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    int FPosition = 0;
    int FMin = 0;
    int FMax = 20000;
    TPonteiroRotacao FPointerShape = TPonteiroRotacao::tsTriangleLeft;
    QString FLabelFormat;
};
