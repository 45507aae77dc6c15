/*
 * Find and replace dialog that hands each request, with its options, to the document, which does
 * the searching and replacing. The dialog only reports when nothing was found, or how many
 * occurrences were replaced. One dialog serves both modes: MostraSubstituir shows or hides the
 * replace row, the two replace buttons and the variable-name option. The buttons are given object
 * names so that MostraSubstituir can find them again with findChild.
 */
#include "DialogoBusca.h"

#include "ComumDialogos.h"
#include "Dialogos.h"
#include "Toque.h"
#include "DocumentoDesigner.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDialogoBusca::TDialogoBusca(TDocumentoDesigner& documento, QWidget* parent)
    : QDialog(parent), FDocumento(documento)
{
    setWindowTitle(QStringLiteral("Localizar"));
    Texto = new QLineEdit;
    Troca = new QLineEdit;
    Maiusculas = new QCheckBox(QStringLiteral("Diferenciar maiúsculas e minúsculas"));
    PalavraInteira = new QCheckBox(QStringLiteral("Somente palavras inteiras"));
    // Off, a replacement never touches "[Nome]": the report would print the renamed reference as is.
    NasVariaveis = new QCheckBox(QStringLiteral("Também nos nomes de variáveis entre [ ]"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Procurar:"), Texto);
    FLinhaTroca = new QLabel(QStringLiteral("Substituir por:"));
    form->addRow(FLinhaTroca, Troca);
    form->addRow(Maiusculas);
    form->addRow(PalavraInteira);
    form->addRow(NasVariaveis);
    // Every field and checkbox gets the touch height, not just the buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{Texto, Troca, Maiusculas, PalavraInteira, NasVariaveis})
        w->setMinimumHeight(AlturaToque);
    auto* botoes = new QHBoxLayout;
    QPushButton* proxima = Botao(QStringLiteral("Localizar próxima"), this);
    QPushButton* substituir = Botao(QStringLiteral("Substituir"), this);
    QPushButton* tudo = Botao(QStringLiteral("Substituir todas"), this);
    QPushButton* fechar = Botao(QStringLiteral("Fechar"), this);
    // MostraSubstituir looks these two names up, so they must stay in step with it.
    proxima->setObjectName(QStringLiteral("FindNext"));
    substituir->setObjectName(QStringLiteral("Replace"));
    tudo->setObjectName(QStringLiteral("ReplaceAll"));
    for (QPushButton* b : {proxima, substituir, tudo, fechar})
        botoes->addWidget(b);
    connect(proxima, &QPushButton::clicked, this, &TDialogoBusca::ProcuraProxima);
    connect(substituir, &QPushButton::clicked, this, &TDialogoBusca::Substitui);
    connect(tudo, &QPushButton::clicked, this, &TDialogoBusca::SubstituiTudo);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    // Enter searches (in the replace field: replaces), as in every find dialog.
    proxima->setDefault(true);
    connect(Texto, &QLineEdit::returnPressed, this, &TDialogoBusca::ProcuraProxima);
    // Enter in the replace field runs a single replace, not a search.
    connect(Troca, &QLineEdit::returnPressed, this, &TDialogoBusca::Substitui);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botoes);
    // Starts in find mode; a caller switches to replace with MostraSubstituir(true).
    MostraSubstituir(false);
}

void TDialogoBusca::MostraSubstituir(bool substituir)
{
    setWindowTitle(substituir ? QStringLiteral("Substituir") : QStringLiteral("Localizar"));
    FLinhaTroca->setVisible(substituir);
    Troca->setVisible(substituir);
    // findChild finds these buttons by the object names set in the constructor.
    findChild<QPushButton*>(QStringLiteral("Replace"))->setVisible(substituir);
    findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->setVisible(substituir);
    NasVariaveis->setVisible(substituir);
    // The last text searched, selected, so typing replaces it.
    Texto->selectAll();
}

TOpcoesBusca TDialogoBusca::Opcoes() const
{
    // Brace initialization fills TOpcoesBusca in declaration order, so these three values must
    // follow the order of its fields.
    return {Maiusculas->isChecked(), PalavraInteira->isChecked(), NasVariaveis->isChecked()};
}

void TDialogoBusca::NaoAchou()
{
    // The window title names the current mode, so the message reads as coming from Find or from
    // Replace.
    Dialogos().MessageBox(this, windowTitle(), QStringLiteral("O texto \"%1\" não foi encontrado.").arg(Texto->text()),
                          TIconeMensagem::Informacao, TBotaoMensagem::Ok);
}

void TDialogoBusca::ProcuraProxima()
{
    // An empty search text does nothing and shows no message.
    if (!Texto->text().isEmpty() && !FDocumento.Procura(Texto->text(), Opcoes()))
        NaoAchou();
}

void TDialogoBusca::Substitui()
{
    if (!Texto->text().isEmpty() && !FDocumento.Substitui(Texto->text(), Troca->text(), Opcoes()))
        NaoAchou();
}

void TDialogoBusca::SubstituiTudo()
{
    if (Texto->text().isEmpty())
        return;
    // n is the number of replacements the document reports; zero is shown as "not found".
    const int n = FDocumento.SubstituiTudo(Texto->text(), Troca->text(), Opcoes());
    if (n == 0)
        NaoAchou();
    else
        Dialogos().MessageBox(this, windowTitle(), QStringLiteral("%1 ocorrência(s) substituída(s).").arg(n),
                              TIconeMensagem::Informacao, TBotaoMensagem::Ok);
}
