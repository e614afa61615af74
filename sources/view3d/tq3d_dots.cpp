// The dot style of tq-3d: sprites from the dot table queued per face corner,
// without repeats, and drawn after the faces.
#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfxlib.h"
#include "gfx/sprite.h"
#include "sources/view3d/tq3d_face.h"

tq_3d_item_list tq_3d_items[TQ3D_SLOTS];

// sin(2 pi ((now - phase x lag) mod period) / period), the remainder taken to
// single precision first; 0 for a zero period.
static double dot_wave(int32_t now, int32_t phase, int32_t lag, int32_t period)
{
    if (period == 0)
        return 0.0;
    int64_t r = ((int64_t)now - (int64_t)phase * lag) % period;
    return std::sin(6.283185306 * (double)(float)r / (double)period);
}

void tq_3d_dot_eval(const tq_3d_dot_set* set, int32_t now, int32_t a, int32_t b, float cz, uint8_t* colour,
                    uint8_t* size)
{
    int32_t h = set->amp / 2;
    int32_t c = engine_trunc32((double)set->col + h + dot_wave(now, a, set->mul, set->sin) * h);
    int32_t cm = c % GFX_DOT_COLOURS;
    *colour = (uint8_t)(cm < 0 ? cm + GFX_DOT_COLOURS : cm);
    int32_t k = set->size_amp / 2;
    float depth = (float)set->zsub * (1.0f / 1024.0f) * cz;
    int32_t z = engine_trunc32((double)set->size + k + dot_wave(now, b, set->size_mul, set->size_sin) * k -
                               (double)depth);
    if (set->size_wrap) {
        int32_t zm = z % GFX_DOT_SIZES;
        *size = (uint8_t)(zm < 0 ? zm + GFX_DOT_SIZES : zm);
    } else {
        *size = (uint8_t)(z <= 0 ? 0 : z >= GFX_DOT_SIZES ? GFX_DOT_SIZES - 1 : z);
    }
}

const picture* tq_3d_dot_sprite(uint8_t colour, uint8_t size)
{
    return &gfx_dots[colour % GFX_DOT_COLOURS][size % GFX_DOT_SIZES];
}

// The items of a slot's list by point, colour and size: open addressing
// over twice the list's room, entries the item numbers (-1 free). It answers
// what a search of the whole list would, without the search. `known` items
// of the list are entered; a list that changed otherwise (drained, or
// written by someone else) is entered anew.
#define TQ3D_ITEM_INDEX 32768

struct tq3d_item_index {
    int32_t known;
    int32_t entry[TQ3D_ITEM_INDEX];
};

// Nothing entered at start: the first use enters the list.
static tq3d_item_index item_index[TQ3D_SLOTS] = {{-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}};

static uint32_t item_hash(int32_t x, int32_t y, uint8_t colour, uint8_t size)
{
    uint32_t h = (uint32_t)x * 0x9E3779B1u ^ (uint32_t)y * 0x85EBCA77u ^ ((uint32_t)colour << 8 | size) * 0xC2B2AE3Du;
    return (h ^ h >> 15) & (TQ3D_ITEM_INDEX - 1);
}

static bool same_item(const tq_3d_item* it, int32_t x, int32_t y, uint8_t colour, uint8_t size)
{
    return it->x == x && it->y == y && it->size == size && it->colour == colour;
}

// The entry of the item, or of the free place where it would go.
static int32_t* index_place(tq3d_item_index* ix, const tq_3d_item_list* list, int32_t x, int32_t y, uint8_t colour,
                            uint8_t size)
{
    for (uint32_t h = item_hash(x, y, colour, size);; h = (h + 1) & (TQ3D_ITEM_INDEX - 1)) {
        int32_t e = ix->entry[h];
        if (e < 0 || (e < list->count && same_item(&list->item[e], x, y, colour, size)))
            return &ix->entry[h];
    }
}

static void index_list(tq3d_item_index* ix, const tq_3d_item_list* list)
{
    memset(ix->entry, 0xFF, sizeof ix->entry);
    for (int32_t i = 0; i < list->count; i++) {
        const tq_3d_item* it = &list->item[i];
        int32_t* e = index_place(ix, list, it->x, it->y, it->colour, it->size);
        if (*e < 0)
            *e = i;
    }
    ix->known = list->count;
}

int32_t tq_3d_face_dots(uint32_t*, int32_t channel, model3d_face* face)
{
    if (channel < 0 || channel >= TQ3D_SLOTS)
        return 0;
    const tq_3d_face_param* p = &tq_3d_face_params[channel];
    tq_3d_item_list* list = &tq_3d_items[channel];
    tq3d_item_index* ix = &item_index[channel];
    if (ix->known != list->count)
        index_list(ix, list);
    uint8_t colour, size;
    tq_3d_dot_eval(&p->dot, engine_time_ms, face->index, face->index, face->v[0]->cz, &colour, &size);
    for (int c = 0; c < 3 && list->count < TQ3D_ITEMS_MAX; c++) {
        int32_t x = face->v[c]->sx, y = face->v[c]->sy;
        int32_t* e = index_place(ix, list, x, y, colour, size);
        if (*e >= 0)
            continue;  // queued already
        *e = list->count;
        list->item[list->count++] = {x, y, colour, (uint8_t)p->opacity, size};
        ix->known = list->count;
    }
    return 0;
}

void tq_3d_items_drain(uint32_t* frame, int32_t slot)
{
    if (slot < 0 || slot >= TQ3D_SLOTS)
        return;
    tq_3d_item_list* list = &tq_3d_items[slot];
    for (int32_t i = 0; i < list->count; i++) {
        const tq_3d_item* it = &list->item[i];
        if (!(it->x > 1 && it->x < frame_width - 2 && it->y > 0 && it->y < frame_height - 2))
            continue;
        const picture* s = tq_3d_dot_sprite(it->colour, it->size);
        if (!tq_3d_work_take(slot, (int64_t)s->width * s->height * TQ3D_COST_SPRITE))
            break;
        gfx_blit_sprite(frame, it->x - (s->width >> 1), it->y - (s->height >> 1), -1, -1, s, 0, 0, 1, 0,
                        it->opacity);
    }
    list->count = 0;
}
