#pragma once

#include "HistoricoLocal.h"

#include <QString>
#include <QStringList>

// Bringing a folder of existing data files into the history, each file once.
struct TImportacao
{
    int Novos = 0;            // recorded now
    int JaNoHistorico = 0;    // the same file and moment recorded before (a re-import adds nothing)
    QStringList Recusados;    // one line per file that could not be read or recorded, naming it
};

// Every ".BalDados" file of the folder (not its subfolders), in name order: read by the report
// window's own rule, dated by the file when it carries the moment of its job, else by its last
// change, and recorded as imported unless already there.
TImportacao ImportaPasta(THistoricoLocal& historico, const QString& pasta);
