// Reads the input as a voxel file into the grid and the palette, then
// draws the grid into a 64 x 48 frame with the loaded palette. The grid is
// allocated once; each load clears it through its row index.
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "sources/data/cubrik/cubrik_file.h"
#include "sources/data/cubrik/src_cubrik.h"

namespace {

const int32_t W = 64, H = 48;
std::vector<uint32_t> frame;
cubrik_state state;

void prepare()
{
    frame_width = W;
    frame_height = H;
    frame.assign((size_t)W * (H + 1), 0);
    coltab_build(nullptr, 0);
    if (!cubrik_grid_alloc())
        abort();
    module_ctx ctx{};
    src_cubrik_proc(MOD_CMD_RESET, &ctx);
    memcpy(&state, &cubrik_block, sizeof state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        prepare();
        ready = true;
    }
    cubrik_state st = state;
    // The view from the input's first bytes, so that cells of any row can
    // be drawn.
    if (size >= 2) {
        st.view_y = data[0] * 16;
        st.scale = 1.0f + (float)(data[1] % 64);
    }
    src_cubrik_load_text((const char*)data, (int32_t)size, &st.palette, st.edit_index, st.edit_right, st.edit_left,
                         st.edit_top);
    st.selected = src_cubrik_find_nth(1, 0);
    src_cubrik_render(&st, frame.data());
    return 0;
}
