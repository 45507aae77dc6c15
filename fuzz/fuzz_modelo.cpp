// A report template (".fr3") fed to its reader. A file refused has a reason
// and leaves the caller's model as it was; one read is written and read again to the same model
// and the same bytes, with no warning; then it is prepared and one page painted as a thumbnail,
// within the format's limits: pictures decoded at the size they print, within the template's budget.
#include "ApoioFuzzGui.h"

#include "ArquivoModelo.h"
#include "Pintor.h"
#include "Preparacao.h"
#include "Variaveis.h"

#include <algorithm>
#include <cmath>

namespace {

// A model the reader must leave alone when it refuses a file.
TModeloRelatorio Sentinela()
{
    TModeloRelatorio m;
    m.Nome = QStringLiteral("sentinela");
    m.AdicionaObjeto(m.AdicionaPagina(), TTipoObjeto::otMemo, QRect(1, 2, 3, 4)).Texto = QStringLiteral("[x]");
    return m;
}

// The template's own variables with their declared values, so its references fill.
TVariaveisRelatorio Variaveis(const TModeloRelatorio& modelo)
{
    TVariaveisRelatorio variaveis;
    for (const TDeclaracaoVariavel& v : modelo.Variaveis)
        variaveis.AdicionaVariavel(v.Nome, v.Categoria, v.Valor);
    return variaveis;
}

void ExigeFigurasNoLimite(const TDocumentoPreparado& documento)
{
    qint64 total = 0;
    for (const TPaginaPreparada& pagina : documento.Paginas) {
        for (const TPassoDesenho& passo : pagina.Passos) {
            if (passo.Tipo != TTipoPasso::tpFigura)
                continue;
            const qint64 pixels = qint64(passo.Imagem.width()) * passo.Imagem.height();
            Exige(pixels <= LimitesFigura::MaximoPixels, "a picture keeps at most its pixel limit",
                  QStringLiteral("%1 x %2").arg(passo.Imagem.width()).arg(passo.Imagem.height()));
            total += pixels;
        }
    }
    // A picture placed twice is decoded once, so the steps may share pixels; what they hold apart
    // cannot pass the budget times the number of places, which the object limit bounds.
    Exige(total <= LimitesFigura::OrcamentoPixels * ArquivoModelo::MaximoObjetos, "the pictures kept are bounded");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    AplicacaoGrafica();
    (void)FiguraDeExemplo();
    TEscolhas escolhas(dados, tamanho);
    const QChar separador = escolhas.Sim() ? u',' : u'.';
    const auto escolhaPagina = escolhas.Entre(0, ArquivoModelo::MaximoPaginas - 1);
    const QByteArray bytes = Entrada(dados, tamanho);

    TModeloRelatorio modelo = Sentinela();
    QString motivo;
    QStringList avisos;
    const bool lido = LeModelo(bytes, modelo, motivo, avisos);
    Exige(avisos.size() <= ArquivoModelo::MaximoAvisos + 1, "warnings are bounded", QString::number(avisos.size()));

    if (!lido) {
        Exige(!motivo.isEmpty(), "a refusal has a reason");
        Exige(modelo == Sentinela(), "a refused file leaves the model as it was", motivo);
        return 0;
    }

    const QByteArray escrito = EscreveModelo(modelo);
    TModeloRelatorio relido;
    QStringList avisosRelido;
    Exige(LeModelo(escrito, relido, motivo, avisosRelido), "a model written reads back", motivo);
    Exige(avisosRelido.isEmpty(), "a model written reads back without warnings", avisosRelido.join(u'\n'));
    Exige(relido == modelo, "a model written reads back the same");
    Exige(EscreveModelo(relido) == escrito, "written again, the same bytes");

    // As if opened from the temporary folder, where the seeds' relative picture "figura.png" lies.
    modelo.Pasta = PastaTemporaria().path();
    const TDocumentoPreparado documento = Prepara(modelo, Variaveis(modelo), separador);
    Exige(documento.Paginas.size() == modelo.Paginas.size(), "one prepared page per page");
    ExigeFigurasNoLimite(documento);
    if (documento.Paginas.isEmpty())
        return 0;

    // A thumbnail at most 240 pixels on its longer side, whatever the paper.
    const TPaginaPreparada& pagina = documento.Paginas[qsizetype(escolhaPagina % documento.Paginas.size())];
    const QSize papel = pagina.Tamanho;
    Exige(papel.width() > 0 && papel.height() > 0, "a prepared page has a size");
    const double escala = 240.0 / std::max(papel.width(), papel.height());
    QImage miniatura(std::max(1, int(std::ceil(papel.width() * escala))),
                     std::max(1, int(std::ceil(papel.height() * escala))), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&miniatura);
    DesenhaPagina(painter, pagina, escala);
    return 0;
}
