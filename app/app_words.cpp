// The command-line words and the frame size they and the configuration give.
#include <cstring>
#include <strings.h>

#include "app/app_shell.h"
#include "app/engine_state.h"
#include "config/confman.h"

// One word, compared whole and without regard to case (A-Z only, as the
// C locale folds them).
static void apply_word(const char* word)
{
    auto is = [word](const char* w) { return strcasecmp(word, w) == 0; };
    if (is("0") || is("win")) {
        app_arg_windowed = 1;
        setup_mode.store(0);
    } else if (is("1") || is("fs")) {
        app_arg_display = 0;
        setup_mode.store(0);
    } else if (is("2")) {
        app_arg_display = 1;
        setup_mode.store(0);
    } else if (is("fhd")) {
        app_arg_quality = 4;
    } else if (is("hdr")) {
        app_arg_quality = 2;
    } else if (is("fgpu")) {
        app_arg_gpu = 1;
    } else if (is("sgpu")) {
        app_arg_gpu = 0;
    }
}

// Applies the words from left to right, so a later one overrides an earlier one for the same
// setting: "1 2" ends with display 1. Unknown words are ignored.
void app_apply_args(int argc, char** argv)
{
    // Setup mode stays on unless a display word clears it: "fhd" alone keeps it at 1, while "fhd
    // 2" gives quality 4, display 1 and setup mode 0.
    setup_mode.store(1);
    for (int i = 1; i < argc; i++)
        if (argv[i] && argv[i][0])
            apply_word(argv[i]);
}

struct resolution_row {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t index;
};

// The row without a name can be matched by its size only, never by the "resolution" key.
static const resolution_row resolutions[] = {
    {"640x480", 640, 480, RES_640X480},       {"800x600", 800, 600, RES_800X600},
    {"1280x720", 1280, 720, RES_1280X720},    {"1024x768", 1024, 768, RES_1024X768},
    {"1920x1080", 1920, 1080, RES_1920X1080}, {nullptr, 4096, 2160, RES_4096X2160},
};

// Each axis is looked up separately, so resolution_x may be paired with res_y.
static int32_t size_key(const char* key, const char* fallback, int32_t value)
{
    if (confman_has(key))
        return confman_get_int(key);
    if (confman_has(fallback))
        return confman_get_int(fallback);
    return value;
}

void app_settle_resolution()
{
    int32_t w = 640, h = 480, index = RES_640X480;
    // When "resolution" is present, the size keys are not read at all; a name outside the table,
    // or in another case, leaves 640 x 480.
    if (confman_has("resolution")) {
        const char* value = confman_get("resolution");
        for (const resolution_row& r : resolutions) {
            if (r.name && !strcmp(value, r.name)) {
                w = r.width;
                h = r.height;
                index = r.index;
            }
        }
    } else {
        w = size_key("resolution_x", "res_x", 640);
        h = size_key("resolution_y", "res_y", 480);
        // Stays custom unless both sides equal a row: 1024 x 768 becomes RES_1024X768, 1000 x 700
        // stays RES_CUSTOM.
        index = RES_CUSTOM;
        for (const resolution_row& r : resolutions)
            if (r.width == w && r.height == h)
                index = r.index;
    }
    // Sizes the frame buffers cannot take fall back to the smallest mode.
    if (w < FRAME_SIZE_MIN || w > FRAME_SIZE_MAX || h < FRAME_SIZE_MIN || h > FRAME_SIZE_MAX) {
        w = 640;
        h = 480;
        index = RES_640X480;
    }
    frame_width = w;
    frame_height = h;
    resolution_index = index;
}
