#pragma once

#include "Preparacao.h"

#include <QString>

// The PDF of a prepared report: each page drawn by the one painter routine at its own paper size,
// titled with the template's name. Fails as ExportaPdf does, leaving any existing file as it was.
bool ExportaDocumento(const QString& arquivo, const TDocumentoPreparado& documento, QString& erro);
