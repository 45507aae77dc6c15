#include "InstanciaUnica.h"

#include "PastasEspeciais.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

constexpr int EsperaConexaoMs = 2000;

} // namespace

TInstanciaUnica::TInstanciaUnica(const QString& nome, QObject* parent, const QString& pastaDaTrava)
    : QObject(parent)
{
    // Local socket names, and lock files in the temporary folder, are shared by all users: the
    // settings folder's path (not the folder itself, which need not exist) keeps them apart.
    const QByteArray marca =
        QCryptographicHash::hash(PastaDeConfiguracao().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    FNomeServidor = nome + u'-' + QString::fromLatin1(marca);
    const QString pasta = pastaDaTrava.isEmpty() ? PastaDeExecucao() : pastaDaTrava;
    FArquivoTrava = QDir(pasta).filePath(FNomeServidor + QStringLiteral(".lock"));
}

TInstanciaUnica::~TInstanciaUnica() = default;

bool TInstanciaUnica::JaEmExecucao()
{
    // Whether or not the running one comes forward, this start ends: two programs must never share
    // the interface's port.
    if (PedeAtivacao())
        return true;

    FTrava = std::make_unique<QLockFile>(FArquivoTrava);
    // Never stale by age: the lock lives as long as the program. A lock left by a program that
    // died is still taken over, since its process no longer exists.
    FTrava->setStaleLockTime(0);
    if (!FTrava->tryLock(0)) {
        const bool outroComecando = FTrava->error() == QLockFile::LockFailedError;
        FTrava.reset();
        if (outroComecando) {
            // It holds the lock and is about to listen.
            PedeAtivacao();
            return true;
        }
        // No folder takes the lock: the socket alone decides.
    }
    return !Escuta();
}

bool TInstanciaUnica::PedeAtivacao() const
{
    // A missing or dead socket fails at once; a live one is accepted by the system even while its
    // program is busy, so the wait costs nothing in practice.
    QLocalSocket socket;
    socket.connectToServer(FNomeServidor);
    if (!socket.waitForConnected(EsperaConexaoMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool TInstanciaUnica::Escuta()
{
    FServidor = new QLocalServer(this);
    FServidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServidor, &QLocalServer::newConnection, this, &TInstanciaUnica::AtendeConexoes);
    if (FServidor->listen(FNomeServidor))
        return true;
    if (FServidor->serverError() == QAbstractSocket::AddressInUseError) {
        // Another start without a lock got there first, or a program that died left its socket
        // file: only the first answers.
        if (PedeAtivacao())
            return false;
        QLocalServer::removeServer(FNomeServidor);
        FServidor->listen(FNomeServidor);
    }
    // A program that cannot listen still runs; its lock, when it has one, keeps later starts out.
    return true;
}

void TInstanciaUnica::AtendeConexoes()
{
    while (QLocalSocket* socket = FServidor->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
        emit AtivacaoPedida();
    }
}
