#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

// Runs acao once the window's first paint has been handed on to the screen (after the repaint pass
// that held it), once.
class TAposPrimeiroQuadro : public QObject
{
public:
    TAposPrimeiroQuadro(QWidget& janela, std::function<void()> acao)
        : QObject(&janela)
        , FAcao(std::move(acao))
    {
        janela.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && FAcao) {
            QTimer::singleShot(0, this, std::move(FAcao));
            FAcao = nullptr;
        }
        return false;
    }

private:
    std::function<void()> FAcao;
};

// For timing the start-up (the program's hidden option --mede-partida, and the benchmark's bare
// window): prints "primeiro-quadro" on stdout at the first frame and ends the event loop.
inline void MedePrimeiroQuadro(QWidget& janela)
{
    new TAposPrimeiroQuadro(janela, [] {
        std::fputs("primeiro-quadro\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}
