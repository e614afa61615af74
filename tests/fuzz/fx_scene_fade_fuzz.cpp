// Feeds "fx_scene_fade" argument texts to the request and every row's
// parameter parser; a request names a row of the table or changes nothing.
#include <cstdint>
#include <cstdlib>

#include "app/parse.h"
#include "fuzz_reader.h"
#include "mixer/xfade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!parse_define_exists("$fade"))
        parse_define_add("fade", 1500);
    fuzz_lines(data, size, [](const char* line) {
        xfade_run = xfade_run_rec{};
        fx_scene_fade(line);
        if (xfade_run.state != XFADE_IDLE && (xfade_run.state != XFADE_START || xfade_run.type >= XFADE_TYPES))
            abort();
        for (int32_t i = 0; xfade_types[i].name; i++)
            if (xfade_types[i].parser)
                xfade_types[i].parser(line);
    });
    return 0;
}
