// The noise source: list, defaults, keys, parameter lines and the tick.
#include "sources/pictures2/src_noise.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/confman.h"
#include "config/picture_load.h"
#include "gfx/scalers.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"

noise_state noise_block;
src_pic_list noise_pics;

static const char* const noise_source = "noise";

// A list picture fills the render size as it is, or scaled to the render
// width when it is 32-bit and then tall enough; anything else is refused.
static int prepare(picture* pic, const char* path)
{
    const int64_t w = frame_width, h = frame_height;
    if (pic->width >= w && pic->height >= h)
        return 1;
    int64_t scaled_h = pic->width > 0 ? w * pic->height / pic->width : 0;
    if (scaled_h >= h && pic->kind == PIC_32BIT && pic->pixels) {
        picture scaled{};
        if (!gfx_pic_create32(&scaled, (int32_t)w, (int32_t)scaled_h))
            return 0;
        gfx_scale_bilinear32(pic_px32(&scaled), (int)w, (int)scaled_h, pic_px32(pic), pic->width, pic->height,
                             pic->width, 0);
        dpack_picture_free(pic);
        *pic = scaled;
        return 1;
    }
    log_printf("can't load %s to noise source", path);
    return 0;
}

static const src_list_rules noise_list_rules = {"noise", 1, "noise error load %s", "noise error access %s", prepare};

#define S noise_state
// Saved in this order, the eight "seq" lines after "pic_seq". The roll's
// position counts pixels into the picture (the tick brings any such value
// into the picture's span); its two factors, roughly rows and pixels, go up
// to 2^20 each (their product, exact in 64 bits, is the rate wrapped to 32
// bits); the line steps and their swings count 1/256 pixel, held to the
// pixel bound's 256ths; the period of the step's sine is at least 1 (the
// render divides by it); the previous frame's weight and its random
// addition are rows of the colour table.
#define STEP(key, field) SRC_I32(S, key, field, NOISE_STEP_LO, NOISE_STEP_HI)
#define NOISE_FACTOR_HI (1 << 20)
#define NOISE_STEP_LO (SRC_POS_LO * 256.0)
#define NOISE_STEP_HI (SRC_POS_HI * 256.0)
static const src_line noise_rows[] = {
    SRC_PIC(S, "pic", pic, SRC_PIC_LAYERS, "Noise: image %s not found"),
    SRC_U8(S, "pic_rand", pic_rand, SRC_LO, SRC_HI),
    SRC_U8(S, "pic_seq", pic_seq, SRC_LO, SRC_HI),
    SRC_F64(S, "attr_pos", attr_pos, -1e12, 1e12),
    SRC_I32(S, "attr_add", attr_add, -NOISE_FACTOR_HI, NOISE_FACTOR_HI),
    SRC_I32(S, "attr_addw", attr_addw, -NOISE_FACTOR_HI, NOISE_FACTOR_HI),
    STEP("attr_hadd", attr_hadd),
    SRC_I32(S, "attr_hadd_freq", attr_hadd_freq, 1, SRC_MS_HI),
    STEP("attr_hadd_amp", attr_hadd_amp),
    STEP("attr_hadd_rand", attr_hadd_rand),
    STEP("attr_hadd_rand_line", attr_hadd_rand_line),
    STEP("attr_hadd_line", attr_hadd_line),
    SRC_I32(S, "attr_blur", attr_blur, 0, 127),
    SRC_I32(S, "attr_blur_rand", attr_blur_rand, 0, 255),
    SRC_U8(S, "attr_blur_type", attr_blur_type, SRC_LO, SRC_HI),
    SRC_U8(S, "attr_static", attr_static, SRC_LO, SRC_HI),
    SRC_U8(S, "attr_solid", attr_solid, SRC_LO, SRC_HI),
};
#undef STEP
#undef S

#define NOISE_ROWS (int32_t)(sizeof noise_rows / sizeof noise_rows[0])
// The rows saved before the sequence, and all of them.
#define NOISE_ROWS_BEFORE_SEQ 3
const src_line_table noise_lines = {noise_rows, NOISE_ROWS, &noise_pics};
static const src_line_table noise_lines_head = {noise_rows, NOISE_ROWS_BEFORE_SEQ, &noise_pics};
static const src_line_table noise_lines_tail = {noise_rows + NOISE_ROWS_BEFORE_SEQ,
                                                NOISE_ROWS - NOISE_ROWS_BEFORE_SEQ, &noise_pics};

static void reset()
{
    noise_state* st = &noise_block;
    memset(st, 0, sizeof *st);
    st->attr_add = frame_height - 10;
    st->attr_addw = frame_width;
    st->attr_hadd_freq = 1;
    st->attr_blur = 63;
    st->attr_solid = 1;
}

static void load_list()
{
    char path[600];
    if (confman_has("noise_list"))
        snprintf(path, sizeof path, "noise\\%s", confman_get("noise_list"));
    else
        snprintf(path, sizeof path, "noise\\list.txt");
    src_pics_load_list(&noise_pics, &noise_list_rules, path, noise_source);
}

// Cache pictures: 32-bit (the frame's test), at least the render width and
// 9 rows, so that the roll has a span.
static int accept(const picture* p)
{
    return p->width >= frame_width && p->height >= 9;
}

static void picture_added(const module_ctx* ctx)
{
    if (ctx->picture_item && accept(ctx->picture_item))
        src_pics_added(&noise_pics, ctx);
}

// A sum held to the 32-bit range (the keys never wrap a field around).
static int32_t add_held(int32_t v, int64_t d)
{
    return src_clamp32((int64_t)v + d);
}

static void choose_by_digit(noise_state* st, uint8_t key)
{
    int32_t n = key == '0' ? 9 : key - '1';
    if (n >= src_pics_count(&noise_pics))
        return;
    st->pic = n;
    st->seq[st->seq_rec % NOISE_SEQ_LEN] = n;
    st->seq_rec = (uint8_t)((st->seq_rec + 1) % NOISE_SEQ_LEN);
}

static void input(noise_state* st, const module_ctx* ctx)
{
    uint8_t key = src_key_down(ctx);
    if (key >= '0' && key <= '9') {
        choose_by_digit(st, key);
        return;
    }
    int32_t count = src_pics_count(&noise_pics);
    switch (key) {
    case 'A':
        st->attr_add = add_held(st->attr_add, 2);
        break;
    case 'S':
        if (st->attr_add > 2)
            st->attr_add -= 2;
        break;
    case 'D':
        st->attr_add = 2;
        break;
    case 'F':
        st->attr_add = frame_height > 0 ? crt_rand() % frame_height : 0;
        break;
    case 'B':
        st->attr_addw = add_held(st->attr_addw, -1);
        break;
    case 'N':
        st->attr_addw = add_held(st->attr_addw, 1);
        break;
    case 'M':
        st->attr_addw = frame_width;
        break;
    case 'Z':
        st->attr_hadd = add_held(st->attr_hadd, -1);
        break;
    case 'X':
        st->attr_hadd = add_held(st->attr_hadd, 1);
        break;
    case 'C':
        st->attr_hadd = 0;
        break;
    case 'V':
        st->attr_hadd_rand ^= 64;
        break;
    case 'H':
        st->attr_blur_rand ^= 64;
        break;
    case 'G':
        st->attr_blur_type = !st->attr_blur_type;
        break;
    case 'J':
        st->attr_blur = 63;
        break;
    case 'K':
        if (st->attr_blur > 0)
            st->attr_blur--;
        break;
    case 'L':
        if (st->attr_blur < 127)
            st->attr_blur++;
        break;
    case 'O':
        st->pic_seq = !st->pic_seq;
        break;
    case 'P':
        st->pic_rand = !st->pic_rand;
        break;
    // Q and W stay within the list: from a layer choice Q gives the last
    // entry and W counts up towards 0.
    case 'Q':
        if (count > 0)
            st->pic = st->pic - 1 < 0 ? count - 1 : st->pic - 1;
        break;
    case 'W':
        if (count > 0)
            st->pic = st->pic >= count - 1 ? 0 : st->pic + 1;
        break;
    default:
        break;
    }
}

static void save(const noise_state* st, line_writer writer)
{
    if (!writer)
        return;
    src_lines_save(&noise_lines_head, st, writer);
    for (int32_t i = 0; i < NOISE_SEQ_LEN; i++) {
        char text[48];
        snprintf(text, sizeof text, "seq,%d,%d", i, st->seq[i]);
        writer(text);
    }
    src_lines_save(&noise_lines_tail, st, writer);
}

// "seq,<position>,<choice>": the position held to 0 .. 7, the choice to the
// choice range -4 .. count - 1.
static void load_seq(noise_state* st, const char* line)
{
    char pos[64], value[64];
    parse_field1(line, pos, sizeof pos);
    parse_field2(line, value, sizeof value);
    int32_t i = parse_int_clamped(pos, 0, NOISE_SEQ_LEN - 1);
    st->seq[i] = parse_int_clamped(value, SRC_PICS_LAYER_LOWEST, src_pics_count(&noise_pics) - 1);
}

static void load_line(noise_state* st, const char* line)
{
    if (!line || src_lines_load(&noise_lines, st, line))
        return;
    char key[64];
    parse_field0(line, key, sizeof key);
    if (strcmp(key, "seq") == 0)
        load_seq(st, line);
}

void noise_tick(noise_state* st, int32_t elapsed)
{
    if (src_pics_count(&noise_pics) == 0)
        return;
    const picture* p = src_pics_entry(&noise_pics, st->pic);
    int64_t h = p ? p->height : frame_height;
    double span = (double)((h - 8) * frame_width);
    // The rate is the product wrapped to 32 bits.
    int32_t rate = (int32_t)(uint32_t)((int64_t)st->attr_add * st->attr_addw);
    double pos = st->attr_pos + elapsed * (rate / 19.0);
    if (!std::isfinite(pos) || span <= 0) {
        pos = 0;
    } else {
        pos = fmod(pos, span);
        if (pos < 0)
            pos += span;
        // A remainder rounded up to the span itself.
        if (pos >= span)
            pos = 0;
    }
    st->attr_pos = pos;
    if (st->pic_seq)
        st->seq_play = (uint8_t)((st->seq_play + 1) % NOISE_SEQ_LEN);
}

void src_noise_proc(uint8_t cmd, module_ctx* ctx)
{
    noise_state* st = src_instance<noise_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        load_list();
        break;
    case MOD_CMD_RESET:
        reset();
        break;
    case MOD_CMD_TICK:
        if (st)
            noise_tick(st, ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            noise_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        noise_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&noise_pics, noise_source, accept);
        break;
    case MOD_CMD_PICTURE_ADDED:
        picture_added(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, noise_block);
}
