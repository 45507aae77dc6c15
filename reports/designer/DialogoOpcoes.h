#pragma once

#include "CanvasDesigner.h"
#include "ModeloRelatorio.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// "Options...": the grid, the unit of the rulers and snapping.
class TDialogoOpcoes : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoOpcoes(const TCanvasDesigner::TOpcoes& opcoes, QWidget* parent = nullptr);
    TCanvasDesigner::TOpcoes Resultado() const;

    QComboBox* Unidade = nullptr;
    QDoubleSpinBox* Grade = nullptr;       // in the unit chosen
    QCheckBox* Encaixar = nullptr;
    QCheckBox* MostraGrade = nullptr;

private:
    void AoMudarUnidade();
    TUnidadeDesigner FUnidade;
};
