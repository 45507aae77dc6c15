#pragma once

#include "GeometriaCanvas.h"
#include "ModeloRelatorio.h"
#include "Preparacao.h"

#include <QGraphicsView>
#include <QMap>
#include <QRect>

#include <optional>

class TDocumentoDesigner;
class TReguaDesigner;

// The designer's canvas: the current page drawn with the report's own painter routine (memo texts
// unfilled, "[Nome]" as written), with the margins, the grid, the objects' outlines, the selection's
// handles and the guides over it. The mouse or a finger selects (click, rubber band), moves and
// resizes; arrow keys nudge; a chosen tool places a new object; a variable dropped from the data
// tree becomes a memo showing it. Every change goes to the document as a command; the canvas only
// draws what the document holds. Scene units are layout units (0.1 mm).
class TCanvasDesigner : public QGraphicsView
{
    Q_OBJECT
public:
    struct TOpcoes
    {
        int Grade = 50;                      // layout units between grid lines
        bool Encaixar = true;                // snap moves and resizes to the grid and guides
        bool MostraGrade = true;
        TUnidadeDesigner Unidade = TUnidadeDesigner::udMilimetro;   // of the rulers
    };

    explicit TCanvasDesigner(TDocumentoDesigner& documento, QWidget* parent = nullptr);

    // The kind the next click or drag on the page places; nothing: select and move.
    void DefineFerramenta(std::optional<TTipoObjeto> tipo);
    std::optional<TTipoObjeto> Ferramenta() const { return FFerramenta; }

    // 1.0 is the paper's real size on the screen; limited to 0.1 .. 4.
    void DefineZoom(double zoom);
    double Zoom() const { return FZoom; }
    // Screen pixels per layout unit at the current zoom.
    double Escala() const;

    void DefineOpcoes(const TOpcoes& opcoes);
    const TOpcoes& Opcoes() const { return FOpcoes; }

    void MostraReguas(bool mostra);
    bool ReguasVisiveis() const { return FReguasVisiveis; }
    void MostraGuias(bool mostra);
    bool GuiasVisiveis() const { return FGuiasVisiveis; }
    // Guides across the page at a scene position: horizontal ones at a y, vertical ones at an x.
    void AdicionaGuia(Qt::Orientation orientacao, int posicao);
    void ApagaGuias();
    const QList<int>& Guias(Qt::Orientation orientacao) const;

    // Nudge step of the arrow keys, and with Shift.
    static constexpr int PassoSeta = 10;        // 1 mm
    static constexpr int PassoSetaLargo = 100;  // 1 cm

signals:
    // A double click on an object: its editor should open.
    void EditaObjeto(const QString& nome);
    // A tool placed its object; the window returns its tool buttons to selecting.
    void ObjetoInserido(const QString& nome);
    void ZoomAlterado(double zoom);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dragMoveEvent(QDragMoveEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TReguaDesigner;
    enum class TModo { mdNada, mdMovendo, mdRedimensionando, mdSelecionando, mdInserindo };

    void AoMudarModelo();
    void AoMudarPagina();
    void AplicaEscala();
    void PosicionaReguas();
    QPoint PontoEncaixado(QPointF cena) const;
    int EncaixaEixo(double valor, Qt::Orientation eixo) const;
    // Guides being dragged from a ruler, at a viewport position (nothing when outside the view).
    void ArrastaGuia(Qt::Orientation orientacao, std::optional<QPoint> posicaoViewport, bool solta);
    void DesenhaSelecao(QPainter& painter) const;

    TDocumentoDesigner& FDocumento;
    TPaginaPreparada FPreparada;
    TOpcoes FOpcoes;
    double FZoom = 1.0;
    std::optional<TTipoObjeto> FFerramenta;

    TModo FModo = TModo::mdNada;
    QPointF FInicio;                      // scene point of the press
    QPoint FInicioTela;
    bool FPassouLimiar = false;           // the pointer moved far enough for a drag
    QString FAlvo;                        // object under the press (moved or resized)
    TAlca FAlca = TAlca::alNenhuma;
    QMap<QString, QRect> FCaixasIniciais;
    QPoint FUltimoDeslocamento;
    int FArrasto = 0;                     // merges one drag's steps into one undo step
    QRectF FBanda;                        // rubber band or the box of the object being placed
    bool FAdicionaSelecao = false;

    bool FReguasVisiveis = true;
    bool FGuiasVisiveis = true;
    QList<int> FGuiasH;                   // y of horizontal guides
    QList<int> FGuiasV;                   // x of vertical guides
    std::optional<std::pair<Qt::Orientation, int>> FGuiaProvisoria;
    TReguaDesigner* FReguaH = nullptr;
    TReguaDesigner* FReguaV = nullptr;
};

// A new object of the kind with the designer's defaults, in the box (a line from its top-left to its
// bottom-right corner). A box without size gets the kind's default size at its position.
TObjetoRelatorio ObjetoPadrao(TTipoObjeto tipo, const QRect& caixa);
