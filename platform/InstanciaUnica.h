#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running program per user: the first start holds a lock file in the settings folder and
// listens on a local socket; a later start finds the lock, knocks on the socket (the first one
// then brings its window forward) and ends.
class TInstanciaUnica : public QObject
{
    Q_OBJECT

public:
    // `nome` names the program (its file name); the user's settings folder completes it.
    explicit TInstanciaUnica(const QString& nome, QObject* parent = nullptr);
    ~TInstanciaUnica() override;

    // True when the program already runs for this user: it has been asked to come forward and
    // this start must end without a window. False makes this start the running one.
    bool JaEmExecucao();

    // The local socket's name, for tests.
    QString NomeDoServidor() const { return FNomeServidor; }

signals:
    // A later start asked for the window.
    void AtivacaoPedida();

private:
    void Escuta();
    void AtendeConexoes();

    QString FNomeServidor;
    QString FArquivoTrava;
    std::unique_ptr<QLockFile> FTrava;
    QLocalServer* FServidor = nullptr;
};
