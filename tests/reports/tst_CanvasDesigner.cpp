#include "CanvasDesigner.h"
#include "DocumentoDesigner.h"
#include "GeometriaCanvas.h"
#include "TesteBase.h"
#include "Toque.h"
#include "Transferencia.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>

#include <memory>

// The designer canvas: its geometry as plain functions, and the real mouse, keyboard and drop
// events of an operator on an offscreen canvas, checked in the template the document holds.
class TstCanvasDesigner : public TTesteBase
{
    Q_OBJECT

private slots:
    void alcas_toqueForaDaCaixa_data();
    void alcas_toqueForaDaCaixa();
    void redimensiona_data();
    void redimensiona();
    void encaixa_data();
    void encaixa();
    void regua_marcasRedondas();
    void mouse_moveERedimensionaComEncaixe();
    void mouse_bandaSelecionaEFerramentaInsere();
    void teclado_setasDeslocam();
    void regua_arrastaGuiaQueAtrai();
    void soltarVariavel_fazMemo();
};

namespace {

TModeloRelatorio ModeloComMemo()
{
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(200, 200, 500, 100)).Texto = QStringLiteral("[Cliente]");
    m.AdicionaObjeto(p, TTipoObjeto::otLinha, QRect(200, 600, 800, 0));
    return m;
}

// A canvas shown offscreen over the document, at half the paper's size.
struct TCanvasTeste
{
    TDocumentoDesigner Documento;
    TCanvasDesigner Canvas{Documento};

    explicit TCanvasTeste(const TModeloRelatorio& m = ModeloComMemo())
    {
        Documento.Carrega(m);
        Canvas.resize(900, 700);
        Canvas.DefineZoom(0.5);
        Canvas.show();
        Canvas.centerOn(QPointF(600, 500));
    }
    QPoint Tela(QPointF cena) const { return Canvas.mapFromScene(cena); }
    QWidget* Vista() const { return Canvas.viewport(); }
    QRect Geometria(const QString& nome) { return const_cast<TModeloRelatorio&>(Documento.Modelo()).Objeto(nome)->Geometria; }
};

void Arrasta(QWidget* w, QPoint de, QPoint para, Qt::KeyboardModifiers mod = {})
{
    QTest::mousePress(w, Qt::LeftButton, mod, de);
    // Several steps, as a real drag reports them.
    for (int passo = 1; passo <= 4; ++passo)
        QTest::mouseMove(w, de + (para - de) * passo / 4);
    QTest::mouseRelease(w, Qt::LeftButton, mod, para);
}

} // namespace

void TstCanvasDesigner::alcas_toqueForaDaCaixa_data()
{
    QTest::addColumn<QPointF>("ponto");
    QTest::addColumn<int>("alca");
    // Box (100,100)-(110,110): 10 units at escala 1 px/unit, far smaller than a finger.
    QTest::newRow("centro move") << QPointF(105, 105) << int(TAlca::alNenhuma);
    QTest::newRow("quadrado desenhado") << QPointF(111, 105) << int(TAlca::alDireita);
    QTest::newRow("toque à direita") << QPointF(140, 110) << int(TAlca::alDireita);
    QTest::newRow("toque além de 34 px") << QPointF(145, 105) << int(TAlca::alNenhuma);
    QTest::newRow("toque no canto") << QPointF(80, 75) << int(TAlca::alSuperiorEsquerda);
    QTest::newRow("toque abaixo") << QPointF(100, 130) << int(TAlca::alInferior);
}

void TstCanvasDesigner::alcas_toqueForaDaCaixa()
{
    QFETCH(QPointF, ponto);
    QFETCH(int, alca);
    QCOMPARE(int(AlcaNoPonto(QRect(100, 100, 10, 10), false, ponto, 1.0, AlturaToque)), alca);
    // At half the scale the same pixels are twice the layout units.
    QCOMPARE(int(AlcaNoPonto(QRect(200, 200, 20, 20), false, ponto * 2, 0.5, AlturaToque)), alca);
}

void TstCanvasDesigner::redimensiona_data()
{
    QTest::addColumn<QRect>("caixa");
    QTest::addColumn<int>("alca");
    QTest::addColumn<QPoint>("ponto");
    QTest::addColumn<bool>("linha");
    QTest::addColumn<QRect>("esperado");
    QTest::newRow("direita") << QRect(100, 100, 200, 50) << int(TAlca::alDireita) << QPoint(400, 0) << false << QRect(100, 100, 300, 50);
    QTest::newRow("canto superior esquerdo") << QRect(100, 100, 200, 50) << int(TAlca::alSuperiorEsquerda) << QPoint(50, 80) << false << QRect(50, 80, 250, 70);
    QTest::newRow("passa do outro lado") << QRect(100, 100, 200, 50) << int(TAlca::alDireita) << QPoint(40, 0) << false << QRect(40, 100, 60, 50);
    QTest::newRow("linha vira para trás") << QRect(100, 100, 200, 0) << int(TAlca::alInferiorDireita) << QPoint(40, 160) << true << QRect(100, 100, -60, 60);
}

void TstCanvasDesigner::redimensiona()
{
    QFETCH(QRect, caixa);
    QFETCH(int, alca);
    QFETCH(QPoint, ponto);
    QFETCH(bool, linha);
    QFETCH(QRect, esperado);
    QCOMPARE(Redimensiona(caixa, TAlca(alca), ponto, linha), esperado);
}

void TstCanvasDesigner::encaixa_data()
{
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QList<int>>("guias");
    QTest::addColumn<int>("esperado");
    QTest::newRow("grade") << 74 << 50 << QList<int>{} << 50;
    QTest::newRow("grade acima") << 76 << 50 << QList<int>{} << 100;
    QTest::newRow("negativo") << -76 << 50 << QList<int>{} << -100;
    QTest::newRow("guia perto vence") << 76 << 50 << QList<int>{80} << 80;
    QTest::newRow("guia longe") << 76 << 50 << QList<int>{95} << 100;
    QTest::newRow("sem grade") << 76 << 0 << QList<int>{} << 76;
}

void TstCanvasDesigner::encaixa()
{
    QFETCH(int, valor);
    QFETCH(int, grade);
    QFETCH(QList<int>, guias);
    QFETCH(int, esperado);
    QCOMPARE(Encaixa(valor, grade, guias, 10), esperado);
}

void TstCanvasDesigner::regua_marcasRedondas()
{
    // 1 px per 0.1 mm: a labelled mark every 5 mm (50 px) with a mark per millimetre between.
    const QList<TMarcaRegua> mm = MarcasRegua(0, 200, 1.0, TUnidadeDesigner::udMilimetro);
    QCOMPARE(mm.first().Posicao, 0.0);
    QCOMPARE(mm[1].Posicao, 10.0);
    QVERIFY(!mm[1].Principal);
    QCOMPARE(mm[5].Rotulo, QStringLiteral("5"));
    const QList<TMarcaRegua> pol = MarcasRegua(0, 600, 0.5, TUnidadeDesigner::udPolegada);
    QCOMPARE(pol[4].Posicao, 254.0);
    QCOMPARE(pol[4].Rotulo, QStringLiteral("1"));
    QVERIFY(MarcasRegua(10, 5, 1.0, TUnidadeDesigner::udCentimetro).isEmpty());
}

void TstCanvasDesigner::mouse_moveERedimensionaComEncaixe()
{
    TCanvasTeste t;
    // Taken at (450, 250) and let go 130 × 120 further: the corner (330, 320) lands on the 5 mm grid.
    Arrasta(t.Vista(), t.Tela({450, 250}), t.Tela({580, 370}));
    QCOMPARE(t.Geometria(QStringLiteral("Memo1")), QRect(350, 300, 500, 100));
    QCOMPARE(t.Documento.Selecao(), QStringList{QStringLiteral("Memo1")});
    QCOMPARE(t.Documento.Pilha().count(), 1);   // the whole drag is one undo step

    // The right handle, taken by a finger beside the box, widens it to the grid.
    const QPoint dedo(14, 0);
    Arrasta(t.Vista(), t.Tela({850, 350}) + dedo, t.Tela({1040, 350}) + dedo);
    QCOMPARE(t.Geometria(QStringLiteral("Memo1")), QRect(350, 300, 700, 100));
    QCOMPARE(t.Documento.Pilha().count(), 2);

    // A click without a drag moves nothing.
    QTest::mouseClick(t.Vista(), Qt::LeftButton, {}, t.Tela({500, 350}));
    QCOMPARE(t.Documento.Pilha().count(), 2);
    t.Documento.Pilha().undo();
    t.Documento.Pilha().undo();
    QCOMPARE(t.Geometria(QStringLiteral("Memo1")), QRect(200, 200, 500, 100));

    const QString pasta = TesteBase::PastaDeSaida(QStringLiteral("designer"));
    t.Documento.Seleciona({QStringLiteral("Memo1")});
    t.Canvas.AdicionaGuia(Qt::Horizontal, 800);
    QVERIFY(t.Canvas.grab().save(QDir(pasta).filePath(QStringLiteral("canvas.png"))));
}

void TstCanvasDesigner::mouse_bandaSelecionaEFerramentaInsere()
{
    TCanvasTeste t;
    // A band from empty paper over part of both objects selects both.
    Arrasta(t.Vista(), t.Tela({150, 150}), t.Tela({300, 650}));
    QCOMPARE(t.Documento.Selecao(), (QStringList{QStringLiteral("Memo1"), QStringLiteral("Linha1")}));
    // A click on empty paper clears it; Shift adds an object.
    QTest::mouseClick(t.Vista(), Qt::LeftButton, {}, t.Tela({1500, 1500}));
    QVERIFY(t.Documento.Selecao().isEmpty());
    QTest::mouseClick(t.Vista(), Qt::LeftButton, {}, t.Tela({300, 250}));
    QTest::mouseClick(t.Vista(), Qt::LeftButton, Qt::ShiftModifier, t.Tela({500, 600}));
    QCOMPARE(t.Documento.Selecao().size(), 2);

    // The rectangle tool: a drag draws its box on the grid; a click gives the default size.
    QSignalSpy inserido(&t.Canvas, &TCanvasDesigner::ObjetoInserido);
    t.Canvas.DefineFerramenta(TTipoObjeto::otRetangulo);
    Arrasta(t.Vista(), t.Tela({1210, 1190}), t.Tela({1490, 1320}));
    QCOMPARE(inserido.size(), 1);
    QCOMPARE(t.Geometria(QStringLiteral("Retangulo1")), QRect(1200, 1200, 300, 100));
    t.Canvas.DefineFerramenta(TTipoObjeto::otMemo);
    QTest::mouseClick(t.Vista(), Qt::LeftButton, {}, t.Tela({1010, 900}));
    QCOMPARE(t.Geometria(QStringLiteral("Memo2")), QRect(1000, 900, 500, 50));
    QCOMPARE(t.Documento.Selecao(), QStringList{QStringLiteral("Memo2")});
}

void TstCanvasDesigner::teclado_setasDeslocam()
{
    TCanvasTeste t;
    t.Documento.Seleciona({QStringLiteral("Memo1")});
    QTest::keyClick(&t.Canvas, Qt::Key_Right);
    QTest::keyClick(&t.Canvas, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(t.Geometria(QStringLiteral("Memo1")).topLeft(), QPoint(210, 300));
    QTest::keyClick(&t.Canvas, Qt::Key_Delete);
    QCOMPARE(t.Documento.Pagina().Objetos.size(), 1);
}

void TstCanvasDesigner::regua_arrastaGuiaQueAtrai()
{
    TCanvasTeste t;
    // The top ruler lies above the view; dragging from it down into the page lays a horizontal guide.
    QWidget* regua = t.Canvas.childAt(QPoint(t.Vista()->x() + 100, t.Vista()->y() - 5));
    QVERIFY(regua && regua != t.Vista());
    const QPoint alvo = regua->mapFrom(&t.Canvas, t.Vista()->mapTo(&t.Canvas, t.Tela({400, 733})));
    QTest::mousePress(regua, Qt::LeftButton, {}, QPoint(100, 5));
    QTest::mouseMove(regua, alvo);
    QTest::mouseRelease(regua, Qt::LeftButton, {}, alvo);
    QCOMPARE(t.Canvas.Guias(Qt::Horizontal).size(), 1);
    // Where the pointer was let go, to the pixel.
    QVERIFY(std::abs(t.Canvas.Guias(Qt::Horizontal).first() - 733) <= 1 / t.Canvas.Escala());

    // A moved object's edge is drawn to the guide before the grid.
    Arrasta(t.Vista(), t.Tela({450, 250}), t.Tela({450, 250 + 733 - 200 - 3}));
    QCOMPARE(t.Geometria(QStringLiteral("Memo1")).top(), t.Canvas.Guias(Qt::Horizontal).first());
    t.Canvas.ApagaGuias();
    QVERIFY(t.Canvas.Guias(Qt::Horizontal).isEmpty());
}

void TstCanvasDesigner::soltarVariavel_fazMemo()
{
    TCanvasTeste t;
    const std::unique_ptr<QMimeData> dados(DadosArrastoVariavel(QStringLiteral("Peso Inicial 1")));
    const QPoint ponto = t.Tela({1010, 1490});
    QDragEnterEvent entra(ponto, Qt::CopyAction, dados.get(), Qt::LeftButton, {});
    QApplication::sendEvent(t.Vista(), &entra);
    QVERIFY(entra.isAccepted());
    QDropEvent solta(QPointF(ponto), Qt::CopyAction, dados.get(), Qt::LeftButton, {});
    QApplication::sendEvent(t.Vista(), &solta);
    QVERIFY(solta.isAccepted());
    const TObjetoRelatorio& memo = t.Documento.Pagina().Objetos.last();
    QCOMPARE(memo.Texto, QStringLiteral("[Peso Inicial 1]"));
    QCOMPARE(memo.Geometria, QRect(1000, 1500, 500, 50));

    // Anything else dragged in is refused.
    QMimeData texto;
    texto.setText(QStringLiteral("[Peso Inicial 1]"));
    QDragEnterEvent outro(ponto, Qt::CopyAction, &texto, Qt::LeftButton, {});
    QApplication::sendEvent(t.Vista(), &outro);
    QVERIFY(!outro.isAccepted());
}

VX520_TEST_MAIN(TstCanvasDesigner)
#include "tst_CanvasDesigner.moc"
