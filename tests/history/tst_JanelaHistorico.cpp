/*
 * Builds a local history of 450 generated jobs in a temporary folder once, in initTestCase, and
 * then opens history windows over it through NovaJanela, whose hooks return that file, a chosen
 * server and a comma as the CSV decimal, and record each job opened in FAbertos. Espera waits
 * until a reload has finished. The test slots run in declaration order and share the history file.
 * The import in abreExportaEImporta raises the total to 452, which historicoDoServidor expects
 * when it sends the local jobs to a PostgreSQL server started for the test. FReprovados is counted
 * as the jobs are written and gives the expected failed totals.
 */
#include "DialogosTeste.h"
#include "EnviadorHistorico.h"
#include "HistoricoLocal.h"
#include "ModeloHistorico.h"
#include "PaginaEstatisticas.h"
#include "ServidorPostgres.h"
#include "TesteBase.h"
#include "uHistorico.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>

// The history window over a real history: the table loads as it is scrolled, the filters and the
// order narrow it, the statistics draw, a job opens in the report window and the filtered jobs
// export; the same window shows the plant server's history.
class TstJanelaHistorico : public TTesteBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabelaFiltrosEOrdem();
    void estatisticas();
    void abreExportaEImporta();
    void historicoDoServidor();

private:
    std::unique_ptr<TfrmHistorico> NovaJanela(TServidorHistorico servidor = {});
    void Espera(TfrmHistorico& janela, const QString& total);

    // Holds the history file, the copy of job 1's data file, the PDF path and the exported CSV; it
    // is removed with the test object.
    QTemporaryDir FPasta;
    QString FHistorico;
    QString FDados;           // a real data file, the one of job 1
    // The AbreNoRelatorio hook appends pairs to this list, the data file first and then the
    // template.
    QStringList FAbertos;
    // Counts only the jobs whose AprovadoRotor() is a definite false; it is filled by initTestCase
    // and used for every expected failed total.
    qint64 FReprovados = 0;
};

namespace {

// One job in three (i % 3 == 0) names the client with the quote and the percent sign, so 150 of
// the 450 do.
constexpr int Trabalhos = 450;

// Builds job i deterministically, so the same i always gives the same record and the expected
// counts can be worked out from i alone.
TRegistroTrabalho Trabalho(int i, const QString& dados)
{
    TRegistroTrabalho r;
    r.Estacao = QStringLiteral("Linha 3");
    // Jobs are 3 hours apart, starting 3 hours after 1 March 07:00 at UTC−3; job 1 is at 10:00 on
    // 1 March, and jobs 6 to 13 fall on 2 March in that offset.
    r.DataHora = QDateTime(QDate(2026, 3, 1), QTime(7, 0), Qt::OffsetFromUTC, -3 * 3600).addSecs(qint64(i) * 3 * 3600);
    // Only job 1 points to a data file that exists; the others name /dados paths, with i % 150
    // reusing 150 names.
    r.ArquivoDados = i == 1 ? dados : QStringLiteral("/dados/rotor %1.BalDados").arg(i % 150);
    r.NomeCampo = {QStringLiteral("Cliente"), QStringLiteral("Peça"), QStringLiteral("Operador")};
    r.Campos = {i % 3 ? QStringLiteral("Usina Norte") : QStringLiteral("Metalúrgica D'Ávila 50%"),
                i % 2 ? QStringLiteral("EX-450") : QStringLiteral("VT-220"), QStringLiteral("Ana")};
    r.ReducaoEsperada = 92;
    r.DoisPlanos = true;
    for (int p = 0; p < 2; ++p) {
        // The final value runs from 20 to 139 against a permissible of 100. For example, i = 1
        // gives 20 + 13 = 33 and passes; i = 7 gives 20 + 91 = 111 and fails. Both planes get the
        // same values.
        r.GmmInicial[p] = 150 + (i * 37 % 250);
        r.GmmFinal[p] = 20 + (i * 13 % 120);
        r.GmmPermissivel[p] = 100;
        r.Aprovado[p] = r.GmmFinal[p] <= r.GmmPermissivel[p];
    }
    return r;
}

} // namespace

void TstJanelaHistorico::initTestCase()
{
    FHistorico = FPasta.filePath(THistoricoLocal::NomeArquivo);
    FDados = FPasta.filePath(QStringLiteral("rotor 1.BalDados"));
    // Copies the fixture so that job 1 has a real data file that the window can open.
    QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), FDados));
    THistoricoLocal h;
    QString aviso;
    QString erro;
    QVERIFY2(h.Abre(FHistorico, aviso, erro), qPrintable(erro));
    for (int i = 1; i <= Trabalhos; ++i) {
        const TRegistroTrabalho r = Trabalho(i, FDados);
        QVERIFY2(h.Grava(r, erro), qPrintable(erro));
        // Comparing against optional false leaves jobs with an unknown result out of the failed
        // count.
        FReprovados += r.AprovadoRotor() == std::optional<bool>(false);
    }
    // Ties job 1, by data file and time, to a PDF and its template; the open check later expects
    // this template to be passed on.
    QVERIFY(h.LigaRelatorio(FDados, Trabalho(1, FDados).DataHora, FPasta.filePath(QStringLiteral("r.pdf")),
                            TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), erro));
}

std::unique_ptr<TfrmHistorico> TstJanelaHistorico::NovaJanela(TServidorHistorico servidor)
{
    TLigacoesHistorico l;
    // The lambdas read the members each time they are called, not when they are created.
    l.ArquivoLocal = [this] { return FHistorico; };
    // The server settings are captured by value; the default empty value is used for the tests
    // that have no server.
    l.Servidor = [servidor] { return servidor; };
    l.DecimalCsv = [] { return QChar(u','); };
    l.AbreNoRelatorio = [this](const QString& dados, const QString& modelo) { FAbertos << dados << modelo; };
    auto janela = std::make_unique<TfrmHistorico>(std::move(l));
    janela->resize(1024, 700);
    return janela;
}

void TstJanelaHistorico::Espera(TfrmHistorico& janela, const QString& total)
{
    // The label is polled for up to 20 s. The rows are then awaited as well, unless the total is
    // zero, so a page is loaded before the caller reads the model.
    QTRY_COMPARE_WITH_TIMEOUT(janela.lblTotal->text(), total, 20000);
    QTRY_VERIFY(janela.Modelo().rowCount() > 0 || janela.Modelo().Total() == 0);
}

void TstJanelaHistorico::tabelaFiltrosEOrdem()
{
    // A station without a history yet: nothing is wrong, and nothing to show.
    {
        TLigacoesHistorico l;
        // The folder in this path does not exist, so no history file can be there.
        l.ArquivoLocal = [] { return QDir::temp().filePath(QStringLiteral("nenhum/historico.sqlite")); };
        TfrmHistorico vazia(std::move(l));
        vazia.Mostra();
        QTRY_VERIFY2(vazia.lblTotal->text().startsWith(QStringLiteral("Nenhum trabalho no histórico desta estação ainda")),
                     qPrintable(vazia.lblTotal->text()));
        QCOMPARE(vazia.Modelo().rowCount(), 0);
    }
    auto janela = NovaJanela();
    janela->Mostra();
    Espera(*janela, QStringLiteral("450 trabalhos"));
    // One page is read, the next when the operator scrolls to it.
    QCOMPARE(janela->Modelo().rowCount(), TModeloHistorico::LinhasPorPagina);
    QCOMPARE(janela->Modelo().Linha(0)->Numero, Trabalhos);
    // Scrolling to the bottom is what makes the model read the next page.
    janela->tblTrabalhos->scrollToBottom();
    QTRY_COMPARE(janela->Modelo().rowCount(), 2 * TModeloHistorico::LinhasPorPagina);
    janela->tblTrabalhos->scrollToBottom();
    QTRY_COMPARE(janela->Modelo().rowCount(), Trabalhos);

    janela->cmbResultado->setCurrentIndex(2);   // "Reprovados"
    Espera(*janela, QStringLiteral("%1 trabalhos").arg(FReprovados));
    for (int i = 0; i < janela->Modelo().rowCount(); ++i)
        QCOMPARE(janela->Modelo().data(janela->Modelo().index(i, TModeloHistorico::ColResultado), Qt::DisplayRole).toString(),
                 QStringLiteral("Reprovado"));
    janela->cmbResultado->setCurrentIndex(0);
    // Text with a quote and a wildcard character, found as typed.
    janela->edtTexto->setText(QStringLiteral("d'ávila 50%"));
    // These 150 jobs are the i % 3 == 0 ones. The lowercase text still matches "D'Ávila", and the
    // quote and the % are taken as literal characters.
    Espera(*janela, QStringLiteral("150 trabalhos"));
    janela->dtDe->setDate(QDate(2026, 3, 2));
    janela->dtAte->setDate(QDate(2026, 3, 2));
    // Jobs 6, 9 and 12 are the only ones on 2 March that have that client.
    Espera(*janela, QStringLiteral("3 trabalhos"));
    janela->edtTexto->clear();
    // With the text cleared, only the date filter is left, which gives jobs 6 to 13.
    Espera(*janela, QStringLiteral("8 trabalhos"));

    // A click on "Nº" orders by number; "Peça" has no order of its own and keeps the one there was.
    QHeaderView* cabecalho = janela->tblTrabalhos->horizontalHeader();
    cabecalho->setSortIndicator(TModeloHistorico::ColNumero, Qt::AscendingOrder);
    // Checking for 8 rows first makes sure the reordered reload has finished before the first and
    // last numbers are compared.
    QTRY_VERIFY(janela->Modelo().rowCount() == 8 && janela->Modelo().Linha(0)->Numero < janela->Modelo().Linha(7)->Numero);
    cabecalho->setSortIndicator(TModeloHistorico::ColPeca, Qt::DescendingOrder);
    QCOMPARE(cabecalho->sortIndicatorSection(), int(TModeloHistorico::ColNumero));
    QCOMPARE(cabecalho->sortIndicatorOrder(), Qt::AscendingOrder);
    janela->grab().save(TesteBase::PastaDeSaida(QStringLiteral("historico")) + QStringLiteral("/historico-trabalhos.png"));
    // The test fails if the helper reports any widget for the 34 limit; the message lists those
    // widgets.
    const QStringList pequenos = TesteBase::AlvosPequenos(janela.get(), 34);
    QVERIFY2(pequenos.isEmpty(), qPrintable(pequenos.join(u'\n')));
}

void TstJanelaHistorico::estatisticas()
{
    // As a Brazilian station shows it (the picture goes into the manual).
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The guard puts the previous locale back even when a check returns early.
    const auto restaura = qScopeGuard([anterior] { QLocale::setDefault(anterior); });
    auto janela = NovaJanela();
    janela->resize(1024, 1000);
    janela->Mostra();
    Espera(*janela, QStringLiteral("450 trabalhos"));
    // The spy is created before the tab switch so that the emission it causes is not missed.
    QSignalSpy prontas(janela.get(), &TfrmHistorico::EstatisticasProntas);
    janela->Abas->setCurrentIndex(1);
    QVERIFY(prontas.wait(20000));
    // The decimal comma comes from the pt-BR locale, and the 92 comes from ReducaoEsperada.
    QVERIFY2(janela->Estatisticas->lblResumo->text().contains(QStringLiteral("(prevista pela calibração: 92,0 %)")),
             qPrintable(janela->Estatisticas->lblResumo->text()));
    QVERIFY2(janela->Estatisticas->lblResumo->text().startsWith(QStringLiteral("450 trabalhos: %1 aprovados, %2 reprovados")
                                                                    .arg(Trabalhos - FReprovados).arg(FReprovados)),
             qPrintable(janela->Estatisticas->lblResumo->text()));
    for (QChartView* g : {janela->Estatisticas->GraficoPorDia, janela->Estatisticas->GraficoInicial,
                          janela->Estatisticas->GraficoUrr, janela->Estatisticas->GraficoTendencia})
        QVERIFY2(!g->chart()->series().isEmpty(), qPrintable(g->chart()->title()));
    // Two pieces and the permissible line.
    QCOMPARE(janela->Estatisticas->GraficoTendencia->chart()->series().size(), 3);
    QVERIFY2(janela->Estatisticas->GraficoUrr->chart()->title().contains(QStringLiteral("Prevista pela calibração: 92 %")),
             qPrintable(janela->Estatisticas->GraficoUrr->chart()->title()));

    // A new filter while the page is shown: the figures follow it.
    prontas.clear();
    // Index 1 narrows the list to the approved jobs, as the expected count shows.
    janela->cmbResultado->setCurrentIndex(1);
    QVERIFY(prontas.wait(20000));
    QVERIFY2(janela->Estatisticas->lblResumo->text().startsWith(QStringLiteral("%1 trabalhos").arg(Trabalhos - FReprovados)),
             qPrintable(janela->Estatisticas->lblResumo->text()));
    janela->cmbResultado->setCurrentIndex(0);
    // The wait ensures the saved picture shows the unfiltered figures.
    QVERIFY(prontas.wait(20000));
    janela->grab().save(TesteBase::PastaDeSaida(QStringLiteral("historico")) + QStringLiteral("/historico-estatisticas.png"));
}

void TstJanelaHistorico::abreExportaEImporta()
{
    // Answers file dialogs from RespostasArquivo and records every message shown.
    TDialogosTeste dialogos;
    auto janela = NovaJanela();
    janela->Mostra();
    Espera(*janela, QStringLiteral("450 trabalhos"));
    // Open stays disabled while no row is selected.
    QVERIFY(!janela->btnAbrir->isEnabled());
    // The job with a data file on the station opens in the report window with the template of its PDF.
    janela->tblTrabalhos->horizontalHeader()->setSortIndicator(TModeloHistorico::ColNumero, Qt::AscendingOrder);
    // The reload after the new order must finish before row 0 is job 1.
    QTRY_VERIFY(janela->Modelo().Linha(0) && janela->Modelo().Linha(0)->Numero == 1);
    janela->tblTrabalhos->selectRow(0);
    QVERIFY(janela->btnAbrir->isEnabled());
    janela->btnAbrir->click();
    QTRY_COMPARE(FAbertos, QStringList({FDados, TesteBase::Fixture(QStringLiteral("reports/job.BalDados"))}));
    // A job whose data file is gone is said so, not opened.
    janela->tblTrabalhos->selectRow(1);
    janela->btnAbrir->click();
    // Row 1 is job 2, whose /dados file does not exist, so the window shows a message instead of
    // calling the hook.
    QCOMPARE(dialogos.Mensagens().size(), 1);
    QVERIFY2(dialogos.Mensagens().first().contains(QStringLiteral("não existe mais")), qPrintable(dialogos.Mensagens().first()));
    QCOMPARE(FAbertos.size(), 2);

    // The filtered jobs to CSV.
    janela->cmbResultado->setCurrentIndex(2);
    Espera(*janela, QStringLiteral("%1 trabalhos").arg(FReprovados));
    const QString csv = FPasta.filePath(QStringLiteral("reprovados.csv"));
    // Queues the path that the save dialog will return.
    dialogos.RespostasArquivo.push_back(csv);
    janela->btnExportar->click();
    QTRY_COMPARE(dialogos.Mensagens().size(), 2);
    QVERIFY2(dialogos.Mensagens().last().contains(QStringLiteral("%1 trabalhos exportados").arg(FReprovados)),
             qPrintable(dialogos.Mensagens().last()));
    QFile arquivo(csv);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    // The file must start with the UTF-8 byte order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // One header line plus one line per failed job.
    QCOMPARE(bytes.count('\n'), FReprovados + 1);

    // A folder of data files imported: each once.
    QTemporaryDir outra;
    // Two copies of the same fixture under different names are imported as two jobs.
    for (const QString& nome : {QStringLiteral("a.BalDados"), QStringLiteral("b.BalDados")})
        QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), outra.filePath(nome)));
    janela->cmbResultado->setCurrentIndex(0);
    // The first pass imports both files; the second finds both already there. Each pass waits for
    // its own message.
    for (int vez = 0; vez < 2; ++vez) {
        dialogos.RespostasArquivo.push_back(outra.path());
        janela->btnImportar->click();
        QTRY_COMPARE(dialogos.Mensagens().size(), 3 + vez);
    }
    QVERIFY2(dialogos.Mensagens().at(2).startsWith(QStringLiteral("2 trabalhos importados; 0 já")), qPrintable(dialogos.Mensagens().at(2)));
    QVERIFY2(dialogos.Mensagens().at(3).startsWith(QStringLiteral("0 trabalhos importados; 2 já")), qPrintable(dialogos.Mensagens().at(3)));
    // The two imported jobs bring the local total to 452.
    Espera(*janela, QStringLiteral("452 trabalhos"));
}

void TstJanelaHistorico::historicoDoServidor()
{
    TServidorPostgres postgres;
    QVERIFY2(postgres.Inicia(), qPrintable(postgres.Erro()));
    TServidorHistorico servidor;
    servidor.Servidor = postgres.Host();
    servidor.Porta = postgres.Porta();
    servidor.Usuario = TServidorPostgres::Usuario();
    servidor.Banco = TServidorPostgres::Banco();
    // The test server is reached without TLS.
    servidor.ModoTls = QStringLiteral("disable");
    {
        THistoricoLocal local;
        QString aviso;
        QString erro;
        QVERIFY2(local.Abre(FHistorico, aviso, erro), qPrintable(erro));
        THistoricoServidor s;
        QVERIFY2(s.Abre(servidor, erro), qPrintable(erro));
        // Sends the local jobs, all 452 including the imported ones, to the server so that both
        // sources hold the same history.
        const TResultadoEnvio r = EnviaPendentes(local, s, QString());
        QVERIFY2(r.Ok, qPrintable(r.Erro));
    }
    // The plant's view answers the same questions through PostgreSQL.
    auto janela = NovaJanela(servidor);
    janela->Mostra();
    Espera(*janela, QStringLiteral("452 trabalhos"));
    // The source selector is enabled because a server is configured.
    QVERIFY(janela->cmbFonte->isEnabled());
    janela->cmbFonte->setCurrentIndex(1);
    // Importing is disabled while the server is the source.
    QTRY_VERIFY(!janela->btnImportar->isEnabled());
    Espera(*janela, QStringLiteral("452 trabalhos"));
    janela->cmbResultado->setCurrentIndex(2);
    Espera(*janela, QStringLiteral("%1 trabalhos").arg(FReprovados));
    janela->edtTexto->setText(QStringLiteral("d'ávila 50%"));
    // Only checks that the label agrees with the model's own total for this filter on the server;
    // no fixed count is expected.
    Espera(*janela, QStringLiteral("%1 trabalhos").arg(janela->Modelo().Total()));
    // The spy is created before the tab switch, as in estatisticas.
    QSignalSpy prontas(janela.get(), &TfrmHistorico::EstatisticasProntas);
    janela->cmbResultado->setCurrentIndex(0);
    janela->edtTexto->clear();
    Espera(*janela, QStringLiteral("452 trabalhos"));
    janela->Abas->setCurrentIndex(1);
    QVERIFY(prontas.wait(20000));
    QVERIFY2(janela->Estatisticas->lblResumo->text().startsWith(QStringLiteral("452 trabalhos")),
             qPrintable(janela->Estatisticas->lblResumo->text()));
    // "Todas", this test's station and the one the imported data files name.
    QCOMPARE(janela->cmbEstacao->count(), 3);
}

VX520_TEST_MAIN(TstJanelaHistorico)
#include "tst_JanelaHistorico.moc"
