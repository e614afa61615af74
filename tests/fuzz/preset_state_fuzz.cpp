// Takes the input as a state file (and as its thumbnail): saved below "dat/"
// and added as a preset, added again as an update, dropped on a window from
// its full path and played; the banks and the pending insert must stay
// consistent. The banks start with entries of the same name (none, all or
// some, by the input's length) and every input ends with them emptied.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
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

// A new file each time, written without a stdio buffer: an existing file
// truncated and written again is flushed to the disk when closed (ext4 guards
// replace-by-truncate), which costs more than the rest of the input.
void put(const std::string& path, const uint8_t* data, size_t size)
{
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || write(fd, data, size) != (ssize_t)size)
        abort();
    close(fd);
}

// How many entries earlier adds of the same name left: none, all (the add
// meets full banks) or some.
int32_t earlier_entries(size_t size)
{
    const int32_t all = PRESET_BANKS * PRESET_ENTRIES;
    switch (size % 3) {
    case 0: return 0;
    case 1: return all;
    default: return (int32_t)(size * 37 % all);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static work_folder folder;
    // The earlier entries have no text or thumbnail and a short name takes no
    // memory of its own, so an input ends with what it started with on the
    // heap: libFuzzer has no leak to look for after it.
    const int32_t earlier = earlier_entries(size);
    for (int32_t i = 0; i < earlier; i++) {
        preset_entry& e = preset_banks[i / PRESET_ENTRIES].entries[i % PRESET_ENTRIES];
        e.used = 1;
        e.path = "s.zrs";
        e.midi_note = PRESET_NOTE_NONE;
    }
    const std::string state = "s.zrs", full = folder.dir + "/dat/s.zrs";
    put(full, data, size);
    put(folder.dir + "/dat/s.tga", data, size);
    rec_event_list.recording = 1;
    norecord = 0;

    if ((preset_add_state(state.c_str(), 0) == 0) == (earlier == PRESET_BANKS * PRESET_ENTRIES))
        abort();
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
    if (preset_count_marked() < 1)
        abort();
    preset_clear_all();
    rec_event_clear();
    return 0;
}
