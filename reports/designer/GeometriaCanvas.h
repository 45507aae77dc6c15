#pragma once

#include "ModeloRelatorio.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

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
// moves the object, however small the object is drawn. A line has handles at its two ends only.
TAlca AlcaNoPonto(const QRect& caixa, bool linha, QPointF p, double escala, int alturaToque);

// The box after its handle was dragged to ponto: the edges the handle holds follow it. A line's box
// keeps its direction (its size may turn negative); any other box is kept with a positive size.
QRect Redimensiona(const QRect& caixa, TAlca alca, QPoint ponto, bool linha);

// The value moved to the nearest grid line (grade > 0) or to a guide within tolerancia, the guide
// winning when both are near; unchanged when snapping finds nothing.
int Encaixa(int valor, int grade, const QList<int>& guias, int tolerancia);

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
