#pragma once

#include "EstadoLink.h"
#include "Geral.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <stdexcept>

// The values a result message can show.
struct TDadosSaida
{
    double Rotacao = 0;               // current speed, rpm
    TValoresBalanceamento Valores;    // the .Final of Gramas, gmm and ISOG are used
    bool MiliGramas = false;          // Gramas already in milligrams ("mili gramas" ticked)
};

// The template could not be built into a message (it is longer than the options field allows).
class EMensagemSaida : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Longest template the options window's field accepts.
constexpr int TamanhoMaximoModelo = 254;

// Builds the result message from the operator's template: %ROT, %GMMn, %ISOn, %GRSn (n = plane 1
// or 2, any letter case), \n and \r; "%" before anything else is dropped, "\" and the character
// after it are dropped. Returns the text to send, in windows-1252 ("?" for a character it lacks).
// Throws EMensagemSaida for a template longer than TamanhoMaximoModelo.
QByteArray MontaMensagemSaida(QStringView modelo, const TDadosSaida& dados);

// Receives the output port's characters and runs each complete command ("BALANCE", "RESULTADO",
// ended by CR, any letter case) through the handlers.
class TComandosSaida
{
public:
    explicit TComandosSaida(TEstadoLink& estado);

    std::function<void()> AoBalance;   // restart the measurement, as "Refazer Medidas"
    std::function<void()> AoResultado; // send the result message again

    // ComPortSaidaDataRecived's body: every byte read from the output port.
    void Recebe(const QByteArray& bytes);
    // Handles one complete command line; errors in the handlers are swallowed.
    void TrataComandoSaida(const QString& comando);

private:
    TEstadoLink& FEstado;
};
