/*
 * Runs the two-plane calibration window: it builds the pages and controls, then keeps them in step
 * with the values held by a TCalibracao that does the calculation. Any edit of a control calls
 * LeControles, which copies every control into those values. MostraValores copies the values back
 * into the controls and raises FMostrando meanwhile, so the change signals it sets off write
 * nothing back. The constructor chains hooks on the main window's operation so that fields written
 * by the logic appear here as they arrive. Closing the window asks the logic first and may be
 * refused.
 */
#include "uCalibra.h"

#include "AdvTrackBar.h"
#include "ArquivoIni.h"
#include "Dialogos.h"
#include "Janelas.h"
#include "Main.h"
#include "NumIO.h"
#include "Vectormeter.h"
#include "uOpcoes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A radio button of a group set on or off on its own: a calibration file can leave a group
// without a selection.
void MarcaRadio(QRadioButton* r, bool marcado)
{
    // Precondition: the button belongs to a group. An exclusive group ignores unchecking its
    // checked button, so exclusivity is lifted while the state is set, which lets every button of
    // the group end up off.
    QButtonGroup* grupo = r->group();
    grupo->setExclusive(false);
    r->setChecked(marcado);
    grupo->setExclusive(true);
}

} // namespace

// CustomizeWindowHint drops the default decorations, so the window gets only a title bar, a system
// menu and a close button, with no minimize or maximize.
TfrmCalibra::TfrmCalibra(TJanelas& janelas, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , FJanelas(janelas)
    , FPrincipal(*janelas.Principal)
    , FOpcoes(*janelas.Opcoes)
{
    // Other windows reach this one through this pointer; the destructor sets it back to null.
    janelas.Calibracao = this;
    // The logic writes the reading intake's means into its values; the main window keeps its own
    // hooks, through which the fields of this window are then shown as they arrive.
    TOperacao& operacao = FPrincipal.Operacao();
    // The hooks TCalibracao's constructor leaves on the operation are kept as the core's, and the
    // main window's are put back. The main window's calibration callbacks then chain the two.
    const auto escreverPrincipal = operacao.AoEscreverCampo;
    const auto liberarPrincipal = operacao.AoLiberarLer;
    FCalibracao = std::make_unique<TCalibracao>(operacao);
    const auto escreverNucleo = operacao.AoEscreverCampo;
    const auto liberarNucleo = operacao.AoLiberarLer;
    operacao.AoEscreverCampo = escreverPrincipal;
    operacao.AoLiberarLer = liberarPrincipal;
    // The core hook comes first because CampoEscrito reads the value it has just stored in
    // Valores.
    FPrincipal.EscreverCampoCalibracao = [this, escreverNucleo](const QString& campo, const QString& texto) {
        escreverNucleo(campo, texto);
        CampoEscrito(campo);
    };
    // Likewise LerLiberado copies the read button's state after the core has updated it.
    FPrincipal.LiberarLer = [this, liberarNucleo] {
        liberarNucleo();
        LerLiberado();
    };
    // Must run after FCalibracao exists, since FormCreate sets its callbacks and shows its values.
    FormCreate();
}

// Callbacks that capture this are cleared first, so the main and options windows cannot call into
// a destroyed window.
TfrmCalibra::~TfrmCalibra()
{
    FPrincipal.EscreverCampoCalibracao = nullptr;
    FPrincipal.LiberarLer = nullptr;
    FOpcoes.AoResidualInicial = nullptr;
    FOpcoes.AoDigitarValores = nullptr;
    FOpcoes.AoUsarPesoPadrao = nullptr;
    // The hooks in place now are the main window's; they are saved and set again after the
    // TCalibracao is destroyed.
    TOperacao& operacao = FPrincipal.Operacao();
    const auto escrever = operacao.AoEscreverCampo;
    const auto liberar = operacao.AoLiberarLer;
    FCalibracao.reset();
    operacao.AoEscreverCampo = escrever;
    operacao.AoLiberarLer = liberar;
    FJanelas.Calibracao = nullptr;
}

void TfrmCalibra::FormCreate()
{
    setWindowTitle(QStringLiteral("Calibração 2 Planos"));
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* divisor = new QSplitter(this);
    divisor->addWidget(CriaPainelEsquerdo());
    PageCalibra = new QTabWidget(divisor);
    // On the tab bar alone: a style sheet over the pages would restyle every control they hold.
    PageCalibra->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 30px; padding: 2px 10px; }"
                                                        "QTabBar::tab:selected { font-weight: bold; }"));
    // Tab order must match TPaginaCalibra, because Pagina is cast to and from currentIndex: index
    // 3 is "Sem Massa", 4 and 5 are the two trial-mass pages.
    PageCalibra->addTab(CriaPaginaCliente(), QStringLiteral("Cliente"));
    PageCalibra->addTab(CriaPaginaISO(), QStringLiteral("&ISO 1940"));
    PageCalibra->setTabToolTip(1, QStringLiteral("Cálculo de qualidade de balanceamento"));
    PageCalibra->addTab(CriaPaginaRI(), QStringLiteral("Residual Inicial"));
    PageCalibra->addTab(CriaPaginaSemMassa(), QStringLiteral("&Sem Massa"));
    PageCalibra->setTabToolTip(3, QStringLiteral("Medir a peça sem massa de teste"));
    PageCalibra->addTab(CriaPaginaMassa(1), QStringLiteral("Massa no Plano &1"));
    PageCalibra->setTabToolTip(4, QStringLiteral("Adicionar massa de teste ao plano 1"));
    PageCalibra->addTab(CriaPaginaMassa(2), QStringLiteral("Massa no Plano &2"));
    // The client tab is hidden, not removed, so it still holds index 0 and the other indices stay
    // aligned.
    PageCalibra->setTabVisible(0, false);
    divisor->addWidget(PageCalibra);
    divisor->setStretchFactor(1, 1);
    auto* barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("StatusBarCalibra"));
    barra->setSizeGripEnabled(false);
    StatusPaneCalibra = new QLabel(barra);
    barra->addWidget(StatusPaneCalibra, 1);
    raiz->addWidget(divisor, 1);
    raiz->addWidget(barra);
    setFixedSize(874, 468);

    // Decimal grades are offered with the locale's separator, so a chosen grade reads like a typed
    // one: with a comma locale the combo holds "6,3" rather than "6.3".
    VX520Format = FormatoLocal();
    ComboBoxISO->addItems({QStringLiteral("4000"), QStringLiteral("250"), QStringLiteral("40")});
    if (VX520Format.DecimalSeparator == u',')
        ComboBoxISO->addItems({QStringLiteral("6,3"), QStringLiteral("2,5"), QStringLiteral("1,0"), QStringLiteral("0,4")});
    else
        ComboBoxISO->addItems({QStringLiteral("6.3"), QStringLiteral("2.5"), QStringLiteral("1.0"), QStringLiteral("0.4")});

    // Only fields registered by this point are connected, so this stays after the page builders.
    for (TNumIO* campo : std::as_const(FCampos))
        connect(campo, &TNumIO::OnChange, this, &TfrmCalibra::ControleAlterado);
    // Names are built per plane: p = 2 gives "NumIORaioM2", "NumIODiv2" and "NumIOGramas2".
    for (const int p : {1, 2}) {
        const QString n = QString::number(p);
        connect(NumIO(QStringLiteral("NumIORaioM") + n), &TNumIO::OnChange, this, &TfrmCalibra::SugerePeso);
        connect(NumIO(QStringLiteral("NumIODiv") + n), &TNumIO::OnChange, this, [this, p] { NumIODivChange(p); });
        connect(NumIO(QStringLiteral("NumIODiv") + n), &TNumIO::OnExit, this, [this, p] { NumIODivExit(p); });
        connect(NumIO(QStringLiteral("NumIOGramas") + n), &TNumIO::OnChange, this, [this, p] { NumIOGramasChange(p); });
    }
    connect(NumIO(QStringLiteral("NumIOPesoPadrao")), &TNumIO::OnChange, this, &TfrmCalibra::NumIOPesoPadraoChange);
    // toggled fires for the button that turns off as well as the one that turns on, so one click
    // runs the handler twice.
    for (QRadioButton* r : {RadioButtonIso, RadioButtonGramas, RadioButtonGmm, RadioButtonDoisPlanos,
                            RadioButtonUmPlano, RadioButtonMancal1, RadioButtonMancal2})
        connect(r, &QRadioButton::toggled, this, &TfrmCalibra::RadioButtonUmPlanoClick);
    connect(CheckBoxmg, &QCheckBox::clicked, this, &TfrmCalibra::CheckBoxmgClick);
    connect(ComboBoxISO, &QComboBox::currentTextChanged, this, &TfrmCalibra::ControleAlterado);
    for (QLineEdit* e : {lbledtCliente, lbledtPeca, lbledtOperador})
        connect(e, &QLineEdit::textChanged, this, &TfrmCalibra::ControleAlterado);
    for (QLineEdit* e : CamposExtras)
        connect(e, &QLineEdit::textChanged, this, &TfrmCalibra::ControleAlterado);
    // Qt calls slots in connection order, so the length limit applies before ControleAlterado
    // copies the text.
    connect(mmObs, &QPlainTextEdit::textChanged, this, &TfrmCalibra::LimitaObs);
    connect(mmObs, &QPlainTextEdit::textChanged, this, &TfrmCalibra::ControleAlterado);
    connect(PageCalibra, &QTabWidget::currentChanged, this, &TfrmCalibra::PageCalibraChange);
    connect(SpeedButtonLer, &QPushButton::clicked, this, &TfrmCalibra::SpeedButtonLerClick);
    connect(ButtonFim2Planos, &QPushButton::clicked, this, &TfrmCalibra::FimCalibraClick);
    connect(tlbtnSimetria, &QToolButton::clicked, this, &TfrmCalibra::tlbtnSimetriaClick);
    connect(ButtonAbreCal, &QToolButton::clicked, this, &TfrmCalibra::ButtonAbreCalClick);
    connect(ButtonSalvaCal, &QToolButton::clicked, this, &TfrmCalibra::ButtonSalvaCalClick);

    // Keyboard preview: the window sees every key before the control that has the focus.
    installEventFilter(this);
    // Only widgets existing now get the filter; a widget created later would not be previewed.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Registered after the controls exist, because the options window may call them as soon as its
    // boxes change.
    FOpcoes.AoResidualInicial = [this](bool marcado) { CheckBoxRIClick(marcado); };
    FOpcoes.AoDigitarValores = [this](bool marcado) { CheckBoxManualClick(marcado); };
    FOpcoes.AoUsarPesoPadrao = [this](bool marcado) { chckbxPesoPadraoClick(marcado); };
    FCalibracao->AoDefinirEscala = [this](bool automatica) { DefineEscala(automatica); };
    FCalibracao->AoFechar = [this] { FechaAoFinalizar(); };
    // Initial values are shown before the options' manual-entry state and the plane selection are
    // applied to the controls.
    MostraValores();
    // The options window's own handler: besides this window's reading fields and read button it
    // sets the meters' manual-entry panels, which must not take typed vectors unless asked for.
    FOpcoes.CheckBoxManualClick();
    RadioButtonUmPlanoClick();
    AplicaConfiguracoes();
}

void TfrmCalibra::AplicaConfiguracoes()
{
    // The saved ISO grade goes into Valores before MostraValores, so the combo shows it.
    const TConfigCalibracao config = LeConfigCalibracao(AbreConfiguracoes());
    FCalibracao->Valores.ComboBoxISO = config.ISO;
    MostraValores();
    FOpcoes.AplicaConfigCalibracao(config);
    chckbxPesoPadraoClick(FOpcoes.UsarPesoPadrao());
}

// Controls are read first, so the values returned match what is on screen.
const TValoresCalibracao& TfrmCalibra::Valores()
{
    LeControles();
    return FCalibracao->Valores;
}

void TfrmCalibra::LeControles()
{
    // While MostraValores is filling the controls, their change signals would copy half-shown
    // state back.
    if (FMostrando)
        return;
    TValoresCalibracao& v = FCalibracao->Valores;
    // Only fields whose key Valores.Campo knows are copied; an unknown key gives null and is
    // skipped.
    for (auto it = FCampos.cbegin(); it != FCampos.cend(); ++it)
        if (QString* texto = v.Campo(it.key()))
            *texto = it.value()->text();
    v.ComboBoxISO = ComboBoxISO->currentText();
    v.RadioButtonIso = RadioButtonIso->isChecked();
    v.RadioButtonGramas = RadioButtonGramas->isChecked();
    v.RadioButtonGmm = RadioButtonGmm->isChecked();
    v.CheckBoxmg = CheckBoxmg->isChecked();
    v.RadioButtonDoisPlanos = RadioButtonDoisPlanos->isChecked();
    v.RadioButtonUmPlano = RadioButtonUmPlano->isChecked();
    v.RadioButtonMancal1 = RadioButtonMancal1->isChecked();
    v.RadioButtonMancal2 = RadioButtonMancal2->isChecked();
    v.SpeedButtonLerEnabled = SpeedButtonLer->isEnabled();
    v.SpeedButtonLerDown = SpeedButtonLer->isChecked();
    v.SpeedButtonLerCaption = SpeedButtonLer->text();
    v.SpeedButtonLerHint = SpeedButtonLer->toolTip();
    v.Pagina = static_cast<TPaginaCalibra>(PageCalibra->currentIndex());
    v.lbledtCliente = lbledtCliente->text();
    v.lbledtPeca = lbledtPeca->text();
    v.lbledtOperador = lbledtOperador->text();
    v.mmObs = mmObs->toPlainText();
    v.FiguraRotor = FiguraRotor;
    // Eight extra fields and titles, paired by index.
    for (int i = 0; i < 8; ++i) {
        v.CamposExtrasTexto[i] = CamposExtras[i]->text();
        v.CamposExtrasTitulo[i] = RotulosExtras[i]->text();
    }
}

void TfrmCalibra::MostraValores()
{
    const TValoresCalibracao& v = FCalibracao->Valores;
    FMostrando = true;
    // Text is set only when it differs, so unchanged fields raise no change signal.
    for (auto it = FCampos.cbegin(); it != FCampos.cend(); ++it)
        if (const QString* texto = v.Campo(it.key()); texto && it.value()->text() != *texto)
            it.value()->setText(*texto);
    if (ComboBoxISO->currentText() != v.ComboBoxISO)
        ComboBoxISO->setEditText(v.ComboBoxISO);
    MarcaRadio(RadioButtonIso, v.RadioButtonIso);
    MarcaRadio(RadioButtonGramas, v.RadioButtonGramas);
    MarcaRadio(RadioButtonGmm, v.RadioButtonGmm);
    CheckBoxmg->setChecked(v.CheckBoxmg);
    MarcaRadio(RadioButtonDoisPlanos, v.RadioButtonDoisPlanos);
    MarcaRadio(RadioButtonUmPlano, v.RadioButtonUmPlano);
    MarcaRadio(RadioButtonMancal1, v.RadioButtonMancal1);
    MarcaRadio(RadioButtonMancal2, v.RadioButtonMancal2);
    SpeedButtonLer->setEnabled(v.SpeedButtonLerEnabled);
    SpeedButtonLer->setChecked(v.SpeedButtonLerDown);
    SpeedButtonLer->setText(v.SpeedButtonLerCaption);
    SpeedButtonLer->setToolTip(v.SpeedButtonLerHint);
    PageCalibra->setCurrentIndex(static_cast<int>(v.Pagina));
    lbledtCliente->setText(v.lbledtCliente);
    lbledtPeca->setText(v.lbledtPeca);
    lbledtOperador->setText(v.lbledtOperador);
    if (mmObs->toPlainText() != v.mmObs)
        mmObs->setPlainText(v.mmObs);
    // The length is taken after showing, from the control itself.
    FTamanhoObs = static_cast<int>(mmObs->toPlainText().size());
    FiguraRotor = v.FiguraRotor;
    for (int i = 0; i < 8; ++i) {
        CamposExtras[i]->setText(v.CamposExtrasTexto[i]);
        RotulosExtras[i]->setText(v.CamposExtrasTitulo[i]);
    }
    RadioButtonGramas->setText(v.RadioButtonGramasCaption);
    LabelGramaMP1->setText(v.LabelGramaMP1);
    LabelGramaMP2->setText(v.LabelGramaMP2);
    LabelPesoSugeridoP1->setText(v.LabelPesoSugeridoP1);
    LabelPesoSugeridoP2->setText(v.LabelPesoSugeridoP2);
    // The options window's result group may be absent; buttons 0 and 2 get the current captions.
    if (FOpcoes.RadioGroupResultado) {
        if (QAbstractButton* b = FOpcoes.RadioGroupResultado->button(0))
            b->setText(v.ItemResultadoGramas);
        if (QAbstractButton* b = FOpcoes.RadioGroupResultado->button(2))
            b->setText(v.ItemResultadoGmm);
    }
    // An empty status leaves the pane's current text.
    if (!v.StatusPaneCalibra.isEmpty())
        StatusPaneCalibra->setText(v.StatusPaneCalibra);
    // The flag drops before RadioButtonUmPlanoClick, whose work may read the controls.
    FMostrando = false;
    RadioButtonUmPlanoClick();

    TValoresCalibracao& valores = FCalibracao->Valores;
    // Focus is a one-shot request: it is cleared even when the control is missing, disabled or
    // hidden. "ComboBoxISO" is the one name that is not a NumIO.
    if (!valores.Foco.isEmpty()) {
        QWidget* foco = valores.Foco == QStringLiteral("ComboBoxISO") ? static_cast<QWidget*>(ComboBoxISO) : NumIO(valores.Foco);
        if (foco && foco->isEnabled() && foco->isVisibleTo(this))
            foco->setFocus();
        valores.Foco.clear();
    }
}

void TfrmCalibra::ControleAlterado()
{
    LeControles();
}

TOpcoesVisibilidade TfrmCalibra::OpcoesVisiveis() const
{
    return {FOpcoes.UsarResidualInicial(), FOpcoes.DigitarValores(), FOpcoes.UsarPesoPadrao()};
}

void TfrmCalibra::PreencheEntradas(TEntradasOperacao& entradas)
{
    TContextoCalibracao& c = FCalibracao->Contexto;
    // The interface counts as connected when the port is open or the link found a port.
    c.InterfaceConectada = FPrincipal.ComPort().Active() || FPrincipal.EstadoLink().PortaEncontrada;
    c.DigitarValores = FOpcoes.DigitarValores();
    c.UsarResidualInicial = FOpcoes.UsarResidualInicial();
    c.JanelaVisivel = isVisible();
    // A separate struct takes only the unit from the options, leaving the caller's entries to the
    // logic.
    TEntradasOperacao opcoes;
    FOpcoes.PreencheEntradas(opcoes);
    c.Unidade = opcoes.Unidade;
    // The logic reads the main window's calibrate button state from this copy.
    FCalibracao->tlbtnCalibrarDown = FPrincipal.tlbtnCalibrar->isChecked();
    FCalibracao->PreencheEntradas(entradas);
}

void TfrmCalibra::PreencheConfiguracoes(TConfiguracoes& configuracoes) const
{
    configuracoes.Calibracao.ISO = ComboBoxISO->currentText();
}

// The main window shows what the logic changed; the status pane keeps what this window just put
// there (the speed check of the next reading writes its own text again).
void TfrmCalibra::AtualizaPrincipal()
{
    // MostraTela then leaves the status pane alone while the main screen refreshes.
    FMantemStatus = true;
    FPrincipal.AtualizaTela();
    FMantemStatus = false;
}

void TfrmCalibra::MostraTela()
{
    const TTelaPrincipal& tela = FPrincipal.Operacao().Tela;
    // Empty texts keep the labels' current text; the indicator is always set.
    if (!tela.LabelRotacao.isEmpty())
        LabelRotacao->setText(tela.LabelRotacao);
    if (!tela.LabelRPMRef.isEmpty())
        LabelRPMRef->setText(tela.LabelRPMRef);
    if (!FMantemStatus && !tela.StatusPaneCalibra.isEmpty())
        StatusPaneCalibra->setText(tela.StatusPaneCalibra);
    AdvTrackBar->SetMin(tela.IndicadorCalibracao.Minimo);
    AdvTrackBar->SetMax(tela.IndicadorCalibracao.Maximo);
    AdvTrackBar->SetPosition(tela.IndicadorCalibracao.Posicao);
    AdvTrackBar->SetPointerShape(tela.IndicadorCalibracao.Ponteiro);
}

void TfrmCalibra::CampoEscrito(const QString& campo)
{
    // Shown only when both the field and its value exist; FMostrando keeps LeControles from
    // copying it back.
    if (TNumIO* c = NumIO(campo); c && FCalibracao->Valores.Campo(campo)) {
        FMostrando = true;
        c->setText(*FCalibracao->Valores.Campo(campo));
        FMostrando = false;
    }
}

void TfrmCalibra::LerLiberado()
{
    const TValoresCalibracao& v = FCalibracao->Valores;
    SpeedButtonLer->setChecked(v.SpeedButtonLerDown);
    SpeedButtonLer->setText(v.SpeedButtonLerCaption);
    SpeedButtonLer->setToolTip(v.SpeedButtonLerHint);
}

void TfrmCalibra::CalibracaoAlternada(bool baixo)
{
    // The calibrate button going up closes the window; going down marks it in the logic and brings
    // the window up centred.
    if (!baixo) {
        close();
        return;
    }
    FCalibracao->tlbtnCalibrarDown = true;
    Centraliza();
    show();
    raise();
    activateWindow();
}

// Centred on the screen of the main window each time it opens, and never with its title bar
// above the screen's usable area, where a touch could not move it back.
void TfrmCalibra::Centraliza()
{
    const QScreen* tela = FPrincipal.screen() ? FPrincipal.screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    // Example: a 1280x720 area at 0,0 and a 900x500 frame put the frame near 190,110. An 800-tall
    // frame would start near -40 and is clamped to 0.
    const QRect area = tela->availableGeometry();
    QRect quadro = frameGeometry();
    quadro.moveCenter(area.center());
    quadro.moveLeft(std::max(quadro.left(), area.left()));
    quadro.moveTop(std::max(quadro.top(), area.top()));
    move(quadro.topLeft());
}

void TfrmCalibra::MostraNaFrente()
{
    // The opened calibration is meant to be run: the calibration button goes down with it, so the
    // readings reach the pages.
    FPrincipal.tlbtnCalibrar->setChecked(true);
    CalibracaoAlternada(true);
}

void TfrmCalibra::showEvent(QShowEvent* evento)
{
    // Controls are read, the logic reacts to the opening, and the result is shown.
    QWidget::showEvent(evento);
    FormShow();
}

void TfrmCalibra::FormShow()
{
    LeControles();
    FCalibracao->FormShow();
    MostraValores();
}

void TfrmCalibra::closeEvent(QCloseEvent* evento)
{
    // Controls and context are refreshed so the logic decides on current state.
    LeControles();
    TEntradasOperacao entradas;
    PreencheEntradas(entradas);
    // When the logic refuses, the close is cancelled, the calibrate button stays down and the
    // values it may have changed are shown again.
    if (!FCalibracao->FormClose()) {
        evento->ignore();
        FPrincipal.tlbtnCalibrar->setChecked(true);
        MostraValores();
        return;
    }
    FPrincipal.tlbtnCalibrar->setChecked(false);
    evento->accept();
}
