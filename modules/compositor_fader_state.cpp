// The faders' per-frame state, at the start of a normal frame: rotate phases,
// one-shot map inversion, type and blur sequences, this frame's levels and
// outline colours.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/engine_trunc.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "modules/compositor.h"
#include "modules/compositor_faders.h"

const char* frame_blur_type = "";

static int32_t levels[MIXER_FADERS];
static char type_now[MIXER_FADERS][MIXER_NAME];
static char param_now[MIXER_FADERS][MIXER_NAME];
static char blur_now[MIXER_NAME];

int32_t frame_fader_level(int32_t n)
{
    return n >= 1 && n <= MIXER_FADERS ? levels[n - 1] : 0;
}

const char* frame_fader_type(int32_t n)
{
    return n >= 1 && n <= MIXER_FADERS ? type_now[n - 1] : "";
}

const char* frame_fader_param(int32_t n)
{
    return n >= 1 && n <= MIXER_FADERS ? param_now[n - 1] : "";
}

static fader_state* fader_of(int32_t i)
{
    mixer_state_rec& m = mixer_state;
    return i == 0 ? &m.fader : i == 1 ? &m.fader2 : &m.fader3;
}

// Wraps a phase by 255 as repeated steps of 255 would: from below 0 into
// [0, 255), from above 255 into (0, 255]. A phase that is not finite starts
// again at 0.
static double wrap_phase(double phase)
{
    if (!std::isfinite(phase))
        return 0;
    if (phase < 0)
        phase += 255.0 * std::ceil(-phase / 255.0);
    else if (phase > 255)
        phase -= 255.0 * std::ceil((phase - 255.0) / 255.0);
    return std::clamp(phase, 0.0, 255.0);
}

// The phase moves by the rotate speed in its direction (a direction of 0
// stands still) and by the general generator, in 256ths a millisecond.
static void rotate(fader_state* f, int32_t elapsed_ms)
{
    double phase = f->rotate_pos_f;
    if (f->rotate) {
        const int32_t dir = (f->rotate_dir > 0) - (f->rotate_dir < 0);
        phase += (double)f->rotate_add * (1.0 / 256) * elapsed_ms * dir;
    }
    if (f->rotate_gen)
        phase += (double)mixer_state.gen.out_a * (1.0 / 256) * elapsed_ms;
    phase = wrap_phase(phase);
    f->rotate_pos_f = (float)phase;
    f->rotate_pos = engine_trunc32(f->rotate_pos_f) & 0xFF;
}

static void invert_bytes(void* pixels, size_t n)
{
    uint8_t* p = (uint8_t*)pixels;
    for (size_t i = 0; i < n; i++)
        p[i] = (uint8_t)~p[i];
}

static void invert_picture(picture* pic)
{
    const size_t n = pic_buffer_bytes(pic->kind, pic->width, pic->height);
    if (pic->pixels && n != SIZE_MAX)
        invert_bytes(pic->pixels, n);
}

// A request inverts the fader's map picture and its thumbnail once.
static void invert_map(fader_state* f, int32_t map)
{
    if (!f->invert)
        return;
    f->invert = 0;
    const fader_map_entry* e = fader_map_get(map);
    if (!e)
        return;
    fader_map_entry* entry = &fader_maps[e - fader_maps];
    invert_picture(&entry->map);
    invert_picture(&entry->thumb);
}

static void name_copy(char* dst, const char* src)
{
    snprintf(dst, MIXER_NAME, "%.*s", MIXER_NAME - 1, src);
}

// The entry a sequence position shows.
static int32_t seq_entry(float pos)
{
    return std::clamp(engine_trunc32(pos), 0, MIXER_SEQ - 1);
}

// A playing sequence gives the fader its current entry's type and parameter
// and advances by 1 - delay / 127, from beyond 7 back by 7.
static void sequence(int32_t i, const char* own_type, const char* own_param)
{
    fader_state* f = fader_of(i);
    if (!f->seq_play) {
        name_copy(type_now[i], own_type);
        name_copy(param_now[i], own_param);
        return;
    }
    if (!std::isfinite(f->seq_pos))
        f->seq_pos = 0;
    const int32_t k = seq_entry(f->seq_pos);
    name_copy(type_now[i], f->seq_type[k]);
    name_copy(param_now[i], f->seq_param[k]);
    f->seq_pos += 1.0f - (float)f->seq_delay / 127.0f;
    if (f->seq_pos > 7)
        f->seq_pos -= 7;
}

// The blur sequence steps one entry a frame, over all eight.
static void blur_sequence()
{
    mixer_state_rec& m = mixer_state;
    if (!m.blur_seq_play) {
        name_copy(blur_now, m.blur_type);
    } else {
        if (!std::isfinite(m.blur_seq_pos))
            m.blur_seq_pos = 0;
        name_copy(blur_now, m.blur_seq[seq_entry(m.blur_seq_pos)]);
        m.blur_seq_pos += 1;
        if (m.blur_seq_pos >= 8)
            m.blur_seq_pos -= 8;
    }
    frame_blur_type = blur_now;
}

// The outline colour at full strength, or faded with the level.
static void outline(int32_t i, int32_t level, int32_t r, int32_t g, int32_t b)
{
    uint8_t* rgb = mixer_state.outline_rgb[i];
    const int32_t c[3] = {r, g, b};
    for (int k = 0; k < 3; k++)
        rgb[k] = (uint8_t)(fader_of(i)->outline_fade ? (int64_t)level * c[k] / 255 : c[k]);
}

void frame_faders_prepare(int32_t elapsed_ms)
{
    mixer_state_rec& m = mixer_state;
    for (int32_t i = 0; i < MIXER_FADERS; i++)
        rotate(fader_of(i), elapsed_ms);
    invert_map(&m.fader, m.fader_map);
    invert_map(&m.fader2, m.fader2_map);
    sequence(0, m.fader_type_name, m.fader_param);
    sequence(1, m.fader2_type_name, m.fader2_param);
    sequence(2, m.fader3_type_name, m.fader3_param);
    blur_sequence();
    levels[0] = std::clamp(m.cross_fade_eff, 0, 255);
    levels[1] = std::clamp(m.cross_fade2_eff, 0, 255);
    levels[2] = std::clamp(m.cross_fade3_eff, 0, 255);
    outline(0, levels[0], m.fader_outline_r, m.fader_outline_g, m.fader_outline_b);
    outline(1, levels[1], m.fader2_outline_r, m.fader2_outline_g, m.fader2_outline_b);
    outline(2, levels[2], m.fader3_outline_r, m.fader3_outline_g, m.fader3_outline_b);
}
