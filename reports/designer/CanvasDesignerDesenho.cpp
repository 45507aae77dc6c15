#include "CanvasDesigner.h"

#include "DocumentoDesigner.h"
#include "Pintor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// The canvas's drawing: each object prepared as it prints and kept until it changes, the page with
// its grid, margins, outlines and marks, and the selection and guides over it.

namespace {

constexpr int BordaCena = 200;             // layout units of grey around the sheet
constexpr qint64 MaximoPixelsImagem = 512 * 512;          // of one object's image
constexpr qint64 MaximoBytesImagens = 64 * 1024 * 1024;   // of all of them
const QColor CorFundo{128, 128, 128};
const QColor CorSelecao{0, 120, 215};
const QColor CorGuia{0, 170, 200};
const QColor CorEncaixe{220, 0, 140};
const QColor CorIlegivel{220, 0, 0};

// Differs only by where it lies: same kind, size and content. A photo's bytes are compared by
// buffer first, since comparing them byte by byte costs more than a frame.
bool SoDeslocado(const TObjetoRelatorio& antes, const TObjetoRelatorio& depois)
{
    if (antes.Geometria.size() != depois.Geometria.size())
        return false;
    TObjetoRelatorio a = antes;
    TObjetoRelatorio b = depois;
    a.Geometria = b.Geometria = QRect();
    if (a.FiguraPng.constData() == b.FiguraPng.constData() && a.FiguraPng.size() == b.FiguraPng.size())
        a.FiguraPng = b.FiguraPng = QByteArray();
    return a == b;
}

void Desloca(QList<TPassoDesenho>& passos, QPoint d)
{
    for (TPassoDesenho& passo : passos) {
        passo.Caixa.translate(d);
        passo.Linha.translate(d);
    }
}

} // namespace

void TCanvasDesigner::AoMudarPagina()
{
    FPreparados.clear();
    const QSize papel = TamanhoPapel(FDocumento.Pagina());
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(papel)).adjusted(-BordaCena, -BordaCena, BordaCena, BordaCena));
    AoMudarModelo();
}

TCanvasDesigner::TObjetoPreparado TCanvasDesigner::PreparaObjeto(const TObjetoRelatorio& objeto) const
{
    // Drawn as it prints, only with the memos' references left as written. A picture named relative
    // to the template is found beside it, as when the report prints.
    TModeloRelatorio sozinho;
    sozinho.Pasta = FDocumento.Modelo().Pasta;
    TPaginaRelatorio pagina;
    pagina.Objetos = {objeto};
    sozinho.Paginas = {pagina};
    const TDocumentoPreparado preparado = Prepara(sozinho, TVariaveisRelatorio(), QLatin1Char(','), {});
    // Only pictures leave warnings.
    TObjetoPreparado resultado;
    resultado.Objeto = objeto;
    resultado.Passos = preparado.Paginas.value(0).Passos;
    resultado.Ilegivel = !preparado.Avisos.isEmpty();
    return resultado;
}

void TCanvasDesigner::AoMudarModelo()
{
    const TPaginaRelatorio& pagina = FDocumento.Pagina();
    if (FDocumento.Modelo().Pasta != FPastaPreparada) {
        FPreparados.clear();
        FPastaPreparada = FDocumento.Modelo().Pasta;
    }
    QHash<QString, TObjetoPreparado> preparados;
    preparados.reserve(pagina.Objetos.size());
    qint64 bytes = 0;
    FPreparada.Tamanho = TamanhoPapel(pagina);
    for (const TObjetoRelatorio& o : pagina.Objetos) {
        TObjetoPreparado preparado;
        const auto anterior = FPreparados.constFind(o.Nome);
        if (anterior != FPreparados.cend() && SoDeslocado(anterior->Objeto, o)) {
            preparado = *anterior;
            Desloca(preparado.Passos, o.Geometria.topLeft() - anterior->Objeto.Geometria.topLeft());
            preparado.Objeto = o;
        } else {
            preparado = PreparaObjeto(o);
        }
        bytes += preparado.Imagem.sizeInBytes();
        preparados.insert(o.Nome, preparado);
    }
    FPreparados = preparados;
    FBytesImagens = bytes;
    const QRectF cena = QRectF(QPointF(0, 0), QSizeF(FPreparada.Tamanho)).adjusted(-BordaCena, -BordaCena, BordaCena, BordaCena);
    if (scene()->sceneRect() != cena)
        scene()->setSceneRect(cena);
    viewport()->update();
}

bool TCanvasDesigner::ImagemEmDia(TObjetoPreparado& preparado, double escala)
{
    const TObjetoRelatorio& o = preparado.Objeto;
    if (o.Tipo != TTipoObjeto::otMemo && o.Tipo != TTipoObjeto::otRetangulo)
        return false;
    if (!preparado.Imagem.isNull() && preparado.EscalaImagem == escala)
        return true;
    // Texts are clipped to their box; a frame reaches half its width beyond it.
    const double margem = o.Moldura.Largura / 2.0 + 2 / escala;
    const QRectF caixa(CaixaNormalizada(o.Geometria));
    const QRectF area = caixa.adjusted(-margem, -margem, margem, margem);
    const QSize pixels(int(std::ceil(area.width() * escala)), int(std::ceil(area.height() * escala)));
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > MaximoPixelsImagem
        || FBytesImagens > MaximoBytesImagens)
        return false;
    const double dpr = devicePixelRatioF();
    QImage imagem(pixels, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    // Fonts are sized against the device's resolution: the image's must be the view's.
    imagem.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    imagem.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    {
        QPainter pintor(&imagem);
        pintor.scale(escala, escala);
        pintor.translate(-area.topLeft());
        DesenhaPagina(pintor, TPaginaPreparada{QSize(), preparado.Passos}, 1.0);
    }
    imagem.setDevicePixelRatio(dpr);
    preparado.Imagem = imagem;
    preparado.EscalaImagem = escala;
    preparado.CantoImagem = area.topLeft() - caixa.topLeft() + (QPointF(caixa.topLeft()) - QPointF(o.Geometria.topLeft()));
    FBytesImagens += imagem.sizeInBytes();
    return true;
}

void TCanvasDesigner::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, CorFundo);
    DesenhaPagina(*painter, TPaginaPreparada{FPreparada.Tamanho, {}}, 1.0);
    // Only the objects the exposed part shows; a memo or a rectangle as the image of it kept at
    // this zoom, since laying out hundreds of texts again at each step of a drag takes a frame.
    const QTransform mundo = painter->transform();
    const double escala = Escala() * devicePixelRatioF();
    const QRectF alcance = rect.adjusted(-BordaCena, -BordaCena, BordaCena, BordaCena);
    for (const TObjetoRelatorio& o : FDocumento.Pagina().Objetos) {
        const auto preparado = FPreparados.find(o.Nome);
        // A picture at its own size may print past its box; a straight line's box has no area.
        const QRectF caixa = QRectF(CaixaNormalizada(o.Geometria)).adjusted(-1, -1, 1, 1);
        if (preparado == FPreparados.end() || preparado->Passos.isEmpty()
            || (o.Tipo != TTipoObjeto::otFigura && !alcance.intersects(caixa)))
            continue;
        if (!ImagemEmDia(*preparado, escala)) {
            // The paper is already white: a page of no size draws only the steps.
            DesenhaPagina(*painter, TPaginaPreparada{QSize(), preparado->Passos}, 1.0);
            continue;
        }
        const QPointF canto = mundo.map(QPointF(o.Geometria.topLeft()) + preparado->CantoImagem);
        painter->save();
        painter->resetTransform();
        painter->drawImage(QPointF(std::round(canto.x()), std::round(canto.y())), preparado->Imagem);
        painter->restore();
    }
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
    // Outlines of what the print may not show (a memo without frame, a picture still empty), and
    // a mark on a picture that cannot be used: the report would leave it out.
    QPen contorno(QColor(160, 160, 160), 0, Qt::DotLine);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QFont fonte = font();
    fonte.setPixelSize(std::max(1, int(std::lround(11 * pixel))));
    painter->setFont(fonte);
    for (const TObjetoRelatorio& o : p.Objetos) {
        if (o.Tipo == TTipoObjeto::otLinha)
            continue;
        const QRectF c(CaixaNormalizada(o.Geometria));
        if (!rect.intersects(c.adjusted(-pixel, -pixel, pixel, pixel)))
            continue;
        painter->setPen(contorno);
        painter->drawRect(c);
        if (o.Tipo != TTipoObjeto::otFigura)
            continue;
        const bool vazia = o.FiguraPng.isEmpty() && o.ArquivoFigura.isEmpty();
        const bool ilegivel = FPreparados.value(o.Nome).Ilegivel;
        if (!vazia && !ilegivel)
            continue;
        painter->setPen(ilegivel ? QPen(CorIlegivel, 2 * pixel) : contorno);
        painter->drawLine(c.topLeft(), c.bottomRight());
        painter->drawLine(c.topRight(), c.bottomLeft());
        painter->setPen(ilegivel ? CorIlegivel : QColor(100, 100, 100));
        painter->drawText(c.adjusted(3 * pixel, 2 * pixel, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          ilegivel ? QStringLiteral("Figura ilegível") : o.Nome);
    }
    painter->restore();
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
    if (!FGuiasEncaixe.isEmpty()) {
        painter->setPen(QPen(CorEncaixe, pixel));
        for (const auto& [orientacao, v] : FGuiasEncaixe) {
            if (orientacao == Qt::Horizontal)
                painter->drawLine(QPointF(rect.left(), v), QPointF(rect.right(), v));
            else
                painter->drawLine(QPointF(v, rect.top()), QPointF(v, rect.bottom()));
        }
    }
    DesenhaSelecao(*painter, rect);
    if (FModo == TModo::mdSelecionando || FModo == TModo::mdInserindo) {
        painter->setPen(QPen(CorSelecao, pixel, Qt::DashLine));
        painter->setBrush(QColor(CorSelecao.red(), CorSelecao.green(), CorSelecao.blue(), 30));
        painter->drawRect(FBanda.normalized());
    }
}

void TCanvasDesigner::DesenhaSelecao(QPainter& painter, const QRectF& visivel) const
{
    const double pixel = 1.0 / Escala();
    const double lado = LadoAlcaDesenhada * pixel;
    const QStringList lista = FDocumento.Selecao();
    const QSet<QString> selecao(lista.cbegin(), lista.cend());
    // Gathered and drawn at once, without smoothing: a full page selected still paints in a frame.
    QList<QRectF> contornos;
    QList<QRectF> alcas;
    const QRectF alcance = visivel.adjusted(-lado, -lado, lado, lado);
    for (const TObjetoRelatorio& o : FDocumento.Pagina().Objetos) {
        if (!selecao.contains(o.Nome))
            continue;
        const QRectF caixa(CaixaNormalizada(o.Geometria));
        if (!alcance.intersects(caixa.adjusted(-lado, -lado, lado, lado)))
            continue;
        const bool linha = o.Tipo == TTipoObjeto::otLinha;
        if (!linha)
            contornos << caixa;
        const QList<TAlca> dela = linha ? QList<TAlca>{TAlca::alSuperiorEsquerda, TAlca::alInferiorDireita}
                                        : QList<TAlca>{TAlca::alSuperiorEsquerda, TAlca::alSuperior, TAlca::alSuperiorDireita,
                                                       TAlca::alDireita, TAlca::alInferiorDireita, TAlca::alInferior,
                                                       TAlca::alInferiorEsquerda, TAlca::alEsquerda};
        for (TAlca a : dela) {
            const QPointF c = PontoDaAlca(o.Geometria, a);
            alcas << QRectF(c.x() - lado / 2, c.y() - lado / 2, lado, lado);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(CorSelecao, 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(contornos.constData(), int(contornos.size()));
    // A white square with the blue one inside: two fills, the raster engine's fastest path.
    for (const QRectF& a : alcas)
        painter.fillRect(a, Qt::white);
    for (const QRectF& a : alcas)
        painter.fillRect(a.adjusted(pixel, pixel, -pixel, -pixel), CorSelecao);
    painter.restore();
}
