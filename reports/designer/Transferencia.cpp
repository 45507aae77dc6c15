/*
 * Copying turns the chosen objects of a page, with the named styles their memos use, into a
 * one-page template in the file format, and the clipboard data carries those bytes together with
 * the memo texts as plain text. Pasting reads the bytes back and builds the result against a
 * scratch copy of the destination. In that copy, taken object and group names get new ones and
 * object and style limits are checked. The pasted set is shifted while it lies exactly on objects
 * already on the page. Dragging a variable carries only its name.
 */
#include "Transferencia.h"

#include "ArquivoModelo.h"

#include <QHash>
#include <QMimeData>

namespace {

constexpr int DeslocamentoColagem = 50;   // 5 mm
// At 50 units a step and at most 20 steps, a paste moves no more than 1000 units (100 mm) right
// and down from where it was copied.
constexpr int MaximoDeslocamentos = 20;

// True as soon as any pasted object has the same type and exactly the same rectangle as any
// existing one; an empty list on either side gives false.
bool Coincide(const QList<TObjetoRelatorio>& colados, const QList<TObjetoRelatorio>& existentes)
{
    for (const TObjetoRelatorio& c : colados)
        for (const TObjetoRelatorio& e : existentes)
            if (c.Tipo == e.Tipo && c.Geometria == e.Geometria)
                return true;
    return false;
}

// A file holds positions up to LimiteCoordenada: a paste moved past it could not be saved.
bool CabeDeslocado(const QList<TObjetoRelatorio>& colados)
{
    // Only the top-left corner is tested, against the limit minus one shift, and a single object
    // that would pass it stops the whole paste from moving.
    for (const TObjetoRelatorio& o : colados)
        if (o.Geometria.x() > ArquivoModelo::LimiteCoordenada - DeslocamentoColagem
            || o.Geometria.y() > ArquivoModelo::LimiteCoordenada - DeslocamentoColagem)
            return false;
    return true;
}

} // namespace

// Objects come in the page's order, not in the order of nomes, and names absent from the page are
// skipped. An index with no page gives a fragment with one empty page. A style is copied once
// however many memos use it, and only memos bring styles.
QByteArray FragmentoObjetos(const TModeloRelatorio& modelo, int pagina, const QStringList& nomes)
{
    TModeloRelatorio fragmento;
    TPaginaRelatorio p;
    for (const TObjetoRelatorio& o : modelo.Paginas.value(pagina).Objetos) {
        if (!nomes.contains(o.Nome))
            continue;
        p.Objetos << o;
        if (o.Tipo == TTipoObjeto::otMemo && !o.NomeEstilo.isEmpty() && !fragmento.EstiloNomeado(o.NomeEstilo))
            if (const TEstiloNomeado* e = modelo.EstiloNomeado(o.NomeEstilo))
                fragmento.Estilos << *e;
    }
    // The page's name must not clash with an object's, or the fragment would not read back.
    fragmento.Paginas << p;
    fragmento.Paginas[0].Nome = fragmento.NovoNome(QStringLiteral("Pagina"));
    return EscreveModelo(fragmento);
}

QMimeData* DadosParaAreaDeTransferencia(const QByteArray& fragmento)
{
    auto* dados = new QMimeData;
    dados->setData(QString::fromLatin1(TipoMimeObjetos), fragmento);
    TModeloRelatorio m;
    QString motivo;
    QStringList avisos;
    QStringList textos;
    // The fragment is read back only to find its memos; if it does not read, the clipboard still
    // holds the MIME data, just without plain text.
    if (LeModelo(fragmento, m, motivo, avisos) && !m.Paginas.isEmpty())
        for (const TObjetoRelatorio& o : m.Paginas.first().Objetos)
            if (o.Tipo == TTipoObjeto::otMemo)
                textos << o.Texto;
    if (!textos.isEmpty())
        dados->setText(textos.join(u'\n'));
    return dados;
}

std::optional<TColagem> PreparaColagem(const QByteArray& fragmento, const TModeloRelatorio& destino, int pagina)
{
    TModeloRelatorio origem;
    QString motivo;
    QStringList avisos;
    if (pagina < 0 || pagina >= destino.Paginas.size() || !LeModelo(fragmento, origem, motivo, avisos)
        || origem.Paginas.isEmpty() || origem.Paginas.first().Objetos.isEmpty())
        return std::nullopt;
    const QList<TObjetoRelatorio>& objetos = origem.Paginas.first().Objetos;
    // The limit counts the objects of the whole template, not only those of the target page.
    if (destino.NumeroObjetos() + objetos.size() > ArquivoModelo::MaximoObjetos)
        return std::nullopt;

    // Names are taken one by one in a scratch copy, so two pasted objects never get the same one.
    TModeloRelatorio rascunho = destino;
    // Maps each group name of the fragment to the one it gets here, so objects that shared a group
    // in the fragment still share one after renaming.
    QHash<QString, QString> grupos;
    TColagem colagem;
    for (TObjetoRelatorio o : objetos) {
        // Each pasted object is added to rascunho below, so a later pasted object with the same
        // name is also found taken and renamed.
        if (rascunho.NomeEmUso(o.Nome))
            o.Nome = rascunho.NovoNome(PrefixoNome(o.Tipo));
        if (!o.Grupo.isEmpty()) {
            if (!grupos.contains(o.Grupo))
                grupos.insert(o.Grupo, rascunho.GrupoEmUso(o.Grupo) ? rascunho.NovoNomeGrupo() : o.Grupo);
            o.Grupo = grupos.value(o.Grupo);
        }
        rascunho.Paginas[pagina].Objetos << o;
        colagem.Objetos << o;
    }
    // A style whose name the destination already has is not added; the pasted memos then use the
    // destination's style of that name.
    for (const TEstiloNomeado& e : origem.Estilos)
        if (!destino.EstiloNomeado(e.Nome))
            colagem.EstilosNovos << e;
    if (destino.Estilos.size() + colagem.EstilosNovos.size() > ArquivoModelo::MaximoEstilos)
        return std::nullopt;

    // Coincidence is tested against the page as it stood before the paste, not against the scratch
    // copy.
    const QList<TObjetoRelatorio>& existentes = destino.Paginas[pagina].Objetos;
    // Example: an object at (100,100) is copied and pasted twice onto the same page. The first
    // paste matches the original and moves to (150,150). The second matches the original, moves,
    // then matches the first paste and ends at (200,200).
    for (int n = 0; n < MaximoDeslocamentos && Coincide(colagem.Objetos, existentes) && CabeDeslocado(colagem.Objetos);
         ++n)
        for (TObjetoRelatorio& o : colagem.Objetos)
            o.Geometria.translate(DeslocamentoColagem, DeslocamentoColagem);
    return colagem;
}

QMimeData* DadosArrastoVariavel(const QString& nome)
{
    auto* dados = new QMimeData;
    dados->setData(QString::fromLatin1(TipoMimeVariavel), nome.toUtf8());
    dados->setText(QLatin1Char('[') + nome + QLatin1Char(']'));
    return dados;
}

QString VariavelArrastada(const QMimeData* dados)
{
    if (!dados || !dados->hasFormat(QString::fromLatin1(TipoMimeVariavel)))
        return QString();
    // The name is trimmed, so data holding only spaces gives an empty name.
    return QString::fromUtf8(dados->data(QString::fromLatin1(TipoMimeVariavel))).trimmed();
}
