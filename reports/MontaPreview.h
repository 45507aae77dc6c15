#pragma once

#include "ArquivoDados.h"
#include "ModeloRelatorio.h"
#include "Variaveis.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

// What the report window and the command-line report program put into a template: the job's
// values from the report record, and the additional fields the operator typed.

// One additional field: its label (the variable's name) and the text typed into it.
struct TCampoAdicional
{
    QString Nome;
    QString Texto;
};

// The variables of a job, built afresh: every variable is removed, then the category
// " Balanceamento" with the job's values (numbers with the given decimal separator, quoted as text;
// "%2.2f" for the rotor data and angles, "%2.4f" for the per-plane masses and qualities when
// quatroCasas, else "%2.2f"), then the category " Dados Adicionais" with each field's text.
// Beyond the values, " Balanceamento" also holds the job's date and time ("Data", dd/MM/yyyy, and
// "Hora", HH:mm; the date falls back to data for a job without one), the day the report is made
// ("Data Impressão", data), each plane's verdict ("Resultado 1", "Resultado 2": "Aprovado" or
// "Reprovado", empty for a plane without one) and the rotor's ("Resultado Rotor", empty unless every
// plane of the job has one), and the mass and unbalance units ("Unidade Peso": g or mg,
// "Unidade gmm": g.mm or mg.mm). A value the job does not have is an empty text.
void MontaPreview(TVariaveisRelatorio& variaveis, const TRelatorio& relatorio, bool quatroCasas,
                  QChar separador, const QList<TCampoAdicional>& campos, const QDate& data);

// The names of the template's variables of the category "Dados Adicionais", in template order.
QStringList NomesDadosAdicionais(const TModeloRelatorio& modelo);

// The standard template "Relatório de Balanceamento.fr3", as the program ships it: one A4 page
// with the additional fields "Cliente", "Peça", "Operador" and "Ordem de Serviço", the rotor data,
// the balancing speed, the permissible values, both planes' initial and final values and verdict,
// the polar chart of each plane and the picture "PicturePeca".
inline const QString NomeModeloPadrao = QStringLiteral("Relatório de Balanceamento.fr3");
TModeloRelatorio ModeloPadrao();

// The shipped file's bytes (a resource of the program).
QByteArray BytesModeloPadrao();

// On start: when the folder exists and holds no ".fr3" file, writes the standard template into it
// (never over an existing file). True when nothing had to be done or the copy was written; false
// with the reason in erro otherwise.
bool CopiaModeloPadrao(const QString& pasta, QString& erro);
