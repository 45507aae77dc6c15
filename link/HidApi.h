#pragma once

#include "HidDeviceController.h"

#include <QByteArrayView>
#include <memory>
#include <utility>

// The system's HID controller: the HID library over the kernel's hidraw nodes, one reader thread
// per claimed device. Arrivals and unplugs come from DeviceChange (the USB watcher calls it).
std::unique_ptr<THidDeviceController> CriaHidDeviceController();

// Whether a HID report descriptor declares report IDs: then every input report starts with its
// ID; otherwise the reports carry no ID byte and their ID is 0.
bool UsaIdDeRelatorio(QByteArrayView descritor);

// One input report as the controller's users get it: with report IDs, the first byte is the ID and
// the rest the payload; without, all of it is payload and the ID is 0. An empty report is an empty
// payload.
std::pair<quint8, QByteArrayView> SeparaIdDeRelatorio(QByteArrayView relatorio, bool comId);
