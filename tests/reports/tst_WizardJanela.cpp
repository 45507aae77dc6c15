/*
 * Qt Test cases that drive the report wizard window through its controls and public calls and
 * check its pages, buttons, loaded defaults and saved choices. init deletes the settings folder,
 * so each slot starts with no "Relatório.ini" and sees first-use defaults. Every window shares
 * FJanelas, while FDialogos is rebuilt per slot and records the messages shown and the file
 * dialogs opened, and answers those dialogs from RespostasArquivo. Finalizing writes the choices
 * with the ini helpers and hands them to AoFinalizar. The tests then read them back with
 * LeEscolhasWizard or reopen a second window. The last slot also saves a screenshot of each page
 * and lists controls smaller than AlturaToque.
 */
#include "ArquivoIni.h"
#include "DialogosTeste.h"
#include "EscolhasWizard.h"
#include "Janelas.h"
#include "PastasEspeciais.h"
#include "TesteBase.h"
#include "Toque.h"
#include "uWizReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The report wizard's window: its pages and texts, the buttons of each page, the choices loaded
// from and saved to "Relatório.ini" through the controls, "Finalizar" handing the choices over and
// "Cancelar" saving nothing.
class TstWizardJanela : public TTesteBase
{
    Q_OBJECT

private slots:
    // The base init runs first. The settings folder is then removed recursively, so a file saved
    // by an earlier slot cannot leak its choices into this one.
    void init();
    // Drops the dialog recorder, so its calls and messages never carry over to the next slot.
    void cleanup();
    void textos_data();
    void textos();
    void controles();
    void navegacao();
    void primeiroUso();
    void numeroDeCampos_redimensionaAGrade();
    void finalizar_gravaEEntrega();
    void finalizar_nomeAindaEmEdicaoConta();
    void finalizar_falhaAoGravarAvisaEFecha();
    void finalizar_nomeQueOArquivoNaoGuardaERecusado();
    void cancelar_naoGrava();
    void figuras_escolhidaEApagada();
    void centradoNoPai();
    void paginas_alvosDeDedoEImagens();

private:
    // Passed to every wizard built in this class.
    TJanelas FJanelas;
    // Recreated in init. The tests read its Chamadas and Mensagens and fill its RespostasArquivo.
    std::unique_ptr<TDialogosTeste> FDialogos;
};

namespace {

// Searches every descendant of grupo for a radio button with exactly this text and returns the
// first match, or nullptr. Callers that chain ->isChecked() rely on the button existing.
QRadioButton* Radio(QWidget* grupo, const QString& texto)
{
    for (QRadioButton* r : grupo->findChildren<QRadioButton*>())
        if (r->text() == texto)
            return r;
    return nullptr;
}

// Writes a 120×60 single-colour picture to caminho and returns the same path, so it can be used
// inline where a file name is wanted.
QString Png(const QString& caminho)
{
    QImage imagem(QSize(120, 60), QImage::Format_RGB32);
    imagem.fill(QColor(30, 90, 160));
    imagem.save(caminho);
    return caminho;
}

// Column 0 holds the field name, and row 0 is the header row ("Nome do Campo"), so field k sits in
// row k. The item must already exist.
void EscreveCampo(QTableWidget* grade, int linha, const QString& texto)
{
    grade->item(linha, 0)->setText(texto);
}

// Lists the four navigation buttons in a fixed order, skipping hidden ones and marking disabled
// ones " (inativo)". isHidden is used rather than isVisible, which would report every button as
// not visible while the window itself is not shown.
QStringList BotoesVisiveis(const TfrmReportWizard& w)
{
    QStringList textos;
    for (QPushButton* b : {w.btnVoltar, w.btnProximo, w.btnFinalizar, w.btnCancelar})
        if (!b->isHidden())
            textos << b->text() + (b->isEnabled() ? QString() : QStringLiteral(" (inativo)"));
    return textos;
}

} // namespace

void TstWizardJanela::init()
{
    TTesteBase::init();
    FDialogos = std::make_unique<TDialogosTeste>();
    QDir(PastaDeConfiguracao()).removeRecursively();
}

void TstWizardJanela::cleanup()
{
    FDialogos.reset();
}

// Columns: page index in the stacked widget, its title, its subtitle, and further labels that must
// appear on that page.
void TstWizardJanela::textos_data()
{
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("subtitulo");
    QTest::addColumn<QStringList>("rotulos");   // further labels of the page

    QTest::newRow("1") << 0 << "Bem vindo ao wizard de configuração"
                       << "Este wizard te auxiliará na configuração de seu modelo de relatório" << QStringList();
    QTest::newRow("2") << 1 << "Logotipo Empresa" << "Defina um logotipo para sua empresa"
                       << QStringList{"Logotipo Empresa"};
    QTest::newRow("3") << 2 << "Desenho da Peça" << "Defina o desenho da peça" << QStringList{"Desenho da Peça"};
    QTest::newRow("4") << 3 << "Campos adicionais" << "Defina os campos que deseja adicionar ao relatório"
                       << QStringList{"Numero de Campos"};
    QTest::newRow("5") << 4 << "Dados Relatório" << "Selecione os dados que deseja no relatório" << QStringList();
    // The label on the last page must match exactly, including its line breaks and the space that
    // opens its last line.
    QTest::newRow("6") << 5 << "Finalização"
                       << "O Wizard terminou de configurar o seu modelo de relatório, agora você pode alterar o "
                          "tamanho da fonte e as posições dos campos livremente"
                       << QStringList{"Ao finalizar o wizard, será aberto o editor de relatórios,\n"
                                      "onde será possível editar diversas características de seu\n"
                                      "relatório, tais como fontes, cores, tamanhos, posições,\n"
                                      " quantidade de páginas, etc..."};
}

// The window is never shown. Each page has its own lblTitulo and lblSubtitulo, so they are looked
// up under the page, not under the whole window.
void TstWizardJanela::textos()
{
    QFETCH(int, pagina);
    QFETCH(QString, titulo);
    QFETCH(QString, subtitulo);
    QFETCH(QStringList, rotulos);

    TfrmReportWizard w(FJanelas);
    QCOMPARE(w.windowTitle(), QStringLiteral("Relatório"));
    QWidget* p = w.findChild<QStackedWidget*>(QStringLiteral("paginas"))->widget(pagina);
    QCOMPARE(p->findChild<QLabel*>(QStringLiteral("lblTitulo"))->text(), titulo);
    QCOMPARE(p->findChild<QLabel*>(QStringLiteral("lblSubtitulo"))->text(), subtitulo);
    QStringList textos;
    // Other labels only need to be present on the page. Their order and any extra labels are not
    // checked.
    for (QLabel* l : p->findChildren<QLabel*>())
        textos << l->text();
    for (const QString& r : rotulos)
        QVERIFY2(textos.contains(r), qPrintable(r));
}

void TstWizardJanela::controles()
{
    TfrmReportWizard w(FJanelas);
    // Object names paired with exact texts. The g.mm box's text starts with a space.
    const QList<std::pair<QString, QString>> caixas{
        {"chckgmm", " Mostrar g.mm"}, {"chckgramas", "Mostrar gramas"}, {"chckISOG", "Mostrar ISO G"},
        {"chckRaio", "Mostrar Raio"}, {"chckRPMTrabalho", "Mostrar RPM de Trabalho"},
        {"chckRPMBalanceamento", "Mostrar RPM de Balanceamento"}, {"chckPesoRotor", "Mostrar Peso Rotor"},
        {"chckResidualRotor", "Mostrar Residual Rotor Gmm Kg"}, {"chckResidualPlano", "Residual por Plano Gmm"}};
    for (const auto& [nome, texto] : caixas) {
        const QCheckBox* c = w.findChild<QCheckBox*>(nome);
        QVERIFY2(c, qPrintable(nome));
        QCOMPARE(c->text(), texto);
        // Every check box and every push button must be at least AlturaToque tall.
        QVERIFY(c->minimumHeight() >= AlturaToque);
    }
    for (const char* nome : {"edtLogotipo", "edtDesenhoPeca"})
        QVERIFY(w.findChild<QLineEdit*>(nome));
    for (const char* nome : {"imgLogotipo", "imgDesenhoPeca"})
        QVERIFY(w.findChild<QLabel*>(nome));
    for (const char* nome : {"btnLogotipo", "btnDesenhoPeca"})
        QCOMPARE(w.findChild<QPushButton*>(nome)->text(), QStringLiteral("..."));
    QCOMPARE(w.findChild<QSpinBox*>("spedtCampos")->minimum(), 1);
    QCOMPARE(w.findChild<QSpinBox*>("spedtCampos")->maximum(), 8);
    QVERIFY(w.findChild<QTableWidget*>("gridCampos"));
    QCOMPARE(w.findChild<QGroupBox*>("rdgrpBalanceamento")->title(), QStringLiteral("Balanceamento"));
    QVERIFY(Radio(w.rdgrpBalanceamento, "1 Plano") && Radio(w.rdgrpBalanceamento, "2 Planos"));
    QVERIFY(Radio(w.rdgrpMancal, "Mancal 1") && Radio(w.rdgrpMancal, "Mancal 2"));
    // Exactly one group is named rdgrpMancal, so a lookup by name cannot pick the wrong one.
    QCOMPARE(w.findChildren<QGroupBox*>("rdgrpMancal").size(), 1);
    QCOMPARE(w.btnVoltar->text(), QStringLiteral("< &Voltar"));
    QCOMPARE(w.btnProximo->text(), QStringLiteral("&Próximo >"));
    QCOMPARE(w.btnFinalizar->text(), QStringLiteral("&Finalizar"));
    QCOMPARE(w.btnCancelar->text(), QStringLiteral("Cancelar"));
    for (QPushButton* b : w.findChildren<QPushButton*>())
        QVERIFY2(b->minimumHeight() >= AlturaToque, qPrintable(b->text()));
}

void TstWizardJanela::navegacao()
{
    TfrmReportWizard w(FJanelas);
    w.Abre();
    QVERIFY(w.isVisible());
    const QStringList todos{"< &Voltar", "&Próximo >", "&Finalizar", "Cancelar"};
    QCOMPARE(w.PaginaAtual(), int(TfrmReportWizard::pgBoasVindas));
    // On the welcome page only Voltar is disabled. Pages 1 to 4 show all four buttons enabled.
    QCOMPARE(BotoesVisiveis(w), QStringList({"< &Voltar (inativo)", "&Próximo >", "&Finalizar", "Cancelar"}));
    for (int p = 1; p <= 4; ++p) {
        QTest::mouseClick(w.btnProximo, Qt::LeftButton);
        QCOMPARE(w.PaginaAtual(), p);
        QCOMPARE(BotoesVisiveis(w), todos);
    }
    QTest::mouseClick(w.btnProximo, Qt::LeftButton);
    QCOMPARE(w.PaginaAtual(), int(TfrmReportWizard::pgFinalizacao));
    // The last page hides Próximo and Cancelar, leaving Voltar and Finalizar. Going back brings
    // all four back.
    QCOMPARE(BotoesVisiveis(w), QStringList({"< &Voltar", "&Finalizar"}));
    QTest::mouseClick(w.btnVoltar, Qt::LeftButton);
    QCOMPARE(w.PaginaAtual(), int(TfrmReportWizard::pgDados));
    QCOMPARE(BotoesVisiveis(w), todos);

    // opening again starts from the first page
    w.Cancelar();
    w.Abre();
    QCOMPARE(w.PaginaAtual(), int(TfrmReportWizard::pgBoasVindas));
}

void TstWizardJanela::primeiroUso()
{
    // With no saved file: 8 fields, a grid of 9 rows (header plus 8 names), no check box ticked,
    // two planes and Mancal 1.
    TfrmReportWizard w(FJanelas);
    w.Abre();
    QCOMPARE(w.spedtCampos->value(), 8);
    QCOMPARE(w.gridCampos->rowCount(), 9);
    QCOMPARE(w.gridCampos->item(0, 0)->text(), QStringLiteral("Nome do Campo"));
    QCOMPARE(w.gridCampos->item(0, 1)->text(), QStringLiteral("Conteúdo"));
    for (int k = 1; k <= 8; ++k)
        QCOMPARE(w.gridCampos->item(k, 0)->text(), QString());
    for (QCheckBox* c : w.findChildren<QCheckBox*>())
        QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
    QVERIFY(Radio(w.rdgrpBalanceamento, "2 Planos")->isChecked());
    QVERIFY(Radio(w.rdgrpMancal, "Mancal 1")->isChecked());
    // The bearing group stays disabled while two planes are chosen. Choosing one plane enables it,
    // as the finalizing test shows.
    QVERIFY(!w.rdgrpMancal->isEnabled());
    QVERIFY(w.DoisPlanos);
    QCOMPARE(w.QualMancal, 1);
    // Opening with defaults writes no file.
    QVERIFY(!QFile::exists(ArquivoDoWizard()));
}

void TstWizardJanela::numeroDeCampos_redimensionaAGrade()
{
    TfrmReportWizard w(FJanelas);
    w.Abre();
    EscreveCampo(w.gridCampos, 1, "Cliente");
    EscreveCampo(w.gridCampos, 5, "Quinto");
    // Shrinking to 3 fields keeps rows 1–3 and drops the text typed in row 5. Escolhas().Campos
    // holds exactly NumeroCampos names, empty ones included.
    w.spedtCampos->setValue(3);
    QCOMPARE(w.gridCampos->rowCount(), 4);
    QCOMPARE(w.gridCampos->item(0, 0)->text(), QStringLiteral("Nome do Campo"));
    QCOMPARE(w.Escolhas().Campos, QStringList({"Cliente", "", ""}));
    // Growing back to 6 adds empty rows. The dropped "Quinto" does not return.
    w.spedtCampos->setValue(6);
    QCOMPARE(w.gridCampos->rowCount(), 7);
    QCOMPARE(w.Escolhas().Campos.size(), 6);
    QCOMPARE(w.gridCampos->item(5, 0)->text(), QString());
    // only the names are typed: the content column takes no input
    QVERIFY(w.gridCampos->item(1, 0)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(w.gridCampos->item(1, 1)->flags() & Qt::ItemIsEditable));
}

void TstWizardJanela::finalizar_gravaEEntrega()
{
    QTemporaryDir pasta;
    const QString logo = Png(pasta.filePath("logo.png"));
    // Kept outside the block so the delivered choices can be checked after the window is
    // destroyed.
    std::optional<TEscolhasWizard> entregue;
    {
        TfrmReportWizard w(FJanelas);
        // The check inside the callback proves the file is already written when the choices are
        // handed over.
        w.AoFinalizar = [&](const TEscolhasWizard& e) {
            QVERIFY(QFile::exists(ArquivoDoWizard()));   // saved before the designer is given them
            entregue = e;
        };
        w.Abre();
        w.edtLogotipo->setText(logo);
        w.spedtCampos->setValue(3);
        EscreveCampo(w.gridCampos, 1, "Cliente");
        EscreveCampo(w.gridCampos, 3, "Pedido");
        QTest::mouseClick(w.findChild<QCheckBox*>("chckISOG"), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QCheckBox*>("chckRaio"), Qt::LeftButton);
        // Choosing one plane clears DoisPlanos and enables the bearing group, so Mancal 2 can then
        // be clicked.
        QTest::mouseClick(Radio(w.rdgrpBalanceamento, "1 Plano"), Qt::LeftButton);
        QVERIFY(w.rdgrpMancal->isEnabled());
        QVERIFY(!w.DoisPlanos);
        QTest::mouseClick(Radio(w.rdgrpMancal, "Mancal 2"), Qt::LeftButton);
        QCOMPARE(w.QualMancal, 2);
        QTest::mouseClick(w.btnFinalizar, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }
    QVERIFY(entregue);
    // Fields not set here keep the defaults of TEscolhasWizard, so the delivered, saved and
    // reloaded choices must all equal this value.
    TEscolhasWizard esperado;
    esperado.Logotipo = logo;
    esperado.NumeroCampos = 3;
    esperado.Campos = QStringList{"Cliente", "", "Pedido"};
    esperado.MostrarISOG = esperado.MostrarRaio = true;
    esperado.DoisPlanos = false;
    esperado.QualMancal = 2;
    QCOMPARE(*entregue, esperado);
    QCOMPARE(LeEscolhasWizard(), esperado);
    // A successful finish shows no dialog at all.
    QVERIFY(FDialogos->Chamadas.isEmpty());

    // opened again, the wizard shows what was chosen
    TfrmReportWizard outra(FJanelas);
    outra.Abre();
    QVERIFY(Radio(outra.rdgrpBalanceamento, "1 Plano")->isChecked());
    QVERIFY(Radio(outra.rdgrpMancal, "Mancal 2")->isChecked());
    QVERIFY(outra.rdgrpMancal->isEnabled());
    QCOMPARE(outra.gridCampos->rowCount(), 4);
    QCOMPARE(outra.gridCampos->item(3, 0)->text(), QStringLiteral("Pedido"));
    QVERIFY(outra.findChild<QCheckBox*>("chckISOG")->isChecked());
    QVERIFY(!outra.findChild<QCheckBox*>("chckgramas")->isChecked());
    QVERIFY(!outra.imgLogotipo->pixmap().isNull());
    QCOMPARE(outra.Escolhas(), esperado);
}

void TstWizardJanela::finalizar_nomeAindaEmEdicaoConta()
{
    std::optional<TEscolhasWizard> entregue;
    TfrmReportWizard w(FJanelas);
    w.AoFinalizar = [&](const TEscolhasWizard& e) { entregue = e; };
    w.Abre();
    // Three Proximo calls move from the welcome page to the fields page (page 3).
    w.Proximo();
    w.Proximo();
    w.Proximo();
    w.gridCampos->setCurrentCell(2, 0);   // a tap on a cell opens its editor
    auto* editor = w.gridCampos->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The text stays in the open editor, not yet committed to the cell. Finalizar must commit it
    // before reading the grid.
    editor->setText(QStringLiteral("Ordem de serviço"));
    w.Finalizar();
    QVERIFY(entregue);
    // Campo(2) reads the name typed in row 2 of the grid, the same numbering used for "Campo 2" in
    // the refusal message below.
    QCOMPARE(entregue->Campo(2), QStringLiteral("Ordem de serviço"));
    QCOMPARE(LeEscolhasWizard().Campo(2), QStringLiteral("Ordem de serviço"));
}

void TstWizardJanela::finalizar_falhaAoGravarAvisaEFecha()
{
    // a file where the settings folder should be: the folder cannot be made
    QString pastaConfig = PastaDeConfiguracao();
    // chop(1) drops the final character of the folder path, which the test takes to be a trailing
    // separator, so pastaConfig names the folder itself. A plain file is then created there.
    pastaConfig.chop(1);
    QVERIFY(QDir().mkpath(QFileInfo(pastaConfig).path()));
    QFile bloqueio(pastaConfig);
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();

    int chamadas = 0;
    TfrmReportWizard w(FJanelas);
    w.AoFinalizar = [&](const TEscolhasWizard&) { ++chamadas; };
    w.Abre();
    // Even when saving fails, the choices are still handed over and the window closes, with one
    // message whose text starts as below.
    w.Finalizar();
    QCOMPARE(chamadas, 1);
    QVERIFY(!w.isVisible());
    QCOMPARE(FDialogos->Mensagens().size(), 1);
    QVERIFY(FDialogos->Mensagens().first().startsWith(QStringLiteral("Não foi possível gravar as escolhas do wizard.")));
    // The blocking file must go here, because init removes the settings folder as a directory.
    QVERIFY(QFile::remove(pastaConfig));
}

// A name a ".Dados" file cannot key is refused while the operator can still change it; control
// characters typed into a name are dropped.
void TstWizardJanela::finalizar_nomeQueOArquivoNaoGuardaERecusado()
{
    int chamadas = 0;
    TfrmReportWizard w(FJanelas);
    w.AoFinalizar = [&](const TEscolhasWizard&) { ++chamadas; };
    w.Abre();
    // The control character is dropped and the trailing space trimmed: once accepted, this row is
    // saved as "Cliente".
    EscreveCampo(w.gridCampos, 1, QStringLiteral("Cli\u0001ente "));
    // A name containing "=" is refused, and the message names the field number and its text.
    EscreveCampo(w.gridCampos, 2, QStringLiteral("Obs=1"));
    w.Finalizar();
    QCOMPARE(chamadas, 0);
    QVERIFY(w.isVisible());
    // On refusal, AoFinalizar is not called, nothing is written, and the window stays open on the
    // fields page.
    QCOMPARE(w.PaginaAtual(), int(TfrmReportWizard::pgCampos));
    QCOMPARE(FDialogos->Mensagens().size(), 1);
    QVERIFY2(FDialogos->Mensagens().first().contains(QStringLiteral("Campo 2, \"Obs=1\"")),
             qPrintable(FDialogos->Mensagens().first()));
    QVERIFY(!QFile::exists(ArquivoDoWizard()));

    // With the name corrected, the same Finalizar succeeds and saves both names.
    EscreveCampo(w.gridCampos, 2, QStringLiteral("Obs 1"));
    w.Finalizar();
    QCOMPARE(chamadas, 1);
    QCOMPARE(LeEscolhasWizard().Campos.mid(0, 2), (QStringList{QStringLiteral("Cliente"), QStringLiteral("Obs 1")}));
}

void TstWizardJanela::cancelar_naoGrava()
{
    bool finalizou = false;
    TfrmReportWizard w(FJanelas);
    w.AoFinalizar = [&](const TEscolhasWizard&) { finalizou = true; };
    w.Abre();
    w.spedtCampos->setValue(2);
    QTest::mouseClick(w.findChild<QCheckBox*>("chckgmm"), Qt::LeftButton);
    // Cancelar closes the window without calling AoFinalizar and without writing the file.
    QTest::mouseClick(w.btnCancelar, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(!finalizou);
    QVERIFY(!QFile::exists(ArquivoDoWizard()));

    // and the next opening shows the saved choices again, not the cancelled ones
    w.Abre();
    // Nothing was saved, so the defaults return: 8 fields and g.mm unticked.
    QCOMPARE(w.spedtCampos->value(), 8);
    QVERIFY(!w.findChild<QCheckBox*>("chckgmm")->isChecked());
}

void TstWizardJanela::figuras_escolhidaEApagada()
{
    QTemporaryDir pasta;
    const QString logo = Png(pasta.filePath("logo.png"));
    const QString desenho = Png(pasta.filePath("peça.png"));
    TfrmReportWizard w(FJanelas);
    w.Abre();

    // Answers are used in order. The first file dialog returns the logo, and the second is
    // cancelled.
    FDialogos->RespostasArquivo = {logo, std::nullopt};
    QTest::mouseClick(w.findChild<QPushButton*>("btnLogotipo"), Qt::LeftButton);
    QCOMPARE(w.edtLogotipo->text(), logo);
    QVERIFY(!w.imgLogotipo->pixmap().isNull());
    QTest::mouseClick(w.findChild<QPushButton*>("btnDesenhoPeca"), Qt::LeftButton);   // cancelled
    // A cancelled dialog leaves both the path and the picture empty.
    QCOMPARE(w.edtDesenhoPeca->text(), QString());
    QVERIFY(w.imgDesenhoPeca->pixmap().isNull());
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Figura).size(), 2);

    // a path typed by hand shows its picture when the field is left
    w.edtDesenhoPeca->setText(desenho);
    // The signal is emitted directly, since no focus moves in the test to end the editing.
    emit w.edtDesenhoPeca->editingFinished();
    QVERIFY(!w.imgDesenhoPeca->pixmap().isNull());

    // Saves both paths. The logo file is then deleted before reopening.
    w.Finalizar();
    QVERIFY(QFile::remove(logo));
    w.Abre();
    // A missing file still shows its path, but no picture. The drawing, whose file remains, is
    // still loaded.
    QCOMPARE(w.edtLogotipo->text(), logo);   // still shown as text
    QVERIFY(w.imgLogotipo->pixmap().isNull());
    QVERIFY(!w.imgDesenhoPeca->pixmap().isNull());
}

void TstWizardJanela::centradoNoPai()
{
    QWidget principal;
    // The parent is shown at a known place and size. The wizard, though given a parent, must still
    // be a separate window.
    principal.setGeometry(40, 30, 900, 700);
    principal.show();
    TfrmReportWizard w(FJanelas, &principal);
    w.Abre();
    QVERIFY(w.isWindow());
    // the frame of a window not yet shown is unknown, so the centres may differ by its width
    QVERIFY((w.geometry().center() - principal.geometry().center()).manhattanLength() <= 10);
}

void TstWizardJanela::paginas_alvosDeDedoEImagens()
{
    // Each page has nothing a finger would miss, and its pictures go to the operator's manual: the
    // logo lies where an operator keeps pictures, in the (temporary) home folder, and the field
    // shows it as an operator's home would read.
    const QString imagens = QDir::home().filePath(QStringLiteral("Imagens"));
    // Creates the Imagens folder under the home folder so the logo can be written there.
    QVERIFY(QDir().mkpath(imagens));
    TEscolhasWizard e;
    e.Logotipo = Png(QDir(imagens).filePath("logo.png"));
    e.NumeroCampos = 4;
    e.Campos = {"Cliente", "Pedido", "Peça", "Operador"};
    e.MostrarGramas = e.MostrarRaio = true;
    TArquivoIni ini(ArquivoDoWizard());
    // The settings folder is made before the ini file is saved, so the choices can be written
    // without opening the wizard.
    QVERIFY(QDir().mkpath(PastaDeConfiguracao()));
    GravaEscolhasWizard(ini, e);
    QVERIFY(ini.Salva());

    TfrmReportWizard w(FJanelas);
    w.Abre();
    QVERIFY(!w.imgLogotipo->pixmap().isNull());
    // Set after the picture has loaded from the real path, so the screenshots show the same path
    // text on any machine while keeping the picture.
    w.edtLogotipo->setText(QStringLiteral("/home/operador/Imagens/logo.png"));
    const QDir saida(TesteBase::PastaDeSaida(QStringLiteral("wizard")));
    // For each page: check it is the current one, settle the layout so geometry is final, save a
    // screenshot, and list the controls shorter than AlturaToque. Proximo then moves to the next
    // page.
    for (int p = 0; p < TfrmReportWizard::NumeroPaginas; ++p) {
        QCOMPARE(w.PaginaAtual(), p);
        w.layout()->activate();
        QVERIFY(w.grab().save(saida.filePath(QStringLiteral("wizard-pagina-%1.png").arg(p + 1))));
        const QStringList pequenos = TesteBase::AlvosPequenos(&w, AlturaToque);
        QVERIFY2(pequenos.isEmpty(), qPrintable(QStringLiteral("página %1:\n").arg(p + 1) + pequenos.join(u'\n')));
        w.Proximo();
    }
}

VX520_TEST_MAIN(TstWizardJanela)
#include "tst_WizardJanela.moc"
