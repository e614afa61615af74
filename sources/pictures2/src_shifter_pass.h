// The shifter's moving stages and its fire as one pass over the frame: each
// output pixel follows the shift map, the twirl and the wrap-around shift
// back to the one pixel of the source it comes from, takes the fade on the
// way and is written once; the fire runs three rows behind, over rows that
// are already final.
#pragma once
#include <cstdint>

struct shifter_pass {
    const uint32_t* src;        // the frame as the fade found it
    uint32_t* dst;              // the result; src itself when nothing moves
    int32_t w, h;               // at least 256 columns when anything moves
    int32_t dx, dy;             // the shift, 0 .. w - 1 and 0 .. h - 1
    const uint8_t* twirl;       // twirl codes (null: no twirl), 3 bytes past the frame readable
    const uint8_t* shift_map;   // null: no shift map
    const uint32_t* twirl_shift;   // or both maps at once: column | row << 16 per pixel
    const uint8_t* fade;        // the colour-table row of the fade, or null
    bool shift;                 // move by dx, dy
    bool fire;
};

// A twirl code: the source pixel lies code / 8 rows down and code % 8 - 4
// columns across.
inline int32_t shifter_twirl_across(uint8_t code)
{
    return (code & 7) - 4;
}
inline int32_t shifter_twirl_down(uint8_t code)
{
    return code >> 3;
}

void shifter_pass_run(const shifter_pass* p);
// 0 forces the plain loops (tests); 1, the default, takes the vector ones
// where the CPU has them.
extern int shifter_pass_vector;
