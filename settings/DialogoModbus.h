#pragma once

#include "Configuracoes.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// "Modbus TCP", from the options window: the station's server for the line's PLC and supervisory
// systems. Commands stay refused until they are accepted here and the hosts that may send them
// are listed.
class TDialogoModbus : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoModbus(QWidget* parent = nullptr);

    void Carrega(const TConfigOpcoes& config);
    // The fields into config (the other values of config stay).
    void Aplica(TConfigOpcoes& config) const;

    QCheckBox* chkAtivo = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QSpinBox* spnPorta = nullptr;
    QSpinBox* spnUnidade = nullptr;
    QCheckBox* chkAceitaComandos = nullptr;
    QLineEdit* edtHosts = nullptr;
};
