/*
 * Plays the far end of a serial line: the constructor opens a raw pseudo-terminal pair, Registra
 * points a port file at its slave, and Escreve writes into the master. A notifier on the
 * non-blocking master runs Le from the event loop. Le drains the program's output into Recebido
 * and emits Chegou.
 */
#include "PtyTeste.h"

#include "MapaPortas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

TPtyTeste::TPtyTeste()
{
    char nome[256] = {};
    termios modo{};
    // Raw mode passes bytes unchanged, with no echo, no line buffering and no CR/LF translation.
    cfmakeraw(&modo);
    if (openpty(&FMestre, &FEscravo, nome, &modo, nullptr) != 0) {
        // Both descriptors at -1 make Valido false, and no notifier is created.
        FMestre = FEscravo = -1;
        return;
    }
    // The test keeps a slave descriptor too, so the master never sees a hang-up between the
    // program's openings of the port.
    FNomeEscravo = QString::fromLocal8Bit(nome);
    // Non-blocking, so Le can read until the master is empty instead of stalling the event loop.
    fcntl(FMestre, F_SETFL, fcntl(FMestre, F_GETFL) | O_NONBLOCK);
    FNotificador = new QSocketNotifier(FMestre, QSocketNotifier::Read, this);
    connect(FNotificador, &QSocketNotifier::activated, this, &TPtyTeste::Le);
}

TPtyTeste::~TPtyTeste()
{
    if (!FLink.isEmpty())
        QFile::remove(FLink);
    FechaMestre();
    if (FEscravo >= 0)
        ::close(FEscravo);
}

bool TPtyTeste::Registra(int numero)
{
    FLink = ArquivoDaPorta(numero);
    QDir().mkpath(QFileInfo(FLink).path());
    // QFile::link fails when the name already exists.
    QFile::remove(FLink);
    return QFile::link(FNomeEscravo, FLink);
}

void TPtyTeste::Escreve(const QByteArray& bytes)
{
    qsizetype feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(FMestre, bytes.constData() + feito, bytes.size() - feito);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        if (n > 0)
            feito += n;
    }
}

void TPtyTeste::FechaMestre()
{
    if (FMestre < 0)
        return;
    delete FNotificador;
    FNotificador = nullptr;
    ::close(FMestre);
    FMestre = -1;
}

void TPtyTeste::Le()
{
    char bloco[4096];
    bool chegou = false;
    for (;;) {
        const ssize_t n = ::read(FMestre, bloco, sizeof bloco);
        if (n <= 0) {
            // A master without any open slave keeps reporting EIO; nothing more can come.
            if (n < 0 && errno == EIO && FNotificador)
                FNotificador->setEnabled(false);
            break;
        }
        Recebido.append(bloco, n);
        chegou = true;
    }
    // One signal per drain, however many reads it took.
    if (chegou)
        emit Chegou();
}
