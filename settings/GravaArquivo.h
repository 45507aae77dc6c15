#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` as the whole new content of `arquivo`: a temporary file in the same folder
// receives them, every byte is checked to have reached the disk, and only then is it renamed over
// the old file. A full disk, a file-size limit or an unwritable folder therefore leaves the previous
// file whole and no temporary file behind. False when nothing was saved; `erro` then says why.
bool GravaArquivoInteiro(const QString& arquivo, const QByteArray& bytes, QString& erro);
