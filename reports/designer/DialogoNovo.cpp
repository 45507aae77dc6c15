/*
 * Builds the New chooser: a blank report and a page can be picked, a dialog entry is listed but
 * cannot be, and Escolha reads the pick from the selected row.
 */
#include "DialogoNovo.h"

#include "ComumDialogos.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

TDialogoNovo::TDialogoNovo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Novo"));
    Lista = new QListWidget;
    Lista->addItems({QStringLiteral("Relatório em branco"), QStringLiteral("Página")});
    auto* dialogo = new QListWidgetItem(QStringLiteral("Diálogo"), Lista);
    // NoItemFlags keeps the entry visible with its tooltip, but it can be neither selected nor
    // enabled.
    dialogo->setFlags(Qt::NoItemFlags);
    dialogo->setToolTip(QStringLiteral("Os modelos de relatório do VX520 não têm páginas de diálogo."));
    Lista->setCurrentRow(0);
    connect(Lista, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lista);
    layout->addWidget(BotoesOkCancelar(this));
}

TDialogoNovo::TEscolha TDialogoNovo::Escolha() const
{
    // Only row 1 is a page; row 0, and no selection (-1), give a report.
    return Lista->currentRow() == 1 ? TEscolha::nePagina : TEscolha::neRelatorio;
}
