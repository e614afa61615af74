// Stand-ins for the sphere, spread and mask builders until they are built:
// they leave their scenes' data as it is and draw no random numbers.
#include "sources/pin_scenes/nw_builders.h"

void nw_build_sphere(int32_t)
{
}

void nw_build_spread(int32_t)
{
}

void nw_build_mask(int32_t)
{
}
