/*
 * Provides the shared arithmetic of the engine: seeking and re-basing the clock, time texts, the
 * spectrum table, and integer helpers for ranges and directions. The clock routines write the same
 * globals that engine_frame_clock advances, so a change to how time is kept must be made in both
 * places. Range helpers compute in 64 bits and narrow only after the value is back within its
 * limits.
 */
#include "app/engine_numeric.h"

#include <cmath>
#include <cstdio>

#include "app/engine_state.h"
#include "control/midi_touchpad.h"
#include "platform/plat_clock.h"
#include "platform/plat_time.h"

static float spectrum_levels[ENGINE_SPECTRUM_LEVELS];

void engine_reset_frame_timing()
{
    // In real time the last frame is placed one nominal step back and the base is taken anew at
    // the next clock step. In fixed steps the fractional time is aligned with the integer one
    // instead.
    if (!fps25) {
        int32_t step = fps_video > 0 ? 1000 / fps_video : 0;
        prev_time_ms = engine_time_ms - step;
        time_offset_ms = engine_time_ms;
        clock_base_ms = -1;
    } else {
        engine_time_f = (double)engine_time_ms;
        fps_now = (float)fps_video;
    }
}

void engine_set_time(int32_t position_ms)
{
    // Offset and base are set together, so real time continues from the new position;
    // engine_time_f does the same for fixed steps. prev_time_ms is not touched, so the next frame
    // difference includes the jump unless the timing is reset.
    time_offset_ms = position_ms;
    engine_time_f = (double)position_ms;
    engine_time_ms = position_ms;
    clock_base_ms = (int32_t)plat_time_ms();
}

float* engine_spectrum()
{
    return spectrum_levels;
}

void engine_spectrum_range(float* min, float* max, float* range)
{
    float lo = 999.0f, hi = -999.0f;
    for (int i = 0; i < ENGINE_SPECTRUM_RANGE_LEVELS; i++) {
        float v = spectrum_levels[i];
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    *min = lo;
    *max = hi;
    *range = hi - lo;
}

void engine_timestamp_text(char* dst, unsigned dst_size)
{
    plat_local_time t;
    plat_local_now(&t);
    char date[16], clock[16];
    // Each part is cut to two digits, giving day, month, year, then hour, minute, second, as in
    // 070324-153009. Such names do not sort by date.
    snprintf(date, sizeof date, "%02d%02d%02d", t.day % 100, t.month % 100, t.year % 100);
    snprintf(clock, sizeof clock, "%02d%02d%02d", t.hour % 100, t.minute % 100, t.second % 100);
    snprintf(dst, dst_size, "%s-%s", date, clock);
}

int32_t engine_clock_ms()
{
    plat_local_time t;
    plat_local_now(&t);
    // Milliseconds since local midnight in whole seconds, at most 86399000 for 23:59:59, so the
    // value drops back to 0 at midnight.
    return t.hour * 3600000 + t.minute * 60000 + t.second * 1000;
}

int32_t engine_clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// Brings v into [min, max] by whole periods of max - min + 1.
static int32_t wrap_range(int64_t v, int32_t min, int32_t max)
{
    int64_t period = (int64_t)max - min + 1;
    if (period <= 0)
        return min;
    if (v < min || v > max) {
        // The remainder of a negative number is negative in C++, hence the correction. In the
        // range 0 to 9 the period is 10: 12 becomes 2, and -3 gives -3 + 10 = 7.
        int64_t r = (v - min) % period;
        if (r < 0)
            r += period;
        v = min + r;
    }
    return (int32_t)v;
}

int32_t engine_gen_offset(int32_t value, const gen_state* gen, int32_t min, int32_t max, int32_t wrap)
{
    int64_t v = (int64_t)value + gen->out_a;
    if (wrap)
        return wrap_range(v, min, max);
    if (v < min)
        v = min;
    if (v > max)
        v = max;
    return (int32_t)v;
}

void engine_move_point(uint8_t mode, int32_t* x, int32_t* y, const pfx_record* rec, int32_t min, int32_t max,
                       int32_t channel)
{
    // The mode selects a pair of generators, the first added to x and the second to y: 12 uses
    // gens 0 and 1, 34 uses 2 and 3, 56 uses 4 and 5. Mode 75 replaces the point with the touchpad
    // position, so 64 in a range of 0 to 254 gives 128.
    int first;
    switch (mode) {
    case 12: first = 0; break;
    case 34: first = 2; break;
    case 56: first = 4; break;
    case 75:
        if (midi_touchpad.on && midi_touchpad.channel_target == channel) {
            int64_t span = (int64_t)max - min;
            *x = (int32_t)(min + midi_touchpad.x * span / 127);
            *y = (int32_t)(min + midi_touchpad.y * span / 127);
        }
        return;
    default:
        return;
    }
    *x = wrap_range((int64_t)*x + rec->gens[first].out_a, min, max);
    *y = wrap_range((int64_t)*y + rec->gens[first + 1].out_a, min, max);
}

static int32_t angle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t steps)
{
    int64_t dx = (int64_t)x2 - x1;
    int64_t dy = (int64_t)y2 - y1;
    int32_t half = steps / 2;
    int32_t a;
    if (dy == 0)
        a = 0;
    else if (dx == 0)
        a = steps == 512 ? 127 : 255;
    else {
        // Scales a quarter turn to 127 of 512 steps or 254 of 1024. A diagonal gives 63 in 512
        // steps, which the quadrants below turn into 63, 193, 319 or 448.
        float scale = steps == 512 ? 80.8507080078125f : 161.701416015625f;
        float t = atanf((float)std::llabs(dy) / (float)std::llabs(dx));
        a = (int32_t)(t * scale);
    }
    if (dx > 0) {
        if (dy > 0)
            return a;
        if (dy == 0)
            return steps - 1;
        return steps - 1 - a;
    }
    if (dx == 0) {
        // Vertical directions and coinciding points have fixed results. Two equal points give 256
        // in 512 steps but 0 in 1024, so the two scales are not simply double each other.
        if (dy > 0)
            return steps == 512 ? 129 : 257;
        if (dy == 0)
            return steps == 512 ? 256 : 0;
        return steps == 512 ? 383 : 767;
    }
    if (dy > 0)
        return half - a;
    if (dy == 0)
        return half;
    return half + a;
}

int32_t engine_angle512(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return angle(x1, y1, x2, y2, 512);
}

int32_t engine_angle1024(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return angle(x1, y1, x2, y2, 1024);
}
