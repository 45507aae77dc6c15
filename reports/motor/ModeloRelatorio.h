#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// A report template: pages holding placed objects, and the variables the template declares.
//
// Every length of the model is an integer in tenths of a millimetre (the layout unit): an A4 page
// is 2100 × 2970. Integers keep the file exact and the designer's snapping free of rounding drift;
// 0.1 mm is finer than any printer places a text box. Font sizes are in points, as the operator
// knows them.

enum class TTipoObjeto { otMemo, otFigura, otLinha, otRetangulo, otGraficoPolar };
enum class TPapel { ppA4, ppA5, ppCarta, ppPersonalizado };
enum class TAlinhamentoH { ahEsquerda, ahCentro, ahDireita, ahJustificado };
enum class TAlinhamentoV { avTopo, avCentro, avBase };
enum class TAjusteFigura { afAutomatico, afEsticadoProporcional };

struct TMoldura
{
    bool Visivel = false;            // all four sides or none
    int Largura = 2;                 // layout units
    QColor Cor = Qt::black;

    bool operator==(const TMoldura&) const = default;
};

// How a memo's text is set; a prepared text step carries the same.
struct TEstiloTexto
{
    QString Fonte = QStringLiteral("Arial");
    int TamanhoFonte = 10;           // points
    bool Negrito = false;
    bool Italico = false;
    QColor CorTexto = Qt::black;
    TAlinhamentoH AlinhamentoH = TAlinhamentoH::ahEsquerda;
    TAlinhamentoV AlinhamentoV = TAlinhamentoV::avTopo;
    bool QuebraLinha = true;

    bool operator==(const TEstiloTexto&) const = default;
};

// One placed object. The fields of the other kinds keep their defaults and are not written.
struct TObjetoRelatorio
{
    TTipoObjeto Tipo = TTipoObjeto::otMemo;
    QString Nome;                    // unique within the template
    // Position and size on the page, from the paper's top-left corner. A line runs from the
    // top-left corner to (x + width, y + height), so its width or height may be negative.
    QRect Geometria;
    // Objects sharing a group name are selected and moved together; empty: not grouped. Group
    // names are their own namespace, apart from the names of pages and objects.
    QString Grupo;
    // The name of a variable that decides whether the object prints: it is left out when the
    // variable's value is False, 0 or an empty text (or the variable is missing); empty: always.
    // A one-plane job's report thus shows only its plane.
    QString VisivelSe;

    // Text (memo); [Nome da Variável] references in Texto are filled when the report is prepared.
    QString Texto;
    TEstiloTexto Estilo;
    // The named style last applied (empty: none). Estilo keeps its own copy, so a memo prints the
    // same when its style is missing; changing a named style re-applies it to its memos.
    QString NomeEstilo;

    // Memo and rectangle; a line draws with the frame's width and colour.
    TMoldura Moldura;
    QColor Preenchimento;            // invalid: transparent

    // Picture: the embedded PNG wins over the file when both are present.
    TAjusteFigura Ajuste = TAjusteFigura::afAutomatico;
    QString ArquivoFigura;
    QByteArray FiguraPng;

    // Polar chart of one plane: the variables holding its initial and final angle and mass.
    int Plano = 1;
    QString VarAnguloInicial;
    QString VarPesoInicial;
    QString VarAnguloFinal;
    QString VarPesoFinal;

    bool operator==(const TObjetoRelatorio&) const = default;
};

struct TPaginaRelatorio
{
    QString Nome;                    // unique within the template, like the objects' names
    TPapel Papel = TPapel::ppA4;
    QSize TamanhoPersonalizado{2100, 2970}; // portrait width × height, used by ppPersonalizado
    bool Paisagem = false;
    int MargemEsquerda = 100;
    int MargemDireita = 100;
    int MargemSuperior = 100;
    int MargemInferior = 100;
    QList<TObjetoRelatorio> Objetos;

    bool operator==(const TPaginaRelatorio&) const = default;
};

// A declared variable. Categoria is the heading's name without its leading blank; Valor is a
// literal of the report engine (e.g. "' '" for a blank text), kept as written.
struct TDeclaracaoVariavel
{
    QString Categoria;
    QString Nome;
    QString Valor;

    bool operator==(const TDeclaracaoVariavel&) const = default;
};

// A text style with a name, applied to memos by the designer.
struct TEstiloNomeado
{
    QString Nome;                    // unique among the template's styles
    TEstiloTexto Estilo;

    bool operator==(const TEstiloNomeado&) const = default;
};

struct TModeloRelatorio
{
    QString Nome;
    QList<TPaginaRelatorio> Paginas;
    QList<TDeclaracaoVariavel> Variaveis;
    QList<TEstiloNomeado> Estilos;
    // The folder of the file the template was read from (empty: not read from a file). A relative
    // picture path is taken from there, never from the program's working folder. Where a template
    // lies is no part of its content, so it is neither written nor compared.
    QString Pasta;

    bool operator==(const TModeloRelatorio& outro) const
    {
        return Nome == outro.Nome && Paginas == outro.Paginas && Variaveis == outro.Variaveis
               && Estilos == outro.Estilos;
    }

    void Limpa() { *this = TModeloRelatorio(); }

    // The first free name of the form prefixo + n, n from 1 ("Memo1", "Memo2", ...).
    QString NovoNome(const QString& prefixo) const;
    bool NomeEmUso(const QString& nome) const;

    // A new page with default settings and a fresh name; returns its index.
    int AdicionaPagina();
    // A new object of the kind on the page, with a fresh name from the kind's prefix. The reference
    // stays valid until the page's object list changes.
    TObjetoRelatorio& AdicionaObjeto(int pagina, TTipoObjeto tipo, const QRect& geometria);
    // Null when no object has that name.
    TObjetoRelatorio* Objeto(const QString& nome);
    // False (nothing changed) when novo is empty or names another page or object.
    bool Renomeia(const QString& antigo, const QString& novo);
    int NumeroObjetos() const;
    // The first group name "Grupo" + n no object carries.
    QString NovoNomeGrupo() const;
    bool GrupoEmUso(const QString& grupo) const;
    // Null when no style has that name.
    const TEstiloNomeado* EstiloNomeado(const QString& nome) const;
};

// The prefix of fresh names for a kind of object ("Memo", "Picture", ...).
QString PrefixoNome(TTipoObjeto tipo);
// Paper width × height in layout units, orientation applied.
QSize TamanhoPapel(const TPaginaRelatorio& pagina);

// The report's title, which is the PDF's: the name set in the template (Relatório → Options), else
// the template file's name without ".fr3". The report window and the command-line program share it.
QString TituloDoRelatorio(const TModeloRelatorio& modelo, const QString& caminhoModelo);
