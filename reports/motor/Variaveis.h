#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// A report variable, or a category heading when its name begins with a blank (" Balanceamento").
// Valor holds the value as the engine's literal text, exactly as it was given.
struct TVariavelRelatorio
{
    QString Nome;
    QString Valor;
};

// The report's variables in their order: each category heading is followed by its variables, and a
// variable belongs to the heading nearest above it. Variable names are unique and compared exactly
// (case and accents count), after bringing both sides to the same Unicode form so that a name typed
// on another system still matches. Category names are compared with their leading blanks removed,
// so " Dados Adicionais" and "Dados Adicionais" name the same category.
class TVariaveisRelatorio
{
public:
    void Limpa();

    // A name beginning with a blank adds that category heading at the end (once); any other name
    // adds a variable with no value at the end of the list, i.e. under the last heading. A name
    // that is empty or all blanks, or one already present, changes nothing.
    void AdicionaVariavel(const QString& nome);

    // Adds the variable at the end of the category, creating the heading at the end of the list
    // when missing. A variable of that name that already exists keeps its place and takes the value.
    // False for an empty name, a name beginning with a blank, or an empty category.
    bool AdicionaVariavel(const QString& nome, const QString& categoria, const QString& valor);

    // Sets the value; a missing variable is added at the end of the list, so it lands under the
    // heading added last — the report window adds " Dados Adicionais" and then sets its fields.
    // False for an empty name or a name beginning with a blank (a heading carries no value).
    bool DefineValor(const QString& nome, const QString& valor);

    // Names of the variables under the category, in list order; empty for an unknown category.
    QStringList NomesDaCategoria(const QString& categoria) const;

    bool Existe(const QString& nome) const;
    std::optional<QString> Valor(const QString& nome) const;

    // Headings and variables in order, for the template file and the designer's data tree.
    const QList<TVariavelRelatorio>& Itens() const;

private:
    // A heading and the variables under it. Only the first group may have no heading: variables
    // added before any heading. Variables are only ever appended to a group, so a variable's place
    // never moves and lookups stay constant-time however many variables a template declares.
    struct TGrupo
    {
        QString Cabecalho;
        QList<TVariavelRelatorio> Variaveis;
    };
    struct TPosicao
    {
        qsizetype Grupo = 0;
        qsizetype Indice = 0;
    };

    TVariavelRelatorio* Procura(const QString& nome);
    const TVariavelRelatorio* Procura(const QString& nome) const;
    qsizetype GrupoDaCategoria(const QString& categoria) const;
    qsizetype AcrescentaGrupo(const QString& cabecalho);
    void Acrescenta(qsizetype grupo, const QString& nome, const QString& valor);

    QList<TGrupo> FGrupos;
    QHash<QString, TPosicao> FPosicoes;     // variable name, in one Unicode form
    QHash<QString, qsizetype> FCategorias;  // heading without its leading blanks
    mutable QList<TVariavelRelatorio> FItens;
    mutable bool FItensAtuais = true;
};

// A value of the engine's literal syntax: 'text' (inner quotes doubled), a number written with a
// point as decimal separator (-12, 3.25, 1.5e3), or True/False in any case.
using TValorRelatorio = std::variant<QString, double, bool>;

// The literal's value, or nothing for any other text. Surrounding blanks are ignored. Nothing is
// ever evaluated: an expression such as 1+2 or a function call is refused like any other garbage.
std::optional<TValorRelatorio> AvaliaLiteral(const QString& literal);

// The text as a literal: 'Metalúrgica D''Ávila'.
QString CitaTexto(const QString& texto);

// How a value prints in a memo: a text as itself; a number in its shortest exact form with the
// given decimal separator and no exponent (3.5 -> "3,5", 1e3 -> "1000"); a boolean as "Verdadeiro"
// or "Falso".
QString TextoDoValor(const TValorRelatorio& valor, QChar separador = QLatin1Char('.'));

// Most characters a filled memo grows to: references past it stay as written, so a template with
// many references to a long value cannot exhaust the memory.
inline constexpr qsizetype LimiteTextoPreenchido = 1 << 20;

// Replaces each [Nome] with the printed value of the variable. An unknown name stays visible as
// "[Nome]", a "[" without "]" prints as is, and in "[a[Nome]" only the innermost pair is a
// reference. A value that is not a literal prints as its raw text. Values are inserted once and
// never scanned again, so a value holding "[...]" prints literally.
QString PreencheTexto(const QString& memo, const TVariaveisRelatorio& variaveis,
                      QChar separador = QLatin1Char('.'));

// The names of the memo's "[Nome]" references (read as PreencheTexto reads them) that are not among
// the variables, so they would print as written; each once, in the order they appear.
QStringList ReferenciasDesconhecidas(const QString& memo, const TVariaveisRelatorio& variaveis);

// A variable or category name as typed or read, fit to be kept: in one Unicode form (NFC), without
// control characters (the template file could not carry most of them, so the name would change on
// saving) and without the blanks around it. Empty when nothing is left.
QString LimpaNomeVariavel(const QString& nome);

// Why a clean name cannot be the key of an additional field in the station's INI files (the
// ".Dados" file): an "=" inside, a "[" or ";" at the start, or a character windows-1252 cannot hold.
// Empty when it can.
QString MotivoNomeRecusado(const QString& nome);

// For a list of additional fields: one reason per name, empty where the name would come back from
// the ".Dados" file as its own key. Besides MotivoNomeRecusado, a name must be clean (see
// LimpaNomeVariavel) and must not differ from an earlier one in letter case only, which profile
// files do not tell apart.
QStringList MotivosNomesDeCampos(const QStringList& nomes);
