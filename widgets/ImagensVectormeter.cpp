/*
 * Renders the meter button pictures from SVG resources into square transparent pixmaps and pairs
 * two of them into an icon for the up and down states.
 */
#include "ImagensVectormeter.h"

#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

// The images live in this static library; their registration must be asked for explicitly, or the
// linker may drop it.
static void RegistraImagens()
{
    // The static local runs Q_INIT_RESOURCE on the first call only.
    static const bool registradas = [] {
        Q_INIT_RESOURCE(ImagensVectormeter);
        return true;
    }();
    (void)registradas;
}

QPixmap ImagemVectormeter(int indice, int tamanho)
{
    RegistraImagens();
    static const QStringList Arquivos = {
        QStringLiteral("0-arco"),      QStringLiteral("1-graus"),   QStringLiteral("2-massa"),
        QStringLiteral("3-massa-dividida"), QStringLiteral("4-adicionar"), QStringLiteral("5-remover"),
        QStringLiteral("6-raio")};
    QPixmap imagem(tamanho, tamanho);
    imagem.fill(Qt::transparent);
    // An index outside the list yields the blank transparent square.
    if (indice < 0 || indice >= Arquivos.size())
        return imagem;
    QSvgRenderer desenho(QStringLiteral(":/vectormeter/icones/%1.svg").arg(Arquivos[indice]));
    QPainter p(&imagem);
    // The SVG is drawn over the whole pixmap, scaled to its size.
    desenho.render(&p);
    return imagem;
}

QIcon IconeVectormeter(int normal, int pressionado)
{
    QIcon icone;
    icone.addPixmap(ImagemVectormeter(normal), QIcon::Normal, QIcon::Off);
    // The down state is the "On" state of a checkable button.
    icone.addPixmap(ImagemVectormeter(pressionado < 0 ? normal : pressionado), QIcon::Normal, QIcon::On);
    return icone;
}
