#pragma once

#include "ModeloRelatorio.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// "Page settings...": paper size, orientation, margins and the page's name.
class TDialogoPagina : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoPagina(const TPaginaRelatorio& pagina, QWidget* parent = nullptr);
    TPaginaRelatorio Resultado() const;

    QLineEdit* Nome = nullptr;
    QComboBox* Papel = nullptr;
    QDoubleSpinBox* Largura = nullptr;     // mm, custom paper only
    QDoubleSpinBox* Altura = nullptr;
    QComboBox* Orientacao = nullptr;
    QDoubleSpinBox* Margens[4] = {};       // left, right, top, bottom, mm

private:
    TPaginaRelatorio FPagina;
};
