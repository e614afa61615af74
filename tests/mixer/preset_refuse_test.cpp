// A state file that is a folder or a FIFO with no writer (dropped, or added
// to the launcher's presets) is refused with a line naming why before the
// presets' own failure line; nothing is added and no script is pending.
// State files are read up to PRESET_FILE_MAX bytes, so a longer one is no
// case here.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "mixer/preset.h"
#include "tests/log_capture.h"
#include "tests/readers_refuse.h"

TEST(ReadersRefuse, PresetStateFiles)
{
    preset_clear_all();
    with_refused_inputs("dat/state", ".zrs", 0, [](const refused_input& c) {
        const std::string name = std::string("state/") + c.stem + ".zrs";
        LogCapture log;
        EXPECT_EQ(preset_add_state(name.c_str(), 0), 1);
        preset_drop_file(("dat/" + name).c_str());
        EXPECT_EQ(log.lines(), (std::vector<std::string>{refused_line("dat/" + name, c),
                                                         "launcher add preset: error loading " + name,
                                                         refused_line("dat/" + name, c), "FILEREAD ERROR: dat/" + name}));
        EXPECT_EQ(preset_banks[0].entries[0].used, 0);
        std::lock_guard<std::mutex> hold(preset_pending.lock);
        EXPECT_EQ(preset_pending.set, 0);
    });
}
