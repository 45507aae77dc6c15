#include "Preparacao.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QCache>
#include <QDateTime>
#include <QImageReader>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace LimitesFigura;

const QString NomeFiguraPeca = QStringLiteral("PicturePeca");

// \\host\share and //host/share reach another machine (and \\.\ a device) just by being opened.
bool CaminhoDeRede(const QString& caminho)
{
    const QString barras = QString(caminho).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return barras.startsWith(QLatin1String("//"));
}

// The size a picture of tamanho pixels is decoded at: the size it prints at Resolucao, never larger
// than itself nor than MaximoPixels. Automatic size prints the picture at its own size, so only the
// cap applies there.
QSize TamanhoImpresso(QSize tamanho, const QRect& caixa, TAjusteFigura ajuste)
{
    QSizeF alvo = tamanho;
    if (ajuste == TAjusteFigura::afEsticadoProporcional) {
        const double pixelsPorUnidade = Resolucao / 254.0;
        const double escala = std::min(std::abs(caixa.width()) * pixelsPorUnidade / tamanho.width(),
                                       std::abs(caixa.height()) * pixelsPorUnidade / tamanho.height());
        if (escala < 1)
            alvo = QSizeF(tamanho) * escala;
    }
    const double pixels = alvo.width() * alvo.height();
    if (pixels > MaximoPixels)
        alvo *= std::sqrt(MaximoPixels / pixels);
    return QSize(std::max(1, int(alvo.width())), std::max(1, int(alvo.height())));
}

// Pictures already decoded, shared by every preparation of the process: the designer prepares its page
// again at each step of a drag, and the report window at each template clicked. Bounded by the
// bytes of the images it keeps; an image still drawn elsewhere shares its pixels with the cache.
class TCacheFiguras
{
public:
    static TCacheFiguras& Global()
    {
        static TCacheFiguras cache;
        return cache;
    }

    std::optional<QImage> Procura(const QString& chave)
    {
        const QMutexLocker trava(&FTrava);
        if (const QImage* imagem = FImagens.object(chave))
            return *imagem;
        return std::nullopt;
    }

    void Guarda(const QString& chave, const QImage& imagem)
    {
        const QMutexLocker trava(&FTrava);
        FImagens.insert(chave, new QImage(imagem), std::max<qsizetype>(1, imagem.sizeInBytes() / 1024));
    }

    // The key of embedded PNG bytes. Hashing a photo's bytes costs more than a frame, so the
    // digest of the last buffers seen is kept with the buffer itself: while it is held here it can
    // be neither freed nor changed, and the same buffer is the same bytes.
    QString ChavePng(const QByteArray& png)
    {
        const QMutexLocker trava(&FTrava);
        // A view of someone else's bytes (fromRawData) has no buffer of its own to hold.
        const bool proprio = const_cast<QByteArray&>(png).data_ptr().d_ptr() != nullptr;
        if (proprio) {
            for (qsizetype i = 0; i < FResumos.size(); ++i) {
                if (FResumos[i].Bytes.constData() == png.constData() && FResumos[i].Bytes.size() == png.size()) {
                    FResumos.move(i, 0);
                    return FResumos.first().Chave;
                }
            }
        }
        const QString chave = QStringLiteral("png:")
                              + QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha1).toHex());
        if (proprio) {
            FResumos.prepend({png, chave});
            qint64 guardados = 0;
            for (qsizetype i = 0; i < FResumos.size(); ++i) {
                guardados += FResumos[i].Bytes.size();
                if (i >= MaximoResumos || (i > 0 && guardados > MaximoBytesResumos)) {
                    FResumos.resize(i);
                    break;
                }
            }
        }
        return chave;
    }

private:
    static constexpr qsizetype MaximoKiBImagens = 96 * 1024;
    static constexpr qsizetype MaximoResumos = 64;
    static constexpr qint64 MaximoBytesResumos = 128 * 1024 * 1024;

    struct TResumo
    {
        QByteArray Bytes;
        QString Chave;
    };

    QMutex FTrava;
    QCache<QString, QImage> FImagens{MaximoKiBImagens};
    QList<TResumo> FResumos;                   // most recently used first
};

// Loads the pictures of one preparation, within the template's budget. A picture named again at the
// same size shares the image already decoded.
class TFiguras
{
public:
    TFiguras(const QString& pasta, QStringList& avisos) : FPasta(pasta), FAvisos(avisos) {}

    // The embedded picture wins over the file. doPrograma: the path was put there by the program
    // (the part's picture), not read from the template.
    QImage Carrega(const TObjetoRelatorio& objeto, bool doPrograma);

private:
    QImage Le(QImageReader& leitor, const QString& chave, const TObjetoRelatorio& objeto);
    void Avisa(const QString& motivo) { FAvisos << FQual + QLatin1Char(' ') + motivo + QLatin1Char('.'); }

    QString FPasta;
    QStringList& FAvisos;
    QString FQual;
    qint64 FOrcamento = OrcamentoPixels;
    QHash<QString, QImage> FLidas;
};

QImage TFiguras::Carrega(const TObjetoRelatorio& objeto, bool doPrograma)
{
    if (!objeto.FiguraPng.isEmpty()) {
        FQual = QStringLiteral("A figura embutida em \"%1\"").arg(objeto.Nome);
        QBuffer bytes;
        bytes.setData(objeto.FiguraPng);
        bytes.open(QIODevice::ReadOnly);
        QImageReader leitor(&bytes, "png");
        return Le(leitor, TCacheFiguras::Global().ChavePng(objeto.FiguraPng), objeto);
    }
    if (objeto.ArquivoFigura.isEmpty())
        return {};
    const QString nativo = QDir::toNativeSeparators(objeto.ArquivoFigura);
    FQual = doPrograma ? QStringLiteral("A figura da peça \"%1\"").arg(nativo)
                       : QStringLiteral("A figura \"%1\" de \"%2\"").arg(nativo, objeto.Nome);
    if (!doPrograma && CaminhoDeRede(objeto.ArquivoFigura)) {
        Avisa(QStringLiteral("está em outra máquina da rede; modelos só usam figuras deste computador"));
        return {};
    }
    QString caminho = objeto.ArquivoFigura;
    if (!doPrograma && QFileInfo(caminho).isRelative()) {
        if (FPasta.isEmpty()) {
            Avisa(QStringLiteral("tem caminho relativo, e o modelo não foi lido de uma pasta"));
            return {};
        }
        caminho = QDir(FPasta).filePath(caminho);
    }
    const QFileInfo info(caminho);
    if (!info.exists()) {
        Avisa(QStringLiteral("não existe"));
        return {};
    }
    // A pipe or a device named as a picture could block the report for ever.
    if (!info.isFile()) {
        Avisa(QStringLiteral("não é um arquivo comum"));
        return {};
    }
    if (info.size() > MaximoBytesArquivo) {
        Avisa(QStringLiteral("tem %1 MiB, acima do limite de %2 MiB")
                  .arg(info.size() / (1024 * 1024)).arg(MaximoBytesArquivo / (1024 * 1024)));
        return {};
    }
    QImageReader leitor(caminho);
    // A file changed on disk is a different picture.
    const QString chave = QStringLiteral("arquivo:%1|%2|%3")
                              .arg(info.absoluteFilePath())
                              .arg(info.lastModified().toMSecsSinceEpoch())
                              .arg(info.size());
    return Le(leitor, chave, objeto);
}

QImage TFiguras::Le(QImageReader& leitor, const QString& chave, const TObjetoRelatorio& objeto)
{
    leitor.setAutoTransform(true);
    const QSize tamanho = leitor.size();
    if (!leitor.canRead() || !tamanho.isValid() || tamanho.isEmpty()) {
        Avisa(QStringLiteral("não é uma figura que o programa saiba ler"));
        return {};
    }
    // Only the header has been read so far: the limits are checked before a pixel is decoded.
    const qint64 pixels = qint64(tamanho.width()) * tamanho.height();
    // Other decoders that take a size to read at (PNG among them) still decode the whole picture
    // first and reduce it afterwards.
    const bool reduzAoLer = leitor.format() == "jpeg" || leitor.format() == "jpg";
    const int bitsPorPixel = leitor.imageFormat() == QImage::Format_Invalid
                                 ? 32
                                 : QImage::toPixelFormat(leitor.imageFormat()).bitsPerPixel();
    const qint64 bytes = pixels * std::max(32, bitsPorPixel) / 8;
    if (reduzAoLer ? pixels > MaximoPixelsReduzida : bytes > MaximoBytesInteira) {
        const qint64 maximo = reduzAoLer ? MaximoPixelsReduzida : MaximoBytesInteira * 8 / std::max(32, bitsPorPixel);
        Avisa(QStringLiteral("tem %1 × %2 pixels, acima do limite de %3 megapixels para figuras deste tipo")
                  .arg(tamanho.width()).arg(tamanho.height()).arg(maximo / 1'000'000));
        return {};
    }

    // The decoder works in the stored orientation; the box holds the picture as it is shown.
    const bool gira = leitor.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize mostrado = gira ? tamanho.transposed() : tamanho;
    const QSize impresso = TamanhoImpresso(mostrado, objeto.Geometria, objeto.Ajuste);
    const QSize alvo = gira ? impresso.transposed() : impresso;
    const QString chaveAlvo = chave + QStringLiteral("@%1x%2").arg(alvo.width()).arg(alvo.height());
    if (const auto lida = FLidas.constFind(chaveAlvo); lida != FLidas.cend())
        return *lida;

    const qint64 custo = std::max(qint64(alvo.width()) * alvo.height(), reduzAoLer ? pixels / 16 : pixels);
    if (custo > FOrcamento) {
        Avisa(QStringLiteral("ficou de fora: as figuras do modelo passam de %1 megapixels")
                  .arg(OrcamentoPixels / 1'000'000));
        return {};
    }
    FOrcamento -= custo;
    if (const std::optional<QImage> guardada = TCacheFiguras::Global().Procura(chaveAlvo)) {
        FLidas.insert(chaveAlvo, *guardada);
        return *guardada;
    }
    if (reduzAoLer && alvo != tamanho)
        leitor.setScaledSize(alvo);
    QImage imagem = leitor.read();
    if (imagem.isNull()) {
        Avisa(QStringLiteral("não pôde ser lida (%1)").arg(leitor.errorString()));
        return {};
    }
    // The picture's resolution is taken as read, before any reduction (the JPEG decoder reports
    // the file's own even for the reduced picture); reduced, it is scaled along, so a picture at
    // its own size covers the same paper with fewer pixels.
    const double porMetroX = imagem.dotsPerMeterX() > 0 ? imagem.dotsPerMeterX() : 96 / 0.0254;
    const double porMetroY = imagem.dotsPerMeterY() > 0 ? imagem.dotsPerMeterY() : 96 / 0.0254;
    if (imagem.size() != impresso)
        imagem = imagem.scaled(impresso, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (imagem.size() != mostrado) {
        imagem.setDotsPerMeterX(std::max(1, qRound(porMetroX * imagem.width() / mostrado.width())));
        imagem.setDotsPerMeterY(std::max(1, qRound(porMetroY * imagem.height() / mostrado.height())));
    }
    FLidas.insert(chaveAlvo, imagem);
    TCacheFiguras::Global().Guarda(chaveAlvo, imagem);
    return imagem;
}

std::optional<TVetorPolar> Vetor(const TVariaveisRelatorio& variaveis, const QString& varAngulo,
                                 const QString& varPeso)
{
    const auto angulo = variaveis.Valor(varAngulo);
    const auto peso = variaveis.Valor(varPeso);
    if (!angulo || !peso)
        return std::nullopt;
    const auto a = NumeroDoValor(*angulo);
    const auto p = NumeroDoValor(*peso);
    // A negative mass is no measurement; a zero mass has no direction to show.
    if (!a || !p || *p <= 0)
        return std::nullopt;
    return TVetorPolar{*a, *p};
}

TPassoDesenho PassoRetangulo(const TObjetoRelatorio& objeto)
{
    TPassoDesenho passo;
    passo.Tipo = TTipoPasso::tpRetangulo;
    passo.Caixa = objeto.Geometria;
    passo.Moldura = objeto.Moldura;
    passo.Preenchimento = objeto.Preenchimento;
    return passo;
}

// False for an object whose condition variable says not to print it.
bool Visivel(const TObjetoRelatorio& objeto, const TVariaveisRelatorio& variaveis)
{
    if (objeto.VisivelSe.isEmpty())
        return true;
    const std::optional<QString> valor = variaveis.Valor(objeto.VisivelSe);
    if (!valor)
        return false;
    const auto literal = AvaliaLiteral(*valor);
    if (!literal)
        return !valor->trimmed().isEmpty();
    if (const bool* b = std::get_if<bool>(&*literal))
        return *b;
    if (const double* n = std::get_if<double>(&*literal))
        return *n != 0;
    if (const QString* t = std::get_if<QString>(&*literal))
        return !t->trimmed().isEmpty();
    return true;
}

void PreparaObjeto(const TObjetoRelatorio& objeto, const TVariaveisRelatorio& variaveis, QChar separador,
                   TFiguras& figuras, bool figuraDoPrograma, QList<TPassoDesenho>& passos)
{
    if (!Visivel(objeto, variaveis))
        return;
    switch (objeto.Tipo) {
    case TTipoObjeto::otMemo: {
        if (objeto.Preenchimento.isValid() || objeto.Moldura.Visivel)
            passos.append(PassoRetangulo(objeto));
        TPassoDesenho passo;
        passo.Tipo = TTipoPasso::tpTexto;
        passo.Caixa = objeto.Geometria;
        passo.Texto = PreencheTexto(objeto.Texto, variaveis, separador);
        passo.Estilo = objeto.Estilo;
        passos.append(passo);
        break;
    }
    case TTipoObjeto::otRetangulo:
        if (objeto.Preenchimento.isValid() || objeto.Moldura.Visivel)
            passos.append(PassoRetangulo(objeto));
        break;
    case TTipoObjeto::otLinha: {
        TPassoDesenho passo;
        passo.Tipo = TTipoPasso::tpLinha;
        passo.Caixa = objeto.Geometria;
        const QPoint inicio = objeto.Geometria.topLeft();
        passo.Linha = QLine(inicio, inicio + QPoint(objeto.Geometria.width(), objeto.Geometria.height()));
        passo.Moldura = objeto.Moldura;
        passos.append(passo);
        break;
    }
    case TTipoObjeto::otFigura: {
        TPassoDesenho passo;
        passo.Tipo = TTipoPasso::tpFigura;
        passo.Caixa = objeto.Geometria;
        passo.Imagem = figuras.Carrega(objeto, figuraDoPrograma);
        passo.Ajuste = objeto.Ajuste;
        if (!passo.Imagem.isNull())
            passos.append(passo);
        break;
    }
    case TTipoObjeto::otGraficoPolar: {
        TPassoDesenho passo;
        passo.Tipo = TTipoPasso::tpGraficoPolar;
        passo.Caixa = objeto.Geometria;
        const int plano = objeto.Plano;
        passo.Inicial = Vetor(variaveis, VariavelNoPlano(objeto.VarAnguloInicial, plano),
                              VariavelNoPlano(objeto.VarPesoInicial, plano));
        passo.Final = Vetor(variaveis, VariavelNoPlano(objeto.VarAnguloFinal, plano),
                            VariavelNoPlano(objeto.VarPesoFinal, plano));
        passo.EscalaMaxima = EscalaPesoMaxima(passo.Inicial, passo.Final);
        if (passo.EscalaMaxima > 0) {
            for (int i = 1; i <= 3; ++i) {
                // At most three significant digits: the step is a round number.
                QString rotulo = QString::number(passo.EscalaMaxima * i / 3, 'g', 4);
                rotulo.replace(QLatin1Char('.'), separador);
                passo.RotulosEscala.append(rotulo);
            }
        }
        passos.append(passo);
        break;
    }
    }
}

} // namespace

TAntesDeImprimir CarregaFiguraPeca(const QString& figuraRotor)
{
    return [figuraRotor](TObjetoRelatorio& objeto) {
        if (figuraRotor.isEmpty() || objeto.Tipo != TTipoObjeto::otFigura || objeto.Nome != NomeFiguraPeca)
            return;
        // The part's picture replaces whatever the template placed there, embedded or named.
        objeto.FiguraPng.clear();
        objeto.ArquivoFigura = figuraRotor;
    };
}

TDocumentoPreparado Prepara(const TModeloRelatorio& modelo, const TVariaveisRelatorio& variaveis,
                            QChar separadorDecimal, const TAntesDeImprimir& antes)
{
    TDocumentoPreparado documento;
    documento.Nome = modelo.Nome;
    TFiguras figuras(modelo.Pasta, documento.Avisos);
    for (const TPaginaRelatorio& pagina : modelo.Paginas) {
        TPaginaPreparada preparada;
        preparada.Tamanho = TamanhoPapel(pagina);
        for (const TObjetoRelatorio& original : pagina.Objetos) {
            TObjetoRelatorio objeto = original;
            if (antes)
                antes(objeto);
            const bool figuraDoPrograma = objeto.ArquivoFigura != original.ArquivoFigura
                                          || (objeto.FiguraPng.isEmpty() && !original.FiguraPng.isEmpty());
            PreparaObjeto(objeto, variaveis, separadorDecimal, figuras, figuraDoPrograma, preparada.Passos);
        }
        documento.Paginas.append(preparada);
    }
    return documento;
}

std::optional<double> NumeroDoValor(const QString& valor)
{
    const auto literal = AvaliaLiteral(valor);
    if (literal) {
        if (const double* numero = std::get_if<double>(&*literal))
            return std::isfinite(*numero) ? std::optional<double>(*numero) : std::nullopt;
    }
    // The report window passes printed values as texts, with the locale's decimal separator.
    QString texto = valor.trimmed();
    if (literal) {
        const QString* t = std::get_if<QString>(&*literal);
        if (!t)
            return std::nullopt;
        texto = t->trimmed();
    }
    static const QRegularExpression numero(QStringLiteral("^([-+]?\\d+(?:[.,]\\d+)?)(?:\\s*[^\\d.,\\s].*)?$"));
    const QRegularExpressionMatch achado = numero.match(texto);
    if (!achado.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double resultado = achado.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(resultado))
        return std::nullopt;
    return resultado;
}

QRectF RetanguloDaFigura(const QRectF& caixa, const QImage& imagem, TAjusteFigura ajuste)
{
    if (imagem.isNull())
        return {};
    if (ajuste == TAjusteFigura::afAutomatico) {
        // dots per metre -> layout units (0.1 mm) per dot
        const double porMetroX = imagem.dotsPerMeterX() > 0 ? imagem.dotsPerMeterX() : 96 / 0.0254;
        const double porMetroY = imagem.dotsPerMeterY() > 0 ? imagem.dotsPerMeterY() : 96 / 0.0254;
        return QRectF(caixa.topLeft(), QSizeF(imagem.width() * 10000.0 / porMetroX,
                                              imagem.height() * 10000.0 / porMetroY));
    }
    const double escala = std::min(caixa.width() / imagem.width(), caixa.height() / imagem.height());
    QRectF destino(0, 0, imagem.width() * escala, imagem.height() * escala);
    destino.moveCenter(caixa.center());
    return destino;
}

TGeometriaPolar GeometriaPolar(const QRectF& caixa)
{
    const double lado = std::min(caixa.width(), caixa.height());
    // the outer 15 % of the half-side holds the angle labels
    return TGeometriaPolar{caixa.center(), std::max(0.0, lado / 2 * 0.85)};
}

QPointF PontaDoVetor(const TGeometriaPolar& geometria, double angulo, double peso, double pesoMaximo)
{
    if (pesoMaximo <= 0)
        return geometria.Centro;
    const double raio = geometria.Raio * peso / pesoMaximo;
    const double radianos = angulo * std::numbers::pi / 180;
    return geometria.Centro + QPointF(raio * std::sin(radianos), -raio * std::cos(radianos));
}

double PesoMaximo(const std::optional<TVetorPolar>& inicial, const std::optional<TVetorPolar>& final_)
{
    return std::max(inicial ? inicial->Peso : 0.0, final_ ? final_->Peso : 0.0);
}

double EscalaPesoMaxima(const std::optional<TVetorPolar>& inicial, const std::optional<TVetorPolar>& final_)
{
    const double maximo = PesoMaximo(inicial, final_);
    if (!(maximo > 0) || !std::isfinite(maximo))
        return 0;
    const double passo = maximo / 3;
    const double potencia = std::pow(10.0, std::floor(std::log10(passo)));
    for (const double fator : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // A hair of tolerance so a value that is already round is not pushed to the next step.
        if (fator * potencia >= passo * (1 - 1e-9))
            return 3 * fator * potencia;
    }
    return 30 * potencia;
}

QString VariavelNoPlano(const QString& nome, int plano)
{
    if ((plano != 1 && plano != 2) || nome.size() < 3 || nome.at(nome.size() - 2) != QLatin1Char(' '))
        return nome;
    const QChar digito = nome.back();
    if (digito != QLatin1Char('1') && digito != QLatin1Char('2'))
        return nome;
    return nome.left(nome.size() - 1) + QChar(u'0' + plano);
}

QList<std::pair<QString, QStringList>> ReferenciasDesconhecidas(const TModeloRelatorio& modelo,
                                                                const TVariaveisRelatorio& variaveis)
{
    QList<std::pair<QString, QStringList>> lista;
    for (const TPaginaRelatorio& pagina : modelo.Paginas) {
        for (const TObjetoRelatorio& o : pagina.Objetos) {
            QStringList nomes;
            if (o.Tipo == TTipoObjeto::otMemo)
                nomes = ReferenciasDesconhecidas(o.Texto, variaveis);
            QStringList usadas{o.VisivelSe};
            if (o.Tipo == TTipoObjeto::otGraficoPolar)
                for (const QString& v : {o.VarAnguloInicial, o.VarPesoInicial, o.VarAnguloFinal, o.VarPesoFinal})
                    usadas << VariavelNoPlano(v, o.Plano);
            for (const QString& nome : usadas)
                if (!nome.isEmpty() && !variaveis.Existe(nome) && !nomes.contains(nome))
                    nomes << nome;
            if (!nomes.isEmpty())
                lista.append({o.Nome, nomes});
        }
    }
    return lista;
}
