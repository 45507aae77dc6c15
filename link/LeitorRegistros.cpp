#include "LeitorRegistros.h"

#include "Localidade.h"

#include <utility>

namespace {

constexpr QChar CR = u'\r';
constexpr QChar LF = u'\n';

// The longest record of the interface is the identification answer, well under this. A line
// noise or a wrong baud rate sends without CR stops growing here and is dropped at its CR, so the
// buffer stays bounded whatever arrives.
constexpr qsizetype TamanhoMaximoRegistro = 256;

bool Digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool ConteudoValido(QStringView conteudo, QChar separador)
{
    for (QChar c : conteudo) {
        if (!Digito(c) && c != separador)
            return false;
    }
    return true;
}

} // namespace

TRegrasLeitor TRegrasLeitor::Serial()
{
    return {[](QChar c, QChar) { return c != LF; }, QStringLiteral(" (Rotação sem estabilização)")};
}

TRegrasLeitor TRegrasLeitor::Hid()
{
    return {[](QChar c, QChar separador) {
                return Digito(c) || (c.unicode() >= 65 && c.unicode() <= 122) || c == separador;
            },
            QStringLiteral(" (Rotação)")};
}

bool EstiloDoTipo(QChar tipo, const QString& sufixoG, QString& sufixo, qint32& cor)
{
    switch (tipo.unicode()) {
    case u'A':
    case u'C':
        sufixo = QStringLiteral(" (Amplitude)");
        cor = CorLog::Vermelho;
        return true;
    case u'B':
    case u'D':
        sufixo = QStringLiteral(" (Fase)");
        cor = CorLog::Azul;
        return true;
    case u'E':
        sufixo = QStringLiteral(" (RPM)");
        cor = CorLog::Verde;
        return true;
    case u'F':
        sufixo = QStringLiteral(" (Calibrar)");
        cor = CorLog::Calibrar;
        return true;
    case u'G':
        sufixo = sufixoG;
        cor = CorLog::Roxo;
        return true;
    default:
        return false;
    }
}

TLeitorRegistros::TLeitorRegistros(TEstadoLink& estado, TRegrasLeitor regras)
    : FEstado(estado)
    , FRegras(std::move(regras))
{
}

void TLeitorRegistros::Processa(const QByteArray& bytes)
{
    Processa(QStringView(QString::fromLatin1(bytes)));
}

void TLeitorRegistros::Processa(QStringView trecho)
{
    const QChar decimal = FormatoLocal().DecimalSeparator;
    for (QChar c : trecho) {
        // The interface always sends '.'; a ',' is taken the same way. Only these two are
        // separators: a locale that groups digits with a space must not turn spaces into commas.
        if (c == u'.' || c == u',')
            c = decimal;
        if (c == CR)
            FechaRegistro();
        else if (FRegras.Aceita(c, decimal) && FEstado.BufferRegistro.size() <= TamanhoMaximoRegistro)
            FEstado.BufferRegistro += c;
    }
}

void TLeitorRegistros::FechaRegistro()
{
    // Take the record out first: whatever happens below, the next record starts empty, so one bad
    // record (or a failing handler) never swallows the good records around it.
    const QString registro = std::exchange(FEstado.BufferRegistro, QString());
    if (registro.isEmpty() || registro.size() > TamanhoMaximoRegistro)
        return;
    try {
        Registra(registro);
    } catch (...) {
        // A record the intake could not use is dropped; the link keeps running.
    }
}

void TLeitorRegistros::Registra(const QString& registro)
{
    if (registro.startsWith(QLatin1String("ATT=VX5"))) {
        FEstado.Respondeu = true;
        if (AoResponder)
            AoResponder();
    }

    const QChar tipo = registro.front();
    QString sufixo;
    qint32 cor = CorLog::Preto;
    if (!EstiloDoTipo(tipo, FRegras.SufixoG, sufixo, cor))
        return;

    // A record whose second letter is 'T' is the probe's echo or the identification answer.
    const bool eco = registro.size() > 1 && registro.at(1) == u'T';
    if (!eco && AoLog)
        AoLog({registro, sufixo, cor, Relogio ? Relogio() : QDateTime::currentDateTime()});

    TRegistro aceito{tipo, registro.mid(1)};
    if (registro == QLatin1String("F"))
        aceito.Conteudo = registro;
    else if (!ConteudoValido(aceito.Conteudo, FormatoLocal().DecimalSeparator))
        return;

    if (AoRegistro)
        AoRegistro(aceito);
}
