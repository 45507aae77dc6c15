/*
 * Checks the main window and the helpers it relies on, with no serial link and no real dialogs.
 * Pure functions (scale steps, plane split, calibration-file filter, gauge pointer, on-screen
 * geometry) are checked through data rows. The window tests build a TfrmMain on a TJanelas and
 * drive it by clicks, direct calls and signal spies. Once the window closes, the settings file on
 * disk is read back. Since init wipes the settings folder, each test starts as on first use unless
 * it writes a file itself; a few tests also save screenshots to an output folder.
 */
#include "AdvTrackBar.h"
#include "DialogosTeste.h"
#include "Escalas.h"
#include "GeometriaJanela.h"
#include "Janelas.h"
#include "Localidade.h"
#include "Main.h"
#include "NumIO.h"
#include "Painel.h"
#include "PastasEspeciais.h"
#include "TesteBase.h"
#include "Toque.h"
#include "Vectormeter.h"
#include "VectormeterGeometria.h"
#include "VectormeterModelo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <limits>

// The main window built offscreen: its controls at start-up, the settings it reads and writes,
// and the wiring of its toolbar, meters and timer to the logic.
class TstPrincipal : public TTesteBase
{
    Q_OBJECT

private slots:
    // Runs before every test function: the base set-up first, then the settings folder is deleted,
    // so no test sees a file left by an earlier one.
    void init();

    void escalas_data();
    void escalas();
    void divisaoDosPlanos_data();
    void divisaoDosPlanos();
    void arquivosDeCalibracao();
    void ponteiroDoIndicador_data();
    void ponteiroDoIndicador();

    // From here on, every test builds a real TfrmMain, so the order of construction, show and
    // close matters for what ends up in the settings file.
    void primeiroUsoMostraOsPadroes();
    void barraDeFerramentas_data();
    void barraDeFerramentas();
    void barraInteiraNaTelaDeToque_data();
    void barraInteiraNaTelaDeToque();
    void configuracoesRestauradasEGravadasIguais();
    void contribuicoesDasOutrasJanelasSaoGravadas();
    void arquivoIlegivelNaoImpedeOFechamento();
    void escalaManual();
    void redimensionaOsPlanos();
    void botoesAlternamEAvisam();
    void arquivoDeCalibracaoTrazACalibracaoNaPrimeiraAtivacao();
    void botoesDosMedidoresAgemNosDoisPlanosLigados();
    void semRotacaoAposQuatroSegundos();
    void rotacaoNuncaCortadaNaBarra();
    void mediasEscolhidasNaLista();
    void ajudaAbreODocumento();
    void segundaPartidaRestauraAJanela();
    void geometriaNaTela_data();
    void geometriaNaTela();
    void janelaGuardadaForaDaTelaVoltaParaElaEOArquivoNaoMuda();
    void rotulosDosMedidoresNuncaCobertos_data();
    void rotulosDosMedidoresNuncaCobertos();
};

namespace {

// Yields an empty array when the file cannot be opened, so a missing fixture shows up as empty
// rather than as an error.
QByteArray LeBytes(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are created first because init has just removed the settings folder. A failed
// QVERIFY here only returns from the helper; the failure is still recorded for the calling test.
void EscreveBytes(const QString& arquivo, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The stored station settings file, kept as raw bytes because it is later compared byte for byte
// with what the window writes back.
QByteArray FixtureEstacao()
{
    return LeBytes(TesteBase::Fixture(QStringLiteral("settings/estacao-windows.ini")));
}

} // namespace

void TstPrincipal::init()
{
    TTesteBase::init();
    QDir(PastaDeConfiguracao()).removeRecursively();
}

void TstPrincipal::escalas_data()
{
    QTest::addColumn<float>("escala");
    QTest::addColumn<int>("posicao");
    QTest::newRow("primeira") << 0.005f << 0;
    QTest::newRow("50") << 50.0f << 12;
    QTest::newRow("ultima") << 1000000.0f << 25;
    QTest::newRow("fora dos passos") << 30.0f << -1;
    QTest::newRow("quase 0.01") << std::nextafter(0.01f, 0.0f) << -1;
}

void TstPrincipal::escalas()
{
    QFETCH(float, escala);
    QFETCH(int, posicao);
    // 26 steps, so valid positions run from 0 to 25.
    QCOMPARE(ESCALAS().size(), 26u);
    const auto p = PosicaoDaEscala(escala);
    // value_or(-1) turns an empty optional into the -1 used in the rows.
    QCOMPARE(p.value_or(-1), posicao);
    // The round trip must give back exactly the same float, not a close one.
    if (p)
        QCOMPARE(EscalaDaPosicao(*p), escala);
}

// In every row the second plane starts at half the client width (integer division) and is that
// wide, and the first plane ends two pixels before it. For 1003: 1003 / 2 = 501, so 499, 501, 501;
// for 801 and 800 the results are the same.
void TstPrincipal::divisaoDosPlanos_data()
{
    QTest::addColumn<int>("cliente");
    QTest::addColumn<int>("largura1");
    QTest::addColumn<int>("esquerda2");
    QTest::addColumn<int>("largura2");
    QTest::newRow("801") << 801 << 398 << 400 << 400;
    QTest::newRow("1003") << 1003 << 499 << 501 << 501;
    QTest::newRow("800") << 800 << 398 << 400 << 400;
}

void TstPrincipal::divisaoDosPlanos()
{
    QFETCH(int, cliente);
    const TDivisaoPlanos d = DivisaoDosPlanos(cliente);
    // QTEST compares with the column of that name in the current row.
    QTEST(d.Largura1, "largura1");
    QTEST(d.Esquerda2, "esquerda2");
    QTEST(d.Largura2, "largura2");
}

// Only arguments that are existing files ending in .calbal, in any letter case, survive, and they
// keep their order. The program path, a missing file, another extension and a folder named like a
// calibration file are all dropped.
void TstPrincipal::arquivosDeCalibracao()
{
    QTemporaryDir pasta;
    const auto cria = [&](const QString& nome) {
        const QString caminho = pasta.filePath(nome);
        // Each file gets a short section header so it really exists on disk with content.
        EscreveBytes(caminho, "[Balanceamento]\r\n");
        return caminho;
    };
    const QString maiusculo = cria(QStringLiteral("rotor.CALBAL"));
    const QString minusculo = cria(QStringLiteral("outro.calbal"));
    const QString misto = cria(QStringLiteral("terceiro.CalBal"));
    const QString outraExtensao = cria(QStringLiteral("rotor.BalDados"));
    QDir(pasta.path()).mkdir(QStringLiteral("pasta.CalBal"));
    const QStringList argumentos = {QStringLiteral("/usr/bin/vx520"), maiusculo, pasta.filePath(QStringLiteral("falta.CalBal")),
                                    outraExtensao, minusculo, pasta.filePath(QStringLiteral("pasta.CalBal")), misto};
    QCOMPARE(ArquivosDeCalibracao(argumentos), (QStringList{maiusculo, minusculo, misto}));
}

// The pointer runs over 200 pixels. 1000 is halfway through 750..1250, so x is 100. Positions
// outside the range stick to 0 or 200, and an empty range gives 0. The last two rows span the
// whole int range, where maximo - minimo does not fit in an int, and still expect the middle and
// the end.
void TstPrincipal::ponteiroDoIndicador_data()
{
    QTest::addColumn<int>("posicao");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("x");
    QTest::newRow("no meio") << 1000 << 750 << 1250 << 100;
    QTest::newRow("abaixo do minimo") << 0 << 750 << 1250 << 0;
    QTest::newRow("acima do maximo") << 5000 << 750 << 1250 << 200;
    QTest::newRow("faixa vazia") << 10 << 0 << 0 << 0;
    const int maximo = std::numeric_limits<int>::max();
    const int minimo = std::numeric_limits<int>::min();
    QTest::newRow("faixa de todo o int") << 0 << minimo << maximo << 100;
    QTest::newRow("no fim de todo o int") << maximo << minimo << maximo << 200;
}

void TstPrincipal::ponteiroDoIndicador()
{
    QFETCH(int, posicao);
    QFETCH(int, minimo);
    QFETCH(int, maximo);
    // The x of the pointer for a 200-pixel track.
    QTEST(XDoPonteiro(posicao, minimo, maximo, 200), "x");

    // The calibration window's gauge shows its position in a caption.
    TAdvTrackBar indicador;
    // No caption until a format is given.
    QVERIFY(indicador.TextoDoRotulo().isEmpty());
    // The %d in the format is replaced by the position.
    indicador.SetLabelFormat(QStringLiteral("Pos: %d"));
    indicador.SetPosition(posicao);
    QCOMPARE(indicador.TextoDoRotulo(), QStringLiteral("Pos: %1").arg(posicao));
    // A bar with a caption asks for more height than a bare one, leaving room for the text.
    QVERIFY(indicador.sizeHint().height() > TAdvTrackBar().sizeHint().height());
}

void TstPrincipal::primeiroUsoMostraOsPadroes()
{
    // Holds only because init removed the settings folder.
    QVERIFY(!QFile::exists(ArquivoDeConfiguracao()));
    TJanelas janelas;
    // Built on the heap so that close and delete happen at known points; the delete must clear
    // janelas.Principal again.
    auto* janela = new TfrmMain(janelas);
    QCOMPARE(janelas.Principal, janela);
    QCOMPARE(janela->windowTitle(), QStringLiteral("Merovant - VX520 - Balanceamento em Um ou Dois Planos"));

    // 800 by 600, centred by the design size it had before, and inside the screen.
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(janela->size(), QSize(800, 600));
    // Centred as if the window were 1003 x 601, then clamped so the 800 x 600 window fits. On a
    // 1024 x 768 area: ((1024-1003)/2, (768-601)/2) = (10, 83), inside [0, 224] and [0, 168].
    QCOMPARE(janela->pos(), QPoint(std::clamp((tela.width() - 1003) / 2, 0, tela.width() - 800),
                                   std::clamp((tela.height() - 601) / 2, 0, tela.height() - 600)));
    QCOMPARE(janela->windowState(), Qt::WindowNoState);

    // The list offers 15 choices and starts on "2". The counter starts at 3, one above Medias,
    // with the average flagged as finished.
    QCOMPARE(janela->cmbxMedia->currentText(), QStringLiteral("2"));
    QCOMPARE(janela->cmbxMedia->count(), 15);
    QCOMPARE(janela->Estado().Medias, 2);
    QCOMPARE(janela->Estado().Contadores.ContaMedias, 3);
    QVERIFY(janela->Estado().Contadores.MediaConcluida);
    QCOMPARE(janela->LabelRotacaoMain->text(), QStringLiteral("0 RPM"));
    QCOMPARE(janela->lblEstab->text(), QStringLiteral(" O"));
    QCOMPARE(janela->lblMedia->text(), QStringLiteral("Média:"));
    QCOMPARE(janela->AdvTrackBar->Max(), 20000);
    QCOMPARE(janela->AdvTrackBar->PointerShape(), TPonteiroRotacao::tsTriangleLeft);
    // The one-second timer runs from construction; semRotacaoAposQuatroSegundos counts its ticks
    // by hand.
    QVERIFY(janela->TimerTempoporta.isActive());
    QCOMPARE(janela->TimerTempoporta.interval(), 1000);
    QVERIFY(!janela->ComPort().Active());
    QVERIFY(!janela->ComPortSaida().Active());
    QVERIFY(janela->EstadoLink().VersaoHardware.isEmpty());
    QCOMPARE(janela->statusBar()->objectName(), QStringLiteral("stsbrMain"));
    // Both meters sit in their own plane panel. With auto scale on, the plane panel and the down
    // button start hidden while the radius button shows.
    for (int p = 1; p <= 2; ++p) {
        TVectormeter* m = janela->Vectormeter(p);
        QCOMPARE(m->parentWidget(), p == 1 ? janela->pnlPlano1 : janela->pnlPlano2);
        QVERIFY(m->PanelPlano()->isHidden());
        QVERIFY(m->ButtonDown()->isHidden());
        QVERIFY(!m->ButtonRight()->isHidden());
        QVERIFY(m->Modelo()->AutoScale());
        QCOMPARE(m->PanelInfo1()->Caption(), QStringLiteral("Plano %1").arg(p));
        QCOMPARE(m->ButtonArc()->toolTip(), QStringLiteral("Arco / Graus"));
        QCOMPARE(m->ButtonRight()->toolTip(), QStringLiteral("Raio de Correção"));
        QCOMPARE(m->ButtonInvertAngle()->toolTip(), QStringLiteral("Adicionar Massa"));
        QCOMPARE(m->ButtonMassDivider()->toolTip(), QStringLiteral("Divisão de Massa"));
        QCOMPARE(m->ButtonDown()->toolTip(), QStringLiteral("Peso padrão"));
        QCOMPARE(m->EditAmplitude()->toolTip(), QStringLiteral("Pressione Enter para atualizar"));
        QCOMPARE(m->EditFase()->toolTip(), QStringLiteral("Pressione Enter para atualizar"));
    }

    // Closing writes every key: the main window's from its controls, the rest as read (defaults).
    janela->close();
    delete janela;
    QCOMPARE(janelas.Principal, nullptr);
    const TArquivoIni ini(ArquivoDeConfiguracao());
    const QString config = QStringLiteral("Configuração");
    // Medias is stored as the list index, not the shown text: index 1 holds "2". The same rule
    // gives index 14 → 14 and index 5 → 10 in the tests below.
    QCOMPARE(ini.ReadString(config, QStringLiteral("Medias"), QString()), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(config, QStringLiteral("Width"), QString()), QStringLiteral("800"));
    QCOMPARE(ini.ReadString(config, QStringLiteral("Height"), QString()), QStringLiteral("600"));
    QCOMPARE(ini.ReadString(config, QStringLiteral("WS"), QString()), QStringLiteral("0"));
    QCOMPARE(ini.ReadString(config, QStringLiteral("COM Port"), QString()), QStringLiteral("0"));
    QCOMPARE(ini.ReadString(QStringLiteral("Opcoes"), QStringLiteral("Circulos"), QString()), QStringLiteral("5"));
    QCOMPARE(ini.ReadString(QStringLiteral("Saida"), QStringLiteral("Baud Rate Main"), QString()), QStringLiteral("9600"));
    // Adds up the keys of every section; the total must equal NumeroDeChaves, so close writes each
    // known key exactly once.
    int chaves = 0;
    for (const QString& secao : ini.ReadSections())
        chaves += ini.ReadSection(secao).size();
    QCOMPARE(chaves, static_cast<int>(NumeroDeChaves));
}

// Three buttons show only an icon, with no caption. Calibração, Escala and Opções toggle, and only
// Escala starts pressed, matching auto scale on.
void TstPrincipal::barraDeFerramentas_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<bool>("alterna");
    QTest::addColumn<bool>("baixo");
    QTest::newRow("Calibração") << "tlbtnCalibrar" << "Calibração" << "Calibração" << true << false;
    QTest::newRow("Escala") << "tlbtnEscala" << "Escala" << "Escala automática" << true << true;
    QTest::newRow("Valor Inicial") << "tlbtnValorInicial" << "Valor Inicial" << "Salvar como valor inicial" << false << false;
    QTest::newRow("Valor final") << "tlbtnValorFinal" << "Valor final" << "Finalizar Balanceamento" << false << false;
    QTest::newRow("Refazer") << "ToolButtonRefazMedia" << "" << "Refazer Medidas" << false << false;
    QTest::newRow("Opções") << "ToolButtonOpcoes" << "" << "Opções" << true << false;
    QTest::newRow("Relatório") << "ToolButtonRelatorio" << "" << "Relatório" << false << false;
    QTest::newRow("Sobre") << "tlbtnSobre" << "Sobre" << "Sobre" << false << false;
    QTest::newRow("Ajuda") << "tlbtnAjuda" << "Ajuda" << "Ajuda" << false << false;
}

void TstPrincipal::barraDeFerramentas()
{
    QFETCH(QString, nome);
    TJanelas janelas;
    TfrmMain janela(janelas);
    // Found by object name, so renaming a button breaks its row.
    auto* botao = janela.rztlbrMain->findChild<QToolButton*>(nome);
    QVERIFY(botao);
    QTEST(botao->text(), "legenda");
    QTEST(botao->toolTip(), "dica");
    QTEST(botao->isCheckable(), "alterna");
    QTEST(botao->isChecked(), "baixo");
    QVERIFY(!botao->icon().isNull());
    QCOMPARE(janela.cmbxMedia->toolTip(), QStringLiteral("Selecione o número de médias"));
    // The first entry of the averages list must be at least a finger's height.
    QVERIFY(janela.cmbxMedia->view()->sizeHintForRow(0) >= AlturaToque);
    // Three actions, in this order; botoesAlternamEAvisam triggers them by index 0 and 1.
    QCOMPARE(janela.PopupMenuReport->actions().size(), 3);
    QCOMPARE(janela.PopupMenuReport->actions().at(0)->text(), QStringLiteral("Novo Relatório"));
    QCOMPARE(janela.PopupMenuReport->actions().at(1)->text(), QStringLiteral("Novo Modelo"));
    // The job history opens from the same menu.
    QCOMPARE(janela.PopupMenuReport->actions().at(2)->text(), QStringLiteral("Histórico de trabalhos"));
    janela.close();
}

void TstPrincipal::barraInteiraNaTelaDeToque_data()
{
    QTest::addColumn<QSize>("tamanho");
    QTest::newRow("primeiro uso 800 x 600") << QSize(800, 600);
    QTest::newRow("projeto 1003 x 601") << QSize(1003, 601);
    QTest::newRow("tela de toque 1024 x 768") << QSize(1024, 768);
}

// Every toolbar control whole, at its full size and clear of the others, on the window sizes the
// station meets: nothing elided or hidden behind an overflow button, all big enough for a finger.
void TstPrincipal::barraInteiraNaTelaDeToque()
{
    // Sizes taken from the rows: first use, the design size, and a touch screen.
    QFETCH(QSize, tamanho);
    TJanelas janelas;
    TfrmMain janela(janelas);
    janela.resize(tamanho);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Retried, since the new size may reach the window only after events are processed.
    QTRY_COMPARE(janela.size(), tamanho);
    const QList<QWidget*> controles = janela.rztlbrMain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The number of direct children of the bar; adding or removing a control means changing it.
    QCOMPARE(controles.size(), 11);
    const QRect barra = janela.rztlbrMain->rect();
    QVERIFY(janela.rztlbrMain->width() <= tamanho.width());
    for (const QWidget* c : controles) {
        QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
        // Direct children have geometry in the bar's own coordinates, so they can be compared with
        // rect().
        QVERIFY2(barra.contains(c->geometry()), qPrintable(c->objectName()));
        // At least the size hint's width, so no control is squeezed.
        QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->objectName()));
        for (const QWidget* outro : controles)
            QVERIFY(c == outro || !c->geometry().intersects(outro->geometry()));
        if (auto* botao = qobject_cast<const QToolButton*>(c))
            QVERIFY(botao->width() >= 44 && botao->height() >= 44);
    }
    // The meters keep most of the window.
    QVERIFY(janela.pnlClient->height() > tamanho.height() * 2 / 3);
    const QString pasta = TesteBase::PastaDeSaida(QStringLiteral("operation"));
    // A screenshot per size is saved, for looking at by eye; the file name carries the size.
    QVERIFY(janela.grab().save(pasta + QStringLiteral("/janela-principal-%1x%2.png").arg(tamanho.width()).arg(tamanho.height())));
    janela.close();
}

void TstPrincipal::configuracoesRestauradasEGravadasIguais()
{
    // An empty array here would mean the fixture could not be read.
    const QByteArray estacao = FixtureEstacao();
    QVERIFY(!estacao.isEmpty());
    EscreveBytes(ArquivoDeConfiguracao(), estacao);
    TJanelas janelas;
    TfrmMain janela(janelas);

    QCOMPARE(janela.EstadoLink().VersaoHardware, QStringLiteral("USB"));
    // Index 5 from the file gives 10 averages, and the counter starts one above, at 11, just as 2
    // gives 3 on first use.
    QCOMPARE(janela.cmbxMedia->currentIndex(), 5);
    QCOMPARE(janela.Estado().Medias, 10);
    QCOMPARE(janela.Estado().Contadores.ContaMedias, 11);
    // Position and size first, then the state.
    QVERIFY(janela.isMaximized());
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    // The normal size is the stored 1024 x 768, cut down to the available screen.
    QCOMPARE(janela.normalGeometry().size(), QSize(1024, 768).boundedTo(tela.size()));
    // The stored Left of -8 is kept as read, though it lies off the screen.
    QCOMPARE(janela.Configuracoes().Principal.Left, -8);
    QCOMPARE(janela.Configuracoes().Principal.Top, 120);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Still maximized once shown.
    QVERIFY(janela.isMaximized());

    // "Resultado" is written from the options window's choice, which starts at "Gramas" on every
    // run; every other byte comes back as it was.
    janela.close();
    QByteArray esperado = estacao;
    // The only byte allowed to change; line endings, key order and every other value must come
    // back as they were read.
    esperado.replace("Resultado=2\r\n", "Resultado=0\r\n");
    QCOMPARE(LeBytes(ArquivoDeConfiguracao()), esperado);
}

void TstPrincipal::contribuicoesDasOutrasJanelasSaoGravadas()
{
    TJanelas janelas;
    TfrmMain janela(janelas);
    // Each callback registered here edits the settings written on close; both registrations take
    // effect.
    janela.RegistraConfiguracoes([](TConfiguracoes& c) {
        c.Opcoes.ComPort = 41;
        c.Opcoes.TempoRearme = 30;
    });
    janela.RegistraConfiguracoes([](TConfiguracoes& c) { c.Calibracao.TextoSaida = QStringLiteral("%ROT\\r"); });
    // Index 14 is stored as Medias=14.
    janela.cmbxMedia->setCurrentIndex(14);
    // Set straight on the link state; close writes it as VersaoHardware.
    janela.EstadoLink().VersaoHardware = QStringLiteral("Serial");
    janela.close();

    const TArquivoIni ini(ArquivoDeConfiguracao());
    const QString config = QStringLiteral("Configuração");
    QCOMPARE(ini.ReadInteger(config, QStringLiteral("COM Port"), 0), 41);
    QCOMPARE(ini.ReadInteger(config, QStringLiteral("Tempo Rearme"), 0), 30);
    QCOMPARE(ini.ReadInteger(config, QStringLiteral("Medias"), 0), 14);
    QCOMPARE(ini.ReadString(config, QStringLiteral("VersaoHardware"), QString()), QStringLiteral("Serial"));
    // The backslash is stored as written, as two characters, not as an escape.
    QCOMPARE(ini.ReadString(QStringLiteral("Saida"), QStringLiteral("TextoSaida"), QString()), QStringLiteral("%ROT\\r"));
}

void TstPrincipal::arquivoIlegivelNaoImpedeOFechamento()
{
    // A settings "file" that is a folder cannot be written: closing still ends quietly.
    QDir().mkpath(ArquivoDeConfiguracao());
    TJanelas janelas;
    TfrmMain janela(janelas);
    // Counts emissions of Fechada, to show the close finished even though the write failed.
    QSignalSpy fechada(&janela, &TfrmMain::Fechada);
    janela.show();
    // close() still returns true.
    QVERIFY(janela.close());
    QCOMPARE(fechada.size(), 1);
    // The timer is stopped on close even when the file cannot be written.
    QVERIFY(!janela.TimerTempoporta.isActive());
    // The folder standing in for the file is left as it was.
    QVERIFY(QFileInfo(ArquivoDeConfiguracao()).isDir());
}

void TstPrincipal::escalaManual()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TJanelas janelas;
    TfrmMain janela(janelas);
    TVectormeter* m1 = janela.Vectormeter(1);
    TVectormeter* m2 = janela.Vectormeter(2);
    // The second slider is set to 3 first, so the test can show it is not moved when its scale
    // matches no step.
    m2->TrackScale()->setValue(3);
    // 50 is step 12 of the table; 30 matches no step.
    m1->Modelo()->SetScale(50);
    m2->Modelo()->SetScale(30);

    // The button starts pressed (auto), so one click turns on manual scale for both meters.
    janela.tlbtnEscala->click();
    QVERIFY(!janela.tlbtnEscala->isChecked());
    for (TVectormeter* m : {m1, m2}) {
        QVERIFY(!m->PanelPlano()->isHidden());
        QVERIFY(!m->LabelScale()->isHidden());
        QVERIFY(!m->Modelo()->AutoScale());
    }
    QCOMPARE(m1->TrackScale()->value(), 12);
    // The value is formatted with a comma, following the pt-BR locale set above.
    QCOMPARE(m1->LabelScale()->text(), QStringLiteral("Escala: ") + QString::fromStdString(FormataValor(50, ',')));
    // No step equals 30: the slider stays where it was.
    QCOMPARE(m2->TrackScale()->value(), 3);

    // Moving the slider to step 0 sets both the scale and the ghost scale to 0.005 on that meter
    // only.
    m1->TrackScale()->setValue(0);
    QCOMPARE(m1->Modelo()->Scale(), 0.005f);
    QCOMPARE(m1->Modelo()->GhostScale(), 0.005f);
    QCOMPARE(m1->LabelScale()->text(), QStringLiteral("Escala: ") + QString::fromStdString(FormataValor(0.005f, ',')));
    // The second meter keeps its own scale, so each slider acts on its own meter.
    QCOMPARE(m2->Modelo()->Scale(), 30.0f);

    // A second click goes back to auto scale; the slider keeps the step it had.
    janela.tlbtnEscala->click();
    QVERIFY(m1->PanelPlano()->isHidden());
    QVERIFY(m1->Modelo()->AutoScale());
    QCOMPARE(m1->TrackScale()->value(), 0);
    janela.close();
}

void TstPrincipal::redimensionaOsPlanos()
{
    TJanelas janelas;
    TfrmMain janela(janelas);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // The window width is chosen so the client panel comes out exactly 801 wide, whatever the
    // frame takes.
    janela.resize(801 + janela.width() - janela.pnlClient->width(), 500);
    // Layout happens through events, so the widths are retried; they match the 801 row of
    // divisaoDosPlanos.
    QTRY_COMPARE(janela.pnlClient->width(), 801);
    QTRY_COMPARE(janela.pnlPlano1->width(), 398);
    QCOMPARE(janela.pnlPlano2->x(), 400);
    QCOMPARE(janela.pnlPlano2->width(), 400);
    // The plane panel fills the client's full height.
    QCOMPARE(janela.pnlPlano1->height(), janela.pnlClient->height());
    // Each meter fills its panel.
    QCOMPARE(janela.Vectormeter(1)->size(), janela.pnlPlano1->size());
    QCOMPARE(janela.Vectormeter(2)->size(), janela.pnlPlano2->size());
    janela.close();
}

void TstPrincipal::botoesAlternamEAvisam()
{
    TJanelas janelas;
    TfrmMain janela(janelas);
    // One spy per signal the toolbar and menu should emit.
    QSignalSpy calibracao(&janela, &TfrmMain::CalibracaoAlternada);
    QSignalSpy opcoes(&janela, &TfrmMain::OpcoesAlternada);
    QSignalSpy relatorio(&janela, &TfrmMain::NovoRelatorio);
    QSignalSpy modelo(&janela, &TfrmMain::NovoModelo);
    QSignalSpy sobre(&janela, &TfrmMain::SobreClicado);

    janela.tlbtnCalibrar->click();
    QVERIFY(janela.Entradas().Calibrando);
    janela.tlbtnCalibrar->click();
    QVERIFY(!janela.Entradas().Calibrando);
    QCOMPARE(calibracao.size(), 2);
    // The signal carries the new checked state: true on the first click, false on the second.
    QCOMPARE(calibracao.at(0).at(0).toBool(), true);
    QCOMPARE(calibracao.at(1).at(0).toBool(), false);

    // One click on Opções emits once with true and leaves the button pressed.
    janela.ToolButtonOpcoes->click();
    QCOMPARE(opcoes.size(), 1);
    QCOMPARE(opcoes.at(0).at(0).toBool(), true);
    QVERIFY(janela.ToolButtonOpcoes->isChecked());

    // The menu actions are triggered by position: 0 is the new report, 1 the new template.
    janela.PopupMenuReport->actions().at(0)->trigger();
    janela.PopupMenuReport->actions().at(1)->trigger();
    janela.tlbtnSobre->click();
    QCOMPARE(relatorio.size(), 1);
    QCOMPARE(modelo.size(), 1);
    QCOMPARE(sobre.size(), 1);
    janela.close();
}

void TstPrincipal::arquivoDeCalibracaoTrazACalibracaoNaPrimeiraAtivacao()
{
    TJanelas janelas;
    TfrmMain janela(janelas);
    QSignalSpy mostrar(&janela, &TfrmMain::MostrarCalibracao);
    // Set as if the program had been started with a calibration file.
    janela.HasParams = true;
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // The first activation emits MostrarCalibracao once and clears HasParams.
    QTRY_COMPARE(mostrar.size(), 1);
    QVERIFY(!janela.HasParams);
    // A later activation, called directly, must not emit it again.
    janela.FormActivate();
    QCOMPARE(mostrar.size(), 1);
    janela.close();
}

void TstPrincipal::botoesDosMedidoresAgemNosDoisPlanosLigados()
{
    // Created before the window; it supplies the typed answer for the radius dialog and records
    // each dialog call.
    TDialogosTeste dialogos;
    TJanelas janelas;
    TfrmMain janela(janelas);
    bool ligados = true;
    // The callback reads ligados by reference on every click, so setting it to false further down
    // unlinks the planes for the clicks that follow.
    janela.RegistraEntradas([&ligados](TEntradasOperacao& e) { e.Linkar2Planos = ligados; });
    TVectormeter* m1 = janela.Vectormeter(1);
    TVectormeter* m2 = janela.Vectormeter(2);
    m1->Modelo()->SetAmplitude(12.5f);
    m1->Modelo()->SetPhase(45);

    // While linked, a click on the first meter also presses the second one. Both tooltips flip to
    // removing, and the result caption turns red with "Remover ".
    QTest::mouseClick(m1->ButtonInvertAngle(), Qt::LeftButton);
    QVERIFY(m1->ButtonInvertAngle()->isChecked());
    QVERIFY(m2->ButtonInvertAngle()->isChecked());
    QCOMPARE(m1->ButtonInvertAngle()->toolTip(), QStringLiteral("Remover massa"));
    QCOMPARE(m2->ButtonInvertAngle()->toolTip(), QStringLiteral("Remover massa"));
    QVERIFY(m1->PanelResultado()->Caption().startsWith(QStringLiteral("Remover ")));
    QCOMPARE(m1->PanelResultado()->FontColor(), QColor(255, 0, 0));
    QVERIFY(m2->Modelo()->InvertAngle());

    // Clicked on the second meter, yet both change, so the link works in both directions.
    QTest::mouseClick(m2->ButtonMassDivider(), Qt::LeftButton);
    QVERIFY(m1->Modelo()->MassDivider());
    QVERIFY(m2->Modelo()->MassDivider());
    QVERIFY(!m1->PanelDivisor()->Caption().isEmpty());

    ligados = false;
    // Unlinked, only the meter that was clicked changes.
    QTest::mouseClick(m1->ButtonArc(), Qt::LeftButton);
    QVERIFY(m1->ButtonArc()->isChecked());
    QVERIFY(!m2->ButtonArc()->isChecked());
    QCOMPARE(m1->Modelo()->UnitType(), utArc);

    // The radius dialog: the typed radius lands in the meter and the button comes back up.
    dialogos.RespostasTexto.push_back(QStringLiteral("150"));
    // The queued "150" answers the input dialog; the radius becomes 150 and the button pops back
    // up.
    QTest::mouseClick(m1->ButtonRight(), Qt::LeftButton);
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Entrada).size(), 1);
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Entrada).at(0).Titulo, QStringLiteral("Raio de Correção"));
    QCOMPARE(m1->Modelo()->FRaioC, 150.0f);
    QVERIFY(!m1->ButtonRight()->isChecked());
    janela.close();
}

void TstPrincipal::semRotacaoAposQuatroSegundos()
{
    TJanelas janelas;
    TfrmMain janela(janelas);
    // Stopped so the ticks can be driven by hand, one call each.
    janela.TimerTempoporta.stop();
    QSignalSpy tela(&janela, &TfrmMain::TelaAtualizada);
    // Three ticks without a reading still show " O"; the fourth switches to the no-speed state.
    for (int i = 0; i < 3; ++i)
        janela.TimerTempoportaTimer();
    QCOMPARE(janela.lblEstab->text(), QStringLiteral(" O"));
    janela.TimerTempoportaTimer();
    QCOMPARE(janela.LabelRotacaoMain->text(), QStringLiteral("0 RPM"));
    QCOMPARE(janela.lblEstab->text(), QStringLiteral(" Sem rotação..."));
    // Status text compared as the window writes it.
    QCOMPARE(janela.StatusPaneMess->text(), QStringLiteral("Sem k0 (7)"));
    // With no speed the count is shown from zero against the 2 chosen averages.
    QCOMPARE(janela.lblMedia->text(), QStringLiteral("Media 0/2"));
    // The speed pointer flips from left-facing to right-facing.
    QCOMPARE(janela.AdvTrackBar->PointerShape(), TPonteiroRotacao::tsTriangleRight);
    // Every tick emits TelaAtualizada, four in all.
    QCOMPARE(tela.size(), 4);
    janela.close();
}

// The speed's panel keeps its size from reading to reading; a figure wider than the room kept for
// it (padding from the interface) makes the panel grow, never cuts the figure.
void TstPrincipal::rotacaoNuncaCortadaNaBarra()
{
    TJanelas janelas;
    TfrmMain janela(janelas);
    // Stopped so no timer tick changes the display between readings.
    janela.TimerTempoporta.stop();
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    for (const QString& rotacao : {QStringLiteral("2400"), QStringLiteral("2401"), QStringLiteral("0002400.1250000"),
                                   QStringLiteral("950")}) {
        // Each reading is fed as a 'G' record carrying the speed text. It is shown verbatim with "
        // RPM", including the padded "0002400.1250000".
        janela.Operacao().ProcessaLeitura(TRegistro{u'G', rotacao}, janela.Entradas());
        janela.AtualizaTela();
        // Posted layout events are flushed before the label and panel are measured.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(janela.LabelRotacaoMain->text(), rotacao + QStringLiteral(" RPM"));
        QVERIFY2(janela.LabelRotacaoMain->width() >= janela.LabelRotacaoMain->sizeHint().width(), qPrintable(rotacao));
        // The speed panel's right edge stays inside the toolbar, even after the widest figure.
        QVERIFY(janela.PanelRPM->geometry().right() < janela.rztlbrMain->width());
    }
    janela.close();
}

void TstPrincipal::mediasEscolhidasNaLista()
{
    TJanelas janelas;
    TfrmMain janela(janelas);
    janela.cmbxMedia->setCurrentIndex(9);
    // Index 9 in the list means 50 averages.
    QCOMPARE(janela.Estado().Medias, 50);
    // Choosing does not restart the average under way.
    QCOMPARE(janela.Estado().Contadores.ContaMedias, 3);
    // Refazer restarts the count against the new choice: 0 of 50.
    janela.ToolButtonRefazMedia->click();
    QCOMPARE(janela.lblMedia->text(), QStringLiteral("Media 0/50"));
    QCOMPARE(janela.Estado().Contadores.ContaMedias, 0);
    janela.close();
}

void TstPrincipal::ajudaAbreODocumento()
{
    TDialogosTeste dialogos;
    TJanelas janelas;
    TfrmMain janela(janelas);
    // The expected path: the PDF next to the program, with native separators.
    const QString documento =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/Ajuda VX520.pdf"));
    janela.tlbtnAjuda->click();
    // Help goes through a single shell-open call with that path, and no message is shown.
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Shell).size(), 1);
    QCOMPARE(dialogos.ChamadasDo(TDialogosTeste::TTipo::Shell).at(0).Texto, documento);
    QVERIFY(dialogos.Mensagens().isEmpty());

    // No viewer or no document: the operator is told, rather than nothing happening.
    dialogos.ResultadoShell = false;
    janela.tlbtnAjuda->click();
    QCOMPARE(dialogos.Mensagens(),
             QStringList{QStringLiteral("Não foi possível abrir o documento de ajuda \"%1\".").arg(documento)});
    janela.close();
}

void TstPrincipal::segundaPartidaRestauraAJanela()
{
    TJanelas janelas;
    TfrmMain janela(janelas);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.showMinimized();
    QTRY_VERIFY(janela.isMinimized());
    // Called on a minimized window, it must end maximized, not just restored.
    janela.TrazParaFrente();
    QTRY_VERIFY(janela.isMaximized());
    QVERIFY(!janela.isMinimized());
    janela.close();
}

void TstPrincipal::geometriaNaTela_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("esperada");
    const int maximo = std::numeric_limits<int>::max();
    const int minimo = std::numeric_limits<int>::min();
    // A 1024 x 768 screen whose task bar takes the last 40 lines.
    QTest::newRow("cabe: fica onde estava") << 10 << 20 << 800 << 600 << QRect(10, 20, 800, 600);
    // An oversized window is cut to the whole area.
    QTest::newRow("gigante") << 0 << 0 << 99999 << 99999 << QRect(0, 0, 1024, 728);
    // A window off the top-left is moved to 0,0 and keeps its size.
    QTest::newRow("canto fora da tela") << -5000 << -5000 << 800 << 600 << QRect(0, 0, 800, 600);
    // A window saved on a bigger screen is both shrunk and moved to the origin.
    QTest::newRow("de uma tela maior") << 1200 << 500 << 1280 << 1024 << QRect(0, 0, 1024, 728);
    // 600 + 800 passes 1024, so left becomes 1024 - 800 = 224; 400 + 600 passes 728, so top
    // becomes 728 - 600 = 128.
    QTest::newRow("passa da direita e de baixo") << 600 << 400 << 800 << 600 << QRect(224, 128, 800, 600);
    // Extreme ints: width max gives 1024, a negative height gives 1, and both corners go to 0.
    QTest::newRow("ints extremos") << maximo << minimo << maximo << minimo << QRect(0, 0, 1024, 1);
}

void TstPrincipal::geometriaNaTela()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, esperada);
    // The stored left, top, width and height, fitted to an area of 1024 by 728.
    QCOMPARE(GeometriaNaTela({left, top, width, height}, QRect(0, 0, 1024, 728)), esperada);
}

// A station file with absurd values: the window opens on the screen at a usable size, and the file
// keeps its values until the operator moves the window.
void TstPrincipal::janelaGuardadaForaDaTelaVoltaParaElaEOArquivoNaoMuda()
{
    // A settings file placing the window far off-screen, at -5000, with a size of 99999 and not
    // maximized.
    const QByteArray estacao = "[Configura\xe7\xe3o]\r\nTop=-5000\r\nLeft=-5000\r\nWidth=99999\r\nHeight=99999\r\n"
                               "WS=0\r\n";
    EscreveBytes(ArquivoDeConfiguracao(), estacao);
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TJanelas janelas;
        TfrmMain janela(janelas);
        janela.TimerTempoporta.stop();
        // The window opens inside the available area and no bigger than it.
        QVERIFY(tela.contains(janela.geometry()));
        QVERIFY(janela.width() <= tela.width() && janela.height() <= tela.height());
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Closed without being moved by the operator.
        janela.close();
    }
    TArquivoIni ini(ArquivoDeConfiguracao());
    const QString secao = QStringLiteral("Configuração");
    // The absurd values are still in the file after that close.
    QCOMPARE(ini.ReadInteger(secao, QStringLiteral("Top"), 0), -5000);
    QCOMPARE(ini.ReadInteger(secao, QStringLiteral("Width"), 0), 99999);

    // Moved by the operator: the new place is stored.
    {
        TJanelas janelas;
        TfrmMain janela(janelas);
        janela.TimerTempoporta.stop();
        // A real move, so this close stores the new place.
        janela.move(tela.topLeft() + QPoint(5, 6));
        janela.close();
    }
    // Opened again to read what the second close wrote.
    ini = TArquivoIni(ArquivoDeConfiguracao());
    QCOMPARE(ini.ReadInteger(secao, QStringLiteral("Left"), 0), tela.left() + 5);
    QCOMPARE(ini.ReadInteger(secao, QStringLiteral("Top"), 0), tela.top() + 6);
    // The stored width is now the size that fits the screen, not 99999.
    QVERIFY(ini.ReadInteger(secao, QStringLiteral("Width"), 0) <= tela.width());
}

void TstPrincipal::rotulosDosMedidoresNuncaCobertos_data()
{
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<bool>("escalaManual");
    // Each window size is tried with auto scale and with manual scale.
    QTest::newRow("800x600") << QSize(800, 600) << false;
    QTest::newRow("800x600, escala manual") << QSize(800, 600) << true;
    QTest::newRow("1024x768") << QSize(1024, 768) << false;
    QTest::newRow("1024x768, escala manual") << QSize(1024, 768) << true;
}

// On a small touch screen every division label of both dials stays clear of the meters' buttons
// and panels, and the manual-scale slider is big enough for a finger.
void TstPrincipal::rotulosDosMedidoresNuncaCobertos()
{
    QFETCH(QSize, tamanho);
    QFETCH(bool, escalaManual);
    TJanelas janelas;
    TfrmMain janela(janelas);
    // Stopped so no tick changes the meters while they are measured.
    janela.TimerTempoporta.stop();
    janela.resize(tamanho);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // One click switches both meters to manual scale, which shows their sliders.
    if (escalaManual)
        janela.tlbtnEscala->click();
    // Lets the layout settle before anything is measured.
    QCoreApplication::processEvents();

    for (int p = 1; p <= 2; ++p) {
        TVectormeter* m = janela.Vectormeter(p);
        const TDial dial = m->Dial();
        // The dial must take more than a third of the meter's width.
        QVERIFY(dial.CW > m->width() / 3);
        const QFontMetrics medidas(m->GraphFont());
        // For each division label, its box comes from the graph font and its place from
        // LugarDoRotulo. The box must lie inside the meter and clear of every visible direct
        // child, naming the plane, angle and control on failure.
        for (const int angulo : m->Modelo()->Angles()) {
            const QString texto = QString::number(angulo);
            const QSize caixa(medidas.horizontalAdvance(texto), medidas.height());
            const QRect rotulo(LugarDoRotulo(dial, angulo, static_cast<int>(texto.size()), caixa), caixa);
            if (!m->rect().contains(rotulo))
                QFAIL(qPrintable(QStringLiteral("plano %1: o rótulo %2 é cortado na borda").arg(p).arg(angulo)));
            for (const QWidget* controle : m->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (controle->isVisible() && controle->geometry().intersects(rotulo))
                    QFAIL(qPrintable(QStringLiteral("plano %1: o rótulo %2 fica sob %3")
                                         .arg(p).arg(angulo).arg(controle->objectName())));
            }
        }
        if (escalaManual) {
            QVERIFY(m->TrackScale()->isVisible());
            // The manual-scale slider must be at least 34 pixels tall.
            QVERIFY(m->TrackScale()->height() >= 34);
        }
    }
    const QString pasta = TesteBase::PastaDeSaida(QStringLiteral("operation"));
    // The screenshot name adds a suffix when manual scale is on.
    QVERIFY(janela.grab().save(pasta + QStringLiteral("/janela-principal-%1x%2%3.png")
                                           .arg(tamanho.width())
                                           .arg(tamanho.height())
                                           .arg(escalaManual ? QStringLiteral("-escala-manual") : QString())));
    janela.close();
}

VX520_TEST_MAIN(TstPrincipal)
#include "tst_Principal.moc"
