#pragma once

#include <QString>

// Port numbers are what the operator sees ("COM n") and what the settings store.
constexpr int MaximoPortas = 50;

// The device of port n. Windows: \\.\COMn. Linux: the device named by the link (or one-line text
// file) portas/COMn in the settings folder, else COM1-8 -> /dev/ttyS0-7, COM9-24 ->
// /dev/ttyUSB0-15, COM25-40 -> /dev/ttyACM0-15. Empty when n names no device.
QString DispositivoDaPorta(int numero);

// The port's device can be opened, or exists but fails to open for another reason than being
// absent (a port in use or without permission is listed, so the operator sees it).
bool PortaPresente(int numero);

// The link file of port n in the settings folder (PastaDeConfiguracao() + "portas/COMn").
QString ArquivoDaPorta(int numero);
