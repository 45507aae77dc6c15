#include "LinhaLog.h"

#include "Localidade.h"

#include <QLocale>

namespace {

// The last text made, for the records of the same second: formatting a date costs more than
// everything else the link does with a record.
struct TUltimaDataHora
{
    QString FormatoData;
    QString FormatoHora;
    QDate Data;
    int SegundoDoDia = -1;
    QString Texto;
};

// Milliseconds and the time zone are the only fields that change within a second or between
// moments of equal wall time; a format that shows either is formatted every time.
bool DependeSoDoSegundo(const QString& formato)
{
    return !formato.contains(u'z') && !formato.contains(u't');
}

} // namespace

QString DataHoraLocal(const QDateTime& momento)
{
    const TFormatoLocal& formato = FormatoLocal();
    thread_local TUltimaDataHora ultima;
    const QDate data = momento.date();
    const int segundo = momento.time().msecsSinceStartOfDay() / 1000;
    const bool guardavel = momento.isValid() && DependeSoDoSegundo(formato.ShortDateFormat)
                           && DependeSoDoSegundo(formato.LongTimeFormat);
    if (guardavel && ultima.SegundoDoDia == segundo && ultima.Data == data
        && ultima.FormatoData == formato.ShortDateFormat && ultima.FormatoHora == formato.LongTimeFormat)
        return ultima.Texto;
    // The formats are patterns of the operator's locale; AM/PM markers come out in English, as
    // the system's own clock texts do.
    QString texto = QLocale::c().toString(momento, formato.ShortDateFormat + u' ' + formato.LongTimeFormat);
    if (guardavel)
        ultima = {formato.ShortDateFormat, formato.LongTimeFormat, data, segundo, texto};
    return texto;
}

QDateTime MomentoAtual()
{
    // Offsets change only on whole seconds, so the one found at a second's start holds for all of it.
    thread_local qint64 segundoUtc = -1;
    thread_local int deslocamento = 0;
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    const qint64 segundo = agora / 1000;
    if (segundo != segundoUtc) {
        deslocamento = QDateTime::fromMSecsSinceEpoch(segundo * 1000, Qt::LocalTime).offsetFromUtc();
        segundoUtc = segundo;
    }
    return QDateTime::fromMSecsSinceEpoch(agora, Qt::OffsetFromUTC, deslocamento);
}

QString TLinhaLog::Texto() const
{
    const QString momento = DataHoraLocal(Momento);
    QString texto;
    texto.reserve(Registro.size() + Sufixo.size() + 3 + momento.size());
    texto += Registro;
    texto += Sufixo;
    texto += QLatin1String(" - ");
    texto += momento;
    return texto;
}
