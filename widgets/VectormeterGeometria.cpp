/*
 * Turns the vector meter's size and state into pixels: where the dial sits, where points, markers,
 * labels, circles and the target disc fall on it, and where each child control goes. All functions
 * are stateless. CalculaLayout does the layout in one pass: buttons, then the dial, then the edge
 * panels when the result panel shows, then the speed panel, then the numeric fields. DialLivre can
 * afterwards shrink a dial whose labels collide. Angles reach the trigonometry through Rho, so
 * every point shares its float rounding.
 */
#include "VectormeterGeometria.h"

#include "Geral.h"

#include <algorithm>
#include <cmath>

namespace {

// Angles are turned into radians through a 4-byte float, as the drawing has always done; the
// float's error is what puts the top marker at 100 % one pixel inside the rim.
float Rho(int angulo, int giro)
{
    // Adding 270 puts angle 0 at the top and, with y growing downward, makes angles run clockwise;
    // adding 90 instead gives the direction pointing back toward the centre.
    return static_cast<float>((angulo + giro) / 360.0L * 2 * PiEstendido);
}

int Trunc(long double x)
{
    return static_cast<int>(std::trunc(x));
}

int Nearest(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

} // namespace

QPoint RimPoint(const TDial& dial, int angulo)
{
    const long double rho = Rho(angulo, 270);
    const long double meio = dial.CW / 2.0L;
    // E.g. CW = 400 centred at (200, 200): angle 90 gives (400, 200), and angle 0 gives (200, 1),
    // since −199.5 truncates toward zero.
    return {dial.cx + Trunc(std::cos(rho) * meio + 0.5L), dial.cy + Trunc(std::sin(rho) * meio + 0.5L)};
}

TLugarMarcador PlaceMarker(const TDial& dial, int p, int angulo, QSize forma, QSize rotulo)
{
    // e is the marker's distance from the centre, the radius times p / 100: CW = 400 and p = 50
    // give 100.
    const float e = static_cast<float>(static_cast<long double>(dial.CW) / 200 * p);
    const long double rho = Rho(angulo, 270);
    const int x = dial.cx + Trunc(std::cos(rho) * e);
    const int y = dial.cy + Trunc(e * std::sin(rho));
    const long double sigma = Rho(angulo, 90);
    const int dx = Trunc(std::cos(sigma) * forma.width());
    const int dy = Trunc(std::sin(sigma) * forma.height());
    TLugarMarcador lugar;
    lugar.Centro = {x, y};
    lugar.Forma = QRect(x - forma.width() / 2, y - forma.height() / 2, forma.width(), forma.height());
    lugar.Rotulo = QRect(x + dx - rotulo.width() / 2, y + dy - rotulo.height() / 2, rotulo.width(),
                         rotulo.height());
    return lugar;
}

int RaioDoCirculo(const TDial& dial, int i, int n)
{
    // E.g. CW = 450 and n = 5: the step is 40, so circle 5 has radius 200 and circle 1 has 40.
    const float passo = static_cast<float>(dial.CW / (n * 2.25L));
    return Trunc(i * static_cast<long double>(passo) + 0.5L);
}

TCaixa CaixaDoCirculo(const TDial& dial, int i, int n)
{
    const int r = RaioDoCirculo(dial, i, n);
    // The margin is a 32nd of the centre coordinates, not of the radius, so the ellipse is wider
    // than tall whenever cx > cy.
    const int mx = dial.cx / 32;
    const int my = dial.cy / 32;
    return {dial.cx - mx - r, dial.cy - my - r, dial.cx + mx + r, dial.cy + my + r};
}

QPoint LugarDoRotulo(const TDial& dial, int angulo, int caracteres, QSize tamanhoTexto)
{
    const QPoint ponta = RimPoint(dial, angulo);
    const long double theta = Rho(angulo, 90);
    // The label moves outward by subtracting the inward direction, scaled by 8 pixels per
    // character across and a fixed 8 along; at angle 90 a three-character label moves 24 pixels
    // right.
    const float difX = static_cast<float>(ponta.x() - std::cos(theta) * (caracteres * 8));
    const float difY = static_cast<float>(ponta.y() - std::sin(theta) * 8);
    const int x = Trunc(difX + 0.5L) - tamanhoTexto.width() / 2;
    const int y = Trunc(difY + 0.5L) - tamanhoTexto.height() / 2;
    return {x, y};
}

int DiametroDoAlvo(int CW, float alvo, float escala)
{
    const float f = static_cast<float>(CW / 100.0L);
    // This equals alvo / escala × CW: CW = 400, alvo 500 and escala 1000 give 200.
    const long double exato = (static_cast<long double>(alvo) * 100 / escala) * f;
    // The cap is the diameter plus 5 % rounded, i.e. 420 for CW = 400.
    const int limitado = CW + Nearest(CW * 0.05);
    // Anything far beyond the dial (or not a number) is capped before it is truncated.
    if (!std::isfinite(exato) || exato > limitado)
        return limitado;
    const int d = exato > 0 ? Trunc(exato) : 0;
    // A diameter above CW but within the cap is also raised to the cap, so 410 on a 400 dial draws
    // 420.
    return d > CW ? limitado : d;
}

QRect CaixaDoAlvo(const TDial& dial, float alvo, float escala)
{
    const int d = DiametroDoAlvo(dial.CW, alvo, escala);
    return QRect(dial.cx - d / 2, dial.cy - d / 2, d, d);
}

TDial DialLivre(TDial dial, const std::vector<TRotuloDial>& rotulos, const std::vector<QRect>& obstaculos,
                const QRect& area)
{
    // A dial fits when each label's box, placed by LugarDoRotulo for that dial, lies wholly inside
    // area and meets no obstacle; an empty label list fits at once.
    const auto livre = [&](const TDial& d) {
        for (const TRotuloDial& r : rotulos) {
            const QRect caixa(LugarDoRotulo(d, r.Angulo, r.Caracteres, r.Tamanho), r.Tamanho);
            if (!area.contains(caixa))
                return false;
            for (const QRect& o : obstaculos) {
                if (caixa.intersects(o))
                    return false;
            }
        }
        return true;
    };
    const int minimo = dial.CW / 2;
    // Only the diameter shrinks and the centre stays put. E.g. CW = 401 tries 401, 399 … 201 and
    // stops before 199.
    for (TDial d = dial; d.CW >= minimo && d.CW > 0; d.CW -= 2) {
        if (livre(d))
            return d;
    }
    // When no size fits, the original dial is returned, not the smallest one tried.
    return dial;
}

int DiametroDoDial(int H, bool resultadoVisivel, int alturaResultado, int borderOffset)
{
    // E.g. H = 800, result height 160 and border offset 120 give 605 with the result panel and 740
    // without it.
    if (resultadoVisivel)
        return H - alturaResultado - borderOffset / 2 + 25;
    return H - borderOffset / 2;
}

TDial DialDoMeter(int W, int H, bool resultadoVisivel, int alturaResultado, int borderOffset)
{
    TDial dial;
    dial.CW = DiametroDoDial(H, resultadoVisivel, alturaResultado, borderOffset);
    dial.cx = W / 2;
    // The centre is the middle of the height left above the result panel, 320 in that example.
    dial.cy = resultadoVisivel ? (H - alturaResultado) / 2 : H / 2;
    return dial;
}

namespace {

void PosicionaBotoes(TLayoutVectormeter& l, int b)
{
    // Buttons are b pixels square from a 4-pixel margin, and neighbours overlap by one pixel. With
    // b = 48 the top row starts at x = 4, 51 and 98, ButtonMassDivider at y = 51 and ButtonDown at
    // y = 99.
    l.ButtonInvertAngle = QRect(4, 4, b, b);
    l.ButtonArc = QRect(b - 1 + 4, 4, b, b);
    l.ButtonMassDivider = QRect(4, b - 1 + 4, b, b);
    l.ButtonRight = QRect(l.ButtonArc.left() + b - 1, 4, b, b);
    l.ButtonDown = QRect(4, l.ButtonMassDivider.top() + b, b, b);
}

// The fixed-width panels along the edges; only while the result panel is showing.
void PosicionaPaineis(TLayoutVectormeter& l, const TEntradaLayout& e)
{
    const int W = e.W;
    const int H = e.H;
    // With W = 1200, H = 800 and a result height of 160, the band is 100, the info panels are 296
    // × 120 with their top at 512, and the result and divider panels sit at y = 636.
    const int faixa = Nearest(W / 12.0);
    const int larguraInfo = W / 4 - 4;
    const int alturaInfo = W / 10;
    const int topoResultado = H - e.AlturaResultado - 4;
    l.PanelInfo1 = QRect(4, topoResultado - alturaInfo - 4, larguraInfo, alturaInfo);
    l.PanelInfo2 = QRect(W - larguraInfo - 4, topoResultado - alturaInfo - 4, larguraInfo, alturaInfo);
    const int larguraResidual = W / 3 - 8;
    l.PanelResidual = QRect(W - larguraResidual - 4, 4, larguraResidual, faixa);
    const int larguraMeia = W / 2 - 4;
    l.PanelResultado = QRect(4, topoResultado, larguraMeia, e.AlturaResultado);
    l.PanelDivisor = QRect(W - larguraMeia - 4, H - e.AlturaResultado - 4, larguraMeia, e.AlturaResultado);
    l.FonteResidual = (W / 4) / 10;
    l.FonteResultado = (W / 3) / 10;
    l.FonteDivisor = (W / 3) / 10;
    l.FontePlano = (W / 6) / 10;
    l.FonteInfo1 = (W / 3) / 10;
    l.FonteInfo2 = (W / 6) / 10;
    const int larguraPlano = W / 4 - 4;
    // Tall enough for the caption and a slider a finger can work, on a narrow meter too.
    l.PanelPlano = QRect(W - larguraPlano - 4, l.PanelResidual.bottom() + 1 + 4, larguraPlano,
                         std::max(faixa, AlturaMinimaPlano));
}

// The numeric fields sit at the foot of PanelInfo2, sized from PanelPlano, which has its width.
void PosicionaCampos(TLayoutVectormeter& l, const TEntradaLayout& e)
{
    // These are recomputed from W rather than read from PanelPlano, so the fields ignore the
    // minimum height applied there and are placed even while the panels are not. W = 1200 gives
    // 140 × 50 fields at y = 50, at x = 4 and 148.
    const int alturaPlano = Nearest(e.W / 12.0);
    const int larguraPlano = e.W / 4 - 4;
    const int altura = Nearest(alturaPlano / 2.0);
    const int largura = larguraPlano / 2 - 8;
    const int topo = alturaPlano - altura;
    l.EditAmplitude = QRect(4, topo, largura, altura);
    l.EditFase = QRect(largura + 8, topo, largura, altura);
    // Each caption sits directly above its field, left-aligned with it.
    l.LblAmplitude = QRect(QPoint(l.EditAmplitude.left(), topo - e.LegendaAmplitude.height()), e.LegendaAmplitude);
    l.LblFase = QRect(QPoint(l.EditFase.left(), topo - e.LegendaFase.height()), e.LegendaFase);
}

} // namespace

TLayoutVectormeter CalculaLayout(const TEntradaLayout& e)
{
    TLayoutVectormeter l;
    PosicionaBotoes(l, e.Botao);
    l.Dial = DialDoMeter(e.W, e.H, e.ResultadoVisivel, e.AlturaResultado, e.BorderOffset);
    // Both the divider's visibility and the panels' placement follow the result panel.
    l.DivisorVisivel = e.ResultadoVisivel;
    l.PaineisPosicionados = e.ResultadoVisivel;
    if (e.ResultadoVisivel)
        PosicionaPaineis(l, e);
    if (e.ShowVelocidade) {
        const int largura = e.W / 4 - 8;
        const int faixa = Nearest(e.W / 12.0);
        // Its top ignores the residual panel's own top margin, as the meter has always placed it.
        l.PanelVelocidade = QRect(e.W - largura - 4, faixa + 4, largura, faixa);
    }
    PosicionaCampos(l, e);
    return l;
}
