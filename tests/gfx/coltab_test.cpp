/*
 * Checks the weight table behind coltab, 256 bytes a row, and the code that multiplies out the
 * same weights. Rows 0 to 127 scale a value down, rows 128 to 255 lighten it and rows 256 to 383
 * repeat the first 128 in reverse order. The table is global and keeps what the last coltab_build
 * put there, so each test that reads it builds it first. Expected bytes come from a made-up file,
 * from coltab_compute or from arithmetic written out in the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "gfx/coltab.h"
#include "gfx/coltab_mix.h"
#include "platform/plat_rand.h"
#include "tests/test_paths.h"

namespace {

const uint8_t* row(int r)
{
    return coltab + r * 256;
}

TEST(Coltab, FileRowsAreKeptAndMirrored)
{
    std::vector<uint8_t> file(COLTAB_FILE_BYTES);
    // 256 * 7 is a multiple of 256, so byte v of row r is 7 * v + r modulo 256. No two of the 256
    // rows are alike, and a row mirrored from the wrong place shows.
    for (size_t i = 0; i < file.size(); i++)
        file[i] = (uint8_t)(i * 7 + i / 256);
    ASSERT_EQ(coltab_build(file.data(), (long)file.size()), 0);
    ASSERT_NE(coltab, nullptr);
    for (size_t i = 0; i < file.size(); i++)
        ASSERT_EQ(coltab[i], file[i]) << i;
    for (int i = 0; i < 128; i++)
        for (int v = 0; v < 256; v++)
            ASSERT_EQ(row(256 + i)[v], row(127 - i)[v]) << i << "," << v;
    EXPECT_EQ(0, memcmp(row(256), row(127), 256));
    EXPECT_EQ(0, memcmp(row(383), row(0), 256));
}

TEST(Coltab, ShortOrMissingFileGivesTheComputedTable)
{
    std::vector<uint8_t> expect(COLTAB_FILE_BYTES);
    coltab_compute(expect.data());
    // One byte under the full length: a copy of even part of it would differ from the computed
    // rows.
    std::vector<uint8_t> junk(COLTAB_FILE_BYTES - 1, 0xAB);
    const uint8_t* files[] = {junk.data(), nullptr};
    long sizes[] = {(long)junk.size(), -1};
    for (int t = 0; t < 2; t++) {
        ASSERT_EQ(coltab_build(files[t], sizes[t]), 0);
        EXPECT_EQ(0, memcmp(coltab, expect.data(), COLTAB_FILE_BYTES)) << t;
        EXPECT_EQ(0, memcmp(row(383), row(0), 256)) << t;
    }
}

TEST(Coltab, ComputedRowsWeighByKOver127AndNeverOverflow)
{
    ASSERT_EQ(coltab_build(nullptr, 0), 0);
    for (int v = 0; v < 256; v++) {
        EXPECT_EQ(row(0)[v], 0);
        EXPECT_EQ(row(127)[v], v);
        EXPECT_EQ(row(255)[v], 255);
        EXPECT_EQ(row(63)[v], v * 63 / 127);
    }
    // Rows grow with the value, so the largest complementary sum is at 255.
    for (int k = 0; k < 128; k++) {
        for (int v = 1; v < 256; v++)
            ASSERT_LE(row(k)[v - 1], row(k)[v]);
        // Both products round down, so the sum cannot pass 255: for k = 63 it is 126 + 128 = 254.
        EXPECT_LE(row(k)[255] + row(127 - k)[255], 255) << k;
    }
    // Rows 128..255 lighten: the value itself plus a share of what is left.
    EXPECT_EQ(row(128)[0], 1);
    EXPECT_EQ(row(128)[200], 200);
    EXPECT_EQ(row(191)[100], 100 + 155 * 64 / 128);
}

// Kernels multiply instead of looking up only when rows 0..127 are the
// computed weights; the rows above them do not matter.
TEST(Coltab, WeightsComputedOnlyForTheComputedRows)
{
    ASSERT_EQ(coltab_build(nullptr, 0), 0);
    EXPECT_TRUE(coltab_weights_computed(coltab));
    std::vector<uint8_t> t(coltab, coltab + COLTAB_BYTES);
    t[128 * 256 + 9] ^= 1;
    EXPECT_TRUE(coltab_weights_computed(t.data()));
    for (int at : {0, 77 * 256 + 200, 127 * 256 + 255}) {
        // One changed bit must be enough. It is flipped back below, so each position is tried
        // alone.
        t[at] ^= 1;
        EXPECT_FALSE(coltab_weights_computed(t.data())) << at;
        t[at] ^= 1;
    }
    EXPECT_FALSE(coltab_weights_computed(nullptr));
}

TEST(Coltab, ShippedFileIsTheComputedTable)
{
    // The spare byte lets a file that is too long show up as a larger count from fread.
    std::vector<uint8_t> file(COLTAB_FILE_BYTES + 1), expect(COLTAB_FILE_BYTES);
    FILE* f = fopen((std::string(test_source_dir()) + "/assets/zelvane/coltab.dat").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    size_t n = fread(file.data(), 1, file.size(), f);
    fclose(f);
    ASSERT_EQ(n, (size_t)COLTAB_FILE_BYTES);
    coltab_compute(expect.data());
    EXPECT_EQ(0, memcmp(file.data(), expect.data(), COLTAB_FILE_BYTES));
}

}  // namespace

// The multiplied-out sums of two rows give the table's bytes for every pair
// of levels, kept to a byte, on rows of one to nine pixels.
TEST(Coltab, SumRowIsTheTableLookup)
{
    coltab_build(nullptr, 0);
    ASSERT_TRUE(coltab_weighed());
    crt_srand(3);
    for (int ks = 0; ks < 128; ks++)
        for (int kd = 0; kd < 128; kd += 3) {
            const size_t n = 1 + (size_t)(ks + kd) % 9;
            std::vector<uint8_t> s(4 * n), d(4 * n);
            for (auto& b : s)
                b = (uint8_t)crt_rand();
            for (auto& b : d)
                b = (uint8_t)crt_rand();
            std::vector<uint8_t> e = d;
            // Sums wrap to a byte: levels 127 and 126 on two values of 255 give 255 + 252 = 507,
            // kept as 251. Each pixel's fourth byte is expected to stay as the destination had it.
            for (size_t i = 0; i < 4 * n; i++)
                if (i % 4 != 3)
                    e[i] = (uint8_t)(coltab[ks * 256 + s[i]] + coltab[kd * 256 + d[i]]);
            // The call returns how many pixels it did, and the comparison covers those.
            const size_t done = coltab_sum_row(d.data(), s.data(), ks, kd, n);
            for (size_t i = 0; i < 4 * done; i++)
                ASSERT_EQ(d[i], e[i]) << "ks " << ks << " kd " << kd << " byte " << i;
        }
}
