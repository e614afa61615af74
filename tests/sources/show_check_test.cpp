// The show's eleven picture sources and its 3D model viewer on the show's own
// data pack (the one appended to the built program), at 1920 x 1080 with a
// fixed seed: each started as the show starts them, placed in slot 0, ticked
// and rendered at 1000 and 1500 ms, gives two frames with picture in them
// that differ. The sources the show does not load are checked the same way
// through their rows of the module table, started with their
// "source_<name>" keys.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "modules/mod_table.h"
#include "modules/module_standin.h"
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
#include "sources/client_logo/vexlogo_scene.h"
#include "sources/extra3d/extra3d_models.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/video/aviplay/aviplay.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/clip_writer.h"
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

// Sources outside the show: what each needs beside the pack (written under
// "dat/" first) and the lines that make it move.
struct row_source {
    const char* name;
    void (*files)();
    std::vector<std::string> lines;
    // The slot it is placed in, and the share of the frame it lights at
    // the least by design.
    int32_t slot;
    double lit_floor;
    // Layer 0's previous frame, for sources that read it: a moving gradient
    // (what another source in layer 0 would leave), or none.
    bool layer0;
};

// A clip of 50 frames, loose under "dat/aviplay/" (clips are read as files).
void aviplay_files()
{
    std::filesystem::create_directories("dat/aviplay");
    ASSERT_TRUE(clip_write_avi("dat/aviplay/row.avi", 160, 90, 50, 25));
    std::ofstream("dat/aviplay/list.txt", std::ios::binary) << "0 q row.avi\r\n";
}

const row_source row_sources[] = {
    {"aviplay", aviplay_files, {"file,row"}, 0, 0.9, false},
    // Its face callbacks are still stand-ins that draw nothing: what draws
    // is the bending of layer 0's previous frame in the two head styles.
    {"extra3d", nullptr, {"type,1"}, 1, 0.5, true},
    {"extra3d", nullptr, {"type,4"}, 1, 0.5, true},
    // Discs of the logo on white, flying in.
    {"vexlogo", nullptr, {}, 0, 0.9, false},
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
        aviplay_forget();
        picblur_forget();
        tq3d_tables_clear();
        extra3d_models_free();
        vexlogo_scene_free();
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
    // Placed in the slot with its lines, ticked in 20 ms steps and rendered
    // at 1000 and 1500 ms, then released. With layer0 the frame before each
    // shot is rendered too, after layer 0's previous frame has moved on.
    void two_shots(mod_proc proc, const std::vector<std::string>& lines, std::vector<uint32_t> shots[2],
                   int32_t slot = 0, bool layer0 = false)
    {
        crt_srand(7);
        for (uint32_t* f : {frame(slot), keep_frames[slot], fx_frames[slot], tmp_frames[slot]})
            fill(f, 0);
        engine_time_ms = 0;
        place(proc, slot);
        for (const std::string& l : lines)
            load(proc, slot, l);
        env.x = 960;
        env.y = 540;
        int32_t now = 0;
        for (int k = 0; k < 2; k++) {
            const int32_t at = k == 0 ? 1000 : 1500;
            // Ticks of 20 ms up to the time, as the show's frames give them.
            while (now < at) {
                now += 20;
                engine_time_ms = now;
                tick(proc, slot, 20);
                if (!layer0 || now < at - 20)
                    continue;
                layer_output(0, [&](int32_t x, int32_t y) {
                    return (uint32_t)((x + now / 10) & 255) | (uint32_t)((y + now / 20) & 255) << 8 | 0x400000u;
                });
                if (now < at)
                    render(proc, slot);
            }
            render(proc, slot);
            shots[k].assign(frame(slot), frame(slot) + 1920 * 1080);
        }
        call(proc, MOD_CMD_RELEASE, slot);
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
        std::vector<uint32_t> shots[2];
        two_shots(s.proc, s.lines, shots);
        // Sparse sources (a block, a few walkers, 16 lines) have drawn little
        // after two frames: some picture, and not the same.
        EXPECT_GT(lit(shots[0].data()), 0.0);
        EXPECT_GT(lit(shots[1].data()), 0.0);
        EXPECT_NE(shots[0], shots[1]);
    }
}

TEST_F(ShowCheck, SourcesOutsideTheShowDrawThroughTheirRows)
{
    size(1920, 1080);
    for (const row_source& s : row_sources) {
        SCOPED_TRACE(std::string(s.name) + " " + (s.lines.empty() ? "" : s.lines[0]));
        const module_desc* row = nullptr;
        for (const module_desc* r = mod_table_rows; r->proc; r++)
            if (strcmp(r->name, s.name) == 0)
                row = r;
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->proc, mod_standin_proc);
        // Started as the host starts a source: its key present, sources on.
        const std::string key = std::string("source_") + s.name;
        confman_set_line(key.c_str());
        ASSERT_TRUE(confman_has(key.c_str()) && !confman_has("sources_off"));
        if (s.files)
            s.files();
        for (uint8_t cmd : {MOD_CMD_INIT, MOD_CMD_INIT_DONE}) {
            module_ctx ctx{};
            ctx.name = row->name;
            call(row->proc, cmd, -1, &ctx);
            ASSERT_EQ(ctx.init_failed, 0);
        }
        std::vector<uint32_t> shots[2];
        two_shots(row->proc, s.lines, shots, s.slot, s.layer0);
        EXPECT_GT(lit(shots[0].data()), s.lit_floor);
        EXPECT_GT(lit(shots[1].data()), s.lit_floor);
        EXPECT_NE(shots[0], shots[1]);
    }
}

}  // namespace
