#include "Toque.h"

#include <QComboBox>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

class TDelegadoToque : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        QSize tamanho = QStyledItemDelegate::sizeHint(opcao, indice);
        tamanho.setHeight(std::max(tamanho.height(), AlturaToque));
        return tamanho;
    }
};

} // namespace

void ListaParaToque(QComboBox* lista)
{
    lista->setItemDelegate(new TDelegadoToque(lista));
}
