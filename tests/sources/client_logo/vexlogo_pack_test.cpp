// The vexlogo source on the show's own data pack (the one appended to the
// built program) at 1920 x 1080, started through its module-table row with
// its "source_vexlogo" key as the host starts it: the pack's pictures give
// a cloud of discs, and the fly-in at 1000 ms and the rest picture at
// 6000 ms are two different frames with the logo in them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "modules/mod_table.h"
#include "tests/sources/client_logo/vexlogo_fixture.h"
#include "tests/sources/source_row.h"
#include "tests/test_paths.h"

namespace {

struct VexlogoPack : VexlogoTest {
    void SetUp() override
    {
        VexlogoTest::SetUp();
        std::filesystem::remove("dat");
        ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
        ASSERT_GT(dpack_directory.count, 0) << "the program carries its pack";
        confman_clear();
        ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    }
    void TearDown() override
    {
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        VexlogoTest::TearDown();
    }
    bool white(int32_t slot)
    {
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            if (frame(slot)[i] != VEX_WHITE)
                return false;
        return true;
    }
};

TEST_F(VexlogoPack, ThePacksPicturesFlyInAndSettle)
{
    size(1920, 1080);
    const std::string log = start_row_by_key(*this, "vexlogo");
    const module_desc* row = source_row("vexlogo");
    ASSERT_FALSE(HasFailure());
    const size_t at = log.find("num: ");
    ASSERT_NE(at, std::string::npos) << log;
    const int32_t n = atoi(log.c_str() + at + 5);
    EXPECT_GT(n, 1000);
    EXPECT_EQ(n, vexlogo_point_count);
    // The logo model's walks: 64 entries from every fourth face.
    ASSERT_GE(vexlogo_model_logo.object_count, 1);
    EXPECT_EQ(vexlogo_walk_entries, (size_t)64 * ((vexlogo_model_logo.objects[0].face_count + 3) / 4));
    EXPECT_GT(vexlogo_walk_entries, 0u);
    // The pictures and models are all there and usable.
    for (const char* bad : {"Datapack picture not found", "FILEREAD ERROR", "WARNING (vexlogo)", "out of data",
                            "ALLOC_MEM ERROR", "Datapack 3ds not found", "3DS model fileread error"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;

    engine_time_ms = 0;
    place(row->proc, 0);
    engine_time_ms = 1000;
    render(row->proc, 0);
    std::vector<uint32_t> fly(frame(0), frame(0) + 1920 * 1080);
    EXPECT_FALSE(white(0));
    engine_time_ms = 6000;
    render(row->proc, 0);
    EXPECT_FALSE(white(0));
    EXPECT_NE(fly, std::vector<uint32_t>(frame(0), frame(0) + 1920 * 1080));
}

}  // namespace
