#include "LinhaLog.h"

#include "Localidade.h"

#include <QLocale>

QString DataHoraLocal(const QDateTime& momento)
{
    const TFormatoLocal& formato = FormatoLocal();
    // The formats are patterns of the operator's locale; AM/PM markers come out in English, as
    // the system's own clock texts do.
    return QLocale::c().toString(momento, formato.ShortDateFormat + u' ' + formato.LongTimeFormat);
}

QString TLinhaLog::Texto() const
{
    return Registro + Sufixo + QStringLiteral(" - ") + DataHoraLocal(Momento);
}
