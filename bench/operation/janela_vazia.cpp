// The floor of the start-up benchmark: a Qt application showing one window of the main window's
// size, and nothing else, ended at its first frame as the program is.
#include "PrimeiroQuadro.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget janela;
    janela.resize(1024, 768);
    MedePrimeiroQuadro(janela);
    janela.show();
    return app.exec();
}
