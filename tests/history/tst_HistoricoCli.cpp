/*
 * Runs the history command-line program as a separate process and checks its exit code, standard
 * output and standard error under a fixed Portuguese locale. Each test gets a fresh temporary
 * folder, and GravaHistorico fills a history there with three jobs on consecutive days. The tests
 * cover import, export with period and piece filters, the JSON summary, finding the history
 * through the station settings, and sending records to a local PostgreSQL server started by
 * TServidorPostgres. A table-driven test feeds bad arguments and requires exit code 2, a prefixed
 * reason on stderr, nothing on stdout, and the history, a text file and the folder listing
 * unchanged.
 */
#include "ArquivoIni.h"
#include "Configuracoes.h"
#include "HistoricoLocal.h"
#include "ServidorPostgres.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// vx520-historico as a script runs it: import, export and summary on a real history, and every bad
// input refused with exit code 2, a reason, and the files left as they were.
class TstHistoricoCli : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importaUmaVez();
    void exportaOPeriodoEAPeca();
    void resumoEmJson();
    void historicoDaPastaDeDados();
    void enviaAoServidorDasOpcoes();
    void ajuda();
    void erros_data();
    void erros();

private:
    // The path is only a name until GravaHistorico or a command writes the file.
    QString Historico() const { return FPasta->filePath(THistoricoLocal::NomeArquivo); }

    std::unique_ptr<QTemporaryDir> FPasta;
};

namespace {

// The program path comes from a build-time macro.
const QString Programa = QStringLiteral(VX520_HISTORICO);

struct TExecucao
{
    // Stays −1 when the program cannot start, runs longer than 60 s or crashes; no test expects
    // −1, so such runs fail on the code check.
    int Codigo = -1;
    QString Saida;
    QString Erro;
};

TExecucao Executa(const QStringList& argumentos)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Clearing these and setting LC_ALL makes messages and number and date formats independent of
    // the machine running the tests.
    for (const char* nome : {"LANG", "LANGUAGE", "LC_NUMERIC"})
        ambiente.remove(QString::fromLatin1(nome));
    ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    processo.setProcessEnvironment(ambiente);
    processo.start(Programa, argumentos);
    TExecucao e;
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit)
        return e;
    e.Codigo = processo.exitCode();
    // Both streams are read after the process ends and decoded as UTF-8.
    e.Saida = QString::fromUtf8(processo.readAllStandardOutput());
    e.Erro = QString::fromUtf8(processo.readAllStandardError());
    return e;
}

// One-plane job: initial g.mm 400 against a permissible 100, and a final of 50 when approved or
// 150 when not. The data file name holds piece and day, so each job is distinct.
TRegistroTrabalho Job(int dia, const QString& peca, bool aprovado)
{
    TRegistroTrabalho r;
    r.Estacao = QStringLiteral("Linha 1");
    r.DataHora = QDateTime(QDate(2026, 3, dia), QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600);
    r.ArquivoDados = QStringLiteral("/dados/%1-%2.BalDados").arg(peca).arg(dia);
    r.NomeCampo = {QStringLiteral("Cliente"), QStringLiteral("Peça")};
    r.Campos = {QStringLiteral("Ventiladores Sul"), peca};
    r.DoisPlanos = false;
    r.GmmInicial[0] = 400;
    // These finals match the summary's figures: (400 − 50) / 400 = 87.5 % and (400 − 150) / 400 =
    // 62.5 %.
    r.GmmFinal[0] = aprovado ? 50 : 150;
    r.GmmPermissivel[0] = 100;
    r.Aprovado[0] = aprovado;
    return r;
}

void GravaHistorico(const QString& caminho)
{
    THistoricoLocal h;
    QString aviso, erro;
    QVERIFY2(h.Abre(caminho, aviso, erro), qPrintable(erro));
    // Day 9 "Rotor" approved, day 10 "Eixo" failed, day 11 "rotor grande" approved. The history
    // object is destroyed when the function returns, before the program opens the file.
    for (const TRegistroTrabalho& r : {Job(9, QStringLiteral("Rotor"), true), Job(10, QStringLiteral("Eixo"), false),
                                       Job(11, QStringLiteral("rotor grande"), true)})
        QVERIFY2(h.Grava(r, erro), qPrintable(erro));
}

QByteArray Bytes(const QString& caminho)
{
    QFile f(caminho);
    // Missing files read as an empty array, so the before/after comparisons still run.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstHistoricoCli::init()
{
    TTesteBase::init();
    FPasta = std::make_unique<QTemporaryDir>();
}

void TstHistoricoCli::cleanup()
{
    FPasta.reset();
}

void TstHistoricoCli::importaUmaVez()
{
    const QString dados = FPasta->filePath(QStringLiteral("dados"));
    QVERIFY(QDir().mkpath(dados));
    QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), dados + QStringLiteral("/job.BalDados")));
    // A file with the data extension but arbitrary text must be refused without failing the whole
    // import.
    QFile ruim(dados + QStringLiteral("/ruim.BalDados"));
    QVERIFY(ruim.open(QIODevice::WriteOnly));
    ruim.write("não é um arquivo de dados");
    ruim.close();

    TExecucao e = Executa({QStringLiteral("importa"), dados, QStringLiteral("--historico"), Historico()});
    QCOMPARE(e.Codigo, 0);
    // Exit code stays 0 with one refused file; the refused file is named on stderr.
    QVERIFY2(e.Saida.startsWith(QStringLiteral("1 trabalho(s) importado(s), 0 já no histórico, 1 arquivo(s) recusado(s)")),
             qPrintable(e.Saida));
    QVERIFY2(e.Erro.contains(QStringLiteral("ruim.BalDados")), qPrintable(e.Erro));

    // A second run over the same folder adds nothing: the job is counted as already in the
    // history.
    e = Executa({QStringLiteral("importa"), dados, QStringLiteral("--historico"), Historico()});
    QCOMPARE(e.Codigo, 0);
    QVERIFY2(e.Saida.startsWith(QStringLiteral("0 trabalho(s) importado(s), 1 já no histórico")), qPrintable(e.Saida));
}

void TstHistoricoCli::exportaOPeriodoEAPeca()
{
    GravaHistorico(Historico());
    const QString csv = FPasta->filePath(QStringLiteral("saída.csv"));
    // --de in dd/MM/yyyy and --ate in yyyy-MM-dd are both accepted. The period is inclusive: the
    // day-11 job at 10:00 is exported, giving days 10 and 11.
    TExecucao e = Executa({QStringLiteral("exporta"), QStringLiteral("--historico"), Historico(), QStringLiteral("-o"), csv,
                           QStringLiteral("--de"), QStringLiteral("10/03/2026"), QStringLiteral("--ate"),
                           QStringLiteral("2026-03-11")});
    QCOMPARE(e.Codigo, 0);
    QVERIFY2(e.Erro.isEmpty(), qPrintable(e.Erro));
    QVERIFY2(e.Saida.startsWith(QStringLiteral("2 trabalho(s) exportado(s)")), qPrintable(e.Saida));
    QList<QByteArray> linhas = Bytes(csv).split('\n');
    // Header, two rows, and the empty part after the last line break.
    QCOMPARE(linhas.size(), 4);
    // Rows are in time order, the earliest first, with the date written dd/MM/yyyy.
    QVERIFY(linhas[1].startsWith("10/03/2026 10:00:00;"));
    QVERIFY(linhas[2].contains(";rotor grande;"));

    // The piece only: "rotor" in the client's name would not count. The file is replaced whole.
    e = Executa({QStringLiteral("exporta"), QStringLiteral("--historico"), Historico(), QStringLiteral("-o"), csv,
                 QStringLiteral("--peca"), QStringLiteral("ROTOR")});
    QCOMPARE(e.Codigo, 0);
    linhas = Bytes(csv).split('\n');
    QCOMPARE(linhas.size(), 4);
    QVERIFY(linhas[1].contains(";Rotor;"));
    QVERIFY(linhas[2].contains(";rotor grande;"));
}

void TstHistoricoCli::resumoEmJson()
{
    GravaHistorico(Historico());
    // --ate on day 10 keeps the jobs of days 9 and 10: one approved and one failed, 50 %; initial
    // 400 against a permissible 100 is 400 %.
    const TExecucao e = Executa({QStringLiteral("resumo"), QStringLiteral("--historico"), Historico(),
                                 QStringLiteral("--ate"), QStringLiteral("2026-03-10")});
    QCOMPARE(e.Codigo, 0);
    QJsonParseError erro;
    const QJsonObject json = QJsonDocument::fromJson(e.Saida.toUtf8(), &erro).object();
    QVERIFY2(erro.error == QJsonParseError::NoError, qPrintable(e.Saida));
    QCOMPARE(json[QStringLiteral("trabalhos")].toInt(), 2);
    QCOMPARE(json[QStringLiteral("aprovados")].toInt(), 1);
    QCOMPARE(json[QStringLiteral("reprovados")].toInt(), 1);
    QCOMPARE(json[QStringLiteral("taxa_aprovacao_primeira_pct")].toDouble(), 50.0);
    QCOMPARE(json[QStringLiteral("media_inicial_pct_permissivel")].toDouble(), 400.0);
    QCOMPARE(json[QStringLiteral("media_urr_pct")].toDouble(), 75.0);   // 87.5 and 62.5
    // Job never sets ReducaoEsperada, and the summary reports null for it rather than 0.
    QVERIFY(json[QStringLiteral("media_reducao_esperada_pct")].isNull());
    // The limit is echoed in yyyy-MM-dd form.
    QCOMPARE(json[QStringLiteral("ate")].toString(), QStringLiteral("2026-03-10"));
}

// Without --historico: the data folder the station's settings name.
void TstHistoricoCli::historicoDaPastaDeDados()
{
    // A folder name with spaces, given to the program only through the settings.
    const QString dados = FPasta->filePath(QStringLiteral("Dados da linha"));
    QVERIFY(QDir().mkpath(dados));
    GravaHistorico(QDir(dados).filePath(THistoricoLocal::NomeArquivo));
    QVERIFY(CriaPastaDeConfiguracao());
    TArquivoIni ini(ArquivoDeConfiguracao());
    const TChaveConfiguracao& chave = DadosDaChave(TChave::DirDados);
    // Section and key name come from DadosDaChave for DirDados, so the test writes where the
    // program reads.
    ini.WriteString(QString::fromUtf16(chave.Secao), QString::fromUtf16(chave.Nome), dados);
    QVERIFY(ini.Salva());

    const TExecucao e = Executa({QStringLiteral("resumo")});
    // Removed before the checks, so a failing QCOMPARE, which returns at once, does not leave the
    // settings for later tests.
    QFile::remove(ArquivoDeConfiguracao());
    QCOMPARE(e.Codigo, 0);
    const QJsonObject json = QJsonDocument::fromJson(e.Saida.toUtf8()).object();
    QCOMPARE(json[QStringLiteral("trabalhos")].toInt(), 3);
    // The summary names the history file it used.
    QCOMPARE(json[QStringLiteral("historico")].toString(), QDir(dados).filePath(THistoricoLocal::NomeArquivo));
}

// "envia" delivers to the server the options name; a server that does not answer is exit code 1
// with the records kept, no server at all is bad input.
void TstHistoricoCli::enviaAoServidorDasOpcoes()
{
    GravaHistorico(Historico());
    const QStringList envia{QStringLiteral("envia"), QStringLiteral("--historico"), Historico()};
    TExecucao e = Executa(envia);
    // No server in the settings is bad input: code 2.
    QCOMPARE(e.Codigo, 2);
    QVERIFY2(e.Erro.contains(QStringLiteral("nenhum servidor da fábrica")), qPrintable(e.Erro));

    TServidorPostgres postgres;
    QVERIFY2(postgres.Inicia(), qPrintable(postgres.Erro()));
    QVERIFY(CriaPastaDeConfiguracao());
    {
        TArquivoIni ini(ArquivoDeConfiguracao());
        const auto grava = [&ini](TChave chave, const QString& valor) {
            // Writes one setting under the section and key name DadosDaChave gives for it.
            ini.WriteString(QString::fromUtf16(DadosDaChave(chave).Secao), QString::fromUtf16(DadosDaChave(chave).Nome), valor);
        };
        grava(TChave::HistServidor, postgres.Host());
        grava(TChave::HistPorta, QString::number(postgres.Porta()));
        grava(TChave::HistBanco, TServidorPostgres::Banco());
        grava(TChave::HistUsuario, TServidorPostgres::Usuario());
        // The local test server is reached without TLS.
        grava(TChave::HistModoTLS, QStringLiteral("disable"));
        QVERIFY(ini.Salva());
    }
    e = Executa(envia);
    QVERIFY2(e.Codigo == 0, qPrintable(e.Erro));
    QCOMPARE(e.Saida, QStringLiteral("3 registros enviados; 0 aguardando o servidor.\n"));
    // All three records reached the server's trabalhos table.
    QCOMPARE(postgres.Psql(QStringLiteral("SELECT count(*) FROM trabalhos")), QStringLiteral("3"));

    // The server is stopped, then a fourth job is recorded, so exactly one record is new and
    // unsent.
    QVERIFY2(postgres.Para(), qPrintable(postgres.Erro()));
    {
        THistoricoLocal h;
        QString aviso, erro;
        QVERIFY(h.Abre(Historico(), aviso, erro));
        QVERIFY(h.Grava(Job(12, QStringLiteral("Rotor"), true), erro));
    }
    e = Executa(envia);
    // Settings removed before the checks, for the same reason as in historicoDaPastaDeDados.
    QFile::remove(ArquivoDeConfiguracao());
    QCOMPARE(e.Codigo, 1);
    // The unreachable server leaves the new record waiting, with code 1 rather than 2.
    QCOMPARE(e.Saida, QStringLiteral("0 registros enviados; 1 aguardando o servidor.\n"));
    QVERIFY2(e.Erro.contains(QStringLiteral("o servidor da fábrica não recebeu os registros")), qPrintable(e.Erro));
}

void TstHistoricoCli::ajuda()
{
    // Both the global and the command's own --ajuda print usage that includes the exporta
    // synopsis, exit 0, and write nothing to stderr.
    for (const QStringList& argumentos : {QStringList{QStringLiteral("--ajuda")},
                                          QStringList{QStringLiteral("exporta"), QStringLiteral("--ajuda")}}) {
        const TExecucao e = Executa(argumentos);
        QCOMPARE(e.Codigo, 0);
        QVERIFY(e.Saida.contains(QStringLiteral("vx520-historico exporta [--de DATA]")));
        QVERIFY(e.Erro.isEmpty());
    }
}

void TstHistoricoCli::erros_data()
{
    QTest::addColumn<QStringList>("argumentos");   // HIST: the history, NADA: a text file, PASTA: the temp folder
    QTest::addColumn<QString>("motivo");

    const QString h = QStringLiteral("--historico");
    QTest::newRow("sem comando") << QStringList{} << QStringLiteral("falta o comando");
    QTest::newRow("comando desconhecido") << QStringList{QStringLiteral("apaga")} << QStringLiteral("comando desconhecido: apaga");
    QTest::newRow("opção desconhecida") << QStringList{QStringLiteral("resumo"), QStringLiteral("--peca"), QStringLiteral("x")}
                                        << QStringLiteral("opção desconhecida para resumo: --peca");
    // An impossible day is refused, not carried into the next month.
    QTest::newRow("dia que não existe") << QStringList{QStringLiteral("resumo"), h, QStringLiteral("HIST"), QStringLiteral("--de"),
                                                       QStringLiteral("2026-02-30")}
                                        << QStringLiteral("data inválida em --de: \"2026-02-30\"");
    // Month-first order is refused; month 30 does not exist.
    QTest::newRow("data em outro formato") << QStringList{QStringLiteral("resumo"), h, QStringLiteral("HIST"), QStringLiteral("--ate"),
                                                          QStringLiteral("03/30/2026")}
                                           << QStringLiteral("data inválida em --ate");
    // The message shows both limits as dd/MM/yyyy.
    QTest::newRow("período ao contrário") << QStringList{QStringLiteral("resumo"), h, QStringLiteral("HIST"), QStringLiteral("--de"),
                                                         QStringLiteral("2026-03-11"), QStringLiteral("--ate"),
                                                         QStringLiteral("2026-03-10")}
                                          << QStringLiteral("o período começa (11/03/2026) depois de terminar (10/03/2026)");
    QTest::newRow("falta o valor") << QStringList{QStringLiteral("resumo"), h} << QStringLiteral("falta o valor depois de --historico");
    QTest::newRow("dado duas vezes") << QStringList{QStringLiteral("resumo"), h, QStringLiteral("HIST"), h, QStringLiteral("HIST")}
                                     << QStringLiteral("--historico foi dado mais de uma vez");
    QTest::newRow("histórico que não existe") << QStringList{QStringLiteral("resumo"), h, QStringLiteral("PASTA/não.sqlite")}
                                              << QStringLiteral("não.sqlite\" não existe");
    QTest::newRow("resumo de arquivo que não é histórico") << QStringList{QStringLiteral("resumo"), h, QStringLiteral("NADA")}
                                                           << QStringLiteral("não é um histórico do VX520");
    // The destination history is the text file, which must not be touched.
    QTest::newRow("importa em arquivo que não é histórico") << QStringList{QStringLiteral("importa"), QStringLiteral("PASTA"), h,
                                                                           QStringLiteral("NADA")}
                                                            << QStringLiteral("não é um histórico do VX520");
    QTest::newRow("exporta sem -o") << QStringList{QStringLiteral("exporta"), h, QStringLiteral("HIST")}
                                    << QStringLiteral("falta o arquivo CSV");
    // -o naming the history itself must be refused before anything is written.
    QTest::newRow("exporta sobre o histórico") << QStringList{QStringLiteral("exporta"), h, QStringLiteral("HIST"),
                                                              QStringLiteral("-o"), QStringLiteral("HIST")}
                                               << QStringLiteral("sobre o próprio histórico");
    QTest::newRow("exporta para pasta que não existe") << QStringList{QStringLiteral("exporta"), h, QStringLiteral("HIST"),
                                                                      QStringLiteral("-o"), QStringLiteral("PASTA/x/y.csv")}
                                                       << QStringLiteral("y.csv\" não pôde ser criado");
    QTest::newRow("importa sem pasta") << QStringList{QStringLiteral("importa"), h, QStringLiteral("HIST")}
                                       << QStringLiteral("faltam argumentos");
    QTest::newRow("importa de pasta que não existe") << QStringList{QStringLiteral("importa"), QStringLiteral("PASTA/nenhuma"), h,
                                                                    QStringLiteral("HIST")}
                                                     << QStringLiteral("nenhuma\" não existe");
    QTest::newRow("argumentos demais") << QStringList{QStringLiteral("resumo"), QStringLiteral("a"), QStringLiteral("b")}
                                       << QStringLiteral("argumentos demais: a b");
}

void TstHistoricoCli::erros()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, motivo);
    // Every row runs against a real history, so "must not change" has content to compare.
    GravaHistorico(Historico());
    const QString nada = FPasta->filePath(QStringLiteral("notas.txt"));
    QFile f(nada);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("anotações do turno\n");
    f.close();
    // Placeholders can sit inside a longer argument, as in PASTA/não.sqlite.
    for (QString& a : argumentos) {
        a.replace(QLatin1String("HIST"), Historico());
        a.replace(QLatin1String("NADA"), nada);
        a.replace(QLatin1String("PASTA"), FPasta->path());
    }
    const QByteArray antes = Bytes(Historico());
    // Reading a WAL database leaves its shared-memory and log files beside it, as the station does.
    const auto conteudoDaPasta = [this] {
        QStringList nomes = QDir(FPasta->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        // The list is sorted by name, so it can be compared before and after.
        nomes.removeIf([](const QString& n) { return n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm")); });
        return nomes;
    };
    const QStringList conteudo = conteudoDaPasta();

    const TExecucao e = Executa(argumentos);
    // Every bad input gives code 2, never 1, which enviaAoServidorDasOpcoes reserves for an
    // unreachable server.
    QCOMPARE(e.Codigo, 2);
    QVERIFY2(e.Erro.startsWith(QStringLiteral("vx520-historico: ")), qPrintable(e.Erro));
    QVERIFY2(e.Erro.contains(motivo), qPrintable(e.Erro));
    QVERIFY(e.Saida.isEmpty());
    // The history, the text file and the folder listing must match their state before the run.
    QCOMPARE(Bytes(Historico()), antes);
    QCOMPARE(Bytes(nada), QByteArray("anotações do turno\n"));
    QCOMPARE(conteudoDaPasta(), conteudo);
}

VX520_TEST_MAIN(TstHistoricoCli)
#include "tst_HistoricoCli.moc"
