#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A bare pseudo-terminal pair standing in for a peer on a serial line: the program opens the slave
// (as a port, optionally through portas/COMn), the test reads and writes the master.
class TPtyTeste : public QObject
{
    Q_OBJECT
public:
    TPtyTeste();
    ~TPtyTeste() override;

    bool Valido() const { return FMestre >= 0; }
    QString Escravo() const { return FNomeEscravo; }
    // Links portas/COMn in the settings folder to the slave.
    bool Registra(int numero);

    void Escreve(const QByteArray& bytes);
    // Closes the master: the slave side sees its peer vanish.
    void FechaMestre();

    QByteArray Recebido; // everything the program wrote to the port

signals:
    void Chegou();

private:
    void Le();

    int FMestre = -1;
    int FEscravo = -1;
    QString FNomeEscravo;
    QString FLink;
    QSocketNotifier* FNotificador = nullptr;
};
