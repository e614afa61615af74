// The show's eleven picture sources and its 3D model viewer on the show's own
// data pack (the one appended to the built program), at 1920 x 1080 with a
// fixed seed: each started as the show starts them, placed in slot 0, ticked
// and rendered at 1000 and 1500 ms, gives two frames with picture in them
// that differ.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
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
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/capture_fake.h"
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

// Sources outside the built-in show, each started through its row of the
// module table once its "source_<name>" key is added to the show's
// configuration, on the show's pack at 1920 x 1080: two lit frames that
// differ. What a source needs beyond the pack (a device) is set up before
// it starts and fed before each shot.
struct row_source {
    const char* name;
    std::vector<std::string> lines;
    std::function<void()> before;
    std::function<void(int shot)> feed;
    std::function<void()> after;
};

TEST_F(ShowCheck, SourcesOutsideTheShowStartThroughTheirRows)
{
    size(1920, 1080);
    std::unique_ptr<capture_fake_scope> camera;
    // A 640 x 480 YUYV camera whose frames are bands that move with the shot.
    auto camera_frame = [&](int shot) {
        std::vector<uint8_t> f((size_t)640 * 480 * 2);
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 320; x++) {
                uint8_t* p = &f[((size_t)y * 320 + x) * 4];
                p[0] = p[2] = (uint8_t)(16 + ((x * 2 + y + shot * 97) % 220));
                p[1] = (uint8_t)(x + shot * 40);
                p[3] = (uint8_t)(y + shot * 60);
            }
        camera->fake.push(f);
    };
    const row_source row_sources[] = {
        {"capture", {}, [&] { camera = std::make_unique<capture_fake_scope>(PLAT_CAPTURE_YUYV, 640, 480); },
         camera_frame, [&] { camera.reset(); }},
    };
    for (const row_source& s : row_sources) {
        SCOPED_TRACE(s.name);
        const module_desc* row = nullptr;
        for (int32_t i = 0; mod_table_rows[i].proc; i++)
            if (strcmp(mod_table_rows[i].name, s.name) == 0)
                row = &mod_table_rows[i];
        ASSERT_NE(row, nullptr);
        const std::string key = std::string("source_") + s.name;
        confman_add_line(key.c_str());
        ASSERT_TRUE(confman_has(key.c_str()));
        if (s.before)
            s.before();
        module_ctx ctx{};
        ctx.name = row->name;
        call(row->proc, MOD_CMD_INIT, -1, &ctx);
        ASSERT_EQ(ctx.init_failed, 0);
        ctx = {};
        ctx.name = row->name;
        call(row->proc, MOD_CMD_INIT_DONE, -1, &ctx);
        crt_srand(7);
        place(row->proc, 0);
        for (const std::string& l : s.lines)
            load(row->proc, 0, l);
        std::vector<uint32_t> shots[2];
        for (int k = 0; k < 2; k++) {
            engine_time_ms = k == 0 ? 1000 : 1500;
            if (s.feed)
                s.feed(k);
            tick(row->proc, 0, 20);
            render(row->proc, 0);
            shots[k].assign(frame(0), frame(0) + 1920 * 1080);
        }
        call(row->proc, MOD_CMD_RELEASE, 0);
        call(row->proc, MOD_CMD_SHUTDOWN, -1);
        if (s.after)
            s.after();
        EXPECT_GT(lit(shots[0].data()), 0.5);
        EXPECT_GT(lit(shots[1].data()), 0.5);
        EXPECT_NE(shots[0], shots[1]);
    }
}

}  // namespace
