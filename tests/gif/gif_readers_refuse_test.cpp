// A GIF file that is a folder, a FIFO with no writer (which a plain open
// would wait on for ever) or longer than GIF_FILE_MAX_BYTES (sparse) is
// refused with one line naming why, before anything is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif/gif_file.h"
#include "tests/log_capture.h"
#include "tests/readers_refuse.h"

TEST(ReadersRefuse, GifFiles)
{
    with_refused_inputs("gifs", ".gif", GIF_FILE_MAX_BYTES + 1, [](const refused_input& c) {
        const std::string path = std::string("gifs/") + c.stem + ".gif";
        LogCapture log;
        gif_file* f = gif_file_read(path.c_str());
        EXPECT_EQ(f, nullptr);
        gif_file_free(f);
        EXPECT_EQ(log.lines(), std::vector<std::string>{refused_line(path, c)});
    });
}
