// The slider's banks and pictures: the bank file and the bank lists read at
// start-up, and the 36 x 27 bank thumbnails kept as TGA files under "dat/".
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/gfx_grid.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"
#include "sources/pictures2/src_slider.h"

slider_bank slider_banks[SLIDER_BANKS];
slider_pic slider_pics[SLIDER_PICS_MAX];
int32_t slider_pic_count;

const slider_loaders slider_io_files = {dpack_open_file, dpack_file_exists};
slider_loaders slider_io = slider_io_files;

#define LINE_SIZE 128

int32_t slider_bank_of_key(uint8_t c)
{
    if (c >= 'a' && c <= 'z')
        c = (uint8_t)(c - 'a' + 'A');
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

// A name from a list that stays a name below the data folder: a ':' would
// make the pack reader take the path as a full path of its own.
static bool plain_name(const char* s)
{
    return !strchr(s, ':');
}

// The thumbnail's name beside a picture: the picture's extension replaced by
// "_t.tga", or "_t.tga" appended when its file name has no extension (the
// thumbnail must never be written over a picture). False when it does not
// fit its field.
static bool thumb_name_of(const char* path, char* out)
{
    const char* file = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/')
            file = p + 1;
    const char* dot = strrchr(file, '.');
    const size_t stem = dot ? (size_t)(dot - path) : strlen(path);
    if (stem + 6 >= SLIDER_THUMB_NAME)
        return false;
    memcpy(out, path, stem);
    memcpy(out + stem, "_t.tga", 7);
    return true;
}

// The pictures of bank b from its folder's list, appended while the table
// has room.
static void read_list(slider_bank* bank, int32_t b)
{
    char path[SLIDER_FOLDER + 20];
    snprintf(path, sizeof path, "slider\\%s\\list.txt", bank->folder);
    const int32_t h = slider_io.open_list(path);
    if (h < 0)
        return;
    char line[LINE_SIZE], thumb[SLIDER_THUMB_NAME];
    file_lines lines;
    file_lines_begin(&lines, h);
    while (slider_pic_count < SLIDER_PICS_MAX && file_lines_read(&lines, line, LINE_SIZE, 1)) {
        if (line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == 0)
            break;
        slider_pic* p = &slider_pics[slider_pic_count];
        const int n = snprintf(p->path, sizeof p->path, "slider\\%s\\%s", bank->folder, line);
        if (n < 0 || n >= (int)sizeof p->path || !plain_name(line) || !thumb_name_of(p->path, thumb)) {
            p->path[0] = 0;
            continue;
        }
        if (!slider_io.exists(p->path)) {
            log_printf("!slider! file %s doesn't exist!", p->path);
            p->path[0] = 0;
            continue;
        }
        p->bank = (uint8_t)b;
        for (int32_t& s : p->shuffle)
            s = slider_pic_count;
        if (bank->count == 0)
            bank->first = slider_pic_count;
        slider_pic_count++;
        bank->count++;
    }
    plat_file_close(h);
}

// One line of the bank file. A key a line already named, a folder that is
// no plain name and a bank whose slide would not last (hold + fade not
// above 0) leave the line out.
static void bank_line(const char* line)
{
    if (line[0] == '#' || line[0] == ';')
        return;
    char field[LINE_SIZE];
    parse_field(line, field, sizeof field, 0, ' ', 1);
    const int32_t b = slider_bank_of_key((uint8_t)field[0]);
    if (b < 0 || slider_banks[b].key != 0)
        return;
    char folder[LINE_SIZE], hold[LINE_SIZE], fade[LINE_SIZE], flag[LINE_SIZE];
    parse_field(line, folder, sizeof folder, 1, ' ', 1);
    parse_field(line, hold, sizeof hold, 2, ' ', 1);
    parse_field(line, fade, sizeof fade, 3, ' ', 1);
    parse_field(line, flag, sizeof flag, 4, ' ', 1);
    const int32_t hold_ms = parse_decimal(hold), fade_ms = parse_decimal(fade);
    if (strlen(folder) >= SLIDER_FOLDER || !plain_name(folder) || (int64_t)hold_ms + fade_ms <= 0)
        return;
    slider_bank* bank = &slider_banks[b];
    bank->key = (char)(b < 10 ? '0' + b : 'A' + b - 10);
    bank->rand = strcmp(flag, "rand") == 0 ? 1 : 0;
    strcpy(bank->folder, folder);
    bank->hold_ms = hold_ms;
    bank->fade_ms = fade_ms;
    bank->count = 0;
    // An empty folder has no list of its own ("slider\\list.txt" is the bank
    // file).
    if (folder[0])
        read_list(bank, b);
    bank->loaded = bank->count != 0 ? 1 : 0;
}

void src_slider_read_banks()
{
    slider_pic_count = 0;
    const int32_t h = slider_io.open_list("slider\\list.txt");
    for (slider_bank& b : slider_banks) {
        dpack_picture_free(&b.thumb);
        b = slider_bank{};
    }
    if (h < 0) {
        log_msg("!slider! can't open slider\\list.txt file");
        return;
    }
    char line[LINE_SIZE];
    file_lines lines;
    file_lines_begin(&lines, h);
    while (file_lines_read(&lines, line, LINE_SIZE, 1))
        bank_line(line);
    plat_file_close(h);
    if (gui_shown)
        src_slider_make_thumbs();
}

// The bank's thumbnail file when it holds a 36 x 27 colour picture.
static bool thumb_read(slider_bank* bank, const char* file)
{
    if (tga_load(file, 0, &bank->thumb) != 0)
        return false;
    if (bank->thumb.kind == PIC_32BIT && bank->thumb.width == SLIDER_THUMB_W &&
        bank->thumb.height == SLIDER_THUMB_H)
        return true;
    dpack_picture_release(&bank->thumb);   // a colour-mapped file brings palettes
    return false;
}

static void thumb_make(slider_bank* bank, const char* file)
{
    const char* path = slider_pics[bank->first].path;
    picture full{};
    if (dpack_load_picture(path, &full, -1, -1) != 0 || !full.pixels) {
        bank->thumb.pixels = nullptr;
        log_printf("SLIDER PIC %s CORRUPTED ? can't create thumbnail..", path);
        return;
    }
    gfx_pic_grey_to_rgb(&full);
    if (full.kind == PIC_32BIT) {
        gfx_grid_from_frame(pic_px32(&full), full.width, full.height, &bank->thumb, 0);
        if (bank->thumb.pixels && file && file_make_folders(file) == 0)
            tga_save(bank->thumb_name, bank->thumb.pixels, SLIDER_THUMB_W, SLIDER_THUMB_H, 2, 1);
    }
    dpack_picture_free(&full);
}

void src_slider_make_thumbs()
{
    for (slider_bank& bank : slider_banks) {
        if (!bank.loaded)
            continue;
        // Every listed picture's thumbnail name was checked to fit.
        thumb_name_of(slider_pics[bank.first].path, bank.thumb_name);
        char file[PLAT_PATH_MAX];
        const bool named = plat_path_resolve_dat(bank.thumb_name, file, sizeof file) == 0;
        if (named && thumb_read(&bank, file))
            continue;
        thumb_make(&bank, named ? file : nullptr);
    }
}
