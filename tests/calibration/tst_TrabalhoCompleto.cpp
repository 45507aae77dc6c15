#include "AdvTrackBar.h"
#include "DialogosTeste.h"
#include "Localidade.h"
#include "Main.h"
#include "NumIO.h"
#include "Painel.h"
#include "PastasEspeciais.h"
#include "Programa.h"
#include "SimuladorPty.h"
#include "TesteBase.h"
#include "Vectormeter.h"
#include "VectormeterModelo.h"
#include "uCalibra.h"
#include "uOpcoes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

// A whole balancing job as the operator does it, through the program's windows, offscreen, with
// the simulated interface on a pseudo-terminal: the calibration runs page by page with the trial
// mass moved on the simulated rotor, "Finalizar", the correction placed on the rotor, the verdict
// and the relay, and "Valor final" writing the data file.
class TstTrabalhoCompleto : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void doisPlanos();
    void umPlanoNoMancal2();
    void provaPequenaPerguntaAntesDeUsar();
};

namespace {

// Port number shared by the simulator's registration and the configuration file, so the program
// opens the simulated interface.
constexpr int PortaSimulada = 44;

// Keeps only the relay commands the simulated instrument received, in arrival order, so a test can
// check which relay state was sent last.
QList<QByteArray> Reles(const TSimuladorPty& simulador)
{
    QList<QByteArray> reles;
    for (const QByteArray& c : simulador.ComandosRecebidos())
        if (c.startsWith("RELE"))
            reles << c;
    return reles;
}

// Fixture for one job; the constructor must run before Inicia, since the configuration file it
// writes has to exist when the program is built.
class TTrabalho
{
public:
    TTrabalho()
    {
        QVERIFY(simulador.Abre());
        QVERIFY2(simulador.RegistraPorta(PortaSimulada), qPrintable(simulador.Erro()));
        // Held at 2400 rpm, the working speed typed into the calibration, so each reading passes
        // the speed check.
        simulador.Modelo().FixaRotacao(2400);
        QDir().mkpath(PastaDeConfiguracao());
        QFile f(ArquivoDeConfiguracao());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // INI-style text with CRLF line endings that sets the port to 44.
        f.write("[Configura\xe7\xe3o]\r\nCOM Port=44\r\n");
    }

    void Inicia()
    {
        programa = std::make_unique<TPrograma>(QStringList{});
        programa->CompletaJanelas();
        principal = &programa->Principal();
        calibra = programa->Janelas.Calibracao;
        // The supervision timer is stopped so its per-second work runs only when a test calls
        // TimerTempoportaTimer itself.
        principal->TimerTempoporta.stop();
        // Average of three readings; it sets how many readings a run needs before the read button
        // releases.
        principal->cmbxMedia->setCurrentIndex(2);   // "3"
        // A fixed size keeps the saved screenshots comparable between runs.
        principal->resize(1024, 700);
        principal->show();
        QVERIFY(QTest::qWaitForWindowExposed(principal));
        QVERIFY(principal->ComPort().Active());
        // The connection is only seen by the simulator some time after the port opens, so this
        // polls until it is.
        QTRY_VERIFY(simulador.ProgramaConectado());
    }

    // One reading of the rotor as it is now, through the port, the parser and the intake.
    bool Leitura()
    {
        // A reading counts as arrived when the log has grown and its newest line starts with 'E';
        // the size taken beforehand keeps an older 'E' line from counting.
        const int antes = programa->Opcoes().LinhasDoLog().size();
        const auto chegou = [&] {
            const QStringList log = programa->Opcoes().LinhasDoLog();
            return log.size() > antes && log.last().startsWith(u'E');
        };
        // If sending fails there is no wait; otherwise the wait gives up after 5 seconds.
        return simulador.EnviaLeitura() && QTest::qWaitFor(chegou, 5000);
    }

    // A run on a page: the read button is pressed and readings arrive until the average is
    // complete and the button comes up by itself.
    bool Corrida(TPaginaCalibra pagina)
    {
        // The page is switched first because the read button acts on the page shown.
        calibra->PageCalibra->setCurrentIndex(static_cast<int>(pagina));
        if (!calibra->SpeedButtonLer->isEnabled())
            return false;
        calibra->SpeedButtonLer->click();
        // Pressing the button starts the run and relabels it "Parar"; any other label means the
        // run did not start.
        if (calibra->SpeedButtonLer->text() != QStringLiteral("Parar"))
            return false;
        // At most ten readings; the loop ends as soon as the button releases itself, e.g. after
        // the third reading with the average of three set in Inicia.
        for (int i = 0; i < 10 && calibra->SpeedButtonLer->isChecked(); ++i)
            if (!Leitura())
                return false;
        // Success needs the button released and relabelled "Ler Vetores", not merely the loop
        // running out.
        return !calibra->SpeedButtonLer->isChecked() && calibra->SpeedButtonLer->text() == QStringLiteral("Ler Vetores");
    }

    void Preenche(const QString& campo, const QString& texto)
    {
        TNumIO* c = calibra->NumIO(campo);
        // Selecting all makes the typed text replace the field's content; the comparison then
        // proves the field accepted every character.
        c->selectAll();
        QTest::keyClicks(c, texto);
        QCOMPARE(c->text(), texto);
    }

    // The data of a two-plane calibration typed in: a 10 kg rotor at 2400 rpm, each plane's trial
    // mass as given, at 0° and 100 mm.
    void PreencheDoisPlanos(const QString& peso1, const QString& peso2)
    {
        Preenche(QStringLiteral("NumIOPesoRotor"), QStringLiteral("10"));
        Preenche(QStringLiteral("NumIORPMTrabalho"), QStringLiteral("2400"));
        // The same radius and angle go to both planes; only the trial mass differs between them.
        for (const QString& p : {QStringLiteral("1"), QStringLiteral("2")}) {
            Preenche(QStringLiteral("NumIORaioM") + p, QStringLiteral("100"));
            Preenche(QStringLiteral("NumIOPesoM") + p, p == u"1" ? peso1 : peso2);
            Preenche(QStringLiteral("NumIOAnguloM") + p, QStringLiteral("0"));
        }
    }

    // The operator places each meter's correction on the rotor and starts a new average.
    void AplicaCorrecao(std::initializer_list<int> planos)
    {
        for (const int p : planos) {
            // Each meter's amplitude and phase are placed as a mass at 100 mm, the radius typed
            // into the calibration.
            const TVectormeterModelo* m = principal->Vectormeter(p)->Modelo();
            simulador.Modelo().AdicionaMassa(p, m->Amplitude(), m->Phase(), 100);
        }
        // A fresh average is started so the verdict comes from readings of the corrected rotor;
        // four readings is one more than the average of three.
        principal->ToolButtonRefazMedia->click();
        for (int i = 0; i < 4; ++i)
            QVERIFY(Leitura());
    }

    void Salva(QWidget* janela, const QString& nome)
    {
        const QString pasta = TesteBase::PastaDeSaida(QStringLiteral("calibration"));
        // The window's image is saved as PNG under the output folder "calibration".
        QVERIFY(janela->grab().save(pasta + u'/' + nome));
    }

    // Members are destroyed in reverse order, so the program goes before the simulator it is
    // connected to; principal and calibra point into the program and own nothing.
    TSimuladorPty simulador;
    std::unique_ptr<TPrograma> programa;
    TfrmMain* principal = nullptr;
    TfrmCalibra* calibra = nullptr;
};

} // namespace

void TstTrabalhoCompleto::init()
{
    TTesteBase::init();
    // Each test starts without any configuration left by another; TTrabalho then writes a fresh
    // one.
    QDir(PastaDeConfiguracao()).removeRecursively();
}

void TstTrabalhoCompleto::doisPlanos()
{
    // Brazilian Portuguese formatting, which is why numbers appear with a decimal comma, as in
    // "6,3", "100,00" and "0,5".
    TFormatoLocalTemporario formato(FormatoPtBR());
    // Created before the program, so every dialog it shows is recorded and answered from the
    // queues.
    TDialogosTeste dialogos;
    TTrabalho t;
    t.Inicia();
    TfrmMain& principal = *t.principal;
    TfrmCalibra& c = *t.calibra;
    TModeloRotor& rotor = t.simulador.Modelo();

    principal.tlbtnCalibrar->click();
    QVERIFY(c.isVisible());
    t.PreencheDoisPlanos(QStringLiteral("10"), QStringLiteral("10"));
    QCOMPARE(c.ComboBoxISO->currentText(), QStringLiteral("6,3"));

    c.PageCalibra->setCurrentIndex(static_cast<int>(TPaginaCalibra::TabBal2SM));
    QCOMPARE(c.StatusPaneCalibra->text(), QStringLiteral("Medir sem peso de prova"));
    QVERIFY(t.Corrida(TPaginaCalibra::TabBal2SM));
    QCOMPARE(c.StatusPaneCalibra->text(), QStringLiteral("Rotação OK"));   // the speed check of each reading
    QCOMPARE(c.Instrucao(TPaginaCalibra::TabBal2SM)->text(), QStringLiteral("Medir sem peso de prova"));
    QVERIFY(c.Instrucao(TPaginaCalibra::TabBal2SM)->isVisible());
    QCOMPARE(c.LabelRPMRef->text(), QStringLiteral("2400 RPM"));
    // Called by hand because Inicia stopped the timer.
    principal.TimerTempoportaTimer();   // the supervision's second copies the speed here
    QCOMPARE(c.LabelRotacao->text(), QStringLiteral("2400 RPM"));
    QCOMPARE(c.AdvTrackBar->Max(), 3000);
    QCOMPARE(c.AdvTrackBar->Position(), 2400);
    QVERIFY(c.NumIO(QStringLiteral("NumIOA1SM"))->text() != QStringLiteral("0"));

    // Trial mass of 10 at 0° and 100 mm, the same values typed for plane 1.
    rotor.AdicionaMassa(1, 10, 0, 100);
    c.PageCalibra->setCurrentIndex(static_cast<int>(TPaginaCalibra::TabBAl2PM1));
    QCOMPARE(c.StatusPaneCalibra->text(), QStringLiteral("Colocar peso de prova no plano 1"));
    QVERIFY(t.Corrida(TPaginaCalibra::TabBAl2PM1));
    QVERIFY(c.LabelPesoSugeridoP1->text().startsWith(QStringLiteral("Peso Sugerido: ")));
    t.Salva(&c, QStringLiteral("calibracao-massa-plano-1.png"));
    // The trial mass moves from plane 1 to plane 2, as the status line instructs.
    rotor.RemoveMassas(1);
    rotor.AdicionaMassa(2, 10, 0, 100);
    c.PageCalibra->setCurrentIndex(static_cast<int>(TPaginaCalibra::TabBAl2PM2));
    QCOMPARE(c.StatusPaneCalibra->text(), QStringLiteral("Retirar o peso de prova do plano 1 e colocar no plano 2"));
    QVERIFY(t.Corrida(TPaginaCalibra::TabBAl2PM2));
    rotor.RemoveMassas(2);

    // No message answers are queued, so every box gets the default answer; the first one shown
    // must be "Retirar peso de prova!".
    c.ButtonFim2Planos->click();
    QVERIFY(!c.isVisible());
    QVERIFY(!principal.tlbtnCalibrar->isChecked());
    QCOMPARE(dialogos.Mensagens().first(), QStringLiteral("Retirar peso de prova!"));
    for (const int p : {1, 2}) {
        TVectormeter* m = principal.Vectormeter(p);
        QVERIFY(m->Modelo()->Amplitude() > 0);
        QVERIFY2(m->PanelResultado()->Caption().startsWith(QStringLiteral("Adicionar ")), qPrintable(m->PanelResultado()->Caption()));
        QVERIFY(m->PanelResultado()->Caption().endsWith(QStringLiteral(" no raio 100,00 mm")));
        QCOMPARE(m->PanelInfo1()->Caption(), QStringLiteral("Plano %1").arg(p));
    }
    t.Salva(&principal, QStringLiteral("principal-apos-calibracao.png"));

    t.AplicaCorrecao({1, 2});
    QCOMPARE(principal.Vectormeter(1)->PanelInfo1()->Caption(), QStringLiteral("Plano 1\rAprovado"));
    QCOMPARE(principal.Vectormeter(2)->PanelInfo1()->Caption(), QStringLiteral("Plano 2\rAprovado"));
    // The relay command reaches the simulator asynchronously, hence the polling; the next check
    // ensures no later relay command replaced it.
    QTRY_VERIFY(Reles(t.simulador).contains("RELE1"));
    QCOMPARE(Reles(t.simulador).last(), QByteArray("RELE1"));
    t.Salva(&principal, QStringLiteral("principal-aprovado.png"));

    const QString dados = QDir(TesteBase::PastaDeSaida(QStringLiteral("calibration"))).filePath(QStringLiteral("trabalho-dois-planos.BalDados"));
    // Any earlier file is removed so its existence afterwards proves this run wrote it; the queued
    // path answers the save dialog.
    QFile::remove(dados);
    dialogos.RespostasArquivo = {dados};
    principal.tlbtnValorFinal->click();
    QVERIFY(QFile::exists(dados));
    QVERIFY(QFileInfo(dados).size() > 0);

    principal.ToolButtonOpcoes->click();
    t.Salva(&t.programa->Opcoes(), QStringLiteral("opcoes.png"));
    principal.close();
}

void TstTrabalhoCompleto::umPlanoNoMancal2()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TTrabalho t;
    t.Inicia();
    TfrmMain& principal = *t.principal;
    TfrmCalibra& c = *t.calibra;
    TModeloRotor& rotor = t.simulador.Modelo();

    principal.tlbtnCalibrar->click();
    // One plane on bearing 2, so only meter 2 stays shown and only the plane-2 fields are filled.
    c.RadioButtonUmPlano->click();
    c.RadioButtonMancal2->click();
    QVERIFY(principal.Vectormeter(1)->isHidden());
    QVERIFY(!principal.Vectormeter(2)->isHidden());
    t.Preenche(QStringLiteral("NumIOPesoRotor"), QStringLiteral("10"));
    t.Preenche(QStringLiteral("NumIORPMTrabalho"), QStringLiteral("2400"));
    t.Preenche(QStringLiteral("NumIORaioM2"), QStringLiteral("100"));
    t.Preenche(QStringLiteral("NumIOPesoM2"), QStringLiteral("10"));
    t.Preenche(QStringLiteral("NumIOAnguloM2"), QStringLiteral("0"));

    // No plane-1 trial run is done; the calibration uses only the pages without a trial mass and
    // with the plane-2 trial mass.
    QVERIFY(t.Corrida(TPaginaCalibra::TabBal2SM));
    rotor.AdicionaMassa(2, 10, 0, 100);
    QVERIFY(t.Corrida(TPaginaCalibra::TabBAl2PM2));
    rotor.RemoveMassas(2);
    t.Salva(&c, QStringLiteral("calibracao-um-plano-mancal-2.png"));

    c.ButtonFim2Planos->click();
    QVERIFY(!c.isVisible());
    TVectormeter* m2 = principal.Vectormeter(2);
    QVERIFY2(m2->PanelResultado()->Caption().startsWith(QStringLiteral("Adicionar ")), qPrintable(m2->PanelResultado()->Caption()));

    t.AplicaCorrecao({2});
    QCOMPARE(m2->PanelInfo1()->Caption(), QStringLiteral("Plano 2\rAprovado"));
    QTRY_VERIFY(Reles(t.simulador).contains("RELE1"));
    QCOMPARE(Reles(t.simulador).last(), QByteArray("RELE1"));
    t.Salva(&principal, QStringLiteral("principal-um-plano-aprovado.png"));

    const QString dados = QDir(TesteBase::PastaDeSaida(QStringLiteral("calibration"))).filePath(QStringLiteral("trabalho-um-plano.BalDados"));
    QFile::remove(dados);
    dialogos.RespostasArquivo = {dados};
    principal.tlbtnValorFinal->click();
    QVERIFY(QFile::exists(dados));
    principal.close();
}

// A trial mass far too small in plane 2: "Finalizar" asks before the calibration is used; "Não"
// keeps the window open on the plane-2 trial page, and the run redone with the suggested mass
// finishes without a question.
void TstTrabalhoCompleto::provaPequenaPerguntaAntesDeUsar()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TTrabalho t;
    t.Inicia();
    TfrmMain& principal = *t.principal;
    TfrmCalibra& c = *t.calibra;
    TModeloRotor& rotor = t.simulador.Modelo();

    principal.tlbtnCalibrar->click();
    // Plane 2 gets 0,5 typed with a decimal comma, against 10 for plane 1.
    t.PreencheDoisPlanos(QStringLiteral("10"), QStringLiteral("0,5"));
    QVERIFY(t.Corrida(TPaginaCalibra::TabBal2SM));
    rotor.AdicionaMassa(1, 10, 0, 100);
    QVERIFY(t.Corrida(TPaginaCalibra::TabBAl2PM1));
    rotor.RemoveMassas(1);
    rotor.AdicionaMassa(2, 0.5, 0, 100);
    QVERIFY(t.Corrida(TPaginaCalibra::TabBAl2PM2));
    rotor.RemoveMassas(2);

    // One "Não" is queued, answering the quality question that finishing asks.
    dialogos.RespostasMensagem = {TBotaoMensagem::Nao};
    c.ButtonFim2Planos->click();
    // Only the question was shown; the refusal stops finishing before "Retirar peso de prova!".
    QCOMPARE(dialogos.Mensagens().size(), 1);
    const TDialogosTeste::TChamada pergunta = dialogos.ChamadasDo(TDialogosTeste::TTipo::Mensagem).first();
    QCOMPARE(pergunta.Titulo, QStringLiteral("Qualidade da calibração"));
    QCOMPARE(pergunta.Icone, TIconeMensagem::Pergunta);
    QVERIFY2(pergunta.Texto.startsWith(QStringLiteral("O peso de prova do plano 2 mudou a vibração em apenas ")), qPrintable(pergunta.Texto));
    QVERIFY2(pergunta.Texto.contains(QStringLiteral(" gramas no plano 2.")), qPrintable(pergunta.Texto));
    QVERIFY(c.isVisible());
    QVERIFY(principal.tlbtnCalibrar->isChecked());
    QCOMPARE(c.PageCalibra->currentIndex(), static_cast<int>(TPaginaCalibra::TabBAl2PM2));
    // Meter 1 still reads zero, so the refused calibration was not applied.
    QCOMPARE(principal.Vectormeter(1)->Modelo()->Amplitude(), 0.0f);
    {
        // The question as the operator sees it, to look at.
        QMessageBox caixa(QMessageBox::Question, pergunta.Titulo, pergunta.Texto, QMessageBox::NoButton, &c);
        caixa.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        caixa.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        caixa.show();
        QVERIFY(caixa.grab().save(QDir(TesteBase::PastaDeSaida(QStringLiteral("calibration")))
                                      .filePath(QStringLiteral("qualidade-pergunta.png"))));
    }

    // The plane-2 trial mass is retyped as 10 and its run redone with the same mass on the rotor.
    t.Preenche(QStringLiteral("NumIOPesoM2"), QStringLiteral("10"));
    rotor.AdicionaMassa(2, 10, 0, 100);
    QVERIFY(t.Corrida(TPaginaCalibra::TabBAl2PM2));
    rotor.RemoveMassas(2);
    // The answer queue is empty now, so any question would get the default answer; the count below
    // proves none was asked.
    c.ButtonFim2Planos->click();
    const auto perguntas = [&] {
        int n = 0;
        for (const auto& m : dialogos.ChamadasDo(TDialogosTeste::TTipo::Mensagem))
            n += m.Titulo == QStringLiteral("Qualidade da calibração");
        return n;
    };
    QCOMPARE(perguntas(), 1);   // only the first "Finalizar" asked
    // Index 1 because the earlier question holds index 0.
    QCOMPARE(dialogos.Mensagens().at(1), QStringLiteral("Retirar peso de prova!"));
    QVERIFY(!c.isVisible());
    QVERIFY(principal.Vectormeter(1)->Modelo()->Amplitude() > 0);

    // "Valor final" keeps the assessment of the calibration in use with the job.
    const QString dados = QDir(TesteBase::PastaDeSaida(QStringLiteral("calibration"))).filePath(QStringLiteral("trabalho-qualidade.BalDados"));
    QFile::remove(dados);
    dialogos.RespostasArquivo = {dados};
    principal.tlbtnValorFinal->click();
    QFile f(dados);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The saved file is checked as raw bytes, CRLF line endings included.
    QVERIFY2(bytes.contains("[QualidadeCalibracao]\r\nReducaoEsperada=9"), bytes.constData());
    QVERIFY(bytes.contains("\r\nAviso=0\r\n"));
    principal.close();
}

VX520_TEST_MAIN(TstTrabalhoCompleto)
#include "tst_TrabalhoCompleto.moc"
