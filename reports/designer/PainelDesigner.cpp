/*
 * Builds three panels over one shared TDocumentoDesigner: a property inspector for the selection,
 * a draggable tree of the model's declared variables, and a tree of pages and objects that mirrors
 * and drives the selection. Each panel listens to document signals and calls Agenda, which queues
 * a single Atualiza that rebuilds the panel from scratch, however many signals arrive in one turn
 * of the event loop. The inspector's rows come from a static table of TPropriedade entries, each
 * with read and write lambdas. An edit flows from a cell widget to Aplica, which writes the value
 * into copies of the selected objects and submits the changed ones through AlteraObjeto.
 */
#include "PainelDesigner.h"

#include "DocumentoDesigner.h"
#include "ExemploVariaveis.h"
#include "Preparacao.h"
#include "Toque.h"
#include "Transferencia.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// This chooses the widget Atualiza builds for a row. epCor requires a colour, while epCorOpcional
// also accepts an empty field, meaning no colour.
enum class TEditorPropriedade { epTexto, epMilimetros, epInteiro, epBooleano, epEscolha, epCor, epCorOpcional, epVariavel, epFonte };

// One row of the inspector: which kinds have it, how it is edited, how it is read and written.
struct TPropriedade
{
    QString Rotulo;
    QList<TTipoObjeto> Tipos;        // empty: every kind
    TEditorPropriedade Editor;
    // Le reads the value shown in the editor from an object. Escreve writes an edited value onto
    // an object; Aplica only ever passes it a copy.
    std::function<QVariant(const TObjetoRelatorio&)> Le;
    std::function<void(TObjetoRelatorio&, const QVariant&)> Escreve;
    // Minimo and Maximo are used only for epInteiro rows, as the spin box range.
    int Minimo = 0;
    int Maximo = 0;
    QStringList Escolhas = {};       // epEscolha: the index is the value
};

using TT = TTipoObjeto;

// This gives uppercase #RRGGBB, or an empty string for an invalid colour. The empty string is how
// an unset fill reaches the field.
QString Cor(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb).toUpper() : QString(); }

// The list is built once, as a function-local static, so a row's index stays valid. The editors'
// lambdas and Aplica identify a property only by that index. Geometry is stored in 0.1 mm units:
// reads divide by 10, and writes multiply and round, so 12.34 mm becomes 123. moveLeft and moveTop
// keep the size, while setWidth and setHeight keep the left and top. Every style write also clears
// NomeEstilo.
const QList<TPropriedade>& Propriedades()
{
    static const QList<TPropriedade> lista = {
        {QStringLiteral("Nome"), {}, TEditorPropriedade::epTexto,
         [](const TObjetoRelatorio& o) { return QVariant(o.Nome); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Nome = v.toString().trimmed(); }},
        {QStringLiteral("Esquerda (mm)"), {}, TEditorPropriedade::epMilimetros,
         [](const TObjetoRelatorio& o) { return QVariant(o.Geometria.x() / 10.0); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Geometria.moveLeft(qRound(v.toDouble() * 10)); }},
        {QStringLiteral("Topo (mm)"), {}, TEditorPropriedade::epMilimetros,
         [](const TObjetoRelatorio& o) { return QVariant(o.Geometria.y() / 10.0); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Geometria.moveTop(qRound(v.toDouble() * 10)); }},
        {QStringLiteral("Largura (mm)"), {}, TEditorPropriedade::epMilimetros,
         [](const TObjetoRelatorio& o) { return QVariant(o.Geometria.width() / 10.0); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Geometria.setWidth(qRound(v.toDouble() * 10)); }},
        {QStringLiteral("Altura (mm)"), {}, TEditorPropriedade::epMilimetros,
         [](const TObjetoRelatorio& o) { return QVariant(o.Geometria.height() / 10.0); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Geometria.setHeight(qRound(v.toDouble() * 10)); }},
        {QStringLiteral("Texto"), {TT::otMemo}, TEditorPropriedade::epTexto,
         [](const TObjetoRelatorio& o) { return QVariant(o.Texto); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Texto = v.toString(); }},
        {QStringLiteral("Fonte"), {TT::otMemo}, TEditorPropriedade::epFonte,
         [](const TObjetoRelatorio& o) { return QVariant(o.Estilo.Fonte); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Estilo.Fonte = v.toString(); o.NomeEstilo.clear(); }},
        {QStringLiteral("Tamanho da fonte"), {TT::otMemo}, TEditorPropriedade::epInteiro,
         [](const TObjetoRelatorio& o) { return QVariant(o.Estilo.TamanhoFonte); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Estilo.TamanhoFonte = v.toInt(); o.NomeEstilo.clear(); }, 1, 500},
        {QStringLiteral("Negrito"), {TT::otMemo}, TEditorPropriedade::epBooleano,
         [](const TObjetoRelatorio& o) { return QVariant(o.Estilo.Negrito); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Estilo.Negrito = v.toBool(); o.NomeEstilo.clear(); }},
        {QStringLiteral("Itálico"), {TT::otMemo}, TEditorPropriedade::epBooleano,
         [](const TObjetoRelatorio& o) { return QVariant(o.Estilo.Italico); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Estilo.Italico = v.toBool(); o.NomeEstilo.clear(); }},
        {QStringLiteral("Cor do texto"), {TT::otMemo}, TEditorPropriedade::epCor,
         [](const TObjetoRelatorio& o) { return QVariant(Cor(o.Estilo.CorTexto)); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Estilo.CorTexto = QColor(v.toString()); o.NomeEstilo.clear(); }},
        {QStringLiteral("Alinhamento horizontal"), {TT::otMemo}, TEditorPropriedade::epEscolha,
         [](const TObjetoRelatorio& o) { return QVariant(int(o.Estilo.AlinhamentoH)); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Estilo.AlinhamentoH = TAlinhamentoH(v.toInt()); o.NomeEstilo.clear(); },
         0, 0, {QStringLiteral("Esquerda"), QStringLiteral("Centro"), QStringLiteral("Direita"), QStringLiteral("Justificado")}},
        {QStringLiteral("Alinhamento vertical"), {TT::otMemo}, TEditorPropriedade::epEscolha,
         [](const TObjetoRelatorio& o) { return QVariant(int(o.Estilo.AlinhamentoV)); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Estilo.AlinhamentoV = TAlinhamentoV(v.toInt()); o.NomeEstilo.clear(); },
         0, 0, {QStringLiteral("Topo"), QStringLiteral("Centro"), QStringLiteral("Base")}},
        {QStringLiteral("Quebra de linha"), {TT::otMemo}, TEditorPropriedade::epBooleano,
         [](const TObjetoRelatorio& o) { return QVariant(o.Estilo.QuebraLinha); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Estilo.QuebraLinha = v.toBool(); o.NomeEstilo.clear(); }},
        {QStringLiteral("Moldura"), {TT::otMemo, TT::otRetangulo}, TEditorPropriedade::epBooleano,
         [](const TObjetoRelatorio& o) { return QVariant(o.Moldura.Visivel); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Moldura.Visivel = v.toBool(); }},
        {QStringLiteral("Espessura (0,1 mm)"), {TT::otMemo, TT::otRetangulo, TT::otLinha}, TEditorPropriedade::epInteiro,
         [](const TObjetoRelatorio& o) { return QVariant(o.Moldura.Largura); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Moldura.Largura = v.toInt(); }, 0, 500},
        {QStringLiteral("Cor da moldura"), {TT::otMemo, TT::otRetangulo, TT::otLinha}, TEditorPropriedade::epCor,
         [](const TObjetoRelatorio& o) { return QVariant(Cor(o.Moldura.Cor)); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Moldura.Cor = QColor(v.toString()); }},
        {QStringLiteral("Preenchimento"), {TT::otMemo, TT::otRetangulo}, TEditorPropriedade::epCorOpcional,
         [](const TObjetoRelatorio& o) { return QVariant(Cor(o.Preenchimento)); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Preenchimento = v.toString().isEmpty() ? QColor() : QColor(v.toString()); }},
        {QStringLiteral("Arquivo da figura"), {TT::otFigura}, TEditorPropriedade::epTexto,
         [](const TObjetoRelatorio& o) { return QVariant(o.ArquivoFigura); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.ArquivoFigura = v.toString(); }},
        {QStringLiteral("Ajuste"), {TT::otFigura}, TEditorPropriedade::epEscolha,
         [](const TObjetoRelatorio& o) { return QVariant(int(o.Ajuste)); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.Ajuste = TAjusteFigura(v.toInt()); },
         0, 0, {QStringLiteral("Tamanho da figura"), QStringLiteral("Esticado, proporcional")}},
        {QStringLiteral("Plano"), {TT::otGraficoPolar}, TEditorPropriedade::epInteiro,
         [](const TObjetoRelatorio& o) { return QVariant(o.Plano); },
         [](TObjetoRelatorio& o, const QVariant& v) {
             // The chart's per-plane variables follow the plane, so what is shown is what prints.
             o.Plano = v.toInt();
             // This loops over pointers to the four variable fields, so each name is passed
             // through VariavelNoPlano with the new plane. The plane itself is limited to 1..2 by
             // the range that follows.
             for (QString* nome : {&o.VarAnguloInicial, &o.VarPesoInicial, &o.VarAnguloFinal, &o.VarPesoFinal})
                 *nome = VariavelNoPlano(*nome, o.Plano);
         }, 1, 2},
        {QStringLiteral("Ângulo inicial"), {TT::otGraficoPolar}, TEditorPropriedade::epVariavel,
         [](const TObjetoRelatorio& o) { return QVariant(o.VarAnguloInicial); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.VarAnguloInicial = v.toString(); }},
        {QStringLiteral("Peso inicial"), {TT::otGraficoPolar}, TEditorPropriedade::epVariavel,
         [](const TObjetoRelatorio& o) { return QVariant(o.VarPesoInicial); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.VarPesoInicial = v.toString(); }},
        {QStringLiteral("Ângulo final"), {TT::otGraficoPolar}, TEditorPropriedade::epVariavel,
         [](const TObjetoRelatorio& o) { return QVariant(o.VarAnguloFinal); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.VarAnguloFinal = v.toString(); }},
        {QStringLiteral("Peso final"), {TT::otGraficoPolar}, TEditorPropriedade::epVariavel,
         [](const TObjetoRelatorio& o) { return QVariant(o.VarPesoFinal); },
         [](TObjetoRelatorio& o, const QVariant& v) { o.VarPesoFinal = v.toString(); }},
    };
    return lista;
}

// The inspector's column is too narrow for a value beside two finger-sized arrows: its numbers are
// typed (the field is a full row tall), and the toolbars and dialogs keep their arrows.
void NumeroDigitado(QAbstractSpinBox* caixa)
{
    // Without arrow buttons the whole cell is text. The small right padding keeps the digits off
    // the cell edge.
    caixa->setButtonSymbols(QAbstractSpinBox::NoButtons);
    caixa->setStyleSheet(QStringLiteral("QAbstractSpinBox { padding-right: 2px; }"));
}

// A row with an empty Tipos list applies to every kind; otherwise only the listed kinds have it.
bool Tem(const TPropriedade& p, TTipoObjeto tipo)
{
    return p.Tipos.isEmpty() || p.Tipos.contains(tipo);
}

// The lookup is by name on the current page only, so it returns null for a name not there. The
// pointer points into the page's object list, so it should be used before the model is next
// changed.
const TObjetoRelatorio* ObjetoNaPagina(const TDocumentoDesigner& d, const QString& nome)
{
    const int i = d.IndiceNaPagina(nome);
    return i >= 0 ? &d.Pagina().Objetos[i] : nullptr;
}

} // namespace

// ---- object inspector ----

TInspetorObjetos::TInspetorObjetos(TDocumentoDesigner& documento, QWidget* parent)
    : QTableWidget(0, 2, parent), FDocumento(documento)
{
    // Column 0 holds the labels as items; column 1 holds a live editor widget per row.
    setHorizontalHeaderLabels({QStringLiteral("Propriedade"), QStringLiteral("Valor")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(AlturaToque + 1);   // the grid line takes one
    // Items are never edited in place. All editing happens through the cell widgets, and the table
    // has no selection of its own.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    connect(&FDocumento, &TDocumentoDesigner::SelecaoAlterada, this, &TInspetorObjetos::Agenda);
    connect(&FDocumento, &TDocumentoDesigner::ModeloAlterado, this, &TInspetorObjetos::Agenda);
    Atualiza();
}

// FAgendado makes repeated signals collapse into one rebuild. The queued call runs after the
// current slot returns. That matters because Atualiza deletes every cell widget, including the
// editor whose signal led to Aplica and then to ModeloAlterado.
void TInspetorObjetos::Agenda()
{
    if (FAgendado)
        return;
    FAgendado = true;
    QMetaObject::invokeMethod(this, &TInspetorObjetos::Atualiza, Qt::QueuedConnection);
}

// This finds the row by its label text in column 0 and returns null when no row has it. For colour
// rows the cell holds a container, so the line edit stored in its "editor" property is returned
// instead.
QWidget* TInspetorObjetos::Editor(const QString& rotulo) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (item(r, 0) && item(r, 0)->text() == rotulo) {
            // A colour's field sits beside its picker button.
            QWidget* w = cellWidget(r, 1);
            if (QWidget* campo = w ? w->property("editor").value<QWidget*>() : nullptr)
                return campo;
            return w;
        }
    return nullptr;
}

void TInspetorObjetos::Atualiza()
{
    FAgendado = false;
    // Clearing the rows deletes the old items and cell widgets before the new ones are built.
    setRowCount(0);
    const QStringList selecao = FDocumento.Selecao();
    // The table stays empty when nothing is selected, or when the first selected name is not on
    // the current page.
    const TObjetoRelatorio* primeiro = selecao.isEmpty() ? nullptr : ObjetoNaPagina(FDocumento, selecao.first());
    if (!primeiro)
        return;
    if (selecao.size() > 1) {
        // Several selected: the values are the first one's, and a change goes to all of them.
        insertRow(0);
        setItem(0, 0, new QTableWidgetItem(QStringLiteral("Mostrando")));
        auto* qual = new QTableWidgetItem(QStringLiteral("%1 (1º de %2 selecionados)").arg(primeiro->Nome).arg(selecao.size()));
        qual->setToolTip(QStringLiteral("Os valores são os de %1; um valor alterado vale para todos os selecionados.")
                             .arg(primeiro->Nome));
        setItem(0, 1, qual);
    }
    const QList<TPropriedade>& props = Propriedades();
    for (int i = 0; i < props.size(); ++i) {
        const TPropriedade& p = props[i];
        // Rows are filtered by the first object's kind alone. The Nome row is left out whenever
        // more than one object is selected.
        if (!Tem(p, primeiro->Tipo) || (p.Rotulo == QLatin1String("Nome") && selecao.size() > 1))
            continue;
        const int linha = rowCount();
        insertRow(linha);
        setItem(linha, 0, new QTableWidgetItem(p.Rotulo));
        const QVariant valor = p.Le(*primeiro);
        QWidget* editor = nullptr;
        switch (p.Editor) {
        case TEditorPropriedade::epTexto:
        case TEditorPropriedade::epCor:
        case TEditorPropriedade::epCorOpcional: {
            // Plain text and both colour kinds share a line edit. The colour kinds are then
            // wrapped together with a picker button.
            auto* e = new QLineEdit(valor.toString());
            e->setCursorPosition(0);
            // A text of several lines is edited in the memo editor ("Edit"), not on one line here.
            e->setReadOnly(valor.toString().contains(u'\n'));
            // Qt says "editing finished" on every focus loss: only a changed value is applied, or
            // tapping through the field would copy the first object's value to the whole selection.
            connect(e, &QLineEdit::editingFinished, this, [this, e, i, p, inicial = valor.toString()] {
                if (e->text() == inicial)
                    return;
                const QString texto = e->text().trimmed();
                // For the colour kinds, a non-empty text that QColor cannot parse is refused.
                // Agenda then rebuilds the row with the stored value.
                if (p.Editor != TEditorPropriedade::epTexto && !texto.isEmpty() && !QColor(texto).isValid()) {
                    Agenda();   // not a colour: the old value comes back
                    return;
                }
                // A required colour cannot be cleared. An optional one passes the empty text
                // through, and its Escreve turns that into QColor(), meaning no fill.
                if (p.Editor == TEditorPropriedade::epCor && texto.isEmpty()) {
                    Agenda();
                    return;
                }
                // Text rows get the text untrimmed (the Nome writer trims for itself); colour rows
                // get the trimmed text.
                Aplica(i, p.Editor == TEditorPropriedade::epTexto ? e->text() : texto);
            });
            editor = e;
            if (p.Editor != TEditorPropriedade::epTexto) {
                // A colour is typed (#RRGGBB, a name) or picked.
                auto* caixa = new QWidget;
                auto* linha = new QHBoxLayout(caixa);
                linha->setContentsMargins(0, 0, 0, 0);
                linha->setSpacing(2);
                linha->addWidget(e, 1);
                auto* escolher = new QToolButton(caixa);
                escolher->setObjectName(QStringLiteral("EscolherCor"));
                escolher->setText(QStringLiteral("…"));
                escolher->setToolTip(QStringLiteral("Escolher a cor"));
                escolher->setFixedSize(AlturaToque, AlturaToque);
                // The swatch on the button shows the current colour and is drawn only when the
                // field holds a valid one.
                const QColor atual(valor.toString());
                if (atual.isValid()) {
                    QPixmap amostra(16, 16);
                    amostra.fill(atual);
                    escolher->setIcon(QIcon(amostra));
                }
                linha->addWidget(escolher);
                // The dialog opens on the current colour, or on black when there is none.
                // Cancelling returns an invalid colour, so nothing is applied.
                connect(escolher, &QToolButton::clicked, this, [this, i, atual] {
                    const QColor cor = QColorDialog::getColor(atual.isValid() ? atual : QColor(Qt::black), this,
                                                              QStringLiteral("Cor"));
                    if (cor.isValid())
                        Aplica(i, cor.name(QColor::HexRgb).toUpper());
                });
                // The line edit is stored on the container so that Editor() can return the field
                // itself rather than the wrapper.
                caixa->setProperty("editor", QVariant::fromValue<QWidget*>(e));
                e->setObjectName(p.Rotulo);
                editor = caixa;
            }
            break;
        }
        case TEditorPropriedade::epFonte: {
            // activated is emitted only on a user choice, not by setCurrentFont. The family
            // comparison then skips re-choosing the same font.
            auto* e = new QFontComboBox;
            e->setCurrentFont(QFont(valor.toString()));
            ListaParaToque(e);
            connect(e, &QFontComboBox::activated, this, [this, e, i, inicial = valor.toString()] {
                if (e->currentFont().family() != inicial)
                    Aplica(i, e->currentFont().family());
            });
            editor = e;
            break;
        }
        case TEditorPropriedade::epMilimetros: {
            auto* e = new QDoubleSpinBox;
            NumeroDigitado(e);
            // The range is ±5000 mm with one decimal, which is exactly the 0.1 mm layout unit.
            e->setRange(-5000, 5000);
            e->setDecimals(1);
            e->setValue(valor.toDouble());
            // inicial is read after setValue, so it is the value as clamped to the range. Merely
            // leaving the field therefore never applies anything.
            connect(e, &QDoubleSpinBox::editingFinished, this, [this, e, i, inicial = e->value()] {
                if (e->value() != inicial)
                    Aplica(i, e->value());
            });
            editor = e;
            break;
        }
        case TEditorPropriedade::epInteiro: {
            auto* e = new QSpinBox;
            NumeroDigitado(e);
            // The range comes from the table row: 1..500 for font size, 0..500 for thickness, and
            // 1..2 for the plane.
            e->setRange(p.Minimo, p.Maximo);
            e->setValue(valor.toInt());
            connect(e, &QSpinBox::editingFinished, this, [this, e, i, inicial = e->value()] {
                if (e->value() != inicial)
                    Aplica(i, e->value());
            });
            editor = e;
            break;
        }
        case TEditorPropriedade::epBooleano: {
            auto* e = new QCheckBox;
            e->setChecked(valor.toBool());
            // The initial state is set before connecting, so building the row does not apply it.
            // Each later toggle applies at once.
            connect(e, &QCheckBox::toggled, this, [this, i](bool marcado) { Aplica(i, marcado); });
            editor = e;
            break;
        }
        case TEditorPropriedade::epVariavel: {
            // Chosen from the variables the report knows, so a typo cannot leave a chart empty.
            auto* e = new QComboBox;
            // The choices are the report's known variables. Names beginning with a space are left
            // out of the list.
            const TVariaveisRelatorio conhecidas = VariaveisDeExemplo(FDocumento.Modelo());
            for (const TVariavelRelatorio& v : conhecidas.Itens())
                if (!v.Nome.startsWith(u' '))
                    e->addItem(v.Nome, v.Nome);
            const QString atual = valor.toString();
            // A current name that the report does not know is kept as a red first entry, so the
            // field still shows what is stored. Re-choosing it writes the same name, which Aplica
            // finds unchanged and ignores.
            if (!atual.isEmpty() && !conhecidas.Existe(atual)) {
                e->insertItem(0, QStringLiteral("%1 (desconhecida)").arg(atual), atual);
                e->setItemData(0, QColor(Qt::red), Qt::ForegroundRole);
            }
            // findData returns -1 for an empty or missing name, so the first entry is shown.
            // Nothing is written until the user activates an entry.
            e->setCurrentIndex(std::max(0, e->findData(atual)));
            ListaParaToque(e);
            // The item data is applied, so a bare name is written and never the "(desconhecida)"
            // label.
            connect(e, &QComboBox::activated, this, [this, e, i](int indice) { Aplica(i, e->itemData(indice)); });
            editor = e;
            break;
        }
        case TEditorPropriedade::epEscolha: {
            auto* e = new QComboBox;
            e->addItems(p.Escolhas);
            // The combo index is the enum's integer value, matching the order of Escolhas.
            e->setCurrentIndex(valor.toInt());
            connect(e, &QComboBox::activated, this, [this, i](int indice) { Aplica(i, indice); });
            editor = e;
            break;
        }
        }
        editor->setObjectName(p.Rotulo);
        setCellWidget(linha, 1, editor);
    }
    // The names are short enough at this width; the values get the rest.
    setColumnWidth(0, std::min(sizeHintForColumn(0), 130));
}

// Each selected object is copied and written with Escreve. Objects missing from the page, or of a
// kind without the property, are skipped, and only copies that differ are kept. For example,
// setting "Fonte" with a memo and a line selected changes only the memo. All changes are collected
// before any AlteraObjeto call, which may signal the model. Several changes go into one macro, so
// a single undo reverts them all.
void TInspetorObjetos::Aplica(int propriedade, const QVariant& valor)
{
    const TPropriedade& p = Propriedades()[propriedade];
    QList<std::pair<QString, TObjetoRelatorio>> mudancas;
    for (const QString& nome : FDocumento.Selecao()) {
        const TObjetoRelatorio* o = ObjetoNaPagina(FDocumento, nome);
        if (!o || !Tem(p, o->Tipo))
            continue;
        TObjetoRelatorio novo = *o;
        p.Escreve(novo, valor);
        if (novo != *o)
            mudancas.append({nome, novo});
    }
    if (mudancas.isEmpty())
        return;
    bool recusado = false;
    if (mudancas.size() > 1)
        FDocumento.Pilha().beginMacro(QStringLiteral("alterar %1").arg(p.Rotulo.toLower()));
    for (const auto& [nome, novo] : mudancas)
        recusado |= !FDocumento.AlteraObjeto(nome, novo);
    if (mudancas.size() > 1)
        FDocumento.Pilha().endMacro();
    if (recusado)
        Agenda();   // a name taken: the field shows the name kept
}

// ---- data tree ----

TArvoreDados::TArvoreDados(TDocumentoDesigner& documento, QWidget* parent)
    : QTreeWidget(parent), FDocumento(documento)
{
    // The tree is a drag source only; drops onto it are not accepted.
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setUniformRowHeights(true);
    // Only model changes rebuild it, because the variable list does not depend on the selection.
    connect(&FDocumento, &TDocumentoDesigner::ModeloAlterado, this, &TArvoreDados::Agenda);
    // Only variable rows have a parent item. A double-click on a category row is ignored.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->parent())
            emit VariavelEscolhida(item->text(0));
    });
    Atualiza();
}

void TArvoreDados::Agenda()
{
    if (FAgendado)
        return;
    FAgendado = true;
    QMetaObject::invokeMethod(this, &TArvoreDados::Atualiza, Qt::QueuedConnection);
}

// Variables are grouped under one top-level row per Categoria, created the first time that
// category is seen. The map slot is taken by reference, so assigning it also records the new row.
// Category rows are only enabled, so they cannot be selected or dragged; the variable rows are
// draggable.
void TArvoreDados::Atualiza()
{
    FAgendado = false;
    clear();
    QMap<QString, QTreeWidgetItem*> categorias;
    for (const TDeclaracaoVariavel& v : FDocumento.Modelo().Variaveis) {
        QTreeWidgetItem*& categoria = categorias[v.Categoria];
        if (!categoria) {
            categoria = new QTreeWidgetItem(this, {v.Categoria.isEmpty() ? QStringLiteral("(sem categoria)") : v.Categoria});
            categoria->setFlags(Qt::ItemIsEnabled);
            categoria->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(categoria, {v.Nome});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        item->setToolTip(0, QStringLiteral("Arraste para a página, ou clique duas vezes para inserir no memo em edição"));
    }
    expandAll();
}

// This is a linear search over both levels that returns the first variable row with that text, or
// null.
QTreeWidgetItem* TArvoreDados::ItemDaVariavel(const QString& nome) const
{
    for (int c = 0; c < topLevelItemCount(); ++c)
        for (int i = 0; i < topLevelItem(c)->childCount(); ++i)
            if (topLevelItem(c)->child(i)->text(0) == nome)
                return topLevelItem(c)->child(i);
    return nullptr;
}

// Only the variable MIME type is offered for drags from this tree.
QStringList TArvoreDados::mimeTypes() const
{
    return {QString::fromLatin1(TipoMimeVariavel)};
}

// This packages the first variable row among the dragged items. It returns null when only category
// rows are in the list.
QMimeData* TArvoreDados::mimeData(const QList<QTreeWidgetItem*>& itens) const
{
    for (QTreeWidgetItem* item : itens)
        if (item && item->parent())
            return DadosArrastoVariavel(item->text(0));
    return nullptr;
}

// ---- report tree ----

TArvoreRelatorio::TArvoreRelatorio(TDocumentoDesigner& documento, QWidget* parent)
    : QTreeWidget(parent), FDocumento(documento)
{
    setHeaderHidden(true);
    // Several objects can be picked with the usual modifier keys; AoClicar turns that into the
    // document selection.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(&FDocumento, &TDocumentoDesigner::ModeloAlterado, this, &TArvoreRelatorio::Agenda);
    connect(&FDocumento, &TDocumentoDesigner::SelecaoAlterada, this, &TArvoreRelatorio::Agenda);
    connect(&FDocumento, &TDocumentoDesigner::PaginaAtualAlterada, this, &TArvoreRelatorio::Agenda);
    // Only user clicks drive the document, so the rows Atualiza selects while rebuilding do not
    // feed back into it.
    connect(this, &QTreeWidget::itemClicked, this, &TArvoreRelatorio::AoClicar);
    Atualiza();
}

void TArvoreRelatorio::Agenda()
{
    if (FAgendado)
        return;
    FAgendado = true;
    QMetaObject::invokeMethod(this, &TArvoreRelatorio::Atualiza, Qt::QueuedConnection);
}

void TArvoreRelatorio::Atualiza()
{
    FAgendado = false;
    // Signals are blocked while the tree is rebuilt and its selection restored.
    const QSignalBlocker bloqueio(this);
    clear();
    const TModeloRelatorio& m = FDocumento.Modelo();
    const QStringList selecao = FDocumento.Selecao();
    // An object naming a variable the report does not fill is marked: it would print "[Nome]" as
    // written, draw an empty chart, or never show.
    QHash<QString, QStringList> desconhecidas;
    // The unknown references are keyed by object name for the lookup on each object row below.
    for (const auto& [objeto, nomes] : ReferenciasDesconhecidas(m, VariaveisDeExemplo(m)))
        desconhecidas.insert(objeto, nomes);
    // The root carries no UserRole data, so AoClicar ignores clicks on it.
    auto* raiz = new QTreeWidgetItem(this, {m.Nome.isEmpty() ? QStringLiteral("Relatório") : m.Nome});
    raiz->setFlags(Qt::ItemIsEnabled);
    for (int p = 0; p < m.Paginas.size(); ++p) {
        auto* pagina = new QTreeWidgetItem(raiz, {m.Paginas[p].Nome});
        // Page rows store only the page index. Object rows also store their name in UserRole + 1,
        // which is what AoClicar reads back.
        pagina->setData(0, Qt::UserRole, p);
        for (const TObjetoRelatorio& o : m.Paginas[p].Objetos) {
            auto* item = new QTreeWidgetItem(pagina, {o.Nome});
            item->setData(0, Qt::UserRole, p);
            item->setData(0, Qt::UserRole + 1, o.Nome);
            if (const auto d = desconhecidas.constFind(o.Nome); d != desconhecidas.cend()) {
                item->setForeground(0, QColor(Qt::red));
                item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
                // Two unknown names A and B read as "[A], [B]".
                item->setToolTip(0, QStringLiteral("Variáveis que o relatório não tem: [%1]").arg(d->join(QStringLiteral("], ["))));
            }
            // Selection is restored only on the current page, because the document's selection
            // names refer to that page.
            if (p == FDocumento.PaginaAtual() && selecao.contains(o.Nome))
                item->setSelected(true);
        }
    }
    expandAll();
}

// The clicked row chooses the current page first; the selected rows are read only afterwards. Rows
// on other pages, and page rows that carry no name, are dropped. For example, clicking a page row
// alone selects that page with an empty selection.
void TArvoreRelatorio::AoClicar(QTreeWidgetItem* item)
{
    if (!item || !item->data(0, Qt::UserRole).isValid())
        return;
    FDocumento.DefinePaginaAtual(item->data(0, Qt::UserRole).toInt());
    QStringList nomes;
    for (QTreeWidgetItem* i : selectedItems())
        if (i->data(0, Qt::UserRole).toInt() == FDocumento.PaginaAtual() && i->data(0, Qt::UserRole + 1).isValid())
            nomes << i->data(0, Qt::UserRole + 1).toString();
    FDocumento.Seleciona(nomes);
}
