#pragma once

#include "Dialogos.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

// Stands in for the real dialogs: records every call and answers from queues set by the test.
// An empty queue answers the affirmative button (Ok, else Sim) for a message box and "cancel"
// for every other dialog. Installs itself while it lives.
class TDialogosTeste final : public IDialogos
{
public:
    enum class TTipo { Mensagem, Entrada, Abrir, Salvar, Figura, Pasta, Shell };

    struct TChamada
    {
        TTipo Tipo;
        QString Titulo;
        QString Texto;            // message, prompt or shell target
        TIconeMensagem Icone = TIconeMensagem::Nenhum;
        TBotoesMensagem Botoes;
        QString Padrao;           // input box default, or the folder dialog's initial folder
        TOpcoesArquivo Opcoes;
        QWidget* Dono = nullptr;
    };

    TDialogosTeste();
    ~TDialogosTeste() override;
    TDialogosTeste(const TDialogosTeste&) = delete;
    TDialogosTeste& operator=(const TDialogosTeste&) = delete;

    std::deque<TBotaoMensagem> RespostasMensagem;
    std::deque<std::optional<QString>> RespostasTexto;   // input boxes
    std::deque<std::optional<QString>> RespostasArquivo; // open, save, picture and folder dialogs
    bool ResultadoShell = true;

    QList<TChamada> Chamadas;

    // The calls of one kind, in order.
    QList<TChamada> ChamadasDo(TTipo tipo) const;
    // Texts of all message boxes shown, in order.
    QStringList Mensagens() const;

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

private:
    std::optional<QString> RespostaArquivo();
};
