#pragma once

#include "ModeloRelatorio.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "Variables...": the template's categories and variables, added, renamed and removed.
class TDialogoVariaveis : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoVariaveis(const QList<TDeclaracaoVariavel>& variaveis, QWidget* parent = nullptr);
    QList<TDeclaracaoVariavel> Resultado() const { return FVariaveis; }
    // Variables of the template renamed here: original name → new name.
    QMap<QString, QString> Renomeadas() const;

    // Act on the item selected in the tree; names are asked through the dialog service.
    void NovaCategoria();
    void NovaVariavel();
    void Renomeia();
    void Apaga();

    QTreeWidget* Arvore = nullptr;
    QLineEdit* Valor = nullptr;

private:
    void Lista(const QString& selecionar);
    QString CategoriaSelecionada() const;
    int VariavelSelecionada() const;
    // False, after telling the operator why, for a variable name the template or a ".Dados" file
    // could not keep; propria is the variable being renamed (-1 for a new one).
    bool AceitaNome(const QString& nome, const QString& categoria, int propria);
    // A variable the program fills (or a category holding one) is said so and kept: true.
    bool RecusaDoPrograma(QTreeWidgetItem* item, const QString& acao);

    QList<TDeclaracaoVariavel> FVariaveis;
    QStringList FOriginais;               // names the template had
    QMap<QString, QString> FRenomeadas;   // original name → current name
    QStringList FCategoriasVazias;
};
