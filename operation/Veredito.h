#pragma once

#include "Geral.h"

#include <QString>
#include <cstdint>

// Colour values as the files and options store them: 0x00BBGGRR, or 0xFF00xxxx for a system colour.
using TCor = std::int32_t;
inline constexpr TCor CorVermelha = 255;            // RGB 255, 0, 0
inline constexpr TCor CorVerdeEscura = 0x008000;    // RGB 0, 128, 0
inline constexpr TCor CorFaceDeBotao = -16777201;   // the system's button-face colour

// "Valores em:" of the options window; Nenhuma when no entry is chosen.
enum class TUnidadeResultado { Nenhuma = -1, Gramas = 0, ISOG = 1, Gmm = 2 };

enum class TEstiloPainel { Classico, XP, Gradiente };

// What the verdict of one plane needs besides the value records.
struct TEntradaVeredito
{
    int Plano = 1;
    float RaioC = 0;             // the plane's correction radius (its meter's FRaioC)
    double RaioProva = 0;        // the plane's trial-mass radius
    TUnidadeResultado Unidade = TUnidadeResultado::Gramas;
    bool Miligramas = false;
    TCor CorAbaixo = CorVermelha; // "CorAbaixo": the plane fails
    TCor CorAcima = 0x00FF00;     // "CorAcima": the plane passes
    QChar Separador = u'.';
};

// What the verdict puts on the plane's meter and panels. Nothing of it applies when Executado is
// false (no correction radius): the panels keep their previous state.
struct TVereditoPlano
{
    bool Executado = false;
    bool Aprovado = false;
    QString TextoResidual;        // PanelResidual
    TCor CorFonteResidual = 0;
    float TargetValue = 0;
    TCor TargetLineColor = 0;
    QString TextoInfo;            // PanelInfo1
    TCor CorInfo = CorFaceDeBotao;
    TEstiloPainel EstiloInfo = TEstiloPainel::Gradiente;
};

// The quality verdict of one plane. In "ISO G" with milligrams the plane's ISOG.Final is turned
// from the milligram value into G once per correction: isogPorConverter says the solver wrote a
// new value since the last conversion, and is cleared by it.
TVereditoPlano CompareNorma(const TEntradaVeredito& entrada, TValoresBalanceamento& valores,
                            bool& isogPorConverter);

enum class TModoPlanos { DoisPlanos, Mancal1, Mancal2 };

// The bearing of a one-plane balance: 1 when bearing 1 is chosen, else 2 (a station file may
// leave neither button selected). Two planes give 1, the first plane.
inline int MancalUsado(TModoPlanos modo)
{
    return modo == TModoPlanos::Mancal1 || modo == TModoPlanos::DoisPlanos ? 1 : 2;
}

// Every plane in use is below its permissible mass (equal fails).
bool Aprovado(TModoPlanos modo, const TValoresBalanceamento& valores);

// The relay command for a verdict: "RELE1\r" or "RELE0\r".
QByteArray ComandoRele(bool aprovado);

enum class TPonteiroRotacao { tsTriangle, tsTriangleLeft, tsTriangleRight };

struct TVerificacaoRotacao
{
    int Posicao = 0;              // both speed gauges
    bool EmFaixa = false;
    TPonteiroRotacao Ponteiro = TPonteiroRotacao::tsTriangleRight;
    QString Mensagem;             // StatusPaneMess
};

// The speed band 0.9 to 1.1 times the reference; with no reference every speed is above it. A
// reference the station cannot have (RotacaoValida) is no reference.
TVerificacaoRotacao VerificaRotacao(float rotacao, float referencia);

struct TLimitesRotacao
{
    int Minimo = 0;
    int Maximo = 0;
};

// Gauge limits for a reference speed: 0.75 R and R + 0.25 R, rounded half to even; those of 0
// for a reference the station cannot have.
TLimitesRotacao LimitesDaReferencia(float referencia);

// Whole number, halves to even, as the station rounds angles and speeds for display; clamped to
// the int range, 0 for a value that is not a number.
int Arredonda(double valor);
