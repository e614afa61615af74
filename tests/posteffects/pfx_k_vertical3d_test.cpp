// The vertical 3D kernels: level 0, solid columns of uniform frames and of
// one white pixel, the wires' rows and the streaks' bottom row.
#include <gtest/gtest.h>

#include "gfx/coltab.h"
#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_vertical3d.h"
#include "posteffects/kernels/pfx_kernels.h"

namespace {

// Runs five relief kernels through their common signature (frame pointer by address, channel,
// level) and checks them against pixel values worked out by hand. At a nonzero level a kernel
// leaves its result in the channel's scratch frame and exchanges that frame with the caller's, so
// results are read through the changed pointer. The scratch entries therefore have to be pointed
// back at the fixture's frames before another call. The last test rebuilds the lift table itself
// and compares the inner loops of every set with the kernels' results.
typedef void (*v3d_kernel)(uint32_t**, int32_t, uint8_t);

// The index is the type number used below: types 1 and 3 look up a lift for each byte, the others
// one lift per pixel in a 768-entry ramp.
const v3d_kernel kernels[] = {pfx_k_vertical3d_line_luma, pfx_k_vertical3d_line_rgb, pfx_k_vertical3d_wire_luma,
                              pfx_k_vertical3d_wire_rgb, pfx_k_vertical3d_alfa_luma};

struct Vertical3d : KernelTest {
    void SetUp() override
    {
        KernelTest::SetUp();
        if (!coltab) {
            ASSERT_EQ(coltab_build(nullptr, 0), 0);
        }
    }
    // The kernel of type t at a level on src (channel 1); its result.
    kframe relief(int t, const kframe& src, int level)
    {
        // An earlier call left the channel's entry on a local frame that is now freed. Only the
        // pointers are reset; the scratch contents stay as they are.
        reset_scratch();
        kframe f = src;
        uint32_t* frame = f.data();
        kernels[t](&frame, 1, (uint8_t)level);
        EXPECT_EQ(frame, scratch[1].data()) << "type " << t << " exchanged";
        return kframe(frame, frame + pixels());
    }
};

TEST_F(Vertical3d, LevelZeroChangesNothing)
{
    const kframe src = random();
    for (int t = 0; t < 5; t++) {
        kframe f = src;
        uint32_t* frame = f.data();
        kernels[t](&frame, 1, 0);
        EXPECT_EQ(frame, f.data()) << t;
        EXPECT_EQ(f, src) << t;
    }
}

TEST_F(Vertical3d, UniformFramesStayUniformUnderSolidColumns)
{
    size(37, 300);
    for (uint32_t v : {0xFFFFFFFFu, 0x80402010u, 0u})
        for (int level : {1, 100, 255})
            EXPECT_EQ(relief(0, uniform(v), level), kframe(pixels(), v)) << std::hex << v << " " << level;
}

TEST_F(Vertical3d, OneWhitePixelMakesItsColumnWhiteUpward)
{
    size(9, 300);
    kframe src = uniform(0xFF000000u);
    at(src, 4, 280) = 0xFFFFFFFFu;
    at(src, 6, 100) = 0xFFFFFFFFu;
    const kframe out = relief(0, src, 255);
    for (int y = 0; y < 300; y++) {
        // White at level 255 lifts by 255: the pixel in row 280 fills rows 25 to 280, while the
        // one in row 100 is cut off at row 0.
        EXPECT_EQ(at(out.data(), 4, y), y >= 25 && y <= 280 ? 0xFFFFFFFFu : 0xFF000000u) << y;
        EXPECT_EQ(at(out.data(), 6, y), y <= 100 ? 0xFFFFFFFFu : 0xFF000000u) << y;
        EXPECT_EQ(at(out.data(), 3, y), 0xFF000000u) << y;
    }
}

TEST_F(Vertical3d, WireRowsOfAWhiteFrame)
{
    size(11, 301);
    const kframe out = relief(2, uniform(0xFFFFFFFFu), 255);
    // A white plot lands 255 + 1 = 256 rows up, so source rows 300, 296 and so on to 256 give rows
    // 44, 40 and so on to 0.
    for (int y = 0; y < 301; y++)
        for (int x = 0; x < 11; x++)
            ASSERT_EQ(at(out.data(), x, y), y % 4 == 0 && y <= 300 - 256 ? 0xFFFFFFFFu : 0u) << x << "," << y;
}

TEST_F(Vertical3d, WireRgbPlotsEachByteByItself)
{
    size(5, 300);
    const kframe out = relief(3, uniform(0x7F8000FFu), 255);
    for (int y = 0; y < 300; y++) {
        const uint32_t p = at(out.data(), 2, y);
        EXPECT_EQ(byte(p, 0), y % 4 == 0 && y <= 296 - 256 ? 255 : 0) << y;
        // Byte 2 is 128 and lands 129 rows up: source row 296 goes to row 167, and 167 % 4 is 3.
        EXPECT_EQ(byte(p, 2), y % 4 == 3 && y <= 296 - 129 ? 128 : 0) << y;
        EXPECT_EQ(byte(p, 1), 0) << y;
        EXPECT_EQ(byte(p, 3), 0) << y;
    }
}

TEST_F(Vertical3d, LineRgbKeepsTheScratchAlpha)
{
    size(6, 40);
    // Has to follow size(), which refills the scratch frames.
    for (auto& f : scratch)
        f.assign(f.size(), 0xAB000000u);
    const kframe out = relief(1, uniform(0x11223344u), 200);
    EXPECT_EQ(out, kframe(pixels(), 0xAB223344u));
}

TEST_F(Vertical3d, StreaksBottomRow)
{
    size(13, 50);
    const kframe src = random();
    const kframe out = relief(4, src, 255);
    for (int x = 0; x < 13; x++) {
        const uint32_t p = at(out.data(), x, 49), s = at(src.data(), x, 49);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(byte(p, k), (uint8_t)(coltab[127 * 256 + byte(s, k)] + coltab[0])) << x << " " << k;
        EXPECT_EQ(byte(p, 3), 0);
    }
}

// Tall frames, where lifts stay inside the frame: every set gives the
// reference's column walks.
TEST_F(Vertical3d, FastLoopsOnTallFrames)
{
    const pfx_kernels* sets[3];
    const int count = pfx_kernel_sets(sets);
    size(70, 300);
    for (int kind = 0; kind < 2; kind++) {
        const kframe src = kind ? smooth() : random();
        for (int t = 0; t < 5; t++)
            for (int level : {90, 255}) {
                reset_scratch();
                // The size is unchanged, so the storage and the pointer in fx_frames stay valid.
                // The fill must match that of got, because the rgb lines keep the destination's
                // fourth byte.
                scratch[1].assign(scratch[1].size(), 0xA5A5A5A5u);
                kframe f = src;
                uint32_t* frame = f.data();
                kernels[t](&frame, 1, (uint8_t)level);
                const kframe want(frame, frame + pixels());
                uint8_t lift[768];
                // Types 1 and 3 need the first 256 entries; later ones may wrap in the cast. At
                // level 90, luma index 600 gives 200 * 90 / 255 = 70.
                for (int i = 0; i < 768; i++)
                    lift[i] = (uint8_t)((t == 1 || t == 3 ? i : i / 3) * level / 255);
                for (int k = 0; k < count; k++) {
                    kframe got = uniform(0xA5A5A5A5u);
                    const pfx_kernels* s = sets[k];
                    const int w = frame_width, h = frame_height;
                    switch (t) {
                    case 0: s->v3d_line_luma(got.data(), src.data(), lift, w, h); break;
                    case 1: s->v3d_line_rgb(got.data(), src.data(), lift, w, h); break;
                    case 2: s->v3d_wire_luma(got.data(), src.data(), lift, w, h); break;
                    case 3: s->v3d_wire_rgb(got.data(), src.data(), lift, w, h); break;
                    default: s->v3d_alfa_luma(got.data(), src.data(), lift, coltab, w, h); break;
                    }
                    // want was copied without the spare row, so it is dropped here before
                    // comparing.
                    got.resize(pixels());
                    ASSERT_EQ(got, want) << s->name << " type " << t << " level " << level << " kind " << kind;
                }
            }
    }
}

}  // namespace
