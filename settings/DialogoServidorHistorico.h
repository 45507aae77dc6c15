#pragma once

#include "Configuracoes.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

// "Histórico de trabalhos", from the options window: where the plant's history server is and the
// CSV export's decimal mark. There is no password field on purpose: libpq reads the password from
// ~/.pgpass, PGPASSFILE or a pg_service.conf service, so it is never in the settings file.
class TDialogoServidorHistorico : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoServidorHistorico(QWidget* parent = nullptr);

    void Carrega(const TConfigOpcoes& config);
    // The fields into config (the other values of config stay).
    void Aplica(TConfigOpcoes& config) const;

    QLineEdit* edtServidor = nullptr;
    QSpinBox* spnPorta = nullptr;
    QLineEdit* edtBanco = nullptr;
    QLineEdit* edtUsuario = nullptr;
    QLineEdit* edtServico = nullptr;
    QComboBox* cmbModoTls = nullptr;
    QComboBox* cmbDecimalCsv = nullptr;
};
