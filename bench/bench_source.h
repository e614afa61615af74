// What the source benches share: the frame size at 1920 x 1080 and the colour
// tables, the layer frame a source draws into (with the engine's spare row),
// a frame the baseline copies it to, the slot's scratch frames when a slot is
// given, and a working folder of the bench's own.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "tests/test_paths.h"

const int32_t bench_source_w = 1920, bench_source_h = 1080;

struct bench_source_frames {
    std::vector<uint32_t> layer, copy, fx, tmp;
    uint32_t* target = nullptr;

    // With a slot (0 and up) its fx_frames and tmp_frames entries get frames
    // of their own.
    explicit bench_source_frames(int slot = -1)
    {
        frame_width = bench_source_w;
        frame_height = bench_source_h;
        coltab_build(nullptr, 0);
        const size_t n = (size_t)bench_source_w * (bench_source_h + 1);
        layer.assign(n, 0);
        copy.assign(n, 0);
        target = layer.data();
        if (slot >= 0) {
            fx.assign(n, 0);
            tmp.assign(n, 0);
            fx_frames[slot] = fx.data();
            tmp_frames[slot] = tmp.data();
        }
    }

    // The baseline of the same run: one frame copied.
    void copy_frame()
    {
        memcpy(copy.data(), layer.data(), (size_t)bench_source_w * bench_source_h * 4);
        benchmark::DoNotOptimize(copy.data());
    }
};

// The working folder made last; removed, with what the bench wrote into it,
// when the bench ends.
inline std::string& bench_work_dir()
{
    static std::string dir;
    return dir;
}

inline void bench_work_folder_remove()
{
    std::error_code ec;
    if (!bench_work_dir().empty())
        std::filesystem::remove_all(bench_work_dir(), ec);
}

// A new folder "/tmp/zelvane-bench-<name>-XXXXXX" becomes the working folder
// (removed when the bench ends); with assets its "dat" is the source tree's
// assets folder.
inline void bench_work_folder(const char* name, bool assets)
{
    std::string dir = std::string("/tmp/zelvane-bench-") + name + "-XXXXXX";
    if (!mkdtemp(dir.data()))
        abort();
    bench_work_folder_remove();
    if (bench_work_dir().empty())
        atexit(bench_work_folder_remove);
    bench_work_dir() = dir;
    std::filesystem::current_path(dir);
    if (assets)
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets", "dat");
}
