// The arithmetic fader types: "cross", "add", "addsatur", "dif", "colorize",
// "alfa" and "offset" mix every byte of both inputs by the position. None
// keeps state or takes a parameter.
#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "gfx/pix_ops.h"
#include "mixer/faders/fader_blend.h"

typedef void (*arith_blend)(uint32_t* a, const uint32_t* b, int32_t p);

// The frame of every type but "alfa": an empty parameter on selection, the
// two ends, the blend in between.
static void arith(uint8_t cmd, fader_ctx* ctx, arith_blend blend)
{
    if (!fader_no_param(cmd, ctx))
        return;
    uint32_t *a, *b;
    if (fader_inputs(ctx, &a, &b))
        blend(a, b, fader_position(ctx));
}

static void cross(uint32_t* a, const uint32_t* b, int32_t p)
{
    pix_blend(a, b, p, -1);
}

static void add(uint32_t* a, const uint32_t* b, int32_t p)
{
    pix_add_fold_mix(a, b, p, -1);
}

static void addsatur(uint32_t* a, const uint32_t* b, int32_t p)
{
    pix_add_mix(a, b, p, -1);
}

static void dif(uint32_t* a, const uint32_t* b, int32_t p)
{
    pix_sub_fold_mix(a, b, p);
}

static void colorize(uint32_t* a, const uint32_t* b, int32_t p)
{
    pix_mul_mix(a, b, p);
}

// Input B displaces input A, the displacement growing up to 127 and
// shrinking again while B is added in from 128 on.
static void offset(uint32_t* a, const uint32_t* b, int32_t p)
{
    uint32_t* s = fx_frames[0];
    if (!s || s == a || s == b)
        return;
    if (p < 128) {
        pix_displace(s, a, b, p);
    } else {
        pix_displace(s, a, b, 255 - p);
        pix_add_mix(s, b, 2 * p - 256, -1);
    }
    fader_hand_over(a);
}

void fader_cross_proc(uint8_t cmd, fader_ctx* ctx)
{
    arith(cmd, ctx, cross);
}

void fader_add_proc(uint8_t cmd, fader_ctx* ctx)
{
    arith(cmd, ctx, add);
}

void fader_addsatur_proc(uint8_t cmd, fader_ctx* ctx)
{
    arith(cmd, ctx, addsatur);
}

void fader_dif_proc(uint8_t cmd, fader_ctx* ctx)
{
    arith(cmd, ctx, dif);
}

void fader_colorize_proc(uint8_t cmd, fader_ctx* ctx)
{
    arith(cmd, ctx, colorize);
}

void fader_offset_proc(uint8_t cmd, fader_ctx* ctx)
{
    arith(cmd, ctx, offset);
}

// Input B weighted by its own alpha byte; at 255 too, so that transparent
// pixels of B keep showing A. A's alpha stays.
void fader_alfa_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (!fader_no_param(cmd, ctx))
        return;
    const int32_t p = fader_position(ctx);
    if (p == 0) {
        fader_input_a();
        return;
    }
    uint32_t *a, *b;
    if (!fader_inputs_both(&a, &b) || !coltab)
        return;
    const size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++) {
        const uint32_t x = a[i], y = b[i];
        const coltab_rows rows = coltab_mix_rows(coltab, (int32_t)((y >> 24) * (uint32_t)p >> 9));
        uint32_t out = x & 0xFF000000u;
        for (int c = 0; c < 24; c += 8)
            out |= (uint32_t)(uint8_t)(rows.keep[(x >> c) & 0xFF] + rows.put[(y >> c) & 0xFF]) << c;
        a[i] = out;
    }
}
