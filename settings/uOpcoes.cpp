/*
 * Builds the options window: eight pages in a stacked widget, chosen from a two-row grid of
 * checkable buttons, with a status bar underneath, all inside a fixed 605x464 frame. The
 * constructor takes the serial port, the output port and the link state from TLigacoesOpcoes, or
 * creates and owns its own when those are null, and then creates the port search over them. Next
 * it builds every page, applies the defaults, connects signals, hooks up the search, opens on
 * Diversos, registers itself in TJanelas and reads the settings. The destructor clears that
 * registration only if it still points at this window.
 */
#include "uOpcoes.h"

#include "AfComPort.h"
#include "BuscaPorta.h"
#include "ControlesOpcoes.h"
#include "EstadoLink.h"
#include "Janelas.h"
#include "NumIO.h"
#include "Toque.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used by setFixedSize, so the pages must fit this client area because the window never grows.
const QSize TamanhoCliente(605, 464);

// Enlarges the check and radio indicators and their rows for fingers. It is set on the window, so
// it reaches every child created under it.
const char* const FolhaDeEstilo = R"(
QCheckBox::indicator, QRadioButton::indicator { width: 22px; height: 22px; }
QCheckBox, QRadioButton { min-height: 34px; }
)";

// The order must match the addWidget order in the constructor, because button i shows page i.
const QStringList TitulosDasPaginas{
    QStringLiteral("Vectômetros"),
    QStringLiteral("Indicador de qualidade"),
    QStringLiteral("Resultado"),
    QStringLiteral("Porta Comunicação"),
    QStringLiteral("Painel Residual"),
    QStringLiteral("Painel Divisor"),
    QStringLiteral("Diversos"),
    QStringLiteral("Porta de Saída Auxiliar"),
};
// The position of "Diversos" in TitulosDasPaginas; the window opens on this page.
constexpr int PaginaDiversos = 6;

// A spin edit between a "-" and a "+" button of a fingertip's size: the spin box's own arrows are
// too small to hit on the touch screen. The form gets the group; the spin box is the control.
QWidget* CriaSpin(QWidget* pai, int minimo, int maximo, QSpinBox*& spin)
{
    auto* grupo = new QWidget(pai);
    auto* linha = new QHBoxLayout(grupo);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(2);
    spin = new QSpinBox(grupo);
    spin->setRange(minimo, maximo);
    // The native arrows are removed because the two tool buttons take their place.
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin->setFixedSize(64, AlturaToque);
    // The loop order lays out "-", then the spin box, then "+".
    for (const bool sobe : {false, true}) {
        auto* botao = new QToolButton(grupo);
        botao->setText(sobe ? QStringLiteral("+") : QStringLiteral("-"));
        botao->setFixedSize(AlturaToque, AlturaToque);
        // Holding a button repeats its click, so long ranges can be crossed without tapping each
        // step.
        botao->setAutoRepeat(true);
        // stepUp and stepDown stop at the spin box's range, so holding past a limit stays at that
        // limit.
        QObject::connect(botao, &QToolButton::clicked, spin, sobe ? &QSpinBox::stepUp : &QSpinBox::stepDown);
        linha->addWidget(botao);
        if (!sobe)
            linha->addWidget(spin);
    }
    return grupo;
}

TColorEdit* CriaCor(QWidget* pai)
{
    auto* cor = new TColorEdit(pai);
    cor->setMinimumSize(110, AlturaToque);
    return cor;
}

QComboBox* CriaListaDeTaxas(QWidget* pai)
{
    auto* lista = new QComboBox(pai);
    lista->addItems(TextosDasTaxas());
    // The enum value is used as a list index, so TextosDasTaxas must list the rates in TBaudRate
    // order for the list to start on 9600.
    lista->setCurrentIndex(static_cast<int>(TBaudRate::br9600));
    lista->setMinimumSize(110, AlturaToque);
    return lista;
}

TNumIO* CriaNumIO(QWidget* pai)
{
    auto* campo = new TNumIO(pai);
    campo->setMinimumHeight(AlturaToque);
    campo->SetDecPlaceSep(dsBoth);
    campo->SetInputFormat(itDynamic);
    // The range is symmetric about zero, from -LimiteNumIO to LimiteNumIO.
    campo->SetRangeHigh(LimiteNumIO);
    campo->SetRangeLow(-LimiteNumIO);
    return campo;
}

QPlainTextEdit* CriaMemo(QWidget* pai, const QStringList& linhas)
{
    auto* memo = new QPlainTextEdit(pai);
    memo->setReadOnly(true);
    memo->setPlainText(linhas.join(u'\n'));
    // The page's columns are narrower than some lines: wrapped, nothing is cut at the right.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return memo;
}

// A page is made inside the page control, so each control takes the window's style once, as it is
// made, instead of the whole page being restyled when it is moved in.
QWidget* PaginaComForm(QWidget* paginas, QFormLayout*& form)
{
    auto* pagina = new QWidget(paginas);
    auto* coluna = new QVBoxLayout(pagina);
    form = new QFormLayout;
    form->setVerticalSpacing(10);
    // Fields keep their size hints rather than stretching across the page.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    coluna->addLayout(form);
    // The stretch under the form keeps the rows at the top. Inserted widgets must go before it, as
    // CriaPaginaResultado does.
    coluna->addStretch(1);
    return pagina;
}

} // namespace

TFormOpcoes::TFormOpcoes(TJanelas& janelas, TLigacoesOpcoes ligacoes, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , FJanelas(janelas)
    , FLigacoes(std::move(ligacoes))
    , FListaPortas(FLigacoes.Presenca)
    , FListaSaida(FLigacoes.Presenca)
{
    // Each of the three collaborators is either borrowed from ligacoes or made here. The
    // unique_ptr owns only what was made, and the rest of the class goes through the raw pointer
    // either way.
    FComPort = FLigacoes.ComPort;
    if (!FComPort) {
        FComPortProprio = std::make_unique<TAfComPort>();
        FComPort = FComPortProprio.get();
    }
    FComPortSaida = FLigacoes.ComPortSaida;
    if (!FComPortSaida) {
        FComPortSaidaProprio = std::make_unique<TAfComPort>();
        FComPortSaida = FComPortSaidaProprio.get();
    }
    FEstado = FLigacoes.Estado;
    if (!FEstado) {
        FEstadoProprio = std::make_unique<TEstadoLink>();
        FEstado = FEstadoProprio.get();
    }
    // Made only after the three pointers are settled, because it receives references to the
    // objects behind them.
    FBusca = std::make_unique<TBuscaPorta>(*FComPort, FListaPortas, *FEstado);

    setWindowTitle(QStringLiteral("Opções"));
    setObjectName(QStringLiteral("FormOpcoes"));
    // Set before any page exists, so each control is styled as it is created under the window.
    setStyleSheet(QString::fromUtf8(FolhaDeEstilo));

    // Created before the pages, because every page builder uses PageControl as the parent.
    PageControl = new QStackedWidget(this);
    PageControl->addWidget(CriaPaginaVectometros());
    PageControl->addWidget(CriaPaginaIndicador());
    PageControl->addWidget(CriaPaginaResultado());
    PageControl->addWidget(CriaPaginaPorta());
    // The residual and divisor pages share one builder and differ only in the members it fills.
    PageControl->addWidget(CriaPaginaPainel(cmbxResidualStyle, edtColorResidual1, edtColorResidual2,
                                            lblCorResidual1, lblCorResidual2));
    PageControl->addWidget(CriaPaginaPainel(cmbxDivisorStyle, edtColorDivisor1, edtColorDivisor2,
                                            lblCorDivisor1, lblCorDivisor2));
    PageControl->addWidget(CriaPaginaDiversos());
    PageControl->addWidget(CriaPaginaSaida());

    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    StatusPaneOpcoes = new QLabel(barra);
    barra->addWidget(StatusPaneOpcoes, 1);

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(4, 4, 4, 0);
    coluna->setSpacing(4);
    // The selector must be created here, before MostraPagina, because it fills FBotoesPagina.
    coluna->addWidget(CriaSeletorDePaginas());
    coluna->addWidget(PageControl, 1);
    coluna->addWidget(barra);
    setFixedSize(TamanhoCliente);

    FTimerLog.setInterval(1000);
    // Runs before Conecta, so setting the defaults happens before any handler connected there is
    // in place.
    AplicaPadroes();
    Conecta();
    LigaBusca();
    MostraPagina(PaginaDiversos);
    // Runs after every page exists, so all lists get the touch setup, the port lists included.
    for (QComboBox* lista : findChildren<QComboBox*>())
        ListaParaToque(lista);

    // Registration comes before LeConfiguracao, so the window is already reachable through
    // TJanelas while the settings are read.
    FJanelas.Opcoes = this;
    LeConfiguracao();
}

// Delegates with an empty TLigacoesOpcoes, so the window owns all three of its collaborators.
TFormOpcoes::TFormOpcoes(TJanelas& janelas, QWidget* parent)
    : TFormOpcoes(janelas, TLigacoesOpcoes{}, parent)
{
}

TFormOpcoes::~TFormOpcoes()
{
    // Clears the entry only if it still names this window, so a registration made by a newer
    // window survives.
    if (FJanelas.Opcoes == this)
        FJanelas.Opcoes = nullptr;
}

void TFormOpcoes::AplicaPadroes()
{
    // The controls start with the settings' defaults, so a window whose settings were never
    // restored still shows and hands out the first-run choices.
    const auto numero = [](TChave chave) { return DadosDaChave(chave).PadraoNumero; };
    SpinEditCirculos->setValue(numero(TChave::Circulos));
    SpinEditEspessuraLinha->setValue(numero(TChave::EspLinha));
    // SetCor rather than EscolheCor, so loading the defaults raises no Alterada.
    ColorEditLinha->SetCor(numero(TChave::CorLinha));
    ColorEditFundo->SetCor(numero(TChave::CorFundo));
    ColorEditAbaixoQuali->SetCor(numero(TChave::CorAbaixo));
    ColorEditAcimaQuali->SetCor(numero(TChave::CorAcima));
    SpinEditEspLinhaQuali->setValue(numero(TChave::EspessTarget));
    edtColorResidual1->SetCor(numero(TChave::PanelResidualCorInicial));
    edtColorResidual2->SetCor(numero(TChave::PanelResidualCorFinal));
    edtColorResultado1->SetCor(numero(TChave::PanelResultadoCorInicial));
    edtColorResultado2->SetCor(numero(TChave::PanelResultadoCorFinal));
    edtColorDivisor1->SetCor(numero(TChave::PanelDivisorCorInicial));
    edtColorDivisor2->SetCor(numero(TChave::PanelDivisorCorFinal));
    chckbxPesoProva->setChecked(numero(TChave::CheckBoxPesoProva) != 0);
    chckbxValorInicial->setChecked(numero(TChave::CheckBoxValorInicial) != 0);
    spedtTempo->setValue(numero(TChave::TempoRearme));
    // All four calibration fields take the text default of the Massa1 key.
    for (TNumIO* campo : {NumIOCalAmplitude1, NumIOCalAmplitude2, NumIOCalPhase1, NumIOCalPhase2})
        campo->setText(QString::fromUtf16(DadosDaChave(TChave::Massa1).PadraoTexto));
}

QWidget* TFormOpcoes::CriaSeletorDePaginas()
{
    // Eight tabs do not fit one row of this window, and a tab bar's scroll arrows are too small for
    // a finger: the pages are chosen from two rows of buttons instead.
    auto* seletor = new QWidget(this);
    auto* grade = new QGridLayout(seletor);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(2);
    auto* grupo = new QButtonGroup(seletor);
    // i / 4 and i % 4 place the eight buttons in two rows of four; page 5 lands in row 1, column
    // 1.
    for (int i = 0; i < TitulosDasPaginas.size(); ++i) {
        auto* botao = new QToolButton(seletor);
        botao->setText(TitulosDasPaginas.at(i));
        botao->setCheckable(true);
        botao->setMinimumHeight(AlturaToque);
        botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grupo->addButton(botao, i);
        grade->addWidget(botao, i / 4, i % 4);
        FBotoesPagina << botao;
    }
    // idClicked passes the id given to addButton, which is the page index.
    connect(grupo, &QButtonGroup::idClicked, this, &TFormOpcoes::MostraPagina);
    return seletor;
}

void TFormOpcoes::MostraPagina(int indice)
{
    // An index outside the button list is ignored, leaving the current page as it is.
    if (indice < 0 || indice >= FBotoesPagina.size())
        return;
    PageControl->setCurrentIndex(indice);
    // Checking the button keeps the selector in step when a page is shown by a direct call rather
    // than by a click.
    FBotoesPagina.at(indice)->setChecked(true);
}

QWidget* TFormOpcoes::CriaPaginaVectometros()
{
    QFormLayout* form = nullptr;
    QWidget* pagina = PaginaComForm(PageControl, form);
    ColorEditLinha = CriaCor(pagina);
    ColorEditFundo = CriaCor(pagina);
    form->addRow(QStringLiteral("Nr. de Circulos:"), CriaSpin(pagina, MinimoSpin, MaximoSpin, SpinEditCirculos));
    form->addRow(QStringLiteral("Espess. Linha:"), CriaSpin(pagina, MinimoSpin, MaximoSpin, SpinEditEspessuraLinha));
    form->addRow(QStringLiteral("Cor da Linha:"), ColorEditLinha);
    form->addRow(QStringLiteral("Cor de Fundo:"), ColorEditFundo);
    return pagina;
}

QWidget* TFormOpcoes::CriaPaginaIndicador()
{
    QFormLayout* form = nullptr;
    QWidget* pagina = PaginaComForm(PageControl, form);
    ColorEditAbaixoQuali = CriaCor(pagina);
    ColorEditAcimaQuali = CriaCor(pagina);
    form->addRow(QStringLiteral("Espess. Linha:"), CriaSpin(pagina, MinimoSpin, MaximoSpin, SpinEditEspLinhaQuali));
    form->addRow(QStringLiteral("Cor abaixo da\nqualidade:"), ColorEditAbaixoQuali);
    form->addRow(QStringLiteral("Cor qualidade\naprovada:"), ColorEditAcimaQuali);
    return pagina;
}

QWidget* TFormOpcoes::CriaPaginaPainel(QComboBox*& estilo, TColorEdit*& cor1, TColorEdit*& cor2,
                                       QLabel*& rotulo1, QLabel*& rotulo2)
{
    QFormLayout* form = nullptr;
    QWidget* pagina = PaginaComForm(PageControl, form);
    estilo = new QComboBox(pagina);
    estilo->addItems({QStringLiteral("Clássico"), QStringLiteral("XP"), QStringLiteral("Gradiente")});
    estilo->setMinimumSize(150, AlturaToque);
    cor1 = CriaCor(pagina);
    cor2 = CriaCor(pagina);
    rotulo1 = new QLabel(QStringLiteral("Cor:"), pagina);
    rotulo2 = new QLabel(QStringLiteral("Cor Final:"), pagina);
    // The second label and colour start hidden, which is what RotulosDoEstilo gives for style 0.
    rotulo2->hide();
    cor2->hide();
    form->addRow(QStringLiteral("Estilo"), estilo);
    form->addRow(rotulo1, cor1);
    form->addRow(rotulo2, cor2);
    return pagina;
}

QWidget* TFormOpcoes::CriaPaginaResultado()
{
    QWidget* pagina = CriaPaginaPainel(cmbxResultadoStyle, edtColorResultado1, edtColorResultado2,
                                       lblCorResultado1, lblCorResultado2);
    // The cast relies on PaginaComForm having given the page a QVBoxLayout, with the form at 0 and
    // the stretch at 1.
    auto* coluna = static_cast<QVBoxLayout*>(pagina->layout());

    auto* grupo = new QGroupBox(QStringLiteral("Valores em:"), pagina);
    auto* linhas = new QVBoxLayout(grupo);
    RadioGroupResultado = new QButtonGroup(grupo);
    const QStringList itens{QStringLiteral("Gramas"), QStringLiteral("ISO G"), QStringLiteral("g.mm")};
    for (int i = 0; i < itens.size(); ++i) {
        auto* item = new QRadioButton(itens.at(i), grupo);
        RadioGroupResultado->addButton(item, i);
        linhas->addWidget(item);
    }
    // "Gramas" starts checked; button ids 0..2 follow the order of itens.
    RadioGroupResultado->button(0)->setChecked(true);
    // Index 1 places the group between the form and the stretch.
    coluna->insertWidget(1, grupo);

    // Never shown: the values only travel between the settings file and the readings' adjustment.
    grpbxAjusteCalibracao = new QGroupBox(QStringLiteral("Ajuste de Calibração"), pagina);
    auto* grade = new QFormLayout(grpbxAjusteCalibracao);
    NumIOCalAmplitude1 = CriaNumIO(grpbxAjusteCalibracao);
    NumIOCalAmplitude2 = CriaNumIO(grpbxAjusteCalibracao);
    NumIOCalPhase1 = CriaNumIO(grpbxAjusteCalibracao);
    NumIOCalPhase2 = CriaNumIO(grpbxAjusteCalibracao);
    grade->addRow(QStringLiteral("Amplitude 1"), NumIOCalAmplitude1);
    grade->addRow(QStringLiteral("Amplitude 2"), NumIOCalAmplitude2);
    grade->addRow(QStringLiteral("Fase 1"), NumIOCalPhase1);
    grade->addRow(QStringLiteral("Fase 2"), NumIOCalPhase2);
    grpbxAjusteCalibracao->hide();
    // Index 2 places it after the units group and still before the stretch.
    coluna->insertWidget(2, grpbxAjusteCalibracao);
    return pagina;
}

QWidget* TFormOpcoes::CriaPaginaPorta()
{
    auto* pagina = new QWidget(PageControl);
    auto* coluna = new QVBoxLayout(pagina);

    auto* linha1 = new QHBoxLayout;
    // A TComboPortas, so AoAbrir can refill the entries each time the list opens.
    cmbxPortaSerial = new TComboPortas(pagina);
    cmbxPortaSerial->setToolTip(QStringLiteral("Selecione a porta serial"));
    cmbxPortaSerial->setMinimumSize(120, AlturaToque);
    ButtonBuscaPorta = new QPushButton(QStringLiteral("Busca Porta"), pagina);
    ButtonBuscaPorta->setMinimumHeight(AlturaToque);
    chckbxFixaPorta = new QCheckBox(QStringLiteral("Fixar porta"), pagina);
    lblBaudRate = new QLabel(QStringLiteral("Baud Rate:"), pagina);
    ComboBoxBaudRate = CriaListaDeTaxas(pagina);
    linha1->addWidget(cmbxPortaSerial);
    linha1->addWidget(ButtonBuscaPorta);
    linha1->addWidget(chckbxFixaPorta);
    linha1->addStretch(1);
    linha1->addWidget(lblBaudRate);
    linha1->addWidget(ComboBoxBaudRate);
    coluna->addLayout(linha1);

    CheckBoxManual = new QCheckBox(QStringLiteral("Digitar Valores"), pagina);
    coluna->addWidget(CheckBoxManual);

    auto* grupo = new QGroupBox(QStringLiteral("Diagnóstico"), pagina);
    auto* colunaLog = new QVBoxLayout(grupo);
    rchedtDiagnostico = new QTextEdit(grupo);
    rchedtDiagnostico->setReadOnly(true);
    rchedtDiagnostico->setAcceptRichText(false);
    // Without wrapping, each log line stays on one visual row and scrolls sideways.
    rchedtDiagnostico->setLineWrapMode(QTextEdit::NoWrap);
    btnLog = new QPushButton(QStringLiteral("Salvar Arquivo"), grupo);
    btnLog->setMinimumHeight(AlturaToque);
    colunaLog->addWidget(rchedtDiagnostico, 1);
    colunaLog->addWidget(btnLog, 0, Qt::AlignRight);
    coluna->addWidget(grupo, 1);
    return pagina;
}

QWidget* TFormOpcoes::CriaPaginaDiversos()
{
    auto* pagina = new QWidget(PageControl);
    auto* grade = new QGridLayout(pagina);
    grade->setVerticalSpacing(6);
    CheckBoxRI = new QCheckBox(QStringLiteral("Usar residual inicial"), pagina);
    chckbx2Planos = new QCheckBox(QStringLiteral("Linkar os 2 planos"), pagina);
    chckbx4casasdecimais = new QCheckBox(QStringLiteral("Resultado com 4 casas decimais"), pagina);
    ChckbxGost = new QCheckBox(QStringLiteral("Mostrar Resultado\nAnterior"), pagina);
    chckbxPesoProva = new QCheckBox(QStringLiteral("Mostrar \"Retirar peso de prova\" após Calibração"), pagina);
    chckbxValorInicial =
        new QCheckBox(QStringLiteral("Mostrar \"Definir este valor como inicial\" após Calibração"), pagina);
    chckKeyboard = new QCheckBox(QStringLiteral("Usar teclado virtual"), pagina);
    // Hidden but still created, so code that reads it always finds the box.
    chckKeyboard->hide();
    chckbxPesoPadrao = new QCheckBox(QStringLiteral("Usar peso padrão"), pagina);
    // Rearm time is limited to 10..600. A value outside that range from the defaults is clamped by
    // the spin box.
    QWidget* tempoRearme = CriaSpin(pagina, 10, 600, spedtTempo);

    grade->addWidget(CheckBoxRI, 0, 0);
    grade->addWidget(chckbx2Planos, 1, 0);
    grade->addWidget(chckbx4casasdecimais, 2, 0);
    grade->addWidget(ChckbxGost, 3, 0);
    grade->addWidget(chckbxPesoPadrao, 0, 1);
    auto* tempo = new QHBoxLayout;
    tempo->addWidget(new QLabel(QStringLiteral("Tempo de rearme"), pagina));
    tempo->addWidget(tempoRearme);
    tempo->addStretch(1);
    grade->addLayout(tempo, 1, 1);
    // The long captions span both columns.
    grade->addWidget(chckbxPesoProva, 4, 0, 1, 2);
    grade->addWidget(chckbxValorInicial, 5, 0, 1, 2);
    // Printed on every report of this station, so a certificate says where the rotor was balanced.
    auto* estacao = new QHBoxLayout;
    edtEstacao = new QLineEdit(pagina);
    edtEstacao->setObjectName(QStringLiteral("edtEstacao"));
    edtEstacao->setMaxLength(60);
    edtEstacao->setMinimumHeight(AlturaToque);
    auto* rotuloEstacao = new QLabel(QStringLiteral("Identificação da estação:"), pagina);
    // The buddy links the label to the field it names.
    rotuloEstacao->setBuddy(edtEstacao);
    estacao->addWidget(rotuloEstacao);
    estacao->addWidget(edtEstacao, 1);
    grade->addLayout(estacao, 6, 0, 1, 2);
    btnHistorico = new QPushButton(QStringLiteral("Histórico de trabalhos..."), pagina);
    btnHistorico->setObjectName(QStringLiteral("btnHistorico"));
    btnHistorico->setMinimumHeight(AlturaToque);
    grade->addWidget(btnHistorico, 7, 0);
    btnModbus = new QPushButton(QStringLiteral("Modbus TCP..."), pagina);
    btnModbus->setObjectName(QStringLiteral("btnModbus"));
    btnModbus->setMinimumHeight(AlturaToque);
    grade->addWidget(btnModbus, 7, 1);
    // The stretch on the empty row 8 keeps rows 0 to 7 at the top of the page.
    grade->setRowStretch(8, 1);
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);
    return pagina;
}

QWidget* TFormOpcoes::CriaPaginaSaida()
{
    auto* pagina = new QWidget(PageControl);
    auto* grade = new QGridLayout(pagina);
    grade->setVerticalSpacing(4);

    EditSaida = new QLineEdit(pagina);
    EditSaida->setMinimumHeight(AlturaToque);
    // Read-only, because it only shows a sample line using the variables listed beside it.
    EditExemplo = new QLineEdit(TextoExemplo(), pagina);
    EditExemplo->setReadOnly(true);
    EditExemplo->setMinimumHeight(AlturaToque);
    grade->addWidget(new QLabel(QStringLiteral("Linha de Saída:"), pagina), 0, 0);
    grade->addWidget(EditSaida, 0, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Exemplo:"), pagina), 1, 0);
    grade->addWidget(EditExemplo, 1, 1, 1, 3);

    auto* variaveis = new QVBoxLayout;
    variaveis->addWidget(new QLabel(QStringLiteral("Variáveis disponíveis:"), pagina));
    MemoVariaveis = CriaMemo(pagina, LinhasVariaveis());
    variaveis->addWidget(MemoVariaveis, 1);
    // Columns 0 and 1 hold the variables; columns 2 and 3 hold the port settings and the command
    // list.
    grade->addLayout(variaveis, 2, 0, 1, 2);

    auto* porta = new QFormLayout;
    PortComboBoxSaida = new TComboPortas(pagina);
    PortComboBoxSaida->setToolTip(QStringLiteral("Selecione a porta serial"));
    PortComboBoxSaida->setMinimumSize(120, AlturaToque);
    ComboBoxBRsaida = CriaListaDeTaxas(pagina);
    CheckBoxSaidaAtiva = new QCheckBox(QStringLiteral("Ativa"), pagina);
    ButtonEnviaTeste = new QPushButton(QStringLiteral("Enviar como Teste"), pagina);
    ButtonEnviaTeste->setMinimumHeight(AlturaToque);
    porta->addRow(QStringLiteral("Porta Saída:"), PortComboBoxSaida);
    porta->addRow(QStringLiteral("Baud Rate:"), ComboBoxBRsaida);
    porta->addRow(CheckBoxSaidaAtiva, ButtonEnviaTeste);
    auto* direita = new QVBoxLayout;
    direita->addLayout(porta);
    direita->addWidget(new QLabel(QStringLiteral("Comandos Recebidos:"), pagina));
    MemoComandos = CriaMemo(pagina, LinhasComandos());
    direita->addWidget(MemoComandos, 1);
    grade->addLayout(direita, 2, 2, 1, 2);
    // Row 2 takes the spare height, so both lists grow together.
    grade->setRowStretch(2, 1);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    return pagina;
}
