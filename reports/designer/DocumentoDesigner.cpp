/*
 * TDocumentoDesigner holds the template being edited, the current page index, the selection (names
 * of objects on that page) and the last search hit. Every edit is built as a command and pushed on
 * FPilha instead of changing FModelo directly, so each one can be undone. Object geometry is
 * clamped by LimitaGeometria before any insert or change. Selections always pass through
 * SelecaoValida, which keeps page order and pulls in whole groups. ModeloMudou re-derives the page
 * and selection after the template changes and signals only what differs.
 */
#include "DocumentoDesigner.h"

#include "ArquivoModelo.h"
#include "ComandosDesigner.h"
#include "Transferencia.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QSet>

#include <algorithm>

using ArquivoModelo::LimiteCoordenada;

namespace {

// What a file can hold: a line may run left or up, other objects have no negative size.
QRect LimitaGeometria(TTipoObjeto tipo, const QRect& r)
{
    // A line may have a negative width or height, so its minimum is -LimiteCoordenada; any other
    // object gets at least 0, so a width of -5 on a memo becomes 0.
    const int minimo = tipo == TTipoObjeto::otLinha ? -LimiteCoordenada : 0;
    // Position and size are clamped separately, each within ±LimiteCoordenada.
    return QRect(std::clamp(r.x(), -LimiteCoordenada, LimiteCoordenada),
                 std::clamp(r.y(), -LimiteCoordenada, LimiteCoordenada),
                 std::clamp(r.width(), minimo, LimiteCoordenada),
                 std::clamp(r.height(), minimo, LimiteCoordenada));
}

// Every "[nome]" whose name was renamed, in one pass over the original text.
QString RenomeiaNoTexto(const QString& texto, const QMap<QString, QString>& renomeadas)
{
    // Example with {x→y}: "a [x] b" finds abre=2, fecha=4, copies "a ", writes "[y]", sets i=5,
    // then finds no '[' and copies " b". A '[' with no ']' after it is copied unchanged.
    QString resultado;
    qsizetype i = 0;
    while (i < texto.size()) {
        const qsizetype abre = texto.indexOf(u'[', i);
        const qsizetype fecha = abre < 0 ? -1 : texto.indexOf(u']', abre + 1);
        if (abre < 0 || fecha < 0) {
            resultado += texto.mid(i);
            break;
        }
        // The innermost pair is the reference, as the report fills it: "[a[Nome]" names "Nome".
        const qsizetype inicio = texto.lastIndexOf(u'[', fecha);
        const QString nome = texto.mid(inicio + 1, fecha - inicio - 1);
        // Text between abre and inicio, such as "[a" in "[a[Nome]", goes out verbatim.
        resultado += texto.mid(i, inicio - i);
        resultado += renomeadas.contains(nome) ? QLatin1Char('[') + renomeadas.value(nome) + QLatin1Char(']')
                                               : texto.mid(inicio, fecha - inicio + 1);
        // Scanning resumes after the ']', so a name just written is never looked up again.
        i = fecha + 1;
    }
    return resultado;
}

} // namespace

TDocumentoDesigner::TDocumentoDesigner(QObject* parent) : QObject(parent)
{
    // Loading an empty template gives the document one page and a clean stack from the start.
    Carrega(TModeloRelatorio());
}

void TDocumentoDesigner::Carrega(const TModeloRelatorio& modelo)
{
    // The stack is cleared first, so no undo step can act on the previous template.
    FPilha.clear();
    FModelo = modelo;
    // At least one page is kept, because Pagina() and the page clamp in ModeloMudou need a current
    // page.
    if (FModelo.Paginas.isEmpty())
        FModelo.AdicionaPagina();
    FPaginaAtual = 0;
    FSelecao.clear();
    FUltimaOcorrencia = {};
    // The freshly loaded state counts as unmodified.
    FPilha.setClean();
    // Signals go out only after every field is reset, so listeners see a consistent document.
    emit PaginaAtualAlterada();
    emit ModeloAlterado();
    emit SelecaoAlterada();
}

void TDocumentoDesigner::ModeloMudou()
{
    // If pages were removed, the index drops to the last page: with 3 pages and page 2 current,
    // removing page 2 makes page 1 current.
    const int pagina = std::clamp(FPaginaAtual, 0, int(FModelo.Paginas.size()) - 1);
    const bool mudouPagina = pagina != FPaginaAtual;
    FPaginaAtual = pagina;
    // Names no longer on the page drop out, and group mates are added back.
    const QStringList selecao = SelecaoValida(FSelecao);
    const bool mudouSelecao = selecao != FSelecao;
    FSelecao = selecao;
    // ModeloAlterado is always emitted; page and selection signals only when they changed.
    if (mudouPagina)
        emit PaginaAtualAlterada();
    emit ModeloAlterado();
    if (mudouSelecao)
        emit SelecaoAlterada();
}

void TDocumentoDesigner::DefinePaginaAtual(int pagina)
{
    // An out-of-range index or the page already shown is a no-op and emits nothing.
    if (pagina < 0 || pagina >= FModelo.Paginas.size() || pagina == FPaginaAtual)
        return;
    FPaginaAtual = pagina;
    // Selected names belong to one page, so changing page empties the selection.
    FSelecao.clear();
    emit PaginaAtualAlterada();
    emit SelecaoAlterada();
}

// Linear scan returning -1 when absent; loops over many names use IndicesNaPagina instead.
int TDocumentoDesigner::IndiceNaPagina(const QString& nome) const
{
    const QList<TObjetoRelatorio>& objetos = Pagina().Objetos;
    for (int i = 0; i < objetos.size(); ++i)
        if (objetos[i].Nome == nome)
            return i;
    return -1;
}

// Example: asking for {A} where A and B share group g1 gives [A, B] in page order. Unknown names
// are dropped, and an empty request gives an empty list.
QStringList TDocumentoDesigner::SelecaoValida(const QStringList& nomes) const
{
    // Sets, so selecting all of a full page stays linear.
    const QSet<QString> pedidos(nomes.cbegin(), nomes.cend());
    QSet<QString> grupos;
    for (const TObjetoRelatorio& o : Pagina().Objetos)
        if (!o.Grupo.isEmpty() && pedidos.contains(o.Nome))
            grupos.insert(o.Grupo);
    QStringList valida;
    for (const TObjetoRelatorio& o : Pagina().Objetos)
        if (pedidos.contains(o.Nome) || (!o.Grupo.isEmpty() && grupos.contains(o.Grupo)))
            valida << o.Nome;
    return valida;
}

QHash<QString, int> TDocumentoDesigner::IndicesNaPagina() const
{
    // Built once per call, so a loop over the selection does not rescan the page for each name.
    QHash<QString, int> indices;
    const QList<TObjetoRelatorio>& objetos = Pagina().Objetos;
    indices.reserve(objetos.size());
    for (int i = 0; i < objetos.size(); ++i)
        indices.insert(objetos[i].Nome, i);
    return indices;
}

void TDocumentoDesigner::DefineSelecao(const QStringList& nomes)
{
    const QStringList selecao = SelecaoValida(nomes);
    // An unchanged selection emits nothing.
    if (selecao == FSelecao)
        return;
    FSelecao = selecao;
    emit SelecaoAlterada();
}

void TDocumentoDesigner::Seleciona(const QStringList& nomes)
{
    DefineSelecao(nomes);
}

void TDocumentoDesigner::SelecionaTudo()
{
    QStringList todos;
    for (const TObjetoRelatorio& o : Pagina().Objetos)
        todos << o.Nome;
    DefineSelecao(todos);
}

QString TDocumentoDesigner::AdicionaObjeto(TObjetoRelatorio objeto)
{
    // At the object limit nothing is added and an empty name is returned.
    if (FModelo.NumeroObjetos() >= ArquivoModelo::MaximoObjetos)
        return QString();
    // A blank or taken name is replaced by a fresh one with the type's prefix.
    if (objeto.Nome.trimmed().isEmpty() || FModelo.NomeEmUso(objeto.Nome))
        objeto.Nome = FModelo.NovoNome(PrefixoNome(objeto.Tipo));
    objeto.Geometria = LimitaGeometria(objeto.Tipo, objeto.Geometria);
    // The object goes after all existing objects on the current page.
    const int indice = int(Pagina().Objetos.size());
    FPilha.push(new TComandoInsereRemove(*this, QStringLiteral("inserir %1").arg(objeto.Nome), FPaginaAtual,
                                         {{indice, objeto}}, true));
    // Selecting after the push lets SelecaoValida find the new object on the page.
    DefineSelecao({objeto.Nome});
    return objeto.Nome;
}

void TDocumentoDesigner::ApagaSelecao()
{
    // Each selected object is paired with its current index. Names not found are skipped, and an
    // empty list pushes nothing.
    QList<TObjetoNaPagina> apagados;
    for (const QString& nome : FSelecao) {
        const int i = IndiceNaPagina(nome);
        if (i >= 0)
            apagados.append({i, Pagina().Objetos[i]});
    }
    if (!apagados.isEmpty())
        FPilha.push(new TComandoInsereRemove(*this, QStringLiteral("apagar"), FPaginaAtual, apagados, false));
}

void TDocumentoDesigner::AlteraGeometria(const QMap<QString, QRect>& geometrias, int arrasto)
{
    QList<TTrocaObjeto> trocas;
    const QHash<QString, int> indices = IndicesNaPagina();
    for (auto g = geometrias.cbegin(); g != geometrias.cend(); ++g) {
        // Names not on the current page are ignored.
        const int i = indices.value(g.key(), -1);
        if (i < 0)
            continue;
        // Before and after start equal; only the clamped geometry differs.
        TTrocaObjeto t{FPaginaAtual, i, Pagina().Objetos[i], Pagina().Objetos[i]};
        t.Depois.Geometria = LimitaGeometria(t.Depois.Tipo, g.value());
        trocas << t;
    }
    // Within a drag an unchanged step still goes on the stack, so the drag stays one merged command.
    const bool algumaMudou = std::any_of(trocas.cbegin(), trocas.cend(),
                                         [](const TTrocaObjeto& t) { return t.Antes.Geometria != t.Depois.Geometria; });
    // Outside a drag (arrasto 0), a step that moves nothing pushes no command.
    if (trocas.isEmpty() || (arrasto == 0 && !algumaMudou))
        return;
    FPilha.push(new TComandoObjetos(*this, QStringLiteral("mover"), trocas, arrasto));
}

void TDocumentoDesigner::Desloca(int dx, int dy, int arrasto)
{
    QMap<QString, QRect> geometrias;
    const QHash<QString, int> indices = IndicesNaPagina();
    // Example: dx=5 moves (10,10,20,20) to (15,10,20,20); clamping happens in AlteraGeometria.
    for (const QString& nome : FSelecao)
        if (const int i = indices.value(nome, -1); i >= 0)
            geometrias.insert(nome, Pagina().Objetos[i].Geometria.translated(dx, dy));
    AlteraGeometria(geometrias, arrasto);
}

bool TDocumentoDesigner::AlteraObjeto(const QString& nome, const TObjetoRelatorio& novo)
{
    // Renaming to a blank or taken name is refused; keeping the same name is allowed.
    if (novo.Nome != nome && (novo.Nome.trimmed().isEmpty() || FModelo.NomeEmUso(novo.Nome)))
        return false;
    // All pages are searched, so an object can be altered by name even when its page is not
    // current.
    for (int p = 0; p < FModelo.Paginas.size(); ++p) {
        const QList<TObjetoRelatorio>& objetos = FModelo.Paginas[p].Objetos;
        for (int i = 0; i < objetos.size(); ++i) {
            if (objetos[i].Nome != nome)
                continue;
            TTrocaObjeto t{p, i, objetos[i], novo};
            t.Depois.Geometria = LimitaGeometria(novo.Tipo, novo.Geometria);
            // The object keeps its old type; this edit cannot change its kind.
            t.Depois.Tipo = objetos[i].Tipo;
            // An identical object reports success without adding an undo step.
            if (t.Antes == t.Depois)
                return true;
            const bool selecionado = FSelecao.contains(nome);
            FPilha.push(new TComandoObjetos(*this, QStringLiteral("alterar %1").arg(nome), {t}));
            // Adding the new name keeps the renamed object selected; the old name, now gone, is
            // dropped by SelecaoValida.
            if (selecionado && novo.Nome != nome)
                DefineSelecao(QStringList(FSelecao) << novo.Nome);
            return true;
        }
    }
    // No object on any page has that name.
    return false;
}

bool TDocumentoDesigner::AdicionaPagina()
{
    // Refused at the page limit.
    if (FModelo.Paginas.size() >= ArquivoModelo::MaximoPaginas)
        return false;
    TPaginaRelatorio pagina;
    pagina.Nome = FModelo.NovoNome(QStringLiteral("Pagina"));
    const int indice = int(FModelo.Paginas.size());
    // The page is appended, then made current.
    FPilha.push(new TComandoPagina(*this, QStringLiteral("nova página"), indice, pagina, true));
    DefinePaginaAtual(indice);
    return true;
}

bool TDocumentoDesigner::ApagaPagina(int pagina)
{
    // The last remaining page cannot be deleted, and a bad index is refused.
    if (FModelo.Paginas.size() <= 1 || pagina < 0 || pagina >= FModelo.Paginas.size())
        return false;
    FPilha.push(new TComandoPagina(*this, QStringLiteral("apagar página"), pagina, FModelo.Paginas[pagina], false));
    return true;
}

bool TDocumentoDesigner::ConfiguraPagina(int pagina, const TPaginaRelatorio& configuracao)
{
    if (pagina < 0 || pagina >= FModelo.Paginas.size())
        return false;
    const TPaginaRelatorio& antes = FModelo.Paginas[pagina];
    if (configuracao.Nome != antes.Nome
        && (configuracao.Nome.trimmed().isEmpty() || FModelo.NomeEmUso(configuracao.Nome)))
        return false;
    // Objects in configuracao are ignored; the page keeps its own.
    TPaginaRelatorio depois = configuracao;
    depois.Objetos = antes.Objetos;
    // Settings equal to the current ones push nothing but still return true.
    if (depois != antes)
        FPilha.push(new TComandoConfiguraPagina(*this, pagina, antes, depois));
    return true;
}

void TDocumentoDesigner::Agrupa()
{
    // Grouping needs at least two selected objects.
    if (FSelecao.size() < 2)
        return;
    // All selected objects get one new group name, replacing any group they had.
    const QString grupo = FModelo.NovoNomeGrupo();
    QList<TTrocaObjeto> trocas;
    for (const QString& nome : FSelecao) {
        const int i = IndiceNaPagina(nome);
        TTrocaObjeto t{FPaginaAtual, i, Pagina().Objetos[i], Pagina().Objetos[i]};
        t.Depois.Grupo = grupo;
        trocas << t;
    }
    FPilha.push(new TComandoObjetos(*this, QStringLiteral("agrupar"), trocas));
}

void TDocumentoDesigner::Desagrupa()
{
    QList<TTrocaObjeto> trocas;
    for (const QString& nome : FSelecao) {
        const int i = IndiceNaPagina(nome);
        // Only selected objects that are in a group are changed.
        if (Pagina().Objetos[i].Grupo.isEmpty())
            continue;
        TTrocaObjeto t{FPaginaAtual, i, Pagina().Objetos[i], Pagina().Objetos[i]};
        t.Depois.Grupo.clear();
        trocas << t;
    }
    if (!trocas.isEmpty())
        FPilha.push(new TComandoObjetos(*this, QStringLiteral("desagrupar"), trocas));
}

// Selected objects keep their relative order. Example: [A,B,C] with {A} selected becomes [B,C,A]
// for frente; for trás it stays [A,B,C], so nothing is pushed.
void TDocumentoDesigner::OrdemDaSelecao(bool frente)
{
    QList<TObjetoRelatorio> selecionados;
    QList<TObjetoRelatorio> outros;
    for (const TObjetoRelatorio& o : Pagina().Objetos)
        (FSelecao.contains(o.Nome) ? selecionados : outros) << o;
    const QList<TObjetoRelatorio> depois = frente ? outros + selecionados : selecionados + outros;
    // No command when nothing is selected or the order would not change.
    if (selecionados.isEmpty() || depois == Pagina().Objetos)
        return;
    FPilha.push(new TComandoOrdem(*this, frente ? QStringLiteral("trazer para frente") : QStringLiteral("enviar para trás"),
                                  FPaginaAtual, Pagina().Objetos, depois));
}

void TDocumentoDesigner::TrazParaFrente()
{
    OrdemDaSelecao(true);
}

void TDocumentoDesigner::EnviaParaTras()
{
    OrdemDaSelecao(false);
}

void TDocumentoDesigner::AlteraVariaveis(const QList<TDeclaracaoVariavel>& variaveis)
{
    // The whole list is replaced as one step; an equal list pushes nothing.
    if (variaveis != FModelo.Variaveis)
        FPilha.push(new TComandoVariaveis(*this, FModelo.Variaveis, variaveis));
}

// Rewrites references on every page: the four variable fields of any object, and bracketed names
// in memo texts.
void TDocumentoDesigner::RenomeiaReferencias(const QMap<QString, QString>& renomeadas)
{
    QList<TTrocaObjeto> trocas;
    for (int p = 0; p < FModelo.Paginas.size(); ++p) {
        for (int i = 0; i < FModelo.Paginas[p].Objetos.size(); ++i) {
            const TObjetoRelatorio& o = FModelo.Paginas[p].Objetos[i];
            TTrocaObjeto t{p, i, o, o};
            // Looked up from the original names, so two names swapped do not chain.
            for (QString* var : {&t.Depois.VarAnguloInicial, &t.Depois.VarPesoInicial, &t.Depois.VarAnguloFinal,
                                 &t.Depois.VarPesoFinal})
                *var = renomeadas.value(*var, *var);
            if (o.Tipo == TTipoObjeto::otMemo)
                t.Depois.Texto = RenomeiaNoTexto(o.Texto, renomeadas);
            // Only objects that actually changed go into the single command.
            if (t.Depois != t.Antes)
                trocas << t;
        }
    }
    if (!trocas.isEmpty())
        FPilha.push(new TComandoObjetos(*this, QStringLiteral("renomear variáveis"), trocas));
}

void TDocumentoDesigner::DefineNome(const QString& nome)
{
    // Equal names push nothing.
    if (nome != FModelo.Nome)
        FPilha.push(new TComandoNomeRelatorio(*this, FModelo.Nome, nome));
}

void TDocumentoDesigner::AlteraEstilos(const QList<TEstiloNomeado>& estilos)
{
    // An identical style list changes nothing.
    if (estilos == FModelo.Estilos)
        return;
    // Holds only the new style list, so EstiloNomeado looks names up there.
    TModeloRelatorio novo;
    novo.Estilos = estilos;
    QList<TTrocaObjeto> memos;
    for (int p = 0; p < FModelo.Paginas.size(); ++p) {
        for (int i = 0; i < FModelo.Paginas[p].Objetos.size(); ++i) {
            const TObjetoRelatorio& o = FModelo.Paginas[p].Objetos[i];
            // Only memos linked to a named style are touched.
            if (o.Tipo != TTipoObjeto::otMemo || o.NomeEstilo.isEmpty())
                continue;
            TTrocaObjeto t{p, i, o, o};
            // Memos whose style still exists take its new settings; when it was removed they keep
            // their look but lose the link.
            if (const TEstiloNomeado* e = novo.EstiloNomeado(o.NomeEstilo))
                t.Depois.Estilo = e->Estilo;
            else
                t.Depois.NomeEstilo.clear();
            if (t.Depois != t.Antes)
                memos << t;
        }
    }
    // Pushed even if no memo changes, since the style list itself differs.
    FPilha.push(new TComandoEstilos(*this, FModelo.Estilos, estilos, memos));
}

void TDocumentoDesigner::AplicaEstilo(const QString& nome)
{
    const TEstiloNomeado* estilo = FModelo.EstiloNomeado(nome);
    // An unknown style name is ignored.
    if (!estilo)
        return;
    QList<TTrocaObjeto> trocas;
    for (const QString& n : FSelecao) {
        const int i = IndiceNaPagina(n);
        TTrocaObjeto t{FPaginaAtual, i, Pagina().Objetos[i], Pagina().Objetos[i]};
        // Objects other than memos are skipped.
        if (t.Antes.Tipo != TTipoObjeto::otMemo)
            continue;
        t.Depois.Estilo = estilo->Estilo;
        // The link lets a later AlteraEstilos update this memo.
        t.Depois.NomeEstilo = nome;
        if (t.Depois != t.Antes)
            trocas << t;
    }
    if (!trocas.isEmpty())
        FPilha.push(new TComandoObjetos(*this, QStringLiteral("aplicar estilo %1").arg(nome), trocas));
}

void TDocumentoDesigner::Copia() const
{
    // Nothing is copied when the selection is empty.
    if (FSelecao.isEmpty())
        return;
    QGuiApplication::clipboard()->setMimeData(
        DadosParaAreaDeTransferencia(FragmentoObjetos(FModelo, FPaginaAtual, FSelecao)));
}

void TDocumentoDesigner::Recorta()
{
    if (FSelecao.isEmpty())
        return;
    Copia();
    // The macro makes the deletion a single undo step named "recortar".
    FPilha.beginMacro(QStringLiteral("recortar"));
    ApagaSelecao();
    FPilha.endMacro();
}

bool TDocumentoDesigner::PodeColar()
{
    const QMimeData* dados = QGuiApplication::clipboard()->mimeData();
    // Only the format is checked, so Cola may still find nothing to paste.
    return dados && dados->hasFormat(QString::fromLatin1(TipoMimeObjetos));
}

bool TDocumentoDesigner::Cola()
{
    const QMimeData* dados = QGuiApplication::clipboard()->mimeData();
    if (!dados)
        return false;
    const std::optional<TColagem> colagem =
        PreparaColagem(dados->data(QString::fromLatin1(TipoMimeObjetos)), FModelo, FPaginaAtual);
    // When PreparaColagem gives nothing, the paste fails and no command is pushed.
    if (!colagem)
        return false;
    QList<TObjetoNaPagina> objetos;
    QStringList nomes;
    // Pasted objects take consecutive indices after the page's existing objects.
    int indice = int(Pagina().Objetos.size());
    for (TObjetoRelatorio o : colagem->Objetos) {
        // Whatever the clipboard held, the page keeps what a file can hold.
        o.Geometria = LimitaGeometria(o.Tipo, o.Geometria);
        objetos.append({indice++, o});
        nomes << o.Nome;
    }
    // Styles the paste brings along go into the same command as the objects.
    FPilha.push(new TComandoInsereRemove(*this, QStringLiteral("colar"), FPaginaAtual, objetos, true,
                                         colagem->EstilosNovos));
    // The pasted objects become the selection.
    DefineSelecao(nomes);
    return true;
}

std::optional<TOcorrencia> TDocumentoDesigner::Procura(const QString& texto, const TOpcoesBusca& opcoes)
{
    // The search starts from FUltimaOcorrencia. A hit becomes the new start point, shows its page
    // and selects its object; a miss changes no state.
    const std::optional<TOcorrencia> achada = ProcuraProxima(FModelo, texto, opcoes, FUltimaOcorrencia);
    if (!achada)
        return achada;
    FUltimaOcorrencia = *achada;
    DefinePaginaAtual(achada->Pagina);
    DefineSelecao({FModelo.Paginas[achada->Pagina].Objetos[achada->Objeto].Nome});
    return achada;
}

std::optional<TOcorrencia> TDocumentoDesigner::Substitui(const QString& texto, const QString& troca,
                                                         const TOpcoesBusca& opcoes)
{
    const TOcorrencia& u = FUltimaOcorrencia;
    // The occurrence is replaced only when the memo still holds the text where it was found: the
    // operator may have edited it since.
    if (u.Pagina >= 0 && u.Pagina < FModelo.Paginas.size() && u.Objeto < FModelo.Paginas[u.Pagina].Objetos.size()) {
        const TObjetoRelatorio& memo = FModelo.Paginas[u.Pagina].Objetos[u.Objeto];
        // The search is run again from u's place; only if it finds exactly u is the text replaced.
        const TOcorrencia aqui = ProcuraProxima(FModelo, texto, opcoes, {u.Pagina, u.Objeto, u.Inicio - 1, 1})
                                     .value_or(TOcorrencia());
        if (memo.Tipo == TTipoObjeto::otMemo && aqui == u) {
            TObjetoRelatorio novo = memo;
            novo.Texto.replace(u.Inicio, u.Tamanho, troca);
            FPilha.push(new TComandoObjetos(*this, QStringLiteral("substituir"),
                                            {{u.Pagina, u.Objeto, memo, novo}}));
            // The stored hit takes the replacement's length, so the next search, which starts from
            // it, continues past the inserted text.
            FUltimaOcorrencia.Tamanho = int(troca.size());
        }
    }
    // Whether or not anything was replaced, the next occurrence is sought and selected.
    return Procura(texto, opcoes);
}

int TDocumentoDesigner::SubstituiTudo(const QString& texto, const QString& troca, const TOpcoesBusca& opcoes)
{
    int total = 0;
    QList<TTrocaObjeto> trocas;
    for (int p = 0; p < FModelo.Paginas.size(); ++p) {
        for (int i = 0; i < FModelo.Paginas[p].Objetos.size(); ++i) {
            const TObjetoRelatorio& o = FModelo.Paginas[p].Objetos[i];
            if (o.Tipo != TTipoObjeto::otMemo)
                continue;
            int numero = 0;
            TTrocaObjeto t{p, i, o, o};
            // numero returns how many matches this memo had.
            t.Depois.Texto = SubstituiTodas(o.Texto, texto, troca, opcoes, numero);
            total += numero;
            // Matches are counted in total even when the text ends up identical, but such memos
            // push nothing; all the others form one undo step.
            if (numero > 0 && t.Depois != t.Antes)
                trocas << t;
        }
    }
    if (!trocas.isEmpty())
        FPilha.push(new TComandoObjetos(*this, QStringLiteral("substituir tudo"), trocas));
    return total;
}
