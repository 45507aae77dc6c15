#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The pictures a template carries inside itself (a logo, a drawing). A photo straight from a
// camera would make the template too large to open again, and prints no better than a picture
// at the printer's resolution: it is embedded scaled down, at the same printed size.

namespace FiguraEmbutida {

// A picture file larger than this is refused without being decoded.
constexpr qint64 TamanhoMaximoArquivo = 64 * 1024 * 1024;
// About a full A4 page at 200 dpi, or a half page at 300 dpi.
constexpr qint64 PixelsMaximos = 4'000'000;
// PNG bytes of one embedded picture: a template under the file limit holds several.
constexpr qint64 BytesAlvo = 3 * 1024 * 1024;

} // namespace FiguraEmbutida

// The picture file as a template embeds it: turned upright, scaled down to at most PixelsMaximos
// and to a PNG of at most BytesAlvo, keeping its proportions and its printed size. Nothing, with
// the reason in motivo (Portuguese, without the file name), for a file that is missing, too large
// or no picture.
std::optional<QByteArray> PngParaEmbutir(const QString& caminho, QString& motivo);

// The same for a picture already decoded.
QByteArray PngParaEmbutir(QImage imagem);

// Where a picture dialog opens: the folder of the picture chosen before when it still exists, else
// the user's pictures folder, never the program's working folder.
QString PastaDeFiguras(const QString& figuraAtual);

// A template's embedded pictures are megabytes of base64 that an XML reader would walk character by
// character. They are cut out of the file's bytes before it is read: Xml holds each <png> element's
// text replaced by a mark, "#" and its index in Textos followed by the line breaks of the text (so
// every line keeps its number), and Textos the texts themselves, views of bytes. Nothing when the
// bytes hold a <png> (or anything else) the cut cannot be sure of: they are then read as they are.
struct TTextosFiguras
{
    QByteArray Xml;
    QList<QByteArrayView> Textos;
};
std::optional<TTextosFiguras> SeparaTextosFiguras(QByteArrayView bytes);

// The index of a text cut by SeparaTextosFiguras, when texto is its mark.
std::optional<qsizetype> IndiceDoTexto(QStringView texto);

// Base64 decoded as QByteArray::fromBase64Encoding with AbortOnBase64DecodingErrors decodes it:
// nothing where that reports an error.
std::optional<QByteArray> DecodificaBase64(QByteArrayView base64);
// Only the text the writer makes, padded and every character in the alphabet, decoded without
// Qt's help; nothing for any other, valid or not.
std::optional<QByteArray> DecodificaBase64Padrao(QByteArrayView base64);
