/*
 * Holds the options window's decisions that need no widget: the labels for each panel style, the
 * calibration vector built from two field texts, the diagnostics log's clear-down counter, the
 * window's screen position, the output page's fixed texts, and the log's byte form for saving.
 * Only TContadorLog keeps state; LinhaAdicionada and Tique share its counter and armed flag.
 */
#include "OpcoesNucleo.h"

#include "NumIOTexto.h"
#include "Windows1252.h"

#include <algorithm>

TRotulosEstilo RotulosDoEstilo(int estilo)
{
    // Only index 2 has two colours. Index 0, index 1 and any other value get the single "Cor:"
    // label.
    if (estilo == 2)
        return {QStringLiteral("Cor Inicial:"), true};
    return {QStringLiteral("Cor:"), false};
}

std::optional<TVetor> AjusteDeCalibracao(const QString& amplitude, const QString& fase)
{
    // An empty field means there is no adjustment. A non-empty text still produces a vector,
    // whatever ValorDoTexto makes of it.
    if (amplitude.isEmpty() || fase.isEmpty())
        return std::nullopt;
    return TVetor{static_cast<float>(ValorDoTexto(amplitude, itDynamic, dsBoth)),
                  static_cast<float>(ValorDoTexto(fase, itDynamic, dsBoth))};
}

bool TContadorLog::Tique()
{
    // The pre-increment counts this tick, so the 3600th call sees 3600, which is no longer below
    // the limit, and then resets.
    if (++FTickLog < TicksAteLimpar)
        return false;
    FTickLog = 0;
    // Disarming makes the next LinhaAdicionada return true again and restart the timer.
    FArmado = false;
    return true;
}

QPoint PosicaoJanelaOpcoes(const TMedidasPosicao& m)
{
    int topo = m.Principal.top() + m.TopoPainelCliente + 50;
    // Centres the window on the button's left edge. With Principal.left 100, EsquerdaBotao 300 and
    // a width of 400, the left edge is 100+300-200 = 200.
    int esquerda = m.Principal.left() + m.EsquerdaBotao - m.TamanhoOpcoes.width() / 2;
    if (m.Tela.isValid()) {
        // The upper bound is the last left edge that keeps the whole width on screen. For a screen
        // spanning 0..799 and a width of 400, the bounds are 0..400. std::max keeps the upper
        // bound from dropping below the lower one when the window is wider than the screen, so
        // std::clamp always gets lo <= hi.
        esquerda = std::clamp(esquerda, m.Tela.left(),
                              std::max(m.Tela.left(), m.Tela.right() + 1 - m.TamanhoOpcoes.width()));
        topo = std::clamp(topo, m.Tela.top(),
                          std::max(m.Tela.top(), m.Tela.bottom() + 1 - m.TamanhoOpcoes.height()));
    }
    return {esquerda, topo};
}

QString TextoExemplo()
{
    return QStringLiteral("ATT %ROT \\n\\r %GMM1 %GMM2 \\n\\r");
}

QStringList LinhasVariaveis()
{
    return {
        QStringLiteral("\\n = Nova Linha (#10)"),
        QStringLiteral("\\r = Carrier Return (#13)"),
        QString(),
        QStringLiteral("%ROT = Rotação Atual"),
        QString(),
        QStringLiteral("Para Valores em g.mm:"),
        QStringLiteral("%GMM1 "),
        QStringLiteral("%GMM2 "),
        QString(),
        QStringLiteral("Para Valor em ISO G"),
        QStringLiteral("%ISO1"),
        QStringLiteral("%ISO2"),
        QString(),
        QStringLiteral("Para Valores em Gramas:"),
        QStringLiteral("%GRS1"),
        QStringLiteral("%GRS2"),
        QString(),
        QStringLiteral("Obs: "),
        QStringLiteral("- Textos podem ser intercalados com as variáveis"),
        QStringLiteral("- Caracteres \"1\" ou \"2\" após variável indicam o plano"),
    };
}

QStringList LinhasComandos()
{
    return {
        QStringLiteral("\"BALANCE\" = Refaz Balanceamento."),
        QStringLiteral("\"RESULTADO\" = Envia os resultados sem refazer "),
        QStringLiteral("o Balanceamento."),
        QString(),
        QStringLiteral("Obs.: Os comandos devem terminar com CR "),
        QStringLiteral("(#13)."),
    };
}

QByteArray TextoDoLog(const QStringList& linhas)
{
    QByteArray bytes;
    for (const QString& linha : linhas) {
        bytes += CodificaWindows1252(linha);
        // CR LF follows every line, including the last one, so an empty list yields no bytes.
        bytes += "\r\n";
    }
    return bytes;
}
