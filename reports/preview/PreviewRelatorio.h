#pragma once

#include "Preparacao.h"

#include <QWidget>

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
    double Zoom() const;

    int Paginas() const { return static_cast<int>(FDocumento.Paginas.size()); }
    int PaginaAtual() const;          // 0-based; the page at the top of the view
    void IrParaPagina(int pagina);

    // Pixels per layout unit at the current zoom (logical pixels).
    double Escala() const;

signals:
    void PaginaMudou(int pagina);

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    class TFolhas;
    void AtualizaTamanho();
    void AtualizaNavegacao();

    TDocumentoPreparado FDocumento;
    TModoZoom FModo = TModoZoom::mzTodaPagina;
    double FFator = 1.0;
    QScrollArea* FRolagem = nullptr;
    TFolhas* FFolhas = nullptr;
    QWidget* FBarraNavegacao = nullptr;
    QToolButton* FPrimeira = nullptr;
    QToolButton* FAnterior = nullptr;
    QToolButton* FProxima = nullptr;
    QToolButton* FUltima = nullptr;
    QLabel* FRotuloPagina = nullptr;
};
