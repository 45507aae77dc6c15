#pragma once

#include "Dialogos.h"

#include <QFileDialog>

// The real dialogs: QMessageBox, QInputDialog, QFileDialog and QDesktopServices.
class TDialogosQt final : public IDialogos
{
public:
    TBotaoMensagem MessageBox(QWidget* dono, const QString& titulo, const QString& texto,
                              TIconeMensagem icone, TBotoesMensagem botoes) override;
    std::optional<QString> InputBox(QWidget* dono, const QString& titulo, const QString& pergunta,
                                    const QString& padrao) override;
    std::optional<QString> AbrirArquivo(QWidget* dono, const TOpcoesArquivo& opcoes) override;
    std::optional<QString> SalvarArquivo(QWidget* dono, const TOpcoesArquivo& opcoes) override;
    std::optional<QString> AbrirFigura(QWidget* dono, const TOpcoesArquivo& opcoes) override;
    std::optional<QString> EscolherPasta(QWidget* dono, const QString& titulo,
                                         const QString& pastaInicial) override;
    bool AbrirNoShell(const QString& alvo) override;
};

// The file dialog the real service shows. Qt's own dialog reads a typed name holding double quotes
// as a list of quoted names and keeps only what is inside them, so "Trabalho \"A\"" would become
// "A"; such a name is refused with a message and the dialog stays open. A file picked from the list
// keeps its name, quotes and all.
class TDialogoArquivoQt : public QFileDialog
{
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;
    void accept() override;
};
