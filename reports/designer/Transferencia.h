#pragma once

#include "ModeloRelatorio.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

class QMimeData;

// Objects on the clipboard: a template fragment in the ".fr3" format under a MIME type of our own,
// so an object copied in one designer pastes into another (also in another running program).

inline constexpr char TipoMimeObjetos[] = "application/x-vx520-objetos-relatorio";
// A variable dragged from the data tree: its name in UTF-8.
inline constexpr char TipoMimeVariavel[] = "application/x-vx520-variavel-relatorio";

// The drag data of a variable of the data tree; the canvas makes a memo "[Nome]" where it is dropped.
QMimeData* DadosArrastoVariavel(const QString& nome);
// The variable's name in drag data, empty when it holds none.
QString VariavelArrastada(const QMimeData* dados);

// A template holding only the named objects of the page, in drawing order, and the named styles
// their memos use.
QByteArray FragmentoObjetos(const TModeloRelatorio& modelo, int pagina, const QStringList& nomes);

// The clipboard's content for the fragment: our MIME type, and the memo texts as plain text for
// other programs.
QMimeData* DadosParaAreaDeTransferencia(const QByteArray& fragmento);

struct TColagem
{
    QList<TObjetoRelatorio> Objetos;      // to append to the page, in order
    QList<TEstiloNomeado> EstilosNovos;   // styles the destination lacks
};

// What pasting the fragment onto a page of destino adds. A name that is taken gets a fresh one of
// its kind; groups are renamed apart from the destination's; a paste that would land exactly on
// objects already there is moved 5 mm right and down (again for each further paste) so it shows,
// as far as a file's positions reach. Nothing when the bytes are no fragment of ours, hold no
// objects or would pass the template's limit of objects or of styles.
std::optional<TColagem> PreparaColagem(const QByteArray& fragmento, const TModeloRelatorio& destino, int pagina);
