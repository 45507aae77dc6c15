#include "DialogoBusca.h"

#include "ComumDialogos.h"
#include "Dialogos.h"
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
    setWindowTitle(QStringLiteral("Find"));
    Texto = new QLineEdit;
    Troca = new QLineEdit;
    Maiusculas = new QCheckBox(QStringLiteral("Diferenciar maiúsculas e minúsculas"));
    PalavraInteira = new QCheckBox(QStringLiteral("Somente palavras inteiras"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Procurar:"), Texto);
    FLinhaTroca = new QLabel(QStringLiteral("Substituir por:"));
    form->addRow(FLinhaTroca, Troca);
    form->addRow(Maiusculas);
    form->addRow(PalavraInteira);
    auto* botoes = new QHBoxLayout;
    QPushButton* proxima = Botao(QStringLiteral("Find Next"), this);
    QPushButton* substituir = Botao(QStringLiteral("Replace"), this);
    QPushButton* tudo = Botao(QStringLiteral("Replace All"), this);
    QPushButton* fechar = Botao(QStringLiteral("Fechar"), this);
    proxima->setObjectName(QStringLiteral("FindNext"));
    substituir->setObjectName(QStringLiteral("Replace"));
    tudo->setObjectName(QStringLiteral("ReplaceAll"));
    for (QPushButton* b : {proxima, substituir, tudo, fechar})
        botoes->addWidget(b);
    connect(proxima, &QPushButton::clicked, this, &TDialogoBusca::ProcuraProxima);
    connect(substituir, &QPushButton::clicked, this, &TDialogoBusca::Substitui);
    connect(tudo, &QPushButton::clicked, this, &TDialogoBusca::SubstituiTudo);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botoes);
    MostraSubstituir(false);
}

void TDialogoBusca::MostraSubstituir(bool substituir)
{
    setWindowTitle(substituir ? QStringLiteral("Replace") : QStringLiteral("Find"));
    FLinhaTroca->setVisible(substituir);
    Troca->setVisible(substituir);
    findChild<QPushButton*>(QStringLiteral("Replace"))->setVisible(substituir);
    findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->setVisible(substituir);
}

TOpcoesBusca TDialogoBusca::Opcoes() const
{
    return {Maiusculas->isChecked(), PalavraInteira->isChecked()};
}

void TDialogoBusca::NaoAchou()
{
    Dialogos().MessageBox(this, windowTitle(), QStringLiteral("O texto \"%1\" não foi encontrado.").arg(Texto->text()),
                          TIconeMensagem::Informacao, TBotaoMensagem::Ok);
}

void TDialogoBusca::ProcuraProxima()
{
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
    const int n = FDocumento.SubstituiTudo(Texto->text(), Troca->text(), Opcoes());
    if (n == 0)
        NaoAchou();
    else
        Dialogos().MessageBox(this, windowTitle(), QStringLiteral("%1 ocorrência(s) substituída(s).").arg(n),
                              TIconeMensagem::Informacao, TBotaoMensagem::Ok);
}
