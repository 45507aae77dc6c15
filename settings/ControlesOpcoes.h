#pragma once

#include "Veredito.h"

#include <QComboBox>
#include <QToolButton>
#include <functional>

class QMenu;

// A colour chooser: a button showing the colour, whose drop-down grid offers the station's colours
// (the button face first). The value is kept as the settings store it, so a system colour or a
// colour outside the grid read from the file is shown and written back unchanged.
class TColorEdit : public QToolButton
{
    Q_OBJECT

public:
    explicit TColorEdit(QWidget* parent = nullptr);

    TCor Cor() const { return FCor; }
    // Sets the colour without raising Alterada.
    void SetCor(TCor cor);
    // The operator's choice: sets the colour and raises Alterada when it changed.
    void EscolheCor(TCor cor);

    // The colours of the drop-down grid, in order.
    static const QList<TCor>& Paleta();

signals:
    void Alterada(TCor cor);

private:
    void AtualizaAparencia();
    void CriaGrade(QMenu* menu);

    TCor FCor = 0;
};

// A port list whose entries are rebuilt each time the operator opens it, so a port plugged in
// since the last rebuild is offered.
class TComboPortas : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    std::function<void()> AoAbrir;

    void showPopup() override;
};
