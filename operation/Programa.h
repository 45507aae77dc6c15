#pragma once

#include "Janelas.h"

#include <QStringList>
#include <memory>

class QCoreApplication;
class QWidget;
class TfrmMain;
class TFormOpcoes;
class TFrmRelatorio;
class TfrmReport;
class TfrmReportWizard;
class TfrmAbout;
class TGravadorHistorico;
class TEnviadorHistorico;
class TfrmHistorico;
class TServicoModbus;
struct TServidorHistorico;
struct TLigacoesHistorico;

// The program's windows, created once in the start-up order (the main window, with the meters in
// their stored look; once its first frame is on screen, the options, the report window, the
// calibration and the later ones), each reading its settings as it is created, wired to each
// other, and the calibration files of the command line opened. Destroyed in the reverse order.
class TPrograma
{
public:
    explicit TPrograma(const QStringList& argumentos);
    ~TPrograma();
    TPrograma(const TPrograma&) = delete;
    TPrograma& operator=(const TPrograma&) = delete;

    TJanelas Janelas;
    TfrmMain& Principal() { return *FPrincipal; }
    // The other windows are made once the main window's first frame is on screen, or when first
    // needed: the options, the report window and the calibration (with the calibration files of
    // the command line, which have them made at once, so their calibration is in that first
    // frame), then the ones the operator only opens by hand (history, designer, wizard, About).
    void CompletaJanelas();
    TFormOpcoes& Opcoes()
    {
        CriaJanelasDeTrabalho();
        return *FOpcoes;
    }
    TFrmRelatorio& Relatorio()
    {
        CriaJanelasDeTrabalho();
        return *FRelatorio;
    }
    TfrmReport& Designer();
    TfrmReportWizard& Wizard();
    TfrmAbout* Sobre(); // null when its folder is not built
    TGravadorHistorico& Historico() { return *FHistorico; }
    TEnviadorHistorico& Enviador() { return *FEnviador; }
    TfrmHistorico& JanelaHistorico();
    TServicoModbus& Modbus() { return *FModbus; }

private:
    void CriaJanelasDeTrabalho();
    // The sender follows the options (server, station) and the report window's data folder.
    void ConfiguraEnviador();
    TServidorHistorico ServidorHistorico() const;
    // The Modbus server follows the options; a port it cannot open is told, and the program goes on.
    void AplicaModbus();

    std::unique_ptr<TGravadorHistorico> FHistorico;
    std::unique_ptr<TEnviadorHistorico> FEnviador;
    std::unique_ptr<TfrmMain> FPrincipal;
    std::unique_ptr<TFormOpcoes> FOpcoes;
    std::unique_ptr<TFrmRelatorio> FRelatorio;
    std::unique_ptr<TfrmReport> FDesigner;
    std::unique_ptr<TfrmReportWizard> FWizard;
    std::unique_ptr<TfrmAbout> FSobre;
    std::unique_ptr<TfrmHistorico> FJanelaHistorico;
    std::unique_ptr<TLigacoesHistorico> FLigacoesHistorico; // until the history window is made
    bool FCompleta = false;
    QStringList FArgumentos;
    std::unique_ptr<TServicoModbus> FModbus;
    std::unique_ptr<QWidget> FCalibracao; // the calibration window, once its folder provides it
};

// The application's title "Balanceador de 1 e 2 planos" (kept off the windows' own titles, which
// stay exactly as each window sets them) and the standard dialogs in Brazilian Portuguese (Qt's
// own translations, when the system has them). False when the translations were not found.
bool PreparaAplicacao(QCoreApplication& aplicacao);
