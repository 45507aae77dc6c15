#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class TSimuladorPty;

// A HID device made through the kernel's /dev/uhid: to the system (and the program) it is a USB
// HID device like the interface, with its vendor and product, 64-byte input reports and no report
// IDs. Text goes out as reports of up to 63 characters, zero-padded.
class THidVirtual : public QObject
{
    Q_OBJECT
public:
    explicit THidVirtual(QObject* parent = nullptr);
    ~THidVirtual() override;

    // Creates the device. False, with the reason in Erro(), when /dev/uhid is missing or not
    // writable.
    bool Cria(quint16 vendor, quint16 produto, const QString& nome);
    // Removes the device: the system sees it unplugged.
    void Destroi();
    bool Criado() const { return FArquivo >= 0; }

    // Sends text as input reports; false when the device does not exist or no program has it
    // open (records sent then would be lost anyway).
    bool Envia(const QByteArray& texto);
    // A program has the device's node open.
    bool ProgramaConectado() const { return FAberto; }
    QString Erro() const { return FErro; }

    static constexpr int TamanhoRelatorio = 64;

signals:
    void ConexaoMudou(bool conectado);

private:
    void Le();
    bool EscreveEvento(const void* evento, size_t tamanho);

    int FArquivo = -1;
    QSocketNotifier* FNotificador = nullptr;
    bool FAberto = false;
    QString FErro;
};

// Text cut into the input reports the device sends: 64 bytes each, at most 63 characters of text
// and zeros after them.
QList<QByteArray> RelatoriosHid(const QByteArray& texto);

// The simulator's records go out through the HID device instead of its pseudo-terminal.
void LigaAoHid(TSimuladorPty& simulador, THidVirtual& hid);
