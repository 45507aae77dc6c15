/*
 * Holds the process-wide dialog service, building a TDialogosQt on first need when none is
 * installed. Also turns the windows' pipe-separated filter text into Qt's filter form.
 */
#include "Dialogos.h"

#include "DialogosQt.h"

#include <QStringList>

namespace {

IDialogos* DialogosInstalados = nullptr;

} // namespace

IDialogos& Dialogos()
{
    if (DialogosInstalados)
        return *DialogosInstalados;
    static TDialogosQt reais;
    return reais;
}

void InstalaDialogos(IDialogos* dialogos)
{
    DialogosInstalados = dialogos;
}

QString ConverteFiltro(const QString& filtro)
{
    const QStringList partes = filtro.split(u'|');
    QStringList filtros;
    // Parts are read two at a time, so a trailing text with no pattern part is dropped: "A|*.a|B"
    // gives "A (*.a)".
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QStringList padroes = partes[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : padroes)
            p = p.trimmed();
        filtros << QStringLiteral("%1 (%2)").arg(partes[i].trimmed(), padroes.join(u' '));
    }
    return filtros.join(QStringLiteral(";;"));
}
