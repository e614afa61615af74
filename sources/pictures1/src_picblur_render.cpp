// The picblur render: the entry's picture (a GIF frame placed on a cleared
// frame, a large picture zoomed down, a small one fitted to the frame width,
// or the picture as it is) cropped at the position, jitter, orbit and shift;
// then the slot's kept frame burnt upward, blended toward it, inverted, and
// cut in colour into the target frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/coltab.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "gfx/pix_kernels.h"
#include "gfx/pix_ops.h"
#include "gfx/scalers.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures1/picblur_finish.h"
#include "sources/pictures1/src_picblur.h"

int32_t picblur_scale_wid[PICBLUR_SLOTS];
int32_t picblur_scale_hei[PICBLUR_SLOTS];
picture picblur_preview[PICBLUR_SLOTS];

uint8_t picblur_zoom_direct = 1;

// What the slot's work picture holds: the size and kind of the last fill
// (its buffer keeps the covering size), whether it must be filled again
// whatever the instance says, and the part of a zoom's picture shrunk so far
// (columns x0 .. x1 - 1, rows y0 .. y1 - 1; the frame reads only its crop).
// alpha_clear: every fourth byte of the buffer `buffer` is 0 (a new buffer
// comes zero-filled; only some fills write those bytes).
struct work_fill {
    int32_t w, h;
    uint8_t kind;
    uint8_t stale;
    int32_t x0, y0, x1, y1;
    const void* buffer;
    uint8_t alpha_clear;
};
static work_fill work_fills[PICBLUR_SLOTS] = {{0, 0, 0, 1, 0, 0, 0, 0, nullptr, 0},
                                              {0, 0, 0, 1, 0, 0, 0, 0, nullptr, 0},
                                              {0, 0, 0, 1, 0, 0, 0, 0, nullptr, 0},
                                              {0, 0, 0, 1, 0, 0, 0, 0, nullptr, 0}};

// After picblur_work_ready: a buffer other than the last one seen is new,
// so all zero. (One made again at the same address keeps the flag: still
// true when it was, and only more cautious when it was not.)
static void note_buffer(int32_t slot)
{
    work_fill* wf = &work_fills[slot];
    if (picblur_work[slot].pixels != wf->buffer) {
        wf->buffer = picblur_work[slot].pixels;
        wf->alpha_clear = 1;
    }
}

// A fill of the work picture: its size and kind, every shrunk part
// forgotten, the flags kept.
static void set_fill(work_fill* wf, int64_t w, int64_t h, uint8_t kind, uint8_t stale)
{
    wf->w = (int32_t)w;
    wf->h = (int32_t)h;
    wf->kind = kind;
    wf->stale = stale;
    wf->x0 = wf->y0 = wf->x1 = wf->y1 = 0;
}

static const uint8_t cut_table[8] = {127, 63, 31, 15, 7, 3, 1, 0};

void picblur_work_stale(int32_t slot)
{
    if (slot >= 0 && slot < PICBLUR_SLOTS)
        work_fills[slot].stale = 1;
}

// The source of a frame: pixels of kind (32-bit or 8-bit), sw x sh of them
// (at least the frame), and the crop offset.
struct source_view {
    const void* px;
    int64_t sw, sh;
    uint8_t kind;
    int64_t ox, oy;
};

// Drawn while the shown entry's picture could not be loaded; the same lines
// at every render size.
static void fail_mark(uint32_t* t)
{
    static const uint8_t white[3] = {255, 255, 255};
    gfx_clear(t);
    gfx_line_aa(t, 0, 0, 639, 479, white, 128, 0);
    gfx_line_aa(t, 0, 479, 639, 0, white, 128, 0);
}

// The random jitter, then the orbit and the shift.
static void jitter_orbit(const picblur_state* st, int64_t* x, int64_t* y)
{
    const int64_t r = st->rand_size;
    if (r != 0) {
        const int64_t h = -(r / 2);
        *x += crt_rand() % r + h;
        *y += crt_rand() % r + h;
    }
    const double rp = st->rot_pos;
    *x = src_trunc64((double)*x + sin(rp) * st->rot_size) - st->shift_size;
    *y = src_trunc64((double)*y + cos(rp) * st->rot_size) - st->shift_size;
}

static int64_t clamp64(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The crop offset of a source larger than the frame.
static void crop(const picblur_state* st, source_view* v)
{
    const int64_t W = frame_width, H = frame_height;
    int64_t x = engine_trunc32((float)(v->sw - W) * st->pos_x);
    int64_t y = engine_trunc32((float)(v->sh - H) * st->pos_y);
    jitter_orbit(st, &x, &y);
    v->ox = clamp64(x, 0, v->sw - W);
    v->oy = clamp64(y, 0, v->sh - H);
}

// The GIF frame placed with its centre at the position on the cleared
// scratch frame.
static int gif_source(const picblur_state* st, const picblur_entry* e, int32_t slot, source_view* v)
{
    const int32_t n = picblur_frames_made(e);
    if (!e->frames || n < 1)
        return 0;
    const picture* f = e->frames[((st->gif_frame % n) + n) % n];
    uint32_t* g = *src_scratch_frame(slot);
    if (!f || !g)
        return 0;
    const int64_t W = frame_width, H = frame_height;
    int64_t x = engine_trunc32((float)(-(f->width >> 1)) + (float)W * st->pos_x);
    int64_t y = engine_trunc32((float)(-(f->height >> 1)) + (float)H * st->pos_y);
    jitter_orbit(st, &x, &y);
    memset(g, 0, engine_frame_pixels() * 4);
    gfx_blit(g, src_clamp32(x), src_clamp32(y), -1, -1, f, 0, 0);
    *v = {g, W, H, PIC_32BIT, 0, 0};
    return 1;
}

// The picture shrunk into the work picture at the zoom z: its size here,
// its pixels by zoom_fill once the crop is known. The work picture keeps
// them while the zoom, the entry and the slot stay and nothing marked it;
// *fresh tells that it does not.
static int zoom_source(picblur_state* st, const picture* p, int32_t slot, int32_t z, source_view* v, bool* fresh)
{
    work_fill* wf = &work_fills[slot];
    picture* wp = &picblur_work[slot];
    const bool keep = !st->dirty && !wf->stale && z == st->fit_scale && slot == st->fit_slot &&
                      st->entry == st->fit_entry && wp->pixels;
    *fresh = !keep;
    if (!keep) {
        const int64_t W = frame_width, H = frame_height, pw = p->width, ph = p->height;
        const int64_t fw = H * pw / ph, dx = pw - fw, dy = ph - H;
        int64_t ax = z * dx, ay = z * dy;
        int64_t nw = fw + (ax >> 8), nh = H + (ay >> 8);
        while (nw < W || nh < H) {
            ax += dx;
            ay += dy;
            nw = fw + (ax >> 8);
            nh = H + (ay >> 8);
        }
        // Never larger than the picture itself (the last step may pass it).
        nw = std::min(nw, pw);
        nh = std::min(nh, ph);
        if (!picblur_work_ready(slot) || nw * nh > (int64_t)wp->width * wp->height)
            return 0;
        note_buffer(slot);
        set_fill(wf, nw, nh, PIC_32BIT, 0);
        st->fit_slot = (uint8_t)slot;
        st->fit_scale = z;
    }
    st->fit_entry = st->entry;
    *v = {wp->pixels, wf->w, wf->h, wf->kind, 0, 0};
    return 1;
}

// Shrinks what the crop reads of the zoomed picture and the work picture does
// not hold yet; returns 0 when it leaves the crop to zoom_blend instead. The
// shrinks that keep the fourth byte fill only the crop; the one that writes
// it fills the whole picture, so the fourth bytes the work picture hands on
// to later fills stay those of a whole shrink. A zoom new in this frame,
// over fourth bytes all 0, goes straight into the blend (a zoom that
// changes every frame would be written and read once); a zoom that stays is
// filled in its second frame and then only read.
static int zoom_fill(const picture* p, int32_t slot, const source_view* v, bool fresh)
{
    work_fill* wf = &work_fills[slot];
    const int64_t W = frame_width, H = frame_height;
    if (v->ox >= wf->x0 && v->oy >= wf->y0 && v->ox + W <= wf->x1 && v->oy + H <= wf->y1)
        return 1;
    const bool rgba = p->kind != PIC_8BIT && (p->format & 2);
    if (fresh && picblur_zoom_direct && wf->alpha_clear && !rgba)
        return 0;
    uint32_t* dst = pic_px32(&picblur_work[slot]);
    const int nw = wf->w, nh = wf->h, pw = p->width, ph = p->height;
    const int x = (int)v->ox, y = (int)v->oy;
    if (p->kind == PIC_8BIT) {
        gfx_shrink8_grey_part(dst, nw, nh, pic_px8(p), pw, ph, x, y, (int)W, (int)H);
    } else if (p->format & 2) {
        img_shrink_rgba32(dst, nw, nh, p->pixels, pw, ph, 0);
        wf->alpha_clear = 0;
        wf->x0 = wf->y0 = 0, wf->x1 = nw, wf->y1 = nh;
        return 1;
    } else {
        gfx_shrink32_part(dst, nw, nh, pic_px32(p), pw, ph, x, y, (int)W, (int)H);
    }
    wf->x0 = x, wf->y0 = y, wf->x1 = x + (int32_t)W, wf->y1 = y + (int32_t)H;
    return 1;
}

// The cut level is drawn once a frame, where the whole-frame cut drew it.
static picblur_finish finish_of(const picblur_state* st)
{
    picblur_finish f{};
    f.fire = st->fire && frame_height > 3;
    f.flash = st->flash != 0;
    f.type = st->color_cut_type;
    const int32_t c = st->color_cut_rand ? crt_rand() % 4 : std::clamp(st->color_cut, 0, 7);
    const uint32_t v = cut_table[c];
    if (f.type == 0) {
        f.mask = 0xFF000000u | (st->red ? 0xFF0000u : 0) | (st->green ? 0xFF00u : 0) | (st->blue ? 0xFFu : 0);
        f.raise = v * 0x010101u;
    } else if (f.type == 1) {
        const uint32_t m = 255 - v;
        f.mask = (st->red ? m << 16 : 0) + (st->green ? m << 8 : 0) + (st->blue ? m : 0);
    } else if (f.type == 2) {
        f.limit = (uint32_t)c * 96 + 1;
    }
    return f;
}

// The crop of the zoom shrunk a piece of a row at a time and blended into
// the kept frame as blend() would from the filled work picture: the pieces'
// fourth bytes stay 0, as the work picture's are. Each row is finished
// (flash and cut) straight after its blend, while it is in the cache.
static void zoom_blend(const picblur_state* st, uint32_t* k, uint32_t* t, const picblur_finish& ff, const picture* p,
                       int32_t slot, const source_view* v)
{
    enum { PIECE = 1024 };
    const work_fill* wf = &work_fills[slot];
    const int W = frame_width, H = frame_height, pw = p->width, ph = p->height;
    const int f = 254 - 2 * std::clamp(st->blur, 0, 127);
    uint32_t piece[PIECE] = {};
    const pix_kernels* kern = pix_kernels_active();
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x += PIECE) {
            const int n = std::min(W - x, (int)PIECE);
            const int at_x = (int)v->ox + x, at_y = (int)v->oy + y;
            if (p->kind == PIC_8BIT)
                gfx_shrink8_grey_rect(piece, PIECE, wf->w, wf->h, pic_px8(p), pw, ph, at_x, at_y, n, 1);
            else
                gfx_shrink32_rect(piece, PIECE, wf->w, wf->h, pic_px32(p), pw, ph, at_x, at_y, n, 1);
            kern->blend((uint8_t*)(k + (size_t)y * W + x), (const uint8_t*)piece, f, (size_t)n * 4);
        }
        picblur_finish_rows(ff, k, t, y, y + 1);
    }
}

// The picture scaled to the frame width into the work picture, centred
// between black bands when it comes out lower than the frame; filled again
// only when the instance or the slot marked it.
static int fit_source(picblur_state* st, const picture* p, int32_t slot, source_view* v)
{
    work_fill* wf = &work_fills[slot];
    picture* wp = &picblur_work[slot];
    const int64_t W = frame_width, H = frame_height, pw = p->width, ph = p->height;
    const int64_t fh = ph * W / pw, sh = std::max(fh, H);
    if (!picblur_work_ready(slot) || W * sh > (int64_t)wp->width * wp->height)
        return 0;
    note_buffer(slot);
    if (st->dirty || wf->stale) {
        const int64_t b = fh < H ? (H - fh) / 2 : 0;
        const size_t unit = p->kind == PIC_8BIT ? 1 : 4;
        uint8_t* dst = (uint8_t*)wp->pixels;
        // The bands: above the picture, and everything below it (one row
        // more than above when the rows left over are odd).
        memset(dst, 0, (size_t)(b * W) * unit);
        if (b + fh < H)
            memset(dst + (size_t)((b + fh) * W) * unit, 0, (size_t)((H - b - fh) * W) * unit);
        uint8_t* at = dst + (size_t)(b * W) * unit;
        if (p->kind == PIC_8BIT)
            gfx_scale_bilinear8(at, (int)W, (int)fh, pic_px8(p), (int)pw, (int)ph, (int)pw, (int)W);
        else if (p->format & 2)
            gfx_scale_bilinear_rgba32((uint32_t*)at, (int)W, (int)fh, pic_px32(p), (int)pw, (int)ph, (int)pw, (int)W);
        else
            gfx_scale_bilinear32((uint32_t*)at, (int)W, (int)fh, pic_px32(p), (int)pw, (int)ph, (int)pw, (int)W);
        // Only the 32-bit scale that keeps the fourth byte leaves it 0.
        if (p->kind == PIC_8BIT || (p->format & 2))
            wf->alpha_clear = 0;
        wf->stale = 0;
    }
    set_fill(wf, W, sh, p->kind, wf->stale);
    *v = {wp->pixels, W, sh, p->kind, 0, 0};
    return 1;
}

// The source mixed into the kept frame: 32-bit through the padded blend,
// 8-bit through the colour table (its value becomes the alpha).
static void blend(const picblur_state* st, uint32_t* k, const source_view* v)
{
    const int64_t W = frame_width, H = frame_height;
    const int32_t b = std::clamp(st->blur, 0, 127);
    if (v->kind != PIC_8BIT) {
        const uint32_t* src = (const uint32_t*)v->px + v->oy * v->sw + v->ox;
        pix_blend_padded(k, src, 254 - 2 * b, (int)((v->sw - W) * 4));
        return;
    }
    if (!coltab)
        return;
    const uint8_t* old_row = coltab + (size_t)b * 256;
    const uint8_t* new_row = coltab + (size_t)(127 - b + (st->blur_flash ? 1 : 0)) * 256;
    for (int64_t y = 0; y < H; y++) {
        const uint8_t* s = (const uint8_t*)v->px + (v->oy + y) * v->sw + v->ox;
        uint32_t* d = k + y * W;
        for (int64_t x = 0; x < W; x++) {
            const uint32_t p = d[x], n = new_row[s[x]];
            const uint32_t bl = (uint8_t)(old_row[p & 0xFF] + n);
            const uint32_t g = (uint8_t)(old_row[(p >> 8) & 0xFF] + n);
            const uint32_t r = (uint8_t)(old_row[(p >> 16) & 0xFF] + n);
            d[x] = (uint32_t)s[x] << 24 | r << 16 | g << 8 | bl;
        }
    }
}

static void render_frame(picblur_state* st, int32_t slot, uint32_t* t)
{
    const picblur_entry* e = picblur_entry_at(st->entry);
    uint32_t* k = *src_keep_frame(slot);
    if (!e || !k) {
        gfx_clear(t);
        return;
    }
    if (!picblur_take(st)) {
        fail_mark(t);
        return;
    }
    const int32_t z = std::clamp(st->scale_anim ? st->anim_scale : st->scale, 0, 255);
    const int64_t W = frame_width, H = frame_height;
    source_view v{};
    int ok;
    bool fresh = false;
    const picture* direct = nullptr;   // the zoom blended straight from this picture
    if (e->gif) {
        ok = gif_source(st, e, slot, &v);
    } else {
        const picture* p = &e->image;
        const int64_t pw = p->width, ph = p->height;
        const bool usable = p->pixels && pw >= 1 && ph >= 1;
        const bool zoom = usable && z != 255 && pw > W && ph > H;
        if (!usable)
            ok = 0;
        else if (pw < W || ph < H)
            ok = fit_source(st, p, slot, &v);
        else if (zoom)
            ok = zoom_source(st, p, slot, z, &v, &fresh);
        else
            ok = (v = {p->pixels, pw, ph, p->kind, 0, 0}, 1);
        if (ok)
            crop(st, &v);
        if (ok && zoom && !zoom_fill(p, slot, &v, fresh))
            direct = p;
    }
    if (!ok) {
        gfx_clear(t);
        return;
    }
    picblur_scale_wid[slot] = (int32_t)v.sw;
    picblur_scale_hei[slot] = (int32_t)v.sh;
    const picblur_finish ff = finish_of(st);
    if (ff.fire)
        picblur_fire(k);
    if (direct) {
        zoom_blend(st, k, t, ff, direct, slot, &v);
    } else {
        blend(st, k, &v);
        picblur_finish_rows(ff, k, t, 0, frame_height);
    }
    st->dirty = 0;
}

void src_picblur_render(picblur_state* st, int32_t slot, uint32_t** target)
{
    if (!target || !*target || slot < 0 || slot >= PICBLUR_SLOTS)
        return;
    render_frame(st, slot, *target);
    if (gui_shown && picblur_preview[slot].pixels)
        gfx_thumb80x60(pic_px32(&picblur_preview[slot]), *target);
}
