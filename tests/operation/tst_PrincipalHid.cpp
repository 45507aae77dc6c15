#include "HidFalso.h"
#include "Janelas.h"
#include "Localidade.h"
#include "Main.h"
#include "PastasEspeciais.h"
#include "PtyTeste.h"
#include "TesteBase.h"
#include "USBID.h"

#include <QDir>
#include <QLabel>

// The main window with a fake HID controller: the interface found, claimed, read and unplugged,
// and the USB watcher's arrivals and removals.
class TstPrincipalHid : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();

    void relatorios_data();
    void relatorios();
    void interfacePresenteNaPartidaAssumeOLink();
    void outroFabricanteIgnorado();
    void desplugaEPlugaDeNovo();
    void semAcessoNaoTomaOLink();
    void leituraFalhaSoltaEPegaDeNovo();
    void registroPartidoNaoPassaDePortaEmPorta();
    void leiturasHidIguaisAsSeriais();
    void usbConectouEDesconectou();
    void hidPeloObservadorUsb();
};

namespace {

// The window with its fake, and what it told the options window.
struct TJanelaHid
{
    TJanelas Janelas;
    THidFalso* Hid = nullptr;
    std::unique_ptr<TfrmMain> Janela;
    QStringList Logs;
    QList<bool> Serial;        // HabilitaSerial calls
    QStringList StatusOpcoes;
    int Buscas = 0;

    explicit TJanelaHid(const QList<THidDevice>& presentes = {})
    {
        auto hid = std::make_unique<THidFalso>();
        hid->Presentes = presentes;
        Hid = hid.get();
        Janela = std::make_unique<TfrmMain>(Janelas, std::move(hid));
        Janela->AoLog = [this](const TLinhaLog& l) { Logs << l.Registro + l.Sufixo; };
        Janela->HabilitaSerial = [this](bool h) { Serial << h; };
        Janela->AoStatusOpcoes = [this](const QString& t) { StatusOpcoes << t; };
        Janela->BuscarPorta = [this] { ++Buscas; };
        // The enumeration of the devices present at start-up runs once the event loop turns.
        QCoreApplication::processEvents();
    }
};

THidDevice OutroFabricante()
{
    return {QStringLiteral("/dev/hidraw5"), 0x04D9, 0xF1A5, QStringLiteral("Outro")};
}

} // namespace

void TstPrincipalHid::init()
{
    TTesteBase::init();
    QDir(PastaDeConfiguracao()).removeRecursively();
}

void TstPrincipalHid::relatorios_data()
{
    QTest::addColumn<QList<QByteArray>>("relatorios");
    QTest::addColumn<int>("tamanho"); // the last report's declared length; -1 the whole buffer
    QTest::addColumn<QStringList>("logs");
    QTest::addColumn<QString>("rotacao");

    QTest::newRow("E1200, CR e zero") << QList<QByteArray>{QByteArray("E1200\r\0", 7)} << -1
                                      << QStringList{QStringLiteral("E1200 (RPM)")} << QStringLiteral("1200 RPM");
    QTest::newRow("G 850 com espaço") << QList<QByteArray>{"G 850\r"} << -1
                                      << QStringList{QStringLiteral("G850 (Rotação)")} << QStringLiteral("850 RPM");
    QTest::newRow("registro em dois relatórios") << QList<QByteArray>{"A1.5", QByteArray("0\r\0", 3)} << -1
                                                 << QStringList{QStringLiteral("A1,50 (Amplitude)")}
                                                 << QStringLiteral("0 RPM");
    QTest::newRow("nada depois do zero") << QList<QByteArray>{QByteArray("E1200\r\0E9999\r", 13)} << -1
                                         << QStringList{QStringLiteral("E1200 (RPM)")} << QStringLiteral("1200 RPM");
    QTest::newRow("nada além do tamanho, sem zero") << QList<QByteArray>{"E1300\rE7777\r"} << 6
                                                    << QStringList{QStringLiteral("E1300 (RPM)")}
                                                    << QStringLiteral("1300 RPM");
    QTest::newRow("CR e LF, hífen e igual fora") << QList<QByteArray>{"\nE1-4=00\r\n"} << -1
                                                 << QStringList{QStringLiteral("E1400 (RPM)")}
                                                 << QStringLiteral("1400 RPM");
    QTest::newRow("identificação não casa") << QList<QByteArray>{"ATT=VX520\r"} << -1 << QStringList{}
                                            << QStringLiteral("0 RPM");
}

void TstPrincipalHid::relatorios()
{
    QFETCH(QList<QByteArray>, relatorios);
    QFETCH(int, tamanho);
    QFETCH(QStringList, logs);
    QFETCH(QString, rotacao);

    TFormatoLocalTemporario formato(FormatoPtBR());
    TJanelaHid t({InterfaceHid()});
    QVERIFY(t.Hid->Reivindicado(t.Janela->CurrentDevice));
    for (qsizetype i = 0; i < relatorios.size(); ++i) {
        const QByteArray& r = relatorios[i];
        t.Hid->Envia(InterfaceHid(), QByteArrayView(r).first(i + 1 == relatorios.size() && tamanho >= 0 ? tamanho : r.size()));
    }
    QCOMPARE(t.Logs, logs);
    QCOMPARE(t.Janela->LabelRotacaoMain->text(), rotacao);
    QCOMPARE(t.Janela->EstadoLink().BufferRegistro, QString());
}

void TstPrincipalHid::interfacePresenteNaPartidaAssumeOLink()
{
    TPtyTeste pty;
    QVERIFY(pty.Valido());
    QVERIFY(pty.Registra(41));
    TJanelas janelas;
    auto hid = std::make_unique<THidFalso>();
    hid->Presentes = {OutroFabricante(), InterfaceHid()};
    THidFalso* falso = hid.get();
    TfrmMain janela(janelas, std::move(hid));
    QList<bool> serial;
    QStringList status;
    janela.HabilitaSerial = [&](bool h) { serial << h; };
    janela.AoStatusOpcoes = [&](const QString& s) { status << s; };
    // The options window opens the stored port after the main window is created.
    janela.ComPort().SetComNumber(41);
    janela.ComPort().Open();
    QVERIFY(janela.ComPort().Active());
    QVERIFY(!janela.EstadoLink().PortaEncontrada);

    QCoreApplication::processEvents();
    QCOMPARE(janela.CurrentDevice, InterfaceHid());
    QCOMPARE(falso->Abertos, QStringList{InterfaceHid().Caminho});
    QCOMPARE(serial, QList<bool>{false});
    QCOMPARE(status, QStringList{QStringLiteral("VX520 encontrado")});
    QCOMPARE(janela.pnSerialPort->text(), QStringLiteral("VX520 HID OK "));
    QVERIFY(janela.EstadoLink().Respondeu);
    QVERIFY(janela.EstadoLink().PortaEncontrada);
    QVERIFY(!janela.ComPort().Active());
}

void TstPrincipalHid::outroFabricanteIgnorado()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TJanelaHid t;
    const QString antes = t.Janela->pnSerialPort->text();
    t.Hid->Pluga(OutroFabricante());
    QVERIFY(t.Janela->CurrentDevice.Vazio());
    QVERIFY(t.Hid->Abertos.isEmpty());
    QVERIFY(t.Serial.isEmpty());
    QVERIFY(!t.Janela->EstadoLink().PortaEncontrada);
    // Its reports, were they delivered, are not read.
    t.Janela->ShowRead(OutroFabricante(), 0, "E1200\r");
    QVERIFY(t.Logs.isEmpty());
    t.Hid->Despluga(OutroFabricante());
    QCOMPARE(t.Janela->pnSerialPort->text(), antes);
}

void TstPrincipalHid::desplugaEPlugaDeNovo()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TJanelaHid t;
    QVERIFY(t.Janela->CurrentDevice.Vazio());
    t.Hid->Pluga(InterfaceHid());
    QCOMPARE(t.Janela->pnSerialPort->text(), QStringLiteral("VX520 HID OK "));
    t.Hid->Envia(InterfaceHid(), "A1.");

    t.Hid->Despluga(InterfaceHid());
    QCOMPARE(t.Janela->pnSerialPort->text(), QStringLiteral("VX520 HID removido "));
    QVERIFY(t.Janela->CurrentDevice.Vazio());
    QVERIFY(t.Hid->Abertos.isEmpty());
    // The link stays found and the serial controls stay hidden until a serial port arrives.
    QVERIFY(t.Janela->EstadoLink().PortaEncontrada);
    QVERIFY(t.Janela->EstadoLink().Respondeu);
    QCOMPARE(t.Serial, QList<bool>{false});

    t.Hid->Pluga(InterfaceHid(QStringLiteral("/dev/hidraw4")));
    QCOMPARE(t.Janela->CurrentDevice, InterfaceHid(QStringLiteral("/dev/hidraw4")));
    QCOMPARE(t.Janela->pnSerialPort->text(), QStringLiteral("VX520 HID OK "));
    // The "A1." cut off by the unplug is not finished by the new device's bytes.
    t.Hid->Envia(InterfaceHid(QStringLiteral("/dev/hidraw4")), "A13.1\rE900\r");
    QCOMPARE(t.Logs, (QStringList{QStringLiteral("A13,1 (Amplitude)"), QStringLiteral("E900 (RPM)")}));
}

// The interface is there but its node cannot be opened (on Linux: no udev rule). Nothing is read
// from it, so the serial link and the search stay as they were, and the operator is told why.
void TstPrincipalHid::semAcessoNaoTomaOLink()
{
    TPtyTeste pty;
    QVERIFY(pty.Valido());
    QVERIFY(pty.Registra(41));
    TFormatoLocalTemporario formato(FormatoPtBR());
    TJanelaHid t;
    t.Janela->ComPort().SetComNumber(41);
    t.Janela->ComPort().Open();
    t.Hid->RecusaAbrir = true;
    t.Hid->Pluga(InterfaceHid());
    QVERIFY(t.Janela->CurrentDevice.Vazio());
    QVERIFY(t.Janela->ComPort().Active());
    QVERIFY(t.Serial.isEmpty());
    QVERIFY(!t.Janela->EstadoLink().PortaEncontrada);
    QVERIFY(!t.Janela->EstadoLink().Respondeu);
    QCOMPARE(t.Janela->pnSerialPort->text(), QStringLiteral("VX520 HID sem acesso "));
    QCOMPARE(t.StatusOpcoes.size(), 1);
    QVERIFY2(t.StatusOpcoes[0].contains(QStringLiteral("/dev/hidraw3: sem permissão de acesso"))
                 && t.StatusOpcoes[0].contains(QStringLiteral("regra udev")),
             qPrintable(t.StatusOpcoes[0]));
    // Readable again (the rule installed, the interface plugged back in): it takes the link.
    t.Hid->RecusaAbrir = false;
    t.Hid->Despluga(InterfaceHid());
    t.Hid->Pluga(InterfaceHid());
    QCOMPARE(t.Janela->CurrentDevice, InterfaceHid());
    QCOMPARE(t.Janela->pnSerialPort->text(), QStringLiteral("VX520 HID OK "));
    QVERIFY(!t.Janela->ComPort().Active());
}

// A read that fails (the interface bounced) releases the device and says so, whatever the next
// listing shows; back on the same node, it is claimed again and read.
void TstPrincipalHid::leituraFalhaSoltaEPegaDeNovo()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TJanelaHid t({InterfaceHid()});
    QCOMPARE(t.Hid->Aberturas, 1);
    t.Hid->Envia(InterfaceHid(), "A1.");
    t.Hid->FalhaLeitura(InterfaceHid());   // still listed: back already
    QCOMPARE(t.Hid->Aberturas, 2);
    QCOMPARE(t.Hid->Abertos, QStringList{InterfaceHid().Caminho});
    QCOMPARE(t.Janela->CurrentDevice, InterfaceHid());
    t.Hid->Envia(InterfaceHid(), "A2.5\r");
    QCOMPARE(t.Logs, QStringList{QStringLiteral("A2,5 (Amplitude)")});

    // Gone for good: released, and the window says it was removed.
    t.Hid->Presentes.clear();
    t.Hid->FalhaLeitura(InterfaceHid());
    QVERIFY(t.Hid->Abertos.isEmpty());
    QVERIFY(t.Janela->CurrentDevice.Vazio());
    QCOMPARE(t.Janela->pnSerialPort->text(), QStringLiteral("VX520 HID removido "));
}

// Half a record in the buffer when the serial port opens again is dropped, not spliced.
void TstPrincipalHid::registroPartidoNaoPassaDePortaEmPorta()
{
    TPtyTeste pty;
    QVERIFY(pty.Valido());
    QVERIFY(pty.Registra(41));
    TFormatoLocalTemporario formato(FormatoPtBR());
    TJanelaHid t;
    t.Janela->Leitor().Processa(QByteArray("A12."));
    t.Janela->ComPort().SetComNumber(41);
    t.Janela->ComPort().Open();
    t.Janela->Leitor().Processa(QByteArray("A13.1\r"));
    QCOMPARE(t.Logs, QStringList{QStringLiteral("A13,1 (Amplitude)")});
}

void TstPrincipalHid::leiturasHidIguaisAsSeriais()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    const QByteArray leituras = "G700\rA12.5\rB45\rC3.25\rD270\rE1500\rA12.7\rB47\rC3.5\rD268\rE1510\r";

    TJanelaHid serial;
    serial.Janela->Leitor().Processa(leituras);

    TJanelaHid hid({InterfaceHid()});
    // 64-byte reports, zero-padded, cutting records anywhere.
    for (qsizetype i = 0; i < leituras.size(); i += 7) {
        QByteArray relatorio = leituras.mid(i, 7);
        relatorio.append(QByteArray(64 - relatorio.size(), '\0'));
        hid.Hid->Envia(InterfaceHid(), relatorio);
    }

    // Only the log suffix of a G record differs between the two links.
    QStringList logsSerial = serial.Logs;
    logsSerial.replaceInStrings(QStringLiteral(" (Rotação sem estabilização)"), QStringLiteral(" (Rotação)"));
    QCOMPARE(hid.Logs, logsSerial);
    QCOMPARE(hid.Logs.size(), 11);
    const TEstadoBalanceamento& a = serial.Janela->Estado();
    const TEstadoBalanceamento& b = hid.Janela->Estado();
    QCOMPARE(b.Rotacao, a.Rotacao);
    QCOMPARE(b.VetorMedioP1.Vin.Amp, a.VetorMedioP1.Vin.Amp);
    QCOMPARE(b.VetorMedioP1.Vin.Fase, a.VetorMedioP1.Vin.Fase);
    QCOMPARE(b.VetorMedioP2.Vin.Amp, a.VetorMedioP2.Vin.Amp);
    QCOMPARE(b.VetorMedioP2.Media.Amp, a.VetorMedioP2.Media.Amp);
    QCOMPARE(b.Contadores.ContaMedias, a.Contadores.ContaMedias);
    QCOMPARE(hid.Janela->LabelRotacaoMain->text(), serial.Janela->LabelRotacaoMain->text());
    QCOMPARE(hid.Janela->LabelRotacaoMain->text(), QStringLiteral("1510 RPM"));
    hid.Janela->resize(1003, 601);
    QVERIFY(hid.Janela->grab().save(TesteBase::PastaDeSaida(QStringLiteral("operation"))
                                    + QStringLiteral("/janela-principal-hid.png")));
}

void TstPrincipalHid::usbConectouEDesconectou()
{
    TPtyTeste pty;
    QVERIFY(pty.Valido());
    QVERIFY(pty.Registra(41));
    TJanelaHid t;
    TfrmMain& j = *t.Janela;
    j.EstadoLink().VersaoHardware = QStringLiteral("Serial");

    j.USBConectou(&j.UsbDevice(), QStringLiteral("Communications Port"), {}, {});
    QCOMPARE(t.Buscas, 0);
    j.USBConectou(&j.UsbDevice(), QStringLiteral("USB Serial Converter"), {}, {});
    QCOMPARE(t.Buscas, 1);
    QCOMPARE(t.Serial, QList<bool>{true});

    j.ComPort().SetComNumber(41);
    j.ComPort().Open();
    j.USBDesconectou(&j.UsbDevice(), QStringLiteral("Dispositivo de armazenamento em massa USB"),
                     QStringLiteral("Unidade de disco"), QStringLiteral("Pendrive USB Device"));
    QVERIFY(j.ComPort().Active());
    j.USBDesconectou(&j.UsbDevice(), QStringLiteral("Porta de Comunicação VX520"), {}, {});
    QVERIFY(!j.ComPort().Active());
}

// Plugging is heard only by the USB watcher: its hidraw event makes the HID side list again, claim
// the interface that came, and release the one that went.
void TstPrincipalHid::hidPeloObservadorUsb()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TJanelaHid t;
    const TPropriedadesUsb no{{QStringLiteral("SUBSYSTEM"), QStringLiteral("hidraw")},
                              {QStringLiteral("DEVPATH"), QStringLiteral("/devices/pci0000:00/usb1/1-2/hidraw/hidraw3")},
                              {QStringLiteral("DEVNAME"), QStringLiteral("/dev/hidraw3")}};
    // The node is there, but the HID library has heard nothing of it yet.
    t.Hid->Presentes = {InterfaceHid()};
    QVERIFY(t.Janela->CurrentDevice.Vazio());
    t.Janela->UsbDevice().TrataEvento(QStringLiteral("add"), no);
    QCOMPARE(t.Janela->CurrentDevice, InterfaceHid());
    QCOMPARE(t.Janela->pnSerialPort->text(), QStringLiteral("VX520 HID OK "));
    t.Hid->Envia(InterfaceHid(), "E1200\r");
    QCOMPARE(t.Logs, QStringList{QStringLiteral("E1200 (RPM)")});

    t.Hid->Presentes.clear();
    t.Janela->UsbDevice().TrataEvento(QStringLiteral("remove"), no);
    QVERIFY(t.Janela->CurrentDevice.Vazio());
    QVERIFY(t.Hid->Abertos.isEmpty());
    QCOMPARE(t.Janela->pnSerialPort->text(), QStringLiteral("VX520 HID removido "));
}

VX520_TEST_MAIN(TstPrincipalHid)
#include "tst_PrincipalHid.moc"
