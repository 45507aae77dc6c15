/*
 * Tests delivery of local histories to a PostgreSQL server that initTestCase starts once and holds
 * in FPostgres. Each test first drops the server schema with ApagaEsquema, so the history code
 * must create it again. Local files are filled by Grava with Trabalho(i) records. EnviaPendentes
 * moves the pending ones through an open THistoricoServidor, and results are checked with Psql,
 * whose rows come back as lines with columns joined by '|'. Given "--estacao", the same executable
 * runs EstacaoFilha instead of the tests, which lets duasEstacoesAoMesmoTempo deliver from two
 * processes at once. The last test drives the background sender through its signals.
 */
#include "ColunasTrabalho.h"
#include "ComparaResumo.h"
#include "EnviadorHistorico.h"
#include "HistoricoLocal.h"
#include "HistoricoServidor.h"
#include "ServidorPostgres.h"
#include "TesteBase.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

// Delivery to a real PostgreSQL server the test starts itself: whatever cuts a delivery (a dropped
// connection, a stopped server, two stations at once), every record ends up on the server exactly once.
class TstHistoricoServidor : public TTesteBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entregaUmaVezComTextosHostis();
    void conexaoCortadaNoMeioDaEntrega();
    void duasEstacoesAoMesmoTempo();
    void identificacaoRepetidaOuAusenteRecusada();
    void esquemaMaisNovoRecusado();
    void primeiroTrabalhoDoRotorSegueAEstacao();
    void esquemaAnteriorGanhaOsTotais();
    void enviadorDeFundoDizFalhaUmaVez();

private:
    // Connection settings for the test server, with TLS disabled; used by every test that opens a
    // THistoricoServidor.
    TServidorHistorico Servidor() const;
    // Created in initTestCase and kept for the whole run; some tests stop and restart it through
    // this object.
    std::unique_ptr<TServidorPostgres> FPostgres;
};

namespace {

// IF EXISTS makes this harmless on an empty server, so every test can call it first.
void ApagaEsquema(TServidorPostgres& postgres)
{
    postgres.Psql(QStringLiteral("DROP TABLE IF EXISTS campos, trabalhos, schema_version, resumo;"
                                 " DROP FUNCTION IF EXISTS resumo_trabalho()"));
}

// Job i lies i minutes after a fixed start and has its own data file, so no two jobs clash on file
// and moment. GmmInicial 1200+i marks each one: job 4 carries 1204.
TRegistroTrabalho Trabalho(int i, const QString& estacao = QStringLiteral("Linha 3"))
{
    TRegistroTrabalho r;
    r.Estacao = estacao;
    r.DataHora = QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::OffsetFromUTC, -3 * 3600).addSecs(i * 60);
    r.ArquivoDados = QStringLiteral("/dados/rotor %1.BalDados").arg(i);
    r.NomeCampo = {QStringLiteral("Cliente"), QStringLiteral("Peça")};
    r.Campos = {QStringLiteral("Cliente %1").arg(i), QStringLiteral("EX-450")};
    r.ClasseISOG = QStringLiteral("6,3");
    r.PesoRotor = 85.5f;
    r.GmmInicial[0] = 1200 + i;
    r.GmmFinal[0] = 40;
    r.GmmPermissivel[0] = 90;
    r.Aprovado[0] = true;
    // Plane 2 fails only when i is a multiple of 7, as for jobs 7 and 14.
    r.Aprovado[1] = i % 7 != 0;
    return r;
}

// A station's history with n jobs, numbered 1..n.
void Grava(THistoricoLocal& h, const QString& caminho, int n, const QString& estacao = QStringLiteral("Linha 3"))
{
    QString aviso;
    QString erro;
    QVERIFY2(h.Abre(caminho, aviso, erro), qPrintable(erro));
    // Numbers 1 to n in a fresh file; with n = 0 the history is only opened.
    for (int i = 1; i <= n; ++i)
        QVERIFY2(h.Grava(Trabalho(i, estacao), erro), qPrintable(erro));
}

// The child process of duasEstacoesAoMesmoTempo: one station delivering its history.
int EstacaoFilha(const QStringList& a)
{
    // Exit codes tell the parent where the child stopped: 3 opening the local file, 4 the server,
    // 5 the delivery, 6 jobs still pending. Errors go to stderr for the parent's failure message.
    THistoricoLocal local;
    QString aviso;
    QString erro;
    if (!local.Abre(a.value(0), aviso, erro))
        return std::fprintf(stderr, "%s\n", qPrintable(erro)), 3;
    // The child has no FPostgres, so host and port come from its arguments.
    TServidorHistorico s;
    s.Servidor = a.value(1);
    s.Porta = a.value(2).toInt();
    s.Usuario = TServidorPostgres::Usuario();
    s.Banco = TServidorPostgres::Banco();
    s.ModoTls = QStringLiteral("disable");
    THistoricoServidor servidor;
    if (!servidor.Abre(s, erro))
        return std::fprintf(stderr, "%s\n", qPrintable(erro)), 4;
    // Small batches, so the two stations' transactions interleave.
    const TResultadoEnvio r = EnviaPendentes(local, servidor, QString(), 50);
    if (!r.Ok)
        return std::fprintf(stderr, "%s\n", qPrintable(r.Erro)), 5;
    return r.Pendentes == 0 ? 0 : 6;
}

} // namespace

TServidorHistorico TstHistoricoServidor::Servidor() const
{
    TServidorHistorico s;
    s.Servidor = FPostgres->Host();
    s.Porta = FPostgres->Porta();
    s.Usuario = TServidorPostgres::Usuario();
    s.Banco = TServidorPostgres::Banco();
    s.ModoTls = QStringLiteral("disable");
    return s;
}

// Every test relies on this server, so a failed start is reported with the server's own error.
void TstHistoricoServidor::initTestCase()
{
    FPostgres = std::make_unique<TServidorPostgres>();
    QVERIFY2(FPostgres->Inicia(), qPrintable(FPostgres->Erro()));
}

void TstHistoricoServidor::entregaUmaVezComTextosHostis()
{
    ApagaEsquema(*FPostgres);
    QTemporaryDir pasta;
    THistoricoLocal local;
    Grava(local, pasta.filePath(THistoricoLocal::NomeArquivo), 3);
    TRegistroTrabalho hostil = Trabalho(4);
    hostil.NomeCampo << QStringLiteral("Obs; \"x\"");
    hostil.Campos << QStringLiteral("D'Ávila \"Ltda\"; DROP TABLE trabalhos;--\t\x01\r\n") + QString(10240, u'x');
    QString erro;
    QVERIFY2(local.Grava(hostil, erro), qPrintable(erro));

    THistoricoServidor servidor;
    QVERIFY2(servidor.Abre(Servidor(), erro), qPrintable(erro));
    // An empty third argument: each record is delivered under the station name it already carries.
    TResultadoEnvio r = EnviaPendentes(local, servidor, QString());
    QVERIFY2(r.Ok, qPrintable(r.Erro));
    QCOMPARE(r.Entregues, 4);
    QCOMPARE(r.Pendentes, 0);
    // A fresh schema ends at version 2.
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT max(versao) FROM schema_version")), QStringLiteral("2"));

    // Read back through the server: the same figures and the same texts, byte for byte.
    QSqlQuery q(servidor.Conexao());
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM trabalhos WHERE estacao = 'Linha 3' AND numero = 4")) && q.next());
    // TrabalhoDaLinha rebuilds a record from the server row, so figures are compared as the
    // application reads them.
    const TRegistroTrabalho lido = TrabalhoDaLinha(q);
    QCOMPARE(lido.DataHora, hostil.DataHora);
    QCOMPARE(lido.ArquivoDados, hostil.ArquivoDados);
    QCOMPARE(lido.GmmInicial[0], hostil.GmmInicial[0]);
    // Plane 2's initial value is never set by Trabalho, and it arrives as NaN rather than 0.
    QVERIFY(std::isnan(lido.GmmInicial[1]));
    QCOMPARE(lido.Aprovado[1], hostil.Aprovado[1]);
    QVERIFY(q.exec(QStringLiteral("SELECT nome, valor FROM campos WHERE estacao = 'Linha 3' AND trabalho = 4 ORDER BY ordem")));
    QStringList nomes;
    QStringList valores;
    while (q.next()) {
        nomes << q.value(0).toString();
        valores << q.value(1).toString();
    }
    QCOMPARE(nomes, hostil.NomeCampo);
    QCOMPARE(valores, hostil.Campos);

    // The answer to a committed delivery lost (the station crashed before marking): sent again, the
    // server keeps one of each and the station learns they are there.
    QSqlQuery(local.Conexao()).exec(QStringLiteral("UPDATE trabalhos SET enviado = 0 WHERE numero >= 3"));
    QCOMPARE(local.Pendentes(), 2);
    r = EnviaPendentes(local, servidor, QString());
    QVERIFY2(r.Ok, qPrintable(r.Erro));
    QCOMPARE(r.Pendentes, 0);
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT count(*) FROM trabalhos")), QStringLiteral("4"));
    // 9 is two fields for each of jobs 1 to 3, plus three for the hostile job 4.
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT count(*) FROM campos")), QStringLiteral("9"));
}

void TstHistoricoServidor::conexaoCortadaNoMeioDaEntrega()
{
    ApagaEsquema(*FPostgres);
    QTemporaryDir pasta;
    THistoricoLocal local;
    // 1200 jobs, numbered 1 to 1200.
    Grava(local, pasta.filePath(THistoricoLocal::NomeArquivo), 1200);
    QString erro;
    THistoricoServidor servidor;
    QVERIFY2(servidor.Abre(Servidor(), erro), qPrintable(erro));

    // The server drops the connection in the middle of the third batch, as a network cut or a server
    // crash would: two batches arrived, the third is rolled back, nothing is marked that is not there.
    FPostgres->Psql(QStringLiteral(
        "CREATE FUNCTION corta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.numero = 1150 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$; "
        "CREATE TRIGGER corta BEFORE INSERT ON trabalhos FOR EACH ROW EXECUTE FUNCTION corta()"));
    TResultadoEnvio r = EnviaPendentes(local, servidor, QString());
    QVERIFY(!r.Ok);
    QVERIFY(!r.Erro.isEmpty());
    // 1000 delivered and 200 pending: the batches before the cut committed, and the one holding
    // job 1150 rolled back.
    QCOMPARE(r.Entregues, 1000);
    QCOMPARE(r.Pendentes, 200);
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT count(*) FROM trabalhos")), QStringLiteral("1000"));
    FPostgres->Psql(QStringLiteral("DROP TRIGGER corta ON trabalhos"));

    // Then the server is down altogether, and comes back.
    QVERIFY2(FPostgres->Para(), qPrintable(FPostgres->Erro()));
    // With the server stopped, opening fails and nothing changes in the station.
    QVERIFY(!servidor.Abre(Servidor(), erro));
    QCOMPARE(local.Pendentes(), 200);
    QVERIFY2(FPostgres->Reinicia(), qPrintable(FPostgres->Erro()));
    QVERIFY2(servidor.Abre(Servidor(), erro), qPrintable(erro));
    r = EnviaPendentes(local, servidor, QString());
    QVERIFY2(r.Ok, qPrintable(r.Erro));
    QCOMPARE(r.Pendentes, 0);
    // Equal count, distinct count and a range of 1 to 1200 mean no job was lost or sent twice
    // across the cut and the retry.
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT count(*), count(DISTINCT numero), min(numero), max(numero) FROM trabalhos")),
             QStringLiteral("1200|1200|1|1200"));
    // 2400 is 1200 jobs with two fields each.
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT count(*) FROM campos")), QStringLiteral("2400"));
}

void TstHistoricoServidor::duasEstacoesAoMesmoTempo()
{
    // A fresh server: the two stations also race to create the schema.
    ApagaEsquema(*FPostgres);
    QTemporaryDir pasta;
    const QStringList estacoes{QStringLiteral("Linha 1"), QStringLiteral("Linha 2")};
    for (const QString& e : estacoes) {
        // Each local object is destroyed before the children open the same files.
        THistoricoLocal h;
        Grava(h, pasta.filePath(e + QStringLiteral(".sqlite")), 600, e);
    }
    std::vector<std::unique_ptr<QProcess>> filhas;
    for (const QString& e : estacoes) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--estacao"), pasta.filePath(e + QStringLiteral(".sqlite")), FPostgres->Host(),
                  QString::number(FPostgres->Porta())});
        filhas.push_back(std::move(p));
    }
    for (auto& p : filhas) {
        QVERIFY(p->waitForFinished(120000));
        // The child's stderr becomes the failure message, next to its exit code.
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
    }
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT estacao, count(*), count(DISTINCT numero) FROM trabalhos GROUP BY estacao ORDER BY estacao")),
             QStringLiteral("Linha 1|600|600\nLinha 2|600|600"));
    // Two rows, one for each schema version, so the schema was created once despite the race.
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT count(*) FROM schema_version")), QStringLiteral("2"));
}

void TstHistoricoServidor::identificacaoRepetidaOuAusenteRecusada()
{
    ApagaEsquema(*FPostgres);
    QTemporaryDir pasta;
    QString erro;
    THistoricoServidor servidor;
    QVERIFY2(servidor.Abre(Servidor(), erro), qPrintable(erro));
    {
        THistoricoLocal a;
        Grava(a, pasta.filePath(QStringLiteral("a.sqlite")), 2, QStringLiteral("Bancada"));
        QVERIFY(EnviaPendentes(a, servidor, QString()).Ok);
    }
    // Another station with the same name: its job 2 is not the first station's job 2.
    THistoricoLocal b;
    // The warning and the error share one string, which is not checked here.
    QVERIFY(b.Abre(pasta.filePath(QStringLiteral("b.sqlite")), erro, erro));
    TRegistroTrabalho outro = Trabalho(9, QStringLiteral("Bancada"));
    // Identical to the first station's job 1; only number 2 differs, since here it holds
    // Trabalho(9).
    QVERIFY(b.Grava(Trabalho(1, QStringLiteral("Bancada")), erro));
    QVERIFY(b.Grava(outro, erro));
    TResultadoEnvio r = EnviaPendentes(b, servidor, QString());
    QVERIFY(!r.Ok);
    QVERIFY2(r.Erro.contains(QStringLiteral("duas estações usam a mesma identificação")), qPrintable(r.Erro));
    // The whole delivery is refused, both jobs stay pending, and the server keeps the first
    // station's job 2.
    QCOMPARE(r.Pendentes, 2);
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT arquivo_dados FROM trabalhos WHERE numero = 2")),
             QStringLiteral("/dados/rotor 2.BalDados"));

    // A station without identification delivers nothing rather than mix its records with another's...
    THistoricoLocal c;
    QVERIFY(c.Abre(pasta.filePath(QStringLiteral("c.sqlite")), erro, erro));
    QVERIFY(c.Grava(Trabalho(1, QString()), erro));
    // The server is reopened before each delivery attempt.
    QVERIFY(servidor.Abre(Servidor(), erro));
    r = EnviaPendentes(c, servidor, QString());
    QVERIFY(!r.Ok);
    QVERIFY2(r.Erro.contains(QStringLiteral("Identificação da estação")), qPrintable(r.Erro));
    // ...and under the station's setting once it has one.
    QVERIFY(servidor.Abre(Servidor(), erro));
    // The station's setting supplies the name for a record that has none.
    r = EnviaPendentes(c, servidor, QStringLiteral("Linha 9"));
    QVERIFY2(r.Ok, qPrintable(r.Erro));
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT count(*) FROM trabalhos WHERE estacao = 'Linha 9'")), QStringLiteral("1"));
}

void TstHistoricoServidor::esquemaMaisNovoRecusado()
{
    ApagaEsquema(*FPostgres);
    QString erro;
    {
        THistoricoServidor servidor;
        QVERIFY2(servidor.Abre(Servidor(), erro), qPrintable(erro));
    }
    // Bumps the server's schema number beyond this version's.
    FPostgres->Psql(QStringLiteral("UPDATE schema_version SET versao = 3"));
    THistoricoServidor servidor;
    QVERIFY(!servidor.Abre(Servidor(), erro));
    QVERIFY2(erro.contains(QStringLiteral("esquema 3")), qPrintable(erro));

    // Settings that would change what is sent to libpq are refused before connecting.
    TServidorHistorico s = Servidor();
    // A service name carrying a second key=value pair must not reach the connection string.
    s.Servico = QStringLiteral("x;host=elsewhere");
    QVERIFY(!servidor.Abre(s, erro));
    QVERIFY2(erro.contains(QStringLiteral("serviço")), qPrintable(erro));
    s = Servidor();
    s.ModoTls = QStringLiteral("sometimes");
    QVERIFY(!servidor.Abre(s, erro));
}

// An older job of a rotor imported after a newer one was delivered: the server learns that the newer
// one is no longer the rotor's first, which the first-time approval figures count on.
void TstHistoricoServidor::primeiroTrabalhoDoRotorSegueAEstacao()
{
    ApagaEsquema(*FPostgres);
    QTemporaryDir pasta;
    THistoricoLocal local;
    // With zero jobs this only opens the file.
    Grava(local, pasta.filePath(THistoricoLocal::NomeArquivo), 0);
    TRegistroTrabalho novo = Trabalho(5);
    TRegistroTrabalho antigo = Trabalho(1);
    antigo.ArquivoDados = novo.ArquivoDados;
    antigo.Importado = true;
    QString erro;
    QVERIFY(local.Grava(novo, erro));
    THistoricoServidor servidor;
    QVERIFY2(servidor.Abre(Servidor(), erro), qPrintable(erro));
    QVERIFY(EnviaPendentes(local, servidor, QString()).Ok);
    // Only one job so far, so it is the rotor's first.
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT numero || ':' || primeiro FROM trabalhos")), QStringLiteral("1:1"));
    QVERIFY(local.Grava(antigo, erro));
    QCOMPARE(local.Pendentes(), 2);
    const TResultadoEnvio r = EnviaPendentes(local, servidor, QString());
    QVERIFY2(r.Ok, qPrintable(r.Erro));
    // The older job, recorded second, takes the mark by its moment; the newer job 1 loses it.
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT string_agg(numero || ':' || primeiro, ' ' ORDER BY numero) FROM trabalhos")),
             QStringLiteral("1:0 2:1"));
    // The server's running totals followed the mark.
    ComparaResumoComLinhas(servidor.Conexao(), {}, {}, "marca movida");
}

// A server whose history was created before the running totals gets them from its jobs, once, and
// keeps them as jobs arrive and go.
void TstHistoricoServidor::esquemaAnteriorGanhaOsTotais()
{
    // Thirty jobs are delivered. The summary table, its function, the search column and the
    // version-2 row are then removed, leaving a server that looks like version 1. Reopening must
    // upgrade it and rebuild the totals.
    ApagaEsquema(*FPostgres);
    QTemporaryDir pasta;
    THistoricoLocal local;
    Grava(local, pasta.filePath(THistoricoLocal::NomeArquivo), 30);
    QString erro;
    {
        THistoricoServidor servidor;
        QVERIFY2(servidor.Abre(Servidor(), erro), qPrintable(erro));
        QVERIFY(EnviaPendentes(local, servidor, QString()).Ok);
    }
    FPostgres->Psql(QStringLiteral("DROP TABLE resumo; DROP FUNCTION resumo_trabalho() CASCADE;"
                                   " ALTER TABLE trabalhos DROP COLUMN busca; DELETE FROM schema_version WHERE versao = 2"));
    THistoricoServidor servidor;
    QVERIFY2(servidor.Abre(Servidor(), erro), qPrintable(erro));
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT max(versao) FROM schema_version")), QStringLiteral("2"));
    TFiltroHistorico tudo;
    QCOMPARE(Quantidade(servidor.Conexao(), tudo, erro), std::optional<qint64>(30));
    // The fields' text was copied into the jobs' rows, where a text filter looks.
    TFiltroHistorico texto;
    texto.Texto = QStringLiteral("cliente 2");
    // 11 is job 2 plus jobs 20 to 29, whose "Cliente N" contains "Cliente 2"; the lowercase filter
    // matches, so case is ignored.
    QCOMPARE(Quantidade(servidor.Conexao(), texto, erro), std::optional<qint64>(11));
    QCOMPARE(FPostgres->Psql(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'trabalhos_busca'")),
             QStringLiteral("1"));
    // Written by hand, as a restore or an administrator would: the per-job trigger keeps the totals.
    FPostgres->Psql(QStringLiteral("DELETE FROM trabalhos WHERE numero IN (3, 7); UPDATE trabalhos SET aprovado = NULL WHERE numero = 9;"
                                   " INSERT INTO trabalhos (estacao, numero, data_hora, data_hora_utc, arquivo_dados, importado,"
                                   " dois_planos, plano_usado, p1_gmm_inicial, p1_gmm_final, p1_gmm_permissivel, aprovado)"
                                   " VALUES ('Linha 3', 99, '2026-03-15T10:00:00.000-03:00', '2026-03-15T13:00:00.000Z',"
                                   " '/dados/x.BalDados', 1, 1, 1, 500, 80, 100, 1)"));
    TFiltroHistorico reprovados;
    reprovados.Veredito = TVeredito::Reprovados;
    for (const TFiltroHistorico& f : {tudo, reprovados}) {
        ComparaResumoComLinhas(servidor.Conexao(), f, {}, "servidor atualizado");
        // Stops at the first failing filter, so one fault is not reported twice.
        if (QTest::currentTestFailed())
            return;
    }
    // 30 minus the two deleted jobs plus the inserted job 99 gives 29.
    QCOMPARE(Quantidade(servidor.Conexao(), tudo, erro), std::optional<qint64>(29));
}

void TstHistoricoServidor::enviadorDeFundoDizFalhaUmaVez()
{
    ApagaEsquema(*FPostgres);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(THistoricoLocal::NomeArquivo);
    THistoricoLocal local;
    Grava(local, caminho, 5);

    TEnviadorHistorico enviador;
    QSignalSpy pendentes(&enviador, &TEnviadorHistorico::Pendentes);
    QSignalSpy falhas(&enviador, &TEnviadorHistorico::Falhou);
    // The server is stopped before the sender is configured, so every attempt fails.
    QVERIFY2(FPostgres->Para(), qPrintable(FPostgres->Erro()));
    enviador.Configura(caminho, Servidor(), QString());
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        enviador.EnviaAgora();
        // The sender works in the background, so the signal is awaited rather than expected at
        // once.
        QTRY_COMPARE(pendentes.size(), tentativa + 1);
        QCOMPARE(pendentes.last().at(0).toLongLong(), 5);
    }
    // Three failed attempts raise only one Falhou, while Pendentes is reported each time.
    QCOMPARE(falhas.size(), 1);
    QVERIFY2(falhas.at(0).at(0).toString().contains(QStringLiteral("ficam guardados na estação")),
             qPrintable(falhas.at(0).at(0).toString()));

    QVERIFY2(FPostgres->Reinicia(), qPrintable(FPostgres->Erro()));
    QSignalSpy entregues(&enviador, &TEnviadorHistorico::Entregues);
    enviador.EnviaAgora();
    QTRY_COMPARE(entregues.size(), 1);
    QCOMPARE(entregues.at(0).at(0).toLongLong(), 5);
    QTRY_COMPARE(pendentes.last().at(0).toLongLong(), 0);
    QCOMPARE(local.Pendentes(), 0);
    // Recovery raises no further failure signal.
    QCOMPARE(falhas.size(), 1);
}

int main(int argc, char* argv[])
{
    // Child mode uses a QCoreApplication and skips the test setup; mid(2) drops the program name
    // and the flag.
    if (argc > 1 && qstrcmp(argv[1], "--estacao") == 0) {
        QCoreApplication app(argc, argv);
        return EstacaoFilha(app.arguments().mid(2));
    }
    TesteBase::Prepara();
    QApplication app(argc, argv);
    TstHistoricoServidor teste;
    QTEST_SET_MAIN_SOURCE_PATH
    const int falhas = QTest::qExec(&teste, argc, argv);
    // Test failures are returned as counted; with none, warnings outside any test still make the
    // exit code 1.
    return falhas != 0 ? falhas : (TesteBase::AvisosForaDeTeste() != 0 ? 1 : 0);
}

#include "tst_HistoricoServidor.moc"
