/*
 * Helpers that enlarge standard controls to at least AlturaToque pixels for finger use. A delegate
 * raises combo-box row heights, a style sheet gives spin boxes large side-by-side arrows, and a
 * factory builds an OK/Cancel button box wired to its dialog.
 */
#include "Toque.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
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
        // The style's own height is kept when it is already taller; only short rows are raised to
        // AlturaToque.
        tamanho.setHeight(std::max(tamanho.height(), AlturaToque));
        return tamanho;
    }
};

} // namespace

void ListaParaToque(QComboBox* lista)
{
    lista->setItemDelegate(new TDelegadoToque(lista));
}

QString EstiloSetasToque()
{
    // %1 is one arrow's size and %2 the room for two arrows. With AlturaToque 34, each arrow is 34
    // px square, the text is padded 68 px from the right, and the down arrow is shifted 34 px left
    // of the up one.
    return QStringLiteral(
               "QAbstractSpinBox { min-height: %1px; padding-right: %2px; }"
               "QAbstractSpinBox::up-button { subcontrol-origin: border; subcontrol-position: center right;"
               " width: %1px; height: %1px; }"
               "QAbstractSpinBox::down-button { subcontrol-origin: border; subcontrol-position: center right;"
               " width: %1px; height: %1px; position: relative; right: %1px; }")
        .arg(AlturaToque)
        .arg(2 * AlturaToque);
}

void SetasParaToque(QAbstractSpinBox* caixa)
{
    caixa->setStyleSheet(EstiloSetasToque());
}

QDialogButtonBox* BotoesOkCancelar(QDialog* dialogo)
{
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogo);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    for (QAbstractButton* b : botoes->buttons())
        b->setMinimumHeight(AlturaToque);
    QObject::connect(botoes, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    return botoes;
}
