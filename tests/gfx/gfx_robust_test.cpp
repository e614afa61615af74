// Random shapes far inside and outside the frame: nothing is ever written
// outside it (the guard words stay and AddressSanitizer sees no overflow).
#include <gtest/gtest.h>

#include "gfx/gfx_blit.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "gfx_test_frame.h"
#include "platform/plat_rand.h"

namespace {

using GfxRobust = GfxFixture;

// A coordinate near the frame, far from it, or anywhere in the 32-bit range.
int32_t random_coord(int32_t size)
{
    // Shifts bind tighter than ^, so three separate draws are XORed; the unsigned casts keep the
    // shift by 17 from overflowing a signed int.
    uint32_t wide = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 2 ^ (uint32_t)crt_rand();
    switch (crt_rand() % 4) {
    // For size 64 this gives -10 to 73, up to ten pixels beyond either edge, where clipping errors
    // by one would show.
    case 0: return crt_rand() % (size + 20) - 10;
    case 1: return crt_rand() % 2001 - 1000;
    // The remainder is taken while the value is still unsigned, so the result lies in -1000000 to
    // 1000000.
    case 2: return (int32_t)(wide % 2000001) - 1000000;
    default: return (int32_t)wide;
    }
}

uint32_t fn_white(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return 0xFFFFFFFF;
}

TEST_F(GfxRobust, RandomShapesStayInsideTheFrame)
{
    // The fixed seed repeats the same shapes in every run. An added or removed draw changes all
    // the shapes after it.
    crt_srand(12345);
    const uint8_t colour[3] = {200, 100, 50};
    std::vector<uint32_t> pic_px(40 * 30, 0xFF336699);
    picture pic{PIC_32BIT, 40, 30, pic_px.data(), nullptr, nullptr, 0};
    std::vector<uint8_t> pic8_px(40 * 30, 77);
    picture pic8{PIC_8BIT, 40, 30, pic8_px.data(), nullptr, nullptr, 0};

    for (auto [w, h] : {std::pair{16, 16}, {64, 48}, {33, 17}}) {
        // The shape calls get no frame size, so the render size has to match f before the first of
        // them.
        size(w, h);
        test_frame f(w, h, 0x01020304), other(w, h, 0x05060708);
        // Case 6 passes no frame pointer, so the current frame must be f for the guard check to
        // mean anything.
        cur_frame = f.px();
        for (int i = 0; i < 3000; i++) {
            int32_t x0 = random_coord(w), y0 = random_coord(h), x1 = random_coord(w), y1 = random_coord(h);
            // Steps run from -1 to 3, so zero and negative ones are tried too.
            int32_t step = crt_rand() % 5 - 1;
            uint8_t op = (uint8_t)crt_rand();
            int32_t r = crt_rand() % 3 ? crt_rand() % 100 : random_coord(200);
            // 3000 is 187 x 16 + 8, so cases 0 to 7 run 188 times per frame size and the others
            // 187 times.
            switch (i % 16) {
            case 0: gfx_line(f.px(), x0, y0, x1, y1, colour); break;
            case 1: gfx_line_dotted(f.px(), x0, y0, x1, y1, step, colour); break;
            case 2: gfx_line_mix(f.px(), x0, y0, x1, y1, colour, op); break;
            case 3: gfx_line_aa(f.px(), x0, y0, x1, y1, colour, op, op & 1); break;
            case 4: gfx_line_aa_dotted(f.px(), x0, y0, x1, y1, step, colour, op, op & 1); break;
            case 5: gfx_line_aa_fn(f.px(), x0, y0, x1, y1, fn_white, 0, 0, op & 1); break;
            case 6: gfx_line_out_mix_step2(x0, y0, x1, y1, colour, op); break;
            case 7: gfx_circle_aa(f.px(), x0, y0, r, colour, op); break;
            // The remainder keeps the sign of r, so radii here stay within -4999 to 4999, while
            // case 7 takes r unreduced.
            case 8: gfx_disc(f.px(), x0, y0, r % 5000, colour, op); break;
            case 9: gfx_circle_solid(f.px(), x0, y0, r % 5000, colour); break;
            case 10: gfx_disc_blend_frame(f.px(), x0, y0, r % 5000, other.px(), op); break;
            case 11: gfx_rect(f.px(), x0, y0, x1, y1, colour); break;
            case 12: gfx_rect_aa(f.px(), x0, y0, x1, y1, colour, op); break;
            case 13:
                // The second call swaps the corners, so both corner orders are tried with the same
                // numbers.
                gfx_fill_rect(f.px(), x0, y0, x1, y1, colour);
                gfx_xor_rect(f.px(), x1, y1, x0, y0, colour);
                break;
            case 14: gfx_blit_add(f.px(), x0, y0, x1 % 100, y1 % 100, &pic, step * 7, op - 128); break;
            case 15: gfx_blit8_grey_mix(f.px(), x0, y0, x1 % 100, y1 % 100, &pic8, op - 128, step * 9, op); break;
            }
            // Checked after each shape, so that the message names the one that wrote outside.
            ASSERT_TRUE(f.guards_intact()) << "shape " << i % 16 << " at " << x0 << "," << y0 << " " << x1 << "," << y1;
        }
    }
}

}  // namespace
