#pragma once

#include "ArquivoIni.h"
#include "Geral.h"
#include "QualidadeCalibracao.h"

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <optional>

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

    // When the job was finished; not written when invalid.
    QDateTime DataHora;
    // Where: the station's identification; with what: the calibration file (empty: not saved) and
    // when the calibration was made (not written when invalid).
    QString Estacao;
    QString ArquivoCalibracao;
    QDateTime DataCalibracao;
    // Per plane (index 0 is plane 1): whether the job has an initial mass and angle (taken with
    // "Valor Inicial") and an initial g.mm and G (also given by the end of a calibration). Values
    // the job does not have are written empty, never as the 0 the station starts from.
    bool TemInicialMassa[2] = {true, true};
    bool TemInicialGmm[2] = {true, true};
    // The verdict of each plane as the station drove the relay with it; none for a plane without
    // a permissible value.
    std::optional<bool> Aprovado[2];
};

// Whether plane p (1 or 2) is balanced in a job of these choices.
inline bool PlanoEmUso(bool umPlano, bool planoUsado, int p)
{
    return !umPlano || (planoUsado ? p == 1 : p == 2);
}

// Writes the job into the file: keys replaced in place, a new file gets them in the station's
// order, keys of a hand-edited file that this writer does not know are kept. The values of a plane
// the job does not balance are written empty. The sections of the calibration's assessment and of
// the verdict belong to this writer: a job without them removes what an earlier job left there.
// The save is atomic: on failure (false, with the reason in erro) the previous file is left whole.
bool GravaArquivoDados(const QString& caminho, const TDadosBalanceamento& dados, QChar separador,
                       QString& erro);

enum class TResultado { reGramas = 0x1, reISOG = 0x2, reGmm = 0x4 };
Q_DECLARE_FLAGS(TResultados, TResultado)
Q_DECLARE_OPERATORS_FOR_FLAGS(TResultados)

// The report window's record of the job being reported. A number the job does not have (missing
// from the file, empty or unreadable, or of a plane the job does not balance) is not a number, and
// prints empty.
struct TRelatorio
{
    QString Obs;
    QString ClasseISOG;               // the grade as the calibration window showed it ("6,3")
    float RPMBalanceamento = NAN;
    float PesoRotor = NAN;
    float Raio1 = NAN;
    float Raio2 = NAN;
    float ResidualporPlano = NAN;
    float ResidualRotorKg = NAN;
    float RPMTrabalho = NAN;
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

    // When the job was finished: from the file, or for a file of an older station its last change
    // (DataDoArquivo).
    QDateTime DataHora;
    bool DataDoArquivo = false;
    QString Estacao;
    QString ArquivoCalibracao;        // as the station wrote it, maybe another station's path
    QDateTime DataCalibracao;
    // Each plane's verdict (index 0 is plane 1): the station's own when the file carries it,
    // otherwise worked out from the file's final and permissible masses; none for a plane the job
    // does not balance or that has no permissible value.
    std::optional<bool> Aprovado[2];
};

// The record without a job: only what the operator typed in the report window (additional fields,
// picture, remarks) is kept.
TRelatorio SemTrabalho(const TRelatorio& relatorio);

// The largest data file or additional-data file read: they are a few hundred bytes, and a larger
// one is not what it claims to be.
inline constexpr qint64 TamanhoMaximoArquivoDados = 1024 * 1024;

// Reads a balancing data file into the record: every value of the job comes from this file, and
// what the file does not hold is absent, never a previous job's. The record's additional fields
// and picture are left alone. A file that is not a regular readable file of at most
// TamanhoMaximoArquivoDados bytes with a section [Dados] is refused: false, the record untouched
// and the reason, naming the file, in erro. Numbers are read with "." or "," alike, whatever the
// locale. usouISO is the calibration window's "Classe ISO G" choice now (not in the file).
bool LeArquivoDados(const QString& caminho, TRelatorio& relatorio, bool usouISO, QString& erro);

// A small profile file (data or additional data) read whole, or nothing with the reason in erro:
// one that is missing, not a regular file (a folder, a device, a pipe that would never end),
// larger than TamanhoMaximoArquivoDados or unreadable. tipo begins the message ("O arquivo de dados").
std::optional<TArquivoIni> LeArquivoPequeno(const QString& caminho, const QString& tipo, QString& erro);
