/*
 * Two test doubles let the operation logic run without widgets or serial hardware. TMedidorTeste
 * keeps each value the logic sets in a public field. Tests read these fields back directly, and
 * may also write them to seed a state, since the getters serve the same fields. TPortaTeste
 * collects every write twice: as one byte stream and as a list of separate calls. A test can
 * therefore check either the bytes sent or the exact sequence of commands.
 */
#pragma once

#include "Medidor.h"
#include "Operacao.h"

#include <cmath>

// A vector meter reduced to what the main window's logic reads and sets: the phase is kept in
// whole degrees and turned when removing, as the real meter does; the split is what the test sets.
class TMedidorTeste final : public IMedidor
{
public:
    bool FVisivel = true;
    // FPhaseBruta holds the phase exactly as SetPhase received it. Phase() derives the shown angle
    // from it, so a test that needs the unrounded value reads this field rather than Phase().
    float FAmplitude = 0, FPhaseBruta = 0, FScale = 1000;
    float FGhostPhase = 0, FGhostAmplitude = 0, FGhostScale = 1000;
    bool FInvertAngle = false, FArco = false, FMassDivider = false;
    TCor FMarkColor = 0, FTargetLineColor = 0;
    float FTargetValue = 0;
    TDivisaoMedidor FDivisao;
    QString FUnit_ = QStringLiteral(" graus");
    float FRaioC_ = 0, FPesoPadrao = 0;
    bool FBotaoInverte = false, FBotaoArco = false, FBotaoDivisor = false, FBotaoPeso = false, FBotaoRaio = false;
    QString FDicaInverte;
    QString FResultado, FDivisor, FResidual, FInfo1;
    TCor FCorResultado = 0, FCorResidual = 0, FCorInfo1 = 0;
    TEstiloPainel FEstiloInfo1 = TEstiloPainel::Gradiente;

    bool Visivel() const override { return FVisivel; }
    float Amplitude() const override { return FAmplitude; }
    void SetAmplitude(float v) override { FAmplitude = v; }
    float Phase() const override
    {
        // Rounds to the nearest whole degree under the current rounding mode, which by default
        // sends halves to the even neighbour. For example, 44.6 gives 45.
        const float graus = std::nearbyint(FPhaseBruta);
        // With the angle inverted, 180 is added and the result wraps only above 360. So 45 gives
        // 225 and 200 gives 20, but exactly 180 gives 360 rather than 0.
        return FInvertAngle ? (graus + 180 > 360 ? graus + 180 - 360 : graus + 180) : graus;
    }
    void SetPhase(float v) override { FPhaseBruta = v; }
    float Scale() const override { return FScale; }
    void SetGhostPhase(float v) override { FGhostPhase = v; }
    void SetGhostAmplitude(float v) override { FGhostAmplitude = v; }
    void SetGhostScale(float v) override { FGhostScale = v; }
    void SetInvertAngle(bool v) override { FInvertAngle = v; }
    void SetUnitTypeArc(bool v) override { FArco = v; }
    void SetMarkColor(TCor c) override { FMarkColor = c; }
    void SetMassDivider(bool v) override { FMassDivider = v; }
    void SetTargetValue(float v) override { FTargetValue = v; }
    void SetTargetLineColor(TCor c) override { FTargetLineColor = c; }
    TDivisaoMedidor Divisao() const override { return FDivisao; }
    QString FUnit() const override { return FUnit_; }
    void SetFUnit(const QString& u) override { FUnit_ = u; }
    float FRaioC() const override { return FRaioC_; }
    void SetFRaioC(float r) override { FRaioC_ = r; }
    float PesoPadrao() const override { return FPesoPadrao; }
    void SetPesoPadrao(float v) override { FPesoPadrao = v; }
    bool BotaoInverte() const override { return FBotaoInverte; }
    void SetBotaoInverte(bool b) override { FBotaoInverte = b; }
    void SetDicaInverte(const QString& d) override { FDicaInverte = d; }
    bool BotaoArco() const override { return FBotaoArco; }
    void SetBotaoArco(bool b) override { FBotaoArco = b; }
    bool BotaoDivisor() const override { return FBotaoDivisor; }
    void SetBotaoDivisor(bool b) override { FBotaoDivisor = b; }
    bool BotaoPesoPadrao() const override { return FBotaoPeso; }
    void SetBotaoPesoPadrao(bool b) override { FBotaoPeso = b; }
    bool BotaoRaio() const override { return FBotaoRaio; }
    void SetBotaoRaio(bool b) override { FBotaoRaio = b; }
    void SetPanelResultado(const QString& t, TCor c) override { FResultado = t; FCorResultado = c; }
    // The colour argument is dropped; only the divisor text is kept.
    void SetPanelDivisor(const QString& t, TCor) override { FDivisor = t; }
    void SetPanelResidual(const QString& t, TCor c) override { FResidual = t; FCorResidual = c; }
    void SetPanelInfo1(const QString& t, TCor c, TEstiloPainel e) override { FInfo1 = t; FCorInfo1 = c; FEstiloInfo1 = e; }
};

// A port that records what is written to it.
class TPortaTeste final : public IPortaEscrita
{
public:
    bool Aberta = true;
    // Escrito joins every write end to end, while Escritas keeps one entry per call. This lets a
    // test tell two writes of "RELE0\r" from a single write of both.
    QByteArray Escrito;
    QList<QByteArray> Escritas;
    // Clearing Aberta makes the port report itself inactive. WriteString does not look at Aberta,
    // so writes are still recorded.
    bool Active() const override { return Aberta; }
    void WriteString(const QByteArray& texto) override
    {
        Escrito += texto;
        Escritas << texto;
    }
};
