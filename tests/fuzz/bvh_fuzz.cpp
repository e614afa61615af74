// Reads the input as a BVH motion into a body (its console lines go to a
// closed stdout), then steps the body through all its frames and one more.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "demokit/figures/kit3d_body.h"

using namespace kit3d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = false;
    if (!quiet) {
        // The loader prints per file; keep the fuzzer's output readable.
        if (!freopen("/dev/null", "w", stdout))
            return 0;
        quiet = true;
    }
    if (size > (1u << 20))
        return 0;
    std::istringstream in(std::string((const char*)data, size));
    body b(in, "fuzz.bvh");
    int32_t n = b.motion_frames();
    for (int32_t i = 0; i <= n && i < 100000; i++)
        b.update();
    if (b.frame_position < 1.0f)
        abort();
    return 0;
}
