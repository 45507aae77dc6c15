#include "SimuladorPty.h"

#include "PastasEspeciais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// While the program has the port closed, the master side reports a hang-up; polling for its end
// this often lets an answer to "ATT" go out well inside the program's probe wait.
constexpr int IntervaloReconexaoMs = 20;

QString PastaDePortas()
{
    return QDir::fromNativeSeparators(PastaDeConfiguracao()) + QStringLiteral("portas");
}

// The device an existing portas/ entry names: the target of a link, or the first line of a file.
QString DispositivoDoRegistro(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (info.isSymLink())
        return info.symLinkTarget();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(arquivo.readLine(4096)).trimmed();
}

} // namespace

TSimuladorPty::TSimuladorPty(QObject* parent)
    : QObject(parent)
{
    connect(&FTimerLeituras, &QTimer::timeout, this, &TSimuladorPty::TimerLeiturasTimer);
    FTimerReconexao.setInterval(IntervaloReconexaoMs);
    connect(&FTimerReconexao, &QTimer::timeout, this, &TSimuladorPty::VigiaReconexao);
}

TSimuladorPty::~TSimuladorPty()
{
    RemoveRegistro();
    Fecha();
}

bool TSimuladorPty::Abre()
{
    if (Aberto())
        return true;
    termios modo{};
    cfmakeraw(&modo);
    cfsetispeed(&modo, B9600);
    cfsetospeed(&modo, B9600);
    int mestre = -1;
    int escravo = -1;
    char nome[256] = {};
    if (openpty(&mestre, &escravo, nome, &modo, nullptr) != 0) {
        FErro = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Our own slave descriptor is closed at once: the hang-up the master then reports is how we
    // tell whether the program has the port open.
    ::close(escravo);
    ::fcntl(mestre, F_SETFL, ::fcntl(mestre, F_GETFL) | O_NONBLOCK);
    ::fcntl(mestre, F_SETFD, FD_CLOEXEC);
    FMestre = mestre;
    FCaminho = QString::fromLocal8Bit(nome);
    FNotificador = new QSocketNotifier(FMestre, QSocketNotifier::Read, this);
    connect(FNotificador, &QSocketNotifier::activated, this, &TSimuladorPty::DadosDisponiveis);
    VigiaReconexao();
    return true;
}

void TSimuladorPty::Fecha()
{
    FTimerLeituras.stop();
    FTimerReconexao.stop();
    delete FNotificador;
    FNotificador = nullptr;
    if (FMestre >= 0)
        ::close(FMestre);
    FMestre = -1;
}

void TSimuladorPty::DefineSaida(std::function<bool(const QByteArray&)> escreve, std::function<bool()> conectado)
{
    FSaida = std::move(escreve);
    FSaidaConectada = std::move(conectado);
}

bool TSimuladorPty::ProgramaConectado() const
{
    if (FSaidaConectada)
        return FSaidaConectada();
    if (FMestre < 0)
        return false;
    pollfd estado{FMestre, POLLIN, 0};
    if (::poll(&estado, 1, 0) < 0)
        return false;
    return (estado.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

void TSimuladorPty::VigiaReconexao()
{
    const bool conectado = ProgramaConectado();
    // A hung-up master is always "readable": leaving the notifier on would spin the event loop.
    FNotificador->setEnabled(conectado);
    if (conectado)
        FTimerReconexao.stop();
    else if (!FTimerReconexao.isActive())
        FTimerReconexao.start();
    if (conectado != FConectado) {
        FConectado = conectado;
        emit ConexaoMudou(conectado);
    }
}

void TSimuladorPty::DadosDisponiveis()
{
    QByteArray recebido;
    char bloco[512];
    for (;;) {
        const ssize_t lidos = ::read(FMestre, bloco, sizeof bloco);
        if (lidos > 0) {
            recebido.append(bloco, lidos);
            continue;
        }
        if (lidos < 0 && errno == EINTR)
            continue;
        if (lidos == 0 || errno != EAGAIN)
            VigiaReconexao();  // EIO: the program closed the port
        break;
    }
    for (const TComandoInterface& comando : FProtocolo.Recebe(recebido)) {
        emit ComandoRecebido(comando.Texto);
        switch (comando.Tipo) {
        case TComandoInterface::TTipo::Identificacao:
            emit IdentificacaoPedida();
            Escreve(FProtocolo.Identificacao());
            break;
        case TComandoInterface::TTipo::Rele:
            emit ReleRecebido(comando.ReleLigado);
            break;
        case TComandoInterface::TTipo::Desconhecido:
            break;
        }
    }
}

bool TSimuladorPty::Escreve(const QByteArray& dados)
{
    // Written while the port is closed, the records would wait in the terminal and reach the
    // program stale when it opens the port.
    if (FSilencioso || dados.isEmpty() || !ProgramaConectado())
        return false;
    if (FSaida)
        return FSaida(dados);
    qsizetype enviados = 0;
    while (enviados < dados.size()) {
        const ssize_t n = ::write(FMestre, dados.constData() + enviados, static_cast<size_t>(dados.size() - enviados));
        if (n > 0)
            enviados += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;  // the program is not reading: the rest is lost, as on a real line
    }
    return true;
}

bool TSimuladorPty::EnviaLeitura()
{
    const TLeituraRotor leitura = FModelo.Leitura();
    if (!Escreve(FProtocolo.FormataLeitura(leitura)))
        return false;
    ++FLeiturasEnviadas;
    emit LeituraEnviada(leitura);
    return true;
}

bool TSimuladorPty::EnviaCalibrar()
{
    return Escreve(FProtocolo.RegistroCalibrar());
}

void TSimuladorPty::IniciaLeituras(int periodoMs)
{
    FTimerLeituras.start(std::max(1, periodoMs));
}

void TSimuladorPty::ParaLeituras()
{
    FTimerLeituras.stop();
}

void TSimuladorPty::TimerLeiturasTimer()
{
    FModelo.Avanca(FTimerLeituras.interval() / 1000.0);
    EnviaLeitura();
}

bool TSimuladorPty::RegistraPorta(int com)
{
    if (com < 1 || com > 50) {
        FErro = QStringLiteral("COM number outside 1 to 50: %1").arg(com);
        return false;
    }
    if (!Aberto()) {
        FErro = QStringLiteral("the pseudo-terminal is not open");
        return false;
    }
    RemoveRegistro();
    const QString pasta = PastaDePortas();
    if (!QDir().mkpath(pasta)) {
        FErro = QStringLiteral("cannot create the folder %1").arg(pasta);
        return false;
    }
    const QString registro = pasta + QStringLiteral("/COM%1").arg(com);
    const QFileInfo existente(registro);
    if (existente.exists() || existente.isSymLink()) {
        const QString dispositivo = DispositivoDoRegistro(registro);
        if (!dispositivo.isEmpty() && QFileInfo::exists(dispositivo)) {
            FErro = QStringLiteral("COM%1 is already registered for %2 (%3); choose another number or delete that entry")
                        .arg(com).arg(dispositivo, registro);
            return false;
        }
        QFile::remove(registro);
    }
    if (!QFile::link(FCaminho, registro)) {
        FErro = QStringLiteral("cannot create %1").arg(registro);
        return false;
    }
    FRegistro = registro;
    FCom = com;
    return true;
}

void TSimuladorPty::RemoveRegistro()
{
    if (FRegistro.isEmpty())
        return;
    const QFileInfo info(FRegistro);
    if (info.isSymLink() && info.symLinkTarget() == FCaminho)
        QFile::remove(FRegistro);
    FRegistro.clear();
    FCom = 0;
}
