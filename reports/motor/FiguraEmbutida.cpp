#include "FiguraEmbutida.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

namespace {

constexpr std::array<qint8, 256> ValoresBase64 = [] {
    std::array<qint8, 256> valores{};
    valores.fill(-1);
    const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        valores[uchar(alfabeto[i])] = qint8(i);
    return valores;
}();

bool EspacoXml(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What a picture's text may hold for the cut to take it as it lies: base64 and XML's whitespace.
constexpr std::array<bool, 256> CaracteresDoTexto = [] {
    std::array<bool, 256> permitidos{};
    for (int c = 0; c < 256; ++c)
        permitidos[c] = ValoresBase64[c] >= 0 || c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    return permitidos;
}();

bool CaractereDoTexto(char c)
{
    return CaracteresDoTexto[uchar(c)];
}

qsizetype Procura(QByteArrayView bytes, qsizetype de, const char* texto)
{
    const qsizetype tamanho = qsizetype(std::strlen(texto));
    for (qsizetype i = de; i + tamanho <= bytes.size(); ++i) {
        const void* achado = std::memchr(bytes.data() + i, texto[0], size_t(bytes.size() - i));
        if (!achado)
            return -1;
        i = static_cast<const char*>(achado) - bytes.data();
        if (i + tamanho <= bytes.size() && std::memcmp(bytes.data() + i, texto, size_t(tamanho)) == 0)
            return i;
    }
    return -1;
}

// The cut reads bytes as ASCII: only a UTF-8 file (the only encoding the writer uses) is cut.
bool CodificacaoUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (bytes.size() < 4 || std::memchr(bytes.data(), 0, 4))
        return false;
    if (!bytes.startsWith("<?xml"))
        return true;
    const qsizetype fim = Procura(bytes, 0, "?>");
    if (fim < 0)
        return false;
    const QByteArrayView declaracao = bytes.first(fim);
    const qsizetype codificacao = Procura(declaracao, 0, "encoding");
    if (codificacao < 0)
        return true;
    const QByteArray resto = declaracao.sliced(codificacao + 8).toByteArray().simplified().toLower();
    return resto.startsWith("= \"utf-8\"") || resto.startsWith("=\"utf-8\"") || resto.startsWith("= 'utf-8'")
           || resto.startsWith("='utf-8'");
}

} // namespace

std::optional<TTextosFiguras> SeparaTextosFiguras(QByteArrayView bytes)
{
    // Most templates carry no picture: they are not walked twice.
    if (Procura(bytes, 0, "<png>") < 0 || !CodificacaoUtf8(bytes))
        return std::nullopt;
    TTextosFiguras separados;
    qsizetype copiado = 0;
    qsizetype i = 0;
    // Markup as XML has it: comments, CDATA sections and processing instructions are passed over
    // whole, and a tag ends at the first '>' outside quotes. A file this walk misreads is one the
    // XML reader refuses, and the caller then reads the file as it is.
    while ((i = Procura(bytes, i, "<")) >= 0) {
        const QByteArrayView resto = bytes.sliced(i);
        const auto pula = [&](const char* abertura, const char* fecho) {
            const qsizetype fim = Procura(bytes, i + qsizetype(std::strlen(abertura)), fecho);
            return fim < 0 ? -1 : fim + qsizetype(std::strlen(fecho));
        };
        if (resto.startsWith("<!--")) {
            i = pula("<!--", "-->");
        } else if (resto.startsWith("<![CDATA[")) {
            i = pula("<![CDATA[", "]]>");
        } else if (resto.startsWith("<?")) {
            i = pula("<?", "?>");
        } else if (resto.startsWith("<!")) {
            return std::nullopt; // a DOCTYPE, which the reader refuses anyway
        } else {
            qsizetype fim = i + 1;
            char aspa = 0;
            for (; fim < bytes.size(); ++fim) {
                const char c = bytes[fim];
                if (aspa)
                    aspa = c == aspa ? 0 : aspa;
                else if (c == '"' || c == '\'')
                    aspa = c;
                else if (c == '>')
                    break;
            }
            if (fim >= bytes.size())
                break;
            const QByteArrayView marca = bytes.sliced(i, fim + 1 - i);
            if (marca == "<png>") {
                const qsizetype fimTexto = Procura(bytes, fim + 1, "<");
                if (fimTexto < 0 || !bytes.sliced(fimTexto).startsWith("</png>"))
                    return std::nullopt;
                const QByteArrayView texto = bytes.sliced(fim + 1, fimTexto - fim - 1);
                if (!std::all_of(texto.begin(), texto.end(), CaractereDoTexto))
                    return std::nullopt;
                separados.Xml += bytes.sliced(copiado, fim + 1 - copiado);
                separados.Xml += '#' + QByteArray::number(separados.Textos.size());
                for (const char c : texto)
                    if (c == '\r' || c == '\n')
                        separados.Xml += c;
                separados.Textos << texto;
                copiado = fimTexto;
                i = fimTexto;
                continue;
            }
            // Any other element whose local name is png ("<png x=...>", "<a:png>") would be read as
            // an embedded picture with its text in place: only the whole file read as it is keeps
            // marks apart from texts.
            qsizetype fimNome = i + 1;
            while (fimNome < fim && !EspacoXml(bytes[fimNome]) && bytes[fimNome] != '/' && bytes[fimNome] != '>')
                ++fimNome;
            const QByteArrayView nome = bytes.sliced(i + 1, fimNome - i - 1);
            if (nome == "png" || nome.endsWith(":png"))
                return std::nullopt;
            i = fim + 1;
        }
        if (i < 0)
            break;
    }
    if (separados.Textos.isEmpty())
        return std::nullopt;
    separados.Xml += bytes.sliced(copiado);
    return separados;
}

std::optional<qsizetype> IndiceDoTexto(QStringView texto)
{
    if (!texto.startsWith(u'#'))
        return std::nullopt;
    qsizetype fim = 1;
    while (fim < texto.size() && texto[fim] >= u'0' && texto[fim] <= u'9')
        ++fim;
    bool numero = false;
    const qsizetype indice = texto.sliced(1, fim - 1).toLongLong(&numero);
    if (!numero || !texto.sliced(fim).trimmed().isEmpty())
        return std::nullopt;
    return indice;
}

std::optional<QByteArray> DecodificaBase64Padrao(QByteArrayView base64)
{
    const qsizetype n = base64.size();
    const char* texto = base64.data();
    const qsizetype padding = n == 0 || n % 4 != 0 ? -1 : texto[n - 1] != '=' ? 0 : texto[n - 2] == '=' ? 2 : 1;
    if (padding >= 0) {
        QByteArray saida(n / 4 * 3 - padding, Qt::Uninitialized);
        char* dados = saida.data();
        const auto valor = [&](qsizetype i) { return ValoresBase64[uchar(texto[i])]; };
        // A character outside the alphabet has a negative value: they are or-ed together and
        // looked at once, at the end.
        int invalido = 0;
        qsizetype k = 0;
        for (qsizetype i = 0; i < n - 4; i += 4, k += 3) {
            const int a = valor(i), b = valor(i + 1), c = valor(i + 2), d = valor(i + 3);
            invalido |= a | b | c | d;
            const quint32 bits = (quint32(a) << 18) | (quint32(b) << 12) | (quint32(c) << 6) | quint32(d);
            dados[k] = char(bits >> 16);
            dados[k + 1] = char(bits >> 8);
            dados[k + 2] = char(bits);
        }
        // The last four: '=' stands for bits that are not there.
        int ultimos[4];
        for (int j = 0; j < 4; ++j) {
            ultimos[j] = j < 4 - padding ? valor(n - 4 + j) : 0;
            invalido |= ultimos[j];
        }
        const quint32 bits = (quint32(ultimos[0]) << 18) | (quint32(ultimos[1]) << 12) | (quint32(ultimos[2]) << 6)
                             | quint32(ultimos[3]);
        const char fim[3] = {char(bits >> 16), char(bits >> 8), char(bits)};
        for (qsizetype j = 0; j < 3 - padding; ++j)
            dados[k + j] = fim[j];
        if (invalido >= 0)
            return saida;
    }
    return std::nullopt;
}

std::optional<QByteArray> DecodificaBase64(QByteArrayView base64)
{
    if (std::optional<QByteArray> padrao = DecodificaBase64Padrao(base64))
        return padrao;
    auto decodificado = QByteArray::fromBase64Encoding(base64.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado)
        return std::nullopt;
    return std::move(decodificado.decoded);
}
