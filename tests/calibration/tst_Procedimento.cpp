/*
 * Exercises the calibration procedure through its free functions and through TCalibracao,
 * asserting what each returns or leaves in the values and state. ConfereDadosPlanos reports the
 * first missing or out-of-range field, with its page and prompt, and MostraFalta turns that report
 * into a message. The other functions cover page changes, suggested trial masses, milligram
 * conversion, plane symmetry, finishing, closing and ValorCampo's text-to-number rules. Most tests
 * start from CalibracaoCompleta() and apply "Campo=texto" edits through the pointer that Campo()
 * returns. Form-level tests build a TOperacao over two TMedidorTeste meters, and TDialogosTeste
 * records every message and supplies queued answers.
 */
#include "ApoioCalibracao.h"
#include "Calibracao.h"
#include "DialogosTeste.h"
#include "Localidade.h"
#include "MedidorTeste.h"
#include "TesteBase.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

// Registers TPaginaCalibra with the meta-type system so it can be a QTest data column and a QFETCH
// type.
Q_DECLARE_METATYPE(TPaginaCalibra)

class TstProcedimento : public TTesteBase
{
    Q_OBJECT

private slots:
    // Each *_data slot fills the rows that QtTest feeds to the slot of the same name without the
    // suffix.
    void confereDados_data();
    void confereDados();
    void faltaNaJanelaEscondida();
    void paginas_data();
    void paginas();
    void sugerePeso_data();
    void sugerePeso();
    void miligramas_data();
    void miligramas();
    void simetria();
    void finalizarSemDadosFicaAberta();
    void abrirReferenciaImpossivelAvisa();
    void finalizarDegeneradaNaoSubstitui();
    void finalizarUmPlanoSemMancal1NoMancal2();
    void valoresAbsurdosNaoViramLimite_data();
    void valoresAbsurdosNaoViramLimite();
    void fecharIncompletoResponderNao();
    void valorCampoComoONumIO();
};

void TstProcedimento::confereDados_data()
{
    QTest::addColumn<QStringList>("edicoes");   // "Campo=texto", or "@UmPlano1", "@UmPlano2", "@UmPlano0" (no
                                                // bearing selected), "@Gramas", "@Gmm", "@SemModo", "@UnidadeISO"
    QTest::addColumn<TPaginaCalibra>("pagina");
    // Expected name of the reported field, and the page holding it is in "pagina". Both are
    // ignored when "mensagem" is empty.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("mensagem");      // empty: nothing missing

    // Suffix of every phase and angle prompt. The rows below show the range is inclusive: -360 and
    // 360 pass, while 360,5 and 400 are reported.
    const QString fase = QStringLiteral(" (-360º até 360º)");
    QTest::newRow("completa") << QStringList{} << TPaginaCalibra::TabISO << QString() << QString();
    QTest::newRow("NumIOF2M1 vazio") << QStringList{"NumIOF2M1="} << TPaginaCalibra::TabBAl2PM1
                                     << "NumIOF2M1" << QStringLiteral("Informe a Fase do\rPlano 2") + fase;
    QTest::newRow("fase -360 aceita") << QStringList{"NumIOF1SM=-360"} << TPaginaCalibra::TabISO << QString() << QString();
    QTest::newRow("fase 360 aceita") << QStringList{"NumIOF1SM=360"} << TPaginaCalibra::TabISO << QString() << QString();
    QTest::newRow("fase 360,5 recusada") << QStringList{"NumIOF1SM=360,5"} << TPaginaCalibra::TabBal2SM
                                         << "NumIOF1SM" << QStringLiteral("Informe a Fase\rsem peso de prova") + fase;
    QTest::newRow("amplitude 0 recusada") << QStringList{"NumIOA1M1=0"} << TPaginaCalibra::TabBAl2PM1
                                          << "NumIOA1M1" << QStringLiteral("Informe a Amplitude\rcom peso de prova");
    // With both a plane-2 phase and the rotor weight cleared, the rotor weight on TabISO is
    // reported, so the ISO-page checks run before the vector pages.
    QTest::newRow("ordem: rotor antes dos vetores") << QStringList{"NumIOF2M1=", "NumIOPesoRotor="} << TPaginaCalibra::TabISO
                                                    << "NumIOPesoRotor" << QStringLiteral("Informe o Peso do Rotor");
    QTest::newRow("rotação") << QStringList{"NumIORPMTrabalho=0"} << TPaginaCalibra::TabISO
                             << "NumIORPMTrabalho" << QStringLiteral("Informe a Rotação de\rTrabalho do Rotor");
    QTest::newRow("ângulo do peso de prova") << QStringList{"NumIOAnguloM2=400"} << TPaginaCalibra::TabBAl2PM2
                                             << "NumIOAnguloM2" << QStringLiteral("Informe o ângulo do Peso de Prova") + fase;
    QTest::newRow("divisões") << QStringList{"NumIODiv1="} << TPaginaCalibra::TabBAl2PM1
                              << "NumIODiv1" << QStringLiteral("Informe quantas divisões tem o Plano");
    QTest::newRow("cruzado amplitude plano 1") << QStringList{"NumIOA1M2="} << TPaginaCalibra::TabBAl2PM2
                                               << "NumIOA1M2" << QStringLiteral("Informe a Amplitude do\rPlano 1");
    QTest::newRow("grau vazio") << QStringList{"ComboBoxISO="} << TPaginaCalibra::TabISO
                                << "ComboBoxISO" << QStringLiteral("Informe a Qualidade de\rBalanceamento");
    // Under pt_BR the grade accepts a dot as well, but a text with both separators ("1.000,5") is
    // refused.
    QTest::newRow("grau com o outro separador") << QStringList{"ComboBoxISO=6.3"} << TPaginaCalibra::TabISO << QString() << QString();
    const QString grau = QStringLiteral("Informe a Qualidade de\rBalanceamento");
    QTest::newRow("grau 0") << QStringList{"ComboBoxISO=0"} << TPaginaCalibra::TabISO << "ComboBoxISO" << grau;
    QTest::newRow("grau negativo") << QStringList{"ComboBoxISO=-6,3"} << TPaginaCalibra::TabISO << "ComboBoxISO" << grau;
    QTest::newRow("grau 1e300") << QStringList{"ComboBoxISO=1e300"} << TPaginaCalibra::TabISO << "ComboBoxISO" << grau;
    QTest::newRow("grau com dois separadores") << QStringList{"ComboBoxISO=1.000,5"} << TPaginaCalibra::TabISO
                                               << "ComboBoxISO" << grau;
    // With no quality mode selected, the report names RadioButtonIso and uses the grade prompt.
    QTest::newRow("nenhum modo de qualidade") << QStringList{"@SemModo"} << TPaginaCalibra::TabISO << "RadioButtonIso" << grau;
    QTest::newRow("g.mm sem limite do plano 1") << QStringList{"@Gmm", "NumIOGramas2=100"} << TPaginaCalibra::TabISO
                                                << "NumIOGramas1" << QStringLiteral("Informe a Qualidade de\rBalanceamento em g.mm");
    QTest::newRow("g.mm completo") << QStringList{"@Gmm", "NumIOGramas1=100", "NumIOGramas2=100,5"} << TPaginaCalibra::TabISO
                                   << QString() << QString();
    QTest::newRow("fase abc") << QStringList{"NumIOF1SM=abc"} << TPaginaCalibra::TabBal2SM
                              << "NumIOF1SM" << QStringLiteral("Informe a Fase\rsem peso de prova") + fase;
    QTest::newRow("fase nan") << QStringList{"NumIOF1M1=nan"} << TPaginaCalibra::TabBAl2PM1
                              << "NumIOF1M1" << QStringLiteral("Informe a Fase\rcom peso de prova") + fase;
    QTest::newRow("fase em branco") << QStringList{"NumIOF2SM=  "} << TPaginaCalibra::TabBal2SM
                                    << "NumIOF2SM" << QStringLiteral("Informe a Fase\rsem peso de prova") + fase;
    QTest::newRow("amplitude 1e300") << QStringList{"NumIOA2M2=1e300"} << TPaginaCalibra::TabBAl2PM2
                                     << "NumIOA2M2" << QStringLiteral("Informe a Amplitude\rcom peso de prova");
    QTest::newRow("peso do rotor 1e300") << QStringList{"NumIOPesoRotor=1e300"} << TPaginaCalibra::TabISO
                                         << "NumIOPesoRotor" << QStringLiteral("Informe o Peso do Rotor");
    // A speed beyond what the station accepts counts as not given, just like an empty field.
    QTest::newRow("rotação que a estação não tem") << QStringList{"NumIORPMTrabalho=2000000000"} << TPaginaCalibra::TabISO
                                                   << "NumIORPMTrabalho" << QStringLiteral("Informe a Rotação de\rTrabalho do Rotor");
    // 1e5000 overflows a double and is reported as missing rather than taken as a huge radius.
    QTest::newRow("raio 1e5000") << QStringList{"NumIORaioM1=1e5000"} << TPaginaCalibra::TabBAl2PM1
                                 << "NumIORaioM1" << QStringLiteral("Informe o Raio do Peso de Prova");
    // A "$" prefix is read as hexadecimal ("$A" is 10), so the trial mass counts as given.
    QTest::newRow("peso de prova hexadecimal aceito") << QStringList{"NumIOPesoM1=$A"} << TPaginaCalibra::TabISO
                                                      << QString() << QString();
    // In one-plane mode on bearing 2, clearing these four vector fields reports nothing, so this
    // mode never checks them.
    QTest::newRow("um plano, mancal 2: B e D saltados")
        << QStringList{"@UmPlano2", "NumIOA1SM=", "NumIOF1M1=", "NumIOA1M2=", "NumIOF2M1="}
        << TPaginaCalibra::TabISO << QString() << QString();
    // Still in that mode, the plane-2 trial radius is checked and reported on TabBAl2PM2.
    QTest::newRow("um plano, mancal 2: item do plano 2")
        << QStringList{"@UmPlano2", "NumIOA1SM=", "NumIORaioM2="} << TPaginaCalibra::TabBAl2PM2
        << "NumIORaioM2" << QStringLiteral("Informe o Raio do Peso de Prova");
    // Bearing 0 (neither bearing marked) behaves like bearing 2: the plane-1 fields cleared here
    // are skipped and the plane-2 radius is reported.
    QTest::newRow("um plano, nenhum mancal marcado: mancal 2")
        << QStringList{"@UmPlano0", "NumIOA1SM=", "NumIOPesoM1=", "NumIORaioM2="} << TPaginaCalibra::TabBAl2PM2
        << "NumIORaioM2" << QStringLiteral("Informe o Raio do Peso de Prova");
    // On bearing 1 the plane-2 amplitude without mass and the plane-2 trial mass are not checked.
    QTest::newRow("um plano, mancal 1: C saltado")
        << QStringList{"@UmPlano1", "NumIOA2SM=", "NumIOPesoM2="} << TPaginaCalibra::TabISO << QString() << QString();
    // In Gramas mode an empty grade is not reported, and the plane-1 limit is checked before the
    // plane-2 limit.
    QTest::newRow("Gramas: limite do plano 1")
        << QStringList{"@Gramas", "ComboBoxISO=", "NumIOGramas2=1"} << TPaginaCalibra::TabISO
        << "NumIOGramas1" << QStringLiteral("Informe a Qualidade de\rBalanceamento em Gramas");
    QTest::newRow("Gramas: limite do plano 2")
        << QStringList{"@Gramas", "NumIOGramas1=1"} << TPaginaCalibra::TabISO
        << "NumIOGramas2" << QStringLiteral("Informe a Qualidade de\rBalanceamento em Gramas");
    // Gramas quality with results in ISO G still needs the grade, so the unit passed to
    // ConfereDadosPlanos changes which fields count.
    QTest::newRow("Gramas com resultado em ISO G: grau conferido")
        << QStringList{"@Gramas", "@UnidadeISO", "ComboBoxISO="} << TPaginaCalibra::TabISO
        << "ComboBoxISO" << QStringLiteral("Informe a Qualidade de\rBalanceamento");
}

void TstProcedimento::confereDados()
{
    QFETCH(QStringList, edicoes);
    QFETCH(TPaginaCalibra, pagina);
    QFETCH(QString, campo);
    QFETCH(QString, mensagem);
    // Runs under the comma-decimal format that the expected prompts and edited texts are written
    // for.
    TFormatoLocalTemporario formato(FormatoPtBR());

    // Starts from values that pass the check (row "completa"), so only the row's edits can make a
    // field missing.
    TValoresCalibracao v = CalibracaoCompleta();
    TUnidadeResultado unidade = TUnidadeResultado::Gramas;
    for (const QString& e : edicoes) {
        // "@UmPlanoN" switches to one plane and passes the trailing digit as the bearing, so
        // "@UmPlano0" passes 0.
        if (e.startsWith(QStringLiteral("@UmPlano"))) {
            v.RadioButtonDoisPlanos = false;
            v.RadioButtonUmPlano = true;
            v.SelecionaMancal(e.back().digitValue());
        } else if (e == QStringLiteral("@Gramas")) {
            // SelecionaQualidade takes three flags: the second selects Gramas, the third g.mm, and
            // all false selects no mode.
            v.SelecionaQualidade(false, true, false);
        } else if (e == QStringLiteral("@Gmm")) {
            v.SelecionaQualidade(false, false, true);
        } else if (e == QStringLiteral("@SemModo")) {
            v.SelecionaQualidade(false, false, false);
        } else if (e == QStringLiteral("@UnidadeISO")) {
            unidade = TUnidadeResultado::ISOG;
        } else {
            // Splits at the first '=': the left part names the field, the rest becomes its text.
            // "NumIOF2M1=" therefore empties the field, and "NumIOF2SM=  " leaves two spaces.
            const qsizetype igual = e.indexOf(u'=');
            *v.Campo(e.left(igual)) = e.mid(igual + 1);
        }
    }
    // falta is empty when every field passes. Otherwise it carries Pagina, Campo and Mensagem of
    // the first failure.
    const auto falta = ConfereDadosPlanos(v, unidade);
    if (mensagem.isEmpty()) {
        // On an unexpected failure the reported prompt is printed, to show which field tripped.
        QVERIFY2(!falta, qPrintable(falta ? falta->Mensagem : QString()));
        return;
    }
    QVERIFY(falta);
    QCOMPARE(falta->Pagina, pagina);
    QCOMPARE(falta->Campo, campo);
    QCOMPARE(falta->Mensagem, mensagem);
}

void TstProcedimento::faltaNaJanelaEscondida()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TValoresCalibracao v = CalibracaoCompleta();
    v.NumIOPesoRotor.clear();
    TContextoCalibracao contexto;
    // With the window hidden, MostraFalta answers the missing rotor weight with the generic
    // warning below instead of the field's prompt.
    contexto.JanelaVisivel = false;
    const auto falta = ConfereDadosPlanos(v, TUnidadeResultado::Gramas);
    QVERIFY(falta);
    // The third argument is true, and the result is a message with a title, a text and the Aviso
    // flag.
    const auto mensagem = MostraFalta(v, *falta, true, contexto);
    QVERIFY(mensagem);
    QCOMPARE(mensagem->Titulo, QStringLiteral("Atenção"));
    QCOMPARE(mensagem->Texto, QStringLiteral("Você ainda não preencheu os dados de calibração!"));
    QVERIFY(mensagem->Aviso);

    // A reading field is not enabled without manual entry: no focus is tried, the prompt is shown.
    v = CalibracaoCompleta();
    v.NumIOA2SM.clear();
    const auto leitura = MostraFalta(v, *ConfereDadosPlanos(v, TUnidadeResultado::Gramas), true, contexto);
    QCOMPARE(leitura->Texto, QStringLiteral("Informe a Amplitude\rsem peso de prova"));
    // Even with the window hidden, MostraFalta moves v.Pagina to the page of the missing field.
    QCOMPARE(v.Pagina, TPaginaCalibra::TabBal2SM);
    QVERIFY(v.Foco.isEmpty());
}

void TstProcedimento::paginas_data()
{
    QTest::addColumn<TPaginaCalibra>("pagina");
    // "conectada" and "manual" feed the context. "habilitado" is the expected enabled state of the
    // read button, and "status" is the expected status text.
    QTest::addColumn<bool>("conectada");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<QString>("status");

    // The ISO page never enables reading, even with the interface connected.
    QTest::newRow("ISO") << TPaginaCalibra::TabISO << true << false << false << "Dados para balanceamento";
    QTest::newRow("sem massa") << TPaginaCalibra::TabBal2SM << true << false << true << "Medir sem peso de prova";
    QTest::newRow("massa 1") << TPaginaCalibra::TabBAl2PM1 << true << false << true << "Colocar peso de prova no plano 1";
    QTest::newRow("massa 2") << TPaginaCalibra::TabBAl2PM2 << true << false << true
                             << "Retirar o peso de prova do plano 1 e colocar no plano 2";
    // TabRI keeps whatever status text was there, here the "antes" preset.
    QTest::newRow("residual: status mantido") << TPaginaCalibra::TabRI << true << false << true << "antes";
    // A disconnected interface or manual value entry leaves reading disabled on a vector page,
    // though the page's status text is still set.
    QTest::newRow("desconectada") << TPaginaCalibra::TabBal2SM << false << false << false << "Medir sem peso de prova";
    QTest::newRow("digitar valores") << TPaginaCalibra::TabBal2SM << true << true << false << "Medir sem peso de prova";
}

void TstProcedimento::paginas()
{
    QFETCH(TPaginaCalibra, pagina);
    QFETCH(bool, conectada);
    QFETCH(bool, manual);
    QFETCH(bool, habilitado);
    QFETCH(QString, status);

    TValoresCalibracao v = CalibracaoCompleta();
    // Presets a running read (button down, "Parar" caption, track bar at 1500) to show that
    // PageCalibraChange resets them on every page.
    v.StatusPaneCalibra = QStringLiteral("antes");
    v.SpeedButtonLerDown = true;
    v.SpeedButtonLerCaption = QStringLiteral("Parar");
    v.AdvTrackBarPosition = 1500;
    TContextoCalibracao contexto;
    contexto.InterfaceConectada = conectada;
    contexto.DigitarValores = manual;
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    PageCalibraChange(v, pagina, contexto, estado, raios);
    QCOMPARE(v.Pagina, pagina);
    QVERIFY(!v.SpeedButtonLerDown);
    QCOMPARE(v.SpeedButtonLerCaption, QStringLiteral("Ler Vetores"));
    QCOMPARE(v.SpeedButtonLerHint, QStringLiteral("Ler Vetores"));
    QCOMPARE(v.AdvTrackBarPosition, 0);
    QCOMPARE(v.SpeedButtonLerEnabled, habilitado);
    QCOMPARE(v.StatusPaneCalibra, status);
    // Only the two trial-mass pages get a "Peso Sugerido: " label for plane 1.
    const bool pesoSugerido = pagina == TPaginaCalibra::TabBAl2PM1 || pagina == TPaginaCalibra::TabBAl2PM2;
    QCOMPARE(v.LabelPesoSugeridoP1.startsWith(QStringLiteral("Peso Sugerido: ")), pesoSugerido);
}

void TstProcedimento::sugerePeso_data()
{
    // A grade stored by a station of either decimal separator works under both.
    QTest::addColumn<bool>("virgula");
    QTest::addColumn<QString>("grau");
    QTest::addColumn<QString>("rotulo");
    // The typed separator and surrounding spaces do not matter; the label always uses the active
    // format's separator, as the en_US rows show with "5.01 a 10.03".
    QTest::newRow("pt_BR, 6,3") << true << "6,3" << "Peso Sugerido: 5,01 a 10,03 gramas";
    QTest::newRow("pt_BR, 6.3") << true << " 6.3" << "Peso Sugerido: 5,01 a 10,03 gramas";
    QTest::newRow("en_US, 6.3") << false << "6.3" << "Peso Sugerido: 5.01 a 10.03 gramas";
    QTest::newRow("en_US, 6,3") << false << "6,3 " << "Peso Sugerido: 5.01 a 10.03 gramas";
}

void TstProcedimento::sugerePeso()
{
    QFETCH(bool, virgula);
    QFETCH(QString, grau);
    QFETCH(QString, rotulo);
    TFormatoLocalTemporario formato(virgula ? FormatoPtBR() : FormatoEnUS());

    TValoresCalibracao v = CalibracaoCompleta();
    v.ComboBoxISO = grau;
    // The grade must pass the ISO G check before SugerePeso can use it.
    QVERIFY(!ConfereDadosPlanos(v, TUnidadeResultado::ISOG));
    TEstadoBalanceamento estado;
    // Initial radii of 55 and 0. After SugerePeso both are 100, showing the suggestion replaces
    // them.
    TRaiosCorrecao raios{55, 0};
    SugerePeso(v, estado, raios);
    QCOMPARE(v.LabelPesoSugeridoP1, rotulo);
    QCOMPARE(v.LabelPesoSugeridoP2, rotulo);
    QCOMPARE(raios.RaioC1, 100.0f);
    QCOMPARE(raios.RaioC2, 100.0f);
    // Plane indexes start at 1 in these tables. The ISO G table's plane-2 ideal holds the 6.3
    // grade itself.
    QVERIFY(qAbs(estado.Valores.Gramas.Ideal[1] - 1.003f) < 0.001f);
    QCOMPARE(estado.Valores.ISOG.Ideal[2], 6.3f);

    // No radius on plane 2: only the unit; milligrams say so.
    v.NumIORaioM2 = QStringLiteral("0");
    v.CheckBoxmg = true;
    SugerePeso(v, estado, raios);
    QCOMPARE(v.LabelPesoSugeridoP2, QStringLiteral("Peso Sugerido:  mili gramas"));
}

void TstProcedimento::miligramas_data()
{
    QTest::addColumn<bool>("virgula");
    QTest::newRow("pt_BR") << true;
    QTest::newRow("en_US") << false;
}

void TstProcedimento::miligramas()
{
    QFETCH(bool, virgula);
    TFormatoLocalTemporario formato(virgula ? FormatoPtBR() : FormatoEnUS());
    TValoresCalibracao v = CalibracaoCompleta();
    v.NumIOPesoM1 = virgula ? QStringLiteral("2,5") : QStringLiteral("2.5");
    // A zero grams limit is used to show that only values above 0 are converted.
    v.NumIOGramas1 = QStringLiteral("0");
    TISO1940 iso;

    v.CheckBoxmg = true;
    // Ticking milligrams multiplies the mass texts by 1000 (2,5 becomes "2500") and relabels
    // captions and result items.
    CheckBoxmgClick(v, iso);
    QCOMPARE(v.NumIOPesoM1, QStringLiteral("2500"));
    QCOMPARE(v.NumIOPesoM2, QStringLiteral("10000"));
    QCOMPARE(v.NumIOGramas1, QStringLiteral("0"));   // not above 0: left alone
    QCOMPARE(v.LabelGramaMP1, QStringLiteral("Peso (mg)"));
    QCOMPARE(v.LabelGramaMP2, QStringLiteral("Peso (mg)"));
    QCOMPARE(v.RadioButtonGramasCaption, QStringLiteral("mili Gramas"));
    QCOMPARE(v.ItemResultadoGramas, QStringLiteral("mili gramas"));
    QCOMPARE(v.ItemResultadoGmm, QStringLiteral("mili g.mm"));
    // The ISO1940 object follows the checkbox, so results computed later use the same unit.
    QVERIFY(iso.Miligramas());

    v.CheckBoxmg = false;
    CheckBoxmgClick(v, iso);
    // Going back divides by 1000 and writes two decimals with the active separator: 2500 becomes
    // "2,50" under pt_BR and "2.50" under en_US.
    QCOMPARE(v.NumIOPesoM1, virgula ? QStringLiteral("2,50") : QStringLiteral("2.50"));
    QCOMPARE(v.LabelGramaMP2, QStringLiteral("Peso (g)"));
    QCOMPARE(v.RadioButtonGramasCaption, QStringLiteral("Gramas"));
    QCOMPARE(v.ItemResultadoGramas, QStringLiteral("gramas"));
    QCOMPARE(v.ItemResultadoGmm, QStringLiteral("g.mm"));
    QVERIFY(!iso.Miligramas());
}

void TstProcedimento::simetria()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TValoresCalibracao v = CalibracaoCompleta();
    v.NumIOPesoM1 = QStringLiteral("12,5");
    v.NumIOAnguloM1 = QStringLiteral("45");
    v.NumIORaioM1 = QStringLiteral("80");
    v.NumIODiv1 = QStringLiteral("6");
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    // Copies plane 1's trial mass, angle, radius and divisions to plane 2, sets RaioC2 from the
    // copied radius (80), and recomputes plane 2's suggestion.
    tlbtnSimetriaClick(v, estado, raios);
    QCOMPARE(v.NumIOPesoM2, QStringLiteral("12,5"));
    QCOMPARE(v.NumIOAnguloM2, QStringLiteral("45"));
    QCOMPARE(v.NumIORaioM2, QStringLiteral("80"));
    QCOMPARE(v.NumIODiv2, QStringLiteral("6"));
    QCOMPARE(raios.RaioC2, 80.0f);
    QVERIFY(v.LabelPesoSugeridoP2.startsWith(QStringLiteral("Peso Sugerido: 6,")));
}

void TstProcedimento::finalizarSemDadosFicaAberta()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TEstadoBalanceamento estado;
    TMedidorTeste m1, m2;
    // A non-zero ghost amplitude, so the test can see FimCalibraClick clear it before checking
    // data.
    m1.FGhostAmplitude = 3;
    TOperacao operacao(estado, m1, m2);
    TCalibracao calibracao(operacao);
    calibracao.Valores = CalibracaoCompleta();
    // The plane-2 phase with plane-1 mass is cleared, so the finish must stop on that field.
    calibracao.Valores.NumIOF2M1.clear();
    calibracao.Valores.SpeedButtonLerDown = true;
    calibracao.tlbtnCalibrarDown = true;
    calibracao.FormShow();

    TOpcoesFimCalibra opcoes;
    // With 10 averages configured, ContaMedias ends at 11 with MediaConcluida set, so no new
    // average is left running.
    opcoes.MediasDaCaixa = 10;
    // The finish fails after one prompt, switches to the missing field's page, and keeps the form
    // open with the calibrate button down.
    const TResultadoFimCalibra r = calibracao.FimCalibraClick(TEntradasOperacao{}, opcoes);
    QVERIFY(!r.Concluida);
    QCOMPARE(dialogos.Mensagens(), QStringList{QStringLiteral("Informe a Fase do\rPlano 2 (-360º até 360º)")});
    QCOMPARE(calibracao.Valores.Pagina, TPaginaCalibra::TabBAl2PM1);
    QVERIFY(calibracao.Visivel);
    QVERIFY(calibracao.tlbtnCalibrarDown);
    // What happens before the check: ghost marks cleared, no new average starts, button up.
    QCOMPARE(m1.FGhostAmplitude, 0.0f);
    QVERIFY(estado.Contadores.MediaConcluida);
    QCOMPARE(estado.Contadores.ContaMedias, 11);
    QVERIFY(!calibracao.Valores.SpeedButtonLerDown);
    // No result is written when the data check fails.
    QCOMPARE(estado.Valores.Gramas.Ideal[1], 0.0f);
}

void TstProcedimento::abrirReferenciaImpossivelAvisa()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TEstadoBalanceamento estado;
    // A prior reference speed that must survive the refused file.
    estado.RotacaoReferencia = 2400;
    TMedidorTeste m1, m2;
    TOperacao operacao(estado, m1, m2);
    TCalibracao calibracao(operacao);
    // The fixture's reference speed is outside the station's range, so opening it shows a single
    // error quoting the value and the accepted range.
    calibracao.AbreCalClick(TesteBase::Fixture(QStringLiteral("calibration/reproducers/calbal-rpmref-huge.CalBal")));
    QCOMPARE(dialogos.Mensagens(), QStringList{QStringLiteral("Rotação de referência inválida no arquivo: "
                                                              "4444444444 RPM (a estação vai de 0 a 1000000 RPM)")});
    QCOMPARE(estado.RotacaoReferencia, 2400.0f);
    // The indicator maximum must read 3000 after the refusal.
    QCOMPARE(operacao.Tela.Indicador.Maximo, 3000);
}

void TstProcedimento::finalizarDegeneradaNaoSubstitui()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TEstadoBalanceamento estado;
    // Preset result, coefficient and radius values, so the test can show that a refused finish
    // writes none of them.
    estado.Valores.Gramas.Ideal[1] = 7;
    estado.Coeficientes.inv11 = {2, 1};
    TMedidorTeste m1, m2;
    m1.FRaioC_ = 55;
    TOperacao operacao(estado, m1, m2);
    TCalibracao calibracao(operacao);
    calibracao.Valores = CalibracaoCompleta();
    // The trial masses moved nothing: both mass runs equal the run without mass.
    for (const QString& run : {QStringLiteral("M1"), QStringLiteral("M2")}) {
        // Builds names such as "NumIOA1M1" and copies into each the text of the matching
        // "NumIOA1SM" field.
        for (const QString& q : {QStringLiteral("A1"), QStringLiteral("F1"), QStringLiteral("A2"), QStringLiteral("F2")})
            *calibracao.Valores.Campo(QStringLiteral("NumIO") + q + run) = *calibracao.Valores.Campo(QStringLiteral("NumIO") + q + QStringLiteral("SM"));
    }
    calibracao.tlbtnCalibrarDown = true;
    calibracao.FormShow();

    // Identical runs with and without mass are refused with the coherence message, and the form
    // stays open with the button down.
    const TResultadoFimCalibra r = calibracao.FimCalibraClick(TEntradasOperacao{}, TOpcoesFimCalibra{});
    QVERIFY(!r.Concluida);
    QCOMPARE(dialogos.Mensagens(), QStringList{QStringLiteral("Verifique se os valores dos vetores estão coerentes!")});
    QVERIFY(calibracao.Visivel);
    QVERIFY(calibracao.tlbtnCalibrarDown);
    QCOMPARE(estado.Valores.Gramas.Ideal[1], 7.0f);
    QCOMPARE(estado.Coeficientes.inv11, std::complex<double>(2, 1));
    QCOMPARE(m1.FRaioC_, 55.0f);
    QCOMPARE(m2.FRaioC_, 0.0f);
    // No ISO grade is stored, and the plane-2 meter keeps a radius of 0.
    QCOMPARE(estado.ISO1940.ISOG(), 0.0f);

    // One plane: the same refusal.
    dialogos.Chamadas.clear();
    calibracao.Valores.RadioButtonDoisPlanos = false;
    calibracao.Valores.RadioButtonUmPlano = true;
    QVERIFY(!calibracao.FimCalibraClick(TEntradasOperacao{}, TOpcoesFimCalibra{}).Concluida);
    QCOMPARE(dialogos.Mensagens(), QStringList{QStringLiteral("Verifique se os valores dos vetores estão coerentes!")});
    // The one-plane effect stays 0 after the same refusal.
    QCOMPARE(estado.EfeitoUmPlano.E, 0.0f);
}

void TstProcedimento::finalizarUmPlanoSemMancal1NoMancal2()
{
    // One plane with bearing 1 unselected, as a calibration file on bearing 2 leaves it: the
    // calibration, the first correction and the verdict are bearing 2's.
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TEstadoBalanceamento estado;
    TMedidorTeste m1, m2;
    TOperacao operacao(estado, m1, m2);
    TCalibracao calibracao(operacao);
    calibracao.Valores = CalibracaoCompleta();
    TValoresCalibracao& v = calibracao.Valores;
    v.RadioButtonDoisPlanos = false;
    v.RadioButtonUmPlano = true;
    v.RadioButtonMancal1 = false;
    v.RadioButtonMancal2 = false;
    // Empties every plane-1 reading and trial field, so any use of plane 1 would fail the finish.
    for (const char* campo : {"NumIOA1SM", "NumIOF1SM", "NumIOA1M1", "NumIOF1M1", "NumIOPesoM1", "NumIORaioM1"})
        v.Campo(QString::fromLatin1(campo))->clear();
    // With neither bearing selected, the mode resolves to Mancal2, and the calibration data report
    // bearing 2.
    QCOMPARE(ModoPlanos(v), TModoPlanos::Mancal2);
    QCOMPARE(DadosDaCalibracao(v).Mancal, 2);
    calibracao.tlbtnCalibrarDown = true;
    calibracao.FormShow();

    const TResultadoFimCalibra r = calibracao.FimCalibraClick(TEntradasOperacao{}, TOpcoesFimCalibra{});
    // On failure, the recorded messages are joined with '|' to show why.
    QVERIFY2(r.Concluida, qPrintable(dialogos.Mensagens().join(u'|')));
    QVERIFY(dialogos.Mensagens().isEmpty());
    QVERIFY(estado.EfeitoUmPlano.E > 0);
    QVERIFY(estado.Valores.Gramas.Final[2] > 0);
    // Only plane 2 gets a final result, an ideal value, an amplitude on meter 2 and residual data.
    // Plane 1 and meter 1 stay empty or zero.
    QCOMPARE(estado.Valores.Gramas.Final[1], 0.0f);
    QVERIFY(estado.Valores.Gramas.Ideal[2] > 0);
    QVERIFY(m2.FAmplitude > 0);
    QCOMPARE(m1.FAmplitude, 0.0f);
    QVERIFY(!m2.FResidual.isEmpty());
    QVERIFY(m1.FResidual.isEmpty());
    // What a job records of it: a calibration not saved yet, made now; an initial g.mm for its
    // plane, and no initial mass until "Valor Inicial" takes one.
    QVERIFY(estado.ArquivoCalibracao.isEmpty());
    // The calibration date must be within 60 seconds of now, in either direction.
    QVERIFY(std::abs(estado.DataCalibracao.secsTo(QDateTime::currentDateTime())) < 60);
    // These flags index from 0, unlike the 1-based value tables: entry 1 is the calibrated plane,
    // and entry 0 stays false.
    QVERIFY(estado.TemInicialGmm[1] && !estado.TemInicialMassa[1]);
    QVERIFY(!estado.TemInicialGmm[0]);
    // Saved afterwards, the calibration in effect has its file.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("mancal2.CalBal"));
    // Queues the file name that the save dialog will return.
    dialogos.RespostasArquivo.push_back(arquivo);
    calibracao.ButtonSalvaCalClick();
    // The saved calibration is recorded with its absolute path.
    QCOMPARE(estado.ArquivoCalibracao, QFileInfo(arquivo).absoluteFilePath());
}

void TstProcedimento::valoresAbsurdosNaoViramLimite_data()
{
    QTest::addColumn<QStringList>("edicoes");
    QTest::newRow("peso do rotor 1e300") << QStringList{"NumIOPesoRotor=1e300"};
    QTest::newRow("grau 1e300") << QStringList{"ComboBoxISO=1e300"};
    QTest::newRow("rotação 1e-300") << QStringList{"NumIORPMTrabalho=1e-300"};
    QTest::newRow("raio 1e-300") << QStringList{"NumIORaioM1=1e-300", "NumIORaioM2=1e-300"};
    QTest::newRow("raio 1e300") << QStringList{"NumIORaioM1=1e300", "NumIORaioM2=1e300"};
    QTest::newRow("Gramas 1e300") << QStringList{"@Gramas", "NumIOGramas1=1e300", "NumIOGramas2=1e300"};
    QTest::newRow("g.mm 1e300") << QStringList{"@Gmm", "NumIOGramas1=1e300", "NumIOGramas2=1e300"};
}

void TstProcedimento::valoresAbsurdosNaoViramLimite()
{
    // What the operator types is recomputed at once (the suggestion): a value out of its range
    // counts as not given, so neither an infinite limit nor "inf" ever shows.
    QFETCH(QStringList, edicoes);
    TFormatoLocalTemporario formato(FormatoPtBR());
    TValoresCalibracao v = CalibracaoCompleta();
    for (const QString& e : edicoes) {
        if (e == QStringLiteral("@Gramas") || e == QStringLiteral("@Gmm")) {
            // "@Gramas" and "@Gmm" choose the quality mode through the same three-flag call as
            // confereDados.
            v.SelecionaQualidade(false, e == QStringLiteral("@Gramas"), e == QStringLiteral("@Gmm"));
            continue;
        }
        const qsizetype igual = e.indexOf(u'=');
        *v.Campo(e.left(igual)) = e.mid(igual + 1);
    }
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    // The suggestion is recomputed from the edited values, as happens on each edit.
    SugerePeso(v, estado, raios);
    for (int p = 1; p <= 2; ++p) {
        // For both planes, every unit table's ideal must be finite and below 1e15, so absurd
        // inputs never become a limit.
        for (const TValores* valores : {&estado.Valores.Gramas, &estado.Valores.gmm, &estado.Valores.ISOG}) {
            QVERIFY(std::isfinite(valores->Ideal[p]));
            QVERIFY(valores->Ideal[p] < 1e15f);
        }
        // raios can be indexed by plane number 1 or 2.
        QVERIFY(std::isfinite(raios[p]));
    }
    QVERIFY2(!v.LabelPesoSugeridoP1.contains(QStringLiteral("inf")), qPrintable(v.LabelPesoSugeridoP1));
    // The same absurd values are still reported as missing by the data check.
    QVERIFY(ConfereDadosPlanos(v, TUnidadeResultado::Gramas));
}

void TstProcedimento::fecharIncompletoResponderNao()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    // Answers are consumed in order: the first question gets "Não", the second "Sim".
    dialogos.RespostasMensagem = {TBotaoMensagem::Nao, TBotaoMensagem::Sim};
    TEstadoBalanceamento estado;
    TMedidorTeste m1, m2;
    TOperacao operacao(estado, m1, m2);
    TCalibracao calibracao(operacao);
    calibracao.Valores = CalibracaoCompleta();
    // The plane-2 trial radius is cleared, so the data are incomplete when closing.
    calibracao.Valores.NumIORaioM2.clear();
    calibracao.tlbtnCalibrarDown = true;
    calibracao.FormShow();

    // Answering "Não" makes FormClose return false and keeps the form visible with the calibrate
    // button down.
    QVERIFY(!calibracao.FormClose());
    QVERIFY(calibracao.tlbtnCalibrarDown);
    QVERIFY(calibracao.Visivel);
    const auto chamada = dialogos.Chamadas.last();
    QCOMPARE(chamada.Texto, QStringLiteral("Dados incompletos, sair assim mesmo?"));
    QCOMPARE(chamada.Titulo, QStringLiteral("Confirmação"));
    QCOMPARE(chamada.Icone, TIconeMensagem::Pergunta);
    QCOMPARE(dialogos.Mensagens().size(), 1);   // silent check: no prompt before the question

    // Answering "Sim" closes despite the missing data and releases the calibrate button.
    QVERIFY(calibracao.FormClose());
    QVERIFY(!calibracao.tlbtnCalibrarDown);
    QVERIFY(!calibracao.Visivel);
}

void TstProcedimento::valorCampoComoONumIO()
{
    // Each text is paired by index with esperados, so both lists must keep the same length (33
    // entries) and order.
    const QStringList textos = {"12,5", "12.5", "1.5e3", "1e", "2e-", "e", "-", "+", ".", "-.", "1.2.3", "1,2,3",
                                "--1", "1-", "$ff", "%101", "&17", "%102", "&8", "$", "  7", "7 ", "1 2", "2,",
                                "1.000,5", "1e5000", "-1e9999", "1e-5000", "", "abc", "-360", "360,5", "0,0"};
    // Unparseable text gives 0 ("abc", "1 2", "7 ", "1.2.3"), but a dangling exponent keeps the
    // mantissa ("1e" gives 1, "2e-" gives 2), and so does a trailing comma ("2," gives 2). Leading
    // spaces are skipped. "$", "%" and "&" read hex, binary and octal ("%101" gives 5, "&17" gives
    // 15), and a digit outside the base gives 0. Overflow clamps to ±1.7e308 and underflow gives
    // 0.
    const QList<double> esperados = {12.5, 12.5, 1500, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 5, 15, 0, 0, 0, 7, 0,
                                     0, 2, 0, 1.7e308, -1.7e308, 0, 0, 0, -360, 360.5, 0};
    for (qsizetype i = 0; i < textos.size(); ++i) {
        QCOMPARE(ValorCampo(textos[i]), esperados[i]);
    }
}

VX520_TEST_MAIN(TstProcedimento)
#include "tst_Procedimento.moc"
