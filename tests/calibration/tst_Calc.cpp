/*
 * Runs the vx520-calc program, whose path is the VX520_CALC macro, as a child process and checks
 * its standard output, standard error and exit code. Code 0 is approved, 1 is not approved and 2
 * is refused input. The inputs are the station's calibration fixture, sometimes with whole lines
 * swapped by EstacaoAlterada or replaced by a reproducer file. Measured vectors come as four
 * numbers on the command line, or as records built by Leitura in a file or pipe. The cases cover
 * text and JSON output, argument and calibration errors, both decimal separators, the file size
 * limit, endless input and the calibration quality line.
 */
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
    // Runs before entradaInvalida, which then runs once per row added here.
    void entradaInvalida_data();
    void entradaInvalida();
    void grauDeQualquerEstacao_data();
    void grauDeQualquerEstacao();
    void calibracaoSemVeredito_data();
    void calibracaoSemVeredito();
    void arquivoGrandeDemais();
    void registrosSemFim_data();
    void registrosSemFim();
    void qualidadeDaCalibracao_data();
    void qualidadeDaCalibracao();
};

namespace {

struct TExecucao
{
    // Stays -1 when the program does not finish in time or ends abnormally, so such a run never
    // matches a code of 0, 1 or 2.
    int Codigo = -1;
    QString Saida;
    QString Erro;
};

TExecucao Executa(const QStringList& argumentos)
{
    QProcess processo;
    processo.start(QStringLiteral(VX520_CALC), argumentos);
    TExecucao e;
    // 30-second limit; on timeout the result keeps code -1 and empty output and error.
    if (!processo.waitForFinished(30000))
        return e;
    e.Codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    // Output and error are decoded as UTF-8, which the accented expected texts rely on.
    e.Saida = QString::fromUtf8(processo.readAllStandardOutput());
    e.Erro = QString::fromUtf8(processo.readAllStandardError());
    return e;
}

QString Estacao()
{
    return TesteBase::Fixture(QStringLiteral("calibration/estacao-windows.CalBal"));
}

QString Reprodutor(const QString& nome)
{
    return TesteBase::Fixture(QStringLiteral("calibration/reproducers/") + nome);
}

// The station's file with some of its lines replaced ("IsoG=6,3" -> "IsoG=0"), written in pasta.
QString EstacaoAlterada(const QTemporaryDir& pasta, const QStringList& trocas)
{
    QFile original(Estacao());
    // An empty path is returned when the fixture or the copy cannot be read or written.
    if (!original.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = original.readAll();
    for (const QString& troca : trocas) {
        // Each swap is written "old -> new" and split on " -> ".
        const QStringList partes = troca.split(QStringLiteral(" -> "));
        // CR LF on both sides makes only whole lines match: "IsoG=6,3" cannot hit a longer line,
        // and the file's first line can never be matched. A swap that matches nothing leaves the
        // bytes unchanged.
        bytes.replace("\r\n" + partes[0].toLatin1() + "\r\n", "\r\n" + partes[1].toLatin1() + "\r\n");
    }
    const QString arquivo = pasta.filePath(QStringLiteral("alterada.CalBal"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return arquivo;
}

// One reading of the interface as it sends it: A to D, then the stable speed.
QByteArray Leitura(const char* a1, const char* f1, const char* a2, const char* f2, const char* rpm)
{
    // Each register is a letter, its value and a CR. For example Leitura("3.21", "47", "2.05",
    // "312", "1500") gives "A3.21\rB47\rC2.05\rD312\rE1500\r".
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
                                     "Calibração: redução esperada 98,7 % (5º percentil 97,6 %; abaixo de 90 % em "
                                     "0,0 % dos casos), efeito do peso de prova 142,9 % no plano 1 e 213,9 % no plano 2\n"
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
    // The default true makes a missing key fail the check.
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
    // The unrounded allowed value, shown as 2,51 g in the text output.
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
    // "@" stands for the station's path and is replaced in entradaInvalida.
    QTest::newRow("três números") << QStringList{"--separador", ",", "@", "1", "2", "3"}
                                  << "são esperados 4 números (amplitude e fase dos planos 1 e 2)";
    QTest::newRow("número inválido") << QStringList{"--separador", ",", "@", "1", "x", "3", "4"} << "número inválido: x";
    QTest::newRow("fase fora da faixa") << QStringList{"--separador", ",", "@", "1", "400", "3", "4"}
                                        << "vetor inválido: amplitude de 0 a 1000000, fase de -360 a 360";
    QTest::newRow("amplitude 1e300") << QStringList{"--separador", ",", "@", "1e300", "40", "3", "4"}
                                     << "vetor inválido: amplitude de 0 a 1000000, fase de -360 a 360";
    QTest::newRow("raio 1e300") << QStringList{"--raio1", "1e300", "@", "1", "2", "3", "4"} << "raio inválido: 1e300";
    QTest::newRow("opção desconhecida") << QStringList{"--nada", "@"} << "opção desconhecida: --nada";
    // "-" as the record source plus four vectors on the command line is two sources.
    QTest::newRow("duas fontes") << QStringList{"--registros", "-", "@", "1", "2", "3", "4"}
                                 << "dê os vetores medidos de uma só fonte";
    // /dev/null gives no readings at all.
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
    // Refused input exits 2, prints nothing on standard output and writes a message prefixed
    // "vx520-calc: " ending in a newline. startsWith lets more lines follow it.
    QCOMPARE(e.Codigo, 2);
    QVERIFY(e.Saida.isEmpty());
    QVERIFY2(e.Erro.startsWith(QStringLiteral("vx520-calc: ") + mensagem + u'\n'), qPrintable(e.Erro));
}

void TstCalc::grauDeQualquerEstacao_data()
{
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("grau");
    QTest::addColumn<QString>("limite");
    // Both stored forms of the grade give the same 2,51 g limit under either separator. Only the
    // printed separator follows --separador.
    QTest::newRow("6,3 com vírgula") << "," << "6,3" << "Limite: 2,51g";
    QTest::newRow("6,3 com ponto") << "." << "6,3" << "Limite: 2.51g";
    QTest::newRow("6.3 com vírgula") << "," << "6.3" << "Limite: 2,51g";
    QTest::newRow("6.3 com ponto") << "." << "6.3" << "Limite: 2.51g";
}

void TstCalc::grauDeQualquerEstacao()
{
    // The grade a station of either decimal separator stored, read under both.
    QFETCH(QString, separador);
    QFETCH(QString, grau);
    QFETCH(QString, limite);
    QTemporaryDir pasta;
    const QString arquivo = EstacaoAlterada(pasta, {QStringLiteral("IsoG=6,3 -> IsoG=") + grau});
    const TExecucao e = Executa({"--separador", separador, arquivo, "3.21", "47", "2.05", "312"});
    QCOMPARE(e.Codigo, 1);
    QVERIFY2(e.Saida.contains(QStringLiteral("  ") + limite + u'\n'), qPrintable(e.Saida + e.Erro));
}

void TstCalc::calibracaoSemVeredito_data()
{
    // A calibration that cannot give a permissible value or a sound correction is bad input: the
    // first missing item on standard error and exit 2, never a verdict.
    QTest::addColumn<QString>("arquivo");      // a reproducer, or empty for the station's file
    QTest::addColumn<QStringList>("trocas");   // lines of the station's file replaced
    QTest::addColumn<QString>("mensagem");

    const QString grau = QStringLiteral("calibração incompleta: Informe a Qualidade de Balanceamento");
    // Three reproducers with a missing, zero or huge grade must all end with the same message.
    QTest::newRow("sem modo de qualidade") << "calbal-missing-data-exit1.CalBal" << QStringList{} << grau;
    QTest::newRow("grau 0") << "calbal-isog-zero-exit1.CalBal" << QStringList{} << grau;
    QTest::newRow("grau 1e300") << "calbal-isog-huge-approves.CalBal" << QStringList{} << grau;
    QTest::newRow("grau negativo") << "" << QStringList{"IsoG=6,3 -> IsoG=-6,3"} << grau;
    // Switching from Iso to Gmm without any g.mm values.
    QTest::newRow("g.mm sem limites") << "" << QStringList{"Iso=1 -> Iso=0", "Gmm=0 -> Gmm=1"}
                                      << "calibração incompleta: Informe a Qualidade de Balanceamento em g.mm";
    QTest::newRow("fase abc") << "" << QStringList{"Plano1SM Fase=47 -> Plano1SM Fase=abc"}
                              << "calibração incompleta: Informe a Fase sem peso de prova (-360º até 360º)";
    QTest::newRow("fase nan") << "" << QStringList{"Plano2M1 Fase=341 -> Plano2M1 Fase=nan"}
                              << "calibração incompleta: Informe a Fase do Plano 2 (-360º até 360º)";
    QTest::newRow("peso do rotor 1e300") << "" << QStringList{"PesoRotor=12,5 -> PesoRotor=1e300"}
                                         << "calibração incompleta: Informe o Peso do Rotor";
    // The refused reference from tst_Arquivo stops the program here with exit 2 and the loader's
    // message unprefixed.
    QTest::newRow("referência de 4 bilhões de RPM")
        << "calbal-rpmref-huge.CalBal" << QStringList{}
        << "Rotação de referência inválida no arquivo: 4444444444 RPM (a estação vai de 0 a 1000000 RPM)";
    // The initial residual is enabled with a NaN amplitude, and the message names the field.
    QTest::newRow("residual inicial nan") << "" << QStringList{"Usar=0 -> Usar=1", "A1RI=0 -> A1RI=nan"}
                                          << "residual inicial inválido: NumIOA1RI=nan";
}

void TstCalc::calibracaoSemVeredito()
{
    QFETCH(QString, arquivo);
    QFETCH(QStringList, trocas);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    const QString calibracao = arquivo.isEmpty() ? EstacaoAlterada(pasta, trocas) : Reprodutor(arquivo);
    const TExecucao e = Executa({"--separador", ",", calibracao, "3,21", "47", "2,05", "312"});
    QCOMPARE(e.Codigo, 2);
    QVERIFY(e.Saida.isEmpty());
    // An exact comparison: the message is the whole of standard error.
    QCOMPARE(e.Erro, QStringLiteral("vx520-calc: ") + mensagem + u'\n');
}

void TstCalc::arquivoGrandeDemais()
{
    // Far beyond any calibration (a real one is a few kilobytes): refused without being read.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("grande.CalBal"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 64 × 1024 × 1024 = 67108864 bytes, the size quoted in the message.
    QVERIFY(f.resize(64 * 1024 * 1024));
    f.close();
    const TExecucao e = Executa({arquivo, "1", "2", "3", "4"});
    QCOMPARE(e.Codigo, 2);
    QCOMPARE(e.Erro, QStringLiteral("vx520-calc: arquivo grande demais para uma calibração (67108864 bytes; o limite é "
                                    "1 MiB): ") + arquivo + u'\n');

    // Just within the limit it is read as a calibration.
    QVERIFY(f.resize(1024 * 1024));
    const TExecucao limite = Executa({arquivo, "1", "2", "3", "4"});
    QCOMPARE(limite.Codigo, 2);
    QVERIFY2(limite.Erro.contains(QStringLiteral("calibração incompleta")), qPrintable(limite.Erro));
}

void TstCalc::registrosSemFim_data()
{
    QTest::addColumn<QString>("comando");     // sh -c, with $CALC and $CAL set
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("esperado");    // in standard output, or the message on standard error

    // Endless input ends: a pipe of good records once the file's four readings are in; /dev/zero
    // and endless noise after 1 MiB without a reading; one endless line is dropped as it comes.
    QTest::newRow("pipe sem fim de leituras")
        << "yes \"$(printf 'A3.21\\rB47\\rC2.05\\rD312\\rE1500\\r')\" | \"$CALC\" --json --registros - \"$CAL\""
        << 1 << "\"leituras\": 4";
    // Endless zero bytes: the program gives up after 1 MiB without a complete reading.
    QTest::newRow("/dev/zero") << "\"$CALC\" --registros /dev/zero \"$CAL\"" << 2
                               << "nenhuma leitura completa em 1 MiB de entrada (registros A a D seguidos de E)";
    // A, B and C arrive but never D or E, so no reading completes.
    QTest::newRow("ruído sem fim") << "yes 'A1.0 B10 C1.0' | \"$CALC\" --registros - \"$CAL\"" << 2
                                   << "nenhuma leitura completa em 1 MiB de entrada (registros A a D seguidos de E)";
    // The reproducer's E register carries a speed of about 3 billion RPM, so no reading counts as
    // complete.
    QTest::newRow("velocidade de 3 bilhões de RPM")
        << "\"$CALC\" --separador , --registros \"$REG\" \"$CAL\"" << 2
        << "nenhuma leitura completa (registros A a D seguidos de E)";
    // 100000 zero bytes before the first CR form one line that is too long. It is dropped, and the
    // reading after it still counts; --medias 1 makes that single reading enough.
    QTest::newRow("linha longa demais antes das leituras")
        << "{ head -c 100000 /dev/zero; printf '\\rA3.21\\rB47\\rC2.05\\rD312\\rE1500\\r'; } | "
           "\"$CALC\" --json --medias 1 --registros - \"$CAL\""
        << 1 << "\"leituras\": 1";
}

void TstCalc::registrosSemFim()
{
    QFETCH(QString, comando);
    QFETCH(int, codigo);
    QFETCH(QString, esperado);
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("CALC"), QStringLiteral(VX520_CALC));
    ambiente.insert(QStringLiteral("CAL"), QStringLiteral("%1").arg(Estacao()));
    ambiente.insert(QStringLiteral("REG"), Reprodutor(QStringLiteral("calc-registros-E-3e9rpm.txt")));
    processo.setProcessEnvironment(ambiente);
    // exec 2>&1 merges standard error into standard output, so the expected text is searched in
    // one stream. The echo appends the pipeline's exit status, which is the program's because it
    // runs last.
    processo.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 2>&1; ") + comando + QStringLiteral("; echo \"codigo=$?\"")});
    QVERIFY(processo.waitForFinished(120000));
    const QString saida = QString::fromUtf8(processo.readAllStandardOutput());
    QVERIFY2(saida.contains(esperado), qPrintable(saida));
    QVERIFY2(saida.endsWith(QStringLiteral("codigo=%1\n").arg(codigo)), qPrintable(saida));
}


void TstCalc::qualidadeDaCalibracao_data()
{
    QTest::addColumn<QStringList>("trocas");       // lines of the station's file replaced
    QTest::addColumn<QStringList>("vetores");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QList<double>>("efeitos");   // trial effect per plane, %
    QTest::addColumn<bool>("aviso");
    QTest::addColumn<QString>("linha");            // the text line, up to its numbers

    // The station's own calibration is good whether or not the verdict approves.
    QTest::newRow("estação: boa, não aprovado")
        << QStringList{} << QStringList{"3,21", "47", "2,05", "312"} << 1 << QList<double>{142.9, 213.9} << false
        << QStringLiteral("Calibração: redução esperada 9");
    QTest::newRow("estação: boa, aprovado")
        << QStringList{} << QStringList{"0.05", "10", "0.02", "200"} << 0 << QList<double>{142.9, 213.9} << false
        << QStringLiteral("Calibração: redução esperada 9");
    // The plane-2 trial mass moved plane 2 from (2,05; 312) to (2,2; 315) only.
    QTest::newRow("prova pequena no plano 2: aviso, código inalterado")
        << QStringList{"Plano2M2 Amp=4,72 -> Plano2M2 Amp=2,2", "Plano2M2 Fase=20 -> Plano2M2 Fase=315"}
        << QStringList{"3,21", "47", "2,05", "312"} << 1 << QList<double>{142.9, 9.1} << true
        << QStringLiteral("; aviso: efeito do peso de prova abaixo de 30 % no plano 2\n");
    // Planos=0 leaves one plane on bearing 1, so only plane 1's two numbers are given and one
    // effect is reported.
    QTest::newRow("um plano, mancal 1")
        << QStringList{"Planos=1 -> Planos=0"} << QStringList{"3,21", "47"} << 1 << QList<double>{142.9} << false
        << QStringLiteral("efeito do peso de prova 142,9 % no plano 1\n");
}

// The calibration's assessment: a line before the verdict, and "qualidade" in JSON; the exit
// code stays the verdict's.
void TstCalc::qualidadeDaCalibracao()
{
    QFETCH(QStringList, trocas);
    QFETCH(QStringList, vetores);
    QFETCH(int, codigo);
    QFETCH(QList<double>, efeitos);
    QFETCH(bool, aviso);
    QFETCH(QString, linha);

    QTemporaryDir pasta;
    const QString arquivo = trocas.isEmpty() ? Estacao() : EstacaoAlterada(pasta, trocas);
    QVERIFY(!arquivo.isEmpty());

    // Text run with a comma separator; the JSON run below uses none.
    const TExecucao texto = Executa(QStringList{"--separador", ",", arquivo} + vetores);
    QCOMPARE(texto.Codigo, codigo);
    const QStringList linhas = texto.Saida.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(linhas.size() >= 2);
    // With empty lines skipped, the calibration line is second to last, just before "Resultado".
    const QString calibracao = linhas[linhas.size() - 2] + u'\n';
    QVERIFY2(calibracao.startsWith(QStringLiteral("Calibração: redução esperada ")), qPrintable(texto.Saida));
    QVERIFY2(calibracao.contains(linha), qPrintable(calibracao));
    QCOMPARE(calibracao.contains(QStringLiteral("; aviso: ")), aviso);

    const TExecucao json = Executa(QStringList{"--json", arquivo} + vetores);
    QCOMPARE(json.Codigo, codigo);
    const QJsonObject q = QJsonDocument::fromJson(json.Saida.toUtf8()).object().value("qualidade").toObject();
    // The default is the opposite of the expected value, so a missing key fails.
    QCOMPARE(q.value("aviso").toBool(!aviso), aviso);
    // Defaults outside the checked ranges make a missing value fail.
    const double urr = q.value("urr_esperado").toDouble(-1000);
    const double p5 = q.value("urr_p5").toDouble(-1000);
    QVERIFY(p5 <= urr && urr <= 100);
    const double chance = q.value("chance_urr_baixa").toDouble(-1);
    QVERIFY(chance >= 0 && chance <= 100);
    // The warning is given when the expected reduction or its chance says so (both cut to a tenth).
    if (aviso)
        QVERIFY2(urr < 90 || chance >= 10, qPrintable(json.Saida));
    else
        QVERIFY2(urr >= 90 && chance <= 10, qPrintable(json.Saida));
    const QJsonArray efeito = q.value("efeito_prova").toArray();
    QCOMPARE(efeito.size(), efeitos.size());
    for (qsizetype i = 0; i < efeitos.size(); ++i)
        QVERIFY2(qAbs(efeito[i].toDouble() - efeitos[i]) <= 0.15, qPrintable(json.Saida));
    if (aviso) {
        QCOMPARE(q.value("motivo").toString(), QStringLiteral("efeito_pequeno"));
        QCOMPARE(q.value("plano_fraco").toInt(), 2);
        // 10 g gave 9.1 %: about 33 g for 30 %.
        QVERIFY(qAbs(q.value("peso_sugerido").toArray()[1].toDouble() - 10 * 30 / 9.108) < 0.2);
    }
}

VX520_TEST_MAIN(TstCalc)
#include "tst_Calc.moc"
