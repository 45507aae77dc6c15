#pragma once

#include "GeometriaCanvas.h"
#include "ModeloRelatorio.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QDockWidget;
class QFontComboBox;
class QLabel;
class QSpinBox;
class QTabWidget;
class QToolBar;
class TArvoreDados;
class TArvoreRelatorio;
class TCanvasDesigner;
class TDialogoBusca;
class TDocumentoDesigner;
class TEditorMemo;
class TInspetorObjetos;
class TPreviewRelatorio;
struct TJanelas;

// The template designer "Relatório": a main menu, and the pages "Designer" (the canvas with its
// toolbars and the docks Object Inspector, Data Tree and Report Tree) and "Preview" (the template
// prepared with sample values of every variable). Its template is its own, apart from the report
// window's. Every edit is an undoable command of the designer's document; templates are saved as
// ".fr3" files, in the template folder unless the operator picks another.
class TfrmReport : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmReport(TJanelas& janelas, QWidget* parent = nullptr);
    ~TfrmReport() override;

    // Opens the template and shows the window; an empty path starts a new empty report. A path
    // that names no file starts a new report that "Save" writes there. A file that cannot be read
    // is reported and the designer keeps what it had. Unsaved work is first offered for saving, as
    // the close box does: false when the operator kept it ("Cancelar") or nothing could be read.
    bool AbreModelo(const QString& caminho);
    // The template being edited. It changes only through the designer's commands.
    const TModeloRelatorio& Modelo() const;
    // Replaces the template (the wizard's skeleton) and shows the window: not yet saved, so "Save"
    // asks for a name. Unsaved work is offered for saving first; false when the operator kept it.
    bool CarregaModelo(const TModeloRelatorio& modelo);
    // The program is ending: the designer closes, asking about unsaved work. False when the operator
    // chose "Cancelar" and everything goes on.
    bool PodeEncerrar();

    QString Caminho() const { return FCaminho; }
    bool Modificado() const;
    TDocumentoDesigner& Documento() { return *FDocumento; }
    // A menu entry by its menu's title and its text ("Editar", "Undo"); null when there is none.
    QAction* Acao(const QString& menu, const QString& texto) const;

    // Menu handlers; "Save" and "Save as..." return false when nothing was written.
    void NewClick();
    void NewReportClick();
    void OpenClick();
    bool SaveClick();
    bool SaveAsClick();
    void PreviewClick();
    void PageSettingsClick();
    void EditClick();
    void FindClick(bool substituir);
    void FindNextClick();
    void DataClick();
    void VariablesClick();
    void StylesClick();
    void ReportOptionsClick();
    void OptionsClick();
    void HelpClick();
    void AboutClick();
    // A variable chosen in the data tree: into the memo being edited, else a new memo showing it.
    void InsereVariavel(const QString& nome);

    TCanvasDesigner* Canvas = nullptr;
    TInspetorObjetos* Inspetor = nullptr;
    TArvoreDados* ArvoreDados = nullptr;
    TArvoreRelatorio* ArvoreRelatorio = nullptr;
    TPreviewRelatorio* Preview = nullptr;
    QComboBox* ZoomPreview = nullptr;
    QTabWidget* Paginas = nullptr;
    QMainWindow* Designer = nullptr;
    QToolBar* BarraPadrao = nullptr;
    QToolBar* BarraTexto = nullptr;
    QToolBar* BarraMoldura = nullptr;
    QToolBar* BarraAlinhamento = nullptr;
    QDockWidget* DockInspetor = nullptr;
    QDockWidget* DockDados = nullptr;
    QDockWidget* DockRelatorio = nullptr;
    QDockWidget* DockHistorico = nullptr;

signals:
    // A template was written to caminho: the report window lists its folder again.
    void ModeloSalvo(const QString& caminho);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void CriaMenus();
    void CriaBarras();
    void CriaBarraTexto();
    void CriaBarraMoldura();
    void CriaBarraAlinhamento();
    void CriaDocks();
    QAction* NovaAcao(QMenu* menu, const QString& texto, void (TfrmReport::*handler)());
    void AtualizaAcoes();
    void AtualizaTitulo();
    // Unsaved changes: asks whether to save them. False when the operator cancelled (or the save failed).
    bool ConfirmaDescarte();
    // The open memo editor closes before its template is replaced, offering its typed text first.
    // False when the operator chose "Cancelar".
    bool FechaEditorMemo();
    // Unsaved work the operator chose not to keep is dropped, so nobody asks about it again.
    void Descarta();
    void Mostra();
    bool Grava(const QString& caminho);
    QString PastaModelos() const;
    void AoMudarPagina(int pagina);
    // The zoom box shows the canvas's zoom, also one set by Ctrl+wheel or a fit.
    void MostraZoom(double zoom);
    // The "Preview" page shown again after an edit (an undo among them), once the edit is done.
    void AgendaPreview();
    // Changes the selected objects (Frame toolbar), or only the memos among them (Text toolbar), as one
    // undo step; nothing when nothing changes.
    void AlteraSelecionados(const std::function<void(TObjetoRelatorio&)>& muda, const QString& texto);
    void AlteraMemosSelecionados(const std::function<void(TObjetoRelatorio&)>& muda, const QString& texto);
    void Alinha(TAlinhamento modo);

    TJanelas& FJanelas;
    TDocumentoDesigner* FDocumento = nullptr;
    QString FCaminho;
    bool FNaoSalvo = false;               // loaded from outside (the wizard) and never saved
    QPointer<TEditorMemo> FEditorMemo;
    QPointer<TDialogoBusca> FBusca;
    QString FUltimaBusca;
    QComboBox* FZoom = nullptr;
    QLabel* FRotuloArquivo = nullptr;
    bool FPreviewAgendado = false;
    QComboBox* FEstilo = nullptr;
    QFontComboBox* FFonte = nullptr;
    QSpinBox* FTamanho = nullptr;
    QSpinBox* FEspessura = nullptr;
    bool FAtualizandoBarras = false;
};
