#pragma once

class TfrmMain;
class TFormOpcoes;
class TfrmCalibra;
class TFrmRelatorio;

// The program's windows, created once at start-up in this order (main window; then, once it is on
// screen, options, report window, calibration, history, report designer, report wizard and About)
// and reached through here; no window creates another. A window that needs another's controls asks the other window through
// its public methods; the main window, created first, learns what the later windows provide
// through the callbacks they register with it (TfrmMain::RegistraEntradas and the like).
struct TJanelas
{
    TfrmMain* Principal = nullptr;
    TFormOpcoes* Opcoes = nullptr;
    TFrmRelatorio* Relatorio = nullptr;
    TfrmCalibra* Calibracao = nullptr;
};
