// The source shot tool (tools/sourceshot): a source the show does not load,
// started through its row on the program's pack, gives the frame the source
// harness renders from the same steps (a clip's frame at the shot's time
// too), upright in any viewer; an unknown source or a time that is no number
// writes nothing; a line that changes nothing is named; the emulated PC gets
// a blank disk when none lies beside the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/engine_state.h"
#include "config/tga.h"
#include "platform/plat_clip.h"
#include "platform/plat_rand.h"
#include "sources/generative/src_plasma.h"
#include "tests/clip_writer.h"
#include "tests/magick.h"
#include "tests/sources/aviplay_fixture.h"
#include "tests/sources/source_harness.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"
#include "tests/tool_run.h"

namespace {

const std::string kTool = std::string(test_binary_dir()) + "/tools/sourceshot/zelvane_sourceshot";
const std::string kProgram = std::string(test_binary_dir()) + "/zelvane";

// The tool's exit status, its output thrown away; -1 when it did not run.
int run_tool(std::vector<std::string> args)
{
    return tool_run(kTool, std::move(args));
}

// The same, its stdout and stderr kept in "out.txt" and "err.txt".
int run_tool_kept(std::vector<std::string> args)
{
    return tool_run_to(kTool, std::move(args), "out.txt", "err.txt");
}

std::string file_text(const char* path)
{
    const std::vector<uint8_t> bytes = test_read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// The lines the tool named on stderr as changing nothing, in order.
std::vector<std::string> lines_not_taken()
{
    static const std::string mark = "sourceshot: line changed nothing: ";
    std::vector<std::string> named;
    const std::string err = file_text("err.txt");
    for (size_t at = 0; (at = err.find(mark, at)) != std::string::npos;) {
        at += mark.size();
        const size_t end = err.find('\n', at);
        named.push_back(err.substr(at, end - at));
    }
    return named;
}

// The tool's picture against the slot's frame: how many pixels differ (both
// hold the screen's top row first).
size_t shot_differs(const picture& shot, const uint32_t* want)
{
    const uint32_t* got = (const uint32_t*)shot.pixels;
    size_t differ = 0;
    for (size_t i = 0; i < (size_t)1920 * 1080; i++)
        differ += ((got[i] ^ want[i]) & 0xFFFFFF) != 0;
    return differ;
}

struct SourceShot : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        if (!std::filesystem::exists(kTool) || !std::filesystem::exists(kProgram))
            GTEST_SKIP() << "zelvane_sourceshot or the program is not built";
    }
};

TEST_F(SourceShot, PlasmaThroughItsRowIsTheHarnesssFrame)
{
    ASSERT_EQ(run_tool({kProgram, "plasma", "shot.tga", "100", "plasma1_tx,1500"}), 0);
    picture shot{};
    ASSERT_EQ(tga_load("shot.tga", 0, &shot), 0);
    ASSERT_EQ(shot.width, 1920);
    ASSERT_EQ(shot.height, 1080);

    // The same steps in the harness: placed in slot 0, the line, then a
    // tick and a render every 20 ms.
    size(1920, 1080);
    start(src_plasma_proc, "plasma");
    crt_srand(1);
    place(src_plasma_proc, 0);
    load(src_plasma_proc, 0, "plasma1_tx,1500");
    for (engine_time_ms = 20; engine_time_ms <= 100; engine_time_ms += 20) {
        tick(src_plasma_proc, 0, 20);
        render(src_plasma_proc, 0);
    }
    EXPECT_EQ(shot_differs(shot, frame(0)), 0u);
    free(shot.pixels);
}

TEST_F(SourceShot, AnUnknownSourceWritesNothing)
{
    EXPECT_EQ(run_tool({kProgram, "no-such-source", "shot.tga", "20"}), 1);
    EXPECT_FALSE(std::filesystem::exists("shot.tga"));
    EXPECT_EQ(run_tool({kProgram}), 1);
}

// A full-HD H.264 clip of 60 frames a second (an encoder's fast preset, two
// B-frames, one key frame), its list line "0 a hd.mp4" under "dat/aviplay/":
// the tool runs far faster than the show's clock, and its shots at 0 ms
// (the first frame, before any time has passed) and at 520 ms (a time
// within a frame, not at its edge) are the clip's frames at those times,
// the ones the harness shows when it decodes each frame itself.
struct SourceShotClip : AviplayTest {
    void SetUp() override
    {
        AviplayTest::SetUp();
        if (!std::filesystem::exists(kTool) || !std::filesystem::exists(kProgram))
            GTEST_SKIP() << "zelvane_sourceshot or the program is not built";
    }
};

TEST_F(SourceShotClip, AClipsShotIsItsFrameAtTheShotsTime)
{
    std::filesystem::create_directories("dat/aviplay");
    clip_coding k{"mp4", "libx264", 250, 2};
    k.bit_rate = 0;
    k.qmax = 0;
    k.codec_options = "crf=23";
    ASSERT_TRUE(clip_write_filled("dat/aviplay/hd.mp4", k, 1920, 1080, 34, 60,
                                  [](int32_t n, uint32_t* px, int32_t w, int32_t h) {
                                      for (int32_t y = 0; y < h; y++)
                                          for (int32_t x = 0; x < w; x++)
                                              px[(size_t)y * w + x] = (uint32_t)((x + 7 * n) & 0xFF) |
                                                                      (uint32_t)((y * 3 + n * 11) & 0xFF) << 8 |
                                                                      (uint32_t)(((x ^ y) + n * 4) & 0xFF) << 16;
                                  }));
    list("0 a hd.mp4\r\n");
    // One after the other: each tool starts the whole program (a gigabyte).
    const int32_t times[] = {0, 520};
    picture shots[2]{};
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(run_tool_kept({kProgram, "aviplay", "shot.tga", std::to_string(times[i]), "file,hd"}), 0)
            << file_text("err.txt");
        ASSERT_EQ(tga_load("shot.tga", 0, &shots[i]), 0);
        ASSERT_EQ(shots[i].width, 1920);
        ASSERT_EQ(shots[i].height, 1080);
        std::filesystem::remove("shot.tga");
    }
    // The shot at 0 ms is the clip's first frame, placed as the clip player
    // places a frame of the render's size: its rows in the slot's frame in
    // reverse order.
    plat_clip* c = nullptr;
    plat_clip_info info{};
    ASSERT_EQ(plat_clip_open("dat/aviplay/hd.mp4", &c, &info), PLAT_CLIP_OK);
    const uint32_t* first = plat_clip_frame(c, 0);
    ASSERT_NE(first, nullptr);
    std::vector<uint32_t> placed((size_t)1920 * 1080);
    for (size_t y = 0; y < 1080; y++)
        memcpy(&placed[y * 1920], first + (1079 - y) * 1920, 1920 * 4);
    plat_clip_close(c);
    EXPECT_EQ(shot_differs(shots[0], placed.data()), 0u) << "the shot at 0 ms is not the clip's first frame";
    // The same steps in the harness: a tick and a render at 0 ms, then every
    // 20 ms.
    size(1920, 1080);
    begin();
    line("file,hd");
    engine_time_ms = 0;
    step(0);
    draw();
    EXPECT_EQ(shot_differs(shots[0], frame(0)), 0u);
    for (engine_time_ms = 20; engine_time_ms <= times[1]; engine_time_ms += 20) {
        step(20);
        draw();
    }
    EXPECT_EQ(shot_differs(shots[1], frame(0)), 0u);
    for (picture& p : shots)
        free(p.pixels);
}

// An uncompressed clip whose rows are numbered from its top (blue the row's
// low byte, green its high byte times 60, red the column / 8): its shot,
// read with its rows as stored and with its origin honoured, shows the
// clip's top row on top, every pixel as the clip holds it.
TEST_F(SourceShotClip, AShotStandsUprightInEveryViewer)
{
    if (!magick_present())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    std::filesystem::create_directories("dat/aviplay");
    const clip_pixel_fn rows = [](int32_t, int32_t x, int32_t y) {
        return (uint32_t)(y & 0xFF) | (uint32_t)((y >> 8) * 60) << 8 | (uint32_t)(x / 8) << 16;
    };
    ASSERT_TRUE(clip_write_avi("dat/aviplay/rows.avi", 1920, 1080, 2, 25, rows));
    list("0 a rows.avi\r\n");
    ASSERT_EQ(run_tool_kept({kProgram, "aviplay", "shot.tga", "0", "file,rows"}), 0) << file_text("err.txt");
    std::vector<uint32_t> want((size_t)1920 * 1080);
    for (int32_t y = 0; y < 1080; y++)
        for (int32_t x = 0; x < 1920; x++)
            want[(size_t)y * 1920 + x] = rows(0, x, y);
    for (const magick_reading& how : magick_readings)
        EXPECT_EQ(magick_rows_differ("shot.tga", how, want.data(), 1920, 1080, 1080), 0) << how.name;
}

// Two shots of one source with the same words, a clock tick or more apart;
// both pictures are kept in shots.
void shoot_twice(std::vector<std::string> words, std::vector<uint8_t> shots[2])
{
    words.insert(words.begin() + 1, "shot.tga");
    words.insert(words.begin(), kProgram);
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(run_tool(words), 0);
        shots[i] = test_read_file("shot.tga");
        std::filesystem::remove("shot.tga");
    }
    ASSERT_EQ(shots[0].size(), 18u + 1920u * 1080u * 3u);
}

// The start-up seeds the random numbers from the clock; a shot does not hang
// on it. poemviz places its words when the modules start.
TEST_F(SourceShot, TwoShotsOfAWordCloudAreTheSame)
{
    std::vector<uint8_t> shots[2];
    shoot_twice({"poemviz", "40", "banner,harbour", "line,1", "show"}, shots);
    EXPECT_TRUE(shots[0] == shots[1]);
}

// curves draws its paths when it is placed in the slot.
TEST_F(SourceShot, TwoShotsOfCurvesAreTheSame)
{
    std::vector<uint8_t> shots[2];
    shoot_twice({"curves", "40"}, shots);
    EXPECT_TRUE(shots[0] == shots[1]);
}

// Each parameter line is its own argument. A text name with a space in it
// (two lines typed as one quoted word), a word the source does not take and
// a value it had already change nothing and are named; the shot is still
// written.
TEST_F(SourceShot, LinesThatChangeNothingAreNamed)
{
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> named;
    } cases[] = {
        {{"banner", "shot.tga", "20", "banner,welcome show", "banner,welcome", "no_such_word,1", "show"},
         {"banner,welcome show", "no_such_word,1"}},
        {{"plasma", "shot.tga", "20", "plasma1_tx,1500", "red,255", "plasma2_ty,5000"}, {"red,255", "plasma2_ty,5000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), kProgram);
        ASSERT_EQ(run_tool_kept(args), 0) << file_text("err.txt");
        EXPECT_EQ(lines_not_taken(), c.named);
        EXPECT_TRUE(std::filesystem::exists("shot.tga"));
        std::filesystem::remove("shot.tga");
    }
}

// A line given where the time goes would be read as 0 ms, a frame before
// anything is drawn: it is refused with a word on stderr.
TEST_F(SourceShot, ALineWhereTheTimeGoesIsRefused)
{
    EXPECT_EQ(run_tool_kept({kProgram, "banner", "shot.tga", "banner,welcome", "show"}), 1);
    EXPECT_FALSE(std::filesystem::exists("shot.tga"));
    EXPECT_NE(file_text("err.txt").find("not \"banner,welcome\""), std::string::npos) << file_text("err.txt");
    EXPECT_EQ(run_tool_kept({kProgram, "banner", "shot.tga", "600001"}), 1);
    EXPECT_FALSE(std::filesystem::exists("shot.tga"));
}

// With no "hd.img" beside the program, the emulated PC boots on a blank
// sparse 10 MiB disk made in the tool's scratch folder (20,480 sectors), as
// scripts/run gives the show; nothing is left in the starting folder.
TEST_F(SourceShot, TheEmulatedPcGetsABlankDiskWhenNoneIsBesideTheProgram)
{
    const std::filesystem::path beside = std::filesystem::path(kProgram).parent_path();
    if (std::filesystem::exists(beside / "hd.img"))
        GTEST_SKIP() << "an hd.img lies beside the program";
    if (!std::filesystem::exists(beside / "bios"))
        GTEST_SKIP() << "the BIOS is not built beside the program";
    ASSERT_EQ(run_tool_kept({kProgram, "ms-dos", "shot.tga", "1500"}), 0) << file_text("err.txt");
    EXPECT_NE(file_text("out.txt").find("hd.img: 20480 sectors"), std::string::npos) << file_text("out.txt");
    EXPECT_FALSE(std::filesystem::exists("hd.img"));
}

}  // namespace
