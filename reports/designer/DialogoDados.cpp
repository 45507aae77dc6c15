/*
 * Builds a checklist of the program's variables grouped by category. Resultado returns the
 * template's declarations plus one new declaration for each variable newly ticked. Variables
 * already declared start ticked and disabled, so they cannot be unticked and Resultado skips them,
 * which keeps them from being added twice.
 */
#include "DialogoDados.h"

#include "ComumDialogos.h"
#include "ExemploVariaveis.h"
#include "Variaveis.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TDialogoDados::TDialogoDados(const QList<TDeclaracaoVariavel>& variaveis, QWidget* parent)
    : QDialog(parent), FVariaveis(variaveis)
{
    setWindowTitle(QStringLiteral("Dados"));
    auto* explicacao = new QLabel(QStringLiteral("Variáveis que o programa preenche no relatório de um balanceamento. "
                                                 "As marcadas ficam no modelo e aparecem na árvore de dados."));
    explicacao->setWordWrap(true);
    Arvore = new QTreeWidget;
    Arvore->setHeaderHidden(true);
    QTreeWidgetItem* categoria = nullptr;
    const TVariaveisRelatorio programa = VariaveisDoPrograma();
    for (const TVariavelRelatorio& item : programa.Itens()) {
        // A name starting with a space marks a category heading. The variables after it go under
        // that heading until the next one, and any before the first heading go at the top level.
        if (item.Nome.startsWith(u' ')) {
            categoria = new QTreeWidgetItem(Arvore, {item.Nome.trimmed()});
            continue;
        }
        auto* v = new QTreeWidgetItem(categoria ? categoria : Arvore->invisibleRootItem(), {item.Nome});
        const bool declarada = std::any_of(variaveis.cbegin(), variaveis.cend(),
                                           [&](const TDeclaracaoVariavel& d) { return d.Nome == item.Nome; });
        v->setCheckState(0, declarada ? Qt::Checked : Qt::Unchecked);
        // Disabling, rather than just ticking, is what Resultado tests to tell existing
        // declarations from new ones.
        if (declarada)
            v->setFlags(v->flags() & ~Qt::ItemIsEnabled);
    }
    Arvore->expandAll();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explicacao);
    layout->addWidget(Arvore);
    layout->addWidget(BotoesOkCancelar(this));
    resize(420, 520);
}

QList<TDeclaracaoVariavel> TDialogoDados::Resultado() const
{
    QList<TDeclaracaoVariavel> resultado = FVariaveis;
    for (int c = 0; c < Arvore->topLevelItemCount(); ++c) {
        QTreeWidgetItem* categoria = Arvore->topLevelItem(c);
        // Walks two levels, category then variable, and takes the category text from the heading
        // item.
        for (int i = 0; i < categoria->childCount(); ++i) {
            QTreeWidgetItem* v = categoria->child(i);
            if (v->checkState(0) == Qt::Checked && (v->flags() & Qt::ItemIsEnabled))
                resultado.append({categoria->text(0), v->text(0), QStringLiteral("' '")});
        }
    }
    return resultado;
}
