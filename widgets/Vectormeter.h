#pragma once

#include "VectormeterGeometria.h"
#include "VectormeterModelo.h"

#include <QFont>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <array>
#include <utility>

class QLabel;
class QPainter;
class QSlider;
class QToolButton;
class TNumIO;
class TPainel;

// The polar display of one correction plane. The values live in Modelo(); the widget draws them
// (dial, markers, target disc) and places its child controls, which the owner fills and wires.
class TVectormeter : public QWidget
{
    Q_OBJECT

public:
    explicit TVectormeter(QWidget* parent = nullptr);

    TVectormeterModelo* Modelo() const { return FModelo; }

    QToolButton* ButtonInvertAngle() const { return FButtonInvertAngle; }
    QToolButton* ButtonArc() const { return FButtonArc; }
    QToolButton* ButtonMassDivider() const { return FButtonMassDivider; }
    QToolButton* ButtonRight() const { return FButtonRight; }
    QToolButton* ButtonDown() const { return FButtonDown; }
    TPainel* PanelResidual() const { return FPnlResidual; }
    TPainel* PanelResultado() const { return FPnlResultado; }
    TPainel* PanelDivisor() const { return FPnlDivisor; }
    TPainel* PanelPlano() const { return FPnlPlano; }
    TPainel* PanelVelocidade() const { return FPnlVelocidade; }
    TPainel* PanelInfo1() const { return FPnlInfo1; }
    TPainel* PanelInfo2() const { return FPnlInfo2; }
    TNumIO* EditAmplitude() const { return FEditAmplitude; }
    TNumIO* EditFase() const { return FEditFase; }
    QSlider* TrackScale() const { return FTrackBar; }
    QLabel* LabelScale() const { return FLblScale; }

    // Font of the dial's labels; the widget's own font until set.
    QFont GraphFont() const { return FGraphFont; }
    void SetGraphFont(const QFont& fonte);
    // Background of the meter's surface.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& cor);

    // The dial is made smaller where its division labels would hide under the meter's buttons and
    // panels (a small touch screen). Off by default: the dial keeps the size the meter's height gives.
    bool RotulosLivres() const { return FRotulosLivres; }
    void SetRotulosLivres(bool livres);

    // Where the dial, the markers and the target disc are at the meter's current size.
    TDial Dial() const;
    TLugarMarcador LugarDoMarcador(const TMarcador& marcador) const;
    QRect CaixaDoAlvoAtual() const;

    // The meter's client area as a picture, child controls included.
    void CopyToBitmap(QPixmap& bitmap);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CriaBotoes();
    void CriaPaineis();
    void CriaCampos();
    void DoResize();
    void FazLayout();
    void AplicaFontes(const TLayoutVectormeter& l);
    QFont FonteDosValores() const;

    void ModeloAlterado();
    QRegion RegiaoDosValores() const;
    void PreparaFundo();

    void PintaSuperficie(QPainter& p) const;
    void PintaCirculos(QPainter& p) const;
    void PintaLinhas(QPainter& p) const;
    void PintaRotulos(QPainter& p) const;
    void PintaMarcador(QPainter& p, const TMarcador& m, const QColor& preenchimento) const;
    void PintaValor(QPainter& p, const TMarcador& m) const;
    void PintaAlvo(QPainter& p) const;

    TVectormeterModelo* FModelo = nullptr;
    QToolButton* FButtonInvertAngle = nullptr;
    QToolButton* FButtonArc = nullptr;
    QToolButton* FButtonMassDivider = nullptr;
    QToolButton* FButtonRight = nullptr;
    QToolButton* FButtonDown = nullptr;
    TPainel* FPnlResidual = nullptr;
    TPainel* FPnlResultado = nullptr;
    TPainel* FPnlDivisor = nullptr;
    TPainel* FPnlPlano = nullptr;
    TPainel* FPnlVelocidade = nullptr;
    TPainel* FPnlInfo1 = nullptr;
    TPainel* FPnlInfo2 = nullptr;
    TNumIO* FEditAmplitude = nullptr;
    TNumIO* FEditFase = nullptr;
    QLabel* FLblAmplitude = nullptr;
    QLabel* FLblFase = nullptr;
    QSlider* FTrackBar = nullptr;
    QLabel* FLblScale = nullptr;

    QFont FGraphFont;
    QColor FColor;
    TDial FDial;  // the dial of the paint under way
    // The last dial made clear of the controls, and what it was made from.
    struct TCacheDial
    {
        TDial Base;
        QRect Area;
        std::vector<QRect> Obstaculos;
        std::vector<TRotuloDial> Rotulos;
        QFont Fonte;
        std::vector<int> Angulos;
        bool RotulosMedidos = false;
        TDial Livre;
        bool Valido = false;
    };
    mutable TCacheDial FCacheDial;
    QSize TamanhoDoValor(const QString& texto) const;
    // The last values measured (the markers' and the ghost's), in the font they were measured in.
    struct TCacheValores
    {
        QFont Fonte;
        std::array<std::pair<QString, QSize>, 6> Medidos;
        std::size_t Proximo = 0;
    };
    mutable TCacheValores FCacheValores;
    // The layers that change only with the meter's size and looks (surface, circles, lines, labels),
    // drawn once: a reading moves only the markers, their values and the target disc, so a new
    // reading repaints just where those were and are (FRegiaoDosValores, as last asked for).
    struct TChaveFundo
    {
        QSize Tamanho;
        qreal Escala = 0;
        TDial Dial;
        QRgb Cor = 0;
        QRgb Texto = 0;
        QFont Fonte;
        std::vector<int> Angulos;
        int Circulos = 0;
        QRgb Linha = 0;
        int Largura = 0;
        TUnitType Unidade{};
        bool operator==(const TChaveFundo&) const = default;
    };
    TChaveFundo ChaveDoFundo() const;
    QPixmap FFundo;
    TChaveFundo FChaveFundo;
    QRegion FRegiaoDosValores;
    bool FEmLayout = false;
    bool FRotulosLivres = false;
};
