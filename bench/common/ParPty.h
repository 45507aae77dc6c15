#pragma once

#include "MapaPortas.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// The interface's side of a pseudo-terminal registered as COM n, so the program finds the other
// side like any serial port. Mestre is -1 when no pseudo-terminal could be had.
struct TParPty
{
    int Porta = 41;
    int Mestre = -1;
    int Escravo = -1;

    explicit TParPty(int porta, bool naoBloqueante = false)
        : Porta(porta)
    {
        char nome[256] = {};
        termios modo{};
        cfmakeraw(&modo);
        if (openpty(&Mestre, &Escravo, nome, &modo, nullptr) != 0)
            return;
        if (naoBloqueante)
            ::fcntl(Mestre, F_SETFL, ::fcntl(Mestre, F_GETFL) | O_NONBLOCK);
        const QString link = ArquivoDaPorta(Porta);
        QDir().mkpath(QFileInfo(link).path());
        QFile::remove(link);
        QFile::link(QString::fromLocal8Bit(nome), link);
    }
    ~TParPty()
    {
        QFile::remove(ArquivoDaPorta(Porta));
        ::close(Mestre);
        ::close(Escravo);
    }
    TParPty(const TParPty&) = delete;
    TParPty& operator=(const TParPty&) = delete;

    bool Escreve(const QByteArray& bytes) const
    {
        return ::write(Mestre, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }
    // What the program sends back (relay commands); read so the line never fills. Needs a
    // non-blocking master.
    void Esvazia() const
    {
        char lixo[256];
        while (::read(Mestre, lixo, sizeof lixo) > 0) {
        }
    }
};
