#pragma once

#include "Veredito.h"

#include <QString>

// The mass split a vector meter computes for its current vector.
struct TDivisaoMedidor
{
    float Mass1 = 0, Mass2 = 0;
    float Angle1 = 0, Angle2 = 0;
    int Arc1 = 0, Arc2 = 0;
    float Arc = 0;               // arc position of the vector: Phase × Divisions / 360
};

// What the main window's logic reads and sets on one plane's vector meter: the meter's model, its
// five buttons and its text panels. The window implements it over the real meter; tests over the
// meter's model alone.
class IMedidor
{
public:
    virtual ~IMedidor() = default;

    virtual bool Visivel() const = 0;

    virtual float Amplitude() const = 0;
    virtual void SetAmplitude(float valor) = 0;
    virtual float Phase() const = 0;
    virtual void SetPhase(float valor) = 0;
    virtual float Scale() const = 0;
    virtual void SetGhostPhase(float valor) = 0;
    virtual void SetGhostAmplitude(float valor) = 0;
    virtual void SetGhostScale(float valor) = 0;

    virtual void SetInvertAngle(bool valor) = 0;
    virtual void SetUnitTypeArc(bool arco) = 0;      // utArc, else utAngle
    virtual void SetMarkColor(TCor cor) = 0;
    virtual void SetMassDivider(bool valor) = 0;
    virtual void SetTargetValue(float valor) = 0;
    virtual void SetTargetLineColor(TCor cor) = 0;

    virtual TDivisaoMedidor Divisao() const = 0;
    virtual QString FUnit() const = 0;
    virtual void SetFUnit(const QString& unidade) = 0;
    virtual float FRaioC() const = 0;
    virtual void SetFRaioC(float raio) = 0;
    virtual float PesoPadrao() const = 0;
    virtual void SetPesoPadrao(float valor) = 0;

    // The five buttons: down or up.
    virtual bool BotaoInverte() const = 0;
    virtual void SetBotaoInverte(bool baixo) = 0;
    virtual void SetDicaInverte(const QString& dica) = 0;
    virtual bool BotaoArco() const = 0;
    virtual void SetBotaoArco(bool baixo) = 0;
    virtual bool BotaoDivisor() const = 0;
    virtual void SetBotaoDivisor(bool baixo) = 0;
    virtual bool BotaoPesoPadrao() const = 0;
    virtual void SetBotaoPesoPadrao(bool baixo) = 0;
    virtual bool BotaoRaio() const = 0;
    virtual void SetBotaoRaio(bool baixo) = 0;

    // The text panels written by the verdict and the instructions.
    virtual void SetPanelResultado(const QString& texto, TCor corFonte) = 0;
    virtual void SetPanelDivisor(const QString& texto, TCor corFonte) = 0;
    virtual void SetPanelResidual(const QString& texto, TCor corFonte) = 0;
    virtual void SetPanelInfo1(const QString& texto, TCor cor, TEstiloPainel estilo) = 0;
};
