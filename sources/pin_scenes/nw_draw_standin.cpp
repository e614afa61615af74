// Stand-ins for the chain curves, the face spikes, the link balls with their
// hits and the spectrum backdrop until they are built: each draws nothing.
// The link list entries are still written, at the links' last view depth,
// so that the list holds links where the render counts them.
#include "sources/pin_scenes/nw_draw.h"

void nw_chain_walk(int32_t pin, int32_t chain[NW_CHAIN])
{
    for (int32_t n = 0; n < NW_CHAIN; n++)
        chain[n] = pin;
}

void nw_draw_chain(uint32_t*, const int32_t*, const nw_state*)
{
}

void nw_draw_spike_root(uint32_t*, int32_t, const nw_state*)
{
}

void nw_draw_spike(uint32_t*, int32_t, int32_t, const nw_state*)
{
}

void nw_project_links(nw_state* st)
{
    for (int32_t i = 0; i < NW_LINKS; i++)
        st->draw_list[NW_PINS + NW_FACES + i] = {nw_links[i].view_z, i, NW_DRAW_LINK};
}

void nw_link_hit_test()
{
}

void nw_draw_link(uint32_t*, int32_t, const nw_state*)
{
}

void nw_draw_backdrop(uint32_t*, const nw_state*, const float*)
{
}
