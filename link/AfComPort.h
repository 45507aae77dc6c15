#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <stdexcept>

// The rates of the rate lists, in list order.
enum class TBaudRate { br1200, br2400, br4800, br9600, br14400, br19200, br38400, br56000, br57600, br115200 };
constexpr int QuantidadeTaxas = 10;

// Bits per second of a rate; the rate of a list entry (0 to 9), false outside the list.
int BitsPorSegundo(TBaudRate taxa);
bool TaxaDoIndice(int indice, TBaudRate& taxa);
// The list texts "1200" ... "115200".
QStringList TextosDasTaxas();

// A port could not be opened or written; the text says which port and why, for the operator.
class EComPort : public std::runtime_error
{
public:
    explicit EComPort(const QString& mensagem);
    QString Mensagem() const;
};

// A serial port addressed by its COM number: 8 data bits, no parity, one stop bit, no flow
// control, DTR and RTS on. Data notifications arrive on the thread that owns it (the UI thread).
class TAfComPort : public QObject
{
    Q_OBJECT
public:
    explicit TAfComPort(QObject* parent = nullptr);
    ~TAfComPort() override;

    int ComNumber() const { return FComNumber; }
    // Choosing another number closes an open port; the next Open opens the new one.
    void SetComNumber(int numero);
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate taxa);

    // Opens the port of ComNumber (nothing when already open). Throws EComPort for a number
    // without a device, a missing device, a port in use or one without permission.
    void Open();
    void Close();
    bool Active() const;

    // Writes 8-bit text as is. Throws EComPort when the port is closed or the write fails.
    void WriteString(const QByteArray& texto);
    // Every byte received and not yet read.
    QByteArray ReadString();

    // The device opened (for messages and tests).
    QString Dispositivo() const;

signals:
    // Bytes are waiting; the handler reads them all with ReadString and never relies on the count.
    void DataRecived(TAfComPort* sender, qint64 quantidade);
    // The port opened (a new opening, not one already open).
    void Aberta(TAfComPort* sender);
    // The device went away while open (unplugged adapter, peer closed); the port has closed
    // itself. Sent once per opening.
    void PortaPerdida(TAfComPort* sender, const QString& mensagem);

private:
    void ErroDaPorta(QSerialPort::SerialPortError erro);
    void FechaPorPerda();

    QSerialPort FPorta;
    int FComNumber = 0;
    TBaudRate FBaudRate = TBaudRate::br9600;
    bool FPerdaAnunciada = false;
    int FAbertura = 0; // counts openings, so a late loss report never closes a newer opening
};
