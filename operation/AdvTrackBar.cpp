/*
 * Draws the display-only speed gauge. Each setter stores its value and repaints only when the
 * value actually changes. paintEvent maps the position to a pixel with XDoPonteiro, then draws the
 * track, the ticks, the pointer coloured by its shape, and the caption. The caption format also
 * changes the height the widget asks for, so its setter requests a new geometry as well.
 */
#include "AdvTrackBar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// Height of the track and pointer without a caption; sizeHint adds one text line when there is a
// caption.
constexpr int AlturaDoIndicador = 22;

} // namespace

int XDoPonteiro(int posicao, int minimo, int maximo, int largura)
{
    // An empty or inverted range, or no width, puts the pointer at the left end instead of
    // dividing by zero or a negative span.
    if (maximo <= minimo || largura <= 0)
        return 0;
    // Example: position 5000 in 0..20000 over 134 pixels gives 5000 × 134 / 20000 = 33, with
    // integer division truncating.
    const int p = std::clamp(posicao, minimo, maximo);
    // In 64 bits: a range as wide as the int itself must not overflow.
    return static_cast<int>((static_cast<qint64>(p) - minimo) * largura / (static_cast<qint64>(maximo) - minimo));
}

TAdvTrackBar::TAdvTrackBar(QWidget* parent)
    : QWidget(parent)
{
    // Clicks fall through to the widget beneath, so the gauge cannot be dragged.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TAdvTrackBar::SetPosition(int valor)
{
    if (valor == FPosition)
        return;
    FPosition = valor;
    update();
}

void TAdvTrackBar::SetMin(int valor)
{
    if (valor == FMin)
        return;
    FMin = valor;
    update();
}

void TAdvTrackBar::SetMax(int valor)
{
    if (valor == FMax)
        return;
    FMax = valor;
    update();
}

void TAdvTrackBar::SetPointerShape(TPonteiroRotacao forma)
{
    if (forma == FPointerShape)
        return;
    FPointerShape = forma;
    update();
}

void TAdvTrackBar::SetLabelFormat(const QString& formato)
{
    if (formato == FLabelFormat)
        return;
    FLabelFormat = formato;
    // The size hint's height depends on whether the format is empty, so the layout must ask again.
    updateGeometry();
    update();
}

QString TAdvTrackBar::TextoDoRotulo() const
{
    if (FLabelFormat.isEmpty())
        return {};
    // The stored format is copied so it stays intact. Every %d is replaced, so "Pos: %d" at 1200
    // reads "Pos: 1200".
    return QString(FLabelFormat).replace(QStringLiteral("%d"), QString::number(FPosition));
}

QSize TAdvTrackBar::sizeHint() const
{
    const int rotulo = FLabelFormat.isEmpty() ? 0 : fontMetrics().height() + 2;
    return {150, AlturaDoIndicador + rotulo};
}

void TAdvTrackBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int margem = 8;
    // The track spans the width less an 8-pixel margin on each side, and at least 1 pixel on a
    // very narrow widget.
    const int largura = std::max(1, width() - 2 * margem);
    const int yTrilho = 6;

    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRoundedRect(QRectF(margem, yTrilho - 2, largura, 4), 2, 2);
    // 11 ticks at tenths of the track; ticks 0, 5 and 10 reach 9 pixels below the track, the rest
    // 7.
    for (int i = 0; i <= 10; ++i) {
        const qreal x = margem + largura * i / 10.0;
        p.drawLine(QPointF(x, yTrilho + 4), QPointF(x, yTrilho + (i % 5 == 0 ? 9 : 7)));
    }

    // Green only in band, so the operator sees at a glance whether readings are being used.
    const bool emFaixa = FPointerShape == TPonteiroRotacao::tsTriangle;
    const QColor cor = emFaixa ? QColor(0, 140, 0) : QColor(200, 40, 30);
    const qreal x = margem + XDoPonteiro(FPosition, FMin, FMax, largura);
    const QString rotulo = TextoDoRotulo();
    const int alturaRotulo = rotulo.isEmpty() ? 0 : fontMetrics().height() + 2;
    const qreal topo = yTrilho + 3;
    // The pointer ends just above the caption, but stays at least 6 pixels tall in a widget too
    // short for it.
    const qreal base = std::max<qreal>(topo + 6, height() - 1 - alturaRotulo);
    QPainterPath seta;
    switch (FPointerShape) {
    case TPonteiroRotacao::tsTriangle:
        seta.moveTo(x, topo);
        seta.lineTo(x + 7, base);
        seta.lineTo(x - 7, base);
        break;
    case TPonteiroRotacao::tsTriangleLeft:
        // Left and right pointers point sideways from x, tip at mid height, so the shape reads as
        // below or above the reference.
        seta.moveTo(x - 8, (topo + base) / 2);
        seta.lineTo(x + 6, topo);
        seta.lineTo(x + 6, base);
        break;
    case TPonteiroRotacao::tsTriangleRight:
        seta.moveTo(x + 8, (topo + base) / 2);
        seta.lineTo(x - 6, topo);
        seta.lineTo(x - 6, base);
        break;
    }
    seta.closeSubpath();
    p.setPen(QPen(cor.darker(150), 1));
    p.setBrush(cor);
    p.drawPath(seta);

    if (!rotulo.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(0, height() - alturaRotulo, width(), alturaRotulo), Qt::AlignCenter, rotulo);
    }
}
