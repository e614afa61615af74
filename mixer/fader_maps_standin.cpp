// Stand-in for the fader start-up until the fader maps are built: the nine
// layer frames and one unnamed fallback map; no overlay keeps a snapshot.
#include <cstdlib>

#include "app/engine_state.h"
#include "app/mem.h"
#include "mixer/fader_maps.h"

fader_map_entry fader_maps[FADER_MAPS_MAX];
int32_t fader_map_count;
uint32_t* layer_frames[LAYER_FRAMES];

void fader_init()
{
    fader_map_count = 1;
    fader_maps[0].key = 'q';
    for (uint32_t*& f : layer_frames) {
        free(f);
        f = nullptr;
        mem_alloc(&f, engine_frame_bytes(), 1);
    }
}

void overlay_snapshot_alloc()
{
}
