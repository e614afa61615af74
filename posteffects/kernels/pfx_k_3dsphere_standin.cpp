// Stand-in until the 3D sphere kernel is built: no tables.
#include "posteffects/kernels/pfx_k_3dsphere.h"

void pfx_k_3dsphere_init()
{
}
