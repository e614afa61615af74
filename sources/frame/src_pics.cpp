/*
 * Keeps a source's list of pictures and the choices that point into it. Pictures enter from a list
 * file, from the image cache or by announcement, all through one append that publishes each entry
 * by raising an atomic count. Choices are stepped by keys and links, resolved to a drawable
 * picture, and turned to and from saved text. The list file has to be loaded before borrowed
 * pictures are appended, because ownership is recorded only as a leading range of entries.
 */
#include "sources/frame/src_pics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/list_file.h"
#include "config/picture_load.h"
#include "gfx/imgcache.h"
#include "mixer/fader_layer.h"

#define SRC_LIST_LINE 511
#define SRC_PATH_MAX 600

int32_t src_pics_count(const src_pic_list* list)
{
    // Pairs with the release store in src_pics_append: whoever sees the new count also sees the
    // pointer stored before it.
    return list->count.load(std::memory_order_acquire);
}

int32_t src_pics_limit(const src_pic_list* list)
{
    // A limit that is zero, negative or too large falls back to the array's size, so an append
    // can't run past pics.
    return list->limit > 0 && list->limit < SRC_PICS_MAX ? list->limit : SRC_PICS_MAX;
}

picture* src_pics_entry(const src_pic_list* list, int32_t c)
{
    if (c < 0 || c >= src_pics_count(list))
        return nullptr;
    return list->pics[c];
}

int src_pics_append(src_pic_list* list, picture* pic)
{
    // Relaxed is enough because only the appending thread changes the count; two threads appending
    // at once would both claim entry n.
    int32_t n = list->count.load(std::memory_order_relaxed);
    if (!pic || n >= src_pics_limit(list))
        return 0;
    list->pics[n] = pic;
    list->count.store(n + 1, std::memory_order_release);
    return 1;
}

// One line of the own list: loads "<folder>\<name>" and keeps it.
static void load_one(src_pic_list* list, const src_list_rules* rules, const char* name, const char* source)
{
    char path[SRC_PATH_MAX];
    snprintf(path, sizeof path, "%s\\%s", rules->folder, name);
    picture loaded{};
    if (dpack_load_picture(path, &loaded, -1, -1) != 0) {
        log_printf(rules->load_error, path);
        return;
    }
    if (rules->prepare && !rules->prepare(&loaded, path)) {
        dpack_picture_free(&loaded);
        return;
    }
    // The list holds pointers, so the picture moves from the stack into a record of its own. After
    // the copy rec owns the pixels, and from there on they are released through rec, not through
    // loaded.
    picture* rec = nullptr;
    if (!mem_alloc(&rec, sizeof *rec, 1)) {
        dpack_picture_free(&loaded);
        return;
    }
    *rec = loaded;
    if (!src_pics_append(list, rec)) {
        dpack_picture_free(rec);
        free(rec);
        return;
    }
    // Marks everything up to here as owned, which src_pics_forget later frees. A borrowed picture
    // appended earlier would fall inside that range.
    list->own = src_pics_count(list);
    // The cache is given the list's own record because index_of compares pointers, not names or
    // contents.
    gfx_imgcache_add(rec, path, source);
}

void src_pics_load_list(src_pic_list* list, const src_list_rules* rules, const char* list_path,
                        const char* source)
{
    uint8_t* text = nullptr;
    int32_t size = file_list_read_text(list_path, &text);
    if (size < 0) {
        if (rules->access_error)
            log_printf(rules->access_error, list_path);
        return;
    }
    int32_t cursor = 0;
    char line[SRC_LIST_LINE];
    // The limit is tested before the read, so a full list takes no further line from the text.
    while (src_pics_count(list) < src_pics_limit(list) &&
           file_read_line_mem((const char*)text, &size, &cursor, line, sizeof line, 1)) {
        if (rules->skip_comments && (!line[0] || line[0] == '#' || line[0] == ';'))
            continue;
        load_one(list, rules, line, source);
    }
    free(text);
}

void src_pics_gather(src_pic_list* list, const char* source, int (*accept)(const picture* pic))
{
    int n = gfx_imgcache_count_other(source);
    for (int i = 0; i < n && src_pics_count(list) < src_pics_limit(list); i++) {
        picture* p = gfx_imgcache_nth_other(i, source);
        // Nothing checks for duplicates, so gathering twice would append the same pictures again.
        if (p && p->kind == PIC_32BIT && (!accept || accept(p)))
            src_pics_append(list, p);
    }
}

int src_pics_render_size(const picture* pic)
{
    return pic->width == frame_width && pic->height == frame_height;
}

void src_pics_added(src_pic_list* list, const module_ctx* ctx)
{
    picture* p = ctx->picture_item;
    if (ctx->picture_flag == 0 && p && p->kind == PIC_32BIT)
        src_pics_append(list, p);
}

int32_t src_pics_step(const src_pic_list* list, int32_t choice, int dir, int32_t lowest)
{
    int32_t highest = src_pics_count(list) - 1;
    // With layers the range holds -4 to -1 even when the list is empty, so stepping still works
    // there.
    if (highest < lowest)
        return choice;
    // Computed in 64 bits: a loaded choice may lie anywhere.
    int64_t span = (int64_t)highest - lowest + 1;
    // With three entries and lowest -4 the span is 7. Up from 2 gives 7 % 7 = 0, which is -4; down
    // from -4 gives -1, raised to 6, which is 2.
    int64_t at = ((int64_t)choice - lowest + (dir > 0 ? 1 : -1)) % span;
    if (at < 0)
        at += span;
    return (int32_t)(at + lowest);
}

int32_t src_pics_link_step(const src_pic_list* list, int32_t choice, int32_t index)
{
    int32_t count = src_pics_count(list);
    if (count == 0)
        return choice;
    // With five entries, 4 goes to 0 and layer choice -3 goes to -2.
    if (index == 1)
        return (int32_t)(((int64_t)choice + 1) % count);
    int64_t c = (int64_t)choice - 1;
    return c < 0 ? count - 1 : (int32_t)c;
}

int src_pics_resolve(const src_pic_list* list, int32_t slot, int32_t choice, picture* out)
{
    *out = picture{};
    int32_t count = src_pics_count(list);
    // A layer choice has no list entry, so the entry passed is null and the mixer has only the
    // choice to go by.
    if (!mixer_layer_as_picture(slot, choice, out, src_pics_entry(list, choice), count))
        return 0;
    // Success from the mixer is not enough: a picture of another kind or without pixels also
    // counts as nothing to draw, so callers must test the result before using out.
    return out->kind == PIC_32BIT && out->pixels && out->width > 0 && out->height > 0;
}

// Without a second choice A, S, Z and X return 0, which leaves them free for the caller. Z and X
// step only the first and copy it: from 2 and 7, X gives 3 and 3 if the list is long enough.
int src_pics_keys(const src_pic_list* list, uint8_t key, int32_t* first, int32_t* second)
{
    const int32_t low = SRC_PICS_LAYER_LOWEST;
    switch (key) {
    case 'Q':
    case 'W':
        *first = src_pics_step(list, *first, key == 'W' ? 1 : -1, low);
        return 1;
    case 'A':
    case 'S':
        if (!second)
            return 0;
        *second = src_pics_step(list, *second, key == 'S' ? 1 : -1, low);
        return 1;
    case 'Z':
    case 'X':
        if (!second)
            return 0;
        *first = src_pics_step(list, *first, key == 'X' ? 1 : -1, low);
        *second = *first;
        return 1;
    default:
        return 0;
    }
}

const char* src_pics_choice_text(const src_pic_list* list, int32_t choice, uint8_t rules, char* buf,
                                 size_t buf_size)
{
    if ((rules & SRC_PIC_LAYERS) && choice < 0) {
        snprintf(buf, buf_size, "%d", choice);
        return buf;
    }
    return gfx_imgcache_name_of(src_pics_entry(list, choice));
}

// The first list entry holding the picture, or -1.
static int32_t index_of(const src_pic_list* list, const picture* p)
{
    int32_t n = src_pics_count(list);
    for (int32_t i = 0; i < n; i++)
        if (list->pics[i] == p)
            return i;
    return -1;
}

void src_pics_load_choice(const src_pic_list* list, const char* value, int32_t* choice, uint8_t rules,
                          const char* not_found)
{
    int32_t count = src_pics_count(list);
    // A plain number is settled here and never reaches the name lookup. With three entries and
    // layers, 9 becomes 2 and -7 becomes -4.
    if (!(rules & SRC_PIC_NAME_FIRST) && parse_is_int(value)) {
        int32_t lowest = (rules & SRC_PIC_LAYERS) ? SRC_PICS_LAYER_LOWEST : 0;
        // An empty list has no highest entry: its range ends at the lowest.
        int32_t highest = count - 1 < lowest ? lowest : count - 1;
        *choice = parse_int_clamped(value, lowest, highest);
        return;
    }
    picture* p = gfx_imgcache_find(value);
    int32_t at = p ? index_of(list, p) : -1;
    if (at >= 0) {
        *choice = at;
        return;
    }
    // Found in the cache but not in the list: a name-first source says nothing.
    if (p && (rules & SRC_PIC_NAME_FIRST))
        return;
    if (not_found)
        log_printf(not_found, value);
    // Integers get this far only with SRC_PIC_NAME_FIRST, since otherwise the first branch has
    // taken them. Here a number out of range is dropped rather than clamped: with three entries, 9
    // leaves the choice as it was.
    if ((rules & SRC_PIC_INDEX_AFTER) && parse_is_int(value) && value[0]) {
        int32_t lowest = (rules & SRC_PIC_LAYERS) ? SRC_PICS_LAYER_LOWEST : 0;
        int32_t v = parse_decimal(value);
        if (v >= lowest && v < count)
            *choice = v;
    }
}

void src_pics_forget(src_pic_list* list)
{
    // Only the leading owned entries are freed; the borrowed ones after them belong to other
    // sources and are merely dropped from the list.
    for (int32_t i = 0; i < list->own && i < SRC_PICS_MAX; i++) {
        picture* p = list->pics[i];
        if (p) {
            dpack_picture_free(p);
            free(p->palette_planes);
            free(p->palette_rgb);
            free(p);
        }
    }
    memset(list->pics, 0, sizeof list->pics);
    // Clearing own along with the pointers keeps a second call from freeing anything twice.
    list->own = 0;
    list->count.store(0);
}
