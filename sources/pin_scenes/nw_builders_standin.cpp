// Stand-in for the mask builder until it is built: it leaves scene 3 as it
// is and draws no random numbers.
#include "sources/pin_scenes/nw_builders.h"

void nw_build_mask(int32_t)
{
}
