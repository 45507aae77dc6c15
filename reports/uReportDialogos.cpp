// The template designer window: its Preview page, the dialogs it opens and the picture import.
#include "uReport.h"

#include "ArquivoModelo.h"
#include "CanvasDesigner.h"
#include "DialogoBusca.h"
#include "DialogoDados.h"
#include "DialogoEstilos.h"
#include "DialogoOpcoes.h"
#include "DialogoPagina.h"
#include "DialogoVariaveis.h"
#include "Dialogos.h"
#include "DocumentoDesigner.h"
#include "EditorMemo.h"
#include "ExemploVariaveis.h"
#include "FiguraEmbutida.h"
#include "Localidade.h"
#include "PainelDesigner.h"
#include "Preparacao.h"
#include "PreviewRelatorio.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QUndoStack>

namespace {

const QString NomeAjuda = QStringLiteral("Ajuda VX520.pdf");

} // namespace

// Takes a tab index. The zoom control is shown only while the Preview tab is current, and only
// then is the preview rebuilt from the current template, with sample values standing in for its
// variables.
void TfrmReport::AoMudarPagina(int pagina)
{
    // The visibility is set before the early return, so moving to any other tab hides the zoom
    // control.
    ZoomPreview->setVisible(Paginas->widget(pagina) == Preview);
    if (Paginas->widget(pagina) != Preview)
        return;
    // Numbers as the report window prints them on this station.
    const QChar separador = FormatoLocal().DecimalSeparator;
    // Both the sample values and the preparation get the same separator, so the numbers the
    // preview prints match the sample text they came from.
    Preview->Mostra(Prepara(FDocumento->Modelo(), VariaveisDeExemplo(FDocumento->Modelo(), separador), separador,
                            CarregaFiguraPeca(QString())));
}

// Several changes that arrive before the event loop runs lead to one queued rebuild. Nothing is
// queued while another tab is showing, because AoMudarPagina only prepares while Preview is
// current.
void TfrmReport::AgendaPreview()
{
    if (FPreviewAgendado || Paginas->currentWidget() != Preview)
        return;
    FPreviewAgendado = true;
    QMetaObject::invokeMethod(this, [this] {
        // The flag is cleared before the rebuild, so a change made during it can queue another
        // one.
        FPreviewAgendado = false;
        // The tab is read when the queued call runs. If the user has left Preview by then, the
        // call only hides the zoom control.
        AoMudarPagina(Paginas->currentIndex());
    }, Qt::QueuedConnection);
}

// Selects the combo entry whose data equals zoom. The marked entry from the previous call is
// removed first, so at most one such extra entry exists at a time.
void TfrmReport::MostraZoom(double zoom)
{
    // A zoom no entry holds (Ctrl+wheel, a fit) gets an entry of its own at the top, replaced each time.
    if (FZoom->count() > 0 && FZoom->itemData(0, Qt::UserRole + 1).toBool())
        FZoom->removeItem(0);
    int indice = FZoom->findData(zoom);
    if (indice < 0) {
        // For example, a zoom of 1.375 gets the caption "138%" from qRound(137.5), and the exact
        // 1.375 is kept as its data.
        FZoom->insertItem(0, QStringLiteral("%1%").arg(qRound(zoom * 100)), zoom);
        FZoom->setItemData(0, true, Qt::UserRole + 1);
        indice = 0;
    }
    FZoom->setCurrentIndex(indice);
}

// When Preview is already showing, this rebuilds the preview itself; otherwise it only selects the
// Preview tab.
void TfrmReport::PreviewClick()
{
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
    // The settings are applied to the current page. A false result is reported as a name that is
    // empty or already used.
    if (!FDocumento->ConfiguraPagina(FDocumento->PaginaAtual(), dialogo.Resultado()))
        Dialogos().MessageBox(this, QStringLiteral("Configurar página"),
                              QStringLiteral("O nome \"%1\" já está em uso ou está vazio.").arg(dialogo.Resultado().Nome),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
}

// Acts only on the first selected object. A memo opens a modeless editor, a picture is replaced
// from a file, and any other kind sends the user to the inspector.
void TfrmReport::EditClick()
{
    const QStringList selecao = FDocumento->Selecao();
    if (selecao.isEmpty())
        return;
    // The object is copied by value, so o and its name stay usable after the document changes
    // below.
    const TObjetoRelatorio o = FDocumento->Pagina().Objetos[FDocumento->IndiceNaPagina(selecao.first())];
    if (o.Tipo == TTipoObjeto::otMemo) {
        // Asking again for the memo already being edited brings that editor forward instead of
        // opening a second one.
        if (FEditorMemo && FEditorMemo->Memo() == o.Nome) {
            FEditorMemo->raise();
            FEditorMemo->activateWindow();
            return;
        }
        // An editor open on another memo must close first; if FechaEditorMemo returns false, no
        // new editor is opened.
        if (!FechaEditorMemo())
            return;
        FEditorMemo = new TEditorMemo(*FDocumento, o.Nome, this);
        FEditorMemo->show();
        return;
    }
    if (o.Tipo == TTipoObjeto::otFigura) {
        TOpcoesArquivo opcoes;
        opcoes.Titulo = QStringLiteral("Figura");
        opcoes.Filtro = QStringLiteral("Figuras|*.png;*.jpg;*.jpeg;*.bmp;*.gif");
        opcoes.PastaInicial = PastaDeFiguras(o.ArquivoFigura);
        const std::optional<QString> caminho = Dialogos().AbrirFigura(this, opcoes);
        if (!caminho)
            return;
        // The picture travels inside the template, so the template prints the same on another station.
        QString motivo;
        // When the read fails, PngParaEmbutir fills motivo, and the message below shows it.
        const std::optional<QByteArray> png = PngParaEmbutir(*caminho, motivo);
        if (!png) {
            Dialogos().MessageBox(this, QStringLiteral("Figura"),
                                  QStringLiteral("Não foi possível ler a figura \"%1\": %2.")
                                      .arg(QDir::toNativeSeparators(*caminho), motivo),
                                  TIconeMensagem::Erro, TBotaoMensagem::Ok);
            return;
        }
        // The edited copy keeps everything else and is applied by the original name through
        // AlteraObjeto.
        TObjetoRelatorio novo = o;
        novo.ArquivoFigura = *caminho;
        novo.FiguraPng = *png;
        FDocumento->AlteraObjeto(o.Nome, novo);
        return;
    }
    // Lines, rectangles and charts are edited in the inspector.
    DockInspetor->show();
    DockInspetor->raise();
    Inspetor->setFocus();
}

// One search dialog is created on first use and reused; each call sets whether its replace part is
// shown.
void TfrmReport::FindClick(bool substituir)
{
    if (!FBusca)
        FBusca = new TDialogoBusca(*FDocumento, this);
    FBusca->MostraSubstituir(substituir);
    FBusca->show();
    FBusca->raise();
    FBusca->Texto->setFocus();
}

void TfrmReport::FindNextClick()
{
    // With no dialog yet, or no text to search for, there is nothing to repeat, so the dialog
    // opens in find mode.
    if (!FBusca || FBusca->Texto->text().isEmpty()) {
        FindClick(false);
        return;
    }
    FBusca->ProcuraProxima();
}

void TfrmReport::DataClick()
{
    TDialogoDados dialogo(FDocumento->Modelo().Variaveis, this);
    if (dialogo.exec() == QDialog::Accepted)
        FDocumento->AlteraVariaveis(dialogo.Resultado());
}

void TfrmReport::VariablesClick()
{
    TDialogoVariaveis dialogo(FDocumento->Modelo().Variaveis, this);
    // A cancelled dialog, or one that returns the unchanged list, records nothing, so no empty
    // undo step appears.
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
    // Cancelling leaves the name alone. An accepted answer is trimmed, so an answer of only blanks
    // sets an empty name.
    if (nome)
        FDocumento->DefineNome(nome->trimmed());
}

void TfrmReport::OptionsClick()
{
    TDialogoOpcoes dialogo(Canvas->Opcoes(), this);
    // The options go to the canvas directly rather than through the document.
    if (dialogo.exec() == QDialog::Accepted)
        Canvas->DefineOpcoes(dialogo.Resultado());
}

void TfrmReport::HelpClick()
{
    // The path is built from the executable's folder, not from the working directory.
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
    // With the memo editor visible, the variable goes into its text at the editor.
    if (FEditorMemo && FEditorMemo->isVisible()) {
        FEditorMemo->InsereVariavel(nome);
        return;
    }
    const TPaginaRelatorio& p = FDocumento->Pagina();
    // Otherwise a new memo is made at the page's top-left margin corner with a zero size passed to
    // ObjetoPadrao. For nome "RPM" its text is "[RPM]".
    TObjetoRelatorio memo = ObjetoPadrao(TTipoObjeto::otMemo, QRect(p.MargemEsquerda, p.MargemSuperior, 0, 0));
    memo.Texto = QLatin1Char('[') + nome + QLatin1Char(']');
    FDocumento->AdicionaObjeto(memo);
}
