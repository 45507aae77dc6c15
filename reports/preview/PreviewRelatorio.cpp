/*
 * Lays out prepared report pages as sheets stacked in a scroll area, and paints only the sheets a
 * paint event exposes. Free functions turn the zoom factor, the screen DPI and page sizes in
 * layout units into a pixel scale and sheet rectangles, kept within Qt's largest widget size.
 * TPreviewRelatorio holds the zoom mode, the factor set and the factor in force. Dispoe recomputes
 * these and hands the resulting layout to the inner TFolhas widget, which paints from it. Vertical
 * scrolling sets the current page through PaginaNaPosicao, except while FRolandoParaPagina marks a
 * scroll the widget made itself, and PaginaMudou is emitted on each real change of page.
 */
#include "PreviewRelatorio.h"

#include "Pintor.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Qt refuses widgets larger than this; the sheets' content widget must stay within it.
constexpr double MaiorWidget = QWIDGETSIZE_MAX;

// Zero, negative, NaN and infinite DPI all fall back to 96. The fitting functions divide by a
// scale derived from this value, so it must never be zero or non-finite.
double DpiValido(double dpi)
{
    return dpi > 0 && std::isfinite(dpi) ? dpi : 96.0;
}

// Rounds to the nearest whole pixel and caps the result at limite. The negated test also catches
// NaN, so NaN, zero and negative lengths give 0. For example, 12.6 gives 13.
int PixelsLimitados(double pixels, int limite)
{
    if (!(pixels > 0))
        return 0;
    return static_cast<int>(std::min(std::round(pixels), static_cast<double>(limite)));
}

// A navigation button's icon: a triangle pointing left or right, with a bar at its tip for the first
// and last pages. Drawn at twice the size so it stays sharp on high-density screens.
QIcon IconeDeNavegacao(bool paraEsquerda, bool comBarra, const QColor& cor)
{
    // A 32x32 pixmap at device pixel ratio 2 is a 16x16 logical icon; the path coordinates below
    // are in those 16 logical units.
    QPixmap imagem(32, 32);
    imagem.setDevicePixelRatio(2);
    imagem.fill(Qt::transparent);
    QPainter painter(&imagem);
    painter.setRenderHint(QPainter::Antialiasing);
    if (paraEsquerda) {
        // Mapping x to 16 - x mirrors the right-pointing shape, so the same path also serves the
        // left-pointing buttons.
        painter.translate(16, 0);
        painter.scale(-1, 1);
    }
    // With a bar, the triangle starts one unit further left, so triangle plus 2-unit bar spans
    // 4..14 and has the same centre as the bare triangle's 5..13.
    const double x = comBarra ? 4 : 5;
    QPainterPath triangulo;
    triangulo.moveTo(x, 3);
    triangulo.lineTo(x + 8, 8);
    triangulo.lineTo(x, 13);
    triangulo.closeSubpath();
    painter.fillPath(triangulo, cor);
    if (comBarra)
        painter.fillRect(QRectF(x + 8, 3, 2, 10), cor);
    painter.end();
    return QIcon(imagem);
}

} // namespace

double LimitaFator(double fator)
{
    // NaN is handled first because std::clamp returns NaN unchanged, since every comparison with
    // it is false. Infinities are clamped to the bounds.
    if (std::isnan(fator))
        return 1.0;
    return std::clamp(fator, FatorMinimo, FatorMaximo);
}

double EscalaDoFator(double fator, double dpi)
{
    // Layout units are 0.1 mm, so there are 254 of them per inch. For example, at 96 dpi and
    // factor 1 a 2100-unit width is 2100 * 96 / 254, about 793.7 pixels.
    return fator * DpiValido(dpi) / 254.0;
}

double FatorTodaPagina(QSize area, QSize pagina, double dpi)
{
    // Takes the smaller of the width and height ratios, so the page fits both ways. For example,
    // an 820x620 area leaves 800x600 after margins. A 2100x2970 page at 96 dpi is 793.7 x 1122.5
    // at factor 1, giving ratios 1.008 and 0.534, so the result is 0.534.
    if (pagina.width() <= 0 || pagina.height() <= 0)
        return 1.0;
    // An area smaller than both margins counts as 0 rather than negative, so the factor is 0 and
    // never below it.
    const double largura = std::max(0, area.width() - 2 * MargemFolhas);
    const double altura = std::max(0, area.height() - 2 * MargemFolhas);
    return std::min(largura / EscalaDoFator(pagina.width(), dpi), altura / EscalaDoFator(pagina.height(), dpi));
}

double FatorLarguraPagina(int larguraArea, int larguraPagina, double dpi)
{
    if (larguraPagina <= 0)
        return 1.0;
    // Same as the width half of FatorTodaPagina, applied to the widest page so that every sheet
    // fits across.
    return std::max(0, larguraArea - 2 * MargemFolhas) / EscalaDoFator(larguraPagina, dpi);
}

double FatorDoModo(TPreviewRelatorio::TModoZoom modo, double fator, QSize area, int larguraBarra,
                   const QList<QSize>& paginas, int paginaAtual, double dpi)
{
    using TModoZoom = TPreviewRelatorio::TModoZoom;
    // Finds the widest page and the total height in one pass; negative heights count as 0.
    dpi = DpiValido(dpi);
    int maiorLargura = 0;
    double somaAlturas = 0;
    for (const QSize& pagina : paginas) {
        maiorLargura = std::max(maiorLargura, pagina.width());
        somaAlturas += std::max(0, pagina.height());
    }

    // In mzFator mode, or with no pages, the factor set (limited) is the starting value.
    double emVigor = LimitaFator(fator);
    if (modo != TModoZoom::mzFator && !paginas.isEmpty()) {
        // The current page index is clamped into range, so a stale index still picks an existing
        // page.
        const QSize atual = paginas[std::clamp(paginaAtual, 0, static_cast<int>(paginas.size()) - 1)];
        const auto ajuste = [&](QSize espaco) {
            return LimitaFator(modo == TModoZoom::mzTodaPagina ? FatorTodaPagina(espaco, atual, dpi)
                                                               : FatorLarguraPagina(espaco.width(), maiorLargura, dpi));
        };
        emVigor = ajuste(area);
        // Sheets taller than the area bring the vertical scroll bar, which takes its width from them.
        if (DispoeFolhas(paginas, EscalaDoFator(emVigor, dpi)).Tamanho.height() > area.height())
            emVigor = ajuste(QSize(area.width() - std::max(0, larguraBarra), area.height()));
    }

    // These two caps apply in every mode. The stacked sheets plus their n + 1 margins must fit the
    // widget's maximum height, and the widest sheet plus two margins its maximum width. They can
    // push the factor below FatorMinimo.
    const double espacoAltura = MaiorWidget - (paginas.size() + 1.0) * MargemFolhas;
    if (somaAlturas > 0 && espacoAltura > 0)
        emVigor = std::min(emVigor, espacoAltura / EscalaDoFator(somaAlturas, dpi));
    if (maiorLargura > 0)
        emVigor = std::min(emVigor, (MaiorWidget - 2.0 * MargemFolhas) / EscalaDoFator(maiorLargura, dpi));
    return emVigor;
}

TDisposicaoFolhas DispoeFolhas(const QList<QSize>& paginas, double escala)
{
    TDisposicaoFolhas disposicao;
    // No pages gives a zero size, not a margin-only content.
    if (paginas.isEmpty()) {
        disposicao.Tamanho = QSize(0, 0);
        return disposicao;
    }
    // A non-positive or non-finite scale becomes 0. Every sheet is then empty but is still placed,
    // with its margins.
    if (!(escala > 0) || !std::isfinite(escala))
        escala = 0;
    const int limite = QWIDGETSIZE_MAX;

    QList<QSize> tamanhos;
    tamanhos.reserve(paginas.size());
    int maiorLargura = 0;
    for (const QSize& pagina : paginas) {
        // The width is capped at the limit less both margins, so the content width, which adds
        // them back, stays within the limit.
        const QSize folha(PixelsLimitados(pagina.width() * escala, limite - 2 * MargemFolhas),
                          PixelsLimitados(pagina.height() * escala, limite));
        maiorLargura = std::max(maiorLargura, folha.width());
        tamanhos.append(folha);
    }

    const int largura = maiorLargura + 2 * MargemFolhas;
    // y accumulates in 64 bits because many sheets, each up to the limit, could overflow an int.
    // Tops and heights are then clamped so no rectangle passes the limit. For example, pages
    // 100x200 and 80x150 at scale 1 give content width 120, sheets (10,10,100,200) and
    // (20,220,80,150), and Tamanho 120x380.
    qint64 y = MargemFolhas;
    disposicao.Folhas.reserve(tamanhos.size());
    for (const QSize& folha : tamanhos) {
        const int topo = static_cast<int>(std::min<qint64>(y, limite));
        const int altura = static_cast<int>(std::min<qint64>(folha.height(), limite - topo));
        disposicao.Folhas.append(QRect((largura - folha.width()) / 2, topo, folha.width(), altura));
        y += folha.height() + MargemFolhas;
    }
    disposicao.Tamanho = QSize(largura, static_cast<int>(std::min<qint64>(y, limite)));
    return disposicao;
}

int PaginaNaPosicao(const QList<QRect>& folhas, int y)
{
    // Expects sheets in top order, as DispoeFolhas makes them. upper_bound finds the first sheet
    // whose place (top less margin) starts below y, and the page is the one before it. With the
    // sheets above, y = 215 gives page 1 (its place starts at 210) and y = 205 gives page 0. No
    // sheets gives 0.
    const auto depois = std::upper_bound(folhas.begin(), folhas.end(), y, [](int linha, const QRect& folha) {
        return linha < folha.top() - MargemFolhas;
    });
    return std::max(0, static_cast<int>(depois - folhas.begin()) - 1);
}

std::pair<int, int> FolhasExpostas(const QList<QRect>& folhas, const QRect& exposto)
{
    if (exposto.isEmpty())
        return {0, 0};
    // Two binary searches over the sorted sheets: the first sheet whose bottom edge lies below the
    // exposed top, then the first sheet from there whose top is at or past the exposed bottom.
    // With the sheets above, an exposed strip from 0 with height 215 gives {0, 1}.
    const auto primeira = std::partition_point(folhas.begin(), folhas.end(), [&](const QRect& folha) {
        return folha.top() + folha.height() <= exposto.top();
    });
    const auto fim = std::partition_point(primeira, folhas.end(), [&](const QRect& folha) {
        return folha.top() < exposto.top() + exposto.height();
    });
    return {static_cast<int>(primeira - folhas.begin()), static_cast<int>(fim - folhas.begin())};
}

// The content of the scroll area: grey, with the sheets of the pages the paint event exposes.
class TPreviewRelatorio::TFolhas : public QWidget
{
public:
    explicit TFolhas(const TPreviewRelatorio& dono) : FDono(dono)
    {
        // paintEvent fills every exposed pixel itself, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void Define(TDisposicaoFolhas disposicao, double escala)
    {
        FDisposicao = std::move(disposicao);
        FEscala = escala;
        // The scroll area does not resize this widget, so this size alone sets the scroll ranges.
        resize(FDisposicao.Tamanho);
        update();
    }

    const TDisposicaoFolhas& Disposicao() const { return FDisposicao; }

protected:
    void paintEvent(QPaintEvent* evento) override
    {
        QPainter painter(this);
        painter.fillRect(evento->rect(), CorFundoPreview);
        const QList<TPaginaPreparada>& paginas = FDono.FDocumento.Paginas;
        const auto [primeira, fim] = FolhasExpostas(FDisposicao.Folhas, evento->rect());
        // The loop stops at the end of the exposed range and also at the document's page count.
        for (int i = primeira; i < fim && i < paginas.size(); ++i) {
            const QRect folha = FDisposicao.Folhas[i];
            // Pages without size, and any sheet at scale 0, have empty sheets and are skipped.
            if (folha.isEmpty())
                continue;
            painter.save();
            // Whatever a page holds beyond its paper is cut at the sheet's edge, as the PDF cuts it.
            painter.setClipRect(folha);
            // The sheet is whole pixels, the paper a fraction: white first so no grey seeps in at the edge.
            painter.fillRect(folha, Qt::white);
            // DesenhaPagina then draws in the sheet's own coordinates at FEscala. save and restore
            // keep each sheet's clip and translation from reaching the next.
            painter.translate(folha.topLeft());
            DesenhaPagina(painter, paginas[i], FEscala);
            painter.restore();
        }
    }

private:
    const TPreviewRelatorio& FDono;
    TDisposicaoFolhas FDisposicao;
    double FEscala = 0;
};

TPreviewRelatorio::TPreviewRelatorio(QWidget* parent) : QWidget(parent)
{
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    FRolagem = new QScrollArea(this);
    FRolagem->setObjectName(QStringLiteral("rolagem"));
    FRolagem->setFrameShape(QFrame::NoFrame);
    // The content keeps the size TFolhas::Define gives it and sits top-centre. The viewport is
    // filled with the same grey as the sheet background, so the area beyond the content matches
    // it.
    FRolagem->setWidgetResizable(false);
    FRolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette cores = FRolagem->viewport()->palette();
    cores.setColor(FRolagem->viewport()->backgroundRole(), CorFundoPreview);
    FRolagem->viewport()->setPalette(cores);
    FRolagem->viewport()->setAutoFillBackground(true);
    FFolhas = new TFolhas(*this);
    FRolagem->setWidget(FFolhas);
    coluna->addWidget(FRolagem, 1);

    FBarraNavegacao = new QWidget(this);
    FBarraNavegacao->setObjectName(QStringLiteral("barraNavegacao"));
    auto* linha = new QHBoxLayout(FBarraNavegacao);
    linha->setContentsMargins(4, 2, 4, 2);
    const auto botao = [this](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(FBarraNavegacao);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        return b;
    };
    const QColor corIcone = palette().color(QPalette::ButtonText);
    FPrimeira = botao("btnPrimeira", QStringLiteral("|<"), QStringLiteral("Primeira página"));
    FPrimeira->setIcon(IconeDeNavegacao(true, true, corIcone));
    FAnterior = botao("btnAnterior", QStringLiteral("<"), QStringLiteral("Página anterior"));
    FAnterior->setIcon(IconeDeNavegacao(true, false, corIcone));
    FProxima = botao("btnProxima", QStringLiteral(">"), QStringLiteral("Próxima página"));
    FProxima->setIcon(IconeDeNavegacao(false, false, corIcone));
    FUltima = botao("btnUltima", QStringLiteral(">|"), QStringLiteral("Última página"));
    FUltima->setIcon(IconeDeNavegacao(false, true, corIcone));
    FRotuloPagina = new QLabel(FBarraNavegacao);
    FRotuloPagina->setObjectName(QStringLiteral("lblPagina"));
    linha->addStretch();
    linha->addWidget(FPrimeira);
    linha->addWidget(FAnterior);
    linha->addWidget(FRotuloPagina);
    linha->addWidget(FProxima);
    linha->addWidget(FUltima);
    linha->addStretch();
    coluna->addWidget(FBarraNavegacao);

    connect(FPrimeira, &QToolButton::clicked, this, [this] { IrParaPagina(0); });
    // Previous and next may pass -1 or the page count; IrParaPagina clamps these.
    connect(FAnterior, &QToolButton::clicked, this, [this] { IrParaPagina(FPaginaAtual - 1); });
    connect(FProxima, &QToolButton::clicked, this, [this] { IrParaPagina(FPaginaAtual + 1); });
    connect(FUltima, &QToolButton::clicked, this, [this] { IrParaPagina(Paginas() - 1); });
    // Every vertical scroll reaches AoRolar, which derives the current page unless the widget
    // itself is scrolling.
    connect(FRolagem->verticalScrollBar(), &QScrollBar::valueChanged, this, &TPreviewRelatorio::AoRolar);

    // The navigation bar's visibility is set before the first layout, because Dispoe measures the
    // scroll area after the layout applies it.
    AtualizaNavegacao();
    AtualizaTamanho();
}

TPreviewRelatorio::~TPreviewRelatorio() = default;

void TPreviewRelatorio::Mostra(const TDocumentoPreparado& documento)
{
    FDocumento = documento;
    // Whether the page changes is read before resetting it, so PaginaMudou is emitted only if the
    // page was not already 0. The navigation bar is updated before Dispoe, because showing or
    // hiding it changes the height the fit uses.
    const bool mudou = FPaginaAtual != 0;
    FPaginaAtual = 0;
    AtualizaNavegacao();
    Dispoe();
    RolaPara(0, 0);
    FRolagem->horizontalScrollBar()->setValue(0);
    if (mudou)
        emit PaginaMudou(0);
}

void TPreviewRelatorio::Limpa()
{
    // An empty document hides the navigation bar and leaves a zero-size content.
    Mostra(TDocumentoPreparado{});
}

void TPreviewRelatorio::ZoomFator(double fator)
{
    FModo = TModoZoom::mzFator;
    // Keeps the limited factor; AtualizaTamanho then relays out at the same relative place in the
    // current page.
    FFator = LimitaFator(fator);
    AtualizaTamanho();
}

void TPreviewRelatorio::ZoomTodaPagina()
{
    FModo = TModoZoom::mzTodaPagina;
    AtualizaTamanho();
}

void TPreviewRelatorio::ZoomLarguraPagina()
{
    FModo = TModoZoom::mzLarguraPagina;
    AtualizaTamanho();
}

void TPreviewRelatorio::IrParaPagina(int pagina)
{
    // Does nothing with no pages.
    if (Paginas() == 0)
        return;
    DefinePaginaAtual(std::clamp(pagina, 0, Paginas() - 1));
    // Pages of other sizes fit otherwise.
    if (FModo == TModoZoom::mzTodaPagina)
        Dispoe();
    // Scrolls to the start of the page's place, which is the margin above its sheet.
    RolaPara(FPaginaAtual, 0);
}

double TPreviewRelatorio::Escala() const
{
    // Uses the horizontal logical DPI for both axes.
    return EscalaDoFator(FFatorEmVigor, logicalDpiX());
}

QRect TPreviewRelatorio::RetanguloDaFolha(int pagina) const
{
    const QList<QRect>& folhas = FFolhas->Disposicao().Folhas;
    if (pagina < 0 || pagina >= folhas.size())
        return {};
    // The content widget's offset in this widget already includes the scroll, so the result moves
    // as the view scrolls.
    return folhas[pagina].translated(FFolhas->mapTo(this, QPoint(0, 0)));
}

void TPreviewRelatorio::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    AtualizaTamanho();
}

void TPreviewRelatorio::AtualizaTamanho()
{
    // Keep the view at the same place of the current page when the sheets change size.
    double fracao = 0;
    // fracao is where the scroll value lies within the current page's place (margin above plus
    // sheet), from 0 to 1. For example, a sheet at top 220 with height 150 has a place from 210
    // with length 160; a value of 290 gives 0.5. A page missing from the layout gives 0.
    const QList<QRect>& folhas = FFolhas->Disposicao().Folhas;
    if (FPaginaAtual < folhas.size()) {
        const QRect folha = folhas[FPaginaAtual];
        const int lugar = folha.height() + MargemFolhas;
        fracao = std::clamp((FRolagem->verticalScrollBar()->value() - (folha.top() - MargemFolhas)) / double(lugar), 0.0, 1.0);
    }
    Dispoe();
    RolaPara(FPaginaAtual, fracao);
}

void TPreviewRelatorio::Dispoe()
{
    // The scroll area's size must follow the navigation bar shown or hidden a moment ago.
    layout()->activate();
    QList<QSize> tamanhos;
    tamanhos.reserve(FDocumento.Paginas.size());
    for (const TPaginaPreparada& pagina : FDocumento.Paginas)
        tamanhos.append(pagina.Tamanho);
    // The style's scroll-bar width is passed so FatorDoModo can leave room for the bar. The size
    // passed is the whole scroll area, not its viewport.
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FRolagem->verticalScrollBar());
    FFatorEmVigor = FatorDoModo(FModo, FFator, FRolagem->size(), barra, tamanhos, FPaginaAtual, logicalDpiX());
    // Resizing the sheets moves the scroll bars; that is not the operator scrolling to another page.
    const QScopedValueRollback guarda(FRolandoParaPagina, true);
    FFolhas->Define(DispoeFolhas(tamanhos, Escala()), Escala());
}

void TPreviewRelatorio::RolaPara(int pagina, double fracao)
{
    const QList<QRect>& folhas = FFolhas->Disposicao().Folhas;
    int valor = 0;
    if (pagina >= 0 && pagina < folhas.size()) {
        const QRect folha = folhas[pagina];
        // For example, page 1 with the sheets above and fracao 0.5 gives 220 - 10 + round(0.5 *
        // 160) = 290. A page outside the layout scrolls to 0, and the scroll bar clamps any value
        // to its range.
        valor = folha.top() - MargemFolhas + static_cast<int>(std::lround(fracao * (folha.height() + MargemFolhas)));
    }
    const QScopedValueRollback guarda(FRolandoParaPagina, true);
    FRolagem->verticalScrollBar()->setValue(valor);
}

void TPreviewRelatorio::AoRolar(int valor)
{
    // Only scrolls the widget did not make itself move the current page.
    if (!FRolandoParaPagina)
        DefinePaginaAtual(PaginaNaPosicao(FFolhas->Disposicao().Folhas, valor));
}

void TPreviewRelatorio::DefinePaginaAtual(int pagina)
{
    // Setting the same page again does nothing, so PaginaMudou fires once per real change.
    if (pagina == FPaginaAtual)
        return;
    FPaginaAtual = pagina;
    AtualizaNavegacao();
    emit PaginaMudou(pagina);
}

void TPreviewRelatorio::AtualizaNavegacao()
{
    const int paginas = Paginas();
    // The bar is hidden with fewer than two pages. Going back is enabled only past the first page,
    // and going forward only before the last.
    FBarraNavegacao->setVisible(paginas >= 2);
    FRotuloPagina->setText(QStringLiteral("Página %1 de %2").arg(FPaginaAtual + 1).arg(paginas));
    FPrimeira->setEnabled(FPaginaAtual > 0);
    FAnterior->setEnabled(FPaginaAtual > 0);
    FProxima->setEnabled(FPaginaAtual < paginas - 1);
    FUltima->setEnabled(FPaginaAtual < paginas - 1);
}
