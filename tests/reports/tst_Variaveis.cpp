/*
 * Qt Test cases that fix how report variables behave: how a literal is read and printed, how text
 * is quoted, how variables are ordered under their category headings, and how memo text is filled
 * from them. The slots ending in _data feed rows to the slot of the same name, and each other slot
 * builds its own TVariaveisRelatorio. A name that starts with a space is a category heading. A
 * plain variable belongs to the heading above it in Itens. The last two slots bound the size of a
 * filled text and the time taken by 40,000 variables.
 */
#include "TesteBase.h"
#include "Variaveis.h"

#include <QElapsedTimer>

// The report variables: literal values read without evaluating anything, categories kept in the
// order the report window builds them, and memo texts filled from them without ever failing.
class TstVariaveis : public TTesteBase
{
    Q_OBJECT

private slots:
    // Accepted rows are quoted text with '' standing for one quote, numbers in C notation and
    // booleans in any letter case. Every entry of lixo becomes a refused row.
    void avaliaLiteral_data();
    void avaliaLiteral();
    void citaTexto_voltaAoMesmoTexto();
    void categorias_naOrdemDaJanela();
    void defineValor_adicionaQuandoFalta();
    void preencheTexto_data();
    void preencheTexto();
    void preencheTexto_limitado();
    void muitasVariaveis_semDemora();
};

void TstVariaveis::avaliaLiteral_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("impresso"); // with "," as decimal separator

    // Inside quotes a doubled '' reads back as a single quote, so the outer pair is stripped and
    // D''Ávila becomes D'Ávila.
    QTest::newRow("aspas dobradas") << QStringLiteral("'Metalúrgica D''Ávila'") << true
                                    << QStringLiteral("Metalúrgica D'Ávila");
    // Two quotes with nothing between give empty text. The null QString in the expected column
    // compares equal to it.
    QTest::newRow("texto vazio") << QStringLiteral("''") << true << QString();
    QTest::newRow("so uma aspa") << QStringLiteral("''''") << true << QStringLiteral("'");
    // A quoted number stays text and is printed as written, comma included. An unquoted "3,5" is
    // refused further down.
    QTest::newRow("numero ja formatado") << QStringLiteral("'1500,00'") << true << QStringLiteral("1500,00");
    // Blanks around the literal are ignored before it is parsed.
    QTest::newRow("brancos em volta") << QStringLiteral("  'a b'  ") << true << QStringLiteral("a b");
    QTest::newRow("inteiro") << QStringLiteral("12") << true << QStringLiteral("12");
    // Numbers are written with "." and printed with the separator passed to TextoDoValor, so -3.25
    // prints as -3,25.
    QTest::newRow("decimal negativo") << QStringLiteral("-3.25") << true << QStringLiteral("-3,25");
    QTest::newRow("decimal exato") << QStringLiteral("0.1") << true << QStringLiteral("0,1");
    // The exponent is applied before printing: 1.5e3 is 1500, shown with no decimal part.
    QTest::newRow("expoente") << QStringLiteral("1.5e3") << true << QStringLiteral("1500");
    QTest::newRow("menos zero") << QStringLiteral("-0") << true << QStringLiteral("0");
    // Booleans are matched without regard to letter case and printed as Verdadeiro or Falso.
    QTest::newRow("True") << QStringLiteral("True") << true << QStringLiteral("Verdadeiro");
    QTest::newRow("FALSE") << QStringLiteral("FALSE") << true << QStringLiteral("Falso");
    QTest::newRow("tRuE") << QStringLiteral("tRuE") << true << QStringLiteral("Verdadeiro");

    // Each entry must be refused: empty or blank text, unbalanced quotes, text after the closing
    // quote, expressions, bare words, a comma decimal, a number missing digits on one side,
    // overflow, nan and inf, calls, bracketed names, near-booleans and hex. The row name wraps the
    // text in <>, so the empty and blank entries still get readable names.
    const char* lixo[] = {"", "   ", "'", "'abc", "abc'", "'a'b'", "'a' + 'b'", "abc", "1+2", "3,5",
                          ".5", "1.", "1e999", "nan", "inf", "Now()", "[Cliente]", "Truee", "0x10"};
    for (const char* texto : lixo)
        QTest::newRow(qPrintable(QStringLiteral("recusa <%1>").arg(QString::fromUtf8(texto))))
            << QString::fromUtf8(texto) << false << QString();
}

// The printed text is compared only when the literal was accepted. Refused rows check has_value
// alone.
void TstVariaveis::avaliaLiteral()
{
    QFETCH(QString, literal);
    QFETCH(bool, aceito);
    QFETCH(QString, impresso);

    const auto valor = AvaliaLiteral(literal);
    QCOMPARE(valor.has_value(), aceito);
    if (valor)
        QCOMPARE(TextoDoValor(*valor, QLatin1Char(',')), impresso);
}

// Whatever CitaTexto produces must read back through AvaliaLiteral as the same string. This covers
// empty text, embedded quotes, brackets, and "True", which must come back as text and not as a
// boolean.
void TstVariaveis::citaTexto_voltaAoMesmoTexto()
{
    for (const QString& texto : {QString(), QStringLiteral("Metalúrgica D'Ávila"), QStringLiteral("''"),
                                 QStringLiteral("[Cliente] 'x'"), QStringLiteral("True")}) {
        const auto valor = AvaliaLiteral(CitaTexto(texto));
        QVERIFY2(valor && std::holds_alternative<QString>(*valor), qPrintable(texto));
        QCOMPARE(std::get<QString>(*valor), texto);
    }
    QCOMPARE(CitaTexto(QStringLiteral("D'Ávila")), QStringLiteral("'D''Ávila'"));
}

void TstVariaveis::categorias_naOrdemDaJanela()
{
    TVariaveisRelatorio v;
    // A one-argument name without a leading space is a variable. Added before any heading, "Solta"
    // belongs to no category.
    v.AdicionaVariavel(QStringLiteral("Solta"));
    v.AdicionaVariavel(QStringLiteral(" Balanceamento"));
    // The category may be given with or without its leading space: here it has none, and the call
    // that adds "Miligramas" gives one.
    QVERIFY(v.AdicionaVariavel(QStringLiteral("RPM Trabalho"), QStringLiteral("Balanceamento"), QStringLiteral("'3000,00'")));
    QVERIFY(v.AdicionaVariavel(QStringLiteral("Raio 1"), QStringLiteral("Balanceamento"), QStringLiteral("'100,00'")));
    v.AdicionaVariavel(QStringLiteral(" Dados Adicionais"));
    v.AdicionaVariavel(QStringLiteral(" Dados Adicionais")); // a heading is never doubled
    // An unknown name given to DefineValor is added and lands under " Dados Adicionais", as the
    // NomesDaCategoria check below shows.
    v.DefineValor(QStringLiteral("Cliente"), QStringLiteral("'ACME'"));
    // a later variable of an earlier category goes to the end of that category, not of the list
    QVERIFY(v.AdicionaVariavel(QStringLiteral("Miligramas"), QStringLiteral(" Balanceamento"), QStringLiteral("True")));
    // adding an existing variable keeps its place and takes the value
    QVERIFY(v.AdicionaVariavel(QStringLiteral("RPM Trabalho"), QStringLiteral("Dados Adicionais"), QStringLiteral("'1500,00'")));
    // a missing category is created at the end
    QVERIFY(v.AdicionaVariavel(QStringLiteral("Logo"), QStringLiteral("Figuras"), QString()));
    // A variable name may not start with a space, may not be empty, and needs a category that is
    // not blank.
    QVERIFY(!v.AdicionaVariavel(QStringLiteral(" Falsa"), QStringLiteral("Figuras"), QString()));
    QVERIFY(!v.AdicionaVariavel(QString(), QStringLiteral("Figuras"), QString()));
    QVERIFY(!v.AdicionaVariavel(QStringLiteral("Sem categoria"), QStringLiteral("  "), QString()));
    // A blank one-argument name adds nothing: it is absent from the expected order.
    v.AdicionaVariavel(QStringLiteral("   "));

    QStringList ordem;
    for (const TVariavelRelatorio& item : v.Itens())
        ordem << item.Nome;
    // The expected order records each rule above. "Miligramas" sits after "Raio 1" inside
    // Balanceamento. "RPM Trabalho" keeps its first place. " Figuras" is created after "Cliente".
    QCOMPARE(ordem, (QStringList{"Solta", " Balanceamento", "RPM Trabalho", "Raio 1", "Miligramas",
                                 " Dados Adicionais", "Cliente", " Figuras", "Logo"}));
    // NomesDaCategoria accepts the heading with or without its leading space but matches case
    // exactly, so "dados adicionais" finds nothing.
    QCOMPARE(v.NomesDaCategoria(QStringLiteral("Balanceamento")),
             (QStringList{"RPM Trabalho", "Raio 1", "Miligramas"}));
    QCOMPARE(v.NomesDaCategoria(QStringLiteral(" Dados Adicionais")), QStringList{"Cliente"});
    QCOMPARE(v.NomesDaCategoria(QStringLiteral("dados adicionais")), QStringList());
    QCOMPARE(v.NomesDaCategoria(QStringLiteral("Figuras")), QStringList{"Logo"});
    QCOMPARE(v.Valor(QStringLiteral("RPM Trabalho")), QStringLiteral("'1500,00'"));
    // A heading is not a variable for Existe.
    QVERIFY(!v.Existe(QStringLiteral(" Balanceamento")));

    // Limpa empties both the item list and whatever NomesDaCategoria reads.
    v.Limpa();
    QVERIFY(v.Itens().isEmpty());
    QCOMPARE(v.NomesDaCategoria(QStringLiteral("Balanceamento")), QStringList());
}

void TstVariaveis::defineValor_adicionaQuandoFalta()
{
    TVariaveisRelatorio v;
    v.AdicionaVariavel(QStringLiteral(" Dados Adicionais"));
    // Added after the heading, the plain variable "Peça" belongs to Dados Adicionais.
    v.AdicionaVariavel(QStringLiteral("Peça"));
    // A variable without a value gives an empty string, not nullopt. Nullopt is kept for unknown
    // names.
    QCOMPARE(v.Valor(QStringLiteral("Peça")), QString());

    QVERIFY(v.DefineValor(QStringLiteral("Peça"), QStringLiteral("'Eixo'")));
    // A missing name is appended to Dados Adicionais after "Peça".
    QVERIFY(v.DefineValor(QStringLiteral("Ordem de Serviço"), QStringLiteral("'OS 17'")));
    QCOMPARE(v.NomesDaCategoria(QStringLiteral("Dados Adicionais")),
             (QStringList{QStringLiteral("Peça"), QStringLiteral("Ordem de Serviço")}));
    QCOMPARE(v.Valor(QStringLiteral("Peça")), QStringLiteral("'Eixo'"));
    // the same name written decomposed (e + combining cedilla) is the same variable
    QVERIFY(v.DefineValor(QStringLiteral("Pec\u0327a"), QStringLiteral("'Rotor'")));
    // Still three items (the heading plus two variables), so the decomposed spelling did not add a
    // new one.
    QCOMPARE(v.Itens().size(), 3);
    QCOMPARE(v.Valor(QStringLiteral("Peça")), QStringLiteral("'Rotor'"));

    // A heading or an empty name is refused and leaves the list unchanged.
    QVERIFY(!v.DefineValor(QStringLiteral(" Dados Adicionais"), QStringLiteral("'x'")));
    QVERIFY(!v.DefineValor(QString(), QStringLiteral("'x'")));
    QCOMPARE(v.Itens().size(), 3);
    // Lookup matches case exactly: lower-case "peça" is unknown and gives nullopt.
    QCOMPARE(v.Valor(QStringLiteral("peça")), std::nullopt);
}

void TstVariaveis::preencheTexto_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("conhecida") << QStringLiteral("Cliente: [Cliente].") << QStringLiteral("Cliente: Metalúrgica D'Ávila.");
    QTest::newRow("acentuada") << QStringLiteral("[Ângulo Inicial 1]°") << QStringLiteral("12,34°");
    // A name written with a combining accent matches the composed "Ângulo Inicial 1".
    QTest::newRow("acento decomposto") << QStringLiteral("[A\u0302ngulo Inicial 1]") << QStringLiteral("12,34");
    // Adjacent and repeated references are each replaced. The unquoted 2.5 prints as 2,5.
    QTest::newRow("varias") << QStringLiteral("[Miligramas] [Número][Número]") << QStringLiteral("Verdadeiro 2,52,5");
    // An unknown name, a name in different case, a heading, empty brackets and unclosed brackets
    // are all left as written.
    QTest::newRow("desconhecida") << QStringLiteral("x [Desconhecida] y") << QStringLiteral("x [Desconhecida] y");
    QTest::newRow("caixa conta") << QStringLiteral("[cliente]") << QStringLiteral("[cliente]");
    QTest::newRow("categoria nao e variavel") << QStringLiteral("[ Balanceamento]") << QStringLiteral("[ Balanceamento]");
    QTest::newRow("vazia") << QStringLiteral("[]") << QStringLiteral("[]");
    QTest::newRow("sem fechar") << QStringLiteral("abre [Cliente") << QStringLiteral("abre [Cliente");
    QTest::newRow("so abre") << QStringLiteral("[") << QStringLiteral("[");
    // Only the innermost complete [name] is replaced. The outer brackets stay as plain text.
    QTest::newRow("aninhada") << QStringLiteral("[[Cliente]]") << QStringLiteral("[Metalúrgica D'Ávila]");
    // The "[" nearest the "]" starts the name, so the earlier "[a " is kept as text.
    QTest::newRow("abre antes") << QStringLiteral("[a [Cliente]") << QStringLiteral("[a Metalúrgica D'Ávila");
    QTest::newRow("invertidos") << QStringLiteral("]Cliente[") << QStringLiteral("]Cliente[");
    // The inserted value is not scanned again: its "[Cliente]" is not replaced.
    QTest::newRow("colchetes no valor") << QStringLiteral("[Colchetes]") << QStringLiteral("[Cliente]");
    // A value that is not a valid literal is inserted as stored, quotes included.
    QTest::newRow("valor nao literal") << QStringLiteral("[Cru]") << QStringLiteral("não é 'literal'");
    // A variable with no value is replaced by nothing.
    QTest::newRow("sem valor") << QStringLiteral("<[Vazio]>") << QStringLiteral("<>");
    QTest::newRow("memo vazio") << QString() << QString();
}

// Every row is filled against the same variables, built here, with "," as the decimal separator.
void TstVariaveis::preencheTexto()
{
    QFETCH(QString, memo);
    QFETCH(QString, esperado);

    TVariaveisRelatorio v;
    v.AdicionaVariavel(QStringLiteral(" Balanceamento"));
    v.AdicionaVariavel(QStringLiteral("Ângulo Inicial 1"), QStringLiteral("Balanceamento"), QStringLiteral("'12,34'"));
    v.AdicionaVariavel(QStringLiteral("Miligramas"), QStringLiteral("Balanceamento"), QStringLiteral("True"));
    v.AdicionaVariavel(QStringLiteral("Número"), QStringLiteral("Balanceamento"), QStringLiteral("2.5"));
    v.AdicionaVariavel(QStringLiteral(" Dados Adicionais"));
    v.DefineValor(QStringLiteral("Cliente"), CitaTexto(QStringLiteral("Metalúrgica D'Ávila")));
    v.DefineValor(QStringLiteral("Colchetes"), QStringLiteral("'[Cliente]'"));
    v.DefineValor(QStringLiteral("Cru"), QStringLiteral("não é 'literal'"));
    v.AdicionaVariavel(QStringLiteral("Vazio"));

    QCOMPARE(PreencheTexto(memo, v, QLatin1Char(',')), esperado);
}

// Replacing all 100 references with a 100,000-character value would give 10,000,000 characters.
// The result stays within LimiteTextoPreenchido plus the memo length. The first reference is
// filled completely, and the last one is left as written.
void TstVariaveis::preencheTexto_limitado()
{
    TVariaveisRelatorio v;
    v.DefineValor(QStringLiteral("Longa"), CitaTexto(QString(100'000, QLatin1Char('x'))));
    QString memo;
    for (int i = 0; i < 100; ++i)
        memo += QStringLiteral("[Longa]");

    const QString preenchido = PreencheTexto(memo, v);
    QVERIFY(preenchido.size() <= LimiteTextoPreenchido + memo.size());
    QVERIFY(preenchido.startsWith(QString(100'000, QLatin1Char('x'))));
    QVERIFY(preenchido.endsWith(QStringLiteral("[Longa]")));
}

// Tens of thousands of variables, added the way the report window adds a template's declarations
// (alternating categories, so each lands in the middle of the list) and then filled into as many
// memos, take a blink; a search name by name took minutes.
void TstVariaveis::muitasVariaveis_semDemora()
{
    constexpr int N = 40'000;
    QElapsedTimer relogio;
    relogio.start();
    TVariaveisRelatorio v;
    // Even i goes to category A and odd i to B. Both headings are created on first use, giving "
    // A", V0, V2, …, V39998, then " B", V1, V3, …, and N+2 items in all.
    for (int i = 0; i < N; ++i)
        QVERIFY(v.AdicionaVariavel(QStringLiteral("V%1").arg(i), i % 2 ? QStringLiteral("B") : QStringLiteral("A"),
                                   QString::number(i)));
    QString preenchido;
    // Only the last fill is kept. The last i is the largest multiple of 7 below N.
    for (int i = 0; i < N; i += 7)
        preenchido = PreencheTexto(QStringLiteral("[V%1]").arg(i), v);
    // The 3000 ms limit covers both the adding and the filling. The elapsed time is printed on
    // failure.
    QVERIFY2(relogio.elapsed() < 3000, qPrintable(QString::number(relogio.elapsed())));

    // With N = 40,000: N-1 = 39999, 39999 % 7 = 1, so the last i is 39998. Its unquoted number
    // prints as "39998".
    QCOMPARE(preenchido, QString::number(N - 1 - (N - 1) % 7));
    const QList<TVariavelRelatorio>& itens = v.Itens();
    QCOMPARE(itens.size(), N + 2);
    QCOMPARE(itens[0].Nome, QStringLiteral(" A"));
    QCOMPARE(itens[2].Nome, QStringLiteral("V2"));
    // " A" at 0 and its 20,000 variables at 1…20000 put " B" at index N/2+1 = 20001 and V1 just
    // after it.
    QCOMPARE(itens[N / 2 + 1].Nome, QStringLiteral(" B"));
    QCOMPARE(itens[N / 2 + 2].Nome, QStringLiteral("V1"));
    QCOMPARE(v.NomesDaCategoria(QStringLiteral("B")).size(), N / 2);
    QVERIFY(v.DefineValor(QStringLiteral("V3"), QStringLiteral("'três'")));
    // V3 is the second variable of B, at N/2+3. Its value changes in place without moving it.
    QCOMPARE(v.Itens()[N / 2 + 3].Valor, QStringLiteral("'três'"));
}

VX520_TEST_MAIN(TstVariaveis)
#include "tst_Variaveis.moc"
