#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// How vx520-calc was asked to work, from its command line.
struct TOpcoesCalc
{
    QString ArquivoCalibracao;
    QStringList Vetores;             // A1 F1 A2 F2, or A F of the bearing in a one-plane calibration
    QString ArquivoRegistros;        // interface records from a file, "-" for standard input
    QString Porta;                   // interface records from a serial port: COM number
    int Baud = 9600;
    int TempoSegundos = 30;          // longest wait for the port's readings
    std::optional<int> Medias;       // readings per average; the file's count when not given
    std::optional<double> Raio1, Raio2;  // correction radii; the trial radii when not given
    bool Divisor = false;            // the split over the two neighbouring positions
    bool Arco = false;               // positions as blade numbers instead of degrees
    bool Json = false;
    std::optional<QChar> Separador;  // decimal separator; the locale's when not given
};

// Outcome of a run: what to print and the exit code (0 approved, 1 not approved, 2 bad input).
struct TSaidaCalc
{
    int Codigo = 2;
    QByteArray Saida;                // standard output
    QByteArray Erro;                 // standard error
};

inline constexpr int CalcAprovado = 0;
inline constexpr int CalcReprovado = 1;
inline constexpr int CalcEntradaInvalida = 2;

// Reads the command line (without the program name); a message when it is not usable.
std::optional<TOpcoesCalc> LeArgumentos(const QStringList& argumentos, QString& erro);

QString TextoDeUso();

// Finishes the calibration of the file as "Finalizar" does, averages the measured vectors and
// judges the correction of each plane in use. Reading a port needs a running Qt core application.
TSaidaCalc ExecutaCalc(const TOpcoesCalc& opcoes);
