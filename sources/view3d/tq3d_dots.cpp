// The dot style of tq-3d: sprites from the dot table queued per face corner,
// without repeats, and drawn after the faces.
#include <cmath>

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

int32_t tq_3d_face_dots(uint32_t*, int32_t channel, model3d_face* face)
{
    if (channel < 0 || channel >= TQ3D_SLOTS)
        return 0;
    const tq_3d_face_param* p = &tq_3d_face_params[channel];
    tq_3d_item_list* list = &tq_3d_items[channel];
    uint8_t colour, size;
    tq_3d_dot_eval(&p->dot, engine_time_ms, face->index, face->index, face->v[0]->cz, &colour, &size);
    for (int c = 0; c < 3 && list->count < TQ3D_ITEMS_MAX; c++) {
        int32_t x = face->v[c]->sx, y = face->v[c]->sy;
        bool queued = false;
        for (int32_t i = 0; i < list->count && !queued; i++) {
            const tq_3d_item* it = &list->item[i];
            queued = it->x == x && it->y == y && it->size == size && it->colour == colour;
        }
        if (!queued)
            list->item[list->count++] = {x, y, colour, (uint8_t)p->opacity, size};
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
        gfx_blit_sprite(frame, it->x - (s->width >> 1), it->y - (s->height >> 1), -1, -1, s, 0, 0, 1, 0,
                        it->opacity);
    }
    list->count = 0;
}
