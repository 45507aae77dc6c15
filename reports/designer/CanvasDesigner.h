#pragma once

#include "GeometriaCanvas.h"
#include "ModeloRelatorio.h"
#include "Preparacao.h"

#include <QGraphicsView>
#include <QHash>
#include <QMap>
#include <QRect>
#include <QSet>
#include <QTimer>

#include <optional>

class QMenu;
class TDocumentoDesigner;
class TReguaDesigner;

// The designer's canvas: the current page drawn with the report's own painter routine (memo texts
// unfilled, "[Nome]" as written), with the margins, the grid, the objects' outlines, the selection's
// handles and the guides over it. The mouse or a finger selects (click, rubber band), moves and
// resizes, snapping to the grid, the guides and the other objects' edges and centres; arrow keys
// nudge; a chosen tool places a new object; a variable dropped from the data tree becomes a memo
// showing it. A tap on the selected memo or a double click edits; a long press or a right click
// opens the canvas's own actions() as a menu. Every change goes to the document as a command; the
// canvas only draws what the document holds. Scene units are layout units (0.1 mm).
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
    // The zoom at which the whole page, or its width, fills the view; the page is brought into view.
    void ZoomParaPagina();
    void ZoomParaLargura();

    // The selected objects moved along the axis so the gaps between them are equal (see
    // DistribuiIgualmente), as one undo step; nothing with fewer than three.
    void DistribuiSelecao(Qt::Orientation eixo);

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

    // The guides drawn while a move or a resize is snapped to another object: horizontal ones at a
    // y, vertical ones at an x. Empty when nothing is snapped.
    const QList<std::pair<Qt::Orientation, int>>& GuiasDeEncaixe() const { return FGuiasEncaixe; }

    // The press held still for TempoPressaoLonga: the context menu opens where it began.
    void TimerPressaoLonga();
    static constexpr int TempoPressaoLonga = 600;   // ms

    // Nudge step of the arrow keys, and with Shift.
    static constexpr int PassoSeta = 10;        // 1 mm
    static constexpr int PassoSetaLargo = 100;  // 1 cm

signals:
    // A double click on an object, or a tap on the memo already selected: its editor should open.
    void EditaObjeto(const QString& nome);
    // A tool placed its object; the window returns its tool buttons to selecting.
    void ObjetoInserido(const QString& nome);
    void ZoomAlterado(double zoom);
    // The guides were shown or hidden (also by laying a new one).
    void GuiasVisiveisAlteradas(bool visiveis);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;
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

    // What one object of the page drew when it was last prepared.
    struct TObjetoPreparado
    {
        TObjetoRelatorio Objeto;
        QList<TPassoDesenho> Passos;
        bool Ilegivel = false;            // a picture was named or embedded but could not be used
        // The object drawn at EscalaImagem device pixels per layout unit; its top-left corner lies
        // CantoImagem from the object's position.
        QImage Imagem;
        double EscalaImagem = 0;
        QPointF CantoImagem;
    };
    // Whether preparado has its image at escala, made now if needed; false for what is drawn directly.
    bool ImagemEmDia(TObjetoPreparado& preparado, double escala);

    void AoMudarModelo();
    void AoMudarPagina();
    TObjetoPreparado PreparaObjeto(const TObjetoRelatorio& objeto) const;
    int EncaixaComGuias(double valor, const QList<int>& linhasRelativas, Qt::Orientation eixo);
    QList<QRectF> Obstaculos(const TObjetoRelatorio& selecionado) const;
    // The handle of the selected object o at p, kept off its neighbours.
    TAlca AlcaSobre(const TObjetoRelatorio& o, QPointF p) const;
    void AbreMenuContexto(QPoint global);
    void AjustaZoom(bool soLargura);
    bool ToqueEdita(const QString& nome) const;
    void AplicaEscala();
    void PosicionaReguas();
    QPoint PontoEncaixado(QPointF cena) const;
    int EncaixaEixo(double valor, Qt::Orientation eixo) const;
    // Guides being dragged from a ruler, at a viewport position (nothing when outside the view).
    void ArrastaGuia(Qt::Orientation orientacao, std::optional<QPoint> posicaoViewport, bool solta);
    void DesenhaSelecao(QPainter& painter, const QRectF& visivel) const;

    TDocumentoDesigner& FDocumento;
    TPaginaPreparada FPreparada;
    // Prepared objects by name: a drag prepares again only what changed, and a moved object only
    // has its steps shifted.
    QHash<QString, TObjetoPreparado> FPreparados;
    QString FPastaPreparada;
    qint64 FBytesImagens = 0;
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
    bool FEraSelecionado = false;         // the object pressed was selected before the press
    bool FEditouNoToque = false;          // so the double click that follows a tap does not edit again
    QList<int> FLinhasAlvo[2];            // edges and centres of the objects not moving: x, then y
    QList<std::pair<Qt::Orientation, int>> FGuiasEncaixe;
    QTimer FTimerPressao;
    QMenu* FMenu = nullptr;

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
