// The spectrum source as the show would run it: its row of the module table
// alone in the host's table, started by the host's start-up with its
// "source_spectrum" key added to the show's configuration, its models from
// the program's own pack, at 1920 x 1080. Set going by its keys and the
// layer mouse, ticked and rendered at 1000 and 1500 ms, each case gives two
// frames that differ, both exactly as our render drew them when the figures
// were taken (hashes and lit pixel counts): mode 0's bars turn with the
// time over a silent spectrum; mode 4's geosphere, still while the spectrum
// is silent, swells with the spectrum heard before the second frame.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "sources/view3d/src_spectrum.h"
#include "tests/mod_host_state.h"
#include "tests/sources/source_harness.h"
#include "tests/test_paths.h"

namespace {

struct row_case {
    const char* what;
    std::vector<uint8_t> keys;   // pressed after placing
    int32_t mouse_x, mouse_y;
    float loud_between;   // the engine's spectrum after the first frame: a ripple of this height, or silent
    uint64_t hashes[2];   // of the two frames, R, G, B of every pixel
    size_t lit[2];        // pixels with any colour in each
};

const row_case cases[] = {
    // Mode 0, the two turning axes of bars alone (clear switched on in mode
    // 1, where C leaves the patterns), the centre mid-frame.
    {"mode 0", {'1', 'R', 'T', 'Q', '2', 'C', '1'}, 960, 540, 0.0f, {0x1e3ab0580c2daa50ull, 0x77308783db263d7eull},
     {2516, 2464}},
    // Mode 4, the geosphere turned about z by the mouse, cleared each
    // frame; still while the spectrum is silent, it swells with the
    // spectrum heard before the second frame.
    {"mode 4", {'5', 'C', 'O', 'R'}, 200, 540, 0.01f, {0x722b32caabdc29e3ull, 0xa61954e3dedcd88full},
     {56736, 80801}},
};

struct SpectrumRow : SourceTest {
    mod_host_saved saved;

    void SetUp() override
    {
        SourceTest::SetUp();
        saved.save();
        std::filesystem::remove("dat");
        ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
        ASSERT_GT(dpack_directory.count, 0) << "the program carries its pack";
        confman_clear();
        ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    }
    void TearDown() override
    {
        mod_host_free();
        saved.restore();
        spectrum_models_clear();
        spectrum_block = {};
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        SourceTest::TearDown();
    }
    // Pixels with any colour, and the frame's FNV-1a hash over R, G, B.
    size_t lit(const uint32_t* f)
    {
        size_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += (f[i] & 0xFFFFFF) != 0;
        return n;
    }
    uint64_t frame_hash(const uint32_t* f)
    {
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            h = (h ^ (f[i] & 0xFFFFFF)) * 1099511628211ull;
        return h;
    }
};

TEST_F(SpectrumRow, StartedByItsKeyThroughItsRowItDrawsAMovingPicture)
{
    size(1920, 1080);
    const module_desc* found = nullptr;
    for (int32_t i = 0; mod_table_rows[i].proc; i++)
        if (!strcmp(mod_table_rows[i].name, "spectrum"))
            found = &mod_table_rows[i];
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->proc, src_spectrum_proc);
    EXPECT_STREQ(found->short_name, "spectrm");
    EXPECT_EQ(found->kind, MOD_KIND_SOURCE);
    EXPECT_EQ(found->load_state, MOD_NOT_LOADED);

    // Not loaded by the show's own configuration; loaded with its key.
    module_desc table[2] = {*found, {}};
    mod_table = table;
    ASSERT_EQ(mod_init_all(), 1);
    EXPECT_EQ(table[0].load_state, MOD_NOT_LOADED);
    table[0] = *found;
    confman_add_line("source_spectrum");
    ASSERT_EQ(mod_init_all(), 1);
    ASSERT_EQ(table[0].load_state, MOD_LOADED);
    ASSERT_EQ(table[0].state_block, &spectrum_block);
    ASSERT_EQ(table[0].state_size, (int32_t)sizeof(spectrum_state));
    ASSERT_GT(spectrum_models[SPECTRUM_GEOSPHERE].work.object_count, 0) << "the models come from the pack";
    const mod_proc proc = table[0].proc;

    for (const row_case& c : cases) {
        SCOPED_TRACE(c.what);
        crt_srand(7);
        fill(frame(0), 0);
        place(proc, 0);
        for (uint8_t k : c.keys)
            key(proc, 0, k);
        env.kind = MOD_EVENT_POINTER;
        env.x = c.mouse_x;
        env.y = c.mouse_y;
        call(proc, MOD_CMD_INPUT, 0);
        env.kind = MOD_EVENT_NONE;
        std::vector<uint32_t> shots[2];
        int32_t now = 0;
        for (int k = 0; k < 2; k++) {
            const int32_t at = k == 0 ? 1000 : 1500;
            while (now < at) {
                now += 20;
                engine_time_ms = now;
                tick(proc, 0, 20);
            }
            render(proc, 0);
            shots[k].assign(frame(0), frame(0) + 1920 * 1080);
            float* levels = engine_spectrum();
            for (int32_t i = 0; i < ENGINE_SPECTRUM_LEVELS; i++)
                levels[i] = c.loud_between * (float)(1 + (i * 7919) % 97) / 97.0f;
        }
        call(proc, MOD_CMD_RELEASE, 0);
        memset(engine_spectrum(), 0, sizeof(float) * ENGINE_SPECTRUM_LEVELS);
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(frame_hash(shots[k].data()), c.hashes[k]) << k;
            EXPECT_EQ(lit(shots[k].data()), c.lit[k]) << k;
        }
        EXPECT_NE(shots[0], shots[1]);
    }
}

}  // namespace
