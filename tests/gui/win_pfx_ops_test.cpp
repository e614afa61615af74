// The posteffects windows' operations that the engine calls without windows:
// the running order from the labels, their default layout, the set panels'
// ranges and the combos' name bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "gfx/font.h"
#include "gui/win_pfx.h"
#include "mixer/fader_maps.h"
#include "posteffects/combo.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_proc.h"

namespace {

// Each test calls the code on global state or a record and checks what it leaves behind. laid_out
// lends pfx_work to win_pfx_pipeline_layout as a blank record, copies the result and puts the old
// record back. win_pfx_order_sort turns such label heights into r.order, which order_of copies out
// for comparison. The range and bitmap tests change globals in place, so they save them first and
// restore them last.
pfx_record laid_out()
{
    pfx_record saved = pfx_work;
    pfx_work = pfx_record{};
    win_pfx_pipeline_layout();
    pfx_record r = pfx_work;
    pfx_work = saved;
    return r;
}

std::vector<int32_t> order_of(const pfx_record& r)
{
    return std::vector<int32_t>(r.order, r.order + PFX_EFFECTS);
}

std::vector<int32_t> table_order()
{
    std::vector<int32_t> v(PFX_EFFECTS);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

}  // namespace

TEST(WinPfxOrder, LayoutThenSortRunsTheTableOrderOnEveryChannel)
{
    const pfx_record laid = laid_out();
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        pfx_record r = laid;
        // Each channel starts from a different scramble, so reaching table order shows that the
        // result comes from the label heights and not from the incoming order.
        for (int32_t i = 0; i < PFX_EFFECTS; i++)
            r.order[i] = (i * 7 + c * 13) % PFX_EFFECTS;   // any permutation
        win_pfx_order_sort(c, &r);
        EXPECT_EQ(order_of(r), table_order()) << c;
    }
}

TEST(WinPfxOrder, TiedHeightsRunInTableOrderAndForeignEntriesGoLast)
{
    // Zeroed labels all share height 0, so the sort has to fall back on the row number.
    pfx_record r{};
    for (int32_t i = 0; i < PFX_EFFECTS; i++)
        r.order[i] = PFX_EFFECTS - 1 - i;
    // Slot 0 held the last row and slot 30 held row 29. Overwriting them drops both rows from the
    // list, which is why the expected order lacks them.
    r.order[0] = 75;
    r.order[30] = -2;
    r.label[40].y = 5;
    win_pfx_order_sort(3, &r);
    std::vector<int32_t> want;
    for (int32_t row = 0; row < PFX_EFFECTS - 1; row++)
        if (row != 29 && row != 40)
            want.push_back(row);
    want.push_back(40);
    // Entries outside the table keep their own order at the end.
    want.push_back(75);
    // 75 sat in slot 0 and -2 in slot 30, so 75 stays ahead although it is the larger value.
    want.push_back(-2);
    EXPECT_EQ(order_of(r), want);

    // Sorting again changes nothing; a null record is ignored.
    win_pfx_order_sort(3, &r);
    EXPECT_EQ(order_of(r), want);
    win_pfx_order_sort(0, nullptr);
}

TEST(WinPfxOrder, DefaultLayoutZigZagsDownTheBoard)
{
    const pfx_record r = laid_out();
    std::set<int32_t> heights;
    for (int32_t i = 0; i < PFX_EFFECTS; i++) {
        // b picks the column: row 0 gives 2 and is centred on 30 + 74 * 2 = 178, row 2 gives 4 and
        // ends at the right edge, row 3 gives 0 and starts at x 0.
        const int32_t w = win_pfx_label_width(i), b = (i + 2) % 5;
        const pfx_label l = r.label[i];
        heights.insert(l.y);
        EXPECT_GE(l.x, 0) << i;
        EXPECT_LE(l.x + w, PFX_BOARD_W) << i;
        if (b == 0)
            EXPECT_EQ(l.x, 0) << i;
        else if (b == 4)
            EXPECT_EQ(l.x, PFX_BOARD_W - w) << i;
        else   // centred on 104, 178, 252
            EXPECT_LE(std::abs(l.x + w / 2 - (30 + 74 * b)), 1) << i;
    }
    EXPECT_EQ(heights.size(), (size_t)PFX_EFFECTS);
    EXPECT_EQ(r.label[0].y, 0);
    EXPECT_EQ(r.label[1].y, 5);
    EXPECT_EQ(r.label[30].y, 179);
    EXPECT_EQ(r.label[58].y, 347);
    EXPECT_EQ(r.label[59].y, PFX_BOARD_Y_MAX);
}

TEST(WinPfxRanges, FollowTheRenderSizeAndKeepABoundWhoseListIsEmpty)
{
    const int32_t fw = frame_width, fh = frame_height, offsets = pfx_offset_count, faders = fader_map_count,
                  fonts = pfx_font_count, pics = pfx_picture_count;
    const win_pfx_ranges_rec kept = win_pfx_ranges;
    frame_width = 640;
    frame_height = 480;
    pfx_offset_count = 5;
    fader_map_count = 12;
    pfx_font_count = 3;
    pfx_picture_count = 40;
    win_pfx_update_ranges();
    // A maximum is the last usable index, one below the size or count (640 gives 639, 5 gives 4),
    // while font_count is the count itself.
    EXPECT_EQ(win_pfx_ranges.x_max, 639);
    EXPECT_EQ(win_pfx_ranges.y_max, 479);
    EXPECT_EQ(win_pfx_ranges.offset_map_max, 4);
    EXPECT_EQ(win_pfx_ranges.grad_map_max, 11);
    EXPECT_EQ(win_pfx_ranges.font_count, 3);
    EXPECT_EQ(win_pfx_ranges.overlay_pic_max, 39);

    frame_width = 320;
    frame_height = 200;
    // Subtracting one from an empty list's count would give -1; the earlier bounds must stay
    // instead, while the frame bounds still follow the new size.
    pfx_offset_count = fader_map_count = pfx_font_count = pfx_picture_count = 0;
    win_pfx_update_ranges();
    EXPECT_EQ(win_pfx_ranges.x_max, 319);
    EXPECT_EQ(win_pfx_ranges.y_max, 199);
    EXPECT_EQ(win_pfx_ranges.offset_map_max, 4);
    EXPECT_EQ(win_pfx_ranges.grad_map_max, 11);
    EXPECT_EQ(win_pfx_ranges.font_count, 3);
    EXPECT_EQ(win_pfx_ranges.overlay_pic_max, 39);

    frame_width = fw;
    frame_height = fh;
    pfx_offset_count = offsets;
    fader_map_count = faders;
    pfx_font_count = fonts;
    pfx_picture_count = pics;
    win_pfx_ranges = kept;
}

TEST(WinComboName, BitmapIsTheNameInFontZeroSevenRowsHigh)
{
    combo_entry& e = combo_table[7];
    const combo_entry kept = e;
    e = combo_entry{};
    snprintf(e.name, sizeof e.name, "%s", "DARK WAVE");
    win_combo_name_bitmap(7);
    int w = 0, h = 0;
    font_measure(&w, &h, FONT_6X6_PROP, "%s", "DARK WAVE");
    ASSERT_EQ(e.name_bitmap.kind, PIC_8BIT);
    ASSERT_NE(e.name_bitmap.pixels, nullptr);
    EXPECT_EQ(e.name_bitmap.width, w);
    EXPECT_EQ(e.name_bitmap.height, 7);
    int32_t lit = 0, other = 0;
    // Each pixel must be 0 or 255; a value between them is counted in other.
    for (int32_t i = 0; i < w * 7; i++) {
        const uint8_t v = pic_px8(&e.name_bitmap)[i];
        lit += v == 255;
        other += v != 0 && v != 255;
    }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(lit, 94);   // the glyph bits of "DARK WAVE"

    // Drawn again for a new name; an empty name leaves no bitmap.
    snprintf(e.name, sizeof e.name, "%s", "A");
    win_combo_name_bitmap(7);
    EXPECT_LT(e.name_bitmap.width, w);
    e.name[0] = 0;
    win_combo_name_bitmap(7);
    EXPECT_EQ(e.name_bitmap.pixels, nullptr);
    // Slots just outside both ends of the table; nothing is asserted, the calls only have to
    // return.
    win_combo_name_bitmap(-1);
    win_combo_name_bitmap(COMBO_SLOTS);
    // Has to precede the restore, which overwrites the picture fields and would lose any pixels
    // still held.
    dpack_picture_release(&e.name_bitmap);
    e = kept;
}
