// Truncation of a floating-point value to a 32-bit integer with the result the
// x86 conversion gives: toward zero, and the most negative integer for NaN and
// for every value outside the 32-bit range (where a plain cast is undefined).
// Callers clamp the result to the range they draw in.
#pragma once
#include <cstdint>

inline int32_t engine_trunc32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return (int32_t)v;
}
