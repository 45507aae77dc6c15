// Whatever bytes the clipboard holds under the designer's own type, pasted once or several times
// onto a page of a small template: a paste adds its objects under names of their own, or adds
// nothing and leaves no step to undo. After each paste the template stays one a file can hold:
// saved, it reads back the same with no warning. Undoing every paste gives the template back.
#include "ApoioFuzzGui.h"

#include "ArquivoModelo.h"
#include "DocumentoDesigner.h"
#include "Transferencia.h"

#include <QClipboard>
#include <QMimeData>

namespace {

// Two pages, a style, a group, and objects where a paste of the seeds would land.
TModeloRelatorio Destino()
{
    TModeloRelatorio m;
    m.Nome = QStringLiteral("Destino");
    m.Variaveis = {{QStringLiteral("Dados Adicionais"), QStringLiteral("Cliente"), QStringLiteral("' '")}};
    TEstiloNomeado titulo{QStringLiteral("Título"), {}};
    titulo.Estilo.TamanhoFonte = 16;
    m.Estilos = {titulo};
    const int p = m.AdicionaPagina();
    TObjetoRelatorio& cliente = m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 100, 800, 60));
    cliente.Texto = QStringLiteral("Cliente: [Cliente]");
    cliente.NomeEstilo = titulo.Nome;
    cliente.Estilo = titulo.Estilo;
    cliente.Grupo = QStringLiteral("Grupo1");
    m.AdicionaObjeto(p, TTipoObjeto::otLinha, QRect(100, 300, 1900, 0)).Grupo = QStringLiteral("Grupo1");
    const int p2 = m.AdicionaPagina();
    m.AdicionaObjeto(p2, TTipoObjeto::otRetangulo, QRect(100, 100, 500, 200));
    return m;
}

void ExigeGravavel(const TModeloRelatorio& modelo)
{
    TModeloRelatorio relido;
    QString motivo;
    QStringList avisos;
    Exige(LeModelo(EscreveModelo(modelo), relido, motivo, avisos), "the template after pasting can be saved", motivo);
    Exige(avisos.isEmpty(), "the template after pasting reads back without warnings", avisos.join(u'\n'));
    Exige(relido == modelo, "the template after pasting reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    AplicacaoGrafica();
    TEscolhas escolhas(dados, tamanho);
    const int pagina = int(escolhas.Entre(0, 1));
    const int colagens = int(escolhas.Entre(1, 3));

    const TModeloRelatorio original = Destino();
    TDocumentoDesigner documento;
    documento.Carrega(original);
    documento.DefinePaginaAtual(pagina);

    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(TipoMimeObjetos), Entrada(dados, tamanho));
    QGuiApplication::clipboard()->setMimeData(mime);

    QList<TModeloRelatorio> passos{original};
    for (int i = 0; i < colagens; ++i) {
        const TModeloRelatorio antes = documento.Modelo();
        const auto colagem = PreparaColagem(Entrada(dados, tamanho), antes, pagina);
        const bool colou = documento.Cola();
        Exige(colou == colagem.has_value(), "the designer pastes what PreparaColagem offers");
        if (!colou) {
            Exige(documento.Modelo() == antes && documento.Pilha().count() == i, "a refused paste changes nothing");
            break;
        }
        const TModeloRelatorio& depois = documento.Modelo();
        Exige(documento.Pilha().count() == i + 1, "a paste is one step to undo");
        Exige(depois.NumeroObjetos() == antes.NumeroObjetos() + colagem->Objetos.size(),
              "a paste adds its objects");
        Exige(depois.Paginas[pagina].Objetos.mid(antes.Paginas[pagina].Objetos.size()) == colagem->Objetos,
              "the objects pasted land on top of the current page");
        for (const QString& nome : documento.Selecao())
            Exige(documento.IndiceNaPagina(nome) >= 0, "the objects pasted are selected on the page", nome);
        Exige(documento.Selecao().size() == colagem->Objetos.size(), "every object pasted is selected");
        ExigeGravavel(depois);
        passos << depois;
    }

    // Undone step by step back to the template as it was, then redone to the last paste.
    for (qsizetype i = passos.size() - 1; i > 0; --i) {
        documento.Pilha().undo();
        Exige(documento.Modelo() == passos[i - 1], "undoing a paste gives the template back");
    }
    while (documento.Pilha().canRedo())
        documento.Pilha().redo();
    Exige(documento.Modelo() == passos.last(), "redoing the pastes gives the same template");
    return 0;
}
