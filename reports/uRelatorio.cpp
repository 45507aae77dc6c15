// The report window: its controls and its life (creation, listing, closing).
#include "uRelatorio.h"

#include "Dialogos.h"
#include "IconeAdiado.h"
#include "PreviewRelatorio.h"
#include "Toque.h"

#include "Janelas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* Botao(QWidget* dono, const QString& nome, QStyle::StandardPixmap icone, const QString& dica)
{
    // Gives each tool button the style's standard icon, shown at 24 pixels, and a square minimum
    // of AlturaToque so it stays large enough to tap.
    auto* b = new QToolButton(dono);
    b->setObjectName(nome);
    b->setIcon(IconePadraoAdiado(dono, icone));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(dica);
    b->setMinimumSize(AlturaToque, AlturaToque);
    return b;
}

// A framed picture with a plus: the style's file icon is a blank page, which says nothing of a picture.
QIcon IconeAdicionarFigura()
{
    // A 48x48 pixmap drawn with scale 2 puts the drawing on a 24-unit grid, matching the 24x24
    // icon size Botao sets. The plus is drawn last so it overlaps the frame's lower-right corner.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 4.5, 17, 14));
    p.setBrush(QColor(90, 160, 90));
    p.drawPolygon(QPolygonF({QPointF(3, 17), QPointF(8, 10), QPointF(11, 14), QPointF(14, 11), QPointF(17, 17)}));
    p.setBrush(QColor(230, 180, 40));
    p.drawEllipse(QPointF(14.5, 8), 1.8, 1.8);
    p.setPen(QPen(QColor(20, 110, 30), 2.4));
    p.drawLine(QPointF(19, 14), QPointF(19, 22));
    p.drawLine(QPointF(15, 18), QPointF(23, 18));
    p.end();
    return QIcon(pixmap);
}

QTableWidget* Lista(QWidget* dono, const QString& nome, const QString& coluna)
{
    // A one-column table that is read-only and selects one whole row at a time. Rows are
    // AlturaToque high, and the header is only the column title.
    auto* l = new QTableWidget(0, 1, dono);
    l->setObjectName(nome);
    l->setHorizontalHeaderLabels({coluna});
    l->horizontalHeader()->setStretchLastSection(true);
    l->verticalHeader()->hide();
    l->verticalHeader()->setDefaultSectionSize(AlturaToque);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setShowGrid(true);
    return l;
}

} // namespace

TFrmRelatorio::TFrmRelatorio(TJanelas& janelas, TLigacoesRelatorio ligacoes, QWidget* parent)
    : QWidget(parent, Qt::Window), FJanelas(janelas), FLigacoes(std::move(ligacoes))
{
    setObjectName(QStringLiteral("FrmRelatorio"));
    setWindowTitle(QStringLiteral("Relatório"));
    // Controls are created first because the steps below fill them. The whole-page zoom matches
    // index 4, which CriaPainelPreview sets on the zoom combo.
    CriaControles();
    resize(1024, 720);

    Preview->ZoomTodaPagina();
    const TConfigRelatorio config = LeConfigRelatorio(AbreConfiguracoes());
    // The standard template lands in the template folder the first time, so a newcomer has a
    // report to pick; the default folder is made for it (a folder the operator chose is not).
    if (config.DirRel == PastaDeArquivosPadrao())
        QDir().mkpath(config.DirRel);
    QString erro;
    CopiaModeloPadrao(config.DirRel, erro);
    // setText emits no editingFinished, so both lists are filled here by calling the change
    // handlers directly.
    DirectoryModeloRelatorio->setText(config.DirRel);
    DirectoryDados->setText(config.DirDados);
    DirectoryModeloRelatorioChange();
    DirectoryDadosChange();
    // Registers this window in FJanelas; the destructor clears this only if it still points here.
    FJanelas.Relatorio = this;
}

TFrmRelatorio::~TFrmRelatorio()
{
    // Destroying a shown window takes the focus from a folder field, whose "editing finished"
    // would otherwise reach this half-destroyed window.
    DirectoryModeloRelatorio->disconnect(this);
    DirectoryDados->disconnect(this);
    if (FJanelas.Relatorio == this)
        FJanelas.Relatorio = nullptr;
}

void TFrmRelatorio::CriaControles()
{
    auto* divisor = new QSplitter(Qt::Horizontal, this);
    divisor->addWidget(CriaPainelListas());
    divisor->addWidget(CriaPainelPreview());
    // Only the preview side grows when the window widens; the lists keep their width.
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({380, 640});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(divisor);
}

QWidget* TFrmRelatorio::CriaPainelListas()
{
    auto* painel = new QWidget(this);
    auto* coluna = new QVBoxLayout(painel);
    coluna->setContentsMargins(0, 0, 0, 0);

    // Builds one group with a folder field, a browse button and a list, and stores them in the
    // members passed by reference. The browse button's object name is built from the list's name.
    auto grupoDeLista = [&](const QString& titulo, QLineEdit*& pasta, QToolButton*& procurar,
                            QTableWidget*& lista, const QString& nomeLista, const QString& colunaLista) {
        auto* grupo = new QGroupBox(titulo, painel);
        auto* v = new QVBoxLayout(grupo);
        auto* linha = new QHBoxLayout;
        pasta = new QLineEdit(grupo);
        pasta->setMinimumHeight(AlturaToque);
        procurar = Botao(grupo, QStringLiteral("btnProcurar") + nomeLista, QStyle::SP_DirOpenIcon,
                         QStringLiteral("Selecione o diretório"));
        linha->addWidget(pasta);
        linha->addWidget(procurar);
        v->addLayout(linha);
        lista = Lista(grupo, nomeLista, colunaLista);
        v->addWidget(lista);
        coluna->addWidget(grupo, 1);
    };
    grupoDeLista(QStringLiteral("Modelos de Relatório"), DirectoryModeloRelatorio, btnProcurarModelos,
                 lstvwRelatorio, QStringLiteral("lstvwRelatorio"), QStringLiteral("Modelos"));
    grupoDeLista(QStringLiteral("Lista de Dados de Balanceamento"), DirectoryDados, btnProcurarDados, lstvwDados,
                 QStringLiteral("lstvwDados"), QStringLiteral("Arquivos"));
    DirectoryModeloRelatorio->setObjectName(QStringLiteral("DirectoryModeloRelatorio"));
    DirectoryDados->setObjectName(QStringLiteral("DirectoryDados"));
    coluna->addWidget(CriaPainelDadosAdicionais(), 1);

    // The lists are refreshed when editing of a folder field finishes, not at each keystroke.
    connect(DirectoryModeloRelatorio, &QLineEdit::editingFinished, this, &TFrmRelatorio::DirectoryModeloRelatorioChange);
    connect(DirectoryDados, &QLineEdit::editingFinished, this, &TFrmRelatorio::DirectoryDadosChange);
    // A cancelled dialog leaves the field as it was. A chosen folder is shown with native
    // separators, and the matching handler is then called directly, because setText emits no
    // editingFinished.
    auto procura = [this](QLineEdit* pasta, void (TFrmRelatorio::*mudou)()) {
        const auto escolhida = Dialogos().EscolherPasta(this, QStringLiteral("Selecione o diretório"), pasta->text());
        if (!escolhida)
            return;
        pasta->setText(QDir::toNativeSeparators(*escolhida));
        (this->*mudou)();
    };
    connect(btnProcurarModelos, &QToolButton::clicked, this,
            [this, procura] { procura(DirectoryModeloRelatorio, &TFrmRelatorio::DirectoryModeloRelatorioChange); });
    connect(btnProcurarDados, &QToolButton::clicked, this,
            [this, procura] { procura(DirectoryDados, &TFrmRelatorio::DirectoryDadosChange); });
    // Both lists share one click handler, which is told which list was clicked.
    connect(lstvwRelatorio, &QTableWidget::itemClicked, this, [this] { lstvwRelatorioClick(lstvwRelatorio); });
    connect(lstvwDados, &QTableWidget::itemClicked, this, [this] { lstvwRelatorioClick(lstvwDados); });
    return painel;
}

QWidget* TFrmRelatorio::CriaPainelDadosAdicionais()
{
    grpDadosAdicionais = new QGroupBox(QStringLiteral("Dados Adicionais"), this);
    auto* v = new QVBoxLayout(grpDadosAdicionais);
    auto* botoes = new QHBoxLayout;
    btnSalvarDados = Botao(grpDadosAdicionais, QStringLiteral("btnSalvarDados"), QStyle::SP_DialogSaveButton,
                           QStringLiteral("Salvar dados adicionais"));
    btnAbrirDados = Botao(grpDadosAdicionais, QStringLiteral("btnAbrirDados"), QStyle::SP_DialogOpenButton,
                          QStringLiteral("Abrir dados adicionais"));
    btnAdicionarFigura = Botao(grpDadosAdicionais, QStringLiteral("btnAdicionarFigura"), QStyle::SP_FileIcon,
                               QStringLiteral("Adicionar figura da peça"));
    btnAdicionarFigura->setIcon(IconeAdicionarFigura());
    btnRetirarFigura = Botao(grpDadosAdicionais, QStringLiteral("btnRetirarFigura"), QStyle::SP_TrashIcon,
                             QStringLiteral("Retirar figura da peça"));
    for (QToolButton* b : {btnSalvarDados, btnAbrirDados, btnAdicionarFigura, btnRetirarFigura})
        botoes->addWidget(b);
    botoes->addStretch(1);
    v->addLayout(botoes);
    // The four buttons start disabled.
    AtivaBotoesDadosAdicionais(false);

    ScrollBoxCampos = new QScrollArea(grpDadosAdicionais);
    ScrollBoxCampos->setObjectName(QStringLiteral("ScrollBoxCampos"));
    ScrollBoxCampos->setWidgetResizable(false);
    // The scroll area does not resize this content, so the content's own size sets the scroll
    // range.
    FConteudoCampos = new QWidget;
    FConteudoCampos->resize(330, 30);
    ScrollBoxCampos->setWidget(FConteudoCampos);
    // The standard template's five fields fit without scrolling on a 1024 x 768 screen.
    ScrollBoxCampos->setMinimumHeight(30 + 5 * 30 + 10 + 2 * ScrollBoxCampos->frameWidth());
    v->addWidget(ScrollBoxCampos, 1);

    edtFigura = new QLineEdit(grpDadosAdicionais);
    edtFigura->setObjectName(QStringLiteral("edtFigura"));
    // The picture's field is disabled, so the operator cannot type in it.
    edtFigura->setEnabled(false);
    v->addWidget(edtFigura);

    connect(btnSalvarDados, &QToolButton::clicked, this, &TFrmRelatorio::btnSalvarDadosClick);
    connect(btnAbrirDados, &QToolButton::clicked, this, &TFrmRelatorio::btnAbrirDadosClick);
    connect(btnAdicionarFigura, &QToolButton::clicked, this, &TFrmRelatorio::btnAdicionarFiguraClick);
    connect(btnRetirarFigura, &QToolButton::clicked, this, &TFrmRelatorio::btnRetirarFiguraClick);
    return grpDadosAdicionais;
}

QWidget* TFrmRelatorio::CriaPainelPreview()
{
    grpPreview = new QGroupBox(QStringLiteral("Preview"), this);
    grpPreview->setObjectName(QStringLiteral("grpPreview"));
    auto* v = new QVBoxLayout(grpPreview);
    Preview = new TPreviewRelatorio(grpPreview);
    Preview->setObjectName(QStringLiteral("Preview"));
    v->addWidget(Preview, 1);

    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("   Zoom"), grpPreview));
    tlbtnRelatorio = Botao(grpPreview, QStringLiteral("tlbtnRelatorio"), QStyle::SP_DialogSaveButton,
                           QStringLiteral("Gerar Relatório"));
    tlbtnRelatorio->setText(QStringLiteral("Relatório"));
    tlbtnRelatorio->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbtnReDo = Botao(grpPreview, QStringLiteral("tlbtnReDo"), QStyle::SP_BrowserReload,
                      QStringLiteral("Remontar Relatório"));
    tlbtnEditar = Botao(grpPreview, QStringLiteral("tlbtnEditar"), QStyle::SP_FileDialogDetailedView,
                        QStringLiteral("Editar Relatório"));
    // The edit button is enabled only when an edit action was supplied in FLigacoes.
    tlbtnEditar->setEnabled(static_cast<bool>(FLigacoes.EditarRelatorio));
    cmbxZoom = new QComboBox(grpPreview);
    cmbxZoom->setObjectName(QStringLiteral("cmbxZoom"));
    // The combo's indices 0 to 5 follow this order, and index 4 is whole page. activated fires
    // only on the operator's choice, so setCurrentIndex calls no handler.
    cmbxZoom->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                        QStringLiteral("Toda página"), QStringLiteral("Largura da página")});
    cmbxZoom->setCurrentIndex(4);
    cmbxZoom->setMinimumHeight(AlturaToque);
    ListaParaToque(cmbxZoom);
    barra->addWidget(tlbtnRelatorio);
    barra->addWidget(tlbtnReDo);
    barra->addWidget(tlbtnEditar);
    barra->addWidget(cmbxZoom);
    barra->addStretch(1);
    v->addLayout(barra);

    connect(tlbtnRelatorio, &QToolButton::clicked, this, &TFrmRelatorio::tlbtnRelatorioClick);
    connect(tlbtnReDo, &QToolButton::clicked, this, &TFrmRelatorio::TlbtnReDoClick);
    connect(tlbtnEditar, &QToolButton::clicked, this, &TFrmRelatorio::tlbtnEditarClick);
    connect(cmbxZoom, &QComboBox::activated, this, &TFrmRelatorio::cmbxZoomChange);
    return grpPreview;
}

TConfigRelatorio TFrmRelatorio::Configuracao() const
{
    TConfigRelatorio c;
    // Reads the fields as they stand, including text typed but not yet confirmed.
    c.DirRel = DirectoryModeloRelatorio->text();
    c.DirDados = DirectoryDados->text();
    return c;
}

void TFrmRelatorio::ListaPasta(QTableWidget* lista, const QString& pasta, const QString& extensao)
{
    // The list is emptied first, so an empty folder field, or a folder that lists nothing, leaves
    // no rows.
    lista->setRowCount(0);
    if (pasta.isEmpty())
        return;
    // Files only, in the order the folder gives them; a folder that vanished lists nothing.
    const QFileInfoList arquivos = QDir(pasta).entryInfoList({QStringLiteral("*") + extensao},
                                                             QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& arquivo : arquivos) {
        // The pattern may match case-insensitively on some systems; the extension must end the name.
        if (!arquivo.fileName().endsWith(extensao, Qt::CaseInsensitive))
            continue;
        auto* item = new QTableWidgetItem(arquivo.fileName());
        // The absolute path is stored in UserRole; Selecionado and AtualizaListaDados read and
        // compare it.
        item->setData(Qt::UserRole, QVariant::fromValue(arquivo.absoluteFilePath()));
        const int linha = lista->rowCount();
        lista->insertRow(linha);
        lista->setItem(linha, 0, item);
    }
}

void TFrmRelatorio::DirectoryModeloRelatorioChange()
{
    ListaPasta(lstvwRelatorio, DirectoryModeloRelatorio->text(), QStringLiteral(".fr3"));
}

void TFrmRelatorio::DirectoryDadosChange()
{
    ListaPasta(lstvwDados, DirectoryDados->text(), QStringLiteral(".BalDados"));
}

void TFrmRelatorio::AtualizaListaDados()
{
    // Keep the operator's pick when it is still there.
    const QString escolhido = Selecionado(lstvwDados);
    DirectoryDadosChange();
    for (int i = 0; i < lstvwDados->rowCount(); ++i) {
        // The path must match exactly, character for character.
        if (lstvwDados->item(i, 0)->data(Qt::UserRole).toString() == escolhido) {
            lstvwDados->setCurrentCell(i, 0);
            break;
        }
    }
}

QString TFrmRelatorio::Selecionado(const QTableWidget* lista) const
{
    const QList<QTableWidgetItem*> itens = lista->selectedItems();
    // Single selection with one column means the first selected item is the whole pick; with no
    // selection the result is an empty string.
    return itens.isEmpty() ? QString() : itens.first()->data(Qt::UserRole).toString();
}

void TFrmRelatorio::Mostra()
{
    // Closing emptied the preview; what is highlighted is what will print.
    if (!Selecionado(lstvwRelatorio).isEmpty())
        Remonta(true);
    // raise and activateWindow bring an already open window to the front.
    show();
    raise();
    activateWindow();
}

void TFrmRelatorio::closeEvent(QCloseEvent* evento)
{
    // The button in FLigacoes, when one is set, is shown released again.
    if (FLigacoes.BotaoRelatorio)
        FLigacoes.BotaoRelatorio->setDown(false);
    // Model, variables and preview are emptied before hiding, and Fechada is emitted last, once
    // the window is hidden.
    FModelo.Limpa();
    FVariaveis.Limpa();
    Preview->Limpa();
    evento->accept();
    hide();
    emit Fechada();
}
