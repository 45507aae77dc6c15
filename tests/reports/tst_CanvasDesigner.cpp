#include "CanvasDesigner.h"
#include "DocumentoDesigner.h"
#include "GeometriaCanvas.h"
#include "TesteBase.h"
#include "Toque.h"
#include "Transferencia.h"

#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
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
    void alcas_vizinhosEObjetosCurtos_data();
    void alcas_vizinhosEObjetosCurtos();
    void alinhaCaixas_data();
    void alinhaCaixas();
    void distribuiIgualmente_data();
    void distribuiIgualmente();
    void zoomQueCabe_data();
    void zoomQueCabe();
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
    void toque_vizinhoELinhaCurta();
    void toque_editaMemoSelecionado();
    void pressaoLonga_abreMenuDasAcoes();
    void encaixe_bordasECentrosDosOutros();
    void distribuiSelecao_umPassoDesfeito();
    void zoom_paginaELargura();
    void figuraIlegivel_marcada();
};

Q_DECLARE_METATYPE(QList<QRectF>)
Q_DECLARE_METATYPE(QList<QRect>)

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

QByteArray PngVerde()
{
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return png;
}

QMenu* MenuAberto(const QWidget& canvas)
{
    for (QMenu* menu : canvas.findChildren<QMenu*>())
        if (menu->isVisible())
            return menu;
    return nullptr;
}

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

void TstCanvasDesigner::alcas_vizinhosEObjetosCurtos_data()
{
    QTest::addColumn<QRect>("caixa");
    QTest::addColumn<bool>("linha");
    QTest::addColumn<QList<QRectF>>("obstaculos");
    QTest::addColumn<QPointF>("ponto");
    QTest::addColumn<int>("alca");
    // At 1 px per unit. The wizard's skeleton: a caption cell with its value cell flush to its right.
    const QRect rotulo(100, 100, 300, 50);
    const QList<QRectF> valor{QRectF(400, 100, 300, 50)};
    QTest::newRow("toque na célula vizinha") << rotulo << false << valor << QPointF(420, 125) << int(TAlca::alNenhuma);
    QTest::newRow("quadrado desenhado na borda") << rotulo << false << valor << QPointF(398, 125) << int(TAlca::alDireita);
    QTest::newRow("canto fora do vizinho") << rotulo << false << valor << QPointF(420, 165) << int(TAlca::alInferiorDireita);
    // A line 30 px long: its ends' finger squares would cover all of it.
    const QRect curta(100, 100, 30, 0);
    QTest::newRow("linha curta pelo meio") << curta << true << QList<QRectF>{} << QPointF(115, 101) << int(TAlca::alNenhuma);
    QTest::newRow("linha curta na ponta") << curta << true << QList<QRectF>{} << QPointF(104, 100) << int(TAlca::alSuperiorEsquerda);
    QTest::newRow("linha curta além da ponta") << curta << true << QList<QRectF>{} << QPointF(145, 110) << int(TAlca::alInferiorDireita);
    // A box 10 px tall: the drawn squares would leave it no middle.
    const QRect baixa(100, 100, 100, 10);
    QTest::newRow("caixa baixa pelo meio") << baixa << false << QList<QRectF>{} << QPointF(150, 103) << int(TAlca::alNenhuma);
    QTest::newRow("caixa baixa na borda") << baixa << false << QList<QRectF>{} << QPointF(150, 101) << int(TAlca::alSuperior);
    QTest::newRow("caixa baixa por fora") << baixa << false << QList<QRectF>{} << QPointF(150, 80) << int(TAlca::alSuperior);
}

void TstCanvasDesigner::alcas_vizinhosEObjetosCurtos()
{
    QFETCH(QRect, caixa);
    QFETCH(bool, linha);
    QFETCH(QList<QRectF>, obstaculos);
    QFETCH(QPointF, ponto);
    QFETCH(int, alca);
    QCOMPARE(int(AlcaNoPonto(caixa, linha, ponto, 1.0, AlturaToque, obstaculos)), alca);
}

void TstCanvasDesigner::alinhaCaixas_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QRect>("esperado");
    // The reference is QRect(100, 100, 400, 200); the other box is QRect(700, 50, 100, 60). A line
    // drawn right to left (negative width) stays one, lined up by the box it spans.
    using TA = TAlinhamento;
    QTest::newRow("esquerdas") << int(TA::alEsquerdas) << QRect(100, 50, 100, 60);
    QTest::newRow("centros h") << int(TA::alCentrosH) << QRect(250, 50, 100, 60);
    QTest::newRow("direitas") << int(TA::alDireitas) << QRect(400, 50, 100, 60);
    QTest::newRow("topos") << int(TA::alTopos) << QRect(700, 100, 100, 60);
    QTest::newRow("centros v") << int(TA::alCentrosV) << QRect(700, 170, 100, 60);
    QTest::newRow("bases") << int(TA::alBases) << QRect(700, 240, 100, 60);
    QTest::newRow("mesma largura") << int(TA::alMesmaLargura) << QRect(700, 50, 400, 60);
    QTest::newRow("mesma altura") << int(TA::alMesmaAltura) << QRect(700, 50, 100, 200);
}

void TstCanvasDesigner::alinhaCaixas()
{
    QFETCH(int, modo);
    QFETCH(QRect, esperado);
    const QRect referencia(100, 100, 400, 200);
    const QList<QRect> alinhadas = AlinhaCaixas({referencia, QRect(700, 50, 100, 60)}, TAlinhamento(modo));
    QCOMPARE(alinhadas.size(), 2);
    QCOMPARE(alinhadas[0], referencia);
    QCOMPARE(alinhadas[1], esperado);
    // The same box as a line drawn from its right end: still drawn that way; moved to the same
    // place, or resized from its start.
    const QRect linha(800, 50, -100, 60);
    const QRect comoLinha = AlinhaCaixas({referencia, linha}, TAlinhamento(modo))[1];
    QVERIFY(comoLinha.width() < 0);
    QCOMPARE(CaixaNormalizada(comoLinha).size(), esperado.size());
    if (TAlinhamento(modo) != TAlinhamento::alMesmaLargura)
        QCOMPARE(CaixaNormalizada(comoLinha), esperado);
    else
        QCOMPARE(comoLinha.topLeft(), linha.topLeft());
}

void TstCanvasDesigner::distribuiIgualmente_data()
{
    QTest::addColumn<QList<QRect>>("caixas");
    QTest::addColumn<int>("eixo");
    QTest::addColumn<QList<QRect>>("esperado");
    QTest::newRow("três, dadas fora de ordem")
        << QList<QRect>{QRect(1000, 0, 100, 50), QRect(0, 0, 100, 50), QRect(200, 10, 200, 50)} << int(Qt::Horizontal)
        << QList<QRect>{QRect(1000, 0, 100, 50), QRect(0, 0, 100, 50), QRect(450, 10, 200, 50)};
    // 700 units of room over three gaps: the rounding does not pile up.
    QTest::newRow("vertical, vãos fracionários")
        << QList<QRect>{QRect(0, 0, 10, 100), QRect(0, 150, 10, 100), QRect(0, 200, 10, 100), QRect(0, 1000, 10, 100)}
        << int(Qt::Vertical)
        << QList<QRect>{QRect(0, 0, 10, 100), QRect(0, 333, 10, 100), QRect(0, 667, 10, 100), QRect(0, 1000, 10, 100)};
    QTest::newRow("duas ficam") << QList<QRect>{QRect(0, 0, 10, 10), QRect(70, 0, 10, 10)} << int(Qt::Horizontal)
                                << QList<QRect>{QRect(0, 0, 10, 10), QRect(70, 0, 10, 10)};
}

void TstCanvasDesigner::distribuiIgualmente()
{
    QFETCH(QList<QRect>, caixas);
    QFETCH(int, eixo);
    QFETCH(QList<QRect>, esperado);
    QCOMPARE(DistribuiIgualmente(caixas, Qt::Orientation(eixo)), esperado);
}

void TstCanvasDesigner::zoomQueCabe_data()
{
    QTest::addColumn<QSize>("papel");
    QTest::addColumn<QSize>("vista");
    QTest::addColumn<bool>("soLargura");
    QTest::addColumn<double>("zoom");
    // A4 at 96 dpi: 2100 units are 793.7 px at zoom 1.
    QTest::newRow("página inteira: a altura manda") << QSize(2100, 2970) << QSize(924, 724) << false << 700 / 2970.0 * 254 / 96;
    QTest::newRow("largura") << QSize(2100, 2970) << QSize(924, 724) << true << 900 / 2100.0 * 254 / 96;
    QTest::newRow("paisagem numa vista alta") << QSize(2970, 2100) << QSize(524, 1024) << false << 500 / 2970.0 * 254 / 96;
}

void TstCanvasDesigner::zoomQueCabe()
{
    QFETCH(QSize, papel);
    QFETCH(QSize, vista);
    QFETCH(bool, soLargura);
    QFETCH(double, zoom);
    QCOMPARE(ZoomQueCabe(papel, vista, 96, soLargura, 12), zoom);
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

void TstCanvasDesigner::toque_vizinhoELinhaCurta()
{
    // The rulers are laid with a finger too.
    {
        TCanvasTeste t;
        QWidget* regua = t.Canvas.childAt(QPoint(t.Vista()->x() + 100, t.Vista()->y() - 5));
        QVERIFY(regua && regua != t.Vista());
        QVERIFY(regua->height() >= AlturaToque);
    }
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(200, 200, 400, 60)).Texto = QStringLiteral("Cliente");
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(600, 200, 600, 60)).Texto = QStringLiteral("[Cliente]");
    m.AdicionaObjeto(p, TTipoObjeto::otLinha, QRect(300, 600, 100, 0));
    TCanvasTeste t(m);
    // The line is drawn: a straight line's box has no area, yet it is in view.
    {
        const QImage tela = t.Vista()->grab().toImage();
        const QPoint meio = t.Tela({372, 600});   // between the grid's dots
        bool desenhada = false;
        for (int dy = -1; dy <= 1; ++dy)
            desenhada = desenhada || qGray(tela.pixel(meio + QPoint(0, dy))) < 200;
        QVERIFY(desenhada);
    }
    // The caption selected, a finger taps the value cell 20 px inside it.
    t.Documento.Seleciona({QStringLiteral("Memo1")});
    const QPoint dedo = t.Tela({600, 230}) + QPoint(20, 0);
    QTest::mouseClick(t.Vista(), Qt::LeftButton, {}, dedo);
    QCOMPARE(t.Documento.Selecao(), QStringList{QStringLiteral("Memo2")});
    QCOMPARE(t.Geometria(QStringLiteral("Memo1")), QRect(200, 200, 400, 60));
    QCOMPARE(t.Documento.Pilha().count(), 0);

    // A selected line 19 px long on the screen is dragged by its middle.
    t.Documento.Seleciona({QStringLiteral("Linha1")});
    Arrasta(t.Vista(), t.Tela({350, 600}), t.Tela({350, 600}) + QPoint(0, 57));
    const QRect linha = t.Geometria(QStringLiteral("Linha1"));
    QCOMPARE(linha.size(), QSize(100, 0));
    QVERIFY2(linha.top() > 600, qPrintable(QString::number(linha.top())));
}

void TstCanvasDesigner::toque_editaMemoSelecionado()
{
    TCanvasTeste t;
    QSignalSpy edita(&t.Canvas, &TCanvasDesigner::EditaObjeto);
    const QPoint memo = t.Tela({450, 250});
    QTest::mouseClick(t.Vista(), Qt::LeftButton, {}, memo);    // selects
    QCOMPARE(edita.size(), 0);
    QTest::mouseClick(t.Vista(), Qt::LeftButton, {}, memo);    // already selected: edits
    QCOMPARE(edita.size(), 1);
    QCOMPARE(edita.first().first().toString(), QStringLiteral("Memo1"));
    // A drag of the selected memo moves it and edits nothing; a tap on the selected line edits nothing.
    Arrasta(t.Vista(), memo, memo + QPoint(30, 30));
    QCOMPARE(t.Documento.Pilha().count(), 1);
    t.Documento.Seleciona({QStringLiteral("Linha1")});
    QTest::mouseClick(t.Vista(), Qt::LeftButton, {}, t.Tela({600, 600}));
    QCOMPARE(edita.size(), 1);
}

void TstCanvasDesigner::pressaoLonga_abreMenuDasAcoes()
{
    TCanvasTeste t;
    QAction recortar(QStringLiteral("Recortar"));
    QAction apagar(QStringLiteral("Apagar"));
    t.Canvas.addAction(&recortar);
    t.Canvas.addAction(&apagar);

    // Held still on the memo: it is selected and the canvas's actions open under the finger.
    QTest::mousePress(t.Vista(), Qt::LeftButton, {}, t.Tela({450, 250}));
    t.Canvas.TimerPressaoLonga();
    QMenu* menu = MenuAberto(t.Canvas);
    QVERIFY(menu);
    QCOMPARE(menu->actions(), (QList<QAction*>{&recortar, &apagar}));
    for (QAction* acao : menu->actions())
        QVERIFY2(menu->actionGeometry(acao).height() >= AlturaToque, qPrintable(acao->text()));
    QCOMPARE(t.Documento.Selecao(), QStringList{QStringLiteral("Memo1")});
    menu->close();
    QTest::mouseRelease(t.Vista(), Qt::LeftButton, {}, t.Tela({450, 250}));
    QCOMPARE(t.Documento.Pilha().count(), 0);

    // A press that became a drag opens nothing.
    QTest::mousePress(t.Vista(), Qt::LeftButton, {}, t.Tela({450, 250}));
    QTest::mouseMove(t.Vista(), t.Tela({450, 250}) + QPoint(40, 0));
    t.Canvas.TimerPressaoLonga();
    QVERIFY(!MenuAberto(t.Canvas));
    QTest::mouseRelease(t.Vista(), Qt::LeftButton, {}, t.Tela({450, 250}) + QPoint(40, 0));

    // A right click on the line selects it and opens the same menu.
    const QPoint linha = t.Tela({800, 600});
    QContextMenuEvent direito(QContextMenuEvent::Mouse, linha, t.Vista()->mapToGlobal(linha));
    QApplication::sendEvent(t.Vista(), &direito);
    QCOMPARE(t.Documento.Selecao(), QStringList{QStringLiteral("Linha1")});
    QVERIFY(MenuAberto(t.Canvas));
    MenuAberto(t.Canvas)->close();
}

void TstCanvasDesigner::encaixe_bordasECentrosDosOutros()
{
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(200, 200, 500, 100));
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(333, 800, 400, 100));   // off the grid
    TCanvasTeste t(m);
    // Let go with the left edge 5 units from the other memo's: it meets it, where the grid says 350.
    const QPoint de = t.Tela({450, 250});
    const QPoint para = t.Tela({450 + 138, 250 + 300});
    QTest::mousePress(t.Vista(), Qt::LeftButton, {}, de);
    for (int passo = 1; passo <= 4; ++passo)
        QTest::mouseMove(t.Vista(), de + (para - de) * passo / 4);
    QVERIFY(t.Canvas.GuiasDeEncaixe().contains(std::pair{Qt::Vertical, 333}));
    QTest::mouseRelease(t.Vista(), Qt::LeftButton, {}, para);
    QCOMPARE(t.Geometria(QStringLiteral("Memo1")), QRect(333, 500, 500, 100));
    QVERIFY(t.Canvas.GuiasDeEncaixe().isEmpty());

    // The right handle drawn near the other memo's right edge stops on it.
    Arrasta(t.Vista(), t.Tela({833, 550}), t.Tela({745, 550}));
    QCOMPARE(t.Geometria(QStringLiteral("Memo1")), QRect(333, 500, 400, 100));

    // Without "Encaixar" the memo lands where it was let go.
    TCanvasDesigner::TOpcoes opcoes = t.Canvas.Opcoes();
    opcoes.Encaixar = false;
    t.Canvas.DefineOpcoes(opcoes);
    Arrasta(t.Vista(), t.Tela({500, 550}), t.Tela({500 + 10, 550 + 113}));
    const QRect solto = t.Geometria(QStringLiteral("Memo1"));
    QVERIFY2(std::abs(solto.left() - 343) <= 6 && std::abs(solto.top() - 613) <= 6,
             qPrintable(QStringLiteral("%1, %2").arg(solto.left()).arg(solto.top())));
}

void TstCanvasDesigner::distribuiSelecao_umPassoDesfeito()
{
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 100, 200, 50));
    m.AdicionaObjeto(p, TTipoObjeto::otLinha, QRect(500, 300, -100, 0));    // drawn right to left
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(1000, 100, 200, 50));
    TCanvasTeste t(m);
    t.Documento.SelecionaTudo();
    t.Canvas.DistribuiSelecao(Qt::Horizontal);
    // 600 units of room, two gaps of 300: the line's box starts at 600 and keeps its direction.
    QCOMPARE(t.Geometria(QStringLiteral("Linha1")), QRect(700, 300, -100, 0));
    QCOMPARE(t.Documento.Pilha().count(), 1);
    t.Documento.Pilha().undo();
    QCOMPARE(t.Geometria(QStringLiteral("Linha1")), QRect(500, 300, -100, 0));
}

void TstCanvasDesigner::zoom_paginaELargura()
{
    TCanvasTeste t;
    QSignalSpy zoom(&t.Canvas, &TCanvasDesigner::ZoomAlterado);
    const QRectF papel(0, 0, 2100, 2970);
    t.Canvas.ZoomParaPagina();
    QCOMPARE(zoom.size(), 1);
    const QRect pagina = t.Canvas.mapFromScene(papel).boundingRect();
    QVERIFY(t.Vista()->rect().contains(pagina));
    QVERIFY(pagina.height() >= t.Vista()->height() - 30);

    t.Canvas.ZoomParaLargura();
    QCOMPARE(zoom.size(), 2);
    const QRect largura = t.Canvas.mapFromScene(papel).boundingRect();
    QVERIFY(largura.left() >= 0 && largura.right() <= t.Vista()->width());
    QVERIFY(largura.width() >= t.Vista()->width() - 40);
    QVERIFY(largura.top() >= 0 && largura.top() < 30);   // the page's head in view
}

void TstCanvasDesigner::figuraIlegivel_marcada()
{
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.AdicionaObjeto(p, TTipoObjeto::otFigura, QRect(200, 200, 400, 400)).FiguraPng = QByteArray("não é PNG");
    m.AdicionaObjeto(p, TTipoObjeto::otFigura, QRect(800, 200, 400, 400)).ArquivoFigura = QStringLiteral("/nao/existe.png");
    TObjetoRelatorio& boa = m.AdicionaObjeto(p, TTipoObjeto::otFigura, QRect(200, 800, 400, 400));
    boa.FiguraPng = PngVerde();
    boa.Ajuste = TAjusteFigura::afEsticadoProporcional;
    TCanvasTeste t(m);
    const QImage tela = t.Vista()->grab().toImage();
    const auto vermelho = [&](QPointF cena) {
        // The cross's centre, or a pixel beside it the smoothing left stronger.
        const QPoint c = t.Tela(cena);
        for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
            const QColor cor = tela.pixelColor(c + d);
            if (cor.red() > 150 && cor.green() < 100 && cor.blue() < 100)
                return true;
        }
        return false;
    };
    QVERIFY(vermelho({400, 400}));
    QVERIFY(vermelho({1000, 400}));
    QVERIFY(!vermelho({400, 1000}));
    QCOMPARE(tela.pixelColor(t.Tela({420, 1020})), QColor(Qt::green));   // off the grid's dots
    QVERIFY(tela.save(QDir(TesteBase::PastaDeSaida(QStringLiteral("designer"))).filePath(QStringLiteral("figura-ilegivel.png"))));
}

VX520_TEST_MAIN(TstCanvasDesigner)
#include "tst_CanvasDesigner.moc"
