#include "AfComPort.h"

#include "MapaPortas.h"

#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int Taxas[QuantidadeTaxas] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};

QString NomeDaPorta(int numero)
{
    return QStringLiteral("COM %1").arg(numero);
}

QString Motivo(QSerialPort::SerialPortError erro, const QString& detalhe)
{
    switch (erro) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("a porta não existe ou o cabo não está conectado");
    case QSerialPort::PermissionError:
        return QStringLiteral("a porta está em uso por outro programa ou o acesso foi negado");
    default:
        return detalhe;
    }
}

} // namespace

int BitsPorSegundo(TBaudRate taxa)
{
    return Taxas[static_cast<int>(taxa)];
}

bool TaxaDoIndice(int indice, TBaudRate& taxa)
{
    if (indice < 0 || indice >= QuantidadeTaxas)
        return false;
    taxa = static_cast<TBaudRate>(indice);
    return true;
}

QStringList TextosDasTaxas()
{
    QStringList textos;
    for (int taxa : Taxas)
        textos << QString::number(taxa);
    return textos;
}

EComPort::EComPort(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString())
{
}

QString EComPort::Mensagem() const
{
    return QString::fromStdString(what());
}

TAfComPort::TAfComPort(QObject* parent)
    : QObject(parent)
{
    connect(&FPorta, &QSerialPort::readyRead, this,
            [this] { emit DataRecived(this, FPorta.bytesAvailable()); });
    connect(&FPorta, &QSerialPort::errorOccurred, this, &TAfComPort::ErroDaPorta);
}

TAfComPort::~TAfComPort()
{
    Close();
}

void TAfComPort::SetComNumber(int numero)
{
    if (numero == FComNumber)
        return;
    Close();
    FComNumber = numero;
}

void TAfComPort::SetBaudRate(TBaudRate taxa)
{
    FBaudRate = taxa;
    if (FPorta.isOpen())
        FPorta.setBaudRate(BitsPorSegundo(taxa));
}

QString TAfComPort::Dispositivo() const
{
    return FPorta.portName();
}

void TAfComPort::Open()
{
    if (FPorta.isOpen())
        return;
    const QString dispositivo = DispositivoDaPorta(FComNumber);
    if (dispositivo.isEmpty())
        throw EComPort(QStringLiteral("A porta %1 não existe.").arg(NomeDaPorta(FComNumber)));

#ifdef Q_OS_WIN
    FPorta.setPortName(dispositivo);
#else
    // The real device, so that two numbers linked to one device share one lock.
    const QString canonico = QFileInfo(dispositivo).canonicalFilePath();
    FPorta.setPortName(canonico.isEmpty() ? dispositivo : canonico);
#endif
    FPorta.setBaudRate(BitsPorSegundo(FBaudRate));
    FPorta.setDataBits(QSerialPort::Data8);
    FPorta.setParity(QSerialPort::NoParity);
    FPorta.setStopBits(QSerialPort::OneStop);
    FPorta.setFlowControl(QSerialPort::NoFlowControl);
    if (!FPorta.open(QIODevice::ReadWrite)) {
        const QString motivo = Motivo(FPorta.error(), FPorta.errorString());
        FPorta.clearError();
        throw EComPort(QStringLiteral("Não foi possível abrir a porta %1 (%2): %3.")
                           .arg(NomeDaPorta(FComNumber), dispositivo, motivo));
    }
    // Pseudo-terminals and some adapters have no modem lines; the port works without them.
    FPorta.setDataTerminalReady(true);
    FPorta.setRequestToSend(true);
    FPorta.clearError();
    FPerdaAnunciada = false;
    ++FAbertura;
    emit Aberta(this);
}

void TAfComPort::Close()
{
    if (FPorta.isOpen())
        FPorta.close();
    FPorta.clearError();
}

bool TAfComPort::Active() const
{
    return FPorta.isOpen();
}

void TAfComPort::WriteString(const QByteArray& texto)
{
    if (!FPorta.isOpen())
        throw EComPort(QStringLiteral("A porta %1 está fechada.").arg(NomeDaPorta(FComNumber)));
    if (FPorta.write(texto) != texto.size())
        throw EComPort(QStringLiteral("Falha ao escrever na porta %1: %2.")
                           .arg(NomeDaPorta(FComNumber), FPorta.errorString()));
    // Hand the bytes to the driver now, so a command is on the wire before whatever comes next.
    FPorta.flush();
}

QByteArray TAfComPort::ReadString()
{
    return FPorta.readAll();
}

void TAfComPort::ErroDaPorta(QSerialPort::SerialPortError erro)
{
    // A vanished device shows as a resource error, or on a pseudo-terminal as a read that ends
    // the stream; either way nothing more can come, and the notifier would keep firing.
    const bool perdida = erro == QSerialPort::ResourceError || erro == QSerialPort::ReadError;
    if (!perdida || !FPorta.isOpen() || FPerdaAnunciada)
        return;
    FPerdaAnunciada = true;
    // Closing inside the port's own error notification would pull the port out from under it.
    const int abertura = FAbertura;
    QTimer::singleShot(0, this, [this, abertura] {
        if (abertura == FAbertura && FPorta.isOpen())
            FechaPorPerda();
    });
}

void TAfComPort::FechaPorPerda()
{
    const QString mensagem = QStringLiteral("A porta %1 foi desconectada.").arg(NomeDaPorta(FComNumber));
    Close();
    emit PortaPerdida(this, mensagem);
}
