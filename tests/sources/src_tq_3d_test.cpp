// The tq-3d source's entry: defaults, the kept background, textures at
// start-up, the release of the layer reads and the frame.
#include <gtest/gtest.h>

#include <cstring>

#include "app/mem.h"
#include "gfx/imgcache.h"
#include "mixer/mixer.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/sources/source_harness.h"

namespace {

// Checks what the tq-3d entry does around the model drawing: the defaults a placed slot gets, the
// clearing of that slot's kept frame, the gathering of textures at start-up and the release of a
// slot. In these tests start comes before place and render, and each start collects the textures
// afresh. The texture tables and tq3d_block are shared by the slots, so TearDown empties them
// after each test.
struct TqEntryTest : SourceTest {
    void TearDown() override
    {
        tq3d_tables_clear();
        tq3d_block = {};
        SourceTest::TearDown();
    }
};

TEST_F(TqEntryTest, ANewInstanceDrawsModelOneAsAWhiteWireframe)
{
    start(src_tq_3d_proc, "tq-3d");
    place(src_tq_3d_proc, 0);
    const tq3d_state* st = state<tq3d_state>(0);
    EXPECT_EQ(st->model_on, 1);
    EXPECT_EQ(st->model2_on, 0);
    EXPECT_EQ(st->clear_bg, 1);
    EXPECT_EQ(st->keep_bg, 0);
    EXPECT_EQ(st->levels, 255);
    // The colours are read as one run of TQ3D_COLOUR_BYTES bytes from col1_r, so those fields have
    // to stay together in the struct.
    const uint8_t* c = &st->col1_r;
    for (int32_t i = 0; i < TQ3D_COLOUR_BYTES; i++)
        EXPECT_EQ(c[i], 255) << i;
    EXPECT_EQ(st->scale, 2048);
    EXPECT_EQ(st->scale2, 2048);
    EXPECT_EQ(st->hor_e2, 1000);
    EXPECT_EQ(st->pos_zs2, 1);
    EXPECT_EQ(st->rot_ys, 1);
    EXPECT_EQ(st->model2_dots_alfa, 16);
    EXPECT_EQ(st->distort2_component, 7);
    EXPECT_EQ(st->obj2_morph_speed, 2000);
    EXPECT_EQ(st->master_morph_start, -1);
    EXPECT_EQ(st->master_obj2_on, 1);
    EXPECT_EQ(st->fft_floor, 64);
    EXPECT_EQ(st->scale_time, 0);
    EXPECT_EQ(st->rot_xadd, 0);
}

TEST_F(TqEntryTest, ANewInstanceClearsItsSlotsKeptFrameOnly)
{
    start(src_tq_3d_proc, "tq-3d");
    // All four are marked, so that clearing the wrong slot, or every slot, shows.
    for (int32_t s = 0; s < 4; s++)
        fill(keep_frames[s], 0x00123456);
    place(src_tq_3d_proc, 2);
    for (int32_t s = 0; s < 4; s++)
        EXPECT_EQ(keep_frames[s][width() * height() - 1], s == 2 ? 0u : 0x00123456u) << s;
    EXPECT_EQ(fx_frames[2][0], 0u);
}

TEST_F(TqEntryTest, TheFrameIsDrawnForLayerSlotsOnly)
{
    start(src_tq_3d_proc, "tq-3d");
    place(src_tq_3d_proc, 1);
    // White beforehand, so the zeros compared below were written by the render.
    fill(frame(1), 0xFFFFFFFF);
    render(src_tq_3d_proc, 1);
    EXPECT_EQ(hash(frame(1)), hash(std::vector<uint32_t>((size_t)width() * height(), 0).data()));
}

TEST_F(TqEntryTest, TexturesAreTheFirst256CachePicturesOf32Bits)
{
    cache_pic32("a", 4, 4, [](int32_t, int32_t) { return 1u; });
    picture* grey = make_pic8(4, 4, [](int32_t, int32_t) { return 1u; });
    ASSERT_EQ(gfx_imgcache_add(grey, "grey", "test"), 1);
    picture* b = cache_pic32("b", 4, 4, [](int32_t, int32_t) { return 2u; });
    start(src_tq_3d_proc, "tq-3d");
    ASSERT_EQ(tq3d_texture_count, 2);
    EXPECT_EQ(tq3d_textures[1], b);

    // With a, grey and b already in the cache, 253 of these fall within the first 256. The grey
    // one takes a place but yields no texture: 2 + 253 = 255.
    for (int32_t i = 0; i < 300; i++)
        cache_pic32("p" + std::to_string(i), 1, 1, [](int32_t, int32_t) { return 3u; });
    start(src_tq_3d_proc, "tq-3d");
    EXPECT_EQ(tq3d_texture_count, TQ3D_TEXTURES - 1);  // the grey picture is among the first 256
}

TEST_F(TqEntryTest, LeavingTheSlotClearsItsLayerReads)
{
    start(src_tq_3d_proc, "tq-3d");
    place(src_tq_3d_proc, 1);
    // Every flag is set, so the release has to clear row 1 and leave the other rows at 1.
    memset(mixer_state.layer_reads, 1, sizeof mixer_state.layer_reads);
    call(src_tq_3d_proc, MOD_CMD_RELEASE, 1);
    for (int32_t s = 0; s < 4; s++)
        for (int32_t k = 0; k < 4; k++)
            EXPECT_EQ(mixer_state.layer_reads[s][k], s == 1 ? 0 : 1) << s << " " << k;
    memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
}

}  // namespace
