// The voxel editor's one panel: cursor and brush sliders, the brush's
// colour, shade and id, the edit links, the palette entry and its three
// face pickers, the current object and item, the object links with their
// source, target, direction and distance, the move links and their step,
// and the scale.
#include "sources/data/cubrik/src_cubrik.h"
#include "sources/frame/src_panel.h"

// The panel's elements point into the static block, so the addresses stay good for the whole run
// whichever instance is shown.
#define B cubrik_block

// The cursor sliders move the cursor; the brush sliders size the brush (1
// to 255) and stamp it.
template <int32_t A>
static int32_t get_cursor()
{
    // The axis is a template argument because a slider takes a plain function, which leaves no
    // room to pass it at run time.
    const int32_t* c[3] = {&B.cursor_x, &B.cursor_y, &B.cursor_z};
    return *c[A];
}
template <int32_t A>
static void set_cursor(int32_t v)
{
    // No clamping here: src_cubrik_cursor_move does it. During a load it ignores the call, and the
    // getter goes on giving the old place.
    src_cubrik_cursor_move(A, v);
}
template <int32_t A>
static int32_t get_brush()
{
    const int32_t* b[3] = {&B.brush_x, &B.brush_y, &B.brush_z};
    return *b[A];
}
template <int32_t A>
static void set_brush(int32_t v)
{
    // The lower bound of 1 keeps a box from losing a side. The size is kept even during a load,
    // when the stamp waits.
    int32_t* b[3] = {&B.brush_x, &B.brush_y, &B.brush_z};
    *b[A] = v < 1 ? 1 : v > 255 ? 255 : v;
    src_cubrik_stamp();
}

// These take a get and set pair instead of an address, since a change must also reach the grid.
#define SLIDER(label, lo, hi, get, set) \
    gui_slider_fn{GUI_SLIDER_VERTICAL, label, 1, 8, lo, hi, get, set, -1, "", 0, nullptr, {}}
#define NUMBER(label, lo, hi, get, set) gui_number_fn{label, lo, hi, get, set, -1, SRC_PANEL_HELP}
// The word is joined to its neighbours as adjacent string literals, so it has to be a literal
// itself.
#define LINK(col, row, word) {col, row, "~175~" word "~134~", SRC_PANEL_HELP}

// The labels repeat: the first three sliders move the cursor, the last three size the brush.
static gui_slider_fn sliders[] = {
    SLIDER("x", 0, 255, get_cursor<0>, set_cursor<0>), SLIDER("y", 0, 255, get_cursor<1>, set_cursor<1>),
    SLIDER("z", 0, 255, get_cursor<2>, set_cursor<2>), SLIDER("x", 1, 255, get_brush<0>, set_brush<0>),
    SLIDER("y", 1, 255, get_brush<1>, set_brush<1>),   SLIDER("z", 1, 255, get_brush<2>, set_brush<2>),
};
static gui_number_fn colour = NUMBER("#02#~169~col", 0, 31, cubrik_get_colour, cubrik_set_colour);
static gui_number_fn shade = NUMBER("#02#~169~shade", 0, 31, cubrik_get_shade, cubrik_set_shade);
static gui_number_fn id = NUMBER("#02#~169~id", 0, 255, cubrik_get_id, cubrik_set_id);
// A link's place in this list is the number src_cubrik_link_edit switches on. The last two
// recolour and reshade the current object.
static gui_links_rows<7> edit_links = {{7, src_cubrik_link_edit},
                                       {LINK(0, 0, "add"), LINK(6, 0, "del"), LINK(12, 0, "edit"),
                                        LINK(19, 0, "save"), LINK(27, 0, "l"), LINK(8, 4, "set col"),
                                        LINK(10, 5, "all")}};
// Reading this number also copies the pickers into the palette, which is how a picked colour
// reaches the drawing.
static gui_number_fn entry = NUMBER("#02#~169~color", 0, 31, cubrik_get_edit_index, cubrik_set_edit_index);
static gui_number_fn object = NUMBER("#02#~169~obj", 1, 33, cubrik_get_object, cubrik_set_object);
static gui_number_fn item = NUMBER("#02#~169~item", 0, 9999, cubrik_get_item, cubrik_set_item);
// os and oe are bound by address: nothing has to happen until an object or move link reads them.
static gui_number os = SRC_NUMBER("#02#~169~os", 1, 33, &B.os);
static gui_number oe = SRC_NUMBER("#02#~169~oe", 1, 33, &B.oe);
static gui_links_rows<3> object_links = {
    {3, src_cubrik_link_object}, {LINK(0, 0, "copy"), LINK(7, 0, "merge"), LINK(0, 2, "obj-del")}};
// The chosen place, 0 to 5, is handed to the copy as its direction, so the order here has to match
// cubrik_dir, as it must for the move links.
static gui_cycle_of<6> copy_dir = {{6, &B.copy_dir, -1},
                                   {{"x-", ""}, {"x+", ""}, {"y-", ""}, {"y+", ""}, {"z-", ""}, {"z+", ""}}};
static gui_number copy_distance = gui_number{"-size", 0, 128, &B.copy_distance, -1, "^DESC^", -1};
static gui_links_rows<6> move_links = {{6, src_cubrik_link_move},
                                       {LINK(0, 0, "x-"), LINK(6, 0, "x+"), LINK(0, 2, "y-"), LINK(6, 2, "y+"),
                                        LINK(0, 4, "z-"), LINK(6, 4, "z+")}};
static gui_toggle step = gui_toggle{&B.step8, -1, {"8x", ""}, {"~8~X", ""}};
static gui_float scale = gui_float{"scale", 0.1f, 320.0f, 0.1f, &B.scale, -1, "^DEC^", 0, 0};
// The edit arrays hold blue first, so the indices run 2, 1, 0 to give each picker red, green,
// blue.
static gui_palette pickers[] = {
    SRC_PALETTE(&B.edit_right[2], &B.edit_right[1], &B.edit_right[0]),
    SRC_PALETTE(&B.edit_left[2], &B.edit_left[1], &B.edit_left[0]),
    SRC_PALETTE(&B.edit_top[2], &B.edit_top[1], &B.edit_top[0]),
};

// The kind says what type the pointer beside it has, so the two must be changed together.
static const src_panel_element elements[] = {
    {1, 0, &sliders[0], GUI_KIND_SLIDER_FN},
    {3, 0, &sliders[1], GUI_KIND_SLIDER_FN},
    {5, 0, &sliders[2], GUI_KIND_SLIDER_FN},
    {7, 0, &sliders[3], GUI_KIND_SLIDER_FN},
    {9, 0, &sliders[4], GUI_KIND_SLIDER_FN},
    {11, 0, &sliders[5], GUI_KIND_SLIDER_FN},
    {13, 5, &colour, GUI_KIND_NUMBER_FN},
    {13, 6, &shade, GUI_KIND_NUMBER_FN},
    {13, 8, &id, GUI_KIND_NUMBER_FN},
    {13, 1, &edit_links, GUI_KIND_LINKS},
    {1, 10, &entry, GUI_KIND_NUMBER_FN},
    {13, 3, &object, GUI_KIND_NUMBER_FN},
    {21, 3, &item, GUI_KIND_NUMBER_FN},
    {30, 7, &os, GUI_KIND_NUMBER},
    {38, 7, &oe, GUI_KIND_NUMBER},
    {30, 9, &object_links, GUI_KIND_LINKS},
    {38, 3, &copy_dir, GUI_KIND_CYCLE},
    {35, 5, &copy_distance, GUI_KIND_NUMBER},
    {34, 14, &move_links, GUI_KIND_LINKS},
    {42, 12, &step, GUI_KIND_TOGGLE},
    {37, 20, &scale, GUI_KIND_FLOAT},
    {1, 12, &pickers[0], GUI_KIND_PALETTE},
    {7, 12, &pickers[1], GUI_KIND_PALETTE},
    {13, 12, &pickers[2], GUI_KIND_PALETTE},
};

static src_panel panel;

void cubrik_build_panel(module_ctx* ctx)
{
    // No plain slider list is passed, because the sliders here work through functions and sit
    // among the elements. The count comes from the array, so a new element needs no other change.
    src_panel_build_one(&panel, "BLACK", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
