// The particles source on the show's own data pack (the one appended to the
// built program) at 1920 x 1080, started through its module-table row with
// its "source_particles" key as the host starts it: the pack's pictures
// load without a failure line, and the intro at 3000 ms and the revealed
// logo at 15000 ms are two different frames that are not white.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/test_paths.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "modules/mod_table.h"
#include "sources/client_logo/particles_data.h"
#include "sources/client_logo/particles_render.h"
#include "sources/client_logo/particles_shapes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_row.h"

namespace {

struct ParticlesPack : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        std::filesystem::remove("dat");
        ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
        ASSERT_GT(dpack_directory.count, 0) << "the program carries its pack";
        confman_clear();
        ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    }
    void TearDown() override
    {
        for (picture* p : {&particles_pic_intro, &particles_pic_map, &particles_pic_reveal, &particles_pic_mask,
                           &particles_pic_palette})
            dpack_picture_release(p);
        free(particles_work_frame);
        particles_work_frame = nullptr;
        particles_work_width = particles_work_height = 0;
        memset(particles_flock, 0, sizeof particles_flock);
        memset(particles_dissolve, 0, sizeof particles_dissolve);
        memset(&particles_block, 0, sizeof particles_block);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        SourceTest::TearDown();
    }
    bool white(int32_t slot)
    {
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            if ((frame(slot)[i] & 0xFFFFFF) != 0xFFFFFF)
                return false;
        return true;
    }
};

TEST_F(ParticlesPack, ThePacksPicturesShowTheIntroAndTheRevealedLogo)
{
    size(1920, 1080);
    const std::string log = start_row_by_key(*this, "particles");
    const module_desc* row = source_row("particles");
    ASSERT_FALSE(HasFailure());
    for (const char* bad : {"Datapack picture not found", "FILEREAD ERROR", "ALLOC_MEM ERROR"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    EXPECT_EQ(particles_pic_map.kind, PIC_32BIT);
    EXPECT_EQ(particles_pic_map.width, 3840);
    EXPECT_EQ(particles_pic_mask.kind, PIC_8BIT);
    EXPECT_EQ(particles_pic_intro.kind, PIC_32BIT);
    EXPECT_GT(particles_pic_palette.width, 0);
    ASSERT_NE(particles_work_frame, nullptr);

    engine_time_ms = 0;
    place(row->proc, 0);
    engine_time_ms = 3000;
    render(row->proc, 0);
    std::vector<uint32_t> intro(frame(0), frame(0) + 1920 * 1080);
    EXPECT_FALSE(white(0));
    engine_time_ms = 15000;
    render(row->proc, 0);
    EXPECT_FALSE(white(0));
    EXPECT_NE(intro, std::vector<uint32_t>(frame(0), frame(0) + 1920 * 1080));
    EXPECT_EQ(frame_width, 1920);
}

// Frame hashes (FNV-1a over R, G, B of every pixel).
uint64_t frame_hash(const uint32_t* f, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++)
        h = (h ^ (f[i] & 0xFFFFFF)) * 1099511628211ull;
    return h;
}

// The first five seconds as the host plays them, a tick of 50 ms before each
// frame (renders from 4 s, every 100 ms, and at 3 s): the dissolve squares
// growing over the intro, the intro fading, the flock flying in and the
// first particles sticking to the logo. Every frame is the one our render
// drew when these figures were taken, pixel for pixel; the squares, the
// sticking and the motion each change them.
TEST_F(ParticlesPack, TheFirstFiveSecondsDissolveTheIntroAndStickParticles)
{
    size(1920, 1080);
    start_row_by_key(*this, "particles");
    const module_desc* row = source_row("particles");
    ASSERT_FALSE(HasFailure());
    engine_time_ms = 0;
    place(row->proc, 0);
    struct shot {
        int32_t t;
        uint64_t hash;
    };
    const shot shots[] = {
        {3000, 0xb6cec290b97f1a26ull},
        {4500, 0x4ea29ffedca941e0ull},
        {4800, 0xcc12673ea3e1da89ull},
        {5000, 0x85c0810f9bb8ff2dull},
    };
    size_t next = 0;
    for (int32_t t = 50; t <= 5000; t += 50) {
        engine_time_ms = t;
        tick(row->proc, 0, 50);
        if (t == 3000 || t >= 4100) {
            if (t % 100 != 0 && t != 3000)
                continue;
            render(row->proc, 0);
            if (next < sizeof shots / sizeof shots[0] && shots[next].t == t) {
                EXPECT_EQ(frame_hash(frame(0), (size_t)1920 * 1080), shots[next].hash) << t;
                next++;
            }
        }
    }
    int32_t stuck = 0;
    for (const particle& p : particles_flock)
        stuck += p.stuck;
    EXPECT_EQ(next, sizeof shots / sizeof shots[0]);
    EXPECT_EQ(stuck, 1536);
}

}  // namespace
