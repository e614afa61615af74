// The about screen's frame. F is the frame the target points at, K1 and K2
// the slot's two scratch frames; results change places by exchanging the
// three pointers, so no pixels move but the trail's.
#include <cmath>
#include <cstring>
#include <vector>

#include "app/engine_split.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_line.h"
#include "gfx/gfx_ramp.h"
#include "gfx/gfx_text_strip.h"
#include "gfx/pix_ops.h"
#include "gfx/scalers.h"
#include "mixer/fader_luma.h"
#include "platform/plat_rand.h"
#include "posteffects/kernels/pfx_k_luma.h"
#include "posteffects/kernels/pfx_k_row.h"
#include "r3d/r3d_tri_textured.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "r3d/scene/r3d_transform.h"
#include "sources/frame/src_frame.h"
#include "sources/generative/src_korvalt.h"

#define KORVALT_NEAR 100
#define KORVALT_FAR 1000
#define KORVALT_PROBE_X 320          // the wobble reads this column
#define KORVALT_ZOOM_X 320           // the dotted outlines zoom about this point
#define KORVALT_ZOOM_Y 240

// The state the face callbacks read while a frame is drawn (engine thread
// only).
static const korvalt_state* drawing;

static int32_t korvalt_face_textured(uint32_t* frame, int32_t channel, model3d_face* face)
{
    face->texture = &korvalt_texture;
    korvalt_texture.pixels = korvalt_texture_base + (size_t)drawing->tex_row * KORVALT_TEX_W;
    r3d_tri_textured(frame, channel, face, 0);
    return 0;
}

static int32_t korvalt_face_outline(uint32_t* frame, int32_t, model3d_face* face)
{
    static const uint8_t red[3] = {200, 0, 0};
    const float k = (float)(0.5 + 0.5 * sin(drawing->pulse));
    gfx_face_outline_aa(frame, r3d_face_shrink(face, k), red);
    return 0;
}

int32_t korvalt_dot_step(uint8_t beat)
{
    return beat < 16 ? beat + 2 : 31 - beat + 2;
}

// A corner coordinate moved away from the zoom centre, held to 32 bits.
static int32_t zoomed(int32_t s, int32_t centre, float z)
{
    return src_clamp32(src_trunc64((float)(s - centre) * z + (float)centre));
}

static int32_t korvalt_face_dotted(uint32_t* frame, int32_t, model3d_face* face)
{
    uint8_t colour[3];
    colour[0] = (uint8_t)(crt_rand() % 32);
    colour[1] = (uint8_t)(crt_rand() % 128);
    colour[2] = (uint8_t)(crt_rand() % 192);
    const float z = (float)(sin(drawing->pulse) / 6 + 1.2);
    for (model3d_vertex* v : face->v) {
        v->sx = zoomed(v->sx, KORVALT_ZOOM_X, z);
        v->sy = zoomed(v->sy, KORVALT_ZOOM_Y, z);
    }
    const int32_t step = korvalt_dot_step(drawing->beat);
    const model3d_vertex *a = face->v[0], *b = face->v[1], *c = face->v[2];
    gfx_line_dotted(frame, a->sx, a->sy, b->sx, b->sy, step, colour);
    gfx_line_dotted(frame, a->sx, a->sy, c->sx, c->sy, step, colour);
    gfx_line_dotted(frame, c->sx, c->sy, b->sx, b->sy, step, colour);
    return 0;
}

// Output row y - 1 of the rising blur from rows y and y + 1 of t, columns 1
// to w - 2, for y in [first, end): each byte from the same byte of its
// neighbours (sums up to 8 x 255 stay in 16 bits), a loop the compiler
// turns into vector code.
static void fire_rows(uint32_t* out, const uint32_t* t, int32_t w, size_t first, size_t end)
{
    const size_t n = (size_t)(w - 2) * 4, stride = (size_t)w;
    for (size_t y = first; y < end; y++) {
        uint8_t* __restrict up = (uint8_t*)(out + (y - 1) * stride + 1);
        const uint8_t* __restrict left = (const uint8_t*)(t + y * stride);
        const uint8_t* __restrict right = left + 8;
        const uint8_t* __restrict below = (const uint8_t*)(t + (y + 1) * stride);
        for (size_t i = 0; i < n; i++) {
            const uint32_t sum = (uint32_t)left[i] + right[i] + 2u * ((uint32_t)below[i] + below[i + 4] + below[i + 8]);
            up[i] = (uint8_t)(sum >> 3);
        }
    }
}

// The zero border: row 0, the last row and the first and last pixel of
// every row.
static void fire_border(uint32_t* t, int32_t w, int32_t h)
{
    memset(t, 0, (size_t)w * 4);
    memset(t + (size_t)(h - 1) * w, 0, (size_t)w * 4);
    for (int32_t y = 0; y < h; y++)
        t[(size_t)y * w] = t[(size_t)y * w + w - 1] = 0;
}

void korvalt_fire()
{
    uint32_t* t = korvalt_trail;
    const int32_t w = frame_width, h = frame_height;
    if (!t || w < 3 || h < 3)
        return;
    // Row y - 1 takes the blur of rows y and y + 1: written once they are
    // read, so the pass works in place from the top.
    fire_rows(t, t, w, 1, (size_t)h - 1);
    fire_border(t, w, h);
}

// Row r of the risen trail, finished in out, back into the trail; then out's
// row = saturate(s + out x 127 / 128) twice.
static void trail_row_back_mixed(uint32_t* out, const uint32_t* s, int32_t w, size_t r)
{
    uint32_t* row = out + r * w;
    memcpy(korvalt_trail + r * w, row, (size_t)w * 4);
    pix_add_mix(row, s + r * w, 128, w);
    pix_add_mix(row, s + r * w, 128, w);
}

// The same pass from the trail into out (a render-size frame), which ends as
// korvalt_fire leaves the trail and goes back into it; then out takes s over
// it twice (saturate(s + out x 127 / 128)). In parts of rows on the idle
// render workers, each row finished while it is in the cache; but a part's
// first two rows are still read by the part before it from the trail, so
// they go back after the parts (with the last two rows, which no row of the
// pass writes: row h - 2 comes over as it was, row h - 1 is cleared).
static void fire_mixed(uint32_t* out, const uint32_t* s)
{
    uint32_t* t = korvalt_trail;
    const int32_t w = frame_width, h = frame_height;
    if (!t || w < 3 || h < 3)
        return;
    static std::vector<uint8_t> back;   // rows gone back in their part
    back.assign((size_t)h, 0);
    engine_split_each((size_t)h - 2, 1, [&](size_t b, size_t e) {
        fire_rows(out, t, w, b + 1, e + 1);   // out rows b .. e - 1
        for (size_t r = b; r < e; r++) {
            uint32_t* row = out + r * w;
            if (r == 0)
                memset(row, 0, (size_t)w * 4);
            row[0] = row[w - 1] = 0;
            if (r >= b + 2) {
                trail_row_back_mixed(out, s, w, r);
                back[r] = 1;
            }
        }
    });
    const size_t last = (size_t)h - 1;
    uint32_t* below = out + (last - 1) * w;
    memcpy(below, t + (last - 1) * w, (size_t)w * 4);
    below[0] = below[w - 1] = 0;
    memset(out + last * w, 0, (size_t)w * 4);
    for (size_t r = 0; r <= last; r++)
        if (!back[r])
            trail_row_back_mixed(out, s, w, r);
}

// trail = saturate(f + trail x 125 / 128); with it the first row of l with
// any colour and the row after the last (both 0 when none has).
static void trail_mixed_lit_rows(const uint32_t* f, const uint32_t* l, int32_t* first, int32_t* end)
{
    const int32_t w = frame_width, h = frame_height;
    uint32_t* t = korvalt_trail;
    static std::vector<uint8_t> lit;
    lit.assign((size_t)h, 0);
    engine_split_each((size_t)h, 1, [&](size_t b, size_t e) {
        pix_add_mix(t + b * w, f + b * w, 130, (int)((e - b) * w));
        for (size_t y = b; y < e; y++) {
            const uint32_t* row = l + y * w;
            uint32_t any = 0;
            for (int32_t x = 0; x < w; x++)
                any |= row[x];
            lit[y] = (any & 0x00FFFFFFu) != 0;
        }
    });
    int32_t a = 0, b = h;
    while (a < h && !lit[(size_t)a])
        a++;
    while (b > a && !lit[(size_t)b - 1])
        b--;
    *first = a < b ? a : 0;
    *end = a < b ? b : 0;
}

void korvalt_draw_credits(uint32_t* frame, const char* const* credits)
{
    static const uint8_t white[3] = {255, 255, 255}, amber[3] = {255, 192, 0}, grey[3] = {128, 128, 128},
                         sand[3] = {192, 180, 128};
    for (int32_t i = 0; credits[i]; i++) {
        const uint8_t* colour = nullptr;
        switch (credits[i][0]) {
        case '_': colour = white; break;
        case '!': colour = amber; break;
        case '-': colour = grey; break;
        case '=': colour = sand; break;
        default: break;
        }
        if (colour)
            gfx_text_strip(frame, &korvalt_font, 10, 10 + 15 * i, credits[i] + 1, colour);
    }
}

// The logo turned and drawn into F twice (textured, then the pulsing
// outlines): the image L.
static void draw_logo(const korvalt_state* st, uint32_t* f, int32_t c, model3d_object* obj)
{
    r3d_mat_identity(&obj->matrix);
    r3d_mat_rotate_z(&obj->matrix, st->spin);
    r3d_mat_scale_w(&obj->matrix, 0.1f);
    r3d_mat_translate(&obj->matrix, 0, 0, 100);
    r3d_mat_rotate_x(&obj->matrix, st->tilt);
    r3d_set_near_clip(c, KORVALT_NEAR);
    r3d_set_far_clip(c, KORVALT_FAR);
    r3d_cull_build_lists(c, obj, &st->view_matrix);
    r3d_transform_listed(obj, &st->view_matrix);
    r3d_project_listed(obj);
    if (korvalt_texture_ok) {
        r3d_set_face_callback(c, korvalt_face_textured);
        r3d_draw_faces_clipped(f, c, obj, R3D_DRAW_ALL, 0);
    }
    r3d_set_face_callback(c, korvalt_face_outline);
    r3d_draw_faces_clipped(f, c, obj, R3D_DRAW_ALL, 0);
}

// W (F) = saturate(B + W x 127 / 128), then saturate(L + W x 127 / 128),
// and each row of L (K1) into K2 (B's buffer) shifted sideways by an amount
// that follows the brightness down column 320 of the mixed W, in blue, green
// and red. The amounts first, one after the other, from the mixed pixels of
// that column; then the rows in parts on the idle render workers, each row
// mixed before its B is shifted over, while its rows are in the cache.
static void mix_and_wobble(const korvalt_state* st, uint32_t* f, const uint32_t* k1, uint32_t* k2)
{
    const int32_t w = frame_width, h = frame_height;
    const int32_t a = 256 - std::abs((int32_t)(sin(st->phase) * 256));
    static std::vector<int32_t> shifts;
    shifts.resize((size_t)h);
    int32_t acc = 0;
    for (int32_t y = 0; y < h; y++) {
        const size_t i = (size_t)y * w + KORVALT_PROBE_X;
        uint32_t p = f[i];
        pix_add_mix(&p, k2 + i, 128, 1);
        pix_add_mix(&p, k1 + i, 128, 1);
        const int32_t v = (int32_t)((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF)) >> 4;
        acc = (acc - v + 24) / 2;
        shifts[(size_t)y] = (a * acc) >> 10;
    }
    engine_split_each((size_t)h, 1, [&](size_t b, size_t e) {
        for (size_t y = b; y < e; y++) {
            uint32_t* row = f + y * w;
            pix_add_mix(row, k2 + y * w, 128, w);
            pix_add_mix(row, k1 + y * w, 128, w);
            img_row_shift_rgb(k1 + y * w, k2 + y * w, shifts[y]);
        }
    });
}

void korvalt_render(korvalt_state* st, uint32_t** frame, int32_t c)
{
    uint32_t*& F = *frame;
    uint32_t** k1 = src_scratch_frame(c);
    uint32_t** k2 = src_scratch2_frame(c);
    // gfx_clear in parts on the idle render workers.
    engine_split_each(engine_frame_pixels(), 16, [F](size_t b, size_t e) { memset(F + b, 0, (e - b) * 4); });
    const int32_t w = frame_width, h = frame_height;
    // The page needs 640 x 360 pixels, the screen the model.
    if (w < KORVALT_PAGE_W || h < KORVALT_PAGE_H || !korvalt_model_ok || !korvalt_trail || !k1 || !*k1 || !k2 ||
        !*k2 || c >= R3D_CALLBACK_CHANNELS)
        return;
    uint32_t*& K1 = *k1;
    uint32_t*& K2 = *k2;
    model3d_object* obj = &korvalt_model.objects[0];
    const r3d_face_callback saved_cb = r3d_face_cb[c];
    const int32_t saved_near = r3d_near_dist[c], saved_far = r3d_far_dist[c];
    drawing = st;

    draw_logo(st, F, c, obj);
    // Streaks from L's middle row: rising from black, then falling.
    const int32_t m = h / 2;
    const uint32_t* middle = F + (size_t)(m - 1) * w;
    // In the same parts, K2 (W after the exchanges below) cleared for the
    // dotted outlines.
    engine_split_each((size_t)h, 1, [&](size_t b, size_t e) {
        gfx_rows_ramp_part(K1, middle, m, GFX_RAMP_UP, (int)b, (int)e);
        gfx_rows_ramp_part(K1 + (size_t)m * w, middle, m, GFX_RAMP_DOWN, (int)b - m, (int)e - m);
        memset(K2 + b * w, 0, (e - b) * w * 4);
    });
    mem_swap_ptr(&F, &K1);
    mem_swap_ptr(&F, &K2);   // F: W, K1: L, K2: streaks S
    // Dotted outlines into the trail, which rises; then S over it twice.
    r3d_set_face_callback(c, korvalt_face_dotted);
    r3d_draw_faces_clipped(F, c, obj, R3D_DRAW_ALL, 0);
    // The lit rows of L (for its blur below) in the same parts.
    int32_t lit_first, lit_end;
    trail_mixed_lit_rows(F, K1, &lit_first, &lit_end);
    fire_mixed(F, K2);
    mem_swap_ptr(&F, &K2);
    mem_swap_ptr(&K1, &F);   // F: L, K1: S, K2: W
    // The logo blurred by its darkness: F: B, K1: L. Only the rows near the
    // logo's have anything to blur.
    const uint8_t level = (uint8_t)((int32_t)((0.5 + 0.5 * sin(st->phase)) * 64 + 32) & 255);
    pfx_k_luma_blur_luma_lit(&F, c, 0, level, lit_first, lit_end);
    mem_swap_ptr(&F, &K2);   // F: W, K2: B
    mix_and_wobble(st, F, K1, K2);   // W mixed, K2: V
    mem_swap_ptr(&F, &K2);   // F: V, K2: W
    if (korvalt_font_ok)
        korvalt_draw_credits(F, korvalt_credits);
    if (korvalt_logo_ok)
        gfx_blit_add(F, 58, 7, -1, -1, &korvalt_logo, 0, 0);
    mem_swap_ptr(&F, &K2);   // F: W, K2: the page P
    gfx_scale_bilinear32(K1, w, h, K2, KORVALT_PAGE_W, KORVALT_PAGE_H, w, w);
    fader_luma_outline_cut(F, K1, 250, 0);

    korvalt_texture.pixels = korvalt_texture_base;
    r3d_face_cb[c] = saved_cb;
    r3d_near_dist[c] = saved_near;
    r3d_far_dist[c] = saved_far;
}
