// Combo files: "zelvane\combos\*.cmb", four "$" keyword lines and the
// channel's parameter lines, read through channel 0 into the combo table.
#include <cstdio>
#include <cstring>
#include <unistd.h>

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
#define COMBO_NOICON "zelvane\\gui\\wpe_combo_noicon.tga"
#define COMBO_LINE 128   // 127 characters a line; a longer one goes on as the next

// What the keyword lines of one file said.
struct combo_file {
    char name[COMBO_TEXT_CUT + 1];
    char desc[COMBO_TEXT_CUT + 1];
    char icon[COMBO_ICON_CUT + 1];
    int32_t pos;   // -1: the first free slot
};

static void copy_cut(char* dst, size_t dst_size, const char* src)
{
    snprintf(dst, dst_size, "%s", src);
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
// when it asked for none; -1 drops the combo.
static int32_t choose_slot(int32_t pos)
{
    if (pos == -1) {
        for (int32_t i = 0; i < COMBO_SLOTS; i++)
            if (!combo_table[i].used)
                return i;
        return -1;
    }
    if (pos < 0 || pos >= COMBO_SLOTS || combo_table[pos].used)
        return -1;
    return pos;
}

static void load_icon(combo_entry* e, const char* icon)
{
    if (icon[0]) {
        char path[FILE_PATH_MAX];
        snprintf(path, sizeof path, COMBO_FOLDER "%s", icon);
        // Icons are read as their combo files are: the combo window saves
        // them below "dat/".
        if (dpack_load_saved_picture(path, &e->icon, -1, -1) == 0)
            return;
        dpack_picture_release(&e->icon);
    }
    if (dpack_load_picture(COMBO_NOICON, &e->icon, -1, -1) != 0)
        dpack_picture_release(&e->icon);
}

// Takes channel 0's record as the combo of the file into its slot.
static void fill_slot(const combo_file* f)
{
    pfx_record* channel0 = mod_pfx_channel[0];
    int32_t slot = choose_slot(f->pos);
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
    load_icon(e, f->icon);
    channel0->zoom = 1;
    memcpy(e->record, channel0, sizeof *e->record);
}

static void load_file(const char* name)
{
    char path[FILE_PATH_MAX];
    int n = snprintf(path, sizeof path, COMBO_FOLDER "%s", name);
    // A name cut short could open another file.
    int32_t handle = n >= 0 && (size_t)n < sizeof path ? dpack_open_file(path) : -1;
    if (handle < 0) {
        log_printf("> error loading %s combo", path);
        return;
    }
    combo_file f{};
    f.pos = -1;
    read_lines(handle, &f);
    close(handle);
    fill_slot(&f);
}

static void load_entry(void*, const char* name, uint8_t is_folder)
{
    if (!is_folder)
        load_file(name);
}

void combo_load()
{
    // One reading of the folder for all its files.
    file_find_each(COMBO_PATTERN, 0, nullptr, load_entry);
    // The default record: command 1's defaults, not the last file's lines.
    pfx_defaults(0);
    // A load after the first writes into the record the first one made.
    combo_entry* def = &combo_table[COMBO_DEFAULT];
    if (def->record || (def->record = combo_record_take()) != nullptr)
        memcpy(def->record, &pfx_work, sizeof *def->record);
}
