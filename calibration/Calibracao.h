#pragma once

#include "ArquivoCalibracao.h"
#include "Operacao.h"
#include "ProcedimentoCalibracao.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

// What "Finalizar" reads from the main window and the options window.
struct TOpcoesFimCalibra
{
    bool EscalaAutomatica = true;      // the main window's scale button down
    int MediasDaCaixa = 1;             // the number shown in the main window's average-count box
    bool MostrarRetirarPeso = false;   // "Mostrar \"Retirar peso de prova\" após Calibração"
    bool MostrarValorInicial = false;  // "Mostrar \"Definir este valor como inicial\" após Calibração"
};

struct TResultadoFimCalibra
{
    bool Concluida = false;            // the window closed and the main window took the calibration
};

// The calibration window's logic without the window: its values, the pages and the reading of each
// run through the main window's intake, the data check with its prompts, "Finalizar" handing the
// result to the main window, closing, and the calibration file. The window copies its controls to
// and from Valores and Contexto around each call.
class TCalibracao
{
public:
    explicit TCalibracao(TOperacao& operacao);
    TCalibracao(const TCalibracao&) = delete;
    TCalibracao& operator=(const TCalibracao&) = delete;
    ~TCalibracao();

    TValoresCalibracao Valores;
    TContextoCalibracao Contexto;
    TExtrasCalibracao Extras;          // average-count index and "Usar residual inicial" of the file
    bool Visivel = false;              // the window is showing
    bool tlbtnCalibrarDown = false;    // the main window's "Calibração" button
    TLeituraCalibracao UltimaLeitura;  // what the last opened file left for the windows to show
    // Set by the window, run by "Finalizar" where they belong in its order: both meters' automatic
    // scale right after the first correction, and the window's closing before the messages that
    // send the operator back to the machine.
    std::function<void(bool automatica)> AoDefinirEscala;
    std::function<void()> AoFechar;

    // The assessment of the calibration in effect, taken when "Finalizar" handed it over.
    TQualidadeCalibracao Qualidade;
    // The calibration file last opened or saved in this window, and when its calibration was made;
    // a calibration finished from it is recorded with each job.
    QString ArquivoAtual;
    QDateTime DataArquivoAtual;

    // The uncertainty of each of the six calibration readings: the spread and count of the average
    // that wrote the field, as long as the field still holds what the average wrote. A typed value
    // or one read from a calibration file has no known spread: it counts with the fields'
    // resolution alone.
    TIncertezasCalibracao Incertezas() const;

    // The main window's inputs with the calibration window's part filled in from Valores/Contexto.
    void PreencheEntradas(TEntradasOperacao& entradas) const;

    void FormShow();
    void PageCalibraChange(TPaginaCalibra pagina);
    // Run after the read button went down or up (Valores.SpeedButtonLerDown).
    void SpeedButtonLerClick();
    void SugerePeso();
    void CalculaIdeal();
    void CheckBoxmgClick();
    void tlbtnSimetriaClick();
    // True when data are missing; shows the first missing item's prompt (with show, or always for
    // the grade).
    bool ConfereDadosPlanos(bool show);

    // "Finalizar": checks, computes, hands the first correction to the main window, closes the
    // window, then tells the operator to take the trial mass off and offers the initial value. A
    // calibration whose trial runs changed nothing is refused with "Verifique se os valores dos
    // vetores estão coerentes!" and replaces nothing of the calibration in effect.
    TResultadoFimCalibra FimCalibraClick(const TEntradasOperacao& entradas, const TOpcoesFimCalibra& opcoes);

    // Closing the window; false when the operator keeps it open after "Dados incompletos".
    bool FormClose();

    // Calibration files: AbreCalClick opens the named file; the buttons go through the dialogs.
    void AbreCalClick(const QString& arquivo);
    void ButtonAbreCalClick();
    void ButtonSalvaCalClick();

private:
    TRaiosCorrecao Raios() const;
    void DefineRaios(const TRaiosCorrecao& raios);
    TPaginaCalibracao PaginaDaOperacao() const;

    // What an average of the intake left in a run's fields: the texts it wrote and its spread.
    struct TLeituraRegistrada
    {
        QString Amplitude, Fase;
        TIncertezaLeitura Incerteza;
    };
    void RegistraLeitura(const QString& campo, const QString& texto);

    TOperacao& FOperacao;
    std::array<std::array<TLeituraRegistrada, 2>, 3> FLeituras;  // [run SM, M1, M2][plane]
};
