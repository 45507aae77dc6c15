#pragma once

#include "LeituraEstacao.h"
#include "MapaRegistros.h"
#include "ServidorModbus.h"

class TfrmMain;
struct TConfigOpcoes;

// What the main window shows now, for the register image: meters, result panels, speed and counts.
TLeituraEstacao LeituraDaEstacao(TfrmMain& principal);

// A command from the plant, through the same logic as the main window's buttons: "Valor Inicial"
// (already confirmed), "Valor final" into <serial number>.BalDados of the data folder (never over
// an earlier job's file), and the readings per average chosen in the toolbar's list.
TResultadoComando ExecutaComando(TfrmMain& principal, const TComandoModbus& comando, const QString& pastaDados);

// The data file for a serial number in the folder: the first of "<nome>.BalDados", "<nome>_2.BalDados",
// ... that does not exist yet; empty when the serial number gives no name or all are taken.
QString ArquivoDoTrabalho(const QString& pastaDados, const QString& numeroSerie);

TConfigModbus ConfigModbus(const TConfigOpcoes& opcoes);
