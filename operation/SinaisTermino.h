#pragma once

#include <QObject>

class QSocketNotifier;

// The system's requests to end the program (SIGTERM at shutdown or `kill`, SIGHUP at logout),
// delivered on the user-interface thread as a signal, so the program can close its main window
// the ordinary way: settings written, ports and the single-instance lock released. A signal
// handler may do almost nothing, so it only writes a byte into a socket pair whose other end a
// notifier watches. One instance per program; elsewhere where these signals do not exist it never
// emits.
class TSinaisTermino : public QObject
{
    Q_OBJECT

public:
    explicit TSinaisTermino(QObject* parent = nullptr);
    ~TSinaisTermino() override;

    // The handlers are in place (false when the system refused them).
    bool Instalado() const { return FInstalado; }

signals:
    // The system asked the program to end.
    void TerminoPedido();

private:
    void Le();

    QSocketNotifier* FNotificador = nullptr;
    bool FInstalado = false;
};
