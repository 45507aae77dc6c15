#pragma once

#include <optional>
#include <vector>

// The vector meter's arithmetic that needs no Qt: scale steps, division angles and the mass split.
// Windowless programs (vx520-calc) link it without the meter.

// The full-scale step after x: the smallest of 0.005, 0.01, 0.02, 0.05, … 1000000 strictly above x;
// none at or above 1000000 (the scale then stays as it is). The six steps below 0.5 are compared
// at extended precision, so a float holding 0.01 (just below it) gives 0.01 and one holding 0.1
// (just above it) gives 0.2.
std::optional<float> NextScaleStep(float x);

// The 26 scale steps in order; the scale slider's positions 0 to 25 stand for them.
const std::vector<float>& PassosDeEscala();

// Angle of each division in whole degrees: the whole part of i × (360 / n held as a float).
std::vector<int> BuildAngles(int divisoes);

// A vector split over the two division lines that enclose its angle.
struct TDivisaoMassa
{
    int c = 0;           // index of the first of the two divisions
    float a1 = 0;        // its angle
    float a2 = 0;        // angle of the second (the first division after the last one)
    float m1 = 0;
    float m2 = 0;
    int Arc1 = 0;
    int Arc2 = 0;
};
TDivisaoMassa DivideMassa(const std::vector<int>& angulos, float amplitude, float fase);

// Arc position of an angle over n divisions: angle × n / 360.
float PosicaoArco(float fase, int divisoes);
