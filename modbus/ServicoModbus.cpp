#include "ServicoModbus.h"

#include <QCoreApplication>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

TServicoModbus::TServicoModbus(QObject* parent)
    : QObject(parent)
    , FServidor(new TServidorModbus)
{
    FThread.setObjectName(QStringLiteral("Modbus TCP"));
    FServidor->AoComando = [this](const TComandoModbus& comando) { return PedeComando(comando); };
    FServidor->moveToThread(&FThread);
    FThread.start();
#ifdef Q_OS_LINUX
    // A reading on its way to the meters goes before a poll: on Linux a thread's nice value is its
    // own, and a few steps leave the server most of a free core and the window the first turn.
    QMetaObject::invokeMethod(FServidor, [] { setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 5); },
                              Qt::QueuedConnection);
#endif
}

TServicoModbus::~TServicoModbus()
{
    // Closed on its own thread, then handed back here to be freed once that thread has ended.
    QThread* aqui = thread();
    NoServidor([this, aqui] {
        FServidor->Aplica(TConfigModbus{});
        FServidor->moveToThread(aqui);
    });
    FThread.quit();
    FThread.wait();
    delete FServidor;
}

QString TServicoModbus::Aplica(const TConfigModbus& config)
{
    FConfig = config;
    QString erro;
    NoServidor([this, &erro, &config] {
        erro = FServidor->Aplica(config);
        FEscutando = FServidor->Escutando();
    });
    return erro;
}

void TServicoModbus::Publica(const TLeituraEstacao& leitura)
{
    QMetaObject::invokeMethod(FServidor, [servidor = FServidor, leitura] { servidor->Publica(leitura); },
                              Qt::QueuedConnection);
}

TResultadoComando TServicoModbus::PedeComando(const TComandoModbus& comando)
{
    {
        QMutexLocker trava(&FMutex);
        FPendente = comando;
    }
    QMetaObject::invokeMethod(this, [this] { AtendeComando(); }, Qt::QueuedConnection);
    FAtendido.acquire();
    QMutexLocker trava(&FMutex);
    return FResultado;
}

void TServicoModbus::AtendeComando()
{
    std::optional<TComandoModbus> comando;
    {
        QMutexLocker trava(&FMutex);
        comando.swap(FPendente);
    }
    if (!comando)
        return;
    const TResultadoComando resultado = AoComando ? AoComando(*comando) : TResultadoComando::Executado;
    {
        QMutexLocker trava(&FMutex);
        FResultado = resultado;
    }
    FAtendido.release();
}

void TServicoModbus::NoServidor(const std::function<void()>& acao)
{
    QSemaphore feito;
    QMetaObject::invokeMethod(FServidor, [&acao, &feito] {
        acao();
        feito.release();
    }, Qt::QueuedConnection);
    while (!feito.tryAcquire(1, 5))
        AtendeComando();
}
