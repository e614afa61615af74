// The readers of loose files given what is not a file to read: a folder, a
// FIFO with no writer and a sparse file one byte past the reader's limit.
// Each gives its failure result after one line naming why, without waiting
// on the FIFO or allocating the file's length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/dpack.h"
#include "config/list_file.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "tests/log_capture.h"
#include "tests/readers_refuse.h"

namespace {

// One reader: the limit its sparse file passes (0: it has none, so only the
// folder and the FIFO are given), and a call on a name that returns whether
// the reader failed, given the stem of the input ("dir", "fifo", "big").
struct reader_case {
    const char* what;
    const char* folder;  // where the inputs are made
    const char* ext;
    int64_t limit;
    std::function<bool(const std::string& stem)> refuses;
    // The lines logged for an input whose refusal line is `refusal`.
    std::function<std::vector<std::string>(const std::string& stem, const std::string& refusal)> lines;
};

bool read_refused(int32_t n, uint8_t* out)
{
    free(out);
    return n == -1 && out == nullptr;
}

std::vector<std::string> then_fileread(const std::string& name, const std::string& refusal)
{
    return {refusal, "FILEREAD ERROR: " + name};
}

std::vector<std::string> picture_lines(const std::string& name, const std::string& refusal)
{
    return {"Datapack picture not found: " + name, refusal, "FILEREAD ERROR: " + name};
}

bool picture_refused(const std::string& name)
{
    picture pic{};
    const int32_t r = dpack_load_picture(name.c_str(), &pic, -1, -1);
    const bool none = pic.pixels == nullptr;
    dpack_picture_free(&pic);
    return r == 1 && none && error_flag.load() == 0;
}

const reader_case reader_cases[] = {
    {"loose whole-file read", "dat/loose", ".bin", DPACK_LOOSE_MAX_BYTES,
     [](const std::string& s) {
         uint8_t* out = (uint8_t*)1;
         const int32_t n = dpack_read_file(("dat\\loose\\" + s + ".bin").c_str(), &out, 1);
         return read_refused(n, out);
     },
     [](const std::string& s, const std::string& r) { return then_fileread("dat\\loose\\" + s + ".bin", r); }},
    {"loose text read", "dat/texts", ".txt", DPACK_TEXT_MAX_BYTES,
     [](const std::string& s) {
         uint8_t* out = (uint8_t*)1;
         const int32_t n = dpack_read_loose(("dat\\texts\\" + s + ".txt").c_str(), &out, DPACK_TEXT_MAX_BYTES);
         return read_refused(n, out);
     },
     [](const std::string& s, const std::string& r) { return then_fileread("dat\\texts\\" + s + ".txt", r); }},
    {"saved list file", "dat/lists", ".txt", DPACK_TEXT_MAX_BYTES,
     [](const std::string& s) {
         uint8_t* out = nullptr;
         const int32_t n = file_list_read_text(("lists\\" + s + ".txt").c_str(), &out);
         return read_refused(n, out);
     },
     // Refused, the pack's copy is looked for in its place.
     [](const std::string& s, const std::string& r) {
         return std::vector<std::string>{r, "Datapack file not found: lists\\" + s + ".txt"};
     }},
    {"handle with a limit", "dat/fonts", ".ttf", (int64_t)64 * 1024 * 1024,
     [](const std::string& s) {
         return dpack_open_file_within(("fonts\\" + s + ".ttf").c_str(), (int64_t)64 * 1024 * 1024) == -1;
     },
     [](const std::string&, const std::string& r) { return std::vector<std::string>{r}; }},
    {"handle", "dat/handles", ".lst", 0,
     [](const std::string& s) { return dpack_open_file(("handles\\" + s + ".lst").c_str()) == -1; },
     [](const std::string&, const std::string& r) { return std::vector<std::string>{r}; }},
    {"picture bytes by path", "shots", ".png", PICTURE_FILE_MAX,
     [](const std::string& s) {
         size_t len = 7;
         uint8_t* data = picture_file_bytes_any(("shots/" + s + ".png").c_str(), &len);
         free(data);
         return data == nullptr && len == 0;
     },
     [](const std::string&, const std::string& r) { return std::vector<std::string>{r}; }},
    {"TGA picture", "dat/pics", ".tga", PICTURE_FILE_MAX,
     [](const std::string& s) { return picture_refused("pics\\" + s + ".tga"); },
     [](const std::string& s, const std::string& r) { return picture_lines("pics\\" + s + ".tga", r); }},
    {"JPEG picture", "dat/pics", ".jpg", PICTURE_FILE_MAX,
     [](const std::string& s) { return picture_refused("pics\\" + s + ".jpg"); },
     [](const std::string& s, const std::string& r) { return picture_lines("pics\\" + s + ".jpg", r); }},
    {"PNG picture", "dat/pics", ".png", PICTURE_FILE_MAX,
     [](const std::string& s) { return picture_refused("pics\\" + s + ".png"); },
     [](const std::string& s, const std::string& r) { return picture_lines("pics\\" + s + ".png", r); }},
};

}  // namespace

TEST(ReadersRefuse, LooseFilesListsHandlesAndPictures)
{
    for (const reader_case& rc : reader_cases) {
        SCOPED_TRACE(rc.what);
        with_refused_inputs(rc.folder, rc.ext, rc.limit ? rc.limit + 1 : 0, [&](const refused_input& c) {
            const std::string path = std::string(rc.folder) + "/" + c.stem + rc.ext;
            LogCapture log;
            EXPECT_TRUE(rc.refuses(c.stem));
            EXPECT_EQ(log.lines(), rc.lines(c.stem, refused_line(path, c)));
            EXPECT_EQ(error_flag.load(), 0);
        });
    }
}

namespace {

// A whole-file reader given a file that grows after its open checked it: the
// name it is read by, the bound it reads within, and the read (the length
// or -1, the bytes in *out).
struct growing_case {
    const char* what;
    const char* path;  // where the file is made
    const char* name;  // what the reader is given
    int64_t limit;
    int32_t (*read)(const char* name, uint8_t** out);
    // The name in the failure line when refused.
    const char* failure_name;
};

const growing_case growing_cases[] = {
    {"loose whole-file read", "dat/loose/grow.bin", "dat\\loose\\grow.bin", DPACK_LOOSE_MAX_BYTES,
     [](const char* name, uint8_t** out) { return dpack_read_file(name, out, 1); }, "dat\\loose\\grow.bin"},
    {"loose text read", "dat/texts/grow.txt", "dat\\texts\\grow.txt", DPACK_TEXT_MAX_BYTES,
     [](const char* name, uint8_t** out) { return dpack_read_loose(name, out, DPACK_TEXT_MAX_BYTES); },
     "dat\\texts\\grow.txt"},
    {"saved list file", "dat/lists/grow.txt", "lists\\grow.txt", DPACK_TEXT_MAX_BYTES,
     [](const char* name, uint8_t** out) { return file_list_read_text(name, out); }, "dat/lists/grow.txt"},
};

}  // namespace

// Grown past its bound between the open's check and the read, a file is
// refused as the open would have refused it (nothing of its new length is
// allocated or read); grown after the read measured it, only the bytes that
// measure saw are read.
TEST(ReadersRefuse, FilesGrowingAfterTheOpenStayWithinTheirBound)
{
    for (const growing_case& gc : growing_cases) {
        SCOPED_TRACE(gc.what);
        temp_cwd cwd;
        ASSERT_TRUE(cwd.enter());
        memset(&dpack_directory, 0, sizeof dpack_directory);
        {
            growing_guard grow(gc.path, gc.limit + 1, 1);
            LogCapture log;
            uint8_t* out = (uint8_t*)1;
            const int32_t n = gc.read(gc.name, &out);
            EXPECT_TRUE(read_refused(n, out)) << n;
            EXPECT_EQ(log.lines(), (std::vector<std::string>{"File \"" + std::string(gc.path) +
                                                                 "\" refused: it is too large.",
                                                             std::string("FILEREAD ERROR: ") + gc.failure_name}));
            EXPECT_EQ(error_flag.load(), 0);
        }
        {
            growing_guard grow(gc.path, gc.limit + 1, 2);
            LogCapture log;
            uint8_t* out = nullptr;
            const int32_t n = gc.read(gc.name, &out);
            ASSERT_EQ(n, 16);
            EXPECT_EQ(std::string((const char*)out, 17), std::string(GROWING_FILE_TEXT, 17));
            free(out);
            EXPECT_EQ(log.lines(), std::vector<std::string>{});
        }
        cwd.leave();
    }
}
