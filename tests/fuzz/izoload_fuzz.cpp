// Reads the input as a voxel file into the grid and the palette, then
// draws the grid into a 64 x 48 frame with the loaded palette. The grid is
// allocated once; each load clears it through its row index. The input is
// read twice: spread over small shares from a descriptor (the share from
// the input's first byte) and in one go by the shared line reader; the two
// must leave the same grid, row index and palette.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "sources/data/cubrik/cubrik_file.h"
#include "sources/data/cubrik/cubrik_load.h"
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

// A sum of the written rows' cells and of the row index.
uint64_t grid_sum()
{
    uint64_t h = 1469598103934665603ull;
    auto add = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int32_t word = 0; word < CUBRIK_ROWS / 64; word++)
        for (uint64_t bits = cubrik_written_bits[word]; bits; bits &= bits - 1) {
            const int32_t r = word * 64 + __builtin_ctzll(bits);
            add((uint64_t)r << 32 | (uint64_t)cubrik_rows[r].occupied << 8 | cubrik_rows[r].written);
            const uint64_t* w = (const uint64_t*)(cubrik_grid + ((size_t)r << 8));
            for (size_t i = 0; i < CUBRIK_SIDE * sizeof(izo_cell) / 8; i++)
                add(w[i]);
        }
    return h;
}

// The spread load of the input; its palette and edit values go to st.
uint64_t spread_load(const uint8_t* data, size_t size, cubrik_state* st)
{
    // One file for every input; the load takes a copy of its descriptor.
    static const int32_t file = memfd_create("izoload_fuzz", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, 0) != 0)
        abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = pwrite(file, data + done, size - done, (off_t)done);
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    lseek(file, 0, SEEK_SET);
    const int32_t fd = dup(file);
    if (fd < 0)
        abort();
    const uint8_t k = size ? data[0] : 0;
    const cubrik_load_share share = {1 + k % 7, 1 + k % 61, 1 + k % 3};
    cubrik_load_begin_fd(fd, &st->palette);
    while (cubrik_load_step(&share))
        ;
    cubrik_load_apply(&st->palette, st->edit_index, st->edit_right, st->edit_left, st->edit_top);
    return grid_sum();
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
    cubrik_state spread = st;
    const uint64_t spread_sum = spread_load(data, size, &spread);
    src_cubrik_load_text((const char*)data, (int32_t)size, &st.palette, st.edit_index, st.edit_right, st.edit_left,
                         st.edit_top);
    if (spread_sum != grid_sum() || memcmp(&spread.palette, &st.palette, sizeof st.palette) != 0 ||
        memcmp(spread.edit_right, st.edit_right, sizeof st.edit_right) != 0 ||
        memcmp(spread.edit_left, st.edit_left, sizeof st.edit_left) != 0 ||
        memcmp(spread.edit_top, st.edit_top, sizeof st.edit_top) != 0)
        abort();
    st.selected = src_cubrik_find_nth(1, 0);
    src_cubrik_render(&st, frame.data());
    return 0;
}
