/*
 * Builds the history-server dialog: a PostgreSQL group of connection fields, a wrapped note on
 * where the password is read from, a choice of CSV decimal mark, and OK/Cancel buttons. Carrega
 * fills the widgets from TConfigOpcoes, and Aplica copies them back, changing only the Hist
 * members. The TLS mode is stored as one of the six names in ModosTls. The decimal mark is stored
 * as the item's data string rather than its visible label.
 */
#include "DialogoServidorHistorico.h"

#include "Toque.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// libpq's modes, as libpq spells them: the names the plant's IT finds in its own documents.
const QStringList ModosTls{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                           QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// Every text field shares the same touch height and is given its own length limit: 255 for the
// server and 63 for the others.
QLineEdit* Campo(QWidget* pai, int maximo)
{
    auto* campo = new QLineEdit(pai);
    campo->setMaxLength(maximo);
    campo->setMinimumHeight(AlturaToque);
    return campo;
}

} // namespace

TDialogoServidorHistorico::TDialogoServidorHistorico(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Histórico de trabalhos"));
    setObjectName(QStringLiteral("DialogoServidorHistorico"));
    auto* coluna = new QVBoxLayout(this);

    auto* grupo = new QGroupBox(QStringLiteral("Servidor da fábrica (PostgreSQL)"), this);
    auto* formulario = new QFormLayout(grupo);
    edtServidor = Campo(grupo, 255);
    edtServidor->setPlaceholderText(QStringLiteral("vazio: só o histórico da estação"));
    spnPorta = new QSpinBox(grupo);
    // Port 0 is below this range, so Carrega shows the HistPorta default for any stored port of 0
    // or less.
    spnPorta->setRange(1, 65535);
    SetasParaToque(spnPorta);
    edtBanco = Campo(grupo, 63);
    edtUsuario = Campo(grupo, 63);
    edtServico = Campo(grupo, 63);
    // A service name is a plain word: anything else could add options to the connection.
    edtServico->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_.-]*")), edtServico));
    cmbModoTls = new QComboBox(grupo);
    // The combo lists the names in ModosTls order, so an index found in ModosTls is also the combo
    // index.
    cmbModoTls->addItems(ModosTls);
    ListaParaToque(cmbModoTls);
    formulario->addRow(QStringLiteral("Servidor:"), edtServidor);
    formulario->addRow(QStringLiteral("Porta:"), spnPorta);
    formulario->addRow(QStringLiteral("Banco de dados:"), edtBanco);
    formulario->addRow(QStringLiteral("Usuário:"), edtUsuario);
    formulario->addRow(QStringLiteral("Serviço (pg_service.conf):"), edtServico);
    formulario->addRow(QStringLiteral("Modo TLS:"), cmbModoTls);
    auto* senha = new QLabel(QStringLiteral("A senha não é guardada pelo programa: o PostgreSQL a lê do arquivo "
                                            "~/.pgpass, do arquivo indicado em PGPASSFILE ou do serviço do "
                                            "pg_service.conf."),
                             grupo);
    senha->setWordWrap(true);
    formulario->addRow(senha);
    coluna->addWidget(grupo);

    auto* csv = new QFormLayout;
    cmbDecimalCsv = new QComboBox(this);
    // The item data holds the mark itself; the label only shows an example of it.
    cmbDecimalCsv->addItem(QStringLiteral("vírgula (1,5)"), QStringLiteral(","));
    cmbDecimalCsv->addItem(QStringLiteral("ponto (1.5)"), QStringLiteral("."));
    ListaParaToque(cmbDecimalCsv);
    csv->addRow(QStringLiteral("Separador decimal do CSV:"), cmbDecimalCsv);
    coluna->addLayout(csv);

    coluna->addWidget(BotoesOkCancelar(this));
    resize(520, sizeHint().height());
}

void TDialogoServidorHistorico::Carrega(const TConfigOpcoes& c)
{
    edtServidor->setText(c.HistServidor);
    spnPorta->setValue(c.HistPorta > 0 ? c.HistPorta : DadosDaChave(TChave::HistPorta).PadraoNumero);
    edtBanco->setText(c.HistBanco);
    edtUsuario->setText(c.HistUsuario);
    edtServico->setText(c.HistServico);
    // indexOf is case-sensitive. A stored "Require" is therefore not found and falls back to
    // "prefer", and Aplica then writes "prefer".
    const int modo = ModosTls.indexOf(c.HistModoTLS);
    cmbModoTls->setCurrentIndex(modo >= 0 ? modo : ModosTls.indexOf(QStringLiteral("prefer")));
    // Only an exact "." selects the point. Any other stored value shows the comma, which Aplica
    // then saves as ",".
    cmbDecimalCsv->setCurrentIndex(c.HistDecimalCsv == u"." ? 1 : 0);
}

void TDialogoServidorHistorico::Aplica(TConfigOpcoes& c) const
{
    c.HistServidor = edtServidor->text().trimmed();
    c.HistPorta = spnPorta->value();
    c.HistBanco = edtBanco->text().trimmed();
    c.HistUsuario = edtUsuario->text().trimmed();
    c.HistServico = edtServico->text().trimmed();
    // Stores the visible name, which is the same spelling as the ModosTls entry.
    c.HistModoTLS = cmbModoTls->currentText();
    // Saves "," or "." from the item data, never the label.
    c.HistDecimalCsv = cmbDecimalCsv->currentData().toString();
}
