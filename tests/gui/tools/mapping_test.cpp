// The mapping tool through its entry: defaults and their projection, depth
// 0, the tick, the pictures it collects, textures outside the list, and the
// panel's links.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "gui/kit/core/gui_window.h"
#include "gui/tools/tool_mapping.h"

namespace {

// Runs the mapping tool through its command entry on a 64 x 48 frame and checks what it leaves in
// the state and in the pixels. SetUp swaps in the frame size, empties the picture list and resets
// the global state block, then copies that block into st. Render and tick tests edit and pass st,
// while the link tests work on the global block directly. TearDown empties the list again, since
// it may point into the fixture, and restores the frame size.
struct Mapping : ::testing::Test {
    static constexpr int32_t W = 64, H = 48;
    int32_t saved_w = 0, saved_h = 0;
    std::vector<uint32_t> frame, texels;
    picture texture{};
    uint32_t* target = nullptr;
    mapping_state st{};

    void SetUp() override
    {
        saved_w = frame_width, saved_h = frame_height;
        frame_width = W, frame_height = H;
        // The frame has one row more than H and starts non-zero, so pixels that a render fails to
        // clear are counted by lit().
        frame.assign((size_t)W * (H + 1), 0xDEADBEEF);
        target = frame.data();
        texels.assign(16 * 16, 0xFF00FF00);
        texture = picture{PIC_32BIT, 16, 16, texels.data(), nullptr, nullptr, 0};
        mapping_picture_count = 0;
        call(MOD_CMD_RESET, &mapping_block);
        st = mapping_block;
    }
    void TearDown() override
    {
        mapping_picture_count = 0;
        frame_width = saved_w, frame_height = saved_h;
    }
    void call(uint8_t cmd, mapping_state* instance)
    {
        module_ctx ctx{};
        ctx.slot = 4;
        ctx.instance = instance;
        ctx.target = &target;
        tool_mapping_proc(cmd, &ctx);
        // A failed ASSERT here leaves only this helper; the test body goes on.
        ASSERT_EQ(ctx.state_block, &mapping_block);
        ASSERT_EQ(ctx.state_size, (int32_t)sizeof(mapping_state));
    }
    int32_t lit() const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < W * H; i++)
            n += frame[i] != 0;
        return n;
    }
};

TEST_F(Mapping, DefaultsProjectAroundTheMiddle)
{
    EXPECT_EQ(st.count, 1);
    EXPECT_EQ(st.active, 1);
    mapping_pictures[0] = &texture;
    mapping_picture_count = 1;
    call(MOD_CMD_RENDER, &st);
    // A corner at 50 and depth 1 projects to 50 x 256 = 12800 from the middle, so the x values are
    // -12768, 12832 and 32.
    const int32_t expect[3][2] = {{W / 2 - 12800, H / 2}, {W / 2 + 12800, H / 2}, {W / 2, H / 2 + 12800}};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(st.records[0].v[k].sx, expect[k][0]) << k;
        EXPECT_EQ(st.records[0].v[k].sy, expect[k][1]) << k;
        EXPECT_EQ(st.records[0].v[k].cx, (float)expect[k][0]) << k;
        EXPECT_EQ(st.records[0].v[k].cz, 1.0f) << k;
    }
    // The triangle covers the lower half of the frame in the texture's green.
    for (int32_t i = 0; i < W * (H / 2); i++)
        ASSERT_EQ(frame[i], 0u) << i;
    EXPECT_EQ(frame[(H - 2) * W + W / 2], 0xFF00FF00u);
    // The sides move in one pixel per row, so 22 rows below the base the triangle still spans the
    // full width.
    EXPECT_EQ(frame[(H - 2) * W], 0xFF00FF00u);
}

TEST_F(Mapping, DepthZeroCountsAsTheNearDepth)
{
    st.records[0].v[0].z = 0.0f;
    st.records[0].v[1].z = MAPPING_NEAR_Z;
    st.records[0].v[0].x = st.records[0].v[1].x = 0.00003f;
    st.records[0].v[0].y = st.records[0].v[1].y = -0.00002f;
    // No picture is listed, so the projection has to happen even when nothing can be drawn.
    call(MOD_CMD_RENDER, &st);
    EXPECT_EQ(st.records[0].v[0].sx, st.records[0].v[1].sx);
    EXPECT_EQ(st.records[0].v[0].sy, st.records[0].v[1].sy);
    EXPECT_EQ(st.records[0].v[0].sx, W / 2 + 76);   // 0.00003 x 256 / 0.0001 = 76.8
    // Rounding down would give -28, so the negative result tells truncation from flooring.
    EXPECT_EQ(st.records[0].v[0].sy, -27);   // -51.2 + 24, truncated toward zero
    // The near depth serves the division only; cz keeps the 0.
    EXPECT_EQ(st.records[0].v[0].cz, 0.0f);
}

TEST_F(Mapping, TexturesOutsideTheListDrawNothing)
{
    mapping_pictures[0] = &texture;
    mapping_picture_count = 1;
    // With one picture listed, -1 and 1 are the nearest indices outside the list on either side.
    for (int32_t tex : {-4, -1, 1, 7}) {
        st.records[0].tex = tex;
        call(MOD_CMD_RENDER, &st);
        EXPECT_EQ(lit(), 0) << tex;
    }
    st.records[0].tex = 0;
    call(MOD_CMD_RENDER, &st);
    EXPECT_GT(lit(), 0);
}

TEST_F(Mapping, TheTickStoresTheEditedTriangle)
{
    st.edit.v[2].x = 12.5f;
    st.edit.tex = 3;
    // The active number counts from 1, so active 1 writes records[0] and leaves records[1] alone.
    call(MOD_CMD_TICK, &st);
    EXPECT_EQ(st.records[0].v[2].x, 12.5f);
    EXPECT_EQ(st.records[0].tex, 3);
    EXPECT_EQ(st.records[1].v[2].x, 0.0f);
}

TEST_F(Mapping, InitDoneCollectsTheCachedPicturesOf32Bits)
{
    gfx_imgcache_clear();
    std::vector<uint8_t> grey(16 * 16);
    picture eight{PIC_8BIT, 16, 16, grey.data(), nullptr, nullptr, 0};
    picture second = texture;
    ASSERT_EQ(gfx_imgcache_add(&texture, "a", "test"), 1);
    ASSERT_EQ(gfx_imgcache_add(&eight, "b", "test"), 1);
    ASSERT_EQ(gfx_imgcache_add(&second, "c", "test"), 1);
    call(MOD_CMD_INIT_DONE, &st);
    ASSERT_EQ(mapping_picture_count, 2);
    EXPECT_EQ(mapping_pictures[0], &texture);
    EXPECT_EQ(mapping_pictures[1], &second);
    // The cache holds the addresses of this test's local pictures, so it is emptied before they go
    // out of scope.
    gfx_imgcache_clear();
}

TEST_F(Mapping, AddStopsAt32AndDelCpyChangeNothing)
{
    mapping_state before = mapping_block;
    mapping_links(1);
    mapping_links(2);
    EXPECT_EQ(memcmp(&before, &mapping_block, sizeof before), 0);
    mapping_links(0);
    EXPECT_EQ(mapping_block.count, 2);
    EXPECT_EQ(mapping_active_get(), 2);
    EXPECT_EQ(mapping_block.edit.v[1].x, 50.0f);
    // Two triangles and 40 more adds would make 42; the count and the active number both stop at
    // the limit.
    for (int i = 0; i < 40; i++)
        mapping_links(0);
    EXPECT_EQ(mapping_block.count, MAPPING_TRIANGLES);
    EXPECT_EQ(mapping_block.active, MAPPING_TRIANGLES);
    // records[4] is triangle 5, and selecting it loads it into edit.
    mapping_block.records[4].tex = 9;
    mapping_active_set(5);
    EXPECT_EQ(mapping_block.edit.tex, 9);
    mapping_active_set(33);
    EXPECT_EQ(mapping_block.active, 5);
}

TEST_F(Mapping, ThePanelIsBuilt)
{
    module_ctx ctx{};
    // Sent directly because call() keeps its context to itself and the panel pointer would be
    // lost.
    tool_mapping_proc(MOD_CMD_BUILD_GUI, &ctx);
    ASSERT_NE(ctx.panel1, nullptr);
    EXPECT_STREQ(ctx.panel1->name, "MAPPING");
    EXPECT_FALSE(ctx.panel1->private_items);
    int n = 0;
    for (gui_element* e = ctx.panel1->elements; e; e = e->next)
        n++;
    EXPECT_EQ(n, 5 + 15 + 1);
}

}  // namespace
