/*
 * Tests the output message builder and the command reader of the auxiliary output port.
 * MontaMensagemSaida fills a text template from TDadosSaida using the active number format and
 * returns the text as windows-1252 bytes. TComandosSaida collects chunks into BufferComando and
 * calls AoBalance or AoResultado for each complete command.
 */
#include "tst_link.h"

#include "Localidade.h"
#include "SaidaAuxiliar.h"

namespace {

TDadosSaida Dados(bool miligramas)
{
    // Final[1] and Final[2] feed the variables ending in 1 and 2, such as %GMM1 and %GMM2.
    TDadosSaida d;
    d.Rotacao = 980.4;
    d.Valores.gmm.Final[1] = 12.5f;
    d.Valores.gmm.Final[2] = 3.0f;
    d.Valores.ISOG.Final[1] = 6.3f;
    d.Valores.ISOG.Final[2] = 0.004f;
    d.Valores.Gramas.Final[1] = miligramas ? 1234.5f : 1.2345f;
    d.Valores.Gramas.Final[2] = miligramas ? 250.6f : 0.0f;
    d.MiliGramas = miligramas;
    return d;
}

} // namespace

void TstLink::montaMensagem_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<bool>("miligramas");
    QTest::addColumn<QByteArray>("mensagem");

    const QString pt = QStringLiteral("pt");
    // %ROT prints 980.4 as five zero-padded digits, 00980, and %GMM prints two decimals with the
    // local separator; a backslash followed by n or r becomes LF or CR.
    QTest::newRow("exemplo da janela") << pt << QStringLiteral("ATT %ROT \\n\\r %GMM1 %GMM2 \\n\\r") << false
                                       << QByteArray("ATT 00980 \n\r 12,50 3,00 \n\r");
    QTest::newRow("exemplo em ingles") << QStringLiteral("en") << QStringLiteral("ATT %ROT \\n\\r %GMM1 %GMM2 \\n\\r")
                                       << false << QByteArray("ATT 00980 \n\r 12.50 3.00 \n\r");
    // Variable names and escapes match in any case, and %iso2 prints 0.004 as 0,004.
    QTest::newRow("minusculas") << pt << QStringLiteral("%rot;%gmm1;%Iso1;%iso2\\N\\R") << false
                                << QByteArray("00980;12,50;6,30;0,004\n\r");
    // 1.2345 is rounded to 1.23 and printed as 01230 in five digits, while 0.0 gives 00000.
    QTest::newRow("gramas arredondadas a dois decimais") << pt << QStringLiteral("%GRS1|%GRS2") << false
                                                          << QByteArray("01230|00000");
    // In milligrams 1234.5 rounds to 01235 and 250.6 to 00251.
    QTest::newRow("miligramas") << pt << QStringLiteral("%GRS1|%grs2") << true << QByteArray("01235|00251");
    // A % that does not start a known variable is dropped and what follows is kept, so %X gives X
    // and %%ROT gives 00980.
    QTest::newRow("por cento com outra letra") << pt << QStringLiteral("%X%%ROTA") << false
                                               << QByteArray("X00980A");
    // A backslash before any other character, including another backslash, is dropped together
    // with that character, and so is a trailing backslash.
    QTest::newRow("barra com outra letra") << pt << QStringLiteral("a\\tb\\\\c\\") << false << QByteArray("abc");
    // An unknown plan drops only that variable, and the text around it stays.
    QTest::newRow("plano desconhecido da so ele") << pt << QStringLiteral("[%GMM3][%ISOx][%GRS1]") << false
                                                  << QByteArray("[][][01230]");
    QTest::newRow("variavel sem plano no fim") << pt << QStringLiteral("R%ROT %GMM") << false
                                               << QByteArray("R00980 ");
    QTest::newRow("vazio") << pt << QString() << false << QByteArray();
    // Text is encoded one byte per character, so ç and ã each become a single byte.
    QTest::newRow("texto em latin-1") << pt << QStringLiteral("Rotação %ROT") << false
                                      << QByteArray("Rota\xe7\xe3o 00980");
    QTest::newRow("texto em windows-1252")
        << pt << QStringLiteral("€ \u201C%ROT\u201D \u2013 \u2122") << false << QByteArray("\x80 \x93" "00980\x94 \x96 \x99");
    // Characters the output code page lacks become ?.
    QTest::newRow("fora do codigo vira ?") << pt << QStringLiteral("\u0394%ROT") << false << QByteArray("?00980");
}

void TstLink::montaMensagem()
{
    QFETCH(QString, formato);
    QFETCH(QString, modelo);
    QFETCH(bool, miligramas);
    QFETCH(QByteArray, mensagem);
    TFormatoLocalTemporario local(formato == u"pt" ? FormatoPtBR() : FormatoEnUS());
    QCOMPARE(MontaMensagemSaida(modelo, Dados(miligramas)), mensagem);
}

void TstLink::montaMensagem_modeloLongoFalha()
{
    // TamanhoMaximoModelo plain characters pass through at the same length; one more character
    // throws EMensagemSaida.
    const QString limite(TamanhoMaximoModelo, u'a');
    QCOMPARE(MontaMensagemSaida(limite, Dados(false)).size(), TamanhoMaximoModelo);
    QVERIFY_THROWS_EXCEPTION(EMensagemSaida, MontaMensagemSaida(limite + u'a', Dados(false)));
}

void TstLink::comandosSaida_data()
{
    QTest::addColumn<QList<QByteArray>>("trechos");
    QTest::addColumn<QStringList>("comandos");
    QTest::addColumn<QString>("resto");

    using T = QList<QByteArray>;
    // Commands match in any case: BALANCE calls AoBalance, recorded as B, and RESULTADO calls
    // AoResultado, recorded as R.
    QTest::newRow("balance em minusculas") << T{"balance\r"} << QStringList{"B"} << QString();
    QTest::newRow("resultado CR") << T{"RESULTADO\rRESULTADO\r"} << QStringList{"R", "R"} << QString();
    QTest::newRow("resultado CR LF duas vezes")
        << T{"RESULTADO\r\nRESULTADO\r\n"} << QStringList{"R", "R"} << QString();
    // A command cut across chunks still matches, and an LF that opens the next chunk is skipped.
    QTest::newRow("partido e com LF no trecho seguinte")
        << T{"BALA", "NCE\r", "\nResultado", "s\r"} << QStringList{"B", "R"} << QString();
    QTest::newRow("lixo antes do comando") << T{"xBALANCE\rBALANCE extra\r"} << QStringList{"B"} << QString();
    QTest::newRow("sem CR espera") << T{"BALANCE"} << QStringList{} << QStringLiteral("BALANCE");
    // An LF inside a command spoils the line, which is then discarded rather than kept.
    QTest::newRow("LF no meio fica") << T{"BAL\nANCE\r"} << QStringList{} << QString();
}

void TstLink::comandosSaida()
{
    QFETCH(QList<QByteArray>, trechos);
    QFETCH(QStringList, comandos);
    QFETCH(QString, resto);

    TEstadoLink estado;
    TComandosSaida saida(estado);
    QStringList recebidos;
    saida.AoBalance = [&] { recebidos << QStringLiteral("B"); };
    saida.AoResultado = [&] {
        recebidos << QStringLiteral("R");
        throw std::runtime_error("port closed"); // a failed reply must not stop the next command
    };
    for (const QByteArray& trecho : trechos)
        saida.Recebe(trecho);
    QCOMPARE(recebidos, comandos);
    // Only the text after the last CR stays in BufferComando.
    QCOMPARE(estado.BufferComando, resto);
}
