#pragma once
// Rounding as the colour and layout tables expect it.
#include <cmath>

// value rounded to the nearest integer, halves to the even neighbour (the default rounding
// mode).
inline int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}
