// Fuzz seeds that are a writer's output: each stored seed must equal what
// the writer makes now. With ZELVANE_WRITE_SEEDS=1 in the environment the
// check writes them anew first.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/test_paths.h"

typedef std::map<std::string, std::vector<uint8_t>> seed_set;

// The seeds of fuzz_<target>, below tests/fuzz/seeds/<target>.
inline void seed_check(const std::string& target, const seed_set& seeds)
{
    std::filesystem::path folder = std::filesystem::path(test_source_dir()) / "tests/fuzz/seeds" / target;
    bool write = getenv("ZELVANE_WRITE_SEEDS") != nullptr;
    if (write)
        std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        std::filesystem::path file = folder / name;
        if (write) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << file << " differs from its writer: run with ZELVANE_WRITE_SEEDS=1";
    }
}
