// The needlewood source's records and module-wide data: 2048 pins, 400
// faces and 256 links that hold all five scenes at once (every per-scene
// field has one value per scene, so a change of scene rebuilds nothing), the
// scratch of the distance sorts, and the state block the host copies per
// slot. The builders fill the home data at start-up, the tick moves the
// current positions and the render turns them into view space.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "sources/frame/src_panel.h"

#define NW_PINS 2048
#define NW_FACES 400
#define NW_LINKS 256
#define NW_SCENES 5
#define NW_NEAR 6
#define NW_DRAW_ENTRIES (NW_PINS + NW_FACES + NW_LINKS + 1)

enum nw_scene : int32_t {
    NW_SCENE_RIPPLE = 0,     // the disc, rippled by three travelling waves
    NW_SCENE_BURST = 1,      // a spherical shell that turns, pulses and swells
    NW_SCENE_PLANE = 2,      // a flat field that settles in and drifts apart
    NW_SCENE_SPECTRUM = 3,   // pins on a picture's dark pixels, lifted by the spectrum
    NW_SCENE_GROWTH = 4,     // the shell again, growing, drawn as curves
};

enum nw_draw_kind : int32_t {
    NW_DRAW_PIN = 0,
    NW_DRAW_FACE = 1,
    NW_DRAW_LINK = 2,
    NW_DRAW_OVERLAY = 3,
};

struct nw_pin {
    float home_x[NW_SCENES], home_y[NW_SCENES], home_z[NW_SCENES];
    float pos_x, pos_y, pos_z;
    float view_x, view_y, view_z;   // view_z is the depth
    float screen_x, screen_y;       // whole numbers
    int32_t phase_a[NW_SCENES];     // direction 0..511 of the home in the x-y plane
    int32_t phase_b[NW_SCENES];     // and in the y-z plane
    int32_t near_id[NW_NEAR][NW_SCENES];   // the six nearest pins, nearest first
    float near_dist[NW_NEAR][NW_SCENES];
};

struct nw_face {
    float centre_x[NW_SCENES], centre_y[NW_SCENES], centre_z[NW_SCENES];
    float view_x, view_y, view_z, screen_x, screen_y;
    float sink;          // the spike's foot below the centre: 1000 .. 1249.0234375
    float length;        // beyond the face: 2500 - sink
    float head_radius;
    float normal_x, normal_y, normal_z;   // unit normal of the current triangle
    float view_nx, view_ny, view_nz;
    int32_t pin[NW_SCENES][3];   // corners a, b, c; their order fixes the normal
};

struct nw_link {
    int32_t hit;        // 0 live, 1 hit, 2 gone
    int32_t hit_time;
    float home_x[NW_SCENES], home_y[NW_SCENES], home_z[NW_SCENES];
    float pos_x, pos_y, pos_z;
    float anchor_x[NW_SCENES], anchor_y[NW_SCENES], anchor_z[NW_SCENES];
    float view_x, view_y, view_z, screen_x, screen_y;
};

struct nw_sort_entry {
    int32_t id;    // a pin
    float key;     // its distance
};

struct nw_draw_entry {
    float key;       // depth
    int32_t index;   // within its kind
    int32_t kind;    // nw_draw_kind
};

// The state block; the host keeps one copy per slot.
struct nw_state {
    int32_t scene;         // 0..4; other values make the tick do nothing
    int32_t scene_start;   // engine time the scene time counts from
    int32_t faces_on;
    int32_t fill_style;    // 0 none, 1 every triangle, 2 alternating
    int32_t fill_level;    // grey level of the fills
    int32_t links_on;
    float rot_x, rot_y, rot_z;
    float cam_x, cam_y;
    float cam_z;           // subtracted from view z
    float focal;
    float depth_max, depth_min;
    float speed;           // burst scene: cam_y per millisecond
    int32_t crash_on;
    int32_t crash_start;
    int32_t type;          // plane scene: 0 settles in, others start at home
    int32_t mesh_on;
    nw_draw_entry draw_list[NW_DRAW_ENTRIES];
    int32_t fade_time;     // plane scene: when the pins drift apart
    int32_t overlay_frames;
};

extern nw_pin nw_pins[NW_PINS];
extern nw_face nw_faces[NW_FACES];
extern nw_link nw_links[NW_LINKS];
extern nw_sort_entry nw_sort_buf[NW_PINS];
// The faces' turned normal depth (view_nz) of each span slot's previous
// frame, which the faces' sort keys read: a slot's order then does not depend
// on what another slot rendered in between. Other slots read the faces' own
// view_nz.
#define NW_KEY_SLOTS 10
extern float nw_slot_nz[NW_KEY_SLOTS][NW_FACES];
extern float nw_ripple_amp;
extern int32_t nw_fill_toggle;
extern picture nw_picture;
// The panel: one window titled "BLACK" with only the shared background.
extern src_panel nw_panel;
// The module's own state block.
extern nw_state nw_block;
