#pragma once

#include "HidDeviceController.h"

#include <QByteArrayView>
#include <memory>

// The system's HID controller: the HID library over the kernel's hidraw nodes, one reader thread
// per claimed device. Arrivals and unplugs come from DeviceChange (the USB watcher calls it).
std::unique_ptr<THidDeviceController> CriaHidDeviceController();

// Whether a HID report descriptor declares report IDs: then every input report starts with its
// ID; otherwise the reports carry no ID byte and their ID is 0.
bool UsaIdDeRelatorio(QByteArrayView descritor);
