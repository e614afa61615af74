// The tq-3d source's keys and knobs: model and texture steps, the passes'
// switches and the build-up, the spectrum deformation and morph keys with
// Control (left Alt for model 2), and three knobs for spins, positions and
// the spectrum's gain, bins and floor.
#include <cstdint>

#include "app/engine_state.h"
#include "app/log.h"
#include "sources/frame/src_frame.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_input.h"

// The next or previous entry of 0..count-1, wrapping; nothing on an empty
// list (a choice outside the list steps to its first or last entry).
static void step_wrap(int32_t* v, int32_t dir, int32_t count)
{
    if (count <= 0)
        return;
    int64_t n = (int64_t)*v + dir;
    if (dir > 0 && n >= count)
        n = 0;
    if (dir < 0 && (n < 0 || n >= count))
        n = count - 1;
    *v = (int32_t)n;
}

// Texture steps: up to 0 after the last texture, down to the last below 0,
// so that E leaves a layer choice for the last texture and R steps a layer
// choice up toward 0.
static void step_texture(int32_t* v, int32_t dir)
{
    int64_t n = (int64_t)*v + dir;
    if (dir > 0 && n >= tq3d_texture_count)
        n = 0;
    if (dir < 0 && n < 0)
        n = tq3d_texture_count - 1;
    *v = (int32_t)n;
}

static void toggle(uint8_t* b)
{
    *b = *b ? 0 : 1;
}

static void plain_key(tq3d_state* st, uint8_t key)
{
    switch (key) {
    case 'W': step_wrap(&st->model, 1, tq3d_model_count); break;
    case 'Q': step_wrap(&st->model, -1, tq3d_model_count); break;
    case 'S': step_wrap(&st->model2, 1, tq3d_model_count); break;
    case 'A': step_wrap(&st->model2, -1, tq3d_model_count); break;
    case 'R': step_texture(&st->model_txt, 1); break;
    case 'E': step_texture(&st->model_txt, -1); break;
    case 'F': step_texture(&st->model2_txt, 1); break;
    case 'D': step_texture(&st->model2_txt, -1); break;
    case 'U': toggle(&st->model_on); break;
    case 'Y': toggle(&st->model_flat); break;
    case 'T': toggle(&st->model_tmap); break;
    case 'J': toggle(&st->model2_on); break;
    case 'H': toggle(&st->model2_flat); break;
    case 'G': toggle(&st->model2_tmap); break;
    case 'M': toggle(&st->merge_on); break;
    case 'P':
        st->show_effect_obj1 = 1;
        st->show_effect_obj1_time = 1000;
        st->show_effect_obj1_start = engine_time_ms;
        break;
    case 'L':
        st->show_effect_obj2 = 1;
        st->show_effect_obj2_time = 1000;
        st->show_effect_obj2_start = engine_time_ms;
        break;
    default:
        break;
    }
}

// The deformation fields of one model.
struct deform_fields {
    int32_t* level;
    int32_t* style;
    int32_t* type;
    uint8_t* component;
    uint8_t* dir;
    uint8_t* distort;
    uint8_t* morph;
    int32_t* morph_start;
};

static const int32_t distort_levels[10] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 255};

static void deform_key(const deform_fields& f, uint8_t key, bool first)
{
    switch (key) {
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        *f.level = distort_levels[key - '0'];
        break;
    case 'Z': *f.style = 0; break;
    case 'X': *f.style = 1; break;
    case 'C': *f.style = 2; break;
    case 'V': *f.style = 3; break;
    case 'A': *f.style = 4; break;
    case 'Q': *f.type = 0; break;
    case 'W': *f.type = 1; break;
    case 'E': *f.type = 2; break;
    case 'R': *f.type = 3; break;
    case 'M': *f.component ^= 1; break;
    case 'N': *f.component ^= 2; break;
    case 'B': *f.component ^= 4; break;
    case 'L': *f.dir ^= 1; break;
    case 'K': *f.dir ^= 2; break;
    case 'J': *f.dir ^= 4; break;
    case 'I':
        *f.style = 0;
        *f.type = 0;
        *f.component = 7;
        *f.dir = 0;
        break;
    case 'D':
        toggle(f.distort);
        if (first)
            log_msg("fft distort: %d", *f.distort);
        break;
    case 'T':
        toggle(f.morph);
        if (*f.morph)
            *f.morph_start = engine_time_ms;
        break;
    default:
        break;
    }
}

// A knob's count added x mul to a field, held to lo..hi.
static void knob_add(const module_ctx* ctx, int32_t k, int32_t* field, int64_t mul, int32_t lo, int32_t hi)
{
    int64_t v = (int64_t)*field + (int64_t)src_knob_count(ctx, k) * mul;
    *field = v < lo ? lo : v > hi ? hi : (int32_t)v;
}

static void knobs(tq3d_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (env->alt_left && env->shift)
        return;
    if (env->alt_left) {
        knob_add(ctx, 0, &st->fft_gain, 1, 1, 256);
        knob_add(ctx, 1, &st->fft_bins, 1, 1, 1024);
        knob_add(ctx, 2, &st->fft_floor, 1, 0, 256);
    } else if (env->shift) {
        int64_t mul = env->ctrl_left ? 100 : 10;
        knob_add(ctx, 0, &st->pos_x, mul, -10000, 10000);
        knob_add(ctx, 1, &st->pos_y, mul, -10000, 10000);
        knob_add(ctx, 2, &st->pos_z, mul, -10000, 10000);
    } else {
        int64_t mul = env->ctrl_left ? 1000 : 100;
        knob_add(ctx, 0, &st->rot_xadd, mul, -40000, 40000);
        knob_add(ctx, 1, &st->rot_yadd, mul, -40000, 40000);
        knob_add(ctx, 2, &st->rot_zadd, mul, -40000, 40000);
    }
}

void tq3d_input(tq3d_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (!st || !env)
        return;
    if (env->kind == MOD_EVENT_MIDI_CC) {
        knobs(st, ctx);
        return;
    }
    if (env->kind != MOD_EVENT_KEY_DOWN)
        return;
    if (!env->ctrl) {
        plain_key(st, env->key);
    } else if (!env->alt_left) {
        deform_key({&st->distort_level, &st->distort_style, &st->distort_type, &st->distort_component,
                    &st->distort_dir, &st->fft_distort, &st->obj_morph, &st->obj_morph_start},
                   env->key, true);
    } else {
        deform_key({&st->distort2_level, &st->distort2_style, &st->distort2_type, &st->distort2_component,
                    &st->distort2_dir, &st->fft2_distort, &st->obj2_morph, &st->obj2_morph_start},
                   env->key, false);
    }
}
