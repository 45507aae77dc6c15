/*
 * Keeps the number and date format in force as a process-wide optional that is filled on first
 * read. FormatoLocal fills it from the system locale when it is empty; DefineFormatoLocal
 * overrides it; RestauraFormatoDoSistema empties it so that the next read asks the system again.
 * TFormatoLocalTemporario saves and restores the format around a scope, and TextoFormatado passes
 * the chosen separator on to FormataValor.
 */
#include "Localidade.h"

#include "Geral.h"

#include <QLocale>
#include <optional>

namespace {

std::optional<TFormatoLocal>& FormatoAtual()
{
    static std::optional<TFormatoLocal> formato;
    return formato;
}

QChar PrimeiroCaractere(const QString& texto, QChar padrao)
{
    return texto.isEmpty() ? padrao : texto.front();
}

// Qt's long time formats carry the time zone ("t"); the station's clock texts never show it.
QString SemFusoHorario(const QString& formato)
{
    QString resultado;
    bool citado = false;
    // A quote mark toggles literal text before the check, so quoted text is copied unchanged,
    // marks included, and only unquoted t letters are dropped: "HH:mm:ss t" becomes "HH:mm:ss ",
    // then "HH:mm:ss" after trimming.
    for (QChar c : formato) {
        if (c == u'\'')
            citado = !citado;
        if (!citado && c == u't')
            continue;
        resultado += c;
    }
    return resultado.trimmed();
}

} // namespace

TFormatoLocal FormatoDoSistema()
{
    const QLocale sistema = QLocale::system();
    TFormatoLocal formato;
    formato.DecimalSeparator = PrimeiroCaractere(sistema.decimalPoint(), u'.');
    // Locales without grouping report an empty separator; a space keeps the swap rules harmless.
    formato.ThousandSeparator = PrimeiroCaractere(sistema.groupSeparator(), u' ');
    formato.ShortDateFormat = sistema.dateFormat(QLocale::ShortFormat);
    formato.LongTimeFormat = SemFusoHorario(sistema.timeFormat(QLocale::LongFormat));
    return formato;
}

const TFormatoLocal& FormatoLocal()
{
    auto& atual = FormatoAtual();
    if (!atual)
        atual = FormatoDoSistema();
    return *atual;
}

void DefineFormatoLocal(const TFormatoLocal& formato)
{
    FormatoAtual() = formato;
}

void RestauraFormatoDoSistema()
{
    FormatoAtual().reset();
}

TFormatoLocal FormatoPtBR()
{
    return {u',', u'.', QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss")};
}

TFormatoLocal FormatoEnUS()
{
    return {u'.', u',', QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm:ss AP")};
}

TFormatoLocalTemporario::TFormatoLocalTemporario(const TFormatoLocal& formato)
    : FAnterior(FormatoLocal())
{
    // FAnterior holds the format in force, which is read from the system if none was set.
    // Restoring it therefore leaves that format set explicitly, so it no longer follows later
    // changes to the system locale.
    DefineFormatoLocal(formato);
}

TFormatoLocalTemporario::~TFormatoLocalTemporario()
{
    DefineFormatoLocal(FAnterior);
}

QString TextoFormatado(double valor, QChar separador)
{
    // FormataValor works on std::string, so the separator is handed over as a single char.
    return QString::fromStdString(FormataValor(valor, static_cast<char>(separador.unicode())));
}

QString TextoFormatado(double valor)
{
    return TextoFormatado(valor, FormatoLocal().DecimalSeparator);
}
