// Timeline table texts through the loader, a start and a stop, then a save
// and a second load: at most 1024 rows, each with a fade kind of the list
// and a preset text inside its limit; a start posts at most an insert and a
// fade per row, a stop removes them all, and a saved table reads back as
// the same rows.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "records/rec_event.h"
#include "records/timeline.h"
#include "tests/fuzz/fuzz_folder.h"

// Once, before any input: the folder with its "dat".
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_folder_enter("timeline");
    std::filesystem::create_directory("dat");
    return 0;
}

static int32_t events()
{
    int32_t n = 0;
    for (rec_event* e = rec_event_list.first; e && e != rec_event_list.end; e = e->next)
        n++;
    return n;
}

struct row_copy {
    int32_t time, xfade_time;
    uint8_t xfade, active, type;
    std::string preset;
    bool operator==(const row_copy&) const = default;
};

static std::vector<row_copy> rows()
{
    std::vector<row_copy> out;
    for (int32_t i = 0; i < timeline_row_count; i++) {
        const timeline_row& r = timeline_rows[i];
        out.push_back({r.time, r.xfade_time, r.xfade, r.active, r.xfade_type, r.preset});
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18)
        return 0;
    fuzz_file_put("dat/timeline.ztd", data, size);

    timeline_load();
    if (timeline_row_count < 0 || timeline_row_count > TIMELINE_MAX_ROWS)
        abort();
    for (const row_copy& r : rows())
        if (r.type >= TIMELINE_FADE_COUNT || r.preset.empty() || r.preset.size() >= TIMELINE_PRESET_MAX)
            abort();
    const int32_t before = events();
    timeline_begin();
    if (events() - before > 2 * timeline_row_count)
        abort();
    timeline_halt();
    if (events() != before || timeline_state.playing)
        abort();

    std::vector<row_copy> loaded = rows();
    timeline_save();
    timeline_load();
    if (rows() != loaded)
        abort();
    timeline_clear();
    return 0;
}
