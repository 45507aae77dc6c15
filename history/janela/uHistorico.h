#pragma once

#include "ConsultaAssincrona.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class TModeloHistorico;
class TPaginaEstatisticas;

// What the history window needs from the rest of the program.
struct TLigacoesHistorico
{
    // The station's history (the data folder's file) and the plant server (not Definido(): none).
    std::function<QString()> ArquivoLocal;
    std::function<TServidorHistorico()> Servidor;
    std::function<QChar()> DecimalCsv;
    // The report window shows the job: its data file with the template (empty: the one selected there).
    std::function<void(const QString& dados, const QString& modelo)> AbreNoRelatorio;
    // ... and makes its PDF again.
    std::function<void(const QString& dados, const QString& modelo)> RefazPdf;
};

// "Histórico de trabalhos": the jobs of the station (or of the plant, from its server) filtered by
// period, text, verdict and station, in a table that loads as it is scrolled, their statistics, the
// CSV export and the import of a data folder. Every question goes to the history's own thread.
class TfrmHistorico : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmHistorico(TLigacoesHistorico ligacoes, QWidget* parent = nullptr);
    ~TfrmHistorico() override;

    // Shown with the history of now (the data folder or the server may have changed meanwhile).
    void Mostra();
    TFiltroHistorico Filtro() const;
    TModeloHistorico& Modelo() { return *FModelo; }

    QDateEdit* dtDe = nullptr;
    QDateEdit* dtAte = nullptr;
    QLineEdit* edtTexto = nullptr;
    QComboBox* cmbResultado = nullptr;
    QComboBox* cmbEstacao = nullptr;
    QComboBox* cmbFonte = nullptr;
    QTabWidget* Abas = nullptr;
    QTableView* tblTrabalhos = nullptr;
    TPaginaEstatisticas* Estatisticas = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnAbrir = nullptr;
    QPushButton* btnRefazerPdf = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnImportar = nullptr;

    void btnAbrirClick();
    void btnRefazerPdfClick();
    void btnExportarClick();
    void btnImportarClick();

signals:
    // The statistics shown are those of the filter now (for whoever waits on them).
    void EstatisticasProntas();

private:
    void CriaControles();
    void AbreFonte();
    void Filtra();
    void PedeEstatisticas();
    void AtualizaBotoes();
    void ComTrabalho(const std::function<void(const QString& dados, const QString& modelo)>& acao);

    TLigacoesHistorico FLigacoes;
    TConsultaAssincrona FConsulta;
    TModeloHistorico* FModelo = nullptr;
    QTimer* FAtraso = nullptr;
    int FSecaoOrdem = 0;
    Qt::SortOrder FOrdem = Qt::DescendingOrder;
    bool FEstatisticasEmDia = false;
    int FGeracaoEstatisticas = 0;
};
