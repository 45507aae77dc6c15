#pragma once

#include "ConsultaHistorico.h"

#include <QChar>
#include <QSqlDatabase>
#include <QString>

// The selected jobs as a CSV file a spreadsheet opens as it stands: UTF-8 with a byte order mark,
// ";" between fields (whatever the decimal mark), fields quoted as RFC 4180 asks, one header line
// and one line per job, oldest first.
struct TOpcoesCsv
{
    QChar SeparadorDecimal = u',';
    int LinhasPorPagina = 500;    // jobs read from the database at a time; the file never holds more
};

// A text as one CSV field: quoted, with its quotes doubled, when it holds ";", a quote, CR or LF.
QString CampoCsv(const QString& texto);

// Writes the file whole or not at all (an existing file stays as it was on failure). The number of
// jobs written, or nothing with the reason in erro.
std::optional<qint64> ExportaCsv(QSqlDatabase db, const TFiltroHistorico& filtro, const QString& arquivo,
                                 const TOpcoesCsv& opcoes, QString& erro);
