/*
 * Keeps the backend-independent bookkeeping of HID devices. It lists devices lazily into
 * FDispositivos and records claimed paths in FReivindicados. On DeviceChange it compares the old
 * list with the new one to report arrivals and unplugs. Reports from backends pass only for
 * claimed, listed devices. Backends call EntregaRelatorio and LeituraFalhou on the controller's
 * thread.
 */
#include "HidDeviceController.h"

#include <algorithm>

THidDeviceController::THidDeviceController(QObject* parent)
    : QObject(parent)
{
}

THidDeviceController::~THidDeviceController() = default;

const QList<THidDevice>& THidDeviceController::Dispositivos()
{
    // The first listing reports nothing, so the devices present at start are never reported as
    // arrivals.
    if (!FListado)
        Atualiza(false);
    return FDispositivos;
}

bool THidDeviceController::Reivindicado(const THidDevice& device) const
{
    return !device.Vazio() && FReivindicados.contains(device.Caminho);
}

void THidDeviceController::Enumerate()
{
    // A copy: a handler may claim, release or make the controller list again.
    const QList<THidDevice> presentes = Dispositivos();
    for (const THidDevice& d : presentes) {
        if (OnEnumerate && !OnEnumerate(d))
            break;
    }
}

bool THidDeviceController::CheckOutByID(THidDevice& device, quint16 vendorID, quint16 productID)
{
    FUltimaFalha.clear();
    for (const THidDevice& d : Dispositivos()) {
        // Claimed paths are skipped, so two devices with the same IDs are taken one per call.
        if (d.VendorID != vendorID || d.ProductID != productID || FReivindicados.contains(d.Caminho))
            continue;
        QString motivo;
        if (!Abre(d, motivo)) {
            // Only the first failure is kept, and a later successful open clears it.
            if (FUltimaFalha.isEmpty())
                FUltimaFalha = QStringLiteral("%1: %2").arg(d.Caminho, motivo.isEmpty() ? QStringLiteral("não abriu") : motivo);
            continue;
        }
        FUltimaFalha.clear();
        FReivindicados.append(d.Caminho);
        device = d;
        return true;
    }
    return false;
}

void THidDeviceController::CheckIn(THidDevice& device)
{
    // Fecha runs only for a device that was claimed. The variable is emptied either way.
    if (FReivindicados.removeAll(device.Caminho) > 0)
        Fecha(device);
    device = THidDevice();
}

void THidDeviceController::DeviceChange()
{
    Atualiza(true);
}

void THidDeviceController::Atualiza(bool avisar)
{
    // Devices are compared on every field, so the same path with a different product counts as one
    // unplug and one arrival.
    const QList<THidDevice> antes = FDispositivos;
    FDispositivos = ListaDispositivos();
    FListado = true;
    if (!avisar)
        return;

    auto contem = [](const QList<THidDevice>& lista, const THidDevice& d) {
        return std::any_of(lista.begin(), lista.end(), [&](const THidDevice& e) { return e == d; });
    };
    // Unplugs are reported before arrivals, and a claimed device is closed before its unplug
    // handler runs.
    for (const THidDevice& d : antes) {
        if (contem(FDispositivos, d))
            continue;
        // Nothing of a device that is gone may be read any more, whatever its user does.
        if (FReivindicados.removeAll(d.Caminho) > 0)
            Fecha(d);
        if (OnDeviceUnplug)
            OnDeviceUnplug(d);
    }
    for (const THidDevice& d : FDispositivos) {
        if (!contem(antes, d) && OnArrival)
            OnArrival(d);
    }
}

void THidDeviceController::EntregaRelatorio(const QString& caminho, quint8 reportID, QByteArrayView dados)
{
    // A report still queued for a path released by CheckIn or an unplug is dropped here.
    if (!FReivindicados.contains(caminho) || !OnDeviceData)
        return;
    const auto d = std::find_if(FDispositivos.cbegin(), FDispositivos.cend(),
                                [&](const THidDevice& e) { return e.Caminho == caminho; });
    if (d != FDispositivos.cend())
        OnDeviceData(*d, reportID, dados);
}

void THidDeviceController::LeituraFalhou(const QString& caminho)
{
    if (!FReivindicados.contains(caminho))
        return;
    FReivindicados.removeAll(caminho);
    const auto d = std::find_if(FDispositivos.cbegin(), FDispositivos.cend(),
                                [&](const THidDevice& e) { return e.Caminho == caminho; });
    // When the path is no longer listed, a device with only the path stands in, so Fecha and the
    // unplug handler still receive it.
    THidDevice perdido = d != FDispositivos.cend() ? *d : THidDevice{caminho, 0, 0, QString()};
    Fecha(perdido);
    // Left out of the list, so a device already back on the node is an arrival at the next listing.
    if (d != FDispositivos.cend())
        FDispositivos.removeAt(d - FDispositivos.cbegin());
    if (OnDeviceUnplug)
        OnDeviceUnplug(perdido);
    // The new list is compared with one that lacks the lost device, so a device back on its node
    // counts as an arrival.
    DeviceChange();
}
