// The main window's controls: toolbar, status bar and the two vector meters with their wiring.
#include "Main.h"

#include "AdvTrackBar.h"
#include "FluxoLayout.h"
#include "Escalas.h"
#include "ImagensPrincipal.h"
#include "NumIO.h"
#include "Painel.h"
#include "Toque.h"
#include "Vectormeter.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Big enough for a fingertip on a touch screen.
constexpr int LadoMinimoToque = 44;

// Builds a parented tool button showing icon number imagem from Imagem32. The caller adds it to a
// layout and connects its signal. Example: an empty legenda, as Opções and Relatório pass, gives
// an icon-only button that still keeps the 44×44 touch minimum.
QToolButton* CriaBotao(QWidget* pai, const QString& nome, const QString& legenda, const QString& dica,
                       int imagem, bool alterna)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(legenda);
    botao->setToolTip(dica);
    botao->setIcon(Imagem32(imagem));
    botao->setIconSize(QSize(32, 32));
    botao->setToolButtonStyle(legenda.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    // Each toggle is alone in its group: it stays down until pressed again.
    botao->setCheckable(alterna);
    botao->setAutoRaise(true);
    botao->setMinimumSize(LadoMinimoToque, LadoMinimoToque);
    return botao;
}

// Starts from the label's current font, so only the family, size and weight change. Qt tries the
// families in list order, so DejaVu Sans is used only when the first one is missing.
QFont FonteDestaque(const QFont& base)
{
    QFont fonte = base;
    fonte.setFamilies({QStringLiteral("Catriel"), QStringLiteral("DejaVu Sans")});
    fonte.setPixelSize(19);
    fonte.setBold(true);
    return fonte;
}

// Works on a copy of the label's palette, so the highlight colour changes that label alone and
// leaves the rest of the window untouched.
void PintaDestaque(QLabel* rotulo)
{
    rotulo->setFont(FonteDestaque(rotulo->font()));
    QPalette cores = rotulo->palette();
    cores.setColor(QPalette::WindowText, cores.color(QPalette::Highlight));
    rotulo->setPalette(cores);
}

} // namespace

// rztlbrMain must exist before the RPM and average panels are built, because they use it as their
// parent, and before CriaMedidores runs, which puts it into the central column.
void TfrmMain::CriaToolbar()
{
    rztlbrMain = new QWidget(this);
    rztlbrMain->setObjectName(QStringLiteral("rztlbrMain"));
    auto* fluxo = new TFluxoLayout(rztlbrMain, 2);
    fluxo->setContentsMargins(2, 2, 2, 2);

    tlbtnCalibrar = CriaBotao(rztlbrMain, QStringLiteral("tlbtnCalibrar"), QStringLiteral("Calibração"),
                              QStringLiteral("Calibração"), 3, true);
    tlbtnEscala = CriaBotao(rztlbrMain, QStringLiteral("tlbtnEscala"), QStringLiteral("Escala"),
                            QStringLiteral("Escala automática"), 10, true);
    // The scale toggle starts down; setChecked does not emit clicked, so tlbtnEscalaClick does not
    // run at startup.
    tlbtnEscala->setChecked(true);
    tlbtnValorInicial = CriaBotao(rztlbrMain, QStringLiteral("tlbtnValorInicial"), QStringLiteral("Valor Inicial"),
                                  QStringLiteral("Salvar como valor inicial"), 6, false);
    tlbtnValorFinal = CriaBotao(rztlbrMain, QStringLiteral("tlbtnValorFinal"), QStringLiteral("Valor final"),
                                QStringLiteral("Finalizar Balanceamento"), 7, false);
    PanelRPM = CriaPainelRPM();
    PanelMedia = CriaPainelMedia();
    ToolButtonOpcoes = CriaBotao(rztlbrMain, QStringLiteral("ToolButtonOpcoes"), QString(), QStringLiteral("Opções"), 8, true);
    ToolButtonRelatorio = CriaBotao(rztlbrMain, QStringLiteral("ToolButtonRelatorio"), QString(),
                                    QStringLiteral("Relatório"), 17, false);
    // The menu is parented to its button, so it is destroyed along with that button.
    PopupMenuReport = new QMenu(ToolButtonRelatorio);
    PopupMenuReport->setObjectName(QStringLiteral("PopupMenuReport"));
    QAction* novoRelatorio = PopupMenuReport->addAction(Imagem16(0), QStringLiteral("Novo Relatório"));
    QAction* novoModelo = PopupMenuReport->addAction(Imagem16(2), QStringLiteral("Novo Modelo"));
    QAction* historico = PopupMenuReport->addAction(QStringLiteral("Histórico de trabalhos"));
    historico->setObjectName(QStringLiteral("acHistorico"));
    // The desktop's icon theme is searched the first time the menu opens, not while the station starts.
    connect(PopupMenuReport, &QMenu::aboutToShow, historico, [historico] {
        if (historico->icon().isNull())
            historico->setIcon(QIcon::fromTheme(QStringLiteral("document-open-recent")));
    }, Qt::SingleShotConnection);
    ToolButtonRelatorio->setMenu(PopupMenuReport);
    // A fingertip cannot aim at a drop-down arrow: the whole button opens the menu.
    ToolButtonRelatorio->setPopupMode(QToolButton::InstantPopup);
    tlbtnSobre = CriaBotao(rztlbrMain, QStringLiteral("tlbtnSobre"), QStringLiteral("Sobre"), QStringLiteral("Sobre"), 26, false);
    tlbtnAjuda = CriaBotao(rztlbrMain, QStringLiteral("tlbtnAjuda"), QStringLiteral("Ajuda"), QStringLiteral("Ajuda"), 4, false);
    // The label starts with " O" and is widened below for its longest text.
    lblEstab = new QLabel(QStringLiteral(" O"), rztlbrMain);
    lblEstab->setObjectName(QStringLiteral("lblEstab"));
    PintaDestaque(lblEstab);
    // Room for its longest text, so the toolbar never rearranges itself while readings arrive.
    lblEstab->setMinimumWidth(lblEstab->fontMetrics().horizontalAdvance(QStringLiteral(" Estabilização OK")) + 2);

    // The order of this list is the left-to-right order in which the flow layout places the
    // controls.
    for (QWidget* w : std::initializer_list<QWidget*>{tlbtnCalibrar, tlbtnEscala, tlbtnValorInicial, tlbtnValorFinal,
                                                      PanelRPM, PanelMedia, ToolButtonOpcoes, ToolButtonRelatorio,
                                                      tlbtnSobre, tlbtnAjuda, lblEstab})
        fluxo->addWidget(w);

    connect(tlbtnCalibrar, &QToolButton::clicked, this, &TfrmMain::tlbtnCalibrarClick);
    connect(tlbtnEscala, &QToolButton::clicked, this, &TfrmMain::tlbtnEscalaClick);
    connect(tlbtnValorInicial, &QToolButton::clicked, this, &TfrmMain::tlbtnValorInicialClick);
    connect(tlbtnValorFinal, &QToolButton::clicked, this, &TfrmMain::tlbtnValorFinalClick);
    connect(ToolButtonOpcoes, &QToolButton::clicked, this, &TfrmMain::ToolButtonOpcoesClick);
    connect(novoRelatorio, &QAction::triggered, this, &TfrmMain::NovoRelatorio);
    connect(novoModelo, &QAction::triggered, this, &TfrmMain::NovoModelo);
    connect(historico, &QAction::triggered, this, &TfrmMain::HistoricoClicado);
    connect(tlbtnSobre, &QToolButton::clicked, this, &TfrmMain::SobreClicado);
    connect(tlbtnAjuda, &QToolButton::clicked, this, &TfrmMain::tlbtnAjudaClick);
}

// Stacks the speed label over the track bar, whose maximum of 20000 matches the widest text
// reserved on the label.
QWidget* TfrmMain::CriaPainelRPM()
{
    auto* painel = new QWidget(rztlbrMain);
    painel->setObjectName(QStringLiteral("PanelRPM"));
    auto* coluna = new QVBoxLayout(painel);
    coluna->setContentsMargins(6, 0, 6, 0);
    coluna->setSpacing(0);
    LabelRotacaoMain = new QLabel(QStringLiteral("0 RPM"), painel);
    LabelRotacaoMain->setObjectName(QStringLiteral("LabelRotacaoMain"));
    LabelRotacaoMain->setAlignment(Qt::AlignCenter);
    PintaDestaque(LabelRotacaoMain);
    // Wide enough for "20000 RPM", so the toolbar does not move while the speed changes.
    LabelRotacaoMain->setMinimumWidth(LabelRotacaoMain->fontMetrics().horizontalAdvance(QStringLiteral("00000 RPM")) + 4);
    AdvTrackBar = new TAdvTrackBar(painel);
    AdvTrackBar->setObjectName(QStringLiteral("AdvTrackBar"));
    AdvTrackBar->SetMax(20000);
    AdvTrackBar->SetPointerShape(TPonteiroRotacao::tsTriangleLeft);
    coluna->addWidget(LabelRotacaoMain);
    coluna->addWidget(AdvTrackBar);
    return painel;
}

// Sets out, in one row, the re-measure button, the running-average label and the list that chooses
// how many readings are averaged.
QWidget* TfrmMain::CriaPainelMedia()
{
    auto* painel = new QWidget(rztlbrMain);
    painel->setObjectName(QStringLiteral("PanelMedia"));
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(4, 0, 4, 0);
    ToolButtonRefazMedia = CriaBotao(painel, QStringLiteral("ToolButtonRefazMedia"), QString(),
                                     QStringLiteral("Refazer Medidas"), 27, false);
    lblMedia = new QLabel(QStringLiteral("Média:"), painel);
    lblMedia->setObjectName(QStringLiteral("lblMedia"));
    // Room for "Media 10/10", so the list does not jump while an average builds up.
    lblMedia->setMinimumWidth(lblMedia->fontMetrics().horizontalAdvance(QStringLiteral("Media 10/10")) + 4);
    cmbxMedia = new QComboBox(painel);
    cmbxMedia->setObjectName(QStringLiteral("cmbxMedia"));
    cmbxMedia->setToolTip(QStringLiteral("Selecione o número de médias"));
    // Filling an empty combo box makes its first item current, so that is the count selected until
    // it is changed elsewhere.
    cmbxMedia->addItems(TextosDeMedias());
    cmbxMedia->setMinimumHeight(LadoMinimoToque - 8);
    ListaParaToque(cmbxMedia);
    linha->addWidget(ToolButtonRefazMedia);
    linha->addWidget(lblMedia);
    linha->addWidget(cmbxMedia);
    // Only the re-measure button is connected here; no handler is attached to the list's selection
    // in this method.
    connect(ToolButtonRefazMedia, &QToolButton::clicked, this, &TfrmMain::ToolButtonRefazMediaClick);
    return painel;
}

// Normal status-bar widgets are hidden by temporary messages, but permanent widgets are not, so
// the pending-history count stays visible on the right while messages come and go.
void TfrmMain::CriaBarraDeStatus()
{
    auto* barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("stsbrMain"));
    barra->setSizeGripEnabled(false);
    setStatusBar(barra);
    // The lambda takes a reference to the member pointer, so each call fills in that field of the
    // window.
    const auto pane = [barra](QLabel*& rotulo, const QString& nome) {
        rotulo = new QLabel(barra);
        rotulo->setObjectName(nome);
        rotulo->setContentsMargins(4, 2, 8, 2);
        barra->addWidget(rotulo);
    };
    pane(pnSerialPort, QStringLiteral("pnSerialPort"));
    pane(pnFilePath, QStringLiteral("pnFilePath"));
    pane(StatusPaneMess, QStringLiteral("StatusPaneMess"));
    pane(RzStatusCalibra, QStringLiteral("RzStatusCalibra"));
    pnHistorico = new QLabel(barra);
    pnHistorico->setObjectName(QStringLiteral("pnHistorico"));
    pnHistorico->setContentsMargins(4, 2, 8, 2);
    // Stays hidden until MostraPendentesHistorico receives a positive count.
    pnHistorico->hide();
    barra->addPermanentWidget(pnHistorico);
}

// Example: quantos = 3 shows "Histórico: 3 registros a enviar"; 1 takes the singular text. For 0,
// the text is still rewritten but the pane is hidden.
void TfrmMain::MostraPendentesHistorico(qint64 quantos)
{
    // Nothing to say while the plant server has every record.
    pnHistorico->setVisible(quantos > 0);
    pnHistorico->setText(quantos == 1 ? QStringLiteral("Histórico: 1 registro a enviar")
                                      : QStringLiteral("Histórico: %1 registros a enviar").arg(quantos));
    pnHistorico->setToolTip(QStringLiteral("Registros do histórico de trabalhos guardados na estação que o servidor da "
                                           "fábrica ainda não recebeu; são enviados assim que ele responder."));
}

// Must run after CriaToolbar, because it inserts rztlbrMain into the column; the plane panels are
// built here and also need the toolbar already in place.
void TfrmMain::CriaMedidores()
{
    // The toolbar sits over the client area in one column, so a toolbar that wraps into two rows
    // on a narrow window pushes the meters down instead of covering them.
    auto* centro = new QWidget(this);
    auto* coluna = new QVBoxLayout(centro);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(rztlbrMain);
    auto* linha = new QFrame(centro);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    coluna->addWidget(linha);
    pnlClient = new QWidget(centro);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    // pnlClient's events go to this window's eventFilter. The two plane panels are placed inside
    // pnlClient without a layout, so no layout sizes them here.
    pnlClient->installEventFilter(this);
    // Stretch 1 gives pnlClient all the spare height, while the toolbar and the separator keep
    // their size hints.
    coluna->addWidget(pnlClient, 1);
    setCentralWidget(centro);
    pnlPlano1 = new QWidget(pnlClient);
    pnlPlano1->setObjectName(QStringLiteral("pnlPlano1"));
    pnlPlano2 = new QWidget(pnlClient);
    pnlPlano2->setObjectName(QStringLiteral("pnlPlano2"));
    // Plane 1 goes to pnlPlano1 and FVectormeter[0]; plane 2 goes to pnlPlano2 and
    // FVectormeter[1].
    for (int plano = 1; plano <= 2; ++plano) {
        QWidget* painel = plano == 1 ? pnlPlano1 : pnlPlano2;
        auto* medidor = new TVectormeter(painel);
        medidor->setObjectName(QStringLiteral("Vectormeter%1").arg(plano));
        auto* enche = new QVBoxLayout(painel);
        enche->setContentsMargins(0, 0, 0, 0);
        enche->addWidget(medidor);
        FVectormeter[plano - 1] = medidor;
        // Configured after it is stored, with the plane number each handler needs.
        ConfiguraMedidor(*medidor, plano);
    }
}

// The handlers are shared by both meters; each lambda captures plano, so the shared handler knows
// which meter was touched.
void TfrmMain::ConfiguraMedidor(TVectormeter& m, int plano)
{
    m.ButtonRight()->setEnabled(true);
    m.ButtonDown()->setEnabled(true);
    // The meter's own plane panel is hidden, and the plane is named through the PanelInfo1 caption
    // set below instead.
    m.PanelPlano()->hide();
    // On the station's small screens the dial's labels must not hide under the buttons and panels.
    m.SetRotulosLivres(true);
    m.ButtonArc()->setToolTip(QStringLiteral("Arco / Graus"));
    m.ButtonRight()->setToolTip(QStringLiteral("Raio de Correção"));
    m.ButtonInvertAngle()->setToolTip(QStringLiteral("Adicionar Massa"));
    m.ButtonMassDivider()->setToolTip(QStringLiteral("Divisão de Massa"));
    m.ButtonDown()->setToolTip(QStringLiteral("Peso padrão"));
    // The new slider value is discarded; the handler receives only the plane number.
    connect(m.TrackScale(), &QSlider::valueChanged, this, [this, plano] { Vectormeter1TrackScaleChange(plano); });
    for (TNumIO* campo : {m.EditAmplitude(), m.EditFase()}) {
        campo->setToolTip(QStringLiteral("Pressione Enter para atualizar"));
        // Both the amplitude and phase fields of both planes feed one key handler, with no plane
        // number passed.
        connect(campo, &TNumIO::OnKeyPress, this, &TfrmMain::VectorKeyPress);
        // A touch on the field selects its text, so the next number typed replaces it. Deferred:
        // the press that gave the focus would clear a selection made at once.
        connect(campo, &TNumIO::OnEnter, campo, [campo] { QTimer::singleShot(0, campo, &QLineEdit::selectAll); });
    }
    // Sets the caption "Plano 1" or "Plano 2", which TMedidorJanela::SetPanelInfo1 later
    // overwrites with its own text.
    m.PanelInfo1()->SetCaption(QStringLiteral("Plano %1").arg(plano));
    connect(m.ButtonArc(), &QToolButton::clicked, this, [this, plano] { ArcClick(plano); });
    connect(m.ButtonInvertAngle(), &QToolButton::clicked, this, [this, plano] { InvertAngleClick(plano); });
    connect(m.ButtonMassDivider(), &QToolButton::clicked, this, [this, plano] { MassDividerClick(plano); });
    connect(m.ButtonRight(), &QToolButton::clicked, this, [this, plano] { RightClick(plano); });
    // The standard-weight button is enabled and connected here even though it starts hidden.
    connect(m.ButtonDown(), &QToolButton::clicked, this, [this, plano] { PesoPadraoClick(plano); });
    // Shown by the options window when standard weights are used.
    m.ButtonDown()->hide();
}
