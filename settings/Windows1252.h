#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The 8-bit code page of the station's files on a Portuguese Windows system. It is Latin-1 except
// for 0x80-0x9F; our own table keeps one code path on every OS (Qt's codec for it needs ICU).

// Every byte has a character: the five bytes the code page leaves undefined come back as the C1
// control of the same number, as Windows decodes them, so any file is read and written back intact.
QString DecodificaWindows1252(QByteArrayView bytes);

// A character the code page cannot hold is written as "?" (one per character, also outside the BMP).
QByteArray CodificaWindows1252(QStringView texto);
