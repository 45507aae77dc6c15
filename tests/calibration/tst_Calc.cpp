#include "TesteBase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// vx520-calc run as a production line or a script runs it.
class TstCalc : public TTesteBase
{
    Q_OBJECT

private slots:
    void textoEVeredito();
    void jsonDeRegistros();
    void entradaInvalida_data();
    void entradaInvalida();
};

namespace {

struct TExecucao
{
    int Codigo = -1;
    QString Saida;
    QString Erro;
};

TExecucao Executa(const QStringList& argumentos)
{
    QProcess processo;
    processo.start(QStringLiteral(VX520_CALC), argumentos);
    TExecucao e;
    if (!processo.waitForFinished(30000))
        return e;
    e.Codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    e.Saida = QString::fromUtf8(processo.readAllStandardOutput());
    e.Erro = QString::fromUtf8(processo.readAllStandardError());
    return e;
}

QString Estacao()
{
    return TesteBase::Fixture(QStringLiteral("calibration/estacao-windows.CalBal"));
}

// One reading of the interface as it sends it: A to D, then the stable speed.
QByteArray Leitura(const char* a1, const char* f1, const char* a2, const char* f2, const char* rpm)
{
    return QByteArray("A") + a1 + "\rB" + f1 + "\rC" + a2 + "\rD" + f2 + "\rE" + rpm + "\r";
}

} // namespace

void TstCalc::textoEVeredito()
{
    // The run without trial mass again: the correction of the calibration, not approved.
    TExecucao e = Executa({"--separador", ",", Estacao(), "3,21", "47", "2,05", "312"});
    QCOMPARE(e.Codigo, 1);
    QCOMPARE(e.Saida, QStringLiteral("Plano 1:\n  Adicionar 6,44g\n  a 98 graus\n  no raio 100,00 mm\n"
                                     "  Limite: 2,51g\n  Atual: 6,44g\n  Não aprovado\n"
                                     "Plano 2:\n  Adicionar 2,52g\n  a 97 graus\n  no raio 100,00 mm\n"
                                     "  Limite: 2,51g\n  Atual: 2,52g\n  Não aprovado\n"
                                     "Resultado: Não aprovado\n"));
    QVERIFY(e.Erro.isEmpty());

    // A small residual, split over the blade positions, at another correction radius.
    e = Executa({"--separador", ",", "--divisor", "--arco", "--raio1", "50", Estacao(), "0.05", "10", "0.02", "200"});
    QCOMPARE(e.Codigo, 0);
    QVERIFY(e.Saida.contains(QStringLiteral("Plano 1:\n  Adicionar 0,24g\n  no arco 1,33\n  no raio 50,00 mm\n")));
    QVERIFY(e.Saida.contains(QStringLiteral("  Divisão: 0,17g  no arco 1\n")));
    QVERIFY(e.Saida.endsWith(QStringLiteral("Resultado: Aprovado\n")));
}

void TstCalc::jsonDeRegistros()
{
    QTemporaryDir pasta;
    const QString registros = pasta.filePath(QStringLiteral("registros.txt"));
    QFile f(registros);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A settling reading, one out of the reference's band, then the file's four readings.
    f.write("G1400\r" + Leitura("3.21", "47", "2.05", "312", "900"));
    for (int i = 0; i < 5; ++i)
        f.write(Leitura("3.21", "47", "2.05", "312", "1500"));
    f.close();

    const TExecucao e = Executa({"--json", "--separador", ",", "--registros", registros, Estacao()});
    QCOMPARE(e.Codigo, 1);
    const QJsonObject raiz = QJsonDocument::fromJson(e.Saida.toUtf8()).object();
    QCOMPARE(raiz.value("aprovado").toBool(true), false);
    QCOMPARE(raiz.value("leituras").toInt(), 4);
    const QJsonArray planos = raiz.value("planos").toArray();
    QCOMPARE(planos.size(), 2);
    const QJsonObject p1 = planos[0].toObject();
    QCOMPARE(p1.value("plano").toInt(), 1);
    QVERIFY(qAbs(p1.value("massa").toDouble() - 6.44) < 0.005);
    QCOMPARE(p1.value("angulo").toDouble(), 98.0);
    QCOMPARE(p1.value("unidade").toString(), QStringLiteral("g"));
    QCOMPARE(p1.value("raio").toDouble(), 100.0);
    QVERIFY(qAbs(p1.value("permitido").toDouble() - 2.5067) < 0.001);
    QCOMPARE(p1.value("texto").toString(), QStringLiteral("Adicionar 6,44g a 98 graus no raio 100,00 mm"));
}

void TstCalc::entradaInvalida_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("sem arquivo") << QStringList{} << "falta o arquivo de calibração";
    QTest::newRow("arquivo inexistente") << QStringList{"--separador", ",", "/nao/existe.CalBal", "1", "2", "3", "4"}
                                         << "arquivo de calibração não encontrado ou ilegível: /nao/existe.CalBal";
    QTest::newRow("três números") << QStringList{"--separador", ",", "@", "1", "2", "3"}
                                  << "são esperados 4 números (amplitude e fase dos planos 1 e 2)";
    QTest::newRow("número inválido") << QStringList{"--separador", ",", "@", "1", "x", "3", "4"} << "número inválido: x";
    QTest::newRow("fase fora da faixa") << QStringList{"--separador", ",", "@", "1", "400", "3", "4"}
                                        << "vetor inválido: amplitude não negativa, fase de -360 a 360";
    QTest::newRow("grau no outro separador") << QStringList{"--separador", ".", "@", "1", "2", "3", "4"}
                                             << "calibração incompleta: Informe a Qualidade de Balanceamento";
    QTest::newRow("opção desconhecida") << QStringList{"--nada", "@"} << "opção desconhecida: --nada";
    QTest::newRow("duas fontes") << QStringList{"--registros", "-", "@", "1", "2", "3", "4"}
                                 << "dê os vetores medidos de uma só fonte";
    QTest::newRow("registros sem leitura completa") << QStringList{"--separador", ",", "--registros", "/dev/null", "@"}
                                                    << "nenhuma leitura completa (registros A a D seguidos de E)";
}

void TstCalc::entradaInvalida()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, mensagem);
    for (QString& a : argumentos)
        if (a == QStringLiteral("@"))
            a = Estacao();
    const TExecucao e = Executa(argumentos);
    QCOMPARE(e.Codigo, 2);
    QVERIFY(e.Saida.isEmpty());
    QVERIFY2(e.Erro.startsWith(QStringLiteral("vx520-calc: ") + mensagem + u'\n'), qPrintable(e.Erro));
}

VX520_TEST_MAIN(TstCalc)
#include "tst_Calc.moc"
