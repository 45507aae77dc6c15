#include "CanvasDesigner.h"

#include "DocumentoDesigner.h"
#include "Pintor.h"
#include "Toque.h"
#include "Transferencia.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int EspessuraRegua = 22;         // pixels
constexpr int BordaCena = 200;             // layout units of grey around the sheet
constexpr double ZoomMinimo = 0.1;
constexpr double ZoomMaximo = 4.0;
constexpr int ToleranciaClique = 4;        // pixels around thin objects
constexpr int ToleranciaGuia = 6;          // pixels within which a guide attracts
const QColor CorFundo{128, 128, 128};
const QColor CorSelecao{0, 120, 215};
const QColor CorGuia{0, 170, 200};

} // namespace

TObjetoRelatorio ObjetoPadrao(TTipoObjeto tipo, const QRect& caixa)
{
    TObjetoRelatorio o;
    o.Tipo = tipo;
    o.Geometria = caixa;
    QSize padrao;
    switch (tipo) {
    case TTipoObjeto::otMemo: padrao = QSize(500, 50); break;
    case TTipoObjeto::otFigura: padrao = QSize(400, 300); break;
    case TTipoObjeto::otLinha: padrao = QSize(1000, 0); break;
    case TTipoObjeto::otRetangulo:
        padrao = QSize(500, 300);
        o.Moldura.Visivel = true;
        break;
    case TTipoObjeto::otGraficoPolar:
        padrao = QSize(600, 600);
        o.VarAnguloInicial = QStringLiteral("Ângulo Inicial 1");
        o.VarPesoInicial = QStringLiteral("Peso Inicial 1");
        o.VarAnguloFinal = QStringLiteral("Ângulo Final 1");
        o.VarPesoFinal = QStringLiteral("Peso Final 1");
        break;
    }
    if (caixa.width() == 0 && caixa.height() == 0)
        o.Geometria.setSize(padrao);
    if (tipo != TTipoObjeto::otLinha)
        o.Geometria = CaixaNormalizada(o.Geometria);
    return o;
}

// A ruler along the top or the left of the canvas, in the canvas's unit, following its scroll and
// zoom. Dragging from it into the page lays a guide.
class TReguaDesigner : public QWidget
{
public:
    TReguaDesigner(TCanvasDesigner& canvas, Qt::Orientation orientacao)
        : QWidget(&canvas), FCanvas(canvas), FOrientacao(orientacao)
    {
        setCursor(orientacao == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        const bool h = FOrientacao == Qt::Horizontal;
        const QWidget* vp = FCanvas.viewport();
        const QPointF a = FCanvas.mapToScene(QPoint(0, 0));
        const QPointF b = FCanvas.mapToScene(QPoint(vp->width(), vp->height()));
        const double escala = FCanvas.Escala();
        const int deslocamento = h ? vp->x() - x() : vp->y() - y();
        QFont fonte = font();
        fonte.setPixelSize(9);
        p.setFont(fonte);
        for (const TMarcaRegua& m : MarcasRegua(h ? a.x() : a.y(), h ? b.x() : b.y(), escala, FCanvas.FOpcoes.Unidade)) {
            const QPoint vista = FCanvas.mapFromScene(h ? QPointF(m.Posicao, 0) : QPointF(0, m.Posicao));
            const int pos = (h ? vista.x() : vista.y()) + deslocamento;
            const int comprimento = m.Principal ? EspessuraRegua / 2 : EspessuraRegua / 5;
            if (h) {
                p.drawLine(pos, EspessuraRegua - comprimento, pos, EspessuraRegua);
                if (m.Principal)
                    p.drawText(pos + 2, 9, m.Rotulo);
            } else {
                p.drawLine(EspessuraRegua - comprimento, pos, EspessuraRegua, pos);
                if (m.Principal) {
                    p.save();
                    p.translate(9, pos + 2);
                    p.rotate(90);
                    p.drawText(0, 0, m.Rotulo);
                    p.restore();
                }
            }
        }
    }

    // A horizontal ruler lays horizontal guides (dragged down), a vertical one vertical guides.
    void mousePressEvent(QMouseEvent* e) override
    {
        FArrastando = e->button() == Qt::LeftButton;
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (FArrastando)
            Guia(e, false);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (FArrastando && e->button() == Qt::LeftButton)
            Guia(e, true);
        FArrastando = false;
    }

private:
    void Guia(QMouseEvent* e, bool solta)
    {
        const QPoint noViewport = FCanvas.viewport()->mapFrom(&FCanvas, mapTo(&FCanvas, e->position().toPoint()));
        std::optional<QPoint> posicao;
        if (FCanvas.viewport()->rect().contains(noViewport))
            posicao = noViewport;
        FCanvas.ArrastaGuia(FOrientacao, posicao, solta);
    }

    TCanvasDesigner& FCanvas;
    Qt::Orientation FOrientacao;
    bool FArrastando = false;
};

TCanvasDesigner::TCanvasDesigner(TDocumentoDesigner& documento, QWidget* parent)
    : QGraphicsView(parent), FDocumento(documento)
{
    setScene(new QGraphicsScene(this));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    FReguaH = new TReguaDesigner(*this, Qt::Horizontal);
    FReguaV = new TReguaDesigner(*this, Qt::Vertical);
    connect(&FDocumento, &TDocumentoDesigner::ModeloAlterado, this, &TCanvasDesigner::AoMudarModelo);
    connect(&FDocumento, &TDocumentoDesigner::PaginaAtualAlterada, this, &TCanvasDesigner::AoMudarPagina);
    connect(&FDocumento, &TDocumentoDesigner::SelecaoAlterada, viewport(), qOverload<>(&QWidget::update));
    MostraReguas(true);
    AplicaEscala();
    AoMudarPagina();
}

double TCanvasDesigner::Escala() const
{
    return FZoom * logicalDpiX() / 254.0;
}

void TCanvasDesigner::AplicaEscala()
{
    const double e = Escala();
    setTransform(QTransform::fromScale(e, e));
    if (FReguaH)
        FReguaH->update();
    if (FReguaV)
        FReguaV->update();
}

void TCanvasDesigner::DefineZoom(double zoom)
{
    zoom = std::isfinite(zoom) ? std::clamp(zoom, ZoomMinimo, ZoomMaximo) : 1.0;
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    AplicaEscala();
    emit ZoomAlterado(FZoom);
}

void TCanvasDesigner::DefineOpcoes(const TOpcoes& opcoes)
{
    FOpcoes = opcoes;
    FOpcoes.Grade = std::clamp(FOpcoes.Grade, 1, 10000);
    viewport()->update();
    FReguaH->update();
    FReguaV->update();
}

void TCanvasDesigner::DefineFerramenta(std::optional<TTipoObjeto> tipo)
{
    FFerramenta = tipo;
    viewport()->setCursor(tipo ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TCanvasDesigner::MostraReguas(bool mostra)
{
    FReguasVisiveis = mostra;
    FReguaH->setVisible(mostra);
    FReguaV->setVisible(mostra);
    setViewportMargins(mostra ? EspessuraRegua : 0, mostra ? EspessuraRegua : 0, 0, 0);
    PosicionaReguas();
}

void TCanvasDesigner::MostraGuias(bool mostra)
{
    FGuiasVisiveis = mostra;
    viewport()->update();
}

void TCanvasDesigner::AdicionaGuia(Qt::Orientation orientacao, int posicao)
{
    (orientacao == Qt::Horizontal ? FGuiasH : FGuiasV) << posicao;
    FGuiasVisiveis = true;
    viewport()->update();
}

void TCanvasDesigner::ApagaGuias()
{
    FGuiasH.clear();
    FGuiasV.clear();
    viewport()->update();
}

const QList<int>& TCanvasDesigner::Guias(Qt::Orientation orientacao) const
{
    return orientacao == Qt::Horizontal ? FGuiasH : FGuiasV;
}

void TCanvasDesigner::ArrastaGuia(Qt::Orientation orientacao, std::optional<QPoint> posicaoViewport, bool solta)
{
    FGuiaProvisoria.reset();
    if (posicaoViewport) {
        const QPointF cena = mapToScene(*posicaoViewport);
        const int posicao = int(std::lround(orientacao == Qt::Horizontal ? cena.y() : cena.x()));
        if (solta)
            AdicionaGuia(orientacao, posicao);
        else
            FGuiaProvisoria = std::pair{orientacao, posicao};
    }
    viewport()->update();
}

void TCanvasDesigner::PosicionaReguas()
{
    if (!FReguaH)
        return;
    const QRect vp = viewport()->geometry();
    FReguaH->setGeometry(vp.left(), vp.top() - EspessuraRegua, vp.width(), EspessuraRegua);
    FReguaV->setGeometry(vp.left() - EspessuraRegua, vp.top(), EspessuraRegua, vp.height());
}

void TCanvasDesigner::resizeEvent(QResizeEvent* evento)
{
    QGraphicsView::resizeEvent(evento);
    PosicionaReguas();
}

void TCanvasDesigner::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    FReguaH->update();
    FReguaV->update();
}

void TCanvasDesigner::AoMudarPagina()
{
    const QSize papel = TamanhoPapel(FDocumento.Pagina());
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(papel)).adjusted(-BordaCena, -BordaCena, BordaCena, BordaCena));
    AoMudarModelo();
}

void TCanvasDesigner::AoMudarModelo()
{
    // The page is drawn as it prints, only with the memos' references left as written.
    TModeloRelatorio pagina;
    pagina.Paginas = {FDocumento.Pagina()};
    // A picture named relative to the template is found beside it, as when the report prints.
    pagina.Pasta = FDocumento.Modelo().Pasta;
    FPreparada = Prepara(pagina, TVariaveisRelatorio(), QLatin1Char(','), {}).Paginas.value(0);
    const QRectF cena = QRectF(QPointF(0, 0), QSizeF(FPreparada.Tamanho)).adjusted(-BordaCena, -BordaCena, BordaCena, BordaCena);
    if (scene()->sceneRect() != cena)
        scene()->setSceneRect(cena);
    viewport()->update();
}

void TCanvasDesigner::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, CorFundo);
    DesenhaPagina(*painter, FPreparada, 1.0);
    const TPaginaRelatorio& p = FDocumento.Pagina();
    const QSize papel = FPreparada.Tamanho;
    const double pixel = 1.0 / Escala();
    if (FOpcoes.MostraGrade && FOpcoes.Grade * Escala() >= 4) {
        // Dots at the crossings, only where they stay apart enough to read as a grid.
        painter->setPen(QPen(QColor(170, 170, 190), 1.5 * pixel));
        const QRectF visivel = rect.intersected(QRectF(QPointF(0, 0), QSizeF(papel)));
        const int g = FOpcoes.Grade;
        for (int x = int(std::ceil(visivel.left() / g)) * g; x <= visivel.right(); x += g)
            for (int y = int(std::ceil(visivel.top() / g)) * g; y <= visivel.bottom(); y += g)
                painter->drawPoint(QPointF(x, y));
    }
    QPen margem(QColor(150, 150, 230), pixel, Qt::DashLine);
    painter->setPen(margem);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(p.MargemEsquerda, p.MargemSuperior, papel.width() - p.MargemEsquerda - p.MargemDireita,
                             papel.height() - p.MargemSuperior - p.MargemInferior));
    // Outlines of what the print may not show (a memo without frame, a picture not found).
    QPen contorno(QColor(160, 160, 160), pixel, Qt::DotLine);
    for (const TObjetoRelatorio& o : p.Objetos) {
        if (o.Tipo == TTipoObjeto::otLinha)
            continue;
        painter->setPen(contorno);
        painter->drawRect(QRectF(CaixaNormalizada(o.Geometria)));
        const QString arquivo = QDir::isRelativePath(o.ArquivoFigura) && !FDocumento.Modelo().Pasta.isEmpty()
                                    ? QDir(FDocumento.Modelo().Pasta).filePath(o.ArquivoFigura)
                                    : o.ArquivoFigura;
        if (o.Tipo == TTipoObjeto::otFigura && o.FiguraPng.isEmpty() && !QFileInfo(arquivo).isFile()) {
            const QRectF c(CaixaNormalizada(o.Geometria));
            painter->drawLine(c.topLeft(), c.bottomRight());
            painter->drawLine(c.topRight(), c.bottomLeft());
            QFont fonte = font();
            fonte.setPixelSize(std::max(1, int(11 * pixel)));
            painter->setFont(fonte);
            painter->setPen(QColor(100, 100, 100));
            painter->drawText(c.adjusted(3 * pixel, 2 * pixel, 0, 0), Qt::AlignLeft | Qt::AlignTop, o.Nome);
        }
    }
}

void TCanvasDesigner::drawForeground(QPainter* painter, const QRectF& rect)
{
    const double pixel = 1.0 / Escala();
    if (FGuiasVisiveis) {
        painter->setPen(QPen(CorGuia, pixel));
        for (int y : FGuiasH)
            painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        for (int x : FGuiasV)
            painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    }
    if (FGuiaProvisoria) {
        painter->setPen(QPen(CorGuia, pixel, Qt::DashLine));
        const int v = FGuiaProvisoria->second;
        if (FGuiaProvisoria->first == Qt::Horizontal)
            painter->drawLine(QPointF(rect.left(), v), QPointF(rect.right(), v));
        else
            painter->drawLine(QPointF(v, rect.top()), QPointF(v, rect.bottom()));
    }
    DesenhaSelecao(*painter);
    if (FModo == TModo::mdSelecionando || FModo == TModo::mdInserindo) {
        painter->setPen(QPen(CorSelecao, pixel, Qt::DashLine));
        painter->setBrush(QColor(CorSelecao.red(), CorSelecao.green(), CorSelecao.blue(), 30));
        painter->drawRect(FBanda.normalized());
    }
}

void TCanvasDesigner::DesenhaSelecao(QPainter& painter) const
{
    const double pixel = 1.0 / Escala();
    const double lado = LadoAlcaDesenhada * pixel;
    const QStringList selecao = FDocumento.Selecao();
    for (const TObjetoRelatorio& o : FDocumento.Pagina().Objetos) {
        if (!selecao.contains(o.Nome))
            continue;
        const bool linha = o.Tipo == TTipoObjeto::otLinha;
        painter.setPen(QPen(CorSelecao, pixel, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        if (!linha)
            painter.drawRect(QRectF(CaixaNormalizada(o.Geometria)));
        painter.setPen(QPen(Qt::white, pixel));
        painter.setBrush(CorSelecao);
        const QList<TAlca> alcas = linha ? QList<TAlca>{TAlca::alSuperiorEsquerda, TAlca::alInferiorDireita}
                                         : QList<TAlca>{TAlca::alSuperiorEsquerda, TAlca::alSuperior, TAlca::alSuperiorDireita,
                                                        TAlca::alDireita, TAlca::alInferiorDireita, TAlca::alInferior,
                                                        TAlca::alInferiorEsquerda, TAlca::alEsquerda};
        for (TAlca a : alcas) {
            const QPointF c = PontoDaAlca(o.Geometria, a);
            painter.drawRect(QRectF(c.x() - lado / 2, c.y() - lado / 2, lado, lado));
        }
    }
}

int TCanvasDesigner::EncaixaEixo(double valor, Qt::Orientation eixo) const
{
    const int v = int(std::lround(valor));
    if (!FOpcoes.Encaixar)
        return v;
    // A horizontal guide holds a y, so it attracts along the vertical axis.
    const QList<int>& guias = FGuiasVisiveis ? (eixo == Qt::Vertical ? FGuiasH : FGuiasV) : QList<int>();
    return Encaixa(v, FOpcoes.Grade, guias, int(std::lround(ToleranciaGuia / Escala())));
}

QPoint TCanvasDesigner::PontoEncaixado(QPointF cena) const
{
    return QPoint(EncaixaEixo(cena.x(), Qt::Horizontal), EncaixaEixo(cena.y(), Qt::Vertical));
}

void TCanvasDesigner::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(evento);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF p = mapToScene(evento->position().toPoint());
    FInicio = p;
    FInicioTela = evento->position().toPoint();
    FPassouLimiar = false;
    FUltimoDeslocamento = QPoint();
    FCaixasIniciais.clear();
    const TPaginaRelatorio& pagina = FDocumento.Pagina();

    if (FFerramenta) {
        FModo = TModo::mdInserindo;
        FBanda = QRectF(PontoEncaixado(p), QSizeF(0, 0));
        return;
    }
    // A handle of a selected object first, the topmost object's first.
    const QStringList selecao = FDocumento.Selecao();
    for (int i = int(pagina.Objetos.size()) - 1; i >= 0; --i) {
        const TObjetoRelatorio& o = pagina.Objetos[i];
        if (!selecao.contains(o.Nome))
            continue;
        const TAlca alca = AlcaNoPonto(o.Geometria, o.Tipo == TTipoObjeto::otLinha, p, Escala(), AlturaToque);
        if (alca != TAlca::alNenhuma) {
            FModo = TModo::mdRedimensionando;
            FAlvo = o.Nome;
            FAlca = alca;
            FCaixasIniciais.insert(o.Nome, o.Geometria);
            ++FArrasto;
            return;
        }
    }
    const bool adiciona = evento->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int i = ObjetoNoPonto(pagina, p, ToleranciaClique / Escala());
    if (i >= 0) {
        const QString nome = pagina.Objetos[i].Nome;
        if (adiciona) {
            QStringList nova = selecao;
            if (nova.contains(nome)) {
                // Dropping one object of a group drops the group.
                const QString grupo = pagina.Objetos[i].Grupo;
                nova.removeIf([&](const QString& n) {
                    const int j = FDocumento.IndiceNaPagina(n);
                    return n == nome || (!grupo.isEmpty() && j >= 0 && pagina.Objetos[j].Grupo == grupo);
                });
            } else {
                nova << nome;
            }
            FDocumento.Seleciona(nova);
            FModo = TModo::mdNada;
            return;
        }
        if (!selecao.contains(nome))
            FDocumento.Seleciona({nome});
        FModo = TModo::mdMovendo;
        FAlvo = nome;
        for (const QString& n : FDocumento.Selecao())
            if (const int j = FDocumento.IndiceNaPagina(n); j >= 0)
                FCaixasIniciais.insert(n, pagina.Objetos[j].Geometria);
        ++FArrasto;
        return;
    }
    FAdicionaSelecao = adiciona;
    if (!adiciona)
        FDocumento.Seleciona({});
    FModo = TModo::mdSelecionando;
    FBanda = QRectF(p, QSizeF(0, 0));
}

void TCanvasDesigner::mouseMoveEvent(QMouseEvent* evento)
{
    const QPoint tela = evento->position().toPoint();
    const QPointF p = mapToScene(tela);
    if (FModo == TModo::mdNada) {
        // The cursor tells a handle from the inside of an object.
        Qt::CursorShape cursor = FFerramenta ? Qt::CrossCursor : Qt::ArrowCursor;
        const TPaginaRelatorio& pagina = FDocumento.Pagina();
        for (const TObjetoRelatorio& o : pagina.Objetos) {
            if (!FDocumento.Selecao().contains(o.Nome) || FFerramenta)
                continue;
            const TAlca a = AlcaNoPonto(o.Geometria, o.Tipo == TTipoObjeto::otLinha, p, Escala(), AlturaToque);
            if (a == TAlca::alEsquerda || a == TAlca::alDireita)
                cursor = Qt::SizeHorCursor;
            else if (a == TAlca::alSuperior || a == TAlca::alInferior)
                cursor = Qt::SizeVerCursor;
            else if (a == TAlca::alSuperiorEsquerda || a == TAlca::alInferiorDireita)
                cursor = Qt::SizeFDiagCursor;
            else if (a != TAlca::alNenhuma)
                cursor = Qt::SizeBDiagCursor;
        }
        viewport()->setCursor(cursor);
        return;
    }
    if (!FPassouLimiar && (tela - FInicioTela).manhattanLength() < QApplication::startDragDistance())
        return;
    FPassouLimiar = true;
    switch (FModo) {
    case TModo::mdMovendo: {
        // The object under the pointer lands on the grid; the others keep their places relative to it.
        const QRect origem = FCaixasIniciais.value(FAlvo);
        const QPointF desejado = QPointF(origem.topLeft()) + (p - FInicio);
        const QPoint deslocamento = PontoEncaixado(desejado) - origem.topLeft();
        if (deslocamento == FUltimoDeslocamento)
            return;
        FUltimoDeslocamento = deslocamento;
        QMap<QString, QRect> novas;
        for (auto c = FCaixasIniciais.cbegin(); c != FCaixasIniciais.cend(); ++c)
            novas.insert(c.key(), c.value().translated(deslocamento));
        FDocumento.AlteraGeometria(novas, FArrasto);
        break;
    }
    case TModo::mdRedimensionando: {
        const QRect origem = FCaixasIniciais.value(FAlvo);
        const int i = FDocumento.IndiceNaPagina(FAlvo);
        const bool linha = i >= 0 && FDocumento.Pagina().Objetos[i].Tipo == TTipoObjeto::otLinha;
        // The handle keeps its offset from the pointer, so taking it off-centre does not jump.
        const QPointF alca = PontoDaAlca(origem, FAlca) + (p - FInicio);
        const QRect nova = Redimensiona(origem, FAlca, PontoEncaixado(alca), linha);
        FDocumento.AlteraGeometria({{FAlvo, nova}}, FArrasto);
        break;
    }
    case TModo::mdSelecionando:
        FBanda = QRectF(FInicio, p);
        viewport()->update();
        break;
    case TModo::mdInserindo:
        FBanda = QRectF(FBanda.topLeft(), QPointF(PontoEncaixado(p)));
        viewport()->update();
        break;
    case TModo::mdNada: break;
    }
}

void TCanvasDesigner::mouseReleaseEvent(QMouseEvent* evento)
{
    if (evento->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(evento);
        return;
    }
    const TModo modo = FModo;
    FModo = TModo::mdNada;
    if (modo == TModo::mdSelecionando) {
        if (FPassouLimiar) {
            QStringList nomes = ObjetosNoRetangulo(FDocumento.Pagina(), FBanda);
            if (FAdicionaSelecao)
                nomes = FDocumento.Selecao() + nomes;
            FDocumento.Seleciona(nomes);
        }
        viewport()->update();
    } else if (modo == TModo::mdInserindo && FFerramenta) {
        // A click places the kind's default size; a drag gives the box drawn.
        const QPoint inicio = FBanda.topLeft().toPoint();
        const QPoint fim = FPassouLimiar ? FBanda.bottomRight().toPoint() : inicio;
        const QRect geometria(inicio, QSize(fim.x() - inicio.x(), fim.y() - inicio.y()));
        const QString nome = FDocumento.AdicionaObjeto(ObjetoPadrao(*FFerramenta, geometria));
        viewport()->update();
        emit ObjetoInserido(nome);
    }
}

void TCanvasDesigner::mouseDoubleClickEvent(QMouseEvent* evento)
{
    const QPointF p = mapToScene(evento->position().toPoint());
    const int i = ObjetoNoPonto(FDocumento.Pagina(), p, ToleranciaClique / Escala());
    if (i >= 0 && !FFerramenta)
        emit EditaObjeto(FDocumento.Pagina().Objetos[i].Nome);
}

void TCanvasDesigner::keyPressEvent(QKeyEvent* evento)
{
    const int passo = evento->modifiers() & Qt::ShiftModifier ? PassoSetaLargo : PassoSeta;
    switch (evento->key()) {
    case Qt::Key_Left: FDocumento.Desloca(-passo, 0); break;
    case Qt::Key_Right: FDocumento.Desloca(passo, 0); break;
    case Qt::Key_Up: FDocumento.Desloca(0, -passo); break;
    case Qt::Key_Down: FDocumento.Desloca(0, passo); break;
    case Qt::Key_Delete: FDocumento.ApagaSelecao(); break;
    case Qt::Key_Escape:
        FModo = TModo::mdNada;
        FDocumento.Seleciona({});
        viewport()->update();
        break;
    default: QGraphicsView::keyPressEvent(evento); return;
    }
    evento->accept();
}

void TCanvasDesigner::wheelEvent(QWheelEvent* evento)
{
    if (!(evento->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(evento);
        return;
    }
    // Zoom about the pointer: the page point under it stays under it.
    const QPoint tela = evento->position().toPoint();
    const QPointF antes = mapToScene(tela);
    DefineZoom(FZoom * std::pow(1.15, evento->angleDelta().y() / 120.0));
    const QPointF depois = mapToScene(tela);
    const QPointF diferenca = (depois - antes) * Escala();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(std::lround(diferenca.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(std::lround(diferenca.y())));
    evento->accept();
}

void TCanvasDesigner::dragEnterEvent(QDragEnterEvent* evento)
{
    if (!VariavelArrastada(evento->mimeData()).isEmpty())
        evento->acceptProposedAction();
    else
        evento->ignore();
}

void TCanvasDesigner::dragMoveEvent(QDragMoveEvent* evento)
{
    if (!VariavelArrastada(evento->mimeData()).isEmpty())
        evento->acceptProposedAction();
    else
        evento->ignore();
}

void TCanvasDesigner::dropEvent(QDropEvent* evento)
{
    const QString nome = VariavelArrastada(evento->mimeData());
    if (nome.isEmpty()) {
        evento->ignore();
        return;
    }
    TObjetoRelatorio memo =
        ObjetoPadrao(TTipoObjeto::otMemo, QRect(PontoEncaixado(mapToScene(evento->position().toPoint())), QSize(0, 0)));
    memo.Texto = QLatin1Char('[') + nome + QLatin1Char(']');
    FDocumento.AdicionaObjeto(memo);
    evento->acceptProposedAction();
}
