#pragma once

#include "Preparacao.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <utility>

class QLabel;
class QScrollArea;
class QToolButton;

// The report window's preview: the prepared pages drawn by the one painter routine, one below the
// other in a scroll area, at a zoom factor (1.0 is the paper's real size at the screen's logical
// resolution), fitted to the whole page or to the page width. Drawn at the screen's device pixel
// ratio, so it is sharp at every zoom. With several pages a navigation bar (first, previous,
// "Página n de m", next, last) scrolls to a page.
class TPreviewRelatorio : public QWidget
{
    Q_OBJECT

public:
    enum class TModoZoom { mzFator, mzTodaPagina, mzLarguraPagina };

    explicit TPreviewRelatorio(QWidget* parent = nullptr);
    ~TPreviewRelatorio() override;

    // Shows the document from its first page; the zoom mode stays.
    void Mostra(const TDocumentoPreparado& documento);
    // No pages.
    void Limpa();
    const TDocumentoPreparado& Documento() const { return FDocumento; }

    void ZoomFator(double fator);    // 0.25, 0.5, 0.75, 1.0 (any factor from 0.1 to 4)
    void ZoomTodaPagina();
    void ZoomLarguraPagina();
    TModoZoom ModoZoom() const { return FModo; }
    // The factor in force: the one set, or the one the fitting modes computed for the current size.
    double Zoom() const { return FFatorEmVigor; }

    int Paginas() const { return static_cast<int>(FDocumento.Paginas.size()); }
    int PaginaAtual() const { return FPaginaAtual; }   // 0-based; the page at the top of the view; 0 with no pages
    void IrParaPagina(int pagina);   // out-of-range pages are taken as the nearest one

    // Pixels per layout unit at the current zoom (logical pixels).
    double Escala() const;

    // Where a page's sheet is now, in this widget's coordinates (it may lie outside the visible
    // part); empty for a page the document does not have.
    QRect RetanguloDaFolha(int pagina) const;

signals:
    void PaginaMudou(int pagina);

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    class TFolhas;
    void AtualizaTamanho();
    void Dispoe();
    void AtualizaNavegacao();
    void AoRolar(int valor);
    void DefinePaginaAtual(int pagina);
    void RolaPara(int pagina, double fracao);

    TDocumentoPreparado FDocumento;
    TModoZoom FModo = TModoZoom::mzTodaPagina;
    double FFator = 1.0;
    double FFatorEmVigor = 1.0;
    int FPaginaAtual = 0;
    bool FRolandoParaPagina = false;
    QScrollArea* FRolagem = nullptr;
    TFolhas* FFolhas = nullptr;
    QWidget* FBarraNavegacao = nullptr;
    QToolButton* FPrimeira = nullptr;
    QToolButton* FAnterior = nullptr;
    QToolButton* FProxima = nullptr;
    QToolButton* FUltima = nullptr;
    QLabel* FRotuloPagina = nullptr;
};

// The preview's geometry, as functions of plain numbers. Pixels are logical pixels; page sizes are
// in layout units (0.1 mm).

inline constexpr double FatorMinimo = 0.1;
inline constexpr double FatorMaximo = 4.0;
// Grey around the sheets and between them.
inline constexpr int MargemFolhas = 10;
inline const QColor CorFundoPreview{128, 128, 128};

// A zoom factor within FatorMinimo..FatorMaximo; one that is not a number is taken as 1.
double LimitaFator(double fator);

// Pixels per layout unit at a zoom factor on a screen of dpi dots per inch (1.0: the paper's size).
double EscalaDoFator(double fator, double dpi);

// The factor that fits a page into an area less the margins around it: whole page fits both
// dimensions, page width only the width. A page without size gives 1, an area no larger than the
// margins 0. Not limited.
double FatorTodaPagina(QSize area, QSize pagina, double dpi);
double FatorLarguraPagina(int larguraArea, int larguraPagina, double dpi);

// The factor in force for a mode in a scroll area of the given size: the one set (limited), or the
// fitted one for the current page (whole page) or the widest page (page width), leaving room for
// the vertical scroll bar (larguraBarra) when the sheets are taller than the area. Always lowered
// as far as needed for the sheets to fit the largest widget Qt can make.
double FatorDoModo(TPreviewRelatorio::TModoZoom modo, double fator, QSize area, int larguraBarra,
                   const QList<QSize>& paginas, int paginaAtual, double dpi);

// The sheets at a scale: one below the other, centred horizontally, MargemFolhas around and between
// them; a page without size is an empty sheet. Tamanho is the whole content, never larger than Qt's
// largest widget.
struct TDisposicaoFolhas
{
    QList<QRect> Folhas;
    QSize Tamanho;
};
TDisposicaoFolhas DispoeFolhas(const QList<QSize>& paginas, double escala);

// The page whose place (its sheet and the margin above it) holds the content line y: the page at
// the top of the view when scrolled to y. 0 with no sheets.
int PaginaNaPosicao(const QList<QRect>& folhas, int y);

// The sheets that meet an exposed rectangle, as the range [first, end) of their indices.
std::pair<int, int> FolhasExpostas(const QList<QRect>& folhas, const QRect& exposto);
