#include "DialogosTeste.h"

#include <QStringList>

TDialogosTeste::TDialogosTeste()
{
    InstalaDialogos(this);
}

TDialogosTeste::~TDialogosTeste()
{
    InstalaDialogos(nullptr);
}

QList<TDialogosTeste::TChamada> TDialogosTeste::ChamadasDo(TTipo tipo) const
{
    QList<TChamada> resultado;
    for (const TChamada& c : Chamadas) {
        if (c.Tipo == tipo)
            resultado << c;
    }
    return resultado;
}

QStringList TDialogosTeste::Mensagens() const
{
    QStringList textos;
    for (const TChamada& c : ChamadasDo(TTipo::Mensagem))
        textos << c.Texto;
    return textos;
}

TBotaoMensagem TDialogosTeste::MessageBox(QWidget* dono, const QString& titulo, const QString& texto,
                                          TIconeMensagem icone, TBotoesMensagem botoes)
{
    Chamadas << TChamada{TTipo::Mensagem, titulo, texto, icone, botoes, {}, {}, dono};
    // A queued answer is returned even when the box does not offer that button.
    if (!RespostasMensagem.empty()) {
        const TBotaoMensagem resposta = RespostasMensagem.front();
        RespostasMensagem.pop_front();
        return resposta;
    }
    // Without a queued answer: Ok if offered or if no buttons were given, else Sim, else Nenhum;
    // e.g. Sim|Nao gives Sim.
    if (botoes.testFlag(TBotaoMensagem::Ok) || botoes == TBotaoMensagem::Nenhum)
        return TBotaoMensagem::Ok;
    if (botoes.testFlag(TBotaoMensagem::Sim))
        return TBotaoMensagem::Sim;
    return TBotaoMensagem::Nenhum;
}

std::optional<QString> TDialogosTeste::InputBox(QWidget* dono, const QString& titulo,
                                                const QString& pergunta, const QString& padrao)
{
    Chamadas << TChamada{TTipo::Entrada, titulo, pergunta, TIconeMensagem::Nenhum, {}, padrao, {}, dono};
    // An empty queue means cancel; a queued nullopt also simulates a cancel at that point.
    if (RespostasTexto.empty())
        return std::nullopt;
    const auto resposta = RespostasTexto.front();
    RespostasTexto.pop_front();
    return resposta;
}

std::optional<QString> TDialogosTeste::RespostaArquivo()
{
    if (RespostasArquivo.empty())
        return std::nullopt;
    const auto resposta = RespostasArquivo.front();
    RespostasArquivo.pop_front();
    return resposta;
}

std::optional<QString> TDialogosTeste::AbrirArquivo(QWidget* dono, const TOpcoesArquivo& opcoes)
{
    Chamadas << TChamada{TTipo::Abrir, opcoes.Titulo, {}, TIconeMensagem::Nenhum, {}, {}, opcoes, dono};
    return RespostaArquivo();
}

std::optional<QString> TDialogosTeste::SalvarArquivo(QWidget* dono, const TOpcoesArquivo& opcoes)
{
    Chamadas << TChamada{TTipo::Salvar, opcoes.Titulo, {}, TIconeMensagem::Nenhum, {}, {}, opcoes, dono};
    return RespostaArquivo();
}

std::optional<QString> TDialogosTeste::AbrirFigura(QWidget* dono, const TOpcoesArquivo& opcoes)
{
    Chamadas << TChamada{TTipo::Figura, opcoes.Titulo, {}, TIconeMensagem::Nenhum, {}, {}, opcoes, dono};
    return RespostaArquivo();
}

std::optional<QString> TDialogosTeste::EscolherPasta(QWidget* dono, const QString& titulo,
                                                     const QString& pastaInicial)
{
    Chamadas << TChamada{TTipo::Pasta, titulo, {}, TIconeMensagem::Nenhum, {}, pastaInicial, {}, dono};
    return RespostaArquivo();
}

bool TDialogosTeste::AbrirNoShell(const QString& alvo)
{
    // Shell calls have no owner window and take no queue: every call returns ResultadoShell.
    Chamadas << TChamada{TTipo::Shell, {}, alvo, TIconeMensagem::Nenhum, {}, {}, {}, nullptr};
    return ResultadoShell;
}
