#pragma once

#include <vector>

// A correction split over the two blade positions that enclose its angle, as the vector meter
// shows it with its mass divider on. The meter computes the same from its own copy; both follow
// the station's rule and are checked against each other by the tests.
struct TDivisaoPosicoes
{
    float Mass1 = 0, Mass2 = 0;     // masses at the two positions
    float Angle1 = 0, Angle2 = 0;   // their angles, whole degrees
    int Arc1 = 0, Arc2 = 0;         // their position numbers, 0 .. divisions - 1
};

// Angle of each of n positions in whole degrees: the whole part of i × (360 / n as a float).
std::vector<int> AngulosDasPosicoes(int divisoes);

// The split of a mass at an angle (whole degrees, as the meter holds it) over n positions, n of
// at least 3; all zero below that.
TDivisaoPosicoes DividePosicoes(int divisoes, float massa, float fase);

// Arc position of an angle: angle × divisions / 360.
float PosicaoArco(float fase, int divisoes);
