// Stand-in until the fills are built.
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_fill.h"

void gfx_clear(uint32_t* frame)
{
    if (!frame)
        frame = cur_frame;
    if (frame)
        memset(frame, 0, (size_t)frame_width * (size_t)frame_height * 4);
}
