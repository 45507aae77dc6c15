#pragma once

#include "LeituraEstacao.h"
#include "ServidorModbus.h"

#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>

// The station's Modbus server on a thread of its own. The window's thread only hands it each new
// image and carries out the plant's commands: answering the polls never holds up a reading on its
// way to the meters. A command is still acted on before its write is answered, so the result and
// counter registers are up to date when the PLC has its answer.
class TServicoModbus : public QObject
{
    Q_OBJECT
public:
    explicit TServicoModbus(QObject* parent = nullptr);
    ~TServicoModbus() override;

    // As TServidorModbus::Aplica, waited for.
    QString Aplica(const TConfigModbus& config);
    const TConfigModbus& Configuracao() const { return FConfig; }
    bool Escutando() const { return FEscutando; }

    // The image is made and replaced on the server's thread, between two requests.
    void Publica(const TLeituraEstacao& leitura);

    // Called on this object's thread (the window's) for each command a client may give.
    std::function<TResultadoComando(const TComandoModbus&)> AoComando;

private:
    TResultadoComando PedeComando(const TComandoModbus& comando);
    void AtendeComando();
    // Runs acao on the server's thread and waits for it, carrying out meanwhile a command the
    // server waits for: neither thread ever waits for the other at the same time.
    void NoServidor(const std::function<void()>& acao);

    QThread FThread;
    TServidorModbus* FServidor = nullptr;
    TConfigModbus FConfig;
    std::atomic<bool> FEscutando = false;
    QMutex FMutex;
    std::optional<TComandoModbus> FPendente;
    TResultadoComando FResultado = TResultadoComando::Nenhum;
    QSemaphore FAtendido;
};
