/*
 * Checks, with Qt Test, how MontaPreview turns a balancing job record and a list of extra fields
 * into named report variables, how the standard template is built, stored and rendered, and how
 * CopiaModeloPadrao seeds a template folder. The variable tests start from the job in Trabalho(),
 * change some of its fields, fill a fresh TVariaveisRelatorio and compare each variable by name
 * with the literal it holds. Text literals are quoted with inner apostrophes doubled, and booleans
 * are bare True or False. The template tests take ModeloPadrao() through EscreveModelo and
 * LeModelo, and through Prepara to drawing steps and a painted page. The copy tests work in
 * temporary folders and compare the whole folder listing after each call.
 */
#include "ArquivoModelo.h"
#include "MontaPreview.h"
#include "Pintor.h"
#include "Preparacao.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <limits>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

// A job's variables as the report window and vx520-relatorio build them, and the standard template
// the program ships and copies into an empty template folder.
class TstMontaPreview : public TTesteBase
{
    Q_OBJECT

private slots:
    void ordem_categoriasEVariaveis();
    // Qt Test runs valores once for each row that valores_data adds, pairing them by the _data
    // suffix; copia_data feeds copia in the same way.
    void valores_data();
    void valores();
    void qualidadeDaCalibracao();
    void umPlanoEValoresAusentes();
    void camposAdicionais_substituemEAcrescentam();
    void nomesDadosAdicionais_naOrdemDoModelo();
    void modeloPadrao_arquivoEntregueIgualAoGerado();
    void modeloPadrao_variaveisEObjetos();
    void modeloPadrao_certificadoDeUmEDeDoisPlanos();
    void copia_data();
    void copia();
    void copia_falhasNaoDeixamNada();
};

namespace {

// The shipped template. To make it again on purpose (after a change to ModeloPadrao()), run
//     VX520_REGENERA=1 build/debug/tests/reports/test_reports_montagem modeloPadrao_arquivoEntregueIgualAoGerado
// and commit the file it writes.
const QString ModeloEntregue = QStringLiteral(VX520_MODELO_PADRAO);

// The expected order of every variable MontaPreview puts under Balanceamento. The job table's
// names come first, then date, verdict, unit, calibration-quality and station names, then the
// rotor-wide certificate figures, and finally the same sixteen per-plane names for plane 1 and
// then for plane 2.
const QStringList NomesBalanceamento = {
    "RPM Trabalho", "RPM Balanceamento", "Peso Rotor", "Raio 1", "Raio 2", "Residual por Plano",
    "Residual Rotor Kg", "Ângulo Inicial 1", "Ângulo Inicial 2", "Ângulo Final 1", "Ângulo Final 2",
    "Peso Inicial 1", "gmm Inicial 1", "gmm Inicial 2", "ISOG Inicial 1", "ISOG Inicial 2", "Peso Inicial 2",
    "Peso Final 1", "Peso Final 2", "Ideal Gramas 1", "Ideal Gramas 2", "Atual Gramas 1", "Atual Gramas 2",
    "Ideal ISOG 1", "Ideal ISOG 2", "Atual ISOG 1", "Atual ISOG 2", "Total Atual ISOG", "Ideal gmm 1",
    "Ideal gmm 2", "Atual gmm 1", "Atual gmm 2", "Miligramas",
    "Data", "Hora", "Data Impressão", "Resultado 1", "Resultado 2", "Resultado Rotor", "Unidade Peso", "Unidade gmm",
    "Redução Esperada", "Redução P5", "Chance Redução Baixa", "Efeito Prova 1", "Efeito Prova 2",
    "Aviso Calibração", "Estação", "Calibração Usada", "Grau de Qualidade", "Massa do Rotor", "Residual Permissível Rotor",
    "Rotação de Balanceamento", "Rotação de Trabalho",
    "Raio de Correção 1", "Massa Inicial 1", "Posição Inicial 1", "Correção Inicial 1", "Massa Aplicada 1",
    "Posição Aplicada 1", "Correção Aplicada 1", "Massa Final 1", "Posição Final 1", "Correção Final 1",
    "Massa Permissível 1", "Desbalanceamento Inicial 1", "Desbalanceamento Final 1",
    "Desbalanceamento Permissível 1", "Uso do Permissível 1", "Plano Em Uso 1",
    "Raio de Correção 2", "Massa Inicial 2", "Posição Inicial 2", "Correção Inicial 2", "Massa Aplicada 2",
    "Posição Aplicada 2", "Correção Aplicada 2", "Massa Final 2", "Posição Final 2", "Correção Final 2",
    "Massa Permissível 2", "Desbalanceamento Inicial 2", "Desbalanceamento Final 2",
    "Desbalanceamento Permissível 2", "Uso do Permissível 2", "Plano Em Uso 2"};

// A two-plane job: plane 1 approved, plane 2 not.
TRelatorio Trabalho()
{
    // In Inicial, Final and Ideal, indices 1 and 2 are planes 1 and 2. Many literals in
    // valores_data are these numbers formatted: Raio2 187.25 gives '187,25', and Gramas.Final[1]
    // 2.3456 gives '2,35' with two decimals or '2,3456' with four.
    TRelatorio r;
    r.RPMTrabalho = 1780;
    r.RPMBalanceamento = 1198.5f;
    r.PesoRotor = 48.6f;
    r.Raio1 = 210;
    r.Raio2 = 187.25f;
    r.ResidualporPlano = 821.4f;
    r.ResidualRotorKg = 33.8f;
    r.Fase.Inicial[1] = 128;
    r.Fase.Inicial[2] = 301.5f;
    r.Fase.Final[1] = 74;
    r.Fase.Final[2] = 212;
    r.Gramas.Inicial[1] = 42.7f;
    r.Gramas.Inicial[2] = 31.5f;
    r.Gramas.Final[1] = 2.3456f;
    r.Gramas.Final[2] = 4.5f;
    r.Gramas.Ideal[1] = 3.91f;
    r.Gramas.Ideal[2] = 3.91f;
    r.gmm.Inicial[1] = 8967;
    r.gmm.Inicial[2] = 6615;
    r.gmm.Final[1] = 493.5f;
    r.gmm.Final[2] = 945;
    r.gmm.Ideal[1] = 821.4f;
    r.gmm.Ideal[2] = 821.4f;
    r.ISOG.Inicial[1] = 68.78f;
    r.ISOG.Inicial[2] = 50.74f;
    r.ISOG.Final[1] = 3.79f;
    r.ISOG.Final[2] = 7.25f;
    r.ISOG.Ideal[1] = 6.3f;
    r.ISOG.Ideal[2] = 6.3f;
    // Aprovado is indexed from 0: Aprovado[0] feeds Resultado 1 and Aprovado[1] feeds Resultado 2.
    // One reproved plane makes Resultado Rotor 'Reprovado'.
    r.Aprovado[0] = true;
    r.Aprovado[1] = false;
    // DataHora feeds Data and Hora; the print date is a separate argument to MontaPreview.
    r.DataHora = QDateTime(QDate(2026, 3, 6), QTime(14, 5));
    r.ClasseISOG = QStringLiteral("6,3");
    r.Estacao = QStringLiteral("Bancada 2");
    // Only the file name of this path reaches Calibração Usada, followed by DataCalibracao; the
    // folder part is dropped.
    r.ArquivoCalibracao = QStringLiteral("C:\\Calibrações\\EX-450.CalBal");
    r.DataCalibracao = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    return r;
}

// Returns every item in one flat list, category headings included, which is how
// ordem_categoriasEVariaveis sees " Balanceamento" as an entry.
QStringList NomesSemCategorias(const TVariaveisRelatorio& v)
{
    QStringList nomes;
    for (const TVariavelRelatorio& item : v.Itens())
        nomes.append(item.Nome);
    return nomes;
}

// Returns a marker on failure, so an unreadable file fails the comparison with readable text
// instead of matching an empty expectation.
QString Le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<não lido>");
}

QStringList Conteudo(const QString& pasta)
{
    // The listing is sorted by name, includes hidden and system entries and leaves out . and ..,
    // so the copy tests can compare it exactly with a sorted expected list.
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The headings and variables in the report window's order: " Balanceamento" with the table, then
// what the report adds, then " Dados Adicionais" with the fields.
void TstMontaPreview::ordem_categoriasEVariaveis()
{
    TVariaveisRelatorio v;
    // This variable must be gone after the fill, which shows MontaPreview clears v before adding.
    v.AdicionaVariavel(QStringLiteral("Restou de antes"));
    MontaPreview(v, Trabalho(), false, u',', {{"Cliente", "Metalúrgica D'Ávila"}, {"Operador", "João"}},
                 QDate(2026, 3, 9));

    // Category headings appear in the flat list as items whose names start with a space, while
    // NomesDaCategoria takes the bare name.
    QStringList esperado{QStringLiteral(" Balanceamento")};
    esperado += NomesBalanceamento;
    esperado += {QStringLiteral(" Dados Adicionais"), QStringLiteral("Cliente"), QStringLiteral("Operador")};
    QCOMPARE(NomesSemCategorias(v), esperado);
    QCOMPARE(v.NomesDaCategoria(QStringLiteral("Balanceamento")), NomesBalanceamento);
    // The apostrophe inside the field's text is doubled and the whole value is wrapped in
    // apostrophes.
    QCOMPARE(v.Valor(QStringLiteral("Cliente")), QStringLiteral("'Metalúrgica D''Ávila'"));
}

void TstMontaPreview::valores_data()
{
    QTest::addColumn<bool>("quatroCasas");
    QTest::addColumn<QChar>("separador");
    QTest::addColumn<bool>("miligramas");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("valor");   // the literal

    // With quatroCasas false, fractional values get two decimals and the comma as decimal mark:
    // 187.25 gives '187,25'.
    QTest::newRow("F2 rotor") << false << QChar(u',') << false << "Raio 2" << "'187,25'";
    QTest::newRow("F2 rpm") << false << QChar(u',') << false << "RPM Balanceamento" << "'1198,50'";
    QTest::newRow("F2 ângulo") << false << QChar(u',') << false << "Ângulo Inicial 2" << "'301,50'";
    QTest::newRow("F duas casas") << false << QChar(u',') << false << "Peso Final 1" << "'2,35'";
    // With four decimals the weight gets four places, so 42.7 becomes '42,7000', while radii and
    // angles stay at two decimals.
    QTest::newRow("F quatro casas") << true << QChar(u',') << false << "Peso Inicial 1" << "'42,7000'";
    QTest::newRow("4 casas: Raio 1 fica F2") << true << QChar(u',') << false << "Raio 1" << "'210,00'";
    QTest::newRow("4 casas: ângulo fica F2") << true << QChar(u',') << false << "Ângulo Final 1" << "'74,00'";
    // The separator argument alone picks the decimal mark, here a point. Atual gmm 2 is
    // gmm.Final[2], which is 945.
    QTest::newRow("ponto decimal") << true << QChar(u'.') << false << "Atual gmm 2" << "'945.0000'";
    QTest::newRow("Atual Gramas é o final") << false << QChar(u',') << false << "Atual Gramas 2" << "'4,50'";
    // The total adds both planes' final ISOG: 3.79 + 7.25 = 11.04.
    QTest::newRow("Total Atual ISOG") << false << QChar(u',') << false << "Total Atual ISOG" << "'11,04'";
    // Booleans are bare True or False, without quotes.
    QTest::newRow("Miligramas falso") << false << QChar(u',') << false << "Miligramas" << "False";
    QTest::newRow("Miligramas verdadeiro") << false << QChar(u',') << true << "Miligramas" << "True";
    // Data and Hora come from the job's DataHora, while Data Impressão comes from the date
    // argument of MontaPreview.
    QTest::newRow("Data do trabalho") << false << QChar(u',') << false << "Data" << "'06/03/2026'";
    QTest::newRow("Hora do trabalho") << false << QChar(u',') << false << "Hora" << "'14:05'";
    QTest::newRow("Data Impressão") << false << QChar(u',') << false << "Data Impressão" << "'09/03/2026'";
    // The rotor is reproved because plane 2 is, even though plane 1 is approved.
    QTest::newRow("rotor reprovado") << false << QChar(u',') << false << "Resultado Rotor" << "'Reprovado'";
    QTest::newRow("plano 1 aprovado") << false << QChar(u',') << false << "Resultado 1" << "'Aprovado'";
    QTest::newRow("plano 2 reprovado") << false << QChar(u',') << false << "Resultado 2" << "'Reprovado'";
    // The certificate's figures, with the precision each has.
    QTest::newRow("estação") << false << QChar(u',') << false << "Estação" << "'Bancada 2'";
    // The calibration file's name without folder, a comma, then DataCalibracao as date and time.
    QTest::newRow("calibração") << false << QChar(u',') << false << "Calibração Usada"
                                << "'EX-450.CalBal, 02/03/2026 09:30'";
    // The grade is ClasseISOG's text as given, with "G " in front.
    QTest::newRow("grau") << false << QChar(u',') << false << "Grau de Qualidade" << "'G 6,3'";
    QTest::newRow("residual do rotor") << false << QChar(u',') << false << "Residual Permissível Rotor" << "'1643 g.mm'";
    QTest::newRow("massa do rotor") << false << QChar(u',') << false << "Massa do Rotor" << "'48,6 kg'";
    // Certificate radii drop trailing zeros: 210 prints as '210 mm', while 187.25 keeps its
    // decimals.
    QTest::newRow("raio sem zeros") << false << QChar(u',') << false << "Raio de Correção 1" << "'210 mm'";
    QTest::newRow("raio com decimais") << false << QChar(u'.') << false << "Raio de Correção 2" << "'187.25 mm'";
    // Speeds round to whole rpm: 1198.5 becomes '1199 rpm'.
    QTest::newRow("rpm inteira") << false << QChar(u',') << false << "Rotação de Balanceamento" << "'1199 rpm'";
    // Angles round to whole degrees: 301.5 becomes '302°'.
    QTest::newRow("graus inteiros") << false << QChar(u',') << false << "Posição Inicial 2" << "'302°'";
    // Certificate masses follow the same two-or-four-decimal setting as the table values.
    QTest::newRow("massa como a estação") << false << QChar(u',') << false << "Massa Final 1" << "'2,35 g'";
    QTest::newRow("massa em 4 casas") << true << QChar(u',') << false << "Massa Final 1" << "'2,3456 g'";
    // With Miligramas set, the same number is printed with the mg unit instead of g.
    QTest::newRow("massa em mg") << false << QChar(u',') << true << "Massa Final 2" << "'4,50 mg'";
    QTest::newRow("g.mm como a estação") << false << QChar(u',') << false << "Desbalanceamento Inicial 1" << "'8967 g.mm'";
    QTest::newRow("correção inicial") << false << QChar(u',') << false << "Correção Inicial 1" << "'42,70 g a 128°'";
    // 41,36 g at 131° agrees with subtracting the final vector (2,3456 g at 74°) from the initial
    // one (42,70 g at 128°).
    QTest::newRow("correção aplicada") << false << QChar(u',') << false << "Correção Aplicada 1" << "'41,36 g a 131°'";
    // Final 945 g.mm over ideal 821.4 g.mm is 1.150, printed as '115 %'.
    QTest::newRow("uso do permissível") << false << QChar(u',') << false << "Uso do Permissível 2" << "'115 %'";
    // In a two-plane job both planes are in use, so this prints bare True.
    QTest::newRow("plano em uso") << false << QChar(u',') << false << "Plano Em Uso 2" << "True";
    QTest::newRow("unidade g") << false << QChar(u',') << false << "Unidade Peso" << "'g'";
    QTest::newRow("unidade mg") << false << QChar(u',') << true << "Unidade Peso" << "'mg'";
    QTest::newRow("unidade mg.mm") << false << QChar(u',') << true << "Unidade gmm" << "'mg.mm'";
}

void TstMontaPreview::valores()
{
    QFETCH(bool, quatroCasas);
    QFETCH(QChar, separador);
    QFETCH(bool, miligramas);
    QFETCH(QString, nome);
    QFETCH(QString, valor);

    TRelatorio r = Trabalho();
    r.Miligramas = miligramas;
    TVariaveisRelatorio v;
    // Each row gets a fresh v and a job whose only change is Miligramas, so each row's value
    // depends only on its own column inputs.
    MontaPreview(v, r, quatroCasas, separador, {}, QDate(2026, 3, 9));
    QCOMPARE(v.Valor(nome), valor);
    // what the literal prints in a memo
    QVERIFY(AvaliaLiteral(valor).has_value());
}

// A one-plane job on bearing 2 whose initial value was never taken: what the job does not have
// prints empty, never 0, and the rotor's verdict is its one plane's.
void TstMontaPreview::umPlanoEValoresAusentes()
{
    TRelatorio r = Trabalho();
    r.DoisPlanos = false;
    r.PlanoUsado = 2;
    r.Aprovado[0] = std::nullopt;
    r.Aprovado[1] = true;
    for (TValores* v : {&r.Gramas, &r.Fase, &r.gmm, &r.ISOG})
        v->Inicial[1] = v->Final[1] = v->Ideal[1] = v->Inicial[2] = NAN;
    r.ResidualporPlano = NAN;
    // An invalid date-time stands for a job with no recorded date.
    r.DataHora = QDateTime();
    TVariaveisRelatorio v;
    MontaPreview(v, r, false, u',', {}, QDate(2026, 3, 9));
    // Missing values print as the empty literal '' and never as 0. Resultado 1 is empty because
    // Aprovado[0] is nullopt.
    for (const char* nome : {"Peso Inicial 2", "Ângulo Inicial 2", "Peso Final 1", "Atual gmm 1", "Resultado 1",
                             "Residual por Plano", "Hora"})
        QVERIFY2(v.Valor(QString::fromUtf8(nome)) == QStringLiteral("''"), nome);
    QCOMPARE(v.Valor(QStringLiteral("Peso Final 2")), QStringLiteral("'4,50'"));
    // The total is plane 2's 7.25 alone; plane 1's NaN adds nothing.
    QCOMPARE(v.Valor(QStringLiteral("Total Atual ISOG")), QStringLiteral("'7,25'"));
    QCOMPARE(v.Valor(QStringLiteral("Resultado 2")), QStringLiteral("'Aprovado'"));
    QCOMPARE(v.Valor(QStringLiteral("Resultado Rotor")), QStringLiteral("'Aprovado'"));
    // With no job date, Data falls back to the print date argument, while Hora stays empty.
    QCOMPARE(v.Valor(QStringLiteral("Data")), QStringLiteral("'09/03/2026'"));
    QCOMPARE(v.Valor(QStringLiteral("Plano Em Uso 1")), QStringLiteral("False"));
    // Plane 1 has no values, so its applied mass is empty as well.
    QCOMPARE(v.Valor(QStringLiteral("Massa Aplicada 1")), QStringLiteral("''"));
    QCOMPARE(v.Valor(QStringLiteral("Correção Inicial 2")), QStringLiteral("''"));   // no initial value
    QCOMPARE(v.Valor(QStringLiteral("Uso do Permissível 1")), QStringLiteral("''"));
}

// The calibration's assessment from the data file; nothing for a file that has none.
void TstMontaPreview::qualidadeDaCalibracao()
{
    TRelatorio r = Trabalho();
    TVariaveisRelatorio v;
    // TemQualidade is unset, so all six assessment variables below print empty.
    MontaPreview(v, r, true, u',', {}, QDate(2026, 3, 9));
    for (const char* nome : {"Redução Esperada", "Redução P5", "Chance Redução Baixa", "Efeito Prova 1",
                             "Efeito Prova 2", "Aviso Calibração"})
        QCOMPARE(v.Valor(QString::fromUtf8(nome)), QStringLiteral("''"));

    r.TemQualidade = true;
    r.ReducaoEsperada = 87.4f;
    r.ReducaoP5 = 61.2f;
    r.ChanceReducaoBaixa = 36.7f;
    r.EfeitoProva1 = 142.9f;
    r.EfeitoProva2 = 9.1f;
    r.AvisoCalibracao = true;
    // The same v is filled again, and the new values replace those of the previous call.
    MontaPreview(v, r, true, u',', {}, QDate(2026, 3, 9));
    QCOMPARE(v.Valor(QStringLiteral("Redução Esperada")), QStringLiteral("'87,40'"));   // two decimals even with four
    QCOMPARE(v.Valor(QStringLiteral("Redução P5")), QStringLiteral("'61,20'"));
    QCOMPARE(v.Valor(QStringLiteral("Chance Redução Baixa")), QStringLiteral("'36,70'"));
    QCOMPARE(v.Valor(QStringLiteral("Efeito Prova 1")), QStringLiteral("'142,90'"));
    QCOMPARE(v.Valor(QStringLiteral("Efeito Prova 2")), QStringLiteral("'9,10'"));
    // The warning flag prints as 'Sim' or 'Não', quoted, unlike the bare True/False variables.
    QCOMPARE(v.Valor(QStringLiteral("Aviso Calibração")), QStringLiteral("'Sim'"));
    r.AvisoCalibracao = false;
    MontaPreview(v, r, false, u'.', {}, QDate(2026, 3, 9));
    QCOMPARE(v.Valor(QStringLiteral("Aviso Calibração")), QStringLiteral("'Não'"));
    QCOMPARE(v.Valor(QStringLiteral("Redução Esperada")), QStringLiteral("'87.40'"));
    // A file written before the chance was kept has the other figures but not it.
    r.ChanceReducaoBaixa = NAN;
    MontaPreview(v, r, false, u'.', {}, QDate(2026, 3, 9));
    // Only the NaN figure goes empty; the other assessment figures still print.
    QCOMPARE(v.Valor(QStringLiteral("Chance Redução Baixa")), QStringLiteral("''"));
    QCOMPARE(v.Valor(QStringLiteral("Redução P5")), QStringLiteral("'61.20'"));
}

// A field named like a job's value sets that value, as the window's "set, adding when missing"
// does; a field with no label is no variable; values that are no numbers print as nothing.
void TstMontaPreview::camposAdicionais_substituemEAcrescentam()
{
    TRelatorio r = Trabalho();
    // NaN and infinity are both values that are not numbers here, so they must print as nothing.
    r.Gramas.Final[2] = std::numeric_limits<float>::quiet_NaN();
    r.ISOG.Final[2] = std::numeric_limits<float>::infinity();
    r.Gramas.Ideal[1] = 0;
    r.Aprovado[0] = r.Aprovado[1] = std::nullopt;
    r.DataHora = QDateTime();
    TVariaveisRelatorio v;
    // There are three fields. The empty label is dropped. "Peso Rotor" matches a job variable, so
    // it replaces that variable instead of joining Dados Adicionais. The invalid print date leaves
    // nothing for Data to fall back on.
    MontaPreview(v, r, true, u',', {{"Peça", "Rotor 'A'"}, {"", "sem rótulo"}, {"Peso Rotor", "50 kg"}}, QDate());

    // The apostrophes in Rotor 'A' are doubled inside the quoted literal.
    QCOMPARE(v.Valor(QStringLiteral("Peça")), QStringLiteral("'Rotor ''A'''"));
    QCOMPARE(v.Valor(QStringLiteral("Peso Rotor")), QStringLiteral("'50 kg'"));
    // Only "Peça" lands under Dados Adicionais: the overriding field and the unlabelled one do
    // not.
    QCOMPARE(v.NomesDaCategoria(QStringLiteral("Dados Adicionais")), QStringList{QStringLiteral("Peça")});
    QCOMPARE(v.Valor(QStringLiteral("Peso Final 2")), QStringLiteral("''"));
    QCOMPARE(v.Valor(QStringLiteral("Atual ISOG 2")), QStringLiteral("''"));
    // Plane 2's infinite ISOG empties the total, even though plane 1's 3.79 is finite.
    QCOMPARE(v.Valor(QStringLiteral("Total Atual ISOG")), QStringLiteral("''"));
    QCOMPARE(v.Valor(QStringLiteral("Data")), QStringLiteral("''"));
    // no verdict in the record, none printed
    QCOMPARE(v.Valor(QStringLiteral("Resultado 1")), QStringLiteral("''"));
    QCOMPARE(v.Valor(QStringLiteral("Resultado 2")), QStringLiteral("''"));
    // PreencheTexto replaces the bracketed name with the variable's printed text, so an empty
    // value leaves only " g".
    QCOMPARE(PreencheTexto(QStringLiteral("[Peso Final 2] g"), v, u','), QStringLiteral(" g"));
}

void TstMontaPreview::nomesDadosAdicionais_naOrdemDoModelo()
{
    TModeloRelatorio m;
    // These entries check three rules: the category matches with or without a leading space, a
    // repeated name keeps its first position, and names in other categories are skipped.
    m.Variaveis = {{"Dados Adicionais", "Operador", "''"},
                   {"Balanceamento", "Raio 1", "''"},
                   {" Dados Adicionais", "Cliente", "' '"},
                   {"Dados Adicionais", "Operador", "''"}};
    QCOMPARE(NomesDadosAdicionais(m), (QStringList{"Operador", "Cliente"}));
    // A template with no declared variables gives an empty list.
    QCOMPARE(NomesDadosAdicionais(TModeloRelatorio()), QStringList());
    // The standard template's extra fields come back in the order the template declares them.
    QCOMPARE(NomesDadosAdicionais(ModeloPadrao()),
             (QStringList{"Cliente", "Peça", "Operador", "Ordem de Serviço", "Responsável Técnico"}));
}

void TstMontaPreview::modeloPadrao_arquivoEntregueIgualAoGerado()
{
    const QByteArray gerado = EscreveModelo(ModeloPadrao());
    // When VX520_REGENERA is "1", the shipped file is rewritten first, so the byte comparison
    // below passes. The resource check can still fail until the program is rebuilt.
    if (qEnvironmentVariable("VX520_REGENERA") == QStringLiteral("1")) {
        QFile entregue(ModeloEntregue);
        QVERIFY(entregue.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(entregue.write(gerado), gerado.size());
        qInfo("written %s", qPrintable(ModeloEntregue));
    }
    QFile entregue(ModeloEntregue);
    QVERIFY2(entregue.open(QIODevice::ReadOnly), qPrintable(ModeloEntregue));
    // The comparison is byte for byte, so any change in formatting or order of the written
    // template counts as a difference.
    QVERIFY2(entregue.readAll() == gerado,
             qPrintable(QStringLiteral("%1 differs from ModeloPadrao(); see the comment at ModeloEntregue to make "
                                       "it again on purpose, then rebuild")
                            .arg(ModeloEntregue)));
    // the program's resource is the shipped file
    QCOMPARE(BytesModeloPadrao(), gerado);

    TModeloRelatorio lido;
    QString motivo;
    QStringList avisos;
    // This is a round trip. The bytes parse with no warnings into a model equal to ModeloPadrao(),
    // and writing that model again gives the same bytes.
    QVERIFY2(LeModelo(gerado, lido, motivo, avisos), qPrintable(motivo));
    QCOMPARE(avisos, QStringList());
    QVERIFY(lido == ModeloPadrao());
    QCOMPARE(EscreveModelo(lido), gerado);
}

// What the report window and the polar charts rely on; the look is checked on the rendered page.
void TstMontaPreview::modeloPadrao_variaveisEObjetos()
{
    TModeloRelatorio m = ModeloPadrao();
    QCOMPARE(m.Nome, QStringLiteral("Relatório de Balanceamento"));
    QCOMPARE(m.Paginas.size(), 1);
    // The template's page size is 2100 by 2970 in the units that Prepara and the margin check
    // below also use.
    QCOMPARE(TamanhoPapel(m.Paginas[0]), QSize(2100, 2970));
    for (const TDeclaracaoVariavel& v : m.Variaveis)
        QCOMPARE(v.Valor, QStringLiteral("''"));

    const TObjetoRelatorio* figura = m.Objeto(QStringLiteral("PicturePeca"));
    QVERIFY(figura && figura->Tipo == TTipoObjeto::otFigura);
    QCOMPARE(figura->Ajuste, TAjusteFigura::afEsticadoProporcional);
    for (int p = 1; p <= 2; ++p) {
        // Each polar chart is bound by name to its plane's angle and weight variables. Renaming
        // those variables in MontaPreview would leave the charts without data.
        const TObjetoRelatorio* g = m.Objeto(QStringLiteral("GraficoPlano%1").arg(p));
        QVERIFY(g && g->Tipo == TTipoObjeto::otGraficoPolar);
        QCOMPARE(g->VarAnguloInicial, QStringLiteral("Ângulo Inicial %1").arg(p));
        QCOMPARE(g->VarPesoInicial, QStringLiteral("Peso Inicial %1").arg(p));
        QCOMPARE(g->VarAnguloFinal, QStringLiteral("Ângulo Final %1").arg(p));
        QCOMPARE(g->VarPesoFinal, QStringLiteral("Peso Final %1").arg(p));
    }

    // Filled with a job, every reference is known: nothing prints as "[Nome]", and every object
    // stays on the paper inside its margins.
    TVariaveisRelatorio v;
    // All five extra fields of the standard template are supplied, so every bracketed reference
    // resolves.
    MontaPreview(v, Trabalho(), false, u',', {{"Cliente", "x"}, {"Peça", "x"}, {"Operador", "x"}, {"Ordem de Serviço", "x"},
                                  {"Responsável Técnico", "x"}},
                 QDate(2026, 3, 9));
    const TDocumentoPreparado d = Prepara(m, v, u',');
    // The allowed area is the page inset by 100 on each side: a rectangle at (100,100) that is
    // 1900 wide and 2770 high.
    const QRect area = QRect(QPoint(0, 0), QSize(2100, 2970)).adjusted(100, 100, -100, -100);
    for (const TPassoDesenho& passo : d.Paginas[0].Passos) {
        // A reference left unresolved would keep its '[' in the drawn text.
        if (passo.Tipo == TTipoPasso::tpTexto)
            QVERIFY2(!passo.Texto.contains(u'['), qPrintable(passo.Texto));
        // normalized() makes a box with negative width or height compare by its real extent.
        QVERIFY2(area.contains(passo.Caixa.normalized()), qPrintable(passo.Texto));
    }
}

// The certificate of a two-plane job shows both planes; that of a one-plane job on bearing 2 shows
// plane 2 alone, and its rotor verdict is that plane's. Both pages go to the screenshots folder for
// a person to look at (certificado-dois-planos.png, certificado-um-plano.png).
void TstMontaPreview::modeloPadrao_certificadoDeUmEDeDoisPlanos()
{
    TRelatorio umPlano = Trabalho();
    umPlano.DoisPlanos = false;
    umPlano.PlanoUsado = 2;
    umPlano.Aprovado[0] = std::nullopt;
    umPlano.Aprovado[1] = true;
    // Plane 2 gets its own final values, and Raio1 is set to NaN, so the one-plane page must not
    // show '210 mm'.
    umPlano.Gramas.Final[2] = 1.2f;
    umPlano.gmm.Final[2] = 224.7f;
    for (TValores* v : {&umPlano.Gramas, &umPlano.Fase, &umPlano.gmm, &umPlano.ISOG})
        v->Inicial[1] = v->Final[1] = v->Ideal[1] = NAN;
    umPlano.Raio1 = NAN;
    const QList<TCampoAdicional> campos{{"Cliente", "Metalúrgica Exemplo"}, {"Peça", "Ventilador VT-12"},
                                        {"Operador", "Ana Souza"}, {"Ordem de Serviço", "OS 2026/0412"},
                                        {"Responsável Técnico", "Eng. Carlos Lima"}};
    // Each case pairs the image file name with the job to render.
    const struct { const char* arquivo; TRelatorio trabalho; } casos[] = {
        {"certificado-dois-planos.png", Trabalho()}, {"certificado-um-plano.png", umPlano}};
    for (const auto& caso : casos) {
        TVariaveisRelatorio v;
        MontaPreview(v, caso.trabalho, false, u',', campos, QDate(2026, 3, 9));
        // value(0) yields a default page if Prepara returns none, so the checks below fail instead
        // of indexing past the end.
        const TPaginaPreparada pagina = Prepara(ModeloPadrao(), v, u',').Paginas.value(0);
        QStringList textos;
        int graficos = 0;
        for (const TPassoDesenho& passo : pagina.Passos) {
            textos.append(passo.Texto);
            graficos += passo.Tipo == TTipoPasso::tpGraficoPolar ? 1 : 0;
        }
        const bool dois = caso.trabalho.DoisPlanos;
        // There is one polar chart per plane shown: 2 for the two-plane job and 1 when only plane
        // 2 is used.
        QCOMPARE(graficos, dois ? 2 : 1);
        QCOMPARE(textos.contains(QStringLiteral("Plano 1")), dois);
        QVERIFY(textos.contains(QStringLiteral("Plano 2")));
        QCOMPARE(textos.contains(QStringLiteral("210 mm")), dois);
        QVERIFY(textos.contains(QStringLiteral("Eng. Carlos Lima")));
        // The two-plane rotor is reproved by plane 2. The one-plane rotor takes plane 2's own
        // approval, since Aprovado[0] is nullopt.
        QVERIFY(textos.contains(dois ? QStringLiteral("Resultado do rotor: Reprovado")
                                     : QStringLiteral("Resultado do rotor: Aprovado")));

        // The scale turns page units into image pixels: 2100 × 96/254 ≈ 793.7, rounded to 794, and
        // 2970 × 96/254 ≈ 1122.5, rounded to 1123.
        const double escala = 96 / 254.0;
        QImage imagem(qRound(pagina.Tamanho.width() * escala), qRound(pagina.Tamanho.height() * escala),
                      QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter painter(&imagem);
        DesenhaPagina(painter, pagina, escala);
        painter.end();
        // The page is saved to the test's output folder for a person to inspect.
        QVERIFY(imagem.save(QDir(TesteBase::PastaDeSaida(QStringLiteral("relatorio")))
                                .filePath(QString::fromLatin1(caso.arquivo))));
    }
}

void TstMontaPreview::copia_data()
{
    QTest::addColumn<QStringList>("antes");     // files in the folder; a name ending in "/" is a folder
    QTest::addColumn<bool>("copiado");

    QTest::newRow("pasta vazia") << QStringList() << true;
    // Only a name ending in .fr3 counts as a template, so modelo.fr3.bak still lets the copy
    // happen.
    QTest::newRow("outros arquivos") << QStringList{"job.BalDados", "leia.txt", "modelo.fr3.bak"} << true;
    // A folder with a .fr3 name is no template.
    QTest::newRow("uma pasta .fr3 não conta") << QStringList{"antigo.fr3/"} << true;
    QTest::newRow("um .fr3") << QStringList{"Meu relatório.fr3"} << false;
    // The .fr3 extension is matched regardless of case.
    QTest::newRow("um .FR3") << QStringList{"CLIENTE.FR3"} << false;
}

// An empty folder gets the standard template; a folder with any template is left as it is.
void TstMontaPreview::copia()
{
    QFETCH(QStringList, antes);
    QFETCH(bool, copiado);

    QTemporaryDir pasta;
    // Builds the folder's starting contents: a folder for each name ending in "/", and a small
    // file otherwise.
    for (const QString& nome : antes) {
        if (nome.endsWith(u'/')) {
            QVERIFY(QDir(pasta.path()).mkdir(nome.chopped(1)));
        } else {
            QFile f(pasta.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antes");
        }
    }
    QString erro;
    // The call succeeds whether or not it copies; the table's copiado column says which outcome is
    // expected.
    QVERIFY2(CopiaModeloPadrao(pasta.path(), erro), qPrintable(erro));
    QStringList esperado;
    for (const QString& nome : antes)
        esperado.append(nome.endsWith(u'/') ? nome.chopped(1) : nome);
    if (copiado)
        esperado.append(NomeModeloPadrao);
    esperado.sort();
    QCOMPARE(Conteudo(pasta.path()), esperado);
    if (copiado)
        QCOMPARE(Le(pasta.filePath(NomeModeloPadrao)).toUtf8(), BytesModeloPadrao());
    // Files that were already there keep their contents.
    for (const QString& nome : antes)
        if (!nome.endsWith(u'/'))
            QCOMPARE(Le(pasta.filePath(nome)), QStringLiteral("antes"));

    // a second start finds the template and does nothing
    QVERIFY(CopiaModeloPadrao(pasta.path(), erro));
    // A second call must leave the listing as it was.
    QCOMPARE(Conteudo(pasta.path()), esperado);
}

// The folder's failures, each with the reason and nothing written.
void TstMontaPreview::copia_falhasNaoDeixamNada()
{
    QString erro;
    QTemporaryDir pasta;
    // A folder that does not exist fails with a reason that says so.
    QVERIFY(!CopiaModeloPadrao(pasta.filePath(QStringLiteral("nao/existe")), erro));
    QVERIFY2(erro.contains(QStringLiteral("não existe")), qPrintable(erro));
    erro.clear();
    // An empty path is reported the same way as a missing folder.
    QVERIFY(!CopiaModeloPadrao(QString(), erro));
    QVERIFY2(erro.contains(QStringLiteral("não existe")), qPrintable(erro));

    // A broken link under the template's name counts as a template and is never written through;
    // a folder under that name is no template, but is not replaced either.
    QVERIFY(QFile::link(pasta.filePath(QStringLiteral("sumiu")), pasta.filePath(NomeModeloPadrao)));
    // A dangling link under the template's name makes the call succeed without writing anything.
    QVERIFY(CopiaModeloPadrao(pasta.path(), erro));
    QCOMPARE(Conteudo(pasta.path()), QStringList{NomeModeloPadrao});
    // The link's target is never created, so nothing was written through the link.
    QVERIFY(!QFileInfo::exists(pasta.filePath(QStringLiteral("sumiu"))));
    QVERIFY(QFile::remove(pasta.filePath(NomeModeloPadrao)));
    // A directory under the template's name makes the call fail with "já existe" and leaves the
    // directory in place.
    QVERIFY(QDir(pasta.path()).mkdir(NomeModeloPadrao));
    erro.clear();
    QVERIFY(!CopiaModeloPadrao(pasta.path(), erro));
    QVERIFY2(erro.contains(QStringLiteral("já existe")), qPrintable(erro));
    QCOMPARE(Conteudo(pasta.path()), QStringList{NomeModeloPadrao});
    // The directory is removed so the next checks start with an empty folder.
    QVERIFY(QDir(pasta.path()).rmdir(NomeModeloPadrao));

#ifdef Q_OS_UNIX
    // A file size limit below the template's size makes the write fail part-way, as a full disk does.
    rlimit original{};
    // The original limits are kept so they can be restored after the failing write.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limite = original;
    // Only the soft limit is lowered, to 1024 bytes, so writes past that size fail.
    limite.rlim_cur = 1024;
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring it makes
    // the write return an error instead.
    const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    erro.clear();
    const bool copiou = CopiaModeloPadrao(pasta.path(), erro);
    // The limit and the signal handler are restored before any check, because a failed QVERIFY
    // returns at once and would leave them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, sinalAnterior);
    QVERIFY(!copiou);
    // The reason names the folder with native separators.
    QVERIFY2(erro.contains(QDir::toNativeSeparators(pasta.path())), qPrintable(erro));
    // The partly written file is not left behind.
    QCOMPARE(Conteudo(pasta.path()), QStringList());

    // A read-only folder; root writes anyway, so that case is left to other users.
    QVERIFY(QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::ExeOwner));
    if (::geteuid() != 0) {
        erro.clear();
        QVERIFY(!CopiaModeloPadrao(pasta.path(), erro));
        QVERIFY2(!erro.isEmpty(), "no reason given");
        QCOMPARE(Conteudo(pasta.path()), QStringList());
    }
    // Write rights are given back so QTemporaryDir can remove the folder afterwards.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

VX520_TEST_MAIN(TstMontaPreview)
#include "tst_MontaPreview.moc"
