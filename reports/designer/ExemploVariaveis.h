#pragma once

#include "ModeloRelatorio.h"
#include "Variaveis.h"

// The variables as the designer shows them: what the program fills in a job's report, and sample
// values for the designer's preview.

// The variables the report window fills, in its categories and order (headings included).
TVariaveisRelatorio VariaveisDoPrograma();

// Sample values of every variable: a made-up two-plane job for those the program fills, and for
// the template's own variables (the additional fields among them) their names as text, so each
// memo of the preview shows something in its place. Numbers with the given decimal separator.
TVariaveisRelatorio VariaveisDeExemplo(const TModeloRelatorio& modelo, QChar separador = QLatin1Char(','));
