#pragma once

#include "ModeloRotor.h"

#include <QByteArray>
#include <QList>
#include <optional>

// How the simulated interface writes its records.
struct TFormatoRegistros
{
    int CasasAmplitude = 2;
    int CasasFase = 1;
    int CasasRotacao = 0;
    bool FimCrLf = false;  // end records with CR LF instead of CR alone
};

// A command line received from the program, without its CR.
struct TComandoInterface
{
    enum class TTipo { Identificacao, Rele, Desconhecido };
    TTipo Tipo = TTipo::Desconhecido;
    bool ReleLigado = false;  // for Rele: "RELE1" true, "RELE0" false
    QByteArray Texto;
};

// The interface's line protocol: the records it sends and the commands it understands.
class TProtocoloInterface
{
public:
    explicit TProtocoloInterface(const TFormatoRegistros& formato = {});

    TFormatoRegistros& Formato() { return FFormato; }
    const TFormatoRegistros& Formato() const { return FFormato; }

    // One record: the kind letter, the value with "." and the given decimals, the line end.
    // Negative values are written as 0: the interface sends no sign.
    QByteArray Registro(char tipo, double valor, int casas) const;
    // A, B, C, D and then E (stable speed) or G (settling); empty while the rotor is at rest,
    // when the interface has no speed signal and stays silent.
    QByteArray FormataLeitura(const TLeituraRotor& leitura) const;
    // The interface's request to be calibrated: "F" and the line end.
    QByteArray RegistroCalibrar() const;
    // Answer to "ATT": the identification text and the line end.
    QByteArray Identificacao() const;
    // Text of the identification answer without line end; it must start with "ATT=VX5" for the
    // program to recognise the interface.
    void DefineIdentificacao(const QByteArray& texto) { FIdentificacao = texto; }

    // Takes characters from the program in chunks of any size and returns the commands they
    // complete (a CR ends a command, LF is ignored). Every command is also recorded.
    QList<TComandoInterface> Recebe(const QByteArray& dados);
    const QList<QByteArray>& ComandosRecebidos() const { return FComandos; }
    // The relay as the last RELE command left it; empty before any.
    std::optional<bool> Rele() const { return FRele; }
    int PedidosIdentificacao() const { return FPedidosIdentificacao; }
    void LimpaComandos();

private:
    QByteArray FimDeLinha() const;
    TComandoInterface Interpreta(const QByteArray& linha);

    TFormatoRegistros FFormato;
    QByteArray FIdentificacao = "ATT=VX520 v1.0";
    QByteArray FBuffer;
    QList<QByteArray> FComandos;
    std::optional<bool> FRele;
    int FPedidosIdentificacao = 0;
};
