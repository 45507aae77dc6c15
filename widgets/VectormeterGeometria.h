#pragma once

#include "Toque.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Where the dial lies in the meter: centre and diameter in client pixels.
struct TDial
{
    int cx = 0;
    int cy = 0;
    int CW = 0;
    bool operator==(const TDial&) const = default;
};

// A box by its edges, as the ellipse of a circle is given.
struct TCaixa
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TCaixa&) const = default;
};

// Angle 0 is at twelve o'clock and angles grow clockwise. The end of the radial line at angle a
// (0.5 added before truncation, so the top and left ends fall one pixel short).
QPoint RimPoint(const TDial& dial, int angulo);

// A marker at angle a and p percent of the dial's radius (no 0.5 added), and its caption centred
// one marker size from it toward the centre.
struct TLugarMarcador
{
    QPoint Centro;
    QRect Forma;
    QRect Rotulo;
};
TLugarMarcador PlaceMarker(const TDial& dial, int p, int angulo, QSize forma, QSize rotulo);

// Radius of circle i (1 to n) of n: the outermost lies at about CW / 2.25.
int RaioDoCirculo(const TDial& dial, int i, int n);
// The ellipse of circle i of n: wider than r by cx div 32 and taller by cy div 32.
TCaixa CaixaDoCirculo(const TDial& dial, int i, int n);

// Top-left corner of the label of a division at angle a: pushed outward from the line's end by
// 8 pixels per character across and 8 pixels along, then centred by the text's size.
QPoint LugarDoRotulo(const TDial& dial, int angulo, int caracteres, QSize tamanhoTexto);

// Diameter of the target disc: the target on the marker scale, at most 105 % of the dial.
int DiametroDoAlvo(int CW, float alvo, float escala);
QRect CaixaDoAlvo(const TDial& dial, float alvo, float escala);

// Dial diameter from the meter's height and the result panel.
int DiametroDoDial(int H, bool resultadoVisivel, int alturaResultado, int borderOffset);

// Centre and diameter of the dial of a meter W × H.
TDial DialDoMeter(int W, int H, bool resultadoVisivel, int alturaResultado, int borderOffset);

// A division label: its angle, the characters of its text and the text's size.
struct TRotuloDial
{
    int Angulo = 0;
    int Caracteres = 0;
    QSize Tamanho;
};

// The dial made smaller, 2 pixels at a time and down to half its diameter at most, until every
// division label lies inside the meter's area and overlaps none of the boxes (the buttons and
// panels lying over the meter): on a small screen the labels stay readable instead of hiding under
// the controls or being cut at the edge ("70" for 270). A dial whose labels are clear is returned
// unchanged.
TDial DialLivre(TDial dial, const std::vector<TRotuloDial>& rotulos, const std::vector<QRect>& obstaculos,
                const QRect& area);

// The least height of the scale panel that holds the manual-scale slider under its caption.
inline constexpr int AlturaMinimaPlano = AlturaToque + 22;

// What the layout pass needs besides the meter's size.
struct TEntradaLayout
{
    int W = 0;
    int H = 0;
    bool ResultadoVisivel = true;
    int AlturaResultado = 160;
    int BorderOffset = 120;
    bool ShowVelocidade = false;
    int Botao = 48;
    QSize LegendaAmplitude;  // size of the caption "Amplitude"
    QSize LegendaFase;       // size of the caption "Fase"
};

// Places of the meter's child controls, the panels' font sizes in points and the dial. The
// numeric fields and their captions are in PanelInfo2's coordinates.
struct TLayoutVectormeter
{
    TDial Dial;
    QRect ButtonInvertAngle, ButtonArc, ButtonMassDivider, ButtonRight, ButtonDown;
    bool PaineisPosicionados = false;  // false while the result panel is hidden: panels stay put
    bool DivisorVisivel = true;
    QRect PanelResidual, PanelResultado, PanelDivisor, PanelPlano, PanelVelocidade;
    QRect PanelInfo1, PanelInfo2;
    QRect EditAmplitude, EditFase, LblAmplitude, LblFase;
    int FonteResidual = 0, FonteResultado = 0, FonteDivisor = 0, FontePlano = 0;
    int FonteInfo1 = 0, FonteInfo2 = 0;
};
TLayoutVectormeter CalculaLayout(const TEntradaLayout& e);
