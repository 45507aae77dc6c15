#pragma once

#include "Toque.h"      // BotoesOkCancelar

#include <QStringList>

class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QPushButton;
class QString;
class QWidget;

// The designer's own dialogs each edit a copy and hand it back in Resultado(); the window turns an
// accepted result into one command. Names are asked through the program's dialog service.
// What they share: buttons and fields a finger can hit (AlturaToque).

QDoubleSpinBox* Milimetros(double minimo, double maximo, double valor);
QPushButton* Botao(const QString& texto, QWidget* dono);

extern const QStringList NomesAlinhamentoH;
extern const QStringList NomesAlinhamentoV;
