#include "AfComPort.h"
#include "CanvasDesigner.h"
#include "Configuracoes.h"
#include "DocumentoDesigner.h"
#include "DialogosTeste.h"
#include "Localidade.h"
#include "Main.h"
#include "PastasEspeciais.h"
#include "GravadorHistorico.h"
#include "ModeloHistorico.h"
#include "Programa.h"
#include "uHistorico.h"
#include "PtyTeste.h"
#include "SimuladorPty.h"
#include "TesteBase.h"
#include "Vectormeter.h"
#include "uOpcoes.h"
#include "uRelatorio.h"
#include "uReport.h"
#include "uWizReport.h"

#if __has_include("uCalibra.h")
#include "uCalibra.h"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QPushButton>
#include <QTableView>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>

// The program's windows as start-up creates and wires them: the stored interface port opened on
// the simulated interface, the options window's share of the inputs and of the settings, and the
// settings file read by every window and written back byte for byte.
class TstPrograma : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void primeiraPartidaNaPortaGuardada();
    void opcoesLigadasAJanelaPrincipal();
    void configuracoesDaEstacaoVoltamIguais();
    void dialogosPadraoEmPortugues();
    void relatorioLigadoAJanelaPrincipal();
    void modelosDoWizardEDoDesigner();
    void janelasPorMaoFeitasAoPrimeiroPedido();
    void janelasDeTrabalhoDepoisDoPrimeiroQuadro();
    void trabalhoDoDesignerNuncaSubstituidoSemPerguntar();
};

namespace {

constexpr int PortaSimulada = 48;
constexpr int PortaDeSaida = 49;

QByteArray LeBytes(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EscreveConfiguracoes(const QByteArray& bytes)
{
    QDir().mkpath(PastaDeConfiguracao());
    QFile f(ArquivoDeConfiguracao());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

void TstPrograma::init()
{
    TTesteBase::init();
    QDir(PastaDeConfiguracao()).removeRecursively();
}

// What scripts/run sets up: a settings file naming only the simulator's port.
void TstPrograma::primeiraPartidaNaPortaGuardada()
{
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(PortaSimulada));
    simulador.Modelo().FixaRotacao(1500);
    EscreveConfiguracoes("[Configura\xe7\xe3o]\r\nCOM Port=48\r\n");

    TPrograma programa({});
    programa.CompletaJanelas();
    TfrmMain& principal = programa.Principal();
    principal.TimerTempoporta.stop();
    QVERIFY(principal.ComPort().Active());
    QCOMPARE(principal.ComPort().ComNumber(), PortaSimulada);
    QTRY_VERIFY(simulador.ProgramaConectado());

    QVERIFY(simulador.EnviaLeitura());
    QTRY_COMPARE(principal.LabelRotacaoMain->text(), QStringLiteral("1500 RPM"));
    QCOMPARE(principal.lblEstab->text(), QStringLiteral(" Estabilização OK"));
    // Every record also went to the options window's diagnostics log.
    QTRY_VERIFY(programa.Opcoes().LinhasDoLog().size() >= 5);
    QVERIFY(programa.Opcoes().LinhasDoLog().last().startsWith(QStringLiteral("E1500 (RPM) - ")));

    principal.close();
    const TArquivoIni ini(ArquivoDeConfiguracao());
    QCOMPARE(ini.ReadInteger(QStringLiteral("Configuração"), QStringLiteral("COM Port"), 0), PortaSimulada);
}

void TstPrograma::opcoesLigadasAJanelaPrincipal()
{
    TPrograma programa({});
    TfrmMain& principal = programa.Principal();
    TFormOpcoes& opcoes = programa.Opcoes();
    QCOMPARE(programa.Janelas.Principal, &principal);
    QCOMPARE(programa.Janelas.Opcoes, &opcoes);

    principal.ToolButtonOpcoes->click();
    QVERIFY(opcoes.isVisible());
    // The operator moves it out of the way; it opens there again.
    const QPoint movida = opcoes.pos() + QPoint(37, -23);
    opcoes.move(movida);
    opcoes.close();
    QVERIFY(!opcoes.isVisible());
    QVERIFY(!principal.ToolButtonOpcoes->isChecked());
    principal.ToolButtonOpcoes->click();
    QVERIFY(opcoes.isVisible());
    QCOMPARE(opcoes.pos(), movida);
    principal.ToolButtonOpcoes->click();
    QVERIFY(!opcoes.isVisible());

    // An interface found over HID hides the serial controls and tells the options' status pane.
    principal.HabilitaSerial(false);
    principal.AoStatusOpcoes(QStringLiteral("VX520 HID OK "));
    QVERIFY(opcoes.ButtonBuscaPorta->isHidden());
    QCOMPARE(opcoes.StatusPaneOpcoes->text(), QStringLiteral("VX520 HID OK "));
    principal.HabilitaSerial(true);
    QVERIFY(!opcoes.ButtonBuscaPorta->isHidden());

    QVERIFY(!principal.Entradas().Linkar2Planos);
    opcoes.chckbx2Planos->setChecked(true);
    QVERIFY(principal.Entradas().Linkar2Planos);

    opcoes.spedtTempo->setValue(120);
    principal.close();
    const TArquivoIni ini(ArquivoDeConfiguracao());
    QCOMPARE(ini.ReadInteger(QStringLiteral("Configuração"), QStringLiteral("Tempo Rearme"), 0), 120);
    QCOMPARE(ini.ReadBool(QStringLiteral("Opcoes"), QStringLiteral("CheckBox Alterações"), false), true);
}

// A station's file with both ports on pseudo-terminals (so both lists hold them): every window
// reads its keys and the writer gives back the same bytes, but for "Resultado", which always
// starts at "Gramas".
void TstPrograma::configuracoesDaEstacaoVoltamIguais()
{
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(PortaSimulada));
    TPtyTeste saida;
    QVERIFY(saida.Valido());
    QVERIFY(saida.Registra(PortaDeSaida));
    QByteArray estacao = LeBytes(TesteBase::Fixture(QStringLiteral("settings/estacao-windows.ini")));
    QVERIFY(estacao.contains("COM Port=3\r\n") && estacao.contains("COM Port=4\r\n"));
    estacao.replace("COM Port=3\r\n", "COM Port=48\r\n");
    estacao.replace("COM Port=4\r\n", "COM Port=49\r\n");
    EscreveConfiguracoes(estacao);

    {
        TPrograma programa({});
        programa.CompletaJanelas();
        TfrmMain& principal = programa.Principal();
        QVERIFY(principal.ComPort().Active());
        QVERIFY(principal.ComPortSaida().Active());
        QCOMPARE(principal.ComPort().BaudRate(), TBaudRate::br115200);
        QCOMPARE(principal.ComPortSaida().BaudRate(), TBaudRate::br19200);
        QCOMPARE(principal.cmbxMedia->currentText(), QStringLiteral("10"));
        QVERIFY(principal.isMaximized());
        QCOMPARE(principal.Vectormeter(1)->Modelo()->CircleDivisions(), 7);
        principal.close();
    }
    QByteArray esperado = estacao;
    esperado.replace("Resultado=2\r\n", "Resultado=0\r\n");
    QCOMPARE(LeBytes(ArquivoDeConfiguracao()), esperado);
}

// The standard dialogs' buttons and labels come from Qt's own Brazilian Portuguese texts; the
// application's title is its name.
void TstPrograma::dialogosPadraoEmPortugues()
{
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QVERIFY(PreparaAplicacao(*QCoreApplication::instance()));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Balanceador de 1 e 2 planos"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
    for (QTranslator* traducao : QCoreApplication::instance()->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(traducao);
}

// The report window among the others: "Novo Relatório" shows it, a data file saved by "Valor
// final" lands in its data folder and its list at once, a calibration file's template is picked,
// and its folders are written back at shut-down.
void TstPrograma::relatorioLigadoAJanelaPrincipal()
{
    TDialogosTeste dialogos;
    const QString dados = PastaDeConfiguracao() + QStringLiteral("dados");
    QDir().mkpath(dados);
    EscreveConfiguracoes("[Opcoes]\r\nDirDados=" + dados.toUtf8() + "\r\n");

    TPrograma programa({});
    TfrmMain& principal = programa.Principal();
    TFrmRelatorio& relatorio = programa.Relatorio();
    QCOMPARE(programa.Janelas.Relatorio, &relatorio);
    QVERIFY(!relatorio.isVisible());
    // The default template folder was made and given the standard template.
    QCOMPARE(relatorio.lstvwRelatorio->rowCount(), 1);
    QCOMPARE(relatorio.lstvwRelatorio->item(0, 0)->text(), NomeModeloPadrao);
    principal.PopupMenuReport->actions().first()->trigger();
    QVERIFY(relatorio.isVisible());

    const QString arquivo = dados + QStringLiteral("/rotor 7.BalDados");
    dialogos.RespostasArquivo.push_back(arquivo);
    QSignalSpy registrado(&programa.Historico(), &TGravadorHistorico::Registrado);
    principal.tlbtnValorFinalClick();
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Salvar).last().Opcoes.PastaInicial, dados);
    QVERIFY(QFile::exists(arquivo));
    QCOMPARE(relatorio.lstvwDados->rowCount(), 1);
    QCOMPARE(relatorio.lstvwDados->item(0, 0)->text(), QStringLiteral("rotor 7.BalDados"));

    // The job is in the history, whose window opens from the same menu and shows it in the report window.
    TfrmHistorico& historico = programa.JanelaHistorico();
    QVERIFY(registrado.size() == 1 || registrado.wait(10000));
    relatorio.close();
    principal.PopupMenuReport->actions().at(2)->trigger();
    QVERIFY(historico.isVisible());
    QTRY_COMPARE(historico.lblTotal->text(), QStringLiteral("1 trabalho"));
    QTRY_COMPARE(historico.Modelo().rowCount(), 1);
    historico.tblTrabalhos->selectRow(0);
    historico.btnAbrir->click();
    QTRY_VERIFY(relatorio.isVisible());
    QCOMPARE(relatorio.lstvwDados->currentRow(), 0);
    historico.close();

#if __has_include("uCalibra.h")
    const QString calibracao = PastaDeConfiguracao() + QStringLiteral("rotor.CalBal");
    QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("calibration/estacao-windows.CalBal")), calibracao));
    {
        TArquivoIni ini(calibracao);
        ini.WriteString(QStringLiteral("Relatorio"), QStringLiteral("Nome"), QStringLiteral("Relatório de"));
        QVERIFY(ini.Salva());
    }
    relatorio.lstvwRelatorio->clearSelection();
    programa.Janelas.Calibracao->AbreCalClick(calibracao);
    QCOMPARE(relatorio.lstvwRelatorio->currentRow(), 0);
    QVERIFY(!relatorio.CamposAdicionais().isEmpty());
#endif

    relatorio.DirectoryModeloRelatorio->setText(dados);
    relatorio.close();
    principal.close();
    const TArquivoIni ini(ArquivoDeConfiguracao());
    QCOMPARE(ini.ReadString(QStringLiteral("Opcoes"), QStringLiteral("DirRel"), QString()), dados);
    QCOMPARE(ini.ReadString(QStringLiteral("Opcoes"), QStringLiteral("DirDados"), QString()), dados);
}

// The history window, the wizard and the designer are made after the main window is on screen; an
// operator quicker than that still gets each from its menu.
void TstPrograma::janelasPorMaoFeitasAoPrimeiroPedido()
{
    TDialogosTeste dialogos;
    TPrograma programa({});
    TfrmMain& principal = programa.Principal();
    principal.PopupMenuReport->actions().at(2)->trigger();
    QVERIFY(programa.JanelaHistorico().isVisible());
    principal.PopupMenuReport->actions().at(1)->trigger();
    QVERIFY(programa.Wizard().isVisible());
    programa.Wizard().close();
    programa.JanelaHistorico().close();
}

// The options, the report window and the calibration are made once the main window's first frame is
// on screen. That frame already shows the station's stored look, pixel for pixel as once they exist;
// a program closed before they exist writes its settings back unchanged.
void TstPrograma::janelasDeTrabalhoDepoisDoPrimeiroQuadro()
{
    QByteArray estacao = LeBytes(TesteBase::Fixture(QStringLiteral("settings/estacao-windows.ini")));
    estacao.replace("COM Port=3\r\n", "COM Port=0\r\n");
    estacao.replace("COM Port=4\r\n", "COM Port=0\r\n");
    EscreveConfiguracoes(estacao);
    {
        TPrograma programa({});
        TfrmMain& principal = programa.Principal();
        principal.TimerTempoporta.stop();
        QCOMPARE(programa.Janelas.Opcoes, nullptr);
        QCOMPARE(programa.Janelas.Relatorio, nullptr);
        QCOMPARE(principal.Vectormeter(1)->Modelo()->CircleDivisions(), 7);
        QVERIFY(principal.Vectormeter(2)->Modelo()->Ghost());
        const QImage primeiroQuadro = principal.grab().toImage();
        primeiroQuadro.save(TesteBase::PastaDeSaida(QStringLiteral("operation")) + QStringLiteral("/primeiro-quadro.png"));
        programa.CompletaJanelas();
        QVERIFY(programa.Janelas.Opcoes != nullptr && programa.Janelas.Relatorio != nullptr);
#if __has_include("uCalibra.h")
        QVERIFY(programa.Janelas.Calibracao != nullptr);
#endif
        QCOMPARE(principal.grab().toImage(), primeiroQuadro);
    }
    EscreveConfiguracoes(estacao);
    {
        TPrograma programa({});
        programa.Principal().close();
        QCOMPARE(programa.Janelas.Opcoes, nullptr);
    }
    QByteArray esperado = estacao;
    esperado.replace("Resultado=2\r\n", "Resultado=0\r\n"); // as with every window: it starts at "Gramas"
    QCOMPARE(LeBytes(ArquivoDeConfiguracao()), esperado);

    // Never painted (started minimized, say): the others are made all the same, soon after start.
    {
        TPrograma programa({});
        programa.Principal().TimerTempoporta.stop();
        QTRY_VERIFY(programa.Janelas.Opcoes != nullptr);
        QVERIFY(programa.Janelas.Relatorio != nullptr);
    }

    // As main() runs it: shown, the main window has the others made after its first paint.
    TPrograma programa({});
    programa.Principal().TimerTempoporta.stop();
    programa.Principal().show();
    QTRY_VERIFY(programa.Janelas.Opcoes != nullptr);
    QVERIFY(programa.Janelas.Relatorio != nullptr);
    programa.Principal().ToolButtonOpcoes->click();
    QVERIFY(programa.Opcoes().isVisible());
    programa.Principal().close();
}

// "Novo Modelo" → the wizard → "Finalizar" gives the designer its skeleton; "Save" puts it into the
// report window's template list; "Editar Relatório" opens the picked template in the designer.
void TstPrograma::modelosDoWizardEDoDesigner()
{
    TDialogosTeste dialogos;
    TFormatoLocalTemporario formato(FormatoEnUS());
    TPrograma programa({});
    TfrmMain& principal = programa.Principal();
    TFrmRelatorio& relatorio = programa.Relatorio();
    TfrmReport& designer = programa.Designer();
    QVERIFY(relatorio.tlbtnEditar->isEnabled());

    principal.PopupMenuReport->actions().at(1)->trigger();
    QVERIFY(programa.Wizard().isVisible());
    programa.Wizard().chckgramas->setChecked(true);
    programa.Wizard().btnFinalizar->click();
    QVERIFY(!programa.Wizard().isVisible());
    QVERIFY(designer.isVisible());
    QVERIFY(designer.Modelo().NumeroObjetos() > 0);

    const QString novo = relatorio.DirectoryModeloRelatorio->text() + QStringLiteral("/Cliente novo.fr3");
    dialogos.RespostasArquivo.push_back(novo);
    QVERIFY(designer.SaveAsClick());
    QVERIFY(QFile::exists(novo));
    QCOMPARE(relatorio.lstvwRelatorio->rowCount(), 2);

    // The new template with a job: its PDF shows the values the wizard's boxes asked for.
    const QString dados = relatorio.DirectoryDados->text() + QStringLiteral("/job.BalDados");
    QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), dados));
    relatorio.DirectoryDadosChange();
    for (auto [lista, nome] : {std::pair{relatorio.lstvwRelatorio, QStringLiteral("Cliente novo.fr3")},
                               std::pair{relatorio.lstvwDados, QStringLiteral("job.BalDados")}}) {
        const QList<QTableWidgetItem*> achados = lista->findItems(nome, Qt::MatchExactly);
        QCOMPARE(achados.size(), 1);
        lista->setCurrentItem(achados.first());
        relatorio.lstvwRelatorioClick(lista);
    }
    const QString pdf = relatorio.DirectoryDados->text() + QStringLiteral("/job.pdf");
    dialogos.RespostasArquivo.push_back(pdf);
    relatorio.tlbtnRelatorio->click();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString& valor : {QStringLiteral("8.43"), QStringLiteral("0.81"), QStringLiteral("212.00"),
                                 QStringLiteral("1.25"), QStringLiteral("5.50")})
        QVERIFY2(texto.contains(valor), qPrintable(valor + QStringLiteral(" em: ") + texto));

    const QList<QTableWidgetItem*> itens = relatorio.lstvwRelatorio->findItems(NomeModeloPadrao, Qt::MatchExactly);
    QCOMPARE(itens.size(), 1);
    relatorio.lstvwRelatorio->setCurrentItem(itens.first());
    relatorio.tlbtnEditar->click();
    QCOMPARE(QFileInfo(designer.Caminho()).fileName(), NomeModeloPadrao);
    QVERIFY(designer.Modelo().NomeEmUso(QStringLiteral("PicturePeca")));
    designer.close();
    principal.close();
}

void TstPrograma::trabalhoDoDesignerNuncaSubstituidoSemPerguntar()
{
    TDialogosTeste dialogos;
    TPrograma programa({});
    TfrmMain& principal = programa.Principal();
    TFrmRelatorio& relatorio = programa.Relatorio();
    TfrmReport& designer = programa.Designer();
    principal.show();
    const auto perguntas = [&dialogos] {
        int n = 0;
        for (const QString& m : dialogos.Mensagens())
            n += m.contains(QStringLiteral("Salvar as alterações"));
        return n;
    };

    // The wizard's skeleton, edited: unsaved work with an undo history.
    principal.PopupMenuReport->actions().at(1)->trigger();
    programa.Wizard().btnFinalizar->click();
    designer.Documento().AdicionaObjeto(ObjetoPadrao(TTipoObjeto::otMemo, QRect(100, 100, 0, 0)));
    const TModeloRelatorio editado = designer.Modelo();

    // "Editar Relatório" with no template selected, then with the standard one: "Cancelar" keeps it.
    for (int vez = 0; vez < 2; ++vez) {
        if (vez == 1) {
            const QList<QTableWidgetItem*> itens = relatorio.lstvwRelatorio->findItems(NomeModeloPadrao, Qt::MatchExactly);
            QCOMPARE(itens.size(), 1);
            relatorio.lstvwRelatorio->setCurrentItem(itens.first());
        }
        dialogos.RespostasMensagem.push_back(TBotaoMensagem::Cancelar);
        relatorio.tlbtnEditar->click();
        QCOMPARE(perguntas(), vez + 1);
        QCOMPARE(designer.Modelo(), editado);
        QVERIFY(designer.Documento().Pilha().canUndo());
    }
    // The wizard again: asked too.
    dialogos.RespostasMensagem.push_back(TBotaoMensagem::Cancelar);
    principal.PopupMenuReport->actions().at(1)->trigger();
    programa.Wizard().btnFinalizar->click();
    QCOMPARE(perguntas(), 3);
    QCOMPARE(designer.Modelo(), editado);

    // Closing the program: asked before the main window stops anything; "Cancelar" keeps it all.
    dialogos.RespostasMensagem.push_back(TBotaoMensagem::Cancelar);
    QVERIFY(!principal.close());
    QCOMPARE(perguntas(), 4);
    QVERIFY(principal.isVisible());
    QVERIFY(principal.TimerTempoporta.isActive());
    QCOMPARE(designer.Modelo(), editado);

    // "Não": the work is dropped and the program ends without asking again.
    dialogos.RespostasMensagem.push_back(TBotaoMensagem::Nao);
    QVERIFY(principal.close());
    QCOMPARE(perguntas(), 5);
    QVERIFY(!designer.Modificado());
    QVERIFY(designer.close());
    QCOMPARE(perguntas(), 5);
}

VX520_TEST_MAIN(TstPrograma)
#include "tst_Programa.moc"
