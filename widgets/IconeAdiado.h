#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

// The style's standard icon for dono, looked up the first time it is drawn or measured. The styles
// read every size of a standard icon's pictures as soon as it is asked for; a window made at start
// but opened later leaves that until it is shown.
QIcon IconePadraoAdiado(const QWidget* dono, QStyle::StandardPixmap icone);
