// The template designer window: its menus, toolbars, docks and pages.
#include "uReport.h"

#include "CanvasDesigner.h"
#include "DocumentoDesigner.h"
#include "IconesDesigner.h"
#include "PainelDesigner.h"
#include "PreviewRelatorio.h"
#include "Toque.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>

#include <functional>

namespace {

// Everything a finger hits in the designer, its menus and its dialogs is at least AlturaToque tall
// (and a button that wide); the styles' own sizes are 12 to 28 px. A spin box's arrows sit side
// by side, each a full finger wide and tall.
QString EstiloToque()
{
    // %1 is AlturaToque and %2 is twice that, because the tab bar's scroller holds its two arrow
    // buttons side by side. The arrow rules of EstiloSetasToque are appended after the .arg()
    // calls, so any "%" they contain is never replaced.
    return QStringLiteral(
               "QMenuBar::item { padding: 10px 12px; }"
               "QMenu::item { min-height: %1px; padding: 0px 28px 0px 32px; }"
               "QMenu::icon { padding-left: 6px; }"
               "QTabBar::tab { min-height: %1px; padding: 0px 12px; }"
               "QTabBar::scroller { width: %2px; }"
               "QTabBar QToolButton { min-width: %1px; }"
               "QToolBar QToolButton { min-width: %1px; min-height: %1px; }"
               "QLineEdit, QComboBox, QFontComboBox, QPushButton, QCheckBox, QRadioButton { min-height: %1px; }"
               "QTreeView::item, QListView::item { min-height: %1px; }"
               "QHeaderView::section { min-height: %1px; }")
               .arg(AlturaToque)
               .arg(2 * AlturaToque)
           + EstiloSetasToque();
}

// A zoom box: fixed factors, then the two fits (negative data, never a factor).
QComboBox* CaixaDeZoom(QWidget* dono, std::function<void()> pagina, std::function<void()> largura,
                       std::function<void(double)> fator)
{
    // The box belongs to dono. Each fixed entry stores its factor as item data: the entry "150%"
    // holds 1.5. The two fits store -1.0 and -2.0, which no positive factor can equal.
    auto* caixa = new QComboBox(dono);
    for (int z : {25, 50, 75, 100, 150, 200})
        caixa->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    caixa->addItem(QStringLiteral("Página inteira"), -1.0);
    caixa->addItem(QStringLiteral("Largura da página"), -2.0);
    // Starts on 75%. findData compares doubles exactly, and 75 / 100.0 gives the same 0.75 as this
    // literal.
    caixa->setCurrentIndex(caixa->findData(0.75));
    caixa->setMinimumHeight(AlturaToque);
    ListaParaToque(caixa);
    // activated fires only for the operator's own choice. setCurrentIndex, as called by MostraZoom
    // or the constructor, does not fire it, so showing a zoom never sets it again.
    QObject::connect(caixa, &QComboBox::activated, caixa, [caixa, pagina, largura, fator](int i) {
        const double z = caixa->itemData(i).toDouble();
        // Data -1.0 means fit the whole page, -2.0 means fit the page width, and any other value
        // is a factor handed on as it is.
        if (z == -1.0)
            pagina();
        else if (z == -2.0)
            largura();
        else
            fator(z);
    });
    return caixa;
}

// A dock's title with its float and close buttons a finger can hit (the style's are 12 px).
class TTituloDock : public QWidget
{
public:
    // The widget is a child of the dock and replaces the style's title bar once it is passed to
    // setTitleBarWidget.
    explicit TTituloDock(QDockWidget* dock) : QWidget(dock)
    {
        auto* linha = new QHBoxLayout(this);
        linha->setContentsMargins(6, 0, 0, 0);
        linha->setSpacing(0);
        auto* titulo = new QLabel(dock->windowTitle(), this);
        // The label follows any later change to the dock's title.
        connect(dock, &QDockWidget::windowTitleChanged, titulo, &QLabel::setText);
        linha->addWidget(titulo, 1);
        // Each button connects with the dock as the receiving context, so its lambda stops being
        // called once the dock is destroyed.
        const auto botao = [&](QStyle::StandardPixmap icone, const QString& dica, auto acao) {
            auto* b = new QToolButton(this);
            b->setIcon(style()->standardIcon(icone));
            b->setToolTip(dica);
            b->setAutoRaise(true);
            b->setFixedSize(AlturaToque, AlturaToque);
            connect(b, &QToolButton::clicked, dock, acao);
            linha->addWidget(b);
            return b;
        };
        // The first button switches between floating and docked on each tap. The second only
        // closes the dock, which its toggle action in the View menu can show again.
        botao(QStyle::SP_TitleBarNormalButton, QStringLiteral("Soltar ou encaixar"),
              [dock] { dock->setFloating(!dock->isFloating()); })->setObjectName(QStringLiteral("BotaoSoltar"));
        botao(QStyle::SP_TitleBarCloseButton, QStringLiteral("Fechar"), [dock] { dock->close(); })
            ->setObjectName(QStringLiteral("BotaoFechar"));
    }
};

} // namespace

TfrmReport::TfrmReport(TJanelas& janelas, QWidget* parent)
    : QMainWindow(parent, Qt::Window), FJanelas(janelas), FDocumento(new TDocumentoDesigner(this))
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Relatório"));
    // Set before any child exists, so each is styled once as it is created; the designer's dialogs
    // and menus are its children and get the same.
    setStyleSheet(EstiloToque());

    // Designer is a nested QMainWindow with the Qt::Widget flag. It can then sit inside a tab
    // while still holding toolbars and docks of its own.
    Paginas = new QTabWidget(this);
    Designer = new QMainWindow(Paginas, Qt::Widget);
    Designer->setObjectName(QStringLiteral("Designer"));
    Canvas = new TCanvasDesigner(*FDocumento, Designer);
    Designer->setCentralWidget(Canvas);
    Preview = new TPreviewRelatorio(Paginas);
    Paginas->addTab(Designer, QStringLiteral("Designer"));
    Paginas->addTab(Preview, QStringLiteral("Preview"));
    // The Preview page's zoom, beside its tab while it is shown.
    ZoomPreview = CaixaDeZoom(Paginas, [this] { Preview->ZoomTodaPagina(); }, [this] { Preview->ZoomLarguraPagina(); },
                              [this](double z) { Preview->ZoomFator(z); });
    ZoomPreview->setObjectName(QStringLiteral("ZoomPreview"));
    // The preview's box shows "Página inteira" instead of the 75% that CaixaDeZoom picks.
    // setCurrentIndex does not emit activated, so nothing is sent to the preview here.
    ZoomPreview->setCurrentIndex(ZoomPreview->findData(-1.0));
    // Hidden until AoMudarPagina shows it on the Preview page.
    ZoomPreview->hide();
    Paginas->setCornerWidget(ZoomPreview, Qt::TopRightCorner);
    setCentralWidget(Paginas);

    // The order matters. CriaMenus reads the docks' and toolbars' toggle actions and BarraPadrao's
    // first action, so the docks and toolbars must exist first. The connection to ArvoreDados
    // below also needs CriaDocks to have run.
    CriaDocks();
    CriaBarras();
    CriaMenus();
    // A label of its own: a menu's status tips would otherwise wipe the file's name and its "*".
    FRotuloArquivo = new QLabel(this);
    FRotuloArquivo->setObjectName(QStringLiteral("RotuloArquivo"));
    // It must exist before AtualizaTitulo runs, at the end of this constructor and on every
    // cleanChanged.
    statusBar()->addPermanentWidget(FRotuloArquivo);

    connect(Paginas, &QTabWidget::currentChanged, this, &TfrmReport::AoMudarPagina);
    // A request to edit one object first makes it the only selection, because EditClick works on
    // the first selected object.
    connect(Canvas, &TCanvasDesigner::EditaObjeto, this, [this](const QString& nome) {
        FDocumento->Seleciona({nome});
        EditClick();
    });
    connect(ArvoreDados, &TArvoreDados::VariavelEscolhida, this, &TfrmReport::InsereVariavel);
    connect(FDocumento, &TDocumentoDesigner::SelecaoAlterada, this, &TfrmReport::AtualizaAcoes);
    // Every change to the template re-enables the actions and refreshes the toolbars. It also
    // schedules the preview, which rebuilds only while that page is shown.
    connect(FDocumento, &TDocumentoDesigner::ModeloAlterado, this, &TfrmReport::AtualizaAcoes);
    connect(FDocumento, &TDocumentoDesigner::ModeloAlterado, this, &TfrmReport::AgendaPreview);
    connect(&FDocumento->Pilha(), &QUndoStack::cleanChanged, this, &TfrmReport::AtualizaTitulo);
    // Paste depends on what the clipboard holds, so any clipboard change re-evaluates it through
    // PodeColar.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmReport::AtualizaAcoes);

    // The client area the window was laid out for.
    resize(862, 586);
    // Brings the actions and the file label up to date for the empty document, before any signal
    // has fired.
    AtualizaAcoes();
    AtualizaTitulo();
}

TfrmReport::~TfrmReport()
{
    // The undo stack announces its last state while it is destroyed, after this window's part is gone.
    disconnect(&FDocumento->Pilha(), nullptr, this, nullptr);
    // Without this, closing the window while the Preview tab is current could call AoMudarPagina
    // while the child widgets are being torn down.
    disconnect(FDocumento, nullptr, this, nullptr);
    disconnect(Paginas, nullptr, this, nullptr);
}

// Adds an entry to menu and runs handler, a member with no parameters, on triggered. Handlers that
// return a value, such as SaveClick, are connected through lambdas instead.
QAction* TfrmReport::NovaAcao(QMenu* menu, const QString& texto, void (TfrmReport::*handler)())
{
    QAction* a = menu->addAction(texto);
    connect(a, &QAction::triggered, this, handler);
    return a;
}

// A linear search by displayed text: the first top-level menu titled menu, then the first entry
// whose text matches exactly, including any "...". A renamed entry or menu makes it return null.
QAction* TfrmReport::Acao(const QString& menu, const QString& texto) const
{
    for (QAction* m : menuBar()->actions()) {
        if (!m->menu() || m->text() != menu)
            continue;
        for (QAction* a : m->menu()->actions())
            if (a->text() == texto)
                return a;
    }
    return nullptr;
}

void TfrmReport::CriaMenus()
{
    QStyle* s = style();
    QUndoStack& pilha = FDocumento->Pilha();
    // The shortcut works anywhere in this window, including both pages and the docks, but not in
    // other top-level windows. The action is returned so it can be chained.
    const auto atalho = [](QAction* a, QKeySequence k) {
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };

    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("Arquivo"));
    // Qt menus show no tool tips by default. They are turned on so the disabled "New Dialog" entry
    // can explain why it is off.
    arquivo->setToolTipsVisible(true);
    NovaAcao(arquivo, QStringLiteral("New..."), &TfrmReport::NewClick)->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    atalho(NovaAcao(arquivo, QStringLiteral("New Report"), &TfrmReport::NewReportClick), QKeySequence::New);
    QAction* novaPagina = arquivo->addAction(IconeDesigner(TIconeDesigner::idNovaPagina), QStringLiteral("New Page"));
    connect(novaPagina, &QAction::triggered, this, [this] { FDocumento->AdicionaPagina(); });
    QAction* novoDialogo = arquivo->addAction(QStringLiteral("New Dialog"));
    novoDialogo->setEnabled(false);
    novoDialogo->setToolTip(QStringLiteral("Os modelos de relatório do VX520 não têm páginas de diálogo."));
    novoDialogo->setStatusTip(novoDialogo->toolTip());
    arquivo->addSeparator();
    atalho(NovaAcao(arquivo, QStringLiteral("Open..."), &TfrmReport::OpenClick), QKeySequence::Open)
        ->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    // SaveClick returns bool, so it cannot go through NovaAcao. A lambda drops the result.
    QAction* salvar = atalho(arquivo->addAction(QStringLiteral("Save")), QKeySequence::Save);
    salvar->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    connect(salvar, &QAction::triggered, this, [this] { SaveClick(); });
    QAction* salvarComo = arquivo->addAction(QStringLiteral("Save as..."));
    connect(salvarComo, &QAction::triggered, this, [this] { SaveAsClick(); });
    arquivo->addSeparator();
    NovaAcao(arquivo, QStringLiteral("Preview"), &TfrmReport::PreviewClick)->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    NovaAcao(arquivo, QStringLiteral("Page settings..."), &TfrmReport::PageSettingsClick)
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    arquivo->addSeparator();
    QAction* sair = arquivo->addAction(s->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Exit"));
    // close() goes through closeEvent, so unsaved work and an open memo editor are dealt with
    // before the window goes.
    connect(sair, &QAction::triggered, this, &QWidget::close);

    QMenu* editar = menuBar()->addMenu(QStringLiteral("Editar"));
    QAction* desfazer = atalho(editar->addAction(QStringLiteral("Undo")), QKeySequence::Undo);
    desfazer->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
    connect(desfazer, &QAction::triggered, &pilha, &QUndoStack::undo);
    QAction* refazer = atalho(editar->addAction(QStringLiteral("Redo")), QKeySequence(Qt::CTRL | Qt::Key_Y));
    refazer->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    connect(refazer, &QAction::triggered, &pilha, &QUndoStack::redo);
    // These keep Undo and Redo in step with the stack between calls to AtualizaAcoes, which also
    // sets them.
    connect(&pilha, &QUndoStack::canUndoChanged, desfazer, &QAction::setEnabled);
    connect(&pilha, &QUndoStack::canRedoChanged, refazer, &QAction::setEnabled);
    editar->addSeparator();
    connect(atalho(editar->addAction(IconeDesigner(TIconeDesigner::idRecortar), QStringLiteral("Cut")), QKeySequence::Cut), &QAction::triggered, FDocumento,
            &TDocumentoDesigner::Recorta);
    connect(atalho(editar->addAction(IconeDesigner(TIconeDesigner::idCopiar), QStringLiteral("Copy")), QKeySequence::Copy), &QAction::triggered, FDocumento,
            &TDocumentoDesigner::Copia);
    connect(atalho(editar->addAction(IconeDesigner(TIconeDesigner::idColar), QStringLiteral("Paste")), QKeySequence::Paste), &QAction::triggered, FDocumento,
            &TDocumentoDesigner::Cola);
    editar->addSeparator();
    QAction* apagar = editar->addAction(QStringLiteral("Delete"));
    apagar->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    connect(apagar, &QAction::triggered, FDocumento, &TDocumentoDesigner::ApagaSelecao);
    // Deletes the page being shown. AtualizaAcoes enables this entry only while the template has
    // more than one page.
    connect(editar->addAction(QStringLiteral("Delete Page")), &QAction::triggered, this,
            [this] { FDocumento->ApagaPagina(FDocumento->PaginaAtual()); });
    connect(atalho(editar->addAction(IconeDesigner(TIconeDesigner::idSelecionarTudo), QStringLiteral("Select All")), QKeySequence::SelectAll), &QAction::triggered,
            FDocumento, &TDocumentoDesigner::SelecionaTudo);
    connect(editar->addAction(IconeDesigner(TIconeDesigner::idAgrupar), QStringLiteral("Group")), &QAction::triggered, FDocumento, &TDocumentoDesigner::Agrupa);
    connect(editar->addAction(IconeDesigner(TIconeDesigner::idDesagrupar), QStringLiteral("Ungroup")), &QAction::triggered, FDocumento, &TDocumentoDesigner::Desagrupa);
    NovaAcao(editar, QStringLiteral("Edit"), &TfrmReport::EditClick)->setIcon(IconeDesigner(TIconeDesigner::idMemo));
    editar->addSeparator();
    atalho(editar->addAction(IconeDesigner(TIconeDesigner::idProcurar), QStringLiteral("Find")), QKeySequence::Find)->setObjectName(QStringLiteral("Find"));
    // actions().last() is the Find entry just added above. This depends on nothing else being
    // appended in between.
    connect(editar->actions().last(), &QAction::triggered, this, [this] { FindClick(false); });
    atalho(editar->addAction(QStringLiteral("Replace")), QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(editar->actions().last(), &QAction::triggered, this, [this] { FindClick(true); });
    atalho(NovaAcao(editar, QStringLiteral("Find Next"), &TfrmReport::FindNextClick), QKeySequence::FindNext);
    editar->addSeparator();
    connect(editar->addAction(IconeDesigner(TIconeDesigner::idFrente), QStringLiteral("Bring to Front")), &QAction::triggered, FDocumento, &TDocumentoDesigner::TrazParaFrente);
    connect(editar->addAction(IconeDesigner(TIconeDesigner::idTras), QStringLiteral("Send to Back")), &QAction::triggered, FDocumento, &TDocumentoDesigner::EnviaParaTras);
    // The canvas has the keyboard focus most of the time; Delete must reach the document even so.
    apagar->setShortcut(QKeySequence::Delete);
    // The context is checked against the widgets the action is added to: the menu, the Standard
    // toolbar and the canvas. Delete therefore fires while the focus is in one of those or in
    // their children.
    apagar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The canvas's own actions are what a long press or a right click offers, in this order.
    for (const QString& texto : {QStringLiteral("Edit"), QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                                 QStringLiteral("Delete"), QStringLiteral("Bring to Front"), QStringLiteral("Send to Back")})
        Canvas->addAction(Acao(QStringLiteral("Editar"), texto));

    QMenu* relatorio = menuBar()->addMenu(QStringLiteral("Relatório"));
    NovaAcao(relatorio, QStringLiteral("Data..."), &TfrmReport::DataClick);
    NovaAcao(relatorio, QStringLiteral("Variables..."), &TfrmReport::VariablesClick);
    NovaAcao(relatorio, QStringLiteral("Styles..."), &TfrmReport::StylesClick);
    NovaAcao(relatorio, QStringLiteral("Options..."), &TfrmReport::ReportOptionsClick);

    QMenu* visualizar = menuBar()->addMenu(QStringLiteral("Visualizar"));
    QMenu* barras = visualizar->addMenu(QStringLiteral("Toolbars"));
    // Qt names a dock's toggle action after the dock's title, which is in Portuguese. These
    // entries are given names of their own.
    const std::pair<QAction*, QString> alternancias[] = {
        {BarraPadrao->toggleViewAction(), QStringLiteral("Standard")},
        {BarraTexto->toggleViewAction(), QStringLiteral("Text")},
        {BarraMoldura->toggleViewAction(), QStringLiteral("Frame")},
        {BarraAlinhamento->toggleViewAction(), QStringLiteral("Alignment Palette")},
        {DockInspetor->toggleViewAction(), QStringLiteral("Object Inspector")},
        {DockDados->toggleViewAction(), QStringLiteral("Data Tree")},
        {DockRelatorio->toggleViewAction(), QStringLiteral("Report Tree")}};
    for (const auto& [acao, texto] : alternancias) {
        acao->setText(texto);
        barras->addAction(acao);
    }
    visualizar->addSeparator();
    QAction* reguas = visualizar->addAction(QStringLiteral("Rulers"));
    reguas->setCheckable(true);
    // The check mark starts from the canvas's current state, and toggling it drives the canvas.
    reguas->setChecked(Canvas->ReguasVisiveis());
    connect(reguas, &QAction::toggled, Canvas, &TCanvasDesigner::MostraReguas);
    QAction* guias = visualizar->addAction(QStringLiteral("Guides"));
    guias->setCheckable(true);
    guias->setChecked(Canvas->GuiasVisiveis());
    connect(guias, &QAction::toggled, Canvas, &TCanvasDesigner::MostraGuias);
    // Guides can also be switched from the canvas itself. This keeps the menu check in step.
    connect(Canvas, &TCanvasDesigner::GuiasVisiveisAlteradas, guias, &QAction::setChecked);
    connect(visualizar->addAction(QStringLiteral("Delete Guides")), &QAction::triggered, Canvas, &TCanvasDesigner::ApagaGuias);
    visualizar->addSeparator();
    NovaAcao(visualizar, QStringLiteral("Options..."), &TfrmReport::OptionsClick);

    QMenu* ajuda = menuBar()->addMenu(QStringLiteral("Ajuda"));
    NovaAcao(ajuda, QStringLiteral("Help Contents..."), &TfrmReport::HelpClick)->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    NovaAcao(ajuda, QStringLiteral("About"), &TfrmReport::AboutClick)->setIcon(s->standardIcon(QStyle::SP_MessageBoxInformation));

    // The Standard toolbar holds the same actions as the menus, with their images.
    QAction* primeira = BarraPadrao->actions().value(0);
    // The icon set here also shows in the File menu, because the toolbar reuses the same QAction.
    Acao(QStringLiteral("Arquivo"), QStringLiteral("New Report"))->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    // These are the menu's own QAction objects. Enabled state, shortcuts and triggers are shared
    // between menu and toolbar.
    BarraPadrao->insertActions(primeira, {Acao(QStringLiteral("Arquivo"), QStringLiteral("New Report")),
                                          Acao(QStringLiteral("Arquivo"), QStringLiteral("Open...")), salvar,
                                          Acao(QStringLiteral("Arquivo"), QStringLiteral("Preview")), desfazer, refazer, apagar});
    BarraPadrao->insertSeparator(primeira);
    QAction* historico = DockHistorico->toggleViewAction();
    historico->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    historico->setToolTip(QStringLiteral("Histórico de alterações"));
    BarraPadrao->insertAction(primeira, historico);
}

void TfrmReport::CriaBarras()
{
    BarraPadrao = Designer->addToolBar(QStringLiteral("Standard"));
    BarraPadrao->setObjectName(QStringLiteral("Standard"));
    BarraPadrao->setIconSize(QSize(24, 24));
    // The tools that place objects; none chosen means selecting and moving.
    auto* ferramentas = new QActionGroup(this);
    const std::tuple<QString, TIconeDesigner, std::optional<TTipoObjeto>> tipos[] = {
        {QStringLiteral("Selecionar"), TIconeDesigner::idSelecionar, std::nullopt},
        {QStringLiteral("Memo"), TIconeDesigner::idMemo, TTipoObjeto::otMemo},
        {QStringLiteral("Figura"), TIconeDesigner::idFigura, TTipoObjeto::otFigura},
        {QStringLiteral("Linha"), TIconeDesigner::idLinha, TTipoObjeto::otLinha},
        {QStringLiteral("Retângulo"), TIconeDesigner::idRetangulo, TTipoObjeto::otRetangulo},
        {QStringLiteral("Gráfico polar"), TIconeDesigner::idGraficoPolar, TTipoObjeto::otGraficoPolar}};
    for (const auto& [texto, icone, tipo] : tipos) {
        QAction* a = BarraPadrao->addAction(IconeDesigner(icone), texto);
        a->setCheckable(true);
        // Only "Selecionar", whose type is empty, starts checked.
        a->setChecked(!tipo);
        ferramentas->addAction(a);
        // The binding is copied into the capture as tipo. The empty optional puts the canvas back
        // into selecting and moving.
        connect(a, &QAction::triggered, this, [this, tipo = tipo] { Canvas->DefineFerramenta(tipo); });
    }
    // After one object is placed, the canvas goes back to selecting. The first action in the group
    // is "Selecionar", since it was added first.
    connect(Canvas, &TCanvasDesigner::ObjetoInserido, this, [this, ferramentas] {
        Canvas->DefineFerramenta(std::nullopt);
        ferramentas->actions().first()->setChecked(true);
    });
    BarraPadrao->addSeparator();
    FZoom = CaixaDeZoom(BarraPadrao, [this] { Canvas->ZoomParaPagina(); }, [this] { Canvas->ZoomParaLargura(); },
                        [this](double z) { Canvas->DefineZoom(z); });
    FZoom->setObjectName(QStringLiteral("Zoom"));
    BarraPadrao->addWidget(FZoom);
    connect(Canvas, &TCanvasDesigner::ZoomAlterado, this, &TfrmReport::MostraZoom);
    // Set after the ZoomAlterado connection, so MostraZoom selects the matching 75% entry.
    Canvas->DefineZoom(0.75);
    for (QToolBar* b : {BarraPadrao})
        b->setMinimumHeight(AlturaToque + 6);

    // Three rows that fit the 1024 px screen with finger-sized buttons: files, editing and tools; text and
    // frame; alignment.
    Designer->addToolBarBreak();
    CriaBarraTexto();
    CriaBarraMoldura();
    Designer->addToolBarBreak();
    CriaBarraAlinhamento();
}

void TfrmReport::CriaDocks()
{
    // Titled in Portuguese like their columns; the menu entries that show them keep their own names.
    const auto dock = [this](const QString& nome, const QString& titulo, QWidget* conteudo, Qt::DockWidgetArea area) {
        auto* d = new QDockWidget(titulo, Designer);
        d->setObjectName(nome);
        d->setTitleBarWidget(new TTituloDock(d));
        d->setWidget(conteudo);
        Designer->addDockWidget(area, d);
        return d;
    };
    // Created without a parent. setWidget on the dock reparents each one.
    Inspetor = new TInspetorObjetos(*FDocumento);
    ArvoreDados = new TArvoreDados(*FDocumento);
    ArvoreRelatorio = new TArvoreRelatorio(*FDocumento);
    DockInspetor = dock(QStringLiteral("Object Inspector"), QStringLiteral("Inspetor de objetos"), Inspetor, Qt::LeftDockWidgetArea);
    DockRelatorio = dock(QStringLiteral("Report Tree"), QStringLiteral("Árvore do relatório"), ArvoreRelatorio, Qt::RightDockWidgetArea);
    DockDados = dock(QStringLiteral("Data Tree"), QStringLiteral("Árvore de dados"), ArvoreDados, Qt::RightDockWidgetArea);
    // Every edit is a named step; the history shows them and goes back to any one with a tap.
    auto* historico = new QUndoView(&FDocumento->Pilha());
    // Index 0 of a QUndoView is the stack's initial state, which this label names.
    historico->setEmptyLabel(QStringLiteral("(como foi aberto)"));
    DockHistorico = dock(QStringLiteral("Undo History"), QStringLiteral("Histórico de alterações"), historico,
                         Qt::RightDockWidgetArea);
    // History shares the Report Tree's place as a tab. raise() makes the Report Tree the tab shown
    // first.
    Designer->tabifyDockWidget(DockRelatorio, DockHistorico);
    DockRelatorio->raise();
    // Wide enough for a value with a finger's spin-box arrows beside it.
    Designer->resizeDocks({DockInspetor, DockDados}, {250, 170}, Qt::Horizontal);
}
