#pragma once

#include <QFlags>
#include <QString>
#include <optional>

class QWidget;

enum class TIconeMensagem { Nenhum, Informacao, Aviso, Erro, Pergunta };

enum class TBotaoMensagem { Nenhum = 0x0, Ok = 0x1, Cancelar = 0x2, Sim = 0x4, Nao = 0x8 };
Q_DECLARE_FLAGS(TBotoesMensagem, TBotaoMensagem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBotoesMensagem)

// What an open, save or picture dialog is asked to show. Filtro keeps the pairs in the
// "Texto|*.ext|Texto|*.a;*.b" form in which the windows state them.
struct TOpcoesArquivo
{
    QString Titulo;
    QString Filtro;
    QString ExtensaoPadrao;       // with or without the leading dot
    QString NomeInicial;          // a wildcard name such as "*.CalBal" only shows the filter
    QString PastaInicial;
    bool ExigeExistente = true;   // open dialogs
    bool ConfirmaSobrescrever = true; // save dialogs
};

// Every modal thing the program shows goes through this service, so tests answer and record it.
class IDialogos
{
public:
    virtual ~IDialogos() = default;

    // Returns the button pressed (Nenhum when the box was closed without one).
    virtual TBotaoMensagem MessageBox(QWidget* dono, const QString& titulo, const QString& texto,
                                      TIconeMensagem icone, TBotoesMensagem botoes) = 0;
    // The text typed, or nothing when cancelled.
    virtual std::optional<QString> InputBox(QWidget* dono, const QString& titulo,
                                            const QString& pergunta, const QString& padrao) = 0;
    virtual std::optional<QString> AbrirArquivo(QWidget* dono, const TOpcoesArquivo& opcoes) = 0;
    virtual std::optional<QString> SalvarArquivo(QWidget* dono, const TOpcoesArquivo& opcoes) = 0;
    virtual std::optional<QString> AbrirFigura(QWidget* dono, const TOpcoesArquivo& opcoes) = 0;
    virtual std::optional<QString> EscolherPasta(QWidget* dono, const QString& titulo,
                                                 const QString& pastaInicial) = 0;
    // The shell's "open" of a document path or a web address; false when nothing could open it.
    virtual bool AbrirNoShell(const QString& alvo) = 0;
};

// The service in force: the real dialogs unless one was installed (tests install their double).
IDialogos& Dialogos();
// Installs a service, or the real dialogs again when given nullptr. The caller keeps ownership.
void InstalaDialogos(IDialogos* dialogos);

// "Texto|*.a;*.b|Outro|*.c" → "Texto (*.a *.b);;Outro (*.c)", the form Qt's file dialogs take.
QString ConverteFiltro(const QString& filtro);
