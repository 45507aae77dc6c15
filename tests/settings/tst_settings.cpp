/*
 * Tests the INI reader and writer TArquivoIni and the Windows-1252 codec it relies on. Most tests
 * build a TArquivoIni from raw bytes with DeBytes and query it with the Read and Section calls.
 * Writing tests change it with the Write, DeleteKey and EraseSection calls and compare Conteudo()
 * with the exact expected file bytes. Saving tests work in a QTemporaryDir: Salva returns success
 * and reports failures through Erro, and a failed save must leave the earlier file byte-identical
 * with no stray file beside it. Each slot ending in _data supplies the rows for the slot of the
 * same name.
 */
#include "tst_settings.h"

#include "ApoioSettings.h"
#include "ArquivoIni.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ApoioSettings;

// Every byte value is decoded and encoded again, so the round trip must lose nothing. The spot
// checks cover 0x80–0x9F, where Windows-1252 maps bytes to typographic characters, and include one
// slot it leaves undefined.
void TstSettings::windows1252_idaEVolta()
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    const QString texto = DecodificaWindows1252(todos);
    // One QChar per byte: every decoded character fits in a single UTF-16 unit.
    QCOMPARE(texto.size(), 256);
    QCOMPARE(CodificaWindows1252(texto), todos);

    QCOMPARE(texto[0x80], QChar(0x20AC));   // €
    QCOMPARE(texto[0x93], QChar(0x201C));   // “
    QCOMPARE(texto[0x96], QChar(0x2013));   // –
    QCOMPARE(texto[0x9F], QChar(0x0178));   // Ÿ
    QCOMPARE(texto[0x81], QChar(0x0081));   // undefined in the code page: kept as is
    QCOMPARE(texto[0xE7], QChar(u'ç'));

    QCOMPARE(CodificaWindows1252(u"Peça Calibração ÇÃÕÉÍÚâêô"),
             QByteArray("Pe\xe7" "a Calibra\xe7\xe3o \xc7\xc3\xd5\xc9\xcd\xda\xe2\xea\xf4"));
    // Outside the code page: one "?" per character, also for one outside the BMP (two UTF-16 units).
    QCOMPARE(CodificaWindows1252(QString::fromUtf8("ā Ω😀x")), QByteArray("? ??x"));
}

// The rows spell the section and key in different letter cases. The last two drop a cedilla or a
// tilde, which must make a different name, so the default "padrão" comes back.
void TstSettings::leitura_semDiferencaDeCaixa_data()
{
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("como gravado") << "Configuração" << "CheckBox Alterações" << "1";
    QTest::newRow("maiúsculas acentuadas") << "CONFIGURAÇÃO" << "CHECKBOX ALTERAÇÕES" << "1";
    QTest::newRow("minúsculas acentuadas") << "configuração" << "checkbox alterações" << "1";
    QTest::newRow("mistura") << "cOnFiGuRaÇãO" << "checkBOX AlteraÇões" << "1";
    QTest::newRow("ç no nome da chave") << "cliente" << "PEÇA" << "Eixo Ø 40";
    QTest::newRow("sem cedilha não é a mesma") << "Configuracao" << "CheckBox Alterações" << "padrão";
    QTest::newRow("sem til não é a mesma") << "Configuração" << "CheckBox Alteracoes" << "padrão";
}

void TstSettings::leitura_semDiferencaDeCaixa()
{
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, esperado);
    // The second section has a key with "ç", so case folding must also match "Ç" to "ç", not only
    // ASCII letters.
    const TArquivoIni ini = TArquivoIni::DeBytes(
        Crlf("[Configuração]\nCheckBox Alterações=1\n[Cliente]\nPeça=Eixo Ø 40\n"));
    QCOMPARE(ini.ReadString(secao, chave, QStringLiteral("padrão")), esperado);
    // ValueExists must be true exactly when the read did not fall back to the default.
    QCOMPARE(ini.ValueExists(secao, chave), esperado != QStringLiteral("padrão"));
}

// The rows cover the accepted integer forms: a sign, surrounding blanks, a hex value with "0x" or
// "$", and the full 32-bit range. Any other text yields the default 7.
void TstSettings::leitura_inteirosEBooleanos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("inteiro");   // default 7
    QTest::addColumn<bool>("booleano"); // default true

    QTest::newRow("zero") << "0" << 0 << false;
    QTest::newRow("um") << "1" << 1 << true;
    QTest::newRow("outro inteiro é verdadeiro") << "2" << 2 << true;
    QTest::newRow("negativo") << "-16777201" << -16777201 << true;
    QTest::newRow("sinal mais") << "+12" << 12 << true;
    QTest::newRow("espaços em volta") << "  42\t" << 42 << true;
    QTest::newRow("hexa 0x") << "0xFF0000" << 16711680 << true;
    // A "$" hex value is taken as a 32-bit pattern: 0xFF00000F = 4278190095, and 4278190095 − 2^32
    // = −16777201, so it wraps to a negative value instead of being rejected.
    QTest::newRow("hexa $ de cor do sistema") << "$FF00000F" << -16777201 << true;
    // This is written as an expression because the literal 2147483648 does not fit in an int.
    QTest::newRow("menor inteiro") << "-2147483648" << -2147483647 - 1 << true;
    QTest::newRow("maior inteiro") << "2147483647" << 2147483647 << true;
    // One past the largest int in decimal falls back to the default rather than wrapping. A
    // 9-digit hex value in the next row does the same.
    QTest::newRow("fora de 32 bits") << "2147483648" << 7 << true;
    QTest::newRow("hexa longo demais") << "0x100000000" << 7 << true;
    QTest::newRow("letras") << "abc" << 7 << true;
    QTest::newRow("letras depois") << "5a" << 7 << true;
    QTest::newRow("decimal") << "2,5" << 7 << true;
    QTest::newRow("vazio") << "" << 7 << true;
    QTest::newRow("só sinal") << "-" << 7 << true;
    QTest::newRow("texto de booleano") << "True" << 7 << true;
    QTest::newRow("espaço no meio") << "1 2" << 7 << true;
}

// ReadBool follows the integer parse: zero is false, any other integer is true, and unparsable
// text gives ReadBool's own default.
void TstSettings::leitura_inteirosEBooleanos()
{
    QFETCH(QString, texto);
    QFETCH(int, inteiro);
    QFETCH(bool, booleano);
    // The value goes in as Windows-1252 bytes, the form the file stores.
    const TArquivoIni ini = TArquivoIni::DeBytes(Crlf("[S]\nK=") + CodificaWindows1252(texto) + "\r\n");
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 7), inteiro);
    QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true), booleano);
    // With default false, the rows whose integer column holds the default 7 (unparsable text) must
    // give false; all other rows keep their parsed truth value.
    QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), false), inteiro == 7 ? false : booleano);
}

// The separator argument picks which decimal mark is accepted. Text with the other mark, thousands
// grouping, "inf" or a trailing unit returns the default −1.
void TstSettings::leitura_reais_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QChar>("separador");
    QTest::addColumn<double>("esperado");   // default -1

    QTest::newRow("vírgula com vírgula") << "1,25" << QChar(u',') << 1.25;
    QTest::newRow("ponto com ponto") << "1.25" << QChar(u'.') << 1.25;
    QTest::newRow("ponto com vírgula") << "1.25" << QChar(u',') << -1.0;
    QTest::newRow("vírgula com ponto") << "1,25" << QChar(u'.') << -1.0;
    QTest::newRow("milhar com vírgula") << "1.000,5" << QChar(u',') << -1.0;
    QTest::newRow("inteiro") << "-347" << QChar(u',') << -347.0;
    // An exponent is accepted: "1,5E3" gives 1.5 × 10^3 = 1500.
    QTest::newRow("expoente") << "1,5E3" << QChar(u',') << 1500.0;
    QTest::newRow("espaços") << " 6,3 " << QChar(u',') << 6.3;
    QTest::newRow("infinito") << "inf" << QChar(u'.') << -1.0;
    QTest::newRow("letras") << "6,3mm" << QChar(u',') << -1.0;
    QTest::newRow("vazio") << "" << QChar(u',') << -1.0;
}

void TstSettings::leitura_reais()
{
    QFETCH(QString, texto);
    QFETCH(QChar, separador);
    QFETCH(double, esperado);
    const TArquivoIni ini = TArquivoIni::DeBytes(Crlf("[S]\nK=") + CodificaWindows1252(texto) + "\r\n");
    QCOMPARE(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("K"), -1.0, separador), esperado);
}

// One buffer exercises the line rules: comments, a key before any section, a line without "=", a
// duplicate key, an empty section and a repeated section header.
void TstSettings::leitura_linhasComentariosEListas()
{
    // LF alone and a lone CR end lines too; names and values are trimmed, and surrounding quotes
    // dropped, as the Windows reader does.
    const TArquivoIni ini = TArquivoIni::DeBytes(
        "solto=antes da primeira secao\n"
        "[ Cliente ]\n"
        "; Nome=comentario\n"
        "  Nome  =  Jos\xe9 da Silva  \n"
        "Obs=\r"
        "Aspas=\"  entre aspas \"\n"
        "Simples='x'\n"
        "Meia=\"x\n"
        "nome=segunda vez\n"
        "linha sem igual\n"
        "[Vazia]\n"
        "[cliente]\n"
        "Extra=secao repetida\n");
    const QString cliente = QStringLiteral("Cliente");
    // The first "Nome" wins over "nome=segunda vez", and byte 0xE9 decodes to "é".
    QCOMPARE(ini.ReadString(cliente, QStringLiteral("Nome"), QStringLiteral("-")), QStringLiteral("José da Silva"));
    // "Obs=" ended by a lone CR is an empty value, not a missing one, so the default is not
    // returned.
    QCOMPARE(ini.ReadString(cliente, QStringLiteral("Obs"), QStringLiteral("-")), QString());
    // Outer blanks are trimmed before the quotes are dropped, so blanks inside the quotes remain.
    QCOMPARE(ini.ReadString(cliente, QStringLiteral("Aspas"), QStringLiteral("-")), QStringLiteral("  entre aspas "));
    QCOMPARE(ini.ReadString(cliente, QStringLiteral("Simples"), QStringLiteral("-")), QStringLiteral("x"));
    // A quote with no closing match stays in the value.
    QCOMPARE(ini.ReadString(cliente, QStringLiteral("Meia"), QStringLiteral("-")), QStringLiteral("\"x"));
    QCOMPARE(ini.ReadString(cliente, QStringLiteral("; Nome"), QStringLiteral("-")), QStringLiteral("-"));
    // A key above the first header belongs to no section.
    QCOMPARE(ini.ReadString(cliente, QStringLiteral("solto"), QStringLiteral("-")), QStringLiteral("-"));
    QCOMPARE(ini.ReadString(QStringLiteral("Vazia"), QStringLiteral("Nome"), QStringLiteral("-")), QStringLiteral("-"));
    QCOMPARE(ini.ReadString(QStringLiteral("Ausente"), QStringLiteral("Nome"), QStringLiteral("-")), QStringLiteral("-"));

    // The repeated "[cliente]" header is not listed again. Per the next line, its key "Extra" is
    // not listed under "Cliente" either.
    QCOMPARE(ini.ReadSections(), QStringList({"Cliente", "Vazia"}));
    QCOMPARE(ini.ReadSection(QStringLiteral("CLIENTE")), QStringList({"Nome", "Obs", "Aspas", "Simples", "Meia"}));
    QVERIFY(ini.ReadSection(QStringLiteral("Vazia")).isEmpty());
    QVERIFY(ini.SectionExists(QStringLiteral("vazia")));
    QVERIFY(!ini.SectionExists(QStringLiteral("Ausente")));
}

// Input lines use LF and the expected output uses CRLF line ends, so rewriting normalizes line
// ends.
void TstSettings::gravacao_noLugarNoFimDaSecaoENoFimDoArquivo()
{
    TArquivoIni ini = TArquivoIni::DeBytes(
        "; feito \xe0 m\xe3o\n"
        "[Qualidade]\n"
        "Iso = 1\n"
        "PesoRotor=12,5\n"
        "\n"
        "; fim da qualidade\n"
        "[Cliente]\n"
        "Pe\xe7" "a=Eixo\n"
        "Desconhecida=fica\n");

    // The key is found regardless of case and keeps its stored spelling "Iso". The rewritten line
    // loses the blanks around "=".
    ini.WriteString(QStringLiteral("QUALIDADE"), QStringLiteral("iso"), QStringLiteral("0"));
    // Writing the value already stored leaves the line as it was.
    ini.WriteString(QStringLiteral("Qualidade"), QStringLiteral("PesoRotor"), QStringLiteral("12,5"));
    // A new key goes right after the section's last key, ahead of the blank line and comment that
    // follow it.
    ini.WriteString(QStringLiteral("Qualidade"), QStringLiteral("IsoG"), QStringLiteral("6,3"));
    // The curly quotes, en dash and "ª" each encode as one Windows-1252 byte.
    ini.WriteString(QStringLiteral("cliente"), QStringLiteral("PEÇA"), QStringLiteral("Rotor “B” – 2ª"));
    // A section that does not exist yet is appended at the end of the file.
    ini.WriteString(QStringLiteral("Calibração"), QStringLiteral("Massa1"), QStringLiteral("0"));
    ini.WriteString(QStringLiteral("Calibração"), QStringLiteral("Massa2"), QStringLiteral("1"));

    // Key and section keep the spelling they had; an unchanged value keeps its line untouched.
    const QByteArray esperado = Crlf(
        "; feito à mão\n"
        "[Qualidade]\n"
        "Iso=0\n"
        "PesoRotor=12,5\n"
        "IsoG=6,3\n"
        "\n"
        "; fim da qualidade\n"
        "[Cliente]\n"
        "Peça=Rotor “B” – 2ª\n"
        "Desconhecida=fica\n"
        "[Calibração]\n"
        "Massa1=0\n"
        "Massa2=1\n");
    QCOMPARE(ini.Conteudo(), esperado);
    QCOMPARE(ini.ReadString(QStringLiteral("Cliente"), QStringLiteral("Peça"), QString()),
             QStringLiteral("Rotor “B” – 2ª"));

    // What was written reads back the same once saved.
    const TArquivoIni relido = TArquivoIni::DeBytes(ini.Conteudo());
    QCOMPARE(relido.Conteudo(), esperado);
}

// Starts from an empty TArquivoIni. WriteBool stores 1 or 0, and WriteFloat uses the separator
// passed to it.
void TstSettings::gravacao_tiposQuebrasDeLinhaEApagar()
{
    TArquivoIni ini;
    const QString s = QStringLiteral("Relatório");
    ini.WriteBool(s, QStringLiteral("Sim"), true);
    ini.WriteBool(s, QStringLiteral("Nao"), false);
    ini.WriteInteger(s, QStringLiteral("Cor"), -16777201);
    ini.WriteFloat(s, QStringLiteral("Virgula"), 1.25, u',');
    ini.WriteFloat(s, QStringLiteral("Ponto"), -0.5, u'.');
    // A line break in a value would start a new key line; the value stays on one line.
    ini.WriteString(s, QStringLiteral("Obs"), QStringLiteral("linha 1\r\nlinha 2\n[Injetada]\rX=1"));
    // Line breaks in a key name are also turned into a space.
    ini.WriteString(s, QStringLiteral("Campo\n1"), QStringLiteral("a"));
    ini.WriteString(QStringLiteral("Apagar"), QStringLiteral("K"), QStringLiteral("v"));
    ini.WriteString(s, QStringLiteral("Fora"), QStringLiteral("sai"));

    QCOMPARE(ini.ReadFloat(s, QStringLiteral("virgula"), 0, u','), 1.25);
    QCOMPARE(ini.ReadBool(s, QStringLiteral("SIM"), false), true);

    // Deleting is case-insensitive, and a key that does not exist changes nothing. EraseSection
    // removes the header together with its keys.
    ini.DeleteKey(s, QStringLiteral("FORA"));
    ini.DeleteKey(s, QStringLiteral("nunca existiu"));
    ini.EraseSection(QStringLiteral("apagar"));
    QCOMPARE(ini.Conteudo(), Crlf("[Relatório]\n"
                                  "Sim=1\n"
                                  "Nao=0\n"
                                  "Cor=-16777201\n"
                                  "Virgula=1,25\n"
                                  "Ponto=-0.5\n"
                                  "Obs=linha 1 linha 2 [Injetada] X=1\n"
                                  "Campo 1=a\n"));
    // Each CR, LF or CRLF in the written value became a single space, so "[Injetada]" stayed value
    // text and no section was created.
    QVERIFY(!ini.SectionExists(QStringLiteral("Injetada")));
}

void TstSettings::salva_arquivoNovoERelido()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Relatório.ini"));

    TArquivoIni novo(arquivo);
    // A missing file reads as empty and returns the default.
    QCOMPARE(novo.ReadInteger(QStringLiteral("Relatório"), QStringLiteral("NumeroCampos"), 8), 8);
    QVERIFY(!QFile::exists(arquivo));   // reading creates nothing
    novo.WriteInteger(QStringLiteral("Relatório"), QStringLiteral("NumeroCampos"), 3);
    novo.WriteString(QStringLiteral("Relatório"), QStringLiteral("Campo1"), QStringLiteral("Ordem de serviço"));
    // On success Salva returns true and leaves Erro empty.
    QVERIFY2(novo.Salva(), qPrintable(novo.Erro()));
    QVERIFY(novo.Erro().isEmpty());

    QCOMPARE(LeBytes(arquivo), Crlf("[Relatório]\nNumeroCampos=3\nCampo1=Ordem de serviço\n"));
    // The folder holds only the target file, so no temporary file is left behind.
    QCOMPARE(Conteudo(pasta.path()), QStringList{QStringLiteral("Relatório.ini")});

    TArquivoIni relido(arquivo);
    // After reopening, the section and key are found in lowercase too.
    QCOMPARE(relido.ReadInteger(QStringLiteral("relatório"), QStringLiteral("numerocampos"), 8), 3);
    relido.WriteString(QStringLiteral("Relatório"), QStringLiteral("Campo1"), QStringLiteral("OS"));
    QVERIFY(relido.Salva());
    QCOMPARE(LeBytes(arquivo), Crlf("[Relatório]\nNumeroCampos=3\nCampo1=OS\n"));

    // A default-constructed TArquivoIni has no file name, so Salva fails.
    QVERIFY(!TArquivoIni().Salva());   // no name, nowhere to save
}

void TstSettings::salva_falhaDeixaOAnteriorInteiro_data()
{
    QTest::addColumn<int>("caso");
    // The tests run as root, whom a read-only file or folder does not stop; each case below makes
    // the save fail in a way that stops root too.
    QTest::newRow("gravação interrompida (limite de tamanho, como disco cheio)") << 0;
    QTest::newRow("o destino é uma pasta") << 1;
    QTest::newRow("a pasta do destino é um arquivo") << 2;
}

void TstSettings::salva_falhaDeixaOAnteriorInteiro()
{
    QFETCH(int, caso);
    QTemporaryDir pasta;
    const QByteArray anterior = Crlf("[Qualidade]\nIso=1\nPesoRotor=12,5\n");
    QString arquivo = pasta.filePath(QStringLiteral("rotor.CalBal"));
    // This is the file that must come out of the failed save unchanged. In cases 1 and 2 it is not
    // the save target.
    QString vigiado = arquivo;   // the file that must come out of the failure byte-identical
    if (caso == 1) {
        // Case 1: the target path is a folder, and the watched file lives inside it.
        QDir(pasta.path()).mkdir(QStringLiteral("rotor.CalBal"));
        vigiado = pasta.filePath(QStringLiteral("rotor.CalBal/dentro.txt"));
    } else if (caso == 2) {
        // Case 2: a regular file sits where the target's parent folder should be.
        vigiado = pasta.filePath(QStringLiteral("pasta"));
        arquivo = vigiado + QStringLiteral("/rotor.CalBal");
    }
    GravaBytes(vigiado, anterior);
    const QStringList antes = Conteudo(pasta.path());

    TArquivoIni ini(arquivo);
    ini.WriteString(QStringLiteral("Qualidade"), QStringLiteral("Iso"), QStringLiteral("0"));
    // A hundred 20-character values make the new content far larger than the old file.
    for (int i = 0; i < 100; ++i)
        ini.WriteString(QStringLiteral("Vetores"), QStringLiteral("Chave %1").arg(i), QString(20, u'x'));
    bool salvou = true;
    if (caso == 0) {
        // The limit is set just above the size of the previous file, so the new content cannot be
        // written in full. It lasts only while this scope is open.
        TLimiteDeGravacao limite(static_cast<rlim_t>(anterior.size() + 100));
        salvou = ini.Salva();
    } else {
        salvou = ini.Salva();
    }
    QVERIFY(!salvou);
    QVERIFY(!ini.Erro().isEmpty());
    QCOMPARE(LeBytes(vigiado), anterior);
    // An identical folder listing shows that no partial or temporary file remains.
    QCOMPARE(Conteudo(pasta.path()), antes);   // no temporary file left behind
}
