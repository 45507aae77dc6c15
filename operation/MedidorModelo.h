/*
 * Adapts a TVectormeterModelo to the IMedidor interface so TOperacao can drive a meter without a
 * window. Value getters and setters forward straight to the model, which is held by reference, so
 * the model must outlive this object and any other holder of the model sees every change. Button
 * states, the invert tip and the four panels are plain public fields that the setters write and
 * that can be read directly.
 */
#pragma once

#include "Medidor.h"
#include "VectormeterModelo.h"

// A plane's meter as the main window's logic sees it, over the meter's model. The buttons and
// panels are plain values here; the window's meter overrides them with its real controls.
class TMedidorModelo : public IMedidor
{
public:
    explicit TMedidorModelo(TVectormeterModelo& modelo) : FModelo(modelo) {}

    TVectormeterModelo& Modelo() { return FModelo; }

    bool Visivel() const override { return FVisivel; }
    float Amplitude() const override { return FModelo.Amplitude(); }
    void SetAmplitude(float valor) override { FModelo.SetAmplitude(valor); }
    float Phase() const override { return FModelo.Phase(); }
    void SetPhase(float valor) override { FModelo.SetPhase(valor); }
    float Scale() const override { return FModelo.Scale(); }
    void SetGhostPhase(float valor) override { FModelo.SetGhostPhase(valor); }
    void SetGhostAmplitude(float valor) override { FModelo.SetGhostAmplitude(valor); }
    void SetGhostScale(float valor) override { FModelo.SetGhostScale(valor); }
    void SetInvertAngle(bool valor) override { FModelo.SetInvertAngle(valor); }
    // The bool picks one of the model's two unit types: true gives utArc and false gives utAngle.
    void SetUnitTypeArc(bool arco) override { FModelo.SetUnitType(arco ? utArc : utAngle); }
    void SetMarkColor(TCor cor) override;
    void SetMassDivider(bool valor) override { FModelo.SetMassDivider(valor); }
    void SetTargetValue(float valor) override { FModelo.SetTargetValue(valor); }
    void SetTargetLineColor(TCor cor) override;
    TDivisaoMedidor Divisao() const override;
    // FUnit and FRaioC are read and written as model fields directly, with no model setter in
    // between.
    QString FUnit() const override { return FModelo.FUnit; }
    void SetFUnit(const QString& unidade) override { FModelo.FUnit = unidade; }
    float FRaioC() const override { return FModelo.FRaioC; }
    void SetFRaioC(float raio) override { FModelo.FRaioC = raio; }
    float PesoPadrao() const override { return FModelo.PesoPadrao(); }
    void SetPesoPadrao(float valor) override { FModelo.SetPesoPadrao(valor); }

    bool BotaoInverte() const override { return FBotaoInverte; }
    // The button setters only record the flag and nothing in the model follows. Callers such as
    // TOperacao::MassDividerClick apply the matching model setter themselves.
    void SetBotaoInverte(bool baixo) override { FBotaoInverte = baixo; }
    void SetDicaInverte(const QString& dica) override { FDicaInverte = dica; }
    bool BotaoArco() const override { return FBotaoArco; }
    void SetBotaoArco(bool baixo) override { FBotaoArco = baixo; }
    bool BotaoDivisor() const override { return FBotaoDivisor; }
    void SetBotaoDivisor(bool baixo) override { FBotaoDivisor = baixo; }
    bool BotaoPesoPadrao() const override { return FBotaoPesoPadrao; }
    void SetBotaoPesoPadrao(bool baixo) override { FBotaoPesoPadrao = baixo; }
    bool BotaoRaio() const override { return FBotaoRaio; }
    void SetBotaoRaio(bool baixo) override { FBotaoRaio = baixo; }

    // Each panel setter overwrites the stored text and font colour, so the last call wins.
    void SetPanelResultado(const QString& texto, TCor corFonte) override { FResultado = {texto, corFonte}; }
    void SetPanelDivisor(const QString& texto, TCor corFonte) override { FDivisor = {texto, corFonte}; }
    void SetPanelResidual(const QString& texto, TCor corFonte) override { FResidual = {texto, corFonte}; }
    void SetPanelInfo1(const QString& texto, TCor cor, TEstiloPainel estilo) override
    {
        // Info1 is the only panel that also keeps a style, stored beside its text.
        FInfo1 = {texto, cor};
        FEstiloInfo1 = estilo;
    }

    struct TTextoPainel
    {
        QString Texto;
        // The colour stays 0 until a panel setter runs.
        TCor Cor = 0;
    };
    // Starts true, so ModoNormal copies ghosts on this meter unless something lowers the flag.
    bool FVisivel = true;
    bool FBotaoInverte = false, FBotaoArco = false, FBotaoDivisor = false, FBotaoPesoPadrao = false, FBotaoRaio = false;
    QString FDicaInverte;
    TTextoPainel FResultado, FDivisor, FResidual, FInfo1;
    // This style holds until SetPanelInfo1 is first called.
    TEstiloPainel FEstiloInfo1 = TEstiloPainel::Gradiente;

protected:
    TVectormeterModelo& FModelo;
};
