// Stand-in until the posteffects windows are built: channel 0 is shown on
// its first tab, the running order is sorted, there is no label layout, no
// window to update and no combo name to draw.
#include "gui/win_pfx.h"

#include "posteffects/pfx_record.h"

int32_t pfx_gui_channel;
uint8_t pfx_windows_redraw;
int32_t pfx_tab[4];

// Rows by label height, rows of one height in table order, entries that
// name no row last.
static int64_t sort_key(const pfx_record* rec, int32_t row)
{
    if (row < 0 || row >= PFX_EFFECTS)
        return INT64_MAX;
    return (int64_t)rec->label[row].y * PFX_EFFECTS + row;
}

void win_pfx_order_sort(int32_t, pfx_record* rec)
{
    // Insertion sort: stable, in place, nothing allocated on the render path.
    for (int32_t i = 1; i < PFX_EFFECTS; i++) {
        int32_t row = rec->order[i];
        int64_t key = sort_key(rec, row);
        int32_t j = i;
        for (; j > 0 && sort_key(rec, rec->order[j - 1]) > key; j--)
            rec->order[j] = rec->order[j - 1];
        rec->order[j] = row;
    }
}

void win_pfx_pipeline_layout()
{
}

void win_pfx_update_ranges()
{
}

void win_combo_name_bitmap(int32_t)
{
}
