/*
 * Answers each create request with version 0 and no player.
 */
#include "sources/video/swfplay/flashlib.h"

int flashlib_create(int32_t, int32_t, int32_t, int32_t* version)
{
    if (version)
        *version = 0;
    return 0;
}
