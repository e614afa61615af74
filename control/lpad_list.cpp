// The launcher list's loader: sections, positions and entries to pad slots,
// then the saved state files, then the pads' LEDs.
#include "control/lpad_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "app/parse.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/list_file.h"
#include "control/lpad.h"
#include "records/rec_settings.h"

// Fills the launch pad's slots from a launcher list, then, if configured, from saved state files.
// lpad_list_read cuts the list into lines and passes each on with one list_loader, whose section
// and position carry over from line to line. "$scene" picks the section, "$line" the row, and a
// line starting with "_" is an entry for the current position. lpad_list_states runs afterwards
// and uses only records pads still free, so list entries come first.
#define LIST_LINE 255      // 254 characters a line
#define LIST_TEXT 128      // a name, a field and a path: 127 characters

// A result below 0 or a null text is a failure. On success the text belongs to the slot and is
// later released with free(), so a replacement must allocate it to match.
lpad_entry_read_fn lpad_entry_reader = file_list_read_text;

struct list_section {
    const char* name;
    int32_t section;
    const char* folder;    // null: the folder stays
    // 1 starts lpad_records_count over, as the count is kept per page while the list is read.
    uint8_t reset_count;
};

static const list_section list_sections[] = {
    {"sources", LPAD_PAGE_SOURCES, "zelvane\\launcher\\sources\\", 0},
    {"samples", LPAD_PAGE_SAMPLES, nullptr, 0},
    {"records", LPAD_PAGE_RECORDS, "zelvane\\launcher\\records\\", 0},
    {"records2", LPAD_PAGE_RECORDS + 1, "zelvane\\launcher\\records\\", 1},
    {"records3", LPAD_PAGE_RECORDS + 2, "zelvane\\launcher\\records\\", 1},
    {"mixer", LPAD_PAGE_MIXER, nullptr, 0},
};

struct list_loader {
    int32_t section;
    int32_t column;
    int32_t row;
    const char* folder;    // null before the first "$scene"
    uint8_t scene_seen;
};

static void advance(list_loader* l)
{
    // Column 8 is let stand: position_slot makes it the same pad as column 0 of the next row. Row
    // 0 gives places 0 to 8, then row 1, column 1 gives 9, with no gap.
    if (++l->column > 8) {
        l->column -= 8;
        l->row++;
    }
}

static bool is_records(int32_t section)
{
    return section >= LPAD_PAGE_RECORDS && section < LPAD_PAGE_RECORDS + LPAD_RECORDS_PAGES;
}

// The slot of the position, or -1 when it lies outside the section's page.
static int32_t position_slot(const list_loader* l)
{
    int32_t in_page = (l->row % 8) * 8 + l->column;
    if (l->section == LPAD_PAGE_SOURCES) {
        // Sources fill two halves: row 11, column 2 is 64 + 3 * 8 + 2 = 90. Row 15, column 8 would
        // be 128 and is refused.
        int32_t slot = (l->row >= 8 ? 64 : 0) + in_page;
        return slot < LPAD_SOURCES_SLOTS ? slot : -1;
    }
    return in_page < LPAD_PAGE_SLOTS ? l->section * LPAD_PAGE_SLOTS + in_page : -1;
}

// Loads the entry's file into its slot: 1 when it took the slot.
static bool load_entry(list_loader* l, const char* what, const char* name)
{
    char path[LIST_TEXT];
    if (snprintf(path, sizeof path, "%s%s", l->folder, name) >= (int)sizeof path) {
        log_msg("launcher %s: path of %.100s too long, skipped", what, name);
        return false;
    }
    int32_t slot = position_slot(l);
    if (slot < 0) {
        log_msg("launcher %s: %s lies outside its page (row %d, column %d), skipped", what, path, l->row,
                l->column);
        return false;
    }
    // The first entry on a pad wins. Tested before reading, so there is no text to release.
    if (lpad_pad_table[slot].data) {
        log_msg("launcher %s: assigning %s on already taken target", what, path);
        return false;
    }
    uint8_t* text = nullptr;
    if (lpad_entry_reader(path, &text) < 0 || !text) {
        free(text);
        log_msg("launcher %s: error loading target %s", what, path);
        return false;
    }
    lpad_pad_table[slot].data = text;
    if (is_records(l->section)) {
        free(lpad_pad_table[slot].name);
        lpad_pad_table[slot].name = strdup(path);
    }
    return true;
}

static void entry(list_loader* l, const char* line)
{
    if (l->row < 0 || l->row > 15 || l->section > 7)
        return;
    // Room for the whole line, so a name over 127 characters is noticed and skipped instead of
    // being cut to a different name.
    char name[LIST_LINE];
    parse_field(line, name, sizeof name, 1, ' ', 1);
    if (strlen(name) >= LIST_TEXT) {
        log_msg("launcher list: name %.100s... longer than %d characters, skipped", name, LIST_TEXT - 1);
        return;
    }
    if (!l->scene_seen) {
        log_msg("launcher list: %s before the first $scene, skipped", name);
        return;
    }
    if (l->section == LPAD_PAGE_SOURCES) {
        // A refused entry does not advance, so the next one tries the same pad.
        if (load_entry(l, "source", name))
            advance(l);
    } else if (is_records(l->section)) {
        if (lpad_records_count >= LPAD_PAGE_SLOTS) {
            advance(l);
        } else if (load_entry(l, "records", name)) {
            // The 64th text of page 4 or 5 moves the loader to the next page with the count at 0,
            // so a long "records" section spills over.
            if (++lpad_records_count == LPAD_PAGE_SLOTS && l->section < LPAD_PAGE_RECORDS + 2) {
                l->section++;
                l->column = l->row = 0;
                lpad_records_count = 0;
            }
            advance(l);
        }
    } else if (l->section == LPAD_PAGE_SAMPLES) {
        if (lpad_samples_count >= LPAD_PAGE_SLOTS)
            advance(l);
        else
            log_msg("launcher samples: error initializing sample %s", name);
    } else {
        advance(l);
    }
}

static void scene(list_loader* l, const char* line)
{
    char name[LIST_TEXT];
    parse_field(line, name, sizeof name, 1, ',', 1);
    l->scene_seen = 1;
    l->column = l->row = 0;
    // An unknown name has already reset the position but leaves section and folder as they were.
    for (const list_section& s : list_sections)
        if (strcmp(name, s.name) == 0) {
            l->section = s.section;
            if (s.folder)
                l->folder = s.folder;
            if (s.reset_count)
                lpad_records_count = 0;
            return;
        }
}

static void list_line(list_loader* l, char* line)
{
    parse_trim_lower(line);
    if (!line[0] || line[0] == '#' || line[0] == ';')
        return;
    if (line[0] == '_') {
        entry(l, line);
        return;
    }
    char word[LIST_TEXT];
    parse_field(line, word, sizeof word, 0, ',', 1);
    if (strcmp(word, "$scene") == 0) {
        scene(l, line);
    } else if (strcmp(word, "$line") == 0) {
        l->row = parse_field_int(line, 1, ',');
        l->column = 0;
    }
}

void lpad_list_read(const char* text, size_t len)
{
    list_loader l = {LPAD_PAGE_SOURCES, 0, 1, nullptr, 0};
    size_t pos = 0;
    // len bounds the text, so it needs no terminating zero, and a last line without a newline is
    // still handled.
    while (pos < len) {
        char line[LIST_LINE];
        size_t n = 0;
        // A line keeps its first 254 characters; CR and zero bytes are dropped.
        for (; pos < len && text[pos] != '\n'; pos++)
            if (text[pos] != '\r' && text[pos] != 0 && n < sizeof line - 1)
                line[n++] = text[pos];
        pos++;
        line[n] = 0;
        list_line(&l, line);
    }
}

void lpad_list_states()
{
    const char* dir = rec_saveavi.state_dir[0] ? rec_saveavi.state_dir : "state";
    char pattern[REC_DIR_SIZE + 8];
    snprintf(pattern, sizeof pattern, "%s\\*.zrs", dir);
    int32_t n = file_count(pattern, 1);
    // Moves only forward, past pads already filled. A file that cannot be read leaves slot where
    // it is for the next file.
    int32_t slot = LPAD_RECORDS_FIRST;
    for (int32_t i = 0; i < n; i++) {
        while (slot < LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS && lpad_pad_table[slot].data)
            slot++;
        if (slot == LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS)
            return;   // every records pad taken: the rest are passed over
        uint8_t is_folder = 0;
        const char* found = file_find_nth(pattern, i, 1, &is_folder);
        if (!found || is_folder)
            continue;
        char path[REC_DIR_SIZE * 2];
        snprintf(path, sizeof path, "%s\\%s", dir, found);
        uint8_t* text = nullptr;
        if (dpack_read_loose(path, &text, DPACK_TEXT_MAX_BYTES) < 0)
            continue;
        lpad_pad_table[slot].data = text;
        lpad_pad_table[slot].name = strdup(path);
    }
}

void lpad_launcher_load()
{
    log_msg("> midi < launch pad init");
    // Held over the file reading too, since the slots are half filled until the end; a pad press
    // waits meanwhile.
    std::lock_guard<std::mutex> hold(lpad_lock);
    for (int32_t r = 0; r < 8; r++)
        for (int32_t c = 0; c < 8; c++)
            lpad_send(0x90, (uint8_t)(r * 16 + c), LPAD_LED_OFF);
    // From here the old texts are gone, so a failed list read leaves every slot empty.
    lpad_clear();
    lpad_buttons_refresh();
    lpad_records_count = 0;
    uint8_t* text = nullptr;
    int32_t len = file_list_read_text("zelvane\\launcher\\list.txt", &text);
    if (len < 0 || !text) {
        free(text);
        log_msg("launcher list access error");
        return;
    }
    lpad_list_read((const char*)text, (size_t)len);
    free(text);
    if (confman_has("launchpad_load_states"))
        lpad_list_states();
    lpad_records_count = 0;
    // The count now covers all three pages: 74 texts loaded from one "records" section leave it at
    // 10 after the list, and with no state files added this makes it 74.
    for (int32_t slot = LPAD_RECORDS_FIRST; slot < LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS; slot++)
        if (lpad_pad_table[slot].data)
            lpad_records_count++;
    lpad_pads_refresh();
}
