/*
 * Builders for the touch-sized widgets the designer's dialogs share, plus the display names for
 * horizontal and vertical alignment.
 */
#include "ComumDialogos.h"

#include "Toque.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>

QDoubleSpinBox* Milimetros(double minimo, double maximo, double valor)
{
    auto* e = new QDoubleSpinBox;
    e->setRange(minimo, maximo);
    e->setDecimals(1);
    e->setSuffix(QStringLiteral(" mm"));
    e->setValue(valor);
    e->setMinimumHeight(AlturaToque);
    return e;
}

QPushButton* Botao(const QString& texto, QWidget* dono)
{
    auto* b = new QPushButton(texto, dono);
    b->setMinimumHeight(AlturaToque);
    // Not auto-default, so a button that has focus does not also become the one Enter presses.
    b->setAutoDefault(false);
    return b;
}

// Order must follow the alignment enums, because the combo indices are cast straight to those
// values.
const QStringList NomesAlinhamentoH = {QStringLiteral("Esquerda"), QStringLiteral("Centro"),
                                       QStringLiteral("Direita"), QStringLiteral("Justificado")};
const QStringList NomesAlinhamentoV = {QStringLiteral("Topo"), QStringLiteral("Centro"), QStringLiteral("Base")};
