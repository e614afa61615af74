// Combo files: "zelvane\combos\*.cmb", four "$" keyword lines and the
// channel's parameter lines, read through channel 0 into the combo table.
// Those saved below "dat/" and those the program carries in its pack are
// both read; a saved file replaces a carried one of its name.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/log.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/picture_load.h"
#include "gui/win_pfx.h"
#include "modules/mod_slot.h"
#include "posteffects/combo.h"
#include "posteffects/pfx_proc.h"

#define COMBO_PATTERN "zelvane\\combos\\*.cmb"
#define COMBO_FOLDER "zelvane\\combos\\"
#define COMBO_PACK_FOLDER "zelvane\\combos\\"   // as the pack names it: lower case
#define COMBO_EXT ".cmb"
#define COMBO_NOICON "zelvane\\gui\\wpe_combo_noicon.tga"
#define COMBO_LINE 128   // 127 characters a line; a longer one goes on as the next

// What the keyword lines of one file said.
struct combo_file {
    char name[COMBO_TEXT_CUT + 1];
    char desc[COMBO_TEXT_CUT + 1];
    char icon[COMBO_ICON_CUT + 1];
    int32_t pos;   // -1: the first free slot
};

// The text cut to dst_size - 1 characters: a longer name, description or
// icon name keeps its start.
static void copy_cut(char* dst, size_t dst_size, const char* src)
{
    const size_t n = strnlen(src, dst_size - 1);
    memcpy(dst, src, n);
    dst[n] = 0;
}

// A "$" line: the key before the first comma, the value after it.
static void keyword_line(const char* line, combo_file* f)
{
    char key[COMBO_LINE], value[COMBO_LINE];
    parse_field0(line, key, sizeof key);
    parse_field1(line, value, sizeof value);
    if (strcmp(key, "$combo_name") == 0) {
        copy_cut(f->name, sizeof f->name, value);
        for (char* p = f->name; *p; p++)
            if (*p >= 'a' && *p <= 'z')
                *p = (char)(*p - 'a' + 'A');
    } else if (strcmp(key, "$combo_desc") == 0) {
        copy_cut(f->desc, sizeof f->desc, value);
    } else if (strcmp(key, "$combo_pos") == 0) {
        f->pos = strcmp(value, "<free>") == 0 ? -1 : parse_decimal(value);
    } else if (strcmp(key, "$combo_icon") == 0) {
        copy_cut(f->icon, sizeof f->icon, value);
    }
}

// Reads the file's lines: keywords into f, parameter lines into channel 0.
static void read_lines(int32_t handle, combo_file* f)
{
    char line[COMBO_LINE];
    file_lines lines;
    file_lines_begin(&lines, handle);
    while (file_lines_read(&lines, line, sizeof line, 1)) {
        if (!line[0] || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '$') {
            keyword_line(line, f);
            continue;
        }
        module_ctx ctx{};
        ctx.line = line;
        mod_pfx_call(0, MOD_CMD_LOAD_LINE, &ctx);
    }
}

// The slot the file asked for when it is free, else the first free slot
// when it asked for none; -1 drops the combo. A carried combo whose slot a
// saved one took goes to the first free slot: neither hides the other.
static int32_t choose_slot(int32_t pos, bool carried)
{
    const bool taken = pos >= 0 && pos < COMBO_SLOTS && combo_table[pos].used;
    if (pos == -1 || (carried && taken)) {
        for (int32_t i = 0; i < COMBO_SLOTS; i++)
            if (!combo_table[i].used)
                return i;
        return -1;
    }
    if (pos < 0 || pos >= COMBO_SLOTS || taken)
        return -1;
    return pos;
}

static void load_icon(combo_entry* e, const char* icon, bool carried)
{
    if (icon[0]) {
        char path[FILE_PATH_MAX];
        snprintf(path, sizeof path, COMBO_FOLDER "%s", icon);
        // Icons are read as their combo files are: the combo window saves
        // them below "dat/" beside its files, the pack carries its own.
        if ((carried ? dpack_load_picture(path, &e->icon, -1, -1) : dpack_load_saved_picture(path, &e->icon, -1, -1)) ==
            0)
            return;
        dpack_picture_release(&e->icon);
    }
    if (dpack_load_picture(COMBO_NOICON, &e->icon, -1, -1) != 0)
        dpack_picture_release(&e->icon);
}

// Takes channel 0's record as the combo of the file into its slot.
static void fill_slot(const combo_file* f, bool carried)
{
    pfx_record* channel0 = mod_pfx_channel[0];
    int32_t slot = choose_slot(f->pos, carried);
    if (slot < 0 || !channel0)
        return;
    combo_entry* e = &combo_table[slot];
    e->record = combo_record_take();
    if (!e->record)
        return;   // the slot stays free
    copy_cut(e->name, sizeof e->name, f->name);
    copy_cut(e->desc, sizeof e->desc, f->desc);
    combo_set_used(slot, 1);
    win_combo_name_bitmap(slot);
    load_icon(e, f->icon, carried);
    channel0->zoom = 1;
    memcpy(e->record, channel0, sizeof *e->record);
}

// A saved file is read from "dat/" only, a carried one from the pack.
static void load_file(const char* name, bool carried)
{
    char path[FILE_PATH_MAX];
    int n = snprintf(path, sizeof path, COMBO_FOLDER "%s", name);
    // A name cut short could open another file.
    const bool whole = n >= 0 && (size_t)n < sizeof path;
    int32_t handle = !whole ? -1 : carried ? dpack_open_file(path) : dpack_open_saved_file(path);
    if (handle < 0) {
        log_printf("> error loading %s combo", path);
        return;
    }
    combo_file f{};
    f.pos = -1;
    read_lines(handle, &f);
    close(handle);
    fill_slot(&f, carried);
}

// The names of the combo files: those saved below "dat/" in name order, then
// those in the pack in name order.
struct combo_names {
    std::vector<std::string> saved;
    std::vector<std::string> carried;
};

static void list_saved(void* context, const char* name, uint8_t is_folder)
{
    if (!is_folder)
        ((combo_names*)context)->saved.push_back(name);
}

static void list_carried(void* context, const char* name)
{
    ((combo_names*)context)->carried.push_back(name);
}

// Saved files first, so that they keep the slots they were saved from; a
// carried file that a saved one of its name (in any case) replaces is left
// out.
static void list_combos(combo_names* names)
{
    // One reading of the folder for all its files.
    file_find_each(COMBO_PATTERN, 0, names, list_saved);
    dpack_list_folder(COMBO_PACK_FOLDER, COMBO_EXT, names, list_carried);
    std::sort(names->carried.begin(), names->carried.end());
    std::vector<std::string> saved_lower;
    char lower[DPACK_NAME_LEN];
    for (const std::string& s : names->saved)
        if (dpack_lower_name(s.c_str(), lower))
            saved_lower.push_back(lower);
    std::sort(saved_lower.begin(), saved_lower.end());
    std::erase_if(names->carried, [&](const std::string& c) {
        return std::binary_search(saved_lower.begin(), saved_lower.end(), c);
    });
}

void combo_load()
{
    combo_names names;
    list_combos(&names);
    for (const std::string& name : names.saved)
        load_file(name.c_str(), false);
    for (const std::string& name : names.carried)
        load_file(name.c_str(), true);
    // The default record: command 1's defaults, not the last file's lines.
    pfx_defaults(0);
    // A load after the first writes into the record the first one made.
    combo_entry* def = &combo_table[COMBO_DEFAULT];
    if (def->record || (def->record = combo_record_take()) != nullptr)
        memcpy(def->record, &pfx_work, sizeof *def->record);
}
