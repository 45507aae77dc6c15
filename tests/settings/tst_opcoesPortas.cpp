/*
 * Drives the options window's port search, log, output and placement against pseudo-terminal
 * ports: a silent one that never answers and a simulator that answers like the interface. Searches
 * are stepped by calling the search timer by hand. Dialogs are recorded by TDialogosTeste instead
 * of shown, and files are written to the test output folder or a temporary directory. Placement is
 * checked first as arithmetic on TMedidasPosicao, then with a real main window. The last tests
 * check that controls are large enough to touch and save a picture of every page.
 */
#include "tst_opcoes.h"

using namespace ApoioOpcoes;

// Port 43 is silent and 44 is the simulator: the search tries 43 first, gives it up on the manual
// tick, moves on to 44 and finds it.
void TstOpcoes::buscaPortaMudaESimulador()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TPtyTeste mudo;
    QVERIFY(mudo.Registra(43));
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(44));
    // A fixed rotation keeps the simulator's records predictable.
    simulador.Modelo().FixaRotacao(1500);

    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    QSignalSpy fim(&o.Busca(), &TBuscaPorta::BuscaConcluida);
    o.ButtonBuscaPorta->click();
    QCOMPARE(o.cmbxPortaSerial->currentText(), QStringLiteral("COM 43"));
    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("Procurando porta 43"));
    o.Busca().TimerBuscaPortaTimer(); // COM 43 never answers
    QTRY_COMPARE(fim.size(), 1);
    // The signal's first argument is true when the search ended on an answering port.
    QVERIFY(fim[0][0].toBool());

    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("VX520 encontrado"));
    QCOMPARE(o.cmbxPortaSerial->currentText(), QStringLiteral("COM 44"));
    QCOMPARE(b.Porta.ComNumber(), 44);
    QVERIFY(b.Porta.Active());
    QVERIFY(b.Estado.PortaEncontrada);
    QCOMPARE(b.Estado.VersaoHardware, QStringLiteral("USB"));
    QVERIFY(b.StatusPorta.contains(QStringLiteral("Porta 44 aberta")));
    // The silent port still received the probe before it was given up.
    QTRY_VERIFY(mudo.Recebido.contains("ATT\r"));

    QStringList linhas = o.LinhasDoLog();
    // Exactly two search lines: the failure on 43, then the success on 44.
    QCOMPARE(linhas.size(), 2);
    QVERIFY(linhas[0].startsWith(QStringLiteral("(VX520 não encontrado) - ")));
    QVERIFY(linhas[1].startsWith(QStringLiteral("(VX520 encontrado) - ")));
    // Both search lines are purple, (128, 0, 128).
    QCOMPARE(CoresDoLog(o.rchedtDiagnostico), (QList<QColor>{QColor(128, 0, 128), QColor(128, 0, 128)}));
    QVERIFY(o.TimerLog().isActive());

    // The interface's records reach the log in their colours.
    QVERIFY(simulador.EnviaLeitura());
    // The two search lines plus five records from one reading make seven; the records start at
    // index 2.
    QTRY_COMPARE(o.LinhasDoLog().size(), 7);
    linhas = o.LinhasDoLog();
    QVERIFY2(linhas[2].startsWith(u'A') && linhas[6].startsWith(u'E'), qPrintable(linhas.join(u'|')));
    const QList<QColor> cores = CoresDoLog(o.rchedtDiagnostico);
    // Red and blue alternate over the first four records, and the last one is green.
    QCOMPARE(cores.mid(2), (QList<QColor>{Qt::red, Qt::blue, Qt::red, Qt::blue, QColor(0, 128, 0)}));

    // "Fixar porta" is only read by the silence supervision.
    o.chckbxFixaPorta->click();
    TEntradasOperacao e;
    o.PreencheEntradas(e);
    QVERIFY(e.FixarPorta);
}

void TstOpcoes::buscaSemPortas()
{
    TDialogosTeste dialogos;
    // A presence test that rejects every number leaves the search with no port to try.
    TBancada b([](int) { return false; });
    TFormOpcoes& o = *b.Opcoes;
    o.ButtonBuscaPorta->click();
    QCOMPARE(dialogos.Chamadas.size(), 1);
    const TDialogosTeste::TChamada& aviso = dialogos.Chamadas.first();
    QCOMPARE(aviso.Titulo, QStringLiteral("Informação"));
    QCOMPARE(aviso.Texto, TextoSemPortas());
    QCOMPARE(aviso.Icone, TIconeMensagem::Aviso);
    // The warning is owned by the options window, and no port is opened.
    QCOMPARE(aviso.Dono, &o);
    QVERIFY(!b.Porta.Active());

    o.CheckBoxManual->setChecked(true);
    o.ButtonBuscaPorta->click();
    QCOMPARE(dialogos.Chamadas.size(), 1); // "Digitar Valores": no message
}

void TstOpcoes::escolhaDePortaETaxas()
{
    TSimuladorPty simulador;
    QVERIFY(simulador.Abre());
    QVERIFY(simulador.RegistraPorta(45));
    TPtyTeste mudo;
    QVERIFY(mudo.Registra(46));

    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    o.cmbxPortaSerial->AoAbrir(); // the operator opens the list
    // Only the simulator's 45 and the silent 46 pass the presence test, in that order, so index 0
    // is 45 and index 1 is 46.
    QCOMPARE(o.cmbxPortaSerial->count(), 2);

    // Choosing the simulator's port probes it; choosing the silent one ends on the timer's tick.
    QSignalSpy sonda(&o.Busca(), &TBuscaPorta::SondaConcluida);
    o.cmbxPortaSerial->setCurrentIndex(0);
    o.cmbxPortaSerialChange();
    // The simulator's answer arrives through the event loop, so the test has to wait for it.
    QTRY_COMPARE(sonda.size(), 1);
    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("VX520 encontrado"));
    o.cmbxPortaSerial->setCurrentIndex(1);
    o.cmbxPortaSerialChange();
    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("Procurando porta 46"));
    // The silent port's probe ends only when the timer ticks, so the count is already 2 without
    // waiting.
    o.Busca().TimerBuscaPortaTimer();
    QCOMPARE(sonda.size(), 2);
    QCOMPARE(o.StatusPaneOpcoes->text(), QStringLiteral("VX520 não encontrado"));
    // Even unanswered, the chosen port stays open and is stored as the configured port.
    QCOMPARE(b.Porta.ComNumber(), 46);
    QVERIFY(b.Porta.Active());
    QCOMPARE(o.Configuracao().ComPort, 46);

    // Index 9 of the interface list is 115200 and index 0 of the output list is 1200; the output
    // port keeps 9600 until its own list changes.
    o.ComboBoxBaudRate->setCurrentIndex(9);
    QCOMPARE(b.Porta.BaudRate(), TBaudRate::br115200);
    QCOMPARE(b.Saida.BaudRate(), TBaudRate::br9600); // the two lists are independent
    o.ComboBoxBRsaida->setCurrentIndex(0);
    QCOMPARE(b.Saida.BaudRate(), TBaudRate::br1200);
    QCOMPARE(b.Porta.BaudRate(), TBaudRate::br115200);

    // Activating the window applies the interface rate of its list again.
    b.Porta.SetBaudRate(TBaudRate::br4800);
    QEvent ativacao(QEvent::WindowActivate);
    QApplication::sendEvent(&o, &ativacao);
    QCOMPARE(b.Porta.BaudRate(), TBaudRate::br115200);

    // The search's controls hide when the interface comes over HID.
    o.Busca().Habilita_Serial(false);
    for (QWidget* w : std::initializer_list<QWidget*>{o.cmbxPortaSerial, o.ButtonBuscaPorta, o.chckbxFixaPorta,
                                                      o.lblBaudRate, o.ComboBoxBaudRate})
        QVERIFY(w->isHidden());
    // Only the serial controls hide; manual entry stays visible.
    QVERIFY(!o.CheckBoxManual->isHidden());
}

void TstOpcoes::salvarArquivoDoLog()
{
    TDialogosTeste dialogos;
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    const QDateTime momento(QDate(2024, 3, 5), QTime(9, 0, 1));
    o.AdicionaLog({QStringLiteral("A12,5"), QStringLiteral(" (Amplitude)"), CorLog::Vermelho, momento});
    o.AdicionaLog({QStringLiteral("(VX520 não encontrado)"), QString(), CorLog::Roxo, momento});
    o.AdicionaLog({QStringLiteral("<b>x</b>"), QString(), CorLog::Preto, momento}); // text, not markup

    // Removed first, so the comparison cannot pass on a file left by an earlier run.
    const QString caminho = QDir(TesteBase::PastaDeSaida(QStringLiteral("opcoes"))).filePath("diagnostico.log");
    QFile::remove(caminho);
    dialogos.RespostasArquivo.push_back(caminho);
    o.btnLog->click();

    const QList<TDialogosTeste::TChamada> salvar = dialogos.ChamadasDo(TDialogosTeste::TTipo::Salvar);
    QCOMPARE(salvar.size(), 1);
    QCOMPARE(salvar[0].Opcoes.Filtro, QStringLiteral("Arquivos Log|*.log"));
    QCOMPARE(salvar[0].Opcoes.ExtensaoPadrao, QStringLiteral("log"));
    QCOMPARE(salvar[0].Opcoes.NomeInicial, QStringLiteral("*.log"));
    QVERIFY(salvar[0].Opcoes.ConfirmaSobrescrever);
    const QString hora = DataHoraLocal(momento);
    // Each line is written as text, suffix, " - ", the local date and time, then CRLF; the markup
    // line stays literal.
    const QByteArray esperado = "A12,5 (Amplitude) - " + hora.toLatin1() + "\r\n(VX520 n\xE3o encontrado) - "
                                + hora.toLatin1() + "\r\n<b>x</b> - " + hora.toLatin1() + "\r\n";
    QCOMPARE(LeArquivo(caminho), esperado);

    // Cancelled: nothing written. An unwritable place: the operator is told, the log stays.
    dialogos.RespostasArquivo.push_back(std::nullopt);
    o.btnLog->click();
    QVERIFY(dialogos.Mensagens().isEmpty());
    // A path beneath an existing file cannot be created, so the write fails.
    dialogos.RespostasArquivo.push_back(QDir(caminho).filePath("nao-existe/x.log"));
    o.btnLog->click();
    QCOMPARE(dialogos.Mensagens().size(), 1);
    QVERIFY(dialogos.Mensagens().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    // The failed save leaves all three log lines in place.
    QCOMPARE(o.LinhasDoLog().size(), 3);
}

void TstOpcoes::salvarArquivoDoLog_discoCheioGuardaOAnterior()
{
    TDialogosTeste dialogos;
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    const TLinhaLog linha{QStringLiteral("E1500"), QStringLiteral(" (RPM)"), CorLog::Verde,
                          QDateTime(QDate(2024, 3, 5), QTime(9, 0, 1))};
    o.AdicionaLog(linha);
    // A private directory, so its whole content can be listed afterwards.
    QTemporaryDir temporaria;
    QVERIFY(temporaria.isValid());
    const QString pasta = temporaria.path();
    const QString caminho = QDir(pasta).filePath(QStringLiteral("diagnostico.log"));
    dialogos.RespostasArquivo.push_back(caminho);
    o.btnLog->click();
    // This first save, a single line, is the previous log that must survive.
    const QByteArray anterior = LeArquivo(caminho);
    QVERIFY(!anterior.isEmpty());

    // The disk fills up while a longer log is written: the operator is told, and the complete
    // previous log stays as it was, with no cut-short copy beside it.
    for (int i = 0; i < 20; ++i)
        o.AdicionaLog(linha);
    dialogos.RespostasArquivo.push_back(caminho);
    {
        // Writes are capped at ten bytes more than the one-line file, which the 21-line log
        // exceeds; the cap lasts only for this block.
        const TLimiteDeGravacao discoCheio(anterior.size() + 10);
        o.btnLog->click();
    }
    QCOMPARE(dialogos.Mensagens().size(), 1);
    QVERIFY(dialogos.Mensagens().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"")));
    QCOMPARE(LeArquivo(caminho), anterior);
    // No partial or temporary file is left beside the original.
    QCOMPARE(ApoioSettings::Conteudo(pasta), QStringList{QStringLiteral("diagnostico.log")});

    // Room again: the whole log is saved.
    dialogos.RespostasArquivo.push_back(caminho);
    o.btnLog->click();
    QCOMPARE(LeArquivo(caminho), TextoDoLog(o.LinhasDoLog()));
    // One earlier line plus 20 added ones gives 21 line endings.
    QCOMPARE(LeArquivo(caminho).count("\r\n"), 21);
}

void TstOpcoes::limpezaDoLogAposUmaHora()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    // Stamped with the current time, yet the clearing counts only timer ticks.
    const TLinhaLog linha{QStringLiteral("E1500"), QStringLiteral(" (RPM)"), CorLog::Verde, QDateTime::currentDateTime()};
    QVERIFY(!o.TimerLog().isActive());
    o.AdicionaLog(linha);
    QVERIFY(o.TimerLog().isActive());
    // One tick a second, so 3600 ticks make the hour.
    QCOMPARE(o.TimerLog().interval(), 1000);
    for (int tick = 1; tick < 3600; ++tick) {
        o.TimerLogTimer();
        // Lines added at ticks 600, 1200, 1800, 2400 and 3000 join the first, giving six lines,
        // and none of them resets the count.
        if (tick % 600 == 0)
            o.AdicionaLog(linha); // lines keep arriving: the hour still counts from the first
    }
    QCOMPARE(o.TickLog(), 3599);
    QCOMPARE(o.LinhasDoLog().size(), 6);
    // Tick 3600 clears the log, resets the count and stops the timer.
    o.TimerLogTimer();
    QVERIFY(o.LinhasDoLog().isEmpty());
    QCOMPARE(o.TickLog(), 0);
    QVERIFY(!o.TimerLog().isActive());

    o.AdicionaLog(linha); // the next line arms a new hour
    QVERIFY(o.TimerLog().isActive());
    o.TimerLogTimer();
    QCOMPARE(o.TickLog(), 1);
}

void TstOpcoes::enviarComoTeste()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TDialogosTeste dialogos;
    TPtyTeste maquina;
    QVERIFY(maquina.Registra(47));
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    // DadosSaida hands these to the form through the bench, and the send button formats them.
    b.Dados.Rotacao = 980.4;
    b.Dados.Valores.gmm.Final[1] = 12.5f;
    b.Dados.Valores.gmm.Final[2] = 3.0f;

    // No output port stored: the list shows none, even with a port present and once the operator
    // has opened the list, and the port stays closed.
    b.RestauraComoACalibracao();
    QCOMPARE(o.PortComboBoxSaida->currentIndex(), -1);
    o.PortComboBoxSaida->AoAbrir();
    QVERIFY(o.PortComboBoxSaida->findText(QStringLiteral("COM 47")) >= 0);
    QCOMPARE(o.PortComboBoxSaida->currentIndex(), -1);
    QVERIFY(!b.Saida.Active());
    // %ROT, %GMM1 and %GMM2 are filled from the output data, and each written \n\r is sent as a
    // newline and a carriage return.
    o.EditSaida->setText(QStringLiteral("ATT %ROT \\n\\r %GMM1 %GMM2 \\n\\r"));

    // Closed port, "Ativa" ticked: nothing, silently.
    o.CheckBoxSaidaAtiva->setChecked(true);
    // Nothing reaches the machine here, which the exact comparison further down proves.
    o.ButtonEnviaTeste->click();

    o.PortComboBoxSaida->setCurrentIndex(o.PortComboBoxSaida->findText(QStringLiteral("COM 47")));
    // The change handler is called directly after the index is set, and it opens port 47.
    o.PortComboBoxSaidaChange();
    QVERIFY(b.Saida.Active());
    QCOMPARE(b.Saida.ComNumber(), 47);

    // Open port, "Ativa" unticked: nothing.
    o.CheckBoxSaidaAtiva->setChecked(false);
    o.ButtonEnviaTeste->click();

    o.CheckBoxSaidaAtiva->setChecked(true);
    o.ButtonEnviaTeste->click();
    // 980.4 becomes five digits, 00980; GMM1 and GMM2 take Final[1] and Final[2], formatted with a
    // comma as the decimal separator.
    const QByteArray esperado = "ATT 00980 \n\r " + QByteArray::fromStdString(FormataValor(12.5, ','))
                                + ' ' + QByteArray::fromStdString(FormataValor(3, ',')) + " \n\r";
    QTRY_COMPARE(maquina.Recebido, esperado); // only this one message came
    // A successful send raises no dialog.
    QVERIFY(dialogos.Chamadas.isEmpty());

    // The controller gets the station's code page, not Latin-1.
    maquina.Recebido.clear();
    o.EditSaida->setText(QStringLiteral("\u201C%ROT\u201D \u20AC"));
    o.ButtonEnviaTeste->click();
    QTRY_COMPARE(maquina.Recebido, QByteArray("\x93" "00980\x94 \x80"));

    TConfigCalibracao c;
    o.PreencheConfigCalibracao(c);
    // The chosen output port is what gets stored in the calibration settings.
    QCOMPARE(c.SaidaComPort, 47);
}

void TstOpcoes::modeloDeSaidaLimitado()
{
    // A template longer than the field takes, read from the settings, is kept whole; typing cannot
    // make one.
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    TConfigCalibracao c = LeConfigCalibracao(AbreConfiguracoes());
    c.TextoSaida = QString(300, u'x');
    o.AplicaConfigCalibracao(c);
    TConfigCalibracao escrito;
    o.PreencheConfigCalibracao(escrito);
    // All 300 characters come back out, although the field limits typing.
    QCOMPARE(escrito.TextoSaida.size(), 300);

    o.EditSaida->clear();
    // 260 key presses stop at TamanhoMaximoModelo characters.
    QTest::keyClicks(o.EditSaida, QString(260, u'y'));
    QCOMPARE(o.EditSaida->text().size(), TamanhoMaximoModelo);
    // Backspace still works at the limit, leaving one fewer.
    QTest::keyClick(o.EditSaida, Qt::Key_Backspace);
    QCOMPARE(o.EditSaida->text().size(), TamanhoMaximoModelo - 1);
}

void TstOpcoes::posicaoDaJanela_data()
{
    // Each row gives a main window rectangle and the expected top-left corner on a 1024 x 768
    // screen.
    QTest::addColumn<QRect>("principal");
    QTest::addColumn<QPoint>("esperado");
    // Client panel at 70 inside the main window, "Opções" button at 400, window 605 x 490.
    QTest::newRow("under the button") << QRect(100, 50, 800, 600) << QPoint(100 + 400 - 302, 50 + 70 + 50);
    // Unclamped, x would be 500 + 98 = 598 and its right edge 1203 passes 1024, so x becomes 1024
    // - 605 = 419; y is 0 + 70 + 50 = 120.
    QTest::newRow("kept inside on the right") << QRect(500, 0, 800, 600) << QPoint(1024 - 605, 120);
    // y would be 600 + 120 = 720 with its bottom at 1210, so it moves up to 768 - 490 = 278; x
    // stays 0 + 98.
    QTest::newRow("kept inside at the bottom") << QRect(0, 600, 800, 600) << QPoint(98, 768 - 490);
    // x would be -400 + 98 = -302, so it is pushed to 0.
    QTest::newRow("kept inside on the left") << QRect(-400, 0, 800, 600) << QPoint(0, 120);
}

void TstOpcoes::posicaoDaJanela()
{
    QFETCH(QRect, principal);
    QFETCH(QPoint, esperado);
    TMedidasPosicao m;
    m.Principal = principal;
    m.TopoPainelCliente = 70;
    m.EsquerdaBotao = 400;
    m.TamanhoOpcoes = QSize(605, 490);
    m.Tela = QRect(0, 0, 1024, 768);
    // Pure arithmetic: no window is involved.
    QCOMPARE(PosicaoJanelaOpcoes(m), esperado);
}

void TstOpcoes::posicaoNaPrimeiraVez_depoisFicaOndeOOperadorPos()
{
    // A main window like the program's, not yet shown when the options window is created: a
    // toolbar row with "Opções" after other buttons, then the client panel.
    QWidget principal;
    principal.move(30, 20);
    principal.resize(900, 640);
    auto* coluna = new QVBoxLayout(&principal);
    auto* barra = new QWidget(&principal);
    auto* linha = new QHBoxLayout(barra);
    // Four 90-pixel buttons put the options button past x = 300, so the check below shows that the
    // button's offset is used.
    for (int i = 0; i < 4; ++i) {
        auto* botao = new QToolButton(barra);
        botao->setFixedSize(90, 60);
        linha->addWidget(botao);
    }
    auto* opcoesBotao = new QToolButton(barra);
    opcoesBotao->setFixedSize(60, 60);
    linha->addWidget(opcoesBotao);
    linha->addStretch(1);
    auto* cliente = new QWidget(&principal);
    coluna->addWidget(barra);
    coluna->addWidget(cliente, 1);

    TJanelas janelas;
    TLigacoesOpcoes l;
    l.Presenca = [](int) { return false; };
    l.Principal = &principal;
    l.PainelCliente = cliente;
    l.BotaoOpcoes = opcoesBotao;
    // Built before the main window is shown, so its place must be worked out when it first
    // appears.
    TFormOpcoes o(janelas, l);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));

    // The first showing places it below the client panel's top, centred on the button, with the
    // main window's frame counted.
    o.show();
    TMedidasPosicao m;
    m.Principal = principal.frameGeometry();
    // The client panel's top counted from the frame's top: the frame's offset above the client
    // area plus the panel's y inside the main window.
    m.TopoPainelCliente = principal.geometry().top() - principal.frameGeometry().top()
                          + cliente->mapTo(&principal, QPoint()).y();
    m.EsquerdaBotao = opcoesBotao->mapTo(&principal, QPoint()).x();
    // The options window's own frame size as shown.
    m.TamanhoOpcoes = o.frameGeometry().size();
    m.Tela = o.screen()->availableGeometry();
    QVERIFY(m.EsquerdaBotao > 300);
    const QPoint lugar = PosicaoJanelaOpcoes(m);
    QCOMPARE(o.pos(), lugar);

    // Moved by the operator, it opens there again, wherever the main window went meanwhile.
    o.move(lugar + QPoint(15, 25));
    o.hide();
    principal.move(60, 40);
    o.show();
    QCOMPARE(o.pos(), lugar + QPoint(15, 25));
}

void TstOpcoes::fecharSoEsconde()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    QSignalSpy fechada(&o, &TFormOpcoes::Fechada);
    o.show();
    // Page 3, a ticked box and a log line are state that a real close would lose.
    o.MostraPagina(3);
    o.chckbx4casasdecimais->setChecked(true);
    o.AdicionaLog({QStringLiteral("E1"), QString(), CorLog::Verde, QDateTime::currentDateTime()});
    // close() reports success even though the window only hides, and Fechada fires once.
    QVERIFY(o.close());
    QVERIFY(!o.isVisible());
    QCOMPARE(fechada.size(), 1);
    // The window registry still points at this same instance.
    QCOMPARE(b.Janelas.Opcoes, &o);

    o.show();
    QCOMPARE(o.PageControl->currentIndex(), 3);
    QVERIFY(o.chckbx4casasdecimais->isChecked());
    QCOMPARE(o.LinhasDoLog().size(), 1);
}

void TstOpcoes::toque_controlesAlcancaveisESelecaoDoTexto()
{
    TBancada b;
    TFormOpcoes& o = *b.Opcoes;
    o.show();
    // The whole window fits a 1024 x 768 screen.
    QVERIFY(o.width() <= 1024 && o.height() <= 768);
    for (int pagina = 0; pagina < o.PageControl->count(); ++pagina) {
        o.MostraPagina(pagina);
        QApplication::processEvents();
        const QRect janela = o.rect();
        const QList<QWidget*> controles = o.findChildren<QWidget*>();
        for (QWidget* w : controles) {
            // A spin box's inner line edit is left out, because the spin box itself is checked.
            const bool interativo = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
                                    || qobject_cast<QAbstractSpinBox*>(w)
                                    || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parent()));
            // Hidden controls, parentless widgets and menus are skipped.
            if (!interativo || !w->isVisible() || w->parent() == nullptr || w->inherits("QMenu"))
                continue;
            const QRect lugar(w->mapTo(&o, QPoint(0, 0)), w->size());
            const QString nome = QStringLiteral("page %1: %2 \"%3\"").arg(pagina).arg(QString::fromLatin1(w->metaObject()->className()),
                                                                   w->property("text").toString());
            QVERIFY2(janela.contains(lugar), qPrintable(nome));
            // 34 pixels is the smallest height accepted for a finger.
            QVERIFY2(w->height() >= 34, qPrintable(nome + QStringLiteral(" is too small to touch")));
            // The rows of an open drop-down list too: neighbours 20 px apart get hit instead.
            if (auto* lista = qobject_cast<QComboBox*>(w); lista && lista->count() > 0)
                QVERIFY2(lista->view()->sizeHintForRow(0) >= 34, qPrintable(nome + QStringLiteral(" has rows too small to touch")));
        }
    }

    // Touching a numeric field selects its text, so the digits typed next replace it.
    o.MostraPagina(6);
    // A focus-in with mouse reason is how a touch reaches the field.
    QFocusEvent toque(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(o.spedtTempo, &toque);
    QApplication::processEvents();
    auto* texto = o.spedtTempo->findChild<QLineEdit*>();
    QVERIFY(texto);
    // The field's whole current text, 10, is selected.
    QCOMPARE(texto->selectedText(), QStringLiteral("10"));
}

void TstOpcoes::capturasDeTela()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TBancada b;
    b.RestauraComoACalibracao();
    TFormOpcoes& o = *b.Opcoes;
    o.cmbxResidualStyle->setCurrentIndex(2);
    const QDateTime momento(QDate(2024, 3, 5), QTime(9, 0, 1));
    o.AdicionaLog({QStringLiteral("(VX520 não encontrado)"), QString(), CorLog::Roxo, momento});
    o.AdicionaLog({QStringLiteral("(VX520 encontrado)"), QString(), CorLog::Roxo, momento});
    o.AdicionaLog({QStringLiteral("A12,5"), QStringLiteral(" (Amplitude)"), CorLog::Vermelho, momento});
    o.AdicionaLog({QStringLiteral("B45"), QStringLiteral(" (Fase)"), CorLog::Azul, momento});
    o.AdicionaLog({QStringLiteral("E1500"), QStringLiteral(" (RPM)"), CorLog::Verde, momento});
    // The status is set directly, not by a search.
    o.StatusPaneOpcoes->setText(QStringLiteral("VX520 encontrado"));
    o.show();
    const QDir pasta(TesteBase::PastaDeSaida(QStringLiteral("opcoes")));
    for (int pagina = 0; pagina < o.PageControl->count(); ++pagina) {
        o.MostraPagina(pagina);
        QApplication::processEvents();
        const QImage imagem = o.grab().toImage();
        // Every page must render at 605 x 464, so no page makes the window grow.
        QCOMPARE(imagem.size(), QSize(605, 464));
        QVERIFY(imagem.save(pasta.filePath(QStringLiteral("opcoes-%1.png").arg(pagina))));
    }
    // An open drop-down list, to see its rows at a finger's size.
    o.MostraPagina(7);
    o.ComboBoxBRsaida->showPopup();
    // The popup list is a window of its own, grabbed separately.
    QWidget* lista = o.ComboBoxBRsaida->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(lista));
    QVERIFY(lista->grab().save(pasta.filePath(QStringLiteral("opcoes-lista-aberta.png"))));
    // The popup is closed before the form is destroyed.
    o.ComboBoxBRsaida->hidePopup();
}
