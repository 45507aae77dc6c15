#pragma once

#include "BuscaModelo.h"
#include "ModeloRelatorio.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QUndoStack>

#include <optional>

// The designer's document: the template being edited, the one undo stack of the designer, the page
// shown and the selected objects. Every change of the template is a command pushed here, so "Undo"
// and "Redo" cover all of them; the canvas, the inspector and the trees read Modelo() and ask for
// changes through these methods, never writing the template themselves.
class TDocumentoDesigner : public QObject
{
    Q_OBJECT
public:
    explicit TDocumentoDesigner(QObject* parent = nullptr);

    const TModeloRelatorio& Modelo() const { return FModelo; }
    QUndoStack& Pilha() { return FPilha; }

    // Replaces the whole template (New, Open, the wizard's skeleton): the undo history and the
    // selection start afresh. A template without pages gets one, so there is always a page to draw on.
    void Carrega(const TModeloRelatorio& modelo);

    int PaginaAtual() const { return FPaginaAtual; }
    void DefinePaginaAtual(int pagina);
    const TPaginaRelatorio& Pagina() const { return FModelo.Paginas[FPaginaAtual]; }
    // Index of the named object on the current page, -1 when it is not there.
    int IndiceNaPagina(const QString& nome) const;

    // Names of the selected objects of the current page, in drawing order. Selecting an object of a
    // group selects the whole group; names not on the current page are dropped.
    QStringList Selecao() const { return FSelecao; }
    void Seleciona(const QStringList& nomes);
    void SelecionaTudo();

    // ---- edits: each pushes one command, or nothing when it would change nothing ----

    // Adds the object to the current page, on top, under its own name when that is free or a fresh
    // one of its kind otherwise, and selects it. Returns the name; empty when the template already
    // holds as many objects as a file may.
    QString AdicionaObjeto(TObjetoRelatorio objeto);
    void ApagaSelecao();
    // New places and sizes by name; positions and sizes are kept inside what a file can hold.
    // Consecutive calls with the same non-zero arrasto (one mouse drag) are one undo step.
    void AlteraGeometria(const QMap<QString, QRect>& geometrias, int arrasto = 0);
    // Moves the selection (arrow keys, a drag of several objects).
    void Desloca(int dx, int dy, int arrasto = 0);
    // Replaces the named object of any page by novo, its name included. False, with nothing
    // changed, when the new name is empty or taken.
    bool AlteraObjeto(const QString& nome, const TObjetoRelatorio& novo);
    // A new page after the last one, which becomes the current page; false at the file's limit.
    bool AdicionaPagina();
    // False when it is the only page.
    bool ApagaPagina(int pagina);
    // The page's name, paper, orientation and margins from configuracao (its objects are ignored).
    // False when the new name is empty or taken.
    bool ConfiguraPagina(int pagina, const TPaginaRelatorio& configuracao);
    void Agrupa();          // two or more selected objects, into a new group
    void Desagrupa();       // the groups of the selected objects
    void TrazParaFrente();
    void EnviaParaTras();
    void AlteraVariaveis(const QList<TDeclaracaoVariavel>& variaveis);
    // Memos and polar charts follow renamed variables: "[antigo]" becomes "[novo]" (names as keys and
    // values of renomeadas), one undo step.
    void RenomeiaReferencias(const QMap<QString, QString>& renomeadas);
    // The report's name, which titles its PDF.
    void DefineNome(const QString& nome);
    // Memos carrying a style that changed take its new look; memos of a removed style keep their look
    // and lose the name.
    void AlteraEstilos(const QList<TEstiloNomeado>& estilos);
    // Applies a named style to the selected memos.
    void AplicaEstilo(const QString& nome);

    // ---- clipboard (the system's) ----
    void Copia() const;
    void Recorta();
    // Pastes objects of ours onto the current page and selects them; false when there are none.
    bool Cola();
    static bool PodeColar();

    // ---- find and replace over the memo texts of all pages ----

    // Finds the next occurrence after the last one found, shows its page and selects its memo.
    std::optional<TOcorrencia> Procura(const QString& texto, const TOpcoesBusca& opcoes);
    // Replaces the occurrence last found when it is still there, then finds the next one.
    std::optional<TOcorrencia> Substitui(const QString& texto, const QString& troca, const TOpcoesBusca& opcoes);
    // Every occurrence in one undo step; returns how many.
    int SubstituiTudo(const QString& texto, const QString& troca, const TOpcoesBusca& opcoes);

signals:
    void ModeloAlterado();
    void SelecaoAlterada();
    void PaginaAtualAlterada();

private:
    friend class TComandoDesigner;

    // Called by the commands after each step.
    void ModeloMudou();
    // Selection extended to whole groups and restricted to the current page, in drawing order.
    QStringList SelecaoValida(const QStringList& nomes) const;
    // Name → index of the current page's objects, for work on many of them at once.
    QHash<QString, int> IndicesNaPagina() const;
    void DefineSelecao(const QStringList& nomes);
    void OrdemDaSelecao(bool frente);

    TModeloRelatorio FModelo;
    QUndoStack FPilha;
    int FPaginaAtual = 0;
    QStringList FSelecao;
    TOcorrencia FUltimaOcorrencia;
};
