/*
 * Tests the record parser by feeding it text in chunks and collecting what it delivers, what it
 * logs, whether an identification reply came, and what is left buffered. Le builds a fresh state
 * and parser on each call and passes each chunk to a separate Processa call. That lets the same
 * stream be cut in different places and the whole results compared. Rows run under pt-BR, en-US or
 * a pt-BR variant that groups thousands with a space, because the decimal separator in delivered
 * content follows the active format.
 */
#include "tst_link.h"

#include "LeitorRegistros.h"
#include "Localidade.h"

#include <stdexcept>

namespace {

// Everything one run of Le observed; the defaulted == lets leitor_independeDoCorte compare two
// runs in one go.
struct TResultado
{
    QStringList Registros; // "A:12,5"
    QStringList Logs;      // "A12,5 (Amplitude)#0000FF"
    bool Respondeu = false;
    QString Resto;         // BufferRegistro afterwards

    bool operator==(const TResultado&) const = default;
};

TFormatoLocal Formato(const QString& nome)
{
    if (nome == u"pt")
        return FormatoPtBR();
    if (nome == u"en")
        return FormatoEnUS();
    TFormatoLocal espaco = FormatoPtBR(); // a locale that groups digits with a space
    espaco.ThousandSeparator = u' ';
    return espaco;
}

TResultado Le(const QStringList& trechos, const QString& regras = QStringLiteral("serial"))
{
    TEstadoLink estado;
    // Only the name hid selects TRegrasLeitor::Hid(); any other value uses the serial rules.
    TLeitorRegistros leitor(estado, regras == u"hid" ? TRegrasLeitor::Hid() : TRegrasLeitor::Serial());
    TResultado r;
    leitor.AoRegistro = [&](const TRegistro& reg) { r.Registros << reg.Tipo + u':' + reg.Conteudo; };
    leitor.AoLog = [&](const TLinhaLog& linha) {
        // Cor is printed as six upper-case hex digits padded with zeros, so 255 becomes 0000FF.
        r.Logs << linha.Registro + linha.Sufixo + QStringLiteral("#%1").arg(linha.Cor, 6, 16, QChar(u'0')).toUpper();
    };
    for (const QString& trecho : trechos)
        leitor.Processa(QStringView(trecho));
    // Read after all chunks, so a reply or a partial record from any chunk counts.
    r.Respondeu = estado.Respondeu;
    r.Resto = estado.BufferRegistro;
    return r;
}

} // namespace

void TstLink::leitor_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("regras");
    QTest::addColumn<QStringList>("trechos");
    QTest::addColumn<QStringList>("registros");
    QTest::addColumn<QStringList>("logs");
    QTest::addColumn<bool>("respondeu");
    QTest::addColumn<QString>("resto");

    const QString serial = QStringLiteral("serial");
    const QString hid = QStringLiteral("hid");
    using L = QStringList;

    for (const QString& f : {QStringLiteral("pt"), QStringLiteral("en")}) {
        // Delivered content uses the active decimal separator, whichever of . or , the device
        // sent.
        const QString sep = f == u"pt" ? QStringLiteral(",") : QStringLiteral(".");
        const QByteArray p = f.toLatin1() + ": ";
        QTest::newRow(p + "dois registros num trecho")
            << f << serial << L{"A12.5\rB045\r"} << L{"A:12" + sep + "5", "B:045"}
            << L{"A12" + sep + "5 (Amplitude)#0000FF", "B045 (Fase)#FF0000"} << false << QString();
        // The same records cut mid-number must give the same output as when sent whole.
        QTest::newRow(p + "registro partido em trechos")
            << f << serial << L{"A1", "2.5\rB0", "45\r"} << L{"A:12" + sep + "5", "B:045"}
            << L{"A12" + sep + "5 (Amplitude)#0000FF", "B045 (Fase)#FF0000"} << false << QString();
        QTest::newRow(p + "virgula vale como ponto")
            << f << serial << L{"C1,5\rD2.5\r"} << L{"C:1" + sep + "5", "D:2" + sep + "5"}
            << L{"C1" + sep + "5 (Amplitude)#0000FF", "D2" + sep + "5 (Fase)#FF0000"} << false << QString();
        // Both separators are converted, and the record is still accepted.
        QTest::newRow(p + "dois separadores seguem adiante")
            << f << serial << L{"A1.2.3\r"} << L{"A:1" + sep + "2" + sep + "3"}
            << L{"A1" + sep + "2" + sep + "3 (Amplitude)#0000FF"} << false << QString();
    }

    const QString pt = QStringLiteral("pt");
    QTest::newRow("LF depois do CR") << pt << serial << L{"A12\r\nB3\r"} << L{"A:12", "B:3"}
                                     << L{"A12 (Amplitude)#0000FF", "B3 (Fase)#FF0000"} << false << QString();
    // LF is dropped wherever it falls, even inside a record: E15, LF, 00 gives E1500.
    QTest::newRow("LF no meio do registro") << pt << serial << L{"\nE15\n00\r\n"} << L{"E:1500"}
                                            << L{"E1500 (RPM)#008000"} << false << QString();
    // An unknown type is dropped without a log line, and the next record still gets through.
    QTest::newRow("tipo desconhecido descarta so ele")
        << pt << serial << L{"X99\rA1\r"} << L{"A:1"} << L{"A1 (Amplitude)#0000FF"} << false << QString();
    // Bad content under a known type is logged with its type's suffix and color, but not
    // delivered.
    QTest::newRow("conteudo invalido e registrado e descartado")
        << pt << serial << L{"A-3\rB1\r"} << L{"B:1"}
        << L{"A-3 (Amplitude)#0000FF", "B1 (Fase)#FF0000"} << false << QString();
    QTest::newRow("registros ruins entre bons")
        << pt << serial << L{"A1\rZ\rB2\rC 3\rD4\rE5\r"} << L{"A:1", "B:2", "D:4", "E:5"}
        << L{"A1 (Amplitude)#0000FF", "B2 (Fase)#FF0000", "C 3 (Amplitude)#0000FF", "D4 (Fase)#FF0000",
             "E5 (RPM)#008000"}
        << false << QString();
    // F alone is delivered with F as its content; F with digits keeps them, and F with a letter is
    // only logged.
    QTest::newRow("F sem conteudo") << pt << serial << L{"F\r"} << L{"F:F"} << L{"F (Calibrar)#E56701"}
                                    << false << QString();
    QTest::newRow("F com numero") << pt << serial << L{"F12\r"} << L{"F:12"} << L{"F12 (Calibrar)#E56701"}
                                  << false << QString();
    QTest::newRow("F com letra") << pt << serial << L{"FX\r"} << L{} << L{"FX (Calibrar)#E56701"} << false
                                 << QString();
    // Under the serial rules G carries the label for rotation without stabilization; the hid rows
    // show the shorter label.
    QTest::newRow("G sem estabilizacao")
        << pt << serial << L{"G850\r"} << L{"G:850"} << L{"G850 (Rotação sem estabilização)#800080"}
        << false << QString();
    QTest::newRow("E vazio segue adiante") << pt << serial << L{"E\r"} << L{"E:"} << L{"E (RPM)#008000"}
                                           << false << QString();
    // An ATT= line sets Respondeu and produces no record or log line.
    QTest::newRow("resposta de identificacao")
        << pt << serial << L{"ATT=VX520 V2.1\rE1500\r"} << L{"E:1500"} << L{"E1500 (RPM)#008000"} << true
        << QString();
    // The bare probe echoed back is neither a record nor a reply.
    QTest::newRow("eco da sonda") << pt << serial << L{"ATT\r"} << L{} << L{} << false << QString();
    QTest::newRow("CR sozinho") << pt << serial << L{"\r", "\r\n\r"} << L{} << L{} << false << QString();
    // Text after the last CR stays in BufferRegistro for the next chunk.
    QTest::newRow("registro sem CR espera") << pt << serial << L{"A1\rB2"} << L{"A:1"}
                                            << L{"A1 (Amplitude)#0000FF"} << false << QStringLiteral("B2");
    // One type letter plus 300 digits makes 301 characters, beyond the 256 that the next row
    // accepts.
    const QString longo = QStringLiteral("A") + QString(300, u'1');
    // The oversized A record spans three chunks and is neither delivered nor logged; the B before
    // it and the E after it are unaffected.
    QTest::newRow("registro longo demais descartado sem crescer")
        << pt << serial << L{"B2\r" + longo, longo, longo + "\rE5\r"} << L{"B:2", "E:5"}
        << L{"B2 (Fase)#FF0000", "E5 (RPM)#008000"} << false << QString();
    QTest::newRow("registro no limite aceito")
        << pt << serial << L{"E" + QString(255, u'1') + "\r"} << L{"E:" + QString(255, u'1')}
        << L{"E" + QString(255, u'1') + " (RPM)#008000"} << false << QString();
    // Two 301-character chunks without a CR leave only the first 257 characters buffered.
    QTest::newRow("resto longo demais guardado so ate o limite")
        << pt << serial << L{longo, longo} << L{} << L{} << false << longo.left(257);
    // With a space as thousands separator, B 2 is still invalid and 1.5 becomes 1,5.
    QTest::newRow("milhar com espaco nao troca nada")
        << QStringLiteral("espaco") << serial << L{"A1.5\rB 2\r"} << L{"A:1,5"}
        << L{"A1,5 (Amplitude)#0000FF", "B 2 (Fase)#FF0000"} << false << QString();

    QTest::newRow("hid: E com zero de fim") << pt << hid << L{"E1200\r"} << L{"E:1200"}
                                            << L{"E1200 (RPM)#008000"} << false << QString();
    // Under the hid rules a space inside the record is dropped, so G 850 becomes G850.
    QTest::newRow("hid: espaco descartado e sufixo de G")
        << pt << hid << L{"G 850\r"} << L{"G:850"} << L{"G850 (Rotação)#800080"} << false << QString();
    // The trailing 0 from the second report is kept, giving 1,50.
    QTest::newRow("hid: registro em dois relatorios")
        << pt << hid << L{"A1.5", "0\r"} << L{"A:1,50"} << L{"A1,50 (Amplitude)#0000FF"} << false << QString();
    // Under the hid rules ATT=VX5 yields no reply, record, log line or leftover.
    QTest::newRow("hid: igual nunca entra")
        << pt << hid << L{"ATT=VX5\r"} << L{} << L{} << false << QString();
    QTest::newRow("hid: espaco com milhar em espaco")
        << QStringLiteral("espaco") << hid << L{"G 850\r"} << L{"G:850"} << L{"G850 (Rotação)#800080"}
        << false << QString();
}

void TstLink::leitor()
{
    QFETCH(QString, formato);
    QFETCH(QString, regras);
    QFETCH(QStringList, trechos);
    QFETCH(QStringList, registros);
    QFETCH(QStringList, logs);
    QFETCH(bool, respondeu);
    QFETCH(QString, resto);

    TFormatoLocalTemporario local(Formato(formato));
    const TResultado r = Le(trechos, regras);
    QCOMPARE(r.Registros, registros);
    QCOMPARE(r.Logs, logs);
    QCOMPARE(r.Respondeu, respondeu);
    QCOMPARE(r.Resto, resto);
}

void TstLink::leitor_independeDoCorte_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("fluxo");
    const QString fluxo = QStringLiteral("\nA12.5\r\nB045\rX9\rC1,25\rQ\rD-7\rD300\rATT=VX520\rG850\rE1500\r"
                                         "F\rFX\r\r\nA0.5");
    QTest::newRow("pt") << QStringLiteral("pt") << fluxo;
    QTest::newRow("en") << QStringLiteral("en") << fluxo;
}

void TstLink::leitor_independeDoCorte()
{
    QFETCH(QString, formato);
    QFETCH(QString, fluxo);
    TFormatoLocalTemporario local(Formato(formato));

    const TResultado inteiro = Le({fluxo});
    QCOMPARE(inteiro.Registros.size(), 7); // A B C D G E F, and nothing lost around X, Q, D-7, FX, ATT
    QVERIFY(inteiro.Respondeu);
    // The unterminated A0.5 is kept, already with the local decimal separator: A0,5 under pt.
    QCOMPARE(inteiro.Resto, QStringLiteral("A0") + FormatoLocal().DecimalSeparator + u'5');

    // Every cut from 0 to the full length, both ends included, must give the same result.
    for (qsizetype corte = 0; corte <= fluxo.size(); ++corte) {
        const TResultado partido = Le({fluxo.left(corte), fluxo.mid(corte)});
        if (!(partido == inteiro))
            QFAIL(qPrintable(QStringLiteral("cut at %1 differs").arg(corte)));
    }
    // Finally one chunk per character, the finest split.
    QStringList letras;
    for (QChar c : fluxo)
        letras << QString(c);
    QVERIFY(Le(letras) == inteiro);
}

void TstLink::leitor_linhaDeLog()
{
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (const auto& [formato, esperado] :
         {std::pair{FormatoPtBR(), QStringLiteral("E1500 (RPM) - 05/03/2024 14:07:09")},
          std::pair{FormatoEnUS(), QStringLiteral("E1500 (RPM) - 3/5/2024 2:07:09 PM")}}) {
        TFormatoLocalTemporario local(formato);
        TEstadoLink estado;
        TLeitorRegistros leitor(estado);
        // A fixed clock, so the expected text can name the exact second.
        leitor.Relogio = [&] { return momento; };
        QStringList linhas;
        leitor.AoLog = [&](const TLinhaLog& linha) { linhas << linha.Texto(); };
        leitor.Processa(QByteArrayLiteral("E1500\r"));
        // pt-BR gives day/month/year and 24-hour time; en-US gives month/day/year with AM/PM.
        QCOMPARE(linhas, QStringList{esperado});
    }
}

void TstLink::leitor_dataHoraDoLog()
{
    // The text of a second is kept for the records that follow in it: it must still change with
    // the date, with the format, and with the milliseconds of a format that shows them.
    TFormatoLocalTemporario local(FormatoPtBR());
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 7, 9, 100));
    QCOMPARE(DataHoraLocal(momento), QStringLiteral("05/03/2024 14:07:09"));
    // 09.100 plus 800 ms is 09.900, still second 09; plus 900 ms reaches 10.
    QCOMPARE(DataHoraLocal(momento.addMSecs(800)), QStringLiteral("05/03/2024 14:07:09"));
    QCOMPARE(DataHoraLocal(momento.addDays(1)), QStringLiteral("06/03/2024 14:07:09"));
    QCOMPARE(DataHoraLocal(momento.addMSecs(900)), QStringLiteral("05/03/2024 14:07:10"));
    TFormatoLocal milissegundos = FormatoPtBR();
    milissegundos.LongTimeFormat = QStringLiteral("HH:mm:ss.zzz");
    {
        TFormatoLocalTemporario outro(milissegundos);
        // With zzz in the time format, two instants 5 ms apart must give different texts.
        QCOMPARE(DataHoraLocal(momento), QStringLiteral("05/03/2024 14:07:09.100"));
        QCOMPARE(DataHoraLocal(momento.addMSecs(5)), QStringLiteral("05/03/2024 14:07:09.105"));
    }
    // Leaving the scope restores the seconds-only format.
    QCOMPARE(DataHoraLocal(momento), QStringLiteral("05/03/2024 14:07:09"));

    // The log's clock keeps the instant and shows the station's own wall time.
    const QDateTime agora = MomentoAtual();
    // MomentoAtual must lie within a second of the current time.
    QVERIFY(qAbs(agora.msecsTo(QDateTime::currentDateTime())) < 1000);
    QCOMPARE(DataHoraLocal(agora), DataHoraLocal(agora.toLocalTime()));
}

void TstLink::leitor_erroNoTratadorNaoPerdeOProximo()
{
    TFormatoLocalTemporario local(FormatoPtBR());
    TEstadoLink estado;
    TLeitorRegistros leitor(estado);
    int respostas = 0;
    leitor.AoResponder = [&] { ++respostas; };
    QStringList recebidos;
    leitor.AoRegistro = [&](const TRegistro& reg) {
        // Throwing for A checks that Processa contains the handler's exception; the test only goes
        // on if it does not escape.
        if (reg.Tipo == u'A')
            throw std::runtime_error("intake failed");
        recebidos << reg.Tipo + reg.Conteudo;
    };
    leitor.Processa(QByteArrayLiteral("A1\rB2"));
    // B2 was buffered after the failed A, so nothing was lost.
    QCOMPARE(estado.BufferRegistro, QStringLiteral("B2"));
    leitor.Processa(QByteArrayLiteral("\rATT=VX5\r"));
    QCOMPARE(recebidos, QStringList{QStringLiteral("B2")});
    // The CR completes B2, and the ATT= line counts as one reply.
    QCOMPARE(respostas, 1);
    QVERIFY(estado.BufferRegistro.isEmpty());
}
