/*
 * Draws each designer button image with QPainter on a 24×24 logical canvas, and wraps the drawings
 * in a QIcon. IconeDesigner renders the same drawing twice, into a 24-pixel pixmap at device pixel
 * ratio 1 and a 48-pixel one at ratio 2, and adds both to one icon. Qt can then pick whichever
 * suits the screen. Desenha sets a shared starting pen, brush and font, then switches on the icon.
 * Its three lambdas draw a centred glyph, four aligned text lines, or two boxes lined up on an
 * edge. They share the painter and the font. Tinta and Destaque are the two colours reused across
 * the icons.
 */
#include "IconesDesigner.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Tinta is the default stroke for every outline. Destaque marks the part an icon is about: the
// aligned edge, the equal gaps, a group border or the new page's cross.
const QColor Tinta{40, 40, 40};
const QColor Destaque{0, 110, 200};

// Coordinates here are always logical 24×24 units; the pixmap's device pixel ratio scales them.
// Cases change pen and brush freely without restoring them, because the painter is discarded after
// one icon.
void Desenha(QPainter& p, TIconeDesigner icone)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tinta, 1.6));
    p.setBrush(Qt::NoBrush);
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(15);
    // The lambda centres t in the whole 24×24 square. It reads fonte by reference, so a case that
    // changes the pixel size before calling it gets that size (the memo icon sets 12).
    const auto texto = [&](const QString& t, bool negrito, bool italico) {
        fonte.setBold(negrito);
        fonte.setItalic(italico);
        p.setFont(fonte);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, t);
    };
    // Lines of text aligned one way: widths of the four lines, and where they start.
    const auto linhas = [&](int alinhamento) {
        // alinhamento 0 is left, 1 centre, 2 right and 3 justified. The justified mode draws every
        // line at the full width of 18 from x = 3, so its lines span 3..21 like the widest ones.
        const int larguras[] = {18, 12, 18, 14};
        for (int i = 0; i < 4; ++i) {
            const int w = alinhamento == 3 ? 18 : larguras[i];
            // For the second line (w = 12): left starts at 3, centre at 12 - 6 = 6 so it spans
            // 6..18, and right at 21 - 12 = 9 so it ends on 21.
            const int x = alinhamento == 0 || alinhamento == 3 ? 3 : alinhamento == 1 ? 12 - w / 2 : 21 - w;
            p.drawLine(x, 5 + i * 5, x + w, 5 + i * 5);
        }
    };
    // Two boxes lined up on an edge or a centre, the edge drawn in the accent colour.
    const auto alinha = [&](bool horizontal, int onde) {
        // In horizontal mode the boxes are 6 tall at y 4 and 13, with widths 14 and 9. Each x is
        // chosen so the chosen edge lands on 4 (left), 12 (centre) or 20 (right). For example,
        // right with w = 9 gives x = 11, ending at 20.
        p.setBrush(QColor(200, 215, 235));
        if (horizontal) {   // lining up left, centre or right edges: boxes one above the other
            const int larguras[] = {14, 9};
            for (int i = 0; i < 2; ++i) {
                const int w = larguras[i];
                const int x = onde == 0 ? 4 : onde == 1 ? 12 - w / 2 : 20 - w;
                p.drawRect(x, 4 + i * 9, w, 6);
            }
            // The pen changes only after both boxes are drawn, so only the guide line is in the
            // accent colour. An edge guide sits one pixel outside the boxes (3 or 21); a centre
            // guide runs through 12.
            p.setPen(QPen(Destaque, 1.6));
            const int x = onde == 0 ? 3 : onde == 1 ? 12 : 21;
            p.drawLine(x, 2, x, 22);
        } else {
            const int alturas[] = {14, 9};
            for (int i = 0; i < 2; ++i) {
                const int h = alturas[i];
                const int y = onde == 0 ? 4 : onde == 1 ? 12 - h / 2 : 20 - h;
                p.drawRect(4 + i * 9, y, 6, h);
            }
            p.setPen(QPen(Destaque, 1.6));
            const int y = onde == 0 ? 3 : onde == 1 ? 12 : 21;
            p.drawLine(2, y, 22, y);
        }
    };
    switch (icone) {
    case TIconeDesigner::idSelecionar: {
        // This is an arrow pointer outline, closed back to its tip and filled white under the dark
        // stroke.
        QPainterPath seta;
        seta.moveTo(6, 3);
        seta.lineTo(6, 19);
        seta.lineTo(10, 15);
        seta.lineTo(13, 21);
        seta.lineTo(15, 20);
        seta.lineTo(12, 14);
        seta.lineTo(18, 14);
        seta.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(seta);
        break;
    }
    case TIconeDesigner::idMemo:
        // The half-pixel offsets centre the stroke on pixel centres, so a thin outline stays crisp
        // instead of smearing over two pixel rows.
        p.drawRect(QRectF(2.5, 4.5, 19, 15));
        // The font size must be set before texto runs, because the lambda applies fonte as it
        // stands at call time.
        fonte.setPixelSize(12);
        texto(QStringLiteral("Ab"), true, false);
        break;
    case TIconeDesigner::idFigura:
        p.drawRect(QRectF(2.5, 4.5, 19, 15));
        p.setBrush(QColor(90, 160, 90));
        // This draws a picture frame holding green hills and a yellow sun.
        p.drawPolygon(QPolygonF({QPointF(4, 18), QPointF(10, 10), QPointF(14, 15), QPointF(17, 12), QPointF(20, 18)}));
        p.setBrush(QColor(230, 180, 40));
        p.drawEllipse(QPointF(17, 8), 2, 2);
        break;
    case TIconeDesigner::idLinha: p.drawLine(3, 20, 21, 4); break;
    case TIconeDesigner::idRetangulo:
        p.setBrush(QColor(200, 215, 235));
        p.drawRect(QRectF(3.5, 6.5, 17, 11));
        break;
    case TIconeDesigner::idGraficoPolar:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(12, 12, 18, 6);
        break;
    case TIconeDesigner::idNegrito: texto(QStringLiteral("N"), true, false); break;
    case TIconeDesigner::idItalico: texto(QStringLiteral("I"), false, true); break;
    case TIconeDesigner::idTextoEsquerda: linhas(0); break;
    case TIconeDesigner::idTextoCentro: linhas(1); break;
    case TIconeDesigner::idTextoDireita: linhas(2); break;
    case TIconeDesigner::idTextoJustificado: linhas(3); break;
    case TIconeDesigner::idMoldura:
        // The frame icons differ only in the pen: a thick solid square for a frame, a thin dotted
        // square for none.
        p.setPen(QPen(Tinta, 2.4));
        p.drawRect(QRectF(4, 4, 16, 16));
        break;
    case TIconeDesigner::idSemMoldura:
        p.setPen(QPen(Tinta, 1.2, Qt::DotLine));
        p.drawRect(QRectF(4, 4, 16, 16));
        break;
    case TIconeDesigner::idAlinhaEsquerdas: alinha(true, 0); break;
    case TIconeDesigner::idAlinhaCentrosH: alinha(true, 1); break;
    case TIconeDesigner::idAlinhaDireitas: alinha(true, 2); break;
    case TIconeDesigner::idAlinhaTopos: alinha(false, 0); break;
    case TIconeDesigner::idAlinhaCentrosV: alinha(false, 1); break;
    case TIconeDesigner::idAlinhaBases: alinha(false, 2); break;
    case TIconeDesigner::idMesmaLargura:
        p.setBrush(QColor(200, 215, 235));
        p.drawRect(QRectF(4.5, 4.5, 15, 5));
        p.drawRect(QRectF(4.5, 14.5, 15, 5));
        break;
    case TIconeDesigner::idMesmaAltura:
        p.setBrush(QColor(200, 215, 235));
        p.drawRect(QRectF(4.5, 4.5, 5, 15));
        p.drawRect(QRectF(14.5, 4.5, 5, 15));
        break;
    case TIconeDesigner::idDistribuiH:
    case TIconeDesigner::idDistribuiV: {
        // Three boxes with equal gaps, the gaps marked in the accent colour.
        const bool h = icone == TIconeDesigner::idDistribuiH;
        p.setBrush(QColor(200, 215, 235));
        // The three boxes are 4 wide at offsets 2.5, 10 and 17.5, which leaves equal 3.5-unit gaps
        // between them. The accent marks are then drawn inside those gaps at mid-height.
        for (int i = 0; i < 3; ++i)
            p.drawRect(h ? QRectF(2.5 + i * 7.5, 7.5, 4, 9) : QRectF(7.5, 2.5 + i * 7.5, 9, 4));
        p.setPen(QPen(Destaque, 1.6));
        for (int i = 0; i < 2; ++i)
            h ? p.drawLine(QPointF(8.5 + i * 7.5, 12), QPointF(8.5 + i * 7.5 + 1.5, 12))
              : p.drawLine(QPointF(12, 8.5 + i * 7.5), QPointF(12, 8.5 + i * 7.5 + 1.5));
        break;
    }
    case TIconeDesigner::idRecortar:
        p.drawEllipse(QPointF(7, 18), 3, 3);
        p.drawEllipse(QPointF(17, 18), 3, 3);
        p.drawLine(QPointF(9, 15.5), QPointF(17, 3));
        p.drawLine(QPointF(15, 15.5), QPointF(7, 3));
        break;
    case TIconeDesigner::idCopiar:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 11, 13));
        p.drawRect(QRectF(9.5, 7.5, 11, 13));
        break;
    case TIconeDesigner::idColar:
        p.setBrush(QColor(225, 200, 150));
        p.drawRect(QRectF(4.5, 4.5, 13, 16));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10.5, 9.5, 10, 12));
        p.drawRect(QRectF(8.5, 2.5, 5, 3));
        break;
    case TIconeDesigner::idProcurar:
        p.setPen(QPen(Tinta, 2));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
        break;
    case TIconeDesigner::idFrente:
    case TIconeDesigner::idTras: {
        // Two overlapping boxes; the one in front in the accent colour is the selection.
        const bool frente = icone == TIconeDesigner::idFrente;
        // The two cases swap fills, so the accent-blue box is the one drawn second (in front) for
        // idFrente and the one drawn first (behind) for idTras.
        p.setBrush(frente ? QColor(230, 230, 230) : QColor(120, 170, 225));
        p.drawRect(QRectF(3.5, 3.5, 11, 11));
        p.setBrush(frente ? QColor(120, 170, 225) : QColor(230, 230, 230));
        p.drawRect(QRectF(9.5, 9.5, 11, 11));
        break;
    }
    case TIconeDesigner::idAgrupar:
    case TIconeDesigner::idDesagrupar:
        p.setBrush(QColor(200, 215, 235));
        p.drawRect(QRectF(5.5, 5.5, 6, 6));
        p.drawRect(QRectF(12.5, 12.5, 6, 6));
        p.setBrush(Qt::NoBrush);
        // Grouping and ungrouping share the drawing. Only the border's dash tells them apart:
        // solid for idAgrupar, dotted for idDesagrupar.
        p.setPen(QPen(Destaque, 1.2, icone == TIconeDesigner::idAgrupar ? Qt::SolidLine : Qt::DotLine));
        p.drawRect(QRectF(2.5, 2.5, 19, 19));
        break;
    case TIconeDesigner::idNovaPagina: {
        QPainterPath folha;
        folha.moveTo(5, 2.5);
        folha.lineTo(14, 2.5);
        folha.lineTo(19, 7.5);
        folha.lineTo(19, 21.5);
        folha.lineTo(5, 21.5);
        folha.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(folha);
        p.setPen(QPen(Destaque, 2));
        p.drawLine(12, 10, 12, 18);
        p.drawLine(8, 14, 16, 14);
        break;
    }
    case TIconeDesigner::idSelecionarTudo:
        // The dashed accent rectangle is the selection around everything. The pen goes back to
        // Tinta before the two inner boxes are drawn.
        p.setPen(QPen(Destaque, 1.2, Qt::DashLine));
        p.drawRect(QRectF(2.5, 2.5, 19, 19));
        p.setPen(QPen(Tinta, 1.6));
        p.setBrush(QColor(200, 215, 235));
        p.drawRect(QRectF(5.5, 5.5, 6, 5));
        p.drawRect(QRectF(12.5, 13.5, 6, 5));
        break;
    }
}

} // namespace

// A new icon is built on every call; nothing is cached here.
QIcon IconeDesigner(TIconeDesigner icone)
{
    QIcon resultado;
    for (int escala : {1, 2}) {
        QPixmap pixmap(24 * escala, 24 * escala);
        // With ratio 2, the 48-pixel pixmap reports a logical size of 24, so Desenha's coordinates
        // fill it at double density.
        pixmap.setDevicePixelRatio(escala);
        // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        Desenha(p, icone);
        // The painter is ended before the pixmap is handed to the icon, so no painting is still
        // active on it.
        p.end();
        resultado.addPixmap(pixmap);
    }
    return resultado;
}
