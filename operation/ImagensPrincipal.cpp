#include "ImagensPrincipal.h"

#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The pictures live in this static library; their registration must be asked for explicitly, or
// the linker may drop it. Outside any namespace, as the resource's registration function is.
static void RegistraImagens()
{
    static const bool registradas = [] {
        Q_INIT_RESOURCE(ImagensPrincipal);
        return true;
    }();
    (void)registradas;
}

namespace {

QIcon Icone(const QString& arquivo, int tamanho)
{
    RegistraImagens();
    QSvgRenderer desenho(QStringLiteral(":/principal/icones/%1.svg").arg(arquivo));
    QIcon icone;
    // Twice the size as well, for screens that scale the interface.
    for (const int t : {tamanho, 2 * tamanho}) {
        QPixmap imagem(t, t);
        imagem.fill(Qt::transparent);
        QPainter p(&imagem);
        desenho.render(&p);
        p.end();
        icone.addPixmap(imagem);
    }
    return icone;
}

} // namespace

QIcon Imagem32(int indice)
{
    static const QMap<int, QString> arquivos = {
        {3, QStringLiteral("32-03-calibracao")}, {4, QStringLiteral("32-04-ajuda")},
        {6, QStringLiteral("32-06-valor-inicial")}, {7, QStringLiteral("32-07-valor-final")},
        {8, QStringLiteral("32-08-opcoes")}, {10, QStringLiteral("32-10-escala")},
        {17, QStringLiteral("32-17-relatorio")}, {26, QStringLiteral("32-26-sobre")},
        {27, QStringLiteral("32-27-refazer")}};
    return arquivos.contains(indice) ? Icone(arquivos.value(indice), 32) : QIcon();
}

QIcon Imagem16(int indice)
{
    static const QMap<int, QString> arquivos = {
        {0, QStringLiteral("16-00-novo-relatorio")}, {2, QStringLiteral("16-02-novo-modelo")}};
    return arquivos.contains(indice) ? Icone(arquivos.value(indice), 16) : QIcon();
}
