// The pack's payload scrambling, shared by the reader and the packing tool
// (which links only this, the pack mark and the file layer of the engine).
#include "config/dpack.h"

void dpack_descramble(uint8_t* buf, int32_t len)
{
    static const char key[] = DPACK_KEY;
    for (int32_t k = 0; k < len; k++)
        buf[k] ^= (uint8_t)key[k % DPACK_KEY_LEN];
}
