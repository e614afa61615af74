// A script's inserted text file (on disk, or a list file under "dat/") that
// is a folder, a FIFO with no writer or longer than a text file may be
// (sparse) is refused with a line naming why, then fails as a missing file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "records/script_words.h"
#include "tests/log_capture.h"
#include "tests/readers_refuse.h"

TEST(ReadersRefuse, ScriptTexts)
{
    with_refused_inputs("dat/scripts", ".txt", DPACK_TEXT_MAX_BYTES + 1, [](const refused_input& c) {
        const std::string path = std::string("dat/scripts/") + c.stem + ".txt";
        const std::string name = std::string("scripts\\") + c.stem + ".txt";
        const struct {
            uint8_t loose;
            std::string given;
            std::vector<std::string> lines;
        } reads[] = {
            {1, path, {refused_line(path, c), "FILEREAD ERROR: " + path}},
            // A list file: refused, the pack's copy is looked for instead.
            {0, name, {refused_line(path, c), "Datapack file not found: " + name}},
        };
        for (const auto& r : reads) {
            SCOPED_TRACE(r.given);
            uint8_t* text = nullptr;
            LogCapture log;
            EXPECT_EQ(script_read_text(r.given.c_str(), r.loose, &text), -1);
            EXPECT_EQ(text, nullptr);
            free(text);
            EXPECT_EQ(log.lines(), r.lines);
        }
    });
}
