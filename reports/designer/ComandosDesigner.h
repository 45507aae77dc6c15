#pragma once

#include "ModeloRelatorio.h"

#include <QList>
#include <QUndoCommand>

class TDocumentoDesigner;

// The designer's edits as undo commands. Each one holds what it changes before and after, located
// by page and object index: the stack replays them strictly in order, so the indices a command
// recorded are the ones it finds again. After each step the document tells its views.

class TComandoDesigner : public QUndoCommand
{
public:
    TComandoDesigner(TDocumentoDesigner& documento, const QString& texto);

protected:
    TModeloRelatorio& Modelo();
    void Alterado();

private:
    TDocumentoDesigner& FDocumento;
};

// One object replaced by another in place (properties, geometry, group, style, text).
struct TTrocaObjeto
{
    int Pagina = 0;
    int Indice = 0;
    TObjetoRelatorio Antes;
    TObjetoRelatorio Depois;
};

// Objects changed in place. With a non-zero arrasto, consecutive commands of the same drag over
// the same objects become one undo step.
class TComandoObjetos : public TComandoDesigner
{
public:
    TComandoObjetos(TDocumentoDesigner& documento, const QString& texto, const QList<TTrocaObjeto>& trocas,
                    int arrasto = 0);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* outro) override;

private:
    QList<TTrocaObjeto> FTrocas;
    int FArrasto;
};

// An object at its index on a page; inserted in ascending index order, removed in descending.
struct TObjetoNaPagina
{
    int Indice = 0;
    TObjetoRelatorio Objeto;
};

// Objects added to (insere) or removed from one page.
class TComandoInsereRemove : public TComandoDesigner
{
public:
    TComandoInsereRemove(TDocumentoDesigner& documento, const QString& texto, int pagina,
                         const QList<TObjetoNaPagina>& objetos, bool insere,
                         const QList<TEstiloNomeado>& estilosNovos = {});
    void redo() override;
    void undo() override;

private:
    void Insere();
    void Remove();

    int FPagina;
    QList<TObjetoNaPagina> FObjetos;   // ascending indices
    bool FInsere;
    QList<TEstiloNomeado> FEstilosNovos; // styles a paste brings along, appended with the objects
};

// A page's objects in a new order (bring to front, send to back).
class TComandoOrdem : public TComandoDesigner
{
public:
    TComandoOrdem(TDocumentoDesigner& documento, const QString& texto, int pagina,
                  const QList<TObjetoRelatorio>& antes, const QList<TObjetoRelatorio>& depois);
    void redo() override;
    void undo() override;

private:
    int FPagina;
    QList<TObjetoRelatorio> FAntes;
    QList<TObjetoRelatorio> FDepois;
};

// A page added at an index or removed from it.
class TComandoPagina : public TComandoDesigner
{
public:
    TComandoPagina(TDocumentoDesigner& documento, const QString& texto, int indice,
                   const TPaginaRelatorio& pagina, bool insere);
    void redo() override;
    void undo() override;

private:
    void Insere();
    void Remove();

    int FIndice;
    TPaginaRelatorio FPagina;
    bool FInsere;
};

// A page's settings (name, paper, orientation, margins); its objects stay.
class TComandoConfiguraPagina : public TComandoDesigner
{
public:
    TComandoConfiguraPagina(TDocumentoDesigner& documento, int indice, const TPaginaRelatorio& antes,
                            const TPaginaRelatorio& depois);
    void redo() override;
    void undo() override;

private:
    void Aplica(const TPaginaRelatorio& configuracao);

    int FIndice;
    TPaginaRelatorio FAntes;
    TPaginaRelatorio FDepois;
};

// The declared variables replaced as a whole (the variables dialog edits a copy).
class TComandoVariaveis : public TComandoDesigner
{
public:
    TComandoVariaveis(TDocumentoDesigner& documento, const QList<TDeclaracaoVariavel>& antes,
                      const QList<TDeclaracaoVariavel>& depois);
    void redo() override;
    void undo() override;

private:
    QList<TDeclaracaoVariavel> FAntes;
    QList<TDeclaracaoVariavel> FDepois;
};

// The named styles replaced as a whole, with the memos that follow the change.
class TComandoEstilos : public TComandoDesigner
{
public:
    TComandoEstilos(TDocumentoDesigner& documento, const QList<TEstiloNomeado>& antes,
                    const QList<TEstiloNomeado>& depois, const QList<TTrocaObjeto>& memos);
    void redo() override;
    void undo() override;

private:
    QList<TEstiloNomeado> FAntes;
    QList<TEstiloNomeado> FDepois;
    QList<TTrocaObjeto> FMemos;
};

// The report's name (the PDF's title).
class TComandoNomeRelatorio : public TComandoDesigner
{
public:
    TComandoNomeRelatorio(TDocumentoDesigner& documento, const QString& antes, const QString& depois);
    void redo() override;
    void undo() override;

private:
    QString FAntes;
    QString FDepois;
};
