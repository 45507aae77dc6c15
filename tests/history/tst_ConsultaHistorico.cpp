/*
 * Tests the history query functions against a SQLite file written by THistoricoLocal. initTestCase
 * records five jobs once and keeps their record numbers. The slots then read through the shared
 * "consulta" connection, mapping expected jobs 1..5 to those numbers. The slots therefore rely on
 * that setup and must not change its file. Data-driven slots pair each *_data table with QFETCH.
 * totaisIguaisAosTrabalhos builds its own random history and checks it with
 * ComparaResumoComLinhas.
 */
#include "ComparaResumo.h"
#include "ConsultaHistorico.h"
#include "HistoricoLocal.h"
#include "TesteBase.h"

#include <QSqlDatabase>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

// Questions asked of a real history file recorded by the station's own store: five jobs chosen so
// each filter narrows them differently, and statistics worked out by hand.
class TstConsultaHistorico : public TTesteBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void filtros_data();
    void filtros();
    void ordemEPaginas_data();
    void ordemEPaginas();
    void linhaTrazOTrabalhoInteiro();
    void paginaSeguintePercorreTudo();
    void nomesDosCampos();
    void estatisticas_data();
    void estatisticas();
    void estatisticasDeUmPeriodo_data();
    void estatisticasDeUmPeriodo();
    void totaisIguaisAosTrabalhos();
    void indicesIdempotentes();

private:
    // Looks up the named connection without opening it; initTestCase has already opened it.
    QSqlDatabase Db() const { return QSqlDatabase::database(QStringLiteral("consulta"), false); }

    // Holds the history file from initTestCase to cleanupTestCase; resetting it deletes the file.
    std::unique_ptr<QTemporaryDir> FPasta;
    // Record number of each job J1..J5, by its index.
    QList<qint64> FNumero;
};

namespace {

// Days of March 2026; the offset is in minutes, -180 by default, i.e. UTC−03:00. Momento(13, 0,
// 30, 330) is 00:30 at +05:30, which is 19:00 UTC on the 12th.
QDateTime Momento(int dia, int hora, int minuto, int deslocamentoMin = -180)
{
    return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto), Qt::OffsetFromUTC, deslocamentoMin * 60);
}

// Every job starts at station "Linha 1" with the same ISO class and rotor weight. The data file is
// built from the name, so "A" gives "/dados/A.BalDados", and J2 and J3 share "B".
TRegistroTrabalho Job(const QString& arquivo, const QDateTime& quando, const QStringList& nomes, const QStringList& valores)
{
    TRegistroTrabalho r;
    r.Estacao = QStringLiteral("Linha 1");
    r.DataHora = quando;
    r.ArquivoDados = QStringLiteral("/dados/%1.BalDados").arg(arquivo);
    r.NomeCampo = nomes;
    r.Campos = valores;
    r.ClasseISOG = QStringLiteral("6,3");
    r.PesoRotor = 85.5f;
    return r;
}

// p is the plane number 1 or 2; the arrays are indexed from 0.
void Plano(TRegistroTrabalho& r, int p, float inicial, float final, float permissivel, std::optional<bool> aprovado)
{
    r.GmmInicial[p - 1] = inicial;
    r.GmmFinal[p - 1] = final;
    r.GmmPermissivel[p - 1] = permissivel;
    r.Aprovado[p - 1] = aprovado;
}

// J1..J5 in time order. J2 is late on the 10th at the station (the 11th in UTC), J5 is past midnight
// on the 13th at +05:30 (still the 12th in UTC); rotor B has two jobs, J3 its second.
QList<TRegistroTrabalho> Jobs()
{
    const QStringList nomes{QStringLiteral("Cliente"), QStringLiteral("Peça"), QStringLiteral("Operador")};
    QList<TRegistroTrabalho> j;

    TRegistroTrabalho j1 = Job(QStringLiteral("A"), Momento(10, 8, 0), nomes,
                               {QStringLiteral("Metalúrgica D'Ávila"), QStringLiteral("Rotor 50%_x"), QStringLiteral("JOÃO")});
    // J1: both planes approved, the only first job approved on every plane.
    Plano(j1, 1, 200, 60, 100, true);
    Plano(j1, 2, 50, 40, 100, true);
    j1.ReducaoEsperada = 90;
    j << j1;

    TRegistroTrabalho j2 = Job(QStringLiteral("B"), Momento(10, 23, 30), nomes,
                               {QStringLiteral("Peças \"Ltda\"; Cia"), QStringLiteral("Rotor 50%_x"), QStringLiteral("Ana")});
    // J2 and J3 use only plane 2. J2 is rejected (150 against 100), and J3 is approved and marked
    // imported.
    j2.DoisPlanos = false;
    j2.PlanoUsado = 2;
    Plano(j2, 2, 300, 150, 100, false);
    j2.ReducaoEsperada = 80;
    j << j2;

    TRegistroTrabalho j3 = Job(QStringLiteral("B"), Momento(11, 9, 0), nomes,
                               {QStringLiteral("Peças \"Ltda\"; Cia"), QStringLiteral("Rotor 50%_x"), QStringLiteral("Ana")});
    j3.DoisPlanos = false;
    j3.PlanoUsado = 2;
    j3.Importado = true;
    Plano(j3, 2, 150, 50, 100, true);
    j << j3;

    TRegistroTrabalho j4 = Job(QStringLiteral("C"), Momento(12, 10, 0), nomes,
                               {QStringLiteral("ACME"), QStringLiteral("Eixo 500x"), QStringLiteral("Ana")});
    j4.Estacao = QStringLiteral("Linha 2");
    // No permissible value and no verdict on plane 1. The filters expect J4 only under "sem
    // veredito", although plane 2 is approved.
    Plano(j4, 1, 100, 10, NAN, std::nullopt);
    Plano(j4, 2, 100, 10, 50, true);
    j4.ReducaoEsperada = 70;
    j << j4;

    // J5 has only the Cliente field, which NomesDosCampos must report alone for the 13th.
    TRegistroTrabalho j5 = Job(QStringLiteral("D"), Momento(13, 0, 30, 330), {QStringLiteral("Cliente")}, {QStringLiteral("acme")});
    // Plane 1 ends above where it started (80 → 120), the one negative reduction.
    Plano(j5, 1, 80, 120, 100, false);
    Plano(j5, 2, 100, 50, 100, true);
    j << j5;
    return j;
}

QList<qint64> Numeros(const QList<TLinhaHistorico>& linhas)
{
    // Record numbers in row order, to compare against FNumero.
    QList<qint64> n;
    for (const TLinhaHistorico& l : linhas)
        n << l.Numero;
    return n;
}

bool Perto(double a, double b)
{
    // Absolute tolerance for the hand-worked means.
    return std::abs(a - b) < 1e-6;
}

} // namespace

void TstConsultaHistorico::initTestCase()
{
    FPasta = std::make_unique<QTemporaryDir>();
    const QString caminho = FPasta->filePath(THistoricoLocal::NomeArquivo);
    THistoricoLocal h;
    QString aviso, erro;
    QVERIFY2(h.Abre(caminho, aviso, erro), qPrintable(erro));
    const QList<TRegistroTrabalho> jobs = Jobs();
    FNumero.resize(jobs.size());
    // Recorded out of time order, so the numbers alone cannot pass for the order of the moments.
    for (int i : {2, 0, 4, 1, 3}) {
        // Grava returns the new record number, which later slots need to recognise each job.
        const auto n = h.Grava(jobs[i], erro);
        QVERIFY2(n, qPrintable(erro));
        FNumero[i] = *n;
    }
    // A separate named connection on the same file, opened only after all writes;
    // CriaIndicesConsulta must succeed before any query slot runs.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("consulta"));
    db.setDatabaseName(caminho);
    QVERIFY(db.open());
    QVERIFY2(CriaIndicesConsulta(db, erro), qPrintable(erro));
}

void TstConsultaHistorico::cleanupTestCase()
{
    // The connection is closed and removed before the folder is deleted with the file it reads.
    Db().close();
    QSqlDatabase::removeDatabase(QStringLiteral("consulta"));
    FPasta.reset();
}

void TstConsultaHistorico::filtros_data()
{
    QTest::addColumn<TFiltroHistorico>("filtro");
    QTest::addColumn<QList<int>>("jobs");   // 1-based, in time order

    // Reorders the readable argument list into the field order of TFiltroHistorico; a default
    // QDate leaves that end of the period open.
    const auto f = [](QDate de, QDate ate, TVeredito v = TVeredito::Todos, const QString& texto = {},
                      const QString& estacao = {}, const QString& campo = {}) {
        return TFiltroHistorico{de, ate, texto, campo, v, estacao};
    };
    const QDate nenhuma;
    QTest::newRow("tudo") << f(nenhuma, nenhuma) << QList<int>{1, 2, 3, 4, 5};
    // The local date counts, not the UTC one.
    QTest::newRow("de 11: J2 é do dia 10 na estação") << f(QDate(2026, 3, 11), nenhuma) << QList<int>{3, 4, 5};
    QTest::newRow("até 10") << f(nenhuma, QDate(2026, 3, 10)) << QList<int>{1, 2};
    QTest::newRow("até 12: J5 já é dia 13 na estação") << f(nenhuma, QDate(2026, 3, 12)) << QList<int>{1, 2, 3, 4};
    QTest::newRow("só 13") << f(QDate(2026, 3, 13), QDate(2026, 3, 13)) << QList<int>{5};
    QTest::newRow("período vazio") << f(QDate(2026, 3, 14), QDate(2026, 3, 20)) << QList<int>{};
    QTest::newRow("aprovados") << f(nenhuma, nenhuma, TVeredito::Aprovados) << QList<int>{1, 3};
    QTest::newRow("reprovados") << f(nenhuma, nenhuma, TVeredito::Reprovados) << QList<int>{2, 5};
    QTest::newRow("sem veredito") << f(nenhuma, nenhuma, TVeredito::SemVeredito) << QList<int>{4};
    QTest::newRow("estação") << f(nenhuma, nenhuma, TVeredito::Todos, {}, QStringLiteral("Linha 2")) << QList<int>{4};
    // Text search ignores case and accents and reaches Cliente, Peça and Operador alike.
    QTest::newRow("texto sem acento, caixa trocada") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("acme")) << QList<int>{4, 5};
    QTest::newRow("texto acentuado, caixa trocada") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("joão")) << QList<int>{1};
    QTest::newRow("d'ávila") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("D'ÁVILA")) << QList<int>{1};
    // As wildcards "50%_" would also find "500x".
    QTest::newRow("% e _ literais") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("50%_")) << QList<int>{1, 2, 3};
    // Quotes and semicolons must be matched as plain characters.
    QTest::newRow("aspas e ;") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("\"ltda\"; cia")) << QList<int>{2, 3};
    // Neither glob wildcards nor a bracket class may match anything.
    QTest::newRow("* e ? literais") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("*?")) << QList<int>{};
    QTest::newRow("[ literal") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("[a-z]")) << QList<int>{};
    QTest::newRow("só na peça: \"a\" está só nos outros campos") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("a"), {}, QStringLiteral("Peça"))
                                << QList<int>{};
    QTest::newRow("na peça") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("EIXO"), {}, QStringLiteral("Peça"))
                             << QList<int>{4};
    QTest::newRow("texto não está") << f(nenhuma, nenhuma, TVeredito::Todos, QStringLiteral("xyz")) << QList<int>{};
    // The 10th and 11th, rejected, containing "rotor": J1 and J3 are approved, so only J2 remains.
    QTest::newRow("tudo junto") << f(QDate(2026, 3, 10), QDate(2026, 3, 11), TVeredito::Reprovados, QStringLiteral("rotor"))
                                << QList<int>{2};
}

void TstConsultaHistorico::filtros()
{
    QFETCH(TFiltroHistorico, filtro);
    QFETCH(QList<int>, jobs);
    QList<qint64> esperados;
    // Converts 1-based job numbers to their record numbers.
    for (int j : jobs)
        esperados << FNumero[j - 1];
    QString erro;
    const auto quantidade = Quantidade(Db(), filtro, erro);
    QVERIFY2(quantidade, qPrintable(erro));
    QCOMPARE(*quantidade, esperados.size());
    // One ascending page by moment large enough for all five jobs, so both the set and the order
    // are checked.
    const auto linhas = Pagina(Db(), filtro, TColunaHistorico::DataHora, true, 0, 100, erro);
    QVERIFY2(linhas, qPrintable(erro));
    QCOMPARE(Numeros(*linhas), esperados);
}

void TstConsultaHistorico::ordemEPaginas_data()
{
    QTest::addColumn<TColunaHistorico>("coluna");
    QTest::addColumn<bool>("crescente");
    QTest::addColumn<QList<int>>("jobs");

    // Ties within a column follow the moment, in the same direction as the sort. Descending by
    // station gives Linha 2's J4 and then Linha 1 from J5 down. By file, B holds J2 before J3.
    QTest::newRow("data decrescente") << TColunaHistorico::DataHora << false << QList<int>{5, 4, 3, 2, 1};
    // No verdict first, then rejected, then approved; each group by moment.
    QTest::newRow("veredito") << TColunaHistorico::Veredito << true << QList<int>{4, 2, 5, 1, 3};
    QTest::newRow("estação decrescente") << TColunaHistorico::Estacao << false << QList<int>{4, 5, 3, 2, 1};
    QTest::newRow("arquivo") << TColunaHistorico::ArquivoDados << true << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("importado decrescente") << TColunaHistorico::Importado << false << QList<int>{3, 5, 4, 2, 1};
}

void TstConsultaHistorico::ordemEPaginas()
{
    QFETCH(TColunaHistorico, coluna);
    QFETCH(bool, crescente);
    QFETCH(QList<int>, jobs);
    QList<qint64> esperados;
    for (int j : jobs)
        esperados << FNumero[j - 1];
    QList<qint64> lidos;
    QString erro;
    // Offsets 0, 2 and 4 with pages of 2 give sizes 2, 2 and 1. Their concatenation must equal the
    // full order, so pages neither overlap nor skip.
    for (int inicio = 0; inicio < 6; inicio += 2) {
        const auto pagina = Pagina(Db(), {}, coluna, crescente, inicio, 2, erro);
        QVERIFY2(pagina, qPrintable(erro));
        QCOMPARE(pagina->size(), qMin(2, 5 - inicio));
        lidos << Numeros(*pagina);
    }
    QCOMPARE(lidos, esperados);
    // An offset at the end returns an empty page rather than an error.
    QCOMPARE(Pagina(Db(), {}, coluna, crescente, 5, 10, erro)->size(), 0);
}

void TstConsultaHistorico::linhaTrazOTrabalhoInteiro()
{
    QString erro;
    const auto linhas = Pagina(Db(), {}, TColunaHistorico::DataHora, true, 0, 5, erro);
    QVERIFY2(linhas, qPrintable(erro));
    // Rows in ascending time order, so index 0 is J1 and index 4 is J5.
    const TLinhaHistorico& j1 = linhas->at(0);
    QCOMPARE(j1.Estacao, QStringLiteral("Linha 1"));
    QCOMPARE(j1.DataHora, Momento(10, 8, 0));
    // The station offset of −03:00 must survive storage, not come back converted to UTC.
    QCOMPARE(j1.DataHora.offsetFromUtc(), -3 * 3600);
    QCOMPARE(j1.ArquivoDados, QStringLiteral("/dados/A.BalDados"));
    QCOMPARE(j1.NomeCampo, (QStringList{QStringLiteral("Cliente"), QStringLiteral("Peça"), QStringLiteral("Operador")}));
    QCOMPARE(j1.Campo(QStringLiteral("Cliente")), QStringLiteral("Metalúrgica D'Ávila"));
    // An absent field name yields an empty string.
    QCOMPARE(j1.Campo(QStringLiteral("Ordem de Serviço")), QString());
    QCOMPARE(j1.GmmFinal[0], 60.0f);
    QCOMPARE(j1.GmmPermissivel[1], 100.0f);
    // MassaInicial was never set in Jobs, and reads back as NaN.
    QVERIFY(std::isnan(j1.MassaInicial[0]));
    QCOMPARE(j1.ReducaoEsperada, std::optional<float>(90));
    QCOMPARE(j1.Veredito, std::optional<bool>(true));
    QVERIFY(!j1.Importado);
    QVERIFY(linhas->at(2).Importado);
    QVERIFY(!linhas->at(3).Veredito);
    QCOMPARE(linhas->at(4).Campos, QStringList{QStringLiteral("acme")});
}

void TstConsultaHistorico::paginaSeguintePercorreTudo()
{
    QString erro;
    QList<qint64> lidos;
    std::optional<TLinhaHistorico> ultima;
    for (int voltas = 0; voltas < 10; ++voltas) {
        // Paging by the last row seen rather than by offset. The first call passes null; the loop
        // ends at the first empty page. Ten laps cap the loop if paging never ends.
        const auto pagina = PaginaSeguinte(Db(), {}, ultima ? &*ultima : nullptr, 2, erro);
        QVERIFY2(pagina, qPrintable(erro));
        if (pagina->isEmpty())
            break;
        lidos << Numeros(*pagina);
        ultima = pagina->last();
    }
    // With the default filter the five jobs must come back in time order.
    QCOMPARE(lidos, (QList<qint64>{FNumero[0], FNumero[1], FNumero[2], FNumero[3], FNumero[4]}));
}

void TstConsultaHistorico::nomesDosCampos()
{
    QString erro;
    // Field names of the jobs passing the filter, in their recorded order.
    const auto nomes = NomesDosCampos(Db(), {}, erro);
    QVERIFY2(nomes, qPrintable(erro));
    QCOMPARE(*nomes, (QStringList{QStringLiteral("Cliente"), QStringLiteral("Peça"), QStringLiteral("Operador")}));
    TFiltroHistorico so13;
    so13.De = QDate(2026, 3, 13);
    QCOMPARE(*NomesDosCampos(Db(), so13, erro), QStringList{QStringLiteral("Cliente")});
}

// Both ways the statistics are worked out: from the running totals and from the jobs.
void TstConsultaHistorico::estatisticas_data()
{
    QTest::addColumn<bool>("totais");
    QTest::newRow("totais") << true;
    QTest::newRow("trabalhos") << false;
}

// Days are local dates: the 10th has J1 and J2, the 11th J3, the 12th J4 and the 13th J5. Rotores
// counts first jobs, so J3, rotor B's second, adds none on the 11th. Of the first jobs only J1 is
// approved. That gives 1 of 2 (50 %) on the 10th, NaN on the 11th with no first jobs, and 1 of 4
// (25 %) overall.
void TstConsultaHistorico::estatisticas()
{
    QFETCH(bool, totais);
    TOpcoesEstatisticas opcoes;
    opcoes.Resumo = totais;
    QString erro;
    const auto e = Estatisticas(Db(), {}, erro, opcoes);
    QVERIFY2(e, qPrintable(erro));

    QCOMPARE(e->PorDia.size(), 4);
    const QList<QDate> dias{QDate(2026, 3, 10), QDate(2026, 3, 11), QDate(2026, 3, 12), QDate(2026, 3, 13)};
    const QList<qint64> trabalhos{2, 1, 1, 1}, rotores{2, 0, 1, 1}, primeira{1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(e->PorDia[i].Dia, dias[i]);
        QCOMPARE(e->PorDia[i].Trabalhos, trabalhos[i]);
        QCOMPARE(e->PorDia[i].Rotores, rotores[i]);
        QCOMPARE(e->PorDia[i].AprovadosPrimeira, primeira[i]);
    }
    QCOMPARE(e->PorDia[0].TaxaPrimeira(), 50.0);
    QVERIFY(std::isnan(e->PorDia[1].TaxaPrimeira()));

    const TResumoHistorico& r = e->Resumo;
    QCOMPARE(r.Trabalhos, 5);
    QCOMPARE(r.Aprovados, 2);
    QCOMPARE(r.Reprovados, 2);
    QCOMPARE(r.SemVeredito, 1);
    QCOMPARE(r.Rotores, 4);
    QCOMPARE(r.AprovadosPrimeira, 1);
    QCOMPARE(r.TaxaPrimeira, 25.0);
    // First jobs, planes in use: 200 50 | 300 | (no permissible) 200 | 80 100.
    QVERIFY(Perto(r.MediaInicialPct, 930.0 / 6));
    // 70 20 | 50 | 90 90 | -50 50.
    QVERIFY(Perto(r.MediaUrr, 320.0 / 7));
    // The mean of 90, 80 and 70 from J1, J2 and J4; J3 and J5 have no expected reduction.
    QVERIFY(Perto(r.MediaReducaoEsperada, 80));

    // Bins of 25 % up to 500 %, the last open.
    QCOMPARE(e->Inicial.size(), 21);
    QCOMPARE(e->Inicial.last().De, 500.0);
    QVERIFY(std::isinf(e->Inicial.last().Ate));
    QList<qint64> inicial(21, 0);
    // Each first-job plane with a permissible value falls in bin floor(initial % / 25): 50 → 2, 80
    // → 3, 100 → 4, 300 → 12, and 200 twice → 8.
    inicial[2] = inicial[3] = inicial[4] = inicial[12] = 1;
    inicial[8] = 2;
    for (int k = 0; k < 21; ++k)
        QCOMPARE(e->Inicial[k].Quantidade, inicial[k]);

    // Below 0, then bins of 10 % up to 100 %.
    QCOMPARE(e->Urr.size(), 11);
    QVERIFY(std::isinf(e->Urr[0].De));
    // Bin k ≥ 1 starts at 10(k-1) %, so 20 falls in bin 3, the two 50s in bin 6, 70 in bin 8 and
    // both 90s in bin 10; J5's -50 falls in the bin below zero.
    QCOMPARE(e->Urr[0].Quantidade, 1);
    QCOMPARE(e->Urr[3].De, 20.0);
    const QList<qint64> urr{1, 0, 0, 1, 0, 0, 2, 0, 1, 0, 2};
    for (int k = 0; k < 11; ++k)
        QCOMPARE(e->Urr[k].Quantidade, urr[k]);

    // The piece with the most jobs first; each point the worse plane's residual.
    QCOMPARE(e->Tendencia.size(), 2);
    // Trends are grouped by Peça and include later jobs such as J3. Each point is final over
    // permissible, 60/100 on plane 1 for J1 beating 40/100 on plane 2. J5 has no Peça and forms no
    // trend.
    const TTendenciaPeca& rotor = e->Tendencia[0];
    QCOMPARE(rotor.Peca, QStringLiteral("Rotor 50%_x"));
    QCOMPARE(rotor.Trabalhos, 3);
    QCOMPARE(rotor.Pontos.size(), 3);
    QCOMPARE(rotor.Pontos[0].DataHora, Momento(10, 8, 0));
    QCOMPARE(rotor.Pontos[0].ResidualPct, 60.0);
    QCOMPARE(rotor.Pontos[0].Plano, 1);
    QCOMPARE(rotor.Pontos[1].ResidualPct, 150.0);
    QCOMPARE(rotor.Pontos[1].Plano, 2);
    QCOMPARE(rotor.Pontos[2].ResidualPct, 50.0);
    const TTendenciaPeca& eixo = e->Tendencia[1];
    QCOMPARE(eixo.Peca, QStringLiteral("Eixo 500x"));
    QCOMPARE(eixo.Pontos.size(), 1);
    QCOMPARE(eixo.Pontos[0].ResidualPct, 20.0);   // plane 1 has no permissible
    QCOMPARE(eixo.Pontos[0].Plano, 2);

    // Only the latest point of each piece, only the biggest piece.
    TOpcoesEstatisticas poucos;
    poucos.MaxPecas = 1;
    poucos.MaxPontosPorPeca = 1;
    const auto p = Estatisticas(Db(), {}, erro, poucos);
    QVERIFY2(p, qPrintable(erro));
    QCOMPARE(p->Tendencia.size(), 1);
    QCOMPARE(p->Tendencia[0].Trabalhos, 3);
    QCOMPARE(p->Tendencia[0].Pontos.size(), 1);
    // The single point kept is J3's, the piece's latest.
    QCOMPARE(p->Tendencia[0].Pontos[0].ResidualPct, 50.0);
}

// A rotor's second job stays a second job when its first lies before the period.
void TstConsultaHistorico::estatisticasDeUmPeriodo_data()
{
    estatisticas_data();
}

void TstConsultaHistorico::estatisticasDeUmPeriodo()
{
    // Only the 11th: J3 alone. It is approved but is rotor B's second job, so Rotores is 0. The
    // first-time rate and URR mean are NaN, the initial distribution is empty, and the trend still
    // holds J3's point.
    QFETCH(bool, totais);
    TOpcoesEstatisticas opcoes;
    opcoes.Resumo = totais;
    TFiltroHistorico f;
    f.De = QDate(2026, 3, 11);
    f.Ate = QDate(2026, 3, 11);
    QString erro;
    const auto e = Estatisticas(Db(), f, erro, opcoes);
    QVERIFY2(e, qPrintable(erro));
    QCOMPARE(e->Resumo.Trabalhos, 1);
    QCOMPARE(e->Resumo.Aprovados, 1);
    QCOMPARE(e->Resumo.Rotores, 0);
    QVERIFY(std::isnan(e->Resumo.TaxaPrimeira));
    QVERIFY(std::isnan(e->Resumo.MediaUrr));
    for (const TFaixaHistorico& faixa : e->Inicial)
        QCOMPARE(faixa.Quantidade, 0);
    QCOMPARE(e->Tendencia.size(), 1);
    QCOMPARE(e->Tendencia[0].Pontos.size(), 1);

    // A period with no jobs must give zero counts and empty lists, not an error.
    f.De = QDate(2027, 1, 1);
    f.Ate = QDate();
    const auto vazio = Estatisticas(Db(), f, erro, opcoes);
    QVERIFY2(vazio, qPrintable(erro));
    QCOMPARE(vazio->Resumo.Trabalhos, 0);
    QVERIFY(vazio->PorDia.isEmpty());
    QVERIFY(vazio->Tendencia.isEmpty());
}

// A history written every way the totals have to follow: jobs recorded out of order (a rotor's first
// job arriving late takes the mark from a later one), jobs without a verdict or a permissible value,
// one plane or two, absurd figures, verdicts changed and jobs deleted; over two stations and across
// month and year ends. Every period, verdict and station gives the same figures from the totals as
// from the jobs.
void TstConsultaHistorico::totaisIguaisAosTrabalhos()
{
    QTemporaryDir pasta;
    THistoricoLocal h;
    QString aviso, erro;
    QVERIFY2(h.Abre(pasta.filePath(THistoricoLocal::NomeArquivo), aviso, erro), qPrintable(erro));
    // A fixed seed makes the random history the same on every run.
    QRandomGenerator g(1940);
    const QDateTime inicio(QDate(2025, 11, 20), QTime(0, 0), Qt::OffsetFromUTC, -3 * 3600);
    for (int i = 0; i < 400; ++i) {
        // About one job in three at +05:30, the rest at −03:00, so local and UTC dates often
        // differ.
        const int deslocamento = g.bounded(3) == 0 ? 330 : -180;
        // A random minute within 82 days from 20 November 2025, crossing the ends of months and of
        // the year.
        QDateTime quando = inicio.addSecs(qint64(g.bounded(82 * 24 * 60)) * 60);
        quando.setOffsetFromUtc(deslocamento * 60);
        // Only 120 file names across 400 jobs, so most rotors get several jobs.
        TRegistroTrabalho r = Job(QStringLiteral("rotor %1").arg(g.bounded(120)), quando, {QStringLiteral("Cliente")},
                                  {QStringLiteral("todos")});
        r.Estacao = g.bounded(4) == 0 ? QStringLiteral("Linha 2") : QStringLiteral("Linha 1");
        r.DoisPlanos = g.bounded(3) != 0;
        r.PlanoUsado = 1 + g.bounded(2);
        r.ReducaoEsperada = g.bounded(5) == 0 ? NAN : float(60 + g.bounded(40));
        for (int p = 1; p <= 2; ++p) {
            // About one plane in ten has no permissible value and so no verdict; one in twenty
            // starts at 1e30, and one in ten ends 50 % above its start.
            const float permissivel = g.bounded(10) == 0 ? NAN : float(50 + g.bounded(100));
            const float inicial = g.bounded(20) == 0 ? 1e30f : float(g.bounded(1500.0));
            const float final = g.bounded(10) == 0 ? inicial * 1.5f : float(g.bounded(double(inicial) + 1));
            Plano(r, p, inicial, final, permissivel,
                  std::isnan(permissivel) ? std::nullopt : std::optional<bool>(final <= permissivel));
        }
        QVERIFY2(h.Grava(r, erro), qPrintable(erro));
    }
    QSqlQuery q(h.Conexao());
    // Verdicts and deletions are changed in the table after recording; both calls in
    // ComparaResumoComLinhas must still agree afterwards. finish releases the statement before the
    // queries run.
    QVERIFY(q.exec(QStringLiteral("UPDATE trabalhos SET aprovado = 0 WHERE numero % 13 = 0")));
    QVERIFY(q.exec(QStringLiteral("DELETE FROM trabalhos WHERE numero % 17 = 0")));
    q.finish();

    const auto dia = [](int a, int m, int d) { return QDate(a, m, d); };
    struct TCaso
    {
        const char* Nome;
        QDate De, Ate;
        TVeredito Veredito = TVeredito::Todos;
        QString Estacao = {};
    };
    const TCaso casos[] = {
        {"tudo", {}, {}},
        {"desde o ano-novo", dia(2026, 1, 1), {}},
        {"até o fim do ano", {}, dia(2025, 12, 31)},
        {"de novembro a janeiro", dia(2025, 11, 25), dia(2026, 1, 5)},
        {"dezembro inteiro", dia(2025, 12, 1), dia(2025, 12, 31)},
        {"um dia", dia(2025, 12, 31), dia(2025, 12, 31)},
        {"aprovados", dia(2025, 12, 10), dia(2026, 2, 3), TVeredito::Aprovados},
        {"reprovados", {}, {}, TVeredito::Reprovados},
        {"sem veredito", {}, dia(2026, 1, 20), TVeredito::SemVeredito},
        {"uma estação", dia(2025, 12, 2), {}, TVeredito::Todos, QStringLiteral("Linha 2")},
        {"período ao contrário", dia(2026, 1, 5), dia(2025, 12, 5)},
    };
    // Bins of 50 up to 300, checked along with the default bins.
    TOpcoesEstatisticas janela;     // as the history window bins them
    janela.LarguraFaixaInicial = 50;
    janela.LimiteFaixaInicial = 300;
    for (const TCaso& c : casos) {
        TFiltroHistorico f;
        f.De = c.De;
        f.Ate = c.Ate;
        f.Veredito = c.Veredito;
        f.Estacao = c.Estacao;
        ComparaResumoComLinhas(h.Conexao(), f, {}, c.Nome);
        ComparaResumoComLinhas(h.Conexao(), f, janela, c.Nome);
        // ComparaResumoComLinhas stops at its first failure; stopping here keeps later cases from
        // burying the first message.
        if (QTest::currentTestFailed())
            return;
    }
}

void TstConsultaHistorico::indicesIdempotentes()
{
    QString erro;
    // Already called in initTestCase; a second call must succeed and still leave exactly the two
    // named indexes.
    QVERIFY2(CriaIndicesConsulta(Db(), erro), qPrintable(erro));
    QSqlQuery q(Db());
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                  "('trabalhos_veredito_data', 'trabalhos_rotor')")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

// The test class is declared in this file with Q_OBJECT, so its moc output is included right
// after.
VX520_TEST_MAIN(TstConsultaHistorico)
#include "tst_ConsultaHistorico.moc"
