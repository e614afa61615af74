// Helpers of the data-pack tests: the packing tool, packs made from a test
// folder, and the log's lines.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/log.h"
#include "config/dpack.h"
#include "tests/log_capture.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

inline const std::string dpack_tool = std::string(test_binary_dir()) + "/tools/dpack/zelvane_dpack";

// Runs the packing tool with the arguments; its exit status.
inline int run_dpack_tool(const std::string& args)
{
    std::string cmd = dpack_tool + " " + args + " 2>/dev/null";
    return system(cmd.c_str());
}

// A fixture member that clears the loaded pack's directory when it is made
// and when it goes: no test sees another's pack.
struct dpack_cleared {
    dpack_cleared() { memset(&dpack_directory, 0, sizeof dpack_directory); }
    ~dpack_cleared() { memset(&dpack_directory, 0, sizeof dpack_directory); }
};

// Packs the files below `folder` into "zelvane.dat" next to a stand-in
// program "prog" in the test folder `dir`, and loads that pack.
inline void load_test_pack(const std::string& dir, const std::string& folder)
{
    ASSERT_EQ(run_dpack_tool("pack " + folder + " zelvane.dat"), 0);
    TempDirTest::put_file("prog", {1});
    ASSERT_EQ(dpack_init_file((dir + "/prog").c_str()), 0);
}
