/*
 * Edits a copy of one report page. Sizes and margins are stored in tenths of a millimetre and
 * shown in millimetres with one decimal. Resultado starts from the copy taken by the constructor,
 * so any page field this dialog does not show passes through unchanged.
 */
#include "DialogoPagina.h"

#include "ComumDialogos.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TDialogoPagina::TDialogoPagina(const TPaginaRelatorio& pagina, QWidget* parent) : QDialog(parent), FPagina(pagina)
{
    setWindowTitle(QStringLiteral("Configurar página"));
    auto* form = new QFormLayout;
    Nome = new QLineEdit(pagina.Nome);
    Papel = new QComboBox;
    Papel->addItems({QStringLiteral("A4 (210 × 297 mm)"), QStringLiteral("A5 (148 × 210 mm)"),
                     QStringLiteral("Carta (215,9 × 279,4 mm)"), QStringLiteral("Personalizado")});
    // The combo's order must follow TPapel, because the index is cast to the enum and back.
    Papel->setCurrentIndex(int(pagina.Papel));
    // Stored tenths are divided by ten for display, so 2100 shows as 210.0 mm.
    Largura = Milimetros(10, 5000, pagina.TamanhoPersonalizado.width() / 10.0);
    Altura = Milimetros(10, 5000, pagina.TamanhoPersonalizado.height() / 10.0);
    Orientacao = new QComboBox;
    Orientacao->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    Orientacao->setCurrentIndex(pagina.Paisagem ? 1 : 0);
    const int margens[4] = {pagina.MargemEsquerda, pagina.MargemDireita, pagina.MargemSuperior, pagina.MargemInferior};
    for (int i = 0; i < 4; ++i)
        Margens[i] = Milimetros(0, 1000, margens[i] / 10.0);
    form->addRow(QStringLiteral("Nome:"), Nome);
    form->addRow(QStringLiteral("Papel:"), Papel);
    form->addRow(QStringLiteral("Largura:"), Largura);
    form->addRow(QStringLiteral("Altura:"), Altura);
    form->addRow(QStringLiteral("Orientação:"), Orientacao);
    form->addRow(QStringLiteral("Margem esquerda:"), Margens[0]);
    form->addRow(QStringLiteral("Margem direita:"), Margens[1]);
    form->addRow(QStringLiteral("Margem superior:"), Margens[2]);
    form->addRow(QStringLiteral("Margem inferior:"), Margens[3]);
    // Width and height can be edited only for custom paper; this runs once now for the starting
    // paper and again on every paper change.
    const auto personalizado = [this] {
        const bool p = Papel->currentIndex() == int(TPapel::ppPersonalizado);
        Largura->setEnabled(p);
        Altura->setEnabled(p);
    };
    connect(Papel, &QComboBox::currentIndexChanged, this, personalizado);
    personalizado();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(BotoesOkCancelar(this));
}

TPaginaRelatorio TDialogoPagina::Resultado() const
{
    TPaginaRelatorio p = FPagina;
    p.Nome = Nome->text().trimmed();
    p.Papel = TPapel(Papel->currentIndex());
    // For a standard paper the stored custom size is left as it was, so switching back to custom
    // brings it back.
    if (p.Papel == TPapel::ppPersonalizado)
        p.TamanhoPersonalizado = QSize(qRound(Largura->value() * 10), qRound(Altura->value() * 10));
    p.Paisagem = Orientacao->currentIndex() == 1;
    // Millimetres are converted back to tenths with rounding, so 12.5 mm becomes 125.
    p.MargemEsquerda = qRound(Margens[0]->value() * 10);
    p.MargemDireita = qRound(Margens[1]->value() * 10);
    p.MargemSuperior = qRound(Margens[2]->value() * 10);
    p.MargemInferior = qRound(Margens[3]->value() * 10);
    return p;
}
