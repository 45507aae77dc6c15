#pragma once

#include <QtGlobal>
#include <array>

// A plane's verdict as the registers give it: no verdict (plane not in use, no correction radius),
// approved, or not approved.
enum class TVereditoModbus : quint16 { Nenhum = 0, Aprovado = 1, Reprovado = 2 };

struct TPlanoLeitura
{
    float Massa = 0;          // correction mass shown by the plane's meter (g, or mg in milligram mode)
    float Angulo = 0;         // correction angle shown by the meter, degrees
    float Raio = 0;           // correction radius of the meter, mm
    float Permissivel = 0;    // permissible mass at the correction radius
    float Atual = 0;          // current mass at the correction radius, the one the verdict compares
    TVereditoModbus Veredito = TVereditoModbus::Nenhum;
};

// What the station shows at one moment, as plain values: the main window fills it after each
// processed record and the server turns it into one register image.
struct TLeituraEstacao
{
    bool InterfaceEncontrada = false;
    bool RotacaoNaFaixa = false;
    bool Estabilizado = false;
    bool Calibrado = false;
    bool Rele = false;                 // the relay as last commanded (approved)
    bool AvisoCalibracao = false;
    bool Miligramas = false;
    bool MediaConcluida = false;
    bool Calibrando = false;           // the main window's "Calibração" button is down

    float Rotacao = 0;                 // rpm
    quint32 ContaLeituras = 0;         // readings averaged into a result since start-up
    quint32 ContaTrabalhos = 0;        // jobs finished ("Valor final") since start-up
    int Medias = 1;                    // readings per average
    int ContaMedias = 0;               // readings in the current average
    int Modo = 0;                      // 0 two planes, 1 one plane at bearing 1, 2 at bearing 2

    std::array<TPlanoLeitura, 2> Planos{};
    std::array<TVereditoModbus, 2> UltimoTrabalho{};
    TVereditoModbus UltimoTrabalhoGeral = TVereditoModbus::Nenhum;
};
