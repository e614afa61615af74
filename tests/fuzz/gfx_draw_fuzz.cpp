// Draws shapes with coordinates, radii and regions taken from the input into a
// frame of exactly the render size: nothing may land outside it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "fuzz_reader.h"

namespace {

// Decodes the input as a small drawing program: two bytes pick the frame size, then each record
// picks a primitive and its arguments. The shapes accumulate on one heap frame holding exactly
// width times height pixels. The drawing code also reads shared globals, which are set before the
// loop and cleared after it.
uint32_t fn_grey(int32_t, int32_t x, int32_t y, int32_t, int32_t)
{
    // Repeats the low byte in all four channels while x ^ y stays below 256: x = 5, y = 3 gives 6,
    // hence 0x06060606.
    return (uint32_t)(x ^ y) * 0x01010101u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint8_t> table(COLTAB_ROWS * 256, 100);
    coltab = table.data();
    fuzz_reader in{data, size};
    // Width is 16 to 79 and height 16 to 63, so the frame is never empty.
    frame_width = 16 + in.u8() % 64;
    frame_height = 16 + in.u8() % 48;
    size_t n = (size_t)frame_width * frame_height;
    std::vector<uint32_t> frame(n), other(n, 0x00808080);
    cur_frame = frame.data();
    std::vector<uint32_t> pic_px(24 * 20, 0xFF102030);
    picture pic{PIC_32BIT, 24, 20, pic_px.data(), nullptr, nullptr, 0};
    std::vector<uint8_t> pic8_px(24 * 20, 200);
    picture pic8{PIC_8BIT, 24, 20, pic8_px.data(), nullptr, nullptr, 0};
    const uint8_t colour[3] = {1, 2, 3};

    // A record takes 19 bytes, or 27 for cases 12 and 13. A truncated last record is filled with
    // zeros and still drawn.
    while (in.n) {
        uint8_t op = in.u8();
        int32_t a = in.i32(), b = in.i32(), c = in.i32(), d = in.i32();
        uint8_t k = in.u8();
        int32_t step = in.u8() % 8;
        switch (op % 14) {
        case 0: gfx_line(frame.data(), a, b, c, d, colour); break;
        case 1: gfx_line_dotted(frame.data(), a, b, c, d, step, colour); break;
        case 2: gfx_line_mix(frame.data(), a, b, c, d, colour, k); break;
        case 3: gfx_line_aa(frame.data(), a, b, c, d, colour, k, k & 1); break;
        case 4: gfx_line_aa_dotted(frame.data(), a, b, c, d, step, colour, k, k & 1); break;
        case 5: gfx_line_aa_fn(frame.data(), a, b, c, d, fn_grey, 0, k, k & 1); break;
        case 6: gfx_circle_aa(frame.data(), a, b, c, colour, k); break;
        // The remainder bounds the radius but keeps its sign: -5000 becomes -904.
        case 7: gfx_disc(frame.data(), a, b, c % 4096, colour, k); break;
        case 8: gfx_circle_solid(frame.data(), a, b, c % 4096, colour); break;
        case 9: gfx_disc_blend_frame(frame.data(), a, b, c % 4096, other.data(), d); break;
        case 10: gfx_rect_aa(frame.data(), a, b, c, d, colour, k); break;
        case 11: gfx_fill_rect(frame.data(), a, b, c, d, colour); break;
        case 12: gfx_blit_add_level(frame.data(), a, b, c, d, &pic, in.i32(), in.i32(), k); break;
        case 13: gfx_blit8_add(frame.data(), a, b, c, d, &pic8, in.i32(), in.i32(), k, k & 1 ? colour : nullptr); break;
        }
    }
    // The frame vector dies on return, so the global must not keep pointing into it.
    cur_frame = nullptr;
    coltab = nullptr;
    return 0;
}
