#include "PastasEspeciais.h"

#include <QDir>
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

QString PastaDocumentos()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty())
        throw EPastaDocumentos();
    return SemBarraFinal(pasta);
}
