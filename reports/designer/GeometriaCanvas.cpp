/*
 * Stateless geometry for the designer canvas: handle positions and hit tests, resizing, snapping
 * to grid and guides, aligning and distributing boxes, fit-to-view zoom, picking objects by point
 * or rectangle, and ruler ticks. Boxes are QRects in layout units whose width and height may be
 * negative, which lines use to keep their direction from the top-left point to the bottom-right
 * point. CaixaNormalizada gives the positive box for containment tests. Sizes given in screen
 * pixels are divided by escala, the pixels per layout unit, before being compared with layout
 * coordinates.
 */
#include "GeometriaCanvas.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

// Corners use x + width rather than QRect::right(). For QRect(0,0,10,10) the bottom-right handle
// is (10,10), and negative sizes put the handle on the opposite side. alNenhuma gives the centre.
QPointF PontoDaAlca(const QRect& caixa, TAlca alca)
{
    const double x0 = caixa.x(), y0 = caixa.y();
    const double x1 = x0 + caixa.width(), y1 = y0 + caixa.height();
    const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    switch (alca) {
    case TAlca::alSuperiorEsquerda: return {x0, y0};
    case TAlca::alSuperior: return {xm, y0};
    case TAlca::alSuperiorDireita: return {x1, y0};
    case TAlca::alDireita: return {x1, ym};
    case TAlca::alInferiorDireita: return {x1, y1};
    case TAlca::alInferior: return {xm, y1};
    case TAlca::alInferiorEsquerda: return {x0, y1};
    case TAlca::alEsquerda: return {x0, ym};
    case TAlca::alNenhuma: break;
    }
    return {xm, ym};
}

namespace {

// The order matters: AlcaNoPonto returns the first handle that matches.
const TAlca TodasAlcas[] = {TAlca::alSuperiorEsquerda, TAlca::alSuperior, TAlca::alSuperiorDireita,
                            TAlca::alDireita, TAlca::alInferiorDireita, TAlca::alInferior,
                            TAlca::alInferiorEsquerda, TAlca::alEsquerda};

// Which way from the box a handle's outer touch area lies (-1, 0, 1 per axis).
QPoint DirecaoDaAlca(TAlca alca)
{
    switch (alca) {
    case TAlca::alSuperiorEsquerda: return {-1, -1};
    case TAlca::alSuperior: return {0, -1};
    case TAlca::alSuperiorDireita: return {1, -1};
    case TAlca::alDireita: return {1, 0};
    case TAlca::alInferiorDireita: return {1, 1};
    case TAlca::alInferior: return {0, 1};
    case TAlca::alInferiorEsquerda: return {-1, 1};
    case TAlca::alEsquerda: return {-1, 0};
    case TAlca::alNenhuma: break;
    }
    return {};
}

// Projects p onto the segment with t clamped to [0,1]; a zero-length segment measures the distance
// to a.
double DistanciaAoSegmento(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double comprimento2 = QPointF::dotProduct(ab, ab);
    const double t = comprimento2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / comprimento2, 0.0, 1.0) : 0.0;
    return QLineF(p, a + t * ab).length();
}

} // namespace

// meiaDesenhada is half the drawn square's side, and toque is the side of the touch area, both in
// layout units. A point over an obstacle and outside this box, or off this line, gives no handle,
// so the click reaches the other object.
TAlca AlcaNoPonto(const QRect& caixa, bool linha, QPointF p, double escala, int alturaToque,
                  const QList<QRectF>& obstaculos)
{
    if (escala <= 0)
        return TAlca::alNenhuma;
    const double meiaDesenhada = LadoAlcaDesenhada / 2.0 / escala;
    const double toque = alturaToque / escala;
    const auto emOutro = [&] {
        return std::any_of(obstaculos.cbegin(), obstaculos.cend(), [&](const QRectF& r) { return r.contains(p); });
    };
    if (linha) {
        const QPointF a = PontoDaAlca(caixa, TAlca::alSuperiorEsquerda);
        const QPointF b = PontoDaAlca(caixa, TAlca::alInferiorDireita);
        const double comprimento = QLineF(a, b).length();
        // How far along the line, from each end, an end's square may reach.
        const double alcance = std::max(meiaDesenhada, comprimento / 3);
        const QPointF direcao = comprimento > 0 ? (b - a) / comprimento : QPointF();
        const bool perto = QLineF(a, b).length() > 0 && DistanciaAoSegmento(p, a, b) <= meiaDesenhada;
        if (emOutro() && !perto)
            return TAlca::alNenhuma;
        for (TAlca alca : {TAlca::alInferiorDireita, TAlca::alSuperiorEsquerda}) {
            const QPointF c = PontoDaAlca(caixa, alca);
            // paraDentro points from this end toward the other, and the dot product limits how far
            // inward along the line the end may be taken.
            const QPointF paraDentro = alca == TAlca::alSuperiorEsquerda ? direcao : -direcao;
            if (std::abs(p.x() - c.x()) <= toque / 2 && std::abs(p.y() - c.y()) <= toque / 2
                && QPointF::dotProduct(p - c, paraDentro) <= alcance)
                return alca;
        }
        return TAlca::alNenhuma;
    }
    const QRectF box = QRectF(CaixaNormalizada(caixa));
    const bool dentro = box.contains(p);
    if (!dentro && emOutro())
        return TAlca::alNenhuma;
    // Inside the box a drawn square reaches a quarter of the side at most.
    const double dentroX = std::min(meiaDesenhada, box.width() / 4);
    const double dentroY = std::min(meiaDesenhada, box.height() / 4);
    for (TAlca alca : TodasAlcas) {
        const QPointF c = PontoDaAlca(caixa, alca);
        if (std::abs(p.x() - c.x()) > meiaDesenhada || std::abs(p.y() - c.y()) > meiaDesenhada)
            continue;
        const QPoint d = DirecaoDaAlca(alca);
        // Only the axes a handle faces are tested. A corner needs p near both of its edges, while
        // an edge handle needs p near just its own edge.
        const bool longeX = d.x() != 0 && std::min(p.x() - box.left(), box.right() - p.x()) > dentroX;
        const bool longeY = d.y() != 0 && std::min(p.y() - box.top(), box.bottom() - p.y()) > dentroY;
        if (!dentro || (!longeX && !longeY))
            return alca;
    }
    // Second pass: the outer touch squares of side toque, lying outside the box against each edge
    // or diagonally off each corner.
    for (TAlca alca : TodasAlcas) {
        const QPoint d = DirecaoDaAlca(alca);
        const QPointF c = PontoDaAlca(caixa, alca);
        // The outer square touches the box at the handle, centred on it along the edge.
        const double x0 = d.x() < 0 ? box.left() - toque : d.x() > 0 ? box.right() : c.x() - toque / 2;
        const double y0 = d.y() < 0 ? box.top() - toque : d.y() > 0 ? box.bottom() : c.y() - toque / 2;
        if (QRectF(x0, y0, toque, toque).contains(p))
            return alca;
    }
    return TAlca::alNenhuma;
}

// Moves the edges the handle owns to ponto. For example, box (0,0,100,50) with the right handle
// dragged to x=-20 gives QRect(-20,0,20,50), normalised. A line keeps the signed size, so dragging
// one end past the other flips its direction.
QRect Redimensiona(const QRect& caixa, TAlca alca, QPoint ponto, bool linha)
{
    int x0 = caixa.x(), y0 = caixa.y();
    int x1 = x0 + caixa.width(), y1 = y0 + caixa.height();
    switch (alca) {
    case TAlca::alSuperiorEsquerda: x0 = ponto.x(); y0 = ponto.y(); break;
    case TAlca::alSuperior: y0 = ponto.y(); break;
    case TAlca::alSuperiorDireita: x1 = ponto.x(); y0 = ponto.y(); break;
    case TAlca::alDireita: x1 = ponto.x(); break;
    case TAlca::alInferiorDireita: x1 = ponto.x(); y1 = ponto.y(); break;
    case TAlca::alInferior: y1 = ponto.y(); break;
    case TAlca::alInferiorEsquerda: x0 = ponto.x(); y1 = ponto.y(); break;
    case TAlca::alEsquerda: x0 = ponto.x(); break;
    case TAlca::alNenhuma: break;
    }
    if (linha)
        return QRect(x0, y0, x1 - x0, y1 - y0);
    return QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}

// The nearest guide within tolerancia wins, and on equal distance the first in the list. Otherwise
// the value is rounded to the grid, or kept when grade <= 0. For example, valor 47, grade 10,
// guias {52}: with tolerancia 3 the result is 50, with 5 it is 52.
int Encaixa(int valor, int grade, const QList<int>& guias, int tolerancia)
{
    int melhor = valor;
    int distancia = tolerancia + 1;
    for (int g : guias) {
        if (std::abs(g - valor) < distancia) {
            distancia = std::abs(g - valor);
            melhor = g;
        }
    }
    if (distancia <= tolerancia || grade <= 0)
        return melhor;
    return int(std::lround(double(valor) / grade)) * grade;
}

// The start, the centre (integer division) and the end of the box along the axis.
QList<int> LinhasDaCaixa(const QRect& caixa, Qt::Orientation eixo)
{
    const QRect c = CaixaNormalizada(caixa);
    if (eixo == Qt::Horizontal)
        return {c.x(), c.x() + c.width() / 2, c.x() + c.width()};
    return {c.y(), c.y() + c.height() / 2, c.y() + c.height()};
}

// Keeps the smallest offset, alvo - valor, to be added to the moved box; on equal offsets the
// earlier one stays. For example, values {10,55,100} and target 57 with tolerancia 4 give offset 2
// on 57.
std::optional<TEncaixeGuia> EncaixaEmLinhas(const QList<int>& valores, const QList<int>& alvos, int tolerancia)
{
    std::optional<TEncaixeGuia> melhor;
    for (int alvo : alvos) {
        for (int valor : valores) {
            const int d = alvo - valor;
            if (std::abs(d) <= tolerancia && (!melhor || std::abs(d) < std::abs(melhor->Deslocamento)))
                melhor = TEncaixeGuia{d, alvo};
        }
    }
    return melhor;
}

// The first box is the reference and is returned unchanged. The others are moved, or resized
// keeping the sign of their width or height. Right and bottom edges are compared as start + size.
QList<QRect> AlinhaCaixas(const QList<QRect>& caixas, TAlinhamento modo)
{
    if (caixas.size() < 2)
        return caixas;
    const QRect ref = CaixaNormalizada(caixas.first());
    QList<QRect> alinhadas{caixas.first()};
    for (qsizetype i = 1; i < caixas.size(); ++i) {
        const QRect g = caixas[i];
        const QRect c = CaixaNormalizada(g);
        QPoint d;
        QRect nova = g;
        switch (modo) {
        case TAlinhamento::alEsquerdas: d.setX(ref.left() - c.left()); break;
        case TAlinhamento::alCentrosH: d.setX(ref.center().x() - c.center().x()); break;
        case TAlinhamento::alDireitas: d.setX(ref.left() + ref.width() - c.left() - c.width()); break;
        case TAlinhamento::alTopos: d.setY(ref.top() - c.top()); break;
        case TAlinhamento::alCentrosV: d.setY(ref.center().y() - c.center().y()); break;
        case TAlinhamento::alBases: d.setY(ref.top() + ref.height() - c.top() - c.height()); break;
        case TAlinhamento::alMesmaLargura: nova.setWidth(g.width() < 0 ? -ref.width() : ref.width()); break;
        case TAlinhamento::alMesmaAltura: nova.setHeight(g.height() < 0 ? -ref.height() : ref.height()); break;
        }
        alinhadas << nova.translated(d);
    }
    return alinhadas;
}

// The first and last boxes by start stay put, and the inner ones move so every gap equals espaco.
// For example, x 0, 30 and 90, each 10 wide: the span is 100, 30 is occupied, espaco is 35, and
// the middle box moves to 45. Sums are 64-bit so large sizes do not overflow int.
QList<QRect> DistribuiIgualmente(const QList<QRect>& caixas, Qt::Orientation eixo)
{
    if (caixas.size() < 3)
        return caixas;
    const bool h = eixo == Qt::Horizontal;
    const auto inicio = [h](const QRect& r) { return h ? r.x() : r.y(); };
    const auto lado = [h](const QRect& r) { return h ? r.width() : r.height(); };
    QList<int> ordem;
    for (int i = 0; i < caixas.size(); ++i)
        ordem << i;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return inicio(caixas[a]) < inicio(caixas[b]); });
    const QRect& primeira = caixas[ordem.first()];
    const QRect& ultima = caixas[ordem.last()];
    qint64 ocupado = 0;
    for (const QRect& r : caixas)
        ocupado += lado(r);
    const double espaco = double(qint64(inicio(ultima)) + lado(ultima) - inicio(primeira) - ocupado) / (caixas.size() - 1);
    QList<QRect> resultado = caixas;
    // Each box from the exact running position, so rounding never piles up along the row.
    double posicao = inicio(primeira);
    for (int k = 0; k < ordem.size(); ++k) {
        QRect& r = resultado[ordem[k]];
        if (k > 0 && k < ordem.size() - 1) {
            const int novo = int(std::lround(posicao));
            h ? r.moveLeft(novo) : r.moveTop(novo);
        }
        posicao += lado(caixas[ordem[k]]) + espaco;
    }
    return resultado;
}

// Empty paper or dpi <= 0 gives zoom 1, and the view less its margins is taken as at least one
// pixel.
double ZoomQueCabe(QSize papel, QSize vista, double dpi, bool soLargura, int margem)
{
    if (papel.isEmpty() || dpi <= 0)
        return 1.0;
    const double largura = std::max(1, vista.width() - 2 * margem);
    const double altura = std::max(1, vista.height() - 2 * margem);
    // pixels per layout unit at zoom 1: dpi / 254
    const double escala = soLargura ? largura / papel.width() : std::min(largura / papel.width(), altura / papel.height());
    // For example, paper 2100 units wide, a view 820 wide with margem 10 and dpi 96, fitting the
    // width: 800/2100 × 254/96 ≈ 1.008.
    return escala * 254.0 / dpi;
}

QRect CaixaNormalizada(const QRect& caixa)
{
    const int x1 = caixa.x() + caixa.width(), y1 = caixa.y() + caixa.height();
    return QRect(std::min(caixa.x(), x1), std::min(caixa.y(), y1), std::abs(caixa.width()), std::abs(caixa.height()));
}

// Searches from the end of the list, the topmost drawn object, and returns -1 when nothing is hit.
// A line is hit within the larger of tolerancia and half its frame width; other objects within
// their box grown by tolerancia.
int ObjetoNoPonto(const TPaginaRelatorio& pagina, QPointF p, double tolerancia)
{
    for (int i = int(pagina.Objetos.size()) - 1; i >= 0; --i) {
        const TObjetoRelatorio& o = pagina.Objetos[i];
        if (o.Tipo == TTipoObjeto::otLinha) {
            const double alcance = std::max(tolerancia, o.Moldura.Largura / 2.0);
            if (DistanciaAoSegmento(p, PontoDaAlca(o.Geometria, TAlca::alSuperiorEsquerda),
                                    PontoDaAlca(o.Geometria, TAlca::alInferiorDireita)) <= alcance)
                return i;
        } else if (QRectF(CaixaNormalizada(o.Geometria)).adjusted(-tolerancia, -tolerancia, tolerancia, tolerancia)
                       .contains(p)) {
            return i;
        }
    }
    return -1;
}

// Every object whose box meets the rectangle, even partly, in drawing order.
QStringList ObjetosNoRetangulo(const TPaginaRelatorio& pagina, const QRectF& retangulo)
{
    QStringList nomes;
    const QRectF r = retangulo.normalized();
    for (const TObjetoRelatorio& o : pagina.Objetos) {
        // A horizontal or vertical line has an empty box; give it a hair of width to be met.
        const QRectF caixa = QRectF(CaixaNormalizada(o.Geometria)).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (r.intersects(caixa))
            nomes << o.Nome;
    }
    return nomes;
}

// Layout units per unit, a layout unit being a tenth of a millimetre.
double UnidadesPor(TUnidadeDesigner unidade)
{
    switch (unidade) {
    case TUnidadeDesigner::udMilimetro: return 10;
    case TUnidadeDesigner::udCentimetro: return 100;
    case TUnidadeDesigner::udPolegada: return 254;
    }
    return 10;
}

// For example, millimetres at 0.5 px per unit: 10 mm spans 50 px, so passo is 10, there are 5
// divisions, a tick falls every 2 mm (20 units) and a label every 10 mm.
QList<TMarcaRegua> MarcasRegua(double inicio, double fim, double escala, TUnidadeDesigner unidade)
{
    QList<TMarcaRegua> marcas;
    if (escala <= 0 || !(fim > inicio))
        return marcas;
    // Labelled steps in units of the ruler's unit, the smallest that keeps labels ~50 px apart.
    const double unidadeCena = UnidadesPor(unidade);
    const double passos[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    double passo = passos[std::size(passos) - 1];
    for (double p : passos) {
        if (p * unidadeCena * escala >= 50) {
            passo = p;
            break;
        }
    }
    // Inches are split in quarters, steps that are multiples of 5 in fifths, and the rest in
    // halves.
    const int divisoes = unidade == TUnidadeDesigner::udPolegada ? 4 : (std::fmod(passo, 5) == 0 ? 5 : 2);
    const double menor = passo * unidadeCena / divisoes;
    const long long primeiro = (long long)std::floor(inicio / menor);
    const long long ultimo = (long long)std::ceil(fim / menor);
    // At most 10000 ticks, however wide the range.
    for (long long n = primeiro; n <= ultimo && marcas.size() < 10000; ++n) {
        TMarcaRegua m;
        m.Posicao = n * menor;
        m.Principal = n % divisoes == 0;
        if (m.Principal)
            m.Rotulo = QString::number(std::llround(double(n / divisoes) * passo));
        marcas << m;
    }
    return marcas;
}
