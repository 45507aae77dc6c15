/*
 * A six-page report wizard dialog whose pages sit in a stacked widget, added in the same order as
 * the TPagina values, so a page's index is its enum value. Voltar and Proximo step the index
 * through MostraPagina, which also sets which buttons are enabled or shown. Abre fills the
 * controls from the saved file through CarregaEscolhas, and Escolhas reads them back. Finalizar
 * checks the field names, saves the choices, hands them to AoFinalizar and closes. The control
 * pointers are set only while MontaPaginas builds the pages, so every other method relies on the
 * constructor having run it first.
 */
#include "uWizReport.h"

#include "DesenhoWizard.h"
#include "Dialogos.h"
#include "FiguraEmbutida.h"
#include "Toque.h"
#include "Variaveis.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Serves both as the window title and as the caption of every message box the wizard raises.
const QString Titulo = QStringLiteral("Relatório");
// Fixed size of both preview labels; MostraFigura shrinks pictures to the label's content area,
// which the frame makes a little smaller than this.
const QSize TamanhoPrevia(300, 170);
// A picture bigger than this is not shown in the wizard: decoding it could take long and much memory.
constexpr qint64 TamanhoMaximoPrevia = 64 * 1024 * 1024;

// Labels wrap by default; a caller that needs its own line breaks turns wrapping off afterwards.
QLabel* Rotulo(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setWordWrap(true);
    return rotulo;
}

// aumento is added to the inherited point size, and the text is bold only when it is positive. 0
// gives plain subtitles, 2 the titles of the inner pages and 5 those of the first and last pages.
QLabel* Cabecalho(const QString& texto, const QString& nome, int aumento, QWidget* pai)
{
    QLabel* rotulo = Rotulo(texto, pai);
    rotulo->setObjectName(nome);
    QFont fonte = rotulo->font();
    fonte.setBold(aumento > 0);
    fonte.setPointSizeF(fonte.pointSizeF() + aumento);
    rotulo->setFont(fonte);
    return rotulo;
}

// With only ItemIsEnabled the cell can be neither selected nor edited, even though the grid uses
// AllEditTriggers.
QTableWidgetItem* CelulaTitulo(const QString& texto)
{
    auto* item = new QTableWidgetItem(texto);
    item->setFlags(Qt::ItemIsEnabled);
    QFont fonte = item->font();
    fonte.setBold(true);
    item->setFont(fonte);
    item->setBackground(QColor(225, 225, 225));
    return item;
}

} // namespace

// FJanelas is a reference, so the object passed in must outlive the dialog.
TfrmReportWizard::TfrmReportWizard(TJanelas& janelas, QWidget* parent)
    : QDialog(parent), FJanelas(janelas)
{
    setObjectName(QStringLiteral("frmReportWizard"));
    setWindowTitle(Titulo);
    // While shown, input to every other window of the application is blocked.
    setWindowModality(Qt::ApplicationModal);
    // Must come before MostraPagina, which uses FPaginas and the navigation buttons created here.
    MontaPaginas();
    resize(720, 540);
    MostraPagina(pgBoasVindas);
}

void TfrmReportWizard::MontaPaginas()
{
    FPaginas = new QStackedWidget(this);
    FPaginas->setObjectName(QStringLiteral("paginas"));
    // The welcome page has no extra content, hence the null pointer.
    FPaginas->addWidget(PaginaFigura(QStringLiteral("pagBoasVindas"), QStringLiteral("Bem vindo ao wizard de configuração"),
                                     QStringLiteral("Este wizard te auxiliará na configuração de seu modelo de relatório"),
                                     nullptr));
    FPaginas->addWidget(Pagina(QStringLiteral("pagLogotipo"), QStringLiteral("Logotipo Empresa"),
                               QStringLiteral("Defina um logotipo para sua empresa"),
                               PaginaCaminho(QStringLiteral("Logotipo Empresa"), edtLogotipo, imgLogotipo,
                                             QStringLiteral("edtLogotipo"), QStringLiteral("imgLogotipo"),
                                             QStringLiteral("btnLogotipo"))));
    FPaginas->addWidget(Pagina(QStringLiteral("pagDesenho"), QStringLiteral("Desenho da Peça"),
                               QStringLiteral("Defina o desenho da peça"),
                               PaginaCaminho(QStringLiteral("Desenho da Peça"), edtDesenhoPeca, imgDesenhoPeca,
                                             QStringLiteral("edtDesenhoPeca"), QStringLiteral("imgDesenhoPeca"),
                                             QStringLiteral("btnDesenhoPeca"))));
    FPaginas->addWidget(Pagina(QStringLiteral("pagCampos"), QStringLiteral("Campos adicionais"),
                               QStringLiteral("Defina os campos que deseja adicionar ao relatório"), PaginaCampos()));
    FPaginas->addWidget(Pagina(QStringLiteral("pagDados"), QStringLiteral("Dados Relatório"),
                               QStringLiteral("Selecione os dados que deseja no relatório"), PaginaDados()));
    // Created without a parent: PaginaFigura reparents it into the last page.
    auto* texto = Rotulo(QStringLiteral("Ao finalizar o wizard, será aberto o editor de relatórios,\n"
                                        "onde será possível editar diversas características de seu\n"
                                        "relatório, tais como fontes, cores, tamanhos, posições,\n"
                                        " quantidade de páginas, etc..."), nullptr);
    texto->setObjectName(QStringLiteral("lblFinalizacao"));
    // Wrapping is off so that only the explicit line breaks in the text split it.
    texto->setWordWrap(false);
    FPaginas->addWidget(PaginaFigura(
        QStringLiteral("pagFinalizacao"), QStringLiteral("Finalização"),
        QStringLiteral("O Wizard terminou de configurar o seu modelo de relatório, agora você pode alterar o "
                       "tamanho da fonte e as posições dos campos livremente"),
        texto));

    btnVoltar = new QPushButton(QStringLiteral("< &Voltar"), this);
    btnProximo = new QPushButton(QStringLiteral("&Próximo >"), this);
    btnFinalizar = new QPushButton(QStringLiteral("&Finalizar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnProximo->setObjectName(QStringLiteral("btnProximo"));
    btnFinalizar->setObjectName(QStringLiteral("btnFinalizar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Enter in the grid or a path field must not finish the wizard behind the operator's back.
    for (QPushButton* b : {btnVoltar, btnProximo, btnFinalizar, btnCancelar}) {
        // Also keeps each button from becoming the dialog's default button when it takes focus.
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    connect(btnVoltar, &QPushButton::clicked, this, &TfrmReportWizard::Voltar);
    connect(btnProximo, &QPushButton::clicked, this, &TfrmReportWizard::Proximo);
    connect(btnFinalizar, &QPushButton::clicked, this, &TfrmReportWizard::Finalizar);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmReportWizard::Cancelar);

    auto* linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVoltar);
    botoes->addWidget(btnProximo);
    botoes->addSpacing(12);
    botoes->addWidget(btnFinalizar);
    botoes->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    // No side or top margin, so the white page headers reach the dialog's edges; the buttons get
    // their own 10-pixel side margins below.
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(FPaginas, 1);
    layout->addWidget(linha);
    auto* margemBotoes = new QHBoxLayout;
    margemBotoes->setContentsMargins(10, 0, 10, 0);
    margemBotoes->addLayout(botoes);
    layout->addLayout(margemBotoes);

    // Everything the operator touches is large enough for a finger on the station's screen.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QSpinBox*>(w))
            w->setMinimumHeight(AlturaToque);
}

// An inner page: a white band with the title and the indented subtitle, a sunken line, then the
// content with margins, taking all remaining height.
QWidget* TfrmReportWizard::Pagina(const QString& nome, const QString& titulo, const QString& subtitulo,
                                  QWidget* conteudo)
{
    auto* pagina = new QWidget;
    pagina->setObjectName(nome);
    auto* topo = new QWidget(pagina);
    // Without auto-fill the white Window colour of the palette would not be painted behind the
    // band.
    topo->setAutoFillBackground(true);
    QPalette paleta = topo->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    topo->setPalette(paleta);
    auto* textos = new QVBoxLayout(topo);
    textos->setContentsMargins(16, 10, 16, 10);
    textos->addWidget(Cabecalho(titulo, QStringLiteral("lblTitulo"), 2, topo));
    QLabel* sub = Cabecalho(subtitulo, QStringLiteral("lblSubtitulo"), 0, topo);
    sub->setIndent(16);
    textos->addWidget(sub);

    auto* linha = new QFrame(pagina);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topo);
    layout->addWidget(linha);
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(24, 16, 24, 8);
    corpo->addWidget(conteudo, 1);
    layout->addLayout(corpo, 1);
    return pagina;
}

// The first and the last page: the picture down the left side, the texts beside it.
QWidget* TfrmReportWizard::PaginaFigura(const QString& nome, const QString& titulo, const QString& subtitulo,
                                        QWidget* conteudo)
{
    auto* pagina = new QWidget;
    pagina->setObjectName(nome);
    // The whole page is painted white, not only a header band as in Pagina.
    pagina->setAutoFillBackground(true);
    QPalette paleta = pagina->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    pagina->setPalette(paleta);

    auto* figura = new TFiguraRotor(pagina);
    figura->setObjectName(QStringLiteral("imgFigura"));
    auto* textos = new QVBoxLayout;
    textos->setContentsMargins(20, 20, 20, 10);
    textos->addWidget(Cabecalho(titulo, QStringLiteral("lblTitulo"), 5, pagina));
    textos->addSpacing(16);
    textos->addWidget(Cabecalho(subtitulo, QStringLiteral("lblSubtitulo"), 0, pagina));
    // Null on the welcome page, which then shows only the two texts.
    if (conteudo) {
        textos->addSpacing(24);
        conteudo->setParent(pagina);
        textos->addWidget(conteudo);
    }
    // Keeps the texts at the top instead of spread down the page.
    textos->addStretch();
    auto* layout = new QHBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(figura);
    layout->addLayout(textos, 1);
    return pagina;
}

// Sets the caller's member pointers through campo and imagem, so after MontaPaginas edtLogotipo
// and imgLogotipo, or edtDesenhoPeca and imgDesenhoPeca, point at this page's controls.
QWidget* TfrmReportWizard::PaginaCaminho(const QString& rotulo, QLineEdit*& campo, QLabel*& imagem,
                                         const QString& nomeCampo, const QString& nomeImagem, const QString& nomeBotao)
{
    auto* conteudo = new QWidget;
    campo = new QLineEdit(conteudo);
    campo->setObjectName(nomeCampo);
    auto* botao = new QPushButton(QStringLiteral("..."), conteudo);
    botao->setObjectName(nomeBotao);
    botao->setAutoDefault(false);
    // At least 44 pixels wide, or AlturaToque when that is larger.
    botao->setFixedWidth(std::max(AlturaToque, 44));
    imagem = new QLabel(conteudo);
    imagem->setObjectName(nomeImagem);
    imagem->setFixedSize(TamanhoPrevia);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setFrameShape(QFrame::StyledPanel);

    // Plain copies of the pointers just created, so the lambdas capture the widgets themselves
    // rather than the reference parameters.
    QLineEdit* c = campo;
    QLabel* i = imagem;
    connect(botao, &QPushButton::clicked, this, [this, c, i] { EscolheFigura(c, i); });
    // a path typed or pasted by hand shows its picture too
    connect(campo, &QLineEdit::editingFinished, this, [c, i] { MostraFigura(c->text(), i); });

    auto* grade = new QGridLayout(conteudo);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(Rotulo(rotulo, conteudo), 0, 0, 1, 2);
    grade->addWidget(campo, 1, 0);
    grade->addWidget(botao, 1, 1);
    // The preview spans both columns and stays top-left; the stretch on row 3 keeps the whole
    // block at the top of the page.
    grade->addWidget(imagem, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grade->setRowStretch(3, 1);
    return conteudo;
}

// Row 0 of the grid is the title row, so field k lives in row k. Escolhas and CarregaEscolhas rely
// on this layout.
QWidget* TfrmReportWizard::PaginaCampos()
{
    auto* conteudo = new QWidget;
    spedtCampos = new QSpinBox(conteudo);
    SetasParaToque(spedtCampos);
    spedtCampos->setObjectName(QStringLiteral("spedtCampos"));
    spedtCampos->setRange(TEscolhasWizard::MinimoCampos, TEscolhasWizard::MaximoCampos);
    spedtCampos->setMinimumWidth(90);

    gridCampos = new QTableWidget(0, 2, conteudo);
    gridCampos->setObjectName(QStringLiteral("gridCampos"));
    gridCampos->horizontalHeader()->hide();
    gridCampos->verticalHeader()->hide();
    gridCampos->verticalHeader()->setDefaultSectionSize(AlturaToque + 1);   // the grid line takes one
    gridCampos->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Any click or keystroke on an editable cell opens its editor.
    gridCampos->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Connected before setValue, so the change from the range minimum to 8 already builds the
    // rows.
    connect(spedtCampos, &QSpinBox::valueChanged, this, &TfrmReportWizard::NumeroDeCamposMudou);
    spedtCampos->setValue(TEscolhasWizard::MaximoCampos);
    // Called again for the case where setValue leaves the value unchanged and emits nothing;
    // repeating it is harmless, since it only fills missing cells.
    NumeroDeCamposMudou(spedtCampos->value());
    // Row 0 exists because the call above set at least two rows.
    gridCampos->setItem(0, 0, CelulaTitulo(QStringLiteral("Nome do Campo")));
    gridCampos->setItem(0, 1, CelulaTitulo(QStringLiteral("Conteúdo")));

    auto* numero = new QHBoxLayout;
    numero->addWidget(Rotulo(QStringLiteral("Numero de Campos"), conteudo));
    numero->addWidget(spedtCampos);
    numero->addStretch();
    auto* layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(numero);
    layout->addWidget(gridCampos, 1);
    return conteudo;
}

QWidget* TfrmReportWizard::PaginaDados()
{
    auto* conteudo = new QWidget;
    auto caixa = [conteudo](const QString& texto, const QString& nome) {
        auto* c = new QCheckBox(texto, conteudo);
        c->setObjectName(nome);
        return c;
    };
    chckgmm = caixa(QStringLiteral(" Mostrar g.mm"), QStringLiteral("chckgmm"));
    chckgramas = caixa(QStringLiteral("Mostrar gramas"), QStringLiteral("chckgramas"));
    chckISOG = caixa(QStringLiteral("Mostrar ISO G"), QStringLiteral("chckISOG"));
    chckRaio = caixa(QStringLiteral("Mostrar Raio"), QStringLiteral("chckRaio"));
    chckRPMTrabalho = caixa(QStringLiteral("Mostrar RPM de Trabalho"), QStringLiteral("chckRPMTrabalho"));
    chckRPMBalanceamento = caixa(QStringLiteral("Mostrar RPM de Balanceamento"), QStringLiteral("chckRPMBalanceamento"));
    chckPesoRotor = caixa(QStringLiteral("Mostrar Peso Rotor"), QStringLiteral("chckPesoRotor"));
    chckResidualRotor = caixa(QStringLiteral("Mostrar Residual Rotor Gmm Kg"), QStringLiteral("chckResidualRotor"));
    chckResidualPlano = caixa(QStringLiteral("Residual por Plano Gmm"), QStringLiteral("chckResidualPlano"));

    auto grupo = [this, conteudo](const QString& titulo, const QString& nome, const QString& a, const QString& b,
                                  QButtonGroup*& botoes) {
        auto* caixaGrupo = new QGroupBox(titulo, conteudo);
        caixaGrupo->setObjectName(nome);
        // The groups are plain QObjects owned by the dialog. Ids follow the button order: 0 is "1
        // Plano" or "Mancal 1", and 1 is "2 Planos" or "Mancal 2".
        botoes = new QButtonGroup(this);
        auto* layout = new QVBoxLayout(caixaGrupo);
        int id = 0;
        for (const QString& texto : {a, b}) {
            auto* radio = new QRadioButton(texto, caixaGrupo);
            botoes->addButton(radio, id++);
            layout->addWidget(radio);
        }
        return caixaGrupo;
    };
    rdgrpBalanceamento = grupo(QStringLiteral("Balanceamento"), QStringLiteral("rdgrpBalanceamento"),
                               QStringLiteral("1 Plano"), QStringLiteral("2 Planos"), FBalanceamento);
    // The bearing group has no title of its own.
    rdgrpMancal = grupo(QString(), QStringLiteral("rdgrpMancal"), QStringLiteral("Mancal 1"),
                        QStringLiteral("Mancal 2"), FMancal);
    // idToggled fires for the button going off as well as the one going on; only the latter is
    // passed on, so each change runs the handler once.
    connect(FBalanceamento, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        if (marcado)
            BalanceamentoMudou(id);
    });
    connect(FMancal, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        if (marcado)
            MancalMudou(id);
    });
    // Set after connecting, so BalanceamentoMudou(1) runs: DoisPlanos becomes true and the bearing
    // group is disabled. This matches the TEscolhasWizard defaults.
    FBalanceamento->button(1)->setChecked(true);
    FMancal->button(0)->setChecked(true);

    auto* caixas = new QVBoxLayout;
    for (QCheckBox* c : {chckgmm, chckgramas, chckISOG, chckRaio, chckRPMTrabalho, chckRPMBalanceamento,
                         chckPesoRotor, chckResidualRotor, chckResidualPlano})
        caixas->addWidget(c);
    caixas->addStretch();
    auto* escolhas = new QVBoxLayout;
    escolhas->addWidget(rdgrpBalanceamento);
    escolhas->addWidget(rdgrpMancal);
    escolhas->addStretch();
    auto* layout = new QHBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    // The check boxes take three fifths of the width and the radio groups two fifths.
    layout->addLayout(caixas, 3);
    layout->addLayout(escolhas, 2);
    return conteudo;
}

// Reloads the file on every opening, so changes left without Finalizar are dropped by the next
// Abre.
void TfrmReportWizard::Abre()
{
    CarregaEscolhas(LeEscolhasWizard());
    MostraPagina(pgBoasVindas);
    Centraliza();
    show();
    raise();
    activateWindow();
}

int TfrmReportWizard::PaginaAtual() const
{
    return FPaginas->currentIndex();
}

// The index is clamped to 0 to NumeroPaginas - 1: Voltar on page 0 asks for -1 and stays on 0.
// Finalizar stays visible on every page, so the wizard can be finished early.
void TfrmReportWizard::MostraPagina(int pagina)
{
    FPaginas->setCurrentIndex(std::clamp(pagina, 0, NumeroPaginas - 1));
    const bool ultima = PaginaAtual() == pgFinalizacao;
    btnVoltar->setEnabled(PaginaAtual() > pgBoasVindas);
    btnProximo->setVisible(!ultima);
    btnCancelar->setVisible(!ultima);
}

void TfrmReportWizard::Voltar()
{
    MostraPagina(PaginaAtual() - 1);
}

void TfrmReportWizard::Proximo()
{
    MostraPagina(PaginaAtual() + 1);
}

// The order matters: commit the open editor, read, check the names, save, run AoFinalizar, then
// close.
void TfrmReportWizard::Finalizar()
{
    // A name still being typed in the grid counts: moving the current cell commits its editor.
    gridCampos->setCurrentIndex(QModelIndex());
    const TEscolhasWizard escolhas = Escolhas();
    // Refused here, while the operator can still change them: a template with such a field would
    // lose its text in every ".Dados" file.
    if (const QStringList recusados = CamposRecusados(escolhas); !recusados.isEmpty()) {
        // Brings the operator to the grid that holds the names to change; the wizard stays open.
        MostraPagina(pgCampos);
        Dialogos().MessageBox(this, Titulo,
                              QStringLiteral("Mude o nome destes campos adicionais:\n%1").arg(recusados.join(u'\n')),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        return;
    }
    QString erro;
    // A failed save is only reported; the choices are still handed on below.
    if (!GravaEscolhasWizard(escolhas, erro))
        Dialogos().MessageBox(this, Titulo, QStringLiteral("Não foi possível gravar as escolhas do wizard.\n%1").arg(erro),
                              TIconeMensagem::Erro, TBotaoMensagem::Ok);
    // The wizard closes whatever happens next: the operator is taken to the designer or told why not.
    try {
        if (AoFinalizar)
            AoFinalizar(escolhas);
    } catch (const std::exception& e) {
        Dialogos().MessageBox(this, Titulo, QString::fromUtf8(e.what()), TIconeMensagem::Erro, TBotaoMensagem::Ok);
    }
    // Closes with the Accepted result.
    accept();
}

void TfrmReportWizard::Cancelar()
{
    reject();
}

// Campos always gets exactly NumeroCampos entries, each cleaned by LimpaNomeVariavel; a row
// without an item gives an empty name.
TEscolhasWizard TfrmReportWizard::Escolhas() const
{
    TEscolhasWizard e;
    e.Logotipo = edtLogotipo->text();
    e.Desenho = edtDesenhoPeca->text();
    e.NumeroCampos = spedtCampos->value();
    for (int k = 1; k <= e.NumeroCampos; ++k) {
        const QTableWidgetItem* item = gridCampos->item(k, 0);
        e.Campos << LimpaNomeVariavel(item ? item->text() : QString());
    }
    e.MostrarGMM = chckgmm->isChecked();
    e.MostrarGramas = chckgramas->isChecked();
    e.MostrarISOG = chckISOG->isChecked();
    e.MostrarRaio = chckRaio->isChecked();
    e.MostrarRPMTrabalho = chckRPMTrabalho->isChecked();
    e.MostrarRPMBalanceamento = chckRPMBalanceamento->isChecked();
    e.PesoRotor = chckPesoRotor->isChecked();
    e.ResidualRotor = chckResidualRotor->isChecked();
    e.ResidualPlano = chckResidualPlano->isChecked();
    // Id 1 is "2 Planos".
    e.DoisPlanos = FBalanceamento->checkedId() == 1;
    // Read from the group even while it is disabled, so with two planes this still carries the
    // last bearing picked.
    e.QualMancal = FMancal->checkedId() + 1;
    return e;
}

// Also used by Abre, so every control, including the previews and the grid, is rewritten from e.
void TfrmReportWizard::CarregaEscolhas(const TEscolhasWizard& e)
{
    edtLogotipo->setText(e.Logotipo);
    MostraFigura(e.Logotipo, imgLogotipo);
    edtDesenhoPeca->setText(e.Desenho);
    MostraFigura(e.Desenho, imgDesenhoPeca);

    // The spin box clamps the count to 1..8, and the clamped value is what the loop below uses.
    spedtCampos->setValue(e.NumeroCampos);
    // Explicit because setValue emits nothing when the count is unchanged, and the grid must still
    // match it.
    NumeroDeCamposMudou(spedtCampos->value());
    // Each name cell is replaced, so earlier typing is discarded; Campo(k) gives an empty name
    // where e has fewer names than rows.
    for (int k = 1; k <= spedtCampos->value(); ++k)
        gridCampos->setItem(k, 0, new QTableWidgetItem(e.Campo(k)));

    chckgmm->setChecked(e.MostrarGMM);
    chckgramas->setChecked(e.MostrarGramas);
    chckISOG->setChecked(e.MostrarISOG);
    chckRaio->setChecked(e.MostrarRaio);
    chckRPMTrabalho->setChecked(e.MostrarRPMTrabalho);
    chckRPMBalanceamento->setChecked(e.MostrarRPMBalanceamento);
    chckPesoRotor->setChecked(e.PesoRotor);
    chckResidualRotor->setChecked(e.ResidualRotor);
    chckResidualPlano->setChecked(e.ResidualPlano);

    // If the right button is already checked, no toggle signal fires, so the three lines below set
    // the mirrored state directly.
    FBalanceamento->button(e.DoisPlanos ? 1 : 0)->setChecked(true);
    FMancal->button(e.QualMancal == 2 ? 1 : 0)->setChecked(true);
    DoisPlanos = e.DoisPlanos;
    // Taken from the checked id, so any QualMancal other than 2 ends up as 1.
    QualMancal = FMancal->checkedId() + 1;
    rdgrpMancal->setEnabled(!DoisPlanos);
}

// A cancelled file dialog leaves the path and the preview as they were.
void TfrmReportWizard::EscolheFigura(QLineEdit* campo, QLabel* imagem)
{
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Figuras|*.png;*.jpg;*.jpeg;*.bmp;*.gif|Todos os arquivos|*.*");
    // The starting folder is derived from the path already in the field.
    opcoes.PastaInicial = PastaDeFiguras(campo->text());
    const std::optional<QString> escolhida = Dialogos().AbrirFigura(this, opcoes);
    if (!escolhida)
        return;
    campo->setText(*escolhida);
    MostraFigura(*escolhida, imagem);
}

// A path whose file is gone, or is no picture, is kept as text and shows no picture.
void TfrmReportWizard::MostraFigura(const QString& caminho, QLabel* imagem)
{
    // Cleared first, so a failed load leaves an empty frame rather than the previous picture.
    imagem->clear();
    const QFileInfo info(caminho);
    // The size check comes before decoding, so a picture over 64 MiB is never read.
    if (caminho.isEmpty() || !info.isFile() || info.size() > TamanhoMaximoPrevia)
        return;
    QImageReader leitor(caminho);
    // Applies the orientation stored in the image, such as EXIF rotation, before it is shown.
    leitor.setAutoTransform(true);
    const QImage figura = leitor.read();
    if (figura.isNull())
        return;
    // Only shrinks, keeping the aspect ratio. With a 296×166 content area, a 1200×600 picture
    // becomes 296×148, while a 200×100 one is shown as it is.
    const QSize cabe = imagem->contentsRect().size();
    imagem->setPixmap(QPixmap::fromImage(figura.width() > cabe.width() || figura.height() > cabe.height()
                                             ? figura.scaled(cabe, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                             : figura));
}

// One extra row for the title row: 3 fields give 4 rows. Shrinking drops the last rows with their
// names, so going from 8 to 3 and back to 8 leaves rows 4 to 8 empty. Existing cells are kept.
void TfrmReportWizard::NumeroDeCamposMudou(int numero)
{
    gridCampos->setRowCount(numero + 1);
    // only the names are used: the second column stays as a reminder of the form, not for typing
    for (int k = 1; k <= numero; ++k) {
        if (!gridCampos->item(k, 0))
            gridCampos->setItem(k, 0, new QTableWidgetItem);
        if (!gridCampos->item(k, 1)) {
            auto* conteudo = new QTableWidgetItem;
            // Enabled but neither editable nor selectable.
            conteudo->setFlags(Qt::ItemIsEnabled);
            // Not typed here: the values are filled in the report window for each job.
            conteudo->setBackground(gridCampos->palette().window());
            conteudo->setToolTip(QStringLiteral("O conteúdo de cada campo é preenchido na janela de relatório, a cada trabalho."));
            gridCampos->setItem(k, 1, conteudo);
        }
    }
}

// The bearing choice applies only to a one-plane template, so its group is enabled only then.
void TfrmReportWizard::BalanceamentoMudou(int posicao)
{
    DoisPlanos = posicao == 1;
    rdgrpMancal->setEnabled(!DoisPlanos);
}

// Ids 0 and 1 become bearings 1 and 2.
void TfrmReportWizard::MancalMudou(int posicao)
{
    QualMancal = posicao + 1;
}

// Centres the dialog on the top-level window of its parent, otherwise on the primary screen's
// available area. The screen used to keep it on screen is the owner's, or the primary one.
void TfrmReportWizard::Centraliza()
{
    const QWidget* dono = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* tela = dono && dono->screen() ? dono->screen() : QGuiApplication::primaryScreen();
    QRect quadro = frameGeometry();
    // With neither an owner nor a screen, the centre falls at the origin.
    quadro.moveCenter(dono ? dono->frameGeometry().center() : tela ? tela->availableGeometry().center() : QPoint());
    // never with the title bar above the usable area, where a touch could not move it back
    if (tela) {
        const QRect area = tela->availableGeometry();
        // Only the left and top edges are held inside the area; a dialog larger than the screen
        // can still overflow right or down.
        quadro.moveLeft(std::max(quadro.left(), area.left()));
        quadro.moveTop(std::max(quadro.top(), area.top()));
    }
    move(quadro.topLeft());
}
