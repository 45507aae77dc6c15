#pragma once

#include "ModeloRelatorio.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// The designer canvas's geometry as functions of plain numbers: handles and their touch areas, hit
// tests, resizing, snapping and the rulers' marks. Scene coordinates are layout units (0.1 mm);
// escala is screen pixels per layout unit at the current zoom.

enum class TAlca {
    alNenhuma,
    alSuperiorEsquerda, alSuperior, alSuperiorDireita, alDireita,
    alInferiorDireita, alInferior, alInferiorEsquerda, alEsquerda
};

inline constexpr int LadoAlcaDesenhada = 8;   // pixels

// The point of a handle on an object's box (for a line, the box from its start to its end).
QPointF PontoDaAlca(const QRect& caixa, TAlca alca);

// The handle at p, or alNenhuma. Each handle answers on its drawn square and, outside the box, on a
// square of alturaToque pixels beside it, so a finger can take it while a touch inside the box still
// moves the object. Inside a short box a drawn square reaches at most a quarter of the box's side,
// so the middle always moves it. A line has handles at its two ends only, each answering on a
// finger-sized square but never over the middle third of the line, so a short line can be moved by
// its body. Outside the box no handle answers on the bodies of the other objects (obstaculos, scene
// units): a touch there is meant for them.
TAlca AlcaNoPonto(const QRect& caixa, bool linha, QPointF p, double escala, int alturaToque,
                  const QList<QRectF>& obstaculos = {});

// The box after its handle was dragged to ponto: the edges the handle holds follow it. A line's box
// keeps its direction (its size may turn negative); any other box is kept with a positive size.
QRect Redimensiona(const QRect& caixa, TAlca alca, QPoint ponto, bool linha);

// The value moved to the nearest grid line (grade > 0) or to a guide within tolerancia, the guide
// winning when both are near; unchanged when snapping finds nothing.
int Encaixa(int valor, int grade, const QList<int>& guias, int tolerancia);

// Smart guides. The lines an object offers along one axis: for Qt::Horizontal the x of its left
// edge, centre and right edge, for Qt::Vertical the y of its top, middle and bottom.
QList<int> LinhasDaCaixa(const QRect& caixa, Qt::Orientation eixo);

// The closest pair of a moving value and a target within tolerancia: how far to shift to meet it,
// and where the guide is drawn. Nothing when no target is that close.
struct TEncaixeGuia
{
    int Deslocamento = 0;
    int Posicao = 0;
};
std::optional<TEncaixeGuia> EncaixaEmLinhas(const QList<int>& valores, const QList<int>& alvos, int tolerancia);

// The boxes moved along the axis (Qt::Horizontal: along x) so the gaps between neighbours are equal,
// the first and the last by position staying where they are; returned in the order given. Fewer than
// three boxes are returned unchanged.
QList<QRect> DistribuiIgualmente(const QList<QRect>& caixas, Qt::Orientation eixo);

// How the Alignment Palette lines boxes up with the first one.
enum class TAlinhamento { alEsquerdas, alCentrosH, alDireitas, alTopos, alCentrosV, alBases, alMesmaLargura, alMesmaAltura };

// The boxes lined up with the first one (the reference, returned as it is): edges or centres moved
// onto its own, or its width or height taken. A line keeps its direction (the sign of its size),
// and is lined up by the box it spans.
QList<QRect> AlinhaCaixas(const QList<QRect>& caixas, TAlinhamento modo);

// The zoom (1.0: the paper's real size) at which the paper fits the view with margem pixels on each
// side: the whole page, or only its width (soLargura). dpi: the screen's pixels per inch.
double ZoomQueCabe(QSize papel, QSize vista, double dpi, bool soLargura, int margem);

// The topmost object under p (its index), -1 for none. A line answers within tolerancia of its
// stroke, so a thin line can still be picked.
int ObjetoNoPonto(const TPaginaRelatorio& pagina, QPointF p, double tolerancia);

// Names of the objects whose box meets the rectangle, in drawing order.
QStringList ObjetosNoRetangulo(const TPaginaRelatorio& pagina, const QRectF& retangulo);

// The box of an object as it meets the page: positive size, lines included.
QRect CaixaNormalizada(const QRect& caixa);

enum class TUnidadeDesigner { udMilimetro, udCentimetro, udPolegada };

// Layout units in one of the unit.
double UnidadesPor(TUnidadeDesigner unidade);

// A ruler's marks between two scene positions: a labelled mark at each round number of the unit
// that leaves room for its label, and smaller marks between them.
struct TMarcaRegua
{
    double Posicao = 0;              // scene units
    bool Principal = false;
    QString Rotulo;                  // principal marks only
};
QList<TMarcaRegua> MarcasRegua(double inicio, double fim, double escala, TUnidadeDesigner unidade);
