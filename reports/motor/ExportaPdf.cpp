#include "ExportaPdf.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace {

QPageSize TamanhoDaPagina(const TOpcoesPdf& opcoes, int pagina)
{
    if (opcoes.TamanhosMm.isEmpty())
        return QPageSize(QPageSize::A4);
    const QSizeF mm = opcoes.TamanhosMm.at(qMin(pagina, int(opcoes.TamanhosMm.size()) - 1));
    return QPageSize(mm, QPageSize::Millimeter);
}

bool TamanhosValidos(const TOpcoesPdf& opcoes)
{
    // A paper between 1 mm and 5 m a side: beyond that the size is a fault of the caller, not a page.
    for (const QSizeF& mm : opcoes.TamanhosMm)
        if (!(mm.width() >= 1 && mm.height() >= 1 && mm.width() <= 5000 && mm.height() <= 5000))
            return false;
    return true;
}

void DefineTexto(QPDFObjectHandle& info, const char* chave, const QString& texto)
{
    info.replaceKey(chave, QPDFObjectHandle::newUnicodeString(texto.toStdString()));
}

// The pages as QPdfWriter writes them, in memory: the finishing step reads them from there.
bool DesenhaPaginas(const TOpcoesPdf& opcoes, int paginas, const TDesenhaPaginaPdf& desenha, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&buffer);
    escritor.setResolution(opcoes.Resolucao);
    escritor.setTitle(opcoes.Titulo);
    escritor.setPageLayout(QPageLayout(TamanhoDaPagina(opcoes, 0), QPageLayout::Portrait, QMarginsF()));

    QPainter painter;
    if (!painter.begin(&escritor))
        return false;
    for (int p = 0; p < paginas; ++p) {
        if (p > 0) {
            // A new size applies from the next page on, so it is set before the page is started.
            escritor.setPageLayout(QPageLayout(TamanhoDaPagina(opcoes, p), QPageLayout::Portrait, QMarginsF()));
            escritor.newPage();
        }
        const QRectF area(QPointF(0, 0), QSizeF(escritor.width(), escritor.height()));
        painter.save();
        desenha(painter, p, area);
        painter.restore();
    }
    return painter.end();
}

} // namespace

bool CompletaInfoPdf(const QByteArray& entrada, const TOpcoesPdf& opcoes, QByteArray& saida, QString& erro)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("relatorio.pdf", entrada.constData(), size_t(entrada.size()));
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        DefineTexto(info, "/Title", opcoes.Titulo);
        DefineTexto(info, "/Author", opcoes.Autor);
        DefineTexto(info, "/Subject", opcoes.Assunto);

        QPDFWriter escritor(pdf);
        escritor.setOutputMemory();
        escritor.write();
        const std::shared_ptr<Buffer> resultado = escritor.getBufferSharedPointer();
        saida = QByteArray(reinterpret_cast<const char*>(resultado->getBuffer()), qsizetype(resultado->getSize()));
        return true;
    } catch (const std::exception& e) {
        erro = QStringLiteral("o documento gerado não pôde ser completado (%1)").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        erro = QStringLiteral("o documento gerado não pôde ser completado");
    }
    return false;
}

bool ExportaPdf(const QString& arquivo, const TOpcoesPdf& opcoes, int paginas,
                const TDesenhaPaginaPdf& desenha, QString& erro)
{
    const auto falha = [&](const QString& motivo) {
        erro = QStringLiteral("Não foi possível gravar o PDF \"%1\": %2.").arg(QDir::toNativeSeparators(arquivo), motivo);
        return false;
    };
    if (arquivo.isEmpty())
        return falha(QStringLiteral("nenhum nome de arquivo foi dado"));
    if (paginas < 1)
        return falha(QStringLiteral("o relatório não tem páginas"));
    if (!TamanhosValidos(opcoes))
        return falha(QStringLiteral("tamanho de página inválido"));
    if (opcoes.Resolucao < 72 || opcoes.Resolucao > 9600)
        return falha(QStringLiteral("resolução inválida (%1 dpi)").arg(opcoes.Resolucao));

    const QFileInfo destino(arquivo);
    const QFileInfo pasta(destino.absolutePath());
    if (!pasta.exists())
        return falha(QStringLiteral("a pasta \"%1\" não existe").arg(QDir::toNativeSeparators(pasta.filePath())));
    if (!pasta.isDir())
        return falha(QStringLiteral("\"%1\" não é uma pasta").arg(QDir::toNativeSeparators(pasta.filePath())));
    if (destino.isDir())
        return falha(QStringLiteral("já existe uma pasta com esse nome"));
    if (destino.exists() && !destino.isWritable())
        return falha(QStringLiteral("já existe um arquivo com esse nome e ele é somente leitura; escolha outro nome "
                                    "ou retire a proteção do arquivo"));

    QByteArray paginasPdf;
    if (!DesenhaPaginas(opcoes, paginas, desenha, paginasPdf))
        return falha(QStringLiteral("as páginas não puderam ser desenhadas"));
    QByteArray documento;
    QString motivo;
    if (!CompletaInfoPdf(paginasPdf, opcoes, documento, motivo))
        return falha(motivo);

    // QSaveFile writes a temporary file beside the destination and renames it only on commit; on any
    // failure it removes the temporary file, so the destination is either the old file or the new one.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        return falha(QStringLiteral("não foi possível criar o arquivo na pasta (%1)").arg(saida.errorString()));
    // A disk that fills part-way through a write can leave Qt reporting success for the bytes it got:
    // the size on disk is checked before the rename, or a truncated PDF would replace a good one.
    const bool gravado = saida.write(documento) == documento.size() && saida.flush() && saida.size() == documento.size();
    if (!gravado) {
        const QString detalhe = saida.error() != QFileDevice::NoError ? QStringLiteral(" (%1)").arg(saida.errorString()) : QString();
        saida.cancelWriting();
        return falha(QStringLiteral("falha na gravação, disco cheio?%1").arg(detalhe));
    }
    if (!saida.commit())
        return falha(QStringLiteral("o arquivo não pôde ser substituído (%1)").arg(saida.errorString()));
    return true;
}
