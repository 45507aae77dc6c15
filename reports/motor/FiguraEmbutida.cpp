#include "FiguraEmbutida.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

using namespace FiguraEmbutida;

namespace {

// 256 MB at four bytes a pixel: the decoder's own allocation limit.
constexpr qint64 PixelsDecodificadosInteiros = 64'000'000;

QByteArray Codifica(const QImage& imagem)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!imagem.save(&buffer, "PNG"))
        return {};
    return png;
}

// Fewer pixels for the same paper: the resolution drops with the scale.
QImage Reduzida(const QImage& imagem, double fator)
{
    const QSize tamanho(std::max(1, int(std::lround(imagem.width() * fator))),
                        std::max(1, int(std::lround(imagem.height() * fator))));
    QImage menor = imagem.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    menor.setDotsPerMeterX(std::max(1, int(std::lround(imagem.dotsPerMeterX() * double(tamanho.width()) / imagem.width()))));
    menor.setDotsPerMeterY(std::max(1, int(std::lround(imagem.dotsPerMeterY() * double(tamanho.height()) / imagem.height()))));
    return menor;
}

} // namespace

QByteArray PngParaEmbutir(QImage imagem)
{
    if (imagem.isNull())
        return {};
    const qint64 pixels = qint64(imagem.width()) * imagem.height();
    if (pixels > PixelsMaximos)
        imagem = Reduzida(imagem, std::sqrt(double(PixelsMaximos) / pixels));
    QByteArray png = Codifica(imagem);
    // A photo's noise compresses badly: each round takes the bytes to about the target.
    for (int rodada = 0; rodada < 8 && png.size() > BytesAlvo && imagem.width() * imagem.height() > 1; ++rodada) {
        imagem = Reduzida(imagem, std::sqrt(double(BytesAlvo) / png.size()) * 0.95);
        png = Codifica(imagem);
    }
    return png;
}

std::optional<QByteArray> PngParaEmbutir(const QString& caminho, QString& motivo)
{
    const QFileInfo info(caminho);
    if (!info.exists()) {
        motivo = QStringLiteral("o arquivo não existe");
        return std::nullopt;
    }
    if (!info.isFile()) {
        motivo = QStringLiteral("não é um arquivo comum");
        return std::nullopt;
    }
    if (info.size() > TamanhoMaximoArquivo) {
        motivo = QStringLiteral("o arquivo passa de %1 MiB").arg(TamanhoMaximoArquivo / (1024 * 1024));
        return std::nullopt;
    }
    QImageReader leitor(caminho);
    leitor.setAutoTransform(true);
    const QSize tamanho = leitor.size();
    // Decoded whole, so its resolution is the file's; only a picture beyond what the decoder may
    // allocate is decoded scaled (JPEG does that cheaply), with the resolution the decoder gives it.
    const qint64 pixels = tamanho.isValid() ? qint64(tamanho.width()) * tamanho.height() : 0;
    if (pixels > PixelsDecodificadosInteiros) {
        const double fator = std::sqrt(double(PixelsMaximos) / pixels);
        leitor.setScaledSize(QSize(std::max(1, int(tamanho.width() * fator)), std::max(1, int(tamanho.height() * fator))));
    }
    QImage imagem = leitor.read();
    if (imagem.isNull()) {
        motivo = QStringLiteral("não é uma figura que o programa leia (%1)").arg(leitor.errorString());
        return std::nullopt;
    }
    QByteArray png = PngParaEmbutir(imagem);
    if (png.isEmpty()) {
        motivo = QStringLiteral("a figura não pôde ser convertida para PNG");
        return std::nullopt;
    }
    return png;
}

QString PastaDeFiguras(const QString& figuraAtual)
{
    if (!figuraAtual.isEmpty()) {
        const QFileInfo info(figuraAtual);
        if (info.isAbsolute() && info.absoluteDir().exists())
            return info.absolutePath();
    }
    const QString figuras = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(figuras).isDir() ? figuras : QDir::homePath();
}
