/*
 * The memo's text dialog, kept in step with the template. It loads the memo's text and keeps a
 * copy of the memo in FUltimo, and OK writes the text back through
 * TDocumentoDesigner::AlteraObjeto. Every ModeloAlterado is sorted into one of three cases: an
 * edit made elsewhere is followed while nothing was typed here; a rename is found by comparing
 * memos with the names made equal; a deletion queues MemoSumiu, which can offer the typed text as
 * a new memo before closing. Fecha is the close path that asks first when there is typed text.
 */
#include "EditorMemo.h"

#include "ComumDialogos.h"
#include "Dialogos.h"
#include "DocumentoDesigner.h"
#include "Variaveis.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TEditorMemo::TEditorMemo(TDocumentoDesigner& documento, const QString& memo, QWidget* parent)
    : QDialog(parent), FDocumento(documento), FMemo(memo)
{
    setWindowTitle(QStringLiteral("Memo - %1").arg(memo));
    // The dialog deletes itself once closed, so whoever holds a pointer to it must drop it when it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    Texto = new QPlainTextEdit;
    // When no object has this name, FUltimo stays a default object and the text starts empty.
    if (const TObjetoRelatorio* o = const_cast<TModeloRelatorio&>(documento.Modelo()).Objeto(memo)) {
        FUltimo = *o;
        Texto->setPlainText(o->Texto);
    }
    connect(&FDocumento, &TDocumentoDesigner::ModeloAlterado, this, &TEditorMemo::AoMudarModelo);
    Variaveis = new QListWidget;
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
    Texto->insertPlainText(QLatin1Char('[') + nome + QLatin1Char(']'));
    Texto->setFocus();
}

void TEditorMemo::accept()
{
    // The memo is looked up again at OK because it may have changed since the dialog opened; when
    // it is gone nothing is written, but the dialog still closes.
    if (const TObjetoRelatorio* o = const_cast<TModeloRelatorio&>(FDocumento.Modelo()).Objeto(FMemo)) {
        TObjetoRelatorio novo = *o;
        novo.Texto = Texto->toPlainText();
        FDocumento.AlteraObjeto(FMemo, novo);
    }
    QDialog::accept();
}

bool TEditorMemo::Alterado() const
{
    return Texto->toPlainText() != FUltimo.Texto;
}

bool TEditorMemo::Fecha()
{
    if (Alterado()) {
        // "Sim" applies the text and closes, "Não" falls through to reject, and "Cancelar" or any
        // other answer returns false with the editor left open.
        switch (Dialogos().MessageBox(this, windowTitle(),
                                      QStringLiteral("Aplicar o texto digitado ao memo \"%1\"?").arg(FMemo),
                                      TIconeMensagem::Pergunta,
                                      TBotaoMensagem::Sim | TBotaoMensagem::Nao | TBotaoMensagem::Cancelar)) {
        case TBotaoMensagem::Sim: accept(); return true;
        case TBotaoMensagem::Nao: break;
        default: return false;
        }
    }
    // With nothing typed the editor closes without asking.
    reject();
    return true;
}

void TEditorMemo::AoMudarModelo()
{
    const TObjetoRelatorio* o = const_cast<TModeloRelatorio&>(FDocumento.Modelo()).Objeto(FMemo);
    // The kind is checked because an object of another kind now under this name is not this memo.
    if (o && o->Tipo == TTipoObjeto::otMemo) {
        // Edited elsewhere (the inspector, Replace) while nothing was typed here: follow it.
        if (!Alterado())
            Texto->setPlainText(o->Texto);
        // FUltimo is refreshed even when the typed text is kept, so Alterado compares against the
        // memo's latest text.
        FUltimo = *o;
        return;
    }
    // Renamed (the inspector): the same memo under another name, which the editor follows.
    for (const TPaginaRelatorio& pagina : FDocumento.Modelo().Paginas)
        for (const TObjetoRelatorio& outro : pagina.Objetos) {
            // A memo counts as the renamed one when it equals FUltimo once given the old name. For
            // example, "Memo1" renamed to "Titulo" matches, and FMemo becomes "Titulo". Among
            // identical memos, the first in page and drawing order wins.
            TObjetoRelatorio comoAntes = outro;
            comoAntes.Nome = FUltimo.Nome;
            if (outro.Tipo == TTipoObjeto::otMemo && comoAntes == FUltimo) {
                FMemo = outro.Nome;
                FUltimo = outro;
                setWindowTitle(QStringLiteral("Memo - %1").arg(FMemo));
                return;
            }
        }
    // The memo was deleted: the editor has nothing to write into any more. Asked once the
    // command that did it has finished, so the new memo is a step of its own.
    if (!FSumiu) {
        // FSumiu lets only one queued MemoSumiu be pending, however many ModeloAlterado signals
        // arrive before it runs.
        FSumiu = true;
        QMetaObject::invokeMethod(this, &TEditorMemo::MemoSumiu, Qt::QueuedConnection);
    }
}

void TEditorMemo::MemoSumiu()
{
    FSumiu = false;
    if (const_cast<TModeloRelatorio&>(FDocumento.Modelo()).Objeto(FMemo))
        return;   // back again (an undo) before the question
    if (Alterado()
        && Dialogos().MessageBox(this, windowTitle(),
                                 QStringLiteral("O memo \"%1\" foi apagado. Colocar o texto digitado "
                                                "num memo novo, onde ele estava?").arg(FMemo),
                                 TIconeMensagem::Pergunta, TBotaoMensagem::Sim | TBotaoMensagem::Nao)
               == TBotaoMensagem::Sim) {
        TObjetoRelatorio novo = FUltimo;
        novo.Texto = Texto->toPlainText();
        // The group is cleared so the memo is added on its own. AdicionaObjeto puts it on the
        // current page, at the old geometry, and renames it when the old name is taken.
        novo.Grupo.clear();
        FDocumento.AdicionaObjeto(novo);
    }
    // The editor closes whether or not the text was kept.
    reject();
}
