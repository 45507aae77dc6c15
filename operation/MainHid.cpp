// The main window's side of the USB link: the interface over HID and the USB watcher.
#include "Main.h"

#include "USBID.h"

#include <QLabel>

namespace {

constexpr quint16 VendorVX520 = 0x04D8;
constexpr quint16 ProdutoVX520 = 0xF1A5;

bool EhAInterface(const THidDevice& d)
{
    return d.VendorID == VendorVX520 && d.ProductID == ProdutoVX520;
}

} // namespace

void TfrmMain::LigaUsb()
{
    FUsbDevice = std::make_unique<TUsbClass>();
    FUsbDevice->OnUsbInsertion = [this](QObject* o, const QString& tipo, const QString& driver, const QString& nome) {
        USBConectou(o, tipo, driver, nome);
    };
    FUsbDevice->OnUsbRemoval = [this](QObject* o, const QString& tipo, const QString& driver, const QString& nome) {
        USBDesconectou(o, tipo, driver, nome);
    };
    // The HID library hears nothing of plugging; the watcher tells it.
    FUsbDevice->OnHidChange = [this] { FHidDeviceController->DeviceChange(); };

    THidDeviceController& hid = *FHidDeviceController;
    hid.OnArrival = [this](const THidDevice& d) { HidDeviceControllerArrival(d); };
    hid.OnEnumerate = [this](const THidDevice& d) { return HidDeviceControllerEnumerate(d); };
    hid.OnDeviceData = [this](const THidDevice& d, quint8 id, QByteArrayView dados) { ShowRead(d, id, dados); };
    hid.OnDeviceUnplug = [this](const THidDevice& d) { HidDeviceControllerDeviceUnplug(d); };
}

void TfrmMain::HidDeviceControllerArrival(const THidDevice& HidDev)
{
    if (EhAInterface(HidDev))
        FHidDeviceController->Enumerate();
}

void TfrmMain::BuscaInterfaces()
{
    FHidDeviceController->Enumerate();
}

bool TfrmMain::HidDeviceControllerEnumerate(const THidDevice& HidDev)
{
    if (!EhAInterface(HidDev))
        return true;
    if (CurrentDevice.Vazio()) {
        if (!FHidDeviceController->CheckOutByID(CurrentDevice, VendorVX520, ProdutoVX520)) {
            // Present but not ours to read (on Linux: no udev rule, the node is root's). The serial
            // link and the search stay as they were, and the operator learns why.
            const QString falha = FHidDeviceController->UltimaFalha();
            pnSerialPort->setText(QStringLiteral("VX520 HID sem acesso "));
            pnSerialPort->setToolTip(falha);
            if (AoStatusOpcoes)
                AoStatusOpcoes(QStringLiteral("VX520 HID encontrado, mas não pôde ser aberto: %1. Veja \"Acesso ao "
                                              "dispositivo (regra udev)\" na Ajuda.")
                                   .arg(falha.isEmpty() ? HidDev.Caminho : falha));
            return true;
        }
        DescartaRegistroParcial();
    }
    pnSerialPort->setToolTip(QString());
    if (HabilitaSerial)
        HabilitaSerial(false);
    FEstadoLink.Respondeu = true;
    FEstadoLink.PortaEncontrada = true;
    if (AoStatusOpcoes)
        AoStatusOpcoes(QStringLiteral("VX520 encontrado"));
    pnSerialPort->setText(QStringLiteral("VX520 HID OK "));
    // One path at a time feeds the shared record buffer.
    if (FComPort.Active())
        FComPort.Close();
    return true;
}

void TfrmMain::ShowRead(const THidDevice& HidDev, quint8 ReportID, QByteArrayView Data)
{
    Q_UNUSED(ReportID)
    if (!EhAInterface(HidDev))
        return;
    // The payload is text ended by a zero byte; nothing past it or past the report is read.
    const qsizetype fim = Data.indexOf('\0');
    FLeitorHid.Processa(Data.first(fim < 0 ? Data.size() : fim).toByteArray());
}

void TfrmMain::HidDeviceControllerDeviceUnplug(const THidDevice& HidDev)
{
    if (!EhAInterface(HidDev))
        return;
    // Only the device that went away is released: a second interface still claimed keeps reading.
    if (HidDev.Caminho == CurrentDevice.Caminho) {
        FHidDeviceController->CheckIn(CurrentDevice);
        DescartaRegistroParcial();
    }
    pnSerialPort->setText(QStringLiteral("VX520 HID removido "));
}

void TfrmMain::USBConectou(QObject*, const QString& ADevType, const QString&, const QString&)
{
    if (!UsbConectouBuscaPorta(ADevType, FEstadoLink.VersaoHardware))
        return;
    if (HabilitaSerial)
        HabilitaSerial(true);
    if (BuscarPorta)
        BuscarPorta();
}

void TfrmMain::USBDesconectou(QObject*, const QString& ADevType, const QString&, const QString&)
{
    if (UsbDesconectouFechaPorta(ADevType))
        FComPort.Close();
}
