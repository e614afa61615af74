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

}  // namespace
