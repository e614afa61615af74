// The platform layer stands below the engine: a program that links the clip
// reader or the music reader needs nothing of the show. The show hands the
// readers its log's writer; without it FFmpeg's errors go to stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "platform/plat_av_log.h"
#include "platform/plat_clip.h"
#include "tests/log_capture.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

namespace {

// No file of platform/ includes a header of another folder of the source
// tree (app/, gui/, sources/, mixer/ ...): only its own and the system's.
TEST(PlatformLayer, IncludesNothingOfTheEngine)
{
    namespace fs = std::filesystem;
    const fs::path root = test_source_dir();
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^/">]+)/)");
    int files = 0;
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "platform")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c"))
            continue;
        files++;
        std::ifstream in(e.path());
        int at = 0;
        for (std::string line; std::getline(in, line);) {
            at++;
            std::smatch m;
            if (std::regex_search(line, m, include) && m[1] != "platform" && fs::is_directory(root / m[1].str()))
                found.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(at) + ": " + line);
        }
    }
    EXPECT_GT(files, 20);
    std::string all;
    for (const std::string& f : found)
        all += "\n" + f;
    EXPECT_TRUE(found.empty()) << all;
}

// What the reader's writer was handed, line by line.
std::mutex heard_lock;
std::vector<std::string> heard;
void hear(const char* line)
{
    std::lock_guard<std::mutex> hold(heard_lock);
    heard.emplace_back(line);
}

struct AvLog : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        plat_clip_lib_init();
        // A playlist: the library refuses its format with an error.
        put_text("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nother.mp4\n#EXT-X-ENDLIST\n");
    }
    void TearDown() override
    {
        plat_av_log_set_writer(nullptr);
        TempDirTest::TearDown();
    }
    static void open_refused()
    {
        plat_clip* c = nullptr;
        plat_clip_info info{};
        EXPECT_EQ(plat_clip_open("list.m3u8", &c, &info), PLAT_CLIP_NO_FILE);
        plat_clip_close(c);
    }
};

// The library's error is one line, handed to the writer set, with nothing
// on stderr; without a writer (or after a null one) it is that line on
// stderr.
TEST_F(AvLog, ErrorsGoToTheWriterHandedOverElseToStderr)
{
    const std::string refused = "Format not on whitelist";
    {
        heard.clear();
        plat_av_log_set_writer(hear);
        LogCapture err;
        open_refused();
        EXPECT_EQ(err.lines(), std::vector<std::string>{});
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_NE(heard[0].find(refused), std::string::npos) << heard[0];
        EXPECT_EQ(heard[0].find('\n'), std::string::npos);
    }
    {
        heard.clear();
        plat_av_log_set_writer(nullptr);
        LogCapture err;
        open_refused();
        const std::vector<std::string> lines = err.lines();
        EXPECT_TRUE(heard.empty());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(refused), std::string::npos) << lines[0];
    }
}

}  // namespace
