/*
 * Builds a fixed-size, non-modal About window by hand: three gradient panels tile its height,
 * labels carry the contact lines and a clickable link, and the top panel paints the mark and
 * wordmark. The constructor creates every child, routes the top panel's painting to RzPanel1Paint
 * and filters the link label's mouse events, so a left-button release opens the address through
 * Dialogos. FormCreate sets the title from GetBuildInfo, which formats the version numbers with
 * TextoDaVersao.
 */
#include "Sobre.h"

#include "Dialogos.h"
#include "VersaoPrograma.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <functional>

namespace {

const QString EnderecoWeb = QStringLiteral("http://www.example.com/");
const QString TextoLink = QStringLiteral("www.example.com");

// A panel of the window: a vertical gradient from white to the button face, then whatever its
// owner paints over it.
class TPainelGradiente : public QWidget
{
public:
    using QWidget::QWidget;
    // Optional; it runs after the gradient fill, so the owner's drawing lands on top, and when it
    // is empty the panel shows only the gradient.
    std::function<void(QPainter&)> AoPintar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter pintor(this);
        // The gradient runs along y from 0 to the current height, so each row is a single colour
        // and a resized panel gets its new height on the next paint.
        QLinearGradient gradiente(0, 0, 0, height());
        gradiente.setColorAt(0, Qt::white);
        gradiente.setColorAt(1, palette().color(QPalette::Button));
        pintor.fillRect(rect(), gradiente);
        if (AoPintar) {
            AoPintar(pintor);
        }
    }
};

// The label is parented to the panel, so it is deleted with it; adjustSize after move fits the
// size to the text and keeps the position.
QLabel* CriaRotulo(QWidget* painel, const QString& nome, const QString& texto, int x, int y)
{
    auto* rotulo = new QLabel(texto, painel);
    rotulo->setObjectName(nome);
    rotulo->move(x, y);
    rotulo->adjustSize();
    return rotulo;
}

} // namespace

QString TextoDaVersao(unsigned maior, unsigned menor, unsigned release, unsigned build)
{
    QString texto = QString::number(maior);
    for (const unsigned numero : {menor, release, build}) {
        // Adding 100 before taking two characters from the third on gives 7 → "107" → "7" and 15 →
        // "115" → "5".
        texto += QLatin1Char('.') + QString::number(numero + 100).mid(2, 2);
    }
    return texto;
}

QFont FonteDeCelula(const QString& familia, int altura)
{
    QFont fonte(familia);
    fonte.setBold(true);
    fonte.setPixelSize(altura);
    const QFontMetricsF medidas(fonte);
    // The cell is measured at the requested size and the size is scaled by altura / celula: for 58
    // px with a measured cell of 66, round(58 × 58 / 66) = 51 px; qMax keeps the size at least 1,
    // and a zero cell keeps altura.
    const qreal celula = medidas.ascent() + medidas.descent();
    if (celula > 0) {
        fonte.setPixelSize(qMax(1, qRound(altura * altura / celula)));
    }
    return fonte;
}

TfrmAbout::TfrmAbout(QWidget* dono)
    : QWidget(dono, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(Largura, Altura);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(11);
    setFont(fonte);

    auto* topo = new TPainelGradiente(this);
    topo->setObjectName(QStringLiteral("RzPanel1"));
    topo->setGeometry(0, 0, Largura, 88);
    // The lambda holds this, but the panel is a child of the window and is destroyed with it, so
    // the callback cannot outlive the window.
    topo->AoPintar = [this](QPainter& pintor) { RzPanel1Paint(pintor); };
    RzPanel1 = topo;

    Panel1 = new TPainelGradiente(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Panel1 starts at 237 − 93 = 144 and Panel2 at 144 − 56 = 88, where the 88 px top panel ends,
    // so the three panels tile the height without a gap.
    Panel1->setGeometry(0, Altura - 93, Largura, 93);
    Panel2 = new TPainelGradiente(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, Panel1->y() - 56, Largura, 56);

    Label4 = CriaRotulo(Panel2, QStringLiteral("Label4"),
                        QStringLiteral("Rua das Engrenagens, 000 - Distrito Industrial - Exemplo"), 59, 13);
    Label6 = CriaRotulo(Panel2, QStringLiteral("Label6"),
                        QStringLiteral("CEP 00000-000 - Fone (00) 0000-0000"), 117, 32);

    Label1 = CriaRotulo(Panel1, QStringLiteral("Label1"), TextoLink, 144, 24);
    Label1->setCursor(Qt::PointingHandCursor);
    QFont sublinhada = Label1->font();
    sublinhada.setUnderline(true);
    Label1->setFont(sublinhada);
    QPalette azul = Label1->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(azul);
    // Sized again because CriaRotulo measured the text before the underline was set.
    Label1->adjustSize();
    // A QLabel has no click signal, so the window filters the label's mouse events itself.
    Label1->installEventFilter(this);

    Label2 = new QLabel(QStringLiteral("Balanceamento dinâmico VX520\n"
                                       "Software da equipe MEROVANT"),
                        Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Tall enough for the two lines of the window's font, plus 2 px.
    Label2->setGeometry(81, 48, 215, 2 * fontMetrics().lineSpacing() + 2);

    FormCreate();
    if (const QScreen* tela = screen()) {
        // Centres the window on the screen's available area; if there is no screen, it stays where
        // Qt puts it.
        move(tela->availableGeometry().center() - rect().center());
    }
}

void TfrmAbout::FormCreate()
{
    setWindowTitle(QStringLiteral("MEROVANT - VX520 - ") + GetBuildInfo());
}

QString TfrmAbout::GetBuildInfo()
{
    return TextoDaVersao(VersaoPrograma::Maior, VersaoPrograma::Menor, VersaoPrograma::Release, VersaoPrograma::Build);
}

void TfrmAbout::Mostra()
{
    show();
    // raise and activateWindow bring a window that is already shown, or hidden behind others, to
    // the front.
    raise();
    activateWindow();
}

void TfrmAbout::Label1Click()
{
    Dialogos().AbrirNoShell(EnderecoWeb);
}

bool TfrmAbout::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Label1 && evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        Label1Click();
        // Returning true consumes the release, so the label does not also handle it.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// The maker's mark (a rotor of four black blades inside (30, 30)-(69, 66)) and the
// wordmark over the panel's gradient, with no background behind the letters.
void TfrmAbout::RzPanel1Paint(QPainter& pintor)
{
    pintor.setRenderHint(QPainter::Antialiasing, false);
    pintor.setPen(QPen(Qt::black, 1));
    pintor.setBrush(Qt::black);
    const QPolygon marca[] = {
        QPolygon({QPoint(50, 46), QPoint(42, 31), QPoint(54, 31)}),
        QPolygon({QPoint(52, 49), QPoint(66, 40), QPoint(66, 52)}),
        QPolygon({QPoint(48, 50), QPoint(58, 65), QPoint(46, 65)}),
        QPolygon({QPoint(48, 47), QPoint(32, 56), QPoint(32, 44)}),
    };
    for (const QPolygon& parte : marca) {
        pintor.drawPolygon(parte);
    }

    const QFont fonte = FonteDeCelula(QStringLiteral("Times New Roman"), 58);
    pintor.setFont(fonte);
    pintor.setPen(palette().color(QPalette::WindowText));
    pintor.setBackgroundMode(Qt::TransparentMode);
    // drawText takes the baseline, so adding the ascent puts the top of the cell at y 19: an
    // ascent of 46 gives a baseline of 65.
    pintor.drawText(QPointF(75, 19 + QFontMetricsF(fonte).ascent()), QStringLiteral("MEROVANT"));
}
