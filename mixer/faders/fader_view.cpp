// Presenting a crossfader's settings as the first crossfader's.
#include "mixer/faders/fader_view.h"

#include <cstring>

// Lends the first crossfader's fields to another crossfader for the length of a call. Entering
// copies those fields into the caller's fader_view, then overwrites them with the served fader's
// values; leaving writes the saved copy back. Each enter for fader 2 or 3 therefore needs its
// leave, with the same saved view.
static void view_get(fader_view* v, int32_t map, int32_t map_3rd, const fader_state& f, int32_t key_level,
                     const uint8_t* rgb)
{
    v->map = map;
    v->map_3rd = map_3rd;
    v->mix = f.mix;
    v->outline = f.outline;
    v->outline_fade = f.outline_fade;
    v->outline_fade_dir = f.outline_fade_dir;
    v->rotate = f.rotate;
    v->rotate_pos = f.rotate_pos;
    v->key_level = key_level;
    memcpy(v->outline_rgb, rgb, 3);
}

static void view_put(const fader_view* v)
{
    mixer_state_rec& m = mixer_state;
    m.fader_map = v->map;
    m.fader_map_3rd = v->map_3rd;
    m.fader.mix = v->mix;
    m.fader.outline = v->outline;
    m.fader.outline_fade = v->outline_fade;
    m.fader.outline_fade_dir = v->outline_fade_dir;
    m.fader.rotate = v->rotate;
    m.fader.rotate_pos = v->rotate_pos;
    m.fader_key_level = v->key_level;
    memcpy(m.outline_rgb[0], v->outline_rgb, 3);
}

static int32_t presented = 1;

int32_t fader_view_fader()
{
    return presented;
}

void fader_view_enter(int32_t n, fader_view* saved)
{
    mixer_state_rec& m = mixer_state;
    presented = n == 2 || n == 3 ? n : 1;
    // Saved before anything is overwritten, and for fader 1 too.
    view_get(saved, m.fader_map, m.fader_map_3rd, m.fader, m.fader_key_level, m.outline_rgb[0]);
    fader_view served;
    if (n == 2)
        view_get(&served, m.fader2_map, 0, m.fader2, m.fader2_key_level, m.outline_rgb[1]);
    else if (n == 3)
        view_get(&served, m.fader3_map, 0, m.fader3, m.fader3_key_level, m.outline_rgb[2]);
    else
        return;
    view_put(&served);
}

void fader_view_leave(const fader_view* saved)
{
    presented = 1;
    // Changes made to the presented fields end here; a caller wanting to keep one must read it
    // first.
    view_put(saved);
}
