#pragma once

#include "ProcedimentoCalibracao.h"

#include <QString>
#include <optional>

class TArquivoIni;

// What a calibration file holds that belongs to other windows.
struct TExtrasCalibracao
{
    int IndiceMedias = 1;              // position in the main window's average-count list
    bool UsarResidualInicial = false;  // the options window's "Usar residual inicial"
};

// What opening a calibration file leaves for the windows to show.
struct TLeituraCalibracao
{
    QString LabelRPMRef;                        // reference speed + " RPM"
    // A reference speed no station can have: refused, the reference keeps its value, and this
    // says why for the operator. Empty when the file's reference was taken or was no number.
    QString ErroRotacaoReferencia;
    std::optional<TLimitesRotacao> Limites;     // both speed bars, when the reference is above 0
    bool FiguraEncontrada = false;              // load FiguraRotor into the picture
    QString LabelNomeFigura;                    // its name, or "Figura não encontrada!"
    QString RelatorioNome;                      // [Relatorio] Nome: template to select, if any
    QString pnFilePath;                         // the file's name for the main window's pane
    bool DivisoesAlteradas = false;             // the meters take the new division counts
};

// Writes every key of a calibration in the station's order into the file's INI contents (other
// keys of an existing file stay). The reference speed is written with FormataValor.
void EscreveCalibracao(TArquivoIni& ini, const TValoresCalibracao& v, const TExtrasCalibracao& extras,
                       float rotacaoReferencia, QChar separador);

// Writes the calibration file; false with the reason when nothing was saved (the old file is whole).
bool GravaArquivoCalibracao(const QString& arquivo, const TValoresCalibracao& v, const TExtrasCalibracao& extras,
                            float rotacaoReferencia, QString& erro);

// Reads a calibration into the window's values, in the station's order: the choices first (the unit
// switch runs when "mili gramas" changes, its conversion then overwritten by the texts read), the
// reference speed when its text is a number in the locale and a speed a station can have, and the
// radius fields' suggestion last. "Mancal1" = 0 selects bearing 2. Absent keys give the defaults;
// an unreadable file is an empty one.
TLeituraCalibracao LeCalibracao(const TArquivoIni& ini, TValoresCalibracao& v, TExtrasCalibracao& extras,
                                TEstadoBalanceamento& estado, TRaiosCorrecao& raios);

// The file S opened by name (AbreCalClick), with the pane text taken from its name.
TLeituraCalibracao LeArquivoCalibracao(const QString& arquivo, TValoresCalibracao& v, TExtrasCalibracao& extras,
                                       TEstadoBalanceamento& estado, TRaiosCorrecao& raios);

// A file name without its folder and with every occurrence of its extension removed.
QString NomeSemExtensao(const QString& caminho);
