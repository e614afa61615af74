// Parameter lines of any text into a channel record; the record's saved lines
// read into another record must save as lines of the same meaning.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine_state.h"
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
// Saved lines, kept between inputs: each save overwrites the strings of the
// last one, so after the first few inputs a save allocates nothing (growing
// them every input made libFuzzer look for leaks after each run).
struct saved_lines {
    std::vector<std::string> text;
    size_t count = 0;
};
static saved_lines* collecting;

static void collect(const char* line)
{
    saved_lines* s = collecting;
    if (s->count < s->text.size())
        s->text[s->count].assign(line);
    else
        s->text.emplace_back(line);
    s->count++;
}

static void save(pfx_record* rec, saved_lines* out)
{
    out->count = 0;
    collecting = out;
    module_ctx ctx{};
    ctx.instance = rec;
    ctx.line_writer = collect;
    pfx_proc(MOD_CMD_SAVE, &ctx);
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

// The states whose round trip has passed: the record the lines made and the
// two process-wide levels lines set, as a hash. Most inputs end in a state
// an earlier one made; its round trip (some 300 lines written, read and
// written again) would go the same way, so it runs once a state. A fixed
// table, made once: a full slot is simply taken over.
static bool passed_before(const pfx_record& rec)
{
    static std::vector<size_t> seen(1 << 16);
    static char bytes[sizeof rec + 2 * sizeof(int32_t)];
    memcpy(bytes, &rec, sizeof rec);
    memcpy(bytes + sizeof rec, &pfx_lens_level, sizeof(int32_t));
    memcpy(bytes + sizeof rec + sizeof(int32_t), &pfx_twirl_level, sizeof(int32_t));
    const size_t h = std::hash<std::string_view>{}(std::string_view(bytes, sizeof bytes)) | 1;
    size_t& slot = seen[h & (seen.size() - 1)];
    if (slot == h)
        return true;
    slot = h;
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static pfx_record first, second;
    read(&first, "init");
    fuzz_lines(data, size, [](const char* line) { read(&first, line); });
    if (passed_before(first))
        return 0;
    static saved_lines saved, again;
    save(&first, &saved);
    memset(&second, 0xA5, sizeof second);
    for (size_t i = 0; i < saved.count; i++)
        read(&second, saved.text[i].c_str());
    save(&second, &again);
    if (again.count != saved.count)
        abort();
    // A default outside a line's range (kaleido_size, gpf_arc_length) comes
    // back clamped: each line must mean what it meant before.
    static pfx_record a, b;
    for (size_t i = 0; i < saved.count; i++)
        if (again.text[i] != saved.text[i]) {
            read(&a, "init");
            read(&b, "init");
            read(&a, saved.text[i].c_str());
            read(&b, again.text[i].c_str());
            if (memcmp(&a, &b, sizeof a) != 0)
                abort();
        }
    return 0;
}
