#pragma once

#include <QIcon>
#include <QPixmap>

// The meter buttons' 48-pixel image list: 0 arc positions, 1 degrees, 2 one mass, 3 divided mass,
// 4 add mass, 5 remove mass, 6 correction radius. Drawn from the program's own SVG files.
QPixmap ImagemVectormeter(int indice, int tamanho = 48);

// A two-state icon: `normal` while the button is up, `pressionado` while it is down (-1: the same).
QIcon IconeVectormeter(int normal, int pressionado = -1);
