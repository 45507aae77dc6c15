#pragma once

#include "AfComPort.h"
#include "Configuracoes.h"
#include "EstadoBalanceamento.h"
#include "EstadoLink.h"
#include "GeometriaJanela.h"
#include "HidDeviceController.h"
#include "LeitorRegistros.h"
#include "Operacao.h"
#include "SaidaAuxiliar.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class TAdvTrackBar;
class TMedidorJanela;
class TPortaComEscrita;
class TUsbClass;
class TVectormeter;
struct TJanelas;

// The operator's workplace: the toolbar with the balancing actions, the speed and the averaging
// control, the two vector meters side by side and the status bar. It owns the two serial ports,
// the program-wide balancing and link state and the main window's logic (TOperacao); the windows
// created after it plug in through the Registra* calls, the callbacks and the signals below.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(TJanelas& janelas, QWidget* parent = nullptr);
    // With another HID controller (the tests' fake) in place of the system's.
    TfrmMain(TJanelas& janelas, std::unique_ptr<THidDeviceController> hid, QWidget* parent = nullptr);
    ~TfrmMain() override;

    TOperacao& Operacao() { return *FOperacao; }
    TEstadoBalanceamento& Estado() { return FEstado; }
    TEstadoLink& EstadoLink() { return FEstadoLink; }
    TAfComPort& ComPort() { return FComPort; }
    TAfComPort& ComPortSaida() { return FComPortSaida; }
    TLeitorRegistros& Leitor() { return FLeitor; }
    THidDeviceController& HidDeviceController() { return *FHidDeviceController; }
    TUsbClass& UsbDevice() { return *FUsbDevice; }
    // Plane 1 or 2.
    TVectormeter* Vectormeter(int plano) const { return FVectormeter[plano == 2 ? 1 : 0]; }
    IMedidor& Medidor(int plano);
    // Looks for the interfaces present. The window does so itself once the event loop runs, unless
    // BuscaInterfacesAoIniciar is cleared first: a program that makes its other windows later asks
    // once they exist.
    void BuscaInterfaces();
    bool BuscaInterfacesAoIniciar = true;
    // The user's local application-data folder; empty when the system cannot give it.
    QString GetSpecialFolderPath() const;

    // A later window fills its share of the logic's inputs; all fillers run before each call.
    void RegistraEntradas(std::function<void(TEntradasOperacao&)> preenche);
    // A later window puts its controls into the settings written when this window closes.
    void RegistraConfiguracoes(std::function<void(TConfiguracoes&)> contribui);
    // The inputs as the controls of every window hold them now.
    TEntradasOperacao Entradas() const;
    // Every setting as it would be written now.
    TConfiguracoes Configuracoes() const;

    // Set by the options window: starts the port search (the silence supervision asks for it).
    std::function<void()> BuscarPorta;
    // Set by the calibration window: a measured-vector field of its page gets a text, and its
    // "Ler Vetores" button is released.
    std::function<void(const QString& campo, const QString& texto)> EscreverCampoCalibracao;
    std::function<void()> LiberarLer;
    // Set by the options window: every record line for the diagnostics log, and the interface's
    // identification answer (which ends the port search's wait).
    std::function<void(const TLinhaLog&)> AoLog;
    std::function<void()> AoResponder;
    // Set by the report window: a balancing data file was written.
    std::function<void()> AoGravarDados;
    // The data file of a finished job was written: the job history records it.
    std::function<void(const QString& arquivo)> AoRegistrarTrabalho;
    // How many records of the job history wait for the plant server (the status bar's pane).
    void MostraPendentesHistorico(qint64 quantos);
    // Set by the options window: shows or hides its serial port controls (Habilita_Serial), and
    // its status pane's text. The interface found over HID hides them; a serial adapter plugged
    // in shows them again.
    std::function<void(bool)> HabilitaSerial;
    std::function<void(const QString&)> AoStatusOpcoes;

    // The interface claimed over HID; empty when none is.
    THidDevice CurrentDevice;

    // A calibration file was named on the command line: the calibration window comes to the
    // front at the first activation.
    // Asked before the window commits to closing (other windows' unsaved work); false keeps the
    // program running as it was.
    std::function<bool()> PodeFechar;
    bool HasParams = false;

    // For the other windows: each gathers the inputs, calls the logic and shows the result.
    void MostraResultado(int plano);
    void CompareNorma(int plano);
    void tlbtnValorInicialClick();
    void ToolButtonRefazMediaClick();
    // The verdict again for each plane in use ("Valores em:" changed).
    void RefazVeredito();
    // The values a result message shows now ("Enviar como Teste").
    TDadosSaida DadosSaida() const;
    // Shows the logic's texts and gauges (Operacao().Tela) after a window called into it.
    void AtualizaTela();

    // A second start of the program asked for this window.
    void TrazParaFrente();

    QWidget* rztlbrMain = nullptr;         // wraps into a second row on a narrow window
    QToolButton* tlbtnCalibrar = nullptr;
    QToolButton* tlbtnEscala = nullptr;
    QToolButton* tlbtnValorInicial = nullptr;
    QToolButton* tlbtnValorFinal = nullptr;
    QWidget* PanelRPM = nullptr;
    QLabel* LabelRotacaoMain = nullptr;
    TAdvTrackBar* AdvTrackBar = nullptr;
    QWidget* PanelMedia = nullptr;
    QToolButton* ToolButtonRefazMedia = nullptr;
    QLabel* lblMedia = nullptr;
    QComboBox* cmbxMedia = nullptr;
    QToolButton* ToolButtonOpcoes = nullptr;
    QToolButton* ToolButtonRelatorio = nullptr;
    QMenu* PopupMenuReport = nullptr;
    QToolButton* tlbtnSobre = nullptr;
    QToolButton* tlbtnAjuda = nullptr;
    QLabel* lblEstab = nullptr;
    QLabel* pnSerialPort = nullptr;
    QLabel* pnFilePath = nullptr;
    QLabel* StatusPaneMess = nullptr;
    QLabel* RzStatusCalibra = nullptr;
    QLabel* pnHistorico = nullptr;            // records waiting for the plant's history server
    QWidget* pnlClient = nullptr;
    QWidget* pnlPlano1 = nullptr;
    QWidget* pnlPlano2 = nullptr;
    QTimer TimerTempoporta;

public slots:
    void FormActivate();
    void FormResize();
    void tlbtnCalibrarClick();
    void tlbtnEscalaClick();
    void Vectormeter1TrackScaleChange(int plano);
    void tlbtnValorFinalClick();
    void ToolButtonOpcoesClick();
    void tlbtnAjudaClick();
    void cmbxMediaChange();
    void TimerTempoportaTimer();
    void ComPortDataRecived();
    void ComPortSaidaDataRecived();
    // The HID controller's events.
    void HidDeviceControllerArrival(const THidDevice& HidDev);
    bool HidDeviceControllerEnumerate(const THidDevice& HidDev);
    void ShowRead(const THidDevice& HidDev, quint8 ReportID, QByteArrayView Data);
    void HidDeviceControllerDeviceUnplug(const THidDevice& HidDev);
    // The USB watcher's events: a device arrived or left, with its description.
    void USBConectou(QObject* AObject, const QString& ADevType, const QString& ADriverName,
                     const QString& AFriendlyName);
    void USBDesconectou(QObject* AObject, const QString& ADevType, const QString& ADriverName,
                        const QString& AFriendlyName);
    // The interface's port went away while open (cable pulled, peer stopped).
    void ComPortPerdida(TAfComPort* porta, const QString& mensagem);
    // Enter in either meter's amplitude or phase field computes the correction of the typed vectors.
    void VectorKeyPress(int tecla);
    void ArcClick(int plano);
    void InvertAngleClick(int plano);
    void MassDividerClick(int plano);
    void PesoPadraoClick(int plano);
    void RightClick(int plano);

signals:
    // "Calibração" went down (true) or up: the calibration window shows itself on its first page,
    // or closes.
    void CalibracaoAlternada(bool baixo);
    // "Opções" went down (true) or up: the options window shows or hides itself.
    void OpcoesAlternada(bool baixo);
    // First activation after a calibration file was opened from the command line.
    void MostrarCalibracao();
    // "Novo Relatório", "Novo Modelo" and "Sobre".
    void NovoRelatorio();
    void NovoModelo();
    void SobreClicado();
    // "Histórico de trabalhos", in the same menu.
    void HistoricoClicado();
    // The logic's texts and gauges (Operacao().Tela) were shown again; the calibration window
    // copies its share.
    void TelaAtualizada();
    // The window closed and the settings were written: the program ends.
    void Fechada();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void moveEvent(QMoveEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormCreate();
    void CriaToolbar();
    QWidget* CriaPainelRPM();
    QWidget* CriaPainelMedia();
    void CriaBarraDeStatus();
    void CriaMedidores();
    void ConfiguraMedidor(TVectormeter& m, int plano);
    void LigaPortas();
    void LigaUsb();
    void LeConfiguracoes();
    void FormClose();
    TConfigPrincipal ConfigPrincipal() const;
    void GuardaGeometriaNormal();
    void ProcessaRegistro(const TRegistro& registro);
    void DescartaRegistroParcial();

    TJanelas& FJanelas;
    TEstadoBalanceamento FEstado;
    TEstadoLink FEstadoLink;
    TAfComPort FComPort;
    TAfComPort FComPortSaida;
    std::unique_ptr<TPortaComEscrita> FEscritaComPort;
    std::unique_ptr<TPortaComEscrita> FEscritaComPortSaida;
    TLeitorRegistros FLeitor;
    TLeitorRegistros FLeitorHid;
    std::unique_ptr<THidDeviceController> FHidDeviceController;
    std::unique_ptr<TUsbClass> FUsbDevice;
    TComandosSaida FComandosSaida;
    std::array<TVectormeter*, 2> FVectormeter{};
    std::array<std::unique_ptr<TMedidorJanela>, 2> FMedidor;
    std::unique_ptr<TOperacao> FOperacao;

    std::vector<std::function<void(TEntradasOperacao&)>> FPreenchedores;
    std::vector<std::function<void(TConfiguracoes&)>> FContribuintes;
    // What the file held at start-up: written back for the windows that contribute nothing.
    TConfiguracoes FConfigLida;
    // The position and size the settings file holds, and where they put the window on this screen.
    TGeometriaGuardada FGeometriaGuardada;
    QRect FGeometriaAplicada;
    QPoint FPosicaoNormal;
    QSize FTamanhoNormal;
    bool FFechada = false;
};
