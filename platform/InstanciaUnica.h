#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running program per user. The running program listens on a local socket; a later start
// that reaches it asks it to come forward and ends. A lock file in the runtime folder (never the
// settings folder, which may be read-only) settles two starts at the same moment; when no folder
// takes the lock, the socket alone still keeps a second program out.
class TInstanciaUnica : public QObject
{
    Q_OBJECT

public:
    // `nome` names the program (its file name); the user's settings folder completes it. The lock
    // goes into `pastaDaTrava`, PastaDeExecucao() when empty.
    explicit TInstanciaUnica(const QString& nome, QObject* parent = nullptr, const QString& pastaDaTrava = QString());
    ~TInstanciaUnica() override;

    // True when the program already runs for this user: it has been asked to come forward and
    // this start must end without a window. False makes this start the running one.
    bool JaEmExecucao();

    // The local socket's name and the lock file, for tests.
    QString NomeDoServidor() const { return FNomeServidor; }
    QString ArquivoTrava() const { return FArquivoTrava; }

signals:
    // A later start asked for the window.
    void AtivacaoPedida();

private:
    // True when a running program took the request.
    bool PedeAtivacao() const;
    // False when the socket's name belongs to a program that answers: that one is running.
    bool Escuta();
    void AtendeConexoes();

    QString FNomeServidor;
    QString FArquivoTrava;
    std::unique_ptr<QLockFile> FTrava;
    QLocalServer* FServidor = nullptr;
};
