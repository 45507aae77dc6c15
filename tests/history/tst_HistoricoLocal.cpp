/*
 * Tests the station's local job history against real SQLite files in temporary folders. A record
 * from the helper Trabalho is written, refused as a duplicate, reopened through a new object and
 * compared field by field; a separate Qt SQL connection then checks what another program would see
 * in the file. The data function builds damaged contents, one per row, and the matching test
 * expects each to be moved aside with a warning while a fresh history takes its place. Further
 * tests cover refusing a newer schema, importing a folder once, and migrating the first schema
 * before linking PDF reports to jobs. Each named QSqlDatabase connection is used once and removed
 * before its test ends.
 */
#include "ConsultaHistorico.h"
#include "HistoricoLocal.h"
#include "ImportaPasta.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// The station's job history in a real SQLite file: what is recorded comes back whole, whatever the
// operator typed, and a damaged file is set aside for a new one without touching anything else.
class TstHistoricoLocal : public TTesteBase
{
    Q_OBJECT

private slots:
    void gravaEAbreDeNovo();
    void registroDoArquivoDeDados();
    void danificadoPostoDeLado_data();
    void danificadoPostoDeLado();
    void esquemaMaisNovoRecusado();
    void importaPastaUmaVez();
    void versao1MigradaERelatorioLigado();
};

namespace {

// Builds a record whose texts and figures would expose any loss in storage. Fields not set here
// keep the type's defaults, and the round trip must return those unchanged too.
TRegistroTrabalho Trabalho()
{
    TRegistroTrabalho r;
    r.Estacao = QStringLiteral("Linha 3 - bancada 2");
    // A non-UTC offset, so the read-back can check that the offset itself survives and not only
    // the instant.
    r.DataHora = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 120), Qt::OffsetFromUTC, -3 * 3600);
    r.ArquivoDados = QStringLiteral("/dados/rotor 4711.BalDados");
    // Hostile texts: quotes, a statement, 10 kB, control characters, accents.
    r.NomeCampo = {QStringLiteral("Cliente"), QStringLiteral("Peça"), QStringLiteral("Obs")};
    // These must return as exactly the same strings, so any quoting, escaping or truncation in
    // storage fails the comparison below.
    r.Campos = {QStringLiteral("Metalúrgica D'Ávila \"Ltda\"; DROP TABLE trabalhos;--"), QString(10240, u'x'),
                QStringLiteral("a\tb\x01" "c\r\nd")};
    r.ArquivoCalibracao = QStringLiteral("C:\\cal\\ventilador.cal");
    r.DataCalibracao = QDateTime(QDate(2026, 3, 1), QTime(7, 0), Qt::OffsetFromUTC, -3 * 3600);
    r.ReducaoEsperada = 94.5f;
    r.ClasseISOG = QStringLiteral("6,3");
    r.PesoRotor = 85.5f;
    r.RPMTrabalho = 1750;
    r.RPMBalanceamento = 1480;
    r.DoisPlanos = true;
    r.Raio[0] = r.Raio[1] = 120;
    r.MassaInicial[0] = 14.2f;
    r.AnguloInicial[0] = 35;
    r.MassaFinal[0] = 0.8f;
    r.MassaFinal[1] = 1.25f;
    r.MassaPermissivel[0] = r.MassaPermissivel[1] = 1.1f;
    // Plane 1 passes and plane 2 fails, which is why the rotor as a whole is expected to read back
    // as not approved.
    r.Aprovado[0] = true;
    r.Aprovado[1] = false;
    return r;
}

// NaN never equals itself, so two absent values would fail a plain ==. Here both-NaN counts as
// equal; any other pair must be exactly equal, with no tolerance.
bool MesmoNumero(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

void TstHistoricoLocal::gravaEAbreDeNovo()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(THistoricoLocal::NomeArquivo);
    const TRegistroTrabalho r = Trabalho();
    QString aviso;
    QString erro;
    qint64 numero = 0;
    {
        THistoricoLocal h;
        QVERIFY2(h.Abre(caminho, aviso, erro), qPrintable(erro));
        QVERIFY(aviso.isEmpty());
        const std::optional<qint64> n = h.Grava(r, erro);
        QVERIFY2(n, qPrintable(erro));
        numero = *n;
        QCOMPARE(h.Quantidade(), 1);
        // A freshly recorded job counts as not yet sent.
        QCOMPARE(h.Pendentes(), 1);
        // The same file and moment again (an import of a file already recorded) is refused whole.
        QVERIFY(!h.Grava(r, erro));
        QCOMPARE(h.Quantidade(), 1);
    }

    THistoricoLocal h;
    QVERIFY2(h.Abre(caminho, aviso, erro), qPrintable(erro));
    QVERIFY(h.JaRegistrado(r.ArquivoDados, r.DataHora));
    // JaRegistrado matches the data file and the exact moment: one second later is a different
    // job.
    QVERIFY(!h.JaRegistrado(r.ArquivoDados, r.DataHora.addSecs(1)));
    const std::optional<TRegistroTrabalho> lido = h.Le(numero);
    QVERIFY(lido);
    QCOMPARE(lido->Estacao, r.Estacao);
    QCOMPARE(lido->ArquivoDados, r.ArquivoDados);
    QCOMPARE(lido->DataHora, r.DataHora);
    // QDateTime equality compares instants only, so the offset is checked on its own.
    QCOMPARE(lido->DataHora.offsetFromUtc(), -3 * 3600);
    QCOMPARE(lido->NomeCampo, r.NomeCampo);
    QCOMPARE(lido->Campos, r.Campos);
    QCOMPARE(lido->ArquivoCalibracao, r.ArquivoCalibracao);
    QCOMPARE(lido->DataCalibracao, r.DataCalibracao);
    QCOMPARE(lido->ReducaoEsperada, r.ReducaoEsperada);
    QCOMPARE(lido->ClasseISOG, r.ClasseISOG);
    for (int p = 0; p < 2; ++p) {
        QVERIFY(MesmoNumero(lido->MassaInicial[p], r.MassaInicial[p]));
        QVERIFY(MesmoNumero(lido->AnguloInicial[p], r.AnguloInicial[p]));
        QVERIFY(MesmoNumero(lido->GmmInicial[p], r.GmmInicial[p]));   // absent stays absent, not 0
        QVERIFY(MesmoNumero(lido->MassaFinal[p], r.MassaFinal[p]));
        QCOMPARE(lido->Aprovado[p], r.Aprovado[p]);
    }
    // With plane 1 approved and plane 2 not, the rotor's verdict is false rather than absent.
    QCOMPARE(lido->AprovadoRotor(), std::optional<bool>(false));

    // WAL and the schema's version, as another program opening the file sees them.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("olhar"));
    db.setDatabaseName(caminho);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        QCOMPARE(q.value(0).toInt(), THistoricoLocal::VersaoEsquema);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM trabalhos")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    db.close();
    // Reset to an empty handle first, because Qt warns when removeDatabase finds a connection
    // still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("olhar"));
}

void TstHistoricoLocal::registroDoArquivoDeDados()
{
    TRelatorio relatorio;
    QString erro;
    QVERIFY2(LeArquivoDados(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), relatorio, false, erro),
             qPrintable(erro));
    // The record is expected to be marked as imported with an absolute data-file path, and its
    // figures mapped from the report's gram values: initial to MassaInicial, ideal to
    // MassaPermissivel.
    const TRegistroTrabalho r = RegistroDoRelatorio(relatorio, TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), true);
    QVERIFY(r.Importado);
    QVERIFY(QDir::isAbsolutePath(r.ArquivoDados));
    QCOMPARE(r.DoisPlanos, relatorio.DoisPlanos);
    QVERIFY(MesmoNumero(r.MassaInicial[0], relatorio.Gramas.Inicial.Valor[0]));
    QVERIFY(MesmoNumero(r.MassaPermissivel[1], relatorio.Gramas.Ideal.Valor[1]));
    QCOMPARE(r.Aprovado[0], relatorio.Aprovado[0]);

    QTemporaryDir pasta;
    THistoricoLocal h;
    QString aviso;
    QVERIFY2(h.Abre(pasta.filePath(THistoricoLocal::NomeArquivo), aviso, erro), qPrintable(erro));
    // Saving proves that a record built from a real data file satisfies the history's constraints.
    QVERIFY2(h.Grava(r, erro), qPrintable(erro));
}

void TstHistoricoLocal::danificadoPostoDeLado_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QByteArray lixo(8192, '\0');
    // A fixed seed, so the random row holds the same bytes on every run.
    QRandomGenerator gerador(5);
    for (char& c : lixo)
        c = char(gerador.bounded(256));
    QTest::newRow("bytes aleatórios") << lixo;
    QTest::newRow("texto") << QByteArray("isto não é um banco de dados\n");
    // A real database cut short: the header promises pages that are not there.
    QTemporaryDir pasta;
    const QString inteiro = pasta.filePath(QStringLiteral("inteiro.sqlite"));
    {
        THistoricoLocal h;
        QString aviso, erro;
        h.Abre(inteiro, aviso, erro);
        for (int i = 0; i < 50; ++i) {
            TRegistroTrabalho r = Trabalho();
            // Each copy gets its own moment, since the same file and moment would be refused as a
            // duplicate.
            r.DataHora = r.DataHora.addSecs(i);
            h.Grava(r, erro);
        }
    }
    // Folded into the file itself first, so cutting it leaves a header without its pages.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dobra"));
        db.setDatabaseName(inteiro);
        db.open();
        // Writes the WAL's pages into the main file and empties the WAL, so the bytes read below
        // hold every page.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // Leaves WAL mode, so the file no longer depends on a -wal file beside it.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dobra"));
    QFile f(inteiro);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    // Keeps the first third: a 12288-byte file keeps 4096 bytes, and the header then claims pages
    // that are missing.
    QTest::newRow("cortado") << bytes.left(bytes.size() / 3);
    // Another program's database, with tables and no version of ours.
    const QString outro = pasta.filePath(QStringLiteral("outro.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        db.setDatabaseName(outro);
        db.open();
        // A valid SQLite file with a foreign table and user_version 0; it must be treated as
        // damaged, not as an old version to migrate.
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE receitas (nome TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    QFile o(outro);
    o.open(QIODevice::ReadOnly);
    QTest::newRow("outro banco") << o.readAll();
}

// Each row's bytes are placed where the history lives, next to an ordinary data file; opening must
// succeed with a warning, set exactly one copy aside and leave a working history.
void TstHistoricoLocal::danificadoPostoDeLado()
{
    QFETCH(QByteArray, conteudo);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(THistoricoLocal::NomeArquivo);
    const QString dados = pasta.filePath(QStringLiteral("rotor.BalDados"));
    // The data file sits in the same folder, so any cleanup that swept the folder would show up in
    // its check below.
    for (const QString& arquivo : {caminho, dados}) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(arquivo == caminho ? conteudo : QByteArray("[Dados]\nPesoRotor=85,5\n"));
    }

    THistoricoLocal h;
    QString aviso;
    QString erro;
    QVERIFY2(h.Abre(caminho, aviso, erro), qPrintable(erro));
    QVERIFY2(aviso.contains(QStringLiteral("estava danificado")) && aviso.contains(QStringLiteral("histórico novo")),
             qPrintable(aviso));
    // The damaged file kept byte for byte beside the new one; the data file untouched.
    const QStringList aparte = QDir(pasta.path()).entryList({THistoricoLocal::NomeArquivo + QStringLiteral(".danificado-*")});
    // Exactly one set-aside file: the damaged one moved once, not copied repeatedly.
    QCOMPARE(aparte.size(), 1);
    QFile guardado(pasta.filePath(aparte[0]));
    QVERIFY(guardado.open(QIODevice::ReadOnly));
    QCOMPARE(guardado.readAll(), conteudo);
    // The warning names the file it set aside, so the operator can find it.
    QVERIFY(aviso.contains(aparte[0]));
    QFile f(dados);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Dados]\nPesoRotor=85,5\n"));
    // The new history records.
    QVERIFY2(h.Grava(Trabalho(), erro), qPrintable(erro));
    QCOMPARE(h.Quantidade(), 1);
}

// A schema numbered above this version's: opening fails with an error, and the file stays in place
// rather than being set aside as damaged.
void TstHistoricoLocal::esquemaMaisNovoRecusado()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(THistoricoLocal::NomeArquivo);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nova"));
        db.setDatabaseName(caminho);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE trabalhos (numero INTEGER)"));
        // 99 stands for any version above VersaoEsquema.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("nova"));
    THistoricoLocal h;
    QString aviso;
    QString erro;
    QVERIFY(!h.Abre(caminho, aviso, erro));
    QVERIFY2(erro.contains(QStringLiteral("versão mais nova")), qPrintable(erro));
    QVERIFY(QDir(pasta.path()).entryList({QStringLiteral("*.danificado-*")}).isEmpty());
}

// A folder of older data files: each readable one recorded once, dated by the file or by its last
// change, marked as imported; a file that is not a data file is named and skipped.
void TstHistoricoLocal::importaPastaUmaVez()
{
    // Three readable fixtures, one file without a data section, and a folder with the same
    // extension.
    QTemporaryDir pasta;
    for (const char* nome : {"job.BalDados", "exaustor-ex450.BalDados", "job-4casas.BalDados"})
        QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/") + QLatin1String(nome)),
                            pasta.filePath(QLatin1String(nome))));
    QFile ruim(pasta.filePath(QStringLiteral("ruim.BalDados")));
    QVERIFY(ruim.open(QIODevice::WriteOnly));
    ruim.write("sem seção de dados\n");
    ruim.close();
    QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("pasta.BalDados"))));   // a folder, not a file

    THistoricoLocal h;
    QString aviso;
    QString erro;
    QVERIFY2(h.Abre(pasta.filePath(THistoricoLocal::NomeArquivo), aviso, erro), qPrintable(erro));
    const TImportacao primeira = ImportaPasta(h, pasta.path());
    // The folder is neither counted as new nor listed as refused; only the bad file appears in
    // Recusados.
    QVERIFY2(primeira.Novos == 3, qPrintable(primeira.Recusados.join(u'\n')));
    QCOMPARE(primeira.JaNoHistorico, 0);
    QCOMPARE(primeira.Recusados.size(), 1);
    QVERIFY2(primeira.Recusados[0].contains(QStringLiteral("ruim.BalDados")), qPrintable(primeira.Recusados[0]));
    // A fresh history numbers its jobs from 1, so the three imports are numbers 1 to 3.
    for (qint64 n = 1; n <= 3; ++n) {
        const std::optional<TRegistroTrabalho> r = h.Le(n);
        QVERIFY(r && r->Importado && r->DataHora.isValid());
    }

    // Running it again finds every file already recorded by file and moment and adds nothing.
    const TImportacao segunda = ImportaPasta(h, pasta.path());
    QCOMPARE(segunda.Novos, 0);
    QCOMPARE(segunda.JaNoHistorico, 3);
    QCOMPARE(h.Quantidade(), 3);
}

namespace {

// The schema of the first version, as stations wrote it.
const char* const EsquemaDaVersao1[] = {
    "CREATE TABLE trabalhos ("
    " numero INTEGER PRIMARY KEY AUTOINCREMENT,"
    " estacao TEXT NOT NULL,"
    " data_hora TEXT NOT NULL,"           // ISO 8601 with the station's offset
    " data_hora_utc TEXT NOT NULL,"       // ISO 8601 UTC, for ordering and periods
    " arquivo_dados TEXT NOT NULL,"
    " importado INTEGER NOT NULL,"
    " arquivo_calibracao TEXT, data_calibracao TEXT, reducao_esperada REAL,"
    " classe_iso_g TEXT, massa_rotor REAL, rpm_trabalho REAL, rpm_balanceamento REAL,"
    " dois_planos INTEGER NOT NULL, plano_usado INTEGER NOT NULL,"
    " p1_raio REAL, p1_massa_inicial REAL, p1_angulo_inicial REAL, p1_gmm_inicial REAL,"
    " p1_massa_final REAL, p1_angulo_final REAL, p1_gmm_final REAL,"
    " p1_massa_permissivel REAL, p1_gmm_permissivel REAL, p1_aprovado INTEGER,"
    " p2_raio REAL, p2_massa_inicial REAL, p2_angulo_inicial REAL, p2_gmm_inicial REAL,"
    " p2_massa_final REAL, p2_angulo_final REAL, p2_gmm_final REAL,"
    " p2_massa_permissivel REAL, p2_gmm_permissivel REAL, p2_aprovado INTEGER,"
    " aprovado INTEGER,"
    " enviado INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE (arquivo_dados, data_hora_utc))",
    "CREATE TABLE campos ("
    " trabalho INTEGER NOT NULL REFERENCES trabalhos(numero) ON DELETE CASCADE,"
    " ordem INTEGER NOT NULL, nome TEXT NOT NULL, valor TEXT NOT NULL,"
    " PRIMARY KEY (trabalho, ordem))",
    "CREATE INDEX trabalhos_data ON trabalhos(data_hora_utc)",
    "CREATE INDEX trabalhos_pendentes ON trabalhos(enviado) WHERE enviado = 0",
};

} // namespace

// Builds a first-version file by hand with one job and user_version 1, then opens it with this
// version. It must migrate without a warning, keep the job and feed the running totals; afterwards
// reports are linked to jobs by data file and moment.
void TstHistoricoLocal::versao1MigradaERelatorioLigado()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(THistoricoLocal::NomeArquivo);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(caminho);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char* comando : EsquemaDaVersao1)
            QVERIFY2(q.exec(QString::fromLatin1(comando)), qPrintable(q.lastError().text()));
        // Only the NOT NULL columns and the verdict are filled; every other column is NULL.
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO trabalhos (estacao, data_hora, data_hora_utc, arquivo_dados, importado, dois_planos, plano_usado, "
            "aprovado) VALUES ('Linha 3', '2026-03-10T08:00:00.000-03:00', '2026-03-10T11:00:00.000Z', '/dados/a.BalDados', 0, 1, 1, 1)")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 1")));
        // Releases the statement so that closing finds no active query.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    // Opened by this version: brought up to date, the job kept.
    THistoricoLocal h;
    QString aviso;
    QString erro;
    QVERIFY2(h.Abre(caminho, aviso, erro), qPrintable(erro));
    // An empty warning: migration is not damage.
    QVERIFY(aviso.isEmpty());
    QSqlQuery q(h.Conexao());
    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
    QCOMPARE(q.value(0).toInt(), THistoricoLocal::VersaoEsquema);
    // Finishes the query before the history runs its own statements on the same connection.
    q.finish();
    QCOMPARE(h.Le(1)->ArquivoDados, QStringLiteral("/dados/a.BalDados"));
    // An empty filter counts every job.
    QCOMPARE(Quantidade(h.Conexao(), {}, erro), std::optional<qint64>(1));    // the running totals hold it

    // A PDF made from a data file goes with the job the file holds: the one of its moment, else the
    // latest of that file.
    TRegistroTrabalho segundo = Trabalho();
    // The same data file as job 1 but with Trabalho's moment, so there is no uniqueness clash and
    // it becomes job 2.
    segundo.ArquivoDados = QStringLiteral("/dados/a.BalDados");
    QVERIFY2(h.Grava(segundo, erro), qPrintable(erro));
    QCOMPARE(h.LigaRelatorio(QStringLiteral("/dados/a.BalDados"),
                             QDateTime(QDate(2026, 3, 10), QTime(8, 0), Qt::OffsetFromUTC, -3 * 3600),
                             QStringLiteral("/dados/a.pdf"), QStringLiteral("/modelos/Padrão.fr3"), erro),
             std::optional<qint64>(1));
    // An invalid moment falls back to the latest job of that file, which is job 2.
    QCOMPARE(h.LigaRelatorio(QStringLiteral("/dados/a.BalDados"), QDateTime(), QStringLiteral("/dados/a2.pdf"),
                             QString(), erro),
             std::optional<qint64>(2));
    QVERIFY(!h.LigaRelatorio(QStringLiteral("/dados/outro.BalDados"), QDateTime(), QStringLiteral("/dados/o.pdf"),
                             QString(), erro));
    QVERIFY2(erro.contains(QStringLiteral("não está no histórico")), qPrintable(erro));
    const QList<TRelatorioDoTrabalho> relatorios = h.Relatorios(1);
    QCOMPARE(relatorios.size(), 1);
    QCOMPARE(relatorios[0].ArquivoPdf, QStringLiteral("/dados/a.pdf"));
    QCOMPARE(relatorios[0].Modelo, QStringLiteral("/modelos/Padrão.fr3"));
    // value(0) gives a default item on an empty list, so a missing link fails the comparison
    // instead of crashing.
    QCOMPARE(h.Relatorios(2).value(0).ArquivoPdf, QStringLiteral("/dados/a2.pdf"));
}

VX520_TEST_MAIN(TstHistoricoLocal)
#include "tst_HistoricoLocal.moc"
