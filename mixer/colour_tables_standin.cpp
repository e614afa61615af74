// Stand-in for the mixer's colour tables until the master grading brings
// them: a plain hue wheel, six straight ramps of one channel each between
// the six pure hues, red at entry 0 and (255, 0, 6) at entry 255.
#include "mixer/colour_tables.h"

// Channel c of entry i: the hue position p = i x 1530 / 256 in 0..1529 runs
// through six ramps of 255 steps.
static constexpr uint8_t hue_channel(int i, int c)
{
    const int p = i * 1530 / 256;
    const int ramp = p / 255, step = p % 255;
    // Rising, full, falling or empty channel for each ramp: red, green, blue.
    constexpr char shape[3][7] = {"F-00+F", "+FF-00", "00+FF-"};
    switch (shape[c][ramp]) {
    case 'F': return 255;
    case '+': return (uint8_t)step;
    case '-': return (uint8_t)(255 - step);
    default: return 0;
    }
}

#define HUE_E(i) {hue_channel(i, 0), hue_channel(i, 1), hue_channel(i, 2)}
#define HUE_E4(i) HUE_E(i), HUE_E(i + 1), HUE_E(i + 2), HUE_E(i + 3)
#define HUE_E16(i) HUE_E4(i), HUE_E4(i + 4), HUE_E4(i + 8), HUE_E4(i + 12)
#define HUE_E64(i) HUE_E16(i), HUE_E16(i + 16), HUE_E16(i + 32), HUE_E16(i + 48)

extern const uint8_t hue_palette[256][3] = {HUE_E64(0), HUE_E64(64), HUE_E64(128), HUE_E64(192)};
