/*
 * Turns "key,value" text lines into fields of tq3d_state and the shared dot_params, and back. Two
 * row tables drive both directions: loading looks a line up among the instance's rows and then
 * among the dot rows, while saving walks the instance's rows in order and slips the dot lines in
 * partway. Custom rows are handled here by key, because their value names a model or texture or
 * the line sets off an action. Names are resolved against the model and texture tables, so those
 * must be filled before a saved line can find its entry.
 */
#include "sources/view3d/tq3d_lines.h"

#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "gfx/imgcache.h"
#include "gui/tool_colors.h"

#define S tq3d_state
#define R 100000
#define W 900000
#define I32 SRC_I32
#define U8 SRC_U8
#define ONLY_I32(key, field, lo, hi) SRC_I32_ALIAS(S, key, field, lo, hi)
#define ONLY_U8(key, field, lo, hi) {key, SRC_LINE_U8, SRC_LINE_LOAD_ONLY, offsetof(S, field), lo, hi, nullptr, nullptr}

// The animator group of a model: sfx is nothing or 2. Periods load at 1 or
// above (they divide); the spins and scale_time keep 0 for none.
#define TQ3D_STR(x) #x
// The key text and the field come from one pasted name, so they cannot drift apart: M(pos_x, 2,
// -R) gives the key "pos_x2" for the field pos_x2, and an empty sfx gives plain "pos_x". TQ3D_STR
// is a needed second step, since a # inside M would quote the parts before they are joined.
#define M(name, sfx, lo) I32(S, TQ3D_STR(name##sfx), name##sfx, lo, R)
#define MOTION(sfx)                                                                                          \
    M(pos_x, sfx, -R), M(pos_xs, sfx, 1), M(pos_xa, sfx, -R), M(pos_y, sfx, -R), M(pos_ys, sfx, 1),          \
        M(pos_ya, sfx, -R), M(pos_z, sfx, -R), M(pos_zs, sfx, 1), M(pos_za, sfx, -R), M(rot_x, sfx, -R),     \
        M(rot_xs, sfx, 1), M(rot_xa, sfx, -R), M(rot_xadd, sfx, -R), M(rot_y, sfx, -R), M(rot_ys, sfx, 1),   \
        M(rot_ya, sfx, -R), M(rot_yadd, sfx, -R), M(rot_z, sfx, -R), M(rot_zs, sfx, 1), M(rot_za, sfx, -R),  \
        M(rot_zadd, sfx, -R), M(hor_s, sfx, -R), M(hor_e, sfx, -R), M(scale, sfx, -R),                       \
        M(scale_time, sfx, -R), M(scale_amp, sfx, -R)

// The spectrum deformation and morph of a model ("" and "2" between the
// words).
#define DEFORM(fft, d, obj)                                                                                  \
    U8(S, #fft "_distort", fft##_distort, -R, R), I32(S, #d "_level", d##_level, -R, R),                     \
        I32(S, #d "_type", d##_type, -R, R), I32(S, #d "_style", d##_style, -R, R),                          \
        U8(S, #d "_component", d##_component, -R, R), U8(S, #d "_dir", d##_dir, -R, R),                     \
        U8(S, #obj "_morph", obj##_morph, 0, 1), I32(S, #obj "_morph_type", obj##_morph_type, 0, 255),       \
        I32(S, #obj "_morph_level", obj##_morph_level, -R, R), I32(S, #obj "_morph_speed", obj##_morph_speed, 1, R)

#define LOAD_ONLY SRC_LINE_LOAD_ONLY

// Row order is the order of the saved lines. A custom row names no field, so it needs its own
// branch in tq3d_load_line and, unless it is load-only, in tq3d_save. The col5_b row doubles as
// the mark after which the dot lines are written; without it they would drop out of the save.
static const src_line rows[] = {
    U8(S, "keep_bg", keep_bg, 0, 1),
    U8(S, "clear_bg", clear_bg, 0, 1),
    I32(S, "levels", levels, 0, 255),
    U8(S, "overlay", overlay, 0, 255),

    SRC_CUSTOM("model", 0),
    I32(S, "model_line", model_line, -R, R),
    U8(S, "model_on", model_on, -R, R),
    U8(S, "model_flat", model_flat, -R, R),
    I32(S, "model_flat_level", model_flat_level, 0, 255),
    U8(S, "model_tmap", model_tmap, -R, R),
    SRC_CUSTOM("model_txt", 0),
    I32(S, "model_alfa", model_alfa, -R, R),
    U8(S, "model_dots", model_dots, -R, R),
    I32(S, "model_dots_alfa", model_dots_alfa, -R, R),
    MOTION(),

    SRC_CUSTOM("model2", 0),
    I32(S, "model2_line", model2_line, -W, W),
    U8(S, "model2_on", model2_on, -W, W),
    U8(S, "model2_flat", model2_flat, -R, R),
    I32(S, "model2_flat_level", model2_flat_level, -R, R),
    U8(S, "model2_tmap", model2_tmap, -W, W),
    SRC_CUSTOM("model2_txt", 0),
    I32(S, "model2_alfa", model2_alfa, -R, R),
    U8(S, "model2_dots", model2_dots, -R, R),
    I32(S, "model2_dots_alfa", model2_dots_alfa, -R, R),
    MOTION(2),

    U8(S, "merge_on", merge_on, -R, R),
    I32(S, "merge_line", merge_line, -R, R),
    U8(S, "merge_dir", merge_dir, -R, R),
    I32(S, "merge_alfa", merge_alfa, -R, R),
    I32(S, "merge_skip", merge_skip, -R, R),
    U8(S, "merge_dots", merge_dots, -R, R),
    I32(S, "merge_dots_alfa", merge_dots_alfa, -R, R),

    U8(S, "col1_r", col1_r, 0, R), U8(S, "col1_g", col1_g, 0, R), U8(S, "col1_b", col1_b, 0, R),
    U8(S, "col2_r", col2_r, 0, R), U8(S, "col2_g", col2_g, 0, R), U8(S, "col2_b", col2_b, 0, R),
    U8(S, "col3_r", col3_r, 0, R), U8(S, "col3_g", col3_g, 0, R), U8(S, "col3_b", col3_b, 0, R),
    U8(S, "col4_r", col4_r, 0, R), U8(S, "col4_g", col4_g, 0, R), U8(S, "col4_b", col4_b, 0, R),
    U8(S, "col5_r", col5_r, 0, R), U8(S, "col5_g", col5_g, 0, R), U8(S, "col5_b", col5_b, 0, R),
    // The dot sets' lines are written here.

    DEFORM(fft, distort, obj),
    DEFORM(fft2, distort2, obj2),

    // Numbers taken as they are.
    I32(S, "render_effect", render_effect, SRC_LO, SRC_HI),
    I32(S, "render2_effect", render2_effect, SRC_LO, SRC_HI),
    I32(S, "render_effect_level", render_effect_level, SRC_LO, SRC_HI),
    I32(S, "render2_effect_level", render2_effect_level, SRC_LO, SRC_HI),

    // Loaded only. The drifts and the build-up switches also stamp their
    // start; the switch byte keeps the low byte of any number.
    ONLY_I32("pos_x_add", pos_x_add, -W, W),
    ONLY_I32("pos_y_add", pos_y_add, -W, W),
    ONLY_I32("pos_z_add", pos_z_add, -W, W),
    ONLY_I32("master_rot_x", master_rot_x, -R, R),
    ONLY_I32("master_rot_y", master_rot_y, -R, R),
    ONLY_I32("master_rot_z", master_rot_z, -R, R),
    ONLY_I32("master_pos_x", master_pos_x, -R, R),
    ONLY_I32("master_pos_y", master_pos_y, -R, R),
    ONLY_I32("master_pos_z", master_pos_z, -R, R),
    ONLY_I32("master_scale", master_scale, -R, R),
    ONLY_I32("master_hor_s", master_hor_s, -R, R),
    ONLY_U8("master_on", master_on, 0, 1),
    ONLY_U8("master_obj1_on", master_obj1_on, 0, 1),
    ONLY_U8("master_obj2_on", master_obj2_on, 0, 1),
    SRC_CUSTOM("master_morph", LOAD_ONLY),
    ONLY_I32("master_morph_time", master_morph_time, 0, R),
    SRC_CUSTOM("master_morph_store", LOAD_ONLY),
    ONLY_U8("show_effect_obj1", show_effect_obj1, SRC_LO, SRC_HI),
    ONLY_I32("show_effect_obj1_time", show_effect_obj1_time, 0, R),
    ONLY_U8("show_effect_obj2", show_effect_obj2, SRC_LO, SRC_HI),
    ONLY_I32("show_effect_obj2_time", show_effect_obj2_time, 0, R),
    SRC_CUSTOM("new_interpol", LOAD_ONLY),
};

#undef DEFORM
#undef MOTION
#undef M
#undef S

const src_line_table tq3d_lines = {rows, (int32_t)(sizeof rows / sizeof rows[0]), nullptr};

// The dot sets, as offsets into dot_params. Periods load at 1 or above.
#define D(n, key, field, lo, hi, type) \
    {"dot" #n "_" key, type, 0, (n - 1) * sizeof(dot_param_set) + offsetof(dot_param_set, field), lo, hi, nullptr, nullptr}
// Keys count the sets from 1 and offsets count them from 0: dot2_size lies at 1 *
// sizeof(dot_param_set) plus the offset of size, dot1_size at the offset of size alone.
#define DOT_SET(n)                                                                                           \
    D(n, "col", col, -10000, 10000, SRC_LINE_I32), D(n, "size", size, -10000, 10000, SRC_LINE_I32),         \
        D(n, "size_wrap", size_wrap, -10000, 10000, SRC_LINE_U8), D(n, "sin", sin, 1, 10000, SRC_LINE_I32), \
        D(n, "amp", amp, -10000, 10000, SRC_LINE_I32), D(n, "mul", mul, -10000, 10000, SRC_LINE_I32),       \
        D(n, "zsub", zsub, -10000, 10000, SRC_LINE_I32),                                                    \
        D(n, "size_sin", size_sin, 1, 10000, SRC_LINE_I32),                                                 \
        D(n, "size_amp", size_amp, -10000, 10000, SRC_LINE_I32),                                            \
        D(n, "size_mul", size_mul, -10000, 10000, SRC_LINE_I32)

static const src_line dot_rows[] = {DOT_SET(1), DOT_SET(2), DOT_SET(3)};

#undef DOT_SET
#undef D

// The offsets start at the first dot set, so this table goes with dot_params as its instance and
// not with a tq3d_state.
const src_line_table tq3d_dot_lines = {dot_rows, (int32_t)(sizeof dot_rows / sizeof dot_rows[0]), nullptr};

#define TQ3D_VALUE 256
#define TQ3D_LINE_TEXT 320

// The model keys: a list entry's name (not an empty one), else its index.
static void load_model(int32_t* field, const char* value)
{
    // Names are tried before numbers, so a file whose name looks like a number is still found by
    // name. Of two entries with the same name the lower one is taken.
    for (int32_t e = 0; e < tq3d_model_count && e < TQ3D_ENTRIES; e++) {
        const char* name = tq3d_models[e][0].file_name;
        if (name[0] && strcmp(name, value) == 0) {
            *field = e;
            return;
        }
    }
    // With 5 models, "4" is stored, while "5" falls through to the log and leaves the field as it
    // was.
    if (parse_is_int(value)) {
        int32_t e = parse_decimal(value);
        if (e >= 0 && e < tq3d_model_count) {
            *field = e;
            return;
        }
    }
    log_printf("3dview: model %s not found", value);
}

// The texture keys: a layer choice -1..-4 as it is; a cached picture by
// name (ignored when it is not a texture); else an index of the textures.
// Other numbers below 0 are refused.
static void load_texture(int32_t* field, const char* value)
{
    int32_t n = parse_decimal(value);
    // Negative numbers are settled here and do not reach the picture search: -4 is stored, -5 is
    // logged and the field keeps its value.
    if (n < 0) {
        if (n >= -4)
            *field = n;
        else
            log_printf("3dview: texture image %s not found", value);
        return;
    }
    picture* p = gfx_imgcache_find(value);
    // The name is turned into the picture's present index, so a saved line still finds its texture
    // when the textures stand in another order.
    if (p) {
        for (int32_t i = 0; i < tq3d_texture_count; i++)
            if (tq3d_textures[i] == p) {
                *field = i;
                return;
            }
        return;
    }
    // n is 0 or more by now, so only the upper bound is left to test. The parse_is_int test keeps
    // a name that is not in the cache from being taken for an index.
    if (parse_is_int(value) && n < tq3d_texture_count) {
        *field = n;
        return;
    }
    log_printf("3dview: texture image %s not found", value);
}

void tq3d_load_line(tq3d_state* st, const char* line, int32_t slot)
{
    if (!st || !line)
        return;
    // The returned row tells which key matched, for the extra work below. Null means the key is
    // not one of the instance's, and the dot rows get their try; a dot line changes the shared
    // dot_params and leaves st alone.
    const src_line* row = src_lines_load(&tq3d_lines, st, line);
    if (!row) {
        src_lines_load(&tq3d_dot_lines, dot_params, line);
        return;
    }
    const char* key = row->key;
    if (row->type == SRC_LINE_CUSTOM) {
        char value[TQ3D_VALUE];
        parse_field1(line, value, sizeof value);
        if (strcmp(key, "model") == 0) {
            load_model(&st->model, value);
        } else if (strcmp(key, "model2") == 0) {
            load_model(&st->model2, value);
        } else if (strcmp(key, "model_txt") == 0) {
            load_texture(&st->model_txt, value);
        } else if (strcmp(key, "model2_txt") == 0) {
            load_texture(&st->model2_txt, value);
        } else if (strcmp(key, "master_morph") == 0) {
            // The value is not used: the line's arrival is what starts the clock.
            st->master_morph_start = engine_time_ms;
        } else if (strcmp(key, "master_morph_store") == 0) {
            if (slot >= 0 && slot < TQ3D_SLOTS) {
                // Each copy takes TQ3D_MOTION_VALUES int32_t in one run, beginning at scale and at
                // scale2, so it relies on the field order of tq3d_state: moving, inserting or
                // retyping a field in either run changes what the snapshot holds. The first model
                // fills the first half of the slot's row, the second model the other half.
                memcpy(&tq3d_morph_store[slot][0], &st->scale, TQ3D_MOTION_VALUES * sizeof(int32_t));
                memcpy(&tq3d_morph_store[slot][TQ3D_MOTION_VALUES], &st->scale2, TQ3D_MOTION_VALUES * sizeof(int32_t));
            }
        } else if (strcmp(key, "new_interpol") == 0) {
            // Acts on the entry st->model holds at this moment, so a line that changes the model
            // has to come first. An entry on no animator gives -1 and nothing happens; otherwise
            // start returns to the -1 that bind_entry gives a new animator.
            int32_t e = st->model;
            int32_t a = e >= 0 && e < tq3d_model_count && e < TQ3D_ENTRIES ? tq3d_model_animator[e] : -1;
            if (a >= 0 && a < TQ3D_ANIMATORS)
                tq3d_animator[a].start.store(-1);
        }
        return;
    }
    // Switches that stamp the time they were set.
    if (strcmp(key, "pos_x_add") == 0)
        st->pos_x_add_start = engine_time_ms;
    else if (strcmp(key, "pos_y_add") == 0)
        st->pos_y_add_start = engine_time_ms;
    else if (strcmp(key, "pos_z_add") == 0)
        st->pos_z_add_start = engine_time_ms;
    else if (strcmp(key, "show_effect_obj1") == 0)
        st->show_effect_obj1_start = engine_time_ms;
    else if (strcmp(key, "show_effect_obj2") == 0)
        st->show_effect_obj2_start = engine_time_ms;
}

// "model,<name>", or the index of an entry without a name.
static void save_model(const char* key, int32_t e, line_writer writer)
{
    char text[TQ3D_LINE_TEXT];
    // An index outside the table gets the empty name without the table being read, so its number
    // is written instead.
    const char* name = e >= 0 && e < tq3d_model_count && e < TQ3D_ENTRIES ? tq3d_models[e][0].file_name : "";
    if (name[0])
        snprintf(text, sizeof text, "%s,%s", key, name);
    else
        snprintf(text, sizeof text, "%s,%d", key, e);
    // The text lives on this function's stack, so the writer must finish with it or copy it before
    // returning.
    writer(text);
}

// A texture by its picture's cached name, a layer choice by its number (as
// is an index that names no texture).
static void save_texture(const char* key, int32_t t, line_writer writer)
{
    char text[TQ3D_LINE_TEXT];
    // The range test comes before the table read; a layer choice of -2 fails it and is written as
    // "model_txt,-2", which load_texture takes back unchanged.
    if (t >= 0 && t < tq3d_texture_count && t < TQ3D_TEXTURES)
        snprintf(text, sizeof text, "%s,%s", key, gfx_imgcache_name_of(tq3d_textures[t]));
    else
        snprintf(text, sizeof text, "%s,%d", key, t);
    writer(text);
}

void tq3d_save(const tq3d_state* st, line_writer writer)
{
    if (!st || !writer)
        return;
    for (int32_t i = 0; i < tq3d_lines.count; i++) {
        const src_line* row = &tq3d_lines.rows[i];
        if (row->flags & SRC_LINE_LOAD_ONLY)
            continue;
        if (strcmp(row->key, "model") == 0)
            save_model(row->key, st->model, writer);
        else if (strcmp(row->key, "model2") == 0)
            save_model(row->key, st->model2, writer);
        else if (strcmp(row->key, "model_txt") == 0)
            save_texture(row->key, st->model_txt, writer);
        else if (strcmp(row->key, "model2_txt") == 0)
            save_texture(row->key, st->model2_txt, writer);
        else {
            // A table of just this row lets src_lines_save write a plain field while the loop
            // keeps plain and custom lines in their common order.
            const src_line_table one = {row, 1, nullptr};
            src_lines_save(&one, st, writer);
        }
        // The type is tested along with the offset so that a custom row, which names no field,
        // cannot match by its offset alone.
        if (row->offset == offsetof(tq3d_state, col5_b) && row->type == SRC_LINE_U8)
            src_lines_save(&tq3d_dot_lines, dot_params, writer);
    }
}
