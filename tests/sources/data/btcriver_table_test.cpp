// The transaction river's table: places from the hashes, the columns read,
// the rows of one second spread, and the table's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/data/btcriver/btcriver_table.h"

namespace {

std::string line(const std::string& hash, const std::string& amount = "0", const std::string& text = "",
                 const std::string& amount2 = "0", const std::string& second = "100")
{
    return second + "," + hash + ",c2,c3,c4,c5,c6," + amount + "," + text + "," + amount2;
}

TEST(BtcriverTable, PlacesFromTheHash)
{
    struct row {
        std::string hash;
        int32_t x, y;
    };
    const int32_t W = 1920, H = 1080;
    const row rows[] = {
        {std::string(64, '0'), 1, 1},
        {std::string(64, '1'), 529 % W, 529 % H},
        {std::string(64, 'f'), 28513 % W, 28513 % H},
        // A short hash counts its missing characters as '0'.
        {std::string(32, '1'), 529 % W, 1},
        {"", 1, 1},
        // Characters below '0' count negative: the remainder keeps the sign.
        {std::string(64, ' '), (int32_t)((1 - 16 * 528) % W), (int32_t)((1 - 16 * 528) % H)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.hash);
        btcriver_row got;
        btcriver_parse_row(line(r.hash).c_str(), W, H, &got);
        EXPECT_EQ(got.x, r.x);
        EXPECT_EQ(got.y, r.y);
    }
}

TEST(BtcriverTable, TheColumnsRead)
{
    btcriver_row r;
    btcriver_parse_row(line(std::string(64, '1'), "250000000", "!tx", "-7", " 42").c_str(), 1920, 1080, &r);
    EXPECT_EQ(r.time_s, 42);
    EXPECT_EQ(r.amount, 250000000);
    EXPECT_EQ(r.amount2, -7);
    EXPECT_EQ(r.drift, ('!' * 529) % 1920);
    EXPECT_EQ(r.ms_offset, 0);
    // A text beginning with a byte above 127 counts negative.
    btcriver_parse_row(line(std::string(64, '1'), "99999999999", "\xE9").c_str(), 1920, 1080, &r);
    EXPECT_EQ(r.amount, 2147483647);
    EXPECT_EQ(r.drift, (-23 * 529) % 1920);
    // Missing columns read as empty.
    btcriver_parse_row("7", 640, 480, &r);
    EXPECT_EQ(r.time_s, 7);
    EXPECT_EQ(r.amount, 0);
    EXPECT_EQ(r.x, 1);
}

TEST(BtcriverTable, TheRowsOfOneSecondAreSpread)
{
    struct row {
        std::vector<int32_t> seconds;
        std::vector<int32_t> offsets;
    };
    const row rows[] = {
        {{5, 5, 5, 6}, {0, 326, 659, 0}},
        {{5, 5, 5, 15}, {0, 3326, 6659, 0}},
        // The last second, with no later row, spreads over 1000 ms.
        {{5, 9, 9}, {0, 0, 493}},
        {{3, 3, 3, 3}, {0, 243, 493, 743}},
        // A later row before an earlier one: the gap is negative.
        {{8, 8, 2}, {0, -3007, 0}},
        {{1}, {0}},
    };
    for (const row& r : rows) {
        std::vector<btcriver_row> t(r.seconds.size());
        for (size_t i = 0; i < t.size(); i++)
            t[i] = btcriver_row{r.seconds[i], 0, 0, 0, 0, 0, 0, 0};
        btcriver_spread_seconds(t.data(), (int32_t)t.size());
        for (size_t i = 0; i < t.size(); i++)
            EXPECT_EQ(t[i].ms_offset, r.offsets[i]) << "row " << i;
    }
}

TEST(BtcriverTable, EveryLineIsARowUpToTheLimit)
{
    std::string text = "1," + std::string(64, '0') + "\r\n1,x\n\n2,y\r\n3";
    std::vector<btcriver_row> rows(8);
    EXPECT_EQ(btcriver_parse_table(text.data(), (int32_t)text.size(), 64, 48, rows.data(), 8), 5);
    EXPECT_EQ(rows[1].ms_offset, -507);   // the next row, the empty line, is second 0
    EXPECT_EQ(rows[2].time_s, 0);
    EXPECT_EQ(rows[4].time_s, 3);
    // Past the limit lines are read and dropped.
    EXPECT_EQ(btcriver_parse_table(text.data(), (int32_t)text.size(), 64, 48, rows.data(), 2), 2);
    EXPECT_EQ(btcriver_parse_table("", 0, 64, 48, rows.data(), 8), 0);
}

}  // namespace
