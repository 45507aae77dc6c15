// The template designer window: opening, replacing and saving templates, never losing unsaved work.
#include "uReport.h"

#include "ArquivoModelo.h"
#include "Configuracoes.h"
#include "DialogoBusca.h"
#include "DialogoNovo.h"
#include "Dialogos.h"
#include "DocumentoDesigner.h"
#include "EditorMemo.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QUndoStack>

namespace {

// The filter shared by the Open and Save As dialogs, written as a description and a pattern
// separated by "|".
const QString FiltroModelos = QStringLiteral("Modelos de relatório|*.fr3");

} // namespace

// Call after anything that changes FCaminho, FNaoSalvo or the undo stack's clean state, so the
// label stays in step; a template with no path shows a placeholder, and a modified one gets a
// trailing " *".
void TfrmReport::AtualizaTitulo()
{
    const QString nome = FCaminho.isEmpty() ? QStringLiteral("(novo relatório)") : QDir::toNativeSeparators(FCaminho);
    FRotuloArquivo->setText(Modificado() ? nome + QStringLiteral(" *") : nome);
}

bool TfrmReport::Modificado() const
{
    // Two sources of "modified": FNaoSalvo marks a template loaded from memory or never written,
    // and the undo stack away from its clean index marks edits. Undoing back to the state saved by
    // Grava clears the second.
    return FNaoSalvo || !FDocumento->Pilha().isClean();
}

const TModeloRelatorio& TfrmReport::Modelo() const
{
    return FDocumento->Modelo();
}

QString TfrmReport::PastaModelos() const
{
    // The settings are read again on each call, so a changed template folder applies to the next
    // dialog.
    return LeConfigRelatorio(AbreConfiguracoes()).DirRel;
}

// Returns true when the caller may replace the template: nothing modified, "Não", or "Sim" with a
// successful save. SaveClick can fall through to Save As, so cancelling that file dialog also
// returns false and keeps the work.
bool TfrmReport::ConfirmaDescarte()
{
    if (!Modificado())
        return true;
    const QString nome = FCaminho.isEmpty() ? QStringLiteral("novo relatório") : QFileInfo(FCaminho).fileName();
    switch (Dialogos().MessageBox(this, QStringLiteral("Relatório"),
                                  QStringLiteral("Salvar as alterações em \"%1\"?").arg(nome), TIconeMensagem::Pergunta,
                                  TBotaoMensagem::Sim | TBotaoMensagem::Nao | TBotaoMensagem::Cancelar)) {
    case TBotaoMensagem::Sim: return SaveClick();
    case TBotaoMensagem::Nao: return true;
    default: return false;
    }
}

// Every caller checks this before ConfirmaDescarte, so an open memo editor gets its chance to
// close, or refuse, before the save question is asked.
bool TfrmReport::FechaEditorMemo()
{
    return !FEditorMemo || FEditorMemo->Fecha();
}

// Resets to an empty template without asking; closeEvent uses it only after the operator has
// already chosen "Não".
void TfrmReport::Descarta()
{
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

// Loads a template held in memory, with no path: FNaoSalvo makes it count as modified although the
// undo stack is clean, and Save goes through Save As. The window is shown even when the operator
// refuses.
bool TfrmReport::CarregaModelo(const TModeloRelatorio& modelo)
{
    if (!FechaEditorMemo() || !ConfirmaDescarte()) {
        Mostra();
        return false;
    }
    FDocumento->Carrega(modelo);
    FCaminho.clear();
    FNaoSalvo = true;
    Paginas->setCurrentIndex(0);
    AtualizaTitulo();
    Mostra();
    return true;
}

bool TfrmReport::AbreModelo(const QString& caminho)
{
    // Read first: a file that cannot be opened is said without asking about the work in hand.
    TModeloRelatorio modelo;
    QStringList avisos;
    // An empty path or a missing file leaves modelo default-constructed, so the designer starts
    // blank under that path.
    if (!caminho.isEmpty() && QFileInfo::exists(caminho)) {
        QString erro;
        if (!::AbreModelo(caminho, modelo, erro, avisos)) {
            Dialogos().MessageBox(this, QStringLiteral("Relatório"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
            Mostra();
            return false;
        }
    }
    // The operator sees what is kept when "Cancelar" is chosen, or what was opened.
    if (!FechaEditorMemo() || !ConfirmaDescarte()) {
        Mostra();
        return false;
    }
    // An empty path, or one that names no file yet: a new report that "Save" writes there.
    FDocumento->Carrega(modelo);
    FCaminho = caminho;
    FNaoSalvo = false;
    // Only the first ten warnings are listed, so a long list cannot overflow the message box.
    if (!avisos.isEmpty())
        Dialogos().MessageBox(this, QStringLiteral("Relatório"),
                              QStringLiteral("O modelo \"%1\" foi aberto, mas partes dele foram ignoradas:\n%2")
                                  .arg(QFileInfo(caminho).fileName(), avisos.mid(0, 10).join(u'\n')),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
    Paginas->setCurrentIndex(0);
    AtualizaTitulo();
    Mostra();
    return true;
}

bool TfrmReport::PodeEncerrar()
{
    // close() runs closeEvent, so this returns false when the operator cancels the save question
    // or the memo editor stays open.
    return close();
}

void TfrmReport::NewClick()
{
    TDialogoNovo dialogo(this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // A new page is added to the current template without discarding anything; any other choice
    // replaces the whole template.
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
    // A template that was never saved starts in the configured templates folder; otherwise the
    // dialog starts in the current file's folder.
    opcoes.PastaInicial = FCaminho.isEmpty() ? PastaModelos() : QFileInfo(FCaminho).absolutePath();
    if (const std::optional<QString> caminho = Dialogos().AbrirArquivo(this, opcoes))
        AbreModelo(*caminho);
}

// On failure the path and the modified state are left untouched, so the work can still be saved
// elsewhere; on success the stack is marked clean and ModeloSalvo reports the path written.
bool TfrmReport::Grava(const QString& caminho)
{
    QString erro;
    if (!GravaModelo(caminho, FDocumento->Modelo(), erro)) {
        Dialogos().MessageBox(this, QStringLiteral("Relatório"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
        return false;
    }
    FCaminho = caminho;
    FNaoSalvo = false;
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
    // A new template proposes its Nome plus ".fr3", e.g. "Vendas.fr3", or "Relatório.fr3" when it
    // has no name.
    opcoes.NomeInicial = FCaminho.isEmpty()
                             ? (FDocumento->Modelo().Nome.isEmpty() ? QStringLiteral("Relatório") : FDocumento->Modelo().Nome)
                                   + QStringLiteral(".fr3")
                             : QFileInfo(FCaminho).fileName();
    std::optional<QString> caminho = Dialogos().SalvarArquivo(this, opcoes);
    if (!caminho || caminho->isEmpty())
        return false;
    // The suffix check ignores case: "a.FR3" is kept as typed, while "vendas" becomes "vendas.fr3"
    // and is checked for overwriting here.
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
    if (!FechaEditorMemo() || !ConfirmaDescarte()) {
        evento->ignore();
        return;
    }
    // Still modified: the operator said "Não", and is not asked again when the designer is next
    // shown with another template or when the program ends.
    if (Modificado())
        Descarta();
    // The search dialog closes together with the designer.
    if (FBusca)
        FBusca->close();
    evento->accept();
}
