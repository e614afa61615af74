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

// The file of the source tree (below `root`) an include line of the file
// `from` names, where it lies outside platform/; empty when the line
// includes nothing, or a file of platform/ or of the system. The path is
// resolved as the compiler does: a quoted one from the including file's
// folder first, then (as an angled one) from the tree's root, which is on
// the include path; ".." steps are followed, so "platform/../app/log.h"
// is app/log.h.
std::string engine_include(const std::filesystem::path& root, const std::filesystem::path& from,
                           const std::string& line)
{
    namespace fs = std::filesystem;
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::smatch m;
    if (!std::regex_search(line, m, include))
        return std::string();
    std::vector<fs::path> places;
    if (m[1] == "\"")
        places.push_back(from.parent_path() / m[2].str());
    places.push_back(root / m[2].str());
    const fs::path tree = root.lexically_normal(), platform = (root / "platform").lexically_normal();
    const auto below = [](const fs::path& p, const fs::path& dir) {
        const fs::path rel = p.lexically_relative(dir);
        return !rel.empty() && *rel.begin() != "..";
    };
    for (const fs::path& place : places) {
        const fs::path p = place.lexically_normal();
        if (!fs::is_regular_file(p))
            continue;
        return below(p, tree) && !below(p, platform) ? p.lexically_relative(tree).string() : std::string();
    }
    return std::string();
}

// The include lines the scan below must find, and some it must not.
TEST(PlatformLayer, AnIncludeIsResolvedAsTheCompilerDoes)
{
    namespace fs = std::filesystem;
    const fs::path root = test_source_dir(), from = root / "platform" / "plat_av_log.cpp";
    const struct {
        const char* line;
        const char* names;
    } cases[] = {
        {"#include \"app/log.h\"", "app/log.h"},
        {"#include \"platform/../app/log.h\"", "app/log.h"},
        {"#include \"clip/../../app/log.h\"", "app/log.h"},
        {"  #  include <app/log.h>", "app/log.h"},
        {"#include \"../app/log.h\"", "app/log.h"},
        {"#include \"platform/plat_clip.h\"", ""},
        {"#include \"clip/clip_internal.h\"", ""},
        {"#include \"platform/clip/../plat_clip.h\"", ""},
        {"#include <libavcodec/avcodec.h>", ""},
        {"#include <cstdint>", ""},
        {"// #include \"app/log.h\"", ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(engine_include(root, from, k.line), k.names) << k.line;
}

// No file of platform/ includes a header of another folder of the source
// tree (app/, gui/, sources/, mixer/ ...): only its own and the system's.
TEST(PlatformLayer, IncludesNothingOfTheEngine)
{
    namespace fs = std::filesystem;
    const fs::path root = test_source_dir();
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
            if (!engine_include(root, e.path(), line).empty())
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
