// The USB watcher on Windows: a message-only window registered for USB device-interface
// notifications, and the device registry for each device's description.
#include "USBID.h"

#include <windows.h>
#include <dbt.h>

#include <array>

namespace {

// The published class of USB device interfaces.
const GUID ClasseUsb = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
const wchar_t* const NomeDaClasse = L"VX520UsbClass";

QString LeValor(HKEY chave, const wchar_t* nome)
{
    // The buffer is zeroed and one character longer than the size passed in, so the text always
    // ends in a zero, even if the registry stored none.
    std::array<wchar_t, 1026> texto{};
    DWORD tamanho = DWORD((texto.size() - 1) * sizeof(wchar_t));
    DWORD tipo = 0;
    // A failed read, including a value too long for the buffer, or a type other than a string,
    // gives an empty text.
    if (RegQueryValueExW(chave, nome, nullptr, &tipo, reinterpret_cast<BYTE*>(texto.data()), &tamanho) != ERROR_SUCCESS
        || (tipo != REG_SZ && tipo != REG_EXPAND_SZ))
        return {};
    // tamanho is the count of bytes written. Cutting at the first NUL drops the stored terminator
    // and anything after it.
    QString valor = QString::fromWCharArray(texto.data(), int(tamanho / sizeof(wchar_t)));
    if (const qsizetype fim = valor.indexOf(QChar(0)); fim >= 0)
        valor.truncate(fim);
    // Driver descriptions are often "@file.inf,%token%;Text": the text after the last ';' is shown.
    if (valor.startsWith(u'@'))
        valor = valor.mid(valor.lastIndexOf(u';') + 1);
    return valor;
}

// Null on failure; the caller closes any key it gets.
HKEY Abre(const QString& caminho)
{
    HKEY chave = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(caminho.utf16()), 0, KEY_READ, &chave)
        != ERROR_SUCCESS)
        return nullptr;
    return chave;
}

QStringList Subchaves(HKEY chave)
{
    QStringList nomes;
    std::array<wchar_t, 1026> nome{};
    for (DWORD i = 0;; ++i) {
        // This is reset on each pass because RegEnumKeyExW overwrites it with the name's length.
        // The loop stops at the first failure, normally when there are no more subkeys.
        DWORD tamanho = DWORD(nome.size());
        if (RegEnumKeyExW(chave, i, nome.data(), &tamanho, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        nomes << QString::fromWCharArray(nome.data(), int(tamanho));
    }
    return nomes;
}

// The texts of an interface name such as \\?\USB#VID_04D8&PID_F1A5#0001#{class}.
TDescricaoUsb ReadUsbDeviceInfo(const QString& nomeInterface)
{
    TDescricaoUsb d;
    // "\\?\USB#VID_1234&PID_5678#0001#{...}" gives parts[1] "VID_1234&PID_5678" and parts[2]
    // "0001", the device key and instance under Enum\USB.
    const QStringList partes = nomeInterface.split(u'#');
    if (nomeInterface.isEmpty() || partes.size() < 3)
        return d;
    const QString a = partes[1].left(1026);
    const QString b = partes[2].left(1026);
    HKEY usb = Abre(QStringLiteral("SYSTEM\\CurrentControlSet\\Enum\\USB\\%1\\%2").arg(a, b));
    if (!usb)
        return d;
    // The USBSTOR search below runs for every device, not only storage.
    d.DevType = LeValor(usb, L"DeviceDesc");
    RegCloseKey(usb);

    HKEY usbstor = Abre(QStringLiteral("SYSTEM\\CurrentControlSet\\Enum\\USBSTOR"));
    if (!usbstor)
        return d;
    const QStringList tipos = Subchaves(usbstor);
    RegCloseKey(usbstor);
    for (const QString& s : tipos) {
        HKEY tipo = Abre(QStringLiteral("SYSTEM\\CurrentControlSet\\Enum\\USBSTOR\\%1").arg(s));
        if (!tipo)
            continue;
        const QStringList instancias = Subchaves(tipo);
        RegCloseKey(tipo);
        bool achou = false;
        for (const QString& t : instancias) {
            // An instance matches by prefix with the instance part b, ignoring case. The first
            // type with a match ends the search, and within it the last matching instance's texts
            // stay.
            if (!t.startsWith(b, Qt::CaseInsensitive))
                continue;
            achou = true;
            if (HKEY disco = Abre(QStringLiteral("SYSTEM\\CurrentControlSet\\Enum\\USBSTOR\\%1\\%2").arg(s, t))) {
                d.DriverName = LeValor(disco, L"DeviceDesc");
                d.FriendlyName = LeValor(disco, L"FriendlyName");
                RegCloseKey(disco);
            }
        }
        if (achou)
            break;
    }
    return d;
}

} // namespace

class TUsbClass::TImplementacao
{
public:
    explicit TImplementacao(TUsbClass& dono);
    ~TImplementacao();

    QString Fonte;

private:
    static LRESULT CALLBACK DeviceWndProc(HWND janela, UINT mensagem, WPARAM w, LPARAM l);
    void RegisterInterfaceNotification();
    void HandleDeviceChange(WPARAM evento, LPARAM dados);

    TUsbClass& FDono;
    HWND FHandle = nullptr;
    HDEVNOTIFY FNotificacao = nullptr;
};

TUsbClass::TImplementacao::TImplementacao(TUsbClass& dono)
    : FDono(dono)
{
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof(classe);
    classe.lpfnWndProc = &DeviceWndProc;
    classe.hInstance = GetModuleHandleW(nullptr);
    classe.lpszClassName = NomeDaClasse;
    RegisterClassExW(&classe); // fails harmlessly when a second watcher registers it again
    // HWND_MESSAGE makes a message-only window. It is never shown, but it receives the
    // WM_DEVICECHANGE notifications registered on it.
    FHandle = CreateWindowExW(0, NomeDaClasse, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, classe.hInstance, nullptr);
    if (!FHandle)
        return;
    // DeviceWndProc finds this object here. A message that comes before this step reads zero and
    // is passed over.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RegisterInterfaceNotification();
    // Fonte becomes "windows" once the window exists.
    Fonte = QStringLiteral("windows");
}

TUsbClass::TImplementacao::~TImplementacao()
{
    // Unregistered first, while the window the notifications target still exists.
    if (FNotificacao)
        UnregisterDeviceNotification(FNotificacao);
    if (FHandle)
        DestroyWindow(FHandle);
}

void TUsbClass::TImplementacao::RegisterInterfaceNotification()
{
    DEV_BROADCAST_DEVICEINTERFACE_W filtro{};
    filtro.dbcc_size = sizeof(filtro);
    filtro.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filtro.dbcc_classguid = ClasseUsb;
    // The filter on ClasseUsb limits notifications to USB device interfaces.
    FNotificacao = RegisterDeviceNotificationW(FHandle, &filtro, DEVICE_NOTIFY_WINDOW_HANDLE);
}

LRESULT CALLBACK TUsbClass::TImplementacao::DeviceWndProc(HWND janela, UINT mensagem, WPARAM w, LPARAM l)
{
    if (mensagem == WM_DEVICECHANGE) {
        if (auto* impl = reinterpret_cast<TImplementacao*>(GetWindowLongPtrW(janela, GWLP_USERDATA)))
            impl->HandleDeviceChange(w, l);
        // Every WM_DEVICECHANGE returns TRUE, whether or not it was acted on.
        return TRUE;
    }
    return DefWindowProcW(janela, mensagem, w, l);
}

void TUsbClass::TImplementacao::HandleDeviceChange(WPARAM evento, LPARAM dados)
{
    // Only arrivals and completed removals count; query and configuration messages end here.
    if (evento != DBT_DEVICEARRIVAL && evento != DBT_DEVICEREMOVECOMPLETE)
        return;
    const auto* cabecalho = reinterpret_cast<const DEV_BROADCAST_HDR*>(dados);
    // dbcc_name follows the header only for the device-interface type.
    if (!cabecalho || cabecalho->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return;
    const auto* interface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(cabecalho);
    const TDescricaoUsb d = ReadUsbDeviceInfo(QString::fromWCharArray(interface->dbcc_name));
    // Called on each arrival and removal, not only for HID devices.
    if (FDono.OnHidChange)
        FDono.OnHidChange();
    // This path bypasses TrataEvento, so OnEvento and FEventos are never used on Windows. A
    // removal is described from whatever the registry still holds.
    const TOnUsbChangeEvent& tratador = evento == DBT_DEVICEARRIVAL ? FDono.OnUsbInsertion : FDono.OnUsbRemoval;
    if (tratador)
        tratador(&FDono, d.DevType, d.DriverName, d.FriendlyName);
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
