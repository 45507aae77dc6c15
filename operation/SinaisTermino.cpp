/*
 * Turns SIGTERM and SIGHUP into the Qt signal TerminoPedido. The handler writes one byte into a
 * process-wide socket pair. A notifier on the other end wakes Le on the event loop, which drains
 * the pair and emits. Only the first instance creates the pair and installs the handlers; off Unix
 * every method is empty.
 */
#include "SinaisTermino.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the handler, read on the user-interface thread.
int ParSinal[2] = {-1, -1};
constexpr int Sinais[] = {SIGTERM, SIGHUP};

extern "C" void TrataSinal(int)
{
    // errno is saved and restored so the interrupted code still sees its own value.
    const int erro = errno;
    const char byte = 1;
    // A full pair already holds a request: one is enough.
    [[maybe_unused]] const auto escrito = ::write(ParSinal[0], &byte, 1);
    errno = erro;
}

} // namespace

TSinaisTermino::TSinaisTermino(QObject* parent)
    : QObject(parent)
{
    if (ParSinal[0] >= 0)
        return; // another instance already owns the handlers
    // Nonblocking keeps the handler's write from ever blocking when the pair is full.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ParSinal) != 0) {
        ParSinal[0] = ParSinal[1] = -1;
        return;
    }
    FNotificador = new QSocketNotifier(ParSinal[1], QSocketNotifier::Read, this);
    connect(FNotificador, &QSocketNotifier::activated, this, &TSinaisTermino::Le);

    struct sigaction acao = {};
    acao.sa_handler = TrataSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    FInstalado = true;
    for (int sinal : Sinais)
        FInstalado = ::sigaction(sinal, &acao, nullptr) == 0 && FInstalado;
}

TSinaisTermino::~TSinaisTermino()
{
    if (!FNotificador)
        return;
    // Default handling is restored before the pair is closed, so a late signal never writes to a
    // closed descriptor.
    struct sigaction padrao = {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    for (int sinal : Sinais)
        ::sigaction(sinal, &padrao, nullptr);
    delete FNotificador;
    ::close(ParSinal[0]);
    ::close(ParSinal[1]);
    ParSinal[0] = ParSinal[1] = -1;
}

void TSinaisTermino::Le()
{
    char bytes[16];
    // Drains every pending byte, so several signals before the wakeup give one emission.
    while (::read(ParSinal[1], bytes, sizeof bytes) > 0) {
    }
    emit TerminoPedido();
}

#else

TSinaisTermino::TSinaisTermino(QObject* parent)
    : QObject(parent)
{
}

TSinaisTermino::~TSinaisTermino() = default;

void TSinaisTermino::Le()
{
}

#endif
