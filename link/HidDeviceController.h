#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// One HID device as the controller lists it. The path names the device while it is plugged in;
// an empty path is the empty device (nothing claimed).
struct THidDevice
{
    QString Caminho;
    quint16 VendorID = 0;
    quint16 ProductID = 0;
    QString ProductName;

    bool Vazio() const { return Caminho.isEmpty(); }
    bool operator==(const THidDevice&) const = default;
};

// The HID devices of the station: lists them, tells arrivals and unplugs, claims a device by vendor
// and product and delivers the input reports of the claimed devices on the thread that owns the
// controller (the UI thread). A backend supplies the device list and the reading; the
// bookkeeping of which device came, went or is claimed lives here, so every backend (and the
// tests' fake) behaves the same.
class THidDeviceController : public QObject
{
    Q_OBJECT
public:
    explicit THidDeviceController(QObject* parent = nullptr);
    ~THidDeviceController() override;

    // The events. OnEnumerate returns false to stop the enumeration.
    std::function<void(const THidDevice& HidDev)> OnArrival;
    std::function<bool(const THidDevice& HidDev)> OnEnumerate;
    std::function<void(const THidDevice& HidDev, quint8 ReportID, QByteArrayView Data)> OnDeviceData;
    std::function<void(const THidDevice& HidDev)> OnDeviceUnplug;

    // Runs OnEnumerate for each device present, in list order, until it returns false.
    void Enumerate();
    // Claims the first present and unclaimed device with this vendor and product into `device`
    // and starts reading it. False (and `device` left as it was) when there is none or it cannot
    // be opened (no permission, gone meanwhile); UltimaFalha() then says which node and why.
    bool CheckOutByID(THidDevice& device, quint16 vendorID, quint16 productID);
    // Why the last CheckOutByID claimed nothing: "/dev/hidraw3: sem permissão de acesso", or empty
    // when no such device was present.
    QString UltimaFalha() const { return FUltimaFalha; }
    // Stops reading a claimed device and empties the variable.
    void CheckIn(THidDevice& device);
    // The devices present may have changed (the USB watcher saw a HID node come or go): lists
    // them again and tells each arrival and each unplug; an unplugged device is released first.
    void DeviceChange();

    // The devices present as last listed.
    const QList<THidDevice>& Dispositivos();
    bool Reivindicado(const THidDevice& device) const;

protected:
    // The devices present now.
    virtual QList<THidDevice> ListaDispositivos() = 0;
    // Starts delivering the device's reports (through EntregaRelatorio); false, with the reason in
    // motivo (Portuguese, for the operator), when it cannot.
    virtual bool Abre(const THidDevice& device, QString& motivo) = 0;
    // Stops reading the device; no report of it is delivered afterwards.
    virtual void Fecha(const THidDevice& device) = 0;

    // A backend hands over one input report of a claimed device, on the UI thread: the report ID
    // first, then the payload, as the controller's users expect it.
    void EntregaRelatorio(const QString& caminho, quint8 reportID, QByteArrayView dados);
    // Reading a claimed device failed (it was pulled out): it is released and its unplug told,
    // whatever the next listing shows (it may be back on the same node already, and is then told
    // as an arrival, to be claimed again); then the list is looked at again.
    void LeituraFalhou(const QString& caminho);

private:
    void Atualiza(bool avisar);

    QList<THidDevice> FDispositivos;
    QList<QString> FReivindicados;
    bool FListado = false;
    QString FUltimaFalha;
};
