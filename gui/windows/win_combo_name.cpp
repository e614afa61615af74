// The combos' name bitmaps, drawn for the combo loader and the combo panel.
#include "config/picture_load.h"
#include "gfx/font.h"
#include "gui/win_pfx.h"
#include "posteffects/combo.h"

#define COMBO_NAME_ROWS 7

void win_combo_name_bitmap(int32_t slot)
{
    if (slot < 0 || slot >= COMBO_SLOTS)
        return;
    combo_entry* e = &combo_table[slot];
    dpack_picture_release(&e->name_bitmap);
    int w = 0, h = 0;
    font_measure(&w, &h, FONT_6X6_PROP, "%.63s", e->name);
    if (w <= 0 || !gfx_pic_create8(&e->name_bitmap, w, COMBO_NAME_ROWS)) {
        dpack_picture_release(&e->name_bitmap);
        return;
    }
    font_printf(&e->name_bitmap, 255, 0, 0, FONT_6X6_PROP, "%.63s", e->name);
}
