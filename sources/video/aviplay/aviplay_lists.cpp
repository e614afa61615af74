// The clip table: start-up (the HD list, the main list, the thumbnails and
// the settings), the list reader with its block comments, wildcards and
// checksum, and the parser of one clip line with its directives, automatic
// bank and key placement and options.
//
// Clip files are taken only below "dat/aviplay/": a file field, wildcard or
// sound name holding ':' or '..' or starting at the root adds nothing, and a
// name that would not fit its field adds no clip.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/picture_load.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"
#include "sources/video/aviplay/aviplay.h"

aviplay_clip aviplay_clips[AVIPLAY_MAX_CLIPS];
int32_t aviplay_clip_count;
int32_t aviplay_bank_count[AVIPLAY_BANKS];
int32_t aviplay_into_bank = -1;
int32_t aviplay_free_bank;
uint32_t aviplay_list_sum;
plat_mutex aviplay_lock;

int32_t aviplay_bank_start;
uint8_t aviplay_xfade_on;
int32_t aviplay_xfade_ms = 1000;

const aviplay_loaders aviplay_io_files = {dpack_open_file, dpack_file_exists, file_count, file_find_nth};
aviplay_loaders aviplay_io = aviplay_io_files;

// Letter keys taken per bank (bit k: letter k of "A".."Z"), kept beside the
// table so that automatic placement does not search it.
static uint32_t keys_taken[AVIPLAY_BANKS];

#define LIST_NAME 160
#define CACHE_SUFFIX ".thumbcache"

void src_aviplay_list_sum_add(const char* text, int32_t count)
{
    uint32_t s = aviplay_list_sum;
    for (int32_t i = 0; i < count; i++) {
        const uint32_t c = (uint8_t)text[i];
        const uint32_t t = ((s << 8) | c) ^ (s >> 24);
        s = (uint32_t)((int32_t)t >> 1) ^ (t << 1);
    }
    aviplay_list_sum = s;
}

static bool key_free(int32_t bank, char key)
{
    return key < 'A' || key > 'Z' || !(keys_taken[bank] & (1u << (key - 'A')));
}

// The first letter of keys that bank b has free, 0 when none.
static char free_key(int32_t b, const char* keys)
{
    for (const char* k = keys; *k; k++)
        if (key_free(b, *k))
            return *k;
    return 0;
}

// Copies text into a field of size n; false (field emptied) when it does not fit.
static bool fit(char* dst, size_t n, const char* text)
{
    const size_t len = strlen(text);
    if (len >= n) {
        dst[0] = 0;
        return false;
    }
    memcpy(dst, text, len + 1);
    return true;
}

// A name below "dat/aviplay/" a list may give.
static bool name_ok(const char* name)
{
    return name[0] && plat_path_is_confined(name);
}

static char* after_last_separator(char* path)
{
    char* p = path;
    for (char* q = path; *q; q++)
        if (*q == '\\' || *q == '/')
            p = q + 1;
    return p;
}

// A file name's extension (from its last dot) cut off; a name that only
// begins with a dot keeps it.
static void cut_extension(char* file)
{
    char* dot = strrchr(file, '.');
    if (dot && dot != file)
        *dot = 0;
}

// The clip's thumbnail beside it: the file name's extension replaced by
// ".tga", or ".tga" appended to a name without one (never the clip itself).
static bool thumb_name(char* out, const char* path)
{
    char buf[AVIPLAY_PATH + 8];
    if (!fit(buf, AVIPLAY_PATH, path))
        return false;
    cut_extension(after_last_separator(buf));
    strcat(buf, ".tga");
    // A ".tga" named as a clip would be its own thumbnail: no clip.
    return strcmp(buf, path) != 0 && fit(out, AVIPLAY_PATH, buf);
}

// Word and value of a directive: the text before the first '=' and the text
// after it up to a second '=', each trimmed.
static void word_value(const char* text, char* word, char* value, size_t n)
{
    parse_field(text, word, n, 0, '=', 1);
    parse_field(text, value, n, 1, '=', 1);
}

static void option(aviplay_clip* r, const char* field)
{
    static const char* const words[] = {"midi", "nostretch", "preload", "noloop", "pingpong", "direct_stream",
                                        "deinterlace", "odd_field", "even_field", "zoom_all"};
    static const char* const valued[] = {"midi_note=", "start_frame=", "start_time=", "end_frame=", "end_time=",
                                         "name=", "group=", "next=", "prev=", "sound="};
    for (const char* w : words) {
        if (strcmp(field, w) != 0)
            continue;
        if (!strcmp(w, "midi"))
            r->midi = 0;
        else if (!strcmp(w, "nostretch"))
            r->nostretch = 1;
        else if (!strcmp(w, "preload"))
            r->preload = 1;
        else if (!strcmp(w, "noloop"))
            r->loop = 0;
        else if (!strcmp(w, "pingpong"))
            r->pingpong = 1;
        else if (!strcmp(w, "direct_stream"))
            r->direct_stream = 1;
        else if (!strcmp(w, "deinterlace"))
            r->deinterlace = 1;
        else if (!strcmp(w, "odd_field"))
            r->field = 0;
        else if (!strcmp(w, "even_field"))
            r->field = 1;
        else
            r->zoom_all = 1;
    }
    for (const char* w : valued) {
        if (!strstr(field, w))
            continue;
        char word[AVIPLAY_LINE + 1], value[AVIPLAY_LINE + 1];
        word_value(strchr(field, '='), word, value, sizeof value);
        // word is empty: the text began at the '='.
        char buf[AVIPLAY_PATH + 16];
        if (!strcmp(w, "midi_note="))
            r->midi_note = parse_decimal(value);
        else if (!strcmp(w, "start_frame="))
            r->start_frame = parse_int_clamped(value, -AVIPLAY_FRAME_MAX, AVIPLAY_FRAME_MAX);
        else if (!strcmp(w, "start_time="))
            r->start_time = parse_time_ms(value);
        else if (!strcmp(w, "end_frame="))
            r->end_frame = parse_int_clamped(value, -AVIPLAY_FRAME_MAX, AVIPLAY_FRAME_MAX);
        else if (!strcmp(w, "end_time="))
            r->end_time = parse_time_ms(value);
        else if (!strcmp(w, "sound=")) {
            const int n = snprintf(buf, sizeof buf, "dat\\aviplay\\%s", value);
            if (name_ok(value) && n > 0 && n < AVIPLAY_PATH && fit(r->sound, sizeof r->sound, buf))
                r->has_sound = 1;
        } else {
            // A value longer than its field leaves the field as it was.
            char* dst = !strcmp(w, "name=") ? r->name : !strcmp(w, "group=") ? r->group
                                                     : !strcmp(w, "next=")    ? r->next
                                                                              : r->prev;
            if (strlen(value) < AVIPLAY_NAME)
                strcpy(dst, value);
        }
    }
}

void src_aviplay_parse_clip_line(const char* line, const char* override_name, const char* keys)
{
    if (!line || aviplay_clip_count >= AVIPLAY_MAX_CLIPS)
        return;
    aviplay_clip* r = &aviplay_clips[aviplay_clip_count];
    *r = aviplay_clip{};
    r->loop = 1;
    r->midi = r->midi_note = r->start_frame = r->end_frame = -1;
    r->start_time = r->end_time = r->loop_start = r->loop_end = -1;

    char word[AVIPLAY_LINE + 1], value[AVIPLAY_LINE + 1];
    word_value(line, word, value, sizeof word);
    if (!strcmp(word, "into_bank")) {
        int32_t b = parse_decimal(value);
        aviplay_into_bank = (b < 0 ? 0 : b) % AVIPLAY_BANKS;
        return;
    }
    if (!strcmp(word, "bank_free")) {
        aviplay_into_bank = -1;
        const int32_t b = value[0] ? parse_decimal(value) : 0;
        aviplay_free_bank = b < 0 ? 0 : b;
        return;
    }

    // Placement: "_ _ file ..." lines get a bank and a key here.
    int32_t bank = -1;
    char key = 0;
    const bool automatic = line[0] == '_' && line[1] && line[2] == '_';
    if (automatic) {
        if (aviplay_into_bank >= 0) {
            bank = aviplay_into_bank;
            key = free_key(bank, keys);
        } else {
            for (int32_t b = aviplay_free_bank; b >= 0 && b < AVIPLAY_BANKS && !key; b++)
                if (aviplay_bank_count[b] < AVIPLAY_KEYS && (key = free_key(b, keys)) != 0)
                    bank = b;
        }
        if (!key)
            return;
    }

    char field[AVIPLAY_LINE + 1];
    for (int32_t k = 0;; k++) {
        if (k == 2)
            parse_field_quoted(line, field, sizeof field, 2, ' ', '"');
        else
            parse_field(line, field, sizeof field, k, ' ', 1);
        if (!field[0]) {
            if (k < 3)
                return;   // no file field: no clip
            break;
        }
        if (k == 0) {
            if (!automatic) {
                const int32_t b = parse_decimal(field);
                if (b < 0 || b >= AVIPLAY_BANKS)
                    return;
                bank = b;
            }
            r->bank = (uint8_t)bank;
        } else if (k == 1) {
            if (!automatic)
                key = field[0] >= 'a' && field[0] <= 'z' ? (char)(field[0] - 'a' + 'A') : field[0];
            r->key = key;
        } else if (k == 2) {
            char path[AVIPLAY_LINE + 64], look[AVIPLAY_LINE + 64];
            if (!name_ok(field))
                return;
            snprintf(path, sizeof path, "dat\\aviplay\\%s", field);
            snprintf(look, sizeof look, "aviplay\\%s", field);
            if (override_name) {
                if (!name_ok(override_name) || strchr(override_name, '\\') || strchr(override_name, '/'))
                    return;
                char* p = after_last_separator(path);
                char* l = after_last_separator(look);
                if ((size_t)(p - path) + strlen(override_name) >= sizeof path - 1)
                    return;
                strcpy(p, override_name);
                strcpy(l, override_name);
            }
            if (!fit(r->path, sizeof r->path, path) || !thumb_name(r->thumb_path, r->path))
                return;
            if (!aviplay_io.exists(look)) {
                log_msg("AVIPLAY: %s does not exists!", look);
                return;
            }
        } else {
            option(r, field);
        }
    }

    if (!r->name[0]) {
        char buf[AVIPLAY_PATH];
        strcpy(buf, r->path);
        char* file = after_last_separator(buf);
        cut_extension(file);
        file[AVIPLAY_NAME - 1 < strlen(file) ? AVIPLAY_NAME - 1 : strlen(file)] = 0;
        strcpy(r->name, file);
    }
    aviplay_bank_count[r->bank]++;
    if (r->key >= 'A' && r->key <= 'Z')
        keys_taken[r->bank] |= 1u << (r->key - 'A');
    // Render workers read records below the count: the record is whole first.
    std::atomic_ref<int32_t>(aviplay_clip_count).store(aviplay_clip_count + 1, std::memory_order_release);
}

void src_aviplay_read_clip_list(int32_t handle)
{
    bool block = false;
    // 510 characters a line; the rest of a longer one comes as the next line.
    char line[AVIPLAY_LINE];
    file_lines lines;
    file_lines_begin(&lines, handle);
    while (file_lines_read(&lines, line, sizeof line, 1)) {
        if (aviplay_clip_count >= AVIPLAY_MAX_CLIPS)
            return;
        src_aviplay_list_sum_add(line, (int32_t)strlen(line));
        if (!line[0] || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '/' && line[1] == '*') {
            block = true;
            continue;
        }
        if (line[0] == '*' && line[1] == '/') {
            block = false;
            continue;
        }
        if (block)
            continue;
        char field[AVIPLAY_LINE + 1];
        parse_field(line, field, sizeof field, 2, ' ', 1);
        if (!strchr(field, '*')) {
            src_aviplay_parse_clip_line(line, nullptr, AVIPLAY_BANK_KEYS);
            continue;
        }
        char pattern[AVIPLAY_LINE + 16];
        if (!name_ok(field))
            continue;
        snprintf(pattern, sizeof pattern, "aviplay\\%s", field);
        const int32_t n = aviplay_io.count(pattern, 0);
        for (int32_t k = 0; k < n && aviplay_clip_count < AVIPLAY_MAX_CLIPS; k++) {
            uint8_t folder = 0;
            const char* found = aviplay_io.find_nth(pattern, k, 0, &folder);
            if (!found || folder)
                continue;
            char name[AVIPLAY_PATH];
            if (!fit(name, sizeof name, found))
                continue;
            parse_trim_lower(name);
            src_aviplay_parse_clip_line(line, name, AVIPLAY_BANK_KEYS);
        }
    }
}

// A list name from the configuration: "aviplay\<value>", confined.
static bool list_name(char* out, size_t n, const char* value)
{
    const int len = snprintf(out, n, "aviplay\\%s", value);
    return len > 0 && (size_t)len < n && plat_path_is_confined(value);
}

static void read_list(const char* name, const char* missing)
{
    const int32_t h = plat_path_is_confined(name) ? aviplay_io.open_list(name) : -1;
    if (h < 0) {
        log_msg(missing, name);
        return;
    }
    src_aviplay_read_clip_list(h);
    plat_file_close(h);
}

void aviplay_forget()
{
    const int32_t n = aviplay_clip_count;
    for (int32_t i = 0; i < n; i++) {
        aviplay_clip* c = &aviplay_clips[i];
        dpack_picture_free(&c->thumb);
        free(c->fit_table);
        for (uint32_t*& d : c->deinterlace_buffer)
            free(d);
        *c = aviplay_clip{};
    }
    aviplay_clip_count = 0;
    aviplay_list_sum = 0;
    aviplay_into_bank = -1;
    aviplay_free_bank = 0;
    memset(aviplay_bank_count, 0, sizeof aviplay_bank_count);
    memset(keys_taken, 0, sizeof keys_taken);
}

void src_aviplay_init(module_ctx* ctx)
{
    (void)ctx;
    avi_reader_lib_init();
    aviplay_forget();

    char hd[LIST_NAME] = "", main_list[LIST_NAME] = "";
    if (confman_has("aviplay_hd_list") && strcmp(confman_get("aviplay_hd_list"), "<none>") != 0) {
        if (!list_name(hd, sizeof hd, confman_get("aviplay_hd_list")))
            snprintf(hd, sizeof hd, "%s", confman_get("aviplay_hd_list"));
        log_msg("AVIPLAY loading HD list %s", hd);
        read_list(hd, "AVIPLAY_HD_LIST file %s NOT found!");
    }
    if (!confman_has("aviplay_list"))
        strcpy(main_list, "aviplay\\list.txt");
    else if (strcmp(confman_get("aviplay_list"), "<none>") != 0 &&
             !list_name(main_list, sizeof main_list, confman_get("aviplay_list")))
        snprintf(main_list, sizeof main_list, "%s", confman_get("aviplay_list"));
    if (main_list[0])
        read_list(main_list, "AVIPLAY_LIST file %s NOT found!");

    if (gui_shown) {
        const char* list = main_list[0] ? main_list : hd;
        char cache[LIST_NAME + sizeof CACHE_SUFFIX];
        if (list[0] && plat_path_is_confined(list)) {
            snprintf(cache, sizeof cache, "%s%s", list, CACHE_SUFFIX);
            src_aviplay_make_thumbs(cache);
        }
    }

    aviplay_bank_start = confman_has("aviplay_bank_start") ? confman_get_int("aviplay_bank_start") : 0;
    aviplay_xfade_on = confman_has("aviplay_xfd") ? 1 : 0;
    aviplay_xfade_ms =
        confman_has("aviplay_xfd_time") ? confman_get_int_clamped("aviplay_xfd_time", 0, AVIPLAY_XFADE_MAX) : 1000;
}
