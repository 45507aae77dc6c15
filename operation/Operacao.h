#pragma once

#include "EstadoBalanceamento.h"
#include "LeitorRegistros.h"
#include "Medidor.h"
#include "Solucao.h"
#include "Veredito.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QWidget;

// A port the main window writes to: the interface port or the output port.
class IPortaEscrita
{
public:
    virtual ~IPortaEscrita() = default;
    virtual bool Active() const = 0;
    virtual void WriteString(const QByteArray& texto) = 0;
};

enum class TPaginaCalibracao { TabRI, TabBal2SM, TabBAl2PM1, TabBAl2PM2, Outra };

// The other windows' controls the main window's logic reads, gathered when it is called.
struct TEntradasOperacao
{
    // Calibration window.
    TModoPlanos Modo = TModoPlanos::DoisPlanos;
    bool Calibrando = false;                 // main window's "Calibração" button down
    TPaginaCalibracao Pagina = TPaginaCalibracao::Outra;
    bool LerVetores = false;                 // "Ler Vetores" down
    bool UsarResidualInicial = false;        // "Usar residual inicial"
    bool Miligramas = false;                 // "mili gramas"
    TDadosCalibracao Calibracao;             // trial runs and masses (RaioC comes from the meters)
    double PesoPadrao = 0;                   // NumIOPesoPadrao
    QString TextoRaioM1, TextoRaioM2;        // the trial-radius fields as shown
    QString TextoPesoRotor;                  // rotor mass, grade and service speed as shown
    QString TextoClasseISO;
    QString TextoRPMTrabalho;

    // Options window.
    std::optional<TVetor> Ajuste1, Ajuste2;  // "Ajuste de Calibração" when both fields hold text
    bool SaidaAtiva = false;
    QString ModeloSaida;
    TUnidadeResultado Unidade = TUnidadeResultado::Gramas;
    TCor CorAbaixo = CorVermelha;
    TCor CorAcima = 0x00FF00;
    bool Linkar2Planos = false;
    bool DigitarValores = false;
    bool FixarPorta = false;
    int TempoRearme = 30;
    bool QuatroCasasDecimais = false;        // "Resultado com 4 casas decimais"
    QString Estacao;                         // "Identificação da estação:"

    // Report window: its data folder, where a saved data file lands so the window lists it.
    QString PastaDados;
};

struct TIndicadorRotacao
{
    int Posicao = 0;
    int Minimo = 0;
    int Maximo = 3000;
    TPonteiroRotacao Ponteiro = TPonteiroRotacao::tsTriangle;
};

// Texts and gauges of the main window and of the calibration window's speed area, as shown.
struct TTelaPrincipal
{
    QString LabelRotacaoMain;
    QString lblEstab;
    QString StatusPaneMess;
    QString RzStatusCalibra;
    QString lblMedia;
    TIndicadorRotacao Indicador;             // main window's gauge

    QString LabelRotacao;                    // calibration window
    QString LabelRPMRef;
    QString StatusPaneCalibra;
    TIndicadorRotacao IndicadorCalibracao;
};

// The main window's logic: reading intake, supervision, verdict, presentation and manual entry.
// It needs no window; the window gathers TEntradasOperacao, calls in and shows Tela.
class TOperacao
{
public:
    TOperacao(TEstadoBalanceamento& estado, IMedidor& medidor1, IMedidor& medidor2);

    TEstadoBalanceamento& Estado() { return FEstado; }
    TTelaPrincipal Tela;

    IPortaEscrita* ComPort = nullptr;        // the interface (none over HID)
    IPortaEscrita* ComPortSaida = nullptr;   // the auxiliary output port
    QWidget* Dono = nullptr;                 // owner of the message boxes

    std::function<void(const QString& campo, const QString& texto)> AoEscreverCampo; // calibration fields
    std::function<void()> AoLiberarLer;      // "Ler Vetores" released, caption "Ler Vetores"
    std::function<void()> AoBuscarPorta;    // start the port search
    std::function<void()> AoGravarDados;    // a data file was written: refresh the report window's list
    std::function<void(const QString& arquivo)> AoRegistrarTrabalho; // ... and record the job in the history

    // State at start-up: nothing is averaged until the first reset.
    void Inicia();

    void ProcessaLeitura(const TRegistro& registro, const TEntradasOperacao& entradas);
    // The silence supervision, every second. The re-arm searches for the interface when it is not
    // found, but never while a search is under way.
    void TimerTempoportaTimer(const TEntradasOperacao& entradas, bool portaEncontrada, bool buscaEmAndamento = false);
    QString ZeraMedias();
    void ToolButtonRefazMediaClick() { ZeraMedias(); }
    void cmbxMediaChange(int medias);
    // "RESULTADO" on the output port: the message again, whether or not "Ativa" is ticked.
    void EnviaResultado(const TEntradasOperacao& entradas);

    bool VerificaRotacao(const TEntradasOperacao& entradas);
    void DefineReferencia(const TEntradasOperacao& entradas);
    void CompareNorma(int plano, const TEntradasOperacao& entradas);
    // The interface was lost: no plane shows a verdict until readings come again.
    void LimpaVeredito(const TEntradasOperacao& entradas);
    void EnviaRele(const TEntradasOperacao& entradas);

    void MostraResultado(int plano, const TEntradasOperacao& entradas);
    void ArcClick(int plano, const TEntradasOperacao& entradas);
    void InvertAngleClick(int plano, const TEntradasOperacao& entradas);
    void MassDividerClick(int plano, const TEntradasOperacao& entradas);
    void PesoPadraoClick(int plano, const TEntradasOperacao& entradas);
    void RightClick(int plano, const TEntradasOperacao& entradas);
    void RefinaManual(float a1, float f1, float a2, float f2, const TEntradasOperacao& entradas);
    // A key in either meter's amplitude or phase field: Enter solves the four typed values
    // (meter 1's amplitude and phase, meter 2's); true when the key was taken.
    bool VectorKeyPress(int tecla, float a1, float f1, float a2, float f2, const TEntradasOperacao& entradas);

    // "Valor Inicial": after the operator confirms, the current values of the planes in use
    // become the initial ones.
    void tlbtnValorInicialClick(const TEntradasOperacao& entradas);
    // The copy itself, once confirmed (the plant connection's command is its own confirmation).
    void DefineValorInicial(const TEntradasOperacao& entradas);
    // "Valor final": the whole job into a balancing data file chosen by the operator.
    void tlbtnValorFinalClick(const TEntradasOperacao& entradas);
    // The job into the named file, recorded as finished; false with the reason when it could not be written.
    bool GravaValorFinal(const QString& arquivo, const TEntradasOperacao& entradas, QString& erro);

    // Applies a solver's result to the meters (and the incoherence message).
    void AplicaSolucao(const TResultadoSolucao& resultado);
    // The calibration values with each meter's correction radius, as the solvers read them.
    TDadosCalibracao DadosSolver(const TEntradasOperacao& entradas) const;

    IMedidor& Medidor(int plano) { return plano == 1 ? FMedidor1 : FMedidor2; }

private:
    void ProcessaVelocidadeEstavel(const TEntradasOperacao& entradas);
    void ModoNormal(const TEntradasOperacao& entradas);
    void ModoCalibracao(const TEntradasOperacao& entradas);
    std::array<TVetor, 2> AcumulaLeituras();
    void PreenchePagina(TVetor r1, TVetor r2, const TEntradasOperacao& entradas);
    void EnviaMensagemSaida(const TEntradasOperacao& entradas);
    void MostraProgresso();
    void CopiaFantasma(IMedidor& medidor);
    void Resolve(TVetor r1, TVetor r2, const TEntradasOperacao& entradas);

    TEstadoBalanceamento& FEstado;
    IMedidor& FMedidor1;
    IMedidor& FMedidor2;
};
