/*
 * Tests ExportaCsv, which writes the jobs of a history database to a CSV file. Each test records
 * its jobs through THistoricoLocal in a fresh temporary folder, then opens a second SQLite
 * connection named "csv" on the same file and hands it to ExportaCsv with a destination path and
 * options. cleanup closes and removes that connection before the folder is deleted. bytes compares
 * the header and one data row byte for byte for both decimal separators. The other tests parse the
 * output with LeCsv and compare fields, read in small batches, or aim at a destination that cannot
 * be created.
 */
#include "ExportaCsv.h"
#include "HistoricoLocal.h"
#include "TesteBase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <memory>

// The history as a CSV file, checked byte for byte where a spreadsheet is picky (mark, separator,
// header, quoting) and read back with a reader of our own where the operator's texts are hostile.
class TstExportaCsv : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bytes_data();
    void bytes();
    void textosHostisVoltamIguais();
    void muitosNoMesmoMomento();
    void destinoImpossivel();

private:
    // Passing false means the connection is fetched but not opened here; it exists only after
    // Grava has added it.
    QSqlDatabase Db() const { return QSqlDatabase::database(QStringLiteral("csv"), false); }
    void Grava(const QList<TRegistroTrabalho>& jobs);

    // Created anew in init and reset in cleanup, after the "csv" connection is removed, so the
    // folder is not deleted while the database file is still in use.
    std::unique_ptr<QTemporaryDir> FPasta;
};

namespace {

// Builds one job on a fixed day at 09:minuto:05; minuto must be 0–59 for QTime to be valid. The
// minute also goes into the data file name, so jobs built with different minutes differ there too.
TRegistroTrabalho Job(int minuto, const QStringList& nomes, const QStringList& valores)
{
    TRegistroTrabalho r;
    r.Estacao = QStringLiteral("Linha 1");
    // The offset is −3 × 3600 = −10800 seconds; the expected rows in bytes_data show the same
    // wall-clock time.
    r.DataHora = QDateTime(QDate(2026, 3, 14), QTime(9, minuto, 5), Qt::OffsetFromUTC, -3 * 3600);
    r.ArquivoDados = QStringLiteral("/dados/rotor %1.BalDados").arg(minuto);
    r.NomeCampo = nomes;
    r.Campos = valores;
    return r;
}

// RFC 4180 with ";" between fields: enough to read back what the exporter wrote.
QList<QStringList> LeCsv(const QString& texto)
{
    QList<QStringList> linhas;
    QStringList linha;
    QString campo;
    // True between an opening quote and its closing quote, where ';' and CR LF are field text.
    bool aspas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas) {
            // A doubled quote inside quotes is one literal quote; the extra ++i skips the second
            // one.
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"') {
                campo += c;
                ++i;
            } else if (c == u'"') {
                // After a closing quote, any characters before the next ';' still join the same
                // field.
                aspas = false;
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            aspas = true;
        } else if (c == u';') {
            linha << campo;
            campo.clear();
        } else if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') {
            linha << campo;
            linhas << linha;
            linha.clear();
            campo.clear();
            ++i;
        } else {
            campo += c;
        }
    }
    // Text after the last CR LF is never flushed into linhas, so a row without its terminator
    // disappears and the size checks in the tests fail.
    return linhas;
}

QByteArray Conteudo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives an empty array, so the comparisons fail instead of the
    // test crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstExportaCsv::init()
{
    TTesteBase::init();
    FPasta = std::make_unique<QTemporaryDir>();
}

void TstExportaCsv::cleanup()
{
    // Some tests can fail before Grava adds the connection. Closing comes before removeDatabase,
    // because Db() only returns a temporary handle.
    if (QSqlDatabase::contains(QStringLiteral("csv"))) {
        Db().close();
        QSqlDatabase::removeDatabase(QStringLiteral("csv"));
    }
    FPasta.reset();
}

void TstExportaCsv::Grava(const QList<TRegistroTrabalho>& jobs)
{
    const QString caminho = FPasta->filePath(THistoricoLocal::NomeArquivo);
    {
        // The history object is destroyed at the end of this block, before the second connection
        // opens the same file.
        THistoricoLocal h;
        QString aviso, erro;
        // A failed QVERIFY2 returns from Grava only, not from the calling test.
        QVERIFY2(h.Abre(caminho, aviso, erro), qPrintable(erro));
        for (const TRegistroTrabalho& r : jobs)
            QVERIFY2(h.Grava(r, erro), qPrintable(erro));
    }
    // The name must match Db() and cleanup.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("csv"));
    db.setDatabaseName(caminho);
    QVERIFY(db.open());
}

void TstExportaCsv::bytes_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QByteArray>("linha");

    // Job b's row with comma decimals: dates as dd/MM/yyyy, and the client quoted because it holds
    // ';' and quotes (each doubled). Peça is empty because b lacks it. ClasseISOG stays "6,3" as
    // text. The nine empty fields are Plano 1, and whole numbers such as 35 and 1470 have no
    // decimals.
    QTest::newRow("vírgula")
        << QChar(u',')
        << QByteArray("14/03/2026 09:01:05;Linha 1;2;/dados/rotor 1.BalDados;\"Peças \"\"Ltda\"\"; Cia\";;OS 7;"
                      "C:\\cal\\v.cal;01/03/2026 07:00:00;94,5;6,3;85,5;1750;1480;1 (plano 2);"
                      ";;;;;;;;;"
                      "12,25;35;1470;0,8;217,5;96;1,1;132;Aprovado;"
                      "Aprovado;Não\r\n");
    // Same row with point decimals: dates become yyyy-MM-dd, numbers use '.', and the text field
    // "6,3" is unchanged.
    QTest::newRow("ponto")
        << QChar(u'.')
        << QByteArray("2026-03-14 09:01:05;Linha 1;2;/dados/rotor 1.BalDados;\"Peças \"\"Ltda\"\"; Cia\";;OS 7;"
                      "C:\\cal\\v.cal;2026-03-01 07:00:00;94.5;6,3;85.5;1750;1480;1 (plano 2);"
                      ";;;;;;;;;"
                      "12.25;35;1470;0.8;217.5;96;1.1;132;Aprovado;"
                      "Aprovado;Não\r\n");
}

void TstExportaCsv::bytes()
{
    QFETCH(QChar, decimal);
    QFETCH(QByteArray, linha);
    // The second job brings a field the first lacks: it becomes a column after the first's.
    TRegistroTrabalho a = Job(0, {QStringLiteral("Cliente"), QStringLiteral("Peça")}, {QStringLiteral("ACME"), QStringLiteral("Eixo")});
    // b names Cliente and Ordem de Serviço, a names Cliente and Peça; the header shows the union
    // in first-seen order: Cliente, Peça, Ordem de Serviço.
    TRegistroTrabalho b = Job(1, {QStringLiteral("Cliente"), QStringLiteral("Ordem de Serviço")},
                              {QStringLiteral("Peças \"Ltda\"; Cia"), QStringLiteral("OS 7")});
    b.ArquivoCalibracao = QStringLiteral("C:\\cal\\v.cal");
    b.DataCalibracao = QDateTime(QDate(2026, 3, 1), QTime(7, 0), Qt::OffsetFromUTC, -3 * 3600);
    b.ReducaoEsperada = 94.5f;
    b.ClasseISOG = QStringLiteral("6,3");
    b.PesoRotor = 85.5f;
    b.RPMTrabalho = 1750;
    b.RPMBalanceamento = 1480;
    // With one plane and PlanoUsado 2 the Planos column reads "1 (plano 2)". Only index 1 of the
    // arrays is set, and that index fills the Plano 2 columns.
    b.DoisPlanos = false;
    b.PlanoUsado = 2;
    b.MassaInicial[1] = 12.25f;
    b.AnguloInicial[1] = 35;
    b.GmmInicial[1] = 1470;
    b.MassaFinal[1] = 0.8f;
    b.AnguloFinal[1] = 217.5f;
    b.GmmFinal[1] = 96;
    b.MassaPermissivel[1] = 1.1f;
    b.GmmPermissivel[1] = 132;
    b.Aprovado[1] = true;
    Grava({a, b});

    const QString arquivo = FPasta->filePath(QStringLiteral("historico.csv"));
    QString erro;
    // With an empty second argument both jobs are exported. The returned count is data rows only:
    // 2, without the header.
    const auto linhas = ExportaCsv(Db(), {}, arquivo, {decimal, 500}, erro);
    QVERIFY2(linhas, qPrintable(erro));
    QCOMPARE(*linhas, 2);
    const QByteArray csv = Conteudo(arquivo);
    // The UTF-8 byte order mark takes the first three bytes, which is why mid(3) skips them.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    // Splitting on '\n' leaves each line's '\r' at its end, as the header comparison shows.
    const QList<QByteArray> partes = csv.mid(3).split('\n');
    QCOMPARE(partes.size(), 4);   // header, two jobs, nothing after the last CR LF
    QCOMPARE(partes[0], QStringLiteral(
        "Data e hora;Estação;Número;Arquivo de dados;Cliente;Peça;Ordem de Serviço;Calibração;Data da calibração;"
        "Redução esperada (%);Grau G;Massa do rotor;RPM de trabalho;RPM de balanceamento;Planos;"
        "Plano 1 - Massa inicial (g);Plano 1 - Ângulo inicial (°);Plano 1 - g.mm inicial;Plano 1 - Massa final (g);"
        "Plano 1 - Ângulo final (°);Plano 1 - g.mm final;Plano 1 - Massa permissível (g);Plano 1 - g.mm permissível;"
        "Plano 1 - Veredito;Plano 2 - Massa inicial (g);Plano 2 - Ângulo inicial (°);Plano 2 - g.mm inicial;"
        "Plano 2 - Massa final (g);Plano 2 - Ângulo final (°);Plano 2 - g.mm final;Plano 2 - Massa permissível (g);"
        "Plano 2 - g.mm permissível;Plano 2 - Veredito;Veredito do rotor;Importado\r").toUtf8());
    // partes[2] is b's row; the '\n' removed by the split is put back to match the expected bytes.
    QCOMPARE(partes[2] + '\n', linha);
    QCOMPARE(partes[3], QByteArray());
}

void TstExportaCsv::textosHostisVoltamIguais()
{
    QString controles;
    // Every control code from 1 to 31, NUL excluded.
    for (char16_t c = 1; c < 32; ++c)
        controles += QChar(c);
    // The hostile values are quotes at both ends, only separators, a field over 10 KiB with a
    // separator, control codes, mixed line endings, formula-like text, outer spaces, and a null
    // string. The null string compares equal to the empty field LeCsv returns.
    const QStringList hostis{QStringLiteral("\"começa e termina com aspas\""), QStringLiteral(";;;"),
                             QString(10240, u'x') + QStringLiteral("; fim"), controles,
                             QStringLiteral("linha 1\r\nlinha 2\nlinha 3\rfim"), QStringLiteral("=1+1"),
                             QStringLiteral(" espaços "), QString()};
    QStringList nomes;
    // Field names are hostile too, carrying quotes and a separator, so the header needs the same
    // quoting.
    for (int i = 0; i < hostis.size(); ++i)
        nomes << QStringLiteral("Campo \"%1\"; ok").arg(i);
    TRegistroTrabalho r = Job(0, nomes, hostis);
    // The station holds a separator, quotes and a bare LF.
    r.Estacao = QStringLiteral("Estação; \"A\"\n2");
    Grava({r, Job(1, {}, {})});

    const QString arquivo = FPasta->filePath(QStringLiteral("h.csv"));
    QString erro;
    QVERIFY2(ExportaCsv(Db(), {}, arquivo, {}, erro), qPrintable(erro));
    const QList<QStringList> lido = LeCsv(QString::fromUtf8(Conteudo(arquivo).mid(3)));
    // Exactly header plus two jobs; any unquoted ';' or CR LF would change the count or the field
    // positions.
    QCOMPARE(lido.size(), 3);
    // Custom field columns start at index 4, after Data e hora, Estação, Número and Arquivo de
    // dados.
    QCOMPARE(lido[0].mid(4, nomes.size()), nomes);
    QCOMPARE(lido[1].size(), lido[0].size());
    // Index 1 is the Estação column.
    QCOMPARE(lido[1][1], r.Estacao);
    QCOMPARE(lido[1].mid(4, hostis.size()), hostis);
    // The job without fields has empty columns for them, not fewer columns.
    QCOMPARE(lido[2].size(), lido[0].size());
    QCOMPARE(lido[2].mid(4, hostis.size()), QStringList(hostis.size(), QString()));
}

// Read a few at a time, jobs sharing one moment are each written once.
void TstExportaCsv::muitosNoMesmoMomento()
{
    QList<TRegistroTrabalho> jobs;
    for (int i = 0; i < 7; ++i) {
        // All seven jobs share minute 0; distinct data files and alternating stations keep them
        // apart as records.
        TRegistroTrabalho r = Job(0, {QStringLiteral("Série")}, {QString::number(i)});
        r.ArquivoDados = QStringLiteral("/dados/%1.BalDados").arg(i);
        r.Estacao = i % 2 ? QStringLiteral("B") : QStringLiteral("A");
        jobs << r;
    }
    // An eighth job, five minutes later, comes after the group.
    jobs << Job(5, {}, {});
    Grava(jobs);
    const QString arquivo = FPasta->filePath(QStringLiteral("m.csv"));
    QString erro;
    // A batch of 3 against 8 jobs puts batch boundaries inside the group of seven that share one
    // moment.
    const auto linhas = ExportaCsv(Db(), {}, arquivo, {u',', 3}, erro);
    QVERIFY2(linhas, qPrintable(erro));
    QCOMPARE(*linhas, 8);
    const QList<QStringList> lido = LeCsv(QString::fromUtf8(Conteudo(arquivo).mid(3)));
    QCOMPARE(lido.size(), 9);
    QStringList series;
    // Rows 1 to 7 are the group of seven. Sorting ignores their order but proves each Série 0–6
    // appears exactly once.
    for (int i = 1; i < 8; ++i)
        series << lido[i][4];
    series.sort();
    QCOMPARE(series, (QStringList{"0", "1", "2", "3", "4", "5", "6"}));
    // The later job comes last, with an empty Série.
    QCOMPARE(lido[8][4], QString());
}

void TstExportaCsv::destinoImpossivel()
{
    Grava({Job(0, {}, {})});
    // The subfolder is never created, so the file cannot be opened for writing.
    const QString arquivo = FPasta->filePath(QStringLiteral("não existe/h.csv"));
    QString erro;
    QVERIFY(!ExportaCsv(Db(), {}, arquivo, {}, erro));
    QVERIFY2(erro.contains(QStringLiteral("h.csv")), qPrintable(erro));
    // A failed export leaves no file at the destination.
    QVERIFY(!QFile::exists(arquivo));
}

VX520_TEST_MAIN(TstExportaCsv)
#include "tst_ExportaCsv.moc"
