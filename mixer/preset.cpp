/*
 * Keeps saved states in a fixed table of banks, answers lookups on it and hands one script at a
 * time to the caller that polls for it. A state is read from disk when it is added, so inserting a
 * preset only copies text already in memory. Inserts and dropped files write the same single
 * pending slot, the later replacing the earlier, and preset_pending_take empties it once its due
 * time has come. The slot has a lock and the banks have none, so the drop path stays off the
 * banks.
 */
#include "mixer/preset.h"

#include <new>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"
#include "records/rec_text.h"

// Static storage starts zeroed, so every entry begins unused; its midi_note is then 0, not
// PRESET_NOTE_NONE, which is why lookups test used first.
preset_bank preset_banks[PRESET_BANKS];
preset_pending_rec preset_pending;

static preset_entry* entry_at(int32_t bank, int32_t entry)
{
    if (bank < 0 || bank >= PRESET_BANKS || entry < 0 || entry >= PRESET_ENTRIES)
        return nullptr;
    return &preset_banks[bank].entries[entry];
}

// The first entry, bank by bank, that the test accepts.
template <class F>
static int32_t find_first(F accept, int32_t* bank, int32_t* entry)
{
    // On no match the outputs are left unwritten, so callers must check the result before using
    // bank and entry.
    for (int32_t b = 0; b < PRESET_BANKS; b++)
        for (int32_t e = 0; e < PRESET_ENTRIES; e++)
            if (accept(preset_banks[b].entries[e])) {
                *bank = b;
                *entry = e;
                return 0;
            }
    return 1;
}

// The script comes by value: a copy that runs out of memory throws in the caller, before the lock
// is taken, and the waiting insert survives. A null due keeps the due time already stored.
static void set_pending(std::string script, const int32_t* due)
{
    std::lock_guard<std::mutex> hold(preset_pending.lock);
    preset_pending.script = std::move(script);
    if (due)
        preset_pending.due = *due;
    preset_pending.set = 1;
}

void preset_clear_all()
{
    for (preset_bank& bank : preset_banks)
        for (preset_entry& p : bank.entries) {
            dpack_picture_release(&p.icon);   // empties the record
            p.used = 0;
            p.marked = 0;
            p.path.clear();
            p.path.shrink_to_fit();
            p.script.clear();
            p.script.shrink_to_fit();
            p.midi_note = PRESET_NOTE_NONE;
        }
    std::lock_guard<std::mutex> hold(preset_pending.lock);
    preset_pending.script.clear();
    preset_pending.script.shrink_to_fit();
    preset_pending.due = 0;
    preset_pending.set = 0;
}

// A state file from disk (a name below "dat/" with under_dat, else a path
// of its own), up to PRESET_FILE_MAX bytes. 0, or -1 when it cannot be read.
static int32_t read_state(const char* path, uint8_t under_dat, std::string* text)
{
    char full[PLAT_PATH_MAX];
    if (!path || plat_path_resolve_under(path, under_dat, full, sizeof full) != 0)
        return -1;
    // A folder or a FIFO (a drop may be anything) is refused with a line.
    int32_t reason = PLAT_FILE_MISSING;
    int64_t length = 0;
    // The limit passed is INT64_MAX, so a large file is not turned away for its size but cut
    // below.
    int fd = plat_file_open_limited(full, INT64_MAX, &length, &reason);
    if (fd < 0) {
        dpack_log_refusal(full, reason);
        return -1;
    }
    // The length the open saw, cut at PRESET_FILE_MAX, is all that is read,
    // however the file grows meanwhile.
    int32_t r = -1;
    const size_t cap = length > PRESET_FILE_MAX ? (size_t)PRESET_FILE_MAX : (size_t)length;
    try {
        text->assign(cap, '\0');
        const int64_t n = plat_file_read_upto(fd, text->data(), cap);
        if (n >= 0) {
            // A read that ends early leaves zero bytes at the tail; this trims them off.
            text->resize((size_t)n);
            r = 0;
        }
    } catch (const std::bad_alloc&) {
        // Caught here, not in the caller, so that the file is still closed below.
        r = -1;
    }
    plat_file_close(fd);
    return r;
}

uint8_t preset_note_of(std::string_view script)
{
    std::string line;
    if (!script_find_line(script, "midi_note", line))
        return PRESET_NOTE_NONE;
    char field[REC_LINE_SIZE];
    parse_field(line.c_str(), field, sizeof field, 2, ',', 1);
    // Clamping makes 300 into 255, which equals PRESET_NOTE_NONE, so such a state counts as having
    // no note.
    return (uint8_t)parse_int_clamped(field, 0, 255);
}

// The thumbnail beside a state file below "dat/": its name with ".tga" for
// its extension, 32-bit; an empty record when none loads.
static picture load_icon(const char* path)
{
    char name[PLAT_PATH_MAX], full[PLAT_PATH_MAX];
    file_copy_change_ext(name, sizeof name, path, ".tga");
    picture icon{};
    if (plat_path_resolve_dat(name, full, sizeof full) != 0 || tga_load(full, 0, &icon) != 0) {
        dpack_picture_release(&icon);
        return picture{};
    }
    gfx_pic_grey_to_rgb(&icon);
    return icon;
}

// Everything is loaded before an entry is chosen, so a failed read changes no bank. An update
// keeps the entry's path and mark. Adding does not look for the path first, so one path can fill
// two entries.
int32_t preset_add_state(const char* path, int32_t update)
{
    std::string text;
    if (read_state(path, 1, &text) != 0) {
        log_msg("launcher add preset: error loading %s", path ? path : "");
        return 1;
    }
    picture icon = load_icon(path);
    uint8_t note = preset_note_of(text);
    int32_t bank, entry;
    int32_t missing;
    if (!update)
        missing = find_first([](const preset_entry& p) { return !p.used; }, &bank, &entry);
    else
        missing = find_first([&](const preset_entry& p) { return p.used && p.path == path; }, &bank, &entry);
    if (missing) {
        // The thumbnail belongs to this function until an entry takes it over.
        dpack_picture_release(&icon);
        return 1;
    }
    preset_entry& p = preset_banks[bank].entries[entry];
    if (!update) {
        p.used = 1;
        p.path = path;
    }
    p.script = std::move(text);
    p.midi_note = note;
    // The old thumbnail must go before the record is overwritten; the plain copy then passes
    // ownership to the entry, so icon is not released here.
    dpack_picture_release(&p.icon);
    p.icon = icon;
    return 0;
}

int32_t preset_find(const char* path, int32_t* bank, int32_t* entry)
{
    if (!path)
        return 1;
    return find_first([&](const preset_entry& p) { return p.used && p.path == path; }, bank, entry);
}

int32_t preset_find_by_note(int32_t note, int32_t* bank, int32_t* entry)
{
    return find_first([&](const preset_entry& p) { return p.used && p.midi_note == note; }, bank, entry);
}

int32_t preset_count_marked()
{
    int32_t n = 0;
    for (const preset_bank& bank : preset_banks)
        for (const preset_entry& p : bank.entries)
            n += p.used && p.marked;
    return n;
}

int32_t preset_find_marked(int32_t n, int32_t* bank, int32_t* entry)
{
    // n counts down only on used, marked entries, because && stops earlier on the others. With n =
    // 1 the first such entry lowers it to 0 and the second is accepted.
    return find_first([&](const preset_entry& p) { return p.used && p.marked && n-- == 0; }, bank, entry);
}

const char* preset_path_if_used(int32_t bank, int32_t entry)
{
    preset_entry* p = entry_at(bank, entry);
    return p && p->used ? p->path.c_str() : nullptr;
}

const char* preset_path(int32_t bank, int32_t entry)
{
    preset_entry* p = entry_at(bank, entry);
    return p ? p->path.c_str() : "";
}

uint8_t preset_is_used(int32_t bank, int32_t entry)
{
    preset_entry* p = entry_at(bank, entry);
    return p ? p->used : 0;
}

picture* preset_icon(int32_t bank, int32_t entry)
{
    preset_entry* p = entry_at(bank, entry);
    return p ? &p->icon : nullptr;
}

uint8_t preset_mark_get(int32_t bank, int32_t entry)
{
    preset_entry* p = entry_at(bank, entry);
    return p ? p->marked : 0;
}

void preset_mark_set(int32_t bank, int32_t entry, uint8_t value)
{
    if (preset_entry* p = entry_at(bank, entry))
        p->marked = value;
}

void preset_insert(int32_t bank, int32_t entry, int32_t delay)
{
    preset_entry* p = entry_at(bank, entry);
    if (!p || !p->used)
        return;
    // Added in 64 bits so the sum cannot overflow before it is narrowed.
    int32_t due = (int32_t)((int64_t)engine_time_ms + delay);
    try {
        set_pending(p->script, &due);
    } catch (const std::bad_alloc&) {
        log_msg("ALLOC_MEM ERROR [size:%d]", (int)p->script.size());
    }
}

void preset_insert_by_name(const char* path)
{
    int32_t bank, entry;
    if (preset_find(path, &bank, &entry) == 0)
        preset_insert(bank, entry, 0);
}

void preset_drop_file(const char* path)
{
    if (!file_has_ext(path, "zrs")) {
        // Said, so a drop that does nothing is not taken for a fault.
        log_msg("PRESET DROP ignored, not a state script (.zrs): %s", path ? path : "");
        return;
    }
    std::string text;
    if (read_state(path, 0, &text) != 0) {
        log_msg("FILEREAD ERROR: %s", path);
        return;
    }
    log_msg("PRESET DROP %s", path);
    // With no due time given, a drop that replaces an insert due at 10500 also waits until 10500;
    // after an insert already taken, the old time has passed and the drop is due at once.
    set_pending(std::move(text), nullptr);
}

int32_t preset_pending_take(int32_t now, std::string* script)
{
    std::lock_guard<std::mutex> hold(preset_pending.lock);
    // The due time itself counts as due: 10500 is refused at 10499 and taken at 10500.
    if (!preset_pending.set || now < preset_pending.due)
        return 0;
    *script = std::move(preset_pending.script);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    preset_pending.script.clear();
    preset_pending.set = 0;
    return 1;
}
