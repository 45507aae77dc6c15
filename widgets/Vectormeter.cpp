/*
 * Builds and paints the polar meter. The constructor creates the buttons, panels, fields and scale
 * slider as children, connects the model's repaint and layout signals, and places everything
 * through FazLayout. Painting splits into a cached background pixmap (surface, circles, lines,
 * labels), rebuilt only when its TChaveFundo key changes, and per-paint layers for markers, their
 * values and the target disc. Dial() gives the geometry all layers use; it can be shrunk away from
 * the visible child controls and is cached in FCacheDial.
 */
#include "Vectormeter.h"

#include "ImagensVectormeter.h"
#include "NumIO.h"
#include "Painel.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int TamanhoBotao = 48;
const QSize TamanhoMarcador(16, 16);

QToolButton* CriaBotao(QWidget* pai, const QString& nome, bool plano, int imagem, int imagemPressionado)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    // Each button is alone in its group, so it is a toggle that stays down until clicked again.
    botao->setCheckable(true);
    botao->setAutoRaise(plano);
    botao->setIcon(IconeVectormeter(imagem, imagemPressionado));
    botao->setIconSize(QSize(TamanhoBotao - 8, TamanhoBotao - 8));
    botao->resize(TamanhoBotao, TamanhoBotao);
    return botao;
}

TPainel* CriaPainel(QWidget* pai, const QString& nome)
{
    auto* painel = new TPainel(pai);
    painel->setObjectName(nome);
    painel->SetVisualStyle(vsGradient);
    return painel;
}

void DefineTamanhoDaFonte(QWidget* w, int pontos)
{
    QFont fonte = w->font();
    // A meter too narrow for any text still needs a valid font.
    fonte.setPointSize(std::max(1, pontos));
    w->setFont(fonte);
}

} // namespace

TVectormeter::TVectormeter(QWidget* parent)
    : QWidget(parent)
    , FModelo(new TVectormeterModelo(this))
    , FGraphFont(font())
    , FColor(palette().color(QPalette::Button))
{
    resize(300, 300);
    // The surface covers every pixel, so nothing under the meter needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    CriaBotoes();
    CriaPaineis();
    CriaCampos();
    // Model repaints go through ModeloAlterado, which can limit the update to the value regions;
    // layout changes re-place the children.
    connect(FModelo, &TVectormeterModelo::Repintar, this, &TVectormeter::ModeloAlterado);
    connect(FModelo, &TVectormeterModelo::LayoutAlterado, this, &TVectormeter::FazLayout);
    FazLayout();
}

void TVectormeter::CriaBotoes()
{
    FButtonInvertAngle = CriaBotao(this, QStringLiteral("InvertAngle"), false, 4, 5);
    FButtonArc = CriaBotao(this, QStringLiteral("Arc"), false, 1, 0);
    FButtonMassDivider = CriaBotao(this, QStringLiteral("MassDivider"), false, 2, 3);
    FButtonRight = CriaBotao(this, QStringLiteral("ButtonRight"), true, 6, 6);
    FButtonDown = CriaBotao(this, QStringLiteral("ButtonDown"), true, 2, 3);
}

void TVectormeter::CriaPaineis()
{
    FPnlResidual = CriaPainel(this, QStringLiteral("PanelResidual"));
    QFont negrito = FPnlResidual->font();
    negrito.setBold(true);
    FPnlResidual->setFont(negrito);
    FPnlResultado = CriaPainel(this, QStringLiteral("PanelResultado"));
    // The layout and Dial read the result panel's height from the panel itself, so this 160 is
    // what the first layout works with.
    FPnlResultado->resize(FPnlResultado->width(), 160);
    // Filtered so that resizing, showing or hiding the result panel from outside re-runs the
    // layout (see eventFilter).
    FPnlResultado->installEventFilter(this);
    FPnlDivisor = CriaPainel(this, QStringLiteral("PanelDivisor"));
    FPnlPlano = CriaPainel(this, QStringLiteral("PanelPlano"));
    FPnlVelocidade = new TPainel(this);
    FPnlVelocidade->setObjectName(QStringLiteral("PanelVelocidade"));
    FPnlVelocidade->SetBordaArredondada(false);
    FPnlVelocidade->setVisible(false);
    FPnlInfo1 = CriaPainel(this, QStringLiteral("PanelInfo1"));
    FPnlInfo2 = CriaPainel(this, QStringLiteral("PanelInfo2"));
}

void TVectormeter::CriaCampos()
{
    for (TNumIO** campo : {&FEditAmplitude, &FEditFase}) {
        *campo = new TNumIO(FPnlInfo2);
        (*campo)->SetDecPlaceSep(dsBoth);
        (*campo)->SetInputFormat(itDynamic);
        (*campo)->SetBeep(false);
        (*campo)->SetRangeHigh(LimiteNumIO);
        (*campo)->SetRangeLow(-LimiteNumIO);
    }
    FLblAmplitude = new QLabel(QStringLiteral("Amplitude"), FPnlInfo2);
    FLblAmplitude->setObjectName(QStringLiteral("LblAmplitude"));
    FLblFase = new QLabel(QStringLiteral("Fase"), FPnlInfo2);
    FLblFase->setObjectName(QStringLiteral("LblFase"));

    FLblScale = new QLabel(QStringLiteral("Escala: "), FPnlPlano);
    FLblScale->setObjectName(QStringLiteral("LabelScale"));
    FTrackBar = new QSlider(Qt::Horizontal, FPnlPlano);
    FTrackBar->setObjectName(QStringLiteral("TrackScale"));
    FTrackBar->setRange(0, 25);
    // Moved with a finger on the station's touch screen.
    FTrackBar->setMinimumHeight(AlturaToque);
    FTrackBar->setValue(0);
    // The plane panel stacks the scale caption above the slider; stretch 1 gives the slider the
    // remaining height.
    auto* coluna = new QVBoxLayout(FPnlPlano);
    coluna->setContentsMargins(4, 2, 4, 2);
    coluna->setSpacing(0);
    coluna->addWidget(FLblScale, 0, Qt::AlignTop);
    coluna->addWidget(FTrackBar, 1);
}

void TVectormeter::SetRotulosLivres(bool livres)
{
    if (livres == FRotulosLivres)
        return;
    FRotulosLivres = livres;
    update();
}

void TVectormeter::SetGraphFont(const QFont& fonte)
{
    if (fonte == FGraphFont)
        return;
    FGraphFont = fonte;
    update();
}

void TVectormeter::SetColor(const QColor& cor)
{
    if (cor == FColor)
        return;
    FColor = cor;
    update();
}

TDial TVectormeter::Dial() const
{
    // The dial follows from the meter's size, the result panel's visibility and height, and the
    // model's border offset; it is returned unchanged unless labels must stay free.
    const TDial base = DialDoMeter(width(), height(), !FPnlResultado->isHidden(), FPnlResultado->height(),
                                   FModelo->BorderOffset());
    if (!FRotulosLivres)
        return base;
    // The division labels must never hide under the buttons and panels lying over the dial.
    std::vector<QRect> obstaculos;
    // Only controls that are not hidden count, so a hidden panel such as the speed panel costs the
    // dial no room.
    for (const QWidget* controle : std::initializer_list<const QWidget*>{
             FButtonInvertAngle, FButtonArc, FButtonMassDivider, FButtonRight, FButtonDown, FPnlResidual,
             FPnlResultado, FPnlDivisor, FPnlPlano, FPnlVelocidade, FPnlInfo1, FPnlInfo2}) {
        if (!controle->isHidden())
            obstaculos.push_back(controle->geometry());
    }
    TCacheDial& c = FCacheDial;
    // Measuring the labels shapes their text: done again only for another font or other divisions.
    bool outrosRotulos = false;
    // Labels are measured again when never measured before, or when the font or the list of angles
    // changed. Each entry holds the angle, its text length and its pixel size.
    if (!c.RotulosMedidos || c.Fonte != FGraphFont || c.Angulos != FModelo->Angles()) {
        const QFontMetrics medidas(FGraphFont);
        c.Rotulos.clear();
        for (const int angulo : FModelo->Angles()) {
            const QString t = QString::number(angulo);
            c.Rotulos.push_back({angulo, static_cast<int>(t.size()), QSize(medidas.horizontalAdvance(t), medidas.height())});
        }
        c.Fonte = FGraphFont;
        c.Angulos = FModelo->Angles();
        c.RotulosMedidos = true;
        outrosRotulos = true;
    }
    // The free dial is recomputed when labels were remeasured or any input differs: base dial,
    // widget rectangle or obstacle list (compared element by element, in order). Otherwise the
    // stored result is returned; the cache is mutable so this const method can refresh it.
    if (!c.Valido || outrosRotulos || c.Base != base || c.Area != rect() || c.Obstaculos != obstaculos) {
        c.Livre = DialLivre(base, c.Rotulos, obstaculos, rect());
        c.Base = base;
        c.Area = rect();
        c.Obstaculos = std::move(obstaculos);
        c.Valido = true;
    }
    return c.Livre;
}

TLugarMarcador TVectormeter::LugarDoMarcador(const TMarcador& marcador) const
{
    return PlaceMarker(Dial(), marcador.Raio, marcador.Angulo, TamanhoMarcador, TamanhoDoValor(marcador.Texto));
}

// A value is measured once: each new reading asks for its markers' places several times.
QSize TVectormeter::TamanhoDoValor(const QString& texto) const
{
    const QFont fonte = FonteDosValores();
    // A font change empties every slot, since sizes measured in another font no longer hold.
    if (fonte != FCacheValores.Fonte) {
        FCacheValores = {};
        FCacheValores.Fonte = fonte;
    }
    // Linear search of six slots. An empty slot holds a default QSize, which is invalid, so it
    // never matches, even for an empty text.
    for (const auto& [t, tamanho] : FCacheValores.Medidos) {
        if (tamanho.isValid() && t == texto)
            return tamanho;
    }
    const QFontMetrics medidas(fonte);
    const QSize tamanho(medidas.horizontalAdvance(texto), medidas.height());
    auto& medidos = FCacheValores.Medidos;
    // Slots are overwritten in turn as Proximo runs 0, 1, …, 5, 0: the seventh new text replaces
    // the first.
    medidos[FCacheValores.Proximo] = {texto, tamanho};
    FCacheValores.Proximo = (FCacheValores.Proximo + 1) % medidos.size();
    return tamanho;
}

QRect TVectormeter::CaixaDoAlvoAtual() const
{
    return CaixaDoAlvo(Dial(), FModelo->TargetValue(), FModelo->Scale());
}

void TVectormeter::CopyToBitmap(QPixmap& bitmap)
{
    bitmap = grab(rect());
}

void TVectormeter::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    DoResize();
}

// A meter wider than tall is made square, unless a layout manages its size (the layout wins).
void TVectormeter::DoResize()
{
    const QWidget* pai = parentWidget();
    const bool gerenciado = pai && pai->layout() && pai->layout()->indexOf(this) >= 0;
    // Only a meter wider than tall and not managed is squared: 400×300 becomes 400×400 and returns
    // here, and the layout then runs on the resulting resize event. A taller meter is laid out as
    // it is.
    if (width() > 0 && width() >= height() && !gerenciado && height() != width()) {
        resize(width(), width());
        return;
    }
    FazLayout();
}

bool TVectormeter::eventFilter(QObject* objeto, QEvent* evento)
{
    // The result panel's size and visibility are inputs to the layout and to Dial, so each of
    // these events triggers a layout; the event is still passed on.
    if (objeto == FPnlResultado &&
        (evento->type() == QEvent::Resize || evento->type() == QEvent::Show || evento->type() == QEvent::Hide))
        FazLayout();
    return QWidget::eventFilter(objeto, evento);
}

void TVectormeter::FazLayout()
{
    // FEmLayout guards against re-entry: setting the result panel's geometry can send it a resize
    // event, which the filter would turn into another FazLayout call.
    if (FEmLayout)
        return;
    FEmLayout = true;
    TEntradaLayout entrada;
    entrada.W = width();
    entrada.H = height();
    entrada.ResultadoVisivel = !FPnlResultado->isHidden();
    entrada.AlturaResultado = FPnlResultado->height();
    entrada.BorderOffset = FModelo->BorderOffset();
    entrada.ShowVelocidade = FModelo->ShowVelocidade();
    entrada.Botao = TamanhoBotao;
    // The captions' sizes follow the font of their panel, which this pass sets first.
    AplicaFontes(CalculaLayout(entrada));
    entrada.LegendaAmplitude = FLblAmplitude->sizeHint();
    entrada.LegendaFase = FLblFase->sizeHint();
    // The first pass only sets the panels' font sizes. This second pass, with the captions
    // measured in those fonts, gives the geometry applied below.
    const TLayoutVectormeter l = CalculaLayout(entrada);

    FButtonInvertAngle->setGeometry(l.ButtonInvertAngle);
    FButtonArc->setGeometry(l.ButtonArc);
    FButtonMassDivider->setGeometry(l.ButtonMassDivider);
    FButtonRight->setGeometry(l.ButtonRight);
    FButtonDown->setGeometry(l.ButtonDown);
    if (!l.DivisorVisivel)
        FPnlDivisor->hide();
    // When the layout does not place the panels, they keep their current geometry, and
    // AplicaFontes leaves their fonts alone in the same case.
    if (l.PaineisPosicionados) {
        FPnlInfo1->setGeometry(l.PanelInfo1);
        FPnlInfo2->setGeometry(l.PanelInfo2);
        FPnlResidual->setGeometry(l.PanelResidual);
        FPnlResultado->setGeometry(l.PanelResultado);
        FPnlDivisor->setGeometry(l.PanelDivisor);
        FPnlPlano->setGeometry(l.PanelPlano);
    }
    FPnlVelocidade->setVisible(FModelo->ShowVelocidade());
    if (FModelo->ShowVelocidade())
        FPnlVelocidade->setGeometry(l.PanelVelocidade);
    FEditAmplitude->setGeometry(l.EditAmplitude);
    FEditFase->setGeometry(l.EditFase);
    FLblAmplitude->setGeometry(l.LblAmplitude);
    FLblFase->setGeometry(l.LblFase);
    FEmLayout = false;
    update();
}

void TVectormeter::AplicaFontes(const TLayoutVectormeter& l)
{
    if (!l.PaineisPosicionados)
        return;
    DefineTamanhoDaFonte(FPnlResidual, l.FonteResidual);
    DefineTamanhoDaFonte(FPnlResultado, l.FonteResultado);
    DefineTamanhoDaFonte(FPnlDivisor, l.FonteDivisor);
    DefineTamanhoDaFonte(FPnlPlano, l.FontePlano);
    DefineTamanhoDaFonte(FPnlInfo1, l.FonteInfo1);
    DefineTamanhoDaFonte(FPnlInfo2, l.FonteInfo2);
}

QFont TVectormeter::FonteDosValores() const
{
    QFont fonte = font();
    // Values use the widget's font at a fixed 10 points, bold, whatever GraphFont is;
    // TamanhoDoValor keys its cache on this font.
    fonte.setPointSize(10);
    fonte.setBold(true);
    return fonte;
}

TVectormeter::TChaveFundo TVectormeter::ChaveDoFundo() const
{
    // The key holds every input of the background layers. Any difference means a new background
    // pixmap, and ModeloAlterado then repaints the whole meter.
    TChaveFundo c;
    c.Tamanho = size();
    c.Escala = devicePixelRatioF();
    c.Dial = Dial();
    c.Cor = FColor.rgba();
    c.Texto = palette().color(QPalette::WindowText).rgba();
    c.Fonte = FGraphFont;
    c.Angulos = FModelo->Angles();
    c.Circulos = FModelo->CircleDivisions();
    c.Linha = FModelo->LineColor().rgba();
    c.Largura = FModelo->LineWidth();
    c.Unidade = FModelo->UnitType();
    return c;
}

// Everything a change of the values can touch: the markers with their values, and the target disc.
// A little wider than drawn, for the pens and the bold values' overhang.
QRegion TVectormeter::RegiaoDosValores() const
{
    QRegion r;
    const TVectormeterModelo& m = *FModelo;
    // Both indicators and the ghost count, each only while visible. The value's box is added only
    // when it has text, since PintaValor draws nothing otherwise.
    for (const TMarcador* marcador : {&m.Indicador1(), &m.Indicador2(), &m.GhostIndicador()}) {
        if (!marcador->Visivel)
            continue;
        const TLugarMarcador lugar = LugarDoMarcador(*marcador);
        r += lugar.Forma.adjusted(-2, -2, 2, 2);
        if (!marcador->Texto.isEmpty())
            r += lugar.Rotulo.adjusted(-3, -3, 3, 3);
    }
    const QRect alvo = CaixaDoAlvoAtual();
    if (alvo.width() > 0)
        r += alvo.adjusted(-2, -2, 2, 2);
    return r;
}

void TVectormeter::ModeloAlterado()
{
    // Hidden, not drawn yet, or more than the values changed: the whole meter.
    if (!isVisible() || FFundo.isNull() || ChaveDoFundo() != FChaveFundo) {
        update();
        return;
    }
    // Repaints the union of where the values were at the last paint or request and where they are
    // now, so old markers are erased and new ones drawn. A marker moving from one rectangle to
    // another repaints just those two.
    const QRegion agora = RegiaoDosValores();
    update(FRegiaoDosValores + agora);
    FRegiaoDosValores = agora;
}

void TVectormeter::PreparaFundo()
{
    TChaveFundo chave = ChaveDoFundo();
    // The pixmap is kept while the key matches; otherwise it is rebuilt at the device pixel ratio.
    // A 300×300 meter at ratio 2 gets a 600×600 pixmap drawn in 300×300 logical units.
    if (!FFundo.isNull() && chave == FChaveFundo)
        return;
    FFundo = QPixmap(size() * chave.Escala);
    FFundo.setDevicePixelRatio(chave.Escala);
    QPainter p(&FFundo);
    // The surface is filled first and the circles, lines and labels drawn over it. These painters
    // read FDial, which paintEvent sets before calling this.
    PintaSuperficie(p);
    PintaCirculos(p);
    PintaLinhas(p);
    PintaRotulos(p);
    FChaveFundo = std::move(chave);
}

// Layers from the bottom: surface; circles, lines and labels; markers; their values; the target
// disc, which masks everything under it. The child controls lie above all of it.
void TVectormeter::paintEvent(QPaintEvent* evento)
{
    FDial = Dial();
    PreparaFundo();
    QPainter p(this);
    // Rectangle by rectangle with a plain clip, the drawn layers are copied line by line.
    const qreal escala = FFundo.devicePixelRatio();
    for (const QRect& r : evento->region()) {
        p.setClipRect(r);
        // The source rectangle is in device pixels: at ratio 2, the region rectangle (10,10 50×20)
        // copies pixmap pixels (20,20 100×40).
        p.drawPixmap(QPointF(r.topLeft()), FFundo, QRectF(QPointF(r.topLeft()) * escala, QSizeF(r.size()) * escala));
    }
    // Only the user clip is dropped; the widget's paint region still bounds what reaches the
    // screen, so the layers below are drawn whole.
    p.setClipping(false);
    const TVectormeterModelo& m = *FModelo;
    // Both indicators are filled with the mark colour. The ghost gets an invalid QColor, which
    // PintaMarcador draws as an outline only.
    PintaMarcador(p, m.Indicador1(), m.MarkColor());
    PintaMarcador(p, m.Indicador2(), m.MarkColor());
    PintaMarcador(p, m.GhostIndicador(), QColor());
    PintaValor(p, m.Indicador1());
    PintaValor(p, m.Indicador2());
    PintaValor(p, m.GhostIndicador());
    PintaAlvo(p);
    FRegiaoDosValores = RegiaoDosValores();
}

void TVectormeter::PintaSuperficie(QPainter& p) const
{
    // Draws a raised bevel on the outermost pixel rows and columns: top and left edges lighter,
    // bottom and right darker.
    p.fillRect(rect(), FColor);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(FColor.lighter(140));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(FColor.darker(160));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void TVectormeter::PintaCirculos(QPainter& p) const
{
    p.setPen(QPen(FModelo->LineColor(), FModelo->LineWidth()));
    p.setBrush(Qt::NoBrush);
    const int n = FModelo->CircleDivisions();
    for (int i = 1; i <= n; ++i) {
        const TCaixa c = CaixaDoCirculo(FDial, i, n);
        p.drawEllipse(QRectF(c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top));
    }
}

void TVectormeter::PintaLinhas(QPainter& p) const
{
    p.setPen(QPen(FModelo->LineColor(), FModelo->LineWidth()));
    const QPoint centro(FDial.cx, FDial.cy);
    for (const int angulo : FModelo->Angles())
        p.drawLine(centro, RimPoint(FDial, angulo));
}

void TVectormeter::PintaRotulos(QPainter& p) const
{
    p.setFont(FGraphFont);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics medidas(FGraphFont);
    const std::vector<int>& angulos = FModelo->Angles();
    for (std::size_t i = 0; i < angulos.size(); ++i) {
        const QString t = QString::number(angulos[i]);
        const QSize tamanho(medidas.horizontalAdvance(t), medidas.height());
        const QPoint lugar = LugarDoRotulo(FDial, angulos[i], static_cast<int>(t.size()), tamanho);
        // Arc labels stand where the angle would, placed by the angle's text.
        const QString escrito = FModelo->UnitType() == utArc ? QString::number(i) : t;
        p.drawText(QRect(lugar, QSize(medidas.horizontalAdvance(escrito), tamanho.height())),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, escrito);
    }
}

void TVectormeter::PintaMarcador(QPainter& p, const TMarcador& m, const QColor& preenchimento) const
{
    if (!m.Visivel)
        return;
    const QRect forma = LugarDoMarcador(m).Forma;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(preenchimento.isValid() ? QBrush(preenchimento) : QBrush(Qt::NoBrush));
    p.drawEllipse(forma.adjusted(0, 0, -1, -1));
}

void TVectormeter::PintaValor(QPainter& p, const TMarcador& m) const
{
    if (!m.Visivel || m.Texto.isEmpty())
        return;
    const QRect rotulo = LugarDoMarcador(m).Rotulo;
    // The value's box is filled with the surface colour first, so the lines and labels behind it
    // don't show through the text.
    p.fillRect(rotulo, FColor);
    p.setFont(FonteDosValores());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rotulo, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m.Texto);
}

// The disc is drawn with AND: white turns into the disc's colour, a blue marker into black.
void TVectormeter::PintaAlvo(QPainter& p) const
{
    const QRect caixa = CaixaDoAlvoAtual();
    if (caixa.width() <= 0)
        return;
    const QColor cor = FModelo->TargetLineColor();
    const int espessura = std::max<int>(1, FModelo->TargetLineWidth());
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(QPen(cor, espessura));
    p.setBrush(cor);
    // The ellipse is inset by half the pen width so the stroke stays inside the target box: with
    // width 4, the box shrinks by 2 on each side. save and restore keep the AND mode off the
    // painter afterwards.
    const qreal meio = espessura / 2.0;
    p.drawEllipse(QRectF(caixa).adjusted(meio, meio, -meio, -meio));
    p.restore();
}
