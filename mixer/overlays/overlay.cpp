// The overlay table, the script word that starts and controls its rows, and
// the two steps of a frame: snapshots at its start, the walk that times,
// levels and draws every running row after the transition step.
#include "mixer/overlay.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "app/parse.h"

// Runs timed effects over the output frame. A script text starts a row through fx_overlay, which
// stores its times and levels and leaves its clock unset. In the next frame
// overlay_frame_snapshots must come before overlay_frame_step, because the step sets the clock and
// so ends the row's chance of a snapshot. The step then draws the row at its current level until
// its total time is over. overlay_count has to match the number of active rows, since both steps
// return at once when it is 0.
overlay_type overlay_types[] = {
    {"fade", overlay_fade_draw, nullptr, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {"rgb_split", overlay_rgb_split_draw, overlay_rgb_split_prepare, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {"fft_osci", overlay_fft_osci_draw, overlay_fft_osci_prepare, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {"fft_hex", overlay_fft_hex_draw, overlay_fft_xy_prepare, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {"fft_lines", overlay_fft_lines_draw, overlay_fft_xy_prepare, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {"flash", overlay_flash_draw, nullptr, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {"pic", overlay_pic_draw, overlay_pic_prepare, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
};
uint8_t overlay_count;

static overlay_type* overlay_find(const char* name)
{
    for (overlay_type* row = overlay_types; row->name; row++)
        if (strcmp(row->name, name) == 0)
            return row;
    return nullptr;
}

static void overlay_stop(overlay_type* row)
{
    row->active = 0;
    // The check keeps the unsigned byte from wrapping from 0 to 255.
    if (overlay_count)
        overlay_count--;
}

static void overlay_start(overlay_type* row, const char* times, const char* levels, const char* text)
{
    char part[PARSE_DEFINE_NAME];
    int32_t t[3];
    // The times share one field, split at '-': "500-1000-500" gives fade-in 500, hold 1000,
    // fade-out 500 and a total of 2000 ms.
    for (int32_t i = 0; i < 3; i++) {
        parse_field(times, part, sizeof part, i, '-', 1);
        t[i] = parse_int_or_define_clamped(part, 0, OVERLAY_TIME_MAX);
    }
    row->fade_in = t[0];
    row->hold = t[1];
    row->fade_out = t[2];
    row->total = t[0] + t[1] + t[2];   // at most 3 x 9999999
    parse_field(levels, part, sizeof part, 0, '-', 1);
    row->level_start = parse_int_clamped(part, 0, 100);
    parse_field(levels, part, sizeof part, 1, '-', 1);
    row->level_end = parse_int_clamped(part, 0, 100);
    // The clock starts with the first drawn frame, so a delay between the script and that frame
    // does not shorten the fade-in.
    row->start_time = -1;
    row->param = row->prepare ? row->prepare(text) : parse_decimal(text);
    row->active = 1;
    overlay_count++;
}

void fx_overlay(const char* text)
{
    // Times may be three $define names.
    char word[3 * PARSE_DEFINE_NAME], second[32], name[32], param[OVERLAY_TEXT_MAX + 1];
    parse_field(text, word, sizeof word, 0, ',', 1);
    parse_field(text, second, sizeof second, 1, ',', 1);
    const bool on = !strcmp(word, "on"), off = !strcmp(word, "off");
    if (on || off || !strcmp(word, "end")) {
        overlay_type* row = overlay_find(second);
        if (!row || !row->active)
            return;
        if (on || off)
            row->shown = on;
        else
            overlay_stop(row);
        return;
    }
    parse_field(text, name, sizeof name, 2, ',', 1);
    parse_field(text, param, sizeof param, 3, ',', 1);
    overlay_type* row = overlay_find(name);
    // A running overlay ignores a second start, which also keeps it from being counted twice.
    if (row && !row->active)
        overlay_start(row, word, second, param);
}

// With levels 0 and 100 and times 500-1000-500, e = 250 gives 250 x 2047 / 500 = 1023. At e = 1750
// the fade-out is half done and gives 2047 - 1023 = 1024, on its way back to the start level. A
// fade of length 0 takes the start level instead of dividing by 0.
int32_t overlay_level(const overlay_type* row, int64_t e)
{
    const int64_t l0 = (int64_t)row->level_start * OVERLAY_LEVEL_MAX / 100;
    const int64_t l1 = (int64_t)row->level_end * OVERLAY_LEVEL_MAX / 100;
    int64_t level;
    if (e < row->fade_in)
        level = row->fade_in ? l0 + e * (l1 - l0) / row->fade_in : l0;
    else if (e < (int64_t)row->fade_in + row->hold)
        level = l1;
    else
        level = row->fade_out ? l1 - (e - row->fade_in - row->hold) * (l1 - l0) / row->fade_out : l0;
    // An engine clock set back before the start gives a negative e.
    return (int32_t)(level < 0 ? 0 : level > OVERLAY_LEVEL_MAX ? OVERLAY_LEVEL_MAX : level);
}

void overlay_frame_snapshots()
{
    if (!overlay_count || !out_frame)
        return;
    for (overlay_type* row = overlay_types; row->name; row++)
        if (row->active && row->snapshot && row->start_time == -1 && row->snapshot_frame)
            memcpy(row->snapshot_frame, out_frame, engine_frame_pixels() * 4);
}

void overlay_frame_step()
{
    if (!overlay_count)
        return;
    const int32_t now = engine_time_ms;
    for (overlay_type* row = overlay_types; row->name; row++) {
        if (!row->active)
            continue;
        if (row->start_time == -1) {
            row->start_time = now;
            row->shown = 1;
        }
        const int64_t e = (int64_t)now - row->start_time;
        // An overlay with a total of 0 stops here in its first frame without being drawn.
        if (e >= row->total) {
            overlay_stop(row);
            continue;
        }
        // Hiding skips only the drawing. The clock runs on, so an overlay shown again continues at
        // the level of that moment and still ends on time.
        if (row->shown && out_frame)
            row->draw(out_frame, row->snapshot_frame, overlay_level(row, e), row->param);
    }
}
