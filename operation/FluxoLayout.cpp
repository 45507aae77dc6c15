/*
 * Flow layout that keeps its items in insertion order. It fills rows left to right at each item's
 * size hint, wraps when the next item would not fit, and centres items vertically in their row.
 * Distribui does both the measuring and the placing: heightForWidth calls it only to measure,
 * while setGeometry also applies the positions. The layout owns its items and deletes them when
 * destroyed.
 */
#include "FluxoLayout.h"

#include <QWidget>
#include <algorithm>

TFluxoLayout::TFluxoLayout(QWidget* pai, int espaco)
    : QLayout(pai)
    , FEspaco(espaco)
{
}

TFluxoLayout::~TFluxoLayout()
{
    // takeAt removes the item from the list, so the loop ends when the list is empty.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFluxoLayout::addItem(QLayoutItem* item)
{
    FItens.append(item);
}

QLayoutItem* TFluxoLayout::itemAt(int indice) const
{
    return indice >= 0 && indice < FItens.size() ? FItens.at(indice) : nullptr;
}

QLayoutItem* TFluxoLayout::takeAt(int indice)
{
    return indice >= 0 && indice < FItens.size() ? FItens.takeAt(indice) : nullptr;
}

int TFluxoLayout::heightForWidth(int largura) const
{
    return Distribui(QRect(0, 0, largura, 0), false);
}

QSize TFluxoLayout::minimumSize() const
{
    // The widest and tallest single minimum, since any item may end up alone on its own row.
    QSize tamanho;
    for (const QLayoutItem* item : FItens)
        tamanho = tamanho.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return tamanho + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFluxoLayout::sizeHint() const
{
    int largura = 0;
    int altura = 0;
    for (const QLayoutItem* item : FItens) {
        if (item->isEmpty())
            continue;
        // The preferred size is every visible item on one row, with spacing counted after each
        // one, the last included.
        largura += item->sizeHint().width() + FEspaco;
        altura = std::max(altura, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {largura + m.left() + m.right(), altura + m.top() + m.bottom()};
}

void TFluxoLayout::setGeometry(const QRect& area)
{
    QLayout::setGeometry(area);
    Distribui(area, true);
}

int TFluxoLayout::Distribui(const QRect& area, bool aplica) const
{
    const QRect util = area.marginsRemoved(contentsMargins());
    int y = util.y();
    int inicioDaLinha = 0;
    while (inicioDaLinha < FItens.size()) {
        // The items of this row, then their placement centred on the row's height.
        int largura = 0;
        int altura = 0;
        int fim = inicioDaLinha;
        for (; fim < FItens.size(); ++fim) {
            // Hidden items take no space and do not break the row.
            if (FItens.at(fim)->isEmpty())
                continue;
            const QSize t = FItens.at(fim)->sizeHint();
            const int nova = largura == 0 ? t.width() : largura + FEspaco + t.width();
            // The first item of a row is always taken, even when wider than the area. A row is
            // therefore never empty and the outer loop always advances.
            if (largura > 0 && nova > util.width())
                break;
            largura = nova;
            altura = std::max(altura, t.height());
        }
        if (aplica) {
            int x = util.x();
            for (int i = inicioDaLinha; i < fim; ++i) {
                QLayoutItem* item = FItens.at(i);
                if (item->isEmpty())
                    continue;
                const QSize t = item->sizeHint();
                // Example: in a row 30 pixels high, an item 20 pixels tall is placed 5 pixels
                // down.
                item->setGeometry(QRect(QPoint(x, y + (altura - t.height()) / 2), t));
                x += t.width() + FEspaco;
            }
        }
        y += altura + FEspaco;
        inicioDaLinha = fim;
    }
    // The spacing added after the last row is taken back. Example: rows 30 and 20 high with
    // spacing 6 bring y from 0 to 36, then 62, giving 56. With no items only the margins remain.
    return std::max(0, y - FEspaco - util.y()) + contentsMargins().top() + contentsMargins().bottom();
}
