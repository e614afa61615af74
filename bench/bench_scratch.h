// A scratch folder of a bench's own under /tmp, removed with everything in it
// when the bench ends, so repeated runs leave nothing behind.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::vector<std::string>& bench_scratch_folders()
{
    static std::vector<std::string> folders;
    return folders;
}

inline void bench_scratch_remove_all()
{
    std::error_code ec;
    for (const std::string& f : bench_scratch_folders())
        std::filesystem::remove_all(f, ec);
}

// "/tmp/zelvane-bench-<name>-XXXXXX", made anew; empty when it cannot be made.
inline std::string bench_scratch_folder(const char* name)
{
    std::string dir = std::string("/tmp/zelvane-bench-") + name + "-XXXXXX";
    if (!mkdtemp(dir.data()))
        return std::string();
    if (bench_scratch_folders().empty())
        atexit(bench_scratch_remove_all);
    bench_scratch_folders().push_back(dir);
    return dir;
}
