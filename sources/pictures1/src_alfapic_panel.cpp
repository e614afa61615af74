// The alfapic source's two panels: per picture its placement pad, opacity,
// turn and scale, its path (rest position, start and end offsets, the three
// times, the wobble) with its reset and restart links, and the switches; the
// blend switch and the mix level.
#include "app/engine_state.h"
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_alfapic.h"

// Binds sliders, pads, toggles and links straight to the fields of the static alfapic_block, so a
// control's change lands in that block with no copying step between. The tables are laid out at
// compile time, and alfapic_build_panels hands them to the shared panel code. The path links work
// through a callback instead, since one click has to write several fields or take the current
// engine time.
#define B alfapic_block

void alfapic_pad_cross(gui_xy_pad* pad)
{
    src_panel_pad_cross(pad);
}

// The index packs two choices: its half picks the picture and its parity the action, so 3 restarts
// picture 2. Any other index changes nothing.
void alfapic_path_link(int32_t index)
{
    const bool second = index >= 2;
    if (index < 0 || index > 3)
        return;
    // The render measures the path from this start time, so setting it to now replays the move in.
    // With rest 100, start offset -300 and 1000 ms, x is -200 at the click and 100 a second later.
    if (index % 2 == 1) {
        (second ? B.start2 : B.start1) = engine_time_ms;
        return;
    }
    // Row 0 is picture 1 and row 1 picture 2, picked by the bool. The times, the wobble and the
    // start time are not in the table and keep their values through a reset.
    int32_t* fields[2][6] = {{&B.xx1, &B.yy1, &B.xx1s, &B.yy1s, &B.xx1e, &B.yy1e},
                             {&B.xx2, &B.yy2, &B.xx2s, &B.yy2s, &B.xx2e, &B.yy2e}};
    for (int32_t* f : fields[second])
        *f = 0;
}

// The sliders of one picture's row: its opacity, turn, path and wobble.
#define PICTURE_SLIDERS(r, n, y_lo, y_hi)                                                       \
    SRC_SLIDER(10, r, "a", 1, 0, 255, &B.alfa##n),                                              \
        SRC_SLIDER(12, r, "ra", 2, 0, 1024, &B.roto##n##_angle),                                \
        SRC_SLIDER(15, r, "a+", 2, 0, 50000, &B.roto##n##_angle_add),                           \
        SRC_SLIDER(18, r, "rt", 2, 0, 50000, &B.roto##n##_time),                                \
        SRC_SLIDER(21, r, "an", 2, 0, 1024, &B.roto##n##_time_angle),                           \
        SRC_SLIDER(24, r, "sc", 2, 0, 1024, &B.roto##n##_scale),                                \
        SRC_SLIDER(27, r, "x", 1, -4096, 4096, &B.xx##n), SRC_SLIDER(28, r, "y", 1, y_lo, y_hi, &B.yy##n), \
        SRC_SLIDER(30, r, "X", 1, -4096, 4096, &B.xx##n##s),                                    \
        SRC_SLIDER(31, r, "Y", 1, y_lo, y_hi, &B.yy##n##s),                                     \
        SRC_SLIDER(33, r, "I", 1, 0, 120000, &B.time##n##_dur),                                 \
        SRC_SLIDER(35, r, "S", 1, 0, 20000, &B.time##n##_still),                                \
        SRC_SLIDER(37, r, "E", 1, 0, 20000, &B.time##n##_fade),                                 \
        SRC_SLIDER(38, r, "X", 1, -4096, 4096, &B.xx##n##e),                                    \
        SRC_SLIDER(39, r, "Y", 1, y_lo, y_hi, &B.yy##n##e),                                     \
        SRC_SLIDER(41, r, "x+", 1, 0, 50000, &B.x##n##addt), SRC_SLIDER(42, r, "", 1, 0, 512, &B.x##n##add), \
        SRC_SLIDER(44, r, "y+", 1, 0, 50000, &B.y##n##addt), SRC_SLIDER(45, r, "", 1, 0, 512, &B.y##n##add)

// The second argument is pasted into the field names, so it must be a literal 1 or 2. A scale of
// 1024 draws ten times the size (1024 / 102.4), and a period of 0 turns that motion off.
static src_panel_slider sliders[] = {
    PICTURE_SLIDERS(0, 1, -8192, 8192),
    PICTURE_SLIDERS(11, 2, -4096, 4096),
};

// For a turned picture 512 means no shift, as the render subtracts 512. For a flat 32-bit picture
// 400 pixels wider than the frame, 512 skips 400 * 512 / 1024 = 200 columns.
static gui_xy_pad pads[] = {
    SRC_PAD(65, 65, 0, 1024, 0, 1024, 512, 512, &B.x1, &B.y1, alfapic_pad_cross),
    SRC_PAD(65, 65, 0, 1024, 0, 1024, 512, 512, &B.x2, &B.y2, alfapic_pad_cross),
};
static gui_toggle toggles[] = {
    SRC_TOGGLE("cb", &B.clear_bg),   SRC_TOGGLE("lin", &B.int1_lin), SRC_TOGGLE("lin", &B.int2_lin),
    SRC_TOGGLE("on1", &B.on1),       SRC_TOGGLE("rot", &B.roto1),    SRC_TOGGLE("on2", &B.on2),
    SRC_TOGGLE("rot", &B.roto2),     SRC_TOGGLE("blend", &B.blend_mode),
};
// Reset (">r<") and restart (">t<") of each picture's path.
static gui_links_rows<4> path_links = {
    {4, alfapic_path_link},
    {{0, 0, "#09#>r<", ""}, {5, 0, "#09#>t<", ""}, {0, 11, "#09#>r<", ""}, {5, 11, "#09#>t<", ""}},
};
// The render reads the level only while it mixes two frames, so the bar has no effect with the
// blend switch off.
static gui_slider level_bar = {GUI_SLIDER_HORIZONTAL, "xf", 8, 1, 0, 255, &B.level, -1, "", 0, nullptr, {},
                               0,                     0,    0, 0, 0,   0};

// Entries point at objects of different types, so each kind must match the object beside it.
// Toggles are picked by index: a new one belongs at the end of its array, or the indices here must
// move too.
static const src_panel_element elements[] = {
    {40, 21, &toggles[0], GUI_KIND_TOGGLE},  {1, 0, &pads[0], GUI_KIND_XY_PAD},
    {1, 11, &pads[1], GUI_KIND_XY_PAD},      {37, 9, &toggles[1], GUI_KIND_TOGGLE},
    {37, 20, &toggles[2], GUI_KIND_TOGGLE},  {1, 10, &toggles[3], GUI_KIND_TOGGLE},
    {8, 10, &toggles[4], GUI_KIND_TOGGLE},   {1, 21, &toggles[5], GUI_KIND_TOGGLE},
    {8, 21, &toggles[6], GUI_KIND_TOGGLE},   {16, 21, &toggles[7], GUI_KIND_TOGGLE},
    {27, 21, &level_bar, GUI_KIND_SLIDER},   {27, 9, &path_links, GUI_KIND_LINKS},
};

static src_panels panels;

void alfapic_build_panels(module_ctx* ctx)
{
    src_panel_build(&panels, "BLACK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
