#pragma once

#include "Configuracoes.h"
#include "ListaPortas.h"
#include "OpcoesNucleo.h"
#include "SaidaAuxiliar.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTextEdit;
class QToolButton;
class TAfComPort;
class TBuscaPorta;
class TColorEdit;
class TComboPortas;
class TNumIO;
class TVectormeter;
struct TEntradasOperacao;
struct TEstadoLink;
struct TJanelas;
struct TLinhaLog;

// What the options window needs of the main window. The main window (or main.cpp) fills it before
// creating the options window; tests fill it with real ports on pseudo-terminals and real meters.
struct TLigacoesOpcoes
{
    TAfComPort* ComPort = nullptr;        // the interface port; the window makes its own when absent
    TAfComPort* ComPortSaida = nullptr;   // the auxiliary output port; idem
    TEstadoLink* Estado = nullptr;        // the link's program-wide state; idem
    TVectormeter* Vectormeter1 = nullptr; // the meters the display options act on (none: no effect)
    TVectormeter* Vectormeter2 = nullptr;

    // "Valores em:" changed: run the verdict again for the planes in use.
    std::function<void()> RefazVeredito;
    // The values "Enviar como Teste" puts into the message.
    std::function<TDadosSaida()> DadosSaida;
    // The main window's port pane ("Porta n aberta" of a probe).
    std::function<void(const QString&)> AoStatusPorta;

    // Which COM numbers are present; PortaPresente when empty (tests narrow it).
    TListaPortas::TPresenca Presenca;

    // Placement: the main window, its client panel and its "Opções" button (each may be absent).
    QWidget* Principal = nullptr;
    QWidget* PainelCliente = nullptr;
    QWidget* BotaoOpcoes = nullptr;
};

// The options window "Opções": the look of both vector meters and their panels, the unit of the
// verdict, the interface port with its search and diagnostics log, behaviour switches and the
// auxiliary output port. Created once, after the main window; closing it only hides it.
//
// Controls carry the names by which the other windows and the settings know them.
class TFormOpcoes : public QWidget
{
    Q_OBJECT

public:
    // Reads its settings (interface port, "Tempo de rearme", "Usar residual inicial"), opens the
    // stored interface port and registers itself in janelas.Opcoes.
    TFormOpcoes(TJanelas& janelas, TLigacoesOpcoes ligacoes, QWidget* parent = nullptr);
    // Without the main window's parts: the window then works on ports of its own and acts on no meter.
    explicit TFormOpcoes(TJanelas& janelas, QWidget* parent = nullptr);
    ~TFormOpcoes() override;

    // The range of the circles' and the lines' spin boxes, and how many styles a panel's list holds.
    static constexpr int MinimoSpin = 1;
    static constexpr int MaximoSpin = 10;
    static constexpr int EstilosDePainel = 3;

    // The options the main window's logic reads, into its inputs.
    void PreencheEntradas(TEntradasOperacao& entradas) const;
    // The values of this window the settings writer stores under "Configuração" and "Opcoes".
    TConfigOpcoes Configuracao() const;
    // The settings of this window that the calibration window restores at its creation, then the
    // display handlers in the stored order so that the meters show the restored choices. ISO is
    // not this window's; ComPort only selects the interface list entry (the port is not reopened).
    void AplicaConfigCalibracao(const TConfigCalibracao& config);
    // The same values, from the controls, for the writer (ISO is left as it is).
    void PreencheConfigCalibracao(TConfigCalibracao& config) const;

    // The port search and its controls, for the main window, the USB watcher and the parser.
    TBuscaPorta& Busca() { return *FBusca; }
    TListaPortas& ListaPortas() { return FListaPortas; }
    TListaPortas& ListaPortasSaida() { return FListaSaida; }
    // "Busca Porta", as the silence supervision and the USB watcher start it.
    void BuscaPorta();

    // Reads of the switches other windows follow.
    bool DigitarValores() const;
    bool UsarResidualInicial() const;
    bool FixarPorta() const;
    bool MostrarRetirarPesoProva() const;
    bool MostrarValorInicial() const;
    bool QuatroCasasDecimais() const;
    bool UsarPesoPadrao() const;
    // The calibration window shows "Linkar os 2 planos" only in two-plane mode.
    void MostraLinkar2Planos(bool visivel);

    // Registered by the calibration window: "Usar residual inicial" (also run by a click of
    // "Mostrar \"Retirar peso de prova\""), "Digitar Valores" and "Usar peso padrão".
    std::function<void(bool marcado)> AoResidualInicial;
    std::function<void(bool marcado)> AoDigitarValores;
    std::function<void(bool marcado)> AoUsarPesoPadrao;

    int TickLog() const { return FContadorLog.TickLog(); }
    QTimer& TimerLog() { return FTimerLog; }
    // The log's lines as the operator sees them.
    QStringList LinhasDoLog() const;
    // The pages, in order; the window opens on "Diversos".
    QStackedWidget* PageControl = nullptr;
    void MostraPagina(int indice);

    // Page "Vectômetros".
    QSpinBox* SpinEditCirculos = nullptr;
    QSpinBox* SpinEditEspessuraLinha = nullptr;
    TColorEdit* ColorEditLinha = nullptr;
    TColorEdit* ColorEditFundo = nullptr;
    // Page "Indicador de qualidade".
    QSpinBox* SpinEditEspLinhaQuali = nullptr;
    TColorEdit* ColorEditAbaixoQuali = nullptr;
    TColorEdit* ColorEditAcimaQuali = nullptr;
    // Pages "Resultado", "Painel Residual", "Painel Divisor".
    QComboBox* cmbxResultadoStyle = nullptr;
    QComboBox* cmbxResidualStyle = nullptr;
    QComboBox* cmbxDivisorStyle = nullptr;
    TColorEdit* edtColorResultado1 = nullptr;
    TColorEdit* edtColorResultado2 = nullptr;
    TColorEdit* edtColorResidual1 = nullptr;
    TColorEdit* edtColorResidual2 = nullptr;
    TColorEdit* edtColorDivisor1 = nullptr;
    TColorEdit* edtColorDivisor2 = nullptr;
    QLabel* lblCorResultado1 = nullptr;
    QLabel* lblCorResultado2 = nullptr;
    QLabel* lblCorResidual1 = nullptr;
    QLabel* lblCorResidual2 = nullptr;
    QLabel* lblCorDivisor1 = nullptr;
    QLabel* lblCorDivisor2 = nullptr;
    QButtonGroup* RadioGroupResultado = nullptr;
    QGroupBox* grpbxAjusteCalibracao = nullptr;
    TNumIO* NumIOCalAmplitude1 = nullptr;
    TNumIO* NumIOCalAmplitude2 = nullptr;
    TNumIO* NumIOCalPhase1 = nullptr;
    TNumIO* NumIOCalPhase2 = nullptr;
    // Page "Porta Comunicação".
    TComboPortas* cmbxPortaSerial = nullptr;
    QPushButton* ButtonBuscaPorta = nullptr;
    QCheckBox* chckbxFixaPorta = nullptr;
    QLabel* lblBaudRate = nullptr;
    QComboBox* ComboBoxBaudRate = nullptr;
    QCheckBox* CheckBoxManual = nullptr;
    QTextEdit* rchedtDiagnostico = nullptr;
    QPushButton* btnLog = nullptr;
    // Page "Diversos".
    QCheckBox* CheckBoxRI = nullptr;
    QCheckBox* chckbx2Planos = nullptr;
    QCheckBox* chckbx4casasdecimais = nullptr;
    QLineEdit* edtEstacao = nullptr;          // "Identificação da estação:"
    QPushButton* btnHistorico = nullptr;      // "Histórico de trabalhos..."
    void btnHistoricoClick();
    // Runs the dialog btnHistorico opens (exec by default), so a test can answer it.
    std::function<bool(class TDialogoServidorHistorico&)> ExecutaDialogoHistorico;
    QPushButton* btnModbus = nullptr;         // "Modbus TCP..."
    void btnModbusClick();
    std::function<bool(class TDialogoModbus&)> ExecutaDialogoModbus;
    QCheckBox* ChckbxGost = nullptr;
    QCheckBox* chckbxPesoProva = nullptr;
    QCheckBox* chckbxValorInicial = nullptr;
    QCheckBox* chckKeyboard = nullptr;
    QCheckBox* chckbxPesoPadrao = nullptr;
    QSpinBox* spedtTempo = nullptr;
    // Page "Porta de Saída Auxiliar".
    QLineEdit* EditSaida = nullptr;
    QLineEdit* EditExemplo = nullptr;
    QPlainTextEdit* MemoVariaveis = nullptr;
    TComboPortas* PortComboBoxSaida = nullptr;
    QComboBox* ComboBoxBRsaida = nullptr;
    QCheckBox* CheckBoxSaidaAtiva = nullptr;
    QPushButton* ButtonEnviaTeste = nullptr;
    QPlainTextEdit* MemoComandos = nullptr;
    // Status bar.
    QLabel* StatusPaneOpcoes = nullptr;

public slots:
    // Appends one coloured line to the diagnostics log and arms its clear-down.
    void AdicionaLog(const TLinhaLog& linha);
    // The log's one-second timer: empties the log an hour after the first line since the last emptying.
    void TimerLogTimer();

    // The handlers, as the controls and the calibration window's restore run them.
    void SpinEditCirculosChange();
    void SpinEditEspessuraLinhaChange();
    void ColorEditLinhaChange();
    void ColorEditFundoChange();
    void SpinEditEspLinhaQualiChange();
    void cmbxResultadoStyleChange();
    void edtColorResultado1Change();
    void edtColorResultado2Change();
    void cmbxResidualStyleChange();
    void edtColorResidual1Change();
    void edtColorResidual2Change();
    void cmbxDivisorStyleChange();
    void edtColorDivisor1Change();
    void edtColorDivisor2Change();
    void RadioGroupResultadoClick();
    void ButtonBuscaPortaClick();
    void cmbxPortaSerialChange();
    void ComboBoxBaudRateChange();
    void CheckBoxManualClick();
    void btnLogClick();
    void CheckBoxRIClick();
    void ChckbxGostClick();
    void chckbxPesoProvaClick();
    void chckbxPesoPadraoClick();
    void PortComboBoxSaidaChange();
    void ComboBoxBRsaidaChange();
    void ButtonEnviaTesteClick();

signals:
    // The close box hid the window: the main window releases its "Opções" button.
    void Fechada();
    // "Histórico de trabalhos" was confirmed: the history's sender takes the server from Configuracao().
    void HistoricoAlterado();
    // "Modbus TCP" was confirmed: the server takes its settings from Configuracao().
    void ModbusAlterado();

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // Places the window once, as it is first shown: below the main window's client top, centred on
    // "Opções". Shown again, it opens where it was, also after the operator has moved it.
    void Posiciona();
    QWidget* CriaSeletorDePaginas();
    QWidget* CriaPaginaVectometros();
    QWidget* CriaPaginaIndicador();
    QWidget* CriaPaginaResultado();
    QWidget* CriaPaginaPorta();
    QWidget* CriaPaginaPainel(QComboBox*& estilo, TColorEdit*& cor1, TColorEdit*& cor2,
                              QLabel*& rotulo1, QLabel*& rotulo2);
    QWidget* CriaPaginaDiversos();
    QWidget* CriaPaginaSaida();
    void AplicaPadroes();
    void Conecta();
    void LigaBusca();
    void LeConfiguracao();
    void AtualizaComboPortas();
    void AtualizaComboSaida();
    void AplicaEstilo(QComboBox* estilo, QLabel* rotulo1, QLabel* rotulo2, TColorEdit* cor2,
                      class TPainel* (TVectormeter::*painel)() const);
    void AplicaCor(TColorEdit* cor, bool inicial, class TPainel* (TVectormeter::*painel)() const);
    QList<TVectormeter*> Medidores() const;
    void LimitaModeloSaida();
    void SelecionaAoTocar(QWidget* campo);

    TJanelas& FJanelas;
    TLigacoesOpcoes FLigacoes;
    std::unique_ptr<TAfComPort> FComPortProprio;
    std::unique_ptr<TAfComPort> FComPortSaidaProprio;
    std::unique_ptr<TEstadoLink> FEstadoProprio;
    TAfComPort* FComPort = nullptr;
    TAfComPort* FComPortSaida = nullptr;
    TEstadoLink* FEstado = nullptr;
    TListaPortas FListaPortas;
    TListaPortas FListaSaida;
    std::unique_ptr<TBuscaPorta> FBusca;
    QList<QToolButton*> FBotoesPagina;
    QTimer FTimerLog;
    TContadorLog FContadorLog;
    QString FModeloSaidaAnterior;
    bool FPosicionada = false;
    TConfigOpcoes FHistorico;                 // the history's and the Modbus server's settings, edited by their dialogs
};

// The meters' look at start: as the settings hold it (circles, lines, colours, the panels' styles
// and colours, the ghost), handed on as this window's controls hand it when the calibration window
// restores them, and the manual-entry panels hidden ("Digitar Valores" starts unticked). The main
// window shows it from its first frame, before this window exists.
void AplicaAparenciaDosMedidores(const TConfigCalibracao& config, const QList<TVectormeter*>& medidores);
