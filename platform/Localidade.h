#pragma once

#include <QChar>
#include <QString>

// The operator's number and date conventions. Shown and parsed numbers use these separators;
// the interface's records are normalised to DecimalSeparator. Formats use QDateTime patterns.
struct TFormatoLocal
{
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString LongTimeFormat = QStringLiteral("HH:mm:ss");
};

// The formats of the system's locale (QLocale::system()).
TFormatoLocal FormatoDoSistema();

// The formats in force: the system's unless a test or the options window set others.
const TFormatoLocal& FormatoLocal();
void DefineFormatoLocal(const TFormatoLocal& formato);
void RestauraFormatoDoSistema();

// The one way measured and computed numbers are shown (FormataValor: 4 to 0 decimals by magnitude),
// with the given decimal separator or with the one in force.
QString TextoFormatado(double valor, QChar separador);
QString TextoFormatado(double valor);

// Ready-made formats for the two locales the tests cover.
TFormatoLocal FormatoPtBR();
TFormatoLocal FormatoEnUS();

// Sets a format for the life of a scope, then puts back the one before it.
class TFormatoLocalTemporario
{
public:
    explicit TFormatoLocalTemporario(const TFormatoLocal& formato);
    ~TFormatoLocalTemporario();
    TFormatoLocalTemporario(const TFormatoLocalTemporario&) = delete;
    TFormatoLocalTemporario& operator=(const TFormatoLocalTemporario&) = delete;

private:
    TFormatoLocal FAnterior;
};
