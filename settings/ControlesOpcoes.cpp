/*
 * Builds the options window's two custom controls: a colour button whose drop-down offers a grid
 * of swatches, and a port list that runs a callback before it opens. TColorEdit keeps its value in
 * FCor. SetCor changes it quietly and redraws the button face. EscolheCor, reached from a swatch
 * click, also emits Alterada. The swatch grid is built on the menu's first aboutToShow and is
 * attached to the menu as a single QWidgetAction. TComboPortas calls AoAbrir, when it is set, just
 * before the standard popup, so the entries can be refilled first.
 */
#include "ControlesOpcoes.h"

#include "Cores.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace {

constexpr int ColunasDaGrade = 5;
constexpr int LadoAmostra = 36; // a fingertip's width

// Fills the rectangle with the colour and outlines it in black one pixel wide. The rectangle is
// shrunk by one on the right and bottom so the outline stays inside the pixmap; for a 36x36 swatch
// the border runs over pixels 0 to 35.
QIcon Amostra(TCor cor, QSize tamanho)
{
    QPixmap figura(tamanho);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(CorParaQColor(cor));
    p.drawRect(QRect(QPoint(0, 0), tamanho).adjusted(0, 0, -1, -1));
    return QIcon(figura);
}

} // namespace

const QList<TCor>& TColorEdit::Paleta()
{
    // Twenty-five entries fill the five-column grid in exactly five rows. The static list is built
    // on the first call and shared afterwards.
    static const QList<TCor> paleta{
        CorFaceDeBotao, 0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF,
        0x0000FF,       0x000080, 0x0080FF, 0x00FFFF, 0x008080,
        0x00FF00,       0x008000, 0x808000, 0xFFFF00, 0x800000,
        0xFF0000,       0x800080, 0xFF00FF, 0xC0DCC0, 0xF0CAA6,
        0xF0FBFF,       0xA4A0A0, 0x4080FF, 0x80FF80, 0xFF8080,
    };
    return paleta;
}

TColorEdit::TColorEdit(QWidget* parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The grid is made the first time it drops down: the options window holds ten of these, and
    // their 250 swatches would otherwise be made while the station starts.
    auto* menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Only the first showing builds the grid, because the added action leaves the menu
        // non-empty from then on.
        if (menu->actions().isEmpty())
            CriaGrade(menu);
    });
    setMenu(menu);
    AtualizaAparencia();
}

void TColorEdit::CriaGrade(QMenu* menu)
{
    auto* grade = new QWidget(menu);
    auto* layout = new QGridLayout(grade);
    layout->setSpacing(4);
    const QList<TCor>& paleta = Paleta();
    for (int i = 0; i < paleta.size(); ++i) {
        const TCor cor = paleta.at(i);
        auto* botao = new QToolButton(grade);
        botao->setIcon(Amostra(cor, QSize(LadoAmostra, LadoAmostra)));
        botao->setIconSize(QSize(LadoAmostra, LadoAmostra));
        botao->setAutoRaise(true);
        botao->setToolTip(cor == CorFaceDeBotao ? QStringLiteral("Cor do sistema") : QString());
        // Hiding the menu first closes the drop-down before the change is reported.
        connect(botao, &QToolButton::clicked, this, [this, menu, cor] {
            menu->hide();
            EscolheCor(cor);
        });
        // Row and column come from the index; swatch 7 goes to row 1, column 2.
        layout->addWidget(botao, i / ColunasDaGrade, i % ColunasDaGrade);
    }
    auto* acao = new QWidgetAction(menu);
    acao->setDefaultWidget(grade);
    menu->addAction(acao);
}

void TColorEdit::SetCor(TCor cor)
{
    // An unchanged colour skips the redraw.
    if (cor == FCor)
        return;
    FCor = cor;
    AtualizaAparencia();
}

void TColorEdit::EscolheCor(TCor cor)
{
    // Choosing the current colour again emits nothing, so listeners only hear of real changes.
    if (cor == FCor)
        return;
    SetCor(cor);
    emit Alterada(cor);
}

void TColorEdit::AtualizaAparencia()
{
    const QSize tamanho(72, 22);
    setIconSize(tamanho);
    setIcon(Amostra(FCor, tamanho));
}

void TComboPortas::showPopup()
{
    if (AoAbrir)
        AoAbrir();
    QComboBox::showPopup();
}
