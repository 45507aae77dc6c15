#pragma once

#include "VectormeterCalculo.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Label mode of the dial: the angle in degrees or the position number of each division.
enum TUnitType : std::uint8_t { utAngle = 0, utArc = 1 };

// What one marker of the dial shows: where (whole degrees, percent of the dial's radius) and its
// caption. The widget turns it into pixels with PlaceMarker.
struct TMarcador
{
    bool Visivel = false;
    int Angulo = 0;
    int Raio = 0;
    QString Texto;
};

// The vector meter without its widget: every published value with its setter rules, the change
// notifications and the values derived from them (mass split, markers). Derived values are current
// as soon as a setter returns; Repintar tells the widget to draw again.
class TVectormeterModelo : public QObject
{
    Q_OBJECT

public:
    explicit TVectormeterModelo(QObject* parent = nullptr);

    float Amplitude() const { return FAmplitude; }
    void SetAmplitude(float valor);
    // Stored as a whole number of degrees (halves to even), turned by 180 while InvertAngle is on.
    float Phase() const;
    void SetPhase(float valor);
    bool Ghost() const { return FGhost; }
    void SetGhost(bool valor);
    float GhostAmplitude() const { return FGhostAmplitude; }
    void SetGhostAmplitude(float valor);
    float GhostPhase() const { return FGhostPhase; }
    void SetGhostPhase(float valor);
    float GhostScale() const { return FGhostScale; }
    void SetGhostScale(float valor);
    float Scale() const { return FScale; }
    void SetScale(float valor);
    bool AutoScale() const { return FAutoScale; }
    void SetAutoScale(bool valor);
    bool MassDivider() const { return FMassDivider; }
    void SetMassDivider(bool valor);
    bool InvertAngle() const { return FInvertAngle; }
    void SetInvertAngle(bool valor);
    int Divisions() const { return FDivisions; }
    void SetDivisions(int valor);
    int CircleDivisions() const { return FCircleDivisions; }
    void SetCircleDivisions(int valor);
    std::uint8_t BorderOffset() const { return FBorderOffset; }
    void SetBorderOffset(std::uint8_t valor);
    float TargetValue() const { return FTargetValue; }
    void SetTargetValue(float valor);
    QColor TargetLineColor() const { return FTargetColor; }
    void SetTargetLineColor(const QColor& valor);
    std::uint8_t TargetLineWidth() const { return FTargetLineWidth; }
    void SetTargetLineWidth(std::uint8_t valor);
    int LineWidth() const { return FLineWidth; }
    void SetLineWidth(int valor);
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor& valor);
    QColor MarkColor() const { return FMarkColor; }
    void SetMarkColor(const QColor& valor);
    TUnitType UnitType() const { return FUnitType; }
    void SetUnitType(TUnitType valor);
    float PesoPadrao() const { return FPesoPadrao; }
    void SetPesoPadrao(float valor);
    bool ShowVelocidade() const { return FShowVelocidade; }
    void SetShowVelocidade(bool valor);

    const std::vector<int>& Angles() const { return FAngles; }
    // Arc position of the vector: Phase × Divisions / 360.
    float FArc() const;
    // Amplitude in percent of Scale.
    float Amplitude1() const { return FAmplitude1; }

    const TMarcador& Indicador1() const { return FIndicador1; }
    const TMarcador& Indicador2() const { return FIndicador2; }
    const TMarcador& GhostIndicador() const { return FGhostIndicador; }

    // The mass split, kept from the last time the divider was on.
    float FMass1 = 0;
    float FMass2 = 0;
    float FAngle1 = 0;
    float FAngle2 = 0;
    std::int32_t FArc1 = 0;
    std::int32_t FArc2 = 0;
    // Owned by the main window: the unit word after an angle and the correction radius in mm.
    QString FUnit = QStringLiteral(" graus");
    float FRaioC = 0;

signals:
    void OnAmplitudeChange();
    void OnPhaseChange();
    void OnScaleChange();
    void OnMassDividerChange();
    void OnDivisionsChange();
    void OnCircleDivisionsChange();
    // Something drawn changed.
    void Repintar();
    // Something that moves the child controls changed (border offset, speed panel).
    void LayoutAlterado();

private:
    void Repinta();
    void UpdateValues();
    void UpdateGhost();
    void EscalaAutomatica();

    std::uint8_t FBorderOffset = 120;
    int FDivisions = 8;
    int FCircleDivisions = 5;
    float FAmplitude = 0;
    float FPhase = 0;
    bool FGhost = false;
    float FGhostAmplitude = 0;
    float FGhostPhase = 0;
    float FGhostScale = 1000;
    float FScale = 1000;
    bool FAutoScale = true;
    bool FMassDivider = false;
    std::vector<int> FAngles;
    bool FInvertAngle = false;
    TUnitType FUnitType = utAngle;
    float FAmplitude1 = 0;
    float FTargetValue = 0;
    int FLineWidth = 1;
    QColor FLineColor = QColor(0, 0, 0);
    QColor FMarkColor = QColor(0, 0, 255);
    QColor FTargetColor = QColor(255, 0, 0);
    std::uint8_t FTargetLineWidth = 2;
    float FPesoPadrao = 0;
    bool FShowVelocidade = false;
    TMarcador FIndicador1;
    TMarcador FIndicador2;
    TMarcador FGhostIndicador;
};
