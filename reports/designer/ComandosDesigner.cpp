/*
 * Implements the designer's undo commands on the one report model that the document owns. Each
 * command reaches that model by reference through Modelo(), keeps copies of the state it changes,
 * writes the "after" copy in redo and the "before" copy in undo, and then calls Alterado so the
 * document runs ModeloMudou. Several commands find pages and objects by index, so they only line
 * up when the stack replays them in order. Consecutive in-place changes from the same drag can
 * merge into one undo step.
 */
#include "ComandosDesigner.h"

#include "DocumentoDesigner.h"

#include <algorithm>

TComandoDesigner::TComandoDesigner(TDocumentoDesigner& documento, const QString& texto)
    : FDocumento(documento)
{
    setText(texto);
}

TModeloRelatorio& TComandoDesigner::Modelo()
{
    return FDocumento.FModelo;
}

void TComandoDesigner::Alterado()
{
    FDocumento.ModeloMudou();
}

// ---- objects changed in place ----

namespace {

// Merge id shared by every drag command. QUndoStack only offers mergeWith to a command with the
// same non-negative id.
constexpr int IdArrasto = 1;

// Writes each recorded object back at its page and index. depois picks the after-state (redo) and
// otherwise the before-state (undo), so the recorded indices must still point at the same objects.
void AplicaTrocas(TModeloRelatorio& m, const QList<TTrocaObjeto>& trocas, bool depois)
{
    for (const TTrocaObjeto& t : trocas)
        m.Paginas[t.Pagina].Objetos[t.Indice] = depois ? t.Depois : t.Antes;
}

} // namespace

TComandoObjetos::TComandoObjetos(TDocumentoDesigner& documento, const QString& texto,
                                 const QList<TTrocaObjeto>& trocas, int arrasto)
    : TComandoDesigner(documento, texto), FTrocas(trocas), FArrasto(arrasto)
{
}

void TComandoObjetos::redo()
{
    AplicaTrocas(Modelo(), FTrocas, true);
    Alterado();
}

void TComandoObjetos::undo()
{
    AplicaTrocas(Modelo(), FTrocas, false);
    Alterado();
}

int TComandoObjetos::id() const
{
    // -1 opts out of merging. Any non-zero arrasto gets the shared id, so mergeWith still has to
    // check that the drag values match.
    return FArrasto != 0 ? IdArrasto : -1;
}

bool TComandoObjetos::mergeWith(const QUndoCommand* outro)
{
    // QUndoStack only calls this with a command whose id() matched, which is what the cast relies
    // on.
    const auto* o = static_cast<const TComandoObjetos*>(outro);
    // Merging needs the same drag and the same objects in the same order. For example, a step
    // touching (page 0, index 2) and (0, 5) merges only with another step touching exactly those
    // two.
    if (o->FArrasto != FArrasto || o->FTrocas.size() != FTrocas.size())
        return false;
    for (qsizetype i = 0; i < FTrocas.size(); ++i)
        if (FTrocas[i].Pagina != o->FTrocas[i].Pagina || FTrocas[i].Indice != o->FTrocas[i].Indice)
            return false;
    // Keeps this command's Antes and takes the newer Depois, so a single undo goes back to where
    // the drag started.
    for (qsizetype i = 0; i < FTrocas.size(); ++i)
        FTrocas[i].Depois = o->FTrocas[i].Depois;
    // A drag that ends where it began leaves nothing to undo. A drag changes geometry only, so that
    // is all that is compared: an embedded photo's bytes are not compared again at every step.
    setObsolete(std::all_of(FTrocas.cbegin(), FTrocas.cend(),
                            [](const TTrocaObjeto& t) { return t.Antes.Geometria == t.Depois.Geometria; }));
    return true;
}

// ---- objects added or removed ----

TComandoInsereRemove::TComandoInsereRemove(TDocumentoDesigner& documento, const QString& texto, int pagina,
                                           const QList<TObjetoNaPagina>& objetos, bool insere,
                                           const QList<TEstiloNomeado>& estilosNovos)
    : TComandoDesigner(documento, texto), FPagina(pagina), FObjetos(objetos), FInsere(insere),
      FEstilosNovos(estilosNovos)
{
    // Sorting by index lets Insere work ascending and Remove descending. With indices 2 and 5,
    // inserting 2 then 5 puts both at their recorded places, and removing 5 then 2 keeps the
    // removal of 2 from shifting 5 down to 4.
    std::sort(FObjetos.begin(), FObjetos.end(),
              [](const TObjetoNaPagina& a, const TObjetoNaPagina& b) { return a.Indice < b.Indice; });
}

void TComandoInsereRemove::Insere()
{
    QList<TObjetoRelatorio>& objetos = Modelo().Paginas[FPagina].Objetos;
    for (const TObjetoNaPagina& o : FObjetos)
        objetos.insert(o.Indice, o.Objeto);
    // Styles a paste brings go at the tail of the list, which is what lets Remove drop exactly
    // that many from the end.
    Modelo().Estilos << FEstilosNovos;
}

void TComandoInsereRemove::Remove()
{
    QList<TObjetoRelatorio>& objetos = Modelo().Paginas[FPagina].Objetos;
    for (auto o = FObjetos.crbegin(); o != FObjetos.crend(); ++o)
        objetos.removeAt(o->Indice);
    // Holds only while the pasted styles are still the last ones, as they are when commands are
    // undone in stack order.
    Modelo().Estilos.resize(Modelo().Estilos.size() - FEstilosNovos.size());
}

void TComandoInsereRemove::redo()
{
    FInsere ? Insere() : Remove();
    Alterado();
}

void TComandoInsereRemove::undo()
{
    FInsere ? Remove() : Insere();
    Alterado();
}

// ---- drawing order ----

TComandoOrdem::TComandoOrdem(TDocumentoDesigner& documento, const QString& texto, int pagina,
                             const QList<TObjetoRelatorio>& antes, const QList<TObjetoRelatorio>& depois)
    : TComandoDesigner(documento, texto), FPagina(pagina), FAntes(antes), FDepois(depois)
{
}

void TComandoOrdem::redo()
{
    // Swaps in the whole recorded list instead of moving items, so neither direction needs any
    // index arithmetic.
    Modelo().Paginas[FPagina].Objetos = FDepois;
    Alterado();
}

void TComandoOrdem::undo()
{
    Modelo().Paginas[FPagina].Objetos = FAntes;
    Alterado();
}

// ---- pages ----

TComandoPagina::TComandoPagina(TDocumentoDesigner& documento, const QString& texto, int indice,
                               const TPaginaRelatorio& pagina, bool insere)
    : TComandoDesigner(documento, texto), FIndice(indice), FPagina(pagina), FInsere(insere)
{
}

void TComandoPagina::Insere()
{
    // FIndice must be in 0..Paginas.size() to insert, and must be an existing page to remove.
    Modelo().Paginas.insert(FIndice, FPagina);
}

void TComandoPagina::Remove()
{
    Modelo().Paginas.removeAt(FIndice);
}

void TComandoPagina::redo()
{
    FInsere ? Insere() : Remove();
    Alterado();
}

void TComandoPagina::undo()
{
    FInsere ? Remove() : Insere();
    Alterado();
}

TComandoConfiguraPagina::TComandoConfiguraPagina(TDocumentoDesigner& documento, int indice,
                                                 const TPaginaRelatorio& antes, const TPaginaRelatorio& depois)
    : TComandoDesigner(documento, QStringLiteral("configurar página")), FIndice(indice), FAntes(antes),
      FDepois(depois)
{
    // Only the settings are kept. Aplica takes the objects from the live page, so undoing a
    // settings change never rolls back object edits made after it.
    FAntes.Objetos.clear();
    FDepois.Objetos.clear();
}

void TComandoConfiguraPagina::Aplica(const TPaginaRelatorio& configuracao)
{
    TPaginaRelatorio& p = Modelo().Paginas[FIndice];
    // Copies the current objects before the assignment overwrites them, then puts them back, so
    // only the settings change.
    const QList<TObjetoRelatorio> objetos = p.Objetos;
    p = configuracao;
    p.Objetos = objetos;
}

void TComandoConfiguraPagina::redo()
{
    Aplica(FDepois);
    Alterado();
}

void TComandoConfiguraPagina::undo()
{
    Aplica(FAntes);
    Alterado();
}

// ---- variables and styles ----

TComandoVariaveis::TComandoVariaveis(TDocumentoDesigner& documento, const QList<TDeclaracaoVariavel>& antes,
                                     const QList<TDeclaracaoVariavel>& depois)
    : TComandoDesigner(documento, QStringLiteral("variáveis")), FAntes(antes), FDepois(depois)
{
}

void TComandoVariaveis::redo()
{
    Modelo().Variaveis = FDepois;
    Alterado();
}

void TComandoVariaveis::undo()
{
    Modelo().Variaveis = FAntes;
    Alterado();
}

TComandoEstilos::TComandoEstilos(TDocumentoDesigner& documento, const QList<TEstiloNomeado>& antes,
                                 const QList<TEstiloNomeado>& depois, const QList<TTrocaObjeto>& memos)
    : TComandoDesigner(documento, QStringLiteral("estilos")), FAntes(antes), FDepois(depois), FMemos(memos)
{
}

void TComandoEstilos::redo()
{
    Modelo().Estilos = FDepois;
    // The memos affected by the style change are swapped together with the style list, so one undo
    // restores both.
    AplicaTrocas(Modelo(), FMemos, true);
    Alterado();
}

void TComandoEstilos::undo()
{
    Modelo().Estilos = FAntes;
    AplicaTrocas(Modelo(), FMemos, false);
    Alterado();
}

TComandoNomeRelatorio::TComandoNomeRelatorio(TDocumentoDesigner& documento, const QString& antes, const QString& depois)
    : TComandoDesigner(documento, QStringLiteral("nome do relatório")), FAntes(antes), FDepois(depois)
{
}

void TComandoNomeRelatorio::redo()
{
    Modelo().Nome = FDepois;
    Alterado();
}

void TComandoNomeRelatorio::undo()
{
    Modelo().Nome = FAntes;
    Alterado();
}
