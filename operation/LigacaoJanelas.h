#pragma once

#include "uOpcoes.h"
#include "uRelatorio.h"

class TfrmMain;
class TfrmCalibra;
struct TJanelas;

// How the options window reaches the main window: its ports, link state and meters, the verdict
// to rerun, the values of a test message, the port pane and where to place itself.
TLigacoesOpcoes LigacoesOpcoes(TfrmMain& principal);

// The rest of the wiring, once both windows exist: the options fill their share of the logic's
// inputs and of the settings written at shut-down, take the diagnostics log lines and the
// identification answer, run the port search the silence supervision asks for, and show or hide
// themselves with the "Opções" button (which comes up when their close box hides them).
void LigaOpcoes(TfrmMain& principal, TFormOpcoes& opcoes);

// Once the calibration window exists: it fills its share of the logic's inputs and the grade of
// the settings, shows the main window's speed and status texts after each reading, and shows or
// closes itself with the "Calibração" button (and in front at the first activation after a
// calibration file was named on the command line).
void LigaCalibracao(TfrmMain& principal, TFormOpcoes& opcoes, TfrmCalibra& calibra);

// What the report window asks of the others: the calibration window's "Classe ISO G" choice and
// the options window's four decimals, when it needs them; the main window's "Relatório" button.
TLigacoesRelatorio LigacoesRelatorio(TJanelas& janelas, TfrmMain& principal, TFormOpcoes& opcoes);

// Once the report window exists: "Novo Relatório" shows it, a saved data file refreshes its data
// list, its folders go into the settings written at shut-down and are where data files are saved.
void LigaRelatorio(TfrmMain& principal, TFrmRelatorio& relatorio);
