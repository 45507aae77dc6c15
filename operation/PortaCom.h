#pragma once

#include "AfComPort.h"
#include "Operacao.h"

// The main window's serial ports as the logic writes to them.
class TPortaComEscrita final : public IPortaEscrita
{
public:
    explicit TPortaComEscrita(TAfComPort& porta) : FPorta(porta) {}
    bool Active() const override { return FPorta.Active(); }
    // Throws EComPort when the write fails; the record being handled is then abandoned.
    void WriteString(const QByteArray& texto) override { FPorta.WriteString(texto); }

private:
    TAfComPort& FPorta;
};
