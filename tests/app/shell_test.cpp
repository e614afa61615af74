/*
 * Runs two tables of inputs through the shell's settings code and compares the globals it leaves
 * behind. One hands lists of command-line words to app_apply_args and reads back setup_mode and
 * the app_arg_ values; the other feeds config lines to confman and checks the frame size and index
 * that app_settle_resolution picks. Both work on process-wide state, so a case clears it before
 * its own input goes in, and the resolution test finally puts 640 x 480 back for whatever runs
 * next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_shell.h"
#include "app/engine_state.h"
#include "config/confman.h"

namespace {

// The row without words gives the defaults: setup 1, windowed 0, display 1, quality 4, gpu 1. A
// word that picks a display mode also turns setup to 0, while the quality and gpu words leave it
// at 1.
struct words_case {
    std::vector<const char*> args;   // after the program's name
    int setup;
    int windowed, display, quality, gpu;
};

// The list comes by value, so putting the program's name in front leaves the table's row
// unchanged. No null entry follows the last word; the count alone marks the end.
void apply(std::vector<const char*> args)
{
    args.insert(args.begin(), "zelvane");
    app_apply_args((int)args.size(), (char**)args.data());
}

TEST(Words, TableOfWords)
{
    // The table stores a pointer into this string, so it must stay alive and unchanged until the
    // loop is over.
    const std::string long_word(5000, 'x');
    words_case cases[] = {
        {{}, 1, 0, 1, 4, 1},
        {{"fhd"}, 1, 0, 1, 4, 1},
        {{"hdr"}, 1, 0, 1, 2, 1},
        {{"sgpu"}, 1, 0, 1, 4, 0},
        {{"fgpu"}, 1, 0, 1, 4, 1},
        {{"fs", "hdr", "fgpu"}, 0, 0, 0, 2, 1},
        {{"win"}, 0, 1, 1, 4, 1},
        {{"0"}, 0, 1, 1, 4, 1},
        {{"1"}, 0, 0, 0, 4, 1},
        {{"2"}, 0, 0, 1, 4, 1},
        {{"FS"}, 0, 0, 0, 4, 1},          // compared without regard to case
        {{"WiN"}, 0, 1, 1, 4, 1},
        {{"fs2"}, 1, 0, 1, 4, 1},         // whole words only
        {{"1", "2"}, 0, 0, 1, 4, 1},      // a later word wins
        {{"2", "1"}, 0, 0, 0, 4, 1},
        {{"", "win"}, 0, 1, 1, 4, 1},     // an empty argument is skipped
        {{"sgpu", "", "", "fs"}, 0, 0, 0, 4, 0},
        {{"fs win"}, 1, 0, 1, 4, 1},      // one argument is one word
        {{"\"fs\""}, 1, 0, 1, 4, 1},
        {{"zzz", "win"}, 0, 1, 1, 4, 1},  // other words are ignored
        {{long_word.c_str(), "hdr", "win"}, 0, 1, 1, 2, 1},   // every word is kept
    };
    for (auto& c : cases) {
        std::string name;
        for (const char* a : c.args)
            name += std::string("'") + a + "' ";
        // Keeps the 5000-character word from flooding a failure message.
        name = name.substr(0, 40);
        // Rows expect defaults for whatever they don't name: {"sgpu"} wants quality 4 right after
        // {"hdr"} gave 2.
        app_shell_clear();
        apply(c.args);
        EXPECT_EQ(setup_mode.load(), c.setup) << name;
        EXPECT_EQ(app_arg_windowed, c.windowed) << name;
        EXPECT_EQ(app_arg_display, c.display) << name;
        EXPECT_EQ(app_arg_quality, c.quality) << name;
        EXPECT_EQ(app_arg_gpu, c.gpu) << name;
    }
}

TEST(Resolution, FromTheResolutionOrTheSizeKeys)
{
    // A size in "resolution" counts only if it is a listed one, so 1600x900 falls back there but
    // becomes RES_CUSTOM through res_x and res_y. A missing size key keeps its default: res_x=800
    // alone gives 800 x 480.
    struct {
        std::vector<const char*> lines;
        int32_t w, h, index;
    } cases[] = {
        {{}, 640, 480, RES_640X480},
        {{"resolution=800x600"}, 800, 600, RES_800X600},
        {{"resolution=1280x720"}, 1280, 720, RES_1280X720},
        {{"resolution=1024x768"}, 1024, 768, RES_1024X768},
        {{"resolution=1920x1080"}, 1920, 1080, RES_1920X1080},
        {{"resolution=1920X1080"}, 1920, 1080, RES_1920X1080},
        {{"resolution=1600x900"}, 640, 480, RES_640X480},
        {{"resolution="}, 640, 480, RES_640X480},
        {{"resolution=1920x1080", "res_x=1600", "res_y=900"}, 1920, 1080, RES_1920X1080},
        {{"res_x=1600", "res_y=900"}, 1600, 900, RES_CUSTOM},
        {{"res_x=4096", "res_y=2160"}, 4096, 2160, RES_4096X2160},
        {{"res_x=1920", "res_y=1080"}, 1920, 1080, RES_1920X1080},
        {{"res_x=800"}, 800, 480, RES_CUSTOM},
        {{"resolution_x=1024", "res_x=1600", "res_y=768"}, 1024, 768, RES_1024X768},
        {{"res_y=480", "res_x=640"}, 640, 480, RES_640X480},
        // Sizes no frame can have fall back to 640 x 480.
        {{"res_x=0", "res_y=900"}, 640, 480, RES_640X480},
        {{"res_x=-1600", "res_y=900"}, 640, 480, RES_640X480},
        {{"res_x=9000", "res_y=900"}, 640, 480, RES_640X480},
        {{"res_x=abc", "res_y=900"}, 640, 480, RES_640X480},
        {{"res_x=16", "res_y=8192"}, 16, 8192, RES_CUSTOM},
    };
    for (auto& c : cases) {
        confman_clear();
        for (const char* line : c.lines)
            confman_add_line(line);
        app_settle_resolution();
        std::string name = c.lines.empty() ? "(none)" : c.lines[0];
        EXPECT_EQ(frame_width, c.w) << name;
        EXPECT_EQ(frame_height, c.h) << name;
        EXPECT_EQ(resolution_index, c.index) << name;
    }
    confman_clear();
    frame_width = 640;
    frame_height = 480;
}

}  // namespace
