// The b20 effects. Effect c draws channel c: it starts its animation when
// trigger is non-zero, advances n steps, draws into the frame (render size)
// and returns the channel's new running flag. Effects 7 and 12 also read
// the channel's size.
#pragma once
#include <cstdint>

#include "sources/b20/b20_data.h"

// The colours several effects share (red, green, blue).
inline constexpr uint8_t src_b20_white[3] = {255, 255, 255};
inline constexpr uint8_t src_b20_yellow[3] = {255, 255, 0};
inline constexpr uint8_t src_b20_orange[3] = {255, 192, 0};
inline constexpr uint8_t src_b20_pink[3] = {255, 0, 132};

int32_t src_b20_fx_trail(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 1
int32_t src_b20_fx_stars(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 2
int32_t src_b20_fx_burst(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 3
int32_t src_b20_fx_spiral(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);       // 5
int32_t src_b20_fx_rings(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 6
int32_t src_b20_fx_rays(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n,
                        int32_t size);                                                           // 7
int32_t src_b20_fx_circles(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);      // 8
int32_t src_b20_fx_beads(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 9
int32_t src_b20_fx_branches(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);     // 10
int32_t src_b20_fx_tumble(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n,
                          int32_t size);                                                         // 12
int32_t src_b20_fx_crosshairs(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);   // 13

// Builds effect 10's tree from (x, y) into the segment table.
void src_b20_branch(src_b20_state* st, int32_t x, int32_t y, float angle, float length, int32_t depth);

// Effect 8's circle at (x, y) of radius r with its children, depth levels
// (0 draws nothing); the white path runs through the state's path point.
void src_b20_nested_circles(src_b20_state* st, uint32_t* frame, int32_t x, int32_t y, int32_t r, const uint8_t* colour,
                            float rotation, float divisor, int32_t children, int32_t depth);

// Effect 7's ray from radius r0 at angle a0, curling by k a point over the
// length, and its ring (red and green of the colour) beyond the tip.
void src_b20_draw_ray(const src_b20_state* st, uint32_t* frame, float a0, float k, float len, float r0,
                      const uint8_t* colour);

// A ray point at angle a and radius r from (cx, cy): x and y exactly as
// (float)(cx + sin(a) r) and (float)(cy + cos(a) r) with the C library's
// sine and cosine. Returns whether the quick sine settled them (false when
// the library was asked).
bool src_b20_ray_point(double cx, double cy, float a, float r, float* x, float* y);
