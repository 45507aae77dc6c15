#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Colours of the diagnostics log, as the settings store colours: 0x00BBGGRR.
namespace CorLog {
constexpr qint32 Vermelho = 0x0000FF;
constexpr qint32 Azul = 0xFF0000;
constexpr qint32 Verde = 0x008000;
constexpr qint32 Calibrar = 0xE56701; // RGB (1, 103, 229)
constexpr qint32 Roxo = 0x800080;
constexpr qint32 Preto = 0x000000;
} // namespace CorLog

// One line for the options window's diagnostics log. The sink colours it, appends it, scrolls
// down one line and starts the log's clear-down timer.
struct TLinhaLog
{
    QString Registro; // the record text, or the search's "(VX520 encontrado)"
    QString Sufixo;   // " (Amplitude)", " (RPM)", ... or empty
    qint32 Cor = CorLog::Preto;
    QDateTime Momento;

    // Registro + Sufixo + " - " + date and time in the locale's short date and long time format.
    QString Texto() const;
};

// A moment in the locale's short date and long time format, as the log shows it.
QString DataHoraLocal(const QDateTime& momento);

// The log's clock: now, at the local time's offset from UTC. Stamps every record of the link, so
// the system's time zone is consulted once a second rather than once a record.
QDateTime MomentoAtual();
