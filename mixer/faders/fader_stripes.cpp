// The stripe and cut fader types: whole regions of input B are copied over
// input A instead of mixing bytes. "stripe" and "fatstripe" take random
// horizontal bands, "1hstripe" and "1vstripe" one band whose size follows the
// position, "hstripes" and "vstripes" random bands whose total size follows
// it, "strobo" shows input B in random frames and "flash" alternates the
// inputs every blend. Random numbers come from the engine thread's generator
// at every blend, so the pattern changes every frame. The band types mark
// their bands with lines when the served fader's outline is on.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/gfx_line.h"
#include "mixer/faders/fader_blend.h"
#include "platform/plat_rand.h"

int32_t flash_toggle[FADER_BLEND_SLOTS];

// A fresh random number modulo n (n > 0).
static int32_t draw(int32_t n)
{
    return crt_rand() % n;
}

static bool outline_on()
{
    return mixer_state.fader.outline != 0;
}

// Lines in the outline colour over the full width at row y, or over the full
// height at column x; off the frame they draw nothing.
static void row_line(uint32_t* a, int32_t y)
{
    gfx_line(a, 0, y, frame_width - 1, y, fader_outline_rgb());
}

static void column_line(uint32_t* a, int32_t x)
{
    gfx_line(a, x, 0, x, frame_height - 1, fader_outline_rgb());
}

// Rows y .. y + n - 1 of b into a, as far as the frame goes.
static void rows_copy(uint32_t* a, const uint32_t* b, int32_t y, int32_t n)
{
    n = std::min(n, frame_height - y);
    if (n > 0)
        memcpy(a + (size_t)y * frame_width, b + (size_t)y * frame_width, (size_t)n * frame_width * 4);
}

// Columns x .. x + n - 1 of b into a, row by row.
static void columns_copy(uint32_t* a, const uint32_t* b, int32_t x, int32_t n)
{
    n = std::min(n, frame_width - x);
    if (n <= 0)
        return;
    for (size_t o = (size_t)x; o < engine_frame_pixels(); o += (size_t)frame_width)
        memcpy(a + o, b + o, (size_t)n * 4);
}

// The stripe height of a parameter text: its decimal value within 1 .. h
// (empty, not a number, 0 or less give 1; more than the frame, the frame).
static int32_t stripe_height(const char* param)
{
    const long long v = strtoll(param, nullptr, 10);
    return (int32_t)std::clamp<long long>(v, 1, std::max(frame_height, 1));
}

// Bands of the stripe height, each taken from B with chance (p + 1) / 256;
// the outline frames each run of taken bands with a line above and below.
static void stripe(const fader_ctx* ctx)
{
    uint32_t *a, *b;
    if (!fader_inputs(ctx, &a, &b))
        return;
    const int32_t p = fader_position(ctx);
    const int32_t n = stripe_height(ctx->param);
    const bool lines = outline_on() && n > 1;
    bool before = false;   // the band above was taken
    for (int32_t y = 0; y < frame_height; y += n) {
        const bool take = draw(256) <= p;
        if (take) {
            rows_copy(a, b, y, n);
            if (lines) {
                if (!before)
                    row_line(a, y - 1);
                row_line(a, y + n);
            }
        }
        before = take;
    }
}

void fader_stripe_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (fader_no_param(cmd, ctx))
        stripe(ctx);
    else if (cmd == FADER_CMD_INPUT && ctx->input && ctx->input->kind == MOD_EVENT_KEY_DOWN &&
             ctx->input->ctrl_left) {
        static const char keys[] = "ZXCVBNM";
        static const char* const heights[] = {"1", "2", "4", "8", "16", "32", "48"};
        const uint8_t key = ctx->input->key;
        const char* k = key ? strchr(keys, key) : nullptr;
        if (k) {
            snprintf(ctx->param, sizeof ctx->param, "%s", heights[k - keys]);
        } else if (key == 'L') {
            const long long v = std::clamp<long long>(strtoll(ctx->param, nullptr, 10), 0, frame_height);
            snprintf(ctx->param, sizeof ctx->param, "%lld", std::min<long long>(v + 1, frame_height - 1));
        }
    }
}

// Bands of 8 rows, each taken with chance (p + 1) / 256; the rows below the
// last whole band stay A.
void fader_fatstripe_proc(uint8_t cmd, fader_ctx* ctx)
{
    uint32_t *a, *b;
    if (!fader_no_param(cmd, ctx) || !fader_inputs(ctx, &a, &b))
        return;
    const int32_t p = fader_position(ctx);
    for (int32_t k = 0; k < frame_height / 8; k++)
        if (draw(256) <= p)
            rows_copy(a, b, 8 * k, 8);
}

// One band across (rows) or down (columns) the frame at a random place, s
// rows or columns wide, with a line on each side; the band ends two rows or
// columns before the frame's end at the latest.
static void one_band(uint32_t* a, const uint32_t* b, int32_t s, bool rows)
{
    const int32_t size = rows ? frame_height : frame_width;
    const int32_t at = draw(std::max(size - s - 1, 1));
    if (rows)
        rows_copy(a, b, at, s);
    else
        columns_copy(a, b, at, s);
    if (outline_on()) {
        for (int32_t line : {at - 1, at + s}) {
            if (rows)
                row_line(a, line);
            else
                column_line(a, line);
        }
    }
}

// One band of size floor((size - 1) x p / 255).
static void single(uint8_t cmd, fader_ctx* ctx, bool rows)
{
    uint32_t *a, *b;
    if (!fader_no_param(cmd, ctx) || !fader_inputs(ctx, &a, &b))
        return;
    const int32_t size = rows ? frame_height : frame_width;
    one_band(a, b, (size - 1) * fader_position(ctx) / 255, rows);
}

// Random bands until their sizes add up to floor((size - 1) x p / 255).
static void several(uint8_t cmd, fader_ctx* ctx, bool rows)
{
    uint32_t *a, *b;
    if (!fader_no_param(cmd, ctx) || !fader_inputs(ctx, &a, &b))
        return;
    const int32_t size = rows ? frame_height : frame_width;
    for (int32_t t = (size - 1) * fader_position(ctx) / 255; t > 0;) {
        const int32_t s = draw(t) + 1;
        t -= s;
        one_band(a, b, s, rows);
    }
}

void fader_1hstripe_proc(uint8_t cmd, fader_ctx* ctx)
{
    single(cmd, ctx, true);
}

void fader_1vstripe_proc(uint8_t cmd, fader_ctx* ctx)
{
    single(cmd, ctx, false);
}

void fader_hstripes_proc(uint8_t cmd, fader_ctx* ctx)
{
    several(cmd, ctx, true);
}

void fader_vstripes_proc(uint8_t cmd, fader_ctx* ctx)
{
    several(cmd, ctx, false);
}

// Shows input B whole in the frame input A names (asked for first, since only
// its operation names the result frame).
static void whole_b()
{
    uint32_t *a, *b;
    if (fader_inputs_both(&a, &b) && a != b)
        memcpy(a, b, 4 * engine_frame_pixels());
}

void fader_strobo_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (!fader_no_param(cmd, ctx))
        return;
    const int32_t p = fader_position(ctx);
    if (p == 0 || p == 255) {
        uint32_t *a, *b;
        fader_inputs(ctx, &a, &b);
    } else if (p < draw(256)) {
        fader_input_a();
    } else {
        whole_b();
    }
}

void fader_flash_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (!fader_no_param(cmd, ctx))
        return;
    const int32_t p = fader_position(ctx);
    int32_t& t = flash_toggle[fader_blend_slot(ctx)];
    if (p == 255) {
        fader_input_b();
        t = 1;
    } else if (p == 0) {
        fader_input_a();
        t = 0;
    } else {
        if (t)
            whole_b();
        else
            fader_input_a();
        t = !t;
    }
}
