#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// The PDF of a report: pages drawn by the caller onto a QPdfWriter (vector text, fonts embedded by
// Qt), then the document's Info dictionary completed, then the file replaced in one rename.

struct TOpcoesPdf
{
    QString Titulo;                                  // the template's name
    QString Autor = QStringLiteral("Merovant");
    QString Assunto = QStringLiteral("Merovant");
    // Paper of each page, width × height in millimetres, orientation applied. Pages past the end of
    // the list take its last size; an empty list means A4 portrait for all.
    QList<QSizeF> TamanhosMm;
    int Resolucao = 1200;                            // dots per inch of the painter's coordinates
};

// Draws page `pagina` (from 0). The painter is in device units at opcoes.Resolucao, its origin the
// paper's top-left corner; areaPagina is the whole paper in those units (the PDF has no margins of
// its own: the template's margins are the template's business).
using TDesenhaPaginaPdf = std::function<void(QPainter& painter, int pagina, const QRectF& areaPagina)>;

// Writes `paginas` pages to `arquivo`. The new bytes reach the destination only through a rename of
// a finished temporary file in the same folder, so on any failure (missing or unwritable folder, full
// disk, a document the finishing step cannot read) the function returns false with a message naming
// the file and the reason, leaves no temporary file and leaves an existing file as it was.
bool ExportaPdf(const QString& arquivo, const TOpcoesPdf& opcoes, int paginas,
                const TDesenhaPaginaPdf& desenha, QString& erro);

// The finishing step on a PDF held in memory: Title, Author and Subject set as PDF text strings
// (any Unicode text). False with the reason in erro when the bytes are not a PDF it can read.
bool CompletaInfoPdf(const QByteArray& entrada, const TOpcoesPdf& opcoes, QByteArray& saida, QString& erro);
