/*
 * Holds the options window's event side: it wires each control to its handler, routes the port
 * search's callbacks into this window, restores the stored options at start, and pushes each
 * display choice onto whichever meters the main window handed over. Style and colour handlers
 * share AplicaEstilo and AplicaCor, with a member-function pointer choosing which panel of each
 * meter they act on. AplicaAparenciaDosMedidores applies the same look straight from the settings,
 * so the meters look right before this window exists. Switches forward their state to the
 * calibration window's callbacks when registered, and Configuracao joins control values with
 * FHistorico, which only the history and Modbus dialogs change.
 */
#include "uOpcoes.h"

#include "AfComPort.h"
#include "BuscaPorta.h"
#include "ControlesOpcoes.h"
#include "Cores.h"
#include "Dialogos.h"
#include "DialogoModbus.h"
#include "DialogoServidorHistorico.h"
#include "LinhaLog.h"
#include "NumIO.h"
#include "Operacao.h"
#include "Painel.h"
#include "Vectormeter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cstdint>

namespace {

using TPainelDoMedidor = TPainel* (TVectormeter::*)() const;

// Maps a style list position to a visual style: 1 gives vsWinXP, 2 gives vsGradient, and 0 or any
// other value, including -1, gives vsClassic, so callers filter out positions they do not want
// treated as classic.
TVisualStyle EstiloVisual(int posicao)
{
    switch (posicao) {
    case 1: return vsWinXP;
    case 2: return vsGradient;
    default: return vsClassic;
    }
}

// The meter and its plane, info1 and info2 panels all take the same background colour, so no panel
// stands out against the meter.
void AplicaFundo(TVectormeter& m, const QColor& cor)
{
    m.SetColor(cor);
    for (TPainel* painel : {m.PanelPlano(), m.PanelInfo1(), m.PanelInfo2()})
        painel->SetColor(cor);
}

// The first colour is both the panel's plain colour and its gradient start, so a style that shows
// only one colour still uses it; the second colour only sets the gradient stop.
void AplicaCorDoPainel(TPainel& painel, const QColor& cor, bool inicial)
{
    if (inicial) {
        painel.SetColor(cor);
        painel.SetGradientColorStart(cor);
    } else {
        painel.SetGradientColorStop(cor);
    }
}

} // namespace

// Each meter in the list gets the same values; an empty list changes nothing.
void AplicaAparenciaDosMedidores(const TConfigCalibracao& c, const QList<TVectormeter*>& medidores)
{
    // As the window's controls would hand the values on: the spin boxes keep them within their
    // range, and a style the list does not hold leaves the panel's style as it is.
    const auto faixa = [](int valor) { return std::clamp(valor, TFormOpcoes::MinimoSpin, TFormOpcoes::MaximoSpin); };
    // Pairs each panel's stored style and two colours with the meter's getter for that panel, so
    // one loop covers residual, result and divisor.
    const struct
    {
        int Estilo;
        TCor Inicial, Final;
        TPainelDoMedidor Painel;
    } paineis[] = {
        {c.PanelResidualStyle, c.PanelResidualCorInicial, c.PanelResidualCorFinal, &TVectormeter::PanelResidual},
        {c.PanelResultadoStyle, c.PanelResultadoCorInicial, c.PanelResultadoCorFinal, &TVectormeter::PanelResultado},
        {c.PanelDivisorStyle, c.PanelDivisorCorInicial, c.PanelDivisorCorFinal, &TVectormeter::PanelDivisor},
    };
    for (TVectormeter* m : medidores) {
        m->Modelo()->SetLineWidth(faixa(c.EspLinha));
        m->Modelo()->SetLineColor(CorParaQColor(c.CorLinha));
        AplicaFundo(*m, CorParaQColor(c.CorFundo));
        for (const auto& p : paineis) {
            TPainel& painel = *(m->*p.Painel)();
            // A stored style of 3 or -1 lies outside the list's positions 0..2 and leaves the
            // panel's current style, while its colours are still applied below.
            if (p.Estilo >= 0 && p.Estilo < TFormOpcoes::EstilosDePainel)
                painel.SetVisualStyle(EstiloVisual(p.Estilo));
            AplicaCorDoPainel(painel, CorParaQColor(p.Inicial), true);
            AplicaCorDoPainel(painel, CorParaQColor(p.Final), false);
        }
        m->Modelo()->SetCircleDivisions(faixa(c.Circulos));
        // The clamp keeps the value within 1..10, so the cast to an 8-bit width keeps it
        // unchanged.
        m->Modelo()->SetTargetLineWidth(static_cast<std::uint8_t>(faixa(c.EspessTarget)));
        m->Modelo()->SetGhost(c.CheckBoxGhost);
        // "Digitar Valores" starts unticked: the manual-entry panels stay hidden until it is ticked.
        m->PanelInfo2()->setVisible(false);
    }
}

// Needs every control pointer to exist, so it runs after the pages are built; each handler reads
// its control's current value rather than the signal's argument.
void TFormOpcoes::Conecta()
{
    connect(btnHistorico, &QPushButton::clicked, this, &TFormOpcoes::btnHistoricoClick);
    connect(btnModbus, &QPushButton::clicked, this, &TFormOpcoes::btnModbusClick);
    connect(SpinEditCirculos, &QSpinBox::valueChanged, this, &TFormOpcoes::SpinEditCirculosChange);
    connect(SpinEditEspessuraLinha, &QSpinBox::valueChanged, this, &TFormOpcoes::SpinEditEspessuraLinhaChange);
    connect(ColorEditLinha, &TColorEdit::Alterada, this, &TFormOpcoes::ColorEditLinhaChange);
    connect(ColorEditFundo, &TColorEdit::Alterada, this, &TFormOpcoes::ColorEditFundoChange);
    connect(SpinEditEspLinhaQuali, &QSpinBox::valueChanged, this, &TFormOpcoes::SpinEditEspLinhaQualiChange);
    connect(cmbxResultadoStyle, &QComboBox::currentIndexChanged, this, &TFormOpcoes::cmbxResultadoStyleChange);
    connect(edtColorResultado1, &TColorEdit::Alterada, this, &TFormOpcoes::edtColorResultado1Change);
    connect(edtColorResultado2, &TColorEdit::Alterada, this, &TFormOpcoes::edtColorResultado2Change);
    connect(cmbxResidualStyle, &QComboBox::currentIndexChanged, this, &TFormOpcoes::cmbxResidualStyleChange);
    connect(edtColorResidual1, &TColorEdit::Alterada, this, &TFormOpcoes::edtColorResidual1Change);
    connect(edtColorResidual2, &TColorEdit::Alterada, this, &TFormOpcoes::edtColorResidual2Change);
    connect(cmbxDivisorStyle, &QComboBox::currentIndexChanged, this, &TFormOpcoes::cmbxDivisorStyleChange);
    connect(edtColorDivisor1, &TColorEdit::Alterada, this, &TFormOpcoes::edtColorDivisor1Change);
    connect(edtColorDivisor2, &TColorEdit::Alterada, this, &TFormOpcoes::edtColorDivisor2Change);
    connect(RadioGroupResultado, &QButtonGroup::idClicked, this, &TFormOpcoes::RadioGroupResultadoClick);

    connect(ButtonBuscaPorta, &QPushButton::clicked, this, &TFormOpcoes::ButtonBuscaPortaClick);
    // activated fires only on the operator's choice, so refilling the list in AtualizaComboPortas
    // does not run the port change handler.
    connect(cmbxPortaSerial, &QComboBox::activated, this, &TFormOpcoes::cmbxPortaSerialChange);
    // Each time the list is opened, the present ports are read again and the list rebuilt, so
    // ports plugged in since the last look appear.
    cmbxPortaSerial->AoAbrir = [this] {
        FListaPortas.Atualiza();
        AtualizaComboPortas();
    };
    connect(ComboBoxBaudRate, &QComboBox::currentIndexChanged, this, &TFormOpcoes::ComboBoxBaudRateChange);
    connect(CheckBoxManual, &QCheckBox::toggled, this, &TFormOpcoes::CheckBoxManualClick);
    connect(btnLog, &QPushButton::clicked, this, &TFormOpcoes::btnLogClick);

    connect(CheckBoxRI, &QCheckBox::toggled, this, &TFormOpcoes::CheckBoxRIClick);
    connect(ChckbxGost, &QCheckBox::toggled, this, &TFormOpcoes::ChckbxGostClick);
    connect(chckbxPesoProva, &QCheckBox::toggled, this, &TFormOpcoes::chckbxPesoProvaClick);
    connect(chckbxPesoPadrao, &QCheckBox::toggled, this, &TFormOpcoes::chckbxPesoPadraoClick);

    connect(PortComboBoxSaida, &QComboBox::activated, this, &TFormOpcoes::PortComboBoxSaidaChange);
    PortComboBoxSaida->AoAbrir = [this] {
        FListaSaida.Atualiza();
        AtualizaComboSaida();
    };
    connect(ComboBoxBRsaida, &QComboBox::currentIndexChanged, this, &TFormOpcoes::ComboBoxBRsaidaChange);
    connect(ButtonEnviaTeste, &QPushButton::clicked, this, &TFormOpcoes::ButtonEnviaTesteClick);
    // textEdited fires only on typing, not on setText, so filling EditSaida from code does not run
    // LimitaModeloSaida.
    connect(EditSaida, &QLineEdit::textEdited, this, &TFormOpcoes::LimitaModeloSaida);

    connect(&FTimerLog, &QTimer::timeout, this, &TFormOpcoes::TimerLogTimer);

    for (QWidget* campo : std::initializer_list<QWidget*>{
             SpinEditCirculos, SpinEditEspessuraLinha, SpinEditEspLinhaQuali, spedtTempo,
             NumIOCalAmplitude1, NumIOCalAmplitude2, NumIOCalPhase1, NumIOCalPhase2})
        campo->installEventFilter(this);
}

// Routes what the search reports into this window: status text, log lines, warnings and whether
// the port controls are shown.
void TFormOpcoes::LigaBusca()
{
    TBuscaPorta& busca = *FBusca;
    // A status change may follow a change of port, so the list is rebuilt to show the search's
    // current selection.
    busca.AoStatus = [this](const QString& texto) {
        StatusPaneOpcoes->setText(texto);
        AtualizaComboPortas();
    };
    // The main window's port pane is optional; without it the probe's text is dropped.
    busca.AoStatusPorta = [this](const QString& texto) {
        if (FLigacoes.AoStatusPorta)
            FLigacoes.AoStatusPorta(texto);
    };
    busca.AoLog = [this](const TLinhaLog& linha) { AdicionaLog(linha); };
    busca.AoAviso = [this](const QString& titulo, const QString& texto) {
        Dialogos().MessageBox(this, titulo, texto, TIconeMensagem::Aviso, TBotaoMensagem::Ok);
    };
    // The port list, its search button, the fix switch and the baud rate are shown or hidden
    // together.
    busca.AoMostrarControles = [this](bool visivel) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmbxPortaSerial, ButtonBuscaPorta, chckbxFixaPorta,
                                                          lblBaudRate, ComboBoxBaudRate})
            w->setVisible(visivel);
    };
    // After a search or a single probe the selected port may have changed, so the list is rebuilt.
    connect(&busca, &TBuscaPorta::BuscaConcluida, this, &TFormOpcoes::AtualizaComboPortas);
    connect(&busca, &TBuscaPorta::SondaConcluida, this, &TFormOpcoes::AtualizaComboPortas);
}

// Restores the interface port, rearm time, initial residual switch, station and the history and
// Modbus settings from the stored options.
void TFormOpcoes::LeConfiguracao()
{
    const TConfigOpcoes config = LeConfigOpcoes(AbreConfiguracoes());
    // The list is read before the stored number is selected in it, so the selection can point at a
    // port that is present now.
    FListaPortas.Atualiza();
    FListaPortas.SetNumeroSelecionado(config.ComPort);
    AtualizaComboPortas();
    // The output port opens later, with the calibration window's share of the settings; until
    // then it is closed and its list shows no port.
    FListaSaida.SelecionaNenhuma();
    FListaSaida.Atualiza();
    AtualizaComboSaida();
    {
        // The blockers keep the restored values from running handlers one by one; CheckBoxRIClick
        // then reports the switch once, with its final value.
        const QSignalBlocker b1(spedtTempo);
        const QSignalBlocker b2(CheckBoxRI);
        spedtTempo->setValue(config.TempoRearme);
        CheckBoxRI->setChecked(config.ResidualInicial);
    }
    edtEstacao->setText(config.Estacao);
    // Keeps the whole stored record; only its history and Modbus fields are read back, by
    // Configuracao and the two dialogs.
    FHistorico = config;
    CheckBoxRIClick();

    // A stored 0 means no port was chosen: nothing is opened, even when ports are present.
    if (config.ComPort == 0 || FListaPortas.NumeroSelecionado() == 0)
        return;
    // For example, a stored port 3 that the list still selects is numbered 3 and opened; a failing
    // open is closed again and not reported, so the window still opens.
    try {
        FComPort->SetComNumber(FListaPortas.NumeroSelecionado());
        FComPort->Open();
    } catch (const EComPort&) {
        FComPort->Close();
    }
}

// Only the meters actually handed over; with none, every display handler does nothing.
QList<TVectormeter*> TFormOpcoes::Medidores() const
{
    QList<TVectormeter*> medidores;
    for (TVectormeter* m : {FLigacoes.Vectormeter1, FLigacoes.Vectormeter2}) {
        if (m)
            medidores << m;
    }
    return medidores;
}

// Like the other display handlers, it takes the value from the control, so the calibration
// window's restore can run it directly after setting the controls.
void TFormOpcoes::SpinEditCirculosChange()
{
    for (TVectormeter* m : Medidores())
        m->Modelo()->SetCircleDivisions(SpinEditCirculos->value());
}

void TFormOpcoes::SpinEditEspessuraLinhaChange()
{
    for (TVectormeter* m : Medidores())
        m->Modelo()->SetLineWidth(SpinEditEspessuraLinha->value());
}

void TFormOpcoes::ColorEditLinhaChange()
{
    for (TVectormeter* m : Medidores())
        m->Modelo()->SetLineColor(CorParaQColor(ColorEditLinha->Cor()));
}

void TFormOpcoes::ColorEditFundoChange()
{
    for (TVectormeter* m : Medidores())
        AplicaFundo(*m, CorParaQColor(ColorEditFundo->Cor()));
}

void TFormOpcoes::SpinEditEspLinhaQualiChange()
{
    for (TVectormeter* m : Medidores())
        m->Modelo()->SetTargetLineWidth(static_cast<std::uint8_t>(SpinEditEspLinhaQuali->value()));
}

void TFormOpcoes::AplicaEstilo(QComboBox* estilo, QLabel* rotulo1, QLabel* rotulo2, TColorEdit* cor2,
                               TPainelDoMedidor painel)
{
    // currentIndex is -1 when the list has nothing selected; then neither the meters nor the
    // labels are touched.
    const int posicao = estilo->currentIndex();
    if (posicao < 0)
        return;
    for (TVectormeter* m : Medidores())
        (m->*painel)()->SetVisualStyle(EstiloVisual(posicao));
    // The style decides the first colour's label text and whether the second colour, label and
    // editor, is offered at all.
    const TRotulosEstilo rotulos = RotulosDoEstilo(posicao);
    rotulo1->setText(rotulos.RotuloCor1);
    rotulo2->setVisible(rotulos.MostraCor2);
    cor2->setVisible(rotulos.MostraCor2);
}

// inicial selects whether the editor's colour becomes the panel's plain colour and gradient start,
// or only its gradient stop.
void TFormOpcoes::AplicaCor(TColorEdit* cor, bool inicial, TPainelDoMedidor painel)
{
    for (TVectormeter* m : Medidores())
        AplicaCorDoPainel(*(m->*painel)(), CorParaQColor(cor->Cor()), inicial);
}

void TFormOpcoes::cmbxResultadoStyleChange()
{
    AplicaEstilo(cmbxResultadoStyle, lblCorResultado1, lblCorResultado2, edtColorResultado2,
                 &TVectormeter::PanelResultado);
}

void TFormOpcoes::edtColorResultado1Change() { AplicaCor(edtColorResultado1, true, &TVectormeter::PanelResultado); }
void TFormOpcoes::edtColorResultado2Change() { AplicaCor(edtColorResultado2, false, &TVectormeter::PanelResultado); }

void TFormOpcoes::cmbxResidualStyleChange()
{
    AplicaEstilo(cmbxResidualStyle, lblCorResidual1, lblCorResidual2, edtColorResidual2,
                 &TVectormeter::PanelResidual);
}

void TFormOpcoes::edtColorResidual1Change() { AplicaCor(edtColorResidual1, true, &TVectormeter::PanelResidual); }
void TFormOpcoes::edtColorResidual2Change() { AplicaCor(edtColorResidual2, false, &TVectormeter::PanelResidual); }

void TFormOpcoes::cmbxDivisorStyleChange()
{
    AplicaEstilo(cmbxDivisorStyle, lblCorDivisor1, lblCorDivisor2, edtColorDivisor2, &TVectormeter::PanelDivisor);
}

void TFormOpcoes::edtColorDivisor1Change() { AplicaCor(edtColorDivisor1, true, &TVectormeter::PanelDivisor); }
void TFormOpcoes::edtColorDivisor2Change() { AplicaCor(edtColorDivisor2, false, &TVectormeter::PanelDivisor); }

// The unit is not stored here; RefazVeredito reads it back through PreencheEntradas.
void TFormOpcoes::RadioGroupResultadoClick()
{
    if (FLigacoes.RefazVeredito)
        FLigacoes.RefazVeredito();
}

void TFormOpcoes::ChckbxGostClick()
{
    for (TVectormeter* m : Medidores())
        m->Modelo()->SetGhost(ChckbxGost->isChecked());
}

// Passes the state of "Usar residual inicial" itself; without a registered callback the click only
// changes the box.
void TFormOpcoes::CheckBoxRIClick()
{
    if (AoResidualInicial)
        AoResidualInicial(CheckBoxRI->isChecked());
}

void TFormOpcoes::chckbxPesoProvaClick()
{
    // Reports CheckBoxRI's state, not this box's, so the calibration window re-evaluates its
    // initial-residual display whenever this switch changes.
    CheckBoxRIClick();
}

// Shows the manual-entry panels only while ticked, undoing the hiding done at start by
// AplicaAparenciaDosMedidores, then tells the calibration window.
void TFormOpcoes::CheckBoxManualClick()
{
    const bool manual = CheckBoxManual->isChecked();
    for (TVectormeter* m : Medidores())
        m->PanelInfo2()->setVisible(manual);
    if (AoDigitarValores)
        AoDigitarValores(manual);
}

void TFormOpcoes::chckbxPesoPadraoClick()
{
    const bool usar = chckbxPesoPadrao->isChecked();
    // Each meter's ButtonDown follows the switch before the calibration window is told.
    for (TVectormeter* m : Medidores())
        m->ButtonDown()->setVisible(usar);
    if (AoUsarPesoPadrao)
        AoUsarPesoPadrao(usar);
}

// These reads go straight to the controls, so they always return what the operator sees now.
bool TFormOpcoes::DigitarValores() const { return CheckBoxManual->isChecked(); }
bool TFormOpcoes::UsarResidualInicial() const { return CheckBoxRI->isChecked(); }
bool TFormOpcoes::FixarPorta() const { return chckbxFixaPorta->isChecked(); }
bool TFormOpcoes::MostrarRetirarPesoProva() const { return chckbxPesoProva->isChecked(); }
bool TFormOpcoes::MostrarValorInicial() const { return chckbxValorInicial->isChecked(); }
bool TFormOpcoes::QuatroCasasDecimais() const { return chckbx4casasdecimais->isChecked(); }
bool TFormOpcoes::UsarPesoPadrao() const { return chckbxPesoPadrao->isChecked(); }

void TFormOpcoes::MostraLinkar2Planos(bool visivel)
{
    chckbx2Planos->setVisible(visivel);
}

void TFormOpcoes::PreencheEntradas(TEntradasOperacao& e) const
{
    e.Ajuste1 = AjusteDeCalibracao(NumIOCalAmplitude1->text(), NumIOCalPhase1->text());
    e.Ajuste2 = AjusteDeCalibracao(NumIOCalAmplitude2->text(), NumIOCalPhase2->text());
    e.SaidaAtiva = CheckBoxSaidaAtiva->isChecked();
    e.ModeloSaida = EditSaida->text();
    // The group's button ids are taken directly as TUnidadeResultado values.
    e.Unidade = static_cast<TUnidadeResultado>(RadioGroupResultado->checkedId());
    e.CorAbaixo = ColorEditAbaixoQuali->Cor();
    e.CorAcima = ColorEditAcimaQuali->Cor();
    e.Linkar2Planos = chckbx2Planos->isChecked();
    e.DigitarValores = CheckBoxManual->isChecked();
    e.FixarPorta = chckbxFixaPorta->isChecked();
    e.TempoRearme = spedtTempo->value();
    e.QuatroCasasDecimais = chckbx4casasdecimais->isChecked();
    e.UsarResidualInicial = CheckBoxRI->isChecked();
    // Surrounding spaces are dropped from the station name, as Configuracao also does.
    e.Estacao = edtEstacao->text().trimmed();
}

// The port number comes from the port object, so it is the one last set on the port, not whatever
// the list shows.
TConfigOpcoes TFormOpcoes::Configuracao() const
{
    TConfigOpcoes c;
    c.ComPort = FComPort->ComNumber();
    c.TempoRearme = spedtTempo->value();
    c.ResidualInicial = CheckBoxRI->isChecked();
    c.Resultado = RadioGroupResultado->checkedId();
    c.Estacao = edtEstacao->text().trimmed();
    // These fields come from FHistorico rather than from controls, because they are edited only in
    // the history and Modbus dialogs.
    c.HistServidor = FHistorico.HistServidor;
    c.HistPorta = FHistorico.HistPorta;
    c.HistBanco = FHistorico.HistBanco;
    c.HistUsuario = FHistorico.HistUsuario;
    c.HistServico = FHistorico.HistServico;
    c.HistModoTLS = FHistorico.HistModoTLS;
    c.HistDecimalCsv = FHistorico.HistDecimalCsv;
    c.ModbusAtivo = FHistorico.ModbusAtivo;
    c.ModbusEndereco = FHistorico.ModbusEndereco;
    c.ModbusPorta = FHistorico.ModbusPorta;
    c.ModbusUnidade = FHistorico.ModbusUnidade;
    c.ModbusAceitaComandos = FHistorico.ModbusAceitaComandos;
    c.ModbusHostsPermitidos = FHistorico.ModbusHostsPermitidos;
    return c;
}

// The dialog works on a copy; only a confirmed dialog writes back into FHistorico and emits
// HistoricoAlterado, so cancelling leaves the settings as they were.
void TFormOpcoes::btnHistoricoClick()
{
    TDialogoServidorHistorico dialogo(this);
    dialogo.Carrega(FHistorico);
    // A registered ExecutaDialogoHistorico replaces exec, so a test can answer the dialog without
    // a modal loop.
    const bool confirmado = ExecutaDialogoHistorico ? ExecutaDialogoHistorico(dialogo) : dialogo.exec() == QDialog::Accepted;
    if (!confirmado)
        return;
    dialogo.Aplica(FHistorico);
    emit HistoricoAlterado();
}

// Takes the same path as a click of "Busca Porta".
void TFormOpcoes::BuscaPorta()
{
    ButtonBuscaPortaClick();
}

// Loads from and writes to the same FHistorico as the history dialog, so each dialog keeps the
// other's fields; only a confirmed dialog emits ModbusAlterado.
void TFormOpcoes::btnModbusClick()
{
    TDialogoModbus dialogo(this);
    dialogo.Carrega(FHistorico);
    const bool confirmado = ExecutaDialogoModbus ? ExecutaDialogoModbus(dialogo) : dialogo.exec() == QDialog::Accepted;
    if (!confirmado)
        return;
    dialogo.Aplica(FHistorico);
    emit ModbusAlterado();
}
