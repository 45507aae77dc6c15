/*
 * Keeps a profile file as a list of parsed lines, each holding its original text plus its kind,
 * trimmed name and unquoted value, so lines nobody changes are written back as they were. The
 * constructor or DeBytes decodes windows-1252 bytes, and Interpreta splits them into lines. Reads
 * find the first matching section with IndiceDaSecao, bound it with FimDaSecao and search its keys
 * with IndiceDaChave. Writes only edit or insert entries in FLinhas, and Salva encodes every line
 * through Conteudo. The free functions at the top convert stored text to and from numbers.
 */
#include "ArquivoIni.h"

#include "GravaArquivo.h"
#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace {

// Only blanks and tabs: a no-break space (0xA0) is part of the text for the Windows reader too.
QString Apara(QStringView texto)
{
    // Walks both ends inward; on an empty or all-blank view the two indexes meet and the result is
    // empty.
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    auto branco = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (inicio < fim && branco(texto[inicio]))
        ++inicio;
    while (fim > inicio && branco(texto[fim - 1]))
        --fim;
    return texto.sliced(inicio, fim - inicio).toString();
}

QString SemAspas(const QString& valor)
{
    // Drops one pair of matching quotes: "abc" and 'abc' give abc, while "abc' or a lone quote
    // stays as it is, and "" gives an empty value.
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front())
        return valor.sliced(1, valor.size() - 2);
    return valor;
}

// One line per line: a break inside a name or value would turn the rest into a line of its own.
QString NumaLinha(const QString& texto)
{
    QString resultado = texto;
    // The pair is replaced first so that CR LF becomes one space, not two; lone CR and LF follow.
    resultado.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    resultado.replace(u'\r', u' ');
    resultado.replace(u'\n', u' ');
    return resultado;
}

bool MesmoNome(const QString& a, const QString& b)
{
    // Qt's case-insensitive comparison folds non-ASCII letters too, so "CONFIGURAÇÃO" matches
    // "Configuração".
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

int ValorDoDigito(QChar c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - u'A' + 10;
    // A digit not valid in the base is rejected: 'a' in base 10 gives 10, which is not below 10,
    // so -1.
    return v < base ? v : -1;
}

} // namespace

bool TextoParaInteiro(const QString& textoOriginal, qint32& valor)
{
    const QString texto = Apara(textoOriginal);
    qsizetype i = 0;
    bool negativo = false;
    // At most one sign, and it must come before any "$" or "0x" prefix, so "-$10" gives -16 while
    // "$-10" fails.
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-'))
        negativo = texto[i++] == u'-';

    int base = 10;
    if (i < texto.size() && texto[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < texto.size() && texto[i] == u'0' && (texto[i + 1] == u'x' || texto[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digits after it, is not a number.
    if (i >= texto.size())
        return false;

    // Hexadecimal is a 32-bit pattern (colours such as $FF00000F); decimal must fit the range.
    const qint64 limite = base == 16 ? 0xFFFFFFFFLL : (negativo ? 0x80000000LL : 0x7FFFFFFFLL);
    qint64 acumulado = 0;
    // The limit is checked after every digit, so a long run of digits is refused before the 64-bit
    // sum can overflow.
    for (; i < texto.size(); ++i) {
        const int digito = ValorDoDigito(texto[i], base);
        if (digito < 0)
            return false;
        acumulado = acumulado * base + digito;
        if (acumulado > limite)
            return false;
    }
    if (base == 16)
        acumulado = static_cast<qint32>(static_cast<quint32>(acumulado));
    // For decimal the limit lets 2147483648 through only with a minus, giving -2147483648.
    valor = static_cast<qint32>(negativo ? -acumulado : acumulado);
    return true;
}

bool TextoParaReal(const QString& textoOriginal, QChar separador, double& valor)
{
    QString texto = Apara(textoOriginal);
    // With a comma separator any point is refused, then the comma becomes the point the C locale
    // expects: "1,5" gives 1.5 and "1.5" fails.
    if (separador != u'.') {
        if (texto.contains(u'.'))
            return false;
        texto.replace(separador, u'.');
    }
    QLocale c = QLocale::c();
    // Without this option the C locale would take ',' as a group separator, reading "1,000" as
    // 1000 when the separator is a point.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double lido = c.toDouble(texto, &ok);
    // Also refuses the infinities and NaN that the C locale can parse.
    if (!ok || !std::isfinite(lido))
        return false;
    valor = lido;
    return true;
}

QString RealParaTexto(double valor, QChar separador)
{
    // Up to 15 significant digits in the shortest form: 0.1 gives "0.1" and 1e20 gives "1e+20",
    // which TextoParaReal reads back.
    QString texto = QString::number(valor, 'g', 15);
    texto.replace(u'.', separador);
    return texto;
}

TArquivoIni::TArquivoIni(const QString& arquivo)
    : FArquivo(arquivo)
{
    // A missing file is not a failure: FLinhas stays empty and FLeituraFalhou false, so Salva
    // creates the file.
    if (!QFileInfo::exists(arquivo))
        return;
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) {
        // The flag makes Salva refuse to overwrite a file whose contents were never loaded.
        FLeituraFalhou = true;
        FErro = entrada.errorString();
        return;
    }
    const QByteArray bytes = entrada.readAll();
    if (entrada.error() != QFileDevice::NoError) {
        FLeituraFalhou = true;
        FErro = entrada.errorString();
        return;
    }
    Interpreta(DecodificaWindows1252(bytes));
}

TArquivoIni TArquivoIni::DeBytes(const QByteArray& bytes, const QString& arquivo)
{
    // Built by the default constructor, so FLeituraFalhou stays false and Salva writes whenever a
    // name is given.
    TArquivoIni ini;
    ini.FArquivo = arquivo;
    ini.Interpreta(DecodificaWindows1252(bytes));
    return ini;
}

void TArquivoIni::Interpreta(const QString& texto)
{
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fim = inicio;
        // A line ends at CR or LF, and a CR directly followed by LF is one break: "a\r\nb" gives
        // two lines, "a\n\nb" three with an empty middle one.
        while (fim < texto.size() && texto[fim] != u'\r' && texto[fim] != u'\n')
            ++fim;
        FLinhas.push_back(InterpretaLinha(texto.sliced(inicio, fim - inicio)));
        if (fim < texto.size() && texto[fim] == u'\r' && fim + 1 < texto.size() && texto[fim + 1] == u'\n')
            ++fim;
        // A final break adds no empty line: "a\r\n" gives just "a", and Conteudo puts the CR LF
        // back.
        inicio = fim + 1;
    }
}

TArquivoIni::TLinha TArquivoIni::InterpretaLinha(const QString& linha)
{
    TLinha resultado;
    resultado.Texto = linha;
    const QString aparada = Apara(linha);
    // A header needs no closing bracket: "[Opcoes" names the section Opcoes, and "[]" gives an
    // empty name.
    if (aparada.startsWith(u'[')) {
        const qsizetype fecha = aparada.indexOf(u']');
        resultado.Tipo = TTipoLinha::Secao;
        resultado.Nome = Apara(QStringView(aparada).sliced(1, (fecha < 0 ? aparada.size() : fecha) - 1));
        return resultado;
    }
    const qsizetype igual = aparada.indexOf(u'=');
    // Comments, lines with no '=' and lines that start with '=' after trimming stay Outra and are
    // kept only to be written back.
    if (aparada.startsWith(u';') || igual <= 0)
        return resultado;
    const QString nome = Apara(QStringView(aparada).first(igual));
    if (nome.isEmpty())
        return resultado;
    resultado.Tipo = TTipoLinha::Chave;
    resultado.Nome = nome;
    // The value is everything after the first '=', trimmed and then unquoted, so k = "a b" reads
    // as a b, and any further '=' belongs to the value.
    resultado.Valor = SemAspas(Apara(QStringView(aparada).sliced(igual + 1)));
    return resultado;
}

qsizetype TArquivoIni::IndiceDaSecao(const QString& secao) const
{
    // Only the first header with the name counts; a repeated section is never found by any lookup
    // here.
    for (std::size_t i = 0; i < FLinhas.size(); ++i) {
        if (FLinhas[i].Tipo == TTipoLinha::Secao && MesmoNome(FLinhas[i].Nome, secao))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

qsizetype TArquivoIni::FimDaSecao(qsizetype inicio) const
{
    // Gives the index of the next header, or the line count when the section runs to the end of
    // the file.
    qsizetype i = inicio + 1;
    while (i < static_cast<qsizetype>(FLinhas.size()) && FLinhas[i].Tipo != TTipoLinha::Secao)
        ++i;
    return i;
}

qsizetype TArquivoIni::IndiceDaChave(const QString& secao, const QString& chave) const
{
    const qsizetype inicio = IndiceDaSecao(secao);
    if (inicio < 0)
        return -1;
    const qsizetype fim = FimDaSecao(inicio);
    for (qsizetype i = inicio + 1; i < fim; ++i) {
        if (FLinhas[i].Tipo == TTipoLinha::Chave && MesmoNome(FLinhas[i].Nome, chave))
            return i;
    }
    return -1;
}

QString TArquivoIni::ReadString(const QString& secao, const QString& chave, const QString& padrao) const
{
    const qsizetype i = IndiceDaChave(secao, chave);
    return i < 0 ? padrao : FLinhas[i].Valor;
}

qint32 TArquivoIni::ReadInteger(const QString& secao, const QString& chave, qint32 padrao) const
{
    qint32 valor = 0;
    const qsizetype i = IndiceDaChave(secao, chave);
    return i >= 0 && TextoParaInteiro(FLinhas[i].Valor, valor) ? valor : padrao;
}

bool TArquivoIni::ReadBool(const QString& secao, const QString& chave, bool padrao) const
{
    // Any non-zero integer is true: "2" and "-1" read as true, while "abc" falls back to padrao.
    return ReadInteger(secao, chave, padrao ? 1 : 0) != 0;
}

double TArquivoIni::ReadFloat(const QString& secao, const QString& chave, double padrao, QChar separador) const
{
    double valor = 0;
    const qsizetype i = IndiceDaChave(secao, chave);
    return i >= 0 && TextoParaReal(FLinhas[i].Valor, separador, valor) ? valor : padrao;
}

void TArquivoIni::WriteString(const QString& secaoOriginal, const QString& chaveOriginal, const QString& valorOriginal)
{
    const QString secao = Apara(NumaLinha(secaoOriginal));
    const QString chave = Apara(NumaLinha(chaveOriginal));
    const QString valor = NumaLinha(valorOriginal);
    // Names that trim to nothing are ignored, and nothing is written.
    if (secao.isEmpty() || chave.isEmpty())
        return;

    const qsizetype existente = IndiceDaChave(secao, chave);
    if (existente >= 0) {
        TLinha& linha = FLinhas[existente];
        // The stored spelling of the key stays; an unchanged value keeps its line as it was.
        TLinha nova = InterpretaLinha(linha.Nome + u'=' + valor);
        if (nova.Valor != linha.Valor)
            linha = nova;
        return;
    }

    const TLinha nova = InterpretaLinha(chave + u'=' + valor);
    const qsizetype inicio = IndiceDaSecao(secao);
    if (inicio < 0) {
        TLinha cabecalho;
        cabecalho.Tipo = TTipoLinha::Secao;
        cabecalho.Nome = secao;
        cabecalho.Texto = u'[' + secao + u']';
        FLinhas.push_back(cabecalho);
        FLinhas.push_back(nova);
        return;
    }
    // After the section's last key, so blank lines and comments closing the section stay below it.
    qsizetype posicao = inicio + 1;
    const qsizetype fim = FimDaSecao(inicio);
    for (qsizetype i = inicio + 1; i < fim; ++i) {
        if (FLinhas[i].Tipo == TTipoLinha::Chave)
            posicao = i + 1;
    }
    FLinhas.insert(FLinhas.begin() + posicao, nova);
}

void TArquivoIni::WriteInteger(const QString& secao, const QString& chave, qint32 valor)
{
    WriteString(secao, chave, QString::number(valor));
}

void TArquivoIni::WriteBool(const QString& secao, const QString& chave, bool valor)
{
    WriteString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

void TArquivoIni::WriteFloat(const QString& secao, const QString& chave, double valor, QChar separador)
{
    WriteString(secao, chave, RealParaTexto(valor, separador));
}

QStringList TArquivoIni::ReadSections() const
{
    QStringList secoes;
    for (const TLinha& linha : FLinhas) {
        // A repeated section name is listed once, with the spelling of its first header.
        if (linha.Tipo == TTipoLinha::Secao && !secoes.contains(linha.Nome, Qt::CaseInsensitive))
            secoes.append(linha.Nome);
    }
    return secoes;
}

QStringList TArquivoIni::ReadSection(const QString& secao) const
{
    QStringList chaves;
    const qsizetype inicio = IndiceDaSecao(secao);
    if (inicio < 0)
        return chaves;
    const qsizetype fim = FimDaSecao(inicio);
    for (qsizetype i = inicio + 1; i < fim; ++i) {
        // Only the first section with that name is listed, and each key name appears once.
        if (FLinhas[i].Tipo == TTipoLinha::Chave && !chaves.contains(FLinhas[i].Nome, Qt::CaseInsensitive))
            chaves.append(FLinhas[i].Nome);
    }
    return chaves;
}

bool TArquivoIni::SectionExists(const QString& secao) const
{
    return IndiceDaSecao(secao) >= 0;
}

bool TArquivoIni::ValueExists(const QString& secao, const QString& chave) const
{
    return IndiceDaChave(secao, chave) >= 0;
}

void TArquivoIni::EraseSection(const QString& secao)
{
    const qsizetype inicio = IndiceDaSecao(secao);
    if (inicio >= 0)
        FLinhas.erase(FLinhas.begin() + inicio, FLinhas.begin() + FimDaSecao(inicio));
}

void TArquivoIni::DeleteKey(const QString& secao, const QString& chave)
{
    const qsizetype i = IndiceDaChave(secao, chave);
    // Only the first matching key is removed; a duplicate further down the section then becomes
    // the one read.
    if (i >= 0)
        FLinhas.erase(FLinhas.begin() + i);
}

QByteArray TArquivoIni::Conteudo() const
{
    QByteArray bytes;
    for (const TLinha& linha : FLinhas) {
        // Every line, the last one included, ends with CR LF; a file with no lines gives no bytes.
        bytes += CodificaWindows1252(linha.Texto);
        bytes += "\r\n";
    }
    return bytes;
}

bool TArquivoIni::Salva()
{
    if (FArquivo.isEmpty()) {
        FErro = QStringLiteral("no file name");
        return false;
    }
    if (FLeituraFalhou)
        return false;   // FErro still says why the reading failed

    // GravaArquivoInteiro puts its error text into FErro through the reference.
    return GravaArquivoInteiro(FArquivo, Conteudo(), FErro);
}
