// Builds the operator's manual "Ajuda VX520.pdf" from its Markdown source and the screenshots the
// tests save: Qt lays the text out (QTextDocument) and writes the pages (QPdfWriter), so the manual
// needs nothing beyond the Qt the program already links, builds in seconds and works offline.
//
//   vx520-ajuda-pdf ENTRADA.md SAIDA.pdf PASTA_DE_FIGURAS...
//
// Pictures are looked up by their path in the Markdown under each folder, in order. A picture that
// is missing fails the build: a manual with holes in it is worse than a red build.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const QString Titulo = QStringLiteral("Ajuda VX520");
// A paragraph of its own in the source: the table of contents goes there.
const QString MarcaSumario = QStringLiteral("[[SUMARIO]]");
const int Resolucao = 300;
// QTextImageFormat sizes are CSS pixels; the layout scales them by the device's dpi over this.
const qreal DpiDasFiguras = 96.0;

void Erro(const QString& texto)
{
    std::fprintf(stderr, "vx520-ajuda-pdf: %s\n", qPrintable(texto));
}

struct TCapitulo {
    QString titulo;
    QTextBlock bloco;
    int pagina = 0;
};

QString ProcuraFigura(const QString& nome, const QStringList& pastas)
{
    for (const QString& pasta : pastas) {
        const QString caminho = QDir(pasta).filePath(nome);
        if (QFileInfo(caminho).isFile())
            return caminho;
    }
    return {};
}

// Every picture goes into the document as a resource, scaled to the text width (never enlarged) and
// to at most `alturaMaxima`, so a tall window never runs off its page.
bool CarregaFiguras(QTextDocument& doc, const QStringList& pastas, qreal larguraMaxima, qreal alturaMaxima)
{
    bool ok = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat())
                continue;
            QTextImageFormat formato = f.charFormat().toImageFormat();
            const QString nome = formato.name();
            const QString caminho = ProcuraFigura(nome, pastas);
            QImage imagem(caminho);
            if (caminho.isEmpty() || imagem.isNull()) {
                Erro(QStringLiteral("figura não encontrada: %1 (procurada em %2)").arg(nome, pastas.join(u' ')));
                ok = false;
                continue;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(nome), imagem);
            const qreal escala = std::min({1.0, larguraMaxima / imagem.width(), alturaMaxima / imagem.height()});
            formato.setWidth(imagem.width() * escala);
            formato.setHeight(imagem.height() * escala);
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(formato);
        }
    }
    return ok;
}

// Chapters start on a new page, headings get the manual's colour, and pictures stand centred.
std::vector<TCapitulo> FormataBlocos(QTextDocument& doc)
{
    std::vector<TCapitulo> capitulos;
    bool primeiro = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        const int nivel = b.blockFormat().headingLevel();
        if (nivel > 0) {
            QTextCharFormat cor;
            cor.setForeground(QColor(0x1F, 0x3A, 0x68));
            c.select(QTextCursor::BlockUnderCursor);
            c.mergeCharFormat(cor);
            if (nivel == 1) {
                if (!primeiro) {
                    QTextBlockFormat quebra;
                    quebra.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                    QTextCursor(b).mergeBlockFormat(quebra);
                    capitulos.push_back({b.text(), b, 0});
                }
                primeiro = false;
            }
        }
        bool soFigura = b.length() > 1;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (!it.fragment().charFormat().isImageFormat() && !it.fragment().text().trimmed().isEmpty())
                soFigura = false;
        if (soFigura) {
            QTextBlockFormat centro;
            centro.setAlignment(Qt::AlignHCenter);
            QTextCursor(b).mergeBlockFormat(centro);
        }
    }
    return capitulos;
}

QTextBlock BlocoDaMarca(QTextDocument& doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().trimmed() == MarcaSumario)
            return b;
    return {};
}

// The table of contents takes the marker's place: one row per chapter, the page filled in once the
// layout is known (numbers of the same width, so filling them moves nothing).
QTextTable* InsereSumario(QTextDocument& doc, const std::vector<TCapitulo>& capitulos)
{
    const QTextBlock marca = BlocoDaMarca(doc);
    if (!marca.isValid() || capitulos.empty())
        return nullptr;
    QTextCursor c(marca);
    c.select(QTextCursor::BlockUnderCursor);
    c.movePosition(QTextCursor::StartOfBlock);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QTextTableFormat formato;
    formato.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    formato.setCellPadding(4);
    formato.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    formato.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                       QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* tabela = c.insertTable(static_cast<int>(capitulos.size()), 2, formato);
    for (int i = 0; i < static_cast<int>(capitulos.size()); ++i) {
        tabela->cellAt(i, 0).firstCursorPosition().insertText(capitulos[i].titulo);
        QTextCursor numero = tabela->cellAt(i, 1).firstCursorPosition();
        QTextBlockFormat direita;
        direita.setAlignment(Qt::AlignRight);
        numero.mergeBlockFormat(direita);
        numero.insertText(QStringLiteral("00"));
    }
    return tabela;
}

int PaginaDo(const QTextDocument& doc, const QTextBlock& bloco, qreal alturaDaPagina)
{
    const QRectF r = doc.documentLayout()->blockBoundingRect(bloco);
    return static_cast<int>((r.top() + 0.5) / alturaDaPagina) + 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        Erro(QStringLiteral("uso: vx520-ajuda-pdf ENTRADA.md SAIDA.pdf PASTA_DE_FIGURAS..."));
        return 2;
    }
    QFile entrada(args[0]);
    if (!entrada.open(QIODevice::ReadOnly)) {
        Erro(QStringLiteral("não foi possível ler %1").arg(args[0]));
        return 2;
    }
    const QString fonte = QString::fromUtf8(entrada.readAll());
    const QString saida = args[1];
    const QStringList pastas = args.mid(2);

    // Written beside the target and renamed over it: the program never sees half a manual.
    QSaveFile arquivo(saida);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        Erro(QStringLiteral("não foi possível escrever %1").arg(saida));
        return 2;
    }
    QPdfWriter pdf(&arquivo);
    pdf.setResolution(Resolucao);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 16),
                                  QPageLayout::Millimeter));
    pdf.setTitle(Titulo);
    pdf.setCreator(QStringLiteral("VX520"));

    QFont texto(QStringLiteral("DejaVu Sans"));
    texto.setPointSizeF(10);
    QFont rodape(texto);
    rodape.setPointSizeF(8);
    const qreal linha = QFontMetricsF(rodape, &pdf).height();
    // Whole device pixels: the layout keeps page heights in fixed point, and a fraction left over
    // would shift every page's start against the one the painting below assumes.
    const qreal cabecalho = std::ceil(linha * 2.2);
    const QRectF corpo(0, cabecalho, pdf.width(), std::floor(pdf.height() - 2 * cabecalho));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&pdf);
    doc.setDefaultFont(texto);
    doc.setDocumentMargin(0);
    doc.setMarkdown(fonte, QTextDocument::MarkdownDialectGitHub);

    const qreal escalaFiguras = DpiDasFiguras / Resolucao;
    std::vector<TCapitulo> capitulos = FormataBlocos(doc);
    QTextTable* sumario = InsereSumario(doc, capitulos);
    if (!CarregaFiguras(doc, pastas, corpo.width() * escalaFiguras, corpo.height() * 0.55 * escalaFiguras))
        return 1;

    // Pages only now, once the edits above are in: Qt 6.4's incremental relayout of a paged
    // document drops paragraphs edited after a first layout, so each layout below starts afresh.
    doc.setPageSize(corpo.size());
    for (TCapitulo& c : capitulos)
        c.pagina = PaginaDo(doc, c.bloco, corpo.height());
    if (sumario) {
        for (int i = 0; i < static_cast<int>(capitulos.size()); ++i) {
            QTextCursor numero = sumario->cellAt(i, 1).firstCursorPosition();
            numero.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            numero.insertText(QString::number(capitulos[i].pagina).rightJustified(2, u' '));
        }
    }

    doc.markContentsDirty(0, doc.characterCount());
    const int paginas = doc.pageCount();
    QPainter p(&pdf);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0)
            pdf.newPage();
        QString capitulo;
        for (const TCapitulo& c : capitulos)
            if (c.pagina <= i + 1)
                capitulo = c.titulo;
        if (i > 0) {
            p.setFont(rodape);
            p.setPen(QColor(0x55, 0x55, 0x55));
            p.drawText(QRectF(0, 0, corpo.width(), linha), Qt::AlignLeft, Titulo);
            p.drawText(QRectF(0, 0, corpo.width(), linha), Qt::AlignRight, capitulo);
            p.drawLine(QPointF(0, linha * 1.3), QPointF(corpo.width(), linha * 1.3));
            p.drawText(QRectF(0, corpo.bottom() + cabecalho - linha, corpo.width(), linha), Qt::AlignHCenter,
                       QStringLiteral("%1 / %2").arg(i + 1).arg(paginas));
        }
        p.save();
        p.translate(0, corpo.top() - i * corpo.height());
        const QRectF recorte(0, i * corpo.height(), corpo.width(), corpo.height());
        p.setClipRect(recorte);
        QAbstractTextDocumentLayout::PaintContext contexto;
        contexto.clip = recorte;
        doc.documentLayout()->draw(&p, contexto);
        p.restore();
    }
    if (!p.end() || !arquivo.commit()) {
        Erro(QStringLiteral("não foi possível escrever %1").arg(saida));
        return 1;
    }
    std::printf("%s: %d páginas\n", qPrintable(QDir::toNativeSeparators(saida)), paginas);
    return 0;
}
