#include "PastasEspeciais.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

EPastaDocumentos::EPastaDocumentos()
    : std::runtime_error("Não foi possível encontrar a pasta Documentos.")
{
}

namespace {

QString SemBarraFinal(QString caminho)
{
    while (caminho.size() > 1 && (caminho.endsWith(u'/') || caminho.endsWith(u'\\')))
        caminho.chop(1);
    return QDir::toNativeSeparators(caminho);
}

} // namespace

QString GetSpecialFolderPath()
{
    return SemBarraFinal(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString PastaDeConfiguracao()
{
    return QDir::toNativeSeparators(GetSpecialFolderPath() + QStringLiteral("/Merovant/VX520/"));
}

QString PastaDeExecucao()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Read here rather than through QStandardPaths, which warns on the console about a runtime
    // folder it dislikes; any folder that takes our files will do.
    const QString execucao = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo info(execucao);
    if (!execucao.isEmpty() && info.isDir() && info.isWritable())
        return SemBarraFinal(execucao);
#endif
    return SemBarraFinal(QDir::tempPath());
}

QString PastaDocumentos()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty())
        throw EPastaDocumentos();
    return SemBarraFinal(pasta);
}
