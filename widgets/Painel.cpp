/*
 * Paints a panel widget: a surface in one of three styles, an optional antialiased rounded border,
 * and a centred, word-wrapped caption. Each setter stores its value and schedules a repaint only
 * when the value changes. paintEvent has PintaSuperficie pick the brush, then draws the outline
 * shape with it, so the surface and the border come from one draw call.
 */
#include "Painel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TPainel::TPainel(QWidget* parent)
    : QWidget(parent)
    , FColor(palette().color(QPalette::Button))
    , FGradientColorStop(palette().color(QPalette::Button))
{
}

void TPainel::SetCaption(const QString& texto)
{
    // Equal values return early, so setting a property to the value it already holds schedules no
    // repaint.
    if (texto == FCaption)
        return;
    FCaption = texto;
    update();
}

void TPainel::SetVisualStyle(TVisualStyle estilo)
{
    if (FVisualStyle == estilo)
        return;
    FVisualStyle = estilo;
    update();
}

void TPainel::SetColor(const QColor& cor)
{
    if (FColor == cor)
        return;
    FColor = cor;
    update();
}

void TPainel::SetGradientColorStart(const QColor& cor)
{
    if (FGradientColorStart == cor)
        return;
    FGradientColorStart = cor;
    update();
}

void TPainel::SetGradientColorStop(const QColor& cor)
{
    if (FGradientColorStop == cor)
        return;
    FGradientColorStop = cor;
    update();
}

void TPainel::SetFontColor(const QColor& cor)
{
    if (FFontColor == cor)
        return;
    FFontColor = cor;
    update();
}

void TPainel::SetBordaArredondada(bool valor)
{
    if (FBordaArredondada == valor)
        return;
    FBordaArredondada = valor;
    update();
}

void TPainel::PintaSuperficie(QPainter& p, const QRectF& area) const
{
    switch (FVisualStyle) {
    case vsClassic:
        p.setBrush(FColor);
        break;
    case vsWinXP: {
        // A soft highlight over the upper half, as themed panels of that era had.
        QLinearGradient brilho(area.topLeft(), area.bottomLeft());
        brilho.setColorAt(0, FColor.lighter(125));
        brilho.setColorAt(0.5, FColor);
        brilho.setColorAt(1, FColor.darker(108));
        p.setBrush(brilho);
        break;
    }
    case vsGradient: {
        QLinearGradient gradiente(area.topLeft(), area.bottomLeft());
        gradiente.setColorAt(0, FGradientColorStart);
        gradiente.setColorAt(1, FGradientColorStop);
        p.setBrush(gradiente);
        break;
    }
    }
}

void TPainel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Inset by half a pixel so a 1-pixel pen falls on pixel centres: a 100×40 panel gives the area
    // (0.5, 0.5) to (99.5, 39.5).
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    PintaSuperficie(p, area);
    if (FBordaArredondada) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(FVisualStyle == vsWinXP ? QColor(0x7F, 0x9D, 0xB9) : QColor(0x80, 0x80, 0x80), 1));
        p.drawRoundedRect(area, 4, 4);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        // Without the border, the whole widget rectangle is filled with the brush and no outline.
        p.setPen(Qt::NoPen);
        p.drawRect(rect());
    }
    if (FCaption.isEmpty())
        return;
    QString texto = FCaption;
    // CRLF pairs are replaced first, so each becomes one break rather than two; lone CRs then
    // break lines, so "A\r\nB\rC" becomes three lines.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    p.setPen(FFontColor);
    p.setFont(font());
    p.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignCenter | Qt::TextWordWrap, texto);
}
