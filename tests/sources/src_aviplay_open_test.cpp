// Where clips come from: regular files inside "dat/aviplay/" only. A
// playlist named like a clip that names a file elsewhere, a FIFO, a folder
// and a link leading out are refused at once (the open never waits for a
// writer), with a line that says why and the reader's message, and their
// slot stays black.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/clip_fixture.h"
#include "tests/sources/aviplay_fixture.h"

namespace {

// The last n lines (all when there are fewer).
std::vector<std::string> last_lines(const std::vector<std::string>& lines, size_t n)
{
    return std::vector<std::string>(lines.end() - (ptrdiff_t)std::min(n, lines.size()), lines.end());
}

struct ClipOpenRefuses : AviplayTest {
    std::string outside;   // a good clip outside "dat/"

    void SetUp() override
    {
        AviplayTest::SetUp();
        std::filesystem::create_directories("elsewhere");
        std::filesystem::create_directories("dat/aviplay");
        ASSERT_TRUE(clip_write_encoded("elsewhere/c.mp4", "mp4", 64, 48, 10, 25));
        outside = std::filesystem::absolute("elsewhere/c.mp4").string();
        put_text("dat/aviplay/hls.avi", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + outside +
                                            "\n#EXT-X-ENDLIST\n");
        put_text("dat/aviplay/concat.avi", "ffconcat version 1.0\nfile '" + outside + "'\n");
        put_text("dat/aviplay/redirect.avi", "file:" + outside + "\n");
        std::filesystem::create_directories("dat/aviplay/dir.avi");
        std::filesystem::create_symlink(outside, "dat/aviplay/out.avi");
        std::filesystem::create_symlink("/dev/zero", "dat/aviplay/zero.avi");
        ASSERT_TRUE(clip_write_encoded("dat/aviplay/ok.mp4", "mp4", 64, 48, 10, 25));
        std::filesystem::create_symlink("ok.mp4", "dat/aviplay/in.avi");
    }
};

// Each refused name: a line that says why, then the reader's message;
// through the player (the lists already leave out the folder and the
// device) the same two lines, the player's after them, no clip and a black
// slot. The good clip and a link to it inside the folder play.
TEST_F(ClipOpenRefuses, PlaylistsFoldersAndLinksOutside)
{
    list("0 q hls.avi\r\n0 w concat.avi\r\n0 e redirect.avi\r\n0 r dir.avi\r\n0 t out.avi\r\n0 y zero.avi\r\n"
         "0 u ok.mp4 name=ok\r\n0 i in.avi\r\n");
    begin();
    const struct {
        const char* name;
        const char* why;
        bool listed;   // the lists take it
    } cases[] = {
        {"out.avi", "leads outside dat/aviplay/", true},
        {"hls.avi", "cannot be read as a clip", true},
        {"concat.avi", "cannot be read as a clip", true},
        {"redirect.avi", "cannot be read as a clip", true},
        {"dir.avi", "is not a regular file", false},
        {"zero.avi", "leads outside dat/aviplay/", false},
        {"..\\..\\elsewhere\\c.mp4", "leads outside dat/aviplay/", false},
        {"none.avi", "not found", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = std::string("dat\\aviplay\\") + k.name;
        const std::string why = "aviplay: " + path + " " + k.why;
        line("file,ok");
        ASSERT_NE(st()->clip, -1);
        avi_reader r;
        {
            LogCapture log;
            EXPECT_NE(avi_reader_open(path.c_str(), &r), 0);
            EXPECT_EQ(last_lines(log.lines(), 2), (std::vector<std::string>{why, "error AVIFileOpen"}));
        }
        EXPECT_EQ(r.is_open, 0);
        if (!k.listed)
            continue;
        const std::string name = std::string(k.name).substr(0, strlen(k.name) - 4);
        {
            LogCapture log;
            line("file," + name);
            EXPECT_EQ(last_lines(log.lines(), 3),
                      (std::vector<std::string>{why, "error AVIFileOpen", "AVI " + path + " UNKNOWN CODEC"}));
        }
        EXPECT_EQ(st()->clip, -1);
        fill(frame(0), 0x00FFFFFF);
        draw();
        for (int32_t i = 0; i < 64 * 48; i++)
            ASSERT_EQ(frame(0)[i] & 0xFFFFFF, 0u) << i;
    }
    for (const char* name : {"ok", "in"}) {
        SCOPED_TRACE(name);
        line(std::string("file,") + name);
        EXPECT_NE(st()->clip, -1);
        EXPECT_EQ(st()->reader.is_open, 1);
    }
}

// A FIFO is refused within a second; should an open wait for a writer, the
// test writes to it so that the open ends and the test fails, not hangs.
TEST_F(ClipOpenRefuses, AFifoWithinASecond)
{
    ASSERT_EQ(mkfifo("dat/aviplay/fifo.avi", 0600), 0);
    auto opened = std::async(std::launch::async, [] {
        avi_reader r;
        const int32_t why = avi_reader_open("dat\\aviplay\\fifo.avi", &r);
        avi_reader_close(&r);
        return why;
    });
    const bool in_time = opened.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    if (!in_time) {
        const int fd = open("dat/aviplay/fifo.avi", O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    }
    EXPECT_TRUE(in_time) << "the open waited for a writer";
    EXPECT_NE(opened.get(), 0);
}

// A stream whose frames grow past the widest a clip may have (its header
// says 64 x 48): the first frame is given, the first such frame ends the
// clip's frames, and one line says so, however often frames are asked for.
TEST_F(ClipOpenRefuses, FramesPastTheWidestEndTheClipWithOneLine)
{
    const clip_pixel_fn black = [](int32_t, int32_t, int32_t) { return 0u; };
    ASSERT_TRUE(clip_write_grown("dat/aviplay/grows.m4v", 4100, 16, 2, black));
    avi_reader r;
    ASSERT_EQ(avi_reader_open("dat\\aviplay\\grows.m4v", &r), 0);
    EXPECT_EQ(r.width, 64);
    LogCapture log;
    EXPECT_NE(avi_reader_frame_whole(&r, 0), nullptr);
    avi_reader_frame_whole(&r, 1);   // the small stream's last frame, or the wide one after it
    for (int32_t n : {2, 3, 2, 0})
        EXPECT_EQ(avi_reader_frame_whole(&r, n), nullptr) << n;
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "aviplay: frames past 4096 x 2160 refused (64 x 48 clip)"), 1);
    avi_reader_close(&r);
}

// An MP4 header over another clip's data: it opens with the header's
// frames and gives no picture, however often frames are asked for. The log
// has the decoder's complaints about the data, each once (told apart by
// their text, numbers aside), then one line of the player's.
TEST_F(ClipOpenRefuses, AClipThatGivesNoPictureSaysSoOnce)
{
    ASSERT_TRUE(clip_write_foreign_body("dat/aviplay/foreign.mp4", 64, 48, 40));
    avi_reader_lib_init();
    LogCapture log;
    avi_reader r;
    ASSERT_EQ(avi_reader_open("dat\\aviplay\\foreign.mp4", &r), 0);
    EXPECT_EQ(r.length, 40);
    for (int32_t n : {0, 20, 39, 0})
        EXPECT_EQ(avi_reader_frame(&r, n), nullptr) << n;
    avi_reader_close(&r);
    std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "aviplay: no picture decodes from the clip (64 x 48, 40 frames)");
    lines.pop_back();
    EXPECT_FALSE(lines.empty()) << "the decoder's complaints";
    std::set<std::string> said;
    for (const std::string& l : lines) {
        EXPECT_EQ(l.rfind("[h264 @ 0x", 0), 0u) << l;
        std::string text = l.substr(l.find("] ") + 1);
        std::replace_if(text.begin(), text.end(), [](char ch) { return isdigit((unsigned char)ch); }, '#');
        EXPECT_TRUE(said.insert(text).second) << "said again: " << l;
    }
}

// A clip whose file is written over while it plays (a user renders it
// again to the same name; here another clip's bytes): the frame shown
// before stands, and once the reader reads the file again it gives no
// frame, however often frames are asked for, with one line of the
// player's and none of the library's about the bytes it no longer reads.
// Opened again, the clip is the one the file now holds.
TEST_F(ClipOpenRefuses, AClipWhoseFileChangesSaysSoOnce)
{
    // Larger than what the reader holds of a file at once.
    ASSERT_TRUE(clip_write_coded("dat/aviplay/redo.mp4", clip_coding{"mp4", "libx264", 12, 2}, 160, 120, 120, 25,
                                 clip_grained));
    ASSERT_TRUE(clip_write_coded("again.mp4", clip_coding{"mp4", "libx264", 12, 2}, 96, 64, 30, 25));
    avi_reader_lib_init();
    avi_reader r;
    ASSERT_EQ(avi_reader_open("dat\\aviplay\\redo.mp4", &r), 0);
    EXPECT_NE(avi_reader_frame_whole(&r, 119), nullptr);
    const std::vector<uint8_t> again = get_file("again.mp4");
    FILE* f = fopen("dat/aviplay/redo.mp4", "wb");   // the same file, written over
    ASSERT_NE(f, nullptr);
    fwrite(again.data(), 1, again.size(), f);
    fclose(f);
    LogCapture log;
    for (int32_t n : {10, 60, 10, 119})
        EXPECT_EQ(avi_reader_frame_whole(&r, n), nullptr) << n;
    avi_reader_close(&r);
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "aviplay: the clip's file changed while it played (160 x 120, 120 frames): it plays "
                               "no more"});
    ASSERT_EQ(avi_reader_open("dat\\aviplay\\redo.mp4", &r), 0);
    EXPECT_EQ(r.width, 96);
    EXPECT_NE(avi_reader_frame_whole(&r, 0), nullptr);
    avi_reader_close(&r);
}

}  // namespace
