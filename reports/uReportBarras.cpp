// The template designer window: its Text, Frame and Alignment toolbars and what they do to the
// selection.
#include "uReport.h"

#include "CanvasDesigner.h"
#include "DocumentoDesigner.h"
#include "GeometriaCanvas.h"
#include "IconesDesigner.h"
#include "Toque.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QSpinBox>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>

// Builds the style combo, the font combo and the size spin box; all three get the touch height
// AlturaToque.
void TfrmReport::CriaBarraTexto()
{
    BarraTexto = Designer->addToolBar(QStringLiteral("Text"));
    BarraTexto->setObjectName(QStringLiteral("Text"));
    FEstilo = new QComboBox(BarraTexto);
    FEstilo->setMinimumWidth(100);
    FEstilo->setToolTip(QStringLiteral("Estilo dos memos selecionados"));
    FFonte = new QFontComboBox(BarraTexto);
    FFonte->setMaximumWidth(130);
    FTamanho = new QSpinBox(BarraTexto);
    FTamanho->setRange(1, 500);
    for (QWidget* w : std::initializer_list<QWidget*>{FEstilo, FFonte, FTamanho})
        w->setMinimumHeight(AlturaToque);
    BarraTexto->addWidget(FEstilo);
    BarraTexto->addWidget(FFonte);
    BarraTexto->addWidget(FTamanho);
    connect(FEstilo, &QComboBox::activated, this, [this](int i) {
        // Index 0 is the "(estilo)" placeholder that AtualizaAcoes puts first, so choosing it
        // applies nothing; QComboBox::activated fires only on the operator's choice, so
        // AtualizaAcoes refilling the combo applies no style.
        if (i > 0)
            FDocumento->AplicaEstilo(FEstilo->itemText(i));
    });
    connect(FFonte, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // setCurrentFont in AtualizaAcoes emits this signal; without the flag, showing the first
        // memo's font would copy it onto every other selected memo.
        if (!FAtualizandoBarras)
            AlteraMemosSelecionados([&](TObjetoRelatorio& o) { o.Estilo.Fonte = f.family(); }, QStringLiteral("fonte"));
    });
    // Qt says "editing finished" on every focus loss: only a value the operator changed is applied.
    connect(FTamanho, &QSpinBox::editingFinished, this, [this] {
        // "mostrado" holds the value AtualizaAcoes last put in the box: if it shows 10 and the
        // operator tabs away still on 10, nothing is written.
        if (FTamanho->value() == FTamanho->property("mostrado").toInt())
            return;
        AlteraMemosSelecionados([&](TObjetoRelatorio& o) { o.Estilo.TamanhoFonte = FTamanho->value(); },
                                QStringLiteral("tamanho da fonte"));
    });
    // campo returns a reference to one bool of a TEstiloTexto, so one lambda serves both Negrito
    // and Itálico; the lowercased label becomes the undo text.
    const auto alterna = [this](const QString& texto, TIconeDesigner icone, std::function<bool&(TEstiloTexto&)> campo) {
        QAction* a = BarraTexto->addAction(IconeDesigner(icone), texto);
        connect(a, &QAction::triggered, this, [this, campo, texto] {
            // All selected memos follow the first one, toggled.
            const QStringList selecao = FDocumento->Selecao();
            const int i = selecao.isEmpty() ? -1 : FDocumento->IndiceNaPagina(selecao.first());
            // An empty selection, or a first name with a negative index, leaves every memo
            // unchanged.
            if (i < 0)
                return;
            TEstiloTexto e = FDocumento->Pagina().Objetos[i].Estilo;
            const bool novo = !campo(e);
            // If the first memo is bold and the others are mixed, all of them end up not bold.
            AlteraMemosSelecionados([&](TObjetoRelatorio& o) { campo(o.Estilo) = novo; }, texto.toLower());
        });
    };
    alterna(QStringLiteral("Negrito"), TIconeDesigner::idNegrito, [](TEstiloTexto& e) -> bool& { return e.Negrito; });
    alterna(QStringLiteral("Itálico"), TIconeDesigner::idItalico, [](TEstiloTexto& e) -> bool& { return e.Italico; });
    BarraTexto->addSeparator();
    const std::tuple<QString, TIconeDesigner, TAlinhamentoH> alinhamentos[] = {
        {QStringLiteral("Texto à esquerda"), TIconeDesigner::idTextoEsquerda, TAlinhamentoH::ahEsquerda},
        {QStringLiteral("Texto centralizado"), TIconeDesigner::idTextoCentro, TAlinhamentoH::ahCentro},
        {QStringLiteral("Texto à direita"), TIconeDesigner::idTextoDireita, TAlinhamentoH::ahDireita},
        {QStringLiteral("Texto justificado"), TIconeDesigner::idTextoJustificado, TAlinhamentoH::ahJustificado}};
    for (const auto& [texto, icone, alinhamento] : alinhamentos)
        connect(BarraTexto->addAction(IconeDesigner(icone), texto), &QAction::triggered, this, [this, alinhamento = alinhamento] {
            AlteraMemosSelecionados([&](TObjetoRelatorio& o) { o.Estilo.AlinhamentoH = alinhamento; }, QStringLiteral("alinhamento"));
        });
}

void TfrmReport::CriaBarraMoldura()
{
    BarraMoldura = Designer->addToolBar(QStringLiteral("Frame"));
    BarraMoldura->setObjectName(QStringLiteral("Frame"));
    const auto moldura = [this](bool visivel) {
        AlteraSelecionados([visivel](TObjetoRelatorio& o) {
            // Only memos and rectangles take the visibility, so other selected objects stay
            // unchanged and are left out of the undo step.
            if (o.Tipo == TTipoObjeto::otMemo || o.Tipo == TTipoObjeto::otRetangulo)
                o.Moldura.Visivel = visivel;
        }, QStringLiteral("moldura"));
    };
    connect(BarraMoldura->addAction(IconeDesigner(TIconeDesigner::idMoldura), QStringLiteral("Moldura")),
            &QAction::triggered, this, [moldura] { moldura(true); });
    connect(BarraMoldura->addAction(IconeDesigner(TIconeDesigner::idSemMoldura), QStringLiteral("Sem moldura")),
            &QAction::triggered, this, [moldura] { moldura(false); });
    FEspessura = new QSpinBox(BarraMoldura);
    FEspessura->setRange(0, 500);
    // The value is in tenths of a millimetre, as the suffix says, so the range reaches 50 mm.
    FEspessura->setSuffix(QStringLiteral(" × 0,1 mm"));
    FEspessura->setToolTip(QStringLiteral("Espessura da moldura ou da linha"));
    FEspessura->setMinimumHeight(AlturaToque);
    FEspessura->setMaximumWidth(180);
    BarraMoldura->addWidget(FEspessura);
    connect(FEspessura, &QSpinBox::editingFinished, this, [this] {
        if (FEspessura->value() == FEspessura->property("mostrado").toInt())
            return;
        // Unlike the visibility buttons, the width goes to every selected object, lines included.
        AlteraSelecionados([this](TObjetoRelatorio& o) { o.Moldura.Largura = FEspessura->value(); },
                           QStringLiteral("espessura"));
    });
}

void TfrmReport::CriaBarraAlinhamento()
{
    BarraAlinhamento = Designer->addToolBar(QStringLiteral("Alignment Palette"));
    BarraAlinhamento->setObjectName(QStringLiteral("Alignment Palette"));
    using TA = TAlinhamento;
    const std::tuple<QString, TIconeDesigner, TAlinhamento> modos[] = {
        {QStringLiteral("Alinhar à esquerda"), TIconeDesigner::idAlinhaEsquerdas, TA::alEsquerdas},
        {QStringLiteral("Centralizar na horizontal"), TIconeDesigner::idAlinhaCentrosH, TA::alCentrosH},
        {QStringLiteral("Alinhar à direita"), TIconeDesigner::idAlinhaDireitas, TA::alDireitas},
        {QStringLiteral("Alinhar no topo"), TIconeDesigner::idAlinhaTopos, TA::alTopos},
        {QStringLiteral("Centralizar na vertical"), TIconeDesigner::idAlinhaCentrosV, TA::alCentrosV},
        {QStringLiteral("Alinhar na base"), TIconeDesigner::idAlinhaBases, TA::alBases},
        {QStringLiteral("Mesma largura"), TIconeDesigner::idMesmaLargura, TA::alMesmaLargura},
        {QStringLiteral("Mesma altura"), TIconeDesigner::idMesmaAltura, TA::alMesmaAltura}};
    for (const auto& [texto, icone, modo] : modos)
        connect(BarraAlinhamento->addAction(IconeDesigner(icone), texto), &QAction::triggered, this,
                [this, modo = modo] { Alinha(modo); });
    // Three or more objects spread with equal gaps, the outer two staying put.
    BarraAlinhamento->addSeparator();
    // These act through the canvas, not through Alinha, and do not use the first-selected
    // reference.
    connect(BarraAlinhamento->addAction(IconeDesigner(TIconeDesigner::idDistribuiH), QStringLiteral("Distribuir na horizontal")),
            &QAction::triggered, this, [this] { Canvas->DistribuiSelecao(Qt::Horizontal); });
    connect(BarraAlinhamento->addAction(IconeDesigner(TIconeDesigner::idDistribuiV), QStringLiteral("Distribuir na vertical")),
            &QAction::triggered, this, [this] { Canvas->DistribuiSelecao(Qt::Vertical); });
}

void TfrmReport::Alinha(TAlinhamento modo)
{
    // The first selected object is the reference the others line up with.
    const QStringList selecao = FDocumento->Selecao();
    // With fewer than two objects there is no reference plus another object to align.
    if (selecao.size() < 2)
        return;
    QList<QRect> caixas;
    for (const QString& nome : selecao)
        caixas << FDocumento->Pagina().Objetos[FDocumento->IndiceNaPagina(nome)].Geometria;
    const QList<QRect> alinhadas = AlinhaCaixas(caixas, modo);
    QMap<QString, QRect> novas;
    // Index 0 is the reference and is not written back; the other indices of alinhadas follow
    // selection order.
    for (qsizetype i = 1; i < selecao.size(); ++i)
        novas.insert(selecao[i], alinhadas[i]);
    // All new rectangles go in a single call.
    FDocumento->AlteraGeometria(novas);
}

// Each selected object is copied, changed, and kept only if it differs. With three selected and
// one already bold, the "negrito" step holds two changes, grouped in one macro so a single Undo
// reverts them all.
void TfrmReport::AlteraSelecionados(const std::function<void(TObjetoRelatorio&)>& muda, const QString& texto)
{
    QList<std::pair<QString, TObjetoRelatorio>> mudancas;
    for (const QString& nome : FDocumento->Selecao()) {
        const TObjetoRelatorio& atual = FDocumento->Pagina().Objetos[FDocumento->IndiceNaPagina(nome)];
        TObjetoRelatorio o = atual;
        muda(o);
        if (o != atual)
            mudancas.append({nome, o});
    }
    // Nothing changed is no undo step.
    if (mudancas.isEmpty())
        return;
    FDocumento->Pilha().beginMacro(texto);
    for (const auto& [nome, o] : mudancas)
        FDocumento->AlteraObjeto(nome, o);
    FDocumento->Pilha().endMacro();
}

void TfrmReport::AlteraMemosSelecionados(const std::function<void(TObjetoRelatorio&)>& muda, const QString& texto)
{
    AlteraSelecionados([&muda](TObjetoRelatorio& o) {
        if (o.Tipo != TTipoObjeto::otMemo)
            return;
        // Non-memo objects return earlier, so they never lose a style name.
        const TObjetoRelatorio antes = o;
        muda(o);
        // A memo changed by hand no longer follows its named style.
        if (o != antes)
            o.NomeEstilo.clear();
    }, texto);
}

// Acao may find no action for a menu and text; such actions are skipped.
void TfrmReport::AtualizaAcoes()
{
    const bool selecao = !FDocumento->Selecao().isEmpty();
    for (const QString& texto : {QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Delete"),
                                 QStringLiteral("Bring to Front"), QStringLiteral("Send to Back"), QStringLiteral("Edit")})
        if (QAction* a = Acao(QStringLiteral("Editar"), texto))
            a->setEnabled(selecao);
    if (QAction* a = Acao(QStringLiteral("Editar"), QStringLiteral("Paste")))
        a->setEnabled(TDocumentoDesigner::PodeColar());
    if (QAction* a = Acao(QStringLiteral("Editar"), QStringLiteral("Group")))
        a->setEnabled(FDocumento->Selecao().size() > 1);
    if (QAction* a = Acao(QStringLiteral("Editar"), QStringLiteral("Delete Page")))
        a->setEnabled(FDocumento->Modelo().Paginas.size() > 1);
    if (QAction* a = Acao(QStringLiteral("Editar"), QStringLiteral("Undo")))
        a->setEnabled(FDocumento->Pilha().canUndo());
    if (QAction* a = Acao(QStringLiteral("Editar"), QStringLiteral("Redo")))
        a->setEnabled(FDocumento->Pilha().canRedo());

    // The Text toolbar shows the first selected memo's style; the Frame toolbar the first object's frame.
    FAtualizandoBarras = true;
    FEstilo->clear();
    FEstilo->addItem(QStringLiteral("(estilo)"));
    for (const TEstiloNomeado& e : FDocumento->Modelo().Estilos)
        FEstilo->addItem(e.Nome);
    bool memo = false;
    const QStringList nomes = FDocumento->Selecao();
    for (const QString& nome : nomes) {
        const TObjetoRelatorio& o = FDocumento->Pagina().Objetos[FDocumento->IndiceNaPagina(nome)];
        // The frame width shown, and its "mostrado" value, come from the first selected object,
        // whatever its type.
        if (nome == nomes.first()) {
            FEspessura->setValue(o.Moldura.Largura);
            FEspessura->setProperty("mostrado", o.Moldura.Largura);
        }
        // The text widgets come from the first memo in selection order, not necessarily the first
        // object.
        if (o.Tipo == TTipoObjeto::otMemo && !memo) {
            memo = true;
            FFonte->setCurrentFont(QFont(o.Estilo.Fonte));
            FTamanho->setValue(o.Estilo.TamanhoFonte);
            FTamanho->setProperty("mostrado", o.Estilo.TamanhoFonte);
            // findText gives -1 for a name not in the list, such as an empty one, and max turns
            // that into the placeholder.
            FEstilo->setCurrentIndex(std::max(0, FEstilo->findText(o.NomeEstilo)));
        }
    }
    // With no memo selected the Text toolbar is disabled, and with no selection its widgets keep
    // their last values.
    BarraTexto->setEnabled(memo);
    BarraMoldura->setEnabled(!nomes.isEmpty());
    BarraAlinhamento->setEnabled(nomes.size() > 1);
    FAtualizandoBarras = false;
}
