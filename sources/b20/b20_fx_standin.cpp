// Stand-ins for effects 9, 8, 7, 6, 5 and 3 until they are built: they draw
// nothing and stop their channels.
#include "sources/b20/b20_fx.h"

int32_t src_b20_fx_burst(src_b20_state*, uint32_t*, int32_t, int32_t)
{
    return 0;
}

int32_t src_b20_fx_spiral(src_b20_state*, uint32_t*, int32_t, int32_t)
{
    return 0;
}

int32_t src_b20_fx_rings(src_b20_state*, uint32_t*, int32_t, int32_t)
{
    return 0;
}

int32_t src_b20_fx_rays(src_b20_state*, uint32_t*, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t src_b20_fx_circles(src_b20_state*, uint32_t*, int32_t, int32_t)
{
    return 0;
}

int32_t src_b20_fx_beads(src_b20_state*, uint32_t*, int32_t, int32_t)
{
    return 0;
}

void src_b20_fx_forget()
{
}
