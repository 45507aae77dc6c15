/*
 * Reads and writes the numeric field's texts. ParseText trims leading spaces, picks a scanner by
 * format (and, for the dynamic format, by the first character) and accepts the text only when that
 * scanner consumed all of it. ScanFloat runs a table-driven state machine and collects the
 * characters that form the number; ConverteNumero then turns them into a double with
 * std::from_chars, handling overflow itself. The formatters write a value back in the field's
 * format: scientific, fixed, or 32-bit hexadecimal, octal or binary digits.
 */
#include "NumIOTexto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The order must match the columns of Transicao.
enum TClasse { clSeparador, clEspaco, clSinal, clDigito, clE, clOutro };

// Erro and Fim lie outside states 1..8, so the loop in ScanFloat can tell them from states.
constexpr int Erro = 0;
constexpr int Fim = 9;
constexpr int SeExpoente = -1; // E: state 6 when exponents are allowed, else the end

// Rows are states 1..8, columns the character classes in TClasse order.
constexpr int Transicao[8][6] = {
    {4, 1, 2, 3, Erro, Erro},
    {4, Erro, Erro, 3, Erro, Erro},
    {4, Fim, Fim, 3, SeExpoente, Fim},
    {Erro, Fim, Fim, 5, SeExpoente, Fim},
    {Erro, Fim, Fim, 5, SeExpoente, Fim},
    {Erro, Erro, 7, 8, Erro, Erro},
    {Erro, Erro, Erro, 8, Erro, Erro},
    {Fim, Fim, Fim, 8, Fim, Fim},
};

TClasse ClasseDe(QChar c, TDecPSep separador)
{
    const bool ponto = c == u'.' && separador != dsComma;
    const bool virgula = c == u',' && separador != dsDot;
    if (ponto || virgula)
        return clSeparador;
    if (c == u' ')
        return clEspaco;
    if (c == u'+' || c == u'-')
        return clSinal;
    if (c >= u'0' && c <= u'9')
        return clDigito;
    if (c == u'E')
        return clE;
    return clOutro;
}

// An exponent of more than 4200 in magnitude stops feeding the number, so the conversion
// never sees a magnitude beyond what it can represent.
bool ExpoenteAceitavel(const std::string& expoente)
{
    // Leading zeros are skipped, so "0004200" counts as 4200; an empty or all-zero exponent is
    // acceptable.
    const auto inicio = expoente.find_first_not_of('0');
    if (inicio == std::string::npos)
        return true;
    // More than four significant digits must exceed 4200, and this also keeps stoi away from digit
    // strings too long for an int.
    if (expoente.size() - inicio > 4)
        return false;
    return std::stoi(expoente.substr(inicio)) <= 4200;
}

// Decimal order of magnitude of a number text whose conversion overflowed or underflowed.
int OrdemDeGrandeza(const std::string& numero)
{
    // The order is the integer digit count minus one, or, for a number below one, minus the
    // fraction's leading zeros minus one, plus the exponent. For example, "12.5E400" gives 2-1+400
    // = 401 (overflow), and "0.0001E-400" gives -3-1-400 = -404 (underflow to 0). The set "-0"
    // skips the sign along with the leading zeros.
    const auto posE = numero.find_first_of("eE");
    const std::string mantissa = numero.substr(0, posE);
    const int expoente = posE == std::string::npos ? 0 : std::stoi(numero.substr(posE + 1));
    const auto ponto = mantissa.find('.');
    const std::string inteira = mantissa.substr(0, ponto);
    const auto primeiro = inteira.find_first_not_of("-0");
    if (primeiro != std::string::npos)
        return static_cast<int>(inteira.size() - primeiro) - 1 + expoente;
    const std::string fracao = ponto == std::string::npos ? std::string() : mantissa.substr(ponto + 1);
    const auto zeros = fracao.find_first_not_of('0');
    return -static_cast<int>(zeros == std::string::npos ? fracao.size() : zeros) - 1 + expoente;
}

double ConverteNumero(std::string numero)
{
    // Spaces read in state 1 were collected into the number and are dropped here.
    numero.erase(std::remove(numero.begin(), numero.end(), ' '), numero.end());
    // std::from_chars does not accept a leading '+', so it is removed.
    if (!numero.empty() && numero.front() == '+')
        numero.erase(0, 1);
    // On overflow the code sets the positive HUGE_VAL itself, so the sign is put back afterwards.
    // A value from_chars already made negative is left untouched by this step.
    const bool negativo = !numero.empty() && numero.front() == '-';
    double valor = 0;
    const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    if (erro == std::errc::result_out_of_range)
        valor = OrdemDeGrandeza(numero) > 0 ? HUGE_VAL : 0.0;
    else if (erro != std::errc() || fim != numero.data() + numero.size())
        return 0;
    if (negativo && valor > 0)
        valor = -valor;
    return valor;
}

int ValorDoAlgarismo(QChar c)
{
    // Non-digits return 99, which is at least as large as any base, so the scan stops there.
    const char16_t u = c.toLower().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return 99;
}

// Stops at the first character that is not a digit of Base, and Posicao is the count of digits
// read. For example, "1G" in base 16 gives value 1 at position 1. The unsigned accumulator keeps
// the value modulo 2^32.
template <std::uint32_t Base>
TVarredura ScanSemSinal(const QString& texto)
{
    std::uint32_t valor = 0;
    int i = 0;
    for (; i < texto.size(); ++i) {
        const int algarismo = ValorDoAlgarismo(texto[i]);
        if (algarismo >= static_cast<int>(Base))
            break;
        valor = valor * Base + static_cast<std::uint32_t>(algarismo);
    }
    return {static_cast<double>(valor), i};
}

} // namespace

// States: 1 is the start, 2 follows a sign, 3 is in the integer digits, 4 follows the separator, 5
// is in the fraction digits, 6 follows E, 7 follows the exponent sign, and 8 is in the exponent
// digits. A trace of "1.5" runs 1, 3, 4, 5 and then Fim. After Erro the value is 0, but Posicao
// still marks where the scan stopped.
TVarredura ScanFloat(const QString& texto, bool comExpoente, TDecPSep separador)
{
    int estado = 1;
    std::string numero;
    std::string expoente;
    int i = 0;
    for (;; ++i) {
        // Past the end a NUL is read, class clOutro. It ends the number in states 3, 4, 5 and 8
        // and is an error in the others, so "", "-" and "1E" scan as errors.
        const QChar c = i < texto.size() ? texto[i].toUpper() : QChar(u'\0');
        int proximo = Transicao[estado - 1][ClasseDe(c, separador)];
        if (proximo == SeExpoente)
            proximo = comExpoente ? 6 : Fim;
        if (proximo == Fim || proximo == Erro) {
            estado = proximo;
            break;
        }
        // Entering state 8 from 6 or 7 restarts expoente, so it holds only the exponent's digits,
        // without its sign.
        if (proximo == 8)
            expoente = (estado == 8 ? expoente : std::string()) + static_cast<char>(c.unicode());
        estado = proximo;
        // Once the exponent is out of bounds, no more characters reach numero, but the scan still
        // runs to the end of the exponent. For example, "1E99999" keeps "1E999", which overflows
        // and is clamped to LimiteNumIO.
        if (ExpoenteAceitavel(expoente))
            numero += c == u',' ? '.' : static_cast<char>(c.unicode());
    }
    double valor = 0;
    if (estado == Fim) {
        if (!numero.empty() && numero.back() == '.')
            numero += '0';
        valor = ConverteNumero(numero);
    }
    // HUGE_VAL from an overflow is clamped to plus or minus 1.7e308.
    return {std::clamp(valor, -LimiteNumIO, LimiteNumIO), i};
}

// A lone sign scans as 0 with Posicao 1. A negative value is built as 0u minus the digits and read
// back as signed 32 bits, so "-5" gives -5.
TVarredura ScanInteger(const QString& texto)
{
    int i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    std::uint32_t valor = 0;
    for (; i < texto.size() && texto[i] >= u'0' && texto[i] <= u'9'; ++i)
        valor = valor * 10u + static_cast<std::uint32_t>(texto[i].unicode() - u'0');
    if (negativo)
        valor = 0u - valor;
    return {static_cast<double>(static_cast<std::int32_t>(valor)), i};
}

TVarredura ScanHex(const QString& texto)
{
    return ScanSemSinal<16>(texto);
}

TVarredura ScanOctal(const QString& texto)
{
    return ScanSemSinal<8>(texto);
}

TVarredura ScanBinary(const QString& texto)
{
    return ScanSemSinal<2>(texto);
}

// Only leading spaces are trimmed; a space anywhere after them makes the text invalid. Lowercasing
// makes hexadecimal digits and the exponent letter case-insensitive, and ScanFloat uppercases each
// character again for its own table. An empty text, or one of only spaces, is valid 0.
TResultadoTexto ParseText(const QString& texto, TInFormat formato, TDecPSep separador)
{
    QString t = texto;
    qsizetype inicio = 0;
    while (inicio < t.size() && t[inicio] == u' ')
        ++inicio;
    t.remove(0, inicio);
    if (t.contains(u' '))
        return {false, 0};
    t = t.toLower();
    if (t.isEmpty())
        return {true, 0};

    if (formato == itDynamic) {
        switch (t[0].unicode()) {
        case u'$': formato = itHex; break;
        case u'%': formato = itBin; break;
        case u'&': formato = itOct; break;
        default: formato = itExp; break;
        }
    }

    // The prefix is optional, so "$1F" and "1F" read alike as hexadecimal.
    auto semPrefixo = [&t](QChar prefixo) {
        if (t.startsWith(prefixo))
            t.remove(0, 1);
    };
    TVarredura v;
    switch (formato) {
    case itExp: {
        // An exponent still being typed ("1.5e", "2e-") stands for the number before it.
        const qsizetype p = t.indexOf(u'e');
        const qsizetype n = t.size();
        // For example, "1.5e" becomes "1.5" and "2e-" becomes "2".
        if (p >= 0 && (p == n - 1 || (p == n - 2 && (t[n - 1] == u'-' || t[n - 1] == u'+'))))
            t.truncate(p);
        v = ScanFloat(t, true, separador);
        break;
    }
    case itFloat: v = ScanFloat(t, false, separador); break;
    case itInt: v = ScanInteger(t); break;
    case itHex: semPrefixo(u'$'); v = ScanHex(t); break;
    case itOct: semPrefixo(u'&'); v = ScanOctal(t); break;
    case itBin: semPrefixo(u'%'); v = ScanBinary(t); break;
    case itDynamic: break;
    }
    // For example, "12x" as itInt stops at 2 of 3 characters and is refused.
    if (v.Posicao != t.size())
        return {false, 0};
    return {true, v.Valor};
}

// The first comma becomes a point, and a trailing point is completed as in "5." to "5.0" before
// ParseText reads the text.
TResultadoTexto LeituraDoTexto(const QString& texto, TInFormat formato, TDecPSep separador)
{
    QString t = texto;
    const qsizetype virgula = t.indexOf(u',');
    if (virgula >= 0)
        t[virgula] = u'.';
    if (t.endsWith(u'.'))
        t += u'0';
    return ParseText(t, formato, separador);
}

double ValorDoTexto(const QString& texto, TInFormat formato, TDecPSep separador)
{
    const TResultadoTexto r = LeituraDoTexto(texto, formato, separador);
    return r.Valido ? r.Valor : 0.0;
}

// QString::number(|x|, 'E', 5) gives, for example, "1.23450E+03" for 1234.5. The text up to the
// exponent sign is kept, the exponent digits are padded to two, and the sign place holds '-' or a
// space. Infinite values, NaN and values needing three exponent digits give twelve asterisks.
QString FormatFloatTextExp(double x)
{
    const QString asteriscos(12, u'*');
    if (!std::isfinite(x))
        return asteriscos;
    const QString padrao = QString::number(std::fabs(x), 'E', 5);
    const qsizetype posE = padrao.indexOf(u'E');
    const QString digitosExpoente = padrao.mid(posE + 2);
    if (digitosExpoente.size() > 2)
        return asteriscos;
    return QString(x < 0 ? u'-' : u' ') + padrao.left(posE + 2) +
           digitosExpoente.rightJustified(2, u'0');
}

QString FormatFloatTextFixo(double x, int casas)
{
    // For example, -0.001 with two places gives "-0.00". The zeros and the point make up every
    // character after the '-', so the sign is dropped, leaving "0.00".
    QString texto = QString::number(x, 'f', casas);
    // A negative number that rounds to zero is written without its sign.
    if (texto.startsWith(u'-') && texto.mid(1).count(u'0') + texto.count(u'.') == texto.size() - 1)
        texto.remove(0, 1);
    return texto;
}

namespace {

// The text is filled from its last place backwards, so bits beyond the width are dropped. For
// example, HexText(0x1234, 2) gives "34".
QString DigitosDe(std::uint32_t n, int digitos, int bitsPorDigito)
{
    static const char* const Algarismos = "0123456789ABCDEF";
    const std::uint32_t mascara = (1u << bitsPorDigito) - 1u;
    QString texto(digitos, u'0');
    for (int i = digitos - 1; i >= 0; --i) {
        texto[i] = QLatin1Char(Algarismos[n & mascara]);
        n >>= bitsPorDigito;
    }
    return texto;
}

} // namespace

QString HexText(std::uint32_t n, int digitos)
{
    // Hexadecimal and octal allow 1 to 8 digits; binary below allows 1 to 32.
    return DigitosDe(n, std::clamp(digitos, 1, 8), 4);
}

QString OctText(std::uint32_t n, int digitos)
{
    return DigitosDe(n, std::clamp(digitos, 1, 8), 3);
}

QString BinText(std::uint32_t n, int digitos)
{
    return DigitosDe(n, std::clamp(digitos, 1, 32), 1);
}

QString TextoDoValor(double x, TInFormat formato)
{
    switch (formato) {
    case itExp:
    case itDynamic: return FormatFloatTextExp(x);
    case itFloat: return FormatFloatTextFixo(x, 8);
    // std::nearbyint uses the current rounding mode; the default rounds halves to even.
    case itInt: return FormatFloatTextFixo(std::nearbyint(x), 0);
    case itHex:
    case itOct:
    case itBin: break;
    }
    // The low 32 bits of the nearest integer (halves to even), as the field's digits show them.
    double inteiro = std::isfinite(x) ? std::fmod(std::nearbyint(x), 4294967296.0) : 0.0;
    if (inteiro < 0)
        inteiro += 4294967296.0;
    const auto n = static_cast<std::uint32_t>(inteiro);
    if (formato == itHex)
        return HexText(n, 8);
    if (formato == itOct)
        return OctText(n, 8);
    return BinText(n, 8);
}
