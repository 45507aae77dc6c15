#include "AfComPort.h"
#include "BuscaPorta.h"
#include "Configuracoes.h"
#include "ControlesOpcoes.h"
#include "Cores.h"
#include "DialogosTeste.h"
#include "EstadoLink.h"
#include "Janelas.h"
#include "LeitorRegistros.h"
#include "LinhaLog.h"
#include "Localidade.h"
#include "MapaPortas.h"
#include "NumIO.h"
#include "Operacao.h"
#include "Painel.h"
#include "PastasEspeciais.h"
#include "PtyTeste.h"
#include "SimuladorPty.h"
#include "TesteBase.h"
#include "Vectormeter.h"
#include "uOpcoes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextEdit>

// The options window driven through its controls, with real meters and real ports on
// pseudo-terminals; the interface is the simulator.
class TstOpcoes : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();

    void primeiraExecucao_padroesNosControles();
    void arquivoRestauradoEGravadoIgual();
    void estilosECoresNosDoisMedidores_data();
    void estilosECoresNosDoisMedidores();
    void vectometrosEIndicadorNosDoisMedidores();
    void valoresEmRefazVeredito();
    void entradasDaOperacao();
    void chavesDiversasAgemNosMedidoresENaCalibracao();
    void buscaPortaMudaESimulador();
    void buscaSemPortas();
    void escolhaDePortaETaxas();
    void salvarArquivoDoLog();
    void limpezaDoLogAposUmaHora();
    void enviarComoTeste();
    void posicaoDaJanela_data();
    void posicaoDaJanela();
    void fecharSoEsconde();
    void toque_controlesAlcancaveisESelecaoDoTexto();
    void capturasDeTela();
};

namespace {

// What the main window gives the options window, built the way a test needs it.
struct TBancada
{
    TJanelas Janelas;
    TEstadoLink Estado;
    TAfComPort Porta;
    TAfComPort Saida;
    TVectormeter Medidor1;
    TVectormeter Medidor2;
    TLeitorRegistros Leitor{Estado};
    int Vereditos = 0;
    TDadosSaida Dados;
    QStringList StatusPorta;
    std::unique_ptr<TFormOpcoes> Opcoes;

    explicit TBancada(TListaPortas::TPresenca presenca = [](int n) { return n > 40 && PortaPresente(n); })
    {
        Medidor1.resize(400, 520);
        Medidor2.resize(400, 520);
        TLigacoesOpcoes l;
        l.ComPort = &Porta;
        l.ComPortSaida = &Saida;
        l.Estado = &Estado;
        l.Vectormeter1 = &Medidor1;
        l.Vectormeter2 = &Medidor2;
        l.RefazVeredito = [this] { ++Vereditos; };
        l.DadosSaida = [this] { return Dados; };
        l.AoStatusPorta = [this](const QString& t) { StatusPorta << t; };
        l.Presenca = std::move(presenca);
        Opcoes = std::make_unique<TFormOpcoes>(Janelas, l);
        Opcoes->Busca().DefineTimerAutomatico(false);

        // The parser's side, as the main window wires it.
        QObject::connect(&Porta, &TAfComPort::DataRecived, &Porta,
                         [this](TAfComPort* p, qint64) { Leitor.Processa(p->ReadString()); });
        Leitor.AoResponder = [this] { Opcoes->Busca().RespostaRecebida(); };
        Leitor.AoLog = [this](const TLinhaLog& l) { Opcoes->AdicionaLog(l); };
    }

    // The calibration window's share of the start-up: the options it restores.
    void RestauraComoACalibracao() { Opcoes->AplicaConfigCalibracao(LeConfigCalibracao(AbreConfiguracoes())); }
};

QList<TVectormeter*> Ambos(TBancada& b)
{
    return {&b.Medidor1, &b.Medidor2};
}

// The colour of each line of the log.
QList<QColor> CoresDoLog(const QTextEdit* log)
{
    QList<QColor> cores;
    for (QTextBlock bloco = log->document()->begin(); bloco.isValid(); bloco = bloco.next())
        cores << bloco.begin().fragment().charFormat().foreground().color();
    return cores;
}

QByteArray LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstOpcoes::init()
{
    TTesteBase::init();
    QDir(PastaDeConfiguracao()).removeRecursively();
    QVERIFY(CriaPastaDeConfiguracao());
}

void TstOpcoes::primeiraExecucao_padroesNosControles()
{
    TBancada b;
    b.RestauraComoACalibracao();
    TFormOpcoes& o = *b.Opcoes;

    QCOMPARE(b.Janelas.Opcoes, &o);
    QCOMPARE(o.windowTitle(), QStringLiteral("Opções"));
    QCOMPARE(o.PageControl->currentIndex(), 6); // "Diversos"
    QCOMPARE(o.SpinEditCirculos->value(), 5);
    QCOMPARE(o.SpinEditEspessuraLinha->value(), 2);
    QCOMPARE(o.ColorEditLinha->Cor(), 8421504);
    QCOMPARE(o.ColorEditFundo->Cor(), -16777201);
    QCOMPARE(o.ColorEditAbaixoQuali->Cor(), 255);
    QCOMPARE(o.ColorEditAcimaQuali->Cor(), 65280);
    QCOMPARE(o.SpinEditEspLinhaQuali->value(), 2);
    for (QComboBox* estilo : {o.cmbxResidualStyle, o.cmbxResultadoStyle, o.cmbxDivisorStyle})
        QCOMPARE(estilo->currentText(), QStringLiteral("Clássico"));
    for (TColorEdit* cor : {o.edtColorResidual1, o.edtColorResidual2, o.edtColorResultado1, o.edtColorResultado2,
                            o.edtColorDivisor1, o.edtColorDivisor2})
        QCOMPARE(cor->Cor(), 8421504);
    QCOMPARE(o.lblCorResidual1->text(), QStringLiteral("Cor:"));
    QVERIFY(o.edtColorResidual2->isHidden());
    QCOMPARE(o.RadioGroupResultado->checkedId(), 0);
    QCOMPARE(o.RadioGroupResultado->checkedButton()->text(), QStringLiteral("Gramas"));
    QVERIFY(o.chckbxPesoProva->isChecked());
    QVERIFY(o.chckbxValorInicial->isChecked());
    for (QCheckBox* c : {o.CheckBoxRI, o.chckbx2Planos, o.chckbx4casasdecimais, o.ChckbxGost, o.chckbxFixaPorta,
                         o.CheckBoxManual, o.chckKeyboard, o.chckbxPesoPadrao, o.CheckBoxSaidaAtiva})
        QVERIFY2(!c->isChecked(), qPrintable(c->text()));
    QVERIFY(o.chckKeyboard->isHidden());
    QVERIFY(o.grpbxAjusteCalibracao->isHidden());
    QCOMPARE(o.spedtTempo->value(), 10);
    QCOMPARE(o.spedtTempo->minimum(), 10);
    QCOMPARE(o.spedtTempo->maximum(), 600);
    QCOMPARE(o.SpinEditCirculos->maximum(), 10);
    QCOMPARE(o.ComboBoxBaudRate->currentText(), QStringLiteral("9600"));
    QCOMPARE(o.ComboBoxBRsaida->currentText(), QStringLiteral("9600"));
    QCOMPARE(o.NumIOCalAmplitude1->text(), QStringLiteral("0"));
    QCOMPARE(o.NumIOCalPhase2->text(), QStringLiteral("0"));
    QVERIFY(o.EditSaida->text().isEmpty());
    QCOMPARE(o.EditExemplo->text(), QStringLiteral("ATT %ROT \\n\\r %GMM1 %GMM2 \\n\\r"));
    QVERIFY(o.EditExemplo->isReadOnly());
    QCOMPARE(o.MemoVariaveis->toPlainText().split(u'\n').size(), 20);
    QVERIFY(o.MemoComandos->toPlainText().startsWith(QStringLiteral("\"BALANCE\" = Refaz Balanceamento.\n")));

    QVERIFY(!b.Porta.Active());
    QVERIFY(!b.Saida.Active());
    QCOMPARE(o.Configuracao(), (TConfigOpcoes{0, 10, false, 0}));

    // Grey lines of width 2 and five circles on the button face, on both meters.
    for (TVectormeter* m : Ambos(b)) {
        QCOMPARE(m->Modelo()->LineWidth(), 2);
        QCOMPARE(m->Modelo()->LineColor(), QColor(128, 128, 128));
        QCOMPARE(m->Modelo()->CircleDivisions(), 5);
        QCOMPARE(m->Color(), QApplication::palette().color(QPalette::Button));
        QCOMPARE(m->PanelInfo1()->Color(), QApplication::palette().color(QPalette::Button));
    }
}

void TstOpcoes::arquivoRestauradoEGravadoIgual()
{
    // The fixture's ports: interface on COM 3, output on COM 4.
    TPtyTeste com3, com4;
    QVERIFY(com3.Registra(3));
    QVERIFY(com4.Registra(4));
    const QByteArray fixture = LeArquivo(TesteBase::Fixture(QStringLiteral("settings/estacao-windows.ini")));
    QVERIFY(!fixture.isEmpty());
    QFile arquivo(ArquivoDeConfiguracao());
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(fixture);
    arquivo.close();

    TBancada b([](int n) { return (n == 3 || n == 4) && PortaPresente(n); });
    b.RestauraComoACalibracao();
    TFormOpcoes& o = *b.Opcoes;

    QCOMPARE(o.spedtTempo->value(), 30);
    QVERIFY(o.CheckBoxRI->isChecked());
    QCOMPARE(o.cmbxPortaSerial->currentText(), QStringLiteral("COM 3"));
    QVERIFY(b.Porta.Active());
    QCOMPARE(b.Porta.ComNumber(), 3);
    QCOMPARE(b.Porta.BaudRate(), TBaudRate::br115200);
    QVERIFY(b.Saida.Active());
    QCOMPARE(b.Saida.ComNumber(), 4);
    QCOMPARE(b.Saida.BaudRate(), TBaudRate::br19200);
    QCOMPARE(o.PortComboBoxSaida->currentText(), QStringLiteral("COM 4"));
    QCOMPARE(o.ComboBoxBaudRate->currentText(), QStringLiteral("115200"));
    QCOMPARE(o.ComboBoxBRsaida->currentText(), QStringLiteral("19200"));
    QCOMPARE(o.SpinEditCirculos->value(), 7);
    QCOMPARE(o.ColorEditAbaixoQuali->Cor(), 33023);
    QCOMPARE(o.cmbxResidualStyle->currentText(), QStringLiteral("Gradiente"));
    QCOMPARE(o.lblCorResidual1->text(), QStringLiteral("Cor Inicial:"));
    QVERIFY(!o.edtColorResidual2->isHidden());
    QCOMPARE(o.cmbxResultadoStyle->currentText(), QStringLiteral("XP"));
    QVERIFY(o.edtColorResultado2->isHidden());
    QVERIFY(o.ChckbxGost->isChecked());
    QVERIFY(o.chckbx2Planos->isChecked());
    QVERIFY(!o.chckbxPesoProva->isChecked());
    QVERIFY(o.chckbxFixaPorta->isChecked());
    QCOMPARE(o.NumIOCalAmplitude1->text(), QStringLiteral("1,25"));
    QCOMPARE(o.NumIOCalPhase2->text(), QStringLiteral("347,5"));
    QCOMPARE(o.EditSaida->text(), QStringLiteral("%GRS1;%GRS2 “OK” – Peça € ±0,5"));
    QVERIFY(o.CheckBoxSaidaAtiva->isChecked());
    // "Valores em:" is not restored.
    QCOMPARE(o.RadioGroupResultado->checkedId(), 0);

    // The meters show what was stored, circles, quality line and previous result included.
    for (TVectormeter* m : Ambos(b)) {
        QCOMPARE(m->Modelo()->CircleDivisions(), 7);
        QCOMPARE(m->Modelo()->LineWidth(), 3);
        QCOMPARE(m->Modelo()->LineColor(), QColor(0, 0, 255));
        QCOMPARE(m->Modelo()->TargetLineWidth(), 4);
        QVERIFY(m->Modelo()->Ghost());
        QCOMPARE(m->PanelResidual()->VisualStyle(), vsGradient);
        QCOMPARE(m->PanelResidual()->GradientColorStop(), QColor(255, 255, 255));
        QCOMPARE(m->PanelResultado()->VisualStyle(), vsWinXP);
        QCOMPARE(m->PanelResultado()->Color(), QColor(192, 192, 192));
        QCOMPARE(m->PanelDivisor()->GradientColorStop(), QColor(0, 128, 0));
    }

    // Written back from the controls, with "Valores em:" where the file had it, it is the same file.
    o.RadioGroupResultado->button(2)->click();
    const TArquivoIni lido = TArquivoIni::DeBytes(fixture);
    TConfiguracoes c;
    c.Principal = LeConfigPrincipal(lido, {1024, 768, 800, 600});
    c.Relatorio = LeConfigRelatorio(lido);
    c.Calibracao = LeConfigCalibracao(lido);
    TConfigCalibracao daJanela;
    daJanela.ISO = c.Calibracao.ISO;
    o.PreencheConfigCalibracao(daJanela);
    QCOMPARE(daJanela, c.Calibracao);
    c.Opcoes = o.Configuracao();
    QCOMPARE(c.Opcoes, (TConfigOpcoes{3, 30, true, 2}));

    TArquivoIni gravado = TArquivoIni::DeBytes(fixture);
    GravaConfiguracoes(gravado, c);
    QCOMPARE(gravado.Conteudo(), fixture);
}

void TstOpcoes::estilosECoresNosDoisMedidores_data()
{
    QTest::addColumn<int>("pagina");
    QTest::newRow("Painel Residual") << 4;
    QTest::newRow("Resultado") << 2;
    QTest::newRow("Painel Divisor") << 5;
}

void TstOpcoes::estilosECoresNosDoisMedidores()
{
    QFETCH(int, pagina);
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    struct TPaginaPainel
    {
        QComboBox* Estilo;
        TColorEdit* Cor1;
        TColorEdit* Cor2;
        QLabel* Rotulo1;
        QLabel* Rotulo2;
        TPainel* (TVectormeter::*Painel)() const;
    };
    const TPaginaPainel p = pagina == 4
        ? TPaginaPainel{o.cmbxResidualStyle, o.edtColorResidual1, o.edtColorResidual2, o.lblCorResidual1,
                        o.lblCorResidual2, &TVectormeter::PanelResidual}
        : pagina == 2 ? TPaginaPainel{o.cmbxResultadoStyle, o.edtColorResultado1, o.edtColorResultado2,
                                      o.lblCorResultado1, o.lblCorResultado2, &TVectormeter::PanelResultado}
                      : TPaginaPainel{o.cmbxDivisorStyle, o.edtColorDivisor1, o.edtColorDivisor2,
                                      o.lblCorDivisor1, o.lblCorDivisor2, &TVectormeter::PanelDivisor};
    o.MostraPagina(pagina);
    o.show();

    p.Estilo->setCurrentIndex(2);
    QCOMPARE(p.Rotulo1->text(), QStringLiteral("Cor Inicial:"));
    QVERIFY(p.Rotulo2->isVisible());
    QCOMPARE(p.Rotulo2->text(), QStringLiteral("Cor Final:"));
    QVERIFY(p.Cor2->isVisible());
    for (TVectormeter* m : Ambos(b))
        QCOMPARE((m->*p.Painel)()->VisualStyle(), vsGradient);

    p.Cor1->EscolheCor(0x0000FF);
    p.Cor2->EscolheCor(0xFF0000);
    for (TVectormeter* m : Ambos(b)) {
        TPainel* painel = (m->*p.Painel)();
        QCOMPARE(painel->Color(), QColor(255, 0, 0));
        QCOMPARE(painel->GradientColorStart(), QColor(255, 0, 0));
        QCOMPARE(painel->GradientColorStop(), QColor(0, 0, 255));
    }

    p.Estilo->setCurrentIndex(1);
    QCOMPARE(p.Rotulo1->text(), QStringLiteral("Cor:"));
    QVERIFY(!p.Rotulo2->isVisible());
    QVERIFY(!p.Cor2->isVisible());
    for (TVectormeter* m : Ambos(b))
        QCOMPARE((m->*p.Painel)()->VisualStyle(), vsWinXP);
    QCOMPARE(b.Medidor1.PanelInfo1()->VisualStyle(), b.Medidor2.PanelInfo1()->VisualStyle()); // others untouched
}

void TstOpcoes::vectometrosEIndicadorNosDoisMedidores()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    o.SpinEditCirculos->setValue(9);
    o.SpinEditEspessuraLinha->setValue(4);
    o.ColorEditLinha->EscolheCor(0x008000);
    o.ColorEditFundo->EscolheCor(0xFFFFFF);
    o.SpinEditEspLinhaQuali->setValue(6);
    o.ColorEditAbaixoQuali->EscolheCor(0x0080FF); // read by the verdict only
    for (TVectormeter* m : Ambos(b)) {
        QCOMPARE(m->Modelo()->CircleDivisions(), 9);
        QCOMPARE(m->Modelo()->LineWidth(), 4);
        QCOMPARE(m->Modelo()->LineColor(), QColor(0, 128, 0));
        QCOMPARE(m->Color(), QColor(255, 255, 255));
        for (TPainel* painel : {m->PanelPlano(), m->PanelInfo1(), m->PanelInfo2()})
            QCOMPARE(painel->Color(), QColor(255, 255, 255));
        QCOMPARE(m->Modelo()->TargetLineWidth(), 6);
        QCOMPARE(m->Modelo()->TargetLineColor(), QColor(255, 0, 0));
    }
    TEntradasOperacao e;
    o.PreencheEntradas(e);
    QCOMPARE(e.CorAbaixo, 0x0080FF);
    QCOMPARE(e.CorAcima, 65280);
}

void TstOpcoes::valoresEmRefazVeredito()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    const QList<TUnidadeResultado> unidades{TUnidadeResultado::ISOG, TUnidadeResultado::Gmm,
                                            TUnidadeResultado::Gramas};
    int esperado = 0;
    for (TUnidadeResultado u : unidades) {
        o.RadioGroupResultado->button(static_cast<int>(u))->click();
        QCOMPARE(b.Vereditos, ++esperado);
        TEntradasOperacao e;
        o.PreencheEntradas(e);
        QCOMPARE(e.Unidade, u);
    }
    QCOMPARE(o.Configuracao().Resultado, 0);
}

void TstOpcoes::entradasDaOperacao()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    o.NumIOCalAmplitude1->setText(QStringLiteral("1,5"));
    o.NumIOCalPhase1->setText(QStringLiteral("30"));
    o.NumIOCalAmplitude2->setText(QStringLiteral("2"));
    o.NumIOCalPhase2->clear();
    o.CheckBoxSaidaAtiva->setChecked(true);
    o.EditSaida->setText(QStringLiteral("%ROT\\r"));
    o.chckbx2Planos->setChecked(true);
    o.chckbxFixaPorta->setChecked(true);
    o.spedtTempo->setValue(45);
    o.chckbx4casasdecimais->setChecked(true);
    o.CheckBoxRI->setChecked(true);

    TEntradasOperacao e;
    o.PreencheEntradas(e);
    QVERIFY(e.Ajuste1.has_value());
    QCOMPARE(e.Ajuste1->Amp, 1.5f);
    QCOMPARE(e.Ajuste1->Fase, 30.0f);
    QVERIFY(!e.Ajuste2.has_value()); // its phase field is empty
    QVERIFY(e.SaidaAtiva);
    QCOMPARE(e.ModeloSaida, QStringLiteral("%ROT\\r"));
    QVERIFY(e.Linkar2Planos);
    QVERIFY(e.FixarPorta);
    QVERIFY(!e.DigitarValores);
    QCOMPARE(e.TempoRearme, 45);
    QVERIFY(e.QuatroCasasDecimais);
    QVERIFY(e.UsarResidualInicial);
    QVERIFY(o.FixarPorta());
}

void TstOpcoes::chavesDiversasAgemNosMedidoresENaCalibracao()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    QList<bool> residual, manual, pesoPadrao;
    o.AoResidualInicial = [&](bool v) { residual << v; };
    o.AoDigitarValores = [&](bool v) { manual << v; };
    o.AoUsarPesoPadrao = [&](bool v) { pesoPadrao << v; };

    o.CheckBoxManual->click();
    for (TVectormeter* m : Ambos(b))
        QVERIFY(!m->PanelInfo2()->isHidden());
    o.CheckBoxManual->click();
    for (TVectormeter* m : Ambos(b))
        QVERIFY(m->PanelInfo2()->isHidden());
    QCOMPARE(manual, (QList<bool>{true, false}));

    o.chckbxPesoPadrao->click();
    for (TVectormeter* m : Ambos(b))
        QVERIFY(!m->ButtonDown()->isHidden());
    QCOMPARE(pesoPadrao, QList<bool>{true});

    o.CheckBoxRI->click();
    o.chckbxPesoProva->click(); // runs the "Usar residual inicial" action too
    QCOMPARE(residual, (QList<bool>{true, true}));

    o.ChckbxGost->click();
    for (TVectormeter* m : Ambos(b))
        QVERIFY(m->Modelo()->Ghost());

    o.MostraLinkar2Planos(false);
    QVERIFY(o.chckbx2Planos->isHidden());
}

void TstOpcoes::buscaPortaMudaESimulador()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TPtyTeste mudo;
    QVERIFY(mudo.Registra(43));
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(44));
    simulador.Modelo().FixaRotacao(1500);

    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    QSignalSpy fim(&o.Busca(), &TBuscaPorta::BuscaConcluida);
    o.ButtonBuscaPorta->click();
    QCOMPARE(o.cmbxPortaSerial->currentText(), QStringLiteral("COM 43"));
    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("Procurando porta 43"));
    o.Busca().TimerBuscaPortaTimer(); // COM 43 never answers
    QTRY_COMPARE(fim.size(), 1);
    QVERIFY(fim[0][0].toBool());

    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("VX520 encontrado"));
    QCOMPARE(o.cmbxPortaSerial->currentText(), QStringLiteral("COM 44"));
    QCOMPARE(b.Porta.ComNumber(), 44);
    QVERIFY(b.Porta.Active());
    QVERIFY(b.Estado.PortaEncontrada);
    QCOMPARE(b.Estado.VersaoHardware, QStringLiteral("USB"));
    QVERIFY(b.StatusPorta.contains(QStringLiteral("Porta 44 aberta")));
    QTRY_VERIFY(mudo.Recebido.contains("ATT\r"));

    QStringList linhas = o.LinhasDoLog();
    QCOMPARE(linhas.size(), 2);
    QVERIFY(linhas[0].startsWith(QStringLiteral("(VX520 não encontrado) - ")));
    QVERIFY(linhas[1].startsWith(QStringLiteral("(VX520 encontrado) - ")));
    QCOMPARE(CoresDoLog(o.rchedtDiagnostico), (QList<QColor>{QColor(128, 0, 128), QColor(128, 0, 128)}));
    QVERIFY(o.TimerLog().isActive());

    // The interface's records reach the log in their colours.
    QVERIFY(simulador.EnviaLeitura());
    QTRY_COMPARE(o.LinhasDoLog().size(), 7);
    linhas = o.LinhasDoLog();
    QVERIFY2(linhas[2].startsWith(u'A') && linhas[6].startsWith(u'E'), qPrintable(linhas.join(u'|')));
    const QList<QColor> cores = CoresDoLog(o.rchedtDiagnostico);
    QCOMPARE(cores.mid(2), (QList<QColor>{Qt::red, Qt::blue, Qt::red, Qt::blue, QColor(0, 128, 0)}));

    // "Fixar porta" is only read by the silence supervision.
    o.chckbxFixaPorta->click();
    TEntradasOperacao e;
    o.PreencheEntradas(e);
    QVERIFY(e.FixarPorta);
}

void TstOpcoes::buscaSemPortas()
{
    TDialogosTeste dialogos;
    TBancada b([](int) { return false; });
    TFormOpcoes& o = *b.Opcoes;
    o.ButtonBuscaPorta->click();
    QCOMPARE(dialogos.Chamadas.size(), 1);
    const TDialogosTeste::TChamada& aviso = dialogos.Chamadas.first();
    QCOMPARE(aviso.Titulo, QStringLiteral("Informação"));
    QCOMPARE(aviso.Texto, TextoSemPortas());
    QCOMPARE(aviso.Icone, TIconeMensagem::Aviso);
    QCOMPARE(aviso.Dono, &o);
    QVERIFY(!b.Porta.Active());

    o.CheckBoxManual->setChecked(true);
    o.ButtonBuscaPorta->click();
    QCOMPARE(dialogos.Chamadas.size(), 1); // "Digitar Valores": no message
}

void TstOpcoes::escolhaDePortaETaxas()
{
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(45));
    TPtyTeste mudo;
    QVERIFY(mudo.Registra(46));

    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    o.cmbxPortaSerial->AoAbrir(); // the operator opens the list
    QCOMPARE(o.cmbxPortaSerial->count(), 2);

    // Choosing the simulator's port probes it; choosing the silent one ends on the timer's tick.
    QSignalSpy sonda(&o.Busca(), &TBuscaPorta::SondaConcluida);
    o.cmbxPortaSerial->setCurrentIndex(0);
    o.cmbxPortaSerialChange();
    QTRY_COMPARE(sonda.size(), 1);
    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("VX520 encontrado"));
    o.cmbxPortaSerial->setCurrentIndex(1);
    o.cmbxPortaSerialChange();
    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("Procurando porta 46"));
    o.Busca().TimerBuscaPortaTimer();
    QCOMPARE(sonda.size(), 2);
    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("VX520 não encontrado"));
    QCOMPARE(b.Porta.ComNumber(), 46);
    QVERIFY(b.Porta.Active());
    QCOMPARE(o.Configuracao().ComPort, 46);

    o.ComboBoxBaudRate->setCurrentIndex(9);
    QCOMPARE(b.Porta.BaudRate(), TBaudRate::br115200);
    QCOMPARE(b.Saida.BaudRate(), TBaudRate::br9600); // the two lists are independent
    o.ComboBoxBRsaida->setCurrentIndex(0);
    QCOMPARE(b.Saida.BaudRate(), TBaudRate::br1200);
    QCOMPARE(b.Porta.BaudRate(), TBaudRate::br115200);

    // The search's controls hide when the interface comes over HID.
    o.Busca().Habilita_Serial(false);
    for (QWidget* w : std::initializer_list<QWidget*>{o.cmbxPortaSerial, o.ButtonBuscaPorta, o.chckbxFixaPorta,
                                                      o.lblBaudRate, o.ComboBoxBaudRate})
        QVERIFY(w->isHidden());
    QVERIFY(!o.CheckBoxManual->isHidden());
}

void TstOpcoes::salvarArquivoDoLog()
{
    TDialogosTeste dialogos;
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    const QDateTime momento(QDate(2024, 3, 5), QTime(9, 0, 1));
    o.AdicionaLog({QStringLiteral("A12,5"), QStringLiteral(" (Amplitude)"), CorLog::Vermelho, momento});
    o.AdicionaLog({QStringLiteral("(VX520 não encontrado)"), QString(), CorLog::Roxo, momento});
    o.AdicionaLog({QStringLiteral("<b>x</b>"), QString(), CorLog::Preto, momento}); // text, not markup

    const QString caminho = QDir(TesteBase::PastaDeSaida(QStringLiteral("opcoes"))).filePath("diagnostico.log");
    QFile::remove(caminho);
    dialogos.RespostasArquivo.push_back(caminho);
    o.btnLog->click();

    const QList<TDialogosTeste::TChamada> salvar = dialogos.ChamadasDo(TDialogosTeste::TTipo::Salvar);
    QCOMPARE(salvar.size(), 1);
    QCOMPARE(salvar[0].Opcoes.Filtro, QStringLiteral("Arquivos Log|*.log"));
    QCOMPARE(salvar[0].Opcoes.ExtensaoPadrao, QStringLiteral("log"));
    QCOMPARE(salvar[0].Opcoes.NomeInicial, QStringLiteral("*.log"));
    QVERIFY(salvar[0].Opcoes.ConfirmaSobrescrever);
    const QString hora = DataHoraLocal(momento);
    const QByteArray esperado = "A12,5 (Amplitude) - " + hora.toLatin1() + "\r\n(VX520 n\xE3o encontrado) - "
                                + hora.toLatin1() + "\r\n<b>x</b> - " + hora.toLatin1() + "\r\n";
    QCOMPARE(LeArquivo(caminho), esperado);

    // Cancelled: nothing written. An unwritable place: the operator is told, the log stays.
    dialogos.RespostasArquivo.push_back(std::nullopt);
    o.btnLog->click();
    QVERIFY(dialogos.Mensagens().isEmpty());
    dialogos.RespostasArquivo.push_back(QDir(caminho).filePath("nao-existe/x.log"));
    o.btnLog->click();
    QCOMPARE(dialogos.Mensagens().size(), 1);
    QVERIFY(dialogos.Mensagens().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    QCOMPARE(o.LinhasDoLog().size(), 3);
}

void TstOpcoes::limpezaDoLogAposUmaHora()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    const TLinhaLog linha{QStringLiteral("E1500"), QStringLiteral(" (RPM)"), CorLog::Verde, QDateTime::currentDateTime()};
    QVERIFY(!o.TimerLog().isActive());
    o.AdicionaLog(linha);
    QVERIFY(o.TimerLog().isActive());
    QCOMPARE(o.TimerLog().interval(), 1000);
    for (int tick = 1; tick < 3600; ++tick) {
        o.TimerLogTimer();
        if (tick % 600 == 0)
            o.AdicionaLog(linha); // lines keep arriving: the hour still counts from the first
    }
    QCOMPARE(o.TickLog(), 3599);
    QCOMPARE(o.LinhasDoLog().size(), 6);
    o.TimerLogTimer();
    QVERIFY(o.LinhasDoLog().isEmpty());
    QCOMPARE(o.TickLog(), 0);
    QVERIFY(!o.TimerLog().isActive());

    o.AdicionaLog(linha); // the next line arms a new hour
    QVERIFY(o.TimerLog().isActive());
    o.TimerLogTimer();
    QCOMPARE(o.TickLog(), 1);
}

void TstOpcoes::enviarComoTeste()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TDialogosTeste dialogos;
    TPtyTeste maquina;
    QVERIFY(maquina.Registra(47));
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    b.Dados.Rotacao = 980.4;
    b.Dados.Valores.gmm.Final[1] = 12.5f;
    b.Dados.Valores.gmm.Final[2] = 3.0f;
    o.EditSaida->setText(QStringLiteral("ATT %ROT \\n\\r %GMM1 %GMM2 \\n\\r"));

    // Closed port, "Ativa" ticked: nothing, silently.
    o.CheckBoxSaidaAtiva->setChecked(true);
    o.ButtonEnviaTeste->click();

    o.PortComboBoxSaida->AoAbrir();
    o.PortComboBoxSaida->setCurrentIndex(o.PortComboBoxSaida->findText(QStringLiteral("COM 47")));
    o.PortComboBoxSaidaChange();
    QVERIFY(b.Saida.Active());
    QCOMPARE(b.Saida.ComNumber(), 47);

    // Open port, "Ativa" unticked: nothing.
    o.CheckBoxSaidaAtiva->setChecked(false);
    o.ButtonEnviaTeste->click();

    o.CheckBoxSaidaAtiva->setChecked(true);
    o.ButtonEnviaTeste->click();
    const QByteArray esperado = "ATT 00980 \n\r " + QByteArray::fromStdString(FormataValor(12.5, ','))
                                + ' ' + QByteArray::fromStdString(FormataValor(3, ',')) + " \n\r";
    QTRY_COMPARE(maquina.Recebido, esperado); // only this one message came
    QVERIFY(dialogos.Chamadas.isEmpty());

    TConfigCalibracao c;
    o.PreencheConfigCalibracao(c);
    QCOMPARE(c.SaidaComPort, 47);
}

void TstOpcoes::posicaoDaJanela_data()
{
    QTest::addColumn<QRect>("principal");
    QTest::addColumn<QPoint>("esperado");
    // Client panel at 70 inside the main window, "Opções" button at 400, window 605 x 490.
    QTest::newRow("under the button") << QRect(100, 50, 800, 600) << QPoint(100 + 400 - 302, 50 + 70 + 50);
    QTest::newRow("kept inside on the right") << QRect(500, 0, 800, 600) << QPoint(1024 - 605, 120);
    QTest::newRow("kept inside at the bottom") << QRect(0, 600, 800, 600) << QPoint(98, 768 - 490);
    QTest::newRow("kept inside on the left") << QRect(-400, 0, 800, 600) << QPoint(0, 120);
}

void TstOpcoes::posicaoDaJanela()
{
    QFETCH(QRect, principal);
    QFETCH(QPoint, esperado);
    TMedidasPosicao m;
    m.Principal = principal;
    m.TopoPainelCliente = 70;
    m.EsquerdaBotao = 400;
    m.TamanhoOpcoes = QSize(605, 490);
    m.Tela = QRect(0, 0, 1024, 768);
    QCOMPARE(PosicaoJanelaOpcoes(m), esperado);
}

void TstOpcoes::fecharSoEsconde()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    QSignalSpy fechada(&o, &TFormOpcoes::Fechada);
    o.show();
    o.MostraPagina(3);
    o.chckbx4casasdecimais->setChecked(true);
    o.AdicionaLog({QStringLiteral("E1"), QString(), CorLog::Verde, QDateTime::currentDateTime()});
    QVERIFY(o.close());
    QVERIFY(!o.isVisible());
    QCOMPARE(fechada.size(), 1);
    QCOMPARE(b.Janelas.Opcoes, &o);

    o.show();
    QCOMPARE(o.PageControl->currentIndex(), 3);
    QVERIFY(o.chckbx4casasdecimais->isChecked());
    QCOMPARE(o.LinhasDoLog().size(), 1);
}

void TstOpcoes::toque_controlesAlcancaveisESelecaoDoTexto()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    o.show();
    QVERIFY(o.width() <= 1024 && o.height() <= 768);
    for (int pagina = 0; pagina < o.PageControl->count(); ++pagina) {
        o.MostraPagina(pagina);
        QApplication::processEvents();
        const QRect janela = o.rect();
        const QList<QWidget*> controles = o.findChildren<QWidget*>();
        for (QWidget* w : controles) {
            const bool interativo = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
                                    || qobject_cast<QAbstractSpinBox*>(w)
                                    || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parent()));
            if (!interativo || !w->isVisible() || w->parent() == nullptr || w->inherits("QMenu"))
                continue;
            const QRect lugar(w->mapTo(&o, QPoint(0, 0)), w->size());
            const QString nome = QStringLiteral("page %1: %2 \"%3\"").arg(pagina).arg(QString::fromLatin1(w->metaObject()->className()),
                                                                   w->property("text").toString());
            QVERIFY2(janela.contains(lugar), qPrintable(nome));
            QVERIFY2(w->height() >= 28, qPrintable(nome + QStringLiteral(" is too small to touch")));
        }
    }

    // Touching a numeric field selects its text, so the digits typed next replace it.
    o.MostraPagina(6);
    QFocusEvent toque(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(o.spedtTempo, &toque);
    QApplication::processEvents();
    auto* texto = o.spedtTempo->findChild<QLineEdit*>();
    QVERIFY(texto);
    QCOMPARE(texto->selectedText(), QStringLiteral("10"));
}

void TstOpcoes::capturasDeTela()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TBancada b;
    b.RestauraComoACalibracao();
    TFormOpcoes& o = *b.Opcoes;
    o.cmbxResidualStyle->setCurrentIndex(2);
    const QDateTime momento(QDate(2024, 3, 5), QTime(9, 0, 1));
    o.AdicionaLog({QStringLiteral("(VX520 não encontrado)"), QString(), CorLog::Roxo, momento});
    o.AdicionaLog({QStringLiteral("(VX520 encontrado)"), QString(), CorLog::Roxo, momento});
    o.AdicionaLog({QStringLiteral("A12,5"), QStringLiteral(" (Amplitude)"), CorLog::Vermelho, momento});
    o.AdicionaLog({QStringLiteral("B45"), QStringLiteral(" (Fase)"), CorLog::Azul, momento});
    o.AdicionaLog({QStringLiteral("E1500"), QStringLiteral(" (RPM)"), CorLog::Verde, momento});
    o.StatusPaneOpcoes->setText(QStringLiteral("VX520 encontrado"));
    o.show();
    const QDir pasta(TesteBase::PastaDeSaida(QStringLiteral("opcoes")));
    for (int pagina = 0; pagina < o.PageControl->count(); ++pagina) {
        o.MostraPagina(pagina);
        QApplication::processEvents();
        const QImage imagem = o.grab().toImage();
        QCOMPARE(imagem.size(), QSize(605, 464));
        QVERIFY(imagem.save(pasta.filePath(QStringLiteral("opcoes-%1.png").arg(pagina))));
    }
}

VX520_TEST_MAIN(TstOpcoes)
#include "tst_opcoes.moc"
