// Stand-in until the vectorize kernel is built: no work areas.
#include "posteffects/kernels/pfx_k_vectorize.h"

void pfx_k_vectorize_setup(int32_t, int32_t, int32_t, int32_t, int32_t)
{
}

void pfx_k_vectorize_free()
{
}
