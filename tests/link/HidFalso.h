#pragma once

#include "HidDeviceController.h"

// A HID controller whose devices the test plugs in and out and whose reports it sends.
class THidFalso : public THidDeviceController
{
public:
    QList<THidDevice> Presentes;
    QList<QString> Abertos;       // devices being read now
    bool RecusaAbrir = false;     // opening fails (no permission)
    int Aberturas = 0;            // successful openings so far

    void Pluga(const THidDevice& d)
    {
        Presentes.append(d);
        DeviceChange();
    }
    void Despluga(const THidDevice& d)
    {
        Presentes.removeAll(d);
        DeviceChange();
    }
    // One input report of a device, as a backend hands it over (report ID apart).
    void Envia(const THidDevice& d, QByteArrayView dados, quint8 reportID = 0)
    {
        EntregaRelatorio(d.Caminho, reportID, dados);
    }

protected:
    QList<THidDevice> ListaDispositivos() override { return Presentes; }
    bool Abre(const THidDevice& d, QString& motivo) override
    {
        if (RecusaAbrir) {
            motivo = QStringLiteral("sem permissão de acesso (falta a regra udev do VX520)");
            return false;
        }
        Abertos.append(d.Caminho);
        ++Aberturas;
        return true;
    }
    void Fecha(const THidDevice& d) override { Abertos.removeAll(d.Caminho); }

public:
    // Reading the device failed mid-read, as a backend's reader thread says it.
    void FalhaLeitura(const THidDevice& d) { LeituraFalhou(d.Caminho); }
};

inline THidDevice InterfaceHid(const QString& caminho = QStringLiteral("/dev/hidraw3"))
{
    return {caminho, 0x04D8, 0xF1A5, QStringLiteral("VX520")};
}
