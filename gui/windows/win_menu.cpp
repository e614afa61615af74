// "MENU", the runtime setup: frame-rate limit, snapshots, video rate, output
// stripes and shift, scanline range, the recording folders and three actions.
#include <cstdint>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/midi_devices.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/windows/win_overlay_back.h"
#include "gui/windows/win_overlays.h"
#include "mixer/mixer.h"
#include "mixer/mixer_keys.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "records/rec_settings.h"

gui_window win_menu_window;

// Heading arithmetic: 28 glyphs, the title's 15 visible characters (13 letters and spaces plus a
// space at either end) and 27 glyphs make 70, the panel's width. A title of another length needs
// new left and right counts, or the line stops short of the panel's edge or runs past it.
static void back_draw(int32_t col, int32_t row, gui_custom*)
{
    win_overlay_back(col, row, 5, 15, 70, 32, 5, 28, " #21#RUNTIME SETUP #20#", 27);
}

// The pieces are joined as adjacent string literals at compile time, so word has to be a literal
// and not a variable. OFF and ON differ in the colour code and in the glyph pair that forms the
// switch.
#define OFF(word) "#23#" word "~166~#15#~160~~161~"
#define ON(word) "#23#" word "~166~#11#~162~~163~"

static gui_custom back = {0, nullptr, back_draw, nullptr, 0};
static gui_toggle nolimit_toggle = {&fps_nolimit, -1, {OFF("fps no limit"), "^HELP^"}, {ON("fps no limit"), "^HELP^"}};
// The value is edited in place through the pointer to fps_max. A lowest value of 1 keeps zero from
// being entered here.
static gui_number_fmt fps_max_number = {"#20#%04d#22#~169~~170~fps max", 1, 99, 13, &fps_max, -1, "^HELP^", -1};
static gui_toggle log_toggle = {&log_switch, -1, {OFF("log"), "^HELP^"}, {ON("log"), "^HELP^"}};
static gui_toggle auto_snap_toggle = {&engine_snap_auto, -1, {OFF("auto snap"), "^HELP^"}, {ON("auto snap"), "^HELP^"}};
static gui_number_fmt snap_period_number = {"#20#%03d#22#~169~~170~snap period", 1, 999, 16, &engine_snap_period,
                                            -1, "^HELP^", -1};
static gui_number_fmt video_fps_number = {"#20#%04d#22#~169~~170~video fps", 1, 1000, 15, &fps_video, -1,
                                          "^HELP^", -1};
// Spelled out instead of using OFF and ON, because the label's own colour code changes too, from
// #23# to #20#.
static gui_toggle stripes_toggle = {&mixer_state.output_scanline_blank, -1,
                                    {"#23#stripes~166~#15#~160~~161~", "^HELP^"},
                                    {"#20#stripes~166~#11#~162~~163~", "^HELP^"}};
// The zero maximum here is a placeholder until win_menu_build derives it from the frame size. The
// same holds for the bottom height, both shifts and both scanline limits.
static gui_number_fmt top_number = {"#20#%04d#22#~169~~170~top height", 0, 0, 16,
                                    &mixer_state.output_scanline_blank_top_hei, -1, "^HELP^", -1};
static gui_number_fmt bottom_number = {"#20#%04d#22#~169~~170~bottom height", 0, 0, 19,
                                       &mixer_state.output_scanline_blank_bottom_hei, -1, "^HELP^", -1};
static gui_number_fmt shift_x_number = {"#20#%04d#22#~169~~170~shift x", 0, 0, 13, &output_shift_x, -1, "^HELP^", -1};
static gui_number_fmt shift_y_number = {"#20#%04d#22#~169~~170~shift y", 0, 0, 13, &output_shift_y, -1, "^HELP^", -1};
static gui_number_fmt scan_start_number = {"#20#%04d#22#~169~~170~scanline start", 0, 0, 20, &scanline_start, -1,
                                           "^HELP^", -1};
static gui_number_fmt scan_end_number = {"#20#%04d#22#~169~~170~scanline end", 0, 0, 18, &scanline_end, -1,
                                         "^HELP^", -1};
// The labels of the three folder boxes are padded to nine characters so that the boxes line up in
// one column. The length limit of REC_DIR_SIZE - 1 leaves room for the terminating zero.
static gui_text_edit avi_dir_edit = {"#2b#  avi dir", rec_saveavi.avi_dir, 55, REC_DIR_SIZE - 1, 0, nullptr,
                                     "^HELP^", nullptr, 0, 0};
static gui_text_edit snap_dir_edit = {"#2b# snap dir", rec_saveavi.snap_dir, 55, REC_DIR_SIZE - 1, 0, nullptr,
                                      "^HELP^", nullptr, 0, 0};
static gui_text_edit state_dir_edit = {"#2b#state dir", rec_saveavi.state_dir, 55, REC_DIR_SIZE - 1, 0, nullptr,
                                       "^HELP^", nullptr, 0, 0};
// The position of a link in this list is the index win_menu_links switches on, so reordering the
// rows means reordering the cases there.
static gui_links_rows<3> actions = {
    {3, win_menu_links},
    {{0, 0, "#29#~175~MIXER RESET~134~", "^HELP^"},
     {23, 0, "#29#~175~RESET ALL~134~", "^HELP^"},
     {45, 0, "#29#~175~MIDI INIT~134~", "^HELP^"}},
};

// Columns and rows are cells within the view, and the entry with kind -1 ends the list. The
// background stands first because its fill covers the full 80 x 60 cells and could wipe controls
// drawn before it. The controls use rows 20 to 44, inside the panel's rows 15 to 46.
static const gui_placement menu_places[] = {
    {GUI_KIND_CUSTOM, 0, 0, &back},
    {GUI_KIND_TOGGLE, 30, 20, &nolimit_toggle},
    {GUI_KIND_NUMBER_FMT, 7, 20, &fps_max_number},
    {GUI_KIND_TOGGLE, 67, 20, &log_toggle},
    {GUI_KIND_TOGGLE, 7, 23, &auto_snap_toggle},
    {GUI_KIND_NUMBER_FMT, 30, 23, &snap_period_number},
    {GUI_KIND_NUMBER_FMT, 7, 28, &video_fps_number},
    {GUI_KIND_TOGGLE, 7, 36, &stripes_toggle},
    {GUI_KIND_NUMBER_FMT, 30, 36, &top_number},
    {GUI_KIND_NUMBER_FMT, 52, 36, &bottom_number},
    {GUI_KIND_NUMBER_FMT, 7, 39, &shift_x_number},
    {GUI_KIND_NUMBER_FMT, 30, 39, &shift_y_number},
    {GUI_KIND_NUMBER_FMT, 7, 41, &scan_start_number},
    {GUI_KIND_NUMBER_FMT, 30, 41, &scan_end_number},
    {GUI_KIND_TEXT_EDIT, 7, 30, &avi_dir_edit},
    {GUI_KIND_TEXT_EDIT, 7, 25, &snap_dir_edit},
    {GUI_KIND_TEXT_EDIT, 7, 33, &state_dir_edit},
    {GUI_KIND_LINKS, 7, 44, &actions},
    {-1, 0, 0, nullptr},
};

void win_menu_links(int32_t index)
{
    switch (index) {
    case 0: mixer_keys_full_reset(); break;
    case 1:
        // A slot still names its module while mod_slot_release runs; MOD_NONE is written
        // afterwards. The mixer is reset once, after the last slot has been emptied.
        for (int32_t s = 0; s < MOD_CHANNELS; s++) {
            mod_pfx_channel_reset(s);
            mod_slot_release(s);
            mod_slots[s].module = MOD_NONE;
        }
        mixer_keys_full_reset();
        break;
    case 2: app_midi_in_close_all(); break;
    default: break;
    }
}

void win_menu_build()
{
    gui_window_init(&win_menu_window, "MENU", 0, 0, OVERLAY_W, OVERLAY_H);
    gui_window_register(&win_menu_window);
    gui_window_add_placements(&win_menu_window, menu_places);
    // The limits are worked out once, so the frame size must be set before this call. A 640 x 480
    // frame gives shifts up to 639 and 479, scanlines up to 479 and blank heights up to 240 each,
    // which together reach the full height. A size of zero or less counts as 1, which makes the
    // limits 0 rather than negative.
    const int32_t w = frame_width > 0 ? frame_width : 1, h = frame_height > 0 ? frame_height : 1;
    shift_x_number.max = w - 1;
    shift_y_number.max = h - 1;
    scan_start_number.max = h - 1;
    scan_end_number.max = h - 1;
    top_number.max = h / 2;
    bottom_number.max = h / 2;
}
