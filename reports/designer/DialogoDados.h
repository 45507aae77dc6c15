#pragma once

#include "ModeloRelatorio.h"

#include <QDialog>

class QTreeWidget;

// "Data...": the variables the program fills in a job's report, by category; those ticked are
// declared in the template (with a blank value), so the data tree offers them.
class TDialogoDados : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoDados(const QList<TDeclaracaoVariavel>& variaveis, QWidget* parent = nullptr);
    QList<TDeclaracaoVariavel> Resultado() const;

    QTreeWidget* Arvore = nullptr;

private:
    QList<TDeclaracaoVariavel> FVariaveis;
};
