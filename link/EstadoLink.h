#pragma once

#include <QString>

// The link's share of the program-wide state. The main window owns one and hands it to the record
// parser, the port search and the output port; each test builds a fresh one.
struct TEstadoLink
{
    // The record being assembled from the interface, without CR and LF; shared by serial and HID.
    QString BufferRegistro;
    // An identification answer ("ATT=VX5...") arrived since the last probe.
    bool Respondeu = false;
    // The interface has been found (by a search that got an answer, or over HID).
    bool PortaEncontrada = false;
    // A port search (or the probe of a changed port choice) is waiting for its answer or its tick.
    bool BuscaEmAndamento = false;
    // The search about to start is the main window's automatic one (the interface went silent):
    // a station without any port is not told so again every few seconds.
    bool BuscaAutomatica = false;
    // The probe's wait is over: set by each tick of the search timer.
    bool TempoBuscaEsgotado = false;
    // "USB" after a search got an answer, "Serial" after one got none; kept in the settings.
    QString VersaoHardware;
    // The output port's command being received.
    QString BufferComando;
};
