/*
 * Edits a copy of the named styles. The list on the left picks a style, Mostra fills the form on
 * the right, and every change in the form is written back through Guarda. The FMostrando flag
 * stops Guarda while Mostra fills the form, because setting each field emits its change signal.
 * New, rename and delete change FEstilos and then rebuild the list with ListaEstilos, which keeps
 * the selection near the edited row.
 */
#include "DialogoEstilos.h"

#include "ComumDialogos.h"
#include "Dialogos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TDialogoEstilos::TDialogoEstilos(const QList<TEstiloNomeado>& estilos, QWidget* parent)
    : QDialog(parent), FEstilos(estilos)
{
    setWindowTitle(QStringLiteral("Estilos"));
    Lista = new QListWidget;
    auto* botoes = new QHBoxLayout;
    QPushButton* novo = Botao(QStringLiteral("Novo..."), this);
    QPushButton* renomear = Botao(QStringLiteral("Renomear..."), this);
    QPushButton* apagar = Botao(QStringLiteral("Apagar"), this);
    botoes->addWidget(novo);
    botoes->addWidget(renomear);
    botoes->addWidget(apagar);
    connect(novo, &QPushButton::clicked, this, &TDialogoEstilos::Novo);
    connect(renomear, &QPushButton::clicked, this, &TDialogoEstilos::Renomeia);
    connect(apagar, &QPushButton::clicked, this, &TDialogoEstilos::Apaga);

    Fonte = new QFontComboBox;
    Tamanho = new QSpinBox;
    Tamanho->setRange(1, 500);
    Negrito = new QCheckBox(QStringLiteral("Negrito"));
    Italico = new QCheckBox(QStringLiteral("Itálico"));
    Cor = new QLineEdit;
    Cor->setPlaceholderText(QStringLiteral("#000000"));
    AlinhamentoH = new QComboBox;
    AlinhamentoH->addItems(NomesAlinhamentoH);
    AlinhamentoV = new QComboBox;
    AlinhamentoV->addItems(NomesAlinhamentoV);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fonte:"), Fonte);
    form->addRow(QStringLiteral("Tamanho:"), Tamanho);
    form->addRow(Negrito);
    form->addRow(Italico);
    form->addRow(QStringLiteral("Cor:"), Cor);
    form->addRow(QStringLiteral("Alinhamento horizontal:"), AlinhamentoH);
    form->addRow(QStringLiteral("Alinhamento vertical:"), AlinhamentoV);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(Lista);
    esquerda->addLayout(botoes);
    auto* centro = new QHBoxLayout;
    centro->addLayout(esquerda);
    centro->addLayout(form);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(centro);
    layout->addWidget(BotoesOkCancelar(this));

    connect(Lista, &QListWidget::currentRowChanged, this, &TDialogoEstilos::Mostra);
    connect(Fonte, &QFontComboBox::currentFontChanged, this, &TDialogoEstilos::Guarda);
    connect(Tamanho, &QSpinBox::valueChanged, this, &TDialogoEstilos::Guarda);
    connect(Negrito, &QCheckBox::toggled, this, &TDialogoEstilos::Guarda);
    connect(Italico, &QCheckBox::toggled, this, &TDialogoEstilos::Guarda);
    connect(Cor, &QLineEdit::editingFinished, this, &TDialogoEstilos::Guarda);
    connect(AlinhamentoH, &QComboBox::currentIndexChanged, this, &TDialogoEstilos::Guarda);
    connect(AlinhamentoV, &QComboBox::currentIndexChanged, this, &TDialogoEstilos::Guarda);
    // Selects the first style, or none when the list is empty.
    ListaEstilos(0);
}

void TDialogoEstilos::ListaEstilos(int atual)
{
    // Blocking signals keeps clear and setCurrentRow from firing Mostra for rows in between;
    // Mostra is called once afterwards.
    const QSignalBlocker bloqueio(Lista);
    Lista->clear();
    for (const TEstiloNomeado& e : FEstilos)
        Lista->addItem(e.Nome);
    // Clamps the row to the last style. Deleting the last of 3 styles passes 2, which becomes row
    // 1. With no styles the row is -1, and Mostra disables the form.
    Lista->setCurrentRow(std::min(atual, int(FEstilos.size()) - 1));
    Mostra();
}

void TDialogoEstilos::Mostra()
{
    const int i = Lista->currentRow();
    const bool tem = i >= 0 && i < FEstilos.size();
    for (QWidget* w : std::initializer_list<QWidget*>{Fonte, Tamanho, Negrito, Italico, Cor, AlinhamentoH, AlinhamentoV})
        w->setEnabled(tem);
    if (!tem)
        return;
    // Without this flag each setter below would fire Guarda, which would store a half-filled form,
    // such as the new font with the old size.
    FMostrando = true;
    const TEstiloTexto& e = FEstilos[i].Estilo;
    Fonte->setCurrentFont(QFont(e.Fonte));
    Tamanho->setValue(e.TamanhoFonte);
    Negrito->setChecked(e.Negrito);
    Italico->setChecked(e.Italico);
    // Shown as uppercase #RRGGBB, the same form Guarda puts back when the text is not a valid
    // colour.
    Cor->setText(e.CorTexto.name(QColor::HexRgb).toUpper());
    AlinhamentoH->setCurrentIndex(int(e.AlinhamentoH));
    AlinhamentoV->setCurrentIndex(int(e.AlinhamentoV));
    FMostrando = false;
}

void TDialogoEstilos::Guarda()
{
    const int i = Lista->currentRow();
    if (FMostrando || i < 0 || i >= FEstilos.size())
        return;
    TEstiloTexto& e = FEstilos[i].Estilo;
    e.Fonte = Fonte->currentFont().family();
    e.TamanhoFonte = Tamanho->value();
    e.Negrito = Negrito->isChecked();
    e.Italico = Italico->isChecked();
    // Text that is not a valid colour is rejected: the field goes back to the stored colour, and
    // the style keeps it.
    if (QColor(Cor->text().trimmed()).isValid())
        e.CorTexto = QColor(Cor->text().trimmed());
    else
        Cor->setText(e.CorTexto.name(QColor::HexRgb).toUpper());
    // Combo indices are cast straight to the enums, which relies on the order of the alignment
    // name lists.
    e.AlinhamentoH = TAlinhamentoH(AlinhamentoH->currentIndex());
    e.AlinhamentoV = TAlinhamentoV(AlinhamentoV->currentIndex());
}

void TDialogoEstilos::Novo()
{
    // A scratch model holding a copy of the styles, used only so EstiloNomeado can do the name
    // lookup.
    TModeloRelatorio m;
    m.Estilos = FEstilos;
    // Suggests the first free EstiloN name. With Estilo1 and Estilo2 taken, it offers Estilo3.
    int n = 1;
    while (m.EstiloNomeado(QStringLiteral("Estilo%1").arg(n)))
        ++n;
    const std::optional<QString> nome = Dialogos().InputBox(this, QStringLiteral("Estilos"), QStringLiteral("Nome do estilo:"),
                                                            QStringLiteral("Estilo%1").arg(n));
    // Cancel, or a name that is blank after trimming, changes nothing.
    if (!nome || nome->trimmed().isEmpty())
        return;
    if (m.EstiloNomeado(nome->trimmed())) {
        Dialogos().MessageBox(this, QStringLiteral("Estilos"), QStringLiteral("Já existe um estilo \"%1\".").arg(nome->trimmed()),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        return;
    }
    // The new style starts with a default TEstiloTexto and is selected as the last row.
    FEstilos.append({nome->trimmed(), {}});
    ListaEstilos(int(FEstilos.size()) - 1);
}

void TDialogoEstilos::Renomeia()
{
    const int i = Lista->currentRow();
    if (i < 0 || i >= FEstilos.size())
        return;
    const std::optional<QString> nome =
        Dialogos().InputBox(this, QStringLiteral("Estilos"), QStringLiteral("Novo nome do estilo:"), FEstilos[i].Nome);
    // An unchanged name returns early, so the duplicate check below never flags the style against
    // itself.
    if (!nome || nome->trimmed().isEmpty() || nome->trimmed() == FEstilos[i].Nome)
        return;
    for (const TEstiloNomeado& e : FEstilos) {
        if (e.Nome == nome->trimmed()) {
            Dialogos().MessageBox(this, QStringLiteral("Estilos"), QStringLiteral("Já existe um estilo \"%1\".").arg(e.Nome),
                                  TIconeMensagem::Aviso, TBotaoMensagem::Ok);
            return;
        }
    }
    FEstilos[i].Nome = nome->trimmed();
    ListaEstilos(i);
}

void TDialogoEstilos::Apaga()
{
    const int i = Lista->currentRow();
    if (i < 0 || i >= FEstilos.size())
        return;
    FEstilos.removeAt(i);
    // Passing the same row selects the style that followed the deleted one, or the new last one
    // through the clamp in ListaEstilos.
    ListaEstilos(i);
}
