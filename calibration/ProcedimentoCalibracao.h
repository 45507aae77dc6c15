#pragma once

#include "EstadoBalanceamento.h"
#include "QualidadeCalibracao.h"
#include "ValoresCalibracao.h"
#include "Veredito.h"

#include <QString>
#include <optional>

// The correction radius of each plane's vector meter (its FRaioC); 0 means not set.
struct TRaiosCorrecao
{
    float RaioC1 = 0;
    float RaioC2 = 0;

    float& operator[](int plano) { return plano == 1 ? RaioC1 : RaioC2; }
    float operator[](int plano) const { return plano == 1 ? RaioC1 : RaioC2; }
};

// What the calibration procedure reads from the other windows.
struct TContextoCalibracao
{
    bool InterfaceConectada = false;   // serial port open, or the interface attached over HID
    bool DigitarValores = false;       // "Digitar Valores": the reading fields are editable
    bool UsarResidualInicial = false;  // "Usar residual inicial"
    TUnidadeResultado Unidade = TUnidadeResultado::Gramas;  // "Valores em:"
    bool JanelaVisivel = true;         // the focus can only be set in a window that is showing
};

// What the operator does on a page, as the status pane says it when the page is entered; the
// window also shows it as the page's heading, which the speed texts of the readings leave alone.
// Empty for the pages without a step of their own (client data, initial residual).
QString InstrucaoDaPagina(TPaginaCalibra pagina);

// Page change: the read button is released ("Ler Vetores"), enabled only on a reading page with the
// interface connected and no manual entry, the speed bar goes to 0 and the status pane tells the
// operator what to do; the trial-mass pages also refresh the suggested trial mass.
void PageCalibraChange(TValoresCalibracao& v, TPaginaCalibra pagina, const TContextoCalibracao& contexto,
                       TEstadoBalanceamento& estado, TRaiosCorrecao& raios);

// The read button after it went down or up: "Parar" or "Ler Vetores" (the hint follows the
// caption). True when the averages must be emptied (the button went down).
bool SpeedButtonLerClick(TValoresCalibracao& v);

// Permissible values of both planes from the quality mode into the Ideal entries, with the ISO
// 1940 inputs set from the rotor fields. A correction radius still 0 takes the trial radius. A grade
// that is no number in its range leaves the ISO values as they were (the data check refuses it); a
// field out of its range counts as not given, so nothing infinite becomes a permissible value.
void CalculaIdeal(const TValoresCalibracao& v, TISO1940& iso, TValoresBalanceamento& valores, TRaiosCorrecao& raios);

// Correction radii from the trial radii, the permissible values, and the suggested trial mass of
// each plane ("Peso Sugerido: 5,01 a 10,03 gramas"): five to ten times its permissible mass.
void SugerePeso(TValoresCalibracao& v, TEstadoBalanceamento& estado, TRaiosCorrecao& raios);

// "mili gramas" ticked or unticked: captions, the options window's unit names and the four mass
// fields converted (× or ÷ 1000, fields above 0 only).
void CheckBoxmgClick(TValoresCalibracao& v, TISO1940& iso);

// "Peça Simétrica": plane 1's trial mass, angle, radius and divisions copied to plane 2, with
// the suggestion refreshed for the new radius.
void tlbtnSimetriaClick(TValoresCalibracao& v, TEstadoBalanceamento& estado, TRaiosCorrecao& raios);

// The first item the calibration still lacks.
struct TFaltaDados
{
    TPaginaCalibra Pagina = TPaginaCalibra::TabISO;
    QString Campo;              // control name: "NumIOF2M1", "ComboBoxISO"
    QString Mensagem;           // "Informe a Fase do\rPlano 2 (-360º até 360º)"
    bool SempreMostra = false;  // the grade prompt is shown even when the check is silent
};

// A field is missing when its text is not a number in the field's range: empty, "abc", "nan",
// an angle outside -360..360, an amplitude of 0, a rotor mass of 1e300.
bool FaltaDados(const QString& texto, TFaixaCampo faixa);

// The data check in its fixed order: quality mode and grade, rotor, plane 1, plane 2, cross
// readings. Nothing when the calibration is complete. A grade of 0 or below, no quality mode, or
// "Gramas" or "g.mm" without the plane's permissible value are missing items too: no verdict
// can come from them.
std::optional<TFaltaDados> ConfereDadosPlanos(const TValoresCalibracao& v, TUnidadeResultado unidade);

// A message box for the operator.
struct TMensagemCalibracao
{
    QString Titulo;
    QString Texto;
    bool Aviso = false;         // warning icon, else information
};

// Shows the missing item: its page becomes the active one, the focus goes into the field when
// that is enabled (the sixteen reading fields only with manual entry); the message to show, if any.
// Focus cannot be set in a hidden window: the operator is then told "Você ainda não preencheu os
// dados de calibração!" instead of the prompt.
std::optional<TMensagemCalibracao> MostraFalta(TValoresCalibracao& v, const TFaltaDados& falta, bool show,
                                                const TContextoCalibracao& contexto);

// What finishing computed, before anything reaches the main window's meters.
struct TCalculoFim
{
    TResultadoSolucao Solucao;
    // The solver found no calibration in the data (trial masses changed nothing): nothing was
    // replaced, neither coefficients nor permissible values nor radii.
    bool Degenerada = false;
};

// Steps of "Finalizar" that compute: permissible values, influence coefficients or the one-plane
// effect, the first correction, and the initial G and g.mm of the planes in use. Worked on copies
// and kept only when the calibration is not degenerate.
TCalculoFim CalculaFim(const TValoresCalibracao& v, TEstadoBalanceamento& estado, TRaiosCorrecao& raios);

// The quality of the calibration the fields hold (AvaliaCalibracao), each reading with its
// uncertainty; a reading whose spread is not known counts with the fields' resolution alone.
TQualidadeCalibracao AvaliaQualidade(const TValoresCalibracao& v, const TIncertezasCalibracao& incertezas);

// The question "Finalizar" asks before a poor calibration is used: the weak plane and why, the
// expected reduction, what to do instead (the trial mass for a 30 % effect when the effect was
// small), and whether to use it anyway. Masses in grams, or milligrams with "mili gramas".
QString TextoAvisoQualidade(const TQualidadeCalibracao& q, bool miligramas);

// A percentage to one decimal with the locale's separator ("29,9 %"), cut rather than rounded so
// that 29.97 % never reads as the 30 % it missed.
QString TextoPorcento(double valor);

// The trial-mass page on which to redo the run the warning names.
TPaginaCalibra PaginaParaRefazer(const TQualidadeCalibracao& q);

// The plane mode of the main window's logic from the radio buttons.
TModoPlanos ModoPlanos(const TValoresCalibracao& v);

// A number as the station shows it, with the locale's separator.
QString TextoValor(double valor);
