// The b20 source's records: the note event, the channel, the effects' own
// records, the state block every slot copies, and the module-wide data that
// every slot holding the source shares (the event table and its cursor, the
// channels, the point table and the effects' counters).
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

#define B20_EVENTS 11677
#define B20_EVENT_BYTES 24
#define B20_FILE_BYTES (B20_EVENTS * B20_EVENT_BYTES)   // 280248
#define B20_FILE_NAME "demos\\b20\\inst.dat"
#define B20_CHANNELS 64
#define B20_POINTS 6000
#define B20_ORDER 11
#define B20_BEADS 240
#define B20_TUMBLE_POINTS 16
#define B20_STARS 16
#define B20_STAR_VERTICES 16
#define B20_BURSTS 64
#define B20_RAYS 32
#define B20_RINGS 64
#define B20_CROSSHAIRS 16
#define B20_SEGMENTS 4095
// Depth of the quarters' split at reset: 1 + 4 x 1365 points.
#define B20_SPLIT_DEPTH 6

struct src_b20_note_event {
    int32_t time;      // ms after the reset at which it falls due
    int32_t channel;   // 0..63; others are skipped
    int32_t trigger;
    int32_t running;
    int32_t note;
    int32_t size;
};

struct src_b20_channel {
    int32_t trigger;   // start order, cleared after the effect ran
    int32_t running;   // 0: not drawn
    int32_t note;
    int32_t size;      // read by effects 7 and 12
};

struct src_b20_bead {
    int32_t x;   // negative: free
    int32_t y;
    int32_t speed;
};

struct src_b20_tumble_point {
    double a, b, c;   // position in the cube
    double x, y;      // projected offset from the centre
    double angle;     // only grows
};

struct src_b20_star {
    int32_t alive;
    float dx[B20_STAR_VERTICES];
    float dy[B20_STAR_VERTICES];
    float scale;
    float speed;
};

struct src_b20_ray {
    float angle;
    float spin;
    float phase;
    float phase_speed;
    float length_factor;
};

struct src_b20_crosshair {
    int32_t x, y;
    int32_t spread;   // age in steps; finished from H / 15 on
};

struct src_b20_segment {
    int32_t x0, y0, x1, y1;
    int32_t tip_x, tip_y;
    int32_t depth;
};

struct src_b20_state {
    int32_t step_count;
    src_b20_bead beads[B20_BEADS];
    src_b20_tumble_point tumble_points[B20_TUMBLE_POINTS];
    int32_t point_count;
    int32_t trail_points;
    int32_t trail_head_x, trail_head_y;
    src_b20_star stars[B20_STARS];
    int32_t burst_x[B20_BURSTS], burst_y[B20_BURSTS], burst_age[B20_BURSTS];
    src_b20_ray rays[B20_RAYS];
    int32_t ring_x[B20_RINGS], ring_y[B20_RINGS];
    int32_t ring_pos;
    int32_t nest_path_x, nest_path_y, nest_point_x, nest_point_y;
    int32_t branch_count, branch_total;
    src_b20_crosshair crosshairs[B20_CROSSHAIRS];
    int32_t centre_x, centre_y;
    int32_t start_time;
};

struct src_b20_point {
    int32_t x, y;
};

// Module-wide data, zero at load; the reset touches none of it but the
// point table and the channels' flags.
extern src_b20_note_event src_b20_events[B20_EVENTS];
extern int32_t src_b20_event_cursor;
extern src_b20_channel src_b20_channels[B20_CHANNELS];
extern src_b20_point src_b20_points[B20_POINTS];
// How many times a reset split the quarters since the program started; a
// reset at the size of the last split copies that table instead (tests
// count the splits by it).
extern int64_t src_b20_point_builds;
extern const int32_t src_b20_channel_order[B20_ORDER];

// Effect 1
extern int32_t src_b20_e1_pos;
extern int32_t src_b20_e1_fade;
// Effect 13
extern int32_t src_b20_e13_next;
extern int32_t src_b20_e13_corner;
// Effect 10
extern src_b20_segment src_b20_segments[B20_SEGMENTS];
extern int32_t src_b20_e10_progress;
// Effect 12
extern int32_t src_b20_e12_level;
// Effect 2
extern int32_t src_b20_e2_next;
extern int32_t src_b20_e2_wait;
extern float src_b20_e2_angle;
// Effect 9
extern int32_t src_b20_bead_next;
// Effect 8
extern float src_b20_e8_extent;
extern float src_b20_e8_speed;
extern float src_b20_e8_divisor;
extern int32_t src_b20_e8_reverse;
extern float src_b20_e8_rotation;
// Effect 7, and the count of ray points drawn since the program started
// (tests bound a frame's work by it)
extern int32_t src_b20_e7_fade;
extern int32_t src_b20_e7_bursts;
extern float src_b20_e7_radius;
extern int64_t src_b20_ray_points;
// Effect 5
extern int32_t src_b20_e5_level;
extern float src_b20_e5_angle;

// Held by the entry over the reset, tick, input and render: the renders of
// two slots take turns and share one cursor.
extern std::mutex src_b20_lock;

// Test seam: every module-wide value back to zero (as at load), the events
// included. The reset's kept point table stays: it depends on the size alone.
void src_b20_forget();
