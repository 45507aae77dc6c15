#include "ImagensPrincipal.h"

#include <QMap>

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

// Drawn from the picture when a button first shows it, at the size and scale of the screen.
QIcon Icone(const QString& arquivo)
{
    RegistraImagens();
    return QIcon(QStringLiteral(":/principal/icones/%1.svg").arg(arquivo));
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
    return arquivos.contains(indice) ? Icone(arquivos.value(indice)) : QIcon();
}

QIcon Imagem16(int indice)
{
    static const QMap<int, QString> arquivos = {
        {0, QStringLiteral("16-00-novo-relatorio")}, {2, QStringLiteral("16-02-novo-modelo")}};
    return arquivos.contains(indice) ? Icone(arquivos.value(indice)) : QIcon();
}
