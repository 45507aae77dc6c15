/*
 * Turns a report template (variables, named text styles, pages and their objects) into XML bytes
 * and back. Writing starts at EscreveModelo, which walks pages and objects and has the Escreve
 * helpers emit one element per object, using the name tables to turn enum values into attribute
 * words. Reading starts at LeModelo: TLeitor walks the token stream into a fresh model and copies
 * it out only on success. TAtributos checks each element's attributes against ranges and formats
 * and keeps the first problem as the refusal reason, while unknown elements and attributes become
 * warnings capped by TAvisos. AbreModelo and GravaModelo add the file side: size checks before
 * reading, and a read-back of the written bytes before anything is saved.
 */
#include "ArquivoModelo.h"

#include "FiguraEmbutida.h"
#include "GravaArquivo.h"
#include "Variaveis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

using namespace ArquivoModelo;

namespace {

// Geometry beyond a few metres (LimiteCoordenada) is no report layout but a hostile or damaged file;
// refusing it keeps the painter and the designer's scene far from integer overflow.
constexpr int MinimoPapel = 100;          // 1 cm
// Margins are in the same unit as MinimoPapel, where 100 is 1 cm, so Pagina accepts each margin
// from 0 up to one metre.
constexpr int LimiteMargem = 10000;
// LeEstiloTexto accepts font sizes from 1 to this value.
constexpr int LimiteFonte = 500;          // points
constexpr int LimiteEspessura = 500;      // 5 cm

// EscreveModelo writes this root name and TLeitor::Raiz checks it first; a file with any other
// root element is refused as no template.
const char* const ElementoRaiz = "modelo-relatorio";

// The whitespace XML allows between base64's characters.
bool EspacoXml(char c)
{
    // Used to strip line breaks from embedded base64 in FiguraEmbutida; LeModelo's emptiness test
    // also counts vertical tab and form feed as blank.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Pairs an enum value with its word in the file. Each table below serves NomeDe when writing and
// TAtributos::Enum when reading, so one entry makes a word both written and accepted.
template <typename E>
struct TNomeEnum
{
    E Valor;
    const char* Nome;
};

// Words for a page's "papel" attribute; only ppPersonalizado also carries largura and altura.
const TNomeEnum<TPapel> NomesPapel[] = {
    {TPapel::ppA4, "A4"}, {TPapel::ppA5, "A5"}, {TPapel::ppCarta, "Carta"},
    {TPapel::ppPersonalizado, "Personalizado"}};
const TNomeEnum<TAlinhamentoH> NomesAlinhamentoH[] = {
    {TAlinhamentoH::ahEsquerda, "esquerda"}, {TAlinhamentoH::ahCentro, "centro"},
    {TAlinhamentoH::ahDireita, "direita"}, {TAlinhamentoH::ahJustificado, "justificado"}};
const TNomeEnum<TAlinhamentoV> NomesAlinhamentoV[] = {
    {TAlinhamentoV::avTopo, "topo"}, {TAlinhamentoV::avCentro, "centro"},
    {TAlinhamentoV::avBase, "base"}};
const TNomeEnum<TAjusteFigura> NomesAjuste[] = {
    {TAjusteFigura::afAutomatico, "automatico"},
    {TAjusteFigura::afEsticadoProporcional, "esticado"}};
// These words are also the element names of objects: Pagina matches each child element's name
// against this table to pick the object's type.
const TNomeEnum<TTipoObjeto> NomesTipo[] = {
    {TTipoObjeto::otMemo, "memo"}, {TTipoObjeto::otFigura, "figura"},
    {TTipoObjeto::otLinha, "linha"}, {TTipoObjeto::otRetangulo, "retangulo"},
    {TTipoObjeto::otGraficoPolar, "grafico-polar"}};
// Read through Enum in Objeto; EscreveMolduraEFundo writes the same two words directly rather than
// through this table.
const TNomeEnum<bool> NomesMoldura[] = {{false, "nenhuma"}, {true, "todas"}};

// Linear search over the table. A value with no entry yields an empty string, which Enum on
// reading matches against no name and so refuses as unknown.
template <typename E, std::size_t N>
QString NomeDe(const TNomeEnum<E> (&tabela)[N], E valor)
{
    for (const auto& t : tabela)
        if (t.Valor == valor)
            return QString::fromLatin1(t.Nome);
    return QString();
}

// A valid colour becomes upper-case "#RRGGBB" with any alpha dropped, e.g. pure red gives
// "#FF0000"; an invalid colour becomes empty, which on reading only the fill attribute accepts.
QString Cor(const QColor& cor)
{
    return cor.isValid() ? cor.name(QColor::HexRgb).toUpper() : QString();
}

// "1" and "0" are the only two values TAtributos::Booleano accepts.
QString Bool(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// ---- writing ----

// XML 1.0 cannot carry most control characters at all, and a reader turns a raw carriage return
// into a line feed. Dropping the former keeps every saved file readable; the latter travel as
// character references so texts come back exactly.
QString TextoXml(const QString& texto)
{
    QString limpo;
    limpo.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // A high surrogate directly followed by a low one is a valid pair and is copied whole; a
        // surrogate of either kind on its own falls into the next branch and is dropped.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            limpo += c;
            limpo += texto[++i];
        } else if (c.isSurrogate() || (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                   || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            // Tab, line feed and carriage return are the only control characters kept;
            // EscreveElementoTexto then turns each carriage return into a reference.
            continue;
        } else {
            limpo += c;
        }
    }
    return limpo;
}

void EscreveElementoTexto(QXmlStreamWriter& x, const QString& nome, const QString& texto)
{
    x.writeStartElement(nome);
    // Splitting on carriage return and writing a reference between the pieces: "a\r\nb" becomes
    // ["a", "\nb"] and is written as "a", &#13;, "\nb". Empty pieces are skipped, so a lone "\r"
    // yields only the reference.
    const QStringList partes = TextoXml(texto).split(u'\r');
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (i > 0)
            x.writeEntityReference(QStringLiteral("#13"));
        if (!partes[i].isEmpty())
            x.writeCharacters(partes[i]);
    }
    x.writeEndElement();
}

// Attributes common to every object type. grupo and visivel-se are left out when empty, and Objeto
// reads them back with an empty default, so they still round-trip.
void EscreveGeometria(QXmlStreamWriter& x, const TObjetoRelatorio& o)
{
    x.writeAttribute(QStringLiteral("nome"), TextoXml(o.Nome));
    x.writeAttribute(QStringLiteral("x"), QString::number(o.Geometria.x()));
    x.writeAttribute(QStringLiteral("y"), QString::number(o.Geometria.y()));
    x.writeAttribute(QStringLiteral("largura"), QString::number(o.Geometria.width()));
    x.writeAttribute(QStringLiteral("altura"), QString::number(o.Geometria.height()));
    if (!o.Grupo.isEmpty())
        x.writeAttribute(QStringLiteral("grupo"), TextoXml(o.Grupo));
    if (!o.VisivelSe.isEmpty())
        x.writeAttribute(QStringLiteral("visivel-se"), TextoXml(o.VisivelSe));
}

// Shared by named styles and memos; LeEstiloTexto reads back the same attribute set.
void EscreveEstiloTexto(QXmlStreamWriter& x, const TEstiloTexto& e)
{
    x.writeAttribute(QStringLiteral("fonte"), TextoXml(e.Fonte));
    x.writeAttribute(QStringLiteral("tamanho-fonte"), QString::number(e.TamanhoFonte));
    x.writeAttribute(QStringLiteral("negrito"), Bool(e.Negrito));
    x.writeAttribute(QStringLiteral("italico"), Bool(e.Italico));
    x.writeAttribute(QStringLiteral("cor"), Cor(e.CorTexto));
    x.writeAttribute(QStringLiteral("alinhamento-horizontal"), NomeDe(NomesAlinhamentoH, e.AlinhamentoH));
    x.writeAttribute(QStringLiteral("alinhamento-vertical"), NomeDe(NomesAlinhamentoV, e.AlinhamentoV));
    x.writeAttribute(QStringLiteral("quebra-linha"), Bool(e.QuebraLinha));
}

// Frame and fill attributes of memos and rectangles; the molduraEFundo lambda in Objeto reads them
// back.
void EscreveMolduraEFundo(QXmlStreamWriter& x, const TObjetoRelatorio& o)
{
    x.writeAttribute(QStringLiteral("moldura"), o.Moldura.Visivel ? QStringLiteral("todas") : QStringLiteral("nenhuma"));
    x.writeAttribute(QStringLiteral("moldura-largura"), QString::number(o.Moldura.Largura));
    x.writeAttribute(QStringLiteral("moldura-cor"), Cor(o.Moldura.Cor));
    x.writeAttribute(QStringLiteral("preenchimento"), Cor(o.Preenchimento));
}

// The element takes its name from NomesTipo, then geometry, then the type's own attributes. A line
// reuses Moldura.Largura and Moldura.Cor under the names espessura and cor. A memo's text travels
// as a child element so it can keep its line breaks.
void EscreveObjeto(QXmlStreamWriter& x, const TObjetoRelatorio& o)
{
    x.writeStartElement(NomeDe(NomesTipo, o.Tipo));
    EscreveGeometria(x, o);
    switch (o.Tipo) {
    case TTipoObjeto::otMemo:
        if (!o.NomeEstilo.isEmpty())
            x.writeAttribute(QStringLiteral("estilo"), TextoXml(o.NomeEstilo));
        EscreveEstiloTexto(x, o.Estilo);
        EscreveMolduraEFundo(x, o);
        EscreveElementoTexto(x, QStringLiteral("texto"), o.Texto);
        break;
    case TTipoObjeto::otFigura:
        x.writeAttribute(QStringLiteral("ajuste"), NomeDe(NomesAjuste, o.Ajuste));
        x.writeAttribute(QStringLiteral("arquivo"), TextoXml(o.ArquivoFigura));
        if (!o.FiguraPng.isEmpty())
            x.writeTextElement(QStringLiteral("png"), QString::fromLatin1(o.FiguraPng.toBase64()));
        break;
    case TTipoObjeto::otLinha:
        x.writeAttribute(QStringLiteral("espessura"), QString::number(o.Moldura.Largura));
        x.writeAttribute(QStringLiteral("cor"), Cor(o.Moldura.Cor));
        break;
    case TTipoObjeto::otRetangulo:
        EscreveMolduraEFundo(x, o);
        break;
    case TTipoObjeto::otGraficoPolar:
        // Written as a number; Objeto accepts only 1 or 2 here.
        x.writeAttribute(QStringLiteral("plano"), QString::number(o.Plano));
        x.writeAttribute(QStringLiteral("angulo-inicial"), TextoXml(o.VarAnguloInicial));
        x.writeAttribute(QStringLiteral("peso-inicial"), TextoXml(o.VarPesoInicial));
        x.writeAttribute(QStringLiteral("angulo-final"), TextoXml(o.VarAnguloFinal));
        x.writeAttribute(QStringLiteral("peso-final"), TextoXml(o.VarPesoFinal));
        break;
    }
    x.writeEndElement();
}

// ---- reading ----

// A file of thousands of unknown elements would otherwise grow a warning for each of them.
class TAvisos
{
public:
    // Keeps at most MaximoAvisos entries and only counts the rest, so memory stays bounded
    // whatever the file holds.
    TAvisos& operator<<(const QString& aviso)
    {
        if (FLista.size() < MaximoAvisos)
            FLista << aviso;
        else
            ++FOmitidos;
        return *this;
    }

    QStringList Lista() const
    {
        // One summary line is appended for the dropped ones, e.g. with 5 beyond the cap the list
        // ends in "mais 5 avisos omitidos".
        QStringList lista = FLista;
        if (FOmitidos > 0)
            lista << QStringLiteral("mais %1 avisos omitidos").arg(FOmitidos);
        return lista;
    }

private:
    QStringList FLista;
    qsizetype FOmitidos = 0;
};

// Reads one element's attributes; every attribute asked for is marked known, the rest become
// warnings in Fim(). The first bad value stops the whole read.
class TAtributos
{
public:
    // The attributes are copied here, but Erro and Fim ask the reader for the line and element
    // name, so every read and the call to Fim must happen while the reader still stands on this
    // element's start. The object holds references to the reader and to the reason string and must
    // not outlive them.
    TAtributos(const QXmlStreamReader& r, QString& motivo) : FR(r), FAtr(r.attributes()), FMotivo(motivo) {}

    // Returns the raw value or the default; an attribute asked for counts as known even when it is
    // absent.
    QString Texto(const char* nome, const QString& padrao = QString())
    {
        const QString* v = Valor(nome);
        return v ? *v : padrao;
    }

    // A missing value or one of only spaces sets the reason, but the raw value is still returned,
    // e.g. " " comes back as " "; callers check Falhou before relying on it.
    QString Obrigatorio(const char* nome)
    {
        const QString* v = Valor(nome);
        if (!v || v->trimmed().isEmpty())
            Erro(QStringLiteral("falta o atributo \"%1\"").arg(QLatin1String(nome)));
        return v ? *v : QString();
    }

    // Absent gives the default with no error. Present but not an integer, or outside [minimo,
    // maximo], sets the reason and also gives the default: tamanho-fonte "600" against LimiteFonte
    // 500 is refused, and so are "12px" and "".
    int Inteiro(const char* nome, int minimo, int maximo, int padrao)
    {
        const QString* v = Valor(nome);
        if (!v)
            return padrao;
        bool ok = false;
        const int n = v->toInt(&ok);
        if (!ok || n < minimo || n > maximo) {
            Erro(QStringLiteral("valor \"%1\" do atributo \"%2\" fora do intervalo de %3 a %4")
                     .arg(v->left(40), QLatin1String(nome)).arg(minimo).arg(maximo));
            return padrao;
        }
        return n;
    }

    // Only "0" and "1" are accepted; any other value sets the reason and yields false.
    bool Booleano(const char* nome, bool padrao)
    {
        const QString* v = Valor(nome);
        if (!v)
            return padrao;
        if (*v != QLatin1String("0") && *v != QLatin1String("1"))
            Erro(QStringLiteral("valor \"%1\" do atributo \"%2\" não é 0 nem 1").arg(v->left(40), QLatin1String(nome)));
        return *v == QLatin1String("1");
    }

    // An empty value is the invalid colour (no fill) where vazioPermitido.
    QColor Cor(const char* nome, const QColor& padrao, bool vazioPermitido = false)
    {
        const QString* v = Valor(nome);
        if (!v)
            return padrao;
        if (v->isEmpty() && vazioPermitido)
            return QColor();
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(*v).hasMatch()) {
            Erro(QStringLiteral("cor \"%1\" do atributo \"%2\" não está no formato #RRGGBB").arg(v->left(40), QLatin1String(nome)));
            return padrao;
        }
        return QColor(*v);
    }

    // Comparison is exact and case-sensitive: papel "A4" matches, "a4" sets the reason and yields
    // the default.
    template <typename E, std::size_t N>
    E Enum(const char* nome, const TNomeEnum<E> (&tabela)[N], E padrao)
    {
        const QString* v = Valor(nome);
        if (!v)
            return padrao;
        for (const auto& t : tabela)
            if (*v == QLatin1String(t.Nome))
                return t.Valor;
        Erro(QStringLiteral("valor \"%1\" desconhecido no atributo \"%2\"").arg(v->left(40), QLatin1String(nome)));
        return padrao;
    }

    // Call after all of the element's reads: a name counts as known only once asked for. Matching
    // uses the qualified name, so a prefixed attribute is reported unless it was asked for with
    // its prefix.
    void Fim(TAvisos& avisos)
    {
        for (const QXmlStreamAttribute& a : FAtr)
            if (!FUsados.contains(a.qualifiedName().toString()))
                avisos << QStringLiteral("linha %1: atributo \"%2\" de <%3> desconhecido, ignorado")
                              .arg(FR.lineNumber()).arg(a.qualifiedName().toString(), FR.name().toString());
    }

private:
    // The name is marked used before the search, so an absent attribute that was asked for is not
    // reported by Fim either. The pointer refers to FCache, which the next call overwrites; every
    // caller copies the value before reading another attribute.
    const QString* Valor(const char* nome)
    {
        const QString n = QLatin1String(nome);
        FUsados.insert(n);
        for (const QXmlStreamAttribute& a : FAtr)
            if (a.qualifiedName() == n) {
                FCache = a.value().toString();
                return &FCache;
            }
        return nullptr;
    }

    // Only the first problem is kept, so the reason names the earliest fault. FMotivo is TLeitor's
    // own reason string, so the reader's Falhou sees it at once.
    void Erro(const QString& texto)
    {
        if (FMotivo.isEmpty())
            FMotivo = QStringLiteral("linha %1, <%2>: %3").arg(FR.lineNumber()).arg(FR.name().toString(), texto);
    }

    const QXmlStreamReader& FR;
    QXmlStreamAttributes FAtr;
    QString& FMotivo;
    QSet<QString> FUsados;
    QString FCache;
};

// Font, size, colour and alignments fall back to e's current values; negrito and italico fall back
// to false and quebra-linha to true whatever e held, so a missing attribute resets those three.
void LeEstiloTexto(TAtributos& a, TEstiloTexto& e)
{
    e.Fonte = a.Texto("fonte", e.Fonte);
    e.TamanhoFonte = a.Inteiro("tamanho-fonte", 1, LimiteFonte, e.TamanhoFonte);
    e.Negrito = a.Booleano("negrito", false);
    e.Italico = a.Booleano("italico", false);
    e.CorTexto = a.Cor("cor", e.CorTexto);
    e.AlinhamentoH = a.Enum("alinhamento-horizontal", NomesAlinhamentoH, e.AlinhamentoH);
    e.AlinhamentoV = a.Enum("alinhamento-vertical", NomesAlinhamentoV, e.AlinhamentoV);
    e.QuebraLinha = a.Booleano("quebra-linha", true);
}

// A single pass over one file. The first reason in FMotivo, or an error of the XML reader, makes
// Falhou true and every reading loop stops. FNomes, FEstilos and FObjetos span the whole file, so
// a new reader is needed for each parse.
class TLeitor
{
public:
    // textos: the pictures' texts SeparaTextosFiguras cut out of bytes, if it did.
    explicit TLeitor(const QByteArray& bytes, QList<QByteArrayView> textos = {})
        : FR(bytes)
        , FTextos(std::move(textos))
    {
    }

    bool Le(TModeloRelatorio& modelo, QString& motivo, QStringList& avisos);
    // The XML itself was refused, not what it says.
    bool ErroDeXml() const { return FR.hasError(); }

private:
    bool Raiz(TModeloRelatorio& m);
    void Variaveis(TModeloRelatorio& m);
    void Estilos(TModeloRelatorio& m);
    void Pagina(TModeloRelatorio& m);
    void Objeto(TPaginaRelatorio& p, TTipoObjeto tipo);
    bool FiguraEmbutida(TObjetoRelatorio& o);
    bool Nome(const QString& nome);
    void Desconhecido();
    // True both for a refusal of the content and for an error of the XML reader itself.
    bool Falhou() const { return !FMotivo.isEmpty() || FR.hasError(); }
    void Erro(const QString& texto)
    {
        if (FMotivo.isEmpty())
            FMotivo = QStringLiteral("linha %1: %2").arg(FR.lineNumber()).arg(texto);
    }

    QXmlStreamReader FR;
    QList<QByteArrayView> FTextos;
    QString FMotivo;
    TAvisos FAvisos;
    // Page names and object names share this set, so no page and object anywhere in the file may
    // have the same name.
    QSet<QString> FNomes;
    QSet<QString> FEstilos;
    // Counts objects over all pages, so MaximoObjetos limits the whole template rather than one
    // page.
    int FObjetos = 0;
};

void TLeitor::Desconhecido()
{
    FAvisos << QStringLiteral("linha %1: elemento <%2> desconhecido, ignorado").arg(FR.lineNumber()).arg(FR.name().toString());
    // Skipping consumes the element with all its children, so nothing inside an unknown element is
    // ever interpreted.
    FR.skipCurrentElement();
}

bool TLeitor::Nome(const QString& nome)
{
    // Callers test Falhou first and Obrigatorio already refused a blank name, so this branch
    // returns false without adding a reason.
    if (nome.isEmpty())
        return false;
    if (FNomes.contains(nome)) {
        // Any repeated name refuses the file, e.g. two objects called "Titulo" on different pages.
        Erro(QStringLiteral("o nome \"%1\" aparece em mais de um objeto").arg(nome.left(60)));
        return false;
    }
    FNomes.insert(nome);
    return true;
}

bool TLeitor::Le(TModeloRelatorio& modelo, QString& motivo, QStringList& avisos)
{
    // Built in a local model: the caller's modelo and avisos are changed only when the whole file
    // is accepted.
    TModeloRelatorio m;
    bool achouRaiz = false;
    while (!Falhou() && !FR.atEnd()) {
        switch (FR.readNext()) {
        case QXmlStreamReader::DTD:
            // Entity declarations are the one way an XML file can make its reader fetch other files
            // or multiply itself in memory; a template never needs them.
            Erro(QStringLiteral("o arquivo declara um DOCTYPE, que modelos não admitem"));
            break;
        case QXmlStreamReader::EntityReference:
            Erro(QStringLiteral("referência a entidade não admitida"));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            FAvisos << QStringLiteral("linha %1: instrução de processamento ignorada").arg(FR.lineNumber());
            break;
        case QXmlStreamReader::StartElement:
            // Any second top-level element after the root is refused.
            if (achouRaiz)
                Erro(QStringLiteral("conteúdo após o fim do modelo"));
            else
                achouRaiz = Raiz(m);
            break;
        default: break;
        }
    }
    // An error of the XML reader becomes a reason only when no content error came first.
    if (FR.hasError() && FMotivo.isEmpty()) {
        FMotivo = FR.error() == QXmlStreamReader::PrematureEndOfDocumentError
                      ? QStringLiteral("o arquivo está incompleto (termina antes do fim do modelo)")
                      : QStringLiteral("o conteúdo não é XML válido (linha %1, coluna %2)")
                            .arg(FR.lineNumber()).arg(FR.columnNumber());
    }
    // No start element at all, e.g. a file holding only a declaration or comments.
    if (FMotivo.isEmpty() && !achouRaiz)
        FMotivo = QStringLiteral("o arquivo está vazio ou não contém um modelo");
    if (!FMotivo.isEmpty()) {
        motivo = FMotivo;
        return false;
    }
    modelo = m;
    avisos = FAvisos.Lista();
    return true;
}

bool TLeitor::Raiz(TModeloRelatorio& m)
{
    // Any other root name refuses the file before its attributes are looked at.
    if (FR.name() != QLatin1String(ElementoRaiz)) {
        Erro(QStringLiteral("não é um modelo de relatório (elemento raiz <%1>)").arg(FR.name().left(40).toString()));
        return false;
    }
    TAtributos a(FR, FMotivo);
    const QString versao = a.Texto("versao");
    // The text must equal the number exactly: "1.0" for version 1, or a missing attribute (empty),
    // are both refused.
    if (versao != QString::number(VersaoFormato)) {
        Erro(QStringLiteral("versão de formato \"%1\" não suportada (este programa lê a versão %2)")
                 .arg(versao.left(20)).arg(VersaoFormato));
        return false;
    }
    m.Nome = a.Texto("nome");
    a.Fim(FAvisos);
    // Sections may come in any order and repeat; a repeated variaveis or estilos appends to the
    // same list, and each pagina adds a page.
    while (!Falhou() && FR.readNextStartElement()) {
        if (FR.name() == QLatin1String("variaveis"))
            Variaveis(m);
        else if (FR.name() == QLatin1String("estilos"))
            Estilos(m);
        else if (FR.name() == QLatin1String("pagina"))
            Pagina(m);
        else
            Desconhecido();
    }
    // true means a template root was found; failures inside the sections are still seen by Le
    // through FMotivo.
    return true;
}

void TLeitor::Variaveis(TModeloRelatorio& m)
{
    while (!Falhou() && FR.readNextStartElement()) {
        if (FR.name() != QLatin1String("variavel")) {
            Desconhecido();
            continue;
        }
        // Checked before each new declaration, so MaximoVariaveis is the most accepted and one
        // more refuses the whole file.
        if (m.Variaveis.size() >= MaximoVariaveis) {
            Erro(QStringLiteral("mais de %1 variáveis").arg(MaximoVariaveis));
            return;
        }
        TAtributos a(FR, FMotivo);
        TDeclaracaoVariavel v;
        // Kept before skipping, because skipCurrentElement moves the reader past the element and
        // its line.
        const qint64 linha = FR.lineNumber();
        v.Categoria = LimpaNomeVariavel(a.Texto("categoria"));
        v.Nome = LimpaNomeVariavel(a.Texto("nome"));
        v.Valor = a.Texto("valor");
        a.Fim(FAvisos);
        // Moves to the element's end so readNextStartElement continues with the next sibling.
        FR.skipCurrentElement();
        // Files written before names were cleaned may hold a name the writer emptied; the rest of
        // the template is still good.
        if (v.Nome.isEmpty()) {
            FAvisos << QStringLiteral("linha %1: variável sem nome, ignorada").arg(linha);
            continue;
        }
        m.Variaveis << v;
    }
}

// Style names are tracked in FEstilos, apart from page and object names, so a style may share a
// name with an object.
void TLeitor::Estilos(TModeloRelatorio& m)
{
    while (!Falhou() && FR.readNextStartElement()) {
        if (FR.name() != QLatin1String("estilo")) {
            Desconhecido();
            continue;
        }
        if (m.Estilos.size() >= MaximoEstilos) {
            Erro(QStringLiteral("mais de %1 estilos").arg(MaximoEstilos));
            return;
        }
        TAtributos a(FR, FMotivo);
        TEstiloNomeado e;
        e.Nome = a.Obrigatorio("nome");
        LeEstiloTexto(a, e.Estilo);
        a.Fim(FAvisos);
        // Leaving without skipping is harmless: once Falhou is true no loop reads further.
        if (Falhou())
            return;
        if (FEstilos.contains(e.Nome)) {
            Erro(QStringLiteral("o estilo \"%1\" aparece mais de uma vez").arg(e.Nome.left(60)));
            return;
        }
        FEstilos.insert(e.Nome);
        m.Estilos << e;
        FR.skipCurrentElement();
    }
}

// The count is checked before the page is read, so MaximoPaginas is the most accepted.
void TLeitor::Pagina(TModeloRelatorio& m)
{
    if (m.Paginas.size() >= MaximoPaginas) {
        Erro(QStringLiteral("mais de %1 páginas").arg(MaximoPaginas));
        return;
    }
    TPaginaRelatorio p;
    TAtributos a(FR, FMotivo);
    p.Nome = a.Obrigatorio("nome");
    p.Papel = a.Enum("papel", NomesPapel, TPapel::ppA4);
    if (p.Papel == TPapel::ppPersonalizado) {
        // Only a custom paper reads its size, defaulting to 2100 by 2970 when the attributes are
        // missing; on any other paper largura and altura go unasked and Fim reports them.
        p.TamanhoPersonalizado.setWidth(a.Inteiro("largura", MinimoPapel, LimiteCoordenada, 2100));
        p.TamanhoPersonalizado.setHeight(a.Inteiro("altura", MinimoPapel, LimiteCoordenada, 2970));
    }
    // Missing means portrait; any word other than retrato or paisagem refuses the file.
    const QString orientacao = a.Texto("orientacao", QStringLiteral("retrato"));
    if (orientacao != QLatin1String("retrato") && orientacao != QLatin1String("paisagem"))
        Erro(QStringLiteral("orientação \"%1\" desconhecida").arg(orientacao.left(40)));
    p.Paisagem = orientacao == QLatin1String("paisagem");
    p.MargemEsquerda = a.Inteiro("margem-esquerda", 0, LimiteMargem, 100);
    p.MargemDireita = a.Inteiro("margem-direita", 0, LimiteMargem, 100);
    p.MargemSuperior = a.Inteiro("margem-superior", 0, LimiteMargem, 100);
    p.MargemInferior = a.Inteiro("margem-inferior", 0, LimiteMargem, 100);
    a.Fim(FAvisos);
    // A page with a bad attribute or a repeated name stops here, before any of its objects are
    // read.
    if (Falhou() || !Nome(p.Nome))
        return;
    while (!Falhou() && FR.readNextStartElement()) {
        std::optional<TTipoObjeto> tipo;
        // The element name picks the type through NomesTipo; a name not in the table, e.g. a stray
        // <texto> directly under the page, is skipped with a warning.
        for (const auto& t : NomesTipo)
            if (FR.name() == QLatin1String(t.Nome))
                tipo = t.Valor;
        if (tipo)
            Objeto(p, *tipo);
        else
            Desconhecido();
    }
    // The page is appended even after a child failed; Le then discards the whole model anyway.
    m.Paginas << p;
}

bool TLeitor::FiguraEmbutida(TObjetoRelatorio& o)
{
    // A child element inside <png> makes this an error of the XML reader, so the refusal is
    // reported as invalid XML.
    const QString texto = FR.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (FR.hasError())
        return false;   // a cut-off file: report that, not the half picture
    // FTextos is empty when the file is read as it is; otherwise the element text is looked up
    // with IndiceDoTexto, and an index outside FTextos counts as no slice.
    const std::optional<qsizetype> indice = FTextos.isEmpty() ? std::nullopt : IndiceDoTexto(texto);
    const QByteArrayView cortado = indice && *indice < FTextos.size() ? FTextos[*indice] : QByteArrayView();
    // The text as the writer makes it is decoded where it lies in the file; any other is taken
    // apart as it always was.
    std::optional<QByteArray> png;
    // Every 4 base64 characters give at most 3 bytes, so the size is bounded before decoding:
    // 4,000,000 characters give at most 3,000,000 bytes, which must not pass TamanhoMaximoFigura.
    if (!cortado.isNull() && cortado.size() / 4 * 3 <= TamanhoMaximoFigura)
        png = DecodificaBase64Padrao(cortado);
    if (!png) {
        // Whitespace is removed first, so base64 broken over lines both decodes and is measured
        // without its line breaks.
        QByteArray base64 = cortado.isNull() ? texto.toLatin1() : cortado.toByteArray();
        base64.removeIf(EspacoXml);
        if (base64.size() / 4 * 3 > TamanhoMaximoFigura) {
            Erro(QStringLiteral("figura embutida em \"%1\" maior que %2 MiB")
                     .arg(o.Nome.left(60)).arg(TamanhoMaximoFigura / (1024 * 1024)));
            return false;
        }
        png = DecodificaBase64(base64);
    }
    // Anything that decodes to bytes not starting with the eight-byte PNG signature is refused.
    if (!png || !png->startsWith("\x89PNG\r\n\x1a\n")) {
        Erro(QStringLiteral("figura embutida em \"%1\" não é uma imagem PNG").arg(o.Nome.left(60)));
        return false;
    }
    o.FiguraPng = std::move(*png);
    return true;
}

void TLeitor::Objeto(TPaginaRelatorio& p, TTipoObjeto tipo)
{
    // Counted before anything is read, so objects that are refused later still count against
    // MaximoObjetos.
    if (++FObjetos > MaximoObjetos) {
        Erro(QStringLiteral("mais de %1 objetos").arg(MaximoObjetos));
        return;
    }
    TObjetoRelatorio o;
    o.Tipo = tipo;
    TAtributos a(FR, FMotivo);
    o.Nome = a.Obrigatorio("nome");
    // Only a line may have negative width or height, so it can run left or up from x,y, e.g.
    // largura -400; other shapes take 0 up to LimiteCoordenada.
    const int minimoTamanho = tipo == TTipoObjeto::otLinha ? -LimiteCoordenada : 0;
    o.Geometria = QRect(a.Inteiro("x", -LimiteCoordenada, LimiteCoordenada, 0),
                        a.Inteiro("y", -LimiteCoordenada, LimiteCoordenada, 0),
                        a.Inteiro("largura", minimoTamanho, LimiteCoordenada, 0),
                        a.Inteiro("altura", minimoTamanho, LimiteCoordenada, 0));
    o.Grupo = a.Texto("grupo");
    o.VisivelSe = a.Texto("visivel-se");
    const auto molduraEFundo = [&] {
        o.Moldura.Visivel = a.Enum("moldura", NomesMoldura, false);
        o.Moldura.Largura = a.Inteiro("moldura-largura", 0, LimiteEspessura, o.Moldura.Largura);
        o.Moldura.Cor = a.Cor("moldura-cor", o.Moldura.Cor);
        // The fill alone accepts an empty value, meaning no fill; an empty frame colour is
        // refused.
        o.Preenchimento = a.Cor("preenchimento", QColor(), true);
    };
    // Only the current type's attributes are asked for, so e.g. espessura on a memo stays unasked
    // and Fim reports it.
    switch (tipo) {
    case TTipoObjeto::otMemo:
        o.NomeEstilo = a.Texto("estilo");
        LeEstiloTexto(a, o.Estilo);
        molduraEFundo();
        break;
    case TTipoObjeto::otFigura:
        o.Ajuste = a.Enum("ajuste", NomesAjuste, o.Ajuste);
        o.ArquivoFigura = a.Texto("arquivo");
        break;
    case TTipoObjeto::otLinha:
        o.Moldura.Largura = a.Inteiro("espessura", 0, LimiteEspessura, o.Moldura.Largura);
        o.Moldura.Cor = a.Cor("cor", o.Moldura.Cor);
        break;
    case TTipoObjeto::otRetangulo:
        molduraEFundo();
        break;
    case TTipoObjeto::otGraficoPolar:
        o.Plano = a.Inteiro("plano", 1, 2, 1);
        o.VarAnguloInicial = a.Texto("angulo-inicial");
        o.VarPesoInicial = a.Texto("peso-inicial");
        o.VarAnguloFinal = a.Texto("angulo-final");
        o.VarPesoFinal = a.Texto("peso-final");
        break;
    }
    a.Fim(FAvisos);
    if (Falhou() || !Nome(o.Nome))
        return;

    while (!Falhou() && FR.readNextStartElement()) {
        if (tipo == TTipoObjeto::otMemo && FR.name() == QLatin1String("texto")) {
            // The text itself; an element inside it is one this version does not know, skipped
            // with a warning like any other.
            o.Texto.clear();
            while (!FR.atEnd()) {
                // Comments and other tokens are passed over. A nested element goes to
                // Desconhecido, which consumes it up to its own end tag, so only the end of
                // <texto> ends this loop.
                const QXmlStreamReader::TokenType t = FR.readNext();
                if (t == QXmlStreamReader::Characters || t == QXmlStreamReader::EntityReference)
                    o.Texto += FR.text();
                else if (t == QXmlStreamReader::StartElement)
                    Desconhecido();
                else if (t == QXmlStreamReader::EndElement)
                    break;
            }
        } else if (tipo == TTipoObjeto::otFigura && FR.name() == QLatin1String("png")) {
            // The reason is already set, so the object is dropped and reading stops.
            if (!FiguraEmbutida(o))
                return;
        } else {
            Desconhecido();
        }
    }
    p.Objetos << o;
}

} // namespace

// Auto-formatting indents each level by one character. The variaveis element is always written,
// even with no variables; the version written is the one Raiz demands.
QByteArray EscreveModelo(const TModeloRelatorio& modelo)
{
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(1);
    x.writeStartDocument();
    x.writeStartElement(QLatin1String(ElementoRaiz));
    x.writeAttribute(QStringLiteral("versao"), QString::number(VersaoFormato));
    x.writeAttribute(QStringLiteral("nome"), TextoXml(modelo.Nome));
    x.writeStartElement(QStringLiteral("variaveis"));
    for (const TDeclaracaoVariavel& v : modelo.Variaveis) {
        x.writeEmptyElement(QStringLiteral("variavel"));
        x.writeAttribute(QStringLiteral("categoria"), TextoXml(v.Categoria));
        x.writeAttribute(QStringLiteral("nome"), TextoXml(v.Nome));
        x.writeAttribute(QStringLiteral("valor"), TextoXml(v.Valor));
    }
    x.writeEndElement();
    // Written only when there are any, so templates without styles keep the bytes they always had.
    if (!modelo.Estilos.isEmpty()) {
        x.writeStartElement(QStringLiteral("estilos"));
        for (const TEstiloNomeado& e : modelo.Estilos) {
            x.writeEmptyElement(QStringLiteral("estilo"));
            x.writeAttribute(QStringLiteral("nome"), TextoXml(e.Nome));
            EscreveEstiloTexto(x, e.Estilo);
        }
        x.writeEndElement();
    }
    for (const TPaginaRelatorio& p : modelo.Paginas) {
        x.writeStartElement(QStringLiteral("pagina"));
        x.writeAttribute(QStringLiteral("nome"), TextoXml(p.Nome));
        x.writeAttribute(QStringLiteral("papel"), NomeDe(NomesPapel, p.Papel));
        if (p.Papel == TPapel::ppPersonalizado) {
            x.writeAttribute(QStringLiteral("largura"), QString::number(p.TamanhoPersonalizado.width()));
            x.writeAttribute(QStringLiteral("altura"), QString::number(p.TamanhoPersonalizado.height()));
        }
        x.writeAttribute(QStringLiteral("orientacao"), p.Paisagem ? QStringLiteral("paisagem") : QStringLiteral("retrato"));
        x.writeAttribute(QStringLiteral("margem-esquerda"), QString::number(p.MargemEsquerda));
        x.writeAttribute(QStringLiteral("margem-direita"), QString::number(p.MargemDireita));
        x.writeAttribute(QStringLiteral("margem-superior"), QString::number(p.MargemSuperior));
        x.writeAttribute(QStringLiteral("margem-inferior"), QString::number(p.MargemInferior));
        for (const TObjetoRelatorio& o : p.Objetos)
            EscreveObjeto(x, o);
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return bytes;
}

bool LeModelo(const QByteArray& bytes, TModeloRelatorio& modelo, QString& motivo, QStringList& avisos)
{
    // Checked before parsing; AbreModelo reads one byte past the limit so that a file which grew
    // after its size check lands here.
    if (bytes.size() > TamanhoMaximoArquivo) {
        motivo = QStringLiteral("o arquivo passa do limite de %1 MiB").arg(TamanhoMaximoArquivo / (1024 * 1024));
        return false;
    }
    // A file of only whitespace, e.g. spaces and newlines, is refused as empty before any parsing.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return EspacoXml(c) || c == '\v' || c == '\f'; })) {
        motivo = QStringLiteral("o arquivo está vazio");
        return false;
    }
    // When the picture texts can be cut out, the XML is first read from the cut bytes with the
    // slices beside it.
    if (const std::optional<TTextosFiguras> separados = SeparaTextosFiguras(bytes)) {
        TLeitor leitor(separados->Xml, separados->Textos);
        if (leitor.Le(modelo, motivo, avisos))
            return true;
        // A refusal of what the file says names a line, which the cut keeps; one of the XML
        // itself names a column too, which it does not: the file is read again as it is.
        if (!leitor.ErroDeXml())
            return false;
        // The reason from the cut reading is dropped; the full reading below sets its own reason
        // and warnings.
        motivo.clear();
    }
    return TLeitor(bytes).Le(modelo, motivo, avisos);
}

bool AbreModelo(const QString& caminho, TModeloRelatorio& modelo, QString& erro, QStringList& avisos)
{
    QString motivo;
    QByteArray bytes;
    const QFileInfo info(caminho);
    QFile arquivo(caminho);
    // A pipe or a device has no end the size can promise: opening one could wait for ever.
    if (!info.exists()) {
        motivo = QStringLiteral("o arquivo não existe");
    } else if (!info.isFile()) {
        motivo = QStringLiteral("não é um arquivo comum");
    } else if (info.size() > TamanhoMaximoArquivo) {
        motivo = QStringLiteral("o arquivo tem %1 MiB, acima do limite de %2 MiB")
                     .arg(info.size() / (1024 * 1024)).arg(TamanhoMaximoArquivo / (1024 * 1024));
    } else if (!arquivo.open(QIODevice::ReadOnly)) {
        motivo = QStringLiteral("não foi possível ler o arquivo (%1)").arg(arquivo.errorString());
    } else {
        // Read one byte past the limit: a file that grew after the size check is still refused.
        bytes = arquivo.read(TamanhoMaximoArquivo + 1);
    }
    // Reading fails at once when a check already gave a reason; otherwise LeModelo decides.
    if (motivo.isEmpty() && LeModelo(bytes, modelo, motivo, avisos)) {
        // The template's folder is set only on success, as the absolute directory holding the
        // file.
        modelo.Pasta = info.absolutePath();
        return true;
    }
    erro = QStringLiteral("Não foi possível abrir o modelo \"%1\": %2.").arg(QDir::toNativeSeparators(caminho), motivo);
    return false;
}

bool GravaModelo(const QString& caminho, const TModeloRelatorio& modelo, QString& erro)
{
    // What is written must open again: the bytes go through the reader first, and a template the
    // reader would refuse (too large, too many objects, a value out of range) is not written at all.
    const QByteArray bytes = EscreveModelo(modelo);
    QString motivo;
    TModeloRelatorio lido;
    QStringList avisos;
    if (!LeModelo(bytes, lido, motivo, avisos)) {
        erro = QStringLiteral("O modelo \"%1\" não foi gravado, porque não poderia ser aberto de novo: %2.")
                   .arg(QDir::toNativeSeparators(caminho), motivo);
        // The hint about pictures is added only when the bytes pass the file size limit.
        if (bytes.size() > TamanhoMaximoArquivo)
            erro += QStringLiteral(" Use figuras menores ou em menor número.");
        return false;
    }
    // Nothing touches the file unless the read-back succeeded.
    if (GravaArquivoInteiro(caminho, bytes, motivo))
        return true;
    erro = QStringLiteral("Não foi possível gravar o modelo \"%1\": %2").arg(QDir::toNativeSeparators(caminho), motivo);
    return false;
}
