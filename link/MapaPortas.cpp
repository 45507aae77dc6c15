/*
 * Maps a port number from 1 to MaximoPortas to the system's device name and tests whether that
 * port is present. On Windows the name is \\.\COMn. On other systems a per-port file in the
 * configuration folder, either a symbolic link or a text file, takes precedence over a fixed
 * table. A port counts as present when it opens, or when it fails for a reason other than "no such
 * port".
 */
#include "MapaPortas.h"

#include "PastasEspeciais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

QString ArquivoDaPorta(int numero)
{
    return QDir::fromNativeSeparators(PastaDeConfiguracao()) + QStringLiteral("portas/COM")
        + QString::number(numero);
}

#ifdef Q_OS_WIN

QString DispositivoDaPorta(int numero)
{
    if (numero < 1 || numero > MaximoPortas)
        return {};
    return QStringLiteral("\\\\.\\COM%1").arg(numero);
}

bool PortaPresente(int numero)
{
    const QString nome = DispositivoDaPorta(numero);
    if (nome.isEmpty())
        return false;
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(nome.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return true;
    }
    const DWORD erro = GetLastError();
    // A port another program holds fails with a different error and still counts as present. Only
    // the not-found errors mean absent.
    return erro != ERROR_FILE_NOT_FOUND && erro != ERROR_PATH_NOT_FOUND;
}

#else

namespace {

QString DaTabela(int numero)
{
    // Examples: 1 gives /dev/ttyS0, 9 gives /dev/ttyUSB0 and 30 gives /dev/ttyACM5. Numbers above
    // 40 have no default device.
    if (numero >= 1 && numero <= 8)
        return QStringLiteral("/dev/ttyS%1").arg(numero - 1);
    if (numero >= 9 && numero <= 24)
        return QStringLiteral("/dev/ttyUSB%1").arg(numero - 9);
    if (numero >= 25 && numero <= 40)
        return QStringLiteral("/dev/ttyACM%1").arg(numero - 25);
    return {};
}

// The link's target, or the first line of a text file written by someone who cannot make links.
QString DoArquivoDePorta(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // The link's target is returned without checking it. PortaPresente finds out whether it exists
    // when it opens it.
    if (info.isSymLink())
        return info.symLinkTarget();
    if (!info.isFile())
        return {};
    QFile texto(arquivo);
    if (!texto.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(texto.readLine(4096)).trimmed();
}

} // namespace

QString DispositivoDaPorta(int numero)
{
    if (numero < 1 || numero > MaximoPortas)
        return {};
    const QString ligado = DoArquivoDePorta(ArquivoDaPorta(numero));
    return ligado.isEmpty() ? DaTabela(numero) : ligado;
}

bool PortaPresente(int numero)
{
    const QString dispositivo = DispositivoDaPorta(numero);
    if (dispositivo.isEmpty())
        return false;
    // O_NONBLOCK keeps the open from waiting on modem lines, and O_NOCTTY stops the port becoming
    // the controlling terminal.
    const int fd = ::open(QFile::encodeName(dispositivo).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Linux's ways of saying "no such port": no node, or a node with no hardware behind it (an
    // unused /dev/ttyS answers EIO, an unplugged adapter ENODEV or ENXIO).
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
    case EIO:
        return false;
    // Errors such as EACCES or EBUSY mean the node exists, so the port counts as present.
    default:
        return true;
    }
}

#endif
