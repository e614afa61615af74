#include "sources/client_logo/particles_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_ramp.h"
#include "gfx/sprite.h"
#include "r3d/r3d_depth_order.h"
#include "sources/client_logo/particles_data.h"
#include "sources/client_logo/particles_dissolve.h"
#include "sources/client_logo/particles_drawlist.h"
#include "sources/client_logo/particles_shapes.h"
#include "sources/frame/src_frame.h"

picture particles_pic_palette;
picture particles_pic_reveal;
picture particles_pic_mask;
picture particles_pic_intro;
uint32_t* particles_work_frame;
int32_t particles_work_width, particles_work_height;
plat_mutex particles_lock;

namespace {

const uint8_t white[3] = {255, 255, 255};

const int32_t kBandRows = PARTICLES_BAND_ROWS;

// The two passes' polygons, under and over the revealed logo (under the
// lock; their storage is kept from frame to frame).
particles_drawlist under_logo, over_logo;

// The draw order and the depths it is sorted by, rebuilt every frame (under
// the lock); the depths sit side by side so that the sort reads no records.
int32_t order[PARTICLES_COUNT];
float depth[PARTICLES_COUNT];

// Depth for the sort: a NaN lies below every number, so that the order is
// strict and the sort stays within the array.
float depth_key(int32_t i)
{
    const float z = particles_flock[i].pos.z;
    return std::isnan(z) ? -INFINITY : z;
}

// Particle index's colour: its palette entry at 220/255 of its strength,
// black without a usable palette.
void colour_of(int32_t index, uint8_t rgb[3])
{
    const picture* p = &particles_pic_palette;
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (p->kind != PIC_32BIT || !p->pixels || p->width <= 0 || p->height <= 0)
        return;
    const uint32_t v = pic_px32(p)[index % p->width];
    rgb[0] = (uint8_t)(((v >> 16) & 255) * 220 / 255);
    rgb[1] = (uint8_t)(((v >> 8) & 255) * 220 / 255);
    rgb[2] = (uint8_t)((v & 255) * 220 / 255);
}

// A drawn tile whose logo test is still to come, its map pixels asked for.
struct tile_test {
    int32_t index;
    float size;
    vec2 corner[4];
};

// The tests of a pass, taken this many tiles after their draws, in draw
// order: by then the map pixels they read have come into the cache.
const int32_t kTestsAhead = 16;

struct pass_tests {
    tile_test wait[kTestsAhead];
    int32_t first = 0, count = 0;
};

// The logo test of the oldest waiting tile, then the stick rule.
void settle_oldest(const particles_frame& f, pass_tests& q, int64_t t)
{
    const tile_test& w = q.wait[q.first];
    q.first = (q.first + 1) % kTestsAhead;
    q.count--;
    particle& p = particles_flock[w.index];
    const int32_t hit = particles_tile_logo_test(f, w.size, w.corner, p.logo_rgb);
    if (t > 4000 && !p.stuck && hit) {
        if (p.countdown > 0)
            p.countdown--;
        if (p.countdown == 0) {
            p.stuck = 1;
            p.stick_ms = engine_time_ms;
        }
    }
}

void settle_all(const particles_frame& f, pass_tests& q, int64_t t)
{
    while (q.count > 0)
        settle_oldest(f, q, t);
}

// Draws flock particle index at the level; a tile's logo test and the stick
// rule follow through q (a coil counts as no hit). A particle's fill reads
// only its own record and the tests write only their own, so each
// particle's test still follows its fill, and the stick rules come in draw
// order.
void draw_particle(const particles_frame& f, int32_t index, float s, int32_t level, int64_t t, pass_tests& q)
{
    particle& p = particles_flock[index];
    uint8_t rgb[3];
    colour_of(index, rgb);
    const float size = !(s >= 1.0f) ? 1.0f : s > 40.0f ? 40.0f : s;
    const float a = (float)(p.phase1 + (double)(p.pos.x * 10.0f) * 3.141592653 / f.width);
    const float b = (float)(index * 1.134 + p.phase1);
    const float c = (p.phase1 + p.phase2) * 0.5f;
    if (index % 32 == 0) {
        particles_draw_coil_on(f, index, p.pos.x, p.pos.y, p.pos.z, size, rgb, 0, nullptr, a, b, c, level);
        return;
    }
    vec2 corner[4];
    if (!particles_fill_tile(f, index % 2, p.pos.x, p.pos.y, p.pos.z, size, rgb, p.stick_ms, p.logo_rgb, a, b, c,
                             level, corner) ||
        !particles_tile_testable(f, size))
        return;
    if (q.count == kTestsAhead)
        settle_oldest(f, q, t);
    tile_test& w = q.wait[(q.first + q.count) % kTestsAhead];
    q.count++;
    w.index = index;
    w.size = size;
    std::copy(corner, corner + 4, w.corner);
    particles_tile_logo_prefetch(f, size, corner);
}

// The alpha table last written into the reveal picture, and the pictures it
// was written over: the rewrite of every pixel's alpha is skipped while all
// of them stay the same (past 21.1 s the table no longer changes).
struct reveal_alpha_record {
    bool valid;
    const void* reveal_pixels;
    const void* mask_pixels;
    int32_t reveal_w, reveal_h, mask_w, mask_h;
    uint8_t table[256];
};
reveal_alpha_record reveal_alpha;

bool reveal_usable()
{
    const picture* r = &particles_pic_reveal;
    const picture* m = &particles_pic_mask;
    return r->kind == PIC_32BIT && r->pixels && m->kind == PIC_8BIT && m->pixels && r->width > 0 && r->height > 0 &&
           (int64_t)m->width * m->height >= (int64_t)r->width * r->height;
}

}  // namespace

int particles_depth_cmp(const void* a, const void* b)
{
    const float za = particles_flock[*(const int32_t*)a].pos.z, zb = particles_flock[*(const int32_t*)b].pos.z;
    if (za > zb)
        return -1;
    return za == zb ? 0 : 1;
}

void particles_depth_order(const float* depth, int32_t n, int32_t* order)
{
    // Keys that grow as the depth falls: the float's bits made to grow with
    // its value (negatives' bits turned over, positives' sign set), then all
    // turned over; the stable byte-pass sort keeps equal keys in index order.
    static uint32_t key[PARTICLES_COUNT];
    static int32_t spare[PARTICLES_COUNT];
    n = std::min(std::max(n, 0), (int32_t)PARTICLES_COUNT);
    for (int32_t i = 0; i < n; i++) {
        const float z = depth[i] == 0.0f ? 0.0f : depth[i];
        uint32_t b;
        memcpy(&b, &z, sizeof b);
        key[i] = ~(b & 0x80000000u ? ~b : b | 0x80000000u);
    }
    r3d_key_order(key, n, order, spare);
}

void particles_reveal_forget()
{
    reveal_alpha.valid = false;
}

void particles_reveal_alpha(const uint8_t table[256])
{
    const picture* r = &particles_pic_reveal;
    const picture* m = &particles_pic_mask;
    reveal_alpha_record& c = reveal_alpha;
    if (c.valid && c.reveal_pixels == r->pixels && c.mask_pixels == m->pixels && c.reveal_w == r->width &&
        c.reveal_h == r->height && c.mask_w == m->width && c.mask_h == m->height && memcmp(c.table, table, 256) == 0)
        return;
    gfx_alpha_from8_lut(&particles_pic_reveal, m, table);
    c.valid = true;
    c.reveal_pixels = r->pixels;
    c.mask_pixels = m->pixels;
    c.reveal_w = r->width;
    c.reveal_h = r->height;
    c.mask_w = m->width;
    c.mask_h = m->height;
    memcpy(c.table, table, 256);
}

int32_t particles_intro_level(int64_t t)
{
    if (t < 4000)
        return 255;
    if (t >= 5000)
        return 0;
    return (int32_t)(255 - 255 * (t - 4000) / 1000);
}

void particles_reveal_table(int64_t t, uint8_t table[256])
{
    std::fill_n(table, 256, (uint8_t)0);
    const int64_t th = 255 - (t - 13000) / 30;
    for (int64_t i = 0; i < 16; i++)
        if (th + i >= 1 && th + i <= 255)
            table[th + i] = (uint8_t)(17 * i);
    for (int64_t i = std::max<int64_t>(th + 16, 1); i <= 255; i++)
        table[i] = 255;
}

void particles_draw(uint32_t* target, int64_t t)
{
    const int32_t W = frame_width, H = frame_height;
    if (!target || W <= 0 || H <= 0)
        return;
    std::lock_guard<plat_mutex> hold(particles_lock);
    if (!particles_work_frame || particles_work_width != 2 * W ||
        particles_work_height < std::min(kBandRows, 2 * H)) {
        gfx_fill(target, white);
        return;
    }
    // The frame's geometry first, in draw order: the squares' spans, then
    // each particle's polygon (and its logo test and stick rule, which read
    // the logo map, never the frame), pass by pass. Then the working frame
    // band by band, each band taking in turn everything drawn over it.
    particles_frame f{particles_work_frame, 2 * W, 2 * H};
    const bool intro = t <= 5000, squares = intro && t >= 2500;
    if (squares) {
        const int32_t count = (int32_t)(10240 * (t - 2500) / 2500);
        particles_dissolve_gather(f, count, (float)((t - 2500) / 2500.0));
    }

    for (int32_t i = 0; i < PARTICLES_COUNT; i++)
        depth[i] = depth_key(i);
    particles_depth_order(depth, PARTICLES_COUNT, order);

    particles_drawlist_clear(&under_logo);
    f.defer = &under_logo;
    pass_tests tests;
    for (int32_t j = 0; j < PARTICLES_COUNT; j++) {
        const int32_t index = order[PARTICLES_COUNT - 1 - j];
        const float s = 10.0f + particles_flock[index].pos.z;
        if (!(s > 30.0f))
            draw_particle(f, index, s, 255, t, tests);
    }
    settle_all(f, tests, t);
    particles_drawlist_bin(&under_logo, f.height, kBandRows);

    const bool reveal = t > 13000 && reveal_usable();
    if (reveal) {
        uint8_t table[256];
        particles_reveal_table(t, table);
        particles_reveal_alpha(table);
    }

    particles_drawlist_clear(&over_logo);
    f.defer = &over_logo;
    for (int32_t j = 0; j < PARTICLES_COUNT; j++) {
        const int32_t index = order[PARTICLES_COUNT - 1 - j];
        const float s = 10.0f + particles_flock[index].pos.z;
        if (!(s > 20.0f))
            continue;
        const int64_t late = t - j / 10 - 13000;
        const int32_t level = late < 0 ? 255 : (int32_t)(255 - std::min<int64_t>(255, 255 * late / 6000));
        draw_particle(f, index, s, level, t, tests);
    }
    settle_all(f, tests, t);
    particles_drawlist_bin(&over_logo, f.height, kBandRows);
    f.defer = nullptr;

    // Every band is drawn in the working frame (one band's rows, which stay
    // in the cache from band to band) and reduced from there into its rows
    // of the target.
    const uint8_t intro_level = (uint8_t)particles_intro_level(t);
    uint32_t* band = f.pixels;
    for (int32_t top = 0; top < f.height; top += kBandRows) {
        const int32_t rows = std::min(kBandRows, f.height - top);
        const int32_t bottom = top + rows - 1;
        std::fill_n(band, (size_t)f.width * rows, 0x00FFFFFFu);
        if (intro)
            gfx_blit_sprite_on(band, f.width, rows, 0, 0, -1, rows, &particles_pic_intro, 0, top, 1, 0, intro_level);
        if (squares)
            particles_dissolve_paint(band, f.width, f.height, top, bottom);
        particles_drawlist_fill_band(under_logo, band, f.width, f.height, top, bottom);
        if (reveal)
            gfx_blit_sprite_on(band, f.width, rows, 0, 0, -1, rows, &particles_pic_reveal, 0, top, 1, 0, 255);
        particles_drawlist_fill_band(over_logo, band, f.width, f.height, top, bottom);
        gfx_shrink_half(target + (size_t)(top / 2) * W, band, W, rows / 2);
    }
}

void particles_render(module_ctx* ctx)
{
    const particles_state* st = src_instance<particles_state>(ctx);
    if (!st || !ctx->target)
        return;
    particles_draw(*ctx->target, (int64_t)engine_time_ms - st->start_ms);
}
