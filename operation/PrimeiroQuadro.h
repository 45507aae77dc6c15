#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// For timing the start-up (the program's hidden option --mede-partida, and the benchmark's bare
// window): once the window's first paint has been handed on to the screen, prints
// "primeiro-quadro" on stdout and ends the event loop.
class TPrimeiroQuadro : public QObject
{
public:
    explicit TPrimeiroQuadro(QWidget& janela)
        : QObject(&janela)
    {
        janela.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && !FPintada) {
            FPintada = true;
            // Runs when the repaint pass holding this paint is over, the frame flushed.
            QTimer::singleShot(0, this, [] {
                std::fputs("primeiro-quadro\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool FPintada = false;
};
