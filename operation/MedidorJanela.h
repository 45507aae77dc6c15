#pragma once

#include "MedidorModelo.h"

class TVectormeter;

// A plane's meter as the main window's logic sees it, over the real vector meter: the buttons are
// the meter's tool buttons and the texts go to its panels.
class TMedidorJanela final : public TMedidorModelo
{
public:
    explicit TMedidorJanela(TVectormeter& medidor);

    bool Visivel() const override;

    bool BotaoInverte() const override;
    void SetBotaoInverte(bool baixo) override;
    void SetDicaInverte(const QString& dica) override;
    bool BotaoArco() const override;
    void SetBotaoArco(bool baixo) override;
    bool BotaoDivisor() const override;
    void SetBotaoDivisor(bool baixo) override;
    bool BotaoPesoPadrao() const override;
    void SetBotaoPesoPadrao(bool baixo) override;
    bool BotaoRaio() const override;
    void SetBotaoRaio(bool baixo) override;

    void SetPanelResultado(const QString& texto, TCor corFonte) override;
    void SetPanelDivisor(const QString& texto, TCor corFonte) override;
    void SetPanelResidual(const QString& texto, TCor corFonte) override;
    void SetPanelInfo1(const QString& texto, TCor cor, TEstiloPainel estilo) override;

private:
    TVectormeter& FMedidor;
};
