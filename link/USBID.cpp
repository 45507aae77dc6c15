/*
 * Turns device properties into the descriptions the main window matches, and add or remove events
 * into reports. DescricaoUsb takes the subsystem and a vendor and product pair (from the USB ids,
 * or from HID_ID) and picks the interface's port, its HID node, a CDC ACM port, a USB-serial
 * converter or a USB disk; anything else gets empty texts. TEventosUsb keeps each described device
 * under its DEVPATH, so a removal is reported with the description saved at its arrival or at
 * start-up. TUsbClass::TrataEvento calls OnEvento first, then OnHidChange, then the insertion or
 * removal handler.
 */
#include "USBID.h"

#include <QStringList>

namespace {

// The kernel's USB-serial converter drivers (each makes a ttyUSB port).
const QStringList& DriversConversores()
{
    static const QStringList drivers{
        QStringLiteral("ftdi_sio"),   QStringLiteral("pl2303"),      QStringLiteral("ch341"),
        QStringLiteral("cp210x"),     QStringLiteral("ark3116"),     QStringLiteral("belkin_sa"),
        QStringLiteral("cypress_m8"), QStringLiteral("f81232"),      QStringLiteral("f81534"),
        QStringLiteral("io_edgeport"), QStringLiteral("io_ti"),      QStringLiteral("keyspan"),
        QStringLiteral("kl5kusb105"), QStringLiteral("mct_u232"),    QStringLiteral("mos7720"),
        QStringLiteral("mos7840"),    QStringLiteral("oti6858"),     QStringLiteral("spcp8x5"),
        QStringLiteral("ti_usb_3410_5052"), QStringLiteral("upd78f0730"), QStringLiteral("usb_serial_simple"),
        QStringLiteral("usbserial_generic"), QStringLiteral("xr_serial")};
    return drivers;
}

// Vendor and product as four lower-case hex digits each, from the USB ids or, for a HID device
// without a USB parent, from HID_ID ("bus:vvvvvvvv:pppppppp").
void Identificacao(const TPropriedadesUsb& p, QString& vendor, QString& produto)
{
    vendor = p.value(QStringLiteral("ID_VENDOR_ID")).toLower();
    produto = p.value(QStringLiteral("ID_MODEL_ID")).toLower();
    // HID_ID is read only when either udev id is missing.
    if (!vendor.isEmpty() && !produto.isEmpty())
        return;
    const QStringList partes = p.value(QStringLiteral("HID_ID")).split(u':');
    if (partes.size() != 3)
        return;
    bool okV = false;
    bool okP = false;
    const uint v = partes[1].toUInt(&okV, 16);
    const uint pr = partes[2].toUInt(&okP, 16);
    // For example "0003:00001234:00005678" gives "1234" and "5678"; arg writes lower-case hex
    // padded to four digits. Any field over 0xFFFF leaves both values as they were.
    if (okV && okP && v <= 0xFFFF && pr <= 0xFFFF) {
        vendor = QStringLiteral("%1").arg(v, 4, 16, QChar(u'0'));
        produto = QStringLiteral("%1").arg(pr, 4, 16, QChar(u'0'));
    }
}

QString NomeDoNo(const TPropriedadesUsb& p)
{
    const QString nome = p.value(QStringLiteral("DEVNAME"));
    // "/dev/ttyUSB0" gives "ttyUSB0"; with no '/', lastIndexOf returns -1 and the whole name is
    // kept.
    return nome.mid(nome.lastIndexOf(u'/') + 1);
}

// udev writes spaces in vendor and model names as underscores.
QString TextoUdev(const QString& texto)
{
    // simplified also trims and collapses runs, so "Acme__Flash_" becomes "Acme Flash".
    return QString(texto).replace(u'_', u' ').simplified();
}

} // namespace

TDescricaoUsb DescricaoUsb(const TPropriedadesUsb& p)
{
    const QString subsistema = p.value(QStringLiteral("SUBSYSTEM"));
    QString vendor;
    QString produto;
    Identificacao(p, vendor, produto);
    // The interface is tested before the generic tty rules, so its port is not reported as a plain
    // CDC port.
    if (subsistema == u"tty" && vendor == u"04d8" && produto == u"f1a5")
        return {DescricaoPortaVX520, {}, {}};
    if (subsistema == u"hidraw" && vendor == u"04d8" && produto == u"f1a5")
        return {DescricaoHidVX520, {}, {}};

    if (subsistema == u"tty") {
        const QString driver = p.value(QStringLiteral("ID_USB_DRIVER"));
        const QString no = NomeDoNo(p);
        // Either the driver or the node name is enough; a kernel event may lack ID_USB_DRIVER.
        if (driver == u"cdc_acm" || no.startsWith(QLatin1String("ttyACM")))
            return {QStringLiteral("Communications Port"), {}, {}};
        if (DriversConversores().contains(driver) || no.startsWith(QLatin1String("ttyUSB")))
            return {QStringLiteral("USB Serial Converter"), {}, {}};
        // A terminal that is neither ACM nor a converter, such as an on-board one, is not
        // described.
        return {};
    }

    if (subsistema == u"block" && p.value(QStringLiteral("DEVTYPE")) == u"disk"
        && p.value(QStringLiteral("ID_BUS")) == u"usb") {
        QString nome = TextoUdev(p.value(QStringLiteral("ID_VENDOR")) + u' ' + p.value(QStringLiteral("ID_MODEL")));
        // "Acme" and "Flash_Disk" give "Acme Flash Disk USB Device"; if both are empty, the lone
        // space simplifies to nothing and the name is "USB Device".
        nome = nome.isEmpty() ? QStringLiteral("USB Device") : nome + QStringLiteral(" USB Device");
        return {QStringLiteral("Dispositivo de armazenamento em massa USB"), QStringLiteral("Unidade de disco"), nome};
    }
    return {};
}

bool UsbConectouBuscaPorta(const QString& ADevType, const QString& VersaoHardware)
{
    // Case-sensitive substrings. DescricaoPortaVX520 contains "Communications Port", so the
    // interface's port searches only when VersaoHardware is "USB".
    return ADevType.contains(QLatin1String("USB Serial Converter"))
        || (ADevType.contains(QLatin1String("Communications Port")) && VersaoHardware == u"USB");
}

bool UsbDesconectouFechaPorta(const QString& ADevType)
{
    return ADevType.contains(QLatin1String("Communications Port"))
        || ADevType.contains(QStringLiteral("Porta de Comunicação VX520"));
}

void TEventosUsb::Conhece(const TPropriedadesUsb& p)
{
    const TDescricaoUsb descricao = DescricaoUsb(p);
    // A device left undescribed is not remembered, so its removal is never reported.
    if (!descricao.DevType.isEmpty())
        FConhecidos.insert(p.value(QStringLiteral("DEVPATH")), descricao);
}

TAvisoUsb TEventosUsb::Trata(const QString& acao, const TPropriedadesUsb& p)
{
    TAvisoUsb aviso;
    const bool chegou = acao == u"add";
    const bool saiu = acao == u"remove";
    // "change", "bind" and other actions return an empty notice, and MudouHid stays false for
    // them.
    if (!chegou && !saiu)
        return aviso;
    aviso.MudouHid = p.value(QStringLiteral("SUBSYSTEM")) == u"hidraw";

    const QString caminho = p.value(QStringLiteral("DEVPATH"));
    TDescricaoUsb descricao = DescricaoUsb(p);
    if (saiu) {
        // take also drops the entry. A second removal of the same path falls back to the event's
        // own properties.
        const TDescricaoUsb conhecida = FConhecidos.take(caminho);
        if (!conhecida.DevType.isEmpty())
            descricao = conhecida;
    } else if (!descricao.DevType.isEmpty()) {
        // A new arrival on a known path replaces the saved description.
        FConhecidos.insert(caminho, descricao);
    }
    if (!descricao.DevType.isEmpty()) {
        aviso.Tipo = chegou ? TAvisoUsb::TTipo::Chegada : TAvisoUsb::TTipo::Saida;
        aviso.Descricao = descricao;
    }
    return aviso;
}

void TUsbClass::TrataEvento(const QString& acao, const TPropriedadesUsb& propriedades)
{
    if (OnEvento)
        OnEvento(acao, propriedades);
    const TAvisoUsb aviso = FEventos.Trata(acao, propriedades);
    if (aviso.MudouHid && OnHidChange)
        OnHidChange();
    if (aviso.Tipo == TAvisoUsb::TTipo::Nenhum)
        return;
    // Binds to the member std::function itself, which is called with this watcher as the object.
    const TOnUsbChangeEvent& evento = aviso.Tipo == TAvisoUsb::TTipo::Chegada ? OnUsbInsertion : OnUsbRemoval;
    if (evento)
        evento(this, aviso.Descricao.DevType, aviso.Descricao.DriverName, aviso.Descricao.FriendlyName);
}
