#pragma once

#include "Geral.h"
#include "QualidadeCalibracao.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>

// One balancing job as the main window writes it to a balancing data file.
struct TDadosBalanceamento
{
    // Texts of the calibration window's fields, as shown.
    QString PesoRotor;
    QString ClasseISOG;
    QString RPMTrabalho;
    QString Raio1;
    QString Raio2;

    float RotacaoReferencia = 0;
    float ResidualRotorKg = 0;        // permissible specific unbalance, g.mm/kg
    float ResidualPlano = 0;          // permissible unbalance per plane, g.mm
    TValoresBalanceamento Valores;    // Inicial, Final and Ideal of both planes

    bool UmPlano = false;
    bool PlanoUsado = true;           // one plane: bearing 1 (true) or bearing 2 (false)
    bool Miligramas = false;
    bool QuatroCasas = false;         // "Resultado com 4 casas decimais"
    // The assessment of the calibration the job used, written when there is one (Valida).
    TQualidadeCalibracao Qualidade;
};

// Writes the job into the file: keys replaced in place, a new file gets them in the station's
// order, keys of a hand-edited file that this writer does not know are kept. The save is atomic:
// on failure (false, with the reason in erro) the previous file is left whole.
bool GravaArquivoDados(const QString& caminho, const TDadosBalanceamento& dados, QChar separador,
                       QString& erro);

enum class TResultado { reGramas = 0x1, reISOG = 0x2, reGmm = 0x4 };
Q_DECLARE_FLAGS(TResultados, TResultado)
Q_DECLARE_OPERATORS_FOR_FLAGS(TResultados)

// The report window's record of the job being reported. Reading a file overwrites only the fields
// it can parse, so a missing or bad value keeps what the previous file gave.
struct TRelatorio
{
    QString Obs;
    float RPMBalanceamento = 0;
    float PesoRotor = 0;
    float Raio1 = 0;
    float Raio2 = 0;
    float ResidualporPlano = 0;
    float ResidualRotorKg = 0;
    float RPMTrabalho = 0;
    TValores gmm;
    TValores ISOG;
    TValores Gramas;
    TValores Fase;
    std::uint8_t PlanoUsado = 1;
    QStringList NomeCampo;
    QStringList Campos;
    QString ImagemPeca;
    bool UsouISO = false;
    bool Miligramas = false;
    bool DoisPlanos = true;
    TResultados Resultados;
    // The calibration's assessment, when the file has one (TemQualidade): expected first-correction
    // reduction and its 5th percentile, the chance of a reduction below 90 % (not a number in a
    // file written before it was kept), trial effect per plane (%), and whether "Finalizar" warned.
    bool TemQualidade = false;
    float ReducaoEsperada = 0;
    float ReducaoP5 = 0;
    float ChanceReducaoBaixa = NAN;
    float EfeitoProva1 = 0;
    float EfeitoProva2 = 0;
    bool AvisoCalibracao = false;
};

// Reads a balancing data file into the record. Numbers are read with "." or "," alike, whatever
// the locale. usouISO is the calibration window's "Classe ISO G" choice now (not in the file).
void LeArquivoDados(const QString& caminho, TRelatorio& relatorio, bool usouISO);
