#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The properties of a device as the system's device manager gives them (udev's names: SUBSYSTEM,
// DEVTYPE, DEVNAME, ID_VENDOR_ID, ID_MODEL_ID, ID_USB_DRIVER, ID_BUS, ID_VENDOR, ID_MODEL, ...).
using TPropriedadesUsb = QHash<QString, QString>;

// The three texts the watcher reports for a device: its description, and for a USB storage device
// the description and friendly name of the disk (empty for every other device).
struct TDescricaoUsb
{
    QString DevType;
    QString DriverName;
    QString FriendlyName;

    bool operator==(const TDescricaoUsb&) const = default;
};

// How the interface's own nodes are described: by this watcher on Linux, and on Windows by the
// driver descriptions drvinstall registers (mchpcdc.inf, merVX580.inf), which hold the same texts.
// The serial port's names both texts the main window's decisions look for, so plugging it in
// searches for the interface (when it was last found over USB) and unplugging it closes the port;
// the HID node's is neither (the HID side hears of it through OnHidChange).
inline const QString DescricaoPortaVX520 = QStringLiteral("Porta de Comunicação VX520 (Communications Port)");
inline const QString DescricaoHidVX520 = QStringLiteral("Interface de medição VX520");

// The description of a device from its properties, in the texts the main window looks for: a
// USB-serial converter "USB Serial Converter", a CDC ACM port "Communications Port", the
// interface's port DescricaoPortaVX520 and its HID node DescricaoHidVX520, a USB disk its
// description and name. All empty for anything else.
TDescricaoUsb DescricaoUsb(const TPropriedadesUsb& propriedades);

// What one device event means for the watcher's owner.
struct TAvisoUsb
{
    enum class TTipo { Nenhum, Chegada, Saida };
    TTipo Tipo = TTipo::Nenhum;      // an arrival or removal to report (with a description)
    TDescricaoUsb Descricao;
    bool MudouHid = false;            // a HID node came or went

    bool operator==(const TAvisoUsb&) const = default;
};

// Turns device events into the watcher's reports. It remembers each device's description from
// its arrival (or from the devices present at start): the kernel's own removal events carry
// little more than the node's name, too little to describe the device again.
class TEventosUsb
{
public:
    // A device present at start.
    void Conhece(const TPropriedadesUsb& propriedades);
    // One event: action ("add", "remove", "change", "bind", ...) and the device's properties
    // (DEVPATH names the device).
    TAvisoUsb Trata(const QString& acao, const TPropriedadesUsb& propriedades);

private:
    QHash<QString, TDescricaoUsb> FConhecidos;
};

// The main window's decisions on a device's description (substrings, letter case counts).
// Arrival: show the serial controls and search for the interface's port.
bool UsbConectouBuscaPorta(const QString& ADevType, const QString& VersaoHardware);
// Removal: close the interface's port.
bool UsbDesconectouFechaPorta(const QString& ADevType);

// Watches USB devices arrive and leave and reports each with its description, on the UI thread.
// On Linux through a udev monitor (the "udev" source when the device manager runs, otherwise the
// kernel's own events); on Windows through device-interface notifications and the device registry.
class TUsbClass : public QObject
{
    Q_OBJECT
public:
    using TOnUsbChangeEvent = std::function<void(QObject* AObject, const QString& ADevType,
                                                 const QString& ADriverName, const QString& AFriendlyName)>;

    explicit TUsbClass(QObject* parent = nullptr);
    ~TUsbClass() override;

    TOnUsbChangeEvent OnUsbInsertion;
    TOnUsbChangeEvent OnUsbRemoval;
    // A HID device came or went (the HID library has no notice of its own).
    std::function<void()> OnHidChange;
    // Every event the monitor reads: its action ("add", "remove", "change", ...) and the device's
    // properties. For the diagnostics and the tests.
    std::function<void(const QString& acao, const TPropriedadesUsb& propriedades)> OnEvento;

    // Where the events come from: "udev", "kernel", "windows", or empty when the system gave no
    // monitor (then nothing is ever reported).
    QString Fonte() const;

    // One device event as the monitor reads it: told to OnEvento, then turned into an arrival, a
    // removal and a HID change for the handlers above. The tests hand events in here too.
    void TrataEvento(const QString& acao, const TPropriedadesUsb& propriedades);

    class TImplementacao;

private:
    TEventosUsb FEventos;
    std::unique_ptr<TImplementacao> FImpl;
};
