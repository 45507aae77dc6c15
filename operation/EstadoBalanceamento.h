#pragma once

#include <QDateTime>
#include <QString>

#include "DoisPlanos.h"
#include "Geral.h"
#include "ISO1940.h"
#include "QualidadeCalibracao.h"
#include "UmPlano.h"

#include <cstdint>
#include <optional>

// The program-wide balancing state, owned by the main window and handed to whoever needs it.
struct TEstadoBalanceamento
{
    TVetorMedio VetorMedioP1;
    TVetorMedio VetorMedioP2;
    TContadoresMedia Contadores;      // ContaMedias, ContaIgnora, MediaConcluida
    std::uint8_t Medias = 1;          // readings per average

    float Rotacao = 0;                // latest speed, rpm
    float RotacaoReferencia = 0;      // reference speed, rpm; 0 means none
    int ContaSemRotacao = 0;          // timer ticks since the last speed record
    int ContaRearme = 0;              // seconds without speed records, for the automatic search

    bool EstabOk = false;
    bool Rele = false;                // the relay as last commanded: on when approved
    quint32 LeiturasProcessadas = 0;  // readings averaged into a result since start-up
    quint32 TrabalhosFinalizados = 0; // "Valor final" files written since start-up
    // Each plane's verdict as its meter shows it: none until the verdict has run, and again none
    // once the interface was lost.
    std::optional<bool> AprovadoNaTela[2];
    // The planes of the last finished job: in use, and approved.
    bool UltimoEmUso[2] = {false, false};
    bool UltimoAprovado[2] = {false, false};
    bool GhostFilled = false;
    bool PrimeiraMedida = true;

    TVetor VetorAjuste1, VetorAjuste2; // calibration adjustment in use
    TVetor VetorRI1, VetorRi2;         // initial residual

    TValoresBalanceamento Valores;    // Gramas, gmm, ISOG, Fase
    TCoeficientes Coeficientes;
    TEfeitoUmPlano EfeitoUmPlano;
    TISO1940 ISO1940;
    TQualidadeCalibracao Qualidade;   // assessment of the calibration in effect; Valida false: none
    // Per plane (index 0 is plane 1): the job has an initial mass and angle ("Valor Inicial") and an
    // initial g.mm and G ("Valor Inicial" or the end of a calibration). Until then the Inicial
    // entries hold 0 or an earlier job's values, which a data file must not present as this job's.
    // The calibration in effect: the calibration file it was opened from or saved to (empty: not
    // saved) and when it was made (the end of the calibration, or the opened file's last change).
    QString ArquivoCalibracao;
    QDateTime DataCalibracao;
    bool TemInicialMassa[2] = {false, false};
    bool TemInicialGmm[2] = {false, false};
    // ISOG.Final of the plane holds a G value from a milligram mass not yet turned into G.
    bool ISOGPorConverter[2] = {false, false};
};
