#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// The command-line report: a template and a balancing data file to a PDF, as the report window's
// "Gerar Relatório" makes it.

inline constexpr int RelatorioGerado = 0;
inline constexpr int RelatorioEntradaInvalida = 2;

struct TOpcoesRelatorioCli
{
    QString Modelo;
    QString Dados;
    QString Saida;            // empty: the data file's path with ".pdf" for ".BalDados"
    QString DadosAdicionais;  // a ".Dados" file of the report window
    QString Figura;           // wins over the ".Dados" file's picture
    bool QuatroCasas = false;
};

QString TextoDeUsoRelatorio();

// Nothing, with the reason in erro, for arguments the program cannot run with.
std::optional<TOpcoesRelatorioCli> LeArgumentosRelatorio(const QStringList& argumentos, QString& erro);

// The output file when none is given: "job.BalDados" -> "job.pdf".
QString SaidaPadrao(const QString& dados);

struct TResultadoRelatorioCli
{
    int Codigo = RelatorioGerado;
    QString Saida;            // the PDF written
    QStringList Avisos;       // things left out of the report, one line each
    QString Erro;             // why nothing was written
};

TResultadoRelatorioCli GeraRelatorio(const TOpcoesRelatorioCli& opcoes, QChar separadorDecimal);
