/*
 * Drives TDocumentoDesigner through edits, selection, clipboard and find/replace, against one
 * template built by Modelo. Page 0 holds Memo1, Memo2, Linha1 and Retangulo1; page 1 holds Memo3;
 * positions are in tenths of a millimetre. Each edit row checks the number of undo steps it
 * leaves. It then undoes to the original serialized bytes and redoes to the edited ones, and the
 * edited template must survive a write and read through LeModelo unchanged. The clipboard tests
 * move fragments between two documents through the application clipboard. The search tests call
 * ProcuraProxima on a bare template, and Procura, Substitui and SubstituiTudo on the document.
 */
#include "ArquivoModelo.h"
#include "BuscaModelo.h"
#include "DocumentoDesigner.h"
#include "TesteBase.h"
#include "Transferencia.h"

#include <QClipboard>
#include <QMimeData>

#include <functional>

// The designer's document: every edit is one undoable command, so undoing a whole session gives back
// the template's original bytes and redoing it the edited ones; the clipboard carries objects from
// one designer to another; find and replace run over the memos of all pages.
class TstDocumentoDesigner : public TTesteBase
{
    Q_OBJECT

private slots:
    void edicoes_desfazTudoRefazTudo_data();
    void edicoes_desfazTudoRefazTudo();
    void arrasto_umPassoDeDesfazer();
    void selecao_grupoInteiroSoPaginaAtual();
    void transferencia_copiaDeUmDesignerColaNoutro();
    void transferencia_conteudoEstranhoNaoCola();
    void transferencia_colagemCabeNumArquivo();
    void busca_proximaEmTodasAsPaginas_data();
    void busca_proximaEmTodasAsPaginas();
    void busca_substituiAtualEDepoisTudo();
};

using TEdicao = std::function<void(TDocumentoDesigner&)>;
using TVerificacao = std::function<void(const TModeloRelatorio&)>;
// Lets the edit and check callables travel as QTest data columns.
Q_DECLARE_METATYPE(TEdicao)
Q_DECLARE_METATYPE(TVerificacao)

namespace {

// Objects get names from their type and a running number, so the fixed names the tests use depend
// on the order of these additions.
TModeloRelatorio Modelo()
{
    TModeloRelatorio m;
    m.Nome = QStringLiteral("Balanceamento");
    m.Variaveis = {{QStringLiteral("Dados Adicionais"), QStringLiteral("Cliente"), QStringLiteral("' '")},
                   {QStringLiteral("Balanceamento"), QStringLiteral("Peso Inicial 1"), QStringLiteral("' '")}};
    TEstiloNomeado titulo{QStringLiteral("Título"), {}};
    titulo.Estilo.TamanhoFonte = 16;
    titulo.Estilo.Negrito = true;
    m.Estilos = {titulo};
    const int p = m.AdicionaPagina();
    TObjetoRelatorio& cliente = m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 100, 800, 60));
    cliente.Texto = QStringLiteral("Cliente: [Cliente]");
    cliente.NomeEstilo = titulo.Nome;
    cliente.Estilo = titulo.Estilo;
    // Memo2 carries the second variable, which the search and rename rows use.
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 200, 800, 60)).Texto = QStringLiteral("Peso [Peso Inicial 1] g");
    m.AdicionaObjeto(p, TTipoObjeto::otLinha, QRect(100, 300, 1900, 0));
    m.AdicionaObjeto(p, TTipoObjeto::otRetangulo, QRect(100, 400, 500, 200));
    const int p2 = m.AdicionaPagina();
    // Memo3 has "cliente" at 0 and "Clientes" at 15, one lower-case and one not a whole word, for
    // the search options to tell apart.
    m.AdicionaObjeto(p2, TTipoObjeto::otMemo, QRect(100, 100, 800, 60)).Texto = QStringLiteral("cliente final, Clientes");
    return m;
}

// Object names in the page's stacking order, first at the back.
QStringList Nomes(const TPaginaRelatorio& p)
{
    QStringList nomes;
    for (const TObjetoRelatorio& o : p.Objetos)
        nomes << o.Nome;
    return nomes;
}

// Objeto is non-const, hence the cast; the name must exist, since the pointer is dereferenced
// without a check.
const TObjetoRelatorio& Obj(const TModeloRelatorio& m, const QString& nome)
{
    return *const_cast<TModeloRelatorio&>(m).Objeto(nome);
}

} // namespace

void TstDocumentoDesigner::edicoes_desfazTudoRefazTudo_data()
{
    QTest::addColumn<TEdicao>("edicao");
    QTest::addColumn<int>("passos");
    QTest::addColumn<TVerificacao>("verifica");

    // Builds an edit that selects the given names, for use inside seq.
    const auto sel = [](QStringList nomes) { return [nomes](TDocumentoDesigner& d) { d.Seleciona(nomes); }; };
    // Joins several edits into one, run in order against the same document.
    const auto seq = [](QList<TEdicao> edicoes) {
        return TEdicao([edicoes](TDocumentoDesigner& d) { for (const TEdicao& e : edicoes) e(d); });
    };
    const QString memo1 = QStringLiteral("Memo1"), memo2 = QStringLiteral("Memo2");

    QTest::newRow("inserir memo") << TEdicao([](TDocumentoDesigner& d) {
        TObjetoRelatorio o;
        o.Nome = QStringLiteral("Memo1");   // taken: gets a fresh name
        o.Geometria = QRect(10, 20, 300, 50);
        o.Texto = QStringLiteral("[Cliente]");
        // Memo1 to Memo3 are taken, so the inserted memo gets the next free number, 4, and becomes
        // the selection.
        QCOMPARE(d.AdicionaObjeto(o), QStringLiteral("Memo4"));
        QCOMPARE(d.Selecao(), QStringList{QStringLiteral("Memo4")});
    }) << 1 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Nomes(m.Paginas[0]).last(), QStringLiteral("Memo4"));
    });
    QTest::newRow("apagar dois") << seq({sel({memo2, QStringLiteral("Retangulo1")}),
                                         [](TDocumentoDesigner& d) { d.ApagaSelecao(); }})
                                 << 1 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Nomes(m.Paginas[0]), (QStringList{QStringLiteral("Memo1"), QStringLiteral("Linha1")}));
    });
    // Each arrow move is its own step: Memo2 goes from (100,200) to (110,200), then to (110,180).
    QTest::newRow("mover com setas") << seq({sel({memo1, memo2}), [](TDocumentoDesigner& d) { d.Desloca(10, 0); },
                                             [](TDocumentoDesigner& d) { d.Desloca(0, -20); }})
                                     << 2 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Obj(m, QStringLiteral("Memo2")).Geometria, QRect(110, 180, 800, 60));
    });
    QTest::newRow("redimensionar além do limite") << TEdicao([](TDocumentoDesigner& d) {
        // Out-of-range values are clamped rather than rejected: x -90000 becomes -50000, width
        // 99999 becomes 50000, and the negative height becomes 0, still in one step.
        d.AlteraGeometria({{QStringLiteral("Retangulo1"), QRect(-90000, 0, 99999, -5)}});
    }) << 1 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Obj(m, QStringLiteral("Retangulo1")).Geometria, QRect(-50000, 0, 50000, 0));
    });
    QTest::newRow("propriedades e nome") << TEdicao([](TDocumentoDesigner& d) {
        TObjetoRelatorio o = *const_cast<TModeloRelatorio&>(d.Modelo()).Objeto(QStringLiteral("Memo2"));
        o.Estilo.Italico = true;
        o.Moldura.Visivel = true;
        o.Nome = QStringLiteral("Memo1");
        // A rename to an existing name is refused and leaves no step, so only the accepted change
        // below counts.
        QVERIFY(!d.AlteraObjeto(QStringLiteral("Memo2"), o));   // name taken
        o.Nome = QStringLiteral("Peso");
        QVERIFY(d.AlteraObjeto(QStringLiteral("Memo2"), o));
    }) << 1 << TVerificacao([](const TModeloRelatorio& m) {
        QVERIFY(Obj(m, QStringLiteral("Peso")).Estilo.Italico);
        QVERIFY(!const_cast<TModeloRelatorio&>(m).Objeto(QStringLiteral("Memo2")));
    });
    QTest::newRow("nova página e configurar") << TEdicao([](TDocumentoDesigner& d) {
        QVERIFY(d.AdicionaPagina());
        // The template had pages 0 and 1, so the new one is index 2 and becomes the current page.
        QCOMPARE(d.PaginaAtual(), 2);
        TPaginaRelatorio p = d.Pagina();
        p.Paisagem = true;
        p.Papel = TPapel::ppA5;
        p.MargemEsquerda = 50;
        QVERIFY(d.ConfiguraPagina(2, p));
        p.Nome = QStringLiteral("Memo1");
        // A page name that clashes with an object's name is refused and adds no step.
        QVERIFY(!d.ConfiguraPagina(2, p));
    }) << 2 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(m.Paginas.size(), 3);
        // A5 in landscape: 210 by 148 mm, that is 2100 by 1480 tenths of a millimetre.
        QCOMPARE(TamanhoPapel(m.Paginas[2]), QSize(2100, 1480));
    });
    QTest::newRow("apagar página") << TEdicao([](TDocumentoDesigner& d) {
        QVERIFY(d.ApagaPagina(0));
        // Only one page is left after the first deletion, and it cannot be deleted.
        QVERIFY(!d.ApagaPagina(0));   // the last page stays
        QCOMPARE(d.PaginaAtual(), 0);
    }) << 1 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Nomes(m.Paginas[0]), QStringList{QStringLiteral("Memo3")});
    });
    // Grouping twice creates Grupo1 and Grupo2; ungrouping with only Memo1 selected breaks up all
    // of Grupo1, Linha1 included. Three steps in all.
    QTest::newRow("agrupar e desagrupar") << seq({sel({memo1, QStringLiteral("Linha1")}),
                                                  [](TDocumentoDesigner& d) { d.Agrupa(); },
                                                  sel({memo2, QStringLiteral("Retangulo1")}),
                                                  [](TDocumentoDesigner& d) { d.Agrupa(); },
                                                  sel({memo1}),
                                                  [](TDocumentoDesigner& d) { d.Desagrupa(); }})
                                          << 3 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Obj(m, QStringLiteral("Memo1")).Grupo, QString());
        QCOMPARE(Obj(m, QStringLiteral("Linha1")).Grupo, QString());
        QCOMPARE(Obj(m, QStringLiteral("Memo2")).Grupo, QStringLiteral("Grupo2"));
        QCOMPARE(Obj(m, QStringLiteral("Retangulo1")).Grupo, QStringLiteral("Grupo2"));
    });
    // Bringing Memo1 and Memo2 forward gives Linha1, Retangulo1, Memo1, Memo2; sending Retangulo1
    // back puts it first, and sending it back again changes nothing and adds no step.
    QTest::newRow("frente e trás") << seq({sel({memo1, memo2}), [](TDocumentoDesigner& d) { d.TrazParaFrente(); },
                                           sel({QStringLiteral("Retangulo1")}),
                                           [](TDocumentoDesigner& d) { d.EnviaParaTras(); },
                                           [](TDocumentoDesigner& d) { d.EnviaParaTras(); }})
                                   << 2 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Nomes(m.Paginas[0]), (QStringList{QStringLiteral("Retangulo1"), QStringLiteral("Linha1"),
                                                   QStringLiteral("Memo1"), QStringLiteral("Memo2")}));
    });
    QTest::newRow("variáveis") << TEdicao([](TDocumentoDesigner& d) {
        QList<TDeclaracaoVariavel> v = d.Modelo().Variaveis;
        v[0].Nome = QStringLiteral("Cliente Final");
        v.append({QStringLiteral("Dados Adicionais"), QStringLiteral("Pedido"), QStringLiteral("' '")});
        d.AlteraVariaveis(v);
        // Setting the same list again adds no step.
        d.AlteraVariaveis(v);
    }) << 1 << TVerificacao([](const TModeloRelatorio& m) { QCOMPARE(m.Variaveis.size(), 3); });
    QTest::newRow("estilos: mudar e aplicar") << TEdicao([](TDocumentoDesigner& d) {
        QList<TEstiloNomeado> e = d.Modelo().Estilos;
        e[0].Estilo.TamanhoFonte = 20;
        e.append({QStringLiteral("Nota"), {}});
        e.last().Estilo.Italico = true;
        // Changing the style Memo1 uses changes Memo1's look too, to size 20; applying "Nota" is
        // the second step.
        d.AlteraEstilos(e);
        d.Seleciona({QStringLiteral("Memo2"), QStringLiteral("Linha1")});
        d.AplicaEstilo(QStringLiteral("Nota"));
    }) << 2 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Obj(m, QStringLiteral("Memo1")).Estilo.TamanhoFonte, 20);
        QCOMPARE(Obj(m, QStringLiteral("Memo2")).NomeEstilo, QStringLiteral("Nota"));
        QVERIFY(Obj(m, QStringLiteral("Memo2")).Estilo.Italico);
    });
    QTest::newRow("estilo removido") << TEdicao([](TDocumentoDesigner& d) { d.AlteraEstilos({}); })
                                     << 1 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Obj(m, QStringLiteral("Memo1")).NomeEstilo, QString());
        // Removing a style only clears the objects' reference to it.
        QCOMPARE(Obj(m, QStringLiteral("Memo1")).Estilo.TamanhoFonte, 16);   // its look stays
    });
    // After the cut, Memo1's name is free again, so the paste on page 1 keeps it.
    QTest::newRow("recortar e colar") << seq({sel({memo1}), [](TDocumentoDesigner& d) { d.Recorta(); },
                                              [](TDocumentoDesigner& d) { d.DefinePaginaAtual(1); },
                                              [](TDocumentoDesigner& d) { QVERIFY(d.Cola()); }})
                                      << 2 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Nomes(m.Paginas[1]), (QStringList{QStringLiteral("Memo3"), QStringLiteral("Memo1")}));
        // Memo3 sits where Memo1 was: the pasted memo moves 5 mm off it.
        QCOMPARE(Obj(m, QStringLiteral("Memo1")).Geometria, QRect(150, 150, 800, 60));
    });
    // Copying changes nothing in the template and leaves no step; only the two pastes count.
    QTest::newRow("copiar e colar duas vezes") << seq({sel({memo1}), [](TDocumentoDesigner& d) { d.Copia(); },
                                                       [](TDocumentoDesigner& d) { QVERIFY(d.Cola()); },
                                                       [](TDocumentoDesigner& d) { QVERIFY(d.Cola()); }})
                                               << 2 << TVerificacao([](const TModeloRelatorio& m) {
        // Each copy lands 5 mm further, so none hides another.
        QCOMPARE(Obj(m, QStringLiteral("Memo4")).Geometria, QRect(150, 150, 800, 60));
        // The second paste finds the first at 150 and moves 50 further, to 200.
        QCOMPARE(Obj(m, QStringLiteral("Memo5")).Geometria, QRect(200, 200, 800, 60));
        QCOMPARE(Obj(m, QStringLiteral("Memo5")).Texto, QStringLiteral("Cliente: [Cliente]"));
    });
    QTest::newRow("variáveis renomeadas") << TEdicao([](TDocumentoDesigner& d) {
        TObjetoRelatorio m2 = Obj(d.Modelo(), QStringLiteral("Memo2"));
        // The text mixes references, a reference inside brackets, and an unclosed bracket that is
        // not a reference.
        m2.Texto = QStringLiteral("[Cliente] [Peso Inicial 1] [x[Cliente]] [Cliente");
        d.AlteraObjeto(m2.Nome, m2);
        // Two names swapped do not chain into one.
        d.RenomeiaReferencias({{QStringLiteral("Cliente"), QStringLiteral("Peso Inicial 1")},
                               {QStringLiteral("Peso Inicial 1"), QStringLiteral("Cliente")}});
    }) << 2 << TVerificacao([](const TModeloRelatorio& m) {
        // Each name is replaced once in a single pass, so Cliente becomes Peso Inicial 1 and does
        // not turn back into Cliente.
        QCOMPARE(Obj(m, QStringLiteral("Memo1")).Texto, QStringLiteral("Cliente: [Peso Inicial 1]"));
        QCOMPARE(Obj(m, QStringLiteral("Memo2")).Texto,
                 QStringLiteral("[Peso Inicial 1] [Cliente] [x[Peso Inicial 1]] [Cliente"));
    });
        QTest::newRow("substituir tudo") << TEdicao([](TDocumentoDesigner& d) {
        // Default options ignore case, match inside words and skip names inside brackets:
        // "Cliente" in Memo1 plus "cliente" and "Clientes" in Memo3 make 3 replacements, all in
        // one step.
        QCOMPARE(d.SubstituiTudo(QStringLiteral("cliente"), QStringLiteral("Comprador"), {}), 3);
    }) << 1 << TVerificacao([](const TModeloRelatorio& m) {
        QCOMPARE(Obj(m, QStringLiteral("Memo1")).Texto, QStringLiteral("Comprador: [Cliente]"));
        QCOMPARE(Obj(m, QStringLiteral("Memo3")).Texto, QStringLiteral("Comprador final, Compradors"));
    });
}

void TstDocumentoDesigner::edicoes_desfazTudoRefazTudo()
{
    QFETCH(TEdicao, edicao);
    QFETCH(int, passos);
    QFETCH(TVerificacao, verifica);

    TDocumentoDesigner d;
    d.Carrega(Modelo());
    // The bytes written right after loading are the reference the full undo must give back.
    const QByteArray original = EscreveModelo(d.Modelo());
    edicao(d);
    // A failed check inside the lambda only returns from the lambda, so the test stops here
    // itself.
    if (QTest::currentTestFailed())
        return;
    verifica(d.Modelo());
    if (QTest::currentTestFailed())
        return;
    const QByteArray editado = EscreveModelo(d.Modelo());
    QVERIFY(editado != original);
    // The data row states how many steps the edit must have made.
    QCOMPARE(d.Pilha().count(), passos);
    QVERIFY(!d.Pilha().isClean());

    while (d.Pilha().canUndo())
        d.Pilha().undo();
    QCOMPARE(EscreveModelo(d.Modelo()), original);
    // After undoing everything the stack is back at its clean index.
    QVERIFY(d.Pilha().isClean());
    while (d.Pilha().canRedo())
        d.Pilha().redo();
    QCOMPARE(EscreveModelo(d.Modelo()), editado);
    // What was edited is a template a file can hold.
    TModeloRelatorio lido;
    QString motivo;
    QStringList avisos;
    QVERIFY2(LeModelo(editado, lido, motivo, avisos), qPrintable(motivo));
    // The template read back equals the one in the document, so the edit left only what the file
    // format can hold.
    QCOMPARE(lido, d.Modelo());
}

void TstDocumentoDesigner::arrasto_umPassoDeDesfazer()
{
    TDocumentoDesigner d;
    d.Carrega(Modelo());
    d.Seleciona({QStringLiteral("Memo1")});
    // Moves that share the drag id 7 merge into one step: five moves of (10,10) take Memo1 from
    // (100,100) to (150,150).
    for (int passo = 1; passo <= 5; ++passo)
        d.Desloca(10, 10, 7);
    QCOMPARE(d.Pilha().count(), 1);
    QCOMPARE(d.Modelo().Paginas[0].Objetos[0].Geometria.topLeft(), QPoint(150, 150));
    // A new id starts a new step even though the object and direction are the same.
    d.Desloca(10, 0, 8);   // the next drag is a step of its own
    QCOMPARE(d.Pilha().count(), 2);
    d.Pilha().undo();
    d.Pilha().undo();
    // Two undos take back both drags, returning to the start.
    QCOMPARE(d.Modelo().Paginas[0].Objetos[0].Geometria.topLeft(), QPoint(100, 100));

    // A drag that comes back to where it began leaves nothing to undo.
    TDocumentoDesigner e;
    e.Carrega(Modelo());
    e.Seleciona({QStringLiteral("Memo1")});
    e.Desloca(30, 0, 9);
    // The merged move nets to zero, so the step is dropped instead of being kept as an empty one.
    e.Desloca(-30, 0, 9);
    QCOMPARE(e.Pilha().count(), 0);
}

void TstDocumentoDesigner::selecao_grupoInteiroSoPaginaAtual()
{
    TDocumentoDesigner d;
    d.Carrega(Modelo());
    d.Seleciona({QStringLiteral("Memo1"), QStringLiteral("Retangulo1")});
    d.Agrupa();
    // Asking for one member of a group selects the whole group, and names not on the current page
    // are dropped.
    d.Seleciona({QStringLiteral("Retangulo1"), QStringLiteral("Memo3")});   // Memo3 is on the other page
    // The selection follows page order, not the order in which the names were asked for.
    QCOMPARE(d.Selecao(), (QStringList{QStringLiteral("Memo1"), QStringLiteral("Retangulo1")}));
    d.Desloca(5, 5);
    // Moving the selection moves the whole group: Memo1 goes from (100,100) to (105,105).
    QCOMPARE(d.Modelo().Paginas[0].Objetos[0].Geometria.topLeft(), QPoint(105, 105));
    // Undoing the insertion of a selected object drops it from the selection.
    d.Seleciona({});
    TObjetoRelatorio novo;
    // A default object added to the document becomes the selection.
    d.AdicionaObjeto(novo);
    QCOMPARE(d.Selecao().size(), 1);
    d.Pilha().undo();
    QVERIFY(d.Selecao().isEmpty());
    d.SelecionaTudo();
    // Back to the four objects of page 0, since the added one was undone.
    QCOMPARE(d.Selecao().size(), 4);
}

void TstDocumentoDesigner::transferencia_copiaDeUmDesignerColaNoutro()
{
    TDocumentoDesigner origem;
    origem.Carrega(Modelo());
    origem.Seleciona({QStringLiteral("Memo1"), QStringLiteral("Linha1")});
    origem.Agrupa();
    // Copying puts the document's own format on the clipboard and, as plain text, the text of the
    // copied memos; the line has no text.
    origem.Copia();
    QVERIFY(TDocumentoDesigner::PodeColar());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Cliente: [Cliente]"));

    // Another designer whose template has a Memo1 already, a group of the same name and no styles.
    TModeloRelatorio outro;
    const int p = outro.AdicionaPagina();
    // The destination's only object already uses the names Memo1 and Grupo1.
    outro.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(0, 0, 10, 10)).Grupo = QStringLiteral("Grupo1");
    TDocumentoDesigner destino;
    destino.Carrega(outro);
    // Clashing names are renumbered: the pasted memo becomes Memo2 and its group Grupo2, while
    // Linha1 keeps its name.
    QVERIFY(destino.Cola());
    const TModeloRelatorio& m = destino.Modelo();
    QCOMPARE(Nomes(m.Paginas[0]), (QStringList{QStringLiteral("Memo1"), QStringLiteral("Memo2"), QStringLiteral("Linha1")}));
    QCOMPARE(Obj(m, QStringLiteral("Memo2")).Texto, QStringLiteral("Cliente: [Cliente]"));
    QCOMPARE(Obj(m, QStringLiteral("Memo2")).Grupo, QStringLiteral("Grupo2"));
    QCOMPARE(Obj(m, QStringLiteral("Linha1")).Grupo, QStringLiteral("Grupo2"));
    // Nothing in the destination sits at the pasted line's place, so it keeps its position.
    QCOMPARE(Obj(m, QStringLiteral("Linha1")).Geometria, QRect(100, 300, 1900, 0));   // nothing under it
    // The style used by the pasted memo comes with it, so the destination gains Título.
    QCOMPARE(m.Estilos.size(), 1);
    QCOMPARE(m.Estilos[0].Nome, QStringLiteral("Título"));
    QCOMPARE(destino.Selecao(), (QStringList{QStringLiteral("Memo2"), QStringLiteral("Linha1")}));
    destino.Pilha().undo();
    // Undoing the paste gives back a template equal to the one loaded, with the added style
    // removed too.
    QCOMPARE(destino.Modelo(), [&] { TModeloRelatorio c = outro; return c; }());
}

void TstDocumentoDesigner::transferencia_conteudoEstranhoNaoCola()
{
    TDocumentoDesigner d;
    d.Carrega(Modelo());
    // Plain text alone is not a fragment, so pasting is refused.
    QGuiApplication::clipboard()->setText(QStringLiteral("texto qualquer"));
    QVERIFY(!TDocumentoDesigner::PodeColar());
    QVERIFY(!d.Cola());
    auto* dados = new QMimeData;
    // The right MIME type is not enough: content the reader refuses is not pasted either, and adds
    // no step.
    dados->setData(QString::fromLatin1(TipoMimeObjetos), "<modelo-relatorio versao=\"9\"/>");
    QGuiApplication::clipboard()->setMimeData(dados);
    QVERIFY(!d.Cola());
    QCOMPARE(d.Pilha().count(), 0);
    // A fragment of an empty selection cannot be pasted.
    QVERIFY(!PreparaColagem(FragmentoObjetos(d.Modelo(), 0, {}), d.Modelo(), 0));
}

// A paste never leaves a template that could not be saved: styles past the file's limit refuse it,
// and a paste at the edge of the positions a file holds is not moved beyond them.
void TstDocumentoDesigner::transferencia_colagemCabeNumArquivo()
{
    TModeloRelatorio fragmento;
    // The fragment alone has as many styles as a file can hold, so adding the target's Título goes
    // one over the limit.
    for (int i = 0; i < ArquivoModelo::MaximoEstilos; ++i)
        fragmento.Estilos << TEstiloNomeado{QStringLiteral("e%1").arg(i), {}};
    fragmento.AdicionaObjeto(fragmento.AdicionaPagina(), TTipoObjeto::otMemo, QRect(0, 0, 10, 10));
    TDocumentoDesigner d;
    d.Carrega(Modelo());   // it has a style of its own
    QVERIFY(!PreparaColagem(EscreveModelo(fragmento), d.Modelo(), 0));
    fragmento.Estilos.removeLast();
    QVERIFY(PreparaColagem(EscreveModelo(fragmento), d.Modelo(), 0));

    TModeloRelatorio borda;
    const int limite = ArquivoModelo::LimiteCoordenada;
    // The rectangle starts at the largest x a file holds; pasting it twice over itself would shift
    // it 5 mm past that.
    borda.AdicionaObjeto(borda.AdicionaPagina(), TTipoObjeto::otRetangulo, QRect(limite, limite - 10, 100, 10));
    auto* dados = new QMimeData;
    dados->setData(QString::fromLatin1(TipoMimeObjetos), EscreveModelo(borda));
    QGuiApplication::clipboard()->setMimeData(dados);
    QVERIFY(d.Cola());
    QVERIFY(d.Cola());
    TModeloRelatorio relido;
    QString motivo;
    QStringList avisos;
    // After both pastes the template still writes and reads back unchanged.
    QVERIFY2(LeModelo(EscreveModelo(d.Modelo()), relido, motivo, avisos), qPrintable(motivo));
    QCOMPARE(relido, d.Modelo());
}

void TstDocumentoDesigner::busca_proximaEmTodasAsPaginas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("maiusculas");
    QTest::addColumn<bool>("palavra");
    QTest::addColumn<bool>("variaveis");
    // Successive finds as "page.object.start", wrapping round to the first.
    QTest::addColumn<QStringList>("achados");

    // Memo1 "Cliente: [Cliente]" has matches at 0 and 10; Memo3 at 0 and 15; the fifth find wraps
    // back to the first.
    QTest::newRow("sem diferenciar") << QStringLiteral("cliente") << false << false << true
                                     << QStringList{"0.0.0", "0.0.10", "1.0.0", "1.0.15", "0.0.0"};
    // Case-sensitive search drops Memo3's lower-case "cliente" at 0.
    QTest::newRow("maiúsculas") << QStringLiteral("Cliente") << true << false << true
                                << QStringList{"0.0.0", "0.0.10", "1.0.15", "0.0.0"};
    // Whole-word search drops "Clientes" at 15.
    QTest::newRow("palavra inteira") << QStringLiteral("cliente") << false << true << true
                                     << QStringList{"0.0.0", "0.0.10", "1.0.0", "0.0.0"};
    // The only occurrence, in Memo2 at 5, is found again after wrapping.
    QTest::newRow("um só achado") << QStringLiteral("[Peso") << false << false << true << QStringList{"0.1.5", "0.1.5"};
    QTest::newRow("nenhum") << QStringLiteral("rotor") << false << false << true << QStringList{};
    // Unless asked, the names inside "[ ]" are left out: they are what the report fills.
    QTest::newRow("fora das variáveis") << QStringLiteral("cliente") << false << false << false
                                        << QStringList{"0.0.0", "1.0.0", "1.0.15", "0.0.0"};
    // "[Peso" starts a reference, so with references left out it matches nowhere.
    QTest::newRow("referência inteira") << QStringLiteral("[Peso") << false << false << false << QStringList{};
}

void TstDocumentoDesigner::busca_proximaEmTodasAsPaginas()
{
    QFETCH(QString, texto);
    QFETCH(bool, maiusculas);
    QFETCH(bool, palavra);
    QFETCH(bool, variaveis);
    QFETCH(QStringList, achados);

    const TModeloRelatorio m = Modelo();
    TOcorrencia depois;
    QStringList obtidos;
    // Runs at least once, so a row expecting no matches still checks that the first search finds
    // nothing.
    for (int i = 0; i < std::max<qsizetype>(achados.size(), 1); ++i) {
        const auto o = ProcuraProxima(m, texto, {maiusculas, palavra, variaveis}, depois);
        if (!o)
            break;
        QCOMPARE(o->Tamanho, texto.size());
        obtidos << QStringLiteral("%1.%2.%3").arg(o->Pagina).arg(o->Objeto).arg(o->Inicio);
        // Each search starts after the previous occurrence; the default TOcorrencia starts from
        // the beginning.
        depois = *o;
    }
    QCOMPARE(obtidos, achados);
}

void TstDocumentoDesigner::busca_substituiAtualEDepoisTudo()
{
    TDocumentoDesigner d;
    d.Carrega(Modelo());
    // Ignore case, whole words only, and search inside references too.
    TOpcoesBusca opcoes{false, true, true};
    // Find shows the page of the occurrence and selects its memo.
    QVERIFY(d.Procura(QStringLiteral("cliente"), opcoes));
    QVERIFY(d.Procura(QStringLiteral("cliente"), opcoes));
    // With these options the matches are 0.0.0, 0.0.10 and 1.0.0, so the third is on page 1.
    const auto terceiro = d.Procura(QStringLiteral("cliente"), opcoes);
    QVERIFY(terceiro);
    QCOMPARE(d.PaginaAtual(), 1);
    QCOMPARE(d.Selecao(), QStringList{QStringLiteral("Memo3")});
    // Replace changes the occurrence found and moves on; the replacement is plain text.
    const auto seguinte = d.Substitui(QStringLiteral("cliente"), QStringLiteral("\\1 $&"), opcoes);
    QCOMPARE(Obj(d.Modelo(), QStringLiteral("Memo3")).Texto, QStringLiteral("\\1 $& final, Clientes"));
    QVERIFY(seguinte);
    QCOMPARE(seguinte->Pagina, 0);
    QCOMPARE(d.Pilha().count(), 1);
    // An occurrence the operator edited away meanwhile is not replaced blindly.
    TObjetoRelatorio memo1 = Obj(d.Modelo(), QStringLiteral("Memo1"));
    memo1.Texto = QStringLiteral("Nome: [Cliente]");
    // Memo1 is edited, which removes the "Cliente:" the last Substitui returned as the next
    // occurrence.
    d.AlteraObjeto(memo1.Nome, memo1);
    d.Substitui(QStringLiteral("cliente"), QStringLiteral("X"), opcoes);
    // The current occurrence's text no longer matches, so nothing is replaced and no step is
    // added.
    QCOMPARE(Obj(d.Modelo(), QStringLiteral("Memo1")).Texto, QStringLiteral("Nome: [Cliente]"));
    // A variable's name inside "[ ]" is replaced only when asked: the report would print "[X]".
    opcoes.NasVariaveis = false;
    QVERIFY(!d.Procura(QStringLiteral("cliente"), opcoes));
    // The only "cliente" left is inside a reference, so with references left out there is nothing
    // to find or replace.
    QCOMPARE(d.SubstituiTudo(QStringLiteral("cliente"), QStringLiteral("X"), opcoes), 0);
    QCOMPARE(Obj(d.Modelo(), QStringLiteral("Memo1")).Texto, QStringLiteral("Nome: [Cliente]"));
    opcoes.NasVariaveis = true;
    QCOMPARE(d.SubstituiTudo(QStringLiteral("cliente"), QStringLiteral("X"), opcoes), 1);
    QCOMPARE(Obj(d.Modelo(), QStringLiteral("Memo1")).Texto, QStringLiteral("Nome: [X]"));
    QCOMPARE(d.SubstituiTudo(QStringLiteral("nada"), QStringLiteral("X"), opcoes), 0);
    // One Substitui, one AlteraObjeto and one SubstituiTudo that changed text; searches and calls
    // that changed nothing leave no step.
    QCOMPARE(d.Pilha().count(), 3);
}

VX520_TEST_MAIN(TstDocumentoDesigner)
#include "tst_DocumentoDesigner.moc"
