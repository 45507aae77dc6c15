/*
 * Handles the serial ports and the diagnostic log of the options window. The port lists
 * FListaPortas and FListaSaida are copied into their combos. A change of main port or rate goes to
 * FBusca; a change of output port closes FComPortSaida, picks the port again and reopens it.
 * AplicaConfigCalibracao loads a stored TConfigCalibracao into the controls with their signals
 * blocked and then calls the change handlers itself, while PreencheConfigCalibracao reads the
 * controls and ports back. The log view gets coloured lines and is cleared when FContadorLog's
 * tick says so. The window places itself by the main window on its first show, hides instead of
 * closing, and selects a touched numeric field's whole text.
 */
#include "uOpcoes.h"

#include "AfComPort.h"
#include "BuscaPorta.h"
#include "ControlesOpcoes.h"
#include "Cores.h"
#include "Dialogos.h"
#include "GravaArquivo.h"
#include "LinhaLog.h"
#include "NumIO.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {

// The position of a rate text in a rate list; -1 (no selection) for a text not in it.
int PosicaoDaTaxa(const QString& texto)
{
    // The text is trimmed, so a stored " 9600 " finds the same position as "9600".
    return TextosDasTaxas().indexOf(texto.trimmed());
}

// Each item keeps its port number as item data, so the handlers read the number rather than the
// position. Signals are blocked, so clearing and refilling never runs the change handlers, some of
// which call this function themselves. Numeros() must have at least as many entries as Textos().
void PreencheCombo(QComboBox* combo, const TListaPortas& lista)
{
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    const QStringList textos = lista.Textos();
    for (int i = 0; i < textos.size(); ++i)
        combo->addItem(textos.at(i), lista.Numeros().at(i));
    // The selection comes from the list's own index, and the blocker keeps it silent as well.
    combo->setCurrentIndex(lista.Indice());
}

} // namespace

void TFormOpcoes::AtualizaComboPortas()
{
    PreencheCombo(cmbxPortaSerial, FListaPortas);
}

void TFormOpcoes::AtualizaComboSaida()
{
    PreencheCombo(PortComboBoxSaida, FListaSaida);
}

void TFormOpcoes::ButtonBuscaPortaClick()
{
    // The manual-search checkbox is passed with the request. The combo is then refilled, so it
    // shows the list as it stands after the search.
    FBusca->ButtonBuscaPortaClick({CheckBoxManual->isChecked()});
    AtualizaComboPortas();
}

void TFormOpcoes::cmbxPortaSerialChange()
{
    // The port number is taken from the item data and stored in the list before FBusca reacts. The
    // combo is then rebuilt from the list.
    FListaPortas.SetNumeroSelecionado(cmbxPortaSerial->currentData().toInt());
    FBusca->cmbxPortaSerialChange();
    AtualizaComboPortas();
}

void TFormOpcoes::ComboBoxBaudRateChange()
{
    FBusca->ComboBoxBaudRateChange(ComboBoxBaudRate->currentIndex());
}

void TFormOpcoes::PortComboBoxSaidaChange()
{
    // The number is read first because AtualizaComboSaida below clears and refills this same
    // combo.
    const int numero = PortComboBoxSaida->currentData().toInt();
    // The port is closed before the list is refreshed. It is reopened below only when a port is
    // selected.
    FComPortSaida->Close();
    FListaSaida.Atualiza();
    FListaSaida.SetNumeroSelecionado(numero);
    AtualizaComboSaida();
    FComPortSaida->SetComNumber(FListaSaida.NumeroSelecionado());
    // Number 0 means no output port: the port stays closed and no message is shown.
    if (FListaSaida.NumeroSelecionado() == 0)
        return;
    try {
        FComPortSaida->Open();
    } catch (const EComPort& erro) {
        // A failed open is only reported. The combo keeps the chosen port while FComPortSaida
        // stays closed.
        Dialogos().MessageBox(this, QStringLiteral("Informação"), erro.Mensagem(), TIconeMensagem::Erro,
                              TBotaoMensagem::Ok);
    }
}

void TFormOpcoes::ComboBoxBRsaidaChange()
{
    TBaudRate taxa;
    // When TaxaDoIndice gives no rate for the index, the output port keeps its current rate.
    if (TaxaDoIndice(ComboBoxBRsaida->currentIndex(), taxa))
        FComPortSaida->SetBaudRate(taxa);
}

void TFormOpcoes::ButtonEnviaTesteClick()
{
    // Nothing is sent and nothing is shown unless output is enabled and the port is open.
    if (!CheckBoxSaidaAtiva->isChecked() || !FComPortSaida->Active())
        return;
    try {
        // DadosSaida is an optional callback; without it the template is filled from a default
        // TDadosSaida.
        const TDadosSaida dados = FLigacoes.DadosSaida ? FLigacoes.DadosSaida() : TDadosSaida{};
        FComPortSaida->WriteString(MontaMensagemSaida(EditSaida->text(), dados));
    } catch (const EMensagemSaida& erro) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"), QString::fromUtf8(erro.what()),
                              TIconeMensagem::Erro, TBotaoMensagem::Ok);
    } catch (const EComPort& erro) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"), erro.Mensagem(), TIconeMensagem::Erro,
                              TBotaoMensagem::Ok);
    }
}

void TFormOpcoes::LimitaModeloSaida()
{
    // The field takes at most the template length the message builder accepts; a longer template
    // read from the settings stays whole until the operator edits it.
    const QString texto = EditSaida->text();
    // Only growth past both the limit and the last accepted text is undone. With a stored template
    // 4 characters over the limit, deleting one leaves it 3 over and is kept. Typing a character
    // back would then exceed the new previous length and is undone.
    if (texto.size() > TamanhoMaximoModelo && texto.size() > FModeloSaidaAnterior.size()) {
        const int cursor = EditSaida->cursorPosition();
        EditSaida->setText(FModeloSaidaAnterior);
        // The caret is clamped to the restored text, so it never points past its end.
        EditSaida->setCursorPosition(std::min<int>(cursor, FModeloSaidaAnterior.size()));
        return;
    }
    FModeloSaidaAnterior = texto;
}

void TFormOpcoes::AdicionaLog(const TLinhaLog& linha)
{
    QTextCursor cursor(rchedtDiagnostico->document());
    cursor.movePosition(QTextCursor::End);
    // A new block is opened only after existing text, so the first record leaves no blank line
    // above it.
    if (!rchedtDiagnostico->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat formato;
    formato.setForeground(CorParaQColor(linha.Cor));
    // Inserted as plain text with its colour: a record's characters are never read as markup.
    cursor.insertText(linha.Texto(), formato);
    QScrollBar* barra = rchedtDiagnostico->verticalScrollBar();
    // Every record scrolls the view to its end.
    barra->setValue(barra->maximum());
    // The timer is restarted when LinhaAdicionada returns true, and started when it is not
    // running; otherwise a running timer is left alone.
    if (FContadorLog.LinhaAdicionada() || !FTimerLog.isActive())
        FTimerLog.start();
}

void TFormOpcoes::TimerLogTimer()
{
    // Each timeout asks the counter. Only when Tique returns true is the log cleared and the timer
    // stopped, until AdicionaLog starts it again.
    if (!FContadorLog.Tique())
        return;
    rchedtDiagnostico->clear();
    FTimerLog.stop();
}

QStringList TFormOpcoes::LinhasDoLog() const
{
    // An empty document gives an empty list rather than the single empty line that split would
    // return.
    if (rchedtDiagnostico->document()->isEmpty())
        return {};
    return rchedtDiagnostico->toPlainText().split(u'\n');
}

void TFormOpcoes::btnLogClick()
{
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Arquivos Log|*.log");
    opcoes.ExtensaoPadrao = QStringLiteral("log");
    opcoes.NomeInicial = QStringLiteral("*.log");
    opcoes.ConfirmaSobrescrever = true;
    // A cancelled dialog gives no name, and nothing is written.
    const std::optional<QString> arquivo = Dialogos().SalvarArquivo(this, opcoes);
    if (!arquivo)
        return;
    // The same save as every file of the program: a full disk leaves the previous log whole.
    QString erro;
    // On failure erro holds the reason, which is shown with the path in native separators.
    if (!GravaArquivoInteiro(*arquivo, TextoDoLog(LinhasDoLog()), erro)) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"),
                              QStringLiteral("Não foi possível gravar o arquivo \"%1\".\n%2")
                                  .arg(QDir::toNativeSeparators(*arquivo), erro),
                              TIconeMensagem::Erro, TBotaoMensagem::Ok);
    }
}

void TFormOpcoes::AplicaConfigCalibracao(const TConfigCalibracao& c)
{
    {
        // The blockers live in the vector until this inner block closes. No handler runs while the
        // controls are assigned, and they are released before the output port and the handler
        // calls below.
        const QList<QWidget*> controles{
            SpinEditCirculos, SpinEditEspessuraLinha, ColorEditLinha, ColorEditFundo, ColorEditAbaixoQuali,
            ColorEditAcimaQuali, SpinEditEspLinhaQuali, cmbxResidualStyle, cmbxResultadoStyle, cmbxDivisorStyle,
            edtColorResidual1, edtColorResidual2, edtColorResultado1, edtColorResultado2, edtColorDivisor1,
            edtColorDivisor2, chckbx2Planos, ChckbxGost, chckbxPesoProva, chckbxValorInicial, chckbxFixaPorta,
            CheckBoxSaidaAtiva, ComboBoxBRsaida, ComboBoxBaudRate};
        std::vector<std::unique_ptr<QSignalBlocker>> bloqueios;
        for (QWidget* w : controles)
            bloqueios.push_back(std::make_unique<QSignalBlocker>(w));

        // The serial-port combo is not in the blocked list; PreencheCombo blocks it itself.
        FListaPortas.SetNumeroSelecionado(c.ComPort);
        AtualizaComboPortas();
        SpinEditCirculos->setValue(c.Circulos);
        SpinEditEspessuraLinha->setValue(c.EspLinha);
        ColorEditLinha->SetCor(c.CorLinha);
        ColorEditFundo->SetCor(c.CorFundo);
        ColorEditAbaixoQuali->SetCor(c.CorAbaixo);
        ColorEditAcimaQuali->SetCor(c.CorAcima);
        SpinEditEspLinhaQuali->setValue(c.EspessTarget);
        cmbxResidualStyle->setCurrentIndex(c.PanelResidualStyle);
        cmbxResultadoStyle->setCurrentIndex(c.PanelResultadoStyle);
        cmbxDivisorStyle->setCurrentIndex(c.PanelDivisorStyle);
        edtColorResidual1->SetCor(c.PanelResidualCorInicial);
        edtColorResidual2->SetCor(c.PanelResidualCorFinal);
        edtColorResultado1->SetCor(c.PanelResultadoCorInicial);
        edtColorResultado2->SetCor(c.PanelResultadoCorFinal);
        edtColorDivisor1->SetCor(c.PanelDivisorCorInicial);
        edtColorDivisor2->SetCor(c.PanelDivisorCorFinal);
        chckbx2Planos->setChecked(c.CheckBoxAlteracoes);
        ChckbxGost->setChecked(c.CheckBoxGhost);
        chckbxPesoProva->setChecked(c.CheckBoxPesoProva);
        chckbxValorInicial->setChecked(c.CheckBoxValorInicial);
        chckbxFixaPorta->setChecked(c.FixarPorta);
        NumIOCalAmplitude1->setText(c.Massa1);
        NumIOCalAmplitude2->setText(c.Massa2);
        NumIOCalPhase1->setText(c.Angulo1);
        NumIOCalPhase2->setText(c.Angulo2);
        CheckBoxSaidaAtiva->setChecked(c.SaidaAtivo);
        // A stored rate text not among the rates gives -1, which leaves the combo with no
        // selection.
        ComboBoxBRsaida->setCurrentIndex(PosicaoDaTaxa(c.BaudRate));
        ComboBoxBaudRate->setCurrentIndex(PosicaoDaTaxa(c.BaudRateMain));
        EditSaida->setText(c.TextoSaida);
        // The previous template is set to the loaded text, so LimitaModeloSaida keeps it even when
        // it is over the limit.
        FModeloSaidaAnterior = c.TextoSaida;
    }
    // Port 0 means no output port was stored.
    if (c.SaidaComPort != 0) {
        FListaSaida.Atualiza();
        FListaSaida.SetNumeroSelecionado(c.SaidaComPort);
        AtualizaComboSaida();
        try {
            FComPortSaida->SetComNumber(c.SaidaComPort);
            FComPortSaida->Open();
        } catch (const EComPort&) {
            // A failed open at load time closes the port without a dialog, unlike a choice made in
            // the combo.
            FComPortSaida->Close();
        }
    } else {
        // No output port chosen: the list shows none, not the first port present, which is not open.
        FListaSaida.SelecionaNenhuma();
        AtualizaComboSaida();
    }
    // With the blockers released, these pass the loaded rates on: the main rate to FBusca and the
    // output rate to FComPortSaida, after the port was opened above.
    ComboBoxBaudRateChange();
    ComboBoxBRsaidaChange();

    // The display handlers are called directly because their controls were blocked while being
    // set.
    SpinEditEspessuraLinhaChange();
    ColorEditLinhaChange();
    ColorEditFundoChange();
    cmbxResidualStyleChange();
    edtColorResidual1Change();
    edtColorResidual2Change();
    cmbxResultadoStyleChange();
    edtColorResultado1Change();
    edtColorResultado2Change();
    cmbxDivisorStyleChange();
    edtColorDivisor1Change();
    edtColorDivisor2Change();
    CheckBoxRIClick();
    // Assigning these controls ran their own handlers in the station this window replaces; the
    // meters must show the stored circles, quality line width and previous result too.
    SpinEditCirculosChange();
    SpinEditEspLinhaQualiChange();
    ChckbxGostClick();
}

void TFormOpcoes::PreencheConfigCalibracao(TConfigCalibracao& c) const
{
    // The port number is taken from FComPort, the port in use, not from the combo.
    c.ComPort = FComPort->ComNumber();
    c.Circulos = SpinEditCirculos->value();
    c.EspLinha = SpinEditEspessuraLinha->value();
    c.CorLinha = ColorEditLinha->Cor();
    c.CorFundo = ColorEditFundo->Cor();
    c.CorAbaixo = ColorEditAbaixoQuali->Cor();
    c.CorAcima = ColorEditAcimaQuali->Cor();
    c.EspessTarget = SpinEditEspLinhaQuali->value();
    c.PanelResidualStyle = cmbxResidualStyle->currentIndex();
    c.PanelResultadoStyle = cmbxResultadoStyle->currentIndex();
    c.PanelDivisorStyle = cmbxDivisorStyle->currentIndex();
    c.PanelResidualCorInicial = edtColorResidual1->Cor();
    c.PanelResidualCorFinal = edtColorResidual2->Cor();
    c.PanelResultadoCorInicial = edtColorResultado1->Cor();
    c.PanelResultadoCorFinal = edtColorResultado2->Cor();
    c.PanelDivisorCorInicial = edtColorDivisor1->Cor();
    c.PanelDivisorCorFinal = edtColorDivisor2->Cor();
    c.CheckBoxAlteracoes = chckbx2Planos->isChecked();
    c.CheckBoxGhost = ChckbxGost->isChecked();
    c.CheckBoxPesoProva = chckbxPesoProva->isChecked();
    c.CheckBoxValorInicial = chckbxValorInicial->isChecked();
    c.FixarPorta = chckbxFixaPorta->isChecked();
    c.Massa1 = NumIOCalAmplitude1->text();
    c.Massa2 = NumIOCalAmplitude2->text();
    c.Angulo1 = NumIOCalPhase1->text();
    c.Angulo2 = NumIOCalPhase2->text();
    c.SaidaAtivo = CheckBoxSaidaAtiva->isChecked();
    // Likewise the output port is the number FComPortSaida holds; it is 0 when none was chosen.
    c.SaidaComPort = FComPortSaida->ComNumber();
    // Rates are saved as their texts, the form PosicaoDaTaxa looks up on load.
    c.BaudRate = ComboBoxBRsaida->currentText();
    c.BaudRateMain = ComboBoxBaudRate->currentText();
    c.TextoSaida = EditSaida->text();
}

namespace {

// A main window that has never been shown has not laid out its panel and button yet: they are laid
// out here, from the window down to the control.
void DispoeAte(QWidget* principal, QWidget* controle)
{
    // The chain is built from the control upward and prepended, so it runs from the main window
    // down. Each layout is then activated before the ones inside it, which get their size from it.
    QList<QWidget*> cadeia;
    for (QWidget* w = controle; w && w != principal; w = w->parentWidget())
        cadeia.prepend(w);
    cadeia.prepend(principal);
    for (QWidget* w : cadeia) {
        if (QLayout* layout = w->layout())
            layout->activate();
    }
}

} // namespace

void TFormOpcoes::Posiciona()
{
    // The client panel and the options button are laid out only when both they and the main window
    // are set.
    for (QWidget* controle : {FLigacoes.PainelCliente, FLigacoes.BotaoOpcoes}) {
        if (FLigacoes.Principal && controle)
            DispoeAte(FLigacoes.Principal, controle);
    }
    TMedidasPosicao m;
    m.TamanhoOpcoes = frameGeometry().size();
    if (const QScreen* tela = screen())
        m.Tela = tela->availableGeometry();
    if (QWidget* principal = FLigacoes.Principal) {
        m.Principal = principal->frameGeometry();
        // margemTopo is the title-bar height. With the frame top at y=100 and the client area at
        // y=130 it is 30. A panel 50 pixels into the client area then gives TopoPainelCliente 80,
        // measured from the frame top.
        const int margemTopo = principal->geometry().top() - principal->frameGeometry().top();
        if (FLigacoes.PainelCliente)
            m.TopoPainelCliente = margemTopo + FLigacoes.PainelCliente->mapTo(principal, QPoint(0, 0)).y();
        if (FLigacoes.BotaoOpcoes)
            m.EsquerdaBotao = FLigacoes.BotaoOpcoes->mapTo(principal, QPoint(0, 0)).x();
    }
    // PosicaoJanelaOpcoes turns the collected sizes into the window's place.
    move(PosicaoJanelaOpcoes(m));
}

// std::exchange returns the old flag and sets it, so only the first show places the window; later
// shows keep wherever the operator left it.
void TFormOpcoes::showEvent(QShowEvent* evento)
{
    // Not at creation: the main window's frame, on which the place depends, is known only once
    // that window is on the screen, and the operator cannot open this one before.
    if (!std::exchange(FPosicionada, true))
        Posiciona();
    QWidget::showEvent(evento);
}

void TFormOpcoes::closeEvent(QCloseEvent* evento)
{
    // The window lives as long as the program; the close box only hides it.
    evento->accept();
    // The signal is emitted after hiding, so receivers already see the window hidden.
    hide();
    emit Fechada();
}

bool TFormOpcoes::event(QEvent* evento)
{
    // Each activation of the window sends the main rate combo to FBusca again.
    if (evento->type() == QEvent::WindowActivate)
        ComboBoxBaudRateChange();
    return QWidget::event(evento);
}

bool TFormOpcoes::eventFilter(QObject* objeto, QEvent* evento)
{
    // A finger cannot drag a selection: touching a numeric field selects its whole text, so the
    // next digits typed replace it.
    if (evento->type() == QEvent::FocusIn) {
        // FocusIn events are QFocusEvent, so the cast holds. Focus given by keyboard keeps Qt's
        // usual behaviour.
        const auto razao = static_cast<QFocusEvent*>(evento)->reason();
        if (razao == Qt::MouseFocusReason || razao == Qt::OtherFocusReason) {
            if (auto* campo = qobject_cast<QWidget*>(objeto))
                SelecionaAoTocar(campo);
        }
    }
    // The event is never consumed; the field still receives its focus.
    return QWidget::eventFilter(objeto, evento);
}

// The timer takes the field as context, so the call is dropped if the field is destroyed first.
// Only spin boxes and line edits are selected; other widgets are left as they are.
void TFormOpcoes::SelecionaAoTocar(QWidget* campo)
{
    // After the press that gave the focus has placed the caret.
    QTimer::singleShot(0, campo, [campo] {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(campo))
            spin->selectAll();
        else if (auto* edit = qobject_cast<QLineEdit*>(campo))
            edit->selectAll();
    });
}
