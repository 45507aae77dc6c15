#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>

// Surface styles of a text panel, in the order the options window lists them.
enum TVisualStyle : std::uint8_t { vsClassic = 0, vsWinXP = 1, vsGradient = 2 };

// A text panel with a rounded flat border: a centred caption ("\r" breaks a line) over a plain,
// XP-like or gradient surface.
class TPainel : public QWidget
{
    Q_OBJECT

public:
    explicit TPainel(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& texto);
    TVisualStyle VisualStyle() const { return FVisualStyle; }
    void SetVisualStyle(TVisualStyle estilo);
    // The surface colour of the classic and XP-like styles.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& cor);
    QColor GradientColorStart() const { return FGradientColorStart; }
    void SetGradientColorStart(const QColor& cor);
    QColor GradientColorStop() const { return FGradientColorStop; }
    void SetGradientColorStop(const QColor& cor);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& cor);
    // Without a border the panel is a plain surface (the speed panel).
    void SetBordaArredondada(bool valor);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    void PintaSuperficie(class QPainter& p, const QRectF& area) const;

    QString FCaption;
    TVisualStyle FVisualStyle = vsClassic;
    QColor FColor;
    QColor FGradientColorStart = Qt::white;
    QColor FGradientColorStop;
    QColor FFontColor = Qt::black;
    bool FBordaArredondada = true;
};
