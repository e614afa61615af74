// The voxel editor's tests share one fixture: the source started as the
// host starts it, so that every test begins with the seeded grid. The grid
// is allocated by the first test and kept (allocating and freeing 512 MB
// costs about a second under AddressSanitizer); each start clears it through
// its row index and seeds it again.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "sources/data/cubrik/cubrik_grid.h"
#include "sources/data/cubrik/cubrik_load.h"
#include "sources/data/cubrik/src_cubrik.h"
#include "tests/sources/source_harness.h"

struct CubrikTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        cubrik_full_scan = 0;
        start(src_cubrik_proc, "cubrik");
        ASSERT_NE(cubrik_grid, nullptr);
    }
    void TearDown() override
    {
        cubrik_load_stop();
        cubrik_full_scan = 0;
        cubrik_grid_clear();
        SourceTest::TearDown();
    }
    // Every cell of the grid that is not all zero, by index, read through
    // the rows the index shows written (checking that the others are).
    static std::map<int32_t, izo_cell> cells()
    {
        std::map<int32_t, izo_cell> out;
        static const izo_cell zero{};
        for (int32_t r = 0; r < CUBRIK_ROWS; r++) {
            if (!cubrik_rows[r].written)
                continue;
            int32_t occupied = 0;
            for (int32_t x = 0; x < CUBRIK_SIDE; x++) {
                const izo_cell& c = cubrik_grid[r << 8 | x];
                occupied += c.object != 0;
                if (memcmp(&c, &zero, sizeof c) != 0)
                    out[r << 8 | x] = c;
            }
            EXPECT_EQ(cubrik_rows[r].occupied, occupied) << "row " << r;
        }
        return out;
    }
    // The panel's block goes to the slot's instance, the slot ticks until
    // the load it asked for is read, and the instance comes back to the
    // block, as the host does around its panel passes. The ticks taken.
    int32_t ticks_to_end(int32_t slot = 0)
    {
        memcpy(state<cubrik_state>(slot), &cubrik_block, sizeof cubrik_block);
        int32_t n = 0;
        while (cubrik_load_busy() && n < 1000000) {
            tick(src_cubrik_proc, slot, 20);
            n++;
        }
        memcpy(&cubrik_block, state<cubrik_state>(slot), sizeof cubrik_block);
        return n;
    }
    static izo_cell cell(float sx, float sy, float sz, int32_t colour, int32_t object, int32_t shade = 0,
                         int32_t id = 0)
    {
        return izo_cell{0, sx, sy, sz, colour, object, shade, id};
    }
};

inline bool operator==(const izo_cell& a, const izo_cell& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}
