#pragma once

#include "Calibracao.h"
#include "Configuracoes.h"
#include "Localidade.h"
#include "RegrasCalibra.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TAdvTrackBar;
class TFormOpcoes;
class TNumIO;
class TfrmMain;
struct TJanelas;

// "Calibração 2 Planos": the balancing data, the calibration runs page by page, "Finalizar" and
// the calibration files. The decisions are the calibration logic's (TCalibracao); this window
// copies its controls into the logic's values before each call and shows them again after it.
// Created once, hidden, after the main window and the options window, whose controls it reads.
class TfrmCalibra : public QWidget
{
    Q_OBJECT

public:
    // Needs janelas.Principal and janelas.Opcoes; registers itself in janelas.Calibracao, takes
    // over the options window's calibration switches and applies the stored settings.
    explicit TfrmCalibra(TJanelas& janelas, QWidget* parent = nullptr);
    ~TfrmCalibra() override;

    TCalibracao& Calibracao() { return *FCalibracao; }
    // The values as the controls hold them now.
    const TValoresCalibracao& Valores();

    // Loads a calibration file into the window (command line and "Abre Calibração").
    void AbreCalClick(const QString& arquivo);

    // For the main window: the calibration share of its inputs and of the settings, the texts it
    // writes here after each reading, its "Calibração" button and its first activation.
    void PreencheEntradas(TEntradasOperacao& entradas);
    void PreencheConfiguracoes(TConfiguracoes& configuracoes) const;
    void MostraTela();
    void CalibracaoAlternada(bool baixo);
    void MostraNaFrente();
    // A measured-vector field got its mean from the reading intake; the read button came up.
    void CampoEscrito(const QString& campo);
    void LerLiberado();
    // Set by the report window: an opened calibration file names the report template to select.
    std::function<void(const QString& modelo)> AoNomearModelo;

    QString FiguraRotor;
    TFormatoLocal VX520Format;

    // Left panel.
    TAdvTrackBar* AdvTrackBar = nullptr;
    QLabel* LabelRotacao = nullptr;
    QLabel* lblStatusRPM = nullptr;
    QLabel* LabelRPMRef = nullptr;
    QToolButton* ButtonAbreCal = nullptr;
    QToolButton* ButtonSalvaCal = nullptr;
    QPushButton* SpeedButtonLer = nullptr;
    QPushButton* ButtonFim2Planos = nullptr;
    QTabWidget* PageCalibra = nullptr;
    QLabel* StatusPaneCalibra = nullptr;

    // Client page.
    QLineEdit* lbledtCliente = nullptr;
    QLineEdit* lbledtPeca = nullptr;
    QLineEdit* lbledtOperador = nullptr;
    std::array<QLineEdit*, 8> CamposExtras{};
    std::array<QLabel*, 8> RotulosExtras{};
    QPlainTextEdit* mmObs = nullptr;
    QLabel* imgPeca = nullptr;
    QLabel* LabelNomeFigura = nullptr;
    QToolButton* btnLimparImagem = nullptr;

    // Page "&ISO 1940".
    QRadioButton* RadioButtonIso = nullptr;
    QComboBox* ComboBoxISO = nullptr;
    QRadioButton* RadioButtonGramas = nullptr;
    QRadioButton* RadioButtonGmm = nullptr;
    QLabel* lblPlano1 = nullptr;
    QLabel* lblPlano2 = nullptr;
    QCheckBox* CheckBoxmg = nullptr;
    QRadioButton* RadioButtonDoisPlanos = nullptr;
    QRadioButton* RadioButtonUmPlano = nullptr;
    QGroupBox* GroupBoxMancal = nullptr;
    QRadioButton* RadioButtonMancal1 = nullptr;
    QRadioButton* RadioButtonMancal2 = nullptr;
    QGroupBox* grpbxPesoPadrao = nullptr;

    // Groups of the run pages: "Residual 1/2", and "Vetor Plano 1/2" of TabBal2SM, TabBAl2PM1, TabBAl2PM2.
    QGroupBox* grbPlano1RI = nullptr;
    QGroupBox* grbPlano2RI = nullptr;
    std::array<QGroupBox*, 3> GruposPlano1{};
    std::array<QGroupBox*, 3> GruposPlano2{};
    QLabel* LabelPesoSugeridoP1 = nullptr;
    QLabel* LabelPesoSugeridoP2 = nullptr;
    QLabel* LabelGramaMP1 = nullptr;
    QLabel* LabelGramaMP2 = nullptr;
    QToolButton* tlbtnSimetria = nullptr;
    // The step's heading on each page (none on the client and initial-residual pages).
    QLabel* Instrucao(TPaginaCalibra pagina) const { return FInstrucoes[static_cast<std::size_t>(pagina)]; }

    // Every numeric field by its name ("NumIOA1SM").
    TNumIO* NumIO(const QString& nome) const { return FCampos.value(nome); }

public slots:
    void FormShow();
    void RadioButtonUmPlanoClick();
    void NumIODivChange(int plano);
    void NumIODivExit(int plano);
    void NumIOGramasChange(int plano);
    void NumIOPesoPadraoChange();
    void NomeCampoDblClick(int campo);
    void imgPecaDblClick();
    void PageCalibraChange(int indice);
    void SpeedButtonLerClick();
    void SugerePeso();
    void CheckBoxmgClick();
    void tlbtnSimetriaClick();
    void FimCalibraClick();
    void ButtonAbreCalClick();
    void ButtonSalvaCalClick();
    // The options window's switches.
    void CheckBoxRIClick(bool marcado);
    void CheckBoxManualClick(bool marcado);
    void chckbxPesoPadraoClick(bool marcado);

protected:
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormCreate();
    QWidget* CriaPainelEsquerdo();
    QWidget* CriaPaginaCliente();
    QWidget* CriaPaginaISO();
    QWidget* CriaPaginaRI();
    QWidget* CriaPaginaSemMassa();
    QWidget* CriaPaginaMassa(int plano);
    QLabel* CriaInstrucao(TPaginaCalibra pagina, QWidget* pai);
    QGroupBox* CriaGrupoVetor(const QString& titulo, const QString& amplitude, const QString& fase);
    TNumIO* CriaNumIO(const QString& nome, QWidget* pai);
    void CriaCamposExtras(class QFormLayout* formulario);
    void AplicaConfiguracoes();
    void FormKeyPress(int tecla, bool caractere);

    // Controls to values and back around every call into the logic.
    void LeControles();
    void MostraValores();
    void ControleAlterado();
    TOpcoesVisibilidade OpcoesVisiveis() const;
    void AplicaLeitura(const TLeituraCalibracao& leitura);
    void MostraFigura(const QString& arquivo);
    void DefineEscala(bool automatica);
    void Centraliza();
    void LimitaObs();
    void FechaAoFinalizar();
    void AtualizaPrincipal();

    TJanelas& FJanelas;
    TfrmMain& FPrincipal;
    TFormOpcoes& FOpcoes;
    std::unique_ptr<TCalibracao> FCalibracao;
    QHash<QString, TNumIO*> FCampos;
    std::array<QLabel*, 6> FInstrucoes{};
    int FTamanhoObs = 0;          // characters of the notes as last accepted
    bool FMostrando = false;
    bool FMantemStatus = false;   // the status pane keeps this window's text while it refreshes the main window
    // The key press last handled and where: its travel up to the parents is not a second key.
    const QEvent* FUltimaTecla = nullptr;
    QPointer<QWidget> FUltimoAlvo;   // the main window's last text for the status pane
};
