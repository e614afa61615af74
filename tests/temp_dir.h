// A fresh folder per test, made the current directory for the test's time
// (loose files are looked up below the current directory), plus small file
// helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <filesystem>

// A fresh folder below /tmp made the current directory; leave() goes back
// and removes it.
struct temp_cwd {
    std::string dir;
    std::string old_cwd;

    bool enter()
    {
        char tmpl[] = "/tmp/zelvane-test-XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        dir = tmpl;
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
        return true;
    }
    void leave()
    {
        if (dir.empty())
            return;
        std::filesystem::current_path(old_cwd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        dir.clear();
    }
};

struct TempDirTest : ::testing::Test {
    std::string dir;
    temp_cwd cwd;

    void SetUp() override
    {
        ASSERT_TRUE(cwd.enter());
        dir = cwd.dir;
    }
    void TearDown() override { cwd.leave(); }

    // Writes a file below the test folder, making its folders.
    static void put_file(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::path p(path);
        if (p.has_parent_path())
            std::filesystem::create_directories(p.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    static std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
    static void put_text(const std::string& path, const std::string& text)
    {
        put_file(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    static std::vector<uint8_t> get_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
