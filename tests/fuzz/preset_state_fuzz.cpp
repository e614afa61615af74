// Takes the input as a state file (and as its thumbnail): saved below "dat/"
// and added as a preset, added again as an update, dropped on a window from
// its full path and played; the banks and the pending insert must stay
// consistent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/engine_state.h"
#include "mixer/preset.h"
#include "records/rec_event.h"

namespace {

struct work_folder {
    std::string dir;
    work_folder()
    {
        char tmpl[] = "/tmp/zelvane-fuzz-XXXXXX";
        if (!mkdtemp(tmpl))
            abort();
        dir = tmpl;
        // Saved states are names below "dat/" of the working folder.
        if (mkdir((dir + "/dat").c_str(), 0755) != 0 || chdir(dir.c_str()) != 0)
            abort();
    }
    ~work_folder()
    {
        unlink((dir + "/dat/s.zrs").c_str());
        unlink((dir + "/dat/s.tga").c_str());
        rmdir((dir + "/dat").c_str());
        rmdir(dir.c_str());
    }
};

void put(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static work_folder folder;
    static int32_t added;
    const std::string state = "s.zrs", full = folder.dir + "/dat/s.zrs";
    put(full, data, size);
    put(folder.dir + "/dat/s.tga", data, size);
    rec_event_list.recording = 1;
    norecord = 0;

    if (preset_add_state(state.c_str(), 0) == 0)
        added++;
    int32_t bank = -1, entry = -1;
    if (preset_find(state.c_str(), &bank, &entry) != 0 || preset_add_state(state.c_str(), 1) != 0)
        abort();
    const preset_entry& p = preset_banks[bank].entries[entry];
    if (p.script.size() != size || p.midi_note != preset_note_of(p.script))
        abort();
    if (p.icon.pixels && (p.icon.kind != PIC_32BIT || p.icon.width <= 0 || p.icon.height <= 0))
        abort();
    preset_mark_set(bank, entry, 1);
    preset_play_midi_note(p.midi_note);
    preset_insert(bank, entry, (int32_t)size);
    preset_drop_file(full.c_str());
    std::string script;
    if (!preset_pending_take(INT32_MAX, &script) || script.size() != size)
        abort();
    if (preset_count_marked() < 1 || added >= PRESET_BANKS * PRESET_ENTRIES) {
        preset_clear_all();
        added = 0;
    }
    rec_event_clear();
    return 0;
}
