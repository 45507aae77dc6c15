/*
 * Builds the Modbus TCP dialog as one form column followed by a wrapped note and the OK/Cancel
 * buttons, and copies values between its widgets and TConfigOpcoes. Carrega fills the widgets from
 * a settings record. Aplica writes them back and touches only the Modbus members. Because the spin
 * boxes bound the port to 1..65535 and the unit to 0..255, Aplica can only hand back values inside
 * those ranges.
 */
#include "DialogoModbus.h"

#include "Toque.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TDialogoModbus::TDialogoModbus(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Modbus TCP"));
    setObjectName(QStringLiteral("DialogoModbus"));
    auto* coluna = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;

    chkAtivo = new QCheckBox(QStringLiteral("Servidor Modbus TCP ativo"), this);
    chkAtivo->setMinimumHeight(AlturaToque);
    edtEndereco = new QLineEdit(this);
    edtEndereco->setMaxLength(64);
    edtEndereco->setMinimumHeight(AlturaToque);
    // An empty field is a valid choice; Aplica stores it as the empty string after trimming.
    edtEndereco->setPlaceholderText(QStringLiteral("vazio: todos os endereços IPv4"));
    spnPorta = new QSpinBox(this);
    // Zero is outside this range, which is why Carrega substitutes the default for a stored port
    // of 0 or less.
    spnPorta->setRange(1, 65535);
    SetasParaToque(spnPorta);
    spnUnidade = new QSpinBox(this);
    // A stored unit outside 0..255 is clamped by the spin box, so Aplica writes back the clamped
    // value.
    spnUnidade->setRange(0, 255);
    SetasParaToque(spnUnidade);
    chkAceitaComandos = new QCheckBox(QStringLiteral("Aceitar comandos (Valor inicial, Valor final, médias)"), this);
    chkAceitaComandos->setMinimumHeight(AlturaToque);
    edtHosts = new QLineEdit(this);
    edtHosts->setMaxLength(1000);
    edtHosts->setMinimumHeight(AlturaToque);
    edtHosts->setPlaceholderText(QStringLiteral("ex.: 192.168.0.10, 10.1.2.0/24"));

    formulario->addRow(chkAtivo);
    formulario->addRow(QStringLiteral("Endereço de escuta:"), edtEndereco);
    formulario->addRow(QStringLiteral("Porta:"), spnPorta);
    formulario->addRow(QStringLiteral("Unidade (unit id):"), spnUnidade);
    formulario->addRow(chkAceitaComandos);
    formulario->addRow(QStringLiteral("Hosts permitidos:"), edtHosts);
    coluna->addLayout(formulario);
    auto* nota = new QLabel(QStringLiteral("Os comandos só são aceitos dos endereços (ou redes, como 10.1.2.0/24) listados em "
                                           "\"Hosts permitidos\"; com a lista vazia nenhum host pode comandar. A porta 502 "
                                           "exige privilégio no Linux: use outra, como 1502, ou dê ao programa a capacidade "
                                           "cap_net_bind_service."),
                            this);
    nota->setWordWrap(true);
    coluna->addWidget(nota);

    coluna->addWidget(BotoesOkCancelar(this));
    // The width is fixed at 520, and the height is taken from the layout's size hint.
    resize(520, sizeHint().height());
}

void TDialogoModbus::Carrega(const TConfigOpcoes& c)
{
    chkAtivo->setChecked(c.ModbusAtivo);
    edtEndereco->setText(c.ModbusEndereco);
    // A stored 0 would be clamped by the spin box to 1, so the key's default is shown instead. A
    // record holding 0 therefore displays the ModbusPorta default, and Aplica then saves that
    // default.
    spnPorta->setValue(c.ModbusPorta > 0 ? c.ModbusPorta : DadosDaChave(TChave::ModbusPorta).PadraoNumero);
    spnUnidade->setValue(c.ModbusUnidade);
    chkAceitaComandos->setChecked(c.ModbusAceitaComandos);
    edtHosts->setText(c.ModbusHostsPermitidos);
}

void TDialogoModbus::Aplica(TConfigOpcoes& c) const
{
    c.ModbusAtivo = chkAtivo->isChecked();
    // Trimmed, so spaces typed around the address are not saved.
    c.ModbusEndereco = edtEndereco->text().trimmed();
    c.ModbusPorta = spnPorta->value();
    c.ModbusUnidade = spnUnidade->value();
    c.ModbusAceitaComandos = chkAceitaComandos->isChecked();
    // The host list is kept as typed, apart from the trimmed ends.
    c.ModbusHostsPermitidos = edtHosts->text().trimmed();
}
