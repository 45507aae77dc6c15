// The USB watcher on Linux: a udev monitor read through a socket notifier on the UI thread.
#include "USBID.h"

#include <QSocketNotifier>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <libudev.h>
#include <string>
#include <unistd.h>

namespace {

QString Texto(const char* c)
{
    return c ? QString::fromUtf8(c) : QString();
}

// The device's own properties, completed from its USB parents where the event lacks them (the
// kernel's events carry no ids; udev's carry them when its rules ran).
TPropriedadesUsb Propriedades(udev_device* d)
{
    TPropriedadesUsb p;
    for (udev_list_entry* e = udev_device_get_properties_list_entry(d); e; e = udev_list_entry_get_next(e))
        p.insert(Texto(udev_list_entry_get_name(e)), Texto(udev_list_entry_get_value(e)));
    auto completa = [&p](const char* nome, const QString& valor) {
        const QString chave = QString::fromLatin1(nome);
        if (p.value(chave).isEmpty() && !valor.isEmpty())
            p.insert(chave, valor);
    };
    completa("DEVPATH", Texto(udev_device_get_devpath(d)));
    completa("SUBSYSTEM", Texto(udev_device_get_subsystem(d)));
    completa("DEVNAME", Texto(udev_device_get_devnode(d)));
    // The parents belong to the device: libudev frees them with it.
    if (udev_device* interface = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_interface"))
        completa("ID_USB_DRIVER", Texto(udev_device_get_driver(interface)));
    if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device")) {
        completa("ID_VENDOR_ID", Texto(udev_device_get_sysattr_value(usb, "idVendor")));
        completa("ID_MODEL_ID", Texto(udev_device_get_sysattr_value(usb, "idProduct")));
        completa("ID_VENDOR", Texto(udev_device_get_sysattr_value(usb, "manufacturer")));
        completa("ID_MODEL", Texto(udev_device_get_sysattr_value(usb, "product")));
        completa("ID_BUS", QStringLiteral("usb"));
    }
    if (udev_device* hid = udev_device_get_parent_with_subsystem_devtype(d, "hid", nullptr))
        completa("HID_ID", Texto(udev_device_get_property_value(hid, "HID_ID")));
    return p;
}

} // namespace

class TUsbClass::TImplementacao
{
public:
    explicit TImplementacao(TUsbClass& dono);
    ~TImplementacao();

    QString Fonte;

private:
    void Le();

    TUsbClass& FDono;
    udev* FUdev = nullptr;
    udev_monitor* FMonitor = nullptr;
    std::unique_ptr<QSocketNotifier> FNotificador;
};

TUsbClass::TImplementacao::TImplementacao(TUsbClass& dono)
    : FDono(dono)
{
    FUdev = udev_new();
    if (!FUdev)
        return;
    // udev re-sends the kernel's events once its rules have run (the node exists and carries its
    // permissions); without the daemon (a container) the kernel's own events are all there is.
    const char* fonte = access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    FMonitor = udev_monitor_new_from_netlink(FUdev, fonte);
    if (!FMonitor)
        return;
    for (const char* subsistema : {"tty", "hidraw", "block", "usb"})
        udev_monitor_filter_add_match_subsystem_devtype(FMonitor, subsistema, nullptr);
    if (udev_monitor_enable_receiving(FMonitor) < 0) {
        udev_monitor_unref(FMonitor);
        FMonitor = nullptr;
        return;
    }
    Fonte = QString::fromLatin1(fonte);
    FNotificador = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(FMonitor), QSocketNotifier::Read);
    QObject::connect(FNotificador.get(), &QSocketNotifier::activated, &dono, [this] { Le(); });

    // The devices present now, read from sysfs's class folders: libudev's own enumeration reads
    // every terminal's properties, and only the few under a USB controller are wanted (the virtual
    // and on-board terminals are most of the list); a HID node is read whatever its bus.
    for (const char* subsistema : {"tty", "hidraw", "block"}) {
        const std::string pasta = std::string("/sys/class/") + subsistema;
        DIR* d = opendir(pasta.c_str());
        if (!d)
            continue;
        while (const dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            // Each entry links to the device's folder ("../../devices/pci0000:00/.../usb1/...").
            const std::string entrada = pasta + '/' + e->d_name;
            char destino[PATH_MAX];
            const ssize_t n = readlink(entrada.c_str(), destino, sizeof destino - 1);
            if (n <= 0)
                continue;
            destino[n] = '\0';
            if (!std::strstr(destino, "/usb") && !std::strstr(destino, "/hidraw/"))
                continue;
            if (!realpath(entrada.c_str(), destino))
                continue;
            if (udev_device* dispositivo = udev_device_new_from_syspath(FUdev, destino)) {
                FDono.FEventos.Conhece(Propriedades(dispositivo));
                udev_device_unref(dispositivo);
            }
        }
        closedir(d);
    }
}

TUsbClass::TImplementacao::~TImplementacao()
{
    FNotificador.reset();
    if (FMonitor)
        udev_monitor_unref(FMonitor);
    if (FUdev)
        udev_unref(FUdev);
}

void TUsbClass::TImplementacao::Le()
{
    // The socket does not block: every event waiting is taken now.
    while (udev_device* d = udev_monitor_receive_device(FMonitor)) {
        const QString acao = Texto(udev_device_get_action(d));
        const TPropriedadesUsb propriedades = Propriedades(d);
        udev_device_unref(d);
        FDono.TrataEvento(acao, propriedades);
    }
}

TUsbClass::TUsbClass(QObject* parent)
    : QObject(parent)
    , FImpl(std::make_unique<TImplementacao>(*this))
{
}

TUsbClass::~TUsbClass() = default;

QString TUsbClass::Fonte() const
{
    return FImpl->Fonte;
}
