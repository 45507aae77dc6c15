#include "ControleSimulador.h"
#include "DialogoServidorHistorico.h"
#include "EnviadorHistorico.h"
#include "DialogosTeste.h"
#include "GravadorHistorico.h"
#include "HistoricoLocal.h"
#include "Localidade.h"
#include "Main.h"
#include "MontaPreview.h"
#include "NumIO.h"
#include "Painel.h"
#include "PastasEspeciais.h"
#include "Programa.h"
#include "ServidorPostgres.h"
#include "SimuladorPty.h"
#include "TesteBase.h"
#include "Vectormeter.h"
#include "uCalibra.h"
#include "uOpcoes.h"
#include "uRelatorio.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

// A newcomer's first job on the simulated station, as the README's "First job" section tells it:
// the control lines typed into vx520-sim go through its own interpreter, the buttons are pressed
// in the program's windows, offscreen. The calibration of the simulator's default rotor made this
// way is the one shipped beside the simulator, which scripts/run opens at a first start.
class TstPrimeiroTrabalho : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void calibracaoDoRotorSimulado();
    void daCalibracaoAoAprovado_data();
    void daCalibracaoAoAprovado();
};

namespace {

constexpr int PortaSimulada = 45;

// The calibration shipped for the default rotor. To make it again on purpose (after a change to the
// default rotor or to the calibration file's contents), run this test with VX520_REGENERA=1:
//     VX520_REGENERA=1 build/debug/tests/simulator/test_simulator_primeiro_trabalho calibracaoDoRotorSimulado
// and commit the file it writes.
const QString CalibracaoEntregue = QStringLiteral(VX520_CALIBRACAO_SIMULADOR);

class TEstacao
{
public:
    TEstacao()
    {
        QVERIFY(simulador.Abre());
        QVERIFY2(simulador.RegistraPorta(PortaSimulada), qPrintable(simulador.Erro()));
        // vx520-sim runs the rotor up to its nominal speed; the test starts there.
        simulador.Modelo().FixaRotacao(simulador.Modelo().Parametros().RotacaoNominal);
        QDir().mkpath(PastaDeConfiguracao());
        QFile f(ArquivoDeConfiguracao());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Configura\xe7\xe3o]\r\nCOM Port=") + QByteArray::number(PortaSimulada) + "\r\n");
    }

    // The program as scripts/run starts it, with the calibration files of its command line.
    void Inicia(const QStringList& argumentos)
    {
        programa = std::make_unique<TPrograma>(argumentos);
        programa->CompletaJanelas();
        principal = &programa->Principal();
        calibra = programa->Janelas.Calibracao;
        principal->TimerTempoporta.stop();
        principal->resize(1024, 768);
        principal->show();
        QVERIFY(QTest::qWaitForWindowExposed(principal));
        QVERIFY(principal->ComPort().Active());
        QTRY_VERIFY(simulador.ProgramaConectado());
    }

    // A control line typed into vx520-sim.
    void Digita(const QString& linha)
    {
        const TResultadoControle r = controle.Executa(linha);
        QVERIFY2(r.Ok, qPrintable(linha + QStringLiteral(": ") + r.Erro));
    }

    // One reading of the rotor, through the port, the parser and the intake.
    bool Leitura()
    {
        const int antes = leituras;
        return simulador.EnviaLeitura() && QTest::qWaitFor([&] { return leituras > antes; }, 5000);
    }

    // "Ler Vetores" on a calibration page: readings arrive until the button comes up by itself.
    bool Corrida(TPaginaCalibra pagina)
    {
        calibra->PageCalibra->setCurrentIndex(static_cast<int>(pagina));
        calibra->SpeedButtonLer->click();
        for (int i = 0; i < 12 && calibra->SpeedButtonLer->isChecked(); ++i)
            if (!Leitura())
                return false;
        return !calibra->SpeedButtonLer->isChecked();
    }

    void Preenche(const QString& campo, const QString& texto)
    {
        TNumIO* c = calibra->NumIO(campo);
        c->selectAll();
        QTest::keyClicks(c, texto);
        QCOMPARE(c->text(), texto);
    }

    void Foto(QWidget* janela, const QString& nome)
    {
        QVERIFY(janela->grab().save(TesteBase::PastaDeSaida(QStringLiteral("primeiro-trabalho")) + u'/' + nome));
    }

    TSimuladorPty simulador;
    TControleSimulador controle{simulador};
    int leituras = 0;
    std::unique_ptr<TPrograma> programa;
    TfrmMain* principal = nullptr;
    TfrmCalibra* calibra = nullptr;
};

// The control line that places the correction a meter shows: "Adicionar 12,34g", "a 45 graus".
QString MassaDoMedidor(TVectormeter& medidor, int plano)
{
    static const QRegularExpression correcao(QStringLiteral("^Adicionar ([0-9]+(?:[.,][0-9]+)?)g\ra ([0-9]+) graus"));
    const QString legenda = medidor.PanelResultado()->Caption();
    const QRegularExpressionMatch m = correcao.match(legenda);
    if (!m.hasMatch())
        return QStringLiteral("(no correction shown: %1)").arg(legenda);
    QString gramas = m.captured(1);
    gramas.replace(u',', u'.');
    return QStringLiteral("mass %1 %2 %3 100").arg(plano).arg(gramas, m.captured(2));
}

} // namespace

void TstPrimeiroTrabalho::init()
{
    TTesteBase::init();
    QDir(PastaDeConfiguracao()).removeRecursively();
}

// The calibration of the default rotor through the calibration window, saved with "Salva
// Calibração": the same bytes as the file shipped.
void TstPrimeiroTrabalho::calibracaoDoRotorSimulado()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TEstacao e;
    e.Inicia({});
    e.principal->AoLog = [&](const TLinhaLog& linha) {
        if (linha.Registro.startsWith(u'E'))
            ++e.leituras;
    };
    TfrmCalibra& c = *e.calibra;

    e.principal->tlbtnCalibrar->click();
    QVERIFY(c.isVisible());
    c.PageCalibra->setCurrentIndex(static_cast<int>(TPaginaCalibra::TabISO));
    e.Preenche(QStringLiteral("NumIOPesoRotor"), QStringLiteral("10"));
    e.Preenche(QStringLiteral("NumIORPMTrabalho"), QStringLiteral("2400"));
    QCOMPARE(c.ComboBoxISO->currentText(), QStringLiteral("6,3"));
    for (const QString& p : {QStringLiteral("1"), QStringLiteral("2")}) {
        e.Preenche(QStringLiteral("NumIORaioM") + p, QStringLiteral("100"));
        e.Preenche(QStringLiteral("NumIOPesoM") + p, QStringLiteral("10"));
        e.Preenche(QStringLiteral("NumIOAnguloM") + p, QStringLiteral("0"));
    }
    e.Foto(&c, QStringLiteral("1-iso-1940.png"));

    QVERIFY(e.Corrida(TPaginaCalibra::TabBal2SM));
    e.Foto(&c, QStringLiteral("2-sem-massa.png"));
    e.Digita(QStringLiteral("mass 1 10 0 100"));
    QVERIFY(e.Corrida(TPaginaCalibra::TabBAl2PM1));
    e.Foto(&c, QStringLiteral("3-massa-no-plano-1.png"));
    e.Digita(QStringLiteral("remove 1"));
    e.Digita(QStringLiteral("mass 2 10 0 100"));
    QVERIFY(e.Corrida(TPaginaCalibra::TabBAl2PM2));
    e.Foto(&c, QStringLiteral("4-massa-no-plano-2.png"));
    e.Digita(QStringLiteral("remove 2"));

    const QString feito = QDir(TesteBase::PastaDeSaida(QStringLiteral("primeiro-trabalho"))).filePath(QStringLiteral("RotorSimulado.CalBal"));
    QFile::remove(feito);
    dialogos.RespostasArquivo = {feito};
    c.ButtonSalvaCal->click();
    QVERIFY(dialogos.Mensagens().isEmpty());
    QFile novo(feito);
    QVERIFY(novo.open(QIODevice::ReadOnly));
    const QByteArray bytes = novo.readAll();
    QVERIFY(bytes.contains("[Vetores]\r\nPlano1SM Amp="));

    if (qEnvironmentVariable("VX520_REGENERA") == QStringLiteral("1")) {
        QFile entregue(CalibracaoEntregue);
        QVERIFY(entregue.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(entregue.write(bytes), bytes.size());
        qInfo("written %s", qPrintable(CalibracaoEntregue));
    }
    QFile entregue(CalibracaoEntregue);
    QVERIFY2(entregue.open(QIODevice::ReadOnly), qPrintable(CalibracaoEntregue));
    QVERIFY2(entregue.readAll() == bytes,
             qPrintable(QStringLiteral("%1 differs from the calibration made now (%2); see the comment at "
                                       "CalibracaoEntregue to make it again on purpose")
                            .arg(CalibracaoEntregue, feito)));
    e.principal->close();
}

void TstPrimeiroTrabalho::daCalibracaoAoAprovado_data()
{
    QTest::addColumn<bool>("virgula");
    QTest::newRow("decimal comma") << true;
    QTest::newRow("decimal point") << false;
}

// The shipped calibration opened as scripts/run opens it, "Finalizar", the corrections typed into
// the simulator as the meters show them, a new average: both planes "Aprovado" and the relay on.
void TstPrimeiroTrabalho::daCalibracaoAoAprovado()
{
    QFETCH(bool, virgula);
    TFormatoLocalTemporario formato(virgula ? FormatoPtBR() : FormatoEnUS());
    TDialogosTeste dialogos;
    TEstacao e;
    e.Inicia({CalibracaoEntregue});
    e.principal->AoLog = [&](const TLinhaLog& linha) {
        if (linha.Registro.startsWith(u'E'))
            ++e.leituras;
    };
    TfrmMain& principal = *e.principal;
    TfrmCalibra& c = *e.calibra;

    // The first activation shows the calibration of the command line.
    QTRY_VERIFY(c.isVisible());
    QCOMPARE(principal.pnFilePath->text(), QStringLiteral("RotorSimulado"));
    QCOMPARE(c.NumIO(QStringLiteral("NumIOPesoM1"))->text(), QStringLiteral("10"));
    if (virgula)
        e.Foto(&c, QStringLiteral("5-calibracao-aberta.png"));

    c.ButtonFim2Planos->click();
    QVERIFY2(!c.isVisible(), qPrintable(dialogos.Mensagens().join(u'|')));
    QCOMPARE(dialogos.Mensagens().value(0), QStringLiteral("Retirar peso de prova!"));
    QVERIFY(e.Leitura());
    const QString massa1 = MassaDoMedidor(*principal.Vectormeter(1), 1);
    const QString massa2 = MassaDoMedidor(*principal.Vectormeter(2), 2);
    if (virgula)
        e.Foto(&principal, QStringLiteral("6-correcao.png"));

    e.Digita(massa1);
    e.Digita(massa2);
    principal.ToolButtonRefazMedia->click();
    // The average builds up ("Media 1/3" ...); the reading after it is complete judges and sets the relay.
    const QString completa = QStringLiteral("Media %1/%1").arg(principal.cmbxMedia->currentText());
    for (int i = 0; i < 12 && principal.lblMedia->text() != completa; ++i)
        QVERIFY(e.Leitura());
    QCOMPARE(principal.lblMedia->text(), completa);
    QVERIFY(e.Leitura());
    QCOMPARE(principal.Vectormeter(1)->PanelInfo1()->Caption(), QStringLiteral("Plano 1\rAprovado"));
    QCOMPARE(principal.Vectormeter(2)->PanelInfo1()->Caption(), QStringLiteral("Plano 2\rAprovado"));
    QTRY_VERIFY2(e.simulador.Protocolo().Rele() == std::optional<bool>(true),
                 qPrintable(QString::fromLatin1(e.simulador.ComandosRecebidos().join(' ')) + principal.lblMedia->text()));
    if (virgula)
        e.Foto(&principal, QStringLiteral("7-aprovado.png"));

    // The job's data file, saved where the report window looks, and its report from the standard
    // template the program put into the newcomer's template folder.
    TFrmRelatorio& relatorio = e.programa->Relatorio();
    const QString dados = relatorio.DirectoryDados->text() + QStringLiteral("/primeiro trabalho.BalDados");
    dialogos.RespostasArquivo.push_back(dados);

    // The station is set to deliver its history to the plant server, which is down during the job.
    TServidorPostgres postgres;
    QVERIFY2(postgres.Inicia(), qPrintable(postgres.Erro()));
    QVERIFY2(postgres.Para(), qPrintable(postgres.Erro()));
    TFormOpcoes& opcoes = e.programa->Opcoes();
    opcoes.edtEstacao->setText(QStringLiteral("Bancada de teste"));
    opcoes.ExecutaDialogoHistorico = [&](TDialogoServidorHistorico& d) {
        d.edtServidor->setText(postgres.Host());
        d.spnPorta->setValue(postgres.Porta());
        d.edtBanco->setText(TServidorPostgres::Banco());
        d.edtUsuario->setText(TServidorPostgres::Usuario());
        d.cmbModoTls->setCurrentText(QStringLiteral("disable"));
        return true;
    };
    opcoes.btnHistorico->click();
    QSignalSpy pendentes(&e.programa->Enviador(), &TEnviadorHistorico::Pendentes);
    QSignalSpy falhou(&e.programa->Enviador(), &TEnviadorHistorico::Falhou);

    QSignalSpy registrado(&e.programa->Historico(), &TGravadorHistorico::Registrado);
    principal.tlbtnValorFinal->click();
    QVERIFY(QFile::exists(dados));
    // The same action recorded the job in the data folder's history, off the UI thread.
    QVERIFY(registrado.size() == 1 || registrado.wait(10000));
    // The plant server did not answer: the record waits on the station, as the status bar says, and
    // the operator is told once.
    QTRY_VERIFY(!pendentes.isEmpty() && pendentes.last().at(0).toLongLong() == 1);
    QTRY_VERIFY(principal.pnHistorico->isVisible());
    QCOMPARE(principal.pnHistorico->text(), QStringLiteral("Histórico: 1 registro a enviar"));
    QTRY_COMPARE(falhou.size(), 1);
    QTRY_VERIFY(dialogos.Mensagens().join(u'|').contains(QStringLiteral("ficam guardados na estação")));
    if (virgula)
        e.Foto(&principal, QStringLiteral("7b-historico-a-enviar.png"));
    // The server is back: the next attempt (the sender's timer) delivers it.
    QVERIFY2(postgres.Reinicia(), qPrintable(postgres.Erro()));
    e.programa->Enviador().EnviaAgora();
    QTRY_VERIFY(pendentes.last().at(0).toLongLong() == 0);
    QTRY_VERIFY(!principal.pnHistorico->isVisible());
    QCOMPARE(postgres.Psql(QStringLiteral("SELECT estacao || '|' || numero || '|' || aprovado FROM trabalhos")),
             QStringLiteral("Bancada de teste|%1|1").arg(registrado[0][0].toLongLong()));
    QCOMPARE(falhou.size(), 1);
    {
        THistoricoLocal historico;
        QString aviso;
        QString erro;
        QVERIFY2(historico.Abre(QDir(relatorio.DirectoryDados->text()).filePath(THistoricoLocal::NomeArquivo), aviso, erro),
                 qPrintable(erro));
        const std::optional<TRegistroTrabalho> r = historico.Le(registrado[0][0].toLongLong());
        QVERIFY(r);
        QCOMPARE(r->ArquivoDados, QFileInfo(dados).absoluteFilePath());
        QVERIFY(!r->Importado);
        QCOMPARE(r->AprovadoRotor(), std::optional<bool>(true));
    }
    principal.PopupMenuReport->actions().first()->trigger();
    QVERIFY(relatorio.isVisible());
    auto clica = [](QTableWidget* lista, const QString& texto) {
        const QList<QTableWidgetItem*> itens = lista->findItems(texto, Qt::MatchExactly);
        QCOMPARE(itens.size(), 1);
        lista->setCurrentItem(itens.first());
    };
    clica(relatorio.lstvwRelatorio, NomeModeloPadrao);
    relatorio.lstvwRelatorioClick(relatorio.lstvwRelatorio);
    clica(relatorio.lstvwDados, QStringLiteral("primeiro trabalho.BalDados"));
    relatorio.lstvwRelatorioClick(relatorio.lstvwDados);
    relatorio.CamposAdicionais().first()->setText(QStringLiteral("Usina Escola Modelo"));
    relatorio.tlbtnReDo->click();
    const QString pdf = QFileInfo(dados).path() + QStringLiteral("/primeiro trabalho.pdf");
    dialogos.RespostasArquivo.push_back(pdf);
    relatorio.tlbtnRelatorio->click();
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Shell).last().Texto, pdf);
    // The PDF goes with the job's record, with the template it was made from.
    {
        THistoricoLocal historico;
        QString aviso;
        QString erro;
        QVERIFY2(historico.Abre(QDir(relatorio.DirectoryDados->text()).filePath(THistoricoLocal::NomeArquivo), aviso, erro),
                 qPrintable(erro));
        QTRY_COMPARE(historico.Relatorios(registrado[0][0].toLongLong()).size(), 1);
        const TRelatorioDoTrabalho ligado = historico.Relatorios(registrado[0][0].toLongLong()).first();
        QCOMPARE(ligado.ArquivoPdf, QFileInfo(pdf).absoluteFilePath());
        QVERIFY2(ligado.Modelo.endsWith(QStringLiteral(".fr3")), qPrintable(ligado.Modelo));
    }

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Each plane's verdict and the rotor's, as the relay got them.
    QCOMPARE(texto.count(QStringLiteral("Aprovado")), 3);
    QVERIFY2(texto.contains(QStringLiteral("Resultado do rotor: Aprovado")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Usina Escola Modelo")), qPrintable(texto));
    // Whole rpm: the station measures no hundredths of a revolution.
    const QRegularExpression rotacao(QStringLiteral("Rotação de balanceamento +[0-9]+ rpm"));
    QVERIFY2(texto.contains(rotacao), qPrintable(texto));
    if (virgula) {
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                        TesteBase::PastaDeSaida(QStringLiteral("primeiro-trabalho")) + QStringLiteral("/8-relatorio")});
        QVERIFY(pdftoppm.waitForFinished(30000));
        e.Foto(&relatorio, QStringLiteral("8-janela-relatorio.png"));
    }
    relatorio.close();
    principal.close();
}

VX520_TEST_MAIN(TstPrimeiroTrabalho)
#include "tst_PrimeiroTrabalho.moc"
