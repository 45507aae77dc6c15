/*
 * Draws a stylised rotor scene with QPainter into any rectangle, and TFiguraRotor paints it over
 * its whole widget. Every size and position is a fraction of the area's width or height, so the
 * picture scales with the widget.
 */
#include "DesenhoWizard.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TFiguraRotor::TFiguraRotor(QWidget* parent) : QWidget(parent)
{
    // The width is fixed at the size hint's 170, while the height follows the layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setMinimumWidth(sizeHint().width());
}

void TFiguraRotor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DesenhaRotor(painter, rect());
}

void DesenhaRotor(QPainter& p, const QRectF& area)
{
    // Saving and restoring around the drawing hands the caller's painter back unchanged. The
    // translation puts the area's top-left corner at the origin.
    p.save();
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    const double w = area.width();
    const double h = area.height();
    QLinearGradient fundo(0, 0, 0, h);
    fundo.setColorAt(0, QColor(32, 70, 120));
    fundo.setColorAt(1, QColor(12, 32, 60));
    p.fillRect(QRectF(0, 0, w, h), fundo);

    const double cy = h * 0.4;
    // The radius is the smaller of the two limits, so the body fits both ways. For a 170×330 area,
    // min(51, 66) gives 51 and the length is 78.2.
    const double raio = std::min(w * 0.3, h * 0.2);
    const double comprimento = w * 0.46;
    const QRectF rotor(w * 0.5 - comprimento / 2, cy - raio, comprimento, 2 * raio);

    // shaft, through the rotor
    QLinearGradient aco(0, cy - raio * 0.12, 0, cy + raio * 0.12);
    aco.setColorAt(0, QColor(230, 230, 235));
    aco.setColorAt(1, QColor(120, 125, 135));
    p.setPen(Qt::NoPen);
    p.setBrush(aco);
    p.drawRect(QRectF(w * 0.06, cy - raio * 0.12, w * 0.88, raio * 0.24));

    // supports at both ends
    p.setBrush(QColor(90, 100, 115));
    // The two supports are centred at 12% and 88% of the width, each 8% of the width wide.
    for (double x : {w * 0.12, w * 0.88})
        p.drawRoundedRect(QRectF(x - w * 0.04, cy - raio * 0.3, w * 0.08, raio * 1.6), 3, 3);

    // the rotor body, lit from above
    QLinearGradient corpo(0, rotor.top(), 0, rotor.bottom());
    corpo.setColorAt(0, QColor(250, 190, 90));
    corpo.setColorAt(0.45, QColor(220, 140, 40));
    corpo.setColorAt(1, QColor(130, 70, 20));
    p.setBrush(corpo);
    p.drawRoundedRect(rotor, raio * 0.15, raio * 0.15);

    // the two correction planes
    QPen plano(QColor(255, 255, 255, 200), std::max(1.0, w / 160), Qt::DashLine);
    p.setPen(plano);
    // The planes sit 18% of the body's length in from each end and reach a quarter radius beyond
    // its top and bottom.
    for (double x : {rotor.left() + comprimento * 0.18, rotor.right() - comprimento * 0.18})
        p.drawLine(QPointF(x, rotor.top() - raio * 0.25), QPointF(x, rotor.bottom() + raio * 0.25));

    // a correction mass on plane 2
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 40));
    const double massa = raio * 0.22;
    // The mass is centred on the right-hand plane line, near the body's top edge.
    p.drawEllipse(QPointF(rotor.right() - comprimento * 0.18, rotor.top() + massa * 0.2), massa, massa);

    // the direction of rotation, an arc with its arrow head in front of the rotor
    QPen seta(QColor(120, 220, 255), std::max(1.5, w / 90));
    seta.setCapStyle(Qt::RoundCap);
    p.setPen(seta);
    p.setBrush(Qt::NoBrush);
    const QRectF arco(rotor.left() - raio * 0.5, cy - raio * 1.45, raio, raio * 2.9);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so this
    // arc runs from 100° to 260°.
    p.drawArc(arco, 100 * 16, 160 * 16);
    QPainterPath ponta;
    // This is the arc's end point at 260°, written with 80° because cos 260° = −cos 80° and, with
    // y pointing down, −sin 260° = sin 80°.
    const QPointF fim(arco.center().x() - std::cos(qDegreesToRadians(80.0)) * arco.width() / 2,
                      arco.center().y() + std::sin(qDegreesToRadians(80.0)) * arco.height() / 2);
    const double t = raio * 0.18;
    // The triangle's tip points along +x, 1.2·t ahead of the end point.
    ponta.moveTo(fim + QPointF(t * 1.2, 0));
    ponta.lineTo(fim + QPointF(-t * 0.4, -t));
    ponta.lineTo(fim + QPointF(-t * 0.4, t));
    ponta.closeSubpath();
    p.fillPath(ponta, QColor(120, 220, 255));
    p.restore();
}
