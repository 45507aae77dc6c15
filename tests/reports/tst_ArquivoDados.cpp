#include "ArquivoDados.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cmath>
#include <csignal>
#include <sys/stat.h>
#include <sys/resource.h>

// The balancing data file: the bytes a station writes, read back under either separator, hand
// edits kept, and a failed save that leaves the previous file whole.
//
// The reference files in tests/fixtures/reports are what this writer must produce. After an
// intended change of the format, regenerate them with VX520_REGRAVA_FIXTURES=1 and review the diff.
class TstArquivoDados : public TTesteBase
{
    Q_OBJECT

private slots:
    void grava_bytesDaEstacao_data();
    void grava_bytesDaEstacao();
    void le_pontoOuVirgula();
    void le_valorAusenteFicaVazio();
    void le_arquivoRecusado_data();
    void le_arquivoRecusado();
    void umPlano_outroPlanoVazio();
    void veredito_daEstacaoNaoDoArredondado();
    void inicialNaoTomadoFicaVazio();
    void dataEHora();
    void qualidadeDaCalibracao();
    void grava_arquivoEditadoMantemChaves();
    void grava_falhaMantemArquivoAnterior();
};

namespace {

TDadosBalanceamento Exemplo()
{
    TDadosBalanceamento d;
    d.PesoRotor = QStringLiteral("12,5");
    d.ClasseISOG = QStringLiteral("6,3");
    d.RPMTrabalho = QStringLiteral("3000");
    d.Raio1 = QStringLiteral("100");
    d.Raio2 = QStringLiteral("120");
    d.RotacaoReferencia = 1498.6f;
    d.ResidualRotorKg = 20.05352f;
    d.ResidualPlano = 125.3345f;
    TValoresBalanceamento& v = d.Valores;
    v.Gramas.Inicial[1] = 8.4321f;  v.Gramas.Final[1] = 0.8123f;  v.Gramas.Ideal[1] = 1.2533f;
    v.Gramas.Inicial[2] = 5.5f;     v.Gramas.Final[2] = 0.0095f;  v.Gramas.Ideal[2] = 1.0444f;
    v.Fase.Inicial[1] = 212;        v.Fase.Final[1] = 37;
    v.Fase.Inicial[2] = 45;         v.Fase.Final[2] = 359;
    v.gmm.Inicial[1] = 843.21f;     v.gmm.Final[1] = 81.23f;      v.gmm.Ideal[1] = 125.33f;
    v.gmm.Inicial[2] = 660;         v.gmm.Final[2] = 1.14f;       v.gmm.Ideal[2] = 125.33f;
    v.ISOG.Inicial[1] = 26.49f;     v.ISOG.Final[1] = 2.552f;     v.ISOG.Ideal[1] = 3.15f;
    v.ISOG.Inicial[2] = 20.7f;      v.ISOG.Final[2] = 0.0004f;    v.ISOG.Ideal[2] = 3.15f;
    d.UmPlano = false;
    d.PlanoUsado = true;
    d.Miligramas = false;
    d.DataHora = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26), QTimeZone(-3 * 3600));
    d.Aprovado[0] = true;
    d.Aprovado[1] = true;
    d.Estacao = QStringLiteral("Bancada 2");
    d.ArquivoCalibracao = QStringLiteral("C:\\Calibrações\\Rotor.CalBal");
    d.DataCalibracao = QDateTime(QDate(2026, 3, 2), QTime(9, 30), QTimeZone(-3 * 3600));
    return d;
}

QByteArray LeBytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EscreveBytes(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

void TstArquivoDados::grava_bytesDaEstacao_data()
{
    QTest::addColumn<bool>("quatroCasas");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("FormataValor") << false << QStringLiteral("reports/job.BalDados");
    QTest::newRow("4 casas decimais") << true << QStringLiteral("reports/job-4casas.BalDados");
}

void TstArquivoDados::grava_bytesDaEstacao()
{
    QFETCH(bool, quatroCasas);
    QFETCH(QString, fixture);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("job.BalDados"));
    TDadosBalanceamento d = Exemplo();
    d.QuatroCasas = quatroCasas;
    QString erro;
    QVERIFY(GravaArquivoDados(arquivo, d, u',', erro));
    QVERIFY(erro.isEmpty());

    const QByteArray gravado = LeBytes(arquivo);
    if (qEnvironmentVariableIsSet("VX520_REGRAVA_FIXTURES"))
        EscreveBytes(TesteBase::Fixture(fixture), gravado);
    QCOMPARE(gravado, LeBytes(TesteBase::Fixture(fixture)));
}

void TstArquivoDados::le_pontoOuVirgula()
{
    QTemporaryDir pasta;
    const QString virgula = pasta.filePath(QStringLiteral("virgula.BalDados"));
    const QString ponto = pasta.filePath(QStringLiteral("ponto.BalDados"));
    TDadosBalanceamento d = Exemplo();
    d.QuatroCasas = true;
    d.UmPlano = true;
    d.PlanoUsado = false;
    d.Miligramas = true;
    QString erro;
    QVERIFY(GravaArquivoDados(virgula, d, u',', erro));
    QVERIFY(GravaArquivoDados(ponto, d, u'.', erro));

    TRelatorio a;
    TRelatorio b;
    QVERIFY(LeArquivoDados(virgula, a, true, erro));
    QVERIFY(LeArquivoDados(ponto, b, false, erro));
    QCOMPARE(a.Gramas.Final[2], b.Gramas.Final[2]);
    QCOMPARE(a.ISOG.Final[2], b.ISOG.Final[2]);
    QCOMPARE(a.RPMBalanceamento, b.RPMBalanceamento);
    QCOMPARE(a.Gramas.Final[2], 0.0095f);
    QCOMPARE(a.Fase.Final[2], 359.0f);
    QCOMPARE(a.gmm.Ideal[2], 125.33f);
    QCOMPARE(a.PesoRotor, 12.5f);
    QCOMPARE(a.RPMBalanceamento, 1499.0f);   // written by FormataValor: no decimals above 100
    QCOMPARE(a.ResidualporPlano, 125.0f);
    QVERIFY(!a.DoisPlanos);
    QCOMPARE(a.PlanoUsado, std::uint8_t(2));
    QVERIFY(a.Miligramas);
    QVERIFY(a.UsouISO);
    QVERIFY(!b.UsouISO);
}

// Every value of the job comes from the file read: one missing, empty, unreadable or outside a
// 4-byte float is absent, never the previous job's; the typed fields stay.
void TstArquivoDados::le_valorAusenteFicaVazio()
{
    QTemporaryDir pasta;
    const QString completo = pasta.filePath(QStringLiteral("completo.BalDados"));
    const QString incompleto = pasta.filePath(QStringLiteral("incompleto.BalDados"));
    QString erro;
    QVERIFY(GravaArquivoDados(completo, Exemplo(), u',', erro));
    const QByteArray bytes = "[Dados]\r\nPesoRotor=abc\r\nRaio1=80.5\r\nRaio2=\r\n[Gramas]\r\nFinal1=1e99\r\nFinal2=2,5\r\n";
    EscreveBytes(incompleto, bytes);
    TRelatorio r;
    r.Campos = QStringList{QStringLiteral("Usina")};
    QVERIFY(LeArquivoDados(completo, r, false, erro));
    QCOMPARE(r.ResidualporPlano, 125.0f);
    QVERIFY(LeArquivoDados(incompleto, r, false, erro));
    QVERIFY(std::isnan(r.PesoRotor));           // does not parse
    QVERIFY(std::isnan(r.ResidualporPlano));    // missing
    QVERIFY(std::isnan(r.Raio2));               // empty
    QVERIFY(std::isnan(r.Gramas.Final[1]));     // outside a 4-byte float
    QVERIFY(std::isnan(r.Gramas.Inicial[1]));
    QVERIFY(std::isnan(r.gmm.Ideal[2]));
    QVERIFY(!r.TemQualidade);
    QCOMPARE(r.Raio1, 80.5f);
    QCOMPARE(r.Gramas.Final[2], 2.5f);
    QVERIFY(r.DoisPlanos);
    QCOMPARE(r.PlanoUsado, std::uint8_t(1));
    QCOMPARE(r.Campos, QStringList{QStringLiteral("Usina")});
    QCOMPARE(LeBytes(incompleto), bytes);
}

// What is not a balancing data file is refused with the file's name, and the record keeps the job
// it had, so the window can say so and print nothing from it.
void TstArquivoDados::le_arquivoRecusado_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("bytes ao acaso") << QStringLiteral("aleatorio") << QStringLiteral("falta a seção [Dados]");
    QTest::newRow("sem [Dados]") << QStringLiteral("semDados") << QStringLiteral("falta a seção [Dados]");
    QTest::newRow("vazio") << QStringLiteral("vazio") << QStringLiteral("falta a seção [Dados]");
    QTest::newRow("pasta") << QStringLiteral("pasta") << QStringLiteral("é uma pasta");
    QTest::newRow("fila (FIFO)") << QStringLiteral("fifo") << QStringLiteral("não é um arquivo comum");
    QTest::newRow("grande demais") << QStringLiteral("grande") << QStringLiteral("bytes, mais do que");
    QTest::newRow("não existe") << QStringLiteral("nada") << QStringLiteral("não existe");
}

void TstArquivoDados::le_arquivoRecusado()
{
    QFETCH(QString, tipo);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(tipo + QStringLiteral(".BalDados"));
    if (tipo == QLatin1String("aleatorio")) {
        QByteArray lixo;
        for (int i = 0; i < 4096; ++i)
            lixo.append(static_cast<char>((i * 7919 + 13) % 251));
        EscreveBytes(arquivo, lixo);
    } else if (tipo == QLatin1String("semDados")) {
        EscreveBytes(arquivo, "[Gramas]\r\nFinal1=3\r\n");
    } else if (tipo == QLatin1String("vazio")) {
        EscreveBytes(arquivo, QByteArray());
    } else if (tipo == QLatin1String("pasta")) {
        QVERIFY(QDir().mkpath(arquivo));
    } else if (tipo == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(arquivo).constData(), 0600), 0);
    } else if (tipo == QLatin1String("grande")) {
        EscreveBytes(arquivo, "[Dados]\r\nPesoRotor=1\r\n" + QByteArray(TamanhoMaximoArquivoDados, ';'));
    }
    TRelatorio r;
    r.PesoRotor = 42;
    QString erro;
    QVERIFY(!LeArquivoDados(arquivo, r, false, erro));
    QVERIFY2(erro.contains(mensagem), qPrintable(erro));
    QVERIFY2(erro.contains(QDir::toNativeSeparators(arquivo)), qPrintable(erro));
    QCOMPARE(r.PesoRotor, 42.0f);
}

// A one-plane job writes the plane it does not balance empty (the station may still hold an earlier
// two-plane job's values there), and a file of an older station that wrote them reads as absent.
void TstArquivoDados::umPlano_outroPlanoVazio()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("umplano.BalDados"));
    TDadosBalanceamento d = Exemplo();
    d.UmPlano = true;
    d.PlanoUsado = true;
    QString erro;
    QVERIFY(GravaArquivoDados(arquivo, d, u',', erro));
    const QByteArray bytes = LeBytes(arquivo);
    QVERIFY(bytes.contains("Inicial1=8,43\r\n"));
    QVERIFY(bytes.contains("\r\nInicial2=\r\nFinal2=\r\nIdeal2=\r\n"));
    QVERIFY(bytes.contains("[Veredito]\r\nPlano1=1\r\nPlano2=\r\nRotor=1\r\n"));

    TRelatorio r;
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QCOMPARE(r.Gramas.Final[1], 0.81f);
    QVERIFY(std::isnan(r.Gramas.Final[2]));
    QVERIFY(!r.Aprovado[1]);

    // An older station's one-plane file, bearing 2, with plane 1 left from another job.
    QByteArray antigo = LeBytes(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")));
    antigo.replace("UmPlano=0", "UmPlano=1").replace("PlanoUsado=1", "PlanoUsado=0");
    antigo.truncate(antigo.indexOf("[Veredito]"));
    EscreveBytes(arquivo, antigo);
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QVERIFY(std::isnan(r.Gramas.Inicial[1]) && std::isnan(r.gmm.Final[1]) && std::isnan(r.Fase.Final[1]));
    QVERIFY(!r.Aprovado[0]);
    QCOMPARE(r.Gramas.Final[2], 0.009f);
    QCOMPARE(r.Aprovado[1], std::optional<bool>(true));
}

// Near the limit the rounded masses of the file can say the opposite of what the station decided
// on the unrounded ones: the file carries the station's verdict. An older file without it gets one
// worked out from its masses.
void TstArquivoDados::veredito_daEstacaoNaoDoArredondado()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("limite.BalDados"));
    TDadosBalanceamento d = Exemplo();
    d.Valores.Gramas.Final[1] = 3.906f;
    d.Valores.Gramas.Ideal[1] = 3.914f;
    d.Aprovado[0] = true;
    d.Aprovado[1] = false;
    QString erro;
    QVERIFY(GravaArquivoDados(arquivo, d, u',', erro));
    QVERIFY(LeBytes(arquivo).contains("Final1=3,91\r\nIdeal1=3,91\r\n"));
    TRelatorio r;
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QCOMPARE(r.Aprovado[0], std::optional<bool>(true));
    QCOMPARE(r.Aprovado[1], std::optional<bool>(false));

    QByteArray antigo = LeBytes(arquivo);
    antigo.truncate(antigo.indexOf("[Veredito]"));
    EscreveBytes(arquivo, antigo);
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QCOMPARE(r.Aprovado[0], std::optional<bool>(false));   // 3,91 is not below 3,91
    QCOMPARE(r.Aprovado[1], std::optional<bool>(true));    // 0,009 below 1,04
}

// A job whose initial value was never taken writes it empty, not as the station's starting 0; an
// initial g.mm from the end of a calibration is still written.
void TstArquivoDados::inicialNaoTomadoFicaVazio()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("seminicial.BalDados"));
    TDadosBalanceamento d = Exemplo();
    d.Valores.Gramas.Inicial[1] = 0;
    d.Valores.Fase.Inicial[1] = 0;
    d.TemInicialMassa[0] = false;
    d.TemInicialMassa[1] = false;
    d.TemInicialGmm[1] = false;
    QString erro;
    QVERIFY(GravaArquivoDados(arquivo, d, u',', erro));
    const QByteArray bytes = LeBytes(arquivo);
    QVERIFY(bytes.contains("[Gramas]\r\nInicial1=\r\n"));
    QVERIFY(bytes.contains("[gmm]\r\nInicial1=843"));
    TRelatorio r;
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QVERIFY(std::isnan(r.Gramas.Inicial[1]) && std::isnan(r.Fase.Inicial[1]));
    QVERIFY(std::isnan(r.gmm.Inicial[2]) && std::isnan(r.ISOG.Inicial[2]));
    QCOMPARE(std::round(r.gmm.Inicial[1]), 843.0f);
}

// The job's date and time travel in the file with the station's offset from UTC; a file of an
// older station is dated by its last change.
void TstArquivoDados::dataEHora()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("data.BalDados"));
    QString erro;
    QVERIFY(GravaArquivoDados(arquivo, Exemplo(), u',', erro));
    QVERIFY(LeBytes(arquivo).contains("DataHora=2026-03-14T15:09:26-03:00\r\n"));
    TRelatorio r;
    QVERIFY(LeArquivoDados(arquivo, r, false, erro));
    QCOMPARE(r.DataHora.toUTC(), QDateTime(QDate(2026, 3, 14), QTime(18, 9, 26), QTimeZone::utc()));
    QVERIFY(!r.DataDoArquivo);
    QCOMPARE(r.Estacao, QStringLiteral("Bancada 2"));
    QCOMPARE(r.ArquivoCalibracao, QStringLiteral("C:\\Calibrações\\Rotor.CalBal"));
    QCOMPARE(r.DataCalibracao.toUTC(), QDateTime(QDate(2026, 3, 2), QTime(12, 30), QTimeZone::utc()));

    const QString antigo = pasta.filePath(QStringLiteral("antigo.BalDados"));
    EscreveBytes(antigo, "[Dados]\r\nPesoRotor=3\r\n");
    QVERIFY(LeArquivoDados(antigo, r, false, erro));
    QVERIFY(r.DataDoArquivo);
    QCOMPARE(r.DataHora, QFileInfo(antigo).lastModified());
}

// The calibration's assessment goes with the job when there is one, and is read back under either
// separator; a file without it leaves no assessment of the previous file in the record.
void TstArquivoDados::qualidadeDaCalibracao()
{
    QTemporaryDir pasta;
    const QString com = pasta.filePath(QStringLiteral("com.BalDados"));
    const QString sem = pasta.filePath(QStringLiteral("sem.BalDados"));
    TDadosBalanceamento d = Exemplo();
    QString erro;
    QVERIFY(GravaArquivoDados(sem, d, u',', erro));
    QVERIFY(!LeBytes(sem).contains("QualidadeCalibracao"));

    d.Qualidade.Valida = true;
    d.Qualidade.UrrEsperado = 87.46;
    d.Qualidade.UrrP5 = 61.29;
    d.Qualidade.ChanceUrrBaixa = 36.75;
    d.Qualidade.EfeitoProva = {142.91, 9.11};
    d.Qualidade.Aviso = true;
    QVERIFY(GravaArquivoDados(com, d, u',', erro));
    QVERIFY(LeBytes(com).contains("[QualidadeCalibracao]\r\nReducaoEsperada=87,4\r\nReducaoP5=61,2\r\n"
                                  "ChanceReducaoBaixa=36,7\r\nEfeitoProva1=142,9\r\nEfeitoProva2=9,1\r\nAviso=1\r\n"));

    TRelatorio r;
    QVERIFY(LeArquivoDados(com, r, false, erro));
    QVERIFY(r.TemQualidade);
    QCOMPARE(r.ReducaoEsperada, 87.4f);
    QCOMPARE(r.ReducaoP5, 61.2f);
    QCOMPARE(r.ChanceReducaoBaixa, 36.7f);
    QCOMPARE(r.EfeitoProva1, 142.9f);
    QCOMPARE(r.EfeitoProva2, 9.1f);
    QVERIFY(r.AvisoCalibracao);

    QVERIFY(LeArquivoDados(sem, r, false, erro));
    QVERIFY(!r.TemQualidade);
    QVERIFY(!r.AvisoCalibracao);
    QCOMPARE(r.ReducaoEsperada, 0.0f);
    QCOMPARE(r.EfeitoProva2, 0.0f);
    QVERIFY(std::isnan(r.ChanceReducaoBaixa));

    // A job without an assessment saved over one that had it leaves none behind.
    d.Qualidade = TQualidadeCalibracao();
    QVERIFY(GravaArquivoDados(com, d, u',', erro));
    QVERIFY(!LeBytes(com).contains("QualidadeCalibracao"));
    QVERIFY(LeArquivoDados(com, r, false, erro));
    QVERIFY(!r.TemQualidade);
}

void TstArquivoDados::grava_arquivoEditadoMantemChaves()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("editado.BalDados"));
    // windows-1252: "Peça" has 0xE7.
    EscreveBytes(arquivo, "; anotado pelo supervisor\r\n[Dados]\r\nCliente=Pe\xE7" "a 7\r\nPesoRotor=1\r\n[Extra]\r\nX=1\r\n");
    QString erro;
    QVERIFY(GravaArquivoDados(arquivo, Exemplo(), u',', erro));
    const QByteArray bytes = LeBytes(arquivo);
    QVERIFY(bytes.startsWith("; anotado pelo supervisor\r\n[Dados]\r\nCliente=Pe\xE7" "a 7\r\nPesoRotor=12,5\r\n"));
    QVERIFY(bytes.contains("[Extra]\r\nX=1\r\n"));
    QVERIFY(bytes.contains("ClasseISOG=6,3\r\n"));
}

void TstArquivoDados::grava_falhaMantemArquivoAnterior()
{
    // A save cut short (here by a file-size limit, as on a full disk) must leave the previous
    // file whole and say why.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("anterior.BalDados"));
    const QByteArray anterior = "[Dados]\r\nPesoRotor=3\r\n";
    EscreveBytes(arquivo, anterior);

    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = original;
    limite.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString erro;
    const bool gravou = GravaArquivoDados(arquivo, Exemplo(), u',', erro);
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, sinal);

    QVERIFY(!gravou);
    QVERIFY(!erro.isEmpty());
    QCOMPARE(LeBytes(arquivo), anterior);
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("anterior.BalDados")});
}

VX520_TEST_MAIN(TstArquivoDados)
#include "tst_ArquivoDados.moc"
