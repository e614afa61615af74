// The clip player's lists with their files faked: the input is the main list
// (the HD list reads the same text). A clip file exists unless a hash of its
// name says it is one of the one in five that are missing; a wildcard finds
// up to 40 names. The table must hold what playback relies on: at most 2600
// clips, each in a bank below 100, with a terminated path below
// "dat\aviplay\" and a thumbnail name that is not the clip, terminated texts,
// and bank counts that add up to the clips.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "config/confman.h"
#include "platform/plat_file.h"
#include "sources/video/aviplay/aviplay.h"

namespace {

std::string text;

uint32_t hash(const char* s)
{
    uint32_t h = 2166136261u;
    for (const char* p = s; *p; p++)
        h = (h ^ (uint8_t)*p) * 16777619u;
    return h;
}

int32_t open_list(const char* name)
{
    return plat_file_from_memory(text.data(), text.size());
}

int32_t exists(const char* name)
{
    return hash(name) % 5 != 0;
}

int32_t count(const char* pattern, uint8_t full_path)
{
    return (int32_t)(hash(pattern) % 41);
}

const char* find_nth(const char* pattern, int32_t n, uint8_t full_path, uint8_t* is_folder)
{
    static char name[32];
    snprintf(name, sizeof name, "F%02d.avi", n);
    if (is_folder)
        *is_folder = n % 7 == 3;
    return name;
}

void check(bool ok)
{
    if (!ok)
        abort();
}

bool terminated(const char* s, size_t n)
{
    return memchr(s, 0, n) != nullptr;
}

// No component of the path is "..": "a..b" is a file name like any other.
bool no_parent_step(const char* path)
{
    const std::string p = std::string("\\") + path + "\\";
    for (const char* step : {"\\..\\", "\\../", "/..\\", "/../"})
        if (p.find(step) != std::string::npos)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        confman_clear();
        confman_set_line("aviplay_hd_list=hd.txt");
        gui_shown = 0;
        aviplay_io = aviplay_loaders{open_list, exists, count, find_nth};
        ready = true;
    }
    text.assign((const char*)data, size);
    module_ctx ctx{};
    src_aviplay_proc(MOD_CMD_INIT, &ctx);

    check(aviplay_clip_count >= 0 && aviplay_clip_count <= AVIPLAY_MAX_CLIPS);
    int64_t banked = 0;
    for (int32_t b = 0; b < AVIPLAY_BANKS; b++)
        banked += aviplay_bank_count[b];
    check(banked == aviplay_clip_count);
    for (int32_t i = 0; i < aviplay_clip_count; i++) {
        const aviplay_clip& c = aviplay_clips[i];
        check(c.bank < AVIPLAY_BANKS);
        check(terminated(c.path, sizeof c.path) && terminated(c.thumb_path, sizeof c.thumb_path));
        check(strncmp(c.path, "dat\\aviplay\\", 12) == 0 && no_parent_step(c.path) && !strchr(c.path, ':'));
        check(strcmp(c.path, c.thumb_path) != 0);
        check(terminated(c.name, sizeof c.name) && terminated(c.group, sizeof c.group));
        check(terminated(c.next, sizeof c.next) && terminated(c.prev, sizeof c.prev));
        check(terminated(c.sound, sizeof c.sound));
        check(c.users == 0 && !c.fit_table);
    }
    aviplay_forget();
    return 0;
}
