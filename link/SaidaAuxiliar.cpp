#include "SaidaAuxiliar.h"

#include "Localidade.h"
#include "Windows1252.h"

#include <charconv>
#include <cmath>

namespace {

// The "00000" number format: rounded to an integer (halves away from zero), at least five digits.
QString CincoDigitos(double valor)
{
    const double arredondado = std::round(valor);
    QString texto = QString::number(std::fabs(arredondado), 'f', 0).rightJustified(5, u'0');
    return arredondado < 0 ? u'-' + texto : texto;
}

QString Valor(double valor)
{
    return TextoFormatado(valor);
}

QString Miligramas(const TDadosSaida& dados, int plano)
{
    const double gramas = dados.Valores.Gramas.Final[plano];
    if (dados.MiliGramas)
        return CincoDigitos(gramas);
    // Grams are first cut to two decimals the way they are shown, so the milligrams sent agree
    // with the grams on the screen. to_chars and from_chars, unlike printf, ignore the C
    // library's locale, which Qt sets from the environment.
    char texto[400];
    const auto [fim, erro] = std::to_chars(texto, texto + sizeof texto, gramas, std::chars_format::fixed, 2);
    double cortado = gramas;
    if (erro == std::errc())
        std::from_chars(texto, fim, cortado);
    return CincoDigitos(cortado * 1000.0);
}

// The value of a plane variable; nothing for a plane character other than 1 or 2.
QString VariavelDePlano(QStringView nome, QChar planoTexto, const TDadosSaida& dados)
{
    if (planoTexto != u'1' && planoTexto != u'2')
        return {};
    const int plano = planoTexto == u'1' ? 1 : 2;
    if (nome == u"GMM")
        return Valor(dados.Valores.gmm.Final[plano]);
    if (nome == u"ISO")
        return Valor(dados.Valores.ISOG.Final[plano]);
    return Miligramas(dados, plano);
}

} // namespace

QByteArray MontaMensagemSaida(QStringView modelo, const TDadosSaida& dados)
{
    if (modelo.size() > TamanhoMaximoModelo)
        throw EMensagemSaida("A linha de saída passa de 254 caracteres.");

    QString mensagem;
    for (qsizetype i = 0; i < modelo.size(); ++i) {
        const QChar c = modelo.at(i);
        if (c == u'%') {
            const QString nome = modelo.mid(i + 1, 3).toString().toUpper();
            if (nome == u"ROT") {
                mensagem += CincoDigitos(dados.Rotacao);
                i += 3;
            } else if (nome == u"GMM" || nome == u"ISO" || nome == u"GRS") {
                const QChar plano = i + 4 < modelo.size() ? modelo.at(i + 4) : QChar();
                mensagem += VariavelDePlano(nome, plano, dados);
                i += 4;
            }
        } else if (c == u'\\') {
            const QChar seguinte = i + 1 < modelo.size() ? modelo.at(i + 1).toUpper() : QChar();
            if (seguinte == u'N')
                mensagem += u'\n';
            else if (seguinte == u'R')
                mensagem += u'\r';
            ++i;
        } else {
            mensagem += c;
        }
    }
    // The controller reads the station's code page: "€", curly quotes and dashes are bytes of
    // their own there, not "?".
    return CodificaWindows1252(mensagem);
}

TComandosSaida::TComandosSaida(TEstadoLink& estado)
    : FEstado(estado)
{
}

void TComandosSaida::Recebe(const QByteArray& bytes)
{
    for (const char byte : bytes) {
        const QChar c = QChar::fromLatin1(byte);
        // A controller that ends its commands with CR LF leaves the LF ahead of the next command;
        // dropping it there lets every command be recognised, not only the first.
        if (c == u'\n' && FEstado.BufferComando.isEmpty())
            continue;
        FEstado.BufferComando += c;
        if (c == u'\r') {
            const QString comando = std::exchange(FEstado.BufferComando, QString());
            TrataComandoSaida(comando);
        }
    }
}

void TComandosSaida::TrataComandoSaida(const QString& comando)
{
    const QString maiusculo = comando.toUpper();
    try {
        if (maiusculo.startsWith(QLatin1String("BALANCE")) && AoBalance)
            AoBalance();
        if (maiusculo.startsWith(QLatin1String("RESULTADO")) && AoResultado)
            AoResultado();
    } catch (...) {
        // A command that fails (for example a reply on a closed port) is ignored, as the
        // controller simply gets no answer.
    }
}
