/*
 * Exercises the template designer window end to end, plus its dialogs built on their own, with Qt
 * Test. Each test slot builds its own window on the shared window registry, opens templates that
 * it first writes with Grava, drives menus, toolbars, the inspector, the data tree and the canvas,
 * and then checks the model, the undo stack and the saved bytes. Modal questions, file pickers,
 * text prompts and shell calls go through a test double that the test loads with answers
 * beforehand and reads back as recorded calls and messages. Each slot is bracketed by init and
 * cleanup. These give it a fresh temporary template folder, a fresh double, and a configuration
 * file whose template folder points at that temporary folder.
 */
#include "ArquivoIni.h"
#include "ArquivoModelo.h"
#include "CanvasDesigner.h"
#include "Configuracoes.h"
#include "DialogosTeste.h"
#include "DialogoBusca.h"
#include "DialogoDados.h"
#include "DialogoEstilos.h"
#include "DialogoNovo.h"
#include "DialogoOpcoes.h"
#include "DialogoPagina.h"
#include "DialogoVariaveis.h"
#include "DocumentoDesigner.h"
#include "EditorMemo.h"
#include "Janelas.h"
#include "MontaPreview.h"
#include "PainelDesigner.h"
#include "PastasEspeciais.h"
#include "PreviewRelatorio.h"
#include "Localidade.h"
#include "TesteBase.h"
#include "Toque.h"
#include "uReport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QToolBar>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>
#include <vector>

// The template designer window as the operator uses it: its menus, opening, editing, undoing and
// saving templates, the data tree, the inspector, the preview with sample values, help and its
// dialogs.
class TstReport : public TTesteBase
{
    Q_OBJECT

private slots:
    // Qt Test runs every private slot as one test, calling init before it and cleanup after it, so
    // no state carries from one test to the next.
    void init();
    void cleanup();
    void menu_comoOperadorConhece();
    void arquivo_abreEditaDesfazSalva();
    void arquivo_fecharPerguntaSeModificado();
    void arquivo_modeloRuimNaoSubstitui();
    void arquivo_editorDoMemoViveComOMemo();
    void ajuda_documentoAoLadoDoPrograma();
    void dados_arrastaParaPaginaEInsereNoMemo();
    void inspetor_alteraComUmPasso();
    void inspetor_graficoNoPlanoComVariaveisConhecidas();
    void barras_textoMolduraAlinhamento();
    void preview_valoresDeExemplo();
    void dialogos_paginaVariaveisDadosEstilosOpcoes();
    void dialogos_pelaJanelaViramUmPasso();
    void toque_alvosDeDedoNaJanelaEDialogos();

private:
    // Writes a template into the temporary template folder under the given file name and returns
    // the full path.
    QString Grava(const TModeloRelatorio& m, const QString& nome);

    // Owns the temporary folder for one test; resetting it in cleanup deletes the folder and every
    // template written there.
    std::unique_ptr<QTemporaryDir> FPasta;
    // Test double for dialogs: answers are queued in RespostasArquivo, RespostasMensagem and
    // RespostasTexto and used in order, and calls and messages are read back afterwards.
    std::unique_ptr<TDialogosTeste> FDialogos;
    // Passed to every window a test builds; one instance is shared by all the tests in this class.
    TJanelas FJanelas;
    // Path of the "modelos" subfolder that the configuration names as the template folder, so Open
    // and Save as dialogs are expected to start there.
    QString FModelos;
};

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// unequal to any real template bytes.
QByteArray Bytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists a menu's entries in order, writing "-" for a separator, so that a whole menu, separators
// included, can be compared with one literal list.
QStringList Entradas(const QMenu* menu)
{
    QStringList textos;
    for (const QAction* a : menu->actions())
        textos << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return textos;
}

} // namespace

// Gives each test an empty template folder and a configuration whose DirRel entry names it. The
// double is created before the window, so the test can queue answers before any dialog appears.
void TstReport::init()
{
    TTesteBase::init();
    FPasta = std::make_unique<QTemporaryDir>();
    FModelos = FPasta->filePath(QStringLiteral("modelos"));
    QDir().mkpath(FModelos);
    FDialogos = std::make_unique<TDialogosTeste>();
    // The configuration folder may not exist yet, and the ini file cannot be saved into a missing
    // folder.
    QDir().mkpath(PastaDeConfiguracao());
    TArquivoIni ini(ArquivoDeConfiguracao());
    ini.WriteString(QStringLiteral("Opcoes"), QStringLiteral("DirRel"), FModelos);
    QVERIFY(ini.Salva());
}

// Tears down in reverse order: the double first, then the temporary folder, then the configuration
// file, so the next test starts from a configuration that init writes anew.
void TstReport::cleanup()
{
    FDialogos.reset();
    FPasta.reset();
    QFile::remove(ArquivoDeConfiguracao());
}

// QVERIFY expands to a bare return, which cannot be used in a function returning QString, so a
// write failure aborts the run with qFatal and the message from GravaModelo.
QString TstReport::Grava(const TModeloRelatorio& m, const QString& nome)
{
    const QString caminho = QDir(FModelos).filePath(nome);
    QString erro;
    if (!GravaModelo(caminho, m, erro))
        qFatal("%s", qPrintable(erro));
    return caminho;
}

// Pins the menu bar as the operator knows it: the Portuguese menu titles, every entry in order
// with its separators, the Toolbars submenu, the disabled New Dialog entry with its tooltip, and
// the Designer and Preview tabs.
void TstReport::menu_comoOperadorConhece()
{
    TfrmReport janela(FJanelas);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Relatório"));
    QCOMPARE(janela.size(), QSize(862, 586));
    QStringList menus;
    QList<QStringList> entradas;
    for (QAction* m : janela.menuBar()->actions()) {
        menus << m->text();
        entradas << Entradas(m->menu());
    }
    QCOMPARE(menus, (QStringList{"Arquivo", "Editar", "Relatório", "Visualizar", "Ajuda"}));
    QCOMPARE(entradas[0], (QStringList{"New...", "New Report", "New Page", "New Dialog", "-", "Open...", "Save",
                                       "Save as...", "-", "Preview", "Page settings...", "-", "Exit"}));
    QCOMPARE(entradas[1], (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "-", "Delete", "Delete Page",
                                       "Select All", "Group", "Ungroup", "Edit", "-", "Find", "Replace", "Find Next",
                                       "-", "Bring to Front", "Send to Back"}));
    QCOMPARE(entradas[2], (QStringList{"Data...", "Variables...", "Styles...", "Options..."}));
    QCOMPARE(entradas[3], (QStringList{"Toolbars", "-", "Rulers", "Guides", "Delete Guides", "-", "Options..."}));
    QCOMPARE(entradas[4], (QStringList{"Help Contents...", "About"}));
    // The Toolbars submenu is the first entry, index 0, of the fourth menu, "Visualizar"; its
    // entries switch each toolbar and dock.
    QCOMPARE(Entradas(janela.menuBar()->actions()[3]->menu()->actions()[0]->menu()),
             (QStringList{"Standard", "Text", "Frame", "Alignment Palette", "Object Inspector", "Data Tree", "Report Tree"}));
    QAction* dialogo = janela.Acao(QStringLiteral("Arquivo"), QStringLiteral("New Dialog"));
    // Templates have no dialog pages, so this entry is kept disabled, and its tooltip has to say
    // why.
    QVERIFY(!dialogo->isEnabled());
    QVERIFY(dialogo->toolTip().contains(QStringLiteral("não têm páginas de diálogo")));
    QCOMPARE(janela.Paginas->tabText(0), QStringLiteral("Designer"));
    QCOMPARE(janela.Paginas->tabText(1), QStringLiteral("Preview"));

    // "Toolbars" hides and shows each bar and dock.
    janela.show();
    // Index 1 of the Toolbars submenu is "Text", which toggles BarraTexto; the first trigger hides
    // it and the second shows it again.
    QAction* texto = janela.menuBar()->actions()[3]->menu()->actions()[0]->menu()->actions()[1];
    texto->trigger();
    QVERIFY(!janela.BarraTexto->isVisible());
    texto->trigger();
    QVERIFY(janela.BarraTexto->isVisible());
}

// Walks one file through open, edit, undo, save, save as, refused overwrite, new report and open
// again, checking bytes and paths at each step.
void TstReport::arquivo_abreEditaDesfazSalva()
{
    const QString caminho = Grava(ModeloPadrao(), NomeModeloPadrao);
    const QByteArray original = Bytes(caminho);
    TfrmReport janela(FJanelas);
    QSignalSpy salvo(&janela, &TfrmReport::ModeloSalvo);
    janela.AbreModelo(caminho);
    QVERIFY(janela.isVisible());
    // Opening and then serialising gives the very bytes that Grava wrote, so a load followed by a
    // save changes nothing on its own.
    QCOMPARE(EscreveModelo(janela.Modelo()), original);
    QVERIFY(!janela.Modificado());

    janela.Acao(QStringLiteral("Editar"), QStringLiteral("Select All"))->trigger();
    janela.Acao(QStringLiteral("Editar"), QStringLiteral("Delete"))->trigger();
    QVERIFY(janela.Modelo().Paginas[0].Objetos.isEmpty());
    QVERIFY(janela.Modificado());
    // Undoing the one deletion step brings back the original bytes and also clears the modified
    // flag, so that flag follows the undo stack and not just "anything happened".
    janela.Acao(QStringLiteral("Editar"), QStringLiteral("Undo"))->trigger();
    QCOMPARE(EscreveModelo(janela.Modelo()), original);
    QVERIFY(!janela.Modificado());

    // Save writes the edited template over the file and tells the report window.
    janela.Documento().Seleciona({janela.Modelo().Paginas[0].Objetos[0].Nome});
    // Moves the selected first object 100 units to the right, so that Save has a real change to
    // write.
    janela.Documento().Desloca(100, 0);
    QVERIFY(janela.SaveClick());
    QCOMPARE(Bytes(caminho), EscreveModelo(janela.Modelo()));
    // ModeloSalvo is emitted once per successful save and carries the saved path.
    QCOMPARE(salvo.size(), 1);
    QCOMPARE(salvo[0][0].toString(), caminho);
    QVERIFY(!janela.Modificado());

    // Save as offers the template folder and adds ".fr3" to a name typed without it.
    FDialogos->RespostasArquivo.push_back(QDir(FModelos).filePath(QStringLiteral("Cópia")));
    QVERIFY(janela.SaveAsClick());
    const TDialogosTeste::TChamada chamada = FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).last();
    QCOMPARE(chamada.Opcoes.PastaInicial, FModelos);
    QCOMPARE(chamada.Opcoes.NomeInicial, NomeModeloPadrao);
    QCOMPARE(janela.Caminho(), QDir(FModelos).filePath(QStringLiteral("Cópia.fr3")));
    // The copy holds the same bytes as the file just saved, because no edit came between Save and
    // Save as.
    QCOMPARE(Bytes(janela.Caminho()), Bytes(caminho));
    QCOMPARE(chamada.Opcoes.Filtro, QStringLiteral("Modelos de relatório|*.fr3"));
    // The same name typed again: the dialog asked about "Cópia", so the designer asks about "Cópia.fr3".
    const QString outro = Grava(ModeloPadrao(), QStringLiteral("Outro.fr3"));
    const QByteArray bytesOutro = Bytes(outro);
    // "Outro.fr3" already exists. The queued No answers the overwrite question, so Save as returns
    // false, the file keeps its bytes and the window keeps the "Cópia.fr3" path.
    FDialogos->RespostasArquivo.push_back(QDir(FModelos).filePath(QStringLiteral("Outro")));
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Nao);
    QVERIFY(!janela.SaveAsClick());
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("Outro.fr3\" já existe")));
    QCOMPARE(Bytes(outro), bytesOutro);
    QCOMPARE(janela.Caminho(), QDir(FModelos).filePath(QStringLiteral("Cópia.fr3")));

    // New Report: an empty report with one page; a new template saved asks for its name.
    janela.NewReportClick();
    QCOMPARE(janela.Modelo().Paginas.size(), 1);
    QVERIFY(janela.Caminho().isEmpty());
    QVERIFY(!janela.SaveClick());   // the double cancels the save dialog
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).last().Opcoes.NomeInicial, QStringLiteral("Relatório.fr3"));

    // Open... starts in the template folder and opens the chosen file.
    FDialogos->RespostasArquivo.push_back(caminho);
    janela.OpenClick();
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Abrir).last().Opcoes.PastaInicial, FModelos);
    QCOMPARE(janela.Caminho(), caminho);
}

// Closing with unsaved changes asks first. Cancel keeps the window open, No closes it without
// saving, and Yes saves through the save dialog before closing.
void TstReport::arquivo_fecharPerguntaSeModificado()
{
    TfrmReport janela(FJanelas);
    // An empty path opens a new, unnamed template. Adding a memo then makes it modified, so close
    // has to ask.
    janela.AbreModelo(QString());
    janela.Documento().AdicionaObjeto(ObjetoPadrao(TTipoObjeto::otMemo, QRect(100, 100, 0, 0)));
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Cancelar);
    QVERIFY(!janela.close());
    QVERIFY(janela.isVisible());
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("Salvar as alterações")));
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Nao);
    QVERIFY(janela.close());

    // The wizard's skeleton counts as unsaved even before any edit.
    TfrmReport outra(FJanelas);
    outra.show();
    TModeloRelatorio esqueleto;
    esqueleto.AdicionaPagina();
    // A skeleton loaded directly, as the wizard does, is modified from the start. The Yes answer,
    // followed by a file answer, makes close write "Novo.fr3" before the window goes.
    outra.CarregaModelo(esqueleto);
    QVERIFY(outra.Modificado());
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Sim);
    FDialogos->RespostasArquivo.push_back(QDir(FModelos).filePath(QStringLiteral("Novo.fr3")));
    QVERIFY(outra.close());
    QVERIFY(QFile::exists(QDir(FModelos).filePath(QStringLiteral("Novo.fr3"))));
}

// A template that fails to load leaves the open one in place. A path with no file behind it is
// taken as a new template that Save creates at that path.
void TstReport::arquivo_modeloRuimNaoSubstitui()
{
    const QString bom = Grava(ModeloPadrao(), QStringLiteral("bom.fr3"));
    const QString ruim = QDir(FModelos).filePath(QStringLiteral("ruim.fr3"));
    QFile f(ruim);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Writes a truncated element so that the load fails while reading, not because the file is
    // missing.
    f.write("<modelo-relatorio versao=\"1\"><pagina");
    f.close();
    TfrmReport janela(FJanelas);
    janela.AbreModelo(bom);
    janela.AbreModelo(ruim);
    // After the failed open, both the path and the model still equal the good template, and the
    // error message names the bad file.
    QCOMPARE(janela.Caminho(), bom);
    QCOMPARE(janela.Modelo(), ModeloPadrao());
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("ruim.fr3")));
    // A name without a file is a new template that Save writes there.
    const QString novo = QDir(FModelos).filePath(QStringLiteral("ainda não existe.fr3"));
    janela.AbreModelo(novo);
    QCOMPARE(janela.Caminho(), novo);
    QVERIFY(janela.SaveClick());
    QVERIFY(QFile::exists(novo));
}

// The memo editor is tied to the memo it edits. Opening another template asks about the typed text
// first, a rename in the model is followed by the editor, and deleting the memo offers to place
// the text in a new memo.
void TstReport::arquivo_editorDoMemoViveComOMemo()
{
    TModeloRelatorio a;
    a.AdicionaObjeto(a.AdicionaPagina(), TTipoObjeto::otMemo, QRect(100, 100, 500, 50)).Texto = QStringLiteral("de A");
    TModeloRelatorio b;
    b.AdicionaObjeto(b.AdicionaPagina(), TTipoObjeto::otMemo, QRect(100, 100, 500, 50)).Texto = QStringLiteral("de B");
    const QString nome = a.Paginas[0].Objetos[0].Nome;
    // Both templates name their single memo the same way, so only the template, not the name,
    // tells the two memos apart.
    QCOMPARE(b.Paginas[0].Objetos[0].Nome, nome);
    const QString caminhoB = Grava(b, QStringLiteral("b.fr3"));
    TfrmReport janela(FJanelas);
    janela.AbreModelo(Grava(a, QStringLiteral("a.fr3")));
    // Selects the first memo, opens its editor with Edit, types into it, and returns a QPointer.
    // The pointer becomes null once the editor is deleted, and the QTRY checks below wait for
    // that.
    const auto editar = [&janela] {
        janela.Documento().Seleciona({janela.Modelo().Paginas[0].Objetos[0].Nome});
        janela.EditClick();
        auto* editor = janela.findChild<TEditorMemo*>();
        editor->Texto->setPlainText(QStringLiteral("digitado"));
        return QPointer<TEditorMemo>(editor);
    };

    // Another template with a memo of the same name: the typed text is offered first, never
    // written into the other template.
    QPointer<TEditorMemo> editor = editar();
    // Cancel on the "apply the typed text" question refuses the open: AbreModelo returns false,
    // the editor stays visible and the model still equals template a.
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Cancelar);
    QVERIFY(!janela.AbreModelo(caminhoB));
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("Aplicar o texto digitado")));
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(janela.Modelo(), a);
    // With No, the typed text is dropped, template b opens, and the editor goes away. The QTRY
    // check allows for a deletion that only happens once events are processed.
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Nao);
    QVERIFY(janela.AbreModelo(caminhoB));
    QTRY_VERIFY(!editor);
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[0].Texto, QStringLiteral("de B"));

    // Renamed in the inspector: the editor follows it, and OK writes there.
    editor = editar();
    TObjetoRelatorio renomeado = janela.Modelo().Paginas[0].Objetos[0];
    renomeado.Nome = QStringLiteral("Observacao");
    // Renaming through AlteraObjeto pushes an undo step. The open editor must then report the new
    // name, so that accepting writes "digitado" into the renamed memo.
    QVERIFY(janela.Documento().AlteraObjeto(nome, renomeado));
    QCOMPARE(editor->Memo(), QStringLiteral("Observacao"));
    editor->accept();
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[0].Texto, QStringLiteral("digitado"));
    QTRY_VERIFY(!editor);
    // The first undo takes back the accepted text. The second undo, below, takes back the rename,
    // so the memo again has its old name and the text "de B" before the next editor opens.
    janela.Documento().Pilha().undo();

    // The memo deleted under the editor: the typed text can go into a new memo.
    janela.Documento().Pilha().undo();
    editor = editar();
    // Deleting the memo while its editor is open triggers the "foi apagado" question. The queued
    // Sim creates a new memo carrying the typed text, at the old geometry (100, 100, 500, 50).
    janela.Documento().ApagaSelecao();
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Sim);
    QTRY_VERIFY(!editor);
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("foi apagado")));
    QCOMPARE(janela.Modelo().Paginas[0].Objetos.size(), 1);
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[0].Texto, QStringLiteral("digitado"));
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[0].Geometria, QRect(100, 100, 500, 50));
    // Two steps: the deletion, then the new memo.
    janela.Documento().Pilha().undo();
    QVERIFY(janela.Modelo().Paginas[0].Objetos.isEmpty());
}

// Help Contents opens a PDF in the program's own folder through the shell. When the shell call
// fails, a message names that file; About shows the engine's message.
void TstReport::ajuda_documentoAoLadoDoPrograma()
{
    TfrmReport janela(FJanelas);
    janela.Acao(QStringLiteral("Ajuda"), QStringLiteral("Help Contents..."))->trigger();
    const auto shell = FDialogos->ChamadasDo(TDialogosTeste::TTipo::Shell);
    QCOMPARE(shell.size(), 1);
    QCOMPARE(shell[0].Texto, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ajuda VX520.pdf")));
    // Makes the double's next shell call report failure, so HelpClick has to fall back to the
    // message.
    FDialogos->ResultadoShell = false;
    janela.HelpClick();
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("Ajuda VX520.pdf")));
    janela.Acao(QStringLiteral("Ajuda"), QStringLiteral("About"))->trigger();
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("Motor de relatórios do VX520")));
}

// A variable dragged from the data tree onto the page becomes a selected memo showing "[Cliente]".
// A double click in the tree either inserts at the memo editor's cursor or, with no editor open,
// places a new memo.
void TstReport::dados_arrastaParaPaginaEInsereNoMemo()
{
    TfrmReport janela(FJanelas);
    janela.AbreModelo(Grava(ModeloPadrao(), QStringLiteral("padrao.fr3")));
    janela.ArvoreDados->Atualiza();
    QTreeWidgetItem* cliente = janela.ArvoreDados->ItemDaVariavel(QStringLiteral("Cliente"));
    QVERIFY(cliente);
    // What a drag from the tree carries, dropped on the page.
    const QModelIndex indice = janela.ArvoreDados->model()->index(cliente->parent()->indexOfChild(cliente), 0,
                                                                  janela.ArvoreDados->model()->index(
                                                                      janela.ArvoreDados->indexOfTopLevelItem(cliente->parent()), 0));
    const std::unique_ptr<QMimeData> dados(janela.ArvoreDados->model()->mimeData({indice}));
    QVERIFY(dados);
    // Centring on the target makes sure the scene point falls inside the viewport, so the mapped
    // point lies within the widget that receives the events.
    janela.Canvas->centerOn(QPointF(1000, 2800));
    // The drop point is ten units off in each direction, at (1010, 2790). The memo still lands at
    // (1000, 2800), so the position is moved rather than taken as it is.
    const QPoint ponto = janela.Canvas->mapFromScene(QPointF(1010, 2790));
    // The viewport has to accept the enter event, or Qt would never deliver a drop to it.
    QDragEnterEvent entra(ponto, Qt::CopyAction, dados.get(), Qt::LeftButton, {});
    QApplication::sendEvent(janela.Canvas->viewport(), &entra);
    QVERIFY(entra.isAccepted());
    QDropEvent solta(QPointF(ponto), Qt::CopyAction, dados.get(), Qt::LeftButton, {});
    QApplication::sendEvent(janela.Canvas->viewport(), &solta);
    const TObjetoRelatorio memo = janela.Modelo().Paginas[0].Objetos.last();
    QCOMPARE(memo.Texto, QStringLiteral("[Cliente]"));
    QCOMPARE(memo.Geometria.topLeft(), QPoint(1000, 2800));
    QCOMPARE(janela.Documento().Selecao(), QStringList{memo.Nome});

    // Edit opens the memo's editor; a double click in the data tree inserts at its cursor.
    janela.EditClick();
    auto* editor = janela.findChild<TEditorMemo*>();
    QVERIFY(editor && editor->isVisible());
    editor->Texto->moveCursor(QTextCursor::End);
    editor->Texto->insertPlainText(QStringLiteral(" - "));
    emit janela.ArvoreDados->itemDoubleClicked(janela.ArvoreDados->ItemDaVariavel(QStringLiteral("Peça")), 0);
    editor->accept();
    QCOMPARE(janela.Modelo().Paginas[0].Objetos.last().Texto, QStringLiteral("[Cliente] - [Peça]"));
    // With no memo being edited, a double click places a memo showing the variable.
    emit janela.ArvoreDados->itemDoubleClicked(janela.ArvoreDados->ItemDaVariavel(QStringLiteral("Operador")), 0);
    QCOMPARE(janela.Modelo().Paginas[0].Objetos.last().Texto, QStringLiteral("[Operador]"));
}

// The inspector edits every selected object in one undo step. Leaving a field without changing it
// does nothing, a taken name is refused, and a typed colour is parsed.
void TstReport::inspetor_alteraComUmPasso()
{
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 100, 500, 50)).Estilo.TamanhoFonte = 10;
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 200, 600, 50)).Estilo.TamanhoFonte = 14;
    TfrmReport janela(FJanelas);
    janela.AbreModelo(Grava(m, QStringLiteral("dois.fr3")));
    janela.Documento().SelecionaTudo();
    janela.Inspetor->Atualiza();
    // With two objects selected there is no name editor, and the first row reads "Memo1 (1º de 2
    // selecionados)".
    QVERIFY(!janela.Inspetor->Editor(QStringLiteral("Nome")));   // one name cannot serve two objects
    QCOMPARE(janela.Inspetor->item(0, 1)->text(), QStringLiteral("Memo1 (1º de 2 selecionados)"));

    // Tapping in and out of a field, or of a toolbar's size box, changes nothing (Qt says "editing
    // finished" on every focus loss).
    for (const QString& rotulo : {QStringLiteral("Largura (mm)"), QStringLiteral("Tamanho da fonte"),
                                  QStringLiteral("Cor do texto")}) {
        QWidget* campo = janela.Inspetor->Editor(rotulo);
        QVERIFY2(campo, qPrintable(rotulo));
        // editingFinished is a signal with no arguments, so invokeMethod can emit it on whatever
        // editor type the inspector created for each field.
        QMetaObject::invokeMethod(campo, "editingFinished");
    }
    for (QSpinBox* caixa : janela.BarraTexto->findChildren<QSpinBox*>() + janela.BarraMoldura->findChildren<QSpinBox*>())
        emit caixa->editingFinished();
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[1].Geometria.width(), 600);
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[1].Estilo.TamanhoFonte, 14);
    // Nothing was changed: the second memo keeps width 600 and font size 14, and the undo stack is
    // still empty.
    QCOMPARE(janela.Documento().Pilha().count(), 0);

    auto* largura = qobject_cast<QDoubleSpinBox*>(janela.Inspetor->Editor(QStringLiteral("Largura (mm)")));
    QVERIFY(largura);
    // The field is in millimetres while geometry is stored in tenths: 80 mm becomes width 800 for
    // both memos, in a single undo step.
    largura->setValue(80);
    emit largura->editingFinished();
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[0].Geometria.width(), 800);
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[1].Geometria.width(), 800);
    QCOMPARE(janela.Documento().Pilha().count(), 1);

    // A name already taken is refused and the field shows the name kept.
    janela.Documento().Seleciona({QStringLiteral("Memo2")});
    janela.Inspetor->Atualiza();
    auto* nome = qobject_cast<QLineEdit*>(janela.Inspetor->Editor(QStringLiteral("Nome")));
    nome->setText(QStringLiteral("Memo1"));
    emit nome->editingFinished();
    // Lets the inspector's refresh run, so the name field read next is the rebuilt one showing the
    // kept "Memo2".
    QCoreApplication::processEvents();
    QCOMPARE(qobject_cast<QLineEdit*>(janela.Inspetor->Editor(QStringLiteral("Nome")))->text(), QStringLiteral("Memo2"));
    auto* cor = qobject_cast<QLineEdit*>(janela.Inspetor->Editor(QStringLiteral("Cor do texto")));
    // "#FF0000" is read as the colour (255, 0, 0) and stored in the second memo's text colour.
    cor->setText(QStringLiteral("#FF0000"));
    emit cor->editingFinished();
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[1].Estilo.CorTexto, QColor(255, 0, 0));
}

// A polar chart's plane and its four variables are set together. The variables are chosen from the
// report's known names, and an unknown name is flagged in the report tree and in the inspector.
void TstReport::inspetor_graficoNoPlanoComVariaveisConhecidas()
{
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.Paginas[p].Objetos << ObjetoPadrao(TTipoObjeto::otGraficoPolar, QRect(100, 100, 600, 600));
    m.Paginas[p].Objetos.last().Nome = QStringLiteral("Grafico");
    TfrmReport janela(FJanelas);
    janela.AbreModelo(Grava(m, QStringLiteral("grafico.fr3")));
    janela.Documento().Seleciona({QStringLiteral("Grafico")});
    janela.Inspetor->Atualiza();

    // The plane set in the inspector takes the chart's variables with it.
    auto* plano = qobject_cast<QSpinBox*>(janela.Inspetor->Editor(QStringLiteral("Plano")));
    QVERIFY(plano);
    // Setting plane 2 makes each of the chart's four variable names end in " 2", so plane and
    // variables stay paired.
    plano->setValue(2);
    emit plano->editingFinished();
    const TObjetoRelatorio& g = janela.Modelo().Paginas[0].Objetos[0];
    QCOMPARE(g.Plano, 2);
    QCOMPARE((QStringList{g.VarAnguloInicial, g.VarPesoInicial, g.VarAnguloFinal, g.VarPesoFinal}),
             (QStringList{"Ângulo Inicial 2", "Peso Inicial 2", "Ângulo Final 2", "Peso Final 2"}));

    // Its variables are picked from those the report knows, not typed.
    janela.Inspetor->Atualiza();
    auto* pesoFinal = qobject_cast<QComboBox*>(janela.Inspetor->Editor(QStringLiteral("Peso final")));
    QVERIFY(pesoFinal);
    QCOMPARE(pesoFinal->currentData().toString(), QStringLiteral("Peso Final 2"));
    // The combo box keeps the variable name as each entry's data. activated with the index of
    // "Peso Rotor" stores that name, as picking it by hand would.
    const int rotor = pesoFinal->findData(QStringLiteral("Peso Rotor"));
    QVERIFY(rotor >= 0);
    emit pesoFinal->activated(rotor);
    QCOMPARE(janela.Modelo().Paginas[0].Objetos[0].VarPesoFinal, QStringLiteral("Peso Rotor"));

    // A name the report does not have (an older file's typo) is marked in the report tree.
    TObjetoRelatorio errado = janela.Modelo().Paginas[0].Objetos[0];
    // A misspelt name, as an older file might contain, set directly through AlteraObjeto so that
    // the inspector's list does not block it.
    errado.VarPesoFinal = QStringLiteral("Peso Fnal 2");
    janela.Documento().AlteraObjeto(errado.Nome, errado);
    janela.ArvoreRelatorio->Atualiza();
    const QList<QTreeWidgetItem*> itens = janela.ArvoreRelatorio->findItems(QStringLiteral("Grafico"), Qt::MatchRecursive);
    QCOMPARE(itens.size(), 1);
    QVERIFY(itens[0]->toolTip(0).contains(QStringLiteral("[Peso Fnal 2]")));
    // The report tree shows the chart in red, with the unknown reference in its tooltip, and the
    // inspector's combo box shows it with "(desconhecida)".
    QCOMPARE(itens[0]->foreground(0).color(), QColor(Qt::red));
    janela.Inspetor->Atualiza();
    QCOMPARE(qobject_cast<QComboBox*>(janela.Inspetor->Editor(QStringLiteral("Peso final")))->currentText(),
             QStringLiteral("Peso Fnal 2 (desconhecida)"));
}

// The text, frame and alignment toolbars act on the whole selection, each action being one undo
// step, and they are enabled only for selections they apply to.
void TstReport::barras_textoMolduraAlinhamento()
{
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 100, 500, 50));
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(300, 200, 400, 50));
    m.AdicionaObjeto(p, TTipoObjeto::otLinha, QRect(250, 400, 900, 0));
    TfrmReport janela(FJanelas);
    janela.AbreModelo(Grava(m, QStringLiteral("barras.fr3")));
    janela.Documento().SelecionaTudo();
    // Finds a toolbar action by its text, or returns null.
    const auto acao = [](QToolBar* barra, const QString& texto) {
        for (QAction* a : barra->actions())
            if (a->text() == texto)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    // Held by reference, so each check below sees the model as the last action left it.
    const QList<TObjetoRelatorio>& o = janela.Modelo().Paginas[0].Objetos;
    acao(janela.BarraTexto, QStringLiteral("Negrito"))->trigger();
    QVERIFY(o[0].Estilo.Negrito && o[1].Estilo.Negrito);
    acao(janela.BarraMoldura, QStringLiteral("Moldura"))->trigger();
    QVERIFY(o[0].Moldura.Visivel && o[1].Moldura.Visivel);
    // The first memo's left edge, 100, is the reference. The second memo moves there from 300, and
    // the line from 250 to (100, 400, 900, 0).
    acao(janela.BarraAlinhamento, QStringLiteral("Alinhar à esquerda"))->trigger();
    QCOMPARE(o[1].Geometria.left(), 100);
    QCOMPARE(o[2].Geometria, QRect(100, 400, 900, 0));
    acao(janela.BarraAlinhamento, QStringLiteral("Mesma largura"))->trigger();
    // "Mesma largura" gives the second memo the first memo's width, 500 instead of 400.
    QCOMPARE(o[1].Geometria.width(), 500);
    // Bold, frame, align left and same width: four actions, four undo steps.
    QCOMPARE(janela.Documento().Pilha().count(), 4);
    // Leaving a field that changed nothing adds no undo step.
    for (QSpinBox* campo : janela.BarraMoldura->findChildren<QSpinBox*>())
        emit campo->editingFinished();
    acao(janela.BarraMoldura, QStringLiteral("Moldura"))->trigger();
    QCOMPARE(janela.Documento().Pilha().count(), 4);
    // Undoing every step must give back the exact model that was written, so each action's undo
    // restores everything it changed.
    while (janela.Documento().Pilha().canUndo())
        janela.Documento().Pilha().undo();
    QCOMPARE(janela.Modelo(), m);
    // Lining up needs two objects; text settings need a memo.
    janela.Documento().Seleciona({QStringLiteral("Linha1")});
    QVERIFY(!janela.BarraAlinhamento->isEnabled());
    QVERIFY(!janela.BarraTexto->isEnabled());
    QVERIFY(janela.BarraMoldura->isEnabled());
}

// The preview replaces every variable of the template with a sample value and follows edits and
// undo. The test also covers find and replace, guides, the preview zoom, the designer zoom box and
// the file label in the status bar.
void TstReport::preview_valoresDeExemplo()
{
    TfrmReport janela(FJanelas);
    janela.AbreModelo(Grava(ModeloPadrao(), QStringLiteral("padrao.fr3")));
    janela.PreviewClick();
    QCOMPARE(janela.Paginas->currentWidget(), janela.Preview);
    const TDocumentoPreparado& doc = janela.Preview->Documento();
    QCOMPARE(doc.Paginas.size(), janela.Modelo().Paginas.size());
    // Every reference of the template shows a value: none stays as written.
    QStringList textos;
    for (const TPassoDesenho& passo : doc.Paginas[0].Passos)
        if (passo.Tipo == TTipoPasso::tpTexto)
            textos << passo.Texto;
    // For each declared variable, "[Name]" must not appear anywhere in the preview's text steps,
    // so each variable gets a sample value.
    for (const TDeclaracaoVariavel& v : janela.Modelo().Variaveis)
        QVERIFY2(!textos.join(u'|').contains(QLatin1Char('[') + v.Nome + QLatin1Char(']')), qPrintable(v.Nome));
    QVERIFY(textos.join(u'|').contains(QStringLiteral("Cliente")));

    // An undo while the page is shown shows the page as it is again, and numbers are in this
    // station's format.
    {
        const qsizetype passos = doc.Paginas[0].Passos.size();
        // Switches number formatting to en-US for this block only. The sample weight must then
        // show a decimal point and no comma.
        TFormatoLocalTemporario formato(FormatoEnUS());
        TObjetoRelatorio memo = ObjetoPadrao(TTipoObjeto::otMemo, QRect(100, 100, 800, 60));
        memo.Texto = QStringLiteral("novo [Peso Inicial 1]");
        janela.Documento().AdicionaObjeto(memo);
        // The preview rebuilds after the model changes, not at once, so QTRY waits for the one
        // added text step.
        QTRY_COMPARE(janela.Preview->Documento().Paginas[0].Passos.size(), passos + 1);
        const TPassoDesenho ultimo = janela.Preview->Documento().Paginas[0].Passos.last();
        QVERIFY2(ultimo.Texto.startsWith(QStringLiteral("novo ")) && ultimo.Texto.contains(u'.')
                     && !ultimo.Texto.contains(u','), qPrintable(ultimo.Texto));
        const qsizetype antes = janela.Preview->Documento().Paginas[0].Passos.size();
        janela.Documento().Pilha().undo();
        // Undoing the added memo removes its step from the shown page again.
        QTRY_COMPARE(janela.Preview->Documento().Paginas[0].Passos.size(), antes - 1);
    }

    // Find: Enter searches, and the last text comes back selected so typing replaces it.
    janela.FindClick(false);
    auto* busca = janela.findChild<TDialogoBusca*>();
    QVERIFY(busca);
    QCOMPARE(busca->windowTitle(), QStringLiteral("Localizar"));
    busca->Texto->setText(QStringLiteral("Certificado"));
    janela.Documento().Seleciona({});
    // Enter in the search box runs the search. With the selection cleared first, exactly one
    // object containing "Certificado" ends up selected.
    emit busca->Texto->returnPressed();
    QCOMPARE(janela.Documento().Selecao().size(), 1);
    // Reopening as Replace reuses the same dialog, retitled "Substituir", and selects the last
    // searched text so that typing replaces it.
    janela.FindClick(true);
    QCOMPARE(busca->windowTitle(), QStringLiteral("Substituir"));
    QCOMPARE(busca->Texto->selectedText(), QStringLiteral("Certificado"));
    busca->close();

    // Guides hidden, then a guide laid from a ruler: they show, and the menu's tick says so.
    QAction* guias = janela.Acao(QStringLiteral("Visualizar"), QStringLiteral("Guides"));
    guias->setChecked(false);
    QVERIFY(!janela.Canvas->GuiasVisiveis());
    // A guide laid while guides are hidden makes them visible again and sets the menu tick, so the
    // menu never contradicts the canvas.
    janela.Canvas->AdicionaGuia(Qt::Horizontal, 500);
    QVERIFY(janela.Canvas->GuiasVisiveis());
    QVERIFY(guias->isChecked());

    // The Preview page has its own zoom beside its tab, with the two fits.
    janela.Paginas->setCurrentWidget(janela.Preview);
    QVERIFY(janela.ZoomPreview->isVisibleTo(&janela));
    // Selecting the entry whose data is -2.0 must put the preview in page-width mode.
    emit janela.ZoomPreview->activated(janela.ZoomPreview->findData(-2.0));
    QCOMPARE(janela.Preview->ModoZoom(), TPreviewRelatorio::TModoZoom::mzLarguraPagina);

    // The zoom box follows Ctrl+wheel; the file's name stays in the status bar whatever a menu says.
    janela.Paginas->setCurrentIndex(0);
    // The zoom box shows the canvas zoom as a percentage: 1.3 reads "130%" and 0.5 reads "50%".
    janela.Canvas->DefineZoom(1.3);
    QCOMPARE(janela.findChild<QComboBox*>(QStringLiteral("Zoom"))->currentText(), QStringLiteral("130%"));
    janela.Canvas->DefineZoom(0.5);
    QCOMPARE(janela.findChild<QComboBox*>(QStringLiteral("Zoom"))->currentText(), QStringLiteral("50%"));
    // Adding a memo makes the template modified. The permanent label shows the native path with "
    // *" appended, even while a temporary status message is on screen.
    janela.Documento().AdicionaObjeto(ObjetoPadrao(TTipoObjeto::otMemo, QRect(100, 100, 0, 0)));
    janela.statusBar()->showMessage(QStringLiteral("dica de um menu"));
    auto* rotulo = janela.findChild<QLabel*>(QStringLiteral("RotuloArquivo"));
    QVERIFY(rotulo && rotulo->isVisibleTo(&janela));
    QCOMPARE(rotulo->text(), QDir::toNativeSeparators(janela.Caminho()) + QStringLiteral(" *"));
}

// Each dialog is built alone, its widgets are set, and its Resultado is read back: page,
// variables, data, styles and designer options.
void TstReport::dialogos_paginaVariaveisDadosEstilosOpcoes()
{
    TPaginaRelatorio pagina;
    pagina.Nome = QStringLiteral("Pagina1");
    TDialogoPagina dp(pagina);
    dp.Papel->setCurrentIndex(int(TPapel::ppPersonalizado));
    dp.Largura->setValue(100);
    dp.Altura->setValue(150.5);
    dp.Orientacao->setCurrentIndex(1);
    dp.Margens[2]->setValue(12.5);
    const TPaginaRelatorio r = dp.Resultado();
    // Custom paper of 100 x 150.5 mm in landscape (orientation 1) swaps the sides, in tenths of a
    // millimetre: QSize(1505, 1000). Margin index 2, 12.5 mm, is stored as a top margin of 125.
    QCOMPARE(TamanhoPapel(r), QSize(1505, 1000));
    QCOMPARE(r.MargemSuperior, 125);

    // Variables: a category, a variable in it, renamed, another removed.
    TDialogoVariaveis dv({{QStringLiteral("Dados Adicionais"), QStringLiteral("Cliente"), QStringLiteral("' '")}});
    // Text answers are used in order: the category "Extras", the variable "Lote", the refused
    // "Cliente", and then "Número do Lote" for the rename.
    FDialogos->RespostasTexto = {QStringLiteral("Extras"), QStringLiteral("Lote"), QStringLiteral("Cliente"),
                                 QStringLiteral("Número do Lote")};
    dv.NovaCategoria();
    dv.NovaVariavel();
    dv.NovaVariavel();   // "Cliente" exists already: refused with a message
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("Já existe")));
    dv.Renomeia();
    QCOMPARE(dv.Resultado(), (QList<TDeclaracaoVariavel>{
                                 {QStringLiteral("Dados Adicionais"), QStringLiteral("Cliente"), QStringLiteral("' '")},
                                 {QStringLiteral("Extras"), QStringLiteral("Número do Lote"), QStringLiteral("' '")}}));
    // Renaming a variable created in this dialog records nothing, because no template text can
    // refer to it yet. Renaming "Cliente" is recorded as Cliente → Comprador.
    QVERIFY(dv.Renomeadas().isEmpty());   // a variable new in this dialog has no references yet
    dv.Arvore->setCurrentItem(dv.Arvore->topLevelItem(0)->child(0));
    FDialogos->RespostasTexto = {QStringLiteral("Comprador")};
    dv.Renomeia();
    QCOMPARE(dv.Renomeadas(), (QMap<QString, QString>{{QStringLiteral("Cliente"), QStringLiteral("Comprador")}}));
    dv.Arvore->setCurrentItem(dv.Arvore->topLevelItem(0));
    // Removing the first category removes its variables too, leaving only the "Extras" entry.
    dv.Apaga();
    QCOMPARE(dv.Resultado().size(), 1);

    // What the program fills keeps its name and its place: a memo showing it would print "[Nome]".
    const QList<TDeclaracaoVariavel> programa{{QStringLiteral("Balanceamento"), QStringLiteral("Peso Rotor"), QStringLiteral("' '")}};
    TDialogoVariaveis dp2(programa);
    // For a variable the program fills, both renaming and deleting are refused: first on the
    // variable, then on its category, where only Apaga is tried. Each refusal names "Peso Rotor"
    // and leaves the list unchanged.
    for (QTreeWidgetItem* item : {dp2.Arvore->topLevelItem(0)->child(0), dp2.Arvore->topLevelItem(0)}) {
        dp2.Arvore->setCurrentItem(item);
        FDialogos->RespostasTexto = {QStringLiteral("Massa do Rotor")};
        if (item->parent())
            dp2.Renomeia();
        dp2.Apaga();
        QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("\"Peso Rotor\" é preenchida pelo programa")));
        QCOMPARE(dp2.Resultado(), programa);
    }

    // Names a ".Dados" file could not key are refused; control characters and blanks are dropped.
    TDialogoVariaveis dn({{QStringLiteral("Dados Adicionais"), QStringLiteral("Cliente"), QStringLiteral("' '")}});
    dn.Arvore->setCurrentItem(dn.Arvore->topLevelItem(0));
    FDialogos->RespostasTexto = {QStringLiteral("Obs=1"), QStringLiteral("[Obs]"), QStringLiteral("cliente"),
                                 QStringLiteral("\u0001\u0002"), QStringLiteral(" Nota\u0007 ")};
    const qsizetype mensagens = FDialogos->Mensagens().size();
    for (int i = 0; i < 5; ++i)
        dn.NovaVariavel();
    QCOMPARE(FDialogos->Mensagens().size(), mensagens + 3);
    QVERIFY(FDialogos->Mensagens()[mensagens].contains(QStringLiteral("\"Obs=1\" não pode ser usado")));
    QVERIFY(FDialogos->Mensagens()[mensagens + 2].contains(QStringLiteral("maiúsculas")));
    QCOMPARE(dn.Resultado().size(), 2);
    QCOMPARE(dn.Resultado().last().Nome, QStringLiteral("Nota"));

    // Data: the program's variables; a ticked one is declared with a blank value.
    TDialogoDados dd({});
    QTreeWidgetItem* balanceamento = dd.Arvore->findItems(QStringLiteral("Balanceamento"), Qt::MatchExactly).value(0);
    QVERIFY(balanceamento && balanceamento->childCount() > 10);
    QTreeWidgetItem* peso = dd.Arvore->findItems(QStringLiteral("Peso Rotor"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(peso);
    // Ticking a program variable declares it under its category with the value "' '".
    peso->setCheckState(0, Qt::Checked);
    QCOMPARE(dd.Resultado(), (QList<TDeclaracaoVariavel>{{QStringLiteral("Balanceamento"), QStringLiteral("Peso Rotor"), QStringLiteral("' '")}}));

    // Styles: a new one, set, renamed.
    TDialogoEstilos de({});
    // Novo takes "Título" and Renomeia then takes "Cabeçalho", so there is one style, renamed,
    // with size 18 and bold.
    FDialogos->RespostasTexto = {QStringLiteral("Título"), QStringLiteral("Cabeçalho")};
    de.Novo();
    de.Tamanho->setValue(18);
    de.Negrito->setChecked(true);
    de.Renomeia();
    QCOMPARE(de.Resultado().size(), 1);
    QCOMPARE(de.Resultado()[0].Nome, QStringLiteral("Cabeçalho"));
    QCOMPARE(de.Resultado()[0].Estilo.TamanhoFonte, 18);
    QVERIFY(de.Resultado()[0].Estilo.Negrito);

    // Options: the grid keeps its size on paper when the unit changes.
    TDialogoOpcoes dopc(TCanvasDesigner::TOpcoes{50, true, true, TUnidadeDesigner::udMilimetro});
    QCOMPARE(dopc.Grade->value(), 5.0);
    dopc.Unidade->setCurrentIndex(int(TUnidadeDesigner::udCentimetro));
    QCOMPARE(dopc.Grade->value(), 0.5);
    dopc.Grade->setValue(1);
    dopc.Encaixar->setChecked(false);
    QCOMPARE(dopc.Resultado().Grade, 100);
    QCOMPARE(dopc.Resultado().Unidade, TUnidadeDesigner::udCentimetro);
    QVERIFY(!dopc.Resultado().Encaixar);
}

namespace {

// Answers the next modal dialog of type T once it is shown: the test fills it, then it is accepted.
template <typename T>
void Responde(std::function<void(T*)> preenche)
{
    // The zero-time shot runs inside the event loop of the modal dialog that the next trigger
    // opens. At that point the dialog is the active modal widget, and accepting it lets the
    // trigger call return.
    QTimer::singleShot(0, [preenche] {
        auto* dialogo = qobject_cast<T*>(QApplication::activeModalWidget());
        // A failing QVERIFY here only leaves this lambda, so preenche and accept run only when the
        // expected dialog type is the active modal widget.
        QVERIFY(dialogo);
        preenche(dialogo);
        dialogo->accept();
    });
}

} // namespace

// Dialogs opened from the window's menus change the template, and each change goes on the undo
// stack.
void TstReport::dialogos_pelaJanelaViramUmPasso()
{
    TfrmReport janela(FJanelas);
    janela.AbreModelo(QString());
    janela.show();
    // Orientation index 1 sets landscape on the current page.
    Responde<TDialogoPagina>([](TDialogoPagina* d) { d->Orientacao->setCurrentIndex(1); });
    janela.Acao(QStringLiteral("Arquivo"), QStringLiteral("Page settings..."))->trigger();
    QVERIFY(janela.Modelo().Paginas[0].Paisagem);
    // Row 1 of the New dialog adds a second page.
    Responde<TDialogoNovo>([](TDialogoNovo* d) { d->Lista->setCurrentRow(1); });
    janela.Acao(QStringLiteral("Arquivo"), QStringLiteral("New..."))->trigger();
    QCOMPARE(janela.Modelo().Paginas.size(), 2);
    Responde<TDialogoDados>([](TDialogoDados* d) {
        d->Arvore->findItems(QStringLiteral("RPM Trabalho"), Qt::MatchExactly | Qt::MatchRecursive).value(0)->setCheckState(0, Qt::Checked);
    });
    janela.Acao(QStringLiteral("Relatório"), QStringLiteral("Data..."))->trigger();
    QCOMPARE(janela.Modelo().Variaveis.value(0).Nome, QStringLiteral("RPM Trabalho"));
    janela.ArvoreDados->Atualiza();
    QVERIFY(janela.ArvoreDados->ItemDaVariavel(QStringLiteral("RPM Trabalho")));
    // Styles and report options ask for their names through the double's text answers. Options
    // asks directly, so no Responde is queued for it.
    FDialogos->RespostasTexto = {QStringLiteral("Título")};
    Responde<TDialogoEstilos>([](TDialogoEstilos* d) { d->Novo(); });
    janela.Acao(QStringLiteral("Relatório"), QStringLiteral("Styles..."))->trigger();
    QCOMPARE(janela.Modelo().Estilos.value(0).Nome, QStringLiteral("Título"));
    FDialogos->RespostasTexto = {QStringLiteral("Balanceamento do exaustor")};
    janela.Acao(QStringLiteral("Relatório"), QStringLiteral("Options..."))->trigger();
    QCOMPARE(janela.Modelo().Nome, QStringLiteral("Balanceamento do exaustor"));
    // A grid of 2 in the dialog is stored as 20, the same factor of ten as with millimetres above.
    Responde<TDialogoOpcoes>([](TDialogoOpcoes* d) { d->Grade->setValue(2); });
    janela.Acao(QStringLiteral("Visualizar"), QStringLiteral("Options..."))->trigger();
    QCOMPARE(janela.Canvas->Opcoes().Grade, 20);
    // Six dialogs were answered but the count is 5, because the designer options go to the canvas
    // and not into the template.
    QCOMPARE(janela.Documento().Pilha().count(), 5);
    janela.Acao(QStringLiteral("Editar"), QStringLiteral("Delete Page"))->trigger();
    QCOMPARE(janela.Modelo().Paginas.size(), 1);
}

// At the station's 1024 x 768 touch screen nothing the operator hits in the designer, its menus
// or its dialogs is smaller than a finger; the pictures are kept for a person to look at.
void TstReport::toque_alvosDeDedoNaJanelaEDialogos()
{
    // Object 3 of the default template is selected, so that the inspector is filled before its
    // size is checked and its picture taken.
    TfrmReport janela(FJanelas);
    janela.AbreModelo(Grava(ModeloPadrao(), NomeModeloPadrao));
    janela.resize(1024, 768);
    janela.Documento().Seleciona({janela.Modelo().Paginas[0].Objetos.value(3).Nome});
    janela.Inspetor->Atualiza();
    QCoreApplication::processEvents();
    const QDir pasta(TesteBase::PastaDeSaida(QStringLiteral("designer")));
    QVERIFY(janela.grab().save(pasta.filePath(QStringLiteral("designer.png"))));
    // Collects every target in the window, and in each menu, that is smaller than AlturaToque, and
    // fails with the full list.
    QStringList pequenos = TesteBase::AlvosPequenos(&janela, AlturaToque);
    for (QAction* menu : janela.menuBar()->actions())
        pequenos << TesteBase::AlvosPequenos(menu->menu(), AlturaToque);
    QVERIFY2(pequenos.isEmpty(), qPrintable(pequenos.join(u'\n')));

    // Every dialog, as the window opens it (a child of the window, so styled alike).
    janela.Documento().Seleciona({janela.Modelo().Paginas[0].Objetos.value(3).Nome});
    // Opening the editor here makes it the eighth dialog found under the window below.
    janela.EditClick();
    // Each dialog is built with the window as parent, so the window's styling applies to it, as
    // when the window opens it.
    std::vector<std::unique_ptr<QDialog>> dialogos;
    dialogos.emplace_back(new TDialogoPagina(janela.Documento().Pagina(), &janela));
    dialogos.emplace_back(new TDialogoOpcoes(janela.Canvas->Opcoes(), &janela));
    dialogos.emplace_back(new TDialogoEstilos({{QStringLiteral("Título"), {}}}, &janela));
    dialogos.emplace_back(new TDialogoVariaveis(janela.Modelo().Variaveis, &janela));
    dialogos.emplace_back(new TDialogoDados(janela.Modelo().Variaveis, &janela));
    dialogos.emplace_back(new TDialogoNovo(&janela));
    auto* busca = new TDialogoBusca(janela.Documento(), &janela);
    busca->MostraSubstituir(true);
    dialogos.emplace_back(busca);
    QList<QDialog*> abertos;
    for (const auto& d : dialogos)
        abertos << d.get();
    if (QDialog* editor = janela.findChild<TEditorMemo*>())
        abertos << editor;
    // Seven dialogs built here plus the memo editor.
    QCOMPARE(abertos.size(), 8);
    for (QDialog* d : abertos) {
        d->show();
        QCoreApplication::processEvents();
        // One picture per dialog, named after its class, so that a person can look over the
        // layouts.
        QVERIFY(d->grab().save(pasta.filePath(QStringLiteral("dialogo-%1.png").arg(QString::fromLatin1(d->metaObject()->className())))));
        const QStringList p = TesteBase::AlvosPequenos(d, AlturaToque);
        QVERIFY2(p.isEmpty(), qPrintable(d->windowTitle() + QStringLiteral(":\n") + p.join(u'\n')));
        // Dialog titles must contain none of these English words, since the titles are expected in
        // Portuguese.
        QVERIFY2(!QRegularExpression(QStringLiteral("\\b(Find|Replace|Next|Page|Settings|Options|Styles|Variables|Data)\\b"))
                      .match(d->windowTitle()).hasMatch(),
                 qPrintable(d->windowTitle()));
        d->close();
    }

    janela.PreviewClick();
    QCoreApplication::processEvents();
    QVERIFY(janela.grab().save(pasta.filePath(QStringLiteral("designer-preview.png"))));
}

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included directly after.
VX520_TEST_MAIN(TstReport)
#include "tst_uReport.moc"
