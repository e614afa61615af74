// The particles' shapes: a tile (a square, or a bar about twice as long as
// wide) and a coil (a helical band seen from the side), flat outlines
// turned by three angles and filled without perspective into the working
// frame. The tile also tests the logo under it: whether it lies wholly on
// the logo map and which logo colour is under its centre.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/vec2.h"

// The logo map the tiles test against: opaque white outside the logo. It
// is used only when it is a 32-bit picture of the working width and at
// least the working height (the frame size while the particles draw).
extern picture particles_pic_map;

struct particles_drawlist;

// A frame the shapes draw into: its pixels and size (stride width). The
// particles draw at twice the render size, so the size travels with it.
// With a draw list the shapes' polygons are appended to it, to be filled
// later in the same order, rather than filled at once.
struct particles_frame {
    uint32_t* pixels;
    int32_t width, height;
    particles_drawlist* defer = nullptr;
};

// The frame points of a tile's four corners about (x, y): half-diagonal
// 2 x size (a bar's 1.25 times that, its diagonals 36 degrees off the
// square's), turned by a, b, c.
void particles_tile_corners(int32_t variant, float x, float y, float size, float a, float b, float c, vec2 out[4]);

// The coil's outline about (x, y): 32 points on one edge of the band, out
// along the axis, and 32 back on the other (see particles_draw_coil).
#define PARTICLES_COIL_POINTS 64
void particles_coil_points(int32_t variant, float x, float y, float size, float a, float b, float c,
                           vec2 out[PARTICLES_COIL_POINTS]);

// Whether the tile or the coil drawn with these values lies wholly off the
// frame (at least a pixel past an edge), so that it fills no pixel and the
// tile's logo test fails; the draws below then return 0 at once. False
// whenever a value is not finite, and near the edges (a few pixels spare):
// the full draw decides there.
bool particles_tile_off_frame(const particles_frame& f, int32_t variant, float x, float y, float size, float a,
                              float b, float c);
bool particles_coil_off_frame(const particles_frame& f, int32_t variant, float x, float y, float size, float a,
                              float b, float c);

// Fills the tile at the level (0..255). With a stick time the colour fades
// from colour to *logo over 2000 ms of engine_time_ms. 1 when the tile is
// at most 30 pixels across and its corners and centre lie in the frame on
// pixels of the map that are not opaque white; then *logo (when not null)
// takes the map's colour under the centre.
int32_t particles_draw_tile(uint32_t* frame, int32_t variant, float x, float y, float z, float size,
                            const uint8_t* colour, int32_t stick_time, uint8_t* logo, float a, float b, float c,
                            int32_t level);

int32_t particles_draw_tile_on(const particles_frame& f, int32_t variant, float x, float y, float z, float size,
                               const uint8_t* colour, int32_t stick_time, uint8_t* logo, float a, float b, float c,
                               int32_t level);

// particles_draw_tile_on in two steps, so that the logo test can come
// later (its map pixels fetched ahead): the fill, false (drawing nothing)
// when the tile lies wholly off the frame, else the tile's corners; then
// the test of those corners. The fill reads *logo as its fade target, the
// test writes it: a tile's fill comes before its test.
bool particles_fill_tile(const particles_frame& f, int32_t variant, float x, float y, float z, float size,
                         const uint8_t* colour, int32_t stick_time, const uint8_t* logo, float a, float b, float c,
                         int32_t level, vec2 corner[4]);
int32_t particles_tile_logo_test(const particles_frame& f, float size, const vec2 corner[4], uint8_t* logo);
// Asks the processor for the map pixels that the test of these corners
// will read.
void particles_tile_logo_prefetch(const particles_frame& f, float size, const vec2 corner[4]);
// Whether a tile of this size is tested at all (at most 30 pixels across,
// a usable map).
bool particles_tile_testable(const particles_frame& f, float size);

// Fills the coil: 32 points on one edge of a band 8 wide wound along the
// third axis and 32 back on the other, radius 2 x size, pitch and turn
// step from the variant. Always 0.
int32_t particles_draw_coil(uint32_t* frame, int32_t variant, float x, float y, float z, float size,
                            const uint8_t* colour, int32_t stick_time, uint8_t* logo, float a, float b, float c,
                            int32_t level);
int32_t particles_draw_coil_on(const particles_frame& f, int32_t variant, float x, float y, float z, float size,
                               const uint8_t* colour, int32_t stick_time, uint8_t* logo, float a, float b, float c,
                               int32_t level);
// particles_draw_tile and particles_draw_coil above draw into a frame of the
// render size.
