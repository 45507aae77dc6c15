/*
 * Turns a prepared report into a PDF: each page's size goes to ExportaPdf, which calls back to
 * draw that page with the shared painter routine.
 */
#include "ExportaDocumento.h"

#include "ExportaPdf.h"
#include "Pintor.h"

bool ExportaDocumento(const QString& arquivo, const TDocumentoPreparado& documento, QString& erro)
{
    TOpcoesPdf opcoes;
    opcoes.Titulo = documento.Nome;
    // Layout units are tenths of a millimetre.
    for (const TPaginaPreparada& pagina : documento.Paginas)
        opcoes.TamanhosMm.append(QSizeF(pagina.Tamanho) / 10.0);
    // A inch is 254 tenths of a millimetre, so at the default 1200 dpi one layout unit becomes
    // about 4.72 device dots.
    const double escala = opcoes.Resolucao / 254.0;
    return ExportaPdf(arquivo, opcoes, static_cast<int>(documento.Paginas.size()),
                      [&](QPainter& painter, int pagina, const QRectF&) {
                          DesenhaPagina(painter, documento.Paginas.at(pagina), escala);
                      },
                      erro);
}
