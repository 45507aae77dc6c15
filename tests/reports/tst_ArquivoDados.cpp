#include "ArquivoDados.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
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
    void le_valorAusenteMantemAnterior();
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
    LeArquivoDados(virgula, a, true);
    LeArquivoDados(ponto, b, false);
    QCOMPARE(a.Gramas.Final[1], b.Gramas.Final[1]);
    QCOMPARE(a.ISOG.Final[2], b.ISOG.Final[2]);
    QCOMPARE(a.RPMBalanceamento, b.RPMBalanceamento);
    QCOMPARE(a.Gramas.Final[1], 0.8123f);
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

void TstArquivoDados::le_valorAusenteMantemAnterior()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("incompleto.BalDados"));
    EscreveBytes(arquivo, "[Dados]\r\nPesoRotor=abc\r\nRaio1=80.5\r\n[Gramas]\r\nFinal1=1e99\r\nFinal2=2,5\r\n");
    TRelatorio r;
    r.PesoRotor = 7;
    r.ResidualporPlano = 33;
    r.Gramas.Final[1] = 4;
    LeArquivoDados(arquivo, r, false);
    QCOMPARE(r.PesoRotor, 7.0f);           // does not parse
    QCOMPARE(r.ResidualporPlano, 33.0f);   // missing
    QCOMPARE(r.Gramas.Final[1], 4.0f);     // outside a 4-byte float
    QCOMPARE(r.Raio1, 80.5f);
    QCOMPARE(r.Gramas.Final[2], 2.5f);
    QVERIFY(r.DoisPlanos);
    QCOMPARE(r.PlanoUsado, std::uint8_t(1));
    QCOMPARE(LeBytes(arquivo), QByteArray("[Dados]\r\nPesoRotor=abc\r\nRaio1=80.5\r\n[Gramas]\r\nFinal1=1e99\r\nFinal2=2,5\r\n"));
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
    LeArquivoDados(com, r, false);
    QVERIFY(r.TemQualidade);
    QCOMPARE(r.ReducaoEsperada, 87.4f);
    QCOMPARE(r.ReducaoP5, 61.2f);
    QCOMPARE(r.ChanceReducaoBaixa, 36.7f);
    QCOMPARE(r.EfeitoProva1, 142.9f);
    QCOMPARE(r.EfeitoProva2, 9.1f);
    QVERIFY(r.AvisoCalibracao);

    LeArquivoDados(sem, r, false);
    QVERIFY(!r.TemQualidade);
    QVERIFY(!r.AvisoCalibracao);
    QCOMPARE(r.ReducaoEsperada, 0.0f);
    QCOMPARE(r.EfeitoProva2, 0.0f);
    QVERIFY(std::isnan(r.ChanceReducaoBaixa));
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
