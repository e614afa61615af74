// The combo cross-fade: every tick moves the channel record from the record
// the fade began with (F) toward the target combo's record (G), by a rule
// for each kind of field, and at the end the channel record becomes G.
//
// t is the fade's tick count, T its length in ticks, H = T / 2. Levels are
// interpolated; an effect switched on or off by the change stays on and
// ramps its level from or to a neutral value; an effect that changes its
// type fades out with the old type and in with the new one; plain switches
// change at half time; generators pass through zero; the pipeline labels
// glide, so the running order changes during the fade.
#include <cstring>

#include "app/engine_state.h"
#include "gui/win_pfx.h"
#include "mixer/gen.h"
#include "modules/mod_slot.h"
#include "posteffects/combo.h"

namespace {

struct fade_time {
    int64_t t;   // ticks since the start, 0..T
    int64_t T;
    int64_t H;
};

int32_t lerp(int32_t a, int32_t b, const fade_time& f)
{
    return (int32_t)(a + ((int64_t)b - a) * f.t / f.T);
}

template <class V>
V half(V a, V b, const fade_time& f)
{
    return f.t < f.H ? a : b;
}

// from + (to - from) x num / den, truncating toward zero.
int32_t ramp(int32_t from, int32_t to, int64_t num, int64_t den)
{
    return (int32_t)(from + ((int64_t)to - from) * num / den);
}

// Effects with a switch and a level: the level runs between the sides'
// levels, a side that is off counting as the neutral level.
struct level_row {
    uint8_t pfx_record::*sw;
    int32_t pfx_record::*level;
    int32_t neutral;
};

const level_row level_rows[] = {
    {&pfx_record::zoom, &pfx_record::zoom_size, 0},
    {&pfx_record::mosaic, &pfx_record::mosaic_size, 0},
    {&pfx_record::hue, &pfx_record::hue_level, 0},
    {&pfx_record::posterize, &pfx_record::posterize_level, 0},
    {&pfx_record::pixelate_interpol, &pfx_record::pixelate_interpol_size, 0},
    {&pfx_record::gausian, &pfx_record::gausian_size, 4},
    {&pfx_record::emboss_blur, &pfx_record::emboss_blur_size, 0},
    {&pfx_record::saturation, &pfx_record::saturation_level, 64},
    {&pfx_record::gamma, &pfx_record::gamma_level, 127},
    {&pfx_record::tile, &pfx_record::tile_size, 0},
};

// Effects with a switch, a type and a level. The type is a byte, or for the
// offset effect the int32 pair number.
struct typed_row {
    uint8_t pfx_record::*sw;
    uint8_t pfx_record::*type8;
    int32_t pfx_record::*type32;
    int32_t pfx_record::*level;
    int32_t neutral;
};

const typed_row typed_rows[] = {
    {&pfx_record::luma_blur, &pfx_record::luma_blur_type, nullptr, &pfx_record::luma_blur_size, 0},
    {&pfx_record::luma_pixel, &pfx_record::luma_pixel_type, nullptr, &pfx_record::luma_pixel_size, 0},
    {&pfx_record::vertical3d, &pfx_record::vertical3d_type, nullptr, &pfx_record::vertical3d_size, 0},
    {&pfx_record::_3dsphere, &pfx_record::_3dsphere_type, nullptr, &pfx_record::_3dsphere_size, 0},
    {&pfx_record::stretch, &pfx_record::stretch_type, nullptr, &pfx_record::stretch_level, 0},
    {&pfx_record::copper, &pfx_record::copper_type, nullptr, &pfx_record::copper_level, 0},
    {&pfx_record::vectorize, &pfx_record::vectorize_type, nullptr, &pfx_record::vectorize_level, 200},
    {&pfx_record::kaleido, &pfx_record::kaleido_type, nullptr, &pfx_record::kaleido_size, 256},
    {&pfx_record::emboss, &pfx_record::emboss_type, nullptr, &pfx_record::emboss_level, 0},
    {&pfx_record::feedback, &pfx_record::feedback_fader, nullptr, &pfx_record::feedback_level, 0},
    {&pfx_record::merge, &pfx_record::merge_fader, nullptr, &pfx_record::merge_level, 0},
    {&pfx_record::offset, nullptr, &pfx_record::offset_map, &pfx_record::offset_level, 0},
};

int32_t type_of(const typed_row& r, const pfx_record& p)
{
    return r.type8 ? p.*r.type8 : p.*r.type32;
}

void set_type(const typed_row& r, pfx_record& p, int32_t v)
{
    if (r.type8)
        p.*r.type8 = (uint8_t)v;
    else
        p.*r.type32 = v;
}

void fade_levels(const pfx_record& F, const pfx_record& G, pfx_record& D, const fade_time& f)
{
    for (const level_row& r : level_rows) {
        int32_t a = F.*r.sw ? F.*r.level : r.neutral;
        int32_t b = G.*r.sw ? G.*r.level : r.neutral;
        D.*r.level = lerp(a, b, f);
        D.*r.sw = F.*r.sw ? F.*r.sw : G.*r.sw;
    }
}

void fade_typed(const pfx_record& F, const pfx_record& G, pfx_record& D, const fade_time& f)
{
    for (const typed_row& r : typed_rows) {
        int32_t fl = F.*r.level, gl = G.*r.level, n = r.neutral;
        int32_t ft = type_of(r, F), gt = type_of(r, G);
        if (F.*r.sw && G.*r.sw && ft != gt && fl != 0 && gl != 0) {
            // Out with the old type, in with the new; the switch stays on.
            if (f.t < f.H) {
                D.*r.level = ramp(fl, n, f.t, f.H);
                set_type(r, D, ft);
            } else {
                D.*r.level = ramp(n, gl, f.t - f.H, f.H);
                set_type(r, D, gt);
            }
            continue;
        }
        int32_t a = F.*r.sw ? fl : n;
        int32_t b = G.*r.sw ? gl : n;
        D.*r.level = lerp(a, b, f);
        D.*r.sw = F.*r.sw ? F.*r.sw : G.*r.sw;
        set_type(r, D, G.*r.sw && gl != 0 ? gt : ft);
    }
}

// The contour runs its whole change in the second half of the fade, through
// the neutral step 16 at three quarters when it switches or changes type.
void fade_contour(const pfx_record& F, const pfx_record& G, pfx_record& D, const fade_time& f)
{
    const int32_t n = 16;
    int64_t u = f.t > f.H ? f.t - f.H : 0;
    int64_t q = f.H / 2;
    int32_t a = F.countour ? F.countour_step : n;
    int32_t b = G.countour ? G.countour_step : n;
    uint8_t type_rule = G.countour && b != 0 ? G.countour_type : F.countour_type;
    if (!F.countour && G.countour) {
        if (u < q) {
            D.countour = F.countour;
            D.countour_step = n;
            D.countour_type = F.countour_type;
        } else {
            D.countour_step = ramp(n, G.countour_step, u - q, q);
            D.countour = G.countour;
            D.countour_type = type_rule;
        }
    } else if (F.countour && !G.countour) {
        if (u < q) {
            D.countour_step = ramp(F.countour_step, n, u, q);
            D.countour = F.countour;
            D.countour_type = type_rule;
        } else {
            D.countour = G.countour;
            D.countour_step = n;
            D.countour_type = G.countour_type;
        }
    } else if (F.countour && G.countour && F.countour_type != G.countour_type && F.countour_step != 0 &&
               G.countour_step != 0) {
        if (u < q) {
            D.countour_step = ramp(F.countour_step, n, u, q);
            D.countour_type = F.countour_type;
        } else {
            D.countour_step = ramp(n, G.countour_step, u - q, q);
            D.countour_type = G.countour_type;
        }
    } else {
        D.countour_step = ramp(a, b, u, f.H);
        D.countour = F.countour ? F.countour : G.countour;
        D.countour_type = type_rule;
    }
}

// Switches without a level: at half time, or with "delux" on for the whole
// fade while the effect fades itself in or out (xfade_mode).
struct switch_row {
    uint8_t pfx_record::*sw;
    int32_t place;   // in xfade_mode
};

const switch_row switch_rows[] = {
    {&pfx_record::trashhold, PFX_XF_TRASHHOLD},
    {&pfx_record::dither, PFX_XF_DITHER},
    {&pfx_record::difference, PFX_XF_DIFFERENCE},
    {&pfx_record::flip_hor, PFX_XF_FLIP_HOR},
    {&pfx_record::flip_ver, PFX_XF_FLIP_VER},
    {&pfx_record::mirror_hor, PFX_XF_MIRROR_HOR},
    {&pfx_record::mirror_ver, PFX_XF_MIRROR_VER},
    {&pfx_record::mirror_hor_cross, PFX_XF_MIRROR_HOR_CROSS},
    {&pfx_record::mirror_ver_cross, PFX_XF_MIRROR_VER_CROSS},
};

void fade_switches(const pfx_record& F, const pfx_record& G, pfx_record& D, const fade_time& f, uint8_t delux)
{
    for (const switch_row& r : switch_rows) {
        uint8_t fs = F.*r.sw, gs = G.*r.sw;
        if (!delux) {
            D.*r.sw = half(fs, gs, f);
            D.xfade_mode[r.place] = PFX_XFADE_STEADY;
            continue;
        }
        D.*r.sw = fs ? fs : gs;
        D.xfade_mode[r.place] = fs && !gs ? PFX_XFADE_OUT : !fs && gs ? PFX_XFADE_IN : PFX_XFADE_STEADY;
    }
    if (delux && !F.difference != !G.difference)
        D.difference_type = F.difference ? F.difference_type : G.difference_type;
    else
        D.difference_type = half(F.difference_type, G.difference_type, f);
    D.trashhold_level = lerp(F.trashhold_level, G.trashhold_level, f);
    D.dither_level = lerp(F.dither_level, G.dither_level, f);
    D.trashhold_mix = half(F.trashhold_mix, G.trashhold_mix, f);
    D.dither_type = half(F.dither_type, G.dither_type, f);
}

// Settings that change at half time.
uint8_t pfx_record::* const half_bytes[] = {
    &pfx_record::blur,
    &pfx_record::mosaic816,
    &pfx_record::mosaic816_type,
    &pfx_record::zoom2x,
    &pfx_record::gray,
    &pfx_record::nega,
    &pfx_record::strobo,
    &pfx_record::strobo_xfd,
    &pfx_record::font,
    &pfx_record::font_face,
    &pfx_record::font_mix,
    &pfx_record::raster,
    &pfx_record::raster_type,
    &pfx_record::modulo,
    &pfx_record::modulo_type,
    &pfx_record::copper_shade,
    &pfx_record::_3dplane_angle_control,
    &pfx_record::zoom_size_gen,
    &pfx_record::mosaic_size_gen,
    &pfx_record::vectorize_level_gen,
    &pfx_record::trashhold_level_gen,
    &pfx_record::posterize_level_gen,
    &pfx_record::dither_level_gen,
    &pfx_record::red_level_gen,
    &pfx_record::green_level_gen,
    &pfx_record::blue_level_gen,
    &pfx_record::hue_level_gen,
    &pfx_record::vertical3d_size_gen,
    &pfx_record::_3dsphere_size_gen,
    &pfx_record::luma_pixel_size_gen,
    &pfx_record::luma_blur_size_gen,
    &pfx_record::emboss_blur_size_gen,
    &pfx_record::pixelate_interpol_size_gen,
    &pfx_record::offset_level_gen,
    &pfx_record::gausian_size_gen,
    &pfx_record::countour_step_gen,
    &pfx_record::feedback_level_gen,
    &pfx_record::gamma_level_gen,
    &pfx_record::merge_level_gen,
    &pfx_record::saturation_level_gen,
    &pfx_record::histodistort_level_gen,
    &pfx_record::tile_size_gen,
    &pfx_record::kaleido_size_gen,
    &pfx_record::copper_level_gen,
    &pfx_record::_3dplane_angle_gen,
};

// Values interpolated all the way.
int32_t pfx_record::* const lerp_ints[] = {
    &pfx_record::zoom2x_pos_x,    &pfx_record::zoom2x_pos_y,    &pfx_record::red_level,
    &pfx_record::green_level,     &pfx_record::blue_level,      &pfx_record::strobo_delay,
    &pfx_record::_3dplane_angle_x, &pfx_record::_3dplane_angle_y, &pfx_record::_3dplane_angle_z,
    &pfx_record::_3dplane_scale,  &pfx_record::_3dplane_pos_x,  &pfx_record::_3dplane_pos_y,
    &pfx_record::kaleido_rot,     &pfx_record::kaleido_pos_x,   &pfx_record::kaleido_pos_y,
};

void fade_settings(const pfx_record& F, const pfx_record& G, pfx_record& D, const fade_time& f)
{
    for (uint8_t pfx_record::*b : half_bytes)
        D.*b = half(F.*b, G.*b, f);
    D.blur_size = half(F.blur_size, G.blur_size, f);
    D.zoom2x_dir = D.zoom2x;
    for (int32_t pfx_record::*v : lerp_ints)
        D.*v = lerp(F.*v, G.*v, f);
    for (int i = 0; i < 3; i++) {
        D.high_color[i] = lerp(F.high_color[i], G.high_color[i], f);
        D.low_color[i] = lerp(F.low_color[i], G.low_color[i], f);
    }
    for (int i = 0; i < PFX_EFFECTS; i++) {
        D.label[i].x = lerp(F.label[i].x, G.label[i].x, f);
        D.label[i].y = lerp(F.label[i].y, G.label[i].y, f);
    }
    D._3dplane = F._3dplane | G._3dplane;
}

// Generators 1 to 4: rand, sin, freq and hold down to 0 over the first half,
// then up to the target's over the second.
void fade_gens(const pfx_record& F, const pfx_record& G, pfx_record& D, const fade_time& f)
{
    for (int g = 0; g < 4; g++) {
        int32_t gen_state::*fields[] = {&gen_state::rand, &gen_state::sin, &gen_state::freq, &gen_state::hold};
        for (int32_t gen_state::*x : fields)
            D.gens[g].*x = f.t < f.H ? ramp(F.gens[g].*x, 0, f.t, f.H) : ramp(0, G.gens[g].*x, f.t - f.H, f.H);
    }
}

// The record the fade goes to; null when the target holds none.
const pfx_record* fade_target_record(const combo_state* s)
{
    return s->fade_target >= 0 && s->fade_target <= COMBO_DEFAULT ? combo_table[s->fade_target].record : nullptr;
}

}  // namespace

int32_t combo_fade_ticks(const combo_state* s)
{
    int32_t len = s->fade_length < 1 ? 1 : s->fade_length > 255 ? 255 : s->fade_length;
    return len * 10;
}

void combos_crossfade(int32_t channel, pfx_record* d)
{
    if (channel < 0 || channel >= PFX_CHANNELS || !d)
        return;
    const combo_state* s = &combo_states[channel];
    const pfx_record* g = fade_target_record(s);
    if (!g)
        return;
    fade_time f;
    f.T = combo_fade_ticks(s);
    f.H = f.T / 2;
    f.t = s->fade_counter < 0 ? 0 : s->fade_counter > f.T ? f.T : s->fade_counter;
    const pfx_record& F = s->fade_from;
    fade_levels(F, *g, *d, f);
    fade_typed(F, *g, *d, f);
    fade_contour(F, *g, *d, f);
    fade_switches(F, *g, *d, f, s->autochange_fade_delux);
    fade_settings(F, *g, *d, f);
    d->pos_x = lerp(F.pos_x, s->target_x, f);
    d->pos_y = lerp(F.pos_y, s->target_y, f);
    fade_gens(F, *g, *d, f);
    if (gui_shown && pfx_gui_channel == channel && pfx_tab[channel] == PFX_TAB_PIPELINE)
        pfx_windows_redraw = 1;
}

void combo_fade_stop(int32_t channel)
{
    if (channel < 0 || channel >= PFX_CHANNELS)
        return;
    combo_state* s = &combo_states[channel];
    s->fading = 0;
    s->fade_pos = 0;
    if (pfx_record* d = mod_pfx_channel[channel]) {
        d->xfade_level = 0;
        memset(d->xfade_mode, 0, sizeof d->xfade_mode);
    }
}

void combo_fade_step(module_ctx* ctx)
{
    int32_t channel = ctx->slot;
    pfx_record* d = (pfx_record*)ctx->instance;
    if (channel >= PFX_CHANNELS || !d)
        return;
    combo_state* s = &combo_states[channel];
    const pfx_record* g = fade_target_record(s);
    if (!g) {
        combo_fade_stop(channel);
        return;
    }
    int32_t ticks = ctx->arg;
    int32_t T = combo_fade_ticks(s);
    if (s->fade_manual) {
        int32_t pos = s->fade_pos < 0 ? 0 : s->fade_pos > 255 ? 255 : s->fade_pos;
        s->fade_counter = pos * T / 255;
    } else {
        int64_t t = s->fade_counter < 0 ? 0 : s->fade_counter;
        s->fade_pos = (int32_t)(t * 255 / T);
    }
    if (s->autochange_fade_delux)
        d->xfade_level = s->fade_pos;
    combos_crossfade(channel, d);
    s->fade_counter += ticks;
    if (s->fade_counter >= T && !s->fade_manual) {
        *d = *g;
        pfx_record_rebuild(d);
        d->pos_x = s->target_x;
        d->pos_y = s->target_y;
        s->fading = 0;
        s->fade_pos = 0;
        d->xfade_level = 0;
        memset(d->xfade_mode, 0, sizeof d->xfade_mode);
        return;
    }
    for (gen_state& gen : d->gens)
        gen_step(&gen, ticks, 1);
}
