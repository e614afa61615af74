// The picblur entry table: bank lists, "load" lines and announced pictures
// make entries; instances select them and hold uses of the on-demand ones;
// the work pictures cover every entry's picture.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/list_file.h"
#include "config/picture_load.h"
#include "gfx/imgcache.h"
#include "gif/gif_file.h"
#include "gif/gif_frames.h"
#include "sources/pictures1/src_picblur.h"

#define PICBLUR_LINE 255          // 254 characters and the terminator
#define PICBLUR_LIST_PATH 600
// A list's bank lines load further lists; these bound a list that names
// itself, directly or through others.
#define PICBLUR_LIST_DEPTH 8
#define PICBLUR_LIST_READS 256
// The most pixels a work picture has (128 MB).
#define PICBLUR_COVER_MAX ((int64_t)1 << 25)

picblur_entry picblur_entries[PICBLUR_MAX_ENTRIES];
picture picblur_work[PICBLUR_SLOTS];

static std::atomic<int32_t> entry_count;
// Loading and freeing an entry's picture, and the use count beside it.
static std::mutex entry_locks[PICBLUR_MAX_ENTRIES];
// Where each GIF entry's decode stands: a GIF's frames are drawn over the
// renders that hold it, at most picblur_gif_load_bytes of frame rows a
// render, so a large GIF never stalls a frame; the loop runs over the frames
// made so far until the last is made.
static gif_frames_walk gif_walks[PICBLUR_MAX_ENTRIES];
size_t picblur_gif_load_bytes = PICBLUR_GIF_LOAD_BYTES;
// Entries whose picture belongs to whoever announced it.
static uint8_t entry_borrowed[PICBLUR_MAX_ENTRIES];
static uint8_t full_logged;
static int32_t list_reads;
// The size every work picture is made at.
static int32_t cover_w = 32, cover_h = 32;

static const char* const picblur_source = "picblur";

// ---- reading ---------------------------------------------------------------

// A data file from the pack, else the loose one below "dat/".
static uint8_t* read_pack_or_dat(const char* path, int32_t* length)
{
    uint8_t* bytes = nullptr;
    char lower[DPACK_NAME_LEN];
    if (dpack_lower_name(path, lower) && dpack_find_entry(lower) >= 0) {
        *length = dpack_read_file(path, &bytes, 0);
    } else {
        char loose[PLAT_PATH_MAX];
        *length = plat_path_resolve_dat(path, loose, sizeof loose) == 0 ? dpack_read_file(loose, &bytes, 1) : -1;
    }
    if (*length < 0) {
        free(bytes);
        return nullptr;
    }
    loaded_bytes.fetch_sub(*length);
    return bytes;
}

// A GIF file read into memory and parsed there; null when it cannot be
// read or does not begin with "GIF".
static gif_file* read_gif_file(const char* path)
{
    int32_t length = 0;
    uint8_t* bytes = read_pack_or_dat(path, &length);
    if (!bytes)
        return nullptr;
    gif_file* file = nullptr;
    FILE* f = length > 0 ? fmemopen(bytes, (size_t)length, "rb") : nullptr;
    if (f) {
        file = gif_file_new();
        if (file) {
            gif_file_read_stream(f, file);
            if (strncmp(file->signature, "GIF", 3) != 0) {
                gif_file_free(file);
                file = nullptr;
            }
        }
        fclose(f);
    }
    free(bytes);
    return file;
}

static int32_t load_picture_file(const char* path, picture* pic)
{
    return dpack_load_picture(path, pic, -1, -1);
}

static int32_t picture_info_file(const char* path, picture* pic)
{
    return dpack_picture_info(path, pic, -1, -1);
}

static int32_t folder_count_files(const char* pattern)
{
    return file_count(pattern, 0);
}

static const char* folder_nth_file(const char* pattern, int32_t n)
{
    return file_find_nth(pattern, n, 0, nullptr);
}

const picblur_loaders picblur_io_files = {file_list_read_text, load_picture_file, picture_info_file,
                                          read_gif_file,       folder_count_files, folder_nth_file};
picblur_loaders picblur_io = picblur_io_files;

// ---- the table -------------------------------------------------------------

int32_t picblur_count()
{
    return entry_count.load(std::memory_order_acquire);
}

picblur_entry* picblur_entry_at(int32_t i)
{
    return i >= 0 && i < picblur_count() ? &picblur_entries[i] : nullptr;
}

static int32_t uses_add(picblur_entry* e, int32_t d)
{
    return std::atomic_ref<int32_t>(e->uses).fetch_add(d) + d;
}

// Copies text when it fits the field; 0 (field untouched) when it does not.
static int fits(char* field, size_t size, const char* text)
{
    size_t n = strlen(text);
    if (n >= size)
        return 0;
    memcpy(field, text, n + 1);
    return 1;
}

// The next free entry, zeroed; null when the table is full.
static picblur_entry* next_free()
{
    int32_t n = picblur_count();
    if (n >= PICBLUR_MAX_ENTRIES)
        return nullptr;
    picblur_entry* e = &picblur_entries[n];
    *e = picblur_entry{};
    entry_borrowed[n] = 0;
    return e;
}

// The entry being built becomes part of the table.
static void publish()
{
    entry_count.store(picblur_count() + 1, std::memory_order_release);
}

// A GIF entry: kind 32-bit and the screen's size, on demand.
static int make_gif(picblur_entry* e, const char* path)
{
    gif_file* g = picblur_io.read_gif(path);
    if (!g)
        return 0;
    if (e->gif_file)
        gif_file_free(e->gif_file);
    e->gif_file = g;
    e->image = picture{};
    e->image.kind = PIC_32BIT;
    e->image.width = g->screen ? g->screen->width : 0;
    e->image.height = g->screen ? g->screen->height : 0;
    e->gif = 1;
    e->on_demand = 1;
    return 1;
}

// An on-demand still picture: its kind and size from the file's header.
static int make_on_demand(picblur_entry* e, const char* path)
{
    picture info{};
    if (picblur_io.picture_info(path, &info) != 0)
        return 0;
    e->image = picture{};
    e->image.kind = info.kind;
    e->image.width = info.width;
    e->image.height = info.height;
    e->on_demand = 1;
    return 1;
}

static int contains_gif(const char* path)
{
    return strstr(path, ".gif") != nullptr;
}

// ---- lists -----------------------------------------------------------------

static const char* picblur_dir()
{
    return confman_has("picblur_dir") ? confman_get("picblur_dir") : nullptr;
}

// "pictures\<P>\<rest>", or "pictures\<rest>" without "picblur_dir".
static int pictures_path(char* out, size_t size, const char* rest)
{
    const char* p = picblur_dir();
    int n = p ? snprintf(out, size, "pictures\\%s\\%s", p, rest) : snprintf(out, size, "pictures\\%s", rest);
    return n >= 0 && (size_t)n < size;
}

// A browse line: the folder's first "*.jpg" file, loaded at the first render.
// The entry counts even when the folder is empty or the file unreadable.
static void browse_line(picblur_entry* e, const char* folder_word)
{
    e->browse = 1;
    e->on_demand = 1;
    char folder[PICBLUR_LIST_PATH];
    // The browse folder takes "picblur_dir" as it is, the empty text without it.
    const char* p = picblur_dir();
    int n = snprintf(folder, sizeof folder, "pictures\\%s\\%s", p ? p : "", folder_word);
    if (n < 0 || (size_t)n >= sizeof folder || !fits(e->folder, sizeof e->folder, folder))
        return;
    char pattern[PICBLUR_LIST_PATH];
    snprintf(pattern, sizeof pattern, "%s\\*.jpg", e->folder);
    if (picblur_io.folder_count(pattern) < 1)
        return;
    const char* name = picblur_io.folder_nth(pattern, 0);
    char path[PICBLUR_LIST_PATH];
    n = name ? snprintf(path, sizeof path, "%s\\%s", e->folder, name) : -1;
    if (n < 0 || (size_t)n >= sizeof e->path)
        return;
    int made = contains_gif(path) ? make_gif(e, path) : make_on_demand(e, path);
    if (made)
        memcpy(e->path, path, (size_t)n + 1);
}

// A file line: 1 when it made its entry.
static int file_line(picblur_entry* e, const char* dir, const char* file, uint8_t noload)
{
    char rest[PICBLUR_LIST_PATH];
    int n = snprintf(rest, sizeof rest, "%s%s", dir, file);
    if (n < 0 || (size_t)n >= sizeof rest || !fits(e->file, sizeof e->file, file))
        return 0;
    char path[PICBLUR_LIST_PATH];
    if (!pictures_path(path, sizeof path, rest) || !fits(e->path, sizeof e->path, path))
        return 0;
    if (contains_gif(path))
        return make_gif(e, path);
    if (noload)
        return make_on_demand(e, path);
    picture loaded{};
    if (picblur_io.load_picture(path, &loaded) != 0)
        return 0;
    e->image = loaded;
    gfx_imgcache_add(&e->image, path, picblur_source);
    return 1;
}

static void load_list_at(const char* dir, uint8_t bank, uint8_t noload, int32_t depth)
{
    char rest[PICBLUR_LIST_PATH], path[PICBLUR_LIST_PATH];
    int n = snprintf(rest, sizeof rest, "%slist.txt", dir);
    uint8_t* text = nullptr;
    int32_t size = -1;
    if (n >= 0 && (size_t)n < sizeof rest && pictures_path(path, sizeof path, rest) &&
        list_reads < PICBLUR_LIST_READS) {
        list_reads++;
        size = picblur_io.read_list(path, &text);
    }
    if (size < 0) {
        log_printf("picblur access error: %s", n >= 0 && (size_t)n < sizeof rest ? path : dir);
        free(text);
        return;
    }
    int32_t cursor = 0;
    char line[PICBLUR_LINE], field[PICBLUR_LINE], word[PICBLUR_LINE];
    while (picblur_count() < PICBLUR_MAX_ENTRIES &&
           file_read_line_mem((const char*)text, &size, &cursor, line, sizeof line, 1)) {
        if (!line[0] || line[0] == '#' || line[0] == ';')
            continue;
        parse_field(line, field, sizeof field, 0, ',', 1);
        if (strcmp(field, "bank") == 0) {
            if (depth >= PICBLUR_LIST_DEPTH)
                continue;
            parse_field(line, field, sizeof field, 1, ',', 1);
            uint8_t nbank = (uint8_t)parse_decimal(field);
            char sub[PICBLUR_LINE + 1];
            parse_field(line, field, sizeof field, 2, ',', 1);
            snprintf(sub, sizeof sub, "%s\\", field);
            parse_field(line, field, sizeof field, 3, ',', 1);
            load_list_at(sub, nbank, strcmp(field, "noload") == 0, depth + 1);
            continue;
        }
        picblur_entry* e = next_free();
        if (!e)
            break;
        e->key = (char)toupper((unsigned char)field[0]);
        parse_field(line, word, sizeof word, 1, ' ', 1);
        int made = 1;
        if (strcmp(word, "<browse>") == 0) {
            parse_field(line, word, sizeof word, 2, ' ', 1);
            browse_line(e, word);
        } else {
            made = file_line(e, dir, word, noload);
        }
        if (!made) {
            // A line that makes no entry leaves nothing behind.
            if (e->gif_file)
                gif_file_free(e->gif_file);
            *e = picblur_entry{};
            continue;
        }
        e->bank = bank;
        publish();
    }
    free(text);
}

void src_picblur_load_list(const char* dir, uint8_t bank, uint8_t noload)
{
    list_reads = 0;
    load_list_at(dir ? dir : "", bank, noload, 0);
}

void src_picblur_add_entry(const char* value)
{
    if (picblur_count() >= PICBLUR_MAX_ENTRIES) {
        if (!full_logged)
            log_msg("Picblur: max files reached (%d)", PICBLUR_MAX_ENTRIES);
        full_logged = 1;
        return;
    }
    picblur_entry* e = next_free();
    char word[PICBLUR_LINE];
    char file[PICBLUR_LINE] = "";
    for (int32_t i = 0;; i++) {
        parse_field(value, word, sizeof word, i, ' ', 1);
        if (!word[0])
            break;
        if (i == 0) {
            e->key = (char)toupper((unsigned char)word[0]);
        } else if (i == 1) {
            snprintf(file, sizeof file, "%s", word);
        } else if (strstr(word, "name=")) {
            // The text between the first "=" and the next one (or the end).
            const char* from = strchr(word, '=') + 1;
            size_t len = strcspn(from, "=");
            if (len >= sizeof e->name)
                len = sizeof e->name - 1;
            memcpy(e->name, from, len);
            e->name[len] = 0;
        }
    }
    int made = 0;
    if (fits(e->file, sizeof e->file, file)) {
        if (contains_gif(file)) {
            made = make_gif(e, file);
        } else {
            picture loaded{};
            made = file[0] && picblur_io.load_picture(file, &loaded) == 0;
            if (made) {
                e->image = loaded;
                gfx_imgcache_add(&e->image, file, picblur_source);
            }
        }
    }
    if (!made) {
        *e = picblur_entry{};
        return;
    }
    publish();
    src_picblur_fit_work();
}

void src_picblur_picture_added(const module_ctx* ctx)
{
    const picture* p = ctx->picture_item;
    if (ctx->picture_flag != 0 || !p)
        return;
    picblur_entry* e = next_free();
    if (!e)
        return;
    e->image = *p;
    entry_borrowed[picblur_count()] = 1;
    publish();
    src_picblur_fit_work();
}

// ---- work pictures ---------------------------------------------------------

// The work pictures take the covering size; their buffers are made when a
// slot first needs one, and kept while the size stays.
void src_picblur_fit_work()
{
    const int64_t W = frame_width, H = frame_height;
    int64_t w = 32, h = 32;
    for (int32_t i = 0; i < picblur_count(); i++) {
        const picblur_entry* e = &picblur_entries[i];
        const int64_t pw = e->image.width, ph = e->image.height;
        if (e->gif || pw <= 0 || ph <= 0)
            continue;
        w = std::max(w, pw);
        h = std::max(h, ph);
        if (pw < W || ph < H) {
            w = std::max(w, W);
            h = std::max({h, ph * W / pw, H});
        }
    }
    // A picture whose covering would pass PICBLUR_COVER_MAX pixels (a
    // narrow strip fitted to the frame width) is not covered: it shows black.
    w = std::min<int64_t>(w, PICTURE_SIDE_MAX);
    h = std::min<int64_t>(h, PICBLUR_COVER_MAX / w);
    cover_w = (int32_t)w;
    cover_h = (int32_t)h;
    for (int32_t s = 0; s < PICBLUR_SLOTS; s++) {
        picture* wp = &picblur_work[s];
        if (wp->kind == PIC_32BIT && wp->width == cover_w && wp->height == cover_h)
            continue;
        dpack_picture_free(wp);
        *wp = picture{};
        wp->kind = PIC_32BIT;
        wp->width = cover_w;
        wp->height = cover_h;
        picblur_work_stale(s);
    }
}

int picblur_work_ready(int32_t slot)
{
    picture* wp = &picblur_work[slot];
    if (wp->pixels && wp->width == cover_w && wp->height == cover_h)
        return 1;
    if (!gfx_pic_create32(wp, cover_w, cover_h))
        return 0;
    picblur_work_stale(slot);
    return 1;
}

// ---- selection and uses ----------------------------------------------------

int32_t picblur_bank_step(int32_t from, uint8_t bank, int dir)
{
    const int32_t n = picblur_count();
    for (int64_t i = (int64_t)from + dir; i >= 0 && i < n; i += dir)
        if (picblur_entries[i].bank == bank)
            return (int32_t)i;
    return -1;
}

void src_picblur_free_pictures(picblur_entry* e)
{
    if (e >= picblur_entries && e < picblur_entries + PICBLUR_MAX_ENTRIES)
        gif_frames_walk_drop(&gif_walks[e - picblur_entries]);
    if (e->frames) {
        gif_frames_free(e->frames, e->frame_count);
        e->frames = nullptr;
    }
    picblur_publish_frames(e, 0);
    dpack_picture_free(&e->image);
}

// Loads the entry's picture, or begins its frames (the first render's
// share of them); 1 when it has them, or frames are still to come.
static int load_entry(picblur_entry* e)
{
    if (e->gif) {
        gif_frames_walk* w = &gif_walks[e - picblur_entries];
        gif_frames_walk_drop(w);
        int32_t n = 0;
        picture** frames = gif_frames_start(e->gif_file, w);
        const int more = gif_frames_continue(frames, &n, e->gif_file, w, picblur_gif_load_bytes);
        if (n < 1 && !more) {
            gif_frames_walk_drop(w);
            gif_frames_free(frames, n);
            return 0;
        }
        e->frames = frames;
        picblur_publish_frames(e, n);
        return 1;
    }
    picture loaded{};
    if (!e->path[0] || picblur_io.load_picture(e->path, &loaded) != 0) {
        log_printf("picblur: load error %s", e->path);
        return 0;
    }
    e->image = loaded;
    return 1;
}

// One more use of the entry, loading it for the first.
static int add_use(int32_t i)
{
    picblur_entry* e = &picblur_entries[i];
    std::lock_guard<std::mutex> lock(entry_locks[i]);
    if (e->uses == 0 && !load_entry(e))
        return 0;
    uses_add(e, 1);
    return 1;
}

static void drop_use(int32_t i)
{
    picblur_entry* e = &picblur_entries[i];
    std::lock_guard<std::mutex> lock(entry_locks[i]);
    if (e->uses > 0 && uses_add(e, -1) == 0)
        src_picblur_free_pictures(e);
}

// The next share of a GIF entry's frames, for a render that holds it.
static void go_on_loading(int32_t i)
{
    picblur_entry* e = &picblur_entries[i];
    std::lock_guard<std::mutex> lock(entry_locks[i]);
    gif_frames_walk* w = &gif_walks[i];
    if (!e->gif || !e->frames || w->done)
        return;
    int32_t n = e->frame_count;
    gif_frames_continue(e->frames, &n, e->gif_file, w, picblur_gif_load_bytes);
    picblur_publish_frames(e, n);
}

int picblur_take(picblur_state* st)
{
    picblur_entry* e = picblur_entry_at(st->entry);
    if (e && e->gif && st->held)
        go_on_loading(st->entry);
    // A browse entry without a file has nothing to load: it shows black.
    if (!e || !e->on_demand || st->held || (!e->gif && !e->path[0]))
        return 1;
    if (st->load_failed || !add_use(st->entry)) {
        st->load_failed = 1;
        return 0;
    }
    st->held = 1;
    return 1;
}

void src_picblur_release(picblur_state* st)
{
    if (st->held && picblur_entry_at(st->entry))
        drop_use(st->entry);
    st->held = 0;
}

void picblur_copy_placed(picblur_state* st)
{
    st->dirty = 1;
    if (!st->held)
        return;
    if (!picblur_entry_at(st->entry) || !add_use(st->entry)) {
        st->held = 0;
        st->load_failed = 1;
    }
}

void src_picblur_select(picblur_state* st, int32_t e)
{
    src_picblur_release(st);
    st->entry = e;
    const picblur_entry* en = picblur_entry_at(e);
    st->gif = en ? en->gif : 0;
    if (st->gif) {
        st->gif_pos = 0.0f;
        st->gif_frame = 0;
    }
    st->dirty = 1;
    st->load_failed = 0;
}

// ---- browse steps ----------------------------------------------------------

void picblur_browse_step(picblur_state* st, int dir)
{
    picblur_entry* e = picblur_entry_at(st->entry);
    if (!e || !e->browse || !e->folder[0])
        return;
    char pattern[PICBLUR_LIST_PATH];
    snprintf(pattern, sizeof pattern, "%s\\*.jpg", e->folder);
    int32_t n = picblur_io.folder_count(pattern);
    if (n < 1)
        return;
    int64_t at = (int64_t)e->browse_index + (dir > 0 ? 1 : -1);
    e->browse_index = (int32_t)(at >= n ? 0 : at < 0 ? n - 1 : at);
    const char* name = picblur_io.folder_nth(pattern, e->browse_index);
    char path[PICBLUR_LIST_PATH];
    int len = name ? snprintf(path, sizeof path, "%s\\%s", e->folder, name) : -1;

    // The instances holding a use keep one: the new file is loaded at once
    // for them, else at the next render that needs it.
    std::lock_guard<std::mutex> lock(entry_locks[st->entry]);
    src_picblur_free_pictures(e);
    if (e->gif_file)
        gif_file_free(e->gif_file);
    e->gif_file = nullptr;
    e->gif = 0;
    e->path[0] = 0;
    e->image = picture{};
    if (len < 0 || (size_t)len >= sizeof e->path)
        return;
    int made = contains_gif(path) ? make_gif(e, path) : make_on_demand(e, path);
    if (!made)
        return;
    memcpy(e->path, path, (size_t)len + 1);
    if (e->uses > 0)
        load_entry(e);
    if (!e->gif && (e->image.width > cover_w || e->image.height > cover_h))
        src_picblur_fit_work();
}

// ---- tests -----------------------------------------------------------------

void picblur_forget()
{
    for (int32_t i = 0; i < picblur_count(); i++) {
        picblur_entry* e = &picblur_entries[i];
        if (!entry_borrowed[i]) {
            src_picblur_free_pictures(e);
            if (e->gif_file)
                gif_file_free(e->gif_file);
        }
        *e = picblur_entry{};
        entry_borrowed[i] = 0;
    }
    entry_count.store(0);
    full_logged = 0;
    for (picture& wp : picblur_work) {
        dpack_picture_free(&wp);
        wp = picture{};
    }
    cover_w = cover_h = 32;
}
