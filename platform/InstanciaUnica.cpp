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

TInstanciaUnica::TInstanciaUnica(const QString& nome, QObject* parent)
    : QObject(parent)
{
    const QString pasta = PastaDeConfiguracao();
    // Local socket names share one folder for all users: the settings folder keeps them apart.
    const QByteArray marca = QCryptographicHash::hash(pasta.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    FNomeServidor = nome + u'-' + QString::fromLatin1(marca);
    FArquivoTrava = QDir(pasta).filePath(nome + QStringLiteral(".lock"));
}

TInstanciaUnica::~TInstanciaUnica() = default;

bool TInstanciaUnica::JaEmExecucao()
{
    QDir().mkpath(QFileInfo(FArquivoTrava).absolutePath());
    FTrava = std::make_unique<QLockFile>(FArquivoTrava);
    // Never stale by age: the lock lives as long as the program. A lock left by a program that
    // died is still taken over, since its process no longer exists.
    FTrava->setStaleLockTime(0);
    if (!FTrava->tryLock(0) && FTrava->error() == QLockFile::LockFailedError) {
        FTrava.reset();
        QLocalSocket socket;
        socket.connectToServer(FNomeServidor);
        // Whether or not the first one answers, this start ends: two programs must never share
        // the interface's port.
        if (socket.waitForConnected(EsperaConexaoMs))
            socket.disconnectFromServer();
        return true;
    }
    // Without a lock (a settings folder that cannot be written) the program still runs.
    Escuta();
    return false;
}

void TInstanciaUnica::Escuta()
{
    FServidor = new QLocalServer(this);
    FServidor->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a program that died would refuse the name; the lock says it is ours.
    QLocalServer::removeServer(FNomeServidor);
    connect(FServidor, &QLocalServer::newConnection, this, &TInstanciaUnica::AtendeConexoes);
    FServidor->listen(FNomeServidor);
}

void TInstanciaUnica::AtendeConexoes()
{
    while (QLocalSocket* socket = FServidor->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
        emit AtivacaoPedida();
    }
}
