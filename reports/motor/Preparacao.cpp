#include "Preparacao.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QString NomeFiguraPeca = QStringLiteral("PicturePeca");

// A photo of the part is a few megabytes; anything far larger is not read at all.
constexpr qint64 TamanhoMaximoArquivoFigura = 64 * 1024 * 1024;

// The embedded picture wins over the file. A file that is missing, unreadable or not a picture
// gives a null image, and the caller draws nothing for it.
QImage CarregaFigura(const TObjetoRelatorio& objeto)
{
    if (!objeto.FiguraPng.isEmpty())
        return QImage::fromData(objeto.FiguraPng, "PNG");
    // Only a plain file: a device or a pipe named in a template could block or never end.
    const QFileInfo info(objeto.ArquivoFigura);
    if (objeto.ArquivoFigura.isEmpty() || !info.isFile() || info.size() > TamanhoMaximoArquivoFigura)
        return {};
    QImageReader leitor(objeto.ArquivoFigura);
    leitor.setAutoTransform(true);
    return leitor.read();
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

void PreparaObjeto(const TObjetoRelatorio& objeto, const TVariaveisRelatorio& variaveis, QChar separador,
                   QList<TPassoDesenho>& passos)
{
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
        passo.Imagem = CarregaFigura(objeto);
        passo.Ajuste = objeto.Ajuste;
        if (!passo.Imagem.isNull())
            passos.append(passo);
        break;
    }
    case TTipoObjeto::otGraficoPolar: {
        TPassoDesenho passo;
        passo.Tipo = TTipoPasso::tpGraficoPolar;
        passo.Caixa = objeto.Geometria;
        passo.Inicial = Vetor(variaveis, objeto.VarAnguloInicial, objeto.VarPesoInicial);
        passo.Final = Vetor(variaveis, objeto.VarAnguloFinal, objeto.VarPesoFinal);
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
    for (const TPaginaRelatorio& pagina : modelo.Paginas) {
        TPaginaPreparada preparada;
        preparada.Tamanho = TamanhoPapel(pagina);
        for (const TObjetoRelatorio& original : pagina.Objetos) {
            TObjetoRelatorio objeto = original;
            if (antes)
                antes(objeto);
            PreparaObjeto(objeto, variaveis, separadorDecimal, preparada.Passos);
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
