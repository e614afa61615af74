// A launcher records file that is a folder, a FIFO with no writer or longer
// than a text file may be (sparse) is refused with a line naming why before
// the records' own failure line: no pad takes it, nothing is allocated.
#include <string>
#include <vector>

#include "config/dpack.h"
#include "tests/control/lpad_fixture.h"
#include "tests/readers_refuse.h"

namespace {

struct ReadersRefuse : LpadFixture {};

TEST_F(ReadersRefuse, LaunchpadRecordsFiles)
{
    make_refused_inputs("dat/state", ".zrs", DPACK_TEXT_MAX_BYTES + 1);
    for (const refused_input& c : refused_inputs) {
        SCOPED_TRACE(c.stem);
        const std::string name = std::string("state\\") + c.stem + ".zrs";
        const std::string path = std::string("dat/state/") + c.stem + ".zrs";
        LogCapture log;
        lpad_records_add(name.c_str());
        EXPECT_EQ(log.lines(), (std::vector<std::string>{refused_line(path, c), "FILEREAD ERROR: " + path,
                                                         "launcher records: error loading target " + name}));
        EXPECT_EQ(lpad_records_count, 0);
        EXPECT_EQ(lpad_pad_table[LPAD_RECORDS_FIRST].data, nullptr);
    }
}

}  // namespace
