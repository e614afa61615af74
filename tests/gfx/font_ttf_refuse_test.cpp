// A font file that is a folder, a FIFO with no writer or longer than
// TTF_FONT_MAX_BYTES (sparse) is refused with a line naming why before the
// font's own failure line: the text is not rendered and nothing of the
// file's length is allocated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/font_ttf.h"
#include "tests/log_capture.h"
#include "tests/readers_refuse.h"

TEST(ReadersRefuse, FontFiles)
{
    font_ttf_init();
    ASSERT_EQ(ttf_ready.load(), 1);
    with_refused_inputs("dat/fonts", ".ttf", TTF_FONT_MAX_BYTES + 1, [](const refused_input& c) {
        const std::string name = std::string("fonts\\") + c.stem + ".ttf";
        picture pic{};
        LogCapture log;
        EXPECT_EQ(font_ttf_render((const uint8_t*)"Ag", 0, -1, name.c_str(), 20, 1.0f, 1.3f, &pic, 0, 0, 0, 0), 1);
        EXPECT_EQ(pic.pixels, nullptr);
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{refused_line(std::string("dat/fonts/") + c.stem + ".ttf", c),
                                            "!! freetype: can't load " + name + " font !!"}));
        EXPECT_EQ(error_flag.load(), 0);
    });
    font_ttf_done();
}

// A font file grown past TTF_FONT_MAX_BYTES between the open's check and the
// read is refused as the open would have refused it: nothing of its new
// length is allocated or read.
TEST(ReadersRefuse, FontFileGrowingAfterTheOpen)
{
    font_ttf_init();
    ASSERT_EQ(ttf_ready.load(), 1);
    temp_cwd cwd;
    ASSERT_TRUE(cwd.enter());
    memset(&dpack_directory, 0, sizeof dpack_directory);
    {
        growing_guard grow("dat/fonts/grow.ttf", TTF_FONT_MAX_BYTES + 1, 1);
        picture pic{};
        LogCapture log;
        EXPECT_EQ(font_ttf_render((const uint8_t*)"Ag", 0, -1, "fonts\\grow.ttf", 20, 1.0f, 1.3f, &pic, 0, 0, 0, 0), 1);
        EXPECT_EQ(pic.pixels, nullptr);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"File \"dat/fonts/grow.ttf\" refused: it is too large.",
                                                         "!! freetype: can't load fonts\\grow.ttf font !!"}));
        EXPECT_EQ(error_flag.load(), 0);
    }
    cwd.leave();
    font_ttf_done();
}
