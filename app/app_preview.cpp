/*
 * Paints the windowed GUI's previews straight into its pixel surface. The preview mode gives one
 * target or four quarters, each target is looked up as a frame, and that frame is scaled into a
 * blackened area. The layer strip is painted last, so it covers the big preview where the two
 * overlap.
 */
#include "app/app_preview.h"

#include <algorithm>

#include "app/app_gui_mouse.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/scalers.h"
#include "gui/gui_preview.h"
#include "mixer/fader_maps.h"

#define QUARTER_W (PREVIEW_WIDTH / 2)
#define QUARTER_H (PREVIEW_AREA_HEIGHT / 2)

// Where each target's picture is; targets 1 and 2 only while held.
static uint32_t** const target_frames[MOD_VIEWS] = {
    &out_frame,      &hold_frame,     &hold_frame,     &layer_frames[0],
    &layer_frames[1], &layer_frames[2], &layer_frames[3], &layer_frames[LAYER_FRAME_TOOL],
};

const uint32_t* app_preview_frame(int32_t target)
{
    if (target < 0 || target >= MOD_VIEWS)
        return nullptr;
    // Targets 1 and 2 share hold_frame, so it answers only for the one that engine_preview_mix
    // names at the moment.
    if ((target == 1 || target == 2) && engine_preview_mix() != target)
        return nullptr;
    return *target_frames[target];
}

// A rectangle of the surface.
struct area {
    uint32_t* surface;
    // Counted in pixels, not bytes, because surface is a uint32_t pointer.
    int32_t pitch;
    int32_t x, y, w, h;
};

// The area black, then the target's picture, h_pic rows high, top rows down.
static void picture_in(const area& a, int32_t target, int32_t top, int32_t h_pic)
{
    for (int32_t y = 0; y < a.h; y++)
        std::fill_n(a.surface + (size_t)(a.y + y) * a.pitch + a.x, a.w, 0u);
    const uint32_t* src = app_preview_frame(target);
    // Leaving here keeps the area black, so a target without a frame shows no stale picture.
    if (!src || h_pic <= 0 || top < 0 || top + h_pic > a.h)
        return;
    gfx_scale_bilinear32(a.surface + (size_t)(a.y + top) * a.pitch + a.x, a.w, h_pic, src, frame_width,
                         frame_height, frame_width, a.pitch);
}

void app_preview_paint(uint32_t* surface, int32_t width, int32_t height)
{
    if (!surface || frame_width <= 0 || frame_height <= 0 || height < PREVIEW_AREA_HEIGHT)
        return;
    // A 1280 x 640 frame gives pic_h 320 and top 80. A frame taller than 4:3 is held to the area's
    // height and so looks squashed.
    const int32_t pic_h = std::min(engine_preview_height(frame_width, frame_height), PREVIEW_AREA_HEIGHT);
    const int32_t top = (PREVIEW_AREA_HEIGHT - pic_h) >> 1;
    // Widened to 64 bits so that a large position cannot overflow before the range test.
    const int64_t left = (int64_t)gui_preview_pos * PREVIEW_STEP;
    if (left >= 0 && left + PREVIEW_WIDTH <= width) {
        const int32_t shown = engine_preview_layer();
        if (shown == PREVIEW_FOUR_WAY) {
            for (int32_t q = 0; q < 4; q++) {
                // Bit 0 of q is the column and bit 1 the row: q = 2 is the bottom left quarter.
                const bool right = q & 1, bottom = q >> 1;
                const area a = {surface, width, (int32_t)left + (right ? QUARTER_W : 0), bottom ? QUARTER_H : 0,
                                QUARTER_W, QUARTER_H};
                // Half the size in both directions: 320 rows at 80 become 160 rows at 40.
                picture_in(a, engine_preview_quarter(right, bottom), top / 2, pic_h / 2);
            }
        } else {
            picture_in({surface, width, (int32_t)left, 0, PREVIEW_WIDTH, PREVIEW_AREA_HEIGHT}, shown, top, pic_h);
        }
    }
    if (!engine_layer_previews_on() || width < STRIP_WIDTH)
        return;
    // Targets count down as the rows go down the surface.
    for (int32_t row = 0; row < STRIP_ROWS; row++)
        picture_in({surface, width, 0, row * STRIP_ROW_HEIGHT, STRIP_WIDTH, STRIP_ROW_HEIGHT},
                   STRIP_TOP_TARGET - row, top / 4, pic_h / 4);
}
