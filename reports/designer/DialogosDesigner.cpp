/*
 * Builds the designer's dialogs: page setup, canvas options, named styles, template variables,
 * program data, find and replace, a memo text editor and the New chooser. Most editing dialogs
 * work on a copy of what they were given and hand it back through Resultado, so the caller's data
 * is untouched until it asks. The find dialog and the memo editor act directly on a
 * TDocumentoDesigner passed by reference. Helpers in the anonymous namespace give the dialogs the
 * same OK/Cancel row, millimetre spin boxes and action buttons with a minimum height of
 * AlturaToque.
 */
#include "DialogosDesigner.h"

#include "ArquivoModelo.h"
#include "Dialogos.h"
#include "DocumentoDesigner.h"
#include "ExemploVariaveis.h"
#include "Toque.h"
#include "Variaveis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// OK and Cancel are wired to accept and reject; the box is parented to the dialog, which then owns
// it.
QDialogButtonBox* BotoesOkCancelar(QDialog* dialogo)
{
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogo);
    QObject::connect(botoes, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    for (QAbstractButton* b : botoes->buttons())
        b->setMinimumHeight(AlturaToque);
    return botoes;
}

// Creates a millimetre field with one decimal. The range is set before the value, so the value is
// not clamped to the spin box's default top of 99.99, and the decimals are set first, so the value
// is rounded to the tenths the page stores.
QDoubleSpinBox* Milimetros(double minimo, double maximo, double valor)
{
    auto* e = new QDoubleSpinBox;
    e->setRange(minimo, maximo);
    e->setDecimals(1);
    e->setSuffix(QStringLiteral(" mm"));
    e->setValue(valor);
    e->setMinimumHeight(AlturaToque);
    return e;
}

// The button is not auto-default, so it never becomes the button that Enter presses in its dialog.
QPushButton* Botao(const QString& texto, QWidget* dono)
{
    auto* b = new QPushButton(texto, dono);
    b->setMinimumHeight(AlturaToque);
    b->setAutoDefault(false);
    return b;
}

// The order must follow TAlinhamentoH, because Guarda casts the combo index to it and Mostra casts
// it back.
const QStringList NomesAlinhamentoH = {QStringLiteral("Esquerda"), QStringLiteral("Centro"),
                                       QStringLiteral("Direita"), QStringLiteral("Justificado")};
// Likewise, the order must follow TAlinhamentoV.
const QStringList NomesAlinhamentoV = {QStringLiteral("Topo"), QStringLiteral("Centro"), QStringLiteral("Base")};

} // namespace

// ---- page settings ----

TDialogoPagina::TDialogoPagina(const TPaginaRelatorio& pagina, QWidget* parent) : QDialog(parent), FPagina(pagina)
{
    setWindowTitle(QStringLiteral("Page settings"));
    auto* form = new QFormLayout;
    Nome = new QLineEdit(pagina.Nome);
    Papel = new QComboBox;
    Papel->addItems({QStringLiteral("A4 (210 × 297 mm)"), QStringLiteral("A5 (148 × 210 mm)"),
                     QStringLiteral("Carta (215,9 × 279,4 mm)"), QStringLiteral("Personalizado")});
    // The combo's order must match TPapel, because the index is cast both ways.
    Papel->setCurrentIndex(int(pagina.Papel));
    // Sizes are stored in tenths of a millimetre, so 2970 shows as 297.0 mm.
    Largura = Milimetros(10, 5000, pagina.TamanhoPersonalizado.width() / 10.0);
    Altura = Milimetros(10, 5000, pagina.TamanhoPersonalizado.height() / 10.0);
    Orientacao = new QComboBox;
    Orientacao->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    Orientacao->setCurrentIndex(pagina.Paisagem ? 1 : 0);
    const int margens[4] = {pagina.MargemEsquerda, pagina.MargemDireita, pagina.MargemSuperior, pagina.MargemInferior};
    // Margins range from 0 to 1000 mm, in the order left, right, top, bottom that Resultado reads
    // back.
    for (int i = 0; i < 4; ++i)
        Margens[i] = Milimetros(0, 1000, margens[i] / 10.0);
    form->addRow(QStringLiteral("Nome:"), Nome);
    form->addRow(QStringLiteral("Papel:"), Papel);
    form->addRow(QStringLiteral("Largura:"), Largura);
    form->addRow(QStringLiteral("Altura:"), Altura);
    form->addRow(QStringLiteral("Orientação:"), Orientacao);
    form->addRow(QStringLiteral("Margem esquerda:"), Margens[0]);
    form->addRow(QStringLiteral("Margem direita:"), Margens[1]);
    form->addRow(QStringLiteral("Margem superior:"), Margens[2]);
    form->addRow(QStringLiteral("Margem inferior:"), Margens[3]);
    // Width and height accept input only for custom paper; this is called now for the starting
    // paper and again on every change.
    const auto personalizado = [this] {
        const bool p = Papel->currentIndex() == int(TPapel::ppPersonalizado);
        Largura->setEnabled(p);
        Altura->setEnabled(p);
    };
    connect(Papel, &QComboBox::currentIndexChanged, this, personalizado);
    personalizado();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(BotoesOkCancelar(this));
}

TPaginaRelatorio TDialogoPagina::Resultado() const
{
    // Starts from the page copy, so fields not shown here are kept.
    TPaginaRelatorio p = FPagina;
    p.Nome = Nome->text().trimmed();
    p.Papel = TPapel(Papel->currentIndex());
    // The custom size is written only for custom paper; otherwise the stored size stays for a
    // later switch back.
    if (p.Papel == TPapel::ppPersonalizado)
        p.TamanhoPersonalizado = QSize(qRound(Largura->value() * 10), qRound(Altura->value() * 10));
    p.Paisagem = Orientacao->currentIndex() == 1;
    // Millimetres are converted to tenths with rounding, so 25.4 mm becomes 254.
    p.MargemEsquerda = qRound(Margens[0]->value() * 10);
    p.MargemDireita = qRound(Margens[1]->value() * 10);
    p.MargemSuperior = qRound(Margens[2]->value() * 10);
    p.MargemInferior = qRound(Margens[3]->value() * 10);
    return p;
}

// ---- options ----

TDialogoOpcoes::TDialogoOpcoes(const TCanvasDesigner::TOpcoes& opcoes, QWidget* parent)
    : QDialog(parent), FUnidade(opcoes.Unidade)
{
    setWindowTitle(QStringLiteral("Options"));
    Unidade = new QComboBox;
    Unidade->addItems({QStringLiteral("Milímetros"), QStringLiteral("Centímetros"), QStringLiteral("Polegadas")});
    Unidade->setCurrentIndex(int(opcoes.Unidade));
    Grade = new QDoubleSpinBox;
    Grade->setDecimals(2);
    Grade->setMinimumHeight(AlturaToque);
    Encaixar = new QCheckBox(QStringLiteral("Alinhar à grade"));
    Encaixar->setChecked(opcoes.Encaixar);
    MostraGrade = new QCheckBox(QStringLiteral("Mostrar a grade"));
    MostraGrade->setChecked(opcoes.MostraGrade);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Unidade:"), Unidade);
    form->addRow(QStringLiteral("Tamanho da grade:"), Grade);
    form->addRow(Encaixar);
    form->addRow(MostraGrade);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(BotoesOkCancelar(this));
    // The range comes before the value, so a large grid is not clamped to the default maximum of
    // 99.99.
    Grade->setRange(0.01, 10000);
    Grade->setValue(opcoes.Grade / UnidadesPor(FUnidade));
    Grade->setSuffix(QStringLiteral(" mm"));
    connect(Unidade, &QComboBox::currentIndexChanged, this, &TDialogoOpcoes::AoMudarUnidade);
    // Swaps the provisional mm suffix for the chosen unit's suffix; the number is unchanged
    // because FUnidade already matches the combo.
    AoMudarUnidade();
}

void TDialogoOpcoes::AoMudarUnidade()
{
    // The grid keeps its size on the paper; only the number shown changes with the unit.
    const double unidadesCena = Grade->value() * UnidadesPor(FUnidade);
    // The old FUnidade has already turned the shown number into scene units above; only then is it
    // replaced.
    FUnidade = TUnidadeDesigner(Unidade->currentIndex());
    const char* sufixos[] = {" mm", " cm", " pol"};
    Grade->setSuffix(QString::fromUtf8(sufixos[Unidade->currentIndex()]));
    Grade->setValue(unidadesCena / UnidadesPor(FUnidade));
}

TCanvasDesigner::TOpcoes TDialogoOpcoes::Resultado() const
{
    TCanvasDesigner::TOpcoes o;
    o.Unidade = FUnidade;
    // Converts back to scene units, rounded, with 1 as the smallest grid.
    o.Grade = std::max(1, int(std::lround(Grade->value() * UnidadesPor(FUnidade))));
    o.Encaixar = Encaixar->isChecked();
    o.MostraGrade = MostraGrade->isChecked();
    return o;
}

// ---- styles ----

TDialogoEstilos::TDialogoEstilos(const QList<TEstiloNomeado>& estilos, QWidget* parent)
    : QDialog(parent), FEstilos(estilos)
{
    setWindowTitle(QStringLiteral("Styles"));
    Lista = new QListWidget;
    auto* botoes = new QHBoxLayout;
    QPushButton* novo = Botao(QStringLiteral("Novo..."), this);
    QPushButton* renomear = Botao(QStringLiteral("Renomear..."), this);
    QPushButton* apagar = Botao(QStringLiteral("Apagar"), this);
    botoes->addWidget(novo);
    botoes->addWidget(renomear);
    botoes->addWidget(apagar);
    connect(novo, &QPushButton::clicked, this, &TDialogoEstilos::Novo);
    connect(renomear, &QPushButton::clicked, this, &TDialogoEstilos::Renomeia);
    connect(apagar, &QPushButton::clicked, this, &TDialogoEstilos::Apaga);

    Fonte = new QFontComboBox;
    Tamanho = new QSpinBox;
    Tamanho->setRange(1, 500);
    Negrito = new QCheckBox(QStringLiteral("Negrito"));
    Italico = new QCheckBox(QStringLiteral("Itálico"));
    Cor = new QLineEdit;
    Cor->setPlaceholderText(QStringLiteral("#000000"));
    AlinhamentoH = new QComboBox;
    AlinhamentoH->addItems(NomesAlinhamentoH);
    AlinhamentoV = new QComboBox;
    AlinhamentoV->addItems(NomesAlinhamentoV);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fonte:"), Fonte);
    form->addRow(QStringLiteral("Tamanho:"), Tamanho);
    form->addRow(Negrito);
    form->addRow(Italico);
    form->addRow(QStringLiteral("Cor:"), Cor);
    form->addRow(QStringLiteral("Alinhamento horizontal:"), AlinhamentoH);
    form->addRow(QStringLiteral("Alinhamento vertical:"), AlinhamentoV);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(Lista);
    esquerda->addLayout(botoes);
    auto* centro = new QHBoxLayout;
    centro->addLayout(esquerda);
    centro->addLayout(form);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(centro);
    layout->addWidget(BotoesOkCancelar(this));

    // Selecting a row loads that style into the editors; each editor's change signal stores the
    // widgets back into the selected style.
    connect(Lista, &QListWidget::currentRowChanged, this, &TDialogoEstilos::Mostra);
    connect(Fonte, &QFontComboBox::currentFontChanged, this, &TDialogoEstilos::Guarda);
    connect(Tamanho, &QSpinBox::valueChanged, this, &TDialogoEstilos::Guarda);
    connect(Negrito, &QCheckBox::toggled, this, &TDialogoEstilos::Guarda);
    connect(Italico, &QCheckBox::toggled, this, &TDialogoEstilos::Guarda);
    // The colour is stored only when editing finishes, so partial text such as #12 is not judged
    // while the user types.
    connect(Cor, &QLineEdit::editingFinished, this, &TDialogoEstilos::Guarda);
    connect(AlinhamentoH, &QComboBox::currentIndexChanged, this, &TDialogoEstilos::Guarda);
    connect(AlinhamentoV, &QComboBox::currentIndexChanged, this, &TDialogoEstilos::Guarda);
    // Fills the list, selects the first style if there is one, and loads it.
    ListaEstilos(0);
}

void TDialogoEstilos::ListaEstilos(int atual)
{
    // Signals are blocked so that clearing and reselecting do not call Mostra on a half-built
    // list; Mostra runs once at the end instead.
    const QSignalBlocker bloqueio(Lista);
    Lista->clear();
    for (const TEstiloNomeado& e : FEstilos)
        Lista->addItem(e.Nome);
    // The row is clamped to the last style: deleting row 2 of three leaves two styles and selects
    // row 1, and an empty list gives -1, meaning no selection.
    Lista->setCurrentRow(std::min(atual, int(FEstilos.size()) - 1));
    Mostra();
}

void TDialogoEstilos::Mostra()
{
    const int i = Lista->currentRow();
    // With no valid row, every editor is disabled and keeps its old content.
    const bool tem = i >= 0 && i < FEstilos.size();
    for (QWidget* w : std::initializer_list<QWidget*>{Fonte, Tamanho, Negrito, Italico, Cor, AlinhamentoH, AlinhamentoV})
        w->setEnabled(tem);
    if (!tem)
        return;
    // FMostrando stops Guarda, which each setter below fires, from storing a half-loaded style.
    // Without it, Guarda would run after setCurrentFont, read the previous style's size still in
    // Tamanho, and write that size into this style.
    FMostrando = true;
    const TEstiloTexto& e = FEstilos[i].Estilo;
    Fonte->setCurrentFont(QFont(e.Fonte));
    Tamanho->setValue(e.TamanhoFonte);
    Negrito->setChecked(e.Negrito);
    Italico->setChecked(e.Italico);
    // The colour is shown as uppercase #RRGGBB.
    Cor->setText(e.CorTexto.name(QColor::HexRgb).toUpper());
    AlinhamentoH->setCurrentIndex(int(e.AlinhamentoH));
    AlinhamentoV->setCurrentIndex(int(e.AlinhamentoV));
    FMostrando = false;
}

void TDialogoEstilos::Guarda()
{
    const int i = Lista->currentRow();
    if (FMostrando || i < 0 || i >= FEstilos.size())
        return;
    TEstiloTexto& e = FEstilos[i].Estilo;
    e.Fonte = Fonte->currentFont().family();
    e.TamanhoFonte = Tamanho->value();
    e.Negrito = Negrito->isChecked();
    e.Italico = Italico->isChecked();
    // Colour text that does not parse is replaced by the stored colour instead of being kept.
    if (QColor(Cor->text().trimmed()).isValid())
        e.CorTexto = QColor(Cor->text().trimmed());
    else
        Cor->setText(e.CorTexto.name(QColor::HexRgb).toUpper());
    e.AlinhamentoH = TAlinhamentoH(AlinhamentoH->currentIndex());
    e.AlinhamentoV = TAlinhamentoV(AlinhamentoV->currentIndex());
}

void TDialogoEstilos::Novo()
{
    // A temporary model reuses EstiloNomeado to look names up among the current styles.
    TModeloRelatorio m;
    m.Estilos = FEstilos;
    // Proposes the first free EstiloN: with Estilo1 and Estilo2 taken, it offers Estilo3.
    int n = 1;
    while (m.EstiloNomeado(QStringLiteral("Estilo%1").arg(n)))
        ++n;
    const std::optional<QString> nome = Dialogos().InputBox(this, QStringLiteral("Styles"), QStringLiteral("Nome do estilo:"),
                                                            QStringLiteral("Estilo%1").arg(n));
    // Cancelling or entering a blank name adds nothing; otherwise the trimmed name is used.
    if (!nome || nome->trimmed().isEmpty())
        return;
    if (m.EstiloNomeado(nome->trimmed())) {
        Dialogos().MessageBox(this, QStringLiteral("Styles"), QStringLiteral("Já existe um estilo \"%1\".").arg(nome->trimmed()),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        return;
    }
    // The new style starts from a default TEstiloTexto and becomes the selected row.
    FEstilos.append({nome->trimmed(), {}});
    ListaEstilos(int(FEstilos.size()) - 1);
}

void TDialogoEstilos::Renomeia()
{
    const int i = Lista->currentRow();
    if (i < 0 || i >= FEstilos.size())
        return;
    const std::optional<QString> nome =
        Dialogos().InputBox(this, QStringLiteral("Styles"), QStringLiteral("Novo nome do estilo:"), FEstilos[i].Nome);
    // An unchanged name ends quietly here, so the duplicate check below never finds the style's
    // own name.
    if (!nome || nome->trimmed().isEmpty() || nome->trimmed() == FEstilos[i].Nome)
        return;
    // The comparison is exact and case-sensitive, against every style.
    for (const TEstiloNomeado& e : FEstilos) {
        if (e.Nome == nome->trimmed()) {
            Dialogos().MessageBox(this, QStringLiteral("Styles"), QStringLiteral("Já existe um estilo \"%1\".").arg(e.Nome),
                                  TIconeMensagem::Aviso, TBotaoMensagem::Ok);
            return;
        }
    }
    FEstilos[i].Nome = nome->trimmed();
    ListaEstilos(i);
}

void TDialogoEstilos::Apaga()
{
    const int i = Lista->currentRow();
    if (i < 0 || i >= FEstilos.size())
        return;
    FEstilos.removeAt(i);
    // Passes the same row, so the following style takes the deleted one's place.
    ListaEstilos(i);
}

// ---- variables ----

TDialogoVariaveis::TDialogoVariaveis(const QList<TDeclaracaoVariavel>& variaveis, QWidget* parent)
    : QDialog(parent), FVariaveis(variaveis)
{
    setWindowTitle(QStringLiteral("Variables"));
    // The starting names decide which renames Renomeadas reports.
    for (const TDeclaracaoVariavel& v : variaveis)
        FOriginais << v.Nome;
    Arvore = new QTreeWidget;
    Arvore->setHeaderHidden(true);
    Valor = new QLineEdit;
    Valor->setToolTip(QStringLiteral("Valor como o relatório o lê: texto entre apóstrofos ('texto'), número ou True/False"));
    auto* botoes = new QHBoxLayout;
    const std::pair<QString, void (TDialogoVariaveis::*)()> acoes[] = {
        {QStringLiteral("Nova categoria..."), &TDialogoVariaveis::NovaCategoria},
        {QStringLiteral("Nova variável..."), &TDialogoVariaveis::NovaVariavel},
        {QStringLiteral("Renomear..."), &TDialogoVariaveis::Renomeia},
        {QStringLiteral("Apagar"), &TDialogoVariaveis::Apaga}};
    // Each button is connected to the member function its pair holds.
    for (const auto& [texto, acao] : acoes) {
        QPushButton* b = Botao(texto, this);
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Valor:"), Valor);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Arvore);
    layout->addLayout(botoes);
    layout->addLayout(form);
    layout->addWidget(BotoesOkCancelar(this));
    // A selection change reloads the value box; a category or no selection disables it.
    connect(Arvore, &QTreeWidget::currentItemChanged, this, [this] {
        const int i = VariavelSelecionada();
        Valor->setEnabled(i >= 0);
        Valor->setText(i >= 0 ? FVariaveis[i].Valor : QString());
    });
    // textEdited fires only for user typing, not for the setText above, so loading a variable does
    // not write it back.
    connect(Valor, &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (const int i = VariavelSelecionada(); i >= 0)
            FVariaveis[i].Valor = texto;
    });
    Lista(QString());
}

void TDialogoVariaveis::Lista(const QString& selecionar)
{
    Arvore->clear();
    QStringList categorias;
    // Categories are ordered by first appearance among the variables, then the empty categories,
    // each listed once.
    for (const TDeclaracaoVariavel& v : FVariaveis)
        if (!categorias.contains(v.Categoria))
            categorias << v.Categoria;
    for (const QString& c : FCategoriasVazias)
        if (!categorias.contains(c))
            categorias << c;
    // The last item whose text equals selecionar becomes current; if none matches, nothing is
    // current.
    QTreeWidgetItem* escolhido = nullptr;
    for (const QString& c : categorias) {
        auto* categoria = new QTreeWidgetItem(Arvore, {c});
        // -1 marks a category; a variable stores its FVariaveis index, which stays valid only
        // until the list next changes.
        categoria->setData(0, Qt::UserRole, -1);
        if (c == selecionar)
            escolhido = categoria;
        for (int i = 0; i < FVariaveis.size(); ++i) {
            if (FVariaveis[i].Categoria != c)
                continue;
            auto* item = new QTreeWidgetItem(categoria, {FVariaveis[i].Nome});
            item->setData(0, Qt::UserRole, i);
            if (FVariaveis[i].Nome == selecionar)
                escolhido = item;
        }
    }
    Arvore->expandAll();
    Arvore->setCurrentItem(escolhido);
}

QString TDialogoVariaveis::CategoriaSelecionada() const
{
    QTreeWidgetItem* item = Arvore->currentItem();
    if (!item)
        return QString();
    return item->parent() ? item->parent()->text(0) : item->text(0);
}

int TDialogoVariaveis::VariavelSelecionada() const
{
    QTreeWidgetItem* item = Arvore->currentItem();
    // Only child items are variables.
    return item && item->parent() ? item->data(0, Qt::UserRole).toInt() : -1;
}

bool TDialogoVariaveis::AceitaNome(const QString& nome, const QString& categoria, int propria)
{
    const auto recusa = [this](const QString& texto) {
        Dialogos().MessageBox(this, QStringLiteral("Variables"), texto, TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        return false;
    };
    // The reason is empty when MotivoNomeRecusado allows the name.
    if (const QString motivo = MotivoNomeRecusado(nome); !motivo.isEmpty())
        return recusa(QStringLiteral("O nome \"%1\" não pode ser usado: %2.").arg(nome, motivo));
    for (int i = 0; i < FVariaveis.size(); ++i) {
        // Skipping propria allows a rename that only changes the case.
        if (i == propria)
            continue;
        if (FVariaveis[i].Nome == nome)
            return recusa(QStringLiteral("Já existe uma variável \"%1\".").arg(nome));
        // The report window's ".Dados" files key these fields without regard to case.
        if (FVariaveis[i].Categoria.trimmed() == QLatin1String("Dados Adicionais")
            && categoria.trimmed() == QLatin1String("Dados Adicionais")
            && QString::compare(FVariaveis[i].Nome, nome, Qt::CaseInsensitive) == 0)
            return recusa(QStringLiteral("Já existe em \"Dados Adicionais\" a variável \"%1\": os arquivos de dados "
                                         "não distinguem maiúsculas de minúsculas.").arg(FVariaveis[i].Nome));
    }
    return true;
}

void TDialogoVariaveis::NovaCategoria()
{
    const std::optional<QString> resposta =
        Dialogos().InputBox(this, QStringLiteral("Variables"), QStringLiteral("Nome da categoria:"), QString());
    // Cancelling yields an empty name, and nothing happens.
    const QString nome = LimpaNomeVariavel(resposta.value_or(QString()));
    if (nome.isEmpty())
        return;
    // The name is kept even when it repeats a category; Lista shows it only once.
    FCategoriasVazias << nome;
    Lista(nome);
}

void TDialogoVariaveis::NovaVariavel()
{
    const QString categoria = CategoriaSelecionada();
    if (categoria.isEmpty()) {
        Dialogos().MessageBox(this, QStringLiteral("Variables"), QStringLiteral("Escolha antes a categoria da nova variável."),
                              TIconeMensagem::Informacao, TBotaoMensagem::Ok);
        return;
    }
    const std::optional<QString> resposta =
        Dialogos().InputBox(this, QStringLiteral("Variables"), QStringLiteral("Nome da variável:"), QString());
    const QString nome = LimpaNomeVariavel(resposta.value_or(QString()));
    if (nome.isEmpty() || !AceitaNome(nome, categoria, -1))
        return;
    // After the category's last variable, so the category stays together.
    qsizetype posicao = FVariaveis.size();
    // Example: with variables [A:x, B:y, A:z], a new variable in A ends with posicao at 3, so it
    // follows z; in an empty category it is appended at the end.
    for (qsizetype i = 0; i < FVariaveis.size(); ++i)
        if (FVariaveis[i].Categoria == categoria)
            posicao = i + 1;
    // A new variable's value starts as a quoted blank text.
    FVariaveis.insert(posicao, {categoria, nome, QStringLiteral("' '")});
    // Drops the category from the empty list, now that it holds a variable.
    FCategoriasVazias.removeAll(categoria);
    Lista(nome);
}

void TDialogoVariaveis::Renomeia()
{
    QTreeWidgetItem* item = Arvore->currentItem();
    if (!item)
        return;
    const QString antigo = item->text(0);
    const std::optional<QString> resposta =
        Dialogos().InputBox(this, QStringLiteral("Variables"), QStringLiteral("Novo nome:"), antigo);
    const QString novo = LimpaNomeVariavel(resposta.value_or(QString()));
    if (novo.isEmpty() || novo == antigo)
        return;
    if (item->parent()) {
        const int i = VariavelSelecionada();
        if (!AceitaNome(novo, FVariaveis[i].Categoria, i))
            return;
        FVariaveis[i].Nome = novo;
        // Finds the original name now displayed as antigo, defaulting to antigo. Trace: renaming A
        // to B stores A→B; renaming B to C finds A and stores A→C; a variable added here never
        // enters FRenomeadas.
        const QString original = FRenomeadas.key(antigo, antigo);
        if (FOriginais.contains(original))
            FRenomeadas.insert(original, novo);
    } else {
        for (TDeclaracaoVariavel& v : FVariaveis)
            if (v.Categoria == antigo)
                v.Categoria = novo;
        // The anchored, escaped pattern matches only whole entries equal to the old name.
        FCategoriasVazias.replaceInStrings(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(antigo))), novo);
    }
    // Selects the renamed item.
    Lista(novo);
}

QMap<QString, QString> TDialogoVariaveis::Renomeadas() const
{
    QMap<QString, QString> renomeadas;
    // Drops pairs that were renamed back to their original name.
    for (auto r = FRenomeadas.cbegin(); r != FRenomeadas.cend(); ++r)
        if (r.key() != r.value())
            renomeadas.insert(r.key(), r.value());
    return renomeadas;
}

void TDialogoVariaveis::Apaga()
{
    QTreeWidgetItem* item = Arvore->currentItem();
    if (!item)
        return;
    // A variable is removed alone; a category takes all its variables and its empty entry with it.
    if (item->parent()) {
        FVariaveis.removeAt(VariavelSelecionada());
    } else {
        const QString categoria = item->text(0);
        FVariaveis.removeIf([&](const TDeclaracaoVariavel& v) { return v.Categoria == categoria; });
        FCategoriasVazias.removeAll(categoria);
    }
    // The tree is rebuilt with nothing selected.
    Lista(QString());
}

// ---- data ----

TDialogoDados::TDialogoDados(const QList<TDeclaracaoVariavel>& variaveis, QWidget* parent)
    : QDialog(parent), FVariaveis(variaveis)
{
    setWindowTitle(QStringLiteral("Data"));
    auto* explicacao = new QLabel(QStringLiteral("Variáveis que o programa preenche no relatório de um balanceamento. "
                                                 "As marcadas ficam no modelo e aparecem na árvore de dados."));
    explicacao->setWordWrap(true);
    Arvore = new QTreeWidget;
    Arvore->setHeaderHidden(true);
    QTreeWidgetItem* categoria = nullptr;
    // In the program's variable list, an entry whose name starts with a space is a category
    // header.
    const TVariaveisRelatorio programa = VariaveisDoPrograma();
    for (const TVariavelRelatorio& item : programa.Itens()) {
        // A header's trimmed text opens a new top-level node, and the entries after it go under
        // that node.
        if (item.Nome.startsWith(u' ')) {
            categoria = new QTreeWidgetItem(Arvore, {item.Nome.trimmed()});
            continue;
        }
        // Entries before the first header go at the top level.
        auto* v = new QTreeWidgetItem(categoria ? categoria : Arvore->invisibleRootItem(), {item.Nome});
        // A variable already in the template is shown checked and disabled, so it can be neither
        // unchecked nor added a second time.
        const bool declarada = std::any_of(variaveis.cbegin(), variaveis.cend(),
                                           [&](const TDeclaracaoVariavel& d) { return d.Nome == item.Nome; });
        v->setCheckState(0, declarada ? Qt::Checked : Qt::Unchecked);
        if (declarada)
            v->setFlags(v->flags() & ~Qt::ItemIsEnabled);
    }
    Arvore->expandAll();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explicacao);
    layout->addWidget(Arvore);
    layout->addWidget(BotoesOkCancelar(this));
    resize(420, 520);
}

QList<TDeclaracaoVariavel> TDialogoDados::Resultado() const
{
    // Keeps every existing declaration and appends each one newly checked here.
    QList<TDeclaracaoVariavel> resultado = FVariaveis;
    for (int c = 0; c < Arvore->topLevelItemCount(); ++c) {
        QTreeWidgetItem* categoria = Arvore->topLevelItem(c);
        for (int i = 0; i < categoria->childCount(); ++i) {
            QTreeWidgetItem* v = categoria->child(i);
            // Checked and still enabled means it was checked in this dialog; such an entry is
            // appended under its header's name with a quoted blank value.
            if (v->checkState(0) == Qt::Checked && (v->flags() & Qt::ItemIsEnabled))
                resultado.append({categoria->text(0), v->text(0), QStringLiteral("' '")});
        }
    }
    return resultado;
}

// ---- find and replace ----

TDialogoBusca::TDialogoBusca(TDocumentoDesigner& documento, QWidget* parent)
    : QDialog(parent), FDocumento(documento)
{
    setWindowTitle(QStringLiteral("Find"));
    Texto = new QLineEdit;
    Troca = new QLineEdit;
    Maiusculas = new QCheckBox(QStringLiteral("Diferenciar maiúsculas e minúsculas"));
    PalavraInteira = new QCheckBox(QStringLiteral("Somente palavras inteiras"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Procurar:"), Texto);
    // The label is kept so MostraSubstituir can hide the whole replace row.
    FLinhaTroca = new QLabel(QStringLiteral("Substituir por:"));
    form->addRow(FLinhaTroca, Troca);
    form->addRow(Maiusculas);
    form->addRow(PalavraInteira);
    auto* botoes = new QHBoxLayout;
    QPushButton* proxima = Botao(QStringLiteral("Find Next"), this);
    QPushButton* substituir = Botao(QStringLiteral("Replace"), this);
    QPushButton* tudo = Botao(QStringLiteral("Replace All"), this);
    QPushButton* fechar = Botao(QStringLiteral("Fechar"), this);
    // These object names must match the ones MostraSubstituir looks up with findChild.
    proxima->setObjectName(QStringLiteral("FindNext"));
    substituir->setObjectName(QStringLiteral("Replace"));
    tudo->setObjectName(QStringLiteral("ReplaceAll"));
    for (QPushButton* b : {proxima, substituir, tudo, fechar})
        botoes->addWidget(b);
    connect(proxima, &QPushButton::clicked, this, &TDialogoBusca::ProcuraProxima);
    connect(substituir, &QPushButton::clicked, this, &TDialogoBusca::Substitui);
    connect(tudo, &QPushButton::clicked, this, &TDialogoBusca::SubstituiTudo);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botoes);
    // The dialog starts in find mode.
    MostraSubstituir(false);
}

void TDialogoBusca::MostraSubstituir(bool substituir)
{
    // One dialog serves both modes; only the title and the replace controls change.
    setWindowTitle(substituir ? QStringLiteral("Replace") : QStringLiteral("Find"));
    FLinhaTroca->setVisible(substituir);
    Troca->setVisible(substituir);
    findChild<QPushButton*>(QStringLiteral("Replace"))->setVisible(substituir);
    findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->setVisible(substituir);
}

TOpcoesBusca TDialogoBusca::Opcoes() const
{
    return {Maiusculas->isChecked(), PalavraInteira->isChecked()};
}

void TDialogoBusca::NaoAchou()
{
    Dialogos().MessageBox(this, windowTitle(), QStringLiteral("O texto \"%1\" não foi encontrado.").arg(Texto->text()),
                          TIconeMensagem::Informacao, TBotaoMensagem::Ok);
}

void TDialogoBusca::ProcuraProxima()
{
    // Empty search text does nothing; a false return from Procura means no match, and that is
    // reported.
    if (!Texto->text().isEmpty() && !FDocumento.Procura(Texto->text(), Opcoes()))
        NaoAchou();
}

void TDialogoBusca::Substitui()
{
    if (!Texto->text().isEmpty() && !FDocumento.Substitui(Texto->text(), Troca->text(), Opcoes()))
        NaoAchou();
}

void TDialogoBusca::SubstituiTudo()
{
    if (Texto->text().isEmpty())
        return;
    // The count decides between the not-found message and a summary of how many occurrences were
    // replaced.
    const int n = FDocumento.SubstituiTudo(Texto->text(), Troca->text(), Opcoes());
    if (n == 0)
        NaoAchou();
    else
        Dialogos().MessageBox(this, windowTitle(), QStringLiteral("%1 ocorrência(s) substituída(s).").arg(n),
                              TIconeMensagem::Informacao, TBotaoMensagem::Ok);
}

// ---- memo editor ----

TEditorMemo::TEditorMemo(TDocumentoDesigner& documento, const QString& memo, QWidget* parent)
    : QDialog(parent), FDocumento(documento), FMemo(memo)
{
    setWindowTitle(QStringLiteral("Memo - %1").arg(memo));
    // Qt deletes the editor once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    Texto = new QPlainTextEdit;
    // Objeto is reached through a const_cast on the model; a memo name with no object leaves the
    // text empty.
    if (const TObjetoRelatorio* o = const_cast<TModeloRelatorio&>(documento.Modelo()).Objeto(memo))
        Texto->setPlainText(o->Texto);
    Variaveis = new QListWidget;
    // Lists the template's variables so they can be inserted into the text.
    for (const TDeclaracaoVariavel& v : documento.Modelo().Variaveis)
        Variaveis->addItem(v.Nome);
    Variaveis->setToolTip(QStringLiteral("Clique duas vezes para inserir a variável no texto"));
    connect(Variaveis, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { InsereVariavel(item->text()); });
    auto* centro = new QHBoxLayout;
    centro->addWidget(Texto, 2);
    centro->addWidget(Variaveis, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(centro);
    layout->addWidget(BotoesOkCancelar(this));
    resize(600, 360);
}

void TEditorMemo::InsereVariavel(const QString& nome)
{
    // Inserted at the cursor in the bracketed [Nome] form.
    Texto->insertPlainText(QLatin1Char('[') + nome + QLatin1Char(']'));
    // Focus returns to the text so typing can continue there.
    Texto->setFocus();
}

void TEditorMemo::accept()
{
    // Copies the object, replaces only its text and commits it through AlteraObjeto; if the memo
    // no longer exists nothing is written, yet the dialog still accepts.
    if (const TObjetoRelatorio* o = const_cast<TModeloRelatorio&>(FDocumento.Modelo()).Objeto(FMemo)) {
        TObjetoRelatorio novo = *o;
        novo.Texto = Texto->toPlainText();
        FDocumento.AlteraObjeto(FMemo, novo);
    }
    QDialog::accept();
}

// ---- new ----

TDialogoNovo::TDialogoNovo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New"));
    Lista = new QListWidget;
    Lista->addItems({QStringLiteral("Relatório em branco"), QStringLiteral("Página")});
    auto* dialogo = new QListWidgetItem(QStringLiteral("Diálogo"), Lista);
    // The entry is shown with its tooltip but is neither selectable nor enabled.
    dialogo->setFlags(Qt::NoItemFlags);
    dialogo->setToolTip(QStringLiteral("Os modelos de relatório do VX520 não têm páginas de diálogo."));
    // The blank report is the default choice.
    Lista->setCurrentRow(0);
    connect(Lista, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lista);
    layout->addWidget(BotoesOkCancelar(this));
}

TDialogoNovo::TEscolha TDialogoNovo::Escolha() const
{
    // Row 1 is a page; any other row, or none, gives a report.
    return Lista->currentRow() == 1 ? TEscolha::nePagina : TEscolha::neRelatorio;
}
