/*
 * Keeps the words of a chosen text as points in a cloud, moves them with each tick and routes the
 * module's commands. Start-up must come first: it reads the text list and then makes the buffers,
 * some of them sized by the longest text. Word positions live in the shared list poemviz_texts and
 * not in the state, so instances showing the same text move and lay out the same words. Parameter
 * lines set the state, and keys pick a text or a layout.
 */
#include "sources/generative/src_poemviz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "app/parse.h"
#include "gfx/gfx_fill.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"

poemviz_state poemviz_block;
picture poemviz_work[POEMVIZ_WORK_SLOTS];
poemviz_points poemviz_slot_points[POEMVIZ_WORK_SLOTS];

// ---- parameter lines -------------------------------------------------------

#define S poemviz_state
// Places, depths, moves and their swings in pixels or cloud units (the
// cloud is 1024 units wide; positions count tenths); periods and per-word
// lags in ms, either way (a period of 0 means none); the ones the render
// divides by at least 1; angles in 1/1024 of a turn and their swings in
// 1/1024 radian, held alike; the drift in 1/1024 unit a ms, up to a whole
// cloud a ms; levels 0 .. 255; size factors in 1/256.
#define POS(key, field) SRC_I32(S, key, field, SRC_POS_LO, SRC_POS_HI)
#define MS(key, field) SRC_I32(S, key, field, -SRC_MS_HI, SRC_MS_HI)
#define P(key, field) SRC_I32(S, key, field, 1, SRC_MS_HI)
#define ANGLE(key, field) SRC_I32(S, key, field, SRC_ANGLE_LO(1024), SRC_ANGLE_HI(1024))
#define DRIFT(key, field) SRC_I32(S, key, field, -POEMVIZ_DRIFT_HI, POEMVIZ_DRIFT_HI)
#define LEVEL(key, field) SRC_I32(S, key, field, 0, 255)
#define FACTOR(key, field) SRC_I32(S, key, field, SRC_SCALE_LO(256), SRC_SCALE_HI(256))
#define U(key, field) SRC_U8(S, key, field, SRC_LO, SRC_HI)
// Counted in 1/1024 unit, 1 << 20 is 1024 units a millisecond. Macros expand where they are used,
// so DRIFT may name it earlier.
#define POEMVIZ_DRIFT_HI (1 << 20)
// "banner" (first), the colours and "show" (last) are written around these.
static const src_line poemviz_rows[] = {
    SRC_I32(S, "time_show", time_show, 0, 9999999), POS("x", x), POS("y", y),
    LEVEL("alfa_max", alfa_max), MS("alfa_freq", alfa_freq), MS("alfa_fmul", alfa_fmul),
    SRC_I32(S, "alfa_amp", alfa_amp, -1024, 1024),
    POS("scale", scale), MS("scale_time", scale_time), MS("scale_fmul", scale_fmul), POS("scale_amp", scale_amp),
    POS("hor_s", hor_s), POS("hor_e", hor_e),
    POS("pos_x", pos_x), P("pos_xs", pos_xs), POS("pos_xa", pos_xa), POS("pos_y", pos_y), P("pos_ys", pos_ys),
    POS("pos_ya", pos_ya), POS("pos_z", pos_z), P("pos_zs", pos_zs), POS("pos_za", pos_za),
    ANGLE("rot_x", rot_x), P("rot_xs", rot_xs), ANGLE("rot_xa", rot_xa), MS("rot_xadd", rot_xadd),
    ANGLE("rot_y", rot_y), P("rot_ys", rot_ys), ANGLE("rot_ya", rot_ya), MS("rot_yadd", rot_yadd),
    ANGLE("rot_z", rot_z), P("rot_zs", rot_zs), ANGLE("rot_za", rot_za), MS("rot_zadd", rot_zadd),
    DRIFT("shift_x", shift_x), DRIFT("shift_y", shift_y), DRIFT("shift_z", shift_z),
    U("global_z", global_z), U("line", line), U("circ", circ), U("circ_full", circ_full), U("alfa_inv", alfa_inv),
    U("alfa_mid", alfa_mid), U("line_alfa_glob", line_alfa_glob), U("circ_alfa_glob", circ_alfa_glob),
    LEVEL("line_alfa", line_alfa), LEVEL("circ_alfa", circ_alfa), SRC_I32(S, "line_n", line_n, 0, 255),
    FACTOR("line_scale", line_scale), SRC_I32(S, "circ_scale", circ_scale, -256, 1024),
    POS("mid_x", mid_x), POS("mid_y", mid_y), MS("mid_x_freq", mid_x_freq), MS("mid_x_fmul", mid_x_fmul),
    POS("mid_x_amp", mid_x_amp), MS("mid_y_freq", mid_y_freq), MS("mid_y_fmul", mid_y_fmul),
    POS("mid_y_amp", mid_y_amp),
    FACTOR("font_scale", font_scale), MS("font_scale_freq", font_scale_freq), MS("font_scale_fmul", font_scale_fmul),
    FACTOR("font_scale_amp", font_scale_amp),
    U("col_grad", col_grad), SRC_U8(S, "grad_type", grad_type, 0, 2), U("grad_swap", grad_swap),
    SRC_I32(S, "param1", param1, 0, 255), SRC_I32(S, "param2", param2, 0, 255),
};
#undef POS
#undef MS
#undef P
#undef ANGLE
#undef DRIFT
#undef LEVEL
#undef FACTOR
#undef U
#undef S
const src_line_table poemviz_lines = {poemviz_rows, (int32_t)(sizeof poemviz_rows / sizeof poemviz_rows[0]),
                                             nullptr};

static text_list_entry* current_text(const poemviz_state* st)
{
    // Index -1 means no text; it and any index past the list give null, so callers need only test
    // the pointer.
    const int32_t i = st->text_index;
    return i >= 0 && i < poemviz_texts.count && i < TEXT_LIST_MAX ? &poemviz_texts.entries[i] : nullptr;
}

poemviz_word* poemviz_words(const poemviz_state* st)
{
    const text_list_entry* e = current_text(st);
    return e && e->loaded ? e->words : nullptr;
}

static uint8_t (*colour_of(poemviz_state* st, int32_t n))[3]
{
    // n must be 0 to 3; it is not checked here, and poemviz_load tests the digit of the key first.
    uint8_t(*cols[4])[3] = {&st->col1, &st->col2, &st->col3, &st->col4};
    return cols[n];
}

void poemviz_load(poemviz_state* st, const char* line)
{
    char key[64], value[TEXT_LINE_MAX + 1];
    parse_field0(line, key, sizeof key);
    parse_field1(line, value, sizeof value);
    if (strcmp(key, "load") == 0) {
        if (poemviz_texts.count < TEXT_LIST_MAX) {
            src_poemviz_load_list(value);
            // A newly read text may have more words than the point buffers hold, so they are grown
            // at once.
            poemviz_points_reserve();
        }
    } else if (strcmp(key, "banner") == 0) {
        for (int32_t i = 0; i < poemviz_texts.count; i++)
            if (strcmp(poemviz_texts.entries[i].name, value) == 0) {
                // The first text with this name wins, and an unknown name leaves the old choice. x
                // and y go back to -1 here, so the x and y lines must follow banner, as
                // poemviz_save writes them.
                st->text_index = i;
                st->x = st->y = -1;
                break;
            }
    } else if (strcmp(key, "show") == 0) {
        st->show = 1;
        st->show_start = engine_time_ms;
    } else if (strlen(key) == 4 && strncmp(key, "col", 3) == 0 && key[3] >= '1' && key[3] <= '4') {
        uint8_t(*c)[3] = colour_of(st, key[3] - '1');
        char v[32];
        parse_field2(line, v, sizeof v);
        (*c)[0] = (uint8_t)parse_decimal(value);
        (*c)[1] = (uint8_t)parse_decimal(v);
        parse_field3(line, v, sizeof v);
        (*c)[2] = (uint8_t)parse_decimal(v);
    } else {
        src_lines_load(&poemviz_lines, st, line);
    }
}

void poemviz_save(const poemviz_state* st, line_writer writer)
{
    if (!writer)
        return;
    char text[128];
    const text_list_entry* e = current_text(st);
    // Names hold no blank, so this matches no text when loaded.
    snprintf(text, sizeof text, "banner,%s", e ? e->name : "no text");
    writer(text);
    src_lines_save(&poemviz_lines, st, writer);
    const uint8_t* cols[4] = {st->col1, st->col2, st->col3, st->col4};
    for (int n = 0; n < 4; n++) {
        snprintf(text, sizeof text, "col%d,%d,%d,%d", n + 1, cols[n][0], cols[n][1], cols[n][2]);
        writer(text);
    }
    // Comes last so that the start time is taken after the other values are loaded.
    writer("show");
}

// ---- layouts and drift -----------------------------------------------------

static float draw_r()
{
    // Gives whole numbers from -512 to 511: 0 becomes -512 and 1000 becomes 488.
    return (float)(crt_rand() % 1024 - 512);
}

static float clamp512(float v)
{
    return v < -512.0f ? -512.0f : v > 512.0f ? 512.0f : v;
}

// Places the words of the current text and remembers the layout, which the tick needs to choose
// its wrap width. An unknown layout returns early and leaves the old one in force.
void poemviz_apply_layout(poemviz_state* st, int32_t layout)
{
    poemviz_word* w = poemviz_words(st);
    // The lower bound matters: a param1 of -1 would make the divisor 2 * p + 2 zero.
    const int32_t p = st->param1 < 0 ? 0 : st->param1 > 255 ? 255 : st->param1;
    float x, y, z;
    switch (layout) {
    case POEMVIZ_LAYOUT_WALK:
        x = draw_r(), y = draw_r(), z = draw_r();
        for (; w; w = w->next) {
            // With p 64 the step is a number from 0 to 129 less 65, so -65 to 64. Clamping holds
            // the walk at the cloud's edge instead of letting it leave.
            x = clamp512(x + (float)(crt_rand() % (2 * p + 2) - p - 1));
            y = clamp512(y + (float)(crt_rand() % (2 * p + 2) - p - 1));
            z = clamp512(z + (float)(crt_rand() % (2 * p + 2) - p - 1));
            w->x = x, w->y = y, w->z = z;
            if (w->sentence_end)
                x = draw_r(), y = draw_r(), z = draw_r();
        }
        break;
    case POEMVIZ_LAYOUT_SCATTER:
        // These results are dropped, but the calls still advance the random sequence; without them
        // the words would get other places from the same seed.
        draw_r(), draw_r(), draw_r();
        for (; w; w = w->next) {
            w->x = draw_r(), w->y = draw_r(), w->z = draw_r();
            if (w->sentence_end)
                draw_r(), draw_r(), draw_r();
        }
        break;
    case POEMVIZ_LAYOUT_GRID: {
        draw_r(), draw_r(), draw_r();
        const int32_t q = st->param2 < 0 ? 0 : st->param2 > 255 ? 255 : st->param2;
        // With the default steps of 64 and 8, z reaches 512 at the 17th word; the next word starts
        // a new column at x + 64 with y and z back at -512.
        x = y = z = -512.0f;
        for (; w; w = w->next) {
            w->x = x, w->y = y, w->z = z;
            z += (float)p;
            y += (float)q;
            if (z > 512.0f)
                x += 64.0f, z = -512.0f, y = -512.0f;
            if (x > 512.0f)
                x -= 1024.0f;
            if (w->sentence_end)
                x = draw_r(), y = draw_r(), z = draw_r();
        }
        break;
    }
    case POEMVIZ_LAYOUT_WIDE:
        draw_r(), draw_r(), draw_r();
        for (; w; w = w->next) {
            // x lies from -3071 to -1024, at or beyond the left edge; the next tick wraps it by
            // turns of 2048, so with no drift -1500 lands at 548.
            w->x = (float)(-1024 - crt_rand() % 2048);
            w->y = draw_r();
            w->z = draw_r();
            if (w->sentence_end)
                draw_r(), draw_r(), draw_r();
        }
        break;
    default:
        return;
    }
    st->layout = layout;
}

// Brings v into -h..h by whole turns of 2h.
static float wrap(float v, float h)
{
    // One step takes out as many turns as needed: 1600 with h 512 needs 2 turns of 1024 and
    // becomes -448.
    if (v > h)
        v -= 2 * h * std::ceil((v - h) / (2 * h));
    if (v < -h)
        v += 2 * h * std::ceil((-h - v) / (2 * h));
    // Rounding in the division can leave v just outside, and these loops finish the job.
    while (v > h)
        v -= 2 * h;
    while (v < -h)
        v += 2 * h;
    return v;
}

void poemviz_tick(poemviz_state* st, int32_t t)
{
    const float h = st->layout == POEMVIZ_LAYOUT_WIDE ? 1024.0f : 512.0f;
    // The factors become float before they are multiplied, so a large shift and tick cannot
    // overflow an integer. A shift of 1024 over 20 ms moves 20 units.
    const float dx = (float)st->shift_x * (float)t / 1024.0f, dy = (float)st->shift_y * (float)t / 1024.0f,
                dz = (float)st->shift_z * (float)t / 1024.0f;
    for (poemviz_word* w = poemviz_words(st); w; w = w->next) {
        w->x = wrap(w->x + dx, h);
        w->y = wrap(w->y + dy, h);
        w->z = wrap(w->z + dz, h);
    }
}

// ---- input -----------------------------------------------------------------

static void input(poemviz_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (!env)
        return;
    if (env->kind == MOD_EVENT_POINTER) {
        if (env->left) {
            st->mid_x = env->x;
            st->mid_y = env->y;
        }
        return;
    }
    if (env->kind != MOD_EVENT_KEY_DOWN)
        return;
    const int32_t count = poemviz_texts.count;
    if (env->ctrl) {
        for (int32_t i = 0; i < count; i++) {
            const text_list_entry& e = poemviz_texts.entries[i];
            // A text with key 0 is never matched. The cast keeps a signed char from comparing as a
            // negative number.
            if (e.loaded && e.key && (uint8_t)e.key == env->key) {
                st->text_index = i;
                st->show = 1;
                break;
            }
        }
        return;
    }
    switch (env->key) {
    case '1':
    case '2':
    case '3':
    case '4':
        poemviz_apply_layout(st, env->key - '1');
        break;
    case 'Q':
        // Q and W step through a ring of -1 and the texts: with 3 texts Q goes 0, -1, 2, 1. An
        // index outside the ring is brought back into it.
        st->text_index = st->text_index - 1 < -1 || st->text_index > count ? count - 1 : st->text_index - 1;
        break;
    case 'W':
        st->text_index = st->text_index + 1 >= count || st->text_index < -1 ? -1 : st->text_index + 1;
        break;
    default:
        break;
    }
}

// ---- start-up and defaults -------------------------------------------------

static void defaults(poemviz_state* b)
{
    memset(b, 0, sizeof *b);
    b->text_index = -1;
    b->x = b->y = -1;
    b->cur_scale = 512.0f;
    b->alfa_max = 255;
    b->alfa_freq = 10000;
    b->scale = 512;
    b->scale_time = 10000;
    b->hor_e = 1024;
    // The zero left by memset would not do for these: they are the periods the P rows hold to at
    // least 1.
    b->pos_xs = b->pos_ys = b->pos_zs = 1;
    b->rot_xs = b->rot_ys = b->rot_zs = 1;
    b->global_z = 1;
    b->line_alfa_glob = b->circ_alfa_glob = 1;
    b->line_alfa = b->circ_alfa = 128;
    b->mid_x = frame_width / 2;
    b->mid_y = frame_height / 2;
    b->mid_x_freq = b->mid_y_freq = 10000;
    b->font_scale = 64;
    b->font_scale_freq = 10000;
    memset(b->col1, 255, 3);
    memset(b->col2, 255, 3);
    memset(b->col3, 255, 3);
    memset(b->col4, 255, 3);
    b->param1 = 64;
    b->param2 = 8;
}

// Buffers only grow. A failure for one slot is noted in the result and the other slots are still
// tried.
int poemviz_points_reserve()
{
    const int32_t most = text_list_max_words(&poemviz_texts);
    int ok = 1;
    for (poemviz_points& p : poemviz_slot_points) {
        if (p.capacity >= most)
            continue;
        poemviz_point* grown = nullptr;
        if (!mem_alloc(&grown, (size_t)most * sizeof *grown, 1)) {
            ok = 0;
            continue;
        }
        // The old buffer goes only once the new one exists, so after a failure points and capacity
        // still agree. Its contents are not copied, and nothing may still be reading it.
        free(p.points);
        p.points = grown;
        p.capacity = most;
    }
    return ok;
}

// Emptying the structures after the free makes a second call harmless, and a capacity of 0 lets
// poemviz_points_reserve allocate again.
void poemviz_forget()
{
    for (picture& p : poemviz_work) {
        free(p.pixels);
        p = picture{};
    }
    for (poemviz_points& p : poemviz_slot_points) {
        free(p.points);
        p = poemviz_points{};
    }
}

static void init(module_ctx* ctx)
{
    text_list_forget(&poemviz_texts);
    if (!text_list_read(&poemviz_texts, "poemviz\\list.txt")) {
        log_msg("Poemviz: error load dat\\poemviz\\list.txt");
        ctx->init_failed = 1;
        return;
    }
    // For 1280 x 720 this is 2560 x 360 bytes, as many as the frame has pixels.
    for (picture& p : poemviz_work)
        gfx_pic_create8(&p, 2 * frame_width, frame_height / 2);
    poemviz_points_reserve();
}

void src_poemviz_proc(uint8_t cmd, module_ctx* ctx)
{
    poemviz_state* st = src_instance<poemviz_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        init(ctx);
        break;
    case MOD_CMD_RESET:
    case MOD_CMD_RELEASE:
        // Both commands act on poemviz_block, not on st.
        defaults(&poemviz_block);
        break;
    case MOD_CMD_TICK:
        if (st)
            poemviz_tick(st, ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            poemviz_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            poemviz_save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st && ctx->line)
            poemviz_load(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        poemviz_build_panels(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, poemviz_block);
}
