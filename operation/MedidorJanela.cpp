/*
 * Connects the main window's meter logic to a real TVectormeter widget. The base TMedidorModelo is
 * built over the meter's own model, so the inherited methods act on the values the widget draws.
 * This class overrides only the parts that live in widgets: the meter's own visibility, the
 * checked state of its five tool buttons, and the captions and colours of its panels. A button
 * counts as "down" exactly when its tool button is checked. Panel colours arrive as TCor and are
 * converted with CorParaQColor before they reach the panel.
 */
#include "MedidorJanela.h"

#include "Cores.h"
#include "Painel.h"
#include "Vectormeter.h"

#include <QToolButton>

namespace {

// Sets a result-style panel's caption and font colour together, so a text is never shown in the
// colour of the one before it.
void Escreve(TPainel* painel, const QString& texto, TCor corFonte)
{
    painel->SetCaption(texto);
    painel->SetFontColor(CorParaQColor(corFonte));
}

// Maps the interface's panel style onto the panel's visual style: Classico gives vsClassic, XP
// gives vsWinXP, and Gradiente, or any other value, falls through to vsGradient.
TVisualStyle Estilo(TEstiloPainel estilo)
{
    switch (estilo) {
    case TEstiloPainel::Classico: return vsClassic;
    case TEstiloPainel::XP: return vsWinXP;
    case TEstiloPainel::Gradiente: break;
    }
    return vsGradient;
}

} // namespace

// The model reference is taken from the widget, so the base class and the widget share one model,
// and the meter must outlive this object.
TMedidorJanela::TMedidorJanela(TVectormeter& medidor)
    : TMedidorModelo(*medidor.Modelo())
    , FMedidor(medidor)
{
}

// The meter's own visibility, not whether the window is on screen yet.
bool TMedidorJanela::Visivel() const
{
    return !FMedidor.isHidden();
}

// Each getter reads isChecked and each setter calls setChecked on the matching tool button, with
// no state of its own.
bool TMedidorJanela::BotaoInverte() const { return FMedidor.ButtonInvertAngle()->isChecked(); }
void TMedidorJanela::SetBotaoInverte(bool baixo) { FMedidor.ButtonInvertAngle()->setChecked(baixo); }
void TMedidorJanela::SetDicaInverte(const QString& dica) { FMedidor.ButtonInvertAngle()->setToolTip(dica); }
bool TMedidorJanela::BotaoArco() const { return FMedidor.ButtonArc()->isChecked(); }
void TMedidorJanela::SetBotaoArco(bool baixo) { FMedidor.ButtonArc()->setChecked(baixo); }
bool TMedidorJanela::BotaoDivisor() const { return FMedidor.ButtonMassDivider()->isChecked(); }
void TMedidorJanela::SetBotaoDivisor(bool baixo) { FMedidor.ButtonMassDivider()->setChecked(baixo); }
bool TMedidorJanela::BotaoPesoPadrao() const { return FMedidor.ButtonDown()->isChecked(); }
void TMedidorJanela::SetBotaoPesoPadrao(bool baixo) { FMedidor.ButtonDown()->setChecked(baixo); }
bool TMedidorJanela::BotaoRaio() const { return FMedidor.ButtonRight()->isChecked(); }
void TMedidorJanela::SetBotaoRaio(bool baixo) { FMedidor.ButtonRight()->setChecked(baixo); }

void TMedidorJanela::SetPanelResultado(const QString& texto, TCor corFonte)
{
    Escreve(FMedidor.PanelResultado(), texto, corFonte);
}

void TMedidorJanela::SetPanelDivisor(const QString& texto, TCor corFonte)
{
    Escreve(FMedidor.PanelDivisor(), texto, corFonte);
}

void TMedidorJanela::SetPanelResidual(const QString& texto, TCor corFonte)
{
    Escreve(FMedidor.PanelResidual(), texto, corFonte);
}

// Unlike the other panels, Info1 takes a background colour and a visual style, and its font colour
// is left as it is.
void TMedidorJanela::SetPanelInfo1(const QString& texto, TCor cor, TEstiloPainel estilo)
{
    TPainel* painel = FMedidor.PanelInfo1();
    painel->SetCaption(texto);
    painel->SetColor(CorParaQColor(cor));
    painel->SetVisualStyle(Estilo(estilo));
}
