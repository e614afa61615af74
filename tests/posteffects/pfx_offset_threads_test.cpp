// The offset tables built on several threads at start-up: the same bytes
// as built one pair after another on one thread.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "gfx/picture.h"
#include "posteffects/engine/pfx_startup.h"
#include "posteffects/pfx_maps.h"

namespace {

struct PfxOffsetTablesThreads : ::testing::Test {
    int32_t w0 = frame_width, h0 = frame_height;
    std::vector<pfx_offset_pair> pairs;
    std::vector<std::vector<int32_t>> tables;

    void SetUp() override
    {
        frame_width = 64;
        frame_height = 48;
    }
    void TearDown() override
    {
        release();
        frame_width = w0;
        frame_height = h0;
    }
    void release()
    {
        for (pfx_offset_pair& p : pairs) {
            dpack_picture_release(&p.first);
            dpack_picture_release(&p.second);
        }
        pairs.clear();
    }
    size_t pixels() const { return (size_t)frame_width * frame_height; }

    // count pairs of planes that differ from pair to pair, and their tables
    // filled with a value no build writes (odd: every entry is a multiple of 4).
    void make_pairs(int32_t count)
    {
        release();
        pairs.assign(count, pfx_offset_pair{});
        tables.assign(count, std::vector<int32_t>(pixels(), -1));
        uint32_t seed = 12345;
        for (int32_t n = 0; n < count; n++) {
            pfx_offset_pair& p = pairs[n];
            ASSERT_TRUE(gfx_pic_create8(&p.first, frame_width, frame_height));
            ASSERT_TRUE(gfx_pic_create8(&p.second, frame_width, frame_height));
            for (picture* pic : {&p.first, &p.second})
                for (size_t i = 0; i < pixels(); i++) {
                    seed = seed * 1103515245u + 12345u;
                    pic_px8(pic)[i] = (uint8_t)(seed >> 16);
                }
            p.table = tables[n].data();
        }
    }
};

TEST_F(PfxOffsetTablesThreads, EveryThreadCountBuildsTheOneThreadBytes)
{
    struct row {
        int32_t count, threads;
    };
    const row rows[] = {
        {1, 1}, {1, 4}, {5, 1}, {5, 2}, {5, 5}, {5, 8}, {7, 3}, {32, 6}, {32, 64}, {3, 0}, {3, -2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.count << " pairs, " << r.threads << " threads");
        make_pairs(r.count);
        pfx_offset_tables_build(pairs.data(), r.count, r.threads);
        for (int32_t n = 0; n < r.count; n++) {
            std::vector<int32_t> want(pixels(), -1);
            offset_table_build(&pairs[n], want.data(), 255, 1);
            ASSERT_EQ(memcmp(want.data(), tables[n].data(), pixels() * 4), 0) << "pair " << n;
        }
        release();
    }
}

TEST_F(PfxOffsetTablesThreads, NoPairsOrNoListBuildsNothing)
{
    make_pairs(2);
    pfx_offset_tables_build(pairs.data(), 0, 4);
    pfx_offset_tables_build(nullptr, 2, 4);
    pfx_offset_tables_build(pairs.data(), -3, 4);
    for (const auto& t : tables)
        for (int32_t v : t)
            ASSERT_EQ(v, -1);
}

// A pair whose second picture is missing keeps its table as it was; the
// others are built.
TEST_F(PfxOffsetTablesThreads, APairWithoutItsPicturesIsLeftAlone)
{
    make_pairs(4);
    dpack_picture_release(&pairs[2].second);
    pfx_offset_tables_build(pairs.data(), 4, 4);
    for (int32_t n = 0; n < 4; n++) {
        std::vector<int32_t> want(pixels(), -1);
        offset_table_build(&pairs[n], want.data(), 255, 1);
        EXPECT_EQ(memcmp(want.data(), tables[n].data(), pixels() * 4), 0) << "pair " << n;
    }
    for (int32_t v : tables[2])
        ASSERT_EQ(v, -1);
}

}   // namespace
