/*
 * Tests the HID controller's listing, claiming and releasing through THidFalso, the helpers that
 * find whether a HID report descriptor uses report ids and that split an id off a report, and the
 * real HID backend on whatever this machine has. It also tests the Linux USB watcher. DescricaoUsb
 * turns udev-style properties into type, driver and name; UsbConectouBuscaPorta and
 * UsbDesconectouFechaPorta decide on that type; TEventosUsb remembers descriptions so that a
 * removal is described as its arrival was; and TUsbClass reads real kernel events where the
 * machine allows it. The last test checks that the Windows driver files' descriptions lead to the
 * same decisions.
 */
#include "HidApi.h"
#include "HidFalso.h"
#include "TesteBase.h"
#include "USBID.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <unistd.h>

// The HID controller's bookkeeping (through the fake), the HID library's backend on this machine,
// and the USB watcher: the descriptions, the main window's decisions on them and the monitor.
class TstUsb : public TTesteBase
{
    Q_OBJECT

private slots:
    void controlador_enumeraEReivindica();
    void controlador_chegadasESaidas();
    void usaIdDeRelatorio_data();
    void usaIdDeRelatorio();
    void separaIdDeRelatorio_data();
    void separaIdDeRelatorio();
    void hidapi_enumeraSemDispositivo();

    void descricao_data();
    void descricao();
    void decisoes_data();
    void decisoes();
    void eventos_saidaDescritaComoChegou();
    void monitor_leUmEventoDoKernel();
    void drivers_descricoesQueOObservadorReconhece_data();
    void drivers_descricoesQueOObservadorReconhece();
};

namespace {

// A device with ids other than the interface's, so it is listed but never handed out by a claim
// for the interface's ids.
THidDevice Outro(const QString& caminho)
{
    return {caminho, 0x046D, 0xC077, QStringLiteral("Mouse")};
}

} // namespace

void TstUsb::controlador_enumeraEReivindica()
{
    THidFalso hid;
    hid.Presentes = {Outro(QStringLiteral("/dev/hidraw0")), InterfaceHid(QStringLiteral("/dev/hidraw1")),
                     InterfaceHid(QStringLiteral("/dev/hidraw2"))};
    QStringList vistos;
    // Enumerate walks Presentes in order and stops as soon as OnEnumerate returns false, so the
    // device that stops the walk is seen and nothing after it is.
    hid.OnEnumerate = [&](const THidDevice& d) {
        vistos << d.Caminho;
        return d.VendorID != 0x04D8; // stops at the first interface
    };
    hid.Enumerate();
    QCOMPARE(vistos, (QStringList{QStringLiteral("/dev/hidraw0"), QStringLiteral("/dev/hidraw1")}));

    QList<QString> relatorios;
    hid.OnDeviceData = [&](const THidDevice& d, quint8 id, QByteArrayView dados) {
        relatorios << QStringLiteral("%1 %2 %3").arg(d.Caminho).arg(id).arg(QString::fromLatin1(dados.toByteArray()));
    };
    THidDevice a;
    THidDevice b;
    THidDevice c;
    // With opening refused, the claim fails and leaves the device empty, not half filled.
    hid.RecusaAbrir = true;
    QVERIFY(!hid.CheckOutByID(a, 0x04D8, 0xF1A5));
    QVERIFY(a.Vazio());
    hid.RecusaAbrir = false;
    // Claims hand out unclaimed interfaces in list order: a gets hidraw1, b gets hidraw2, and the
    // third claim finds none free.
    QVERIFY(hid.CheckOutByID(a, 0x04D8, 0xF1A5));
    QVERIFY(hid.CheckOutByID(b, 0x04D8, 0xF1A5));
    QVERIFY(!hid.CheckOutByID(c, 0x04D8, 0xF1A5));
    QCOMPARE(a.Caminho, QStringLiteral("/dev/hidraw1"));
    QCOMPARE(b.Caminho, QStringLiteral("/dev/hidraw2"));

    // Envia plays an incoming report, and OnDeviceData hears it only for a device that is
    // currently claimed.
    hid.Envia(Outro(QStringLiteral("/dev/hidraw0")), "nada"); // not claimed: not delivered
    // The second argument is the report id, which reaches OnDeviceData unchanged, so the record
    // expected below reads "/dev/hidraw1 2 A1\r".
    hid.Envia(a, "A1\r", 2);
    hid.CheckIn(a);
    QVERIFY(a.Vazio());
    hid.Envia(InterfaceHid(QStringLiteral("/dev/hidraw1")), "B2\r"); // released: not delivered
    QCOMPARE(relatorios, QList<QString>{QStringLiteral("/dev/hidraw1 2 A1\r")});
    // Abertos lists what is still open: CheckIn closed a, and b is still open.
    QCOMPARE(hid.Abertos, QStringList{QStringLiteral("/dev/hidraw2")});
}

void TstUsb::controlador_chegadasESaidas()
{
    THidFalso hid;
    hid.Presentes = {Outro(QStringLiteral("/dev/hidraw0"))};
    QStringList eventos;
    hid.OnArrival = [&](const THidDevice& d) { eventos << QStringLiteral("chegou ") + d.Caminho; };
    hid.OnDeviceUnplug = [&](const THidDevice& d) {
        // " ainda lido" would mark a device reported as gone while still claimed; no expected
        // event has it.
        eventos << QStringLiteral("saiu ") + d.Caminho + (hid.Reivindicado(d) ? QStringLiteral(" ainda lido") : QString());
    };
    // The devices present at the first look are no arrivals.
    QCOMPARE(hid.Dispositivos().size(), 1);
    // The plugged interface is reported at once as an arrival, and it appears in the events as
    // /dev/hidraw3.
    hid.Pluga(InterfaceHid());
    THidDevice atual;
    QVERIFY(hid.CheckOutByID(atual, 0x04D8, 0xF1A5));
    hid.DeviceChange(); // nothing changed
    hid.Presentes = {InterfaceHid(QStringLiteral("/dev/hidraw7"))};
    // Replacing the whole list removes hidraw0 and hidraw3 and adds hidraw7; the events show that
    // removals are reported before the arrival.
    hid.DeviceChange();
    QCOMPARE(eventos, (QStringList{QStringLiteral("chegou /dev/hidraw3"), QStringLiteral("saiu /dev/hidraw0"),
                                   QStringLiteral("saiu /dev/hidraw3"), QStringLiteral("chegou /dev/hidraw7")}));
    // The device that went away was released before its user heard of it.
    QVERIFY(hid.Abertos.isEmpty());
}

void TstUsb::usaIdDeRelatorio_data()
{
    QTest::addColumn<QByteArray>("descritor");
    QTest::addColumn<bool>("comId");
    // Usage page (vendor), usage, collection, 64 input bytes, end collection.
    QTest::newRow("sem ID") << QByteArray::fromHex("0600FF0901A101150026FF007508954009018102C0") << false;
    QTest::newRow("com ID 1") << QByteArray::fromHex("0600FF0901A10185011500" "26FF007508953F09018102C0") << true;
    // A 0x85 byte that is another item's data, or that sits inside a long item, must not count as
    // a report id, so the descriptor has to be walked item by item according to each item's size.
    QTest::newRow("0x85 como dado de outro item") << QByteArray::fromHex("0600FF0901A101150026850075089540C0") << false;
    QTest::newRow("item longo com 0x85 dentro") << QByteArray::fromHex("FE0200858501A101C0") << false;
    // An empty or cut-off descriptor gives false instead of reading past its end.
    QTest::newRow("vazio") << QByteArray() << false;
    QTest::newRow("cortado") << QByteArray::fromHex("26FF") << false;
}

void TstUsb::usaIdDeRelatorio()
{
    QFETCH(QByteArray, descritor);
    QFETCH(bool, comId);
    QCOMPARE(UsaIdDeRelatorio(descritor), comId);
}

void TstUsb::separaIdDeRelatorio_data()
{
    QTest::addColumn<QByteArray>("relatorio");
    QTest::addColumn<bool>("comId");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("dados");
    QTest::newRow("sem ID: tudo é dado") << QByteArray("E1200\r") << false << 0 << QByteArray("E1200\r");
    // With ids, the first byte is the id and the rest is data; a report holding only its id gives
    // empty data.
    QTest::newRow("com ID 1") << QByteArray("\x01" "E1200\r") << true << 1 << QByteArray("E1200\r");
    QTest::newRow("com ID, só o ID") << QByteArray("\x02") << true << 2 << QByteArray();
    // An empty report that should have an id gives id 0 and no data, without reading a byte that
    // is not there.
    QTest::newRow("com ID, vazio") << QByteArray() << true << 0 << QByteArray();
    // Without ids, even a leading zero byte stays part of the data.
    QTest::newRow("sem ID, primeiro byte zero") << QByteArray("\0E9", 3) << false << 0 << QByteArray("\0E9", 3);
}

void TstUsb::separaIdDeRelatorio()
{
    QFETCH(QByteArray, relatorio);
    QFETCH(bool, comId);
    QFETCH(int, id);
    QFETCH(QByteArray, dados);
    // The result is the id and a view of the remaining bytes, and toByteArray copies the view
    // before it is compared.
    const auto [obtido, resto] = SeparaIdDeRelatorio(relatorio, comId);
    QCOMPARE(int(obtido), id);
    QCOMPARE(resto.toByteArray(), dados);
}

void TstUsb::hidapi_enumeraSemDispositivo()
{
    // Whatever this machine has (usually nothing), listing and a claim that finds nothing work.
    std::unique_ptr<THidDeviceController> hid = CriaHidDeviceController();
    int vistos = 0;
    hid->OnEnumerate = [&](const THidDevice&) {
        ++vistos;
        return true;
    };
    hid->Enumerate();
    // A callback that always returns true sees every device, the same number Dispositivos holds.
    QCOMPARE(vistos, hid->Dispositivos().size());
    THidDevice d;
    // A claim for a product id other than the interface's must fail and leave the device empty.
    QVERIFY(!hid->CheckOutByID(d, 0x04D8, 0xFFFF));
    QVERIFY(d.Vazio());
    // A device change with nothing changed must simply return.
    hid->DeviceChange();
}

void TstUsb::descricao_data()
{
    QTest::addColumn<TPropriedadesUsb>("propriedades");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("nome");

    const QString conversor = QStringLiteral("USB Serial Converter");
    const QString acm = QStringLiteral("Communications Port");
    const QString vx = DescricaoPortaVX520;
    // Builds tty properties as udev gives them; driver and ids are added only when given, which
    // imitates the kernel's own bare events.
    auto tty = [](const QString& no, const QString& driver, const QString& vid = {}, const QString& pid = {}) {
        TPropriedadesUsb p{{QStringLiteral("SUBSYSTEM"), QStringLiteral("tty")},
                           {QStringLiteral("DEVNAME"), no}};
        if (!driver.isEmpty())
            p.insert(QStringLiteral("ID_USB_DRIVER"), driver);
        if (!vid.isEmpty()) {
            p.insert(QStringLiteral("ID_VENDOR_ID"), vid);
            p.insert(QStringLiteral("ID_MODEL_ID"), pid);
        }
        return p;
    };
    // Each of these converter drivers gives the same converter type, with no driver name or device
    // name.
    for (const char* d : {"ftdi_sio", "pl2303", "ch341", "cp210x"})
        QTest::addRow("conversor %s", d) << tty(QStringLiteral("/dev/ttyUSB0"), QString::fromLatin1(d), QStringLiteral("0403"), QStringLiteral("6001")) << conversor << QString() << QString();
    // A bare kernel event is still classed by its node name; so is ttyACM below.
    QTest::newRow("ttyUSB do kernel, sem ids") << tty(QStringLiteral("ttyUSB3"), {}) << conversor << QString() << QString();
    QTest::newRow("CDC ACM") << tty(QStringLiteral("/dev/ttyACM0"), QStringLiteral("cdc_acm"), QStringLiteral("2341"), QStringLiteral("0043")) << acm << QString() << QString();
    QTest::newRow("ttyACM do kernel") << tty(QStringLiteral("ttyACM1"), {}) << acm << QString() << QString();
    // The interface's ids on a tty node give the VX520 port description, and the next row shows
    // that the ids are matched regardless of letter case.
    QTest::newRow("a interface como porta") << tty(QStringLiteral("/dev/ttyACM0"), QStringLiteral("cdc_acm"), QStringLiteral("04d8"), QStringLiteral("f1a5")) << vx << QString() << QString();
    QTest::newRow("a interface, ids em maiúsculas") << tty(QStringLiteral("/dev/ttyACM0"), QStringLiteral("cdc_acm"), QStringLiteral("04D8"), QStringLiteral("F1A5")) << vx << QString() << QString();
    // A hidraw node is recognised by the ids inside HID_ID, with no USB properties at all; another
    // HID device gives nothing.
    QTest::newRow("a interface HID, sem pai USB")
        << TPropriedadesUsb{{QStringLiteral("SUBSYSTEM"), QStringLiteral("hidraw")},
                            {QStringLiteral("HID_ID"), QStringLiteral("0003:000004D8:0000F1A5")}}
        << DescricaoHidVX520 << QString() << QString();
    QTest::newRow("outro HID")
        << TPropriedadesUsb{{QStringLiteral("SUBSYSTEM"), QStringLiteral("hidraw")},
                            {QStringLiteral("HID_ID"), QStringLiteral("0003:0000046D:0000C077")}}
        << QString() << QString() << QString();
    // A serial port on the board is not USB and gives nothing.
    QTest::newRow("porta serial da placa") << tty(QStringLiteral("/dev/ttyS0"), {}) << QString() << QString() << QString();
    // A USB disk gets type, driver and a name built from vendor and model, with underscores turned
    // into spaces and " USB Device" appended.
    QTest::newRow("pendrive")
        << TPropriedadesUsb{{QStringLiteral("SUBSYSTEM"), QStringLiteral("block")},
                            {QStringLiteral("DEVTYPE"), QStringLiteral("disk")},
                            {QStringLiteral("ID_BUS"), QStringLiteral("usb")},
                            {QStringLiteral("ID_VENDOR"), QStringLiteral("Kingston")},
                            {QStringLiteral("ID_MODEL"), QStringLiteral("DataTraveler_3.0")}}
        << QStringLiteral("Dispositivo de armazenamento em massa USB") << QStringLiteral("Unidade de disco")
        << QStringLiteral("Kingston DataTraveler 3.0 USB Device");
    // Partitions and non-USB disks give nothing, so one stick plugged in yields one description.
    QTest::newRow("partição do pendrive")
        << TPropriedadesUsb{{QStringLiteral("SUBSYSTEM"), QStringLiteral("block")},
                            {QStringLiteral("DEVTYPE"), QStringLiteral("partition")},
                            {QStringLiteral("ID_BUS"), QStringLiteral("usb")}}
        << QString() << QString() << QString();
    QTest::newRow("disco SATA")
        << TPropriedadesUsb{{QStringLiteral("SUBSYSTEM"), QStringLiteral("block")},
                            {QStringLiteral("DEVTYPE"), QStringLiteral("disk")},
                            {QStringLiteral("ID_BUS"), QStringLiteral("ata")}}
        << QString() << QString() << QString();
    QTest::newRow("nada") << TPropriedadesUsb{} << QString() << QString() << QString();
}

void TstUsb::descricao()
{
    QFETCH(TPropriedadesUsb, propriedades);
    QFETCH(QString, tipo);
    QFETCH(QString, driver);
    QFETCH(QString, nome);
    QCOMPARE(DescricaoUsb(propriedades), (TDescricaoUsb{tipo, driver, nome}));
}

void TstUsb::decisoes_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("busca");
    QTest::addColumn<bool>("fecha");

    // From the rows: the converter text found anywhere in the type triggers a search whatever the
    // version, and the port is not closed when it leaves.
    QTest::newRow("conversor, qualquer versão") << QStringLiteral("USB Serial Converter") << QStringLiteral("Serial") << true << false;
    QTest::newRow("conversor dentro de um texto maior") << QStringLiteral("FTDI USB Serial Converter B") << QString() << true << false;
    // A communications port triggers a search only when the version is exactly "USB", and its
    // removal always closes the port.
    QTest::newRow("porta de comunicação, versão USB") << QStringLiteral("Communications Port") << QStringLiteral("USB") << true << true;
    QTest::newRow("porta de comunicação, versão Serial") << QStringLiteral("Communications Port") << QStringLiteral("Serial") << false << true;
    QTest::newRow("versão em minúsculas") << QStringLiteral("Communications Port") << QStringLiteral("usb") << false << true;
    // The interface itself closes the port when it leaves but never starts a search; every
    // comparison is case-sensitive, as the lowercase and uppercase rows show.
    QTest::newRow("a interface") << QStringLiteral("Porta de Comunicação VX520") << QStringLiteral("USB") << false << true;
    QTest::newRow("conversor em minúsculas") << QStringLiteral("usb serial converter") << QStringLiteral("USB") << false << false;
    QTest::newRow("porta em minúsculas") << QStringLiteral("communications port") << QStringLiteral("USB") << false << false;
    QTest::newRow("a interface em maiúsculas") << QStringLiteral("PORTA DE COMUNICAÇÃO VX520") << QStringLiteral("USB") << false << false;
    QTest::newRow("pendrive") << QStringLiteral("Dispositivo de armazenamento em massa USB") << QStringLiteral("USB") << false << false;
    QTest::newRow("sem descrição") << QString() << QStringLiteral("USB") << false << false;
}

void TstUsb::decisoes()
{
    QFETCH(QString, tipo);
    QFETCH(QString, versao);
    QFETCH(bool, busca);
    QFETCH(bool, fecha);
    QCOMPARE(UsbConectouBuscaPorta(tipo, versao), busca);
    QCOMPARE(UsbDesconectouFechaPorta(tipo), fecha);
}

void TstUsb::eventos_saidaDescritaComoChegou()
{
    using T = TAvisoUsb::TTipo;
    const QString acm = QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/tty/ttyACM0");
    const QString usb0 = QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/ttyUSB0/tty/ttyUSB0");
    const QString hidraw = QStringLiteral("/devices/virtual/misc/uhid/0003:04D8:F1A5.0001/hidraw/hidraw0");
    // The kernel's own events: the node's name and little else.
    auto nucleo = [](const QString& caminho, const QString& subsistema, const QString& no) {
        return TPropriedadesUsb{{QStringLiteral("DEVPATH"), caminho}, {QStringLiteral("SUBSYSTEM"), subsistema},
                                {QStringLiteral("DEVNAME"), no}};
    };
    TEventosUsb eventos;
    TPropriedadesUsb interfaceAcm = nucleo(acm, QStringLiteral("tty"), QStringLiteral("/dev/ttyACM0"));
    interfaceAcm.insert(QStringLiteral("ID_VENDOR_ID"), QStringLiteral("04d8"));
    interfaceAcm.insert(QStringLiteral("ID_MODEL_ID"), QStringLiteral("f1a5"));
    interfaceAcm.insert(QStringLiteral("ID_USB_DRIVER"), QStringLiteral("cdc_acm"));
    // Conhece stores the description of a device present at start, so its later removal can be
    // described without any new properties.
    eventos.Conhece(interfaceAcm); // present at start
    const TDescricaoUsb vx{DescricaoPortaVX520, {}, {}};
    const TDescricaoUsb conversor{QStringLiteral("USB Serial Converter"), {}, {}};

    // A change event is neither an arrival nor a removal and gives an empty notice.
    QCOMPARE(eventos.Trata(QStringLiteral("change"), interfaceAcm), TAvisoUsb{});
    // The removal event carries no ids, so the VX520 description can only come from what Conhece
    // stored for this device.
    QCOMPARE(eventos.Trata(QStringLiteral("remove"), nucleo(acm, QStringLiteral("tty"), QStringLiteral("ttyACM0"))),
             (TAvisoUsb{T::Saida, vx, false}));
    // Once gone it is forgotten: the next device on that node is described afresh.
    QCOMPARE(eventos.Trata(QStringLiteral("remove"), nucleo(acm, QStringLiteral("tty"), QStringLiteral("ttyACM0"))),
             (TAvisoUsb{T::Saida, {QStringLiteral("Communications Port"), {}, {}}, false}));
    // A converter's arrival is described from its node name alone, and its removal reuses that
    // description.
    QCOMPARE(eventos.Trata(QStringLiteral("add"), nucleo(usb0, QStringLiteral("tty"), QStringLiteral("ttyUSB0"))),
             (TAvisoUsb{T::Chegada, conversor, false}));
    QCOMPARE(eventos.Trata(QStringLiteral("remove"), nucleo(usb0, QStringLiteral("tty"), QStringLiteral("ttyUSB0"))),
             (TAvisoUsb{T::Saida, conversor, false}));
    TPropriedadesUsb hid = nucleo(hidraw, QStringLiteral("hidraw"), QStringLiteral("hidraw0"));
    hid.insert(QStringLiteral("HID_ID"), QStringLiteral("0003:000004D8:0000F1A5"));
    const TDescricaoUsb vxHid{DescricaoHidVX520, {}, {}};
    // The third field is true for the hidraw notices and false for the tty ones.
    QCOMPARE(eventos.Trata(QStringLiteral("add"), hid), (TAvisoUsb{T::Chegada, vxHid, true}));
    QCOMPARE(eventos.Trata(QStringLiteral("remove"), nucleo(hidraw, QStringLiteral("hidraw"), QStringLiteral("hidraw0"))),
             (TAvisoUsb{T::Saida, vxHid, true}));
    // A virtual tty is no USB device, so even its arrival gives an empty notice.
    QCOMPARE(eventos.Trata(QStringLiteral("add"), nucleo(QStringLiteral("/devices/virtual/tty/tty5"), QStringLiteral("tty"),
                                                         QStringLiteral("tty5"))),
             TAvisoUsb{});
}

void TstUsb::monitor_leUmEventoDoKernel()
{
    TUsbClass usb;
    // An empty source means no monitor could be opened, and the test is skipped.
    if (usb.Fonte().isEmpty())
        QSKIP("This machine gives no udev monitor (no netlink socket for device events here).");
    // The source is "udev" when udev's control socket exists and "kernel" otherwise.
    QCOMPARE(usb.Fonte(), access("/run/udev/control", F_OK) == 0 ? QStringLiteral("udev") : QStringLiteral("kernel"));

    // Asking the kernel to announce a console again is the one event a test can cause; it needs
    // the right to write to /sys.
    QFile uevent(QStringLiteral("/sys/class/tty/tty0/uevent"));
    // Writing "change" to a device's uevent file makes the kernel announce that device again.
    if (!uevent.open(QIODevice::WriteOnly) || uevent.write("change\n") < 0 || !uevent.flush())
        QSKIP("No right to make the kernel announce a device here (writing /sys/class/tty/tty0/uevent "
              "needs root and a writable /sys); the monitor is built and opened but reads nothing.");
    uevent.close();

    QStringList lidos;
    int insercoes = 0;
    usb.OnEvento = [&](const QString& acao, const TPropriedadesUsb& p) {
        lidos << acao + u' ' + p.value(QStringLiteral("SUBSYSTEM")) + u' ' + p.value(QStringLiteral("DEVNAME"));
    };
    usb.OnUsbInsertion = [&](QObject*, const QString&, const QString&, const QString&) { ++insercoes; };
    const QString esperado = QStringLiteral("change tty ");
    // The event arrives through the event loop, so this waits up to five seconds for it.
    QTRY_VERIFY_WITH_TIMEOUT(!lidos.filter(esperado).isEmpty(), 5000);
    // On failure, the message lists every event read, joined by bars.
    QVERIFY2(lidos.filter(QStringLiteral("tty0")).size() >= 1, qPrintable(lidos.join(u'|')));
    QCOMPARE(insercoes, 0); // a change is neither an arrival nor a removal
}

// The descriptions Windows shows for the interface come from the driver files drvinstall
// registers: each names the interface's node as this watcher does on Linux, and the main window's
// decisions on it are the same on both systems.
void TstUsb::drivers_descricoesQueOObservadorReconhece_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<bool>("buscaAoChegar");   // with VersaoHardware "USB"
    QTest::addColumn<bool>("fechaAoSair");
    QTest::newRow("porta serial") << "mchpcdc.inf" << DescricaoPortaVX520 << true << true;
    QTest::newRow("HID") << "merVX580.inf" << DescricaoHidVX520 << false << false;
}

void TstUsb::drivers_descricoesQueOObservadorReconhece()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, descricao);
    QFETCH(bool, buscaAoChegar);
    QFETCH(bool, fechaAoSair);
    // The driver files are read from their own folder, outside the tests.
    QFile f(TesteBase::Fixture(QStringLiteral("../../drvinstall/") + arquivo));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray bytes = f.readAll();
    // Windows reads a description with accents from a Unicode file: UTF-16 LE with its mark.
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    // The two mark bytes are skipped before decoding; a decoding error fails the test.
    const QString texto = utf16(bytes.mid(2));
    QVERIFY(!utf16.hasError());

    // The key of the device's line ("%Chave%=secao,HID\\VID_04D8&PID_F1A5"), then its [Strings] value.
    const QRegularExpressionMatch linha =
        QRegularExpression(QStringLiteral("^%(\\w+)%=\\w+,\\w+\\\\VID_04D8&PID_F1A5"), QRegularExpression::MultilineOption)
            .match(texto);
    QVERIFY(linha.hasMatch());
    // The value is looked up only from the [Strings] section on, so the key's own line above it
    // cannot match.
    const QString strings = texto.mid(texto.indexOf(QStringLiteral("[Strings]")));
    const QRegularExpressionMatch valor =
        QRegularExpression(QStringLiteral("^%1=\"([^\"]*)\"").arg(linha.captured(1)), QRegularExpression::MultilineOption)
            .match(strings);
    QVERIFY(valor.hasMatch());
    QCOMPARE(valor.captured(1), descricao);

    QCOMPARE(UsbConectouBuscaPorta(descricao, QStringLiteral("USB")), buscaAoChegar);
    // With version "Serial", neither description starts a search.
    QVERIFY(!UsbConectouBuscaPorta(descricao, QStringLiteral("Serial")));
    QCOMPARE(UsbDesconectouFechaPorta(descricao), fechaAoSair);
    // Linux says the same of the same node.
    const bool porta = arquivo == u"mchpcdc.inf";
    const TPropriedadesUsb no{{QStringLiteral("SUBSYSTEM"), porta ? QStringLiteral("tty") : QStringLiteral("hidraw")},
                              {QStringLiteral("ID_VENDOR_ID"), QStringLiteral("04d8")},
                              {QStringLiteral("ID_MODEL_ID"), QStringLiteral("f1a5")},
                              {QStringLiteral("DEVNAME"), porta ? QStringLiteral("/dev/ttyACM0") : QStringLiteral("/dev/hidraw3")}};
    QCOMPARE(DescricaoUsb(no).DevType, descricao);
}

VX520_TEST_MAIN(TstUsb)
#include "tst_usb.moc"
