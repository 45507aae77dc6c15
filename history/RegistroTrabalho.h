#pragma once

#include "ArquivoDados.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One finished balancing job as the history keeps it: what the data file of its "Valor final"
// holds, where that file is, and whether it came from an import. Built from the report record
// read back from the data file, so a live job and an imported file are recorded alike.
struct TRegistroTrabalho
{
    qint64 Numero = 0;                // the station's record number; 0 until recorded
    QString Estacao;
    QDateTime DataHora;               // local time with its offset; the UTC time follows from it
    QString ArquivoDados;             // absolute path of the data file
    bool Importado = false;
    bool Primeiro = true;             // the rotor's (station + data file) first job in the history; set by the store

    QStringList NomeCampo;            // additional fields ("Cliente", "Peça", ...) and their values
    QStringList Campos;

    QString ArquivoCalibracao;
    QDateTime DataCalibracao;
    std::optional<float> ReducaoEsperada;   // the calibration's assessment, when it had one

    QString ClasseISOG;
    float PesoRotor = NAN;
    float RPMTrabalho = NAN;
    float RPMBalanceamento = NAN;
    bool DoisPlanos = true;
    int PlanoUsado = 1;               // one-plane jobs: the bearing
    float Raio[2] = {NAN, NAN};

    // Per plane (index 0 is plane 1); not a number where the job has no value.
    float MassaInicial[2] = {NAN, NAN};
    float AnguloInicial[2] = {NAN, NAN};
    float GmmInicial[2] = {NAN, NAN};
    float MassaFinal[2] = {NAN, NAN};
    float AnguloFinal[2] = {NAN, NAN};
    float GmmFinal[2] = {NAN, NAN};
    float MassaPermissivel[2] = {NAN, NAN};
    float GmmPermissivel[2] = {NAN, NAN};
    std::optional<bool> Aprovado[2];

    // The job's verdict: every plane it balances approved; none when a plane has no verdict.
    std::optional<bool> AprovadoRotor() const;
};

// The record of the job in a data file already read (LeArquivoDados).
TRegistroTrabalho RegistroDoRelatorio(const TRelatorio& relatorio, const QString& arquivoDados, bool importado);
