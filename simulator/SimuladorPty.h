#pragma once

#include "ModeloRotor.h"
#include "ProtocoloInterface.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QSocketNotifier;

// The simulated interface on a pseudo-terminal: the program opens the slave device (Caminho())
// like a serial port; readings of the rotor model go out as records and the program's commands
// are answered. Optionally registered as COM n through the settings folder's portas/COMn link.
class TSimuladorPty : public QObject
{
    Q_OBJECT

public:
    explicit TSimuladorPty(QObject* parent = nullptr);
    ~TSimuladorPty() override;

    // Opens the pseudo-terminal pair in raw mode. False, with the reason in Erro(), on failure.
    bool Abre();
    bool Aberto() const { return FMestre >= 0; }
    // The slave device the program opens, such as /dev/pts/3; empty until Abre().
    QString Caminho() const { return FCaminho; }

    // Creates the symbolic link PastaDeConfiguracao()/portas/COMn → Caminho() (the folders are
    // created), so the program finds the simulator as COM n. A dangling link left by a simulator
    // that was killed is replaced; an entry naming a device that exists is someone's port
    // mapping and is left alone (false, reason in Erro()). The link is removed by
    // RemoveRegistro() and on destruction, if it still names this simulator.
    bool RegistraPorta(int com = 41);
    void RemoveRegistro();
    QString CaminhoRegistro() const { return FRegistro; }
    int Com() const { return FCom; }

    TModeloRotor& Modelo() { return FModelo; }
    const TModeloRotor& Modelo() const { return FModelo; }
    TProtocoloInterface& Protocolo() { return FProtocolo; }
    const TProtocoloInterface& Protocolo() const { return FProtocolo; }

    // Every periodoMs the model advances by that time and a reading is sent.
    void IniciaLeituras(int periodoMs = 1000);
    void ParaLeituras();
    bool EnviandoLeituras() const { return FTimerLeituras.isActive(); }
    int Periodo() const { return FTimerLeituras.interval(); }

    // A silent interface takes commands and records them but never sends anything: no
    // identification answer, no readings (a port where the probe gets no answer).
    void DefineSilencioso(bool silencioso) { FSilencioso = silencioso; }
    bool Silencioso() const { return FSilencioso; }

    // Sends through another link instead of the pseudo-terminal (the HID device of --hid): the
    // records go to `escreve`, and `conectado` says whether the program has that link open.
    void DefineSaida(std::function<bool(const QByteArray&)> escreve, std::function<bool()> conectado);

    // True while the program holds the slave device (or the other link) open.
    bool ProgramaConectado() const;
    QList<QByteArray> ComandosRecebidos() const { return FProtocolo.ComandosRecebidos(); }
    int LeiturasEnviadas() const { return FLeiturasEnviadas; }
    QString Erro() const { return FErro; }

public slots:
    // Sends one reading of the model as it is now; false when nothing went out (rotor at
    // rest, silent, or the program does not have the port open).
    bool EnviaLeitura();
    // Sends the calibration request record F.
    bool EnviaCalibrar();
    // Advances the model by one period and sends a reading: the reading timer's handler.
    void TimerLeiturasTimer();

signals:
    void IdentificacaoPedida();
    void ReleRecebido(bool ligado);
    void ComandoRecebido(const QByteArray& comando);
    void LeituraEnviada(const TLeituraRotor& leitura);
    // The program opened (true) or closed (false) the port.
    void ConexaoMudou(bool conectado);

private:
    bool Escreve(const QByteArray& dados);
    void DadosDisponiveis();
    void VigiaReconexao();
    void Fecha();

    TModeloRotor FModelo;
    TProtocoloInterface FProtocolo;
    int FMestre = -1;
    QString FCaminho;
    QString FRegistro;
    int FCom = 0;
    QSocketNotifier* FNotificador = nullptr;
    QTimer FTimerLeituras;
    QTimer FTimerReconexao;
    bool FSilencioso = false;
    bool FConectado = false;
    int FLeiturasEnviadas = 0;
    QString FErro;
    std::function<bool(const QByteArray&)> FSaida;
    std::function<bool()> FSaidaConectada;
};
