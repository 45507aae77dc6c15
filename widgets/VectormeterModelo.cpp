/*
 * Holds the vector meter's settings and keeps the values drawn from them current. Each setter
 * ignores an unchanged value, and some also ignore out-of-range ones. Most setters finish through
 * Repinta: UpdateValues recomputes the amplitude percentage, the mass split and the three markers,
 * then Repintar is emitted. Setters that move child controls also emit LayoutAlterado. The
 * automatic scale follows amplitude, target and ghost through NextScaleStep.
 */
#include "VectormeterModelo.h"

#include "Geral.h"
#include "Localidade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole part toward zero, kept to a range that pixel arithmetic can hold (a vector far beyond the
// scale only needs to land off the dial, and a value that is not a number lands on the centre).
int TruncSeguro(double x)
{
    if (!std::isfinite(x))
        return 0;
    // E.g. an amplitude of 1e9 on a scale of 1 (1e11 percent) becomes a radius of 1000000.
    return static_cast<int>(std::trunc(std::clamp(x, -1.0e6, 1.0e6)));
}

float Normaliza(float graus)
{
    return static_cast<float>(NormalizaAngulo(graus));
}

} // namespace

TVectormeterModelo::TVectormeterModelo(QObject* parent)
    : QObject(parent)
    , FAngles(BuildAngles(FDivisions))
{
    FIndicador1.Visivel = true;
    UpdateValues();
}

float TVectormeterModelo::Phase() const
{
    return std::nearbyint(FPhase);
}

float TVectormeterModelo::FArc() const
{
    return PosicaoArco(Phase(), FDivisions);
}

void TVectormeterModelo::EscalaAutomatica()
{
    // The step is fitted to the larger of amplitude and target, so amplitude 3 with target 7 gives
    // 10.
    if (auto passo = NextScaleStep(FAmplitude > FTargetValue ? FAmplitude : FTargetValue))
        FScale = *passo;
}

void TVectormeterModelo::SetAmplitude(float valor)
{
    if (valor == FAmplitude)
        return;
    FAmplitude = valor;
    if (FAutoScale) {
        EscalaAutomatica();
        // A larger ghost overrides the step just chosen, so amplitude 3 with ghost 40 gives scale
        // 50.
        if (FGhost && FGhostAmplitude > valor)
            if (auto passo = NextScaleStep(FGhostAmplitude))
                FScale = *passo;
    }
    UpdateValues();
    // OnScaleChange is emitted on every amplitude change, whether or not the scale moved.
    emit OnAmplitudeChange();
    emit OnScaleChange();
    Repinta();
}

void TVectormeterModelo::SetPhase(float valor)
{
    // Compared as it would be stored: with the angle turned, a raw compare would take a new angle
    // that equals the turned old one for no change, and the marker would not turn.
    float guardada = std::nearbyint(valor);
    if (FInvertAngle)
        guardada = Normaliza(guardada + 180);
    if (guardada == FPhase)
        return;
    FPhase = guardada;
    UpdateValues();
    emit OnPhaseChange();
    Repinta();
}

void TVectormeterModelo::SetGhost(bool valor)
{
    if (valor == FGhost)
        return;
    FGhost = valor;
    Repinta();
}

void TVectormeterModelo::SetGhostAmplitude(float valor)
{
    if (valor == FGhostAmplitude)
        return;
    FGhostAmplitude = valor;
    // The ghost's scale follows its amplitude whether or not AutoScale is on, and SetGhostScale
    // can override it afterwards.
    if (auto passo = NextScaleStep(valor))
        FGhostScale = *passo;
    Repinta();
}

void TVectormeterModelo::SetGhostPhase(float valor)
{
    if (valor == FGhostPhase)
        return;
    FGhostPhase = valor;
    Repinta();
}

void TVectormeterModelo::SetGhostScale(float valor)
{
    if (valor == FGhostScale)
        return;
    FGhostScale = valor;
    Repinta();
}

void TVectormeterModelo::SetScale(float valor)
{
    if (valor == FScale)
        return;
    // A manual scale leaves AutoScale as it is; while auto scale is on, the next amplitude change
    // replaces it.
    FScale = valor;
    UpdateValues();
    emit OnScaleChange();
    Repinta();
}

void TVectormeterModelo::SetAutoScale(bool valor)
{
    if (valor == FAutoScale)
        return;
    FAutoScale = valor;
    // Turning auto scale on applies it at once but emits no OnScaleChange.
    if (valor)
        EscalaAutomatica();
    Repinta();
}

void TVectormeterModelo::SetMassDivider(bool valor)
{
    if (valor == FMassDivider)
        return;
    FMassDivider = valor;
    UpdateValues();
    emit OnMassDividerChange();
    Repinta();
}

void TVectormeterModelo::SetInvertAngle(bool valor)
{
    if (valor == FInvertAngle)
        return;
    FInvertAngle = valor;
    // Both stored phases are turned directly and no OnPhaseChange is emitted.
    FPhase = Normaliza(FPhase + 180);
    FGhostPhase = Normaliza(FGhostPhase + 180);
    Repinta();
}

void TVectormeterModelo::SetDivisions(int valor)
{
    // Counts outside 3 to 360 are ignored, so UpdateValues always has at least three angles to
    // split over.
    if (valor == FDivisions || valor < 3 || valor > 360)
        return;
    FDivisions = valor;
    // The angles are rebuilt before UpdateValues, so the split uses the new divisions.
    FAngles = BuildAngles(valor);
    UpdateValues();
    emit OnDivisionsChange();
    Repinta();
}

void TVectormeterModelo::SetCircleDivisions(int valor)
{
    if (valor == FCircleDivisions || valor > 10 || valor < 0)
        return;
    FCircleDivisions = valor;
    emit OnCircleDivisionsChange();
    Repinta();
}

void TVectormeterModelo::SetBorderOffset(std::uint8_t valor)
{
    if (valor == FBorderOffset)
        return;
    FBorderOffset = valor;
    emit LayoutAlterado();
    Repinta();
}

void TVectormeterModelo::SetTargetValue(float valor)
{
    if (valor == FTargetValue)
        return;
    FTargetValue = valor;
    Repinta();
}

void TVectormeterModelo::SetTargetLineColor(const QColor& valor)
{
    if (valor == FTargetColor)
        return;
    FTargetColor = valor;
    Repinta();
}

void TVectormeterModelo::SetTargetLineWidth(std::uint8_t valor)
{
    if (valor == FTargetLineWidth)
        return;
    FTargetLineWidth = valor;
    Repinta();
}

void TVectormeterModelo::SetLineWidth(int valor)
{
    if (valor == FLineWidth)
        return;
    FLineWidth = valor;
    Repinta();
}

void TVectormeterModelo::SetLineColor(const QColor& valor)
{
    if (valor == FLineColor)
        return;
    FLineColor = valor;
    Repinta();
}

void TVectormeterModelo::SetMarkColor(const QColor& valor)
{
    if (valor == FMarkColor)
        return;
    FMarkColor = valor;
    // Emits directly without recomputing, since no derived value uses the mark colour.
    emit Repintar();
}

void TVectormeterModelo::SetUnitType(TUnitType valor)
{
    if (valor == FUnitType)
        return;
    FUnitType = valor;
    Repinta();
}

void TVectormeterModelo::SetPesoPadrao(float valor)
{
    if (valor == FPesoPadrao)
        return;
    FPesoPadrao = valor;
    Repinta();
}

void TVectormeterModelo::SetShowVelocidade(bool valor)
{
    if (valor == FShowVelocidade)
        return;
    FShowVelocidade = valor;
    emit LayoutAlterado();
    Repinta();
}

void TVectormeterModelo::Repinta()
{
    UpdateValues();
    emit Repintar();
}

void TVectormeterModelo::UpdateValues()
{
    // This is the amplitude as a percent of scale, and it becomes every main marker's radius: 250
    // on a scale of 1000 gives 25.
    FAmplitude1 = static_cast<float>(static_cast<long double>(FAmplitude) * 100 / FScale);
    const int raio = TruncSeguro(FAmplitude1);
    if (FMassDivider && FDivisions > 2) {
        const TDivisaoMassa d = DivideMassa(FAngles, FAmplitude, Phase());
        FIndicador1 = {true, static_cast<int>(d.a1), raio, TextoFormatado(d.m1)};
        FIndicador2 = {true, static_cast<int>(d.a2), raio, TextoFormatado(d.m2)};
        FMass1 = d.m1;
        FAngle1 = std::nearbyint(d.a1);
        FArc1 = d.Arc1;
        FMass2 = d.m2;
        FAngle2 = std::nearbyint(d.a2);
        FArc2 = d.Arc2;
    } else {
        // Without the split, a single marker shows the rounded phase, captioned with the amplitude
        // itself.
        FIndicador1 = {true, TruncSeguro(Phase()), raio, TextoFormatado(FAmplitude)};
        FIndicador2 = {false, 0, 0, QString()};
    }
    UpdateGhost();
}

void TVectormeterModelo::UpdateGhost()
{
    // Switching the ghost off only hides its marker; its last angle, radius and caption remain.
    if (!FGhost) {
        FGhostIndicador.Visivel = false;
        return;
    }
    // The caption uses one decimal with the local separator. E.g. 12.5 on a ghost scale of 50
    // gives radius 25.
    QString texto = QString::number(static_cast<double>(FGhostAmplitude), 'f', 1);
    texto.replace(u'.', FormatoLocal().DecimalSeparator);
    FGhostIndicador = {true, TruncSeguro(FGhostPhase),
                       TruncSeguro(static_cast<long double>(FGhostAmplitude) * 100 / FGhostScale),
                       texto};
}
