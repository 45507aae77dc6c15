/*
 * Drives the program's real calibration window through its widgets with Qt Test. Each slot builds
 * a fresh program through TBancada, then clicks buttons, types keys or sets field text, and checks
 * tabs, visibility, field texts, the meters' models, dialog calls and the files written. init
 * empties the configuration folder first, so every slot starts from the defaults. Dialogs are
 * answered by TDialogosTeste from queued answers, which must be set before the action that raises
 * them; TDialogosObservados wraps it to record the screen at each message box. Fixture calibration
 * files are copied into the output folder and patched bytewise before they are loaded.
 */
#include "ArquivoIni.h"
#include "Configuracoes.h"
#include "DialogosTeste.h"
#include "Localidade.h"
#include "Main.h"
#include "NumIO.h"
#include "PastasEspeciais.h"
#include "Programa.h"
#include "TesteBase.h"
#include "Vectormeter.h"
#include "VectormeterModelo.h"
#include "uCalibra.h"
#include "uOpcoes.h"
#include "AdvTrackBar.h"
#include "ApoioCalibracao.h"
#include "Calibracao.h"
#include "Painel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

// The calibration window inside the program: which pages, groups and meters show for each choice,
// the keys on the read button, the field handlers, closing with incomplete data, and the settings
// it reads and writes.
class TstJanelaCalibracao : public TTesteBase
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every other slot; each slot ending in _data supplies the rows for
    // the slot of the same name.
    void init();
    void visibilidade_data();
    void visibilidade();
    void teclasNoBotaoDeLeitura();
    void camposDeDivisaoGramasEPesoPadrao();
    void camposExtrasEFigura();
    void fecharComDadosIncompletos();
    void listaDeClassesELocalidade();
    void classeGuardadaVoltaAoArquivo();
    void arquivoDaLinhaDeComandoESalvar();
    void telaDaPaginaISO();
    void digitarValoresSoQuandoMarcado();
    void instrucaoDeCadaPagina();
    void finalizarFechaAntesDasMensagens();
    void pesosSemExpoenteNemHexadecimal_data();
    void pesosSemExpoenteNemHexadecimal();
    void listaDeClassesParaODedo();
    void observacoesAteCemCaracteres();
    void centralizadaAoAbrir();
};

namespace {

// One program per slot. The constructor binds references into programa, so programa must stay
// declared before principal, opcoes and calibra: members are initialised in declaration order.
struct TBancada
{
    // The default is no arguments. arquivoDaLinhaDeComandoESalvar passes a program name followed
    // by a calibration file path, as a command line would.
    explicit TBancada(const QStringList& argumentos = {})
        : programa(argumentos)
        , principal(programa.Principal())
        , opcoes(programa.Opcoes())
        , calibra(*programa.Janelas.Calibracao)
    {
        // The timer is stopped before the main window is shown, so its ticks cannot run between
        // the test's own steps.
        principal.TimerTempoporta.stop();
        principal.show();
    }

    // Shows the window as the "Calibração" button does.
    void Mostra()
    {
        // The button is checkable: clicking it while up opens the window, and clicking it while
        // down closes it (see fecharComDadosIncompletos). Mostra therefore expects the button to
        // be up, which is why centralizadaAoAbrir closes the window before calling Mostra again.
        principal.tlbtnCalibrar->click();
        // On failure, QVERIFY returns only from Mostra; the failure is still recorded against the
        // running slot.
        QVERIFY(calibra.isVisible());
    }

    // Tab texts keep their '&' mnemonic markers and come in index order, which is the form the
    // data table's abas column uses.
    QStringList AbasVisiveis() const
    {
        QStringList abas;
        for (int i = 0; i < calibra.PageCalibra->count(); ++i)
            if (calibra.PageCalibra->isTabVisible(i))
                abas << calibra.PageCalibra->tabText(i);
        return abas;
    }

    TPrograma programa;
    TfrmMain& principal;
    TFormOpcoes& opcoes;
    TfrmCalibra& calibra;
};

// Shown when its page is: pages other than the current one hide their children implicitly.
bool Visivel(const QWidget* w, const QWidget*)
{
    // isHidden is true only after an explicit hide, so the answer does not depend on which tab is
    // current or on whether the window is on screen at all.
    return !w->isHidden();
}

// Every numeric field of the window gets its text from a calibration as the operator left it.
void Preenche(TfrmCalibra& c, TValoresCalibracao v)
{
    // Fields are matched by objectName. Campo returns null for a name the calibration does not
    // hold, and that field is then left untouched.
    for (TNumIO* campo : c.findChildren<TNumIO*>())
        if (const QString* texto = v.Campo(campo->objectName()))
            campo->setText(*texto);
}

// Answers through the test double and notes, at each message box, what the screen shows then.
class TDialogosObservados final : public IDialogos
{
public:
    // Installing itself replaces the base as the program's dialogs. The destructor puts the base
    // back, so an instance must be destroyed before the TDialogosTeste it wraps; declaring it
    // after that object in the slot ensures this.
    TDialogosObservados(TDialogosTeste& base, std::function<QString()> observa)
        : FBase(base)
        , FObserva(std::move(observa))
    {
        InstalaDialogos(this);
    }
    ~TDialogosObservados() override { InstalaDialogos(&FBase); }

    QStringList Observado;

    TBotaoMensagem MessageBox(QWidget* dono, const QString& titulo, const QString& texto, TIconeMensagem icone,
                              TBotoesMensagem botoes) override
    {
        // The state is captured when the box is requested and before the base answers, so it shows
        // the screen as it was when the message appeared.
        Observado << texto + QStringLiteral(": ") + FObserva();
        return FBase.MessageBox(dono, titulo, texto, icone, botoes);
    }
    // The other dialogs pass straight to the base, so only message boxes are recorded.
    std::optional<QString> InputBox(QWidget* dono, const QString& titulo, const QString& pergunta,
                                    const QString& padrao) override
    {
        return FBase.InputBox(dono, titulo, pergunta, padrao);
    }
    std::optional<QString> AbrirArquivo(QWidget* dono, const TOpcoesArquivo& opcoes) override
    {
        return FBase.AbrirArquivo(dono, opcoes);
    }
    std::optional<QString> SalvarArquivo(QWidget* dono, const TOpcoesArquivo& opcoes) override
    {
        return FBase.SalvarArquivo(dono, opcoes);
    }
    std::optional<QString> AbrirFigura(QWidget* dono, const TOpcoesArquivo& opcoes) override
    {
        return FBase.AbrirFigura(dono, opcoes);
    }
    std::optional<QString> EscolherPasta(QWidget* dono, const QString& titulo, const QString& pastaInicial) override
    {
        return FBase.EscolherPasta(dono, titulo, pastaInicial);
    }
    bool AbrirNoShell(const QString& alvo) override { return FBase.AbrirNoShell(alvo); }

private:
    // Held by reference: the wrapped object must outlive this one.
    TDialogosTeste& FBase;
    std::function<QString()> FObserva;
};

// The double-click is sent straight to the widget at local point (2, 2) with no press or release
// before it. sendEvent is synchronous, so the widget's handler, and any input box it opens, has
// run before this returns.
void DuploClique(QWidget* w)
{
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

void TstJanelaCalibracao::init()
{
    TTesteBase::init();
    // Removing the whole folder means no setting saved by an earlier slot reaches the next
    // TBancada; classeGuardadaVoltaAoArquivo creates the folder again itself.
    QDir(PastaDeConfiguracao()).removeRecursively();
}

void TstJanelaCalibracao::visibilidade_data()
{
    QTest::addColumn<bool>("doisPlanos");
    QTest::addColumn<int>("mancal");
    QTest::addColumn<QString>("qualidade");   // "ISO", "Gramas" or "g.mm"
    QTest::addColumn<bool>("residual");       // "Usar residual inicial"
    QTest::addColumn<bool>("digitar");        // "Digitar Valores"
    QTest::addColumn<QStringList>("abas");
    QTest::addColumn<QString>("mostrados");   // 1 = shown, in the order of the checks below

    // Every row expects the tabs in this order; rows with the residual option add "Residual
    // Inicial" after the ISO tab.
    const QStringList todas = {"&ISO 1940", "&Sem Massa", "Massa no Plano &1", "Massa no Plano &2"};
    // Mancal, Simetria, Linkar, grupos plano 1, grupos plano 2, Residual 1, Residual 2, meter 1,
    // meter 2, gramas 1, gramas 2, ComboBoxISO, SpeedButtonLer, fields enabled.
    QTest::newRow("dois planos") << true << 1 << "ISO" << false << false << todas << "01111111100110";
    // Compared with the row above, the gram fields (10th and 11th) become 1 and ComboBoxISO (12th)
    // becomes 0: choosing Gramas swaps the grade list for per-plane gram fields.
    QTest::newRow("dois planos, gramas") << true << 1 << "Gramas" << false << false << todas << "01111111111010";
    QTest::newRow("dois planos, g.mm, residual")
        << true << 1 << "g.mm" << true << false
        << QStringList{"&ISO 1940", "Residual Inicial", "&Sem Massa", "Massa no Plano &1", "Massa no Plano &2"}
        << "01111111111010";
    // One plane on bearing 1: the Mancal group appears (1st), Simetria and Linkar disappear, and
    // only the plane-1 groups, residual 1 and meter 1 remain shown.
    QTest::newRow("um plano, mancal 1") << false << 1 << "ISO" << false << false
                                        << QStringList{"&ISO 1940", "&Sem Massa", "Massa no Plano &1"} << "10010101000110";
    // Bearing 2 mirrors the previous row: the plane-2 groups, residual 2 and meter 2 are shown,
    // and the "Massa no Plano &2" tab replaces the plane-1 one.
    QTest::newRow("um plano, mancal 2") << false << 2 << "ISO" << false << false
                                        << QStringList{"&ISO 1940", "&Sem Massa", "Massa no Plano &2"} << "10001010100110";
    QTest::newRow("um plano, mancal 2, gramas, residual")
        << false << 2 << "Gramas" << true << false
        << QStringList{"&ISO 1940", "Residual Inicial", "&Sem Massa", "Massa no Plano &2"} << "10001010101010";
    // With "Digitar Valores" ticked, SpeedButtonLer hides (13th becomes 0) and the reading fields
    // become enabled (14th becomes 1).
    QTest::newRow("dois planos, digitar valores") << true << 1 << "ISO" << false << true << todas << "01111111100101";
}

void TstJanelaCalibracao::visibilidade()
{
    QFETCH(bool, doisPlanos);
    QFETCH(int, mancal);
    QFETCH(QString, qualidade);
    QFETCH(bool, residual);
    QFETCH(bool, digitar);
    QFETCH(QStringList, abas);
    QFETCH(QString, mostrados);

    TBancada b;
    b.Mostra();
    TfrmCalibra& c = b.calibra;
    // The two options live on the options form and are set before the radio clicks, so the
    // window's reaction to each click already sees them.
    b.opcoes.CheckBoxRI->setChecked(residual);
    b.opcoes.CheckBoxManual->setChecked(digitar);
    // Gramas first, then the asked mode: leaving "Gramas" must hide its fields again.
    c.RadioButtonGramas->click();
    (qualidade == "ISO" ? c.RadioButtonIso : qualidade == "Gramas" ? c.RadioButtonGramas : c.RadioButtonGmm)->click();
    (doisPlanos ? c.RadioButtonDoisPlanos : c.RadioButtonUmPlano)->click();
    (mancal == 1 ? c.RadioButtonMancal1 : c.RadioButtonMancal2)->click();

    QCOMPARE(b.AbasVisiveis(), abas);
    // The order of this list must match the column comment and every row's string; a new check
    // means one more character in each row.
    const QList<bool> estados = {
        Visivel(c.GroupBoxMancal, &c),
        Visivel(c.tlbtnSimetria, &c),
        Visivel(b.opcoes.chckbx2Planos, &b.opcoes),
        Visivel(c.GruposPlano1[0], &c) && Visivel(c.GruposPlano1[1], &c) && Visivel(c.GruposPlano1[2], &c),
        Visivel(c.GruposPlano2[0], &c) && Visivel(c.GruposPlano2[1], &c) && Visivel(c.GruposPlano2[2], &c),
        Visivel(c.grbPlano1RI, &c),
        Visivel(c.grbPlano2RI, &c),
        Visivel(b.principal.Vectormeter(1), &b.principal),
        Visivel(b.principal.Vectormeter(2), &b.principal),
        Visivel(c.NumIO("NumIOGramas1"), &c) && Visivel(c.lblPlano1, &c),
        Visivel(c.NumIO("NumIOGramas2"), &c) && Visivel(c.lblPlano2, &c),
        Visivel(c.ComboBoxISO, &c),
        Visivel(c.SpeedButtonLer, &c),
        c.NumIO("NumIOA1SM")->isEnabled() && c.NumIO("NumIOF2RI")->isEnabled() && c.NumIO("NumIOA2M2")->isEnabled(),
    };
    // The states are joined into a 0/1 string, so a mismatch shows every position at once.
    // Example: "dois planos" expects 0 for Mancal and 1 for Simetria, giving "01…".
    QString obtido;
    for (const bool e : estados)
        obtido += e ? u'1' : u'0';
    QCOMPARE(obtido, mostrados);
    // The labels of the gram fields follow their fields one by one.
    QCOMPARE(Visivel(c.lblPlano1, &c), Visivel(c.NumIO("NumIOGramas1"), &c));
    // Checked apart from the string, where each gram position combines the field and its label.
    QCOMPARE(Visivel(c.lblPlano2, &c), Visivel(c.NumIO("NumIOGramas2"), &c));
}

void TstJanelaCalibracao::teclasNoBotaoDeLeitura()
{
    TBancada b;
    b.Mostra();
    TfrmCalibra& c = b.calibra;
    QPushButton* ler = c.SpeedButtonLer;
    QCOMPARE(ler->text(), QStringLiteral("Iniciar Leitura"));
    // The button starts disabled, yet the Return below still checks it: keys reach it through the
    // field, not through its own enabled state.
    QVERIFY(!ler->isEnabled());
    QCOMPARE(c.PageCalibra->currentIndex(), static_cast<int>(TPaginaCalibra::TabISO));

    TNumIO* peso = c.NumIO("NumIOPesoRotor");
    // The first Return checks the button and sets LerVetores in the main window's inputs, but
    // leaves the caption as it was.
    QTest::keyClick(peso, Qt::Key_Return);
    QVERIFY(ler->isChecked());
    QCOMPARE(ler->text(), QStringLiteral("Iniciar Leitura"));   // caption left alone
    QVERIFY(b.principal.Entradas().LerVetores);

    // The second Return releases the button, and only now do the caption and tooltip change to
    // "Ler Vetores".
    QTest::keyClick(peso, Qt::Key_Return);
    QVERIFY(!ler->isChecked());
    QCOMPARE(ler->text(), QStringLiteral("Ler Vetores"));
    QCOMPARE(ler->toolTip(), QStringLiteral("Ler Vetores"));

    QTest::keyClick(peso, Qt::Key_Return);
    QVERIFY(ler->isChecked());
    // Any character key typed while the button is down releases it and clears LerVetores.
    QTest::keyClick(peso, Qt::Key_5);
    QVERIFY(!ler->isChecked());
    QCOMPARE(peso->text(), QStringLiteral("5"));   // the field still takes the key
    QVERIFY(!b.principal.Entradas().LerVetores);

    // A key that is no character (Shift) leaves the button alone.
    QTest::keyClick(peso, Qt::Key_Return);
    QTest::keyClick(peso, Qt::Key_Shift);
    QVERIFY(ler->isChecked());
}

void TstJanelaCalibracao::camposDeDivisaoGramasEPesoPadrao()
{
    TBancada b;
    b.Mostra();
    TfrmCalibra& c = b.calibra;
    TVectormeterModelo* m1 = b.principal.Vectormeter(1)->Modelo();
    TVectormeterModelo* m2 = b.principal.Vectormeter(2)->Modelo();

    TNumIO* div1 = c.NumIO("NumIODiv1");
    // Eight divisions is the default shown before any change.
    QCOMPARE(div1->text(), QStringLiteral("8"));
    div1->setText(QStringLiteral("12"));
    // A valid value reaches meter 1 as soon as the text is set, with no focus change needed.
    QCOMPARE(m1->Divisions(), 12);
    div1->setText(QStringLiteral("2"));
    QCOMPARE(m1->Divisions(), 12);          // outside 3 to 360: the meter keeps its divisions
    c.PageCalibra->setCurrentIndex(static_cast<int>(TPaginaCalibra::TabBAl2PM1));
    // Focus-out is delivered directly. On leaving, the field raises the rejected "2" to 3, meter 1
    // follows, meter 2 keeps its 8, and Valores stores the corrected text.
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(div1, &saida);
    QCOMPARE(div1->text(), QStringLiteral("3"));
    QCOMPARE(m1->Divisions(), 3);
    QCOMPARE(m2->Divisions(), 8);
    QCOMPARE(c.Valores().NumIODiv1, QStringLiteral("3"));

    // Tapping a trial-mass field selects its text for the next entry.
    TNumIO* pesoM1 = c.NumIO("NumIOPesoM1");
    pesoM1->setText(QStringLiteral("12,5"));
    // Clicks at x=4, halfway down the field; the click alone must select the whole text.
    QTest::mouseClick(pesoM1, Qt::LeftButton, {}, QPoint(4, pesoM1->height() / 2));
    QCOMPARE(pesoM1->selectedText(), QStringLiteral("12,5"));

    c.RadioButtonGramas->click();
    c.NumIO("NumIOGramas2")->setText(QStringLiteral("1,5"));
    // In Gramas mode the plane-2 field writes straight to the main window's state, Ideal[2].
    QCOMPARE(b.principal.Estado().Valores.Gramas.Ideal[2], 1.5f);

    // Ticking the option on the options form reveals the standard-weight group in this window; its
    // value goes to both meters alike.
    b.opcoes.chckbxPesoPadrao->setChecked(true);
    QVERIFY(Visivel(c.grpbxPesoPadrao, &c));
    c.NumIO("NumIOPesoPadrao")->setText(QStringLiteral("2,5"));
    QCOMPARE(m1->PesoPadrao(), 2.5f);
    QCOMPARE(m2->PesoPadrao(), 2.5f);
}

void TstJanelaCalibracao::camposExtrasEFigura()
{
    TDialogosTeste dialogos;
    TBancada b;
    TfrmCalibra& c = b.calibra;
    // Extra fields default to "Campo N" with N counted from 1, so index 2 reads "Campo 3".
    QCOMPARE(c.RotulosExtras[2]->text(), QStringLiteral("Campo 3"));
    QCOMPARE(c.CamposExtras[2]->toolTip(),
             QStringLiteral("Dois cliques para mudar o nome do campo.\rDeixar vazio para não aparecer no relatório"));

    // Answers are used in order: "Lote" for the first input box, then nullopt, which cancels the
    // second.
    dialogos.RespostasTexto = {QStringLiteral("Lote"), std::nullopt};
    DuploClique(c.CamposExtras[2]);
    QCOMPARE(c.RotulosExtras[2]->text(), QStringLiteral("Lote"));
    // A double-click on the label opens the same input box as one on the field. Cancelling leaves
    // the name unchanged, and the box offered the current name ("Lote") as its default.
    DuploClique(c.RotulosExtras[2]);   // cancelled
    QCOMPARE(c.RotulosExtras[2]->text(), QStringLiteral("Lote"));
    const auto entradas = dialogos.ChamadasDo(TDialogosTeste::TTipo::Entrada);
    QCOMPARE(entradas.size(), 2);
    QCOMPARE(entradas[0].Titulo, QStringLiteral("Nome do Campo"));
    QCOMPARE(entradas[0].Texto, QStringLiteral("Nome do Campo"));
    QCOMPARE(entradas[0].Padrao, QStringLiteral("Campo 3"));
    QCOMPARE(entradas[1].Padrao, QStringLiteral("Lote"));
    QCOMPARE(c.Valores().CamposExtrasTitulo[2], QStringLiteral("Lote"));

    // The name carries ".png" twice; the label below shows "rotor.x" for it.
    const QString figura = QDir(TesteBase::PastaDeSaida(QStringLiteral("calibration"))).filePath(QStringLiteral("rotor.png.x.png"));
    // A real 40×30 PNG is written so that the window can load it and the pixmap check holds.
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::darkCyan);
    QVERIFY(imagem.save(figura, "PNG"));
    dialogos.RespostasArquivo = {figura};
    DuploClique(c.imgPeca);
    QCOMPARE(c.FiguraRotor, figura);
    QCOMPARE(c.LabelNomeFigura->text(), QStringLiteral("rotor.x"));
    QVERIFY(!c.imgPeca->pixmap().isNull());
    QCOMPARE(c.Valores().FiguraRotor, figura);
}

void TstJanelaCalibracao::fecharComDadosIncompletos()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TBancada b;
    b.Mostra();
    TfrmCalibra& c = b.calibra;
    // Answers are used in order: "Não" for the first close and "Sim" for the second.
    dialogos.RespostasMensagem = {TBotaoMensagem::Nao, TBotaoMensagem::Sim};

    // The fields are empty, so closing asks first; answering "Não" keeps the window open and the
    // main button down.
    c.close();
    QVERIFY(c.isVisible());
    QVERIFY(b.principal.tlbtnCalibrar->isChecked());
    QCOMPARE(dialogos.Mensagens(), QStringList{QStringLiteral("Dados incompletos, sair assim mesmo?")});
    QCOMPARE(dialogos.Chamadas.last().Titulo, QStringLiteral("Confirmação"));

    b.principal.tlbtnCalibrar->click();   // the button going up closes it; this time Yes
    QVERIFY(!c.isVisible());
    QVERIFY(!b.principal.tlbtnCalibrar->isChecked());
    // The second attempt asked again rather than remembering the first answer.
    QCOMPARE(dialogos.Mensagens().size(), 2);
}

void TstJanelaCalibracao::listaDeClassesELocalidade()
{
    {
        TFormatoLocalTemporario formato(FormatoEnUS());
        TBancada b;
        QComboBox* iso = b.calibra.ComboBoxISO;
        // Seven grades. Under en-US they use a decimal point: index 3 is "6.3" and index 6 is
        // "0.4".
        QCOMPARE(iso->count(), 7);
        QCOMPARE(iso->itemText(3), QStringLiteral("6.3"));
        QCOMPARE(iso->itemText(6), QStringLiteral("0.4"));
        QCOMPARE(iso->currentText(), QStringLiteral("6,3"));   // the stored default stays as the text
    }
    TFormatoLocalTemporario formato(FormatoPtBR());
    TBancada b;
    // Under pt-BR the same list uses a comma. The window also has its fixed 874×468 size and a
    // fixed title.
    QCOMPARE(b.calibra.ComboBoxISO->itemText(4), QStringLiteral("2,5"));
    QCOMPARE(b.calibra.windowTitle(), QStringLiteral("Calibração 2 Planos"));
    QCOMPARE(b.calibra.size(), QSize(874, 468));
}

void TstJanelaCalibracao::classeGuardadaVoltaAoArquivo()
{
    QDir().mkpath(PastaDeConfiguracao());
    {
        QFile f(ArquivoDeConfiguracao());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The configuration is written as raw bytes with CRLF line ends; the window must pick
        // ISO=2,5 out of it.
        f.write("[Configura\xe7\xe3o]\r\nISO=2,5\r\n");
    }
    {
        TBancada b;
        QCOMPARE(b.calibra.ComboBoxISO->currentText(), QStringLiteral("2,5"));
        // setEditText changes the combo's text without picking a list item.
        b.calibra.ComboBoxISO->setEditText(QStringLiteral("1,0"));
        b.principal.close();
    }
    // Read only after the block: by then the main window has been closed and the whole program
    // destroyed, and the file holds the edited grade.
    const TArquivoIni ini(ArquivoDeConfiguracao());
    QCOMPARE(ini.ReadString(QStringLiteral("Configuração"), QStringLiteral("ISO"), QString()), QStringLiteral("1,0"));
}

// A station's calibration file named on the command line: the window holds it, the main window
// and the meters take their share, and the window comes to the front at the first activation.
// Saving through the dialog writes it back.
void TstJanelaCalibracao::arquivoDaLinhaDeComandoESalvar()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    const QString pasta = TesteBase::PastaDeSaida(QStringLiteral("calibration"));
    const QString arquivo = pasta + QStringLiteral("/Rotor 7.calbal");
    // Removing the previous output ensures the file read below is the one written here.
    QFile::remove(arquivo);
    QFile origem(TesteBase::Fixture(QStringLiteral("calibration/estacao-windows.CalBal")));
    QVERIFY(origem.open(QIODevice::ReadOnly));
    QByteArray bytes = origem.readAll();
    // Meter 1's divisions are patched to 12 so the check further down can tell the file's value
    // from the default 8 that meter 2 keeps.
    bytes.replace("DivP1=8", "DivP1=12");
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TBancada b({QStringLiteral("vx520"), arquivo});
    TfrmCalibra& c = b.calibra;
    // Loading the file does not open the window; it comes up only at the main window's first
    // activation below.
    QVERIFY(!c.isVisible());
    QCOMPARE(c.lbledtCliente->text(), QStringLiteral("Metalúrgica São José"));
    QCOMPARE(c.RotulosExtras[0]->text(), QStringLiteral("Ordem de serviço"));
    QCOMPARE(c.CamposExtras[0]->text(), QStringLiteral("OS 4711"));
    QCOMPARE(c.NumIO("NumIOA1SM")->text(), QStringLiteral("3,21"));
    QCOMPARE(c.NumIO("NumIOPesoRotor")->text(), QStringLiteral("12,5"));
    QCOMPARE(c.LabelNomeFigura->text(), QStringLiteral("Figura não encontrada!"));
    QCOMPARE(c.LabelRPMRef->text(), QStringLiteral("1500 RPM"));
    // The track bars span the reference speed ±25%: 1500 × 1.25 = 1875 is the maximum here, and
    // 1500 × 0.75 = 1125 is the main window's minimum.
    QCOMPARE(c.AdvTrackBar->Max(), 1875);
    QCOMPARE(b.principal.AdvTrackBar->Min(), 1125);
    c.AdvTrackBar->SetPosition(1500);
    QCOMPARE(c.AdvTrackBar->TextoDoRotulo(), QStringLiteral("Pos: 1500"));
    // The path panel shows the file's base name without folder or extension: "Rotor 7" from "Rotor
    // 7.calbal".
    QCOMPARE(b.principal.pnFilePath->text(), QStringLiteral("Rotor 7"));
    QCOMPARE(b.principal.cmbxMedia->currentText(), QStringLiteral("4"));
    QCOMPARE(b.principal.Vectormeter(1)->Modelo()->Divisions(), 12);
    QCOMPARE(b.principal.Vectormeter(2)->Modelo()->Divisions(), 8);

    // Called directly, in place of a real activation event.
    b.principal.FormActivate();
    QVERIFY(c.isVisible());
    QVERIFY(b.principal.tlbtnCalibrar->isChecked());
    QCOMPARE(c.PageCalibra->currentIndex(), static_cast<int>(TPaginaCalibra::TabISO));

    const QString copia = pasta + QStringLiteral("/copia.CalBal");
    QFile::remove(copia);
    c.lbledtOperador->setText(QStringLiteral("Ana"));
    // The save dialog's answer is queued before the click that asks for it.
    dialogos.RespostasArquivo = {copia};
    c.ButtonSalvaCal->click();
    const auto salvar = dialogos.ChamadasDo(TDialogosTeste::TTipo::Salvar);
    QCOMPARE(salvar.size(), 1);
    QCOMPARE(salvar[0].Opcoes.Filtro, QStringLiteral("Arquivo Calibração VX520|*.CalBal"));
    QCOMPARE(salvar[0].Opcoes.NomeInicial, QStringLiteral("*.CalBal"));
    const TArquivoIni ini(copia);
    QCOMPARE(ini.ReadString(QStringLiteral("Cliente"), QStringLiteral("Operador"), QString()), QStringLiteral("Ana"));
    // DivP1 is still 12 after saving, so the patched value survives the round trip through the
    // window.
    QCOMPARE(ini.ReadString(QStringLiteral("Massa"), QStringLiteral("DivP1"), QString()), QStringLiteral("12"));
    QCOMPARE(ini.ReadString(QStringLiteral("Balanceamento"), QStringLiteral("Medias"), QString()), QStringLiteral("3"));

    // Opening it again through the dialog brings the edited field back.
    c.lbledtOperador->setText(QStringLiteral("outro"));
    dialogos.RespostasArquivo = {copia};
    c.ButtonAbreCal->click();
    QCOMPARE(c.lbledtOperador->text(), QStringLiteral("Ana"));
    // Opening through the dialog renames the path panel after the new file, "copia".
    QCOMPARE(b.principal.pnFilePath->text(), QStringLiteral("copia"));
}

// The first page as the operator fills it, for the eye: one plane on bearing 2, grams, standard weight.
void TstJanelaCalibracao::telaDaPaginaISO()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TBancada b;
    b.Mostra();
    TfrmCalibra& c = b.calibra;
    b.opcoes.chckbxPesoPadrao->setChecked(true);
    c.RadioButtonUmPlano->click();
    c.RadioButtonMancal2->click();
    c.RadioButtonGramas->click();
    c.NumIO("NumIOGramas2")->setText(QStringLiteral("1,2"));
    c.NumIO("NumIOPesoRotor")->setText(QStringLiteral("10"));
    c.NumIO("NumIORPMTrabalho")->setText(QStringLiteral("2400"));
    // Everything fits the fixed window: no control is squeezed below its touch height.
    for (TNumIO* campo : c.findChildren<TNumIO*>())
        QVERIFY2(campo->height() >= 34 || campo->isHidden() || !campo->isVisibleTo(&c), qPrintable(campo->objectName()));
    const QString pasta = TesteBase::PastaDeSaida(QStringLiteral("calibration"));
    // The screenshot is saved for inspection; only the save itself is checked.
    QVERIFY(c.grab().save(pasta + QStringLiteral("/calibracao-iso-um-plano-gramas.png")));
}

// The meters' manual-entry panels take typed vectors in place of the readings: they appear only
// while "Digitar Valores" is ticked, from start-up on.
void TstJanelaCalibracao::digitarValoresSoQuandoMarcado()
{
    TBancada b;
    // Reads the hidden state of both meters' manual-entry panels, so each check sees the state at
    // that moment.
    const auto paineis = [&b] {
        return QList<bool>{!b.principal.Vectormeter(1)->PanelInfo2()->isHidden(),
                           !b.principal.Vectormeter(2)->PanelInfo2()->isHidden()};
    };
    QCOMPARE(paineis(), (QList<bool>{false, false}));
    QVERIFY(!b.calibra.SpeedButtonLer->isHidden());
    // The option is a toggle: this click ticks it and the next one unticks it.
    b.opcoes.CheckBoxManual->click();
    QCOMPARE(paineis(), (QList<bool>{true, true}));
    QVERIFY(b.calibra.SpeedButtonLer->isHidden());
    QVERIFY(b.calibra.NumIO("NumIOA1SM")->isEnabled());
    b.opcoes.CheckBoxManual->click();
    QCOMPARE(paineis(), (QList<bool>{false, false}));
    QVERIFY(!b.calibra.NumIO("NumIOA1SM")->isEnabled());
}

// Each step's page says what to do in its heading, the same words the status pane gives when the
// page is entered; the pane then shows the speed check of each reading, the heading stays.
void TstJanelaCalibracao::instrucaoDeCadaPagina()
{
    TBancada b;
    b.Mostra();
    TfrmCalibra& c = b.calibra;
    const QList<std::pair<TPaginaCalibra, QString>> passos = {
        {TPaginaCalibra::TabBal2SM, QStringLiteral("Medir sem peso de prova")},
        {TPaginaCalibra::TabBAl2PM1, QStringLiteral("Colocar peso de prova no plano 1")},
        {TPaginaCalibra::TabBAl2PM2, QStringLiteral("Retirar o peso de prova do plano 1 e colocar no plano 2")},
        {TPaginaCalibra::TabISO, QStringLiteral("Dados para balanceamento")},
    };
    for (const auto& [pagina, texto] : passos) {
        // Changing the tab is enough to set both the status pane and the page heading.
        c.PageCalibra->setCurrentIndex(static_cast<int>(pagina));
        QCOMPARE(c.StatusPaneCalibra->text(), texto);
        QLabel* instrucao = c.Instrucao(pagina);
        QVERIFY(instrucao);
        QCOMPARE(instrucao->text(), texto);
        QVERIFY(instrucao->isVisible());
        // The heading must be at least 1.4 times the point size of the status pane's font.
        QVERIFY(instrucao->font().pointSizeF() >= 1.4 * c.StatusPaneCalibra->font().pointSizeF());
    }
    // The residual page has no heading, and Instrucao returns null for it.
    QVERIFY(!c.Instrucao(TPaginaCalibra::TabRI));
}

// "Finalizar" closes the window before it tells the operator to take the trial mass off and offers
// the initial value, and the meters' scale already follows the scale button by then.
void TstJanelaCalibracao::finalizarFechaAntesDasMensagens()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TBancada b;
    b.Mostra();
    TfrmCalibra& c = b.calibra;
    // Every numeric field is filled from a complete calibration before Finalizar runs.
    Preenche(c, CalibracaoCompleta());
    // Unchecking the button chooses manual scale, yet the meters stay automatic until finishing:
    // the observer below must see "manual" at both messages.
    b.principal.tlbtnEscala->setChecked(false);   // manual scale chosen
    for (const int p : {1, 2})
        QVERIFY(b.principal.Vectormeter(p)->Modelo()->AutoScale());
    // Declared after dialogos, so it is destroyed first and the base is reinstalled.
    TDialogosObservados observados(dialogos, [&] {
        return QStringLiteral("janela %1, calibração %2, escala %3")
            .arg(c.isVisible() ? "aberta" : "fechada", b.principal.tlbtnCalibrar->isChecked() ? "baixo" : "cima",
                 b.principal.Vectormeter(1)->Modelo()->AutoScale() || b.principal.Vectormeter(2)->Modelo()->AutoScale()
                     ? "automática" : "manual");
    });

    c.ButtonFim2Planos->click();
    QCOMPARE(observados.Observado,
             (QStringList{QStringLiteral("Retirar peso de prova!: janela fechada, calibração cima, escala manual"),
                          QStringLiteral("Definir este valor como inicial?: janela fechada, calibração cima, escala manual")}));
    QVERIFY(!c.isVisible());
    QVERIFY(!b.principal.tlbtnCalibrar->isChecked());
    QVERIFY(b.principal.Vectormeter(1)->PanelResultado()->Caption().startsWith(QStringLiteral("Adicionar ")));
}

void TstJanelaCalibracao::pesosSemExpoenteNemHexadecimal_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("fica");
    // Each of the three weight fields gets six rows. Plain decimals with a comma or a point are
    // kept; exponents, a dangling "e", and text with "$" or "%" leave the previous text.
    for (const char* campo : {"NumIOPesoM1", "NumIOPesoM2", "NumIOPesoPadrao"}) {
        const QByteArray c(campo);
        QTest::newRow(c + " 12,5") << campo << "12,5" << "12,5";
        QTest::newRow(c + " 2.5") << campo << "2.5" << "2.5";
        QTest::newRow(c + " 1e3") << campo << "1e3" << "7";
        QTest::newRow(c + " 1e") << campo << "1e" << "7";
        QTest::newRow(c + " $A") << campo << "$A" << "7";
        QTest::newRow(c + " %101") << campo << "%101" << "7";
    }
    // The other fields keep the dynamic format.
    QTest::newRow("NumIORaioM1 1e3") << "NumIORaioM1" << "1e3" << "1e3";
}

// Setting "7" first means a rejected entry is recognisable, since the field is left showing "7".
void TstJanelaCalibracao::pesosSemExpoenteNemHexadecimal()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, fica);
    TBancada b;
    TNumIO* c = b.calibra.NumIO(campo);
    c->setText(QStringLiteral("7"));
    c->setText(texto);
    QCOMPARE(c->text(), fica);
}

// The grade list opens with rows a finger hits one by one.
void TstJanelaCalibracao::listaDeClassesParaODedo()
{
    TBancada b;
    b.Mostra();
    QComboBox* iso = b.calibra.ComboBoxISO;
    QAbstractItemView* lista = iso->view();
    // The popup is opened so that the view has real geometry; before that, visualRect gives
    // nothing to measure.
    iso->showPopup();
    for (int i = 0; i < iso->count(); ++i) {
        // Both the size hint and the laid-out row must reach 34 px.
        QVERIFY2(lista->sizeHintForRow(i) >= 34, qPrintable(iso->itemText(i)));
        QVERIFY2(lista->visualRect(iso->model()->index(i, 0)).height() >= 34, qPrintable(iso->itemText(i)));
    }
    iso->hidePopup();
}

// Notes hold 100 characters: typing or pasting beyond is cut where it went in; notes from a file
// that are longer stay as they are but do not grow.
void TstJanelaCalibracao::observacoesAteCemCaracteres()
{
    TBancada b;
    QPlainTextEdit* obs = b.calibra.mmObs;
    // 98 + 3 characters would make 101, so only "bc" of "bcd" fits.
    QTest::keyClicks(obs, QString(98, u'a'));
    QTest::keyClicks(obs, QStringLiteral("bcd"));
    QCOMPARE(obs->toPlainText(), QString(98, u'a') + QStringLiteral("bc"));
    QTextCursor cursor = obs->textCursor();
    cursor.setPosition(10);
    cursor.setPosition(20, QTextCursor::KeepAnchor);
    obs->setTextCursor(cursor);
    // The 22 inserted characters replace a 10-character selection. Only 10 of them fit the
    // 100-character limit, so "Rotor\nde t" remains.
    obs->insertPlainText(QStringLiteral("Rotor\nde teste, lote 7"));
    QCOMPARE(obs->toPlainText().size(), 100);
    QCOMPARE(obs->toPlainText().mid(10, 10), QStringLiteral("Rotor\nde t"));
    QCOMPARE(b.calibra.Valores().mmObs, obs->toPlainText());

    const QString arquivo = TesteBase::PastaDeSaida(QStringLiteral("calibration")) + QStringLiteral("/obs-longa.CalBal");
    {
        QFile origem(TesteBase::Fixture(QStringLiteral("calibration/estacao-windows.CalBal")));
        QVERIFY(origem.open(QIODevice::ReadOnly));
        QByteArray bytes = origem.readAll();
        // Obs in the fixture is replaced with 120 x's, above the typing limit.
        bytes.replace("Obs=Rebalancear ap\xf3s troca do mancal", "Obs=" + QByteArray(120, 'x'));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    b.calibra.AbreCalClick(arquivo);
    QCOMPARE(obs->toPlainText().size(), 120);
    obs->moveCursor(QTextCursor::End);
    // At 120 characters a typed "y" is refused, but a backspace still shortens the text to 119.
    QTest::keyClicks(obs, QStringLiteral("y"));
    QCOMPARE(obs->toPlainText(), QString(120, u'x'));
    QTest::keyClick(obs, Qt::Key_Backspace);
    QCOMPARE(obs->toPlainText().size(), 119);
}

// The window opens in the middle of the screen, also after the operator moved it away.
void TstJanelaCalibracao::centralizadaAoAbrir()
{
    TDialogosTeste dialogos;   // "Dados incompletos, sair assim mesmo?": Sim
    TBancada b;
    TfrmCalibra& c = b.calibra;
    // Allows 3 px of slack on each axis. A frame wider than the available area must instead start
    // at its left edge.
    const auto centralizada = [&c] {
        const QRect area = c.screen()->availableGeometry();
        const QRect quadro = c.frameGeometry();
        // Until the window was first shown its frame is not known: it may sit off by the frame's width.
        const bool horizontal = quadro.width() <= area.width() ? qAbs(quadro.center().x() - area.center().x()) <= 3
                                                                : quadro.left() == area.left();
        return horizontal && qAbs(quadro.center().y() - area.center().y()) <= 3;
    };
    b.Mostra();
    QVERIFY(centralizada());
    // The window is moved to the corner and closed; reopening it must centre it again.
    c.move(0, 0);
    b.principal.tlbtnCalibrar->click();
    QVERIFY(!c.isVisible());
    b.Mostra();
    QVERIFY(centralizada());
}

VX520_TEST_MAIN(TstJanelaCalibracao)
#include "tst_JanelaCalibracao.moc"
