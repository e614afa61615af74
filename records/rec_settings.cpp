/*
 * Turns configuration keys into the folder paths and frame-recording values held in rec_saveavi.
 * An absent key falls back to a default, and numbers are clamped before offsets are computed from
 * them. frame_width and frame_height must already hold the render size, since the crop window is
 * measured against them.
 */
#include "records/rec_settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "config/confman.h"

rec_saveavi_rec rec_saveavi;

// The key's value, or the default when the key is absent.
static void dir_setting(char* dst, const char* key, const char* fallback)
{
    snprintf(dst, REC_DIR_SIZE, "%s", confman_has(key) ? confman_get(key) : fallback);
}

// The key's number clamped to [min, max], or the value when absent.
static int32_t int_setting(const char* key, int32_t min, int32_t max, int32_t value)
{
    return confman_has(key) ? confman_get_int_clamped(key, min, max) : value;
}

static void crop_window(rec_saveavi_rec* s)
{
    int32_t w = frame_width, h = frame_height;
    s->crop_x = int_setting("saveavi_x", 0, w - 1, 0);
    s->crop_y = int_setting("saveavi_y", 0, h - 1, 0);
    s->crop_w = int_setting("saveavi_wid", 1, w, w);
    s->crop_h = int_setting("saveavi_hei", 1, h, h);
    // x is at most w - 1, so at least one column remains: in a frame 640 wide, x 600 with width
    // 200 is cut to 40.
    if (s->crop_x + s->crop_w > w)
        s->crop_w = w - s->crop_x;
    if (s->crop_y + s->crop_h > h)
        s->crop_h = h - s->crop_y;
    s->crop_offset = 0;
    if (s->crop_x != 0 || s->crop_y != 0 || s->crop_w != w || s->crop_h != h)
        s->crop_offset = s->crop_x + s->crop_y * w;
}

void rec_settings_read()
{
    rec_saveavi_rec* s = &rec_saveavi;
    dir_setting(s->snap_dir, "snap_dir", "snap");
    dir_setting(s->state_dir, "state_dir", "state");
    dir_setting(s->avi_dir, "avi_dir", "avi\\");
    size_t n = strlen(s->avi_dir);
    // The length test keeps room for both the backslash and the terminator.
    if ((n == 0 || s->avi_dir[n - 1] != '\\') && n + 1 < REC_DIR_SIZE) {
        s->avi_dir[n] = '\\';
        s->avi_dir[n + 1] = 0;
    }

    if (confman_has("saveavi"))
        frame_record = 1;
    s->nosplit = confman_has("saveavi_nosplit") ? 1 : 0;
    s->pal = confman_has("saveavi_pal") ? 1 : 0;
    s->wide = confman_has("saveavi_16:9") ? 1 : 0;

    int32_t pal = int_setting("saveavi_pal_x", 0, 79, 0) + int_setting("saveavi_pal_y", 0, 95, 0) * 720;
    // A sum of 0 counts as not placed; x 5 and y 2 give 5 + 2 * 720 = 1445.
    s->pal_offset = pal == 0 ? REC_PAL_OFFSET_DEFAULT : pal;

    crop_window(s);

    const char* dir = s->avi_dir;
    // This relies on the backslash added above: "d:" has become "d:\" by now and yields d. A
    // relative folder takes the first character of the working directory.
    if (isalpha((unsigned char)dir[0]) && dir[1] == ':' && dir[2] == '\\')
        s->drive = dir[0];
    else
        s->drive = engine_cwd[0];
}
