/*
 * Edits a copy of the template's variables, shown as a tree of categories that hold variables.
 * Each variable item stores its index in FVariaveis under Qt::UserRole, and each category stores
 * -1. Because of this, every action that adds, removes or renames entries ends by calling Lista,
 * which rebuilds the tree so those indices stay correct. Categories with no variables exist only
 * in FCategoriasVazias. FRenomeadas follows renames of the names the template started with, so
 * Renomeadas can report them.
 */
#include "DialogoVariaveis.h"

#include "ComumDialogos.h"
#include "Dialogos.h"
#include "ExemploVariaveis.h"
#include "Variaveis.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TDialogoVariaveis::TDialogoVariaveis(const QList<TDeclaracaoVariavel>& variaveis, QWidget* parent)
    : QDialog(parent), FVariaveis(variaveis)
{
    setWindowTitle(QStringLiteral("Variáveis"));
    // The starting names let a later rename tell a template variable apart from one added in this
    // dialog.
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
    // The value box is reloaded whenever the selection moves; when a category or nothing is
    // selected, it is emptied and disabled.
    connect(Arvore, &QTreeWidget::currentItemChanged, this, [this] {
        const int i = VariavelSelecionada();
        Valor->setEnabled(i >= 0);
        Valor->setText(i >= 0 ? FVariaveis[i].Valor : QString());
    });
    // textEdited fires only for user typing, not for the setText above, so loading a variable
    // never writes it back. The value changes in place and no index moves, so no rebuild is
    // needed.
    connect(Valor, &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (const int i = VariavelSelecionada(); i >= 0)
            FVariaveis[i].Valor = texto;
    });
    Lista(QString());
}

void TDialogoVariaveis::Lista(const QString& selecionar)
{
    Arvore->clear();
    // Categories appear in the order they first occur among the variables, followed by empty ones
    // not yet listed; the contains checks keep a name that was added twice from making two nodes.
    QStringList categorias;
    for (const TDeclaracaoVariavel& v : FVariaveis)
        if (!categorias.contains(v.Categoria))
            categorias << v.Categoria;
    for (const QString& c : FCategoriasVazias)
        if (!categorias.contains(c))
            categorias << c;
    // selecionar may name a category or a variable. A later match replaces an earlier one, and
    // with no match the tree is left with no current item.
    QTreeWidgetItem* escolhido = nullptr;
    for (const QString& c : categorias) {
        auto* categoria = new QTreeWidgetItem(Arvore, {c});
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
    // For a variable, the category is its parent's text.
    return item->parent() ? item->parent()->text(0) : item->text(0);
}

int TDialogoVariaveis::VariavelSelecionada() const
{
    QTreeWidgetItem* item = Arvore->currentItem();
    // Top-level items are categories, so only a child item yields an index.
    return item && item->parent() ? item->data(0, Qt::UserRole).toInt() : -1;
}

bool TDialogoVariaveis::AceitaNome(const QString& nome, const QString& categoria, int propria)
{
    const auto recusa = [this](const QString& texto) {
        Dialogos().MessageBox(this, QStringLiteral("Variáveis"), texto, TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        return false;
    };
    // MotivoNomeRecusado returns a reason, which is empty when the name is allowed.
    if (const QString motivo = MotivoNomeRecusado(nome); !motivo.isEmpty())
        return recusa(QStringLiteral("O nome \"%1\" não pode ser usado: %2.").arg(nome, motivo));
    for (int i = 0; i < FVariaveis.size(); ++i) {
        // Skipping the entry being renamed lets a rename change only the case, for example Peso to
        // PESO inside Dados Adicionais.
        if (i == propria)
            continue;
        // The exact check covers all categories, so the same name is refused even in a different
        // category.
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
        Dialogos().InputBox(this, QStringLiteral("Variáveis"), QStringLiteral("Nome da categoria:"), QString());
    // Cancelling gives no value, which becomes an empty string and ends the action.
    const QString nome = LimpaNomeVariavel(resposta.value_or(QString()));
    if (nome.isEmpty())
        return;
    // A name that is already a category is still appended, but Lista shows it only once.
    FCategoriasVazias << nome;
    Lista(nome);
}

void TDialogoVariaveis::NovaVariavel()
{
    const QString categoria = CategoriaSelecionada();
    if (categoria.isEmpty()) {
        Dialogos().MessageBox(this, QStringLiteral("Variáveis"), QStringLiteral("Escolha antes a categoria da nova variável."),
                              TIconeMensagem::Informacao, TBotaoMensagem::Ok);
        return;
    }
    const std::optional<QString> resposta =
        Dialogos().InputBox(this, QStringLiteral("Variáveis"), QStringLiteral("Nome da variável:"), QString());
    const QString nome = LimpaNomeVariavel(resposta.value_or(QString()));
    if (nome.isEmpty() || !AceitaNome(nome, categoria, -1))
        return;
    // After the category's last variable, so the category stays together.
    qsizetype posicao = FVariaveis.size();
    // Example: with [A:x, B:y, A:z], a new variable in A gets position 3, right after z; for a
    // category with no variables, posicao stays at the end.
    for (qsizetype i = 0; i < FVariaveis.size(); ++i)
        if (FVariaveis[i].Categoria == categoria)
            posicao = i + 1;
    // A new variable starts with a quoted blank text as its value.
    FVariaveis.insert(posicao, {categoria, nome, QStringLiteral("' '")});
    // The category now holds a variable, so it no longer needs its empty entry.
    FCategoriasVazias.removeAll(categoria);
    Lista(nome);
}

bool TDialogoVariaveis::RecusaDoPrograma(QTreeWidgetItem* item, const QString& acao)
{
    // The report window fills these by name: renamed or deleted here, a memo showing one would
    // print "[Nome]" as written.
    static const TVariaveisRelatorio programa = VariaveisDoPrograma();
    QStringList nomes;
    // A variable checks only itself; a category checks every child, so one program variable inside
    // keeps the whole category.
    if (item->parent()) {
        nomes << item->text(0);
    } else {
        for (int i = 0; i < item->childCount(); ++i)
            nomes << item->child(i)->text(0);
    }
    for (const QString& nome : nomes) {
        if (!programa.Existe(nome))
            continue;
        Dialogos().MessageBox(this, QStringLiteral("Variáveis"),
                              QStringLiteral("A variável \"%1\" é preenchida pelo programa e não pode ser %2. "
                                             "Para tirá-la do modelo, desmarque-a em \"Data...\".").arg(nome, acao),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        return true;
    }
    return false;
}

void TDialogoVariaveis::Renomeia()
{
    QTreeWidgetItem* item = Arvore->currentItem();
    // Only a variable is checked against the program's list; a category is renamed even when it
    // holds one.
    if (!item || (item->parent() && RecusaDoPrograma(item, QStringLiteral("renomeada"))))
        return;
    const QString antigo = item->text(0);
    const std::optional<QString> resposta =
        Dialogos().InputBox(this, QStringLiteral("Variáveis"), QStringLiteral("Novo nome:"), antigo);
    const QString novo = LimpaNomeVariavel(resposta.value_or(QString()));
    if (novo.isEmpty() || novo == antigo)
        return;
    if (item->parent()) {
        const int i = VariavelSelecionada();
        if (!AceitaNome(novo, FVariaveis[i].Categoria, i))
            return;
        FVariaveis[i].Nome = novo;
        // Finds the original name now shown as antigo, or antigo itself. For example, renaming
        // original A to B stores A→B; renaming B to C then finds A and stores A→C. A variable
        // added here is not in FOriginais and is never recorded.
        const QString original = FRenomeadas.key(antigo, antigo);
        if (FOriginais.contains(original))
            FRenomeadas.insert(original, novo);
    } else {
        for (TDeclaracaoVariavel& v : FVariaveis)
            if (v.Categoria == antigo)
                v.Categoria = novo;
        // The anchored, escaped pattern replaces only entries equal to the old name, so renaming A
        // leaves AB alone.
        FCategoriasVazias.replaceInStrings(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(antigo))), novo);
    }
    Lista(novo);
}

QMap<QString, QString> TDialogoVariaveis::Renomeadas() const
{
    QMap<QString, QString> renomeadas;
    for (auto r = FRenomeadas.cbegin(); r != FRenomeadas.cend(); ++r)
        if (r.key() != r.value())
            renomeadas.insert(r.key(), r.value());
    return renomeadas;
}

void TDialogoVariaveis::Apaga()
{
    QTreeWidgetItem* item = Arvore->currentItem();
    if (!item || RecusaDoPrograma(item, QStringLiteral("apagada")))
        return;
    if (item->parent()) {
        // Removing an entry shifts the indices after it; the rebuild below renumbers the items.
        FVariaveis.removeAt(VariavelSelecionada());
    } else {
        const QString categoria = item->text(0);
        FVariaveis.removeIf([&](const TDeclaracaoVariavel& v) { return v.Categoria == categoria; });
        FCategoriasVazias.removeAll(categoria);
    }
    Lista(QString());
}
