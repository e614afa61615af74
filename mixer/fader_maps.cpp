// The fader start-up: the fader list and its maps, the layer frames, the
// shared luma-key slots and the colour-key set; maps by number and layers as
// pictures.
#include "mixer/fader_maps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/picture_load.h"
#include "gfx/gfx_fill.h"
#include "mixer/fader_layer.h"
#include "mixer/fader_luma.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "mixer/overlay.h"

#define SHARED_LUMAKEY_SLOTS 4
// sizeof counts the folder's closing zero, so the folder and the longest list name fit together.
#define FADER_MAP_PATH (sizeof FADER_MAP_FOLDER + FADER_LIST_LINE)

fader_map_entry fader_maps[FADER_MAPS_MAX];
int32_t fader_map_count;
uint32_t* layer_frames[LAYER_FRAMES];
uint8_t* colorkey_set;

// What the start-up allocated for the maps, released by the next start-up
// whatever was written into the table meanwhile.
static fader_map_entry owned[FADER_MAPS_MAX];
static int32_t owned_count;

static void entry_release(fader_map_entry* e)
{
    dpack_picture_release(&e->map);
    dpack_picture_release(&e->thumb);
    free(e->path);
    free(e->name);
    *e = fader_map_entry{};
}

static char* text_copy(const char* text)
{
    char* copy = nullptr;
    size_t n = strlen(text) + 1;
    if (mem_alloc(&copy, n, 0))
        memcpy(copy, text, n);
    return copy;
}

// Completes an entry whose map is loaded: the texts and the thumbnail. 0
// when memory ran out (the entry is then released).
static int entry_finish(fader_map_entry* e, uint8_t key, const char* path, const char* name)
{
    e->key = key;
    e->path = text_copy(path);
    e->name = name ? text_copy(name) : nullptr;
    // A null name is allowed and no failure. On failure the loaded map is released too, so callers
    // must not release it again.
    if (!e->path || (name && !e->name) || !gfx_pic_create8(&e->thumb, GFX_THUMB8_W, GFX_THUMB8_H)) {
        entry_release(e);
        return 0;
    }
    gfx_thumb8_32x24(pic_px8(&e->map), pic_px8(&e->thumb));
    // The copy shares its pointers with the table entry, so only one of the two may be freed:
    // fader_init releases owned and merely blanks fader_maps. The index matches only if e is
    // fader_maps[fader_map_count].
    owned[fader_map_count] = *e;
    owned_count = ++fader_map_count;
    return 1;
}

void fader_list_read(const char* text, int32_t length, int (*take)(uint8_t key, const char* name, void* user),
                     void* user)
{
    char line[FADER_LIST_LINE];
    int32_t offset = 0;
    int32_t used = 0;
    // Only entries that take() accepted count towards the limit, which also keeps map_take inside
    // fader_maps when the count starts at 0.
    while (used < FADER_MAPS_MAX && file_read_line_mem(text, &length, &offset, line, sizeof line, 1)) {
        if (!line[0] || line[0] == '#' || line[0] == ';')
            continue;
        // "a hramp.tga 5" gives key 'a' and name "hramp.tga"; two blanks after the key give an
        // empty name, which is skipped below.
        char* name = strchr(line, ' ');
        if (!name)
            continue;
        name++;
        char* end = strchr(name, ' ');
        if (end)
            *end = 0;
        if (name[0] && take((uint8_t)line[0], name, user))
            used++;
    }
}

static int map_take(uint8_t key, const char* name, void*)
{
    char path[FADER_MAP_PATH];
    snprintf(path, sizeof path, FADER_MAP_FOLDER "%s", name);
    // Works in the next free slot; a return of 0 leaves fader_map_count alone, so the next list
    // line uses the slot again.
    fader_map_entry* e = &fader_maps[fader_map_count];
    *e = fader_map_entry{};
    if (dpack_load_picture(path, &e->map, frame_width, frame_height) != 0) {
        dpack_picture_release(&e->map);
        return 0;
    }
    gfx_pic_fit_screen(&e->map);
    // The map readers take width x height bytes.
    if (!e->map.pixels || e->map.width != frame_width || e->map.height < frame_height) {
        dpack_picture_release(&e->map);
        return 0;
    }
    return entry_finish(e, key, path, name);
}

static void fallback_add()
{
    // Slot 0 is free because maps_load calls this with a count of 0. If memory runs out, the count
    // stays 0 and fader_map_get answers null.
    fader_map_entry* e = &fader_maps[0];
    *e = fader_map_entry{};
    if (gfx_pic_create8(&e->map, frame_width, frame_height))
        entry_finish(e, 'q', FADER_MAP_FALLBACK, nullptr);
}

static void maps_load()
{
    char path[FADER_MAP_PATH];
    if (confman_has("fader_list"))
        snprintf(path, sizeof path, FADER_MAP_FOLDER "%s", confman_get("fader_list"));
    else
        snprintf(path, sizeof path, FADER_MAP_FOLDER "list.txt");
    uint8_t* text = nullptr;
    int32_t length = dpack_read_file(path, &text, 0);
    if (length < 0)
        log_msg("faders: load error");
    else
        fader_list_read((const char*)text, length, map_take, nullptr);
    free(text);
    // Map 0 always exists for its readers.
    if (fader_map_count == 0)
        fallback_add();
}

template <class T>
static void buffer(T** p, size_t bytes)
{
    // Freeing the old block first lets the start-up run again without a leak.
    free(*p);
    *p = nullptr;
    mem_alloc(p, bytes, 1);
}

void fader_init()
{
    log_msg("> faders < init");
    fader_input_a = fader_input_none;
    fader_input_b = fader_input_none;
    for (int32_t i = 0; i < owned_count; i++)
        entry_release(&owned[i]);
    owned_count = 0;
    for (fader_map_entry& e : fader_maps)
        e = fader_map_entry{};
    // Must come before maps_load, which appends at this count and adds the fallback only when it
    // is still 0.
    fader_map_count = 0;
    maps_load();
    for (uint32_t*& f : layer_frames)
        buffer(&f, engine_frame_bytes());
    for (int slot = 0; slot < SHARED_LUMAKEY_SLOTS; slot++)
        fader_lumakey_tables(slot, 0);
    buffer(&colorkey_set, COLORKEY_SET_BYTES);
}

const fader_map_entry* fader_map_get(int32_t n)
{
    if (fader_map_count <= 0)
        return nullptr;
    // With 9 maps, -3 gives map 0 and 20 gives map 8; the inner min holds the index inside the
    // table even if the writable count is larger.
    return &fader_maps[std::clamp(n, 0, std::min(fader_map_count, FADER_MAPS_MAX) - 1)];
}

int mixer_layer_as_picture(int32_t layer, int32_t choice, picture* out, const picture* given, int32_t given_valid)
{
    if (choice >= 0) {
        if (!given_valid || !given)
            return 0;
        *out = *given;
        return 1;
    }
    if (choice < -MIXER_LAYERS || layer < 0 || layer >= MIXER_LAYERS)
        return 0;
    // Choice -1 means layer 0, -2 layer 1 and so on: choice -3 gives k 2 and so layer frame 6. A
    // layer asking for itself is turned away.
    const int32_t k = -choice - 1;
    uint32_t* frame = layer_frames[LAYER_FRAME_SECOND + k];
    if (k == layer || !frame)
        return 0;
    mixer_state.layer_reads[layer][k] = 1;
    out->kind = PIC_32BIT;
    out->width = frame_width;
    out->height = frame_height;
    // Borrowed: the pixels still belong to layer_frames, and the next fader_init frees them.
    out->pixels = frame;
    return 1;
}

void overlay_snapshot_alloc()
{
    // The table ends at a row without a name. A repeated call replaces the earlier snapshot
    // frames.
    for (overlay_type* row = overlay_types; row->name; row++)
        if (row->snapshot)
            buffer(&row->snapshot_frame, engine_frame_bytes());
}
