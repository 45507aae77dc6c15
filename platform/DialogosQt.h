#pragma once

#include "Dialogos.h"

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
