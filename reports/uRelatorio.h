#pragma once

#include "ArquivoDados.h"
#include "Configuracoes.h"
#include "DadosAdicionais.h"
#include "ModeloRelatorio.h"
#include "MontaPreview.h"
#include "Variaveis.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QToolButton;
class TPreviewRelatorio;
struct TJanelas;

// One listed file: the full path behind a list entry, which shows only the name.
struct TReportFile
{
    QString FileName;
};

// What the report window needs of the other windows, asked for when it is needed.
struct TLigacoesRelatorio
{
    // The calibration window's "Classe ISO G" choice now.
    std::function<bool()> UsouISO;
    // The options window's "Resultado com 4 casas decimais".
    std::function<bool()> QuatroCasas;
    // "Editar Relatório": the designer opens the template (an empty name when none is selected).
    // Without a designer the button stays disabled.
    std::function<void(const QString& modelo)> EditarRelatorio;
    // A PDF of the job in this data file (of that moment) was written with that template.
    std::function<void(const QString& dados, const QDateTime& dataHora, const QString& pdf, const QString& modelo)> AoGerarPdf;
    // The main window's "Relatório" button, released when this window closes.
    QToolButton* BotaoRelatorio = nullptr;
};

// The report window "Relatório": a template and a balancing data file picked from two folder
// lists, the template's additional fields, a picture of the part, the filled report in a preview
// and its PDF. Created once at start-up; closing only hides it, and its lists, fields and record
// live on.
class TFrmRelatorio : public QWidget
{
    Q_OBJECT

public:
    // Reads its two folders from the settings, copies the standard template into an empty template
    // folder and lists both folders; registers itself in janelas.
    TFrmRelatorio(TJanelas& janelas, TLigacoesRelatorio ligacoes, QWidget* parent = nullptr);
    ~TFrmRelatorio() override;

    // The folders as the fields hold them now, for the settings written at shut-down.
    TConfigRelatorio Configuracao() const;

    // The data folder changed on disk (the main window saved a data file): list it again.
    void AtualizaListaDados();
    // A calibration file names a template: its folder becomes the template folder when it exists,
    // and the first entry whose name begins with the file name part is selected and clicked.
    void SelecionaModelo(const QString& nome);
    // Shows the job of this data file (its folder listed if another), with that template when given;
    // false when the file is not there.
    bool AbreTrabalho(const QString& dados, const QString& modelo);
    // "Novo Relatório": shows the window in front, with the preview of what is selected, read
    // again from disk.
    void Mostra();
    // The designer wrote a template: the template list is made again, and when it is the selected
    // template the window reads it again, keeping the typed fields and the picture.
    void ModeloGravado(const QString& caminho);

    // Handlers, public for the tests.
    void DirectoryModeloRelatorioChange();
    void DirectoryDadosChange();
    void lstvwRelatorioClick(QTableWidget* lista);
    void TlbtnReDoClick();
    void tlbtnRelatorioClick();
    void tlbtnEditarClick();
    void cmbxZoomChange();
    void btnSalvarDadosClick();
    void btnAbrirDadosClick();
    void btnAdicionarFiguraClick();
    void btnRetirarFiguraClick();

    // The state, for the tests and the other windows.
    const TRelatorio& Relatorio() const { return FRelatorio; }
    const TVariaveisRelatorio& Variaveis() const { return FVariaveis; }
    const TModeloRelatorio& Modelo() const { return FModelo; }
    QString FiguraRotor() const { return FFiguraRotor; }
    const QList<QLineEdit*>& CamposAdicionais() const { return FCampos; }
    // Path of the template or data file selected in the list; empty when none is.
    QString Selecionado(const QTableWidget* lista) const;

    // Controls, by the names the other windows and the tests know them.
    QLineEdit* DirectoryModeloRelatorio = nullptr;
    QLineEdit* DirectoryDados = nullptr;
    QToolButton* btnProcurarModelos = nullptr;
    QToolButton* btnProcurarDados = nullptr;
    QTableWidget* lstvwRelatorio = nullptr;
    QTableWidget* lstvwDados = nullptr;
    QGroupBox* grpDadosAdicionais = nullptr;
    QToolButton* btnSalvarDados = nullptr;
    QToolButton* btnAbrirDados = nullptr;
    QToolButton* btnAdicionarFigura = nullptr;
    QToolButton* btnRetirarFigura = nullptr;
    QScrollArea* ScrollBoxCampos = nullptr;
    QLineEdit* edtFigura = nullptr;
    QGroupBox* grpPreview = nullptr;
    TPreviewRelatorio* Preview = nullptr;
    QToolButton* tlbtnRelatorio = nullptr;
    QToolButton* tlbtnReDo = nullptr;
    QToolButton* tlbtnEditar = nullptr;
    QComboBox* cmbxZoom = nullptr;

signals:
    // The window was closed (hidden).
    void Fechada();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void CriaControles();
    QWidget* CriaPainelListas();
    QWidget* CriaPainelDadosAdicionais();
    QWidget* CriaPainelPreview();
    void ListaPasta(QTableWidget* lista, const QString& pasta, const QString& extensao);
    // Reads the template; on failure (a message when it exists but cannot be read) the window is
    // left with no template. mantemCampos keeps the texts typed under labels it still has.
    bool CarregaModelo(const QString& caminho, bool mantemCampos);
    void DescarregaModelo();
    void VariaveisDoModelo();
    // Reads the selected data file into the record; on failure says why, deselects it and leaves
    // no job in the record or the preview.
    bool LeDadosSelecionados();
    // Reads the selected template again (when leModelo) and the selected data file, and builds the
    // preview from them and the fields as they stand; true when a job's report is shown.
    bool Remonta(bool leModelo);
    void CriaCamposAdicionais(const QStringList& nomes, const QList<TCampoAdicional>& anteriores);
    QList<TCampoAdicional> Campos() const;
    void MontaPreviewDoRelatorio();
    void PreparaRelatorio();
    void AtivaBotoesDadosAdicionais(bool ativos);
    QString TituloDoModelo() const;

    TJanelas& FJanelas;
    TLigacoesRelatorio FLigacoes;
    TRelatorio FRelatorio;
    TModeloRelatorio FModelo;
    TVariaveisRelatorio FVariaveis;
    QString FFiguraRotor;
    QString FCaminhoModelo;           // the template loaded; empty when none is
    QStringList FAvisosMostrados;     // the pictures left out, as last told to the operator
    QWidget* FConteudoCampos = nullptr;
    QList<QLineEdit*> FCampos;
    QList<QLabel*> FRotulos;
};
