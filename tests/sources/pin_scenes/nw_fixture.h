// The needlewood tests' fixture: the source harness with the module-wide
// pins, faces and links emptied before and after each test, a
// serialisation of one scene's built data for comparisons and hashes, and
// the chains' check.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "modules/mod_table.h"
#include "sources/pin_scenes/nw_data.h"
#include "sources/pin_scenes/nw_draw.h"
#include "sources/pin_scenes/src_needlewood.h"
#include "tests/sources/source_harness.h"

inline void nw_clear_data()
{
    memset(nw_pins, 0, sizeof nw_pins);
    memset(nw_faces, 0, sizeof nw_faces);
    memset(nw_links, 0, sizeof nw_links);
    memset(nw_sort_buf, 0, sizeof nw_sort_buf);
    memset(nw_slot_nz, 0, sizeof nw_slot_nz);
}

struct NeedlewoodTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        nw_clear_data();
    }
    void TearDown() override
    {
        nw_clear_data();
        SourceTest::TearDown();
    }
    nw_state* st(int32_t slot = 0) { return state<nw_state>(slot); }
};

// What a builder writes for scene s, byte for byte: pin homes and
// neighbours, link homes, anchors and hits, face corners and spike sizes.
inline std::vector<uint8_t> nw_scene_bytes(int32_t s)
{
    std::vector<uint8_t> b;
    auto put = [&b](const void* p, size_t n) { b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    for (const nw_pin& p : nw_pins) {
        put(&p.home_x[s], 4);
        put(&p.home_y[s], 4);
        put(&p.home_z[s], 4);
        for (int32_t k = 0; k < NW_NEAR; k++) {
            put(&p.near_id[k][s], 4);
            put(&p.near_dist[k][s], 4);
        }
    }
    for (const nw_link& l : nw_links) {
        put(&l.hit, 4);
        for (const float* f : {&l.home_x[s], &l.home_y[s], &l.home_z[s], &l.anchor_x[s], &l.anchor_y[s], &l.anchor_z[s]})
            put(f, 4);
    }
    for (const nw_face& f : nw_faces) {
        put(f.pin[s], 12);
        put(&f.sink, 4);
        put(&f.length, 4);
    }
    return b;
}

// Every start pin's chain through the scene-4 table never turns straight
// back (chain[n] differs from chain[n - 2]).
inline void nw_expect_chains_never_turn_back()
{
    int32_t chain[16];
    for (int32_t p = 0; p < NW_PINS; p++) {
        nw_chain_walk(p, chain);
        ASSERT_EQ(chain[0], p);
        for (int32_t n = 2; n < 16; n++)
            ASSERT_NE(chain[n], chain[n - 2]) << p << " " << n;
    }
}

inline uint64_t nw_fnv1a(const std::vector<uint8_t>& b)
{
    uint64_t h = 14695981039346656037ull;
    for (uint8_t c : b) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
