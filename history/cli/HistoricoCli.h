#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The command-line job history: one command per run, picked from a table, each with its options.

inline constexpr int HistoricoFeito = 0;
inline constexpr int HistoricoNaoEnviado = 1;
inline constexpr int HistoricoEntradaInvalida = 2;

struct TResultadoHistoricoCli
{
    int Codigo = HistoricoFeito;
    QString Saida;            // for stdout
    QStringList Avisos;       // for stderr, one line each; the command still did its work
    QString Erro;             // why it did nothing
};

QString TextoDeUsoHistorico();

// The CSV's decimal mark the station's options chose.
QChar DecimalCsvDaEstacao();

// Runs the command named by the first argument. Numbers in files take separadorDecimal.
TResultadoHistoricoCli ExecutaHistorico(const QStringList& argumentos, QChar separadorDecimal);
