#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;

// The wizard's own picture for its first and last pages: a rotor on its shaft between the two
// correction planes, with a correction mass and the direction of rotation. Drawn, not loaded, so it
// is sharp at any size and screen density.
void DesenhaRotor(QPainter& painter, const QRectF& area);

// The picture filling a strip down the side of a page.
class TFiguraRotor : public QWidget
{
public:
    explicit TFiguraRotor(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {170, 330}; }

protected:
    void paintEvent(QPaintEvent* evento) override;
};
