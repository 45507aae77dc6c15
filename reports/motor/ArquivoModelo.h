#pragma once

#include "ModeloRelatorio.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The template file (".fr3"): the model written down as XML, format in FORMATO.md.

namespace ArquivoModelo {

constexpr int VersaoFormato = 1;
constexpr qint64 TamanhoMaximoArquivo = 16 * 1024 * 1024;
constexpr qint64 TamanhoMaximoFigura = 8 * 1024 * 1024;
constexpr int MaximoPaginas = 100;
constexpr int MaximoObjetos = 5000;
// Positions and sizes a file may hold, in layout units (5 m): the designer keeps objects inside.
constexpr int LimiteCoordenada = 50000;

} // namespace ArquivoModelo

// The file's bytes for the model, in a fixed order: equal models give equal bytes.
QByteArray EscreveModelo(const TModeloRelatorio& modelo);

// Reads the bytes into modelo. On failure returns false with the reason in motivo (Portuguese,
// without the file name) and leaves modelo as it was. Elements and attributes this reader does
// not know are skipped and listed in avisos.
bool LeModelo(const QByteArray& bytes, TModeloRelatorio& modelo, QString& motivo, QStringList& avisos);

// Opens a template file. On failure erro names the file and the reason, and modelo is unchanged.
// A file larger than the format allows is refused without being read.
bool AbreModelo(const QString& caminho, TModeloRelatorio& modelo, QString& erro, QStringList& avisos);

// Saves atomically: on failure (false, erro says why) the previous file is left whole.
bool GravaModelo(const QString& caminho, const TModeloRelatorio& modelo, QString& erro);
