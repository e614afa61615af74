// Parameter lines of any text into a channel record; the record's saved lines
// read into another record must save as lines of the same meaning.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "fuzz_reader.h"
#include "gfx/imgcache.h"
#include "mixer/fader_maps.h"
#include "modules/module.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_proc.h"

static char map_names[2][16] = {"a.tga", "Mixed.tga"};
static uint8_t pixels[16];
static picture pics[2];
static std::vector<std::string> lines;

static void collect(const char* line)
{
    lines.push_back(line);
}

// The record's saved lines; nothing stays allocated after the call, so an
// input frees all it allocates (else libFuzzer looks for leaks after it).
static std::vector<std::string> save(pfx_record* rec)
{
    lines.clear();
    module_ctx ctx{};
    ctx.instance = rec;
    ctx.line_writer = collect;
    pfx_proc(MOD_CMD_SAVE, &ctx);
    std::vector<std::string> out;
    out.swap(lines);
    return out;
}

static void read(pfx_record* rec, const char* line)
{
    module_ctx ctx{};
    ctx.instance = rec;
    ctx.line = line;
    pfx_proc(MOD_CMD_LOAD_LINE, &ctx);
}

// Once, before any input: the frame, the fonts, maps and pictures lines name.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Lines naming no map or picture log every run; the log's list would grow
    // each input and make libFuzzer look for leaks after every run.
    log_stopped.store(1);
    frame_width = 64;
    frame_height = 48;
    pfx_font_count = 3;
    pfx_offset_count = 2;
    fader_map_count = 2;
    for (int i = 0; i < 2; i++) {
        fader_maps[i].name = map_names[i];
        pics[i] = picture{PIC_8BIT, 4, 4, pixels, nullptr, nullptr, 0};
    }
    gfx_imgcache_add(&pics[0], "dots.tga", "fuzz");
    gfx_imgcache_add(&pics[1], "Upper.tga", "fuzz");
    pfx_picture_list_refresh();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static pfx_record first, second;
    read(&first, "init");
    fuzz_lines(data, size, [](const char* line) { read(&first, line); });
    std::vector<std::string> saved = save(&first);
    memset(&second, 0xA5, sizeof second);
    for (const std::string& line : saved)
        read(&second, line.c_str());
    std::vector<std::string> again = save(&second);
    if (again.size() != saved.size())
        abort();
    // A default outside a line's range (kaleido_size, gpf_arc_length) comes
    // back clamped: each line must mean what it meant before.
    static pfx_record a, b;
    for (size_t i = 0; i < saved.size(); i++)
        if (again[i] != saved[i]) {
            read(&a, "init");
            read(&b, "init");
            read(&a, saved[i].c_str());
            read(&b, again[i].c_str());
            if (memcmp(&a, &b, sizeof a) != 0)
                abort();
        }
    return 0;
}
