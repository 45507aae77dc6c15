/*
 * Backs the HID controller with the hidapi library. It lists devices with hid_enumerate and opens
 * a claimed device by its path. Each open device gets one reader thread, which polls
 * hid_read_timeout and posts each report, or the read failure, to the controller's thread as a
 * queued call. There Entrega splits off the report ID for the base class, and Perdido calls
 * LeituraFalhou. Readers are kept by path in FLeitores, and Fecha and the destructor stop a
 * reader's thread and join it before closing its handle.
 */
#include "HidApi.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <hidapi/hidapi.h>
#include <thread>

namespace {

// Longer than any input report of a full-speed device.
constexpr int TamanhoLeitura = 1024;
// How long a reader waits for a report before it looks whether it must stop.
constexpr int EsperaLeituraMs = 100;

// The report descriptor the kernel keeps for a hidraw node; empty when it cannot be read.
QByteArray DescritorDoNo(const QString& caminho)
{
    // The sysfs path comes from the node's file name, e.g. "/dev/hidraw3" gives
    // "/sys/class/hidraw/hidraw3/device/report_descriptor". An unreadable descriptor comes back
    // empty, which UsaIdDeRelatorio reads as "no IDs", so each report is then delivered whole with
    // ID 0.
    QFile f(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(QFileInfo(caminho).fileName()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class THidApiController : public THidDeviceController
{
public:
    THidApiController()
    {
        // When initialisation fails, ListaDispositivos returns an empty list and Abre refuses with
        // a reason.
        FIniciada = hid_init() == 0;
    }

    ~THidApiController() override
    {
        // Each reader is stopped and joined here. Queued calls still pending afterwards find their
        // QPointer null and do nothing.
        for (auto it = FLeitores.begin(); it != FLeitores.end(); ++it)
            Para(*it);
        FLeitores.clear();
    }

protected:
    QList<THidDevice> ListaDispositivos() override
    {
        QList<THidDevice> lista;
        if (!FIniciada)
            return lista;
        // Vendor and product 0 list every HID device.
        hid_device_info* todos = hid_enumerate(0, 0);
        for (hid_device_info* d = todos; d; d = d->next) {
            THidDevice dispositivo;
            dispositivo.Caminho = QString::fromLocal8Bit(d->path);
            dispositivo.VendorID = d->vendor_id;
            dispositivo.ProductID = d->product_id;
            if (d->product_string)
                dispositivo.ProductName = QString::fromWCharArray(d->product_string);
            lista.append(dispositivo);
        }
        hid_free_enumeration(todos);
        return lista;
    }

    bool Abre(const THidDevice& device, QString& motivo) override
    {
        if (!FIniciada) {
            motivo = QStringLiteral("a biblioteca HID não iniciou");
            return false;
        }
        // One reader per path: a second open of the same node is refused.
        if (FLeitores.contains(device.Caminho)) {
            motivo = QStringLiteral("já está sendo lido");
            return false;
        }
        // errno is cleared first so that a value left by an earlier call is not taken as the
        // reason. When it is still 0 after a failure, the reason is "não abriu".
        errno = 0;
        hid_device* h = hid_open_path(device.Caminho.toLocal8Bit().constData());
        if (!h) {
            // On Linux the node is root's until the station's udev rule is installed.
            motivo = errno == EACCES || errno == EPERM
                         ? QStringLiteral("sem permissão de acesso (falta a regra udev do VX520)")
                         : errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("não abriu");
            return false;
        }
        auto leitor = std::make_shared<TLeitor>();
        leitor->Handle = h;
        const bool comId = UsaIdDeRelatorio(DescritorDoNo(device.Caminho));
        // The queued lambdas check this guarded pointer, so a report arriving after the controller
        // is destroyed is dropped.
        QPointer<THidApiController> dono(this);
        const QString caminho = device.Caminho;
        // The thread and every queued lambda hold the shared TLeitor, so Parar can still be read
        // after Fecha has removed it from FLeitores.
        leitor->Thread = std::thread([leitor, dono, caminho, comId] {
            unsigned char buffer[TamanhoLeitura];
            while (!leitor->Parar.load()) {
                // The 100 ms timeout bounds how long the loop goes without checking Parar, and so
                // how long Para's join waits.
                const int n = hid_read_timeout(leitor->Handle, buffer, sizeof buffer, EsperaLeituraMs);
                if (n == 0)
                    continue;
                if (n < 0) {
                    // Pulled out: the UI thread looks at the list again.
                    QMetaObject::invokeMethod(dono, [dono, caminho] {
                        if (dono)
                            dono->Perdido(caminho);
                    }, Qt::QueuedConnection);
                    // The thread ends itself but leaves the handle open. LeituraFalhou calls
                    // Fecha, whose Para joins the finished thread and closes the handle.
                    return;
                }
                QByteArray relatorio(reinterpret_cast<const char*>(buffer), n);
                // The report is copied into the lambda because the buffer is reused by the next
                // read.
                QMetaObject::invokeMethod(dono, [dono, caminho, relatorio, comId, leitor] {
                    // A report read just before the device was released is not delivered.
                    if (!dono || leitor->Parar.load())
                        return;
                    dono->Entrega(caminho, relatorio, comId);
                }, Qt::QueuedConnection);
            }
        });
        FLeitores.insert(device.Caminho, leitor);
        return true;
    }

    void Fecha(const THidDevice& device) override
    {
        if (auto leitor = FLeitores.take(device.Caminho))
            Para(leitor);
    }

private:
    struct TLeitor
    {
        hid_device* Handle = nullptr;
        std::thread Thread;
        std::atomic<bool> Parar{false};
    };

    // The order matters: set the flag, join, then close. Closing first would free a handle the
    // thread may still be reading.
    static void Para(const std::shared_ptr<TLeitor>& leitor)
    {
        leitor->Parar.store(true);
        if (leitor->Thread.joinable())
            leitor->Thread.join();
        hid_close(leitor->Handle);
        leitor->Handle = nullptr;
    }

    void Entrega(const QString& caminho, const QByteArray& relatorio, bool comId)
    {
        const auto [id, dados] = SeparaIdDeRelatorio(relatorio, comId);
        EntregaRelatorio(caminho, id, dados);
    }

    void Perdido(const QString& caminho) { LeituraFalhou(caminho); }

    bool FIniciada = false;
    QHash<QString, std::shared_ptr<TLeitor>> FLeitores;
};

} // namespace

std::unique_ptr<THidDeviceController> CriaHidDeviceController()
{
    return std::make_unique<THidApiController>();
}

bool UsaIdDeRelatorio(QByteArrayView descritor)
{
    // Walk the items: a Report ID byte inside another item's data must not count.
    qsizetype i = 0;
    // Example: bytes 05 01 85 02 skip the two-byte Usage Page item, then meet 0x85, whose upper
    // six bits give 0x84, so the result is true.
    while (i < descritor.size()) {
        const auto prefixo = quint8(descritor[i]);
        if (prefixo == 0xFE) { // long item: size, tag, data
            // A long item cut off before its size byte ends the walk with false.
            if (i + 1 >= descritor.size())
                return false;
            i += 3 + quint8(descritor[i + 1]);
            continue;
        }
        // The low two bits code the data size as 0, 1, 2 or 4 bytes.
        const int tamanho = (prefixo & 0x03) == 3 ? 4 : (prefixo & 0x03);
        if ((prefixo & 0xFC) == 0x84) // global item Report ID
            return true;
        i += 1 + tamanho;
    }
    return false;
}

std::pair<quint8, QByteArrayView> SeparaIdDeRelatorio(QByteArrayView relatorio, bool comId)
{
    if (!comId || relatorio.isEmpty())
        return {quint8(0), relatorio};
    // A one-byte report gives its ID and an empty payload.
    return {quint8(relatorio.front()), relatorio.sliced(1)};
}
