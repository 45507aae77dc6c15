#pragma once

#include "Geral.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The options window's decisions, without any widget.

// What a panel page shows for a style (list position 0 "Clássico", 1 "XP", 2 "Gradiente"): the
// first colour's label, and whether the "Cor Final:" label and the second colour are shown.
struct TRotulosEstilo
{
    QString RotuloCor1;
    bool MostraCor2 = false;
};
TRotulosEstilo RotulosDoEstilo(int estilo);

// A plane's "Ajuste de Calibração": the vector of its amplitude and phase fields when both hold
// text (a text that is not a number counts as 0, as the fields report it); none otherwise.
std::optional<TVetor> AjusteDeCalibracao(const QString& amplitude, const QString& fase);

// The diagnostics log's clear-down: the first line added after an emptying arms it, and the log is
// emptied on the 3600th tick of its one-second timer, however many lines came meanwhile.
class TContadorLog
{
public:
    static constexpr int TicksAteLimpar = 3600;

    // A line was added: true when the timer must be started.
    bool LinhaAdicionada() { return !std::exchange(FArmado, true); }
    // One tick: true when the log must be emptied now (the timer then stops).
    bool Tique();
    int TickLog() const { return FTickLog; }
    bool Armado() const { return FArmado; }

private:
    int FTickLog = 0;
    bool FArmado = false;
};

// Where the options window opens: below the top of the main window's client panel, centred on the
// "Opções" button, and kept on the screen so a small touch screen reaches every control.
struct TMedidasPosicao
{
    QRect Principal;        // the main window's frame, in screen coordinates
    int TopoPainelCliente = 0;   // top of its client panel, inside the main window
    int EsquerdaBotao = 0;       // left of its "Opções" button, inside the main window
    QSize TamanhoOpcoes;    // the options window's frame
    QRect Tela;             // the available area of the screen
};
QPoint PosicaoJanelaOpcoes(const TMedidasPosicao& m);

// The read-only texts of the output-port page.
QString TextoExemplo();
QStringList LinhasVariaveis();
QStringList LinhasComandos();

// The log as "Salvar Arquivo" writes it: one line per log line, CR LF endings, windows-1252.
QByteArray TextoDoLog(const QStringList& linhas);
