/*
 * Checks the fader types "map", "mapalfa" and "mapalfarot", which decide pixel by pixel between
 * inputs A and B from an 8-bit map picture. The fixture installs two small maps and random frames;
 * a test sets the fader state, calls blend() and compares the frame with an expectation worked out
 * separately by hard() or soft(). The tests also read map_select, where each blend slot has a row
 * with one entry per map value. FaderMapThird swaps the loaded map for the brightness of the third
 * layer and counts how often that layer is rendered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "fader_fixture.h"
#include "gfx/pix_ops.h"
#include "mixer/faders/fader_blend.h"
#include "mixer/faders/fader_view.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"

namespace {

// Maps 0 and 1 are the test's own 16 x 16 pictures (map 0: value i at pixel
// i, every value once), A and B random.
struct FaderMapTypes : FaderTest {
    picture saved_maps[2];
    std::vector<uint8_t> map_px[2];
    // The untouched copy of input A. Blends write their result into a, so a test that blends again
    // first assigns a0 back; otherwise the second blend would start from the first one's result.
    frame_buf a0;

    void SetUp() override
    {
        FaderTest::SetUp();
        resize(16, 16);
        maps(2);
        // Only the map member of each entry is replaced, and its pixels point into map_px. The
        // fixture owns that memory, so the entries must get their old pictures back before the
        // base TearDown runs and map_px goes away.
        for (int i = 0; i < 2; i++) {
            saved_maps[i] = fader_maps[i].map;
            map_px[i].assign(256, 0);
            fader_maps[i].map = picture{};
            fader_maps[i].map.kind = PIC_8BIT;
            fader_maps[i].map.width = 16;
            fader_maps[i].map.height = 16;
            fader_maps[i].map.pixels = map_px[i].data();
        }
        for (int v = 0; v < 256; v++)
            map_px[0][v] = (uint8_t)v;
        crt_srand(21);
        a = a0 = random_frame();
        b = random_frame();
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; i++)
            fader_maps[i].map = saved_maps[i];
        FaderTest::TearDown();
    }
    // After a blend: pixel i holds B where chosen(i), else A's first value.
    template <class F>
    ::testing::AssertionResult hard(F chosen)
    {
        // A pixel must match one of the two inputs as a whole 32-bit value, so a partly mixed
        // pixel fails even when it lies on the right side of the selection.
        for (int i = 0; i < pixels(); i++) {
            const uint32_t want = chosen(i) ? b[i] : a0[i];
            if (a[i] != want)
                return ::testing::AssertionFailure() << "pixel " << i << " holds " << std::hex << a[i];
        }
        return ::testing::AssertionSuccess();
    }
    // After a blend: every byte of pixel i moved toward B by weight(i) / 256.
    template <class F>
    ::testing::AssertionResult soft(F weight)
    {
        for (int i = 0; i < pixels(); i++)
            for (int c = 0; c < 4; c++) {
                const int x = byte(a0[i], c), y = byte(b[i], c);
                // The step rounds toward minus infinity, not toward zero. From x = 10 to y = 5 at
                // weight 128 it is floor(-2.5) = -3, giving 7, where integer division would give
                // 8. Weight 255 stops short of B: 0 toward 255 gives 254.
                const int want = x + (int)std::floor((double)(y - x) * weight(i) / 256);
                if (byte(a[i], c) != want)
                    return ::testing::AssertionFailure()
                           << "pixel " << i << " byte " << c << ": " << byte(a[i], c) << ", not " << want;
            }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(FaderMapTypes, MapCopiesBWhereTheRotatedValueIsSelected)
{
    // The expected sets all follow from ((v - r) & 0xFF) >= 255 - p. For r = 100 and p = 128 the
    // limit is 127, so the selection starts at value 227 and wraps past 255 to end at 99.
    struct {
        int r, p;
        bool (*chosen)(int v);
    } cases[] = {
        {0, 128, [](int v) { return v >= 127; }},
        {100, 128, [](int v) { return v >= 227 || v <= 99; }},
        {0, 254, [](int v) { return v != 0; }},
        {0, 1, [](int v) { return v >= 254; }},
        {200, 64, [](int v) { return ((v - 200) & 0xFF) >= 191; }},
    };
    for (auto& c : cases) {
        a = a0;
        mixer_state.fader.rotate_pos = c.r;
        blend("map", c.p);
        EXPECT_EQ(calls, "ab");
        EXPECT_TRUE(hard(c.chosen)) << "r " << c.r << " p " << c.p;
        for (int v = 0; v < 256; v++)
            ASSERT_EQ(map_select[1][v], c.chosen(v)) << v;
    }
}

TEST_F(FaderMapTypes, RowsPerBlendSlotAndMapNumbersClamped)
{
    // Position 254 puts the limit at 1, so value 0 alone stays unselected. The following blend
    // uses slot 1, which lets the test see that slot 2's row survives.
    blend("map", 254, 2);
    EXPECT_EQ(map_select[2][0], 0);
    EXPECT_EQ(map_select[2][1], 1);
    blend("map", 0, 1);
    EXPECT_EQ(calls, "a");
    EXPECT_EQ(map_select[2][1], 1) << "slot 2's row kept";
    EXPECT_EQ(map_select[1][255], 1) << "position 0 selects the value just below the rotation";
    EXPECT_EQ(map_select[1][1], 0);
    // Map numbers beyond the list take the last map (all 0: nothing at 128).
    for (int n : {1, 7, 1000}) {
        a = a0;
        mixer_state.fader_map = n;
        blend("map", 128);
        EXPECT_EQ(a, a0) << n;
    }
    mixer_state.fader_map = -4;
    // Map 0 holds value i at pixel i, so the selected pixels start at 127. Getting this pattern
    // rather than an unchanged frame proves the negative number led to map 0.
    blend("map", 128);
    EXPECT_TRUE(hard([](int i) { return i >= 127; })) << "map 0";
}

// The outline: interior pixels with a selected neighbour take the colour,
// then selected pixels take B; the border rows and the two ends of the
// interior range are never outlined.
TEST_F(FaderMapTypes, MapOutlineMarksNeighboursOfSelectedValues)
{
    mixer_state.fader.outline = 1;
    mixer_state.outline_rgb[0][0] = 0x12;
    mixer_state.outline_rgb[0][1] = 0x34;
    mixer_state.outline_rgb[0][2] = 0x56;
    const uint32_t colour = 0x123456;
    crt_srand(22);
    for (int round = 0; round < 4; round++) {
        for (auto& v : map_px[0])
            v = (uint8_t)(crt_rand() % 256);
        if (round == 3) {
            // Selected values along the whole border: only the range's ends
            // and the border rows stay free of the colour.
            for (auto& v : map_px[0])
                v = 0;
            for (int i = 0; i < 16; i++)
                map_px[0][i] = map_px[0][240 + i] = map_px[0][16 * i] = map_px[0][16 * i + 15] = 255;
        }
        // The positions 100, 120, 140 and 160 lower the selection limit from 155 to 95, so later
        // rounds select more of the random values. In round 3 the limit 95 separates the values 0
        // and 255.
        const int p = 100 + 20 * round;
        a = a0;
        blend("map", p);
        const uint8_t* m = map_px[0].data();
        auto sel = [p](int v) { return v >= 255 - p; };
        for (int i = 0; i < 256; i++) {
            // The range is linear, from pixel 17 (row 1, column 1) to 238 (row 14, column 14). The
            // first and last columns of the rows between belong to it, so the left neighbour of
            // pixel 32 is pixel 31, the end of the row above.
            const bool interior = i >= 17 && i <= 15 * 16 - 2;
            const bool touching = interior && (sel(m[i - 1]) || sel(m[i + 1]) || sel(m[i - 16]) || sel(m[i + 16]));
            // Selection is tested before the outline: a selected pixel shows B even if its
            // neighbours are selected too.
            const uint32_t want = sel(m[i]) ? b[i] : touching ? colour : a0[i];
            ASSERT_EQ(a[i], want) << "round " << round << " pixel " << i;
        }
        if (round == 3) {
            EXPECT_EQ(a[17], colour) << "first interior pixel touches the border";
            EXPECT_EQ(a[16], b[16]);
            EXPECT_EQ(a[15 * 16 - 2], colour);
        }
    }
}

TEST_F(FaderMapTypes, MapalfaWeights)
{
    // The expected weights add an offset to the rotated value and clamp to 0..255. The offset is
    // 2p - 255 below position 128 and 2p - 256 from there on: -253 at 1, -127 at 64, 0 at 128 and
    // 128 at 192.
    blend("mapalfa", 128);
    EXPECT_EQ(calls, "ab");
    EXPECT_TRUE(soft([](int i) { return i; })) << "at 128 the weight is the map value";
    EXPECT_EQ(map_select[1][255], 255);
    a = a0;
    blend("mapalfa", 1);
    EXPECT_TRUE(soft([](int i) { return i >= 254 ? i - 253 : 0; })) << "at 1 only 254 and 255 move";
    a = a0;
    mixer_state.fader.rotate_pos = 10;
    blend("mapalfa", 192);
    EXPECT_TRUE(soft([](int i) { return std::min(255, ((i - 10) & 0xFF) + 128); }));
    a = a0;
    blend("mapalfa", 64);
    EXPECT_TRUE(soft([](int i) { return std::max(0, ((i - 10) & 0xFF) - 127); }));
    // The row is shaped at the ends too, which fetch one input.
    blend("mapalfa", 0);
    EXPECT_EQ(calls, "a");
    for (int v = 0; v < 256; v++)
        ASSERT_EQ(map_select[1][v], 0) << v;
    // The offset is 254 here, so the value equal to the rotation, 10, gets weight 254 and the
    // other values reach 255.
    blend("mapalfa", 255);
    EXPECT_EQ(calls, "b");
    for (int v = 0; v < 256; v++)
        ASSERT_EQ(map_select[1][v], std::min(255, ((v - 10) & 0xFF) + 254)) << v;
}

TEST_F(FaderMapTypes, MapalfarotMirrorsTheBand)
{
    blend("mapalfarot", 128);
    EXPECT_EQ(map_select[1][128], 254);
    EXPECT_EQ(map_select[1][127], 254);
    EXPECT_EQ(map_select[1][0], 0);
    EXPECT_EQ(map_select[1][255], 0);
    // The weight rises by 2 per value up to 254 at 127, holds at 128 and falls back to 0 at 255,
    // so both ends of the value range come last.
    EXPECT_TRUE(soft([](int i) { return 2 * (i < 128 ? i : 255 - i); }));
    a = a0;
    mixer_state.fader.rotate_pos = 64;
    blend("mapalfarot", 200, 2);
    EXPECT_TRUE(soft([](int i) {
        const int d = (i - 64) & 0xFF;
        // The offset 144 is 2 * 200 - 256, added after the mirroring, so values halfway up the
        // band are already clamped to 255.
        return std::min(255, 2 * (d < 128 ? d : 255 - d) + 144);
    }));
}

// A module that paints layer 2 in a pattern of its own, counting its renders.
int renders;
void painter_proc(uint8_t cmd, module_ctx* ctx)
{
    if (cmd != MOD_CMD_RENDER)
        return;
    renders++;
    uint32_t* f = *ctx->target;
    // Pixel 1 becomes grey 7 and pixel 3 grey 21, values the tests look up to tell a painted layer
    // from the ramps of SetUp.
    for (int i = 0; i < frame_width * frame_height; i++)
        f[i] = (uint32_t)(i * 7 % 256) * 0x010101u;
}

void no_effects(uint8_t, module_ctx*) {}

// With "fader_map_3rd" the first fader takes its map from the third layer's
// brightness; the served second and third faders keep their loaded maps.
struct FaderMapThird : FaderMapTypes {
    module_desc rows[2]{};
    mod_slot saved_slots[MOD_SLOTS];
    module_desc* saved_table;
    mod_proc saved_pfx;
    uint8_t saved_cores;
    std::vector<uint8_t> luma;

    void SetUp() override
    {
        FaderMapTypes::SetUp();
        memcpy(saved_slots, mod_slots, sizeof mod_slots);
        saved_table = mod_table;
        saved_pfx = mod_pfx_proc;
        saved_cores = render_cores;
        rows[0] = {painter_proc, "painter", "painter", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0};
        mod_table = rows;
        mod_pfx_proc = no_effects;
        for (mod_slot& s : mod_slots)
            s.module = MOD_NONE;
        // Module 0 is the painter row, and the other slots are empty, so a change in renders can
        // come only from the third layer.
        mod_slots[2].module = 0;
        mod_slots[2].speed = 100;
        renders = 0;
        mixer_state.fader_map_3rd = 1;
        mixer_state.fader2_map = 1;
        cur_frame = a.data();
        // The second set's layer 2: a ramp; the first set's: a ramp down.
        for (int i = 0; i < pixels(); i++) {
            // The ramps run in opposite directions so that the two frames of the same layer
            // differ.
            layers[LAYER_FRAME_SECOND + 2][i] = grey4(i);
            layers[2][i] = grey4(255 - i);
        }
        luma.resize((size_t)pixels());
    }
    void TearDown() override
    {
        memcpy(mod_slots, saved_slots, sizeof mod_slots);
        mod_table = saved_table;
        mod_pfx_proc = saved_pfx;
        render_cores = saved_cores;
        FaderMapTypes::TearDown();
    }
    // The luminance of a frame, as the map types see it.
    const uint8_t* luma_of(const uint32_t* f)
    {
        // The calls share one buffer: a pointer from an earlier call shows the newest frame's
        // values. Call again after a render, since the buffer doesn't follow changes to the frame.
        pix_luma8(luma.data(), f);
        return luma.data();
    }
};

TEST_F(FaderMapThird, MapTakesTheSecondSetFrameUnrendered)
{
    const uint8_t* m = luma_of(layers[LAYER_FRAME_SECOND + 2].data());
    blend("map", 128);
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(hard([m](int i) { return m[i] >= 127; }));
    // The map has one byte per pixel, so 16 x 16 pixels make the 256 bytes compared.
    EXPECT_EQ(memcmp(fx_frames[0], m, 256), 0) << "the map stands in channel 0's scratch frame";

    // Served as the second fader: its own map 1 (all 0: nothing at 128).
    fader_view saved;
    a = a0;
    // Entering the view puts the second fader's settings where blend() reads them, and leaving
    // must follow to bring the first fader's back, including the fader_map_3rd checked below.
    fader_view_enter(2, &saved);
    blend("map", 128);
    fader_view_leave(&saved);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(mixer_state.fader_map_3rd, 1);
}

TEST_F(FaderMapThird, MapalfaRendersTheThirdLayerIntoItsFrame)
{
    render_cores = 3;
    uint32_t* const mix = cur_frame;
    uint32_t* const layer2 = layer_frames[2];
    blend("mapalfa", 128);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(mixer_state.layer_rendered[2], 1);
    // The render goes through shared frame pointers, so both must point where they did before the
    // blend.
    EXPECT_EQ(cur_frame, mix);
    EXPECT_EQ(layer_frames[2], layer2);
    EXPECT_EQ(layer2[3], 21 * 0x010101u) << "painted";
    // Taken after the blend, because the weights come from the freshly painted layer and not from
    // the ramp it held before.
    const uint8_t* m = luma_of(layer2);
    EXPECT_TRUE(soft([m](int i) { return m[i]; }));
    blend("mapalfa", 0);
    EXPECT_EQ(renders, 1) << "not at the ends";
}

TEST_F(FaderMapThird, MapalfarotRendersOnlyWithoutWorkers)
{
    render_cores = 3;
    const uint8_t* m = luma_of(layers[2].data());
    blend("mapalfarot", 128);
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(soft([m](int i) { return 2 * (m[i] < 128 ? m[i] : 255 - m[i]); })) << "the workers' frame";
    render_cores = 0;
    a = a0;
    blend("mapalfarot", 128);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(mixer_state.layer_rendered[2], 1);
    EXPECT_EQ(layers[2][1], 7 * 0x010101u) << "painted";
    // The render has painted over the ramp, so the luminance read at the start no longer describes
    // the map.
    m = luma_of(layers[2].data());
    EXPECT_TRUE(soft([m](int i) { return 2 * (m[i] < 128 ? m[i] : 255 - m[i]); }));
}

TEST_F(FaderMapThird, ScratchFrameAsAnInputBlendsNothing)
{
    // The third layer's map is built in this scratch frame. With input B in the same memory the
    // map would overwrite it, so the expected result is A unchanged.
    fx_frames[0] = b.data();
    blend("mapalfa", 128);
    EXPECT_EQ(a, a0);
}

TEST_F(FaderMapTypes, SelectEmptiesTheParameter)
{
    for (const char* type : {"map", "mapalfa", "mapalfarot"}) {
        fader_ctx ctx{};
        // The parameter starts non-empty so that an empty string afterwards can only come from the
        // select command.
        strcpy(ctx.param, "x");
        fader_types[fader_type_find(type)].proc(FADER_CMD_SELECT, &ctx);
        EXPECT_STREQ(ctx.param, "") << type;
    }
}

}   // namespace
