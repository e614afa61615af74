// The pipeline's running order from the labels' heights, the labels' default
// layout and the set panels' ranges: what the posteffects engine calls
// whether or not the windows exist.
#include "app/engine_state.h"
#include "gfx/font.h"
#include "gui/win_pfx.h"
#include "gui/win_pfx_sets.h"
#include "mixer/fader_maps.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_effect.h"
#include "posteffects/pfx_proc.h"

win_pfx_ranges_rec win_pfx_ranges;

// Rows by label height, rows of one height in table order, entries that
// name no row (states, combos, pastes may hold any number) last.
static int64_t sort_key(const pfx_record* rec, int32_t row)
{
    if (row < 0 || row >= PFX_EFFECTS)
        return INT64_MAX;
    return (int64_t)rec->label[row].y * PFX_EFFECTS + row;
}

void win_pfx_order_sort(int32_t, pfx_record* rec)
{
    if (!rec)
        return;
    // Insertion sort: stable, in place, nothing allocated on the render path.
    for (int32_t i = 1; i < PFX_EFFECTS; i++) {
        const int32_t row = rec->order[i];
        const int64_t key = sort_key(rec, row);
        int32_t j = i;
        for (; j > 0 && sort_key(rec, rec->order[j - 1]) > key; j--)
            rec->order[j] = rec->order[j - 1];
        rec->order[j] = row;
    }
}

int32_t win_pfx_label_width(int32_t row)
{
    if (row < 0 || row >= PFX_EFFECTS)
        return 3;
    int w = 0, h = 0;
    font_measure(&w, &h, FONT_6X6_PROP, "%s", pfx_effects[row].name ? pfx_effects[row].name : "");
    return w + 3;
}

// Row i goes down the board by 353 / 59 a row and through five columns:
// centre, 252, right, left, 104, centre...
void win_pfx_pipeline_layout()
{
    for (int32_t i = 0; i < PFX_EFFECTS; i++) {
        const int32_t w = win_pfx_label_width(i), b = (i + 2) % 5;
        int32_t x = 0;
        if (b >= 1 && b <= 3)
            x = 74 * b + 30 - w / 2;
        else if (b == 4)
            x = PFX_BOARD_W - w;
        pfx_work.label[i].x = x < 0 ? 0 : x;
        pfx_work.label[i].y = i * PFX_BOARD_Y_MAX / (PFX_EFFECTS - 1);
    }
}

void win_pfx_update_ranges()
{
    win_pfx_ranges_rec& r = win_pfx_ranges;
    r.x_max = frame_width > 0 ? frame_width - 1 : 0;
    r.y_max = frame_height > 0 ? frame_height - 1 : 0;
    if (pfx_offset_count > 0)
        r.offset_map_max = pfx_offset_count - 1;
    if (fader_map_count > 0)
        r.grad_map_max = fader_map_count - 1;
    if (pfx_font_count > 0)
        r.font_count = pfx_font_count;
    if (pfx_picture_count > 0)
        r.overlay_pic_max = pfx_picture_count - 1;
    win_pfx_sets_apply_ranges();
}
