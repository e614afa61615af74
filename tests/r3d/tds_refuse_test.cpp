// A loose 3DS file that is a folder, a FIFO with no writer or longer than
// TDS_FILE_MAX_BYTES (sparse) is refused with a line naming why, then fails
// as a missing file does: 0, the model untouched, nothing allocated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "r3d/tds_reader.h"
#include "tests/log_capture.h"
#include "tests/r3d/model_fixtures.h"
#include "tests/readers_refuse.h"

TEST(ReadersRefuse, TdsModels)
{
    with_refused_inputs("dat/models", ".3ds", TDS_FILE_MAX_BYTES + 1, [](const refused_input& c) {
        const std::string name = std::string("models\\") + c.stem + ".3ds";
        model_guard g;
        LogCapture log;
        EXPECT_EQ(tds_load(name.c_str(), &g.m), 0);
        EXPECT_TRUE(g.untouched());
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "Datapack 3ds not found: " + name,
                                   refused_line(std::string("dat/models/") + c.stem + ".3ds", c),
                                   "3DS model fileread error " + name}));
    });
}
