// "POSTEFFECTS SET 1": levels, gray, nega, strobe, flips and mirrors, zoom
// 2x, zoom, blur, the threshold colours, position and shift, emboss,
// difference, threshold, dither, posterize, mosaic, raster, offset, font
// and feedback.
#include "gui/kit/core/gui_draw.h"
#include "gui/windows/pfx_sets/pfx_set_items.h"
#include "gui/windows/pfx_sets/win_pfx_set_calls.h"

// ---- levels, gray, nega, strobe ----
static gui_slider lv_r = SET_SLIDER_SIZED("#02#r", 3, 4, 0, 255, W(red_level));
// The level sliders are written with the sized macro because they carry a label; it takes a ready
// pointer, hence W() at the call.
static gui_slider lv_g = SET_SLIDER_SIZED("#02#g", 3, 4, 0, 255, W(green_level));
static gui_slider lv_b = SET_SLIDER_SIZED("#02#b", 3, 4, 0, 255, W(blue_level));
static gui_label lv_name = SET_LABEL("#0e#LEVELS");
// Each number points at the same field as its slider, with the same 0 to 255 bounds, so either
// control edits one shared value.
static gui_number lv_rn = SET_NUMBER("#02#~169~red", 0, 255, red_level);
static gui_number lv_gn = SET_NUMBER("#02#~169~green", 0, 255, green_level);
static gui_number lv_bn = SET_NUMBER("#02#~169~blue", 0, 255, blue_level);
static gui_mod_select lv_rl = SET_LINK(1, 2, red_level_gen);
static gui_mod_select lv_gl = SET_LINK(1, 2, green_level_gen);
static gui_mod_select lv_bl = SET_LINK(1, 2, blue_level_gen);
// Items may share a name with their field: W() puts pfx_work in front of it, so the item gray and
// pfx_work.gray do not clash.
static gui_toggle gray = SET_SWITCH("GRAY", gray);
static gui_toggle nega = SET_SWITCH("NEGA", nega);

static int32_t strobo_get()
{
    return pfx_work.strobo;
}
// Switches two fields together, which a plain toggle over one field cannot do; that is why STROBO
// is a choice with callbacks. Only the lowest bit of v counts, and strobo_get reads back strobo
// alone.
static void strobo_set(int32_t v)
{
    pfx_work.strobo = pfx_work.strobo_fade_up = (uint8_t)(v & 1);
}
static gui_choice_of<2> strobo = SET_CHOICE("STROBO", strobo_get, strobo_set);
static gui_toggle strobo_xf = SET_TOGGLE("xf", strobo_xfd);
static gui_label strobo_dly = SET_LABEL("#02#dly");
// The label is empty because strobo_dly, placed one row above, names it.
static gui_number strobo_delay = SET_NUMBER("", 0, 255, strobo_delay);

// ---- flips and mirrors ----
static gui_label flip = SET_LABEL("#0e#FLIP");
static gui_toggle flip_h = SET_TOGGLE("hor", flip_hor);
static gui_toggle flip_v = SET_TOGGLE("ver", flip_ver);
static gui_label mirror = SET_LABEL("#0e#MIRROR");
static gui_toggle mirror_h = SET_TOGGLE("hor", mirror_hor);
static gui_toggle mirror_v = SET_TOGGLE("ver", mirror_ver);
static gui_label smooth = SET_LABEL("#0e#MIRROR SMOOTH");
// The smooth toggles write their own cross fields, so setting them leaves the mirror switches as
// they are.
static gui_toggle smooth_h = SET_TOGGLE("hor", mirror_hor_cross);
static gui_toggle smooth_v = SET_TOGGLE("ver", mirror_ver_cross);

// ---- zoom 2x, zoom, blur ----
static int32_t zoom2x_get()
{
    return pfx_work.zoom2x;
}
// Works like strobo_set: the switch and zoom2x_dir always receive the same bit from here.
static void zoom2x_set(int32_t v)
{
    pfx_work.zoom2x = pfx_work.zoom2x_dir = (uint8_t)(v & 1);
}
static gui_choice_of<2> zoom2x = SET_CHOICE("ZOOM 2X", zoom2x_get, zoom2x_set);
static gui_picture_item zoom2x_map = {&pfx_zoom2x_map_pic, "", win_pfx_zoom2x_pick, win_pfx_zoom2x_map, 0};
// Not static, because the bounds follow the render size and are adjusted from outside; 639 and 479
// are the last positions of a 640 x 480 picture.
gui_number_fmt pfx_zoom2x_x = SET_NUMBER_FMT("%04d#02#~169~x", 0, 639, zoom2x_pos_x);
gui_number_fmt pfx_zoom2x_y = SET_NUMBER_FMT("%04d#02#~169~y", 0, 479, zoom2x_pos_y);
static gui_toggle zoom2x_mse = SET_TOGGLE("mse", zoom2x_mouse);

static gui_slider zoom_size = SET_SLIDER(0, 640, zoom_size);
static gui_number zoom_n = SET_NUMBER("#02#~169~#0e#ZOOM", 0, 640, zoom_size);
// The short switch shows no name of its own, since zoom_n under the slider already reads ZOOM.
static gui_toggle zoom = SET_SWITCH_SHORT(zoom);
static gui_toggle zoom_aa = SET_TOGGLE("aa", zoom_aa);
static gui_mod_select zoom_link = SET_LINK(1, 2, zoom_size_gen);

static gui_toggle blur = SET_SWITCH("BLUR", blur);
static gui_slider blur_size = SET_SLIDER_SIZED("", 3, 3, 1, 6, W(blur_size));
// The field holds 1 to 6 while radio options count from 0. A stored 0 gives -1, which matches no
// option.
static int32_t blur_get()
{
    return pfx_work.blur_size - 1;
}
// Turns the option back into a size, the reverse of blur_get. RADIO_CALLS does not fit here
// because it stores the option number unchanged.
static void blur_select(int32_t option)
{
    if (option >= 0 && option < 6)
        pfx_work.blur_size = option + 1;
}
// Options are numbered across the rows, not down the columns, and the text is not the stored size:
// " 10" is option 1 and stores 2, while "4" is option 4 and stores 5. The slider beside it edits
// the same field, so moving it to 5 selects "4".
static gui_radio_of<6> blur_radio = SET_RADIO(6, blur_get, blur_select, O(0, 0, "1"), O(3, 0, " 10"), O(0, 1, "2"),
                                              O(3, 1, " 12"), O(0, 2, "4"), O(3, 2, "124"));

// ---- threshold colours, position, shift ----
static gui_label front = SET_LABEL("#0e#FRNT~167~~156~");
static gui_label back = SET_LABEL("#0e#BCGR~167~~156~");
// Each palette takes elements 0, 1 and 2 of its colour field as separate pointers.
static gui_palette high = SET_PALETTE(high_color);
static gui_palette low = SET_PALETTE(low_color);

static gui_links_rows<5> pos_links = {{5, win_pfx_pos_reset},
                                      {{0, 0, "#09#~165~~135~rst~134~", ""},
                                       {3, 2, "#09#~135~r~134~", ""},
                                       {3, 3, "#09#~135~r~134~", ""},
                                       {2, 8, "#09#~165~~135~r~134~", ""},
                                       {2, 9, "#09#~165~~135~r~134~", ""}}};
// The pads below name these functions in their initializers, so they are declared ahead of their
// definitions near the end.
static void pad_cross5(gui_xy_pad* pad);
static void pad_cross_circle(gui_xy_pad* pad);
static void pad_cross_full(gui_xy_pad* pad);
static gui_label pos = SET_LABEL("#02#pos");
// Spelled out because SET_PAD gives both axes one range, and here x runs to 639 and y to 479.
// Where SET_PAD puts the middle as the right button's target, this pad starts with 0, 0.
gui_xy_pad pfx_pos_pad = {33, 25, 0, 639, 0, 479, 0, 0, W(pos_x), W(pos_y), -1, -1, "", pad_cross5, 0, {}};
gui_number_fmt pfx_pos_x = SET_NUMBER_FMT("%04d#02#~169~x", 0, 639, pos_x);
gui_number_fmt pfx_pos_y = SET_NUMBER_FMT("%04d#02#~169~y", 0, 479, pos_y);
// A position has two axes, so the link offers the generator pairs 12 and 34 instead of single
// generators.
static gui_mod_select pos_link = SET_LINK(12, 34, pos_gen);

// With 33 pixels for -64 to 64, one pixel is about 4 units; the numbers beside the pad reach the
// values in between. The middle works out as (-64 + 64) / 2 = 0, no shift.
static gui_xy_pad shift = SET_PAD(33, 33, -64, 64, shift_x, shift_y, pad_cross_full);
static gui_number shift_xn = SET_NUMBER("#02#~169~x", -64, 64, shift_x);
static gui_number shift_yn = SET_NUMBER("#02#~169~y", -64, 64, shift_y);
static gui_number shift_dly = SET_NUMBER("#02#~169~dly", 0, 255, shift_delay);

// ---- emboss, difference ----
static gui_toggle emboss = SET_SWITCH("EMBOSS", emboss);
// Generates emboss_get and emboss_select for the radio below. The 3 must agree with the radio's
// option count, because emboss_select ignores options from 3 upwards.
RADIO_CALLS(emboss, emboss_type, 3);
static gui_radio_of<3> emboss_type =
    SET_RADIO(3, emboss_get, emboss_select, O(0, 0, "embonly"), O(0, 1, "srclite"), O(0, 2, "srcshad"));
static gui_slider emboss_level = SET_SLIDER(0, 127, emboss_level);
static gui_number emboss_n = SET_NUMBER("#02#~169~light", 0, 127, emboss_level);
// At 25 x 25 pixels the pad is just big enough for the circle of pad_cross_circle, which reaches
// 12 pixels to each side of the middle.
static gui_xy_pad emboss_pad = SET_PAD(25, 25, -32, 32, emboss_x, emboss_y, pad_cross_circle);

static gui_toggle difference = SET_SWITCH("DIFFERENCE", difference);
RADIO_CALLS(difference, difference_type, 3);
static gui_radio_of<3> difference_type =
    SET_RADIO(3, difference_get, difference_select, O(0, 0, "difonly"), O(0, 1, "srclite"), O(0, 2, "srcshad"));

// ---- threshold, dither, posterize, mosaic, raster ----
static gui_knob th_knob = SET_KNOB(0, 255, trashhold_level);
static gui_number th_n = SET_NUMBER("~169~~170~#0e#TRASHHOLD", 0, 255, trashhold_level);
static gui_toggle th = SET_SWITCH_SHORT(trashhold);
// The first text belongs to the off state, so 0 shows luma and a set field shows rgb. The space
// after rgb makes both words four characters wide.
static gui_toggle th_mix = gui_toggle{W(trashhold_mix), -1, {"#03#mix~166~#00#luma", ""}, {"#03#mix~166~#00#rgb ", ""}};
static gui_mod_select th_link = SET_LINK(1, 2, trashhold_level_gen);

static gui_knob dither_knob = SET_KNOB(0, 127, dither_level);
static gui_number dither_n = SET_NUMBER("~169~~170~#0e#DITHER", 0, 127, dither_level);
static gui_toggle dither = SET_SWITCH_SHORT(dither);
// The field stores the position in this list, 0 for 4x4a up to 4 for the last, so reordering the
// labels would change what stored values mean.
static gui_cycle_of<5> dither_type =
    SET_CYCLE(5, dither_type, L("#00#4x4a"), L("#00#4x4b"), L("#00#8x8"), L("#00#16x16"), L("#00#~1~~6~X~1~~6~RN"));
static gui_mod_select dither_link = SET_LINK(1, 2, dither_level_gen);

static gui_knob post_knob = SET_KNOB(0, 255, posterize_level);
static gui_number post_n = SET_NUMBER("~169~~170~#0e#POSTERIZE", 0, 255, posterize_level);
static gui_toggle post = SET_SWITCH_SHORT(posterize);
static gui_mod_select post_link = SET_LINK(1, 2, posterize_level_gen);

static gui_knob mosaic_knob = SET_KNOB(0, 255, mosaic_size);
static gui_number mosaic_n = SET_NUMBER("~169~~170~#0e#MOSAIC", 0, 255, mosaic_size);
static gui_toggle mosaic = SET_SWITCH_SHORT(mosaic);
static gui_cycle_of<3> mosaic_type = SET_CYCLE(3, mosaic_type, L("#00#SQR"), L("#00#HOR"), L("#00#VER"));
static gui_mod_select mosaic_link = SET_LINK(1, 2, mosaic_size_gen);

static gui_toggle mosaic816 = SET_SWITCH("MOSAIC 8/16", mosaic816);
RADIO_CALLS(mosaic816, mosaic816_type, 6);
// The upper row holds options 0 to 2, the sizes of 8, and the lower row 3 to 5, those of 16; "16i"
// is therefore stored as 4.
static gui_radio_of<6> mosaic816_type = SET_RADIO(6, mosaic816_get, mosaic816_select, O(0, 0, " 8"), O(4, 0, "8in"),
                                                  O(8, 0, "8sm"), O(0, 1, "16"), O(4, 1, "16i"), O(8, 1, "16s"));

static gui_toggle raster = SET_SWITCH("RASTER", raster);
static gui_cycle_of<8> raster_type = SET_CYCLE(8, raster_type, L("#00#2x2a"), L("#00#2x2b"), L("#00#2x2c"),
                                               L("#00#4x4a"), L("#00#4x4b"), L("#00#4x4c"), L("#00#4x4d"),
                                               L("#00#8x8"));

// ---- offset, font, feedback ----
static gui_toggle offset = SET_SWITCH("OFFSET", offset);
static gui_slider offset_level = SET_SLIDER(0, 255, offset_level);
static gui_number offset_n = SET_NUMBER("#02#~169~lvl", 0, 255, offset_level);
// Joins a picture item, with its wheel and show callbacks, to the map field and to the functions
// that give the count and the picture. pfx_offset_map_number edits the same field.
static pfx_pic_selector offset_map = {{nullptr, "", win_pfx_pic_wheel, win_pfx_pic_show, 0},
                                      W(offset_map), win_pfx_offset_count, win_pfx_offset_pic, -1};
static gui_label offset_map_label = SET_LABEL("#02#map~146~");
// The bounds start as 0 to 0 and the item is not static, since the upper one depends on the list
// that gets loaded.
gui_number pfx_offset_map_number = SET_NUMBER("", 0, 0, offset_map);
static gui_toggle offset_aa = SET_TOGGLE("aa", offset_antialias);
static gui_mod_select offset_link = SET_LINK(1, 2, offset_level_gen);

static gui_toggle font = SET_SWITCH("FONT", font);
static gui_toggle font_mix = gui_toggle{W(font_mix), -1, {"#03#mix~166~#00#luma", ""}, {"#03#mix~166~#00#rgb ", ""}};
// Starts with no entries and takes its texts from win_pfx_font_text instead of a fixed label list,
// because the faces are only known once loaded.
gui_cycle_labelfn pfx_font_face = {0, W(font_face), -1, win_pfx_font_text, nullptr, nullptr};
static gui_button snap_fmap = {"#09#~133~SNAP~2~FMAP~134~", win_pfx_snap_fmap, ""};
// Uses callbacks in place of a working record field, so its state is whatever
// win_pfx_screenshot_get answers.
static gui_choice_of<2> screenshot = SET_CHOICE("SCREENSHOT", win_pfx_screenshot_get, win_pfx_screenshot_set);

static gui_toggle feedback = SET_SWITCH("FEEDBACK", feedback);
static gui_slider feedback_level = SET_SLIDER(0, 255, feedback_level);
static gui_number feedback_n = SET_NUMBER("#02#~169~level", 0, 255, feedback_level);
// The byte holds the position in the shared list of ten mix types, so CRS is 0 and LCI is 9.
static pfx_mix_cycle feedback_fader = SET_MIX(feedback_fader);
static gui_toggle feedback_dir = SET_DIR(feedback_level_dir);
static gui_mod_select feedback_link = SET_LINK(1, 2, feedback_level_gen);

// ---- pad backgrounds ----

#define PAD_CROSS 128

// A five-pixel cross through the middle.
static void pad_cross5(gui_xy_pad* pad)
{
    picture& p = pad->pic;
    // Five pixels is the least that holds the cross: at width 5 the middle is column 2 and d
    // reaches columns 0 to 4.
    if (!p.pixels || p.kind != PIC_8BIT || p.width < 5 || p.height < 5)
        return;
    uint8_t* px = pic_px8(&p);
    // For an odd size this is the exact middle: a 33 x 25 pad gives 16 and 12.
    const int32_t cx = p.width / 2, cy = p.height / 2;
    for (int32_t d = -2; d <= 2; d++) {
        px[cy * p.width + cx + d] = PAD_CROSS;
        px[(cy + d) * p.width + cx] = PAD_CROSS;
    }
}

// The cross and a circle of radius 12 around the middle.
static void pad_cross_circle(gui_xy_pad* pad)
{
    // pad_cross5 makes its own, smaller size check, so a pad of 5 to 24 pixels still gets the
    // cross but no circle.
    pad_cross5(pad);
    picture& p = pad->pic;
    if (!p.pixels || p.kind != PIC_8BIT || p.width < 25 || p.height < 25)
        return;
    uint8_t* px = pic_px8(&p);
    const int32_t cx = p.width / 2, cy = p.height / 2;
    for (int32_t y = 0; y < p.height; y++)
        for (int32_t x = 0; x < p.width; x++) {
            const int32_t d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Compares squared distances to avoid a root. The band 133 to 156 covers the distances
            // between 11.5 and 12.5, those that round to 12. The offset (11, 4) gives 137 and is
            // drawn; (11, 3) gives 130 and (12, 4) gives 160, and both are left out.
            if (d2 >= 11 * 11 + 12 && d2 <= 12 * 12 + 12)
                px[y * p.width + x] = PAD_CROSS;
        }
}

// Passes a single size taken from the pad, which suits the square 33 x 33 shift pad using it.
static void pad_cross_full(gui_xy_pad* pad)
{
    gui_pic_cross(&pad->pic, pad->w);
}

// Each row is column, row, kind and item. The item is a void pointer, so the compiler cannot tell
// whether the kind fits its type; the two must be kept in step by hand. The header's extern
// declaration is what makes this const table visible to other files.
const pfx_set_row pfx_set1_rows[] = {
    {1, 1, GUI_KIND_SLIDER, &lv_r},
    {5, 1, GUI_KIND_SLIDER, &lv_g},
    {9, 1, GUI_KIND_SLIDER, &lv_b},
    {13, 1, GUI_KIND_LABEL, &lv_name},
    {13, 2, GUI_KIND_NUMBER, &lv_rn},
    {13, 3, GUI_KIND_NUMBER, &lv_gn},
    {13, 4, GUI_KIND_NUMBER, &lv_bn},
    {23, 2, GUI_KIND_MOD_SELECT, &lv_rl},
    {23, 3, GUI_KIND_MOD_SELECT, &lv_gl},
    {23, 4, GUI_KIND_MOD_SELECT, &lv_bl},
    {33, 1, GUI_KIND_TOGGLE, &gray},
    {33, 3, GUI_KIND_TOGGLE, &nega},
    {33, 5, GUI_KIND_CHOICE, &strobo},
    {41, 1, GUI_KIND_TOGGLE, &strobo_xf},
    {41, 3, GUI_KIND_LABEL, &strobo_dly},
    {41, 4, GUI_KIND_NUMBER, &strobo_delay},
    {1, 7, GUI_KIND_LABEL, &flip},
    {1, 8, GUI_KIND_TOGGLE, &flip_h},
    {1, 9, GUI_KIND_TOGGLE, &flip_v},
    {17, 7, GUI_KIND_LABEL, &mirror},
    {17, 8, GUI_KIND_TOGGLE, &mirror_h},
    {17, 9, GUI_KIND_TOGGLE, &mirror_v},
    {33, 7, GUI_KIND_LABEL, &smooth},
    {33, 8, GUI_KIND_TOGGLE, &smooth_h},
    {33, 9, GUI_KIND_TOGGLE, &smooth_v},
    {1, 11, GUI_KIND_CHOICE, &zoom2x},
    {1, 12, GUI_KIND_PICTURE, &zoom2x_map},
    {6, 12, GUI_KIND_NUMBER_FMT, &pfx_zoom2x_x},
    {6, 13, GUI_KIND_NUMBER_FMT, &pfx_zoom2x_y},
    {6, 14, GUI_KIND_TOGGLE, &zoom2x_mse},
    {17, 11, GUI_KIND_SLIDER, &zoom_size},
    {17, 15, GUI_KIND_NUMBER, &zoom_n},
    {21, 11, GUI_KIND_TOGGLE, &zoom},
    {21, 12, GUI_KIND_TOGGLE, &zoom_aa},
    {21, 13, GUI_KIND_MOD_SELECT, &zoom_link},
    {33, 11, GUI_KIND_TOGGLE, &blur},
    {33, 12, GUI_KIND_SLIDER, &blur_size},
    {37, 12, GUI_KIND_RADIO, &blur_radio},
    {1, 17, GUI_KIND_LABEL, &front},
    {8, 17, GUI_KIND_LABEL, &back},
    {1, 18, GUI_KIND_PALETTE, &high},
    {8, 18, GUI_KIND_PALETTE, &low},
    {25, 17, GUI_KIND_LINKS, &pos_links},
    {17, 17, GUI_KIND_LABEL, &pos},
    {17, 18, GUI_KIND_XY_PAD, &pfx_pos_pad},
    {22, 19, GUI_KIND_NUMBER_FMT, &pfx_pos_x},
    {22, 20, GUI_KIND_NUMBER_FMT, &pfx_pos_y},
    {22, 21, GUI_KIND_MOD_SELECT, &pos_link},
    {17, 23, GUI_KIND_XY_PAD, &shift},
    {22, 23, GUI_KIND_NUMBER, &shift_xn},
    {22, 24, GUI_KIND_NUMBER, &shift_yn},
    {22, 27, GUI_KIND_NUMBER, &shift_dly},
    {33, 17, GUI_KIND_TOGGLE, &emboss},
    {33, 18, GUI_KIND_RADIO, &emboss_type},
    {33, 21, GUI_KIND_SLIDER, &emboss_level},
    {33, 25, GUI_KIND_NUMBER, &emboss_n},
    {37, 21, GUI_KIND_XY_PAD, &emboss_pad},
    {33, 29, GUI_KIND_TOGGLE, &difference},
    {33, 30, GUI_KIND_RADIO, &difference_type},
    {1, 24, GUI_KIND_KNOB, &th_knob},
    {1, 27, GUI_KIND_NUMBER, &th_n},
    {5, 24, GUI_KIND_TOGGLE, &th},
    {9, 24, GUI_KIND_TOGGLE, &th_mix},
    {5, 25, GUI_KIND_MOD_SELECT, &th_link},
    {1, 29, GUI_KIND_KNOB, &dither_knob},
    {1, 32, GUI_KIND_NUMBER, &dither_n},
    {5, 29, GUI_KIND_TOGGLE, &dither},
    {9, 29, GUI_KIND_CYCLE, &dither_type},
    {5, 30, GUI_KIND_MOD_SELECT, &dither_link},
    {1, 34, GUI_KIND_KNOB, &post_knob},
    {1, 37, GUI_KIND_NUMBER, &post_n},
    {5, 34, GUI_KIND_TOGGLE, &post},
    {5, 35, GUI_KIND_MOD_SELECT, &post_link},
    {17, 29, GUI_KIND_KNOB, &mosaic_knob},
    {17, 32, GUI_KIND_NUMBER, &mosaic_n},
    {21, 29, GUI_KIND_TOGGLE, &mosaic},
    {25, 29, GUI_KIND_CYCLE, &mosaic_type},
    {21, 30, GUI_KIND_MOD_SELECT, &mosaic_link},
    {17, 34, GUI_KIND_TOGGLE, &mosaic816},
    {17, 35, GUI_KIND_RADIO, &mosaic816_type},
    {33, 35, GUI_KIND_TOGGLE, &raster},
    {33, 36, GUI_KIND_CYCLE, &raster_type},
    {1, 39, GUI_KIND_TOGGLE, &offset},
    {1, 40, GUI_KIND_SLIDER, &offset_level},
    {1, 44, GUI_KIND_NUMBER, &offset_n},
    {5, 41, GUI_KIND_PICTURE, &offset_map},
    {5, 40, GUI_KIND_LABEL, &offset_map_label},
    {10, 40, GUI_KIND_NUMBER, &pfx_offset_map_number},
    {10, 42, GUI_KIND_TOGGLE, &offset_aa},
    {10, 43, GUI_KIND_MOD_SELECT, &offset_link},
    {17, 39, GUI_KIND_TOGGLE, &font},
    {17, 40, GUI_KIND_TOGGLE, &font_mix},
    {17, 41, GUI_KIND_CYCLE_LABELFN, &pfx_font_face},
    {17, 43, GUI_KIND_BUTTON, &snap_fmap},
    {17, 45, GUI_KIND_CHOICE, &screenshot},
    {33, 39, GUI_KIND_TOGGLE, &feedback},
    {33, 40, GUI_KIND_SLIDER, &feedback_level},
    {33, 44, GUI_KIND_NUMBER, &feedback_n},
    {37, 40, GUI_KIND_CYCLE, &feedback_fader},
    {37, 41, GUI_KIND_TOGGLE, &feedback_dir},
    {37, 42, GUI_KIND_MOD_SELECT, &feedback_link},
};
// Has to be computed here, where the array's full size is known, as the header declares it without
// one. Added or removed rows are counted by themselves.
const int32_t pfx_set1_count = PFX_ROWS_OF(pfx_set1_rows);
