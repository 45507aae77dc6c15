/*
 * Checks the numeric-text parsing and formatting functions and the TNumIO entry field built on
 * them. Table-driven tests feed text or numbers to ParseText, ScanFloat, ValorDoTexto and
 * TextoDoValor and compare the validity, stop position, value or text they return. The TNumIO
 * tests drive a field through setText, key clicks and its range, format and separator setters,
 * then check which text it keeps, where the cursor ends up, what bounds it holds and when OnChange
 * and OnKeyPress fire. Configura prepares fields the way numio_ordemDosLimites shows is needed:
 * high bound first, then low.
 */
#include "tst_widgets.h"

#include "NumIO.h"

#include <QSignalSpy>

namespace {

// A field as the windows make it: both separators, no beep, the bounds set high first.
void Configura(TNumIO& campo, double baixo, double alto, TInFormat formato = itDynamic)
{
    campo.SetDecPlaceSep(dsBoth);
    campo.SetInputFormat(formato);
    // Setting the high bound first lets the low bound take its value. On a fresh field,
    // SetRangeLow(1) before SetRangeHigh(360) leaves the low bound at 0, as numio_ordemDosLimites
    // checks.
    campo.SetRangeHigh(alto);
    campo.SetRangeLow(baixo);
}

} // namespace

// Each row holds a text, a format, a separator mode, the expected validity and the expected value,
// and invalid rows expect 0. Partial input such as a lone sign, "1e" or "$" counts as valid with
// the digits read so far, so a field can hold text while it is being typed. Magnitudes beyond the
// limit saturate at ±1.7e308 instead of failing, and magnitudes too small become 0.
void TstWidgets::parseText_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("formato");
    QTest::addColumn<int>("separador");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<double>("valor");

    // The enums go into int columns, and parseText casts them back to TInFormat and TDecPSep.
    auto linha = [](const char* nome, const char* texto, TInFormat f, TDecPSep s, bool v, double x) {
        QTest::newRow(nome) << QString::fromUtf8(texto) << int(f) << int(s) << v << x;
    };
    linha("virgula", "12,5", itDynamic, dsBoth, true, 12.5);
    linha("ponto", "12.5", itDynamic, dsBoth, true, 12.5);
    linha("expoente", "1.5e3", itDynamic, dsBoth, true, 1500);
    linha("expoente maiusculo com sinal", "1E+05", itDynamic, dsBoth, true, 1e5);
    // An exponent still being typed is accepted, and its value is the mantissa alone: "2e-" gives
    // 2.
    linha("expoente sendo digitado", "1e", itDynamic, dsBoth, true, 1);
    linha("sinal do expoente sendo digitado", "2e-", itDynamic, dsBoth, true, 2);
    linha("e sozinho", "e", itDynamic, dsBoth, true, 0);
    linha("segundo e", "1e5e", itDynamic, dsBoth, false, 0);
    // Leading zeros in the exponent are skipped, however many digits they add.
    linha("zeros no expoente", "1e000000000000005", itDynamic, dsBoth, true, 1e5);
    linha("menos", "-", itDynamic, dsBoth, true, 0);
    linha("mais", "+", itDynamic, dsBoth, true, 0);
    linha("ponto sozinho", ".", itDynamic, dsBoth, true, 0);
    linha("menos ponto", "-.", itDynamic, dsBoth, true, 0);
    linha("ponto final", "7.", itDynamic, dsBoth, true, 7);
    linha("vazio", "", itDynamic, dsBoth, true, 0);
    linha("dois pontos", "1.2.3", itDynamic, dsBoth, false, 0);
    linha("duas virgulas", "1,2,3", itDynamic, dsBoth, false, 0);
    linha("sinal duplo", "--1", itDynamic, dsBoth, false, 0);
    linha("sinal no fim", "1-", itDynamic, dsBoth, false, 0);
    linha("letra", "12a", itDynamic, dsBoth, false, 0);
    // In the dynamic format the prefixes $, % and & select hexadecimal, binary and octal, and a
    // digit outside the base makes the text invalid.
    linha("hexa", "$ff", itDynamic, dsBoth, true, 255);
    linha("binario", "%101", itDynamic, dsBoth, true, 5);
    linha("octal", "&17", itDynamic, dsBoth, true, 15);
    linha("binario invalido", "%102", itDynamic, dsBoth, false, 0);
    linha("octal invalido", "&8", itDynamic, dsBoth, false, 0);
    linha("cifrao sozinho", "$", itDynamic, dsBoth, true, 0);
    linha("porcento sozinho", "%", itDynamic, dsBoth, true, 0);
    linha("e comercial sozinho", "&", itDynamic, dsBoth, true, 0);
    // Leading spaces are skipped, but a space after or between digits makes the text invalid.
    linha("espacos a esquerda", "  7", itDynamic, dsBoth, true, 7);
    linha("espaco a direita", "7 ", itDynamic, dsBoth, false, 0);
    linha("espaco no meio", "1 2", itDynamic, dsBoth, false, 0);
    // Exponents far outside the double range clamp to ±1.7e308, the same magnitude as LimiteNumIO,
    // instead of making the text invalid.
    linha("grande demais", "1e5000", itDynamic, dsBoth, true, 1.7e308);
    linha("negativo grande demais", "-1e9999", itDynamic, dsBoth, true, -1.7e308);
    linha("pequeno demais", "1e-5000", itDynamic, dsBoth, true, 0);
    linha("mantissa longa estoura", "99999999999999999999e4200", itDynamic, dsBoth, true, 1.7e308);
    // 1.75e308 is still a finite double, yet it lies above 1.7e308, so it is clamped as well.
    linha("acima do limite", "1.75e308", itDynamic, dsBoth, true, 1.7e308);
    // itFloat refuses exponents, and itInt (row "inteiro com ponto") refuses a decimal separator.
    linha("float sem expoente", "1e5", itFloat, dsBoth, false, 0);
    linha("float", "-1.5", itFloat, dsBoth, true, -1.5);
    // dsDot and dsComma each accept only their own separator, while dsBoth accepts either.
    linha("so ponto recusa virgula", "12,5", itExp, dsDot, false, 0);
    linha("so virgula recusa ponto", "12.5", itExp, dsComma, false, 0);
    linha("so virgula", "12,5", itExp, dsComma, true, 12.5);
    linha("inteiro", "-42", itInt, dsBoth, true, -42);
    linha("inteiro com ponto", "4.2", itInt, dsBoth, false, 0);
    linha("inteiro so sinal", "+", itInt, dsBoth, true, 0);
    // itHex reads digits with or without a single $ prefix, in either case, up to the 32-bit
    // maximum; a second prefix makes the text invalid.
    linha("hexa sem prefixo", "Ff", itHex, dsBoth, true, 255);
    linha("hexa 32 bits", "$FFFFFFFF", itHex, dsBoth, true, 4294967295.0);
    linha("hexa dois prefixos", "$$1", itHex, dsBoth, false, 0);
    linha("octal sem prefixo", "777", itOct, dsBoth, true, 511);
    // itBin refuses the $ prefix that belongs to hexadecimal.
    linha("binario com prefixo errado", "$1", itBin, dsBoth, false, 0);
}

void TstWidgets::parseText()
{
    QFETCH(QString, texto);
    QFETCH(int, formato);
    QFETCH(int, separador);
    QFETCH(bool, valido);
    QFETCH(double, valor);
    const TResultadoTexto r = ParseText(texto, TInFormat(formato), TDecPSep(separador));
    QCOMPARE(r.Valido, valido);
    QCOMPARE(r.Valor, valor);
}

// ScanFloat reports the index of the first character it did not consume, together with the value
// read up to there. "1e+x" stops at the 'x' (index 3) with value 0, because the exponent is
// broken. "2e1." stops at the dot after the exponent with value 20. Leading spaces are consumed,
// so "  5" stops at 3.
void TstWidgets::scanFloat_paraNoCaractereQueEncerra_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<double>("valor");
    QTest::newRow("texto inteiro") << QStringLiteral("12.5") << 4 << 12.5;
    QTest::newRow("para na letra") << QStringLiteral("12.5x") << 4 << 12.5;
    QTest::newRow("para no espaco") << QStringLiteral("3 4") << 1 << 3.0;
    QTest::newRow("erro no expoente") << QStringLiteral("1e+x") << 3 << 0.0;
    QTest::newRow("expoente seguido de ponto") << QStringLiteral("2e1.") << 3 << 20.0;
    QTest::newRow("espacos iniciais") << QStringLiteral("  5") << 3 << 5.0;
}

void TstWidgets::scanFloat_paraNoCaractereQueEncerra()
{
    QFETCH(QString, texto);
    QFETCH(int, posicao);
    QFETCH(double, valor);
    const TVarredura v = ScanFloat(texto, true, dsBoth);
    QCOMPARE(v.Posicao, posicao);
    QCOMPARE(v.Valor, valor);
}

// ValorDoTexto gives 0 for text that does not parse. For example, "1.000,5" holds both separators
// and so yields 0, while the trailing comma in "2," still reads as 2.
void TstWidgets::getValue_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("virgula no fim") << QStringLiteral("2,") << 2.0;
    QTest::newRow("milhar e virgula") << QStringLiteral("1.000,5") << 0.0;
    QTest::newRow("virgula") << QStringLiteral("12,5") << 12.5;
    QTest::newRow("vazio") << QString() << 0.0;
    QTest::newRow("hexa") << QStringLiteral("$10") << 16.0;
}

void TstWidgets::getValue()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QCOMPARE(ValorDoTexto(texto, itDynamic, dsBoth), valor);
    // Text the parser refuses would also be refused by the field, so only valid rows go on to the
    // widget checks.
    if (!ParseText(texto, itDynamic, dsBoth).Valido)
        return;
    TNumIO campo;
    // The full range keeps the bounds from rejecting any row's value.
    Configura(campo, -LimiteNumIO, LimiteNumIO);
    campo.setText(texto);
    // The field keeps the text exactly as given, comma included, while GetValue returns the parsed
    // number.
    QCOMPARE(campo.text(), texto);
    QCOMPARE(campo.GetValue(), valor);
}

// itExp and itDynamic give twelve characters: a sign or a space, a mantissa with five decimals and
// a signed two-digit exponent. An exponent that needs three digits, such as 1e150 or -1e-100,
// gives twelve asterisks instead. itFloat gives eight decimals and no leading space, and -1e-12
// rounds to zero without a minus sign. itInt rounds 2.6 to 3. The hex, octal and binary formats
// give eight digits: -1 becomes FFFFFFFF, 2.5 rounds to 2, and 300 (binary 100101100) keeps only
// its low eight bits, 00101100.
void TstWidgets::textoDoValor_data()
{
    QTest::addColumn<int>("formato");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("texto");
    QTest::newRow("exp") << int(itExp) << 1234.5 << QStringLiteral(" 1.23450E+03");
    QTest::newRow("dinamico") << int(itDynamic) << 1234.5 << QStringLiteral(" 1.23450E+03");
    QTest::newRow("exp negativo") << int(itExp) << -0.000123456789 << QStringLiteral("-1.23457E-04");
    QTest::newRow("exp zero") << int(itExp) << 0.0 << QStringLiteral(" 0.00000E+00");
    QTest::newRow("exp 99") << int(itExp) << 5e99 << QStringLiteral(" 5.00000E+99");
    QTest::newRow("exp 150") << int(itExp) << 1e150 << QStringLiteral("************");
    QTest::newRow("exp -100") << int(itExp) << -1e-100 << QStringLiteral("************");
    QTest::newRow("float") << int(itFloat) << -2.0 << QStringLiteral("-2.00000000");
    QTest::newRow("float positivo") << int(itFloat) << 0.125 << QStringLiteral("0.12500000");
    QTest::newRow("float zero negativo") << int(itFloat) << -1e-12 << QStringLiteral("0.00000000");
    QTest::newRow("inteiro") << int(itInt) << 2.6 << QStringLiteral("3");
    QTest::newRow("inteiro negativo") << int(itInt) << -7.2 << QStringLiteral("-7");
    QTest::newRow("hexa") << int(itHex) << 255.0 << QStringLiteral("000000FF");
    QTest::newRow("hexa negativo") << int(itHex) << -1.0 << QStringLiteral("FFFFFFFF");
    QTest::newRow("hexa meio para par") << int(itHex) << 2.5 << QStringLiteral("00000002");
    QTest::newRow("octal") << int(itOct) << 8.0 << QStringLiteral("00000010");
    QTest::newRow("binario") << int(itBin) << 5.0 << QStringLiteral("00000101");
    QTest::newRow("binario oito bits baixos") << int(itBin) << 300.0 << QStringLiteral("00101100");
}

void TstWidgets::textoDoValor()
{
    QFETCH(int, formato);
    QFETCH(double, x);
    QFETCH(QString, texto);
    QCOMPARE(TextoDoValor(x, TInFormat(formato)), texto);
}

// The digit count is clamped at both ends. Asking for 0 hex digits still gives one, the lowest
// nibble D of 0xABCD. Twelve hex digits are cut to 8, and 40 binary digits to 32. Eight octal
// digits of 0xFFFFFFFF show only its low 24 bits. A count of -3 gives one binary digit, the low
// bit of 6 (binary 110), which is 0.
void TstWidgets::digitos_limitesDeQuantidade()
{
    QCOMPARE(HexText(0xABCD, 0), QStringLiteral("D"));
    QCOMPARE(HexText(0x12345678u, 12), QStringLiteral("12345678"));
    QCOMPARE(OctText(8, 3), QStringLiteral("010"));
    QCOMPARE(OctText(0xFFFFFFFFu, 8), QStringLiteral("77777777"));
    QCOMPARE(BinText(5, 40), QStringLiteral("00000000000000000000000000000101"));
    QCOMPARE(BinText(6, -3), QStringLiteral("0"));
}

// The range 1 to 360 drives each case. Emptying the field, whether by clear() or by Backspace, is
// refused because empty text reads as 0, which is below 1. Typing 3 at the front of "86" would
// make 386 and is refused, with the cursor restored to 0. Likewise "364" is refused with the
// cursor kept at 2, while "360" shows the upper bound is inclusive.
void TstWidgets::numio_edicaoRecusadaVoltaTextoECursor()
{
    TNumIO campo;
    Configura(campo, 1, 360);
    campo.setText(QStringLiteral("8"));
    campo.clear();
    QCOMPARE(campo.text(), QStringLiteral("8"));
    campo.setCursorPosition(1);
    QTest::keyClick(&campo, Qt::Key_Backspace);
    QCOMPARE(campo.text(), QStringLiteral("8"));

    campo.setCursorPosition(1);
    QTest::keyClicks(&campo, QStringLiteral("6"));
    QCOMPARE(campo.text(), QStringLiteral("86"));
    campo.setCursorPosition(0);
    QTest::keyClicks(&campo, QStringLiteral("3"));
    QCOMPARE(campo.text(), QStringLiteral("86"));
    QCOMPARE(campo.cursorPosition(), 0);

    campo.setText(QStringLiteral("36"));
    campo.setCursorPosition(2);
    QTest::keyClicks(&campo, QStringLiteral("4"));
    QCOMPARE(campo.text(), QStringLiteral("36"));
    QCOMPARE(campo.cursorPosition(), 2);
    QTest::keyClicks(&campo, QStringLiteral("0"));
    QCOMPARE(campo.text(), QStringLiteral("360"));
}

// Deleting a whole selection is refused in the same way, since the empty text's 0 is outside 1 to
// 360, and the value stays 8.
void TstWidgets::numio_esvaziarForaDaFaixaERecusado()
{
    TNumIO campo;
    Configura(campo, 1, 360);
    campo.setText(QStringLiteral("8"));
    campo.selectAll();
    QTest::keyClick(&campo, Qt::Key_Delete);
    QCOMPARE(campo.text(), QStringLiteral("8"));
    QCOMPARE(campo.GetValue(), 8.0);
}

// A bound set past the other one swaps them. With 360 to 500 in place, SetRangeHigh(-5) gives low
// -5 and high 360, keeping the old low as the new high. By the same rule, on a fresh field
// SetRangeLow(1) is moved to the high side, so the later SetRangeHigh(360) leaves the low bound at
// 0.
void TstWidgets::numio_ordemDosLimites()
{
    TNumIO altoPrimeiro;
    altoPrimeiro.SetRangeHigh(360);
    altoPrimeiro.SetRangeLow(1);
    QCOMPARE(altoPrimeiro.RangeLow(), 1.0);
    QCOMPARE(altoPrimeiro.RangeHigh(), 360.0);

    TNumIO baixoPrimeiro;
    baixoPrimeiro.SetRangeLow(1);
    baixoPrimeiro.SetRangeHigh(360);
    QCOMPARE(baixoPrimeiro.RangeLow(), 0.0);
    QCOMPARE(baixoPrimeiro.RangeHigh(), 360.0);

    altoPrimeiro.SetRangeLow(500);
    QCOMPARE(altoPrimeiro.RangeLow(), 360.0);
    QCOMPARE(altoPrimeiro.RangeHigh(), 500.0);
    altoPrimeiro.SetRangeHigh(-5);
    QCOMPARE(altoPrimeiro.RangeLow(), -5.0);
    QCOMPARE(altoPrimeiro.RangeHigh(), 360.0);

    TNumIO todos;
    Configura(todos, -LimiteNumIO, LimiteNumIO);
    QCOMPARE(todos.RangeLow(), -1.7e308);
    QCOMPARE(todos.RangeHigh(), 1.7e308);
}

// A new field accepts only a value of 0 and only the dot separator. "5" is refused and the empty
// text comes back; "0,0" is refused and "0.0" stays.
void TstWidgets::numio_campoNovoSoAceitaZero()
{
    TNumIO campo;
    QCOMPARE(campo.InputFormat(), itDynamic);
    QCOMPARE(campo.DecPlaceSep(), dsDot);
    QVERIFY(!campo.Beep());
    campo.setText(QStringLiteral("5"));
    QCOMPARE(campo.text(), QString());
    campo.setText(QStringLiteral("0.0"));
    QCOMPARE(campo.text(), QStringLiteral("0.0"));
    campo.setText(QStringLiteral("0,0"));
    QCOMPARE(campo.text(), QStringLiteral("0.0"));
}

// Changing the range, the format or the separator checks the current text again, and text that
// breaks the new rule is cleared, with OldText cleared too. "$ff" is invalid under itFloat and
// "2,5" under dsDot, while setting dsDot again keeps "2.5".
void TstWidgets::numio_mudancaDeRegraReverificaTexto()
{
    TNumIO campo;
    Configura(campo, -LimiteNumIO, LimiteNumIO);
    campo.setText(QStringLiteral("500"));
    campo.SetRangeHigh(360);
    QCOMPARE(campo.text(), QString());
    QCOMPARE(campo.OldText(), QString());

    campo.setText(QStringLiteral("$ff"));
    QCOMPARE(campo.text(), QStringLiteral("$ff"));
    campo.SetInputFormat(itFloat);
    QCOMPARE(campo.text(), QString());

    campo.setText(QStringLiteral("2,5"));
    campo.SetDecPlaceSep(dsDot);
    QCOMPARE(campo.text(), QString());
    campo.setText(QStringLiteral("2.5"));
    campo.SetDecPlaceSep(dsDot);
    QCOMPARE(campo.text(), QStringLiteral("2.5"));
}

void TstWidgets::numio_onChangeSoParaTextoAceito()
{
    TNumIO campo;
    Configura(campo, -LimiteNumIO, LimiteNumIO);
    // OnChange fires once per accepted text, and OldText follows the accepted text.
    QSignalSpy mudou(&campo, &TNumIO::OnChange);
    campo.setText(QStringLiteral("12"));
    QCOMPARE(mudou.count(), 1);
    QCOMPARE(campo.OldText(), QStringLiteral("12"));
    // The refused text raises nothing; the restored one raises the event once.
    campo.setText(QStringLiteral("1.2.3"));
    QCOMPARE(mudou.count(), 2);
    QCOMPARE(campo.text(), QStringLiteral("12"));

    // Return is reported through OnKeyPress, whose first argument carries the key code.
    QSignalSpy tecla(&campo, &TNumIO::OnKeyPress);
    QTest::keyClick(&campo, Qt::Key_Return);
    QCOMPARE(tecla.count(), 1);
    QCOMPARE(tecla.first().first().toInt(), int(Qt::Key_Return));
}

// SetValue formats its number by the field's format in the same way as TextoDoValor, and GetValue
// reads back the same number.
void TstWidgets::numio_setValueEAssign()
{
    TNumIO campo;
    Configura(campo, -LimiteNumIO, LimiteNumIO);
    campo.SetValue(1234.5);
    QCOMPARE(campo.text(), QStringLiteral(" 1.23450E+03"));
    QCOMPARE(campo.GetValue(), 1234.5);
    // Twelve asterisks are no number: the field keeps what it had.
    campo.SetValue(1e150);
    QCOMPARE(campo.text(), QStringLiteral(" 1.23450E+03"));

    TNumIO hexa;
    Configura(hexa, -LimiteNumIO, LimiteNumIO, itHex);
    hexa.SetValue(255);
    QCOMPARE(hexa.text(), QStringLiteral("000000FF"));
    QCOMPARE(hexa.GetValue(), 255.0);

    // Assign copies the format, separator, beep flag and both bounds, but not the text, so copia
    // keeps its "0". AssignTo copies in the other direction.
    TNumIO copia;
    copia.setText(QStringLiteral("0"));
    hexa.SetBeep(true);
    copia.Assign(hexa);
    QCOMPARE(copia.InputFormat(), itHex);
    QCOMPARE(copia.DecPlaceSep(), dsBoth);
    QVERIFY(copia.Beep());
    QCOMPARE(copia.RangeLow(), -LimiteNumIO);
    QCOMPARE(copia.RangeHigh(), LimiteNumIO);
    QCOMPARE(copia.text(), QStringLiteral("0"));

    TNumIO destino;
    campo.AssignTo(destino);
    QCOMPARE(destino.InputFormat(), itDynamic);
    QCOMPARE(destino.RangeHigh(), LimiteNumIO);
}
