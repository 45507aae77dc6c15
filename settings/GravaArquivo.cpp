#include "GravaArquivo.h"

#include <QSaveFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// commit() syncs too but ignores the result; a disk that refuses the data must fail the save.
bool GravadoNoDisco(QSaveFile& arquivo)
{
#ifdef Q_OS_UNIX
    return ::fsync(arquivo.handle()) == 0;
#else
    Q_UNUSED(arquivo);
    return true;
#endif
}

} // namespace

bool GravaArquivoInteiro(const QString& arquivo, const QByteArray& bytes, QString& erro)
{
    // Unbuffered, so that a short write shows in write()'s result: Qt's commit() overlooks an error
    // of its own final flush and would rename a cut-short file over the old one.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        erro = saida.errorString();
        return false;
    }
    errno = 0;
    if (saida.write(bytes) != bytes.size() || !GravadoNoDisco(saida)) {
        erro = errno != 0 ? qt_error_string(errno) : saida.errorString();
        saida.cancelWriting();
        return false;
    }
    if (!saida.commit()) {
        erro = saida.errorString();
        return false;
    }
    erro.clear();
    return true;
}
