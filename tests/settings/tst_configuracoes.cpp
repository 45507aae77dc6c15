/*
 * Tests reading and writing the VX520.ini settings file. The LeConfig* readers fill one
 * TConfiguracoes for the four windows. GravaConfiguracoes writes it into an in-memory TArquivoIni,
 * and SalvaConfiguracoes saves it to disk. The fixtures pin the written file down byte for byte.
 * All tests share the real settings folder from PastaDeConfiguracao, so each one that needs a
 * particular file first wipes the folder and prepares it.
 */
#include "tst_settings.h"

#include "ApoioSettings.h"
#include "Configuracoes.h"
#include "PastasEspeciais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace ApoioSettings;

namespace {

// A 1366×768 screen and a 1030×651 window. With no stored position, these centre the main window
// at Top 58 and Left 168.
const TMedidasDeCentragem Tela1366{1366, 768, 1030, 651};

// What the four windows read at start-up. "Resultado" is never read back, so a round trip takes
// it from the caller, as the writer takes it from the options window's radio group.
TConfiguracoes LeTodas(const TArquivoIni& ini, int resultado = 0)
{
    TConfiguracoes c;
    c.Principal = LeConfigPrincipal(ini, Tela1366);
    c.Opcoes = LeConfigOpcoes(ini);
    c.Opcoes.Resultado = resultado;
    c.Relatorio = LeConfigRelatorio(ini);
    c.Calibracao = LeConfigCalibracao(ini);
    return c;
}

QString FixtureEstacao()
{
    return TesteBase::Fixture(QStringLiteral("settings/estacao-windows.ini"));
}

// A fresh settings folder holding `bytes` as VX520.ini (or no file when empty).
void PreparaArquivoDeConfiguracao(const QByteArray& bytes)
{
    // Removing the folder first keeps a file or temporary entry from an earlier test out of this
    // one. An empty `bytes` leaves the folder in place with no VX520.ini, which is the first-run
    // state.
    QDir(PastaDeConfiguracao()).removeRecursively();
    QVERIFY(CriaPastaDeConfiguracao());
    if (!bytes.isEmpty())
        GravaBytes(ArquivoDeConfiguracao(), bytes);
}

} // namespace

void TstSettings::primeiraExecucao_padroes()
{
    // Deleting the whole folder checks that AbreConfiguracoes recreates the path itself and still
    // writes no file before a save.
    QDir(PastaDeConfiguracao()).removeRecursively();
    const TArquivoIni ini = AbreConfiguracoes();
    QVERIFY(QFileInfo(PastaDeConfiguracao()).isDir());   // created with its parents
    QVERIFY(!QFile::exists(ArquivoDeConfiguracao()));

    const TConfiguracoes c = LeTodas(ini);
    QCOMPARE(c.Principal.Width, 800);
    QCOMPARE(c.Principal.Height, 600);
    // Integer division gives (768−651)/2 = 58 and (1366−1030)/2 = 168.
    QCOMPARE(c.Principal.Top, (768 - 651) / 2);
    QCOMPARE(c.Principal.Left, (1366 - 1030) / 2);
    QCOMPARE(c.Principal.Medias, 1);   // the entry "2"
    QCOMPARE(c.Principal.WS, 0);
    QCOMPARE(c.Principal.VersaoHardware, QString());

    QCOMPARE(c.Opcoes.ComPort, 0);
    QCOMPARE(c.Opcoes.TempoRearme, 10);
    QCOMPARE(c.Opcoes.ResidualInicial, false);

    // The default report folder is built from HOME at run time, so the expected path follows the
    // test environment.
    const QString documentos = qEnvironmentVariable("HOME") + QStringLiteral("/Documents");
    QCOMPARE(c.Relatorio.DirRel, documentos + QStringLiteral("/Arquivos de Balanceamento"));
    QCOMPARE(c.Relatorio.DirDados, c.Relatorio.DirRel);

    const TConfigCalibracao& k = c.Calibracao;
    QCOMPARE(k.ISO, QStringLiteral("6,3"));
    QCOMPARE(k.ComPort, 0);
    QCOMPARE(k.Circulos, 5);
    QCOMPARE(k.EspLinha, 2);
    QCOMPARE(k.CorLinha, 8421504);
    QCOMPARE(k.CorFundo, -16777201);
    QCOMPARE(k.CorAbaixo, 255);
    QCOMPARE(k.CorAcima, 65280);
    QCOMPARE(k.EspessTarget, 2);
    QCOMPARE(k.PanelResidualStyle + k.PanelResultadoStyle + k.PanelDivisorStyle, 0);
    for (qint32 cor : {k.PanelResidualCorInicial, k.PanelResidualCorFinal, k.PanelResultadoCorInicial,
                       k.PanelResultadoCorFinal, k.PanelDivisorCorInicial, k.PanelDivisorCorFinal})
        QCOMPARE(cor, 8421504);
    QCOMPARE(k.CheckBoxPesoProva, true);
    QCOMPARE(k.CheckBoxValorInicial, true);
    // A single OR asserts that all four flags are false.
    QCOMPARE(k.CheckBoxAlteracoes || k.CheckBoxGhost || k.FixarPorta || k.SaidaAtivo, false);
    QCOMPARE(QStringList({k.Massa1, k.Massa2, k.Angulo1, k.Angulo2}), QStringList({"0", "0", "0", "0"}));
    QCOMPARE(k.SaidaComPort, 0);
    QCOMPARE(k.BaudRate, QStringLiteral("9600"));
    QCOMPARE(k.BaudRateMain, QStringLiteral("9600"));
    QCOMPARE(k.TextoSaida, QString());

    // The first close writes every key of the table, "Resultado" included, in table order.
    QVERIFY(SalvaConfiguracoes(c));
    // The keys are read back from disk, so the list reflects what the file actually holds.
    const TArquivoIni escrito(ArquivoDeConfiguracao());
    QStringList esperadas;
    QStringList escritas;
    // Each table row adds "Section/Name" to the expected list. A section's written keys are added
    // only at its first row, which is found when the previous expected entry has another section
    // prefix. Any extra, missing or reordered key makes the two lists differ.
    for (const TChaveConfiguracao& dados : TabelaDeConfiguracoes) {
        const QString secao = QString::fromUtf16(dados.Secao);
        esperadas << secao + u'/' + QString::fromUtf16(dados.Nome);
        if (esperadas.size() == 1 || !esperadas[esperadas.size() - 2].startsWith(secao + u'/')) {
            for (const QString& chave : escrito.ReadSection(secao))
                escritas << secao + u'/' + chave;
        }
    }
    QCOMPARE(escritas, esperadas);
    // The values saved must come back unchanged; Resultado is 0 on both sides through the default
    // argument.
    QCOMPARE(LeTodas(escrito), c);
}

// The expected positions are (screen − window)/2 with integer division, which truncates toward
// zero. For example, 800−1031 = −231 gives −115, and 767−768 = −1 gives 0, not −1.
void TstSettings::centragem_truncaParaZero_data()
{
    QTest::addColumn<int>("larguraTela");
    QTest::addColumn<int>("alturaTela");
    QTest::addColumn<int>("larguraJanela");
    QTest::addColumn<int>("alturaJanela");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");

    QTest::newRow("janela menor") << 1366 << 768 << 1030 << 651 << 58 << 168;
    QTest::newRow("janela maior que a tela") << 800 << 600 << 1031 << 701 << -50 << -115;
    QTest::newRow("um pixel a mais") << 1023 << 767 << 1024 << 768 << 0 << 0;
}

void TstSettings::centragem_truncaParaZero()
{
    QFETCH(int, larguraTela);
    QFETCH(int, alturaTela);
    QFETCH(int, larguraJanela);
    QFETCH(int, alturaJanela);
    QFETCH(int, top);
    QFETCH(int, left);
    const TMedidasDeCentragem medidas{larguraTela, alturaTela, larguraJanela, alturaJanela};

    // An empty TArquivoIni has no Top or Left, so the centred position is used.
    const TConfigPrincipal centrada = LeConfigPrincipal(TArquivoIni(), medidas);
    QCOMPARE(centrada.Top, top);
    QCOMPARE(centrada.Left, left);

    // Stored values win over centring, negative ones included, whatever the measures.
    const TConfigPrincipal guardada =
        LeConfigPrincipal(TArquivoIni::DeBytes(Crlf("[Configuração]\nTop=7\nLeft=-3\n")), medidas);
    QCOMPARE(guardada.Top, 7);
    QCOMPARE(guardada.Left, -3);
}

void TstSettings::estacao_lidaNasEstruturas()
{
    const TConfiguracoes c = LeTodas(TArquivoIni(FixtureEstacao()));

    QCOMPARE(c.Principal.VersaoHardware, QStringLiteral("USB"));
    QCOMPARE(c.Principal.Medias, 5);
    QCOMPARE(c.Principal.Top, 120);
    QCOMPARE(c.Principal.Left, -8);
    QCOMPARE(c.Principal.Width, 1024);
    QCOMPARE(c.Principal.Height, 768);
    QCOMPARE(c.Principal.WS, 2);

    QCOMPARE(c.Opcoes.ComPort, 3);
    QCOMPARE(c.Opcoes.TempoRearme, 30);
    QCOMPARE(c.Opcoes.ResidualInicial, true);
    QCOMPARE(c.Opcoes.Estacao, QStringLiteral("Linha 3 - bancada 2"));
    QCOMPARE(c.Opcoes.Resultado, 0);   // stored 2, but the choice starts at "Gramas"

    // Windows paths are kept as stored, with backslashes and accented letters, even on Linux.
    QCOMPARE(c.Relatorio.DirRel, QStringLiteral(u"C:\\Users\\Operação\\Documents\\Arquivos de Balanceamento"));
    QCOMPARE(c.Relatorio.DirDados, QStringLiteral(u"D:\\Relatórios\\Peça nº 17"));

    const TConfigCalibracao& k = c.Calibracao;
    QCOMPARE(k.ISO, QStringLiteral("2,5"));
    QCOMPARE(k.ComPort, 3);
    QCOMPARE(k.Circulos, 7);
    QCOMPARE(k.EspLinha, 3);
    QCOMPARE(k.CorLinha, 16711680);
    QCOMPARE(k.CorFundo, -16777201);
    QCOMPARE(k.CorAbaixo, 33023);
    QCOMPARE(k.CorAcima, 65280);
    QCOMPARE(k.EspessTarget, 4);
    QCOMPARE(k.PanelResidualStyle, 2);
    QCOMPARE(k.PanelResultadoStyle, 1);
    QCOMPARE(k.PanelDivisorStyle, 0);
    QCOMPARE(k.PanelResidualCorInicial, 8421504);
    QCOMPARE(k.PanelResidualCorFinal, 16777215);
    QCOMPARE(k.PanelResultadoCorInicial, 12632256);
    QCOMPARE(k.PanelResultadoCorFinal, 8421504);
    QCOMPARE(k.PanelDivisorCorInicial, -16777201);
    QCOMPARE(k.PanelDivisorCorFinal, 32768);
    QCOMPARE(k.CheckBoxAlteracoes, true);
    QCOMPARE(k.CheckBoxGhost, true);
    QCOMPARE(k.CheckBoxPesoProva, false);
    QCOMPARE(k.CheckBoxValorInicial, true);
    QCOMPARE(k.FixarPorta, true);
    QCOMPARE(k.Massa1, QStringLiteral("1,25"));
    QCOMPARE(k.Massa2, QStringLiteral("0,8"));
    QCOMPARE(k.Angulo1, QStringLiteral("12"));
    QCOMPARE(k.Angulo2, QStringLiteral("347,5"));
    QCOMPARE(k.SaidaAtivo, true);
    QCOMPARE(k.SaidaComPort, 4);
    QCOMPARE(k.BaudRate, QStringLiteral("19200"));
    QCOMPARE(k.BaudRateMain, QStringLiteral("115200"));
    // The curly quotes, en dash and euro sign sit in windows-1252's 0x80–0x9F range, so this value
    // shows that the file is decoded as windows-1252.
    QCOMPARE(k.TextoSaida, QStringLiteral(u"%GRS1;%GRS2 “OK” – Peça € ±0,5"));
}

void TstSettings::estacao_gravadaDeVoltaComOsMesmosBytes()
{
    // The fixture is a settings file as a Windows station creates it on its first close:
    // windows-1252, CR LF, every key in table order. Written here from the same values, it must
    // come out byte for byte, so the station reads it back unchanged.
    const QByteArray estacao = LeBytes(FixtureEstacao());
    TArquivoIni lido(FixtureEstacao());
    // Resultado 2 is passed in because reading never restores it while the fixture stores 2;
    // without it the written bytes would differ at that key.
    const TConfiguracoes c = LeTodas(lido, 2);

    // The first write goes into an empty in-memory file, so the writer alone must produce every
    // key in the station's bytes.
    TArquivoIni novo;
    GravaConfiguracoes(novo, c);
    QCOMPARE(novo.Conteudo(), estacao);

    GravaConfiguracoes(lido, c);   // over the file it came from: every key replaced in place
    QCOMPARE(lido.Conteudo(), estacao);

    // Last comes the real save path on disk, into a folder with no VX520.ini.
    PreparaArquivoDeConfiguracao(QByteArray());
    QVERIFY(SalvaConfiguracoes(c));
    QCOMPARE(LeBytes(ArquivoDeConfiguracao()), estacao);
    // Only VX520.ini may remain, so no temporary file from the save is left beside it.
    QCOMPARE(Conteudo(PastaDeConfiguracao()), QStringList{QStringLiteral("VX520.ini")});
}

void TstSettings::editadoAMao_guardaOQueNaoEhNosso()
{
    // A file edited by hand on a Linux station: LF line ends, comments, blank lines, sections and
    // keys in other letter cases, spaces around "=", a quoted value, keys and a section of its own.
    PreparaArquivoDeConfiguracao(LeBytes(TesteBase::Fixture(QStringLiteral("settings/editado-a-mao.ini"))));
    // The keys are found despite their letter case and the spaces around "=".
    TConfiguracoes c = LeTodas(AbreConfiguracoes());
    QCOMPARE(c.Calibracao.ISO, QStringLiteral("6,3"));
    QCOMPARE(c.Principal.Medias, 3);
    QCOMPARE(c.Principal.Width, 1280);
    QCOMPARE(c.Principal.Height, 600);
    QCOMPARE(c.Calibracao.Circulos, 5);            // "abc"
    QCOMPARE(c.Calibracao.CorLinha, 0xFF0000);
    QCOMPARE(c.Calibracao.CheckBoxAlteracoes, false);
    QCOMPARE(c.Calibracao.CheckBoxGhost, true);    // each box from its own key
    QCOMPARE(c.Calibracao.TextoSaida, QStringLiteral("%GRS1 g"));

    // These changes touch keys in several sections, so the save must update them in place without
    // disturbing the hand-written lines around them.
    c.Principal.Width = 1440;
    c.Opcoes.Resultado = 1;
    c.Relatorio.DirRel = QStringLiteral("/home/operador/Modelos de relatório");   // not the test's HOME
    c.Relatorio.DirDados = QStringLiteral("/mnt/servidor/Peças");
    c.Calibracao.TextoSaida = QStringLiteral("%GRS1;%GRS2");
    QVERIFY(SalvaConfiguracoes(c));

    const QByteArray salvo = LeBytes(ArquivoDeConfiguracao());
    // To change the expected file on purpose: run with VX520_REGENERA_FIXTURES=1, then review the
    // diff of tests/fixtures/settings/editado-a-mao-salvo.ini before committing it.
    const QString esperado = TesteBase::Fixture(QStringLiteral("settings/editado-a-mao-salvo.ini"));
    if (qEnvironmentVariableIsSet("VX520_REGENERA_FIXTURES"))
        GravaBytes(esperado, salvo);
    QCOMPARE(salvo, LeBytes(esperado));

    const TArquivoIni relido(ArquivoDeConfiguracao());
    // The file's own sections keep their order and letter case. Calibração, Historico and Modbus,
    // which the file lacked, come after them.
    QCOMPARE(relido.ReadSections(), QStringList({"CONFIGURAÇÃO", "opcoes", "Manutenção", "saida", "Calibração", "Historico", "Modbus"}));
    // The lookups use a different letter case from the stored section names, and keys the program
    // doesn't own keep their values.
    QCOMPARE(relido.ReadString(QStringLiteral("Configuração"), QStringLiteral("Largura do monitor"), {}),
             QStringLiteral("1920"));
    QCOMPARE(relido.ReadString(QStringLiteral("Opcoes"), QStringLiteral("Observação"), {}), QStringLiteral("não mexer"));
    QCOMPARE(relido.ReadString(QStringLiteral("Manutenção"), QStringLiteral("Última"), {}), QStringLiteral("12/03/2024"));
    // The comments are compared as CR LF bytes, although the hand-edited file used LF.
    QVERIFY(salvo.startsWith(Crlf("; VX520 - ajustado à mão na bancada 3\n")));
    QVERIFY(salvo.contains(Crlf("\n; opções do técnico\n")));
    // Resultado is 1 because it was set before saving and is never read back.
    QCOMPARE(LeTodas(relido, 1), c);
}

void TstSettings::valoresRuinsESecoesAusentes_dao_padroes()
{
    // Each key holds an empty value or one that can't be parsed as its type. The Tempo Rearme
    // number is beyond the 32-bit range.
    const TArquivoIni ini = TArquivoIni::DeBytes(Crlf("[Configuração]\n"
                                                      "Medias=2,5\n"
                                                      "Tempo Rearme=99999999999\n"
                                                      "Width=\n"
                                                      "WS=máximo\n"
                                                      "ISO=\n"
                                                      "[Opcoes]\n"
                                                      "Circulos=cinco\n"
                                                      "CorFundo=cinza\n"
                                                      "CheckBox Peso Prova=sim\n"
                                                      "CheckBox Ghost=1\n"));
    // An empty file gives the default for every field; this is the reference for the
    // whole-structure comparison below.
    const TConfiguracoes padroes = LeTodas(TArquivoIni());
    TConfiguracoes c = LeTodas(ini);
    // "2,5" is not read as a whole number, so Medias keeps its default of 1.
    QCOMPARE(c.Principal.Medias, 1);
    QCOMPARE(c.Opcoes.TempoRearme, 10);
    QCOMPARE(c.Principal.Width, 800);
    QCOMPARE(c.Principal.WS, 0);
    QCOMPARE(c.Calibracao.ISO, QString());   // an empty text is a value, not a missing key
    QCOMPARE(c.Calibracao.Circulos, 5);
    QCOMPARE(c.Calibracao.CorFundo, -16777201);
    // "sim" gives true, the same as the default, while "1" turns Ghost's false default to true.
    QCOMPARE(c.Calibracao.CheckBoxPesoProva, true);
    QCOMPARE(c.Calibracao.CheckBoxGhost, true);
    QCOMPARE(c.Calibracao.CheckBoxAlteracoes, false);

    // Apart from those two, everything equals what an empty file gives ("Calibração", "Saida" absent).
    c.Calibracao.ISO = padroes.Calibracao.ISO;
    // Ghost goes back to its false default so the whole structure can be compared in one step.
    c.Calibracao.CheckBoxGhost = false;
    QCOMPARE(c, padroes);
}

void TstSettings::pastaQueNaoPodeSerCriada()
{
    // XDG_DATA_HOME is pointed below a regular file, so no folder under it can be created, even
    // for root.
    QTemporaryDir temporaria;
    const QString arquivo = temporaria.filePath(QStringLiteral("arquivo"));
    GravaBytes(arquivo, "não é uma pasta");
    const QByteArray anterior = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(arquivo + QStringLiteral("/share")));
    // The guard restores the variable when the test ends, even through a failed QVERIFY, so later
    // tests use the usual folder.
    const auto restaura = qScopeGuard([&] { qputenv("XDG_DATA_HOME", anterior); });
    // This confirms that the settings folder really comes from XDG_DATA_HOME before the test
    // relies on it.
    QVERIFY(QDir::fromNativeSeparators(PastaDeConfiguracao()).startsWith(arquivo + QStringLiteral("/share/")));

    QVERIFY(!CriaPastaDeConfiguracao());
    // Opening still succeeds and gives the defaults, so start-up needs no settings folder.
    const TArquivoIni ini = AbreConfiguracoes();
    QCOMPARE(LeTodas(ini), LeTodas(TArquivoIni()));

    TConfiguracoes c = LeTodas(ini);
    c.Principal.Width = 1024;
    QVERIFY(!SalvaConfiguracoes(c));
    // The blocking file is unchanged, and nothing else appeared in the temporary folder.
    QCOMPARE(LeBytes(arquivo), QByteArray("não é uma pasta"));
    QCOMPARE(Conteudo(temporaria.path()), QStringList{QStringLiteral("arquivo")});
}

void TstSettings::salvaConfiguracoes_falhaMantemArquivo()
{
    // A save that fails half-way (here the write hits a file-size limit, as on a full disk) must
    // leave the previous settings whole rather than a file cut short or half updated.
    const QByteArray estacao = LeBytes(FixtureEstacao());
    PreparaArquivoDeConfiguracao(estacao);
    TConfiguracoes c = LeTodas(AbreConfiguracoes(), 2);
    c.Principal.Width = 640;
    c.Calibracao.TextoSaida = QStringLiteral("novo");

    bool salvou = true;
    {
        // Half the fixture's size lets the save start but not finish. The inner block lifts the
        // limit again before the file is read and saved once more.
        TLimiteDeGravacao limite(static_cast<rlim_t>(estacao.size() / 2));
        salvou = SalvaConfiguracoes(c);
    }
    QVERIFY(!salvou);
    // The old file is byte-identical and no temporary entry remains, so the failed save neither
    // cut the file short nor replaced it.
    QCOMPARE(LeBytes(ArquivoDeConfiguracao()), estacao);
    QCOMPARE(Conteudo(PastaDeConfiguracao()), QStringList{QStringLiteral("VX520.ini")});

    QVERIFY(SalvaConfiguracoes(c));   // with room again, the same save goes through
    // Reading from disk shows that the second save really stored the new width.
    QCOMPARE(LeConfigPrincipal(TArquivoIni(ArquivoDeConfiguracao()), Tela1366).Width, 640);
}

VX520_TEST_MAIN(TstSettings)
