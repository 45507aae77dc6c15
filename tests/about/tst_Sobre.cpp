#include "DialogosTeste.h"
#include "Sobre.h"
#include "TesteBase.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

// The About window: the version text of its title, its fixed layout, the link and the wordmark.
class TstSobre : public TTesteBase
{
    Q_OBJECT

private slots:
    void textoDaVersao_data();
    void textoDaVersao();
    void tituloSegueAVersaoDoProjeto();
    void janelaDeTamanhoFixo();
    void linkAbreOEnderecoWeb();
    void fonteDaMarca();
    void marcaDesenhada();
};

namespace {

int PixelsEscuros(const QImage& imagem, const QRect& area)
{
    int escuros = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            escuros += qGray(imagem.pixel(x, y)) < 64 ? 1 : 0;
        }
    }
    return escuros;
}

} // namespace

void TstSobre::textoDaVersao_data()
{
    QTest::addColumn<QList<unsigned>>("numeros");
    QTest::addColumn<QString>("texto");
    QTest::newRow("1.5.9.0") << QList<unsigned>{1, 5, 9, 0} << QStringLiteral("1.5.9.0");
    QTest::newRow("2.10.3.0: the last digit") << QList<unsigned>{2, 10, 3, 0} << QStringLiteral("2.0.3.0");
    QTest::newRow("a minor number of 12 gives 2") << QList<unsigned>{1, 12, 0, 0} << QStringLiteral("1.2.0.0");
    QTest::newRow("the major number whole") << QList<unsigned>{12, 0, 7, 899} << QStringLiteral("12.0.7.9");
    QTest::newRow("from 900 on, two characters") << QList<unsigned>{1, 900, 1234, 65535}
                                                  << QStringLiteral("1.00.34.63");
}

void TstSobre::textoDaVersao()
{
    QFETCH(QList<unsigned>, numeros);
    QFETCH(QString, texto);
    QCOMPARE(TextoDaVersao(numeros[0], numeros[1], numeros[2], numeros[3]), texto);
}

void TstSobre::tituloSegueAVersaoDoProjeto()
{
    const QStringList numeros = QStringLiteral(VX520_VERSAO_PROJETO).split(QLatin1Char('.'));
    QCOMPARE(numeros.size(), 4);
    const QString esperada =
        TextoDaVersao(numeros[0].toUInt(), numeros[1].toUInt(), numeros[2].toUInt(), numeros[3].toUInt());
    TfrmAbout sobre;
    QCOMPARE(TfrmAbout::GetBuildInfo(), esperada);
    QCOMPARE(sobre.windowTitle(), QStringLiteral("MEROVANT - VX520 - ") + esperada);
}

void TstSobre::janelaDeTamanhoFixo()
{
    TfrmAbout sobre;
    QCOMPARE(sobre.size(), QSize(379, 237));
    QCOMPARE(sobre.minimumSize(), sobre.maximumSize());
    QVERIFY(!(sobre.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
    QVERIFY(sobre.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(sobre.RzPanel1->geometry(), QRect(0, 0, 379, 88));
    QCOMPARE(sobre.Panel2->geometry(), QRect(0, 88, 379, 56));
    QCOMPARE(sobre.Panel1->geometry(), QRect(0, 144, 379, 93));
    QCOMPARE(sobre.Label4->pos(), QPoint(59, 13));
    QCOMPARE(sobre.Label6->pos(), QPoint(117, 32));
    QCOMPARE(sobre.Label1->pos(), QPoint(144, 24));
    QCOMPARE(sobre.Label2->geometry().topLeft(), QPoint(81, 48));
    QCOMPARE(sobre.Label2->width(), 215);
    // Every text fits inside its panel, the two lines of Label2 inside its width.
    for (QLabel* rotulo : {sobre.Label1, sobre.Label2, sobre.Label4, sobre.Label6}) {
        QVERIFY2(rotulo->parentWidget()->rect().contains(QRect(rotulo->pos(), rotulo->sizeHint())),
                 qPrintable(rotulo->objectName()));
    }
    QVERIFY(sobre.Label2->sizeHint().width() <= 215);
    QVERIFY(sobre.Label2->sizeHint().height() <= sobre.Label2->height());
}

void TstSobre::linkAbreOEnderecoWeb()
{
    TDialogosTeste dialogos;
    dialogos.ResultadoShell = false;
    TfrmAbout sobre;
    QCOMPARE(sobre.Label1->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(sobre.Label1->font().underline());
    QCOMPARE(sobre.Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));

    QTest::mouseClick(sobre.Label1, Qt::LeftButton);
    const auto chamadas = dialogos.ChamadasDo(TDialogosTeste::TTipo::Shell);
    QCOMPARE(chamadas.size(), 1);
    QVERIFY(chamadas[0].Texto.startsWith(QStringLiteral("http://")));
    // Fictitious contact data only: the maker's site is on a domain reserved for examples.
    QVERIFY(chamadas[0].Texto.contains(QStringLiteral("example.com")));
    QVERIFY(chamadas[0].Texto.contains(sobre.Label1->text()));
    // A refusal of the shell shows nothing.
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Mensagem).size(), 0);
}

// The wordmark's cell is 58 pixels tall; with the metric-compatible serif installed (scripts/setup
// installs it) "Times New Roman" resolves to it, so the mark takes the width it was laid out for.
void TstSobre::fonteDaMarca()
{
    const QFont fonte = FonteDeCelula(QStringLiteral("Times New Roman"), 58);
    QVERIFY(fonte.bold());
    QVERIFY(qAbs(QFontMetrics(fonte).height() - 58) <= 1);
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Serif"))) {
        QSKIP("Liberation Serif (fonts-liberation) is not installed");
    }
    QCOMPARE(QFontInfo(fonte).family(), QStringLiteral("Liberation Serif"));
}

// The window as a person sees it, saved for looking at; the logo mark and the wordmark's letters
// are dark pixels over the light gradient, the link is blue.
void TstSobre::marcaDesenhada()
{
    TfrmAbout sobre;
    sobre.Mostra();
    QVERIFY(QTest::qWaitForWindowExposed(&sobre));
    const QImage imagem = sobre.grab().toImage();
    QVERIFY(imagem.save(QDir(TesteBase::PastaDeSaida(QStringLiteral("about"))).filePath(QStringLiteral("sobre.png"))));

    QVERIFY(PixelsEscuros(imagem, QRect(QPoint(30, 30), QPoint(69, 66))) > 250);
    QCOMPARE(PixelsEscuros(imagem, QRect(QPoint(2, 2), QPoint(25, 80))), 0);
    const QRect palavra(75, 19, 379 - 75, 58);
    QVERIFY(PixelsEscuros(imagem, palavra) > 1500);
    // The letters have no background: above the text the gradient shows.
    QCOMPARE(PixelsEscuros(imagem, QRect(75, 2, 300, 10)), 0);

    const QRect link(sobre.Panel1->mapTo(&sobre, sobre.Label1->geometry().topLeft()), sobre.Label1->size());
    int azuis = 0;
    for (int y = link.top(); y <= link.bottom(); ++y) {
        for (int x = link.left(); x <= link.right(); ++x) {
            const QColor cor = imagem.pixelColor(x, y);
            azuis += (cor.blue() > 150 && cor.red() < 100 && cor.green() < 100) ? 1 : 0;
        }
    }
    QVERIFY(azuis > 50);
}

VX520_TEST_MAIN(TstSobre)
#include "tst_Sobre.moc"
