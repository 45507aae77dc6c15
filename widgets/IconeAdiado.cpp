/*
 * Builds a QIcon whose engine looks up the style's standard icon only the first time the icon is
 * painted or asked about. It then keeps the result for every later call. Each QIconEngine method
 * goes through Icone(), which resolves the icon once from the owner widget's style, or from the
 * application style when there is no owner.
 */
#include "IconeAdiado.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

class TIconeAdiado : public QIconEngine
{
public:
    TIconeAdiado(const QWidget* dono, QStyle::StandardPixmap icone)
        : FDono(dono)
        , FPadrao(icone)
    {
    }

    void paint(QPainter* pintor, const QRect& retangulo, QIcon::Mode modo, QIcon::State estado) override
    {
        Icone().paint(pintor, retangulo, Qt::AlignCenter, modo, estado);
    }

    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override
    {
        return Icone().pixmap(tamanho, modo, estado);
    }

    QPixmap scaledPixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado, qreal escala) override
    {
        return Icone().pixmap(tamanho, escala, modo, estado);
    }

    QSize actualSize(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override
    {
        return Icone().actualSize(tamanho, modo, estado);
    }

    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State estado) override
    {
        return Icone().availableSizes(modo, estado);
    }

    bool isNull() override { return Icone().isNull(); }

    QString key() const override { return QStringLiteral("vx520-padrao-adiado"); }

    // The copy takes FResolvido and FIcone along with the rest. A clone made after the lookup does
    // not look the icon up again; one made before it does its own lookup.
    QIconEngine* clone() const override { return new TIconeAdiado(*this); }

private:
    const QIcon& Icone()
    {
        if (!FResolvido) {
            // FDono is a QPointer, so it reads as null once the owner widget is destroyed, and the
            // application style is used instead.
            const QStyle* estilo = FDono ? FDono->style() : QApplication::style();
            FIcone = estilo->standardIcon(FPadrao, nullptr, FDono);
            FResolvido = true;
        }
        return FIcone;
    }

    QPointer<const QWidget> FDono;
    QStyle::StandardPixmap FPadrao;
    QIcon FIcone;
    bool FResolvido = false;
};

} // namespace

QIcon IconePadraoAdiado(const QWidget* dono, QStyle::StandardPixmap icone)
{
    return QIcon(new TIconeAdiado(dono, icone));
}
