#pragma once

#include <QIcon>

// The main window's pictures, drawn from the program's own SVG files and kept at the positions of
// its image lists: of 32 pixels 3 calibration, 4 help, 6 initial value, 7 final value, 8 options,
// 10 automatic scale, 17 report, 26 about, 27 redo the average; of 16 pixels 0 new report and
// 2 new template. A position without a picture gives an empty icon.
QIcon Imagem32(int indice);
QIcon Imagem16(int indice);
