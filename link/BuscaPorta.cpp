/*
 * Runs the search for the interface's port as a small state machine over the shared port, port
 * list and link state. ButtonBuscaPortaClick starts at the list's first entry, and IniciaSonda
 * opens the selected port and writes the probe. Each wait ends in FimDaEspera, on a timer tick or
 * on RespostaRecebida, which either moves to the next entry or stops. A changed port choice runs
 * the same probe alone in the Sonda phase. Phase changes go through DefineFase so that
 * BuscaEmAndamento stays in step.
 */
#include "BuscaPorta.h"

#include "AfComPort.h"
#include "ListaPortas.h"

#include <utility>

namespace {

const QByteArray Sonda = QByteArrayLiteral("ATT\r");

} // namespace

QString TextoSemPortas()
{
    return QStringLiteral("Você não possui portas de comunicação, verifique se o cabo USB está "
                          "conectado ou se os drivers estão instalados corretamente!");
}

TBuscaPorta::TBuscaPorta(TAfComPort& porta, TListaPortas& lista, TEstadoLink& estado, QObject* parent)
    : QObject(parent)
    , FPorta(porta)
    , FLista(lista)
    , FEstado(estado)
{
    // The timer runs from construction, even with no search under way; FimDaEspera ignores its
    // ticks while the phase is Parada.
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &TBuscaPorta::TimerBuscaPortaTimer);
    FTimer.start();
}

void TBuscaPorta::DefineTimerAutomatico(bool automatico)
{
    FTimerAutomatico = automatico;
    if (!automatico)
        FTimer.stop();
}

void TBuscaPorta::GaranteTimer()
{
    if (FTimerAutomatico && !FTimer.isActive())
        FTimer.start();
}

void TBuscaPorta::DefineFase(TFase fase)
{
    FFase = fase;
    // Shared with the main window, whose silence supervision must not restart a search under way.
    FEstado.BuscaEmAndamento = fase != TFase::Parada;
}

void TBuscaPorta::Status(const QString& texto)
{
    if (AoStatus)
        AoStatus(texto);
}

void TBuscaPorta::ButtonBuscaPortaClick(const TOpcoesBusca& opcoes)
{
    // Reads and clears the flag in one step, so only this search stays quiet about a station
    // without ports; the next click warns again.
    const bool automatica = std::exchange(FEstado.BuscaAutomatica, false);
    DefineFase(TFase::Parada);
    FEstado.Respondeu = false;
    FPorta.Close();
    FLista.Atualiza();
    FLista.SelecionaIndice(0);
    if (FLista.Count() == 0) {
        if (!opcoes.DigitarValores && !automatica && AoAviso)
            AoAviso(QStringLiteral("Informação"), TextoSemPortas());
        return;
    }
    DefineFase(TFase::Busca);
    // The total is fixed at the start, and ProximaPorta also checks Count, so a list that shrinks
    // mid-search ends it early. With 3 ports, FIndice goes 0, 1, 2, and 3 ends with
    // BuscaConcluida(false).
    FTotal = FLista.Count();
    FIndice = 0;
    ProximaPorta();
}

void TBuscaPorta::ProximaPorta()
{
    // When no port answered, the last one stays open and selected.
    if (FIndice >= FTotal || FIndice >= FLista.Count()) {
        DefineFase(TFase::Parada);
        emit BuscaConcluida(false);
        return;
    }
    FEstado.TempoBuscaEsgotado = false;
    FPorta.Close();
    FLista.SelecionaIndice(FIndice);
    IniciaSonda();
}

void TBuscaPorta::cmbxPortaSerialChange()
{
    DefineFase(TFase::Sonda);
    IniciaSonda();
}

void TBuscaPorta::EnviaSonda()
{
    try {
        FPorta.WriteString(Sonda);
    } catch (const EComPort&) {
        FPorta.Close();
    }
}

void TBuscaPorta::IniciaSonda()
{
    FEstado.PortaEncontrada = false;
    FEstado.Respondeu = false;
    FEstado.TempoBuscaEsgotado = false;

    const int numero = FLista.NumeroSelecionado();
    FPorta.SetComNumber(numero);
    // Number 0 means no selection: nothing is opened or written, and the wait simply runs until
    // the tick.
    if (numero != 0) {
        try {
            FPorta.Open();
        } catch (const EComPort&) {
            FPorta.Close();
        }
    }
    if (FPorta.Active()) {
        if (AoStatusPorta)
            AoStatusPorta(QStringLiteral("Porta %1 aberta").arg(numero));
        EnviaSonda();
    }
    Status(QStringLiteral("Procurando porta %1").arg(numero));
    // The timer is only started when it is stopped, never restarted, so a probe's wait may last
    // anything up to one interval.
    GaranteTimer();
}

void TBuscaPorta::TimerBuscaPortaTimer()
{
    FEstado.TempoBuscaEsgotado = true;
    FimDaEspera();
}

void TBuscaPorta::RespostaRecebida()
{
    FimDaEspera();
}

void TBuscaPorta::FimDaEspera()
{
    // Answers or ticks outside a wait are dropped, and so is any call before the timeout or the
    // answer has been recorded.
    if (FFase == TFase::Parada || !(FEstado.TempoBuscaEsgotado || FEstado.Respondeu))
        return;
    ConcluiSonda();
    if (FFase == TFase::Busca) {
        ConcluiPortaDaBusca();
    } else {
        DefineFase(TFase::Parada);
        emit SondaConcluida(FEstado.Respondeu);
    }
}

void TBuscaPorta::ConcluiSonda()
{
    Status(FEstado.Respondeu ? QStringLiteral("VX520 encontrado") : QStringLiteral("VX520 não encontrado"));
    // The port list then binds the port to its choice, opens it and rebuilds itself.
    const int numero = FLista.NumeroSelecionado();
    FPorta.SetComNumber(numero);
    // Reopens the selected port if a failed probe write closed it.
    if (numero != 0 && !FPorta.Active()) {
        try {
            FPorta.Open();
        } catch (const EComPort&) {
            FPorta.Close();
        }
    }
    FLista.Atualiza();
}

void TBuscaPorta::ConcluiPortaDaBusca()
{
    const int numero = FLista.NumeroSelecionado();
    FPorta.SetComNumber(numero);
    try {
        FPorta.Open();
        FPorta.WriteString(Sonda);
    } catch (const EComPort&) {
        FPorta.Close();
    }
    Status(QStringLiteral("Procurando porta %1").arg(numero));

    const bool encontrado = FEstado.Respondeu;
    Status(encontrado ? QStringLiteral("VX520 encontrado") : QStringLiteral("VX520 não encontrado"));
    // Records the outcome as the hardware version kept in the settings.
    FEstado.VersaoHardware = encontrado ? QStringLiteral("USB") : QStringLiteral("Serial");
    FEstado.PortaEncontrada = encontrado;
    if (AoLog) {
        AoLog({encontrado ? QStringLiteral("(VX520 encontrado)") : QStringLiteral("(VX520 não encontrado)"),
               QString(), CorLog::Roxo, Relogio ? Relogio() : QDateTime::currentDateTime()});
    }
    if (encontrado) {
        DefineFase(TFase::Parada);
        emit BuscaConcluida(true);
        return;
    }
    // No answer, so the search moves on; ProximaPorta closes this port before probing the next
    // one.
    ++FIndice;
    ProximaPorta();
}

void TBuscaPorta::Habilita_Serial(bool habilita)
{
    if (AoMostrarControles)
        AoMostrarControles(habilita);
    if (habilita) {
        GaranteTimer();
    } else {
        // The interface came over HID: a wait still pending here would never end.
        DefineFase(TFase::Parada);
        // A later Habilita_Serial(true) starts the timer again only while automatic timing is on.
        FTimer.stop();
    }
}

void TBuscaPorta::ComboBoxBaudRateChange(int indice)
{
    // The rate is read only when TaxaDoIndice accepts the index, so -1 or any index past 9 changes
    // nothing.
    TBaudRate taxa;
    if (TaxaDoIndice(indice, taxa))
        FPorta.SetBaudRate(taxa);
}
