/*
 * Tests writing and reading calibration files. GravaArquivoCalibracao writes window values, extras
 * and a reference speed to an INI file. LeArquivoCalibracao, from a path, and LeCalibracao, from
 * an already parsed TArquivoIni, fill window values, extras, balancing state and correction radii,
 * and return a TLeituraCalibracao with labels, speed limits and error text. The cases cover
 * byte-identical round trips, defaults for absent sections, multi-line notes, refused reference
 * speeds and a windows-1252 station file. Most cases run under a TFormatoLocalTemporario holding
 * the pt-BR format, so comma decimals are what is read and written.
 */
#include "ApoioCalibracao.h"
#include "ArquivoCalibracao.h"
#include "ArquivoIni.h"
#include "Localidade.h"
#include "TesteBase.h"

#include <QFile>
#include <QTemporaryDir>

// QtTest runs each private slot as one test case, and a slot ending in _data supplies the rows of
// the slot with the same name. Q_OBJECT needs the tst_Arquivo.moc include at the end of the file.
class TstArquivo : public TTesteBase
{
    Q_OBJECT

private slots:
    void idaEVoltaCompleta();
    void observacaoEmVariasLinhas();
    void semBalanceamento();
    void mancal1Zero();
    void umPlanoNoMancal2IdaEVolta();
    void referenciaNaoNumericaEFaixas();
    // Runs before referenciaQueAEstacaoNaoTem, which then runs once per row added here.
    void referenciaQueAEstacaoNaoTem_data();
    void referenciaQueAEstacaoNaoTem();
    void arquivoDeEstacaoWindows();
};

namespace {

// Every text field of the window, for comparing two sets of values.
QStringList Textos(const TValoresCalibracao& v)
{
    // Campo(nome) is dereferenced without a check, so every name from NomesDosCampos must be one
    // Campo knows. Entries are "name=value" strings, so a failing QCOMPARE shows which field
    // differs.
    QStringList t;
    for (const QString& nome : TValoresCalibracao::NomesDosCampos())
        t << nome + u'=' + *v.Campo(nome);
    t << v.lbledtCliente << v.lbledtPeca << v.lbledtOperador << v.mmObs << v.FiguraRotor;
    // Eight matches the loop in idaEVoltaCompleta that fills every extra field.
    for (std::size_t i = 0; i < 8; ++i)
        t << v.CamposExtrasTexto[i] << v.CamposExtrasTitulo[i];
    return t;
}

QByteArray Bytes(const QString& arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened yields an empty array, so the byte comparisons rely on the
    // writes having succeeded, which the tests verify first.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstArquivo::idaEVoltaCompleta()
{
    // The comma values below, such as "1750,5", are parsed and written under the pt-BR format this
    // object holds for the test.
    TFormatoLocalTemporario formato(FormatoPtBR());
    QTemporaryDir pasta;
    // The space in the name is kept: pnFilePath is later expected as "rotor 7", the name without
    // its .CalBal suffix.
    const QString arquivo = pasta.filePath(QStringLiteral("rotor 7.CalBal"));

    TValoresCalibracao v = CalibracaoCompleta();
    // Third choice, matched after reading by RadioButtonGmm true and the other two false.
    v.SelecionaQualidade(false, false, true);
    v.CheckBoxmg = true;
    v.ComboBoxISO = QStringLiteral("2,5");
    v.NumIOGramas1 = QStringLiteral("1500");
    v.NumIOGramas2 = QStringLiteral("1750,5");
    v.NumIOPesoPadrao = QStringLiteral("2,5");
    v.NumIOA1RI = QStringLiteral("0,12");
    v.NumIOF2RI = QStringLiteral("271");
    v.NumIOPesoM1 = QStringLiteral("2500");
    v.NumIOAnguloM2 = QStringLiteral("-45");
    v.NumIODiv2 = QStringLiteral("12");
    v.lbledtCliente = QStringLiteral("Metalúrgica São José");
    v.lbledtPeca = QStringLiteral("Rotor 7");
    v.lbledtOperador = QStringLiteral("João");
    v.mmObs = QStringLiteral("Trocar rolamento");
    // An empty image file is created so reading finds it: FiguraEncontrada is true and
    // LabelNomeFigura drops only the last suffix, giving "rotor.v2".
    v.FiguraRotor = pasta.filePath(QStringLiteral("rotor.v2.png"));
    QFile figura(v.FiguraRotor);
    QVERIFY(figura.open(QIODevice::WriteOnly));
    figura.close();
    for (std::size_t i = 0; i < 8; ++i) {
        v.CamposExtrasTexto[i] = QStringLiteral("texto %1").arg(i + 1);
        v.CamposExtrasTitulo[i] = QStringLiteral("título %1").arg(i + 1);
    }
    // IndiceMedias 7 and UsarResidualInicial true, both expected back after reading.
    TExtrasCalibracao extras{7, true};
    QString erro;
    QVERIFY2(GravaArquivoCalibracao(arquivo, v, extras, 1502.0f, erro), qPrintable(erro));
    // No report name is set, so no Relatorio section is written.
    QVERIFY(!TArquivoIni(arquivo).SectionExists(QStringLiteral("Relatorio")));

    // Read into a window left in one plane: the file's choices come back.
    TValoresCalibracao lido;
    // The reading window starts in one plane on bearing 2, so the later checks for two planes and
    // bearing 1 prove the file's choices overwrite the window's.
    lido.RadioButtonDoisPlanos = false;
    lido.RadioButtonUmPlano = true;
    lido.SelecionaMancal(2);
    TExtrasCalibracao extrasLidos;
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    // Reading into fresh extras, state and radii shows that all of them come from the file.
    const TLeituraCalibracao leitura = LeArquivoCalibracao(arquivo, lido, extrasLidos, estado, raios);
    QCOMPARE(Textos(lido), Textos(v));
    QCOMPARE(lido.RadioButtonIso, false);
    QCOMPARE(lido.RadioButtonGramas, false);
    QCOMPARE(lido.RadioButtonGmm, true);
    QCOMPARE(lido.CheckBoxmg, true);
    QCOMPARE(lido.LabelGramaMP1, QStringLiteral("Peso (mg)"));    // the unit switch ran
    QCOMPARE(lido.RadioButtonDoisPlanos, true);
    QCOMPARE(lido.RadioButtonUmPlano, false);
    QCOMPARE(lido.RadioButtonMancal1, true);
    QCOMPARE(lido.RadioButtonMancal2, false);
    QCOMPARE(extrasLidos.IndiceMedias, 7);
    QCOMPARE(extrasLidos.UsarResidualInicial, true);
    QCOMPARE(estado.RotacaoReferencia, 1502.0f);
    QCOMPARE(leitura.LabelRPMRef, QStringLiteral("1502 RPM"));
    QVERIFY(leitura.Limites);
    QVERIFY(leitura.FiguraEncontrada);
    QCOMPARE(leitura.LabelNomeFigura, QStringLiteral("rotor.v2"));
    QCOMPARE(leitura.pnFilePath, QStringLiteral("rotor 7"));
    QVERIFY(leitura.DivisoesAlteradas);
    QCOMPARE(raios.RaioC2, 100.0f);                                  // the radius fields' suggestion ran

    // Writing what was read gives the same bytes.
    const QString copia = pasta.filePath(QStringLiteral("copia.CalBal"));
    // Rewriting from what was read, with the read extras and speed, must give identical bytes:
    // nothing is lost in reading and the writer is deterministic.
    QVERIFY(GravaArquivoCalibracao(copia, lido, extrasLidos, estado.RotacaoReferencia, erro));
    QCOMPARE(Bytes(copia), Bytes(arquivo));
}

void TstArquivo::observacaoEmVariasLinhas()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("obs.CalBal"));
    TValoresCalibracao v = CalibracaoCompleta();
    // Leading and trailing spaces, CR LF, a bare LF, a backslash and a tab all in one note.
    v.mmObs = QStringLiteral("  Linha 1\r\nLinha 2 com \\ barra\n\tfim  ");
    QString erro;
    // Default extras and a reference speed of 0.
    QVERIFY(GravaArquivoCalibracao(arquivo, v, {}, 0, erro));
    TArquivoIni ini(arquivo);
    // The Obs key holds a one-line form: each line break becomes one space and the outer spaces
    // are trimmed, but the backslash and tab stay. For example "  Linha 1\r\nLinha 2…\n\tfim  "
    // becomes "Linha 1 Linha 2… \tfim".
    QCOMPARE(ini.ReadString(QStringLiteral("Cliente"), QStringLiteral("Obs"), {}),
             QStringLiteral("Linha 1 Linha 2 com \\ barra \tfim"));

    TValoresCalibracao lido;
    TExtrasCalibracao extras;
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    LeArquivoCalibracao(arquivo, lido, extras, estado, raios);
    // The exact text, breaks and spaces included, comes back from the separate copy that the
    // ObsLinhas check below refers to.
    QCOMPARE(lido.mmObs, v.mmObs);

    // The note edited on a Windows station wins over the stale exact copy.
    ini.WriteString(QStringLiteral("Cliente"), QStringLiteral("Obs"), QStringLiteral("Nova nota"));
    QVERIFY(ini.Salva());
    LeArquivoCalibracao(arquivo, lido, extras, estado, raios);
    QCOMPARE(lido.mmObs, QStringLiteral("Nova nota"));

    // A one-line note drops the exact copy again.
    v.mmObs = QStringLiteral("Uma linha");
    QVERIFY(GravaArquivoCalibracao(arquivo, v, {}, 0, erro));
    // Writing a note without line breaks removes the ObsLinhas key.
    QVERIFY(!TArquivoIni(arquivo).ValueExists(QStringLiteral("Cliente"), QStringLiteral("ObsLinhas")));
}

void TstArquivo::semBalanceamento()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    // Parsed from memory with no Balanceamento section. The report name holds a windows-1252 byte
    // that must come back as the character expected below.
    const TArquivoIni ini = TArquivoIni::DeBytes("[Qualidade]\r\nIso=1\r\nPesoRotor=10\r\n[Relatorio]\r\nNome=C:\\Modelos\\Padr\xe3o.fr3\r\n");
    TValoresCalibracao v = CalibracaoCompleta();
    v.RadioButtonDoisPlanos = false;
    v.RadioButtonUmPlano = true;
    v.SelecionaMancal(2);
    // Non-default extras and speed, so the checks below show that reading resets them.
    TExtrasCalibracao extras{9, true};
    TEstadoBalanceamento estado;
    estado.RotacaoReferencia = 900;
    TRaiosCorrecao raios;
    const TLeituraCalibracao leitura = LeCalibracao(ini, v, extras, estado, raios);
    // Without a Balanceamento section the reading gives two planes, bearing 1, IndiceMedias 1, no
    // initial residual and a reference speed of 0.
    QVERIFY(v.RadioButtonDoisPlanos);
    QVERIFY(!v.RadioButtonUmPlano);
    QVERIFY(v.RadioButtonMancal1);
    QVERIFY(!v.RadioButtonMancal2);
    QCOMPARE(extras.IndiceMedias, 1);
    QCOMPARE(extras.UsarResidualInicial, false);
    QCOMPARE(estado.RotacaoReferencia, 0.0f);
    // A zero reference yields no limits.
    QVERIFY(!leitura.Limites);                    // the speed bars keep their range
    // Fields absent from the file are reset rather than kept from CalibracaoCompleta: some to "0",
    // the ISO grade to "6,3" and the trial fields and extra titles to empty.
    QCOMPARE(v.NumIOPesoPadrao, QStringLiteral("0"));
    QCOMPARE(v.ComboBoxISO, QStringLiteral("6,3"));
    QCOMPARE(v.NumIOA1RI, QStringLiteral("0"));
    QCOMPARE(v.NumIOA1SM, QString());
    QCOMPARE(v.CamposExtrasTitulo[0], QString());
    QCOMPARE(leitura.LabelNomeFigura, QStringLiteral("Figura não encontrada!"));
    QCOMPARE(leitura.RelatorioNome, QStringLiteral("C:\\Modelos\\Padrão.fr3"));
}

void TstArquivo::mancal1Zero()
{
    // One plane with Mancal1=0, and Iso=0 with no other quality key.
    const TArquivoIni ini = TArquivoIni::DeBytes("[Balanceamento]\r\nPlanos=0\r\nMancal1=0\r\n[Qualidade]\r\nIso=0\r\n");
    TValoresCalibracao v;
    TExtrasCalibracao extras;
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    LeCalibracao(ini, v, extras, estado, raios);
    QVERIFY(v.RadioButtonUmPlano);
    // The file keeps only "Mancal1": without bearing 1 the calibration is bearing 2's.
    QVERIFY(!v.RadioButtonMancal1);
    QVERIFY(v.RadioButtonMancal2);
    // With Iso=0 and no Gramas or Gmm key, no quality choice stays selected.
    QVERIFY(!v.RadioButtonIso && !v.RadioButtonGramas && !v.RadioButtonGmm);
}

void TstArquivo::umPlanoNoMancal2IdaEVolta()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("mancal2.CalBal"));
    TValoresCalibracao v = CalibracaoCompleta();
    v.RadioButtonDoisPlanos = false;
    v.RadioButtonUmPlano = true;
    v.SelecionaMancal(2);
    // Bearing 1's own fields are not part of a bearing-2 calibration.
    for (const char* campo : {"NumIOA1SM", "NumIOF1SM", "NumIOA1M1", "NumIOF1M1", "NumIOPesoM1", "NumIORaioM1"})
        v.Campo(QString::fromLatin1(campo))->clear();
    QString erro;
    // Must be stored as Mancal1=0, the only bearing key the file keeps.
    QVERIFY2(GravaArquivoCalibracao(arquivo, v, {}, 1500, erro), qPrintable(erro));
    QCOMPARE(TArquivoIni(arquivo).ReadString(QStringLiteral("Balanceamento"), QStringLiteral("Mancal1"), {}),
             QStringLiteral("0"));

    TValoresCalibracao lido;   // a fresh window: two planes, bearing 1
    TExtrasCalibracao extras;
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    LeArquivoCalibracao(arquivo, lido, extras, estado, raios);
    QVERIFY(lido.RadioButtonUmPlano);
    QVERIFY(!lido.RadioButtonMancal1);
    QVERIFY(lido.RadioButtonMancal2);
    // Every later stage must agree on bearing 2: plane mode, planes in use, the calibration data
    // and the completeness check, which returns no missing item.
    QCOMPARE(ModoPlanos(lido), TModoPlanos::Mancal2);
    QVERIFY(!lido.PlanoEmUso(1));
    QVERIFY(lido.PlanoEmUso(2));
    QCOMPARE(DadosDaCalibracao(lido).Mancal, 2);
    const auto falta = ConfereDadosPlanos(lido, TUnidadeResultado::Gramas);
    QVERIFY2(!falta, qPrintable(falta ? falta->Mensagem : QString()));

    // What "Finalizar" computes: bearing 2's effect and correction; bearing 1 untouched.
    const TCalculoFim fim = CalculaFim(lido, estado, raios);
    QVERIFY(!fim.Degenerada);
    QCOMPARE(fim.Solucao.Status, TStatusSolucao::Ok);
    QVERIFY(estado.Valores.Gramas.Final[2] > 0);
    QVERIFY(estado.Valores.ISOG.Inicial[2] > 0);
    QCOMPARE(estado.Valores.Gramas.Final[1], 0.0f);
    QCOMPARE(estado.Valores.ISOG.Inicial[1], 0.0f);
}

void TstArquivo::referenciaNaoNumericaEFaixas()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TValoresCalibracao v;
    TExtrasCalibracao extras;
    TEstadoBalanceamento estado;
    estado.RotacaoReferencia = 1000;
    TRaiosCorrecao raios;
    TLeituraCalibracao leitura =
        LeCalibracao(TArquivoIni::DeBytes("[Balanceamento]\r\nRPMRef=1500.5\r\n"), v, extras, estado, raios);
    QCOMPARE(estado.RotacaoReferencia, 1000.0f);
    QCOMPARE(leitura.LabelRPMRef, QStringLiteral("1000 RPM"));
    QCOMPARE(leitura.Limites->Minimo, 750);
    QCOMPARE(leitura.Limites->Maximo, 1250);
    // 1502 × 0.25 = 375.5, which rounds to the even 376, giving a maximum of 1502 + 376 = 1878 and
    // a minimum of 1126.
    leitura = LeCalibracao(TArquivoIni::DeBytes("[Balanceamento]\r\nRPMRef=1502\r\n"), v, extras, estado, raios);
    QCOMPARE(estado.RotacaoReferencia, 1502.0f);
    QCOMPARE(leitura.Limites->Minimo, 1126);      // 1126.5 rounds to even
    QCOMPARE(leitura.Limites->Maximo, 1502 + 376);
}

void TstArquivo::referenciaQueAEstacaoNaoTem_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("texto");
    // An empty content means the reproducer file is read from disk instead; its stored reference
    // is 4444444444.
    QTest::newRow("reprodutor") << QByteArray() << "4444444444";
    // Negative, far too large and one past the station's top speed: each is refused with its own
    // text quoted in the message.
    QTest::newRow("negativa") << QByteArray("[Balanceamento]\r\nRPMRef=-1500\r\n") << "-1500";
    QTest::newRow("1e300") << QByteArray("[Balanceamento]\r\nRPMRef=1e300\r\n") << "1e300";
    QTest::newRow("acima de 1 milhão") << QByteArray("[Balanceamento]\r\nRPMRef=1000001\r\n") << "1000001";
}

void TstArquivo::referenciaQueAEstacaoNaoTem()
{
    // A reference no station can have is refused before it becomes the speed bars' limits: the
    // reference keeps its value and the operator is told why.
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, texto);
    TFormatoLocalTemporario formato(FormatoPtBR());
    TValoresCalibracao v;
    TExtrasCalibracao extras;
    TEstadoBalanceamento estado;
    estado.RotacaoReferencia = 1000;
    TRaiosCorrecao raios;
    // Either the reproducer file, through the path-based reader, or the row's bytes, parsed in
    // memory.
    const TLeituraCalibracao leitura =
        conteudo.isEmpty()
            ? LeArquivoCalibracao(TesteBase::Fixture(QStringLiteral("calibration/reproducers/calbal-rpmref-huge.CalBal")),
                                  v, extras, estado, raios)
            : LeCalibracao(TArquivoIni::DeBytes(conteudo), v, extras, estado, raios);
    QCOMPARE(estado.RotacaoReferencia, 1000.0f);
    QCOMPARE(leitura.LabelRPMRef, QStringLiteral("1000 RPM"));
    QCOMPARE(leitura.ErroRotacaoReferencia,
             QStringLiteral("Rotação de referência inválida no arquivo: %1 RPM (a estação vai de 0 a 1000000 RPM)").arg(texto));
    // The limits still follow the kept 1000 reference, as in referenciaNaoNumericaEFaixas.
    QCOMPARE(leitura.Limites->Minimo, 750);
    QCOMPARE(leitura.Limites->Maximo, 1250);

    // The highest speed a station has is taken.
    const TLeituraCalibracao maxima =
        LeCalibracao(TArquivoIni::DeBytes("[Balanceamento]\r\nRPMRef=1000000\r\n"), v, extras, estado, raios);
    QVERIFY(maxima.ErroRotacaoReferencia.isEmpty());
    QCOMPARE(estado.RotacaoReferencia, 1.0e6f);
}

void TstArquivo::arquivoDeEstacaoWindows()
{
    // A file as a Windows station writes it: windows-1252, CR LF, the station's key order.
    TFormatoLocalTemporario formato(FormatoPtBR());
    const QString fixture = TesteBase::Fixture(QStringLiteral("calibration/estacao-windows.CalBal"));
    TValoresCalibracao v;
    TExtrasCalibracao extras;
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    // No window values are set beforehand, so everything checked comes from the fixture.
    const TLeituraCalibracao leitura = LeArquivoCalibracao(fixture, v, extras, estado, raios);
    QCOMPARE(v.lbledtCliente, QStringLiteral("Metalúrgica São José"));
    QCOMPARE(v.lbledtPeca, QStringLiteral("Rotor 7"));
    QCOMPARE(v.mmObs, QStringLiteral("Rebalancear após troca do mancal"));
    QCOMPARE(v.NumIOPesoRotor, QStringLiteral("12,5"));
    QCOMPARE(v.NumIOF2SM, QStringLiteral("312"));
    QCOMPARE(v.CamposExtrasTitulo[0], QStringLiteral("Ordem de serviço"));
    QCOMPARE(extras.IndiceMedias, 3);
    QCOMPARE(estado.RotacaoReferencia, 1500.0f);
    QCOMPARE(leitura.pnFilePath, QStringLiteral("estacao-windows"));
    QCOMPARE(leitura.LabelNomeFigura, QStringLiteral("Figura não encontrada!"));
    // The figure path is kept as stored even though no such file exists here.
    QCOMPARE(v.FiguraRotor, QStringLiteral("C:\\Fotos\\rotor.jpg"));

    // Written again from what was read, into a new file: the same bytes.
    QTemporaryDir pasta;
    const QString copia = pasta.filePath(QStringLiteral("copia.CalBal"));
    QString erro;
    QVERIFY(GravaArquivoCalibracao(copia, v, extras, estado.RotacaoReferencia, erro));
    // The encoding, CR LF line ends and the station's key order must all be reproduced, not just
    // the values.
    QCOMPARE(Bytes(copia), Bytes(fixture));
}

VX520_TEST_MAIN(TstArquivo)
#include "tst_Arquivo.moc"
