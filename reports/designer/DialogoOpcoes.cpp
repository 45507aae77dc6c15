/*
 * Edits a copy of the canvas options. The grid size is shown in the chosen unit, and FUnidade
 * remembers which unit the spin box's number is in, so AoMudarUnidade and Resultado can convert it
 * back to scene units through UnidadesPor.
 */
#include "DialogoOpcoes.h"

#include "ComumDialogos.h"
#include "Toque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

TDialogoOpcoes::TDialogoOpcoes(const TCanvasDesigner::TOpcoes& opcoes, QWidget* parent)
    : QDialog(parent), FUnidade(opcoes.Unidade)
{
    setWindowTitle(QStringLiteral("Opções do designer"));
    Unidade = new QComboBox;
    Unidade->addItems({QStringLiteral("Milímetros"), QStringLiteral("Centímetros"), QStringLiteral("Polegadas")});
    Unidade->setCurrentIndex(int(opcoes.Unidade));
    Grade = new QDoubleSpinBox;
    Grade->setDecimals(2);
    Grade->setMinimumHeight(AlturaToque);
    Encaixar = new QCheckBox(QStringLiteral("Alinhar à grade"));
    Encaixar->setChecked(opcoes.Encaixar);
    MostraGrade = new QCheckBox(QStringLiteral("Mostrar a grade"));
    MostraGrade->setChecked(opcoes.MostraGrade);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Unidade:"), Unidade);
    form->addRow(QStringLiteral("Tamanho da grade:"), Grade);
    form->addRow(Encaixar);
    form->addRow(MostraGrade);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(BotoesOkCancelar(this));
    // The range is set before the value, so a large grid is not cut to the spin box's default top
    // of 99.99.
    Grade->setRange(0.01, 10000);
    Grade->setValue(opcoes.Grade / UnidadesPor(FUnidade));
    Grade->setSuffix(QStringLiteral(" mm"));
    connect(Unidade, &QComboBox::currentIndexChanged, this, &TDialogoOpcoes::AoMudarUnidade);
    // Called once to replace the provisional mm suffix with the starting unit's suffix; the number
    // comes back the same, since FUnidade already equals the combo's index.
    AoMudarUnidade();
}

void TDialogoOpcoes::AoMudarUnidade()
{
    // The grid keeps its size on the paper; only the number shown changes with the unit.
    const double unidadesCena = Grade->value() * UnidadesPor(FUnidade);
    // The old FUnidade must be used above before it is replaced here, or the shown number would be
    // read as if it were already in the new unit.
    FUnidade = TUnidadeDesigner(Unidade->currentIndex());
    const char* sufixos[] = {" mm", " cm", " pol"};
    Grade->setSuffix(QString::fromUtf8(sufixos[Unidade->currentIndex()]));
    Grade->setValue(unidadesCena / UnidadesPor(FUnidade));
}

TCanvasDesigner::TOpcoes TDialogoOpcoes::Resultado() const
{
    TCanvasDesigner::TOpcoes o;
    o.Unidade = FUnidade;
    // Rounded to whole scene units and never below 1, so a product such as 0.4 still gives a grid
    // of 1.
    o.Grade = std::max(1, int(std::lround(Grade->value() * UnidadesPor(FUnidade))));
    o.Encaixar = Encaixar->isChecked();
    o.MostraGrade = MostraGrade->isChecked();
    return o;
}
