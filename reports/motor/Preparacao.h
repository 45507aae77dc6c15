#pragma once

#include "ModeloRelatorio.h"
#include "Variaveis.h"

#include <QChar>
#include <QColor>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Preparing a report: the template filled with the variables, as pages of plain drawing steps in
// layout units (0.1 mm). The preview, the PDF and a thumbnail all draw these steps with the one
// routine of Pintor.h, so what the operator sees is what the customer gets.

enum class TTipoPasso { tpTexto, tpRetangulo, tpLinha, tpFigura, tpGraficoPolar };

// One vector of the polar chart: angle in degrees (0 at the top, growing clockwise) and mass.
struct TVetorPolar
{
    double Angulo = 0;
    double Peso = 0;
};

// One drawing step. Only the fields of its kind matter.
struct TPassoDesenho
{
    TTipoPasso Tipo = TTipoPasso::tpTexto;
    QRect Caixa;                     // layout units, from the paper's top-left corner

    // Text: already filled, drawn in Caixa.
    QString Texto;
    TEstiloTexto Estilo;

    // Rectangle: fill (invalid: none), then the frame when visible.
    TMoldura Moldura;
    QColor Preenchimento;

    // Line: from Linha.p1() to Linha.p2(), with Moldura's width and colour.
    QLine Linha;

    // Picture: the loaded image, placed by RetanguloDaFigura.
    QImage Imagem;
    TAjusteFigura Ajuste = TAjusteFigura::afAutomatico;

    // Polar chart: a vector that is missing draws no arrow. The outer circle stands for EscalaMaxima
    // (EscalaPesoMaxima of the arrows), and RotulosEscala label the three circles from the inside
    // out, with the report's decimal separator.
    std::optional<TVetorPolar> Inicial;
    std::optional<TVetorPolar> Final;
    double EscalaMaxima = 0;
    QStringList RotulosEscala;
};

struct TPaginaPreparada
{
    QSize Tamanho;                   // paper width × height in layout units, orientation applied
    QList<TPassoDesenho> Passos;     // in drawing order
};

struct TDocumentoPreparado
{
    QString Nome;                    // the template's name, the PDF's title
    QList<TPaginaPreparada> Paginas;
    // What was left out and why, one sentence each in Portuguese (a picture missing, not a regular
    // file, not a picture, too large, on another machine, past the template's picture budget), for
    // the operator to read.
    QStringList Avisos;
};

// Pictures are decoded at the size they print, so a photo straight from a camera costs what the
// page shows of it, and a template as a whole cannot decode more than a fixed budget.
namespace LimitesFigura {
// Pixels per inch a picture keeps on paper: what a laser printer shows of a photo.
constexpr int Resolucao = 300;
// Most pixels one decoded picture keeps (a full A4 page at about 200 dpi).
constexpr qint64 MaximoPixels = 4'000'000;
// A picture file over this is not read at all.
constexpr qint64 MaximoBytesArquivo = 64 * 1024 * 1024;
// Formats decoded whole before being reduced (PNG, BMP, GIF, ...): most bytes of the whole picture
// in memory (16 megapixels at 4 bytes each; a third of a second to decode, half a second with the
// processor shared).
constexpr qint64 MaximoBytesInteira = 64'000'000;
// Formats whose decoder reduces while reading (JPEG): most pixels of the picture as stored.
constexpr qint64 MaximoPixelsReduzida = 120'000'000;
// Pixels a whole template may decode. A picture counts the pixels its decoder produces (the whole
// picture, or for JPEG a sixteenth of it, and never less than what it keeps); a picture named
// again at the same printed size is decoded once and counts once.
constexpr qint64 OrcamentoPixels = 16'000'000;
} // namespace LimitesFigura

// Called with a copy of each object before it is prepared: the program may change what it prints
// (the report window loads the part's picture into "PicturePeca"). The template is never changed.
using TAntesDeImprimir = std::function<void(TObjetoRelatorio&)>;

// The hook of the report window: each picture object named "PicturePeca" shows the picture file
// figuraRotor instead of its own picture; an empty figuraRotor leaves the objects as they are. The
// operator chose figuraRotor, so a relative one is taken from the working folder and a network path
// is allowed; Prepara's warnings call it "a figura da peça".
TAntesDeImprimir CarregaFiguraPeca(const QString& figuraRotor);

// The filled pages. A picture that cannot be used gives no step and a line in the document's
// Avisos: a file that is missing, not a regular file, not a picture, larger than LimitesFigura
// allows, past the template's picture budget, or named by a network path (\\host\share or
// //host/share: opening a template never makes the station reach another machine). A relative
// path is taken from the template's folder (modelo.Pasta); a template read from no file has none
// to offer, so such a path is refused too. A polar chart whose values are missing or not numbers
// draws no arrow. Pictures decoded once are kept for later preparations (keyed on the embedded
// bytes or the file's path, date and size, and on the printed size; a bounded amount of memory),
// and still count against the template's budget each time.
TDocumentoPreparado Prepara(const TModeloRelatorio& modelo, const TVariaveisRelatorio& variaveis,
                            QChar separadorDecimal, const TAntesDeImprimir& antes = {});

// A number from a variable's value as the report prints it: a number literal, or a text holding a
// number with a point or a comma as decimal separator, optionally followed by a unit ("12,5 g").
// Nothing for anything else.
std::optional<double> NumeroDoValor(const QString& valor);

// Where a picture lands in its box: automatic size puts it at the box's top-left corner at its own
// size (its resolution, or 96 dpi when it has none); stretched fills the box keeping its proportions,
// centred.
QRectF RetanguloDaFigura(const QRectF& caixa, const QImage& imagem, TAjusteFigura ajuste);

// The polar chart's grid in a box: room is left around the outer circle for the angle labels.
struct TGeometriaPolar
{
    QPointF Centro;
    double Raio = 0;                 // outer circle
};
TGeometriaPolar GeometriaPolar(const QRectF& caixa);

// The tip of a vector's arrow: angle 0 at the top, growing clockwise, as the vector meters show it;
// pesoMaximo lies on the outer circle.
QPointF PontaDoVetor(const TGeometriaPolar& geometria, double angulo, double peso, double pesoMaximo);

// The mass on the outer circle: the larger of the two vectors' masses; 0 when neither has one.
double PesoMaximo(const std::optional<TVetorPolar>& inicial, const std::optional<TVetorPolar>& final_);

// The mass the chart's outer circle stands for: three circles a round step apart (1, 2, 2,5 or 5
// times a power of ten) that hold the larger arrow; 0 without arrows. The arrows are drawn to this
// scale, so a small residual alone stays small and the circles say how large it is.
double EscalaPesoMaxima(const std::optional<TVetorPolar>& inicial, const std::optional<TVetorPolar>& final_);

// A polar chart draws the plane it is set to: a per-plane variable name ("Peso Final 1", ending in a
// blank and a plane digit) is taken in that plane ("Peso Final 2" for plane 2); other names as
// they are.
QString VariavelNoPlano(const QString& nome, int plano);

// The objects that name a variable the report does not have, each with those names: memo
// references (printed as written), a polar chart's variables (an empty chart) and the condition
// of "visivel-se" (the object left out). In page and drawing order.
QList<std::pair<QString, QStringList>> ReferenciasDesconhecidas(const TModeloRelatorio& modelo,
                                                                const TVariaveisRelatorio& variaveis);
