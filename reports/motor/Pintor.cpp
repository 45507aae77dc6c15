/*
 * Draws one prepared page onto any QPainter. The painter is scaled so that drawing happens in
 * layout units, the paper is filled white, and each step is dispatched by its type to a helper.
 * Every step is drawn between save and restore, so a pen, brush or font set by one helper never
 * carries into the next. Font sizes are converted from points to layout units against the device's
 * resolution. The polar chart uses GeometriaPolar and PontaDoVetor to place its grid, labels,
 * arrows and legend.
 */
#include "Pintor.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Layout units per point: 1 pt = 25.4 / 72 mm.
constexpr double UnidadesPorPonto = 254.0 / 72.0;

// A font whose em is tamanhoUnidades layout units once the painter's scale is applied. Point sizes
// are turned into pixels with the device's resolution, so the size is given against it. Hinting is
// off so that the preview breaks lines where the PDF does.
QFont FonteEmUnidades(const QPainter& painter, const QString& familia, double tamanhoUnidades, bool negrito,
                      bool italico)
{
    QFont fonte(familia);
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // The point size is units × 72 / dpi. It becomes exactly tamanhoUnidades pixels before the
    // painter's scale, so for example 35.3 units at 96 dpi gives 26.5 pt. With no device or a
    // nonpositive dpi, 96 is assumed. The 0.1 floor keeps a zero or negative size valid for QFont.
    fonte.setPointSizeF(std::max(0.1, tamanhoUnidades * 72.0 / (dpi > 0 ? dpi : 96)));
    fonte.setBold(negrito);
    fonte.setItalic(italico);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}

int FlagsDoTexto(const TPassoDesenho& passo)
{
    // The flags combine one horizontal alignment, one vertical alignment and word wrap when it is
    // set.
    int flags = 0;
    switch (passo.Estilo.AlinhamentoH) {
    case TAlinhamentoH::ahEsquerda: flags |= Qt::AlignLeft; break;
    case TAlinhamentoH::ahCentro: flags |= Qt::AlignHCenter; break;
    case TAlinhamentoH::ahDireita: flags |= Qt::AlignRight; break;
    case TAlinhamentoH::ahJustificado: flags |= Qt::AlignJustify; break;
    }
    switch (passo.Estilo.AlinhamentoV) {
    case TAlinhamentoV::avTopo: flags |= Qt::AlignTop; break;
    case TAlinhamentoV::avCentro: flags |= Qt::AlignVCenter; break;
    case TAlinhamentoV::avBase: flags |= Qt::AlignBottom; break;
    }
    if (passo.Estilo.QuebraLinha)
        flags |= Qt::TextWordWrap;
    return flags;
}

void DesenhaRetangulo(QPainter& painter, const TPassoDesenho& passo)
{
    // An invalid colour means transparent, so nothing is filled.
    if (passo.Preenchimento.isValid())
        painter.fillRect(passo.Caixa, passo.Preenchimento);
    if (passo.Moldura.Visivel) {
        // The pen width is in layout units and scales with the painter. Miter joins keep the
        // corners square.
        QPen caneta(passo.Moldura.Cor, passo.Moldura.Largura);
        caneta.setJoinStyle(Qt::MiterJoin);
        painter.setPen(caneta);
        painter.setBrush(Qt::NoBrush);
        // NoBrush makes drawRect only outline the box, because the fill was already done by
        // fillRect.
        painter.drawRect(QRectF(passo.Caixa));
    }
}

void DesenhaTexto(QPainter& painter, const TPassoDesenho& passo)
{
    // Points are converted to layout units here, for example 10 pt × 254 / 72 ≈ 35.3 units.
    painter.setFont(FonteEmUnidades(painter, passo.Estilo.Fonte, passo.Estilo.TamanhoFonte * UnidadesPorPonto, passo.Estilo.Negrito,
                                    passo.Estilo.Italico));
    painter.setPen(passo.Estilo.CorTexto);
    painter.drawText(QRectF(passo.Caixa), FlagsDoTexto(passo), passo.Texto);
}

void DesenhaLinha(QPainter& painter, const TPassoDesenho& passo)
{
    QPen caneta(passo.Moldura.Cor, passo.Moldura.Largura);
    // Flat caps end the line exactly at its endpoints instead of extending it by half the pen
    // width.
    caneta.setCapStyle(Qt::FlatCap);
    painter.setPen(caneta);
    painter.drawLine(passo.Linha);
}

void DesenhaSeta(QPainter& painter, QPointF de, QPointF ate, double espessura, const QColor& cor)
{
    const QPointF direcao = ate - de;
    const double comprimento = std::hypot(direcao.x(), direcao.y());
    // A zero-length arrow has no direction, so nothing is drawn.
    if (comprimento <= 0)
        return;
    const QPointF unitario = direcao / comprimento;
    const QPointF normal(-unitario.y(), unitario.x());
    // The head is five thicknesses long but never longer than the arrow. With thickness 2 and
    // length 6, the head takes all 6 and the shaft has zero length.
    const double cabeca = std::min(comprimento, espessura * 5);
    const QPointF base = ate - unitario * cabeca;

    painter.setPen(QPen(cor, espessura, Qt::SolidLine, Qt::FlatCap));
    // The shaft stops at the head's base, so its end stays hidden under the filled head and does
    // not poke past the tip.
    painter.drawLine(de, base);
    QPainterPath ponta;
    ponta.moveTo(ate);
    // Each side of the head lies 0.45 × cabeca from the axis, so the head is 0.9 × cabeca wide.
    ponta.lineTo(base + normal * cabeca * 0.45);
    ponta.lineTo(base - normal * cabeca * 0.45);
    ponta.closeSubpath();
    painter.fillPath(ponta, cor);
}

void DesenhaGraficoPolar(QPainter& painter, const TPassoDesenho& passo)
{
    const TGeometriaPolar geometria = GeometriaPolar(QRectF(passo.Caixa));
    // An empty or degenerate box gives a zero radius, and nothing is drawn.
    if (geometria.Raio <= 0)
        return;
    const double raio = geometria.Raio;
    const QColor corGrade(150, 150, 150);

    // Grid: three circles and a radial line every 45 degrees.
    painter.setBrush(Qt::NoBrush);
    // Grid lines are raio / 150 thick, but never thinner than one layout unit.
    painter.setPen(QPen(corGrade, std::max(1.0, raio / 150)));
    for (int i = 1; i <= 3; ++i)
        painter.drawEllipse(geometria.Centro, raio * i / 3, raio * i / 3);
    const double tamanhoRotulo = raio * 0.11;
    painter.setFont(FonteEmUnidades(painter, QStringLiteral("Arial"), tamanhoRotulo, false, false));
    for (int angulo = 0; angulo < 360; angulo += 45) {
        painter.setPen(QPen(corGrade, std::max(1.0, raio / 150)));
        // A mass of 1 out of a maximum of 1 reaches the full radius.
        painter.drawLine(geometria.Centro, PontaDoVetor(geometria, angulo, 1, 1));
        // the label just outside the outer circle, centred on the radial line's direction
        const QPointF lugar = PontaDoVetor(geometria, angulo, raio + tamanhoRotulo * 0.8, raio);
        QRectF caixa(0, 0, tamanhoRotulo * 3, tamanhoRotulo * 1.4);
        caixa.moveCenter(lugar);
        painter.setPen(Qt::black);
        painter.drawText(caixa, Qt::AlignCenter, QString::number(angulo));
    }

    // What each circle stands for, along the radial line between 0 and 45 degrees.
    painter.setPen(QColor(90, 90, 90));
    for (int i = 0; i < passo.RotulosEscala.size() && i < 3; ++i) {
        // 22.5 degrees is halfway between the 0 and 45 degree radial lines, and each label sits at
        // its circle's radius.
        const QPointF lugar = PontaDoVetor(geometria, 22.5, raio * (i + 1) / 3, raio);
        const QRectF caixa(lugar.x() + tamanhoRotulo * 0.15, lugar.y() - tamanhoRotulo * 1.3, tamanhoRotulo * 5,
                           tamanhoRotulo * 1.3);
        painter.drawText(caixa, Qt::AlignLeft | Qt::AlignBottom, passo.RotulosEscala.at(i));
    }

    // A step made without Prepara carries no scale: the arrows set it.
    const double pesoMaximo = passo.EscalaMaxima > 0 ? passo.EscalaMaxima : EscalaPesoMaxima(passo.Inicial, passo.Final);
    // Arrows are raio / 40 thick, at least one layout unit.
    const double espessura = std::max(1.0, raio / 40);
    // A good correction leaves a final vector a few hundredths of the initial one: its arrow would
    // vanish, so each tip also gets a dot that stays visible however short the arrow is.
    const auto vetor = [&](const std::optional<TVetorPolar>& v, const QColor& cor) {
        if (!v)
            return;
        const QPointF ponta = PontaDoVetor(geometria, v->Angulo, v->Peso, pesoMaximo);
        DesenhaSeta(painter, geometria.Centro, ponta, espessura, cor);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cor);
        // The dot's radius is 1.3 arrow thicknesses, which keeps it visible when the arrow is only
        // a few units long.
        painter.drawEllipse(ponta, espessura * 1.3, espessura * 1.3);
        painter.setBrush(Qt::NoBrush);
    };
    // The initial arrow is drawn first, so the final one lies on top where they overlap.
    vetor(passo.Inicial, CorVetorInicial);
    vetor(passo.Final, CorVetorFinal);

    // Legend in the box's top-left corner.
    const QRectF caixa(passo.Caixa);
    const double altura = tamanhoRotulo * 1.3;
    painter.setFont(FonteEmUnidades(painter, QStringLiteral("Arial"), tamanhoRotulo, false, false));
    const struct { QString texto; QColor cor; } legenda[] = {
        {QStringLiteral("Inicial"), CorVetorInicial},
        {QStringLiteral("Final"), CorVetorFinal},
    };
    for (int i = 0; i < 2; ++i) {
        const double y = caixa.top() + i * altura;
        // Each legend row has a colour swatch 0.8 row-heights wide, centred vertically in the row,
        // with its text one row-height to the right.
        painter.fillRect(QRectF(caixa.left(), y + altura * 0.3, altura * 0.8, altura * 0.4), legenda[i].cor);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(caixa.left() + altura, y, tamanhoRotulo * 5, altura), Qt::AlignLeft | Qt::AlignVCenter,
                         legenda[i].texto);
    }
}

void DesenhaFigura(QPainter& painter, const TPassoDesenho& passo)
{
    painter.drawImage(RetanguloDaFigura(QRectF(passo.Caixa), passo.Imagem, passo.Ajuste), passo.Imagem);
}

} // namespace

void DesenhaPagina(QPainter& painter, const TPaginaPreparada& pagina, double escala)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(escala, escala);
    // The paper is filled before the steps, and steps draw in list order, each over the ones
    // before it.
    painter.fillRect(QRect(QPoint(0, 0), pagina.Tamanho), Qt::white);
    for (const TPassoDesenho& passo : pagina.Passos) {
        painter.save();
        switch (passo.Tipo) {
        case TTipoPasso::tpTexto: DesenhaTexto(painter, passo); break;
        case TTipoPasso::tpRetangulo: DesenhaRetangulo(painter, passo); break;
        case TTipoPasso::tpLinha: DesenhaLinha(painter, passo); break;
        case TTipoPasso::tpFigura: DesenhaFigura(painter, passo); break;
        case TTipoPasso::tpGraficoPolar: DesenhaGraficoPolar(painter, passo); break;
        }
        painter.restore();
    }
    painter.restore();
}
