/*
 * Builds and runs the job-history window: filters across the top, then a tab with the paged job
 * table and a tab with the statistics, then action buttons. Mostra calls AbreFonte, which opens
 * the local file or the factory server through FConsulta, refreshes the station list and then
 * calls Filtra. Filtra reloads the model and asks for statistics only while their tab shows. Date
 * and text edits pass through a 300 ms single-shot timer, so typing reloads once after a pause,
 * while combo changes filter at once. Job actions go through ComTrabalho, which checks the data
 * file before calling back into TLigacoesHistorico.
 */
#include "uHistorico.h"

#include "Dialogos.h"
#include "ModeloHistorico.h"
#include "PaginaEstatisticas.h"
#include "Toque.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton* Botao(QWidget* pai, const QString& texto, const QString& nome)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Every button gets at least the touch height, as the other controls here do.
    b->setMinimumHeight(AlturaToque);
    return b;
}

QDateEdit* Data(QWidget* pai, const QString& nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMinimumHeight(AlturaToque);
    // The earliest date stands for "no limit", shown as a word instead of a date.
    d->setMinimumDate(QDate(2000, 1, 1));
    d->setSpecialValueText(QStringLiteral("—"));
    SetasParaToque(d);
    return d;
}

} // namespace

TfrmHistorico::TfrmHistorico(TLigacoesHistorico ligacoes, QWidget* parent)
    : QWidget(parent, Qt::Window), FLigacoes(std::move(ligacoes))
{
    setWindowTitle(QStringLiteral("Histórico de trabalhos"));
    setObjectName(QStringLiteral("frmHistorico"));
    // Built before CriaControles, because the table takes the model there.
    FModelo = new TModeloHistorico(FConsulta, this);
    FAtraso = new QTimer(this);
    FAtraso->setSingleShot(true);
    // Each edit restarts this timer, so a burst of keystrokes leads to one reload 300 ms after the
    // last.
    FAtraso->setInterval(300);
    connect(FAtraso, &QTimer::timeout, this, &TfrmHistorico::Filtra);
    CriaControles();
    resize(1024, 700);
}

TfrmHistorico::~TfrmHistorico() = default;

void TfrmHistorico::CriaControles()
{
    auto* coluna = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    dtDe = Data(this, QStringLiteral("dtDe"));
    dtAte = Data(this, QStringLiteral("dtAte"));
    // Both dates start at the minimum, which Filtro reads as no bound, so the first load is
    // unrestricted.
    dtDe->setDate(dtDe->minimumDate());
    dtAte->setDate(dtAte->minimumDate());
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    edtTexto->setPlaceholderText(QStringLiteral("cliente, peça, série, OS, operador"));
    edtTexto->setClearButtonEnabled(true);
    edtTexto->setMinimumHeight(AlturaToque);
    cmbResultado = new QComboBox(this);
    cmbResultado->setObjectName(QStringLiteral("cmbResultado"));
    // Filtro casts the index straight to TVeredito, so these items must keep that enum's order.
    cmbResultado->addItems({QStringLiteral("Todos"), QStringLiteral("Aprovados"), QStringLiteral("Reprovados"),
                            QStringLiteral("Sem veredito")});
    cmbEstacao = new QComboBox(this);
    cmbEstacao->setObjectName(QStringLiteral("cmbEstacao"));
    cmbEstacao->addItem(QStringLiteral("Todas"));
    cmbFonte = new QComboBox(this);
    cmbFonte->setObjectName(QStringLiteral("cmbFonte"));
    // Index 1 is the server. AbreFonte, ComTrabalho and the import callback all test for that
    // index.
    cmbFonte->addItems({QStringLiteral("Esta estação"), QStringLiteral("Servidor da fábrica")});
    for (QComboBox* c : {cmbResultado, cmbEstacao, cmbFonte}) {
        c->setMinimumHeight(AlturaToque);
        ListaParaToque(c);
    }
    const auto rotulo = [this](const QString& texto, QWidget* campo) {
        auto* r = new QLabel(texto, this);
        r->setBuddy(campo);
        return r;
    };
    filtros->addWidget(rotulo(QStringLiteral("De:"), dtDe), 0, 0);
    filtros->addWidget(dtDe, 0, 1);
    filtros->addWidget(rotulo(QStringLiteral("Até:"), dtAte), 0, 2);
    filtros->addWidget(dtAte, 0, 3);
    filtros->addWidget(rotulo(QStringLiteral("Resultado:"), cmbResultado), 0, 4);
    filtros->addWidget(cmbResultado, 0, 5);
    filtros->addWidget(rotulo(QStringLiteral("Texto:"), edtTexto), 1, 0);
    filtros->addWidget(edtTexto, 1, 1, 1, 3);
    filtros->addWidget(rotulo(QStringLiteral("Estação:"), cmbEstacao), 1, 4);
    filtros->addWidget(cmbEstacao, 1, 5);
    filtros->addWidget(rotulo(QStringLiteral("Histórico:"), cmbFonte), 0, 6);
    filtros->addWidget(cmbFonte, 0, 7);
    filtros->setColumnStretch(1, 1);
    filtros->setColumnStretch(3, 1);
    filtros->setColumnStretch(5, 1);
    coluna->addLayout(filtros);

    Abas = new QTabWidget(this);
    Abas->setObjectName(QStringLiteral("Abas"));
    Abas->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; min-width: 120px; }").arg(AlturaToque));
    tblTrabalhos = new QTableView(Abas);
    tblTrabalhos->setObjectName(QStringLiteral("tblTrabalhos"));
    tblTrabalhos->setModel(FModelo);
    tblTrabalhos->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblTrabalhos->setSelectionMode(QAbstractItemView::SingleSelection);
    tblTrabalhos->setAlternatingRowColors(true);
    // The grid line takes a pixel of each row: the finger gets the whole height.
    tblTrabalhos->verticalHeader()->setMinimumSectionSize(AlturaToque + 1);
    tblTrabalhos->verticalHeader()->setDefaultSectionSize(AlturaToque + 1);
    tblTrabalhos->verticalHeader()->hide();
    tblTrabalhos->horizontalHeader()->setMinimumHeight(AlturaToque);
    tblTrabalhos->horizontalHeader()->setSectionsClickable(true);
    tblTrabalhos->horizontalHeader()->setSortIndicatorShown(true);
    tblTrabalhos->horizontalHeader()->setSortIndicator(TModeloHistorico::ColData, Qt::DescendingOrder);
    tblTrabalhos->horizontalHeader()->setStretchLastSection(true);
    // Widths for the first ten columns. The last column, Origem, stretches to the table's edge.
    const int larguras[] = {150, 110, 60, 120, 140, 110, 90, 90, 90, 180};
    for (int i = 0; i < int(std::size(larguras)); ++i)
        tblTrabalhos->setColumnWidth(i, larguras[i]);
    Abas->addTab(tblTrabalhos, QStringLiteral("Trabalhos"));
    auto* rolagem = new QScrollArea(Abas);
    rolagem->setWidgetResizable(true);
    // The charts sit in a scroll area because each has a 320-pixel minimum height. In a short
    // window the page scrolls instead of squeezing them.
    Estatisticas = new TPaginaEstatisticas(rolagem);
    rolagem->setWidget(Estatisticas);
    Abas->addTab(rolagem, QStringLiteral("Estatísticas"));
    coluna->addWidget(Abas, 1);

    auto* botoes = new QHBoxLayout;
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    btnAbrir = Botao(this, QStringLiteral("Abrir no relatório"), QStringLiteral("btnAbrir"));
    btnRefazerPdf = Botao(this, QStringLiteral("Refazer PDF..."), QStringLiteral("btnRefazerPdf"));
    btnExportar = Botao(this, QStringLiteral("Exportar CSV..."), QStringLiteral("btnExportar"));
    btnImportar = Botao(this, QStringLiteral("Importar pasta..."), QStringLiteral("btnImportar"));
    auto* btnFechar = Botao(this, QStringLiteral("Fechar"), QStringLiteral("btnFechar"));
    botoes->addWidget(lblTotal, 1);
    for (QPushButton* b : {btnAbrir, btnRefazerPdf, btnExportar, btnImportar, btnFechar})
        botoes->addWidget(b);
    coluna->addLayout(botoes);

    connect(btnAbrir, &QPushButton::clicked, this, &TfrmHistorico::btnAbrirClick);
    connect(btnRefazerPdf, &QPushButton::clicked, this, &TfrmHistorico::btnRefazerPdfClick);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmHistorico::btnExportarClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmHistorico::btnImportarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(tblTrabalhos, &QTableView::doubleClicked, this, &TfrmHistorico::btnAbrirClick);
    for (QDateEdit* d : {dtDe, dtAte})
        connect(d, &QDateEdit::dateChanged, FAtraso, qOverload<>(&QTimer::start));
    connect(edtTexto, &QLineEdit::textChanged, FAtraso, qOverload<>(&QTimer::start));
    connect(cmbResultado, &QComboBox::currentIndexChanged, this, &TfrmHistorico::Filtra);
    connect(cmbEstacao, &QComboBox::currentIndexChanged, this, &TfrmHistorico::Filtra);
    connect(cmbFonte, &QComboBox::currentIndexChanged, this, &TfrmHistorico::AbreFonte);
    connect(Abas, &QTabWidget::currentChanged, this, [this] {
        // Index 1 is the statistics tab. Stale statistics are asked for only when it comes into
        // view.
        if (Abas->currentIndex() == 1 && !FEstatisticasEmDia)
            PedeEstatisticas();
    });
    connect(tblTrabalhos->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmHistorico::AtualizaBotoes);
    // Only the columns the history can order by take a click; another keeps the order there was.
    connect(tblTrabalhos->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int secao, Qt::SortOrder ordem) {
        const std::optional<TColunaHistorico> coluna = TModeloHistorico::OrdemDaColuna(secao);
        if (!coluna) {
            // The blocker keeps the restored indicator from re-entering this lambda.
            const QSignalBlocker b(tblTrabalhos->horizontalHeader());
            tblTrabalhos->horizontalHeader()->setSortIndicator(FSecaoOrdem, FOrdem);
            return;
        }
        FSecaoOrdem = secao;
        FOrdem = ordem;
        FModelo->Ordena(*coluna, ordem == Qt::AscendingOrder);
    });
    connect(FModelo, &TModeloHistorico::Contado, this, [this](qint64 total) {
        // %L1 groups the digits in the locale's way, for example "12.345 trabalhos".
        lblTotal->setText(total == 1 ? QStringLiteral("1 trabalho") : QStringLiteral("%L1 trabalhos").arg(total));
    });
    connect(FModelo, &TModeloHistorico::Falhou, this, [this](const QString& erro) {
        lblTotal->setText(QStringLiteral("O histórico não pôde ser lido: %1").arg(erro));
    });
    // A reset empties the selection, so the buttons that need a row are disabled again.
    connect(FModelo, &QAbstractItemModel::modelReset, this, &TfrmHistorico::AtualizaBotoes);
    AtualizaBotoes();
}

void TfrmHistorico::Mostra()
{
    // Both the Servidor callback and a defined server are needed to offer the server. The fallback
    // to local is blocked so AbreFonte is not run twice, once by the signal and once below.
    const bool servidor = FLigacoes.Servidor && FLigacoes.Servidor().Definido();
    cmbFonte->setEnabled(servidor);
    if (!servidor && cmbFonte->currentIndex() != 0) {
        const QSignalBlocker b(cmbFonte);
        cmbFonte->setCurrentIndex(0);
    }
    AbreFonte();
    show();
    raise();
    activateWindow();
}

void TfrmHistorico::AbreFonte()
{
    TFonteHistorico fonte;
    // Without the callback the path is empty, and the open then fails and is reported.
    fonte.ArquivoLocal = FLigacoes.ArquivoLocal ? FLigacoes.ArquivoLocal() : QString();
    fonte.DoServidor = cmbFonte->currentIndex() == 1;
    if (fonte.DoServidor && FLigacoes.Servidor)
        fonte.Servidor = FLigacoes.Servidor();
    // Importing writes only to the local history, so the button is off for the server.
    btnImportar->setEnabled(!fonte.DoServidor);
    lblTotal->setText(QStringLiteral("Abrindo o histórico..."));
    // fonte is copied into the lambda, so the missing-file test checks the path that was actually
    // opened.
    FConsulta.Abre(fonte, this, [this, fonte](bool ok, const QString& erro) {
        if (!ok) {
            FModelo->Limpa();
            // A station that has not finished a job yet has no history: nothing is wrong.
            lblTotal->setText(!fonte.DoServidor && !QFileInfo::exists(fonte.ArquivoLocal)
                                  ? QStringLiteral("Nenhum trabalho no histórico desta estação ainda: ele começa no "
                                                   "primeiro \"Valor final\".")
                                  : QStringLiteral("O histórico não pôde ser aberto: %1").arg(erro));
        }
        // The station list is refreshed even after a failed open. The previous choice is kept by
        // its text; if it is gone, findText gives -1 and the max falls back to "Todas".
        FConsulta.Estacoes(this, [this](const QStringList& estacoes) {
            const QString atual = cmbEstacao->currentIndex() > 0 ? cmbEstacao->currentText() : QString();
            const QSignalBlocker b(cmbEstacao);
            cmbEstacao->clear();
            cmbEstacao->addItem(QStringLiteral("Todas"));
            cmbEstacao->addItems(estacoes);
            cmbEstacao->setCurrentIndex(std::max(0, cmbEstacao->findText(atual)));
        });
        // Only an open history is filtered; after a failure the model stays cleared.
        if (ok)
            Filtra();
    });
}

TFiltroHistorico TfrmHistorico::Filtro() const
{
    TFiltroHistorico f;
    // The minimum date means no bound, so that limit is left unset.
    if (dtDe->date() != dtDe->minimumDate())
        f.De = dtDe->date();
    if (dtAte->date() != dtAte->minimumDate())
        f.Ate = dtAte->date();
    f.Texto = edtTexto->text().trimmed();
    f.Veredito = static_cast<TVeredito>(cmbResultado->currentIndex());
    if (cmbEstacao->currentIndex() > 0)
        f.Estacao = cmbEstacao->currentText();
    return f;
}

void TfrmHistorico::Filtra()
{
    // Stopping the timer keeps a combo change from being followed by a second reload from an
    // earlier edit.
    FAtraso->stop();
    FModelo->Recarrega(Filtro());
    FEstatisticasEmDia = false;
    // The statistics generation is raised even when their tab is hidden, so an answer still on its
    // way for the old filter is dropped.
    ++FGeracaoEstatisticas;
    if (Abas->currentIndex() == 1)
        PedeEstatisticas();
}

void TfrmHistorico::PedeEstatisticas()
{
    // Marked current before the answer comes, so a tab switch in the meantime does not ask a
    // second time.
    FEstatisticasEmDia = true;
    const int geracao = ++FGeracaoEstatisticas;
    Estatisticas->MostraAguarde();
    // Bins wide enough for their labels to be read under a chart half the window wide.
    TOpcoesEstatisticas opcoes;
    // The initial unbalance is split into bins 50 points of the permissible wide, up to 300.
    opcoes.LarguraFaixaInicial = 50;
    opcoes.LimiteFaixaInicial = 300;
    FConsulta.Estatisticas(Filtro(), opcoes, this, [this, geracao](std::optional<TEstatisticasHistorico> e, const QString& erro) {
        if (geracao != FGeracaoEstatisticas)
            return;
        if (e)
            Estatisticas->Mostra(*e);
        else
            Estatisticas->MostraErro(erro);
        // Emitted on failure as well as success, once the page shows its outcome.
        emit EstatisticasProntas();
    });
}

void TfrmHistorico::AtualizaBotoes()
{
    const bool temLinha = !tblTrabalhos->selectionModel()->selectedRows().isEmpty();
    btnAbrir->setEnabled(temLinha);
    btnRefazerPdf->setEnabled(temLinha);
}

void TfrmHistorico::ComTrabalho(const std::function<void(const QString&, const QString&)>& acao)
{
    const QModelIndexList linhas = tblTrabalhos->selectionModel()->selectedRows();
    // Single selection makes the first selected row the only one.
    const TLinhaHistorico* l = linhas.isEmpty() ? nullptr : FModelo->Linha(linhas.first().row());
    if (!l || !acao)
        return;
    // The data file is the job's file of record: without it there is nothing to show.
    if (!QFileInfo(l->ArquivoDados).isFile()) {
        Dialogos().MessageBox(this, QStringLiteral("Histórico de trabalhos"),
                              QStringLiteral("O arquivo de dados do trabalho não existe mais nesta estação: \"%1\".")
                                  .arg(QDir::toNativeSeparators(l->ArquivoDados)),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        return;
    }
    const QString dados = l->ArquivoDados;
    // A job read from the server gets no model path; a local job asks FConsulta for its model by
    // number.
    if (cmbFonte->currentIndex() == 1) {
        acao(dados, QString());
        return;
    }
    FConsulta.ModeloDoTrabalho(l->Numero, this, [acao, dados](const QString& modelo) {
        // acao is captured by copy because the answer comes later. A model file that no longer
        // exists is passed as empty.
        acao(dados, QFileInfo::exists(modelo) ? modelo : QString());
    });
}

void TfrmHistorico::btnAbrirClick()
{
    ComTrabalho(FLigacoes.AbreNoRelatorio);
}

void TfrmHistorico::btnRefazerPdfClick()
{
    ComTrabalho(FLigacoes.RefazPdf);
}

void TfrmHistorico::btnExportarClick()
{
    TOpcoesArquivo opcoes;
    opcoes.Titulo = QStringLiteral("Exportar CSV");
    opcoes.Filtro = QStringLiteral("Planilha CSV|*.csv");
    opcoes.ExtensaoPadrao = QStringLiteral(".csv");
    opcoes.NomeInicial = QStringLiteral("historico.csv");
    opcoes.PastaInicial = QFileInfo(FLigacoes.ArquivoLocal ? FLigacoes.ArquivoLocal() : QString()).path();
    opcoes.ConfirmaSobrescrever = true;
    const std::optional<QString> arquivo = Dialogos().SalvarArquivo(this, opcoes);
    if (!arquivo)
        return;
    TOpcoesCsv csv;
    // A comma is used when the station gives no decimal mark.
    csv.SeparadorDecimal = FLigacoes.DecimalCsv ? FLigacoes.DecimalCsv() : QChar(u',');
    // Disabled until the export answers, then enabled again whatever the result, so a second
    // export cannot start meanwhile.
    btnExportar->setEnabled(false);
    FConsulta.ExportaCsv(Filtro(), *arquivo, csv, this, [this, arquivo = *arquivo](std::optional<qint64> n, const QString& erro) {
        btnExportar->setEnabled(true);
        if (n)
            Dialogos().MessageBox(this, QStringLiteral("Histórico de trabalhos"),
                                  QStringLiteral("%L1 trabalhos exportados para \"%2\".").arg(*n).arg(QDir::toNativeSeparators(arquivo)),
                                  TIconeMensagem::Informacao, TBotaoMensagem::Ok);
        else
            Dialogos().MessageBox(this, QStringLiteral("Histórico de trabalhos"),
                                  QStringLiteral("O CSV não foi gravado: %1").arg(erro), TIconeMensagem::Erro, TBotaoMensagem::Ok);
    });
}

void TfrmHistorico::btnImportarClick()
{
    const std::optional<QString> pasta = Dialogos().EscolherPasta(
        this, QStringLiteral("Importar pasta"), QFileInfo(FLigacoes.ArquivoLocal ? FLigacoes.ArquivoLocal() : QString()).path());
    if (!pasta)
        return;
    btnImportar->setEnabled(false);
    FConsulta.Importa(*pasta, this, [this](std::optional<TImportacao> r, const QString& erro) {
        // Re-enabled only if the source is still local, since the user may have switched to the
        // server while importing.
        btnImportar->setEnabled(cmbFonte->currentIndex() == 0);
        if (!r) {
            Dialogos().MessageBox(this, QStringLiteral("Histórico de trabalhos"),
                                  QStringLiteral("A pasta não foi importada: %1").arg(erro), TIconeMensagem::Erro, TBotaoMensagem::Ok);
            return;
        }
        QString texto = QStringLiteral("%1 trabalhos importados; %2 já estavam no histórico.").arg(r->Novos).arg(r->JaNoHistorico);
        // At most 20 refusals are listed, then a count of the rest. For example, 25 refused shows
        // 20 names and "... e mais 5".
        if (!r->Recusados.isEmpty())
            texto += QStringLiteral("\n\nNão importados:\n") + r->Recusados.mid(0, 20).join(u'\n') +
                     (r->Recusados.size() > 20 ? QStringLiteral("\n... e mais %1").arg(r->Recusados.size() - 20) : QString());
        Dialogos().MessageBox(this, QStringLiteral("Histórico de trabalhos"), texto,
                              r->Recusados.isEmpty() ? TIconeMensagem::Informacao : TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        // The source is reopened, so the new jobs and any new stations appear.
        AbreFonte();
    });
}
