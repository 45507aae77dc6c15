/*
 * Checks that additional-data fields written by GravaDadosAdicionais come back unchanged from
 * LeDadosAdicionais, in the same order and under the same names. Names the file cannot hold as
 * keys are refused when saving, and nothing is written then. When reading, such a name is listed
 * in the warnings and its text is left empty. Reading a file that is absent, a folder or over
 * TamanhoMaximoDadosAdicionais fails with a message that ends in the reason.
 */
#include "ArquivoIni.h"
#include "DadosAdicionais.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The additional-data file (".Dados") the report window and vx520-relatorio share: every field it
// takes comes back under its own name, and a field it could not give back is refused on saving and
// named on reading, never lost without a word.
class TstDadosAdicionais : public TTesteBase
{
    Q_OBJECT

private slots:
    void gravaELe_data();
    void gravaELe();
    void leCampoQueOArquivoNaoGuarda();
    void leArquivoRuim_data();
    void leArquivoRuim();
};

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing file simply
// fails the byte check.
QByteArray LeBytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstDadosAdicionais::gravaELe_data()
{
    QTest::addColumn<QStringList>("nomes");
    // When set, it is the one name the save must refuse, quoted in the error exactly as given.
    QTest::addColumn<QString>("recusado");   // empty: the file keeps every field

    // ';', ']' and '[' are accepted when they do not open the name, so only a leading '[' or ';'
    // or any '=' makes a name unusable as a key.
    QTest::newRow("nomes comuns") << QStringList{"Cliente", "Peça", "Ordem de Serviço", "a;b", "Nota]", "x[1]"}
                                  << QString();
    QTest::newRow("igual no nome") << QStringList{"Cliente", "Obs=1"} << QStringLiteral("Obs=1");
    QTest::newRow("começa com colchete") << QStringList{"[Obs]", "Cliente"} << QStringLiteral("[Obs]");
    QTest::newRow("começa com ponto e vírgula") << QStringList{";nota"} << QStringLiteral(";nota");
    // A blank at either end of a key is refused, here a leading one.
    QTest::newRow("brancos nas pontas") << QStringList{" Cliente"} << QStringLiteral(" Cliente");
    QTest::newRow("caractere de controle") << QStringList{QStringLiteral("Cli\u0001ente")} << QStringLiteral("Cli\u0001ente");
    QTest::newRow("fora do windows-1252") << QStringList{QStringLiteral("Δ médio")} << QStringLiteral("Δ médio");
    // The file's keys ignore case, so the second name clashes with the first and is the one
    // refused; the reading test finds "CLIENTE=" under "Cliente" for the same reason.
    QTest::newRow("só maiúsculas") << QStringList{"Cliente", "CLIENTE"} << QStringLiteral("CLIENTE");
}

void TstDadosAdicionais::gravaELe()
{
    QFETCH(QStringList, nomes);
    QFETCH(QString, recusado);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("job.Dados"));
    TDadosAdicionais dados;
    // Each text carries its index, double quotes, an '=' and a non-ASCII letter, so the first one
    // is: texto 0 de "Cliente" = ç.
    for (qsizetype i = 0; i < nomes.size(); ++i)
        dados.Campos.append({nomes[i], QStringLiteral("texto %1 de \"%2\" = ç").arg(i).arg(nomes[i])});
    dados.ImagemPeca = QStringLiteral("C:\\Fotos\\peça.png");

    QString erro;
    const bool gravou = GravaDadosAdicionais(arquivo, dados, erro);
    // Refusal is checked before anything touches the disk: no file may exist afterwards.
    if (!recusado.isEmpty()) {
        QVERIFY(!gravou);
        QVERIFY2(erro.contains(QStringLiteral("campo \"%1\":").arg(recusado)), qPrintable(erro));
        QVERIFY(!QFile::exists(arquivo));
        return;
    }
    QVERIFY2(gravou, qPrintable(erro));
    QVERIFY(erro.isEmpty());
    // The station's other readers see an ordinary profile file.
    QVERIFY(LeBytes(arquivo).startsWith("[Dados Adicionais]\r\nCliente=texto 0 de \"Cliente\" = \xE7\r\n"));
    QStringList avisos;
    // The list of names passed in decides which fields are looked up and in what order; a clean
    // round trip gives no warnings.
    const auto lido = LeDadosAdicionais(arquivo, nomes, erro, avisos);
    QVERIFY2(lido, qPrintable(erro));
    QVERIFY(avisos.isEmpty());
    QCOMPARE(lido->ImagemPeca, dados.ImagemPeca);
    QCOMPARE(lido->Campos.size(), dados.Campos.size());
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        QCOMPARE(lido->Campos[i].Nome, dados.Campos[i].Nome);
        QCOMPARE(lido->Campos[i].Texto, dados.Campos[i].Texto);
    }
}

// A ".Dados" file written elsewhere for a template whose field the file cannot key: that field stays
// empty and is named; the others are read, and a missing one is empty.
void TstDadosAdicionais::leCampoQueOArquivoNaoGuarda()
{
    // The file keys the client as CLIENTE and also has lines for the two names a key cannot hold;
    // the image path sits in a separate [Dados] section.
    const TArquivoIni ini = TArquivoIni::DeBytes(
        "[Dados Adicionais]\r\nCLIENTE=Usina\r\n[Obs]=perdido\r\nObs=1=x\r\n[Dados]\r\nImagemPeca=/tmp/p.png\r\n");
    QStringList avisos;
    // Four names: one found despite the case difference, two that cannot be keys, and one the file
    // lacks.
    const TDadosAdicionais lido = LeDadosAdicionais(
        ini, {QStringLiteral("Cliente"), QStringLiteral("[Obs]"), QStringLiteral("Obs=1"), QStringLiteral("Lote")}, avisos);
    QStringList textos;
    for (const TCampoAdicional& c : lido.Campos)
        textos << c.Texto;
    // The result keeps one entry per requested name, in order, even when its text is empty.
    QCOMPARE(textos, (QStringList{QStringLiteral("Usina"), QString(), QString(), QString()}));
    QCOMPARE(lido.ImagemPeca, QStringLiteral("/tmp/p.png"));
    // The absent "Lote" gives no warning; only the two names that cannot be keys do, in the order
    // they were requested.
    QCOMPARE(avisos.size(), 2);
    QVERIFY(avisos[0].startsWith(QStringLiteral("campo \"[Obs]\":")));
    QVERIFY(avisos[1].startsWith(QStringLiteral("campo \"Obs=1\":")));
}

void TstDadosAdicionais::leArquivoRuim_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("ausente") << "ausente" << "não existe.";
    QTest::newRow("pasta") << "pasta" << "é uma pasta, não um arquivo.";
    QTest::newRow("grande demais") << "grande" << "mais do que um arquivo desse tipo pode ter.";
}

void TstDadosAdicionais::leArquivoRuim()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("x.Dados"));
    // The "ausente" case creates nothing, so the path does not exist.
    if (caso == QLatin1String("pasta"))
        QVERIFY(QDir().mkpath(arquivo));
    if (caso == QLatin1String("grande")) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Grows the file to one byte over the limit without writing any content, so the read must
        // refuse it by size alone.
        QVERIFY(f.resize(TamanhoMaximoDadosAdicionais + 1));
    }
    QString erro;
    QStringList avisos;
    // Reading fails and the message starts with a fixed prefix and ends with the reason set in the
    // data row.
    QVERIFY(!LeDadosAdicionais(arquivo, {QStringLiteral("Cliente")}, erro, avisos));
    QVERIFY2(erro.startsWith(QStringLiteral("O arquivo de dados adicionais \"")) && erro.endsWith(motivo),
             qPrintable(erro));
}

VX520_TEST_MAIN(TstDadosAdicionais)
#include "tst_DadosAdicionais.moc"
