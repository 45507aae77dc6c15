// The template designer window: what its menu entries and toolbars do.
#include "uReport.h"

#include "ArquivoModelo.h"
#include "CanvasDesigner.h"
#include "Configuracoes.h"
#include "Dialogos.h"
#include "DialogoBusca.h"
#include "DialogoDados.h"
#include "DialogoEstilos.h"
#include "DialogoNovo.h"
#include "DialogoOpcoes.h"
#include "DialogoPagina.h"
#include "DialogoVariaveis.h"
#include "DocumentoDesigner.h"
#include "EditorMemo.h"
#include "ExemploVariaveis.h"
#include "FiguraEmbutida.h"
#include "GeometriaCanvas.h"
#include "IconesDesigner.h"
#include "Localidade.h"
#include "PainelDesigner.h"
#include "Preparacao.h"
#include "PreviewRelatorio.h"
#include "Toque.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>

namespace {

// The same filter is passed to the open and save dialogs. Both also default to the extension
// "fr3".
const QString FiltroModelos = QStringLiteral("Modelos de relatório|*.fr3");
// Looked up in the executable's folder by HelpClick.
const QString NomeAjuda = QStringLiteral("Ajuda VX520.pdf");

} // namespace

// ---- toolbars ----

void TfrmReport::CriaBarraTexto()
{
    BarraTexto = Designer->addToolBar(QStringLiteral("Text"));
    BarraTexto->setObjectName(QStringLiteral("Text"));
    // Item 0 is a placeholder, "(estilo)". AtualizaAcoes refills the rest from the template's
    // named styles.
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
    // Index 0 is the placeholder and applies nothing. activated fires only for the operator's
    // choice, never when AtualizaAcoes sets the index.
    connect(FEstilo, &QComboBox::activated, this, [this](int i) {
        if (i > 0)
            FDocumento->AplicaEstilo(FEstilo->itemText(i));
    });
    // currentFontChanged also fires when AtualizaAcoes shows the selected memo's font. The
    // FAtualizandoBarras guard keeps that from becoming an edit.
    connect(FFonte, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        if (!FAtualizandoBarras)
            AlteraMemosSelecionados([&](TObjetoRelatorio& o) { o.Estilo.Fonte = f.family(); }, QStringLiteral("fonte"));
    });
    // Qt says "editing finished" on every focus loss: only a value the operator changed is applied.
    connect(FTamanho, &QSpinBox::editingFinished, this, [this] {
        // "mostrado" holds the value AtualizaAcoes last put in the box. Example: the box shows 10
        // and the operator focuses it, then leaves without typing. 10 equals 10, so nothing
        // happens.
        if (FTamanho->value() == FTamanho->property("mostrado").toInt())
            return;
        AlteraMemosSelecionados([&](TObjetoRelatorio& o) { o.Estilo.TamanhoFonte = FTamanho->value(); },
                                QStringLiteral("tamanho da fonte"));
    });
    // campo returns a reference to one flag of a style, so the same accessor reads the first
    // object's flag and writes every memo's.
    const auto alterna = [this](const QString& texto, TIconeDesigner icone, std::function<bool&(TEstiloTexto&)> campo) {
        QAction* a = BarraTexto->addAction(IconeDesigner(icone), texto);
        connect(a, &QAction::triggered, this, [this, campo, texto] {
            // All selected memos follow the first one, toggled.
            const QStringList selecao = FDocumento->Selecao();
            // IndiceNaPagina gives a negative index when the first selected name is not on the
            // page, and the toggle is then dropped.
            const int i = selecao.isEmpty() ? -1 : FDocumento->IndiceNaPagina(selecao.first());
            if (i < 0)
                return;
            TEstiloTexto e = FDocumento->Pagina().Objetos[i].Estilo;
            // Example: the first selected object is bold, so novo is false and every selected memo
            // loses bold. Memos that are already not bold make no change.
            const bool novo = !campo(e);
            // The undo step is named after the button in lower case, such as "negrito".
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
    // Only memos and rectangles take a frame. Other objects stay the same and so add nothing to
    // the undo step.
    const auto moldura = [this](bool visivel) {
        AlteraSelecionados([visivel](TObjetoRelatorio& o) {
            if (o.Tipo == TTipoObjeto::otMemo || o.Tipo == TTipoObjeto::otRetangulo)
                o.Moldura.Visivel = visivel;
        }, QStringLiteral("moldura"));
    };
    connect(BarraMoldura->addAction(IconeDesigner(TIconeDesigner::idMoldura), QStringLiteral("Moldura")),
            &QAction::triggered, this, [moldura] { moldura(true); });
    connect(BarraMoldura->addAction(IconeDesigner(TIconeDesigner::idSemMoldura), QStringLiteral("Sem moldura")),
            &QAction::triggered, this, [moldura] { moldura(false); });
    FEspessura = new QSpinBox(BarraMoldura);
    // Measured in tenths of a millimetre: 15 means 1.5 mm, and 0 up to 50 mm is accepted.
    FEspessura->setRange(0, 500);
    FEspessura->setSuffix(QStringLiteral(" × 0,1 mm"));
    FEspessura->setToolTip(QStringLiteral("Espessura da moldura ou da linha"));
    FEspessura->setMinimumHeight(AlturaToque);
    FEspessura->setMaximumWidth(180);
    BarraMoldura->addWidget(FEspessura);
    connect(FEspessura, &QSpinBox::editingFinished, this, [this] {
        if (FEspessura->value() == FEspessura->property("mostrado").toInt())
            return;
        // Applied to every selected object, so the width covers a line's thickness as well as a
        // frame's.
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
    // Distribution is left to the canvas, which works from its own current selection.
    connect(BarraAlinhamento->addAction(IconeDesigner(TIconeDesigner::idDistribuiH), QStringLiteral("Distribuir na horizontal")),
            &QAction::triggered, this, [this] { Canvas->DistribuiSelecao(Qt::Horizontal); });
    connect(BarraAlinhamento->addAction(IconeDesigner(TIconeDesigner::idDistribuiV), QStringLiteral("Distribuir na vertical")),
            &QAction::triggered, this, [this] { Canvas->DistribuiSelecao(Qt::Vertical); });
}

void TfrmReport::Alinha(TAlinhamento modo)
{
    // The first selected object is the reference the others line up with.
    const QStringList selecao = FDocumento->Selecao();
    // Aligning needs a reference and at least one other object.
    if (selecao.size() < 2)
        return;
    // The boxes are taken in selection order, so index 0 is the reference box.
    QList<QRect> caixas;
    for (const QString& nome : selecao)
        caixas << FDocumento->Pagina().Objetos[FDocumento->IndiceNaPagina(nome)].Geometria;
    const QList<QRect> alinhadas = AlinhaCaixas(caixas, modo);
    QMap<QString, QRect> novas;
    // The loop starts at 1, so the reference is never moved. All new boxes go to AlteraGeometria
    // in one call.
    for (qsizetype i = 1; i < selecao.size(); ++i)
        novas.insert(selecao[i], alinhadas[i]);
    FDocumento->AlteraGeometria(novas);
}

void TfrmReport::AlteraSelecionados(const std::function<void(TObjetoRelatorio&)>& muda, const QString& texto)
{
    // Each selected object is changed on a copy. Only copies that differ from the current object
    // are kept, as name and new object pairs.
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
    // The macro makes one undo step named texto, however many objects change. Example: three
    // objects selected, two already framed, "Moldura" gives a one-command step named "moldura".
    FDocumento->Pilha().beginMacro(texto);
    for (const auto& [nome, o] : mudancas)
        FDocumento->AlteraObjeto(nome, o);
    FDocumento->Pilha().endMacro();
}

void TfrmReport::AlteraMemosSelecionados(const std::function<void(TObjetoRelatorio&)>& muda, const QString& texto)
{
    // Non-memos return unchanged and so drop out of AlteraSelecionados.
    AlteraSelecionados([&muda](TObjetoRelatorio& o) {
        if (o.Tipo != TTipoObjeto::otMemo)
            return;
        const TObjetoRelatorio antes = o;
        muda(o);
        // A memo changed by hand no longer follows its named style.
        if (o != antes)
            o.NomeEstilo.clear();
    }, texto);
}

// Runs at start-up and on every selection, template or clipboard change. It sets enabled states by
// looking entries up through Acao by their text.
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
    // A template keeps at least one page, so deleting is offered only when there are two or more.
    if (QAction* a = Acao(QStringLiteral("Editar"), QStringLiteral("Delete Page")))
        a->setEnabled(FDocumento->Modelo().Paginas.size() > 1);
    if (QAction* a = Acao(QStringLiteral("Editar"), QStringLiteral("Undo")))
        a->setEnabled(FDocumento->Pilha().canUndo());
    if (QAction* a = Acao(QStringLiteral("Editar"), QStringLiteral("Redo")))
        a->setEnabled(FDocumento->Pilha().canRedo());

    // The Text toolbar shows the first selected memo's style; the Frame toolbar the first object's frame.
    FAtualizandoBarras = true;
    // Rebuilt on each call, because the named styles can change through the Styles dialog or an
    // undo.
    FEstilo->clear();
    FEstilo->addItem(QStringLiteral("(estilo)"));
    for (const TEstiloNomeado& e : FDocumento->Modelo().Estilos)
        FEstilo->addItem(e.Nome);
    bool memo = false;
    const QStringList nomes = FDocumento->Selecao();
    for (const QString& nome : nomes) {
        const TObjetoRelatorio& o = FDocumento->Pagina().Objetos[FDocumento->IndiceNaPagina(nome)];
        // The thickness shown is the first selected object's. With nothing selected, the old value
        // stays, but the toolbar is disabled below.
        if (nome == nomes.first()) {
            FEspessura->setValue(o.Moldura.Largura);
            FEspessura->setProperty("mostrado", o.Moldura.Largura);
        }
        // The Text toolbar follows the first memo in selection order, which need not be the first
        // selected object.
        if (o.Tipo == TTipoObjeto::otMemo && !memo) {
            memo = true;
            FFonte->setCurrentFont(QFont(o.Estilo.Fonte));
            FTamanho->setValue(o.Estilo.TamanhoFonte);
            FTamanho->setProperty("mostrado", o.Estilo.TamanhoFonte);
            // findText returns -1 for a memo with no named style or an unknown one. max turns that
            // into 0, the placeholder.
            FEstilo->setCurrentIndex(std::max(0, FEstilo->findText(o.NomeEstilo)));
        }
    }
    BarraTexto->setEnabled(memo);
    BarraMoldura->setEnabled(!nomes.isEmpty());
    // Alignment needs at least two selected objects, as Alinha does.
    BarraAlinhamento->setEnabled(nomes.size() > 1);
    FAtualizandoBarras = false;
}

void TfrmReport::AtualizaTitulo()
{
    const QString nome = FCaminho.isEmpty() ? QStringLiteral("(novo relatório)") : QDir::toNativeSeparators(FCaminho);
    // The " *" mark appears whenever Modificado is true, including for a template from the wizard
    // whose undo stack is still clean.
    FRotuloArquivo->setText(Modificado() ? nome + QStringLiteral(" *") : nome);
}

// ---- files ----

bool TfrmReport::Modificado() const
{
    // A template loaded by CarregaModelo has a clean stack but was never saved. FNaoSalvo makes it
    // count as modified.
    return FNaoSalvo || !FDocumento->Pilha().isClean();
}

const TModeloRelatorio& TfrmReport::Modelo() const
{
    return FDocumento->Modelo();
}

QString TfrmReport::PastaModelos() const
{
    // The configuration is read again on every call, so a folder changed elsewhere is used the
    // next time a dialog opens.
    return LeConfigRelatorio(AbreConfiguracoes()).DirRel;
}

bool TfrmReport::ConfirmaDescarte()
{
    if (!Modificado())
        return true;
    const QString nome = FCaminho.isEmpty() ? QStringLiteral("novo relatório") : QFileInfo(FCaminho).fileName();
    switch (Dialogos().MessageBox(this, QStringLiteral("Relatório"),
                                  QStringLiteral("Salvar as alterações em \"%1\"?").arg(nome), TIconeMensagem::Pergunta,
                                  TBotaoMensagem::Sim | TBotaoMensagem::Nao | TBotaoMensagem::Cancelar)) {
    // "Sim" saves. A cancelled "Save as" or a failed write returns false, so the caller stops as
    // if "Cancelar" had been chosen.
    case TBotaoMensagem::Sim: return SaveClick();
    case TBotaoMensagem::Nao: return true;
    // "Cancelar", or closing the box without choosing, keeps the work and stops the caller.
    default: return false;
    }
}

bool TfrmReport::FechaEditorMemo()
{
    // The QPointer is null once the editor is gone, and there is nothing to close. Otherwise the
    // editor's Fecha decides.
    return !FEditorMemo || FEditorMemo->Fecha();
}

void TfrmReport::Descarta()
{
    // Loads an empty template in place of the unsaved one, so Modificado is false afterwards.
    FDocumento->Carrega(TModeloRelatorio());
    FCaminho.clear();
    FNaoSalvo = false;
    AtualizaTitulo();
}

void TfrmReport::Mostra()
{
    show();
    raise();
    activateWindow();
}

bool TfrmReport::CarregaModelo(const TModeloRelatorio& modelo)
{
    // The memo editor closes before the question about unsaved work. A cancel at either step keeps
    // the current template and still brings the window forward.
    if (!FechaEditorMemo() || !ConfirmaDescarte()) {
        Mostra();
        return false;
    }
    FDocumento->Carrega(modelo);
    FCaminho.clear();
    // Marked as modified even though nothing is undoable yet. "Save" then asks for a name because
    // FCaminho is empty.
    FNaoSalvo = true;
    // Index 0 is the Designer page.
    Paginas->setCurrentIndex(0);
    AtualizaTitulo();
    Mostra();
    return true;
}

bool TfrmReport::AbreModelo(const QString& caminho)
{
    // The operator sees what is kept when "Cancelar" is chosen, or what was opened.
    if (!FechaEditorMemo() || !ConfirmaDescarte()) {
        Mostra();
        return false;
    }
    bool aberto = true;
    // An empty path gives an unnamed new report. A path that names no file is kept in FCaminho, so
    // "Save" writes there without asking for a name.
    if (caminho.isEmpty() || !QFileInfo::exists(caminho)) {
        FDocumento->Carrega(TModeloRelatorio());
        FCaminho = caminho;
        FNaoSalvo = false;
    } else {
        TModeloRelatorio modelo;
        QString erro;
        QStringList avisos;
        // The leading "::" calls the file-reading function, not this member. On failure the
        // document and FCaminho are left as they were, and false is returned after the window is
        // shown.
        if (!::AbreModelo(caminho, modelo, erro, avisos)) {
            Dialogos().MessageBox(this, QStringLiteral("Relatório"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
            aberto = false;
        } else {
            FDocumento->Carrega(modelo);
            FCaminho = caminho;
            FNaoSalvo = false;
            if (!avisos.isEmpty())
                Dialogos().MessageBox(this, QStringLiteral("Relatório"),
                                      QStringLiteral("O modelo \"%1\" foi aberto, mas partes dele foram ignoradas:\n%2")
                                          .arg(QFileInfo(caminho).fileName(), avisos.mid(0, 10).join(u'\n')),
                                      TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        }
    }
    Paginas->setCurrentIndex(0);
    AtualizaTitulo();
    Mostra();
    return aberto;
}

bool TfrmReport::PodeEncerrar()
{
    // close() runs closeEvent. It returns false when the event was ignored, that is when the
    // operator cancelled.
    return close();
}

void TfrmReport::NewClick()
{
    TDialogoNovo dialogo(this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The dialog chooses between a page in the current template and a whole new report, which asks
    // about unsaved work.
    if (dialogo.Escolha() == TDialogoNovo::TEscolha::nePagina)
        FDocumento->AdicionaPagina();
    else
        NewReportClick();
}

void TfrmReport::NewReportClick()
{
    if (!FechaEditorMemo() || !ConfirmaDescarte())
        return;
    FDocumento->Carrega(TModeloRelatorio());
    FCaminho.clear();
    FNaoSalvo = false;
    AtualizaTitulo();
}

void TfrmReport::OpenClick()
{
    if (!FechaEditorMemo() || !ConfirmaDescarte())
        return;
    TOpcoesArquivo opcoes;
    opcoes.Titulo = QStringLiteral("Abrir modelo");
    opcoes.Filtro = FiltroModelos;
    opcoes.ExtensaoPadrao = QStringLiteral("fr3");
    // Starts in the current file's folder. An unnamed template starts in the configured template
    // folder.
    opcoes.PastaInicial = FCaminho.isEmpty() ? PastaModelos() : QFileInfo(FCaminho).absolutePath();
    if (const std::optional<QString> caminho = Dialogos().AbrirArquivo(this, opcoes))
        AbreModelo(*caminho);
}

bool TfrmReport::Grava(const QString& caminho)
{
    QString erro;
    // On a failed write, the path, the clean state and the "*" stay as they were.
    if (!GravaModelo(caminho, FDocumento->Modelo(), erro)) {
        Dialogos().MessageBox(this, QStringLiteral("Relatório"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
        return false;
    }
    FCaminho = caminho;
    FNaoSalvo = false;
    // setClean emits cleanChanged only when the clean state changes. For a wizard template it was
    // already clean, so AtualizaTitulo is called directly to drop the "*".
    FDocumento->Pilha().setClean();
    AtualizaTitulo();
    emit ModeloSalvo(caminho);
    return true;
}

bool TfrmReport::SaveClick()
{
    return FCaminho.isEmpty() ? SaveAsClick() : Grava(FCaminho);
}

bool TfrmReport::SaveAsClick()
{
    TOpcoesArquivo opcoes;
    opcoes.Titulo = QStringLiteral("Salvar modelo como");
    opcoes.Filtro = FiltroModelos;
    opcoes.ExtensaoPadrao = QStringLiteral("fr3");
    opcoes.PastaInicial = FCaminho.isEmpty() ? PastaModelos() : QFileInfo(FCaminho).absolutePath();
    // An unnamed template offers its report name plus ".fr3", or "Relatório.fr3" when it has no
    // name.
    opcoes.NomeInicial = FCaminho.isEmpty()
                             ? (FDocumento->Modelo().Nome.isEmpty() ? QStringLiteral("Relatório") : FDocumento->Modelo().Nome)
                                   + QStringLiteral(".fr3")
                             : QFileInfo(FCaminho).fileName();
    std::optional<QString> caminho = Dialogos().SalvarArquivo(this, opcoes);
    // A cancelled dialog or an empty name writes nothing.
    if (!caminho || caminho->isEmpty())
        return false;
    // The suffix is compared without case, so "modelo.FR3" is kept as typed. "modelo" becomes
    // "modelo.fr3", and "modelo.txt" becomes "modelo.txt.fr3".
    if (QFileInfo(*caminho).suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) != 0) {
        // The dialog asked about the name as typed; the file written is another one.
        *caminho += QStringLiteral(".fr3");
        if (QFileInfo::exists(*caminho)
            && Dialogos().MessageBox(this, QStringLiteral("Relatório"),
                                     QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
                                         .arg(QDir::toNativeSeparators(*caminho)),
                                     TIconeMensagem::Pergunta, TBotaoMensagem::Sim | TBotaoMensagem::Nao)
                   != TBotaoMensagem::Sim)
            return false;
    }
    return Grava(*caminho);
}

void TfrmReport::closeEvent(QCloseEvent* evento)
{
    // An open memo editor or the unsaved-work question can each cancel the close, and the window
    // then stays open.
    if (!FechaEditorMemo() || !ConfirmaDescarte()) {
        evento->ignore();
        return;
    }
    // Still modified: the operator said "Não", and is not asked again when the designer is next
    // shown with another template or when the program ends.
    if (Modificado())
        Descarta();
    // The search dialog is closed with the window.
    if (FBusca)
        FBusca->close();
    evento->accept();
}

// ---- pages and dialogs ----

void TfrmReport::AoMudarPagina(int pagina)
{
    // The zoom box beside the tabs is shown only on the Preview page.
    ZoomPreview->setVisible(Paginas->widget(pagina) == Preview);
    if (Paginas->widget(pagina) != Preview)
        return;
    // Numbers as the report window prints them on this station.
    const QChar separador = FormatoLocal().DecimalSeparator;
    // The whole preview is rebuilt from the current template, filled with sample values for its
    // variables. The same decimal separator is used for both the sample values and the
    // preparation.
    Preview->Mostra(Prepara(FDocumento->Modelo(), VariaveisDeExemplo(FDocumento->Modelo(), separador), separador,
                            CarregaFiguraPeca(QString())));
}

void TfrmReport::AgendaPreview()
{
    // Several changes in one event-loop turn give a single rebuild, for example the commands of
    // one macro. Off the Preview page nothing is scheduled, because switching to it rebuilds
    // anyway.
    if (FPreviewAgendado || Paginas->currentWidget() != Preview)
        return;
    FPreviewAgendado = true;
    // Queued, so the rebuild runs after the edit that emitted ModeloAlterado has finished.
    QMetaObject::invokeMethod(this, [this] {
        FPreviewAgendado = false;
        AoMudarPagina(Paginas->currentIndex());
    }, Qt::QueuedConnection);
}

void TfrmReport::MostraZoom(double zoom)
{
    // A zoom no entry holds (Ctrl+wheel, a fit) gets an entry of its own at the top, replaced each time.
    if (FZoom->count() > 0 && FZoom->itemData(0, Qt::UserRole + 1).toBool())
        FZoom->removeItem(0);
    // Qt::UserRole holds each entry's factor, and Qt::UserRole + 1 marks the extra entry. findData
    // compares exactly, so 0.75 finds "75%". It runs after the old extra entry is removed, so the
    // indexes are current.
    int indice = FZoom->findData(zoom);
    if (indice < 0) {
        // Example: a fit to width gives 0.8333, and no entry holds it. "83%" is inserted at the
        // top and marked, to be removed at the next change of zoom.
        FZoom->insertItem(0, QStringLiteral("%1%").arg(qRound(zoom * 100)), zoom);
        FZoom->setItemData(0, true, Qt::UserRole + 1);
        indice = 0;
    }
    // setCurrentIndex does not emit activated, so showing the zoom does not send it back to the
    // canvas.
    FZoom->setCurrentIndex(indice);
}

void TfrmReport::PreviewClick()
{
    // Already on Preview, it rebuilds now. Otherwise changing the tab emits currentChanged, and
    // AoMudarPagina rebuilds.
    if (Paginas->currentWidget() == Preview)
        AoMudarPagina(Paginas->currentIndex());
    else
        Paginas->setCurrentWidget(Preview);
}

void TfrmReport::PageSettingsClick()
{
    TDialogoPagina dialogo(FDocumento->Pagina(), this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The dialog edits the page being shown. ConfiguraPagina returns false when the chosen name is
    // empty or already used by another page.
    if (!FDocumento->ConfiguraPagina(FDocumento->PaginaAtual(), dialogo.Resultado()))
        Dialogos().MessageBox(this, QStringLiteral("Configurar página"),
                              QStringLiteral("O nome \"%1\" já está em uso ou está vazio.").arg(dialogo.Resultado().Nome),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
}

void TfrmReport::EditClick()
{
    const QStringList selecao = FDocumento->Selecao();
    if (selecao.isEmpty())
        return;
    // Only the first selected object is edited, whatever else is selected.
    const TObjetoRelatorio o = FDocumento->Pagina().Objetos[FDocumento->IndiceNaPagina(selecao.first())];
    if (o.Tipo == TTipoObjeto::otMemo) {
        // The editor already open on this memo is brought forward instead of opening a second one.
        if (FEditorMemo && FEditorMemo->Memo() == o.Nome) {
            FEditorMemo->raise();
            FEditorMemo->activateWindow();
            return;
        }
        // An editor on another memo must close first, and the operator can cancel that.
        if (!FechaEditorMemo())
            return;
        // FEditorMemo is a QPointer. It becomes null when the editor is deleted, which
        // FechaEditorMemo and InsereVariavel rely on.
        FEditorMemo = new TEditorMemo(*FDocumento, o.Nome, this);
        FEditorMemo->show();
        return;
    }
    if (o.Tipo == TTipoObjeto::otFigura) {
        TOpcoesArquivo opcoes;
        opcoes.Titulo = QStringLiteral("Figura");
        opcoes.Filtro = QStringLiteral("Figuras|*.png;*.jpg;*.jpeg;*.bmp;*.gif");
        // Starts in the folder of the picture the object already uses.
        opcoes.PastaInicial = PastaDeFiguras(o.ArquivoFigura);
        const std::optional<QString> caminho = Dialogos().AbrirFigura(this, opcoes);
        if (!caminho)
            return;
        // The picture travels inside the template, so the template prints the same on another station.
        QString motivo;
        // Returns no bytes on failure, with the reason in motivo, and the object then stays as it
        // was.
        const std::optional<QByteArray> png = PngParaEmbutir(*caminho, motivo);
        if (!png) {
            Dialogos().MessageBox(this, QStringLiteral("Figura"),
                                  QStringLiteral("Não foi possível ler a figura \"%1\": %2.")
                                      .arg(QDir::toNativeSeparators(*caminho), motivo),
                                  TIconeMensagem::Erro, TBotaoMensagem::Ok);
            return;
        }
        TObjetoRelatorio novo = o;
        novo.ArquivoFigura = *caminho;
        novo.FiguraPng = *png;
        // Path and picture bytes change together in one undo step.
        FDocumento->AlteraObjeto(o.Nome, novo);
        return;
    }
    // Lines, rectangles and charts are edited in the inspector.
    DockInspetor->show();
    DockInspetor->raise();
    Inspetor->setFocus();
}

void TfrmReport::FindClick(bool substituir)
{
    // Created once and reused. The QPointer clears itself if the dialog is deleted, and the next
    // call creates a new one.
    if (!FBusca)
        FBusca = new TDialogoBusca(*FDocumento, this);
    FBusca->MostraSubstituir(substituir);
    FBusca->show();
    FBusca->raise();
    FBusca->Texto->setFocus();
}

void TfrmReport::FindNextClick()
{
    // With no dialog or no text to search for, Find Next opens the Find dialog instead.
    if (!FBusca || FBusca->Texto->text().isEmpty()) {
        FindClick(false);
        return;
    }
    FBusca->ProcuraProxima();
}

void TfrmReport::DataClick()
{
    TDialogoDados dialogo(FDocumento->Modelo().Variaveis, this);
    // This dialog only replaces the variables. Unlike Variables..., it does not rename the memos'
    // references.
    if (dialogo.exec() == QDialog::Accepted)
        FDocumento->AlteraVariaveis(dialogo.Resultado());
}

void TfrmReport::VariablesClick()
{
    TDialogoVariaveis dialogo(FDocumento->Modelo().Variaveis, this);
    // Cancelling or changing nothing adds no undo step.
    if (dialogo.exec() != QDialog::Accepted || dialogo.Resultado() == FDocumento->Modelo().Variaveis)
        return;
    // A renamed variable keeps its place on the page: the memos showing it follow, in the same step.
    FDocumento->Pilha().beginMacro(QStringLiteral("variáveis"));
    FDocumento->AlteraVariaveis(dialogo.Resultado());
    FDocumento->RenomeiaReferencias(dialogo.Renomeadas());
    FDocumento->Pilha().endMacro();
}

void TfrmReport::StylesClick()
{
    TDialogoEstilos dialogo(FDocumento->Modelo().Estilos, this);
    if (dialogo.exec() == QDialog::Accepted)
        FDocumento->AlteraEstilos(dialogo.Resultado());
}

void TfrmReport::ReportOptionsClick()
{
    const std::optional<QString> nome = Dialogos().InputBox(this, QStringLiteral("Opções do relatório"),
                                                            QStringLiteral("Nome do relatório (título do PDF):"),
                                                            FDocumento->Modelo().Nome);
    // A cancelled box gives no value. A confirmed name is trimmed, so a name of spaces becomes
    // empty.
    if (nome)
        FDocumento->DefineNome(nome->trimmed());
}

void TfrmReport::OptionsClick()
{
    TDialogoOpcoes dialogo(Canvas->Opcoes(), this);
    // These options belong to the canvas, not the template, so they add no undo step.
    if (dialogo.exec() == QDialog::Accepted)
        Canvas->DefineOpcoes(dialogo.Resultado());
}

void TfrmReport::HelpClick()
{
    // The help file sits in the executable's folder. It is opened by the system shell, and a
    // failure is reported.
    const QString ajuda = QDir(QCoreApplication::applicationDirPath()).filePath(NomeAjuda);
    if (!Dialogos().AbrirNoShell(ajuda))
        Dialogos().MessageBox(this, QStringLiteral("Ajuda"),
                              QStringLiteral("Não foi possível abrir a ajuda \"%1\".").arg(QDir::toNativeSeparators(ajuda)),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
}

void TfrmReport::AboutClick()
{
    Dialogos().MessageBox(this, QStringLiteral("Sobre"),
                          QStringLiteral("Motor de relatórios do VX520\n\n"
                                         "Modelos \".fr3\" no formato versão %1, editados neste designer, "
                                         "preenchidos com os dados do balanceamento, visualizados e exportados em PDF "
                                         "pelo próprio VX520.")
                              .arg(ArquivoModelo::VersaoFormato),
                          TIconeMensagem::Informacao, TBotaoMensagem::Ok);
}

void TfrmReport::InsereVariavel(const QString& nome)
{
    // A visible memo editor takes the variable at its own cursor. Otherwise a new memo is added to
    // the page.
    if (FEditorMemo && FEditorMemo->isVisible()) {
        FEditorMemo->InsereVariavel(nome);
        return;
    }
    const TPaginaRelatorio& p = FDocumento->Pagina();
    // The new memo is placed at the page's top-left margin corner.
    TObjetoRelatorio memo = ObjetoPadrao(TTipoObjeto::otMemo, QRect(p.MargemEsquerda, p.MargemSuperior, 0, 0));
    // Example: the variable Total gives the memo text "[Total]".
    memo.Texto = QLatin1Char('[') + nome + QLatin1Char(']');
    FDocumento->AdicionaObjeto(memo);
}
