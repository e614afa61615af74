// Where the crypto drawings put a text: the pen position truncated as every
// other coordinate, and held within 65536 pixels of the frame's origin so
// that the pen's advance stays within 32 bits (far off the frame is as good
// as farther).
#pragma once
#include <cstdint>

#include "app/engine_trunc.h"

inline int32_t src_crypto_pen(double v)
{
    const int32_t p = engine_trunc32(v);
    return p < -65536 ? -65536 : p > 65536 ? 65536 : p;
}
