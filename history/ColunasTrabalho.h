#pragma once

#include "RegistroTrabalho.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// The job record as columns and bound values: one list for the station's SQLite file and the plant
// server, so both keep the same figures under the same names.
struct TColunasTrabalho
{
    QStringList Colunas;
    QVariantList Valores;
};

TColunasTrabalho ColunasDoTrabalho(const TRegistroTrabalho& registro);

// The job's additional fields' values in one text (column busca), apart by the unit separator, so a
// text filter reads the job's own row instead of its fields' rows: a text without that character
// found in it lies within one value.
inline constexpr QChar SeparadorBusca(0x1F);
QString TextoDeBusca(const QStringList& campos);
// The job of the current row of a "SELECT * FROM trabalhos" (the additional fields are not there).
TRegistroTrabalho TrabalhoDaLinha(const QSqlQuery& q);

// The moment as the history writes it (ISO 8601 with milliseconds and offset); empty when invalid.
QString DataHistorico(const QDateTime& d);
// Qt binds a null text as SQL NULL: an empty one is what a text the job does not have is.
QString TextoHistorico(const QString& s);
// The database's own words when it has some.
QString MotivoHistorico(const QSqlError& e);
