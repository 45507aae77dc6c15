/*
 * Tests for the options window inside a TBancada test bench. They check its defaults on first run,
 * restoring from the Windows station fixture and writing it back unchanged, and how style, colour
 * and circle controls reach both vector meters. They also check that "Valores em" triggers
 * verdicts, how the window fills the operation inputs, and the callbacks of the miscellaneous
 * switches. init leaves an empty settings folder before each test, so every bench starts from the
 * defaults unless the test writes a file first.
 */
#include "tst_opcoes.h"

using namespace ApoioOpcoes;

void TstOpcoes::init()
{
    TTesteBase::init();
    // Removing and recreating the folder means no VX520.ini is present, so each TBancada reads the
    // defaults.
    QDir(PastaDeConfiguracao()).removeRecursively();
    QVERIFY(CriaPastaDeConfiguracao());
}

void TstOpcoes::primeiraExecucao_padroesNosControles()
{
    TBancada b;
    b.RestauraComoACalibracao();
    TFormOpcoes& o = *b.Opcoes;

    QCOMPARE(b.Janelas.Opcoes, &o);
    QCOMPARE(o.windowTitle(), QStringLiteral("Opções"));
    QCOMPARE(o.PageControl->currentIndex(), 6); // "Diversos"
    QCOMPARE(o.SpinEditCirculos->value(), 5);
    QCOMPARE(o.SpinEditEspessuraLinha->value(), 2);
    QCOMPARE(o.ColorEditLinha->Cor(), 8421504);
    QCOMPARE(o.ColorEditFundo->Cor(), -16777201);
    QCOMPARE(o.ColorEditAbaixoQuali->Cor(), 255);
    QCOMPARE(o.ColorEditAcimaQuali->Cor(), 65280);
    QCOMPARE(o.SpinEditEspLinhaQuali->value(), 2);
    for (QComboBox* estilo : {o.cmbxResidualStyle, o.cmbxResultadoStyle, o.cmbxDivisorStyle})
        QCOMPARE(estilo->currentText(), QStringLiteral("Clássico"));
    for (TColorEdit* cor : {o.edtColorResidual1, o.edtColorResidual2, o.edtColorResultado1, o.edtColorResultado2,
                            o.edtColorDivisor1, o.edtColorDivisor2})
        QCOMPARE(cor->Cor(), 8421504);
    QCOMPARE(o.lblCorResidual1->text(), QStringLiteral("Cor:"));
    // In the "Clássico" style only one colour is used, so the label reads "Cor:" and the second
    // colour edit is hidden.
    QVERIFY(o.edtColorResidual2->isHidden());
    QCOMPARE(o.RadioGroupResultado->checkedId(), 0);
    QCOMPARE(o.RadioGroupResultado->checkedButton()->text(), QStringLiteral("Gramas"));
    QVERIFY(o.chckbxPesoProva->isChecked());
    QVERIFY(o.chckbxValorInicial->isChecked());
    for (QCheckBox* c : {o.CheckBoxRI, o.chckbx2Planos, o.chckbx4casasdecimais, o.ChckbxGost, o.chckbxFixaPorta,
                         o.CheckBoxManual, o.chckKeyboard, o.chckbxPesoPadrao, o.CheckBoxSaidaAtiva})
        QVERIFY2(!c->isChecked(), qPrintable(c->text()));
    // The keyboard switch and the calibration-adjust group both start hidden.
    QVERIFY(o.chckKeyboard->isHidden());
    QVERIFY(o.grpbxAjusteCalibracao->isHidden());
    QCOMPARE(o.spedtTempo->value(), 10);
    QCOMPARE(o.spedtTempo->minimum(), 10);
    QCOMPARE(o.spedtTempo->maximum(), 600);
    QCOMPARE(o.SpinEditCirculos->maximum(), 10);
    QCOMPARE(o.ComboBoxBaudRate->currentText(), QStringLiteral("9600"));
    QCOMPARE(o.ComboBoxBRsaida->currentText(), QStringLiteral("9600"));
    QCOMPARE(o.NumIOCalAmplitude1->text(), QStringLiteral("0"));
    QCOMPARE(o.NumIOCalPhase2->text(), QStringLiteral("0"));
    QVERIFY(o.EditSaida->text().isEmpty());
    QCOMPARE(o.EditExemplo->text(), QStringLiteral("ATT %ROT \\n\\r %GMM1 %GMM2 \\n\\r"));
    QVERIFY(o.EditExemplo->isReadOnly());
    // The variables memo must hold exactly 20 lines.
    QCOMPARE(o.MemoVariaveis->toPlainText().split(u'\n').size(), 20);
    QVERIFY(o.MemoComandos->toPlainText().startsWith(QStringLiteral("\"BALANCE\" = Refaz Balanceamento.\n")));

    // With no stored ports, neither the interface port nor the output port is opened.
    QVERIFY(!b.Porta.Active());
    QVERIFY(!b.Saida.Active());
    // The braces fill ComPort, TempoRearme, ResidualInicial and Resultado in that order. The
    // history and Modbus fields are set one by one to their defaults.
    TConfigOpcoes padrao{0, 10, false, 0};
    padrao.HistPorta = 5432;
    padrao.HistBanco = QStringLiteral("vx520");
    padrao.HistModoTLS = QStringLiteral("prefer");
    padrao.HistDecimalCsv = QStringLiteral(",");
    padrao.ModbusPorta = 502;
    padrao.ModbusUnidade = 1;
    QCOMPARE(o.Configuracao(), padrao);

    // Grey lines of width 2 and five circles on the button face, on both meters.
    for (TVectormeter* m : Ambos(b)) {
        QCOMPARE(m->Modelo()->LineWidth(), 2);
        QCOMPARE(m->Modelo()->LineColor(), QColor(128, 128, 128));
        QCOMPARE(m->Modelo()->CircleDivisions(), 5);
        // The meter and its info panel take the application palette's button colour when the
        // background colour is the default.
        QCOMPARE(m->Color(), QApplication::palette().color(QPalette::Button));
        QCOMPARE(m->PanelInfo1()->Color(), QApplication::palette().color(QPalette::Button));
    }
}

void TstOpcoes::arquivoRestauradoEGravadoIgual()
{
    // The fixture's ports: interface on COM 3, output on COM 4.
    TPtyTeste com3, com4;
    QVERIFY(com3.Registra(3));
    QVERIFY(com4.Registra(4));
    const QByteArray fixture = LeArquivo(TesteBase::Fixture(QStringLiteral("settings/estacao-windows.ini")));
    QVERIFY(!fixture.isEmpty());
    QFile arquivo(ArquivoDeConfiguracao());
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(fixture);
    arquivo.close();

    // The bench sees only ports 3 and 4, and only while they are present, so no other serial
    // device on the machine affects the test.
    TBancada b([](int n) { return (n == 3 || n == 4) && PortaPresente(n); });
    b.RestauraComoACalibracao();
    TFormOpcoes& o = *b.Opcoes;

    QCOMPARE(o.spedtTempo->value(), 30);
    QVERIFY(o.CheckBoxRI->isChecked());
    QCOMPARE(o.cmbxPortaSerial->currentText(), QStringLiteral("COM 3"));
    QVERIFY(b.Porta.Active());
    QCOMPARE(b.Porta.ComNumber(), 3);
    // The interface port takes the "BaudRateMain" value (115200) and the output port takes
    // "BaudRate" (19200).
    QCOMPARE(b.Porta.BaudRate(), TBaudRate::br115200);
    QVERIFY(b.Saida.Active());
    QCOMPARE(b.Saida.ComNumber(), 4);
    QCOMPARE(b.Saida.BaudRate(), TBaudRate::br19200);
    QCOMPARE(o.PortComboBoxSaida->currentText(), QStringLiteral("COM 4"));
    QCOMPARE(o.ComboBoxBaudRate->currentText(), QStringLiteral("115200"));
    QCOMPARE(o.ComboBoxBRsaida->currentText(), QStringLiteral("19200"));
    QCOMPARE(o.SpinEditCirculos->value(), 7);
    QCOMPARE(o.ColorEditAbaixoQuali->Cor(), 33023);
    // Gradient style brings back the second colour and relabels the first as "Cor Inicial:". XP,
    // like Clássico, hides the second colour.
    QCOMPARE(o.cmbxResidualStyle->currentText(), QStringLiteral("Gradiente"));
    QCOMPARE(o.lblCorResidual1->text(), QStringLiteral("Cor Inicial:"));
    QVERIFY(!o.edtColorResidual2->isHidden());
    QCOMPARE(o.cmbxResultadoStyle->currentText(), QStringLiteral("XP"));
    QVERIFY(o.edtColorResultado2->isHidden());
    QVERIFY(o.ChckbxGost->isChecked());
    QVERIFY(o.chckbx2Planos->isChecked());
    QVERIFY(!o.chckbxPesoProva->isChecked());
    QVERIFY(o.chckbxFixaPorta->isChecked());
    QCOMPARE(o.NumIOCalAmplitude1->text(), QStringLiteral("1,25"));
    QCOMPARE(o.NumIOCalPhase2->text(), QStringLiteral("347,5"));
    QCOMPARE(o.EditSaida->text(), QStringLiteral("%GRS1;%GRS2 “OK” – Peça € ±0,5"));
    QVERIFY(o.CheckBoxSaidaAtiva->isChecked());
    // "Valores em:" is not restored.
    QCOMPARE(o.RadioGroupResultado->checkedId(), 0);

    // The meters show what was stored, circles, quality line and previous result included.
    for (TVectormeter* m : Ambos(b)) {
        QCOMPARE(m->Modelo()->CircleDivisions(), 7);
        QCOMPARE(m->Modelo()->LineWidth(), 3);
        QCOMPARE(m->Modelo()->LineColor(), QColor(0, 0, 255));
        QCOMPARE(m->Modelo()->TargetLineWidth(), 4);
        QVERIFY(m->Modelo()->Ghost());
        QCOMPARE(m->PanelResidual()->VisualStyle(), vsGradient);
        QCOMPARE(m->PanelResidual()->GradientColorStop(), QColor(255, 255, 255));
        QCOMPARE(m->PanelResultado()->VisualStyle(), vsWinXP);
        QCOMPARE(m->PanelResultado()->Color(), QColor(192, 192, 192));
        QCOMPARE(m->PanelDivisor()->GradientColorStop(), QColor(0, 128, 0));
    }

    // Written back from the controls, with "Valores em:" where the file had it, it is the same file.
    o.RadioGroupResultado->button(2)->click();
    const TArquivoIni lido = TArquivoIni::DeBytes(fixture);
    TConfiguracoes c;
    // These screen measures don't matter here, because the fixture stores its own Top and Left.
    c.Principal = LeConfigPrincipal(lido, {1024, 768, 800, 600});
    c.Relatorio = LeConfigRelatorio(lido);
    c.Calibracao = LeConfigCalibracao(lido);
    TConfigCalibracao daJanela;
    // ISO is copied in from the file first, so the comparison covers only what the window fills
    // in.
    daJanela.ISO = c.Calibracao.ISO;
    o.PreencheConfigCalibracao(daJanela);
    QCOMPARE(daJanela, c.Calibracao);
    c.Opcoes = o.Configuracao();
    TConfigOpcoes esperado{3, 30, true, 2, QStringLiteral("Linha 3 - bancada 2")};
    // The history values are expected as read from the fixture; the Modbus values equal the
    // defaults seen on first run.
    esperado.HistServidor = QStringLiteral("pg.fabrica.local");
    esperado.HistPorta = 5433;
    esperado.HistBanco = QStringLiteral("qualidade");
    esperado.HistUsuario = QStringLiteral("estacao3");
    esperado.HistModoTLS = QStringLiteral("require");
    esperado.HistDecimalCsv = QStringLiteral(".");
    esperado.ModbusPorta = 502;
    esperado.ModbusUnidade = 1;
    QCOMPARE(c.Opcoes, esperado);

    TArquivoIni gravado = TArquivoIni::DeBytes(fixture);
    GravaConfiguracoes(gravado, c);
    // Writing over the parsed fixture must reproduce its bytes exactly.
    QCOMPARE(gravado.Conteudo(), fixture);
}

void TstOpcoes::estilosECoresNosDoisMedidores_data()
{
    QTest::addColumn<int>("pagina");
    // The number is the page index of the options window that holds the panel's controls.
    QTest::newRow("Painel Residual") << 4;
    QTest::newRow("Resultado") << 2;
    QTest::newRow("Painel Divisor") << 5;
}

void TstOpcoes::estilosECoresNosDoisMedidores()
{
    QFETCH(int, pagina);
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    struct TPaginaPainel
    {
        QComboBox* Estilo;
        TColorEdit* Cor1;
        TColorEdit* Cor2;
        QLabel* Rotulo1;
        QLabel* Rotulo2;
        TPainel* (TVectormeter::*Painel)() const;
    };
    // This picks that page's style combo, colour edits and labels, plus a member-function pointer
    // to the matching panel of each meter.
    const TPaginaPainel p = pagina == 4
        ? TPaginaPainel{o.cmbxResidualStyle, o.edtColorResidual1, o.edtColorResidual2, o.lblCorResidual1,
                        o.lblCorResidual2, &TVectormeter::PanelResidual}
        : pagina == 2 ? TPaginaPainel{o.cmbxResultadoStyle, o.edtColorResultado1, o.edtColorResultado2,
                                      o.lblCorResultado1, o.lblCorResultado2, &TVectormeter::PanelResultado}
                      : TPaginaPainel{o.cmbxDivisorStyle, o.edtColorDivisor1, o.edtColorDivisor2,
                                      o.lblCorDivisor1, o.lblCorDivisor2, &TVectormeter::PanelDivisor};
    // The page must be current and the window shown, because isVisible is true only when the
    // widget and all its parents are shown.
    o.MostraPagina(pagina);
    o.show();

    // Index 2 is the gradient style and index 1 is XP, as the assertions that follow show.
    p.Estilo->setCurrentIndex(2);
    QCOMPARE(p.Rotulo1->text(), QStringLiteral("Cor Inicial:"));
    QVERIFY(p.Rotulo2->isVisible());
    QCOMPARE(p.Rotulo2->text(), QStringLiteral("Cor Final:"));
    QVERIFY(p.Cor2->isVisible());
    for (TVectormeter* m : Ambos(b))
        QCOMPARE((m->*p.Painel)()->VisualStyle(), vsGradient);

    // The stored integer has red in its low byte: Cor1's 0x0000FF yields QColor(255,0,0) as the
    // panel colour and gradient start, and Cor2's 0xFF0000 yields the stop (0,0,255).
    p.Cor1->EscolheCor(0x0000FF);
    p.Cor2->EscolheCor(0xFF0000);
    for (TVectormeter* m : Ambos(b)) {
        TPainel* painel = (m->*p.Painel)();
        QCOMPARE(painel->Color(), QColor(255, 0, 0));
        QCOMPARE(painel->GradientColorStart(), QColor(255, 0, 0));
        QCOMPARE(painel->GradientColorStop(), QColor(0, 0, 255));
    }

    p.Estilo->setCurrentIndex(1);
    QCOMPARE(p.Rotulo1->text(), QStringLiteral("Cor:"));
    QVERIFY(!p.Rotulo2->isVisible());
    QVERIFY(!p.Cor2->isVisible());
    for (TVectormeter* m : Ambos(b))
        QCOMPARE((m->*p.Painel)()->VisualStyle(), vsWinXP);
    // The info panel's style is the same on both meters, so only the chosen page's panel changed.
    QCOMPARE(b.Medidor1.PanelInfo1()->VisualStyle(), b.Medidor2.PanelInfo1()->VisualStyle()); // others untouched
}

void TstOpcoes::vectometrosEIndicadorNosDoisMedidores()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    o.SpinEditCirculos->setValue(9);
    o.SpinEditEspessuraLinha->setValue(4);
    // The operator picks the line colour from the drop-down grid.
    QMenu* grade = o.ColorEditLinha->menu();
    // The swatch grid is built the first time the menu drops down, so there are no buttons before
    // popup.
    QVERIFY(grade->findChildren<QToolButton*>().isEmpty()); // made when it first drops down
    grade->popup(o.ColorEditLinha->mapToGlobal(QPoint(0, o.ColorEditLinha->height())));
    const QList<QToolButton*> amostras = grade->findChildren<QToolButton*>();
    QCOMPARE(amostras.size(), TColorEdit::Paleta().size());
    // One swatch exists for each palette entry, so this index finds the button for 0x008000.
    amostras.at(TColorEdit::Paleta().indexOf(0x008000))->click();
    QCOMPARE(o.ColorEditLinha->Cor(), 0x008000);
    o.ColorEditFundo->EscolheCor(0xFFFFFF);
    o.SpinEditEspLinhaQuali->setValue(6);
    o.ColorEditAbaixoQuali->EscolheCor(0x0080FF); // read by the verdict only
    for (TVectormeter* m : Ambos(b)) {
        QCOMPARE(m->Modelo()->CircleDivisions(), 9);
        QCOMPARE(m->Modelo()->LineWidth(), 4);
        QCOMPARE(m->Modelo()->LineColor(), QColor(0, 128, 0));
        // The background colour goes to the meter itself and to its three panels.
        QCOMPARE(m->Color(), QColor(255, 255, 255));
        for (TPainel* painel : {m->PanelPlano(), m->PanelInfo1(), m->PanelInfo2()})
            QCOMPARE(painel->Color(), QColor(255, 255, 255));
        QCOMPARE(m->Modelo()->TargetLineWidth(), 6);
        // The target line stays at QColor(255,0,0) after the below-quality colour changes.
        QCOMPARE(m->Modelo()->TargetLineColor(), QColor(255, 0, 0));
    }
    TEntradasOperacao e;
    o.PreencheEntradas(e);
    QCOMPARE(e.CorAbaixo, 0x0080FF);
    QCOMPARE(e.CorAcima, 65280);
}

void TstOpcoes::valoresEmRefazVeredito()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    // Gramas, checked from the start, comes last so that each click changes the selection.
    const QList<TUnidadeResultado> unidades{TUnidadeResultado::ISOG, TUnidadeResultado::Gmm,
                                            TUnidadeResultado::Gramas};
    int esperado = 0;
    for (TUnidadeResultado u : unidades) {
        // Each button's id equals the enum's integer value, and each click must run exactly one
        // more verdict on the bench.
        o.RadioGroupResultado->button(static_cast<int>(u))->click();
        QCOMPARE(b.Vereditos, ++esperado);
        TEntradasOperacao e;
        o.PreencheEntradas(e);
        QCOMPARE(e.Unidade, u);
    }
    // Ending on Gramas leaves Resultado at 0, its id.
    QCOMPARE(o.Configuracao().Resultado, 0);
}

void TstOpcoes::entradasDaOperacao()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    // The amplitude is entered with a decimal comma and is read as 1.5.
    o.NumIOCalAmplitude1->setText(QStringLiteral("1,5"));
    o.NumIOCalPhase1->setText(QStringLiteral("30"));
    o.NumIOCalAmplitude2->setText(QStringLiteral("2"));
    o.NumIOCalPhase2->clear();
    o.CheckBoxSaidaAtiva->setChecked(true);
    o.EditSaida->setText(QStringLiteral("%ROT\\r"));
    o.chckbx2Planos->setChecked(true);
    o.chckbxFixaPorta->setChecked(true);
    o.spedtTempo->setValue(45);
    o.chckbx4casasdecimais->setChecked(true);
    o.CheckBoxRI->setChecked(true);

    TEntradasOperacao e;
    o.PreencheEntradas(e);
    QVERIFY(e.Ajuste1.has_value());
    QCOMPARE(e.Ajuste1->Amp, 1.5f);
    QCOMPARE(e.Ajuste1->Fase, 30.0f);
    QVERIFY(!e.Ajuste2.has_value()); // its phase field is empty
    QVERIFY(e.SaidaAtiva);
    QCOMPARE(e.ModeloSaida, QStringLiteral("%ROT\\r"));
    QVERIFY(e.Linkar2Planos);
    QVERIFY(e.FixarPorta);
    QVERIFY(!e.DigitarValores);
    QCOMPARE(e.TempoRearme, 45);
    QVERIFY(e.QuatroCasasDecimais);
    QVERIFY(e.UsarResidualInicial);
    QVERIFY(o.FixarPorta());

    // The station's identification goes with every job and is kept at close.
    o.edtEstacao->setText(QStringLiteral("  Linha 3 — bancada 2 "));
    o.PreencheEntradas(e);
    QCOMPARE(e.Estacao, QStringLiteral("Linha 3 — bancada 2"));
    QCOMPARE(o.Configuracao().Estacao, QStringLiteral("Linha 3 — bancada 2"));
}

void TstOpcoes::chavesDiversasAgemNosMedidoresENaCalibracao()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    QList<bool> residual, manual, pesoPadrao;
    // Each callback records the values it receives, so the test can check both their order and
    // their number.
    o.AoResidualInicial = [&](bool v) { residual << v; };
    o.AoDigitarValores = [&](bool v) { manual << v; };
    o.AoUsarPesoPadrao = [&](bool v) { pesoPadrao << v; };

    o.CheckBoxManual->click();
    // isHidden is used because the window is never shown here, and isVisible would then be false
    // for every widget.
    for (TVectormeter* m : Ambos(b))
        QVERIFY(!m->PanelInfo2()->isHidden());
    o.CheckBoxManual->click();
    for (TVectormeter* m : Ambos(b))
        QVERIFY(m->PanelInfo2()->isHidden());
    QCOMPARE(manual, (QList<bool>{true, false}));

    o.chckbxPesoPadrao->click();
    for (TVectormeter* m : Ambos(b))
        QVERIFY(!m->ButtonDown()->isHidden());
    QCOMPARE(pesoPadrao, QList<bool>{true});

    o.CheckBoxRI->click();
    o.chckbxPesoProva->click(); // runs the "Usar residual inicial" action too
    // The first true comes from the "residual inicial" switch and the second from "Peso Prova".
    QCOMPARE(residual, (QList<bool>{true, true}));

    o.ChckbxGost->click();
    for (TVectormeter* m : Ambos(b))
        QVERIFY(m->Modelo()->Ghost());

    // The "2 planos" switch can be hidden on request.
    o.MostraLinkar2Planos(false);
    QVERIFY(o.chckbx2Planos->isHidden());
}

VX520_TEST_MAIN(TstOpcoes)
