// Renders the program's SVG icon at the sizes the desktop's icon theme wants, at build time, so the
// PNGs in the package always match the drawing.
//   vx520-icone-png ICONE.svg SAIDA.png TAMANHO

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool ok = args.size() == 3;
    const int tamanho = ok ? args[2].toInt(&ok) : 0;
    if (!ok || tamanho < 16 || tamanho > 1024) {
        std::fprintf(stderr, "uso: vx520-icone-png ICONE.svg SAIDA.png TAMANHO (16 a 1024)\n");
        return 2;
    }
    QSvgRenderer svg(args[0]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "vx520-icone-png: %s não é um SVG válido\n", qPrintable(args[0]));
        return 1;
    }
    QImage imagem(tamanho, tamanho, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    {
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
    }
    if (!imagem.save(args[1], "PNG")) {
        std::fprintf(stderr, "vx520-icone-png: não foi possível gravar %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
