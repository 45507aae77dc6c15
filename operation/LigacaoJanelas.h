#pragma once

#include "uOpcoes.h"

class TfrmMain;

// How the options window reaches the main window: its ports, link state and meters, the verdict
// to rerun, the values of a test message, the port pane and where to place itself.
TLigacoesOpcoes LigacoesOpcoes(TfrmMain& principal);

// The rest of the wiring, once both windows exist: the options fill their share of the logic's
// inputs and of the settings written at shut-down, take the diagnostics log lines and the
// identification answer, run the port search the silence supervision asks for, and show or hide
// themselves with the "Opções" button (which comes up when their close box hides them).
void LigaOpcoes(TfrmMain& principal, TFormOpcoes& opcoes);
