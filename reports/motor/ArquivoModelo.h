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
// A template declares the few dozen variables the program fills and the operator's own fields;
// far more is a damaged or hostile file, refused before the report window builds its fields.
constexpr int MaximoVariaveis = 2000;
constexpr int MaximoEstilos = 500;
// Warnings kept from one read; the rest are counted in one last line.
constexpr int MaximoAvisos = 100;
// Positions and sizes a file may hold, in layout units (5 m): the designer keeps objects inside.
constexpr int LimiteCoordenada = 50000;

} // namespace ArquivoModelo

// The file's bytes for the model, in a fixed order: equal models give equal bytes.
QByteArray EscreveModelo(const TModeloRelatorio& modelo);

// Reads the bytes into modelo. On failure returns false with the reason in motivo (Portuguese,
// without the file name) and leaves modelo as it was. Elements and attributes this reader does
// not know are skipped and listed in avisos.
bool LeModelo(const QByteArray& bytes, TModeloRelatorio& modelo, QString& motivo, QStringList& avisos);

// Opens a template file and sets modelo.Pasta to its folder. On failure erro names the file and the
// reason, and modelo is unchanged. A file larger than the format allows, and anything that is not a
// regular file (a folder, a pipe, a device), is refused without being opened.
bool AbreModelo(const QString& caminho, TModeloRelatorio& modelo, QString& erro, QStringList& avisos);

// Saves atomically: on failure (false, erro says why) the previous file is left whole. A model
// whose file the reader would refuse is not written.
bool GravaModelo(const QString& caminho, const TModeloRelatorio& modelo, QString& erro);
