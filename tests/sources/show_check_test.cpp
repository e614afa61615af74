// The show's eleven picture sources and its 3D model viewer on the show's own
// data pack (the one appended to the built program), at 1920 x 1080 with a
// fixed seed: each started as the show starts them, placed in slot 0, ticked
// and rendered at 1000 and 1500 ms, gives two frames with picture in them
// that differ. A second table holds sources the show does not load: each is
// started through its row of the module table with its "source_<name>" key
// added to the show's configuration, and checked the same way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "sources/pictures1/src_alfapic.h"
#include "sources/pictures1/src_picblock.h"
#include "sources/pictures1/src_picblur.h"
#include "sources/pictures1/src_picliner.h"
#include "sources/pictures1/src_picmaze.h"
#include "sources/pictures1/src_picplasma.h"
#include "sources/pictures1/src_picwave.h"
#include "sources/pictures2/src_genetron.h"
#include "sources/pictures2/src_mtadist.h"
#include "sources/pictures2/src_noise.h"
#include "sources/pictures2/src_tq_schm.h"
#include "sources/extra3d/extra3d_models.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/sources/source_harness.h"

namespace {

struct show_source {
    const char* name;
    mod_proc proc;
    // What the show's timeline would set for the source to move.
    std::vector<std::string> lines;
};

const show_source show_sources[] = {
    {"alfapic", src_alfapic_proc, {"x1add,400", "x1addt,2000"}},
    {"picblock", src_picblock_proc, {}},
    {"picblur", src_picblur_proc, {"pic,zoom.jpg", "rot_size,80"}},
    {"picliner", src_picliner_proc, {}},
    {"picmaze", src_picmaze_proc, {}},
    {"picplasma", src_picplasma_proc, {}},
    {"picwave", src_picwave_proc, {}},
    {"noise", src_noise_proc, {}},
    {"tq-schm", src_tq_schm_proc, {}},
    {"mtadist", src_mtadist_proc, {}},
    {"genetron", src_genetron_proc, {"rot_ang1,64", "rot_ang2,32"}},
    {"tq-3d", src_tq_3d_proc, {}},
};

struct ShowCheck : SourceTest {
    std::vector<src_pic_list*> lists = {&alfapic_pics, &picblock_pics, &picliner_pics, &picmaze_pics,
                                        &picplasma_pics, &picwave_pics, &noise_pics, &tq_schm_pics,
                                        &mtadist_pics, &genetron_pics};
    void SetUp() override
    {
        SourceTest::SetUp();
        for (src_pic_list* l : lists)
            track(l);
        picblur_forget();
        // No loose files: everything from the pack.
        std::filesystem::remove("dat");
        ASSERT_EQ(dpack_init_file((std::string(ZELVANE_BINARY_DIR) + "/zelvane").c_str()), 0);
        ASSERT_GT(dpack_directory.count, 0) << "the program carries its pack";
        confman_clear();
        ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    }
    void TearDown() override
    {
        picblur_forget();
        tq3d_tables_clear();
        extra3d_models_free();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        SourceTest::TearDown();
    }
    // The share of pixels that are not black.
    double lit(const uint32_t* f)
    {
        size_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += (f[i] & 0xFFFFFF) != 0;
        return (double)n / ((double)width() * height());
    }
};

TEST_F(ShowCheck, EveryShowPictureSourceDrawsAMovingPicture)
{
    size(1920, 1080);
    // Started as the host starts them: every source's command 0, then 13.
    for (const show_source& s : show_sources) {
        module_ctx ctx{};
        ctx.name = s.name;
        call(s.proc, MOD_CMD_INIT, -1, &ctx);
    }
    for (const show_source& s : show_sources) {
        module_ctx ctx{};
        ctx.name = s.name;
        call(s.proc, MOD_CMD_INIT_DONE, -1, &ctx);
    }
    for (const show_source& s : show_sources) {
        SCOPED_TRACE(s.name);
        crt_srand(7);
        for (uint32_t* f : {frame(0), keep_frames[0], fx_frames[0], tmp_frames[0]})
            fill(f, 0);
        place(s.proc, 0);
        for (const std::string& l : s.lines)
            load(s.proc, 0, l);
        env.x = 960;
        env.y = 540;
        std::vector<uint32_t> shots[2];
        int32_t now = 0;
        for (int k = 0; k < 2; k++) {
            const int32_t at = k == 0 ? 1000 : 1500;
            // Ticks of 20 ms up to the time, as the show's frames give them.
            while (now < at) {
                now += 20;
                engine_time_ms = now;
                tick(s.proc, 0, 20);
            }
            render(s.proc, 0);
            shots[k].assign(frame(0), frame(0) + 1920 * 1080);
        }
        call(s.proc, MOD_CMD_RELEASE, 0);
        // Sparse sources (a block, a few walkers, 16 lines) have drawn little
        // after two frames: some picture, and not the same.
        EXPECT_GT(lit(shots[0].data()), 0.0);
        EXPECT_GT(lit(shots[1].data()), 0.0);
        EXPECT_NE(shots[0], shots[1]);
    }
}

// Sources outside the built-in show, run through their module-table rows.
struct row_source {
    const char* name;
    int32_t slot;
    std::vector<std::string> lines;
    // Layer 0's previous frame, for sources that read it: a moving gradient
    // (what another source in layer 0 would leave), or none.
    bool layer0;
    // The share of lit pixels each shot must pass (line styles light little).
    double min_lit = 0.5;
};

const row_source row_sources[] = {
    // The two head styles bend layer 0's previous frame.
    {"extra3d", 1, {"type,1"}, true},
    {"extra3d", 1, {"type,4"}, true},
    {"extra3d", 1, {"type,0"}, false, 0.0},
    {"extra3d", 1, {"type,2"}, false, 0.0},
    {"extra3d", 1, {"type,6"}, false, 0.0},
};

TEST_F(ShowCheck, SourcesStartedByTheirKeysDrawAMovingPicture)
{
    size(1920, 1080);
    for (const row_source& s : row_sources) {
        SCOPED_TRACE(std::string(s.name) + " " + (s.lines.empty() ? "" : s.lines[0]));
        const std::string key = std::string("source_") + s.name;
        confman_add_line(key.c_str());
        ASSERT_TRUE(confman_has(key.c_str()));
        const module_desc* row = nullptr;
        for (const module_desc* r = mod_table_rows; r->proc; r++)
            if (strcmp(r->name, s.name) == 0)
                row = r;
        ASSERT_NE(row, nullptr);
        start(row->proc, row->name);
        crt_srand(7);
        for (uint32_t* f : {frame(s.slot), keep_frames[s.slot], fx_frames[s.slot], tmp_frames[s.slot]})
            fill(f, 0);
        engine_time_ms = 0;
        place(row->proc, s.slot);
        for (const std::string& l : s.lines)
            load(row->proc, s.slot, l);
        std::vector<uint32_t> shots[2];
        int32_t now = 0;
        for (int k = 0; k < 2; k++) {
            const int32_t at = k == 0 ? 1000 : 1500;
            // Ticks of 20 ms; the frame before each shot is rendered too.
            while (now < at) {
                now += 20;
                engine_time_ms = now;
                tick(row->proc, s.slot, 20);
                if (now < at - 20)
                    continue;
                if (s.layer0)
                    layer_output(0, [&](int32_t x, int32_t y) {
                        return (uint32_t)((x + now / 10) & 255) | (uint32_t)((y + now / 20) & 255) << 8 | 0x400000u;
                    });
                render(row->proc, s.slot);
            }
            shots[k].assign(frame(s.slot), frame(s.slot) + 1920 * 1080);
        }
        call(row->proc, MOD_CMD_RELEASE, s.slot);
        EXPECT_GT(lit(shots[0].data()), s.min_lit);
        EXPECT_GT(lit(shots[1].data()), s.min_lit);
        EXPECT_NE(shots[0], shots[1]);
    }
}

}  // namespace
