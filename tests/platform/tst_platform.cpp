/*
 * Tests the platform layer: the local number and date format, the user's folders, the runtime
 * folder, the conversion of file filters, and the two dialog implementations. Format changes are
 * scoped: a TFormatoLocalTemporario object holds a format while it lives. TDialogosTeste takes
 * over Dialogos() while it lives, pops queued answers and records every call for later checks. The
 * real TDialogosQt dialogs block in their own event loop, so each of those tests queues a
 * zero-delay timer that finds the active modal widget and drives it.
 */
#include "DialogosQt.h"
#include "DialogosTeste.h"
#include "Localidade.h"
#include "PastasEspeciais.h"
#include "TesteBase.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TstPlatform : public TTesteBase
{
    Q_OBJECT

private slots:
    void formatoLocal_definidoETemporario();
    void pastasEspeciais_soboHomeDoTeste();
    void pastaDeExecucao_aDoSistemaOuATemporaria();
    void converteFiltro_data();
    void converteFiltro();
    void dialogosTeste_registraERespondeDaFila();
    void dialogosQt_messageBoxDevolveOBotao_data();
    void dialogosQt_messageBoxDevolveOBotao();
    void dialogosQt_nomeComAspasNaoECortado();
};

void TstPlatform::formatoLocal_definidoETemporario()
{
    // The system format is read first, so that after the restore its decimal separator can be
    // compared with the format then in force.
    const TFormatoLocal sistema = FormatoDoSistema();
    QVERIFY(!sistema.DecimalSeparator.isNull());
    QVERIFY(!sistema.LongTimeFormat.contains(u't'));

    {
        // The temporaries nest like a stack: when the inner en-US scope ends, pt-BR is in force
        // again, with its comma and its "dd/MM/yyyy" date.
        TFormatoLocalTemporario pt(FormatoPtBR());
        QCOMPARE(FormatoLocal().DecimalSeparator, QChar(u','));
        QCOMPARE(FormatoLocal().ThousandSeparator, QChar(u'.'));
        {
            TFormatoLocalTemporario en(FormatoEnUS());
            QCOMPARE(FormatoLocal().DecimalSeparator, QChar(u'.'));
        }
        QCOMPARE(FormatoLocal().DecimalSeparator, QChar(u','));
        QCOMPARE(FormatoLocal().ShortDateFormat, QStringLiteral("dd/MM/yyyy"));
    }
    RestauraFormatoDoSistema();
    QCOMPARE(FormatoLocal().DecimalSeparator, sistema.DecimalSeparator);
}

void TstPlatform::pastasEspeciais_soboHomeDoTeste()
{
    // The data folder is HOME plus "/.local/share" with no trailing slash. The configuration
    // folder adds two fixed levels under it and does end in a slash, so callers can append a file
    // name to it directly.
    const QString casa = QDir::fromNativeSeparators(qEnvironmentVariable("HOME"));
    const QString dados = QDir::fromNativeSeparators(GetSpecialFolderPath());
    QCOMPARE(dados, casa + QStringLiteral("/.local/share"));
    QVERIFY(!dados.endsWith(u'/'));
    QCOMPARE(QDir::fromNativeSeparators(PastaDeConfiguracao()), dados + QStringLiteral("/Merovant/VX520/"));
    QCOMPARE(QDir::fromNativeSeparators(PastaDocumentos()), casa + QStringLiteral("/Documents"));
    QCOMPARE(QString::fromUtf8(EPastaDocumentos().what()),
             QStringLiteral("Não foi possível encontrar a pasta Documentos."));
}

void TstPlatform::pastaDeExecucao_aDoSistemaOuATemporaria()
{
    const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
    // The guard puts the variable back on every exit, including the early return of a failed
    // QCOMPARE, so later tests see the original value.
    const auto restaura = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", antes); });
    QCOMPARE(QDir::fromNativeSeparators(PastaDeExecucao()), QString::fromUtf8(antes));
    // A runtime folder that is not there, or none named at all.
    qputenv("XDG_RUNTIME_DIR", antes + "/nao-existe");
    // A runtime folder that does not exist gives the temporary path in native separators, and so
    // does an unset variable.
    QCOMPARE(PastaDeExecucao(), QDir::toNativeSeparators(QDir::tempPath()));
    qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(PastaDeExecucao(), QDir::toNativeSeparators(QDir::tempPath()));
}

void TstPlatform::converteFiltro_data()
{
    QTest::addColumn<QString>("delphi");
    QTest::addColumn<QString>("qt");
    QTest::newRow("um par") << QStringLiteral("Arquivo Calibração VX520|*.CalBal")
                            << QStringLiteral("Arquivo Calibração VX520 (*.CalBal)");
    QTest::newRow("dois pares e lista") << QStringLiteral("Figuras|*.png;*.jpg|Todos|*.*")
                                        << QStringLiteral("Figuras (*.png *.jpg);;Todos (*.*)");
    QTest::newRow("vazio") << QString() << QString();
}

void TstPlatform::converteFiltro()
{
    QFETCH(QString, delphi);
    QFETCH(QString, qt);
    QCOMPARE(ConverteFiltro(delphi), qt);
}

void TstPlatform::dialogosTeste_registraERespondeDaFila()
{
    TDialogosTeste dialogos;
    // Merely constructing the double makes Dialogos() return it, which the comparison of addresses
    // confirms.
    QCOMPARE(&Dialogos(), static_cast<IDialogos*>(&dialogos));

    // The queued Nao answers the first MessageBox, and the second call, with nothing queued, gets
    // the affirmative Ok.
    dialogos.RespostasMensagem.push_back(TBotaoMensagem::Nao);
    QCOMPARE(Dialogos().MessageBox(nullptr, QStringLiteral("Confirmação"), QStringLiteral("Definir este valor como inicial?"),
                                   TIconeMensagem::Pergunta, TBotaoMensagem::Sim | TBotaoMensagem::Nao),
             TBotaoMensagem::Nao);
    // Empty queue: the affirmative answer.
    QCOMPARE(Dialogos().MessageBox(nullptr, QStringLiteral("Informação"), QStringLiteral("x"), TIconeMensagem::Aviso,
                                   TBotaoMensagem::Ok),
             TBotaoMensagem::Ok);
    QCOMPARE(Dialogos().InputBox(nullptr, QStringLiteral("Nome do Campo"), QStringLiteral("Nome do Campo"), QStringLiteral("Cliente")),
             std::nullopt);
    // SalvarArquivo returns the queued path, and the filter passed in is recorded so it can be
    // checked below.
    dialogos.RespostasArquivo.push_back(QStringLiteral("/tmp/a.CalBal"));
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Arquivo Calibração VX520|*.CalBal");
    QCOMPARE(Dialogos().SalvarArquivo(nullptr, opcoes), std::optional<QString>(QStringLiteral("/tmp/a.CalBal")));
    QVERIFY(Dialogos().AbrirNoShell(QStringLiteral("Ajuda VX520.pdf")));

    // Mensagens holds the message texts in call order. ChamadasDo keeps only the calls of one
    // kind, so front() is the first such call.
    QCOMPARE(dialogos.Mensagens(), QStringList({QStringLiteral("Definir este valor como inicial?"), QStringLiteral("x")}));
    const auto pergunta = dialogos.ChamadasDo(TDialogosTeste::TTipo::Mensagem).front();
    QCOMPARE(pergunta.Titulo, QStringLiteral("Confirmação"));
    QCOMPARE(pergunta.Icone, TIconeMensagem::Pergunta);
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Entrada).front().Padrao, QStringLiteral("Cliente"));
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Salvar).front().Opcoes.Filtro, opcoes.Filtro);
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Shell).front().Texto, QStringLiteral("Ajuda VX520.pdf"));
}

void TstPlatform::dialogosQt_messageBoxDevolveOBotao_data()
{
    QTest::addColumn<QString>("textoDoBotao");
    QTest::addColumn<int>("esperado");
    QTest::newRow("Sim") << QStringLiteral("Sim") << int(TBotaoMensagem::Sim);
    QTest::newRow("Não") << QStringLiteral("Não") << int(TBotaoMensagem::Nao);
}

void TstPlatform::dialogosQt_messageBoxDevolveOBotao()
{
    QFETCH(QString, textoDoBotao);
    QFETCH(int, esperado);
    QString titulo;
    // The timer fires only once MessageBox's modal loop is running. It records the box's title and
    // clicks the button whose text matches the row.
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(caixa);
        titulo = caixa->windowTitle();
        for (QAbstractButton* botao : caixa->buttons()) {
            if (botao->text() == textoDoBotao)
                botao->click();
        }
    });
    TDialogosQt reais;
    const TBotaoMensagem resposta =
        reais.MessageBox(nullptr, QStringLiteral("Confirmação"), QStringLiteral("Dados incompletos, sair assim mesmo?"),
                         TIconeMensagem::Pergunta, TBotaoMensagem::Sim | TBotaoMensagem::Nao);
    // The data column is an int, so the answer is compared as an int.
    QCOMPARE(int(resposta), esperado);
    QCOMPARE(titulo, QStringLiteral("Confirmação"));
}

// Qt's file dialog reads a typed name with double quotes as a list of quoted names: "Trabalho "A""
// would have saved "A.BalDados". The name is refused with a message and the dialog stays open for
// the operator to type it again.
void TstPlatform::dialogosQt_nomeComAspasNaoECortado()
{
    QTemporaryDir pasta;
    // The refusal message raised during the save is recorded here instead of being shown, and
    // exactly one is expected.
    TDialogosTeste mensagens;
    QStringList aceitos;
    QTimer::singleShot(0, [&] {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nome);
        // The quoted name leaves the dialog visible ("aberto"), and the plain name closes it
        // ("aceito"). The final reject runs only if the dialog is still open, so the test cannot
        // hang.
        for (const QString& digitado : {QStringLiteral("Trabalho \"A\""), QStringLiteral("Trabalho A")}) {
            nome->setText(digitado);
            static_cast<QDialog*>(dialogo)->accept();   // what the "Save" button does
            aceitos << (dialogo->isVisible() ? QStringLiteral("aberto") : QStringLiteral("aceito"));
        }
        if (dialogo->isVisible())
            dialogo->reject();
    });
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Arquivo de Dados|*.BalDados");
    opcoes.ExtensaoPadrao = QStringLiteral(".BalDados");
    opcoes.PastaInicial = pasta.path();
    TDialogosQt reais;
    const std::optional<QString> arquivo = reais.SalvarArquivo(nullptr, opcoes);
    QCOMPARE(aceitos, (QStringList{QStringLiteral("aberto"), QStringLiteral("aceito")}));
    // The saved path is the starting folder, the typed name and the default extension: "Trabalho
    // A" becomes "Trabalho A.BalDados".
    QCOMPARE(arquivo, std::optional<QString>(QDir(pasta.path()).filePath(QStringLiteral("Trabalho A.BalDados"))));
    QCOMPARE(mensagens.Mensagens().size(), 1);
    QVERIFY2(mensagens.Mensagens().first().contains(QStringLiteral("\"Trabalho \"A\"\" contém aspas")),
             qPrintable(mensagens.Mensagens().first()));
}

VX520_TEST_MAIN(TstPlatform)
#include "tst_platform.moc"
