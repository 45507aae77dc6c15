#pragma once

#include "EstadoLink.h"
#include "LinhaLog.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class TAfComPort;
class TListaPortas;

// The operator's switches of the options window that the search reads when it starts.
struct TOpcoesBusca
{
    bool DigitarValores = false; // "Digitar Valores": readings typed by hand, no port needed
};

// Finds the interface's serial port: probes each listed port with "ATT\r" and keeps the first one
// that identifies itself open. Also the single-port probe of a changed port choice and the rate
// choice. Waits never block: each ends on the search timer's tick (TimerBuscaPortaTimer) or on the
// identification answer (RespostaRecebida), whichever comes first.
class TBuscaPorta : public QObject
{
    Q_OBJECT
public:
    TBuscaPorta(TAfComPort& porta, TListaPortas& lista, TEstadoLink& estado, QObject* parent = nullptr);

    std::function<void(const QString&)> AoStatus;      // the options window's status pane
    std::function<void(const QString&)> AoStatusPorta; // the main window's port pane
    std::function<void(const TLinhaLog&)> AoLog;       // the diagnostics log
    // The warning box: title and text. The window shows it with the warning icon.
    std::function<void(const QString& titulo, const QString& texto)> AoAviso;
    // Show or hide the port list, "Busca Porta", "Fixar porta" and the rate controls.
    std::function<void(bool visivel)> AoMostrarControles;
    std::function<QDateTime()> Relogio;                 // the log's clock

    // "Busca Porta", the USB watcher and the silence supervision.
    void ButtonBuscaPortaClick(const TOpcoesBusca& opcoes);
    // The port list's selection changed (the list already holds the new choice).
    void cmbxPortaSerialChange();
    void Habilita_Serial(bool habilita);
    // Rate list entry 0 to 9; -1 (no selection) leaves the rate as it is.
    void ComboBoxBaudRateChange(int indice);

    // A search or probe is waiting for its answer or its tick.
    bool Aguardando() const { return FFase != TFase::Parada; }

    // The 1000 ms timer that ends each probe's wait, running from creation. Tests stop it and call
    // TimerBuscaPortaTimer themselves.
    QTimer& TimerBuscaPorta() { return FTimer; }
    void DefineTimerAutomatico(bool automatico);

public slots:
    void TimerBuscaPortaTimer();
    // The record parser saw the identification answer (it has set Respondeu).
    void RespostaRecebida();

signals:
    // A search ended: true when a port answered (it stays open and selected).
    void BuscaConcluida(bool encontrada);
    // A single-port probe of a changed choice ended.
    void SondaConcluida(bool respondeu);

private:
    enum class TFase { Parada, Sonda, Busca };

    void ProximaPorta();
    void IniciaSonda();
    void FimDaEspera();
    void ConcluiSonda();
    void ConcluiPortaDaBusca();
    void EnviaSonda();
    void GaranteTimer();
    void DefineFase(TFase fase);
    void Status(const QString& texto);

    TAfComPort& FPorta;
    TListaPortas& FLista;
    TEstadoLink& FEstado;
    QTimer FTimer;
    bool FTimerAutomatico = true;
    TFase FFase = TFase::Parada;
    int FIndice = 0;
    int FTotal = 0;
};

// The warning shown when a search finds no port at all.
QString TextoSemPortas();
