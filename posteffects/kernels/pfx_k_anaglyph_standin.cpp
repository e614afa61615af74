// Stand-in for the anaglyph kernel until it is built: the frame stays as it
// is.
#include "posteffects/kernels/pfx_k_anaglyph.h"

void pfx_k_anaglyph(uint32_t**, int32_t, int32_t)
{
}
