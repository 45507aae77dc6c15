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

bool AceitaSerial(QChar c, QChar)
{
    return c != LF;
}

} // namespace

TRegrasLeitor TRegrasLeitor::Serial()
{
    return {AceitaSerial, QStringLiteral(" (Rotação sem estabilização)")};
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
    // Latin-1 is the first 256 code points: each byte is its character, no conversion needed.
    const auto* inicio = reinterpret_cast<const uchar*>(bytes.constData());
    ProcessaTexto(inicio, inicio + bytes.size());
}

void TLeitorRegistros::Processa(QStringView trecho)
{
    ProcessaTexto(trecho.utf16(), trecho.utf16() + trecho.size());
}

template <typename Caractere>
void TLeitorRegistros::ProcessaTexto(const Caractere* inicio, const Caractere* fim)
{
    // The serial link's rule is the one that runs at the link's full rate: compiled in, not called.
    if (FRegras.Aceita == AceitaSerial)
        ProcessaTexto(inicio, fim, [](QChar c, QChar) { return c != LF; });
    else
        ProcessaTexto(inicio, fim, FRegras.Aceita);
}

template <typename Caractere, typename Regra>
void TLeitorRegistros::ProcessaTexto(const Caractere* inicio, const Caractere* fim, Regra aceita)
{
    const QChar decimal = FormatoLocal().DecimalSeparator;
    // The characters of this chunk are gathered here and reach the shared buffer only when the
    // record goes on into the next chunk: a record that arrives whole is never copied into it.
    char16_t aceitos[TamanhoMaximoRegistro + 1];
    qsizetype n = 0;
    // A character joins while the record holds at most the limit, so an overlong one ends a
    // character past it and is known to be overlong at its CR.
    qsizetype espaco = TamanhoMaximoRegistro + 1 - FEstado.BufferRegistro.size();
    for (; inicio != fim; ++inicio) {
        QChar c{char16_t(*inicio)};
        if (c == CR) {
            FechaRegistro(QStringView(aceitos, n));
            n = 0;
            espaco = TamanhoMaximoRegistro + 1 - FEstado.BufferRegistro.size();
            continue;
        }
        // The interface always sends '.'; a ',' is taken the same way. Only these two are
        // separators: a locale that groups digits with a space must not turn spaces into commas.
        if (c == u'.' || c == u',')
            c = decimal;
        if (n < espaco && aceita(c, decimal))
            aceitos[n++] = c.unicode();
    }
    if (n > 0)
        FEstado.BufferRegistro.append(reinterpret_cast<const QChar*>(aceitos), n);
}

void TLeitorRegistros::FechaRegistro(QStringView final)
{
    QString& buffer = FEstado.BufferRegistro;
    if (buffer.isEmpty()) {
        if (!final.isEmpty() && final.size() <= TamanhoMaximoRegistro)
            RegistraProtegido(final);
        return;
    }
    // Take the record out first: whatever happens below, the next record starts empty, so one bad
    // record (or a failing handler) never swallows the good records around it.
    QString registro = std::exchange(FReservaRegistro, QString());
    registro.swap(buffer);
    registro.append(final);
    if (registro.size() <= TamanhoMaximoRegistro)
        RegistraProtegido(registro);
    // A log line that kept the text keeps it: truncating a shared string copies nothing.
    registro.resize(0);
    if (FReservaRegistro.isNull())
        FReservaRegistro = std::move(registro);
}

void TLeitorRegistros::RegistraProtegido(QStringView registro)
{
    try {
        Registra(registro);
    } catch (...) {
        // A record the intake could not use is dropped; the link keeps running.
    }
}

void TLeitorRegistros::Registra(QStringView registro)
{
    if (registro.startsWith(QLatin1String("ATT=VX5"))) {
        FEstado.Respondeu = true;
        if (AoResponder)
            AoResponder();
    }

    const QChar tipo = registro.front();
    if (tipo < u'A' || tipo > u'G')
        return;

    // A record whose second letter is 'T' is the probe's echo or the identification answer.
    const bool eco = registro.size() > 1 && registro.at(1) == u'T';
    if (!eco && AoLog) {
        QString sufixo;
        qint32 cor = CorLog::Preto;
        EstiloDoTipo(tipo, FRegras.SufixoG, sufixo, cor);
        AoLog({registro.toString(), sufixo, cor, Relogio ? Relogio() : MomentoAtual()});
    }

    const bool fSemConteudo = registro == QLatin1String("F");
    const QStringView conteudo = fSemConteudo ? registro : registro.sliced(1);
    if (!fSemConteudo && !ConteudoValido(conteudo, FormatoLocal().DecimalSeparator))
        return;
    if (!AoRegistro)
        return;

    TRegistro aceito{tipo, std::exchange(FReservaConteudo, QString())};
    aceito.Conteudo.resize(0);
    aceito.Conteudo.append(conteudo);
    AoRegistro(aceito);
    if (FReservaConteudo.isNull())
        FReservaConteudo = std::move(aceito.Conteudo);
}
