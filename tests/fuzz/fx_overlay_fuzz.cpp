// Argument texts of the "fx_overlay" word through the command and every row's
// prepare, then a few frames of the overlay walk on a small frame and an end
// of every row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "mixer/overlay.h"

static std::vector<uint32_t> frame;

static void setup()
{
    frame_width = 48;
    frame_height = 32;
    frame.assign((size_t)48 * 33, 0x00405060);
    out_frame = frame.data();
    if (coltab_build(nullptr, 0) != 0)
        abort();
    float* s = engine_spectrum();
    for (int32_t i = 0; i < ENGINE_SPECTRUM_LEVELS; i++)
        s[i] = (float)((i * 37) % 11) * 0.01f;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (frame.empty())
        setup();
    const std::string text((const char*)data, size);
    for (overlay_type* row = overlay_types; row->name; row++)
        if (row->prepare)
            row->prepare(text.c_str());
    fx_overlay(text.c_str());
    // The text as the parameter of every row (drawn on the first frame and
    // stopped on the second), and as its times and levels.
    for (overlay_type* row = overlay_types; row->name; row++) {
        fx_overlay(("0-10-0,100-100," + std::string(row->name) + "," + text).c_str());
        fx_overlay((text + "," + row->name + ",").c_str());
    }
    for (int32_t t : {0, 20, 5000}) {
        engine_time_ms = t;
        overlay_frame_step();
    }
    for (overlay_type* row = overlay_types; row->name; row++)
        fx_overlay((std::string("end,") + row->name).c_str());
    if (overlay_count != 0 || frame[(size_t)48 * 32] != 0x00405060)
        abort();
    return 0;
}
