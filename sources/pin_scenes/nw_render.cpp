// The needlewood render: the scene's pins, faces and links turned into view
// space and onto the screen, gathered in one draw list, sorted far to near
// and drawn in that order. The view fields, the fill toggle and the link hits
// are module-wide, so one lock serialises the renders of all slots; the
// state block is the slot's own.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/glshader.h"
#include "gfx/gfx_fill.h"
#include "gfx/img_mix.h"
#include "gfx/pix_ops.h"
#include "platform/plat_thread.h"
#include "r3d/r3d_depth_order.h"
#include "sources/frame/src_frame.h"
#include "sources/pin_scenes/nw_draw.h"
#include "sources/pin_scenes/nw_frame.h"
#include "sources/pin_scenes/nw_steps.h"

// nw_render takes a slot's state through fixed stages under one lock. It projects pins, faces and
// links into module-wide view fields while filling the draw list, tests link hits, sorts the list
// far first and paints from the back. The drawing routines read those view fields, the depth range
// and the fill toggle, so projection has to finish before any drawing starts. Each face is keyed
// by the depth of its spike's tip, worked out with a normal kept from an earlier frame.
#define NW_FACE_PLACE NW_PINS
#define NW_SORTED (NW_PINS + NW_FACES + NW_LINKS)
#define NW_DEPTH_MIN_START 1000000000.0f
#define NW_HEAD_RADIUS 100.0f
#define NW_CRASH_MS 300
#define NW_REVEAL_PER_MS 3
#define NW_OVERLAY_DEPTH 1000.0f
#define NW_OVERLAY_LEVEL 128
#define NW_OVERLAY_WAIT 8
#define NW_OVERLAY_LAYER 2
#define NW_SPECTRUM_SHADER 1

namespace {

plat_mutex nw_render_lock;

// The sort's working room: the list as it was, its keys and order.
nw_draw_entry nw_sort_scratch[NW_SORTED];
// Shared by all slots, so sort_list may run only while nw_render_lock is held.
uint32_t nw_sort_keys[NW_SORTED];
int32_t nw_sort_order[NW_SORTED], nw_sort_spare[NW_SORTED];


// The frame's turn: sines and cosines of the three angles, the camera and
// the projection.
struct nw_view {
    float sa, ca, sb, cb, sc, cc;
    float cam_x, cam_y, cam_z, focal;
    float half_w, half_h;
};

// The sines and cosines are worked out once here because every pin, face centre and face normal
// goes through the same turn.
nw_view view_of(const nw_state* st)
{
    nw_view v;
    v.sa = img_sinf(st->rot_x);
    v.ca = img_cosf(st->rot_x);
    v.sb = img_sinf(st->rot_y);
    v.cb = img_cosf(st->rot_y);
    v.sc = img_sinf(st->rot_z);
    v.cc = img_cosf(st->rot_z);
    v.cam_x = st->cam_x;
    v.cam_y = st->cam_y;
    v.cam_z = st->cam_z;
    v.focal = st->focal;
    v.half_w = (float)(frame_width >> 1);
    v.half_h = (float)(frame_height >> 1);
    return v;
}

// Turns about y, then x, then z.
void turn(const nw_view& v, float x, float y, float z, float* ox, float* oy, float* oz)
{
    // The order of the three turns matters, and nw_project_links follows the same one. A quarter
    // turn about y alone takes (1, 0, 0) to (0, 0, 1), which is straight away from the viewer.
    const float x1 = x * v.cb - z * v.sb;
    const float z1 = x * v.sb + z * v.cb;
    const float z2 = z1 * v.ca - y * v.sa;
    const float y2 = y * v.ca + z1 * v.sa;
    *ox = x1 * v.cc + y2 * v.sc;
    *oy = y2 * v.cc - x1 * v.sc;
    *oz = z2;
}

// A point into view space; a depth of exactly 0 becomes 0.0001.
void to_view(const nw_view& v, float x, float y, float z, float* vx, float* vy, float* vz)
{
    turn(v, x, y, z, vx, vy, vz);
    *vx += v.cam_x;
    *vy += v.cam_y;
    *vz -= v.cam_z;
    // screen_x and screen_y divide by this depth, so it must not be 0. Negative depths stay as
    // they are and still get a screen point, which is why drawing code tests view_z > 0 first.
    if (*vz == 0.0f)
        *vz = 0.0001f;
}

float screen_x(const nw_view& v, float vx, float vz)
{
    return v.focal * vx / vz + v.half_w;
}
float screen_y(const nw_view& v, float vy, float vz)
{
    // View y grows upward while rows grow downward, hence the subtraction. With focal 1000, half_h
    // 540, vy 200 and vz 1000 the row is 540 - 200 = 340.
    return v.half_h - v.focal * vy / vz;
}

void project_pins(nw_state* st, const nw_view& v)
{
    // The depth range covers only pins in front of the viewer. With none there, depth_max stays 0
    // and depth_min stays at its huge start value. Line shading and spike brightness divide by
    // depth_max, so this must run before they do.
    st->depth_max = 0.0f;
    st->depth_min = NW_DEPTH_MIN_START;
    for (int32_t i = 0; i < NW_PINS; i++) {
        nw_pin& p = nw_pins[i];
        to_view(v, p.pos_x, p.pos_y, p.pos_z, &p.view_x, &p.view_y, &p.view_z);
        if (p.view_z > 0.0f) {
            st->depth_min = std::min(st->depth_min, p.view_z);
            st->depth_max = std::max(st->depth_max, p.view_z);
        }
        // Pins keep whole-number screen places, so all triangles and lines meeting at a pin share
        // one exact corner. Faces and links keep their fractions.
        p.screen_x = (float)engine_trunc32(screen_x(v, p.view_x, p.view_z));
        p.screen_y = (float)engine_trunc32(screen_y(v, p.view_y, p.view_z));
        st->draw_list[i] = {p.view_z, i, NW_DRAW_PIN};
    }
}

void project_faces(nw_state* st, const nw_view& v, int32_t slot)
{
    const int32_t s = st->scene;
    // view_nz is shared by all slots, so each slot in range keeps its own copy of the last
    // normals. Otherwise one slot's turn would decide the sort keys of another. A slot out of
    // range falls back on the shared field.
    float* prev_nz = slot >= 0 && slot < NW_KEY_SLOTS ? nw_slot_nz[slot] : nullptr;
    nw_refresh_faces(s);
    for (int32_t f = 0; f < NW_FACES; f++) {
        nw_face& face = nw_faces[f];
        to_view(v, face.centre_x[s], face.centre_y[s], face.centre_z[s], &face.view_x, &face.view_y, &face.view_z);
        face.screen_x = screen_x(v, face.view_x, face.view_z);
        face.screen_y = screen_y(v, face.view_y, face.view_z);
        face.head_radius = NW_HEAD_RADIUS;
        // The normal the previous frame turned.
        const float nz = prev_nz ? prev_nz[f] : face.view_nz;
        // The key is the depth of the spike's tip, not of the face. A face at depth 5000 with
        // length 800 and nz -0.5 sorts at 4600, ahead of its own centre.
        st->draw_list[NW_FACE_PLACE + f] = {face.view_z + face.length * nz, f, NW_DRAW_FACE};
    }
    for (int32_t f = 0; f < NW_FACES; f++) {
        nw_face& face = nw_faces[f];
        // Normals are directions, so they are turned without the camera shift that to_view adds.
        // This comes after the keys are made, because it overwrites the normals those keys read.
        turn(v, face.normal_x, face.normal_y, face.normal_z, &face.view_nx, &face.view_ny, &face.view_nz);
        if (prev_nz)
            prev_nz[f] = face.view_nz;
    }
}

// Far first: a key that is not a number counts as the farthest.
bool farther(float a, float b)
{
    // A plain a > b would make a NaN tie with every number and leave the order inconsistent. Here
    // NaNs tie only with each other.
    const bool na = a != a, nb = b != b;
    if (na || nb)
        return na && !nb;
    return a > b;
}

// Far first, equal keys in list order (a stable sort by nw_depth_desc_cmp).
void sort_list(nw_state* st)
{
    for (int32_t i = 0; i < NW_SORTED; i++) {
        // The entries are copied out first because the sorted order is written back into the same
        // list.
        nw_sort_scratch[i] = st->draw_list[i];
        nw_sort_keys[i] = r3d_far_first_key(st->draw_list[i].key);
    }
    r3d_key_order(nw_sort_keys, NW_SORTED, nw_sort_order, nw_sort_spare);
    for (int32_t i = 0; i < NW_SORTED; i++)
        st->draw_list[i] = nw_sort_scratch[nw_sort_order[i]];
}

}  // namespace

int32_t nw_crash_level(nw_state* st, int32_t now)
{
    if (!st->crash_on)
        return 0;
    // The difference is taken in 64 bits so that distant clock values cannot overflow. After 100
    // ms the level is 255 - 85 = 170; at 300 ms the flag is cleared, and later calls return 0 at
    // once.
    const int64_t e = (int64_t)now - st->crash_start;
    if (e >= NW_CRASH_MS) {
        st->crash_on = 0;
        return 0;
    }
    // A clock set back before the line shows the flash at full.
    return e <= 0 ? 255 : (int32_t)(255 - e * 255 / NW_CRASH_MS);
}

int32_t nw_list_count(const nw_state* st)
{
    int32_t count = st->faces_on ? NW_PINS + NW_FACES : NW_PINS;
    if (st->links_on)
        count += NW_LINKS;
    // The growth scene gets one extra place at the end, which nw_render fills with the overlay
    // entry.
    return st->scene == NW_SCENE_GROWTH ? count + 1 : count;
}

int nw_depth_desc_cmp(const void* a, const void* b)
{
    const float ka = ((const nw_draw_entry*)a)->key, kb = ((const nw_draw_entry*)b)->key;
    if (farther(ka, kb))
        return -1;
    if (farther(kb, ka))
        return 1;
    return 0;
}

int32_t nw_list_start(int32_t scene, int32_t count, int32_t now, int32_t scene_start)
{
    if (scene != NW_SCENE_GROWTH)
        return 0;
    // The list is far first, so lowering the start reveals the nearest entries first and works
    // backward. With count 1000, 100 ms into the scene gives start 700 and draws the last 300. A
    // clock before the scene start is held at count, which draws nothing.
    const int64_t start = (int64_t)count - NW_REVEAL_PER_MS * ((int64_t)now - scene_start);
    return start < 0 ? 0 : start > count ? count : (int32_t)start;
}

void nw_render(module_ctx* ctx)
{
    nw_state* st = src_instance<nw_state>(ctx);
    if (!st || !ctx->target || !*ctx->target)
        return;
    uint32_t* frame = *ctx->target;
    const int32_t slot = ctx->slot;
    std::lock_guard<plat_mutex> hold(nw_render_lock);
    const float* spectrum = engine_spectrum();
    gfx_clear(frame);
    const int32_t s = st->scene;
    // This test follows the clear, so a scene number out of range leaves an empty frame, not the
    // old picture.
    if (s < 0 || s >= NW_SCENES)
        return;
    const int32_t now = engine_time_ms;
    const nw_view v = view_of(st);

    project_pins(st, v);
    project_faces(st, v, slot);
    if (st->links_on)
        nw_project_links(st);
    // The hit test compares view-space places, so it must follow the projection of both pins and
    // links.
    if (s == NW_SCENE_BURST)
        nw_link_hit_test();

    const int32_t count = nw_list_count(st);
    const uint32_t* layer = nullptr;
    if (s == NW_SCENE_GROWTH) {
        st->draw_list[count - 1] = {NW_OVERLAY_DEPTH, 0, NW_DRAW_OVERLAY};
        layer = src_layer_prev(slot, NW_OVERLAY_LAYER);
    }
    sort_list(st);

    if (s == NW_SCENE_SPECTRUM)
        nw_draw_backdrop(frame, st, spectrum);
    const int32_t flash = nw_crash_level(st, now);
    const int32_t start = nw_list_start(s, count, now, st->scene_start);

    // The mesh pre-pass and the spike roots get passes of their own, so they lie beneath
    // everything the main loop paints, whatever their depth.
    if (st->mesh_on)
        for (int32_t i = start; i < count; i++)
            if (st->draw_list[i].kind == NW_DRAW_PIN)
                nw_draw_mesh_prepass(frame, slot, st->draw_list[i].index, st);
    if (st->faces_on)
        for (int32_t i = start; i < count; i++)
            if (st->draw_list[i].kind == NW_DRAW_FACE)
                nw_draw_spike_root(frame, st->draw_list[i].index, st);

    // nw_draw_pin flips this toggle when fill_style is 2 and fills only while it is 1. Without the
    // reset, the choice of filled triangles would depend on where the previous render, perhaps of
    // another slot, had stopped.
    nw_fill_toggle = 1;
    for (int32_t i = start; i < count; i++) {
        const nw_draw_entry e = st->draw_list[i];
        switch (e.kind) {
        case NW_DRAW_PIN:
            if (s == NW_SCENE_GROWTH) {
                int32_t chain[NW_CHAIN];
                nw_chain_walk(e.index, chain);
                nw_draw_chain(frame, chain, st);
            } else {
                nw_draw_pin(frame, slot, e.index, flash, st);
            }
            break;
        case NW_DRAW_FACE:
            if (st->faces_on)
                nw_draw_spike(frame, slot, e.index, st);
            break;
        case NW_DRAW_LINK:
            if (st->links_on)
                nw_draw_link(frame, e.index, st);
            break;
        case NW_DRAW_OVERLAY:
            // The counter goes up each time the overlay entry is reached, even with no layer to
            // mix. Counting from 0, the first nine visits add nothing and the tenth is the first
            // that can mix.
            if (st->overlay_frames > NW_OVERLAY_WAIT && layer)
                pix_add_mix(frame, layer, NW_OVERLAY_LEVEL, (int)engine_frame_pixels());
            st->overlay_frames++;
            break;
        default:
            break;
        }
    }
    if (s == NW_SCENE_SPECTRUM)
        glshaders_select(NW_SPECTRUM_SHADER);
}
