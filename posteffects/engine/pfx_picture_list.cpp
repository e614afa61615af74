// The effect picture list: the image-cache entries the overlay effect offers.
#include <cstring>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "gui/win_pfx.h"
#include "posteffects/pfx_buffers.h"

void pfx_picture_list_refresh()
{
    int32_t n = gfx_imgcache_count();
    // Positions beyond the count hold 0, also after a shorter refresh.
    memset(pfx_picture_list, 0, sizeof pfx_picture_list);
    pfx_picture_count = 0;
    for (int32_t i = 0; i < n && pfx_picture_count < PFX_PICTURE_LIST_MAX; i++)
        pfx_picture_list[pfx_picture_count++] = i;
    if (gui_shown)
        win_pfx_update_ranges();
}
