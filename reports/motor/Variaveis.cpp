/*
 * Keeps a report's variables as groups, each a heading and the variables under it. Two hashes make
 * lookups constant-time: one maps the NFC form of each variable name to its group and index, the
 * other maps each heading without its leading blanks to its group. Every change passes through
 * Acrescenta or AcrescentaGrupo, or sets a value directly, and each of these marks the flat list
 * that Itens rebuilds on demand as stale. The file also reads the engine's literal syntax without
 * evaluating anything, prints values, fills "[Nome]" references in memos and checks names against
 * the windows-1252 INI files.
 */
#include "Variaveis.h"

#include "Windows1252.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

const QChar Aspa = QLatin1Char('\'');

bool EhCategoria(const QString& nome)
{
    // A name counts as a heading only by its first character, so " Balanceamento" and "
    // Balanceamento" are both headings.
    return nome.startsWith(QLatin1Char(' '));
}

// Accented names may arrive decomposed from another system's keyboard or file; one form for both.
QString FormaUnica(const QString& nome)
{
    return nome.normalized(QString::NormalizationForm_C);
}

QString SemBrancosIniciais(const QString& categoria)
{
    // Only spaces are stripped, not tabs. NFC is applied after stripping, so both lookup sides end
    // up in the same form.
    qsizetype i = 0;
    while (i < categoria.size() && categoria.at(i) == QLatin1Char(' '))
        ++i;
    return FormaUnica(categoria.mid(i));
}

std::optional<QString> AvaliaTexto(const QString& literal)
{
    // Example: "'a''b'" has size 6 and fim 5. At i=2 the doubled quote is skipped to i=3 and one
    // quote is appended, giving a'b. "'a'b'" is refused.
    if (literal.size() < 2 || !literal.startsWith(Aspa) || !literal.endsWith(Aspa))
        return std::nullopt;
    QString texto;
    texto.reserve(literal.size() - 2);
    const qsizetype fim = literal.size() - 1;
    for (qsizetype i = 1; i < fim; ++i) {
        if (literal.at(i) == Aspa) {
            // a lone quote would end the text before its end: not one literal
            if (i + 1 >= fim || literal.at(i + 1) != Aspa)
                return std::nullopt;
            ++i;
        }
        texto.append(literal.at(i));
    }
    return texto;
}

std::optional<double> AvaliaNumero(const QString& literal)
{
    // a number longer than this is no value a report shows; refusing it keeps printing bounded
    constexpr qsizetype MaiorNumero = 64;
    // Digits are required on both sides of the point, so ".5" and "5." are refused. A three-digit
    // exponent still overflows (1e999), and the checks below refuse that.
    static const QRegularExpression Numero(
        QStringLiteral(R"(\A[-+]?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]{1,3})?\z)"));
    if (literal.size() > MaiorNumero || !Numero.match(literal).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double valor = literal.toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

} // namespace

void TVariaveisRelatorio::Limpa()
{
    FGrupos.clear();
    FPosicoes.clear();
    FCategorias.clear();
    FItens.clear();
    // An empty list is already up to date with no groups.
    FItensAtuais = true;
}

TVariavelRelatorio* TVariaveisRelatorio::Procura(const QString& nome)
{
    const auto p = FPosicoes.constFind(FormaUnica(nome));
    // The pointer points into FGrupos and is only meant for immediate use, before anything else is
    // added.
    return p == FPosicoes.cend() ? nullptr : &FGrupos[p->Grupo].Variaveis[p->Indice];
}

const TVariavelRelatorio* TVariaveisRelatorio::Procura(const QString& nome) const
{
    const auto p = FPosicoes.constFind(FormaUnica(nome));
    return p == FPosicoes.cend() ? nullptr : &FGrupos.at(p->Grupo).Variaveis.at(p->Indice);
}

qsizetype TVariaveisRelatorio::GrupoDaCategoria(const QString& categoria) const
{
    // Returns -1 for a heading not yet present.
    return FCategorias.value(SemBrancosIniciais(categoria), -1);
}

qsizetype TVariaveisRelatorio::AcrescentaGrupo(const QString& cabecalho)
{
    // The heading is stored as given, with its blank, for Itens. The hash key drops the blanks.
    FGrupos.append({cabecalho, {}});
    // The headless first group is never registered as a category.
    if (!cabecalho.isEmpty())
        FCategorias.insert(SemBrancosIniciais(cabecalho), FGrupos.size() - 1);
    FItensAtuais = false;
    return FGrupos.size() - 1;
}

void TVariaveisRelatorio::Acrescenta(qsizetype grupo, const QString& nome, const QString& valor)
{
    // A negative group means the last group. When there are no groups yet, a headless one is
    // created so that variables added before any heading have a place.
    if (grupo < 0)
        grupo = FGrupos.isEmpty() ? AcrescentaGrupo(QString()) : FGrupos.size() - 1;
    QList<TVariavelRelatorio>& variaveis = FGrupos[grupo].Variaveis;
    const QString forma = FormaUnica(nome);
    variaveis.append({forma, valor});
    // insert would overwrite an existing key, so every caller checks Procura first and each name
    // is stored once.
    FPosicoes.insert(forma, {grupo, variaveis.size() - 1});
    FItensAtuais = false;
}

const QList<TVariavelRelatorio>& TVariaveisRelatorio::Itens() const
{
    // Rebuilt lazily; the mutable members allow this from a const method.
    if (!FItensAtuais) {
        FItens.clear();
        for (const TGrupo& g : FGrupos) {
            if (!g.Cabecalho.isEmpty())
                FItens.append({g.Cabecalho, QString()});
            FItens.append(g.Variaveis);
        }
        FItensAtuais = true;
    }
    return FItens;
}

void TVariaveisRelatorio::AdicionaVariavel(const QString& nome)
{
    if (nome.trimmed().isEmpty())
        return;
    if (EhCategoria(nome)) {
        // Adding an existing category is a no-op. Its heading keeps its first spelling.
        if (GrupoDaCategoria(nome) < 0)
            AcrescentaGrupo(FormaUnica(nome));
        return;
    }
    if (!Procura(nome))
        Acrescenta(-1, nome, QString());
}

bool TVariaveisRelatorio::AdicionaVariavel(const QString& nome, const QString& categoria,
                                           const QString& valor)
{
    // A category made of blanks alone counts as empty here.
    if (nome.isEmpty() || EhCategoria(nome) || SemBrancosIniciais(categoria).isEmpty())
        return false;
    if (TVariavelRelatorio* existente = Procura(nome)) {
        existente->Valor = valor;
        FItensAtuais = false;
        return true;
    }
    qsizetype grupo = GrupoDaCategoria(categoria);
    if (grupo < 0)
        grupo = AcrescentaGrupo(QLatin1Char(' ') + SemBrancosIniciais(categoria));
    Acrescenta(grupo, nome, valor);
    return true;
}

bool TVariaveisRelatorio::DefineValor(const QString& nome, const QString& valor)
{
    if (nome.isEmpty() || EhCategoria(nome))
        return false;
    if (TVariavelRelatorio* existente = Procura(nome)) {
        existente->Valor = valor;
        FItensAtuais = false;
    } else {
        Acrescenta(-1, nome, valor);
    }
    return true;
}

QStringList TVariaveisRelatorio::NomesDaCategoria(const QString& categoria) const
{
    QStringList nomes;
    const qsizetype grupo = GrupoDaCategoria(categoria);
    if (grupo < 0)
        return nomes;
    for (const TVariavelRelatorio& v : FGrupos.at(grupo).Variaveis)
        nomes.append(v.Nome);
    return nomes;
}

bool TVariaveisRelatorio::Existe(const QString& nome) const
{
    return !EhCategoria(nome) && Procura(nome);
}

std::optional<QString> TVariaveisRelatorio::Valor(const QString& nome) const
{
    if (EhCategoria(nome))
        return std::nullopt;
    const TVariavelRelatorio* v = Procura(nome);
    if (!v)
        return std::nullopt;
    return v->Valor;
}

std::optional<TValorRelatorio> AvaliaLiteral(const QString& literal)
{
    const QString limpo = literal.trimmed();
    if (limpo.startsWith(Aspa)) {
        if (auto texto = AvaliaTexto(limpo))
            return TValorRelatorio(*texto);
        return std::nullopt;
    }
    if (limpo.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return TValorRelatorio(true);
    if (limpo.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return TValorRelatorio(false);
    if (auto numero = AvaliaNumero(limpo))
        return TValorRelatorio(*numero);
    return std::nullopt;
}

QString CitaTexto(const QString& texto)
{
    QString citado = texto;
    citado.replace(Aspa, QStringLiteral("''"));
    return Aspa + citado + Aspa;
}

QString TextoDoValor(const TValorRelatorio& valor, QChar separador)
{
    if (const auto* texto = std::get_if<QString>(&valor))
        return *texto;
    if (const auto* booleano = std::get_if<bool>(&valor))
        return *booleano ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    double numero = std::get<double>(valor);
    // -0 compares equal to 0, so assigning 0 drops the sign.
    if (numero == 0)
        numero = 0; // "-0" prints as "0"
    // Shortest round-trip digits in fixed notation: 0.1 prints "0.1", not "0.1000000000000000055".
    QString impresso = QString::number(numero, 'f', QLocale::FloatingPointShortest);
    impresso.replace(QLatin1Char('.'), separador);
    return impresso;
}

QString PreencheTexto(const QString& memo, const TVariaveisRelatorio& variaveis, QChar separador)
{
    QString preenchido;
    preenchido.reserve(memo.size());
    qsizetype i = 0;
    while (i < memo.size()) {
        // Trace of "[a[x]" with x defined: abre 0 and the scan stops at the "[" at 2, so "[" is
        // copied and i becomes 1. Then "a" is copied, and "[x]" is replaced.
        const qsizetype abre = memo.indexOf(QLatin1Char('['), i);
        if (abre < 0) {
            preenchido.append(QStringView(memo).mid(i));
            break;
        }
        preenchido.append(QStringView(memo).mid(i, abre - i));
        qsizetype fecha = abre + 1;
        while (fecha < memo.size() && memo.at(fecha) != QLatin1Char(']') && memo.at(fecha) != QLatin1Char('['))
            ++fecha;
        if (fecha >= memo.size() || memo.at(fecha) == QLatin1Char('[')) {
            // no reference starts here; a later "[" may still open one
            preenchido.append(QLatin1Char('['));
            i = abre + 1;
            continue;
        }
        const QStringView referencia = QStringView(memo).mid(abre, fecha - abre + 1);
        // The name between brackets is looked up exactly, blanks included, so "[ x]" does not
        // match "x".
        const auto valor = variaveis.Valor(referencia.mid(1, referencia.size() - 2).toString());
        QString impresso;
        if (!valor) {
            impresso = referencia.toString();
        } else {
            const auto literal = AvaliaLiteral(*valor);
            // A quoted value "'12,5 g'" prints as 12,5 g. A value "3.5" with separator ',' prints
            // "3,5". Anything unparsable prints raw.
            impresso = literal ? TextoDoValor(*literal, separador) : *valor;
        }
        // Once the text would pass the limit, every later reference stays as written, so growth
        // beyond the limit is bounded by reference lengths.
        if (preenchido.size() + impresso.size() > LimiteTextoPreenchido)
            impresso = referencia.toString();
        preenchido.append(impresso);
        i = fecha + 1;
    }
    return preenchido;
}

QStringList ReferenciasDesconhecidas(const QString& memo, const TVariaveisRelatorio& variaveis)
{
    QStringList desconhecidas;
    qsizetype i = 0;
    while ((i = memo.indexOf(QLatin1Char('['), i)) >= 0) {
        qsizetype fecha = i + 1;
        while (fecha < memo.size() && memo.at(fecha) != QLatin1Char(']') && memo.at(fecha) != QLatin1Char('['))
            ++fecha;
        // An unclosed "[" ends the scan, matching PreencheTexto, which prints the rest as is.
        if (fecha >= memo.size())
            break;
        if (memo.at(fecha) == QLatin1Char('[')) {
            // Restart at the inner "[", so only the innermost pair is read as a reference.
            i = fecha;
            continue;
        }
        const QString nome = memo.mid(i + 1, fecha - i - 1);
        // The duplicate check is a linear search, which keeps the first-appearance order.
        if (!variaveis.Existe(nome) && !desconhecidas.contains(nome))
            desconhecidas.append(nome);
        i = fecha + 1;
    }
    return desconhecidas;
}

QString LimpaNomeVariavel(const QString& nome)
{
    const QString normal = FormaUnica(nome);
    QString limpo;
    limpo.reserve(normal.size());
    for (qsizetype i = 0; i < normal.size(); ++i) {
        const QChar c = normal.at(i);
        // A surrogate pair is kept whole. Lone surrogates, control characters and noncharacters
        // are dropped.
        if (c.isHighSurrogate() && i + 1 < normal.size() && normal.at(i + 1).isLowSurrogate()) {
            limpo += c;
            limpo += normal.at(++i);
        } else if (!c.isSurrogate() && c.category() != QChar::Other_Control && !c.isNonCharacter()) {
            limpo += c;
        }
    }
    // Trimming comes after filtering, so blanks left exposed by removed control characters are
    // trimmed too.
    return limpo.trimmed();
}

QString MotivoNomeRecusado(const QString& nome)
{
    if (nome.contains(u'='))
        return QStringLiteral("o nome não pode conter \"=\"");
    // Only "[" and ";" at the start are refused, along with "=" anywhere.
    if (nome.startsWith(u'[') || nome.startsWith(u';'))
        return QStringLiteral("o nome não pode começar com \"%1\"").arg(nome.front());
    // The station's INI files are windows-1252: any other character would come back as "?".
    for (const uint c : nome.toUcs4()) {
        // Each code point is wrapped back into a one-character string and round-tripped through
        // windows-1252. Any change in the round trip means the character would be lost.
        const QString caractere = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (DecodificaWindows1252(CodificaWindows1252(caractere)) != caractere)
            return QStringLiteral("o caractere \"%1\" não pode ser gravado nos arquivos de dados").arg(caractere);
    }
    return QString();
}

QStringList MotivosNomesDeCampos(const QStringList& nomes)
{
    QStringList motivos;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString& nome = nomes.at(i);
        // A name differing from its cleaned form (trailing blank, control character, decomposed
        // accent) is refused before the INI checks.
        QString motivo = nome.isEmpty() || LimpaNomeVariavel(nome) != nome
                             ? QStringLiteral("o nome tem brancos nas pontas ou caracteres de controle")
                             : MotivoNomeRecusado(nome);
        // Earlier names are compared only while no reason has been found yet. An exact repeat is
        // reported as repeated, and a case-only difference names the earlier spelling.
        for (qsizetype j = 0; motivo.isEmpty() && j < i; ++j) {
            if (nomes.at(j) == nome)
                motivo = QStringLiteral("o nome se repete");
            else if (QString::compare(nomes.at(j), nome, Qt::CaseInsensitive) == 0)
                motivo = QStringLiteral("difere de \"%1\" só em maiúsculas e minúsculas, que os arquivos de dados "
                                        "não distinguem").arg(nomes.at(j));
        }
        motivos << motivo;
    }
    return motivos;
}
