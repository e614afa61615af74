// Golden pixel sums of the flip, mirror, zoom, shift, lens and twirl,
// offset, 3D sphere and vertical 3D effects at 640 x 480 and 1920 x 1080,
// from one drawn frame. A sum weighs every pixel by its place, so moved
// pixels change it. After a deliberate change, run with
// ZELVANE_GOLDEN_WRITE=1 to print the new table.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "pfx_fx_fixture.h"

namespace {

// One effect call with its settings and the sums expected at two frame sizes. The setup gets the
// frame size so that positions can scale with it, and it may set globals as well as the record, as
// the lens and twirl rows do.
struct golden_case {
    const char* name;
    void (*fx)(module_ctx*);
    std::function<void(pfx_record&, int32_t w, int32_t h)> setup;
    uint64_t sum_640, sum_1920;
};

// The product is shifted before the exclusive or, and the cast keeps the low 8 bits. At (100, 50):
// 650 ^ (5000 >> 7 = 39) = 685, which is stored as 173.
uint8_t drawn_byte(int32_t x, int32_t y)
{
    return (uint8_t)((x * 5 + y * 3) ^ (x * y >> 7));
}

// The effects are called directly and not through their active tests, so a row may leave its
// switch unset: "zoom" sets only zoom_size, 80 at width 640 and 240 at 1920.
const golden_case cases[] = {
    {"flip", pfx_fx_flip, [](pfx_record& r, int, int) { r.flip_hor = r.flip_ver = 1; }, 0x575f58bb08e21968u,
     0x731959eb6a361084u},
    {"mirror", pfx_fx_mirror, [](pfx_record& r, int, int) { r.mirror_hor = r.mirror_ver = 1; }, 0xdf0e3027b1a81724u,
     0xf4aaacfe54315326u},
    {"mirror_smooth", pfx_fx_mirror_smooth,
     [](pfx_record& r, int, int) { r.mirror_hor_cross = r.mirror_ver_cross = 1; }, 0x7a6a646fb9b95516u,
     0xe845d81e354a8373u},
    {"zoom2x step 5", pfx_fx_zoom2x,
     [](pfx_record& r, int w, int h) {
         r.zoom2x = r.zoom2x_dir = 1, r.zoom2x_mouse = 0, r.zoom2x_phase = 4;
         // A third of the way in: (213, 160) at 640 x 480 and (640, 360) at 1920 x 1080.
         r.zoom2x_pos_x = w / 3, r.zoom2x_pos_y = h / 3;
     },
     0x7f9f192992426424u, 0xa9644813d088c3aeu},
    {"zoom2x", pfx_fx_zoom2x,
     [](pfx_record& r, int w, int h) {
         // Same settings as the row above but for the phase, 8 in place of 4, so the two sums pin
         // two phases of one effect.
         r.zoom2x = r.zoom2x_dir = 1, r.zoom2x_mouse = 0, r.zoom2x_phase = 8;
         r.zoom2x_pos_x = w / 3, r.zoom2x_pos_y = h / 3;
     },
     0xfb1c83b106551a4eu, 0x3631bd6afbd426d6u},
    {"zoom", pfx_fx_zoom, [](pfx_record& r, int w, int) { r.zoom_size = w / 8; }, 0xdfbb4aacf8c615f9u,
     0x0591dec7fea27ffdu},
    {"shift", pfx_fx_shift, [](pfx_record& r, int w, int h) { r.pos_x = w / 5, r.pos_y = h / 7, r.pos_gen = 0; },
     0x6a40d1d8d1592c60u, 0xaa4c31d069263da8u},
    {"lens", pfx_fx_lens_twirl, [](pfx_record& r, int, int) { r.lens_twirl = 1, r.twirl = 0, pfx_lens_level = 200; },
     0x7bf919784290650fu, 0x8a71755e4d5059f8u},
    {"twirl", pfx_fx_lens_twirl, [](pfx_record& r, int, int) { r.lens_twirl = 1, r.twirl = 1, pfx_twirl_level = 30; },
     0x90f07390808f3925u, 0xfca6fab0cf30b66fu},
    {"offset 255", pfx_fx_offset, [](pfx_record& r, int, int) { r.offset = 1, r.offset_level = 255; },
     0x0ce3c2ec6d0dc805u, 0xd607bbdbc5cfef3bu},
    {"offset 128", pfx_fx_offset, [](pfx_record& r, int, int) { r.offset = 1, r.offset_level = 128; },
     0x9696ed60bf8abcbau, 0x7813af641ff4bd3au},
    {"3dsphere light", pfx_fx_3dsphere,
     [](pfx_record& r, int, int) { r._3dsphere = 1, r._3dsphere_size = 200, r._3dsphere_type = 0; },
     0xca592fc6ad219c12u, 0x3fccc97abe01af60u},
    {"3dsphere dark", pfx_fx_3dsphere,
     [](pfx_record& r, int, int) { r._3dsphere = 1, r._3dsphere_size = 90, r._3dsphere_type = 1; }, 0x4c2f10ca51c34aabu,
     0x47dd8e6c5222cc9au},
    {"line_luma", pfx_fx_vertical3d,
     [](pfx_record& r, int, int) { r.vertical3d = 1, r.vertical3d_size = 180, r.vertical3d_type = 0; },
     0x9c5c736e076bf5b7u, 0x7c2036843671b2ddu},
    {"line_rgb", pfx_fx_vertical3d,
     [](pfx_record& r, int, int) { r.vertical3d = 1, r.vertical3d_size = 180, r.vertical3d_type = 1; },
     0x92ed1ea7115fbcb9u, 0x104cad708d08cfe5u},
    {"wire_luma", pfx_fx_vertical3d,
     [](pfx_record& r, int, int) { r.vertical3d = 1, r.vertical3d_size = 180, r.vertical3d_type = 2; },
     0x64be98755da4b352u, 0x9d823ae2b44d8c6au},
    {"wire_rgb", pfx_fx_vertical3d,
     [](pfx_record& r, int, int) { r.vertical3d = 1, r.vertical3d_size = 180, r.vertical3d_type = 3; },
     0x84d322a97136341eu, 0xa16fd1fd9a1fe63eu},
    {"alfa_luma", pfx_fx_vertical3d,
     [](pfx_record& r, int, int) { r.vertical3d = 1, r.vertical3d_size = 40, r.vertical3d_type = 4; },
     0x17931b00d9ec8c33u, 0x57ba8cf7b9920c99u},
};

struct FxGolden : FxTest {
    // The lens and twirl levels are globals that outlive the record, so they are copied when the
    // fixture object is built and put back in TearDown, which GoogleTest also runs after a failed
    // check.
    int32_t lens0 = pfx_lens_level, twirl0 = pfx_twirl_level;
    void TearDown() override
    {
        pfx_lens_level = lens0;
        pfx_twirl_level = twirl0;
        FxTest::TearDown();
    }
    static pframe drawn()
    {
        // Reads frame_width and frame_height, so begin() has to set the size first. The four bytes
        // follow different formulas, the top one included, so swapped or lost channels alter the
        // sum.
        pframe f = uniform(0);
        for (int32_t y = 0; y < frame_height; y++)
            for (int32_t x = 0; x < frame_width; x++)
                f[(size_t)y * frame_width + x] = (uint32_t)drawn_byte(x, y) | (uint32_t)((x ^ y) * 3 & 255) << 8 |
                                                 (uint32_t)((x * x + y * y) >> 6 & 255) << 16 |
                                                 (uint32_t)((x + y) & 255) << 24;
        return f;
    }
    static uint64_t pixel_sum(const uint32_t* f)
    {
        uint64_t sum = 0;
        // The + 1 gives pixel 0 a weight of 1; without it that pixel would not count. Values 1 and
        // 2 in the first two pixels sum to 5308871525, swapped to 2654435764. The total wraps
        // modulo 2^64, which is defined for unsigned types. The weights rely on a 64-bit size_t.
        for (size_t i = 0; i < pixels(); i++)
            sum += (uint64_t)f[i] * (i * 2654435761u + 1);
        return sum;
    }
    void check(int32_t w, int32_t h, uint64_t golden_case::*want)
    {
        begin(w, h);
        add_pair(drawn_byte);
        const pframe in = drawn();
        const uint64_t in_sum = pixel_sum(in.data());
        // Only the variable's presence counts, so setting it to 0 also turns on printing. The sums
        // are then not compared, but the check that the frame changed still runs.
        const bool write = getenv("ZELVANE_GOLDEN_WRITE") != nullptr;
        for (const golden_case& g : cases) {
            // Pixels a kernel does not reach keep the scratch frame's content.
            for (auto& f : scratch)
                memset(f.data(), 0, f.size() * sizeof f[0]);
            // Starts again from the defaults, so the settings of one row can't reach the next and
            // rows can be reordered or added freely.
            records[0] = defaults(0);
            g.setup(records[0], w, h);
            env.x = w / 3;
            env.y = h / 2;
            set(in);
            run(g.fx);
            // Read through the global frame after the run, because an effect may leave its result
            // in another buffer and repoint it.
            const uint64_t sum = pixel_sum(frame);
            // Without this, an effect that does nothing would pass once its unchanged sum had been
            // written into the table.
            EXPECT_NE(sum, in_sum) << g.name << " changes the frame";
            if (write)
                printf("%s at %d x %d: 0x%016" PRIx64 "\n", g.name, w, h, sum);
            else
                EXPECT_EQ(sum, g.*want) << g.name << " at " << w << " x " << h;
        }
    }
};

TEST_F(FxGolden, At640x480)
{
    check(640, 480, &golden_case::sum_640);
}

TEST_F(FxGolden, At1920x1080)
{
    check(1920, 1080, &golden_case::sum_1920);
}

}  // namespace
