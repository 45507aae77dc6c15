/*
 * Page editing canvas. Scene coordinates are page units, and Escala draws 254 of them per logical
 * inch times the zoom. A left press picks a mode (inserting, resizing a handle, moving the
 * selection, or band-selecting) and records the starting boxes and the target lines. Moves past
 * the drag threshold send snapped geometry to TDocumentoDesigner, tagged with the gesture's
 * FArrasto number. Release finishes the gesture. The two rulers are child widgets in the viewport
 * margins that lay guides through ArrastaGuia. Guides, other objects' edges and centres, and the
 * grid all feed snapping. A long-press timer and right click open one shared menu whose rows are
 * finger-sized.
 */
#include "CanvasDesigner.h"

#include "DocumentoDesigner.h"
#include "Toque.h"
#include "Transferencia.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The ruler is as thick as a touch target, so a finger can start a guide on it.
constexpr int EspessuraRegua = AlturaToque; // pixels: a finger lays guides from it
constexpr double ZoomMinimo = 0.1;
constexpr double ZoomMaximo = 4.0;
constexpr int ToleranciaClique = 4;        // pixels around thin objects
constexpr int ToleranciaGuia = 6;          // pixels within which a guide attracts
constexpr int MargemZoom = 12;             // pixels of grey around the page zoomed to fit

// Menu rows a finger can hit.
class TEstiloMenuToque : public QProxyStyle
{
public:
    QSize sizeFromContents(ContentsType tipo, const QStyleOption* opcao, const QSize& tamanho,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(tipo, opcao, tamanho, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opcao);
        // Only real items grow to AlturaToque; separators keep their own height.
        if (tipo == CT_MenuItem && item && item->menuItemType != QStyleOptionMenuItem::Separator)
            s.setHeight(std::max(s.height(), AlturaToque));
        return s;
    }
};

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
    // Only a box with zero width and zero height takes the default size, keeping its corner. A
    // click at (200,300) makes a memo QRect(200,300,500,50), while a drag that is 0 wide but 80
    // high keeps that box.
    if (caixa.width() == 0 && caixa.height() == 0)
        o.Geometria.setSize(padrao);
    // A line is not normalised, because the sign of its width and height keeps its direction, e.g.
    // a right-to-left stroke.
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
        // a and b are the scene coordinates of the viewport's visible corners, so the marks cover
        // only what is in view.
        const QPointF a = FCanvas.mapToScene(QPoint(0, 0));
        const QPointF b = FCanvas.mapToScene(QPoint(vp->width(), vp->height()));
        const double escala = FCanvas.Escala();
        // Ruler and viewport are both children of the canvas; this turns a viewport coordinate
        // into one in the ruler.
        const int deslocamento = h ? vp->x() - x() : vp->y() - y();
        QFont fonte = font();
        fonte.setPixelSize(9);
        p.setFont(fonte);
        for (const TMarcaRegua& m : MarcasRegua(h ? a.x() : a.y(), h ? b.x() : b.y(), escala, FCanvas.FOpcoes.Unidade)) {
            const QPoint vista = FCanvas.mapFromScene(h ? QPointF(m.Posicao, 0) : QPointF(0, m.Posicao));
            const int pos = (h ? vista.x() : vista.y()) + deslocamento;
            // Main marks reach half the ruler's thickness and minor ones a fifth.
            const int comprimento = m.Principal ? EspessuraRegua / 2 : EspessuraRegua / 5;
            if (h) {
                p.drawLine(pos, EspessuraRegua - comprimento, pos, EspessuraRegua);
                if (m.Principal)
                    p.drawText(pos + 2, 9, m.Rotulo);
            } else {
                p.drawLine(EspessuraRegua - comprimento, pos, EspessuraRegua, pos);
                if (m.Principal) {
                    p.save();
                    // Labels on the vertical ruler are turned 90 degrees about a point 9 pixels
                    // in, so they read along the ruler.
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
        // The pointer is mapped from the ruler into the viewport. Once it leaves the viewport the
        // position is empty, so dragging back onto the ruler clears the provisional guide and
        // releasing there lays none.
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
    // NoAnchor leaves placement to wheelEvent, which scrolls by itself to keep the pointed page
    // point still.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The rulers are created before MostraReguas, which sets the margins and places them.
    FReguaH = new TReguaDesigner(*this, Qt::Horizontal);
    FReguaV = new TReguaDesigner(*this, Qt::Vertical);
    FTimerPressao.setSingleShot(true);
    FTimerPressao.setInterval(TempoPressaoLonga);
    connect(&FTimerPressao, &QTimer::timeout, this, &TCanvasDesigner::TimerPressaoLonga);
    connect(&FDocumento, &TDocumentoDesigner::ModeloAlterado, this, &TCanvasDesigner::AoMudarModelo);
    connect(&FDocumento, &TDocumentoDesigner::PaginaAtualAlterada, this, &TCanvasDesigner::AoMudarPagina);
    connect(&FDocumento, &TDocumentoDesigner::SelecaoAlterada, viewport(), qOverload<>(&QWidget::update));
    MostraReguas(true);
    AplicaEscala();
    AoMudarPagina();
}

double TCanvasDesigner::Escala() const
{
    // At 96 dpi and zoom 1 this is 96/254, about 0.378 pixels per unit, so 254 units span one inch
    // on screen.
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
    // A non-finite zoom becomes 1 and any other is clamped to 0.1..4. An unchanged value emits no
    // signal.
    zoom = std::isfinite(zoom) ? std::clamp(zoom, ZoomMinimo, ZoomMaximo) : 1.0;
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    AplicaEscala();
    emit ZoomAlterado(FZoom);
}

void TCanvasDesigner::ZoomParaPagina()
{
    AjustaZoom(false);
}

void TCanvasDesigner::ZoomParaLargura()
{
    AjustaZoom(true);
}

void TCanvasDesigner::AjustaZoom(bool soLargura)
{
    const QSize papel = FPreparada.Tamanho;
    QSize vista = viewport()->size();
    // A page fitted by its width is taller than the view: its scroll bar will take room.
    if (soLargura && !verticalScrollBar()->isVisible())
        vista.rwidth() -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    DefineZoom(ZoomQueCabe(papel, vista, logicalDpiX(), soLargura, MargemZoom));
    const double e = Escala();
    if (soLargura)
        centerOn(QPointF(papel.width() / 2.0, (viewport()->height() / 2.0 - MargemZoom) / e));
    else
        centerOn(QPointF(papel.width() / 2.0, papel.height() / 2.0));
}

void TCanvasDesigner::DistribuiSelecao(Qt::Orientation eixo)
{
    const TPaginaRelatorio& pagina = FDocumento.Pagina();
    QStringList nomes;
    QList<QRect> caixas;
    // Only selected objects that are on the current page take part; the others in the selection
    // are ignored.
    for (const QString& nome : FDocumento.Selecao()) {
        if (const int i = FDocumento.IndiceNaPagina(nome); i >= 0) {
            nomes << nome;
            caixas << CaixaNormalizada(pagina.Objetos[i].Geometria);
        }
    }
    const QList<QRect> distribuidas = DistribuiIgualmente(caixas, eixo);
    QMap<QString, QRect> geometrias;
    for (int k = 0; k < nomes.size(); ++k) {
        // A line keeps its direction: its own box is shifted as far as its normalised one.
        const QRect original = pagina.Objetos[FDocumento.IndiceNaPagina(nomes[k])].Geometria;
        // Each original box moves by the offset its normalised box received, which keeps a line's
        // negative size.
        geometrias.insert(nomes[k], original.translated(distribuidas[k].topLeft() - caixas[k].topLeft()));
    }
    FDocumento.AlteraGeometria(geometrias);
}

void TCanvasDesigner::DefineOpcoes(const TOpcoes& opcoes)
{
    FOpcoes = opcoes;
    // Keeps the grid step between 1 and 10000 units.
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
    // Margins only on the top and left, where the rulers sit.
    setViewportMargins(mostra ? EspessuraRegua : 0, mostra ? EspessuraRegua : 0, 0, 0);
    PosicionaReguas();
}

void TCanvasDesigner::MostraGuias(bool mostra)
{
    if (FGuiasVisiveis == mostra)
        return;
    FGuiasVisiveis = mostra;
    viewport()->update();
    emit GuiasVisiveisAlteradas(mostra);
}

void TCanvasDesigner::AdicionaGuia(Qt::Orientation orientacao, int posicao)
{
    (orientacao == Qt::Horizontal ? FGuiasH : FGuiasV) << posicao;
    // A guide laid while they are hidden shows them all, and says so (the "Guides" tick).
    MostraGuias(true);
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
    // The provisional guide is cleared on every call. It is set again only while the pointer stays
    // in the viewport and the button is held.
    FGuiaProvisoria.reset();
    if (posicaoViewport) {
        const QPointF cena = mapToScene(*posicaoViewport);
        // A horizontal guide takes the scene y and a vertical one the scene x, rounded to whole
        // units.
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
    // Each ruler sits in the margin just outside the viewport, as long as the viewport on its
    // axis.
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
    // Marks follow the scroll position, so the rulers are repainted on every scroll.
    FReguaH->update();
    FReguaV->update();
}

int TCanvasDesigner::EncaixaEixo(double valor, Qt::Orientation eixo) const
{
    const int v = int(std::lround(valor));
    if (!FOpcoes.Encaixar)
        return v;
    // A horizontal guide holds a y, so it attracts along the vertical axis.
    const QList<int>& guias = FGuiasVisiveis ? (eixo == Qt::Vertical ? FGuiasH : FGuiasV) : QList<int>();
    // The tolerance of 6 screen pixels becomes scene units: at scale 0.378 it is about 16 units,
    // so it stays the same on screen at any zoom.
    return Encaixa(v, FOpcoes.Grade, guias, int(std::lround(ToleranciaGuia / Escala())));
}

QPoint TCanvasDesigner::PontoEncaixado(QPointF cena) const
{
    return QPoint(EncaixaEixo(cena.x(), Qt::Horizontal), EncaixaEixo(cena.y(), Qt::Vertical));
}

int TCanvasDesigner::EncaixaComGuias(double valor, const QList<int>& linhasRelativas, Qt::Orientation eixo)
{
    const int v = int(std::lround(valor));
    if (!FOpcoes.Encaixar)
        return v;
    // Moves and resizes snap in this order: a visible guide at v itself, then a line of the
    // recorded target objects, then the grid.
    const int tolerancia = int(std::lround(ToleranciaGuia / Escala()));
    // A guide the operator laid wins, then another object's edge or centre, then the grid.
    const QList<int>& guias = eixo == Qt::Vertical ? FGuiasH : FGuiasV;
    // The guide wins only when it actually changes v; otherwise the object lines are tried.
    if (FGuiasVisiveis && Encaixa(v, 0, guias, tolerancia) != v)
        return Encaixa(v, 0, guias, tolerancia);
    QList<int> valores;
    // Each relative line (left, centre or right for a move) is tested. The offset of the first one
    // that fits is added to v, and its target is recorded in FGuiasEncaixe for drawing.
    for (int l : linhasRelativas)
        valores << v + l;
    if (const auto encaixe = EncaixaEmLinhas(valores, FLinhasAlvo[eixo == Qt::Horizontal ? 0 : 1], tolerancia)) {
        // Snapped along x, the guide is an upright line at that x.
        FGuiasEncaixe.append({eixo == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal, encaixe->Posicao});
        return v + encaixe->Deslocamento;
    }
    return Encaixa(v, FOpcoes.Grade, {}, tolerancia);
}

QList<QRectF> TCanvasDesigner::Obstaculos(const TObjetoRelatorio& selecionado) const
{
    // The bodies of the neighbours; an object drawn around the selected one (a frame behind a
    // group of memos) is not one, or nothing inside a frame could be resized by a finger.
    QList<QRectF> obstaculos;
    const QRect propria = CaixaNormalizada(selecionado.Geometria);
    const double tolerancia = ToleranciaClique / Escala();
    for (const TObjetoRelatorio& o : FDocumento.Pagina().Objetos) {
        const QRect caixa = CaixaNormalizada(o.Geometria);
        // Skipping objects whose box contains the selected one keeps an enclosing frame from
        // blocking the handles of the objects inside it.
        if (o.Nome == selecionado.Nome || caixa.contains(propria))
            continue;
        QRectF corpo(caixa);
        if (o.Tipo == TTipoObjeto::otLinha)
            corpo.adjust(-tolerancia, -tolerancia, tolerancia, tolerancia);
        obstaculos << corpo;
    }
    return obstaculos;
}

TAlca TCanvasDesigner::AlcaSobre(const TObjetoRelatorio& o, QPointF p) const
{
    const bool linha = o.Tipo == TTipoObjeto::otLinha;
    // The neighbours are gathered only when a handle is near: hovering over a full selection
    // would otherwise gather them for every selected object.
    if (AlcaNoPonto(o.Geometria, linha, p, Escala(), AlturaToque) == TAlca::alNenhuma)
        return TAlca::alNenhuma;
    return AlcaNoPonto(o.Geometria, linha, p, Escala(), AlturaToque, Obstaculos(o));
}

bool TCanvasDesigner::ToqueEdita(const QString& nome) const
{
    const int i = FDocumento.IndiceNaPagina(nome);
    // FEraSelecionado comes from the press, so the first tap only selects and a second tap on the
    // same memo edits it.
    if (!FEraSelecionado || i < 0 || FDocumento.Pagina().Objetos[i].Tipo != TTipoObjeto::otMemo)
        return false;
    // The memo alone, or its group: a tap on one of several loose objects only keeps them selected.
    const QString grupo = FDocumento.Pagina().Objetos[i].Grupo;
    const QStringList selecao = FDocumento.Selecao();
    return std::all_of(selecao.cbegin(), selecao.cend(), [&](const QString& n) {
        const int j = FDocumento.IndiceNaPagina(n);
        return n == nome || (!grupo.isEmpty() && j >= 0 && FDocumento.Pagina().Objetos[j].Grupo == grupo);
    });
}

void TCanvasDesigner::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(evento);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The press resets all state of the gesture; the long-press timer runs only when no insertion
    // tool is active.
    const QPointF p = mapToScene(evento->position().toPoint());
    FInicio = p;
    FInicioTela = evento->position().toPoint();
    FPassouLimiar = false;
    FUltimoDeslocamento = QPoint();
    FCaixasIniciais.clear();
    FGuiasEncaixe.clear();
    FEraSelecionado = false;
    FEditouNoToque = false;
    const TPaginaRelatorio& pagina = FDocumento.Pagina();
    if (!FFerramenta)
        FTimerPressao.start();

    if (FFerramenta) {
        FModo = TModo::mdInserindo;
        FBanda = QRectF(PontoEncaixado(p), QSizeF(0, 0));
        return;
    }
    // A handle of a selected object first, the topmost object's first.
    const QStringList selecao = FDocumento.Selecao();
    // Walks backwards because later objects are drawn on top, so the topmost handle wins.
    for (int i = int(pagina.Objetos.size()) - 1; i >= 0; --i) {
        const TObjetoRelatorio& o = pagina.Objetos[i];
        if (!selecao.contains(o.Nome))
            continue;
        const TAlca alca = AlcaSobre(o, p);
        if (alca != TAlca::alNenhuma) {
            FModo = TModo::mdRedimensionando;
            FAlvo = o.Nome;
            FAlca = alca;
            FCaixasIniciais.insert(o.Nome, o.Geometria);
            // Index 0 holds the horizontal lines and index 1 the vertical ones. When resizing, all
            // other objects supply target lines.
            FLinhasAlvo[0].clear();
            FLinhasAlvo[1].clear();
            for (const TObjetoRelatorio& outro : pagina.Objetos) {
                if (outro.Nome != o.Nome) {
                    FLinhasAlvo[0] += LinhasDaCaixa(outro.Geometria, Qt::Horizontal);
                    FLinhasAlvo[1] += LinhasDaCaixa(outro.Geometria, Qt::Vertical);
                }
            }
            // Each gesture gets a new number, passed with every geometry change of that gesture.
            ++FArrasto;
            return;
        }
    }
    // With Shift or Ctrl a click toggles the object in the selection and starts no move.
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
        // Read before the selection changes, for ToqueEdita.
        FEraSelecionado = selecao.contains(nome);
        if (!FEraSelecionado)
            FDocumento.Seleciona({nome});
        FModo = TModo::mdMovendo;
        FAlvo = nome;
        const QStringList movidos = FDocumento.Selecao();
        const QSet<QString> emMovimento(movidos.cbegin(), movidos.cend());
        FLinhasAlvo[0].clear();
        FLinhasAlvo[1].clear();
        // Selected objects keep their starting boxes to be translated; every other object supplies
        // snap lines.
        for (const TObjetoRelatorio& o : pagina.Objetos) {
            if (emMovimento.contains(o.Nome)) {
                FCaixasIniciais.insert(o.Nome, o.Geometria);
            } else {
                FLinhasAlvo[0] += LinhasDaCaixa(o.Geometria, Qt::Horizontal);
                FLinhasAlvo[1] += LinhasDaCaixa(o.Geometria, Qt::Vertical);
            }
        }
        ++FArrasto;
        return;
    }
    // A press on empty page starts a band; without a modifier the selection is cleared first.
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
        // With a tool active no handles are shown, so the cursor stays a cross.
        const QStringList lista = FFerramenta ? QStringList() : FDocumento.Selecao();
        const QSet<QString> selecao(lista.cbegin(), lista.cend());
        for (const TObjetoRelatorio& o : pagina.Objetos) {
            if (!selecao.contains(o.Nome))
                continue;
            const TAlca a = AlcaSobre(o, p);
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
    // Until the pointer has moved the drag distance in screen pixels nothing changes, so a tap
    // stays a tap and can still edit or open the long-press menu.
    if (!FPassouLimiar && (tela - FInicioTela).manhattanLength() < QApplication::startDragDistance())
        return;
    FPassouLimiar = true;
    FTimerPressao.stop();
    // The previous snap guides are kept so an unchanged offset still repaints when they appear or
    // vanish.
    const QList<std::pair<Qt::Orientation, int>> guiasAntes = FGuiasEncaixe;
    FGuiasEncaixe.clear();
    switch (FModo) {
    case TModo::mdMovendo: {
        // The object under the pointer lands on a guide, another object's line or the grid; the
        // others keep their places relative to it.
        const QRect origem = FCaixasIniciais.value(FAlvo);
        const QRect caixa = CaixaNormalizada(origem);
        const QPointF desejado = QPointF(caixa.topLeft()) + (p - FInicio);
        // The object's left, centre and right (top, middle and bottom) edges can each snap.
        const QPoint encaixado(EncaixaComGuias(desejado.x(), {0, caixa.width() / 2, caixa.width()}, Qt::Horizontal),
                               EncaixaComGuias(desejado.y(), {0, caixa.height() / 2, caixa.height()}, Qt::Vertical));
        const QPoint deslocamento = encaixado - caixa.topLeft();
        // An offset equal to the last one sends nothing to the document.
        if (deslocamento == FUltimoDeslocamento) {
            if (FGuiasEncaixe != guiasAntes)
                viewport()->update();
            return;
        }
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
        // A side handle snaps only along its own axis; a line's end, and a corner, snap on both.
        const bool moveX = linha || (FAlca != TAlca::alSuperior && FAlca != TAlca::alInferior);
        const bool moveY = linha || (FAlca != TAlca::alEsquerda && FAlca != TAlca::alDireita);
        const QPoint ponto(moveX ? EncaixaComGuias(alca.x(), {0}, Qt::Horizontal) : int(std::lround(alca.x())),
                           moveY ? EncaixaComGuias(alca.y(), {0}, Qt::Vertical) : int(std::lround(alca.y())));
        const QRect nova = Redimensiona(origem, FAlca, ponto, linha);
        FDocumento.AlteraGeometria({{FAlvo, nova}}, FArrasto);
        break;
    }
    case TModo::mdSelecionando:
        FBanda = QRectF(FInicio, p);
        viewport()->update();
        break;
    case TModo::mdInserindo:
        // The far corner snaps like the start did at the press.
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
    FTimerPressao.stop();
    const TModo modo = FModo;
    FModo = TModo::mdNada;
    // The snap guides disappear on release.
    if (!FGuiasEncaixe.isEmpty()) {
        FGuiasEncaixe.clear();
        viewport()->update();
    }
    // A tap without movement or modifiers on an already selected memo (or its group) edits it.
    if (modo == TModo::mdMovendo && !FPassouLimiar && !(evento->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
        && ToqueEdita(FAlvo)) {
        // A finger has no double click: a tap on the memo already selected edits it.
        FEditouNoToque = true;
        emit EditaObjeto(FAlvo);
        return;
    }
    if (modo == TModo::mdSelecionando) {
        if (FPassouLimiar) {
            QStringList nomes = ObjetosNoRetangulo(FDocumento.Pagina(), FBanda);
            // With a modifier held, the objects inside the band are added after the current
            // selection.
            if (FAdicionaSelecao)
                nomes = FDocumento.Selecao() + nomes;
            FDocumento.Seleciona(nomes);
        }
        viewport()->update();
    } else if (modo == TModo::mdInserindo && FFerramenta) {
        // A click places the kind's default size; a drag gives the box drawn.
        const QPoint inicio = FBanda.topLeft().toPoint();
        const QPoint fim = FPassouLimiar ? FBanda.bottomRight().toPoint() : inicio;
        // A drag up or to the left gives a negative size, which ObjetoPadrao normalises except for
        // lines. A click gives 0x0 and takes the default size.
        const QRect geometria(inicio, QSize(fim.x() - inicio.x(), fim.y() - inicio.y()));
        const QString nome = FDocumento.AdicionaObjeto(ObjetoPadrao(*FFerramenta, geometria));
        viewport()->update();
        emit ObjetoInserido(nome);
    }
}

void TCanvasDesigner::mouseDoubleClickEvent(QMouseEvent* evento)
{
    // The tap just before already opened the editor.
    if (std::exchange(FEditouNoToque, false))
        return;
    const QPointF p = mapToScene(evento->position().toPoint());
    const int i = ObjetoNoPonto(FDocumento.Pagina(), p, ToleranciaClique / Escala());
    if (i >= 0 && !FFerramenta)
        emit EditaObjeto(FDocumento.Pagina().Objetos[i].Nome);
}

void TCanvasDesigner::TimerPressaoLonga()
{
    // Only a press still held where it began: a drag has started, or the finger has lifted.
    if (FModo == TModo::mdNada || FModo == TModo::mdInserindo || FPassouLimiar || actions().isEmpty())
        return;
    // The press has already selected what it landed on; the menu acts on that.
    FTimerPressao.stop();
    // Returning to mdNada makes the release after the menu do nothing.
    FModo = TModo::mdNada;
    viewport()->update();
    AbreMenuContexto(viewport()->mapToGlobal(FInicioTela));
}

void TCanvasDesigner::contextMenuEvent(QContextMenuEvent* evento)
{
    // A right click during a gesture or with a tool active is passed on.
    if (FFerramenta || FModo != TModo::mdNada) {
        evento->ignore();
        return;
    }
    // The menu acts on what was clicked: it joins nothing else.
    const int i = ObjetoNoPonto(FDocumento.Pagina(), mapToScene(evento->pos()), ToleranciaClique / Escala());
    if (i < 0)
        FDocumento.Seleciona({});
    else if (!FDocumento.Selecao().contains(FDocumento.Pagina().Objetos[i].Nome))
        FDocumento.Seleciona({FDocumento.Pagina().Objetos[i].Nome});
    AbreMenuContexto(evento->globalPos());
    evento->accept();
}

void TCanvasDesigner::AbreMenuContexto(QPoint global)
{
    if (actions().isEmpty())
        return;
    // The menu is created once and the style belongs to it; its items are refilled from the
    // widget's current actions on each opening.
    if (!FMenu) {
        FMenu = new QMenu(this);
        auto* estilo = new TEstiloMenuToque;
        estilo->setParent(FMenu);
        FMenu->setStyle(estilo);
    }
    FMenu->clear();
    FMenu->addActions(actions());
    FMenu->popup(global);
}

void TCanvasDesigner::keyPressEvent(QKeyEvent* evento)
{
    // Shift takes the wider arrow step.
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
    // Unhandled keys go to the view and are not accepted here.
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
    // One wheel notch (120) multiplies the zoom by 1.15, two by about 1.32; zoom is clamped as in
    // DefineZoom.
    DefineZoom(FZoom * std::pow(1.15, evento->angleDelta().y() / 120.0));
    const QPointF depois = mapToScene(tela);
    // How far the point under the pointer drifted, in pixels; the scroll bars move back by that
    // amount.
    const QPointF diferenca = (depois - antes) * Escala();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(std::lround(diferenca.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(std::lround(diferenca.y())));
    evento->accept();
}

void TCanvasDesigner::dragEnterEvent(QDragEnterEvent* evento)
{
    // Only drags that carry a variable name are accepted.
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
