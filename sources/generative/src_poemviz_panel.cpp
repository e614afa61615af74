// The poemviz panels: two windows titled "POEMVIZ" with the cloud's motion
// sliders, the depth range and scale, opacity and glyph size with their
// waves, the drift, the centre's wobble, the text's number and name, the
// resets, the line and circle switches, the colour gradient, the layout
// parameters and links, and the "col" button.
#include <cstdio>
#include <cstring>

#include "gui/tool_colors.h"
#include "sources/frame/src_panel.h"
#include "sources/generative/src_poemviz.h"

// Binds gui controls straight to fields of the one shared poemviz_block, so a moved slider or
// flipped toggle needs no callback here: poemviz_render works from the same fields when it is
// given that block. The static tables hold the controls and their cells, and poemviz_build_panels
// hands them to src_panel_build. Buttons and layout links go through the callbacks at the end,
// which write several fields at once or rearrange the words. The controls keep pointers into the
// block, so it must stay at one address.
#define B poemviz_block

static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "posx", 2, -10000, 10000, &B.pos_x),
    SRC_SLIDER(3, 0, "", 1, 1, 20000, &B.pos_xs),
    SRC_SLIDER(4, 0, "", 1, 0, 500, &B.pos_xa),
    SRC_SLIDER(6, 0, "posy", 2, -10000, 10000, &B.pos_y),
    SRC_SLIDER(8, 0, "", 1, 1, 20000, &B.pos_ys),
    SRC_SLIDER(9, 0, "", 1, 0, 500, &B.pos_ya),
    SRC_SLIDER(11, 0, "posz", 2, -20000, 20000, &B.pos_z),
    SRC_SLIDER(13, 0, "", 1, 1, 20000, &B.pos_zs),
    SRC_SLIDER(14, 0, "", 1, 0, 1000, &B.pos_za),
    SRC_SLIDER(16, 0, "rotxa", 2, 0, 1024, &B.rot_x),
    SRC_SLIDER(18, 0, "", 1, 1, 20000, &B.rot_xs),
    SRC_SLIDER(19, 0, "", 1, 0, 500, &B.rot_xa),
    SRC_SLIDER(20, 0, "", 1, -100000, 100000, &B.rot_xadd),
    SRC_SLIDER(22, 0, "rotya", 2, 0, 1024, &B.rot_y),
    SRC_SLIDER(24, 0, "", 1, 1, 20000, &B.rot_ys),
    SRC_SLIDER(25, 0, "", 1, 0, 500, &B.rot_ya),
    SRC_SLIDER(26, 0, "", 1, -100000, 100000, &B.rot_yadd),
    SRC_SLIDER(28, 0, "rotza", 2, 0, 1024, &B.rot_z),
    SRC_SLIDER(30, 0, "", 1, 1, 20000, &B.rot_zs),
    SRC_SLIDER(31, 0, "", 1, 0, 500, &B.rot_za),
    SRC_SLIDER(32, 0, "", 1, -100000, 100000, &B.rot_zadd),
    SRC_SLIDER(34, 0, "hs", 2, 0, 5000, &B.hor_s),
    SRC_SLIDER(37, 0, "he", 2, 0, 5000, &B.hor_e),
    SRC_SLIDER(40, 0, "sc", 2, 1, 4096, &B.scale),
    SRC_SLIDER(42, 0, "t", 1, 1, 40000, &B.scale_time),
    SRC_SLIDER(43, 0, "*", 1, 0, 1000, &B.scale_fmul),
    SRC_SLIDER(44, 0, "a", 1, 1, 1024, &B.scale_amp),
    SRC_SLIDER(36, 10, "alf", 3, 0, 255, &B.alfa_max),
    SRC_SLIDER(40, 10, "f", 1, 1, 20000, &B.alfa_freq),
    SRC_SLIDER(41, 10, "*", 1, 1, 1000, &B.alfa_fmul),
    SRC_SLIDER(42, 10, "a", 1, 0, 256, &B.alfa_amp),
    SRC_SLIDER(44, 10, "c", 1, 0, 255, &B.circ_alfa),
    SRC_SLIDER(45, 10, "l", 1, 0, 255, &B.line_alfa),
    SRC_SLIDER(1, 10, "fnt", 3, 0, 511, &B.font_scale),
    SRC_SLIDER(5, 10, "f", 1, 0, 40000, &B.font_scale_freq),
    SRC_SLIDER(6, 10, "*", 1, 1, 1000, &B.font_scale_fmul),
    SRC_SLIDER(7, 10, "a", 1, 0, 256, &B.font_scale_amp),
    SRC_SLIDER(19, 10, "sx", 2, -512, 512, &B.shift_x),
    SRC_SLIDER(22, 10, "sy", 2, -512, 512, &B.shift_y),
    SRC_SLIDER(25, 10, "sz", 2, -512, 512, &B.shift_z),
    SRC_SLIDER(10, 10, "f", 1, 0, 40000, &B.mid_x_freq),
    SRC_SLIDER(11, 10, "*", 1, 1, 1000, &B.mid_x_fmul),
    SRC_SLIDER(12, 10, "a", 1, 0, 512, &B.mid_x_amp),
    SRC_SLIDER(14, 10, "f", 1, 0, 40000, &B.mid_y_freq),
    SRC_SLIDER(15, 10, "*", 1, 1, 1000, &B.mid_y_fmul),
    SRC_SLIDER(16, 10, "a", 1, 0, 512, &B.mid_y_amp),
};

// A horizontal bar one cell high over an int32_t field, without help.
#define BAR(label, width, lo, hi, field) \
    gui_slider{GUI_SLIDER_HORIZONTAL, label, width, 1, lo, hi, field, -1, "", 0, nullptr, {}, 0, 0, 0, 0, 0, 0}

// The circle's radius is half the glyph width times (value + 256) / 256: for glyphs 40 wide, 0
// gives 20, 128 gives 30 and -256 shrinks it to 0.
static gui_slider circ_scale = BAR("sc", 6, -256, 1024, &B.circ_scale);
// Above 0 both ends of a line draw in by value / 256 of the gap between the words, so at 128 they
// meet in the middle. Below 0 both ends slide forward together, by twice the gap at -256.
static gui_slider line_scale = BAR("sc", 6, -256, 128, &B.line_scale);
// 0 draws a solid line; other values go to the dotted line routine.
static gui_slider line_n = BAR("n", 3, 0, 255, &B.line_n);
static gui_slider param1 = BAR("p1", 6, 0, 255, &B.param1);
static gui_slider param2 = BAR("p2", 6, 0, 255, &B.param2);

const char* poemviz_text_label(void*, uint8_t*)
{
    // The text is returned in this static buffer, so the next call overwrites it.
    static char label[64];
    const int32_t i = B.text_index;
    // Index -1 means no text and must not reach the entries. The name is cut to 20 characters and
    // padded to 25, which bounds it for the buffer.
    if (i >= 0 && i < poemviz_texts.count && i < TEXT_LIST_MAX)
        snprintf(label, sizeof label, "~181~%-25.20s", poemviz_texts.entries[i].name);
    else
        snprintf(label, sizeof label, "~181~no text%12s", "");
    return label;
}

static gui_text_fn text_label = {{}, poemviz_text_label, nullptr, nullptr, "", 0};
// The upper limit of 0 is provisional; poemviz_build_panels sets it from the loaded list.
static gui_number text_number = SRC_NUMBER("~181~text", -1, 0, &B.text_index);

static gui_button reset_pos = {"#09#~175~r~134~pos", poemviz_reset_pos, SRC_PANEL_HELP};
static gui_button reset_rot = {"#09#~175~r~134~rot", poemviz_reset_rot, SRC_PANEL_HELP};
static gui_button reset_shift = {"#09#~175~r~134~shf", poemviz_reset_shift, SRC_PANEL_HELP};
static gui_button reset_scales = {"#09#~175~r~134~", poemviz_reset_scales, SRC_PANEL_HELP};
static gui_button take_colors = {"col", poemviz_take_colors, ""};

// The elements table refers to these by index, so a toggle inserted or moved here needs its
// indices changed there.
static gui_toggle toggles[] = {
    SRC_TOGGLE("circ", &B.circ),          SRC_TOGGLE("f", &B.circ_full),  SRC_TOGGLE("ga", &B.circ_alfa_glob),
    SRC_TOGGLE("line", &B.line),          SRC_TOGGLE("ga", &B.line_alfa_glob), SRC_TOGGLE("glz", &B.global_z),
    SRC_TOGGLE("inva", &B.alfa_inv),      SRC_TOGGLE("mid", &B.alfa_mid), SRC_TOGGLE("grad", &B.col_grad),
    SRC_TOGGLE("swap", &B.grad_swap),
};

// In the render 0 takes the blend from the word's opacity, 1 from its x within the cloud's box and
// 2 from its y.
static gui_cycle_of<3> grad_type = {{3, &B.grad_type, -1}, {{"#00#zet", ""}, {"#00#hor", ""}, {"#00#ver", ""}}};
// Labels count from 1 but layouts from 0, so the link "1" is POEMVIZ_LAYOUT_WALK.
static gui_links_rows<4> layouts = {{4, poemviz_layout_click},
                                    {{0, 0, "#09#1", ""}, {1, 1, "#09#2", ""}, {2, 0, "#09#3", ""}, {3, 1, "#09#4", ""}}};

// The kind tag must match the type of the control pointed to, since one pointer field serves them
// all.
static const src_panel_element elements[] = {
    {1, 9, &text_label, GUI_KIND_TEXT_FN},  {22, 9, &text_number, GUI_KIND_NUMBER},
    {31, 9, &reset_pos, GUI_KIND_BUTTON},   {39, 9, &reset_rot, GUI_KIND_BUTTON},
    {20, 19, &reset_shift, GUI_KIND_BUTTON}, {1, 20, &toggles[0], GUI_KIND_TOGGLE},
    {11, 20, &circ_scale, GUI_KIND_SLIDER}, {18, 20, &toggles[1], GUI_KIND_TOGGLE},
    {23, 20, &toggles[2], GUI_KIND_TOGGLE}, {1, 21, &toggles[3], GUI_KIND_TOGGLE},
    {11, 21, &line_scale, GUI_KIND_SLIDER}, {19, 21, &line_n, GUI_KIND_SLIDER},
    {23, 21, &toggles[4], GUI_KIND_TOGGLE}, {14, 19, &reset_scales, GUI_KIND_BUTTON},
    {29, 11, &toggles[5], GUI_KIND_TOGGLE}, {28, 13, &toggles[6], GUI_KIND_TOGGLE},
    {29, 14, &toggles[7], GUI_KIND_TOGGLE}, {28, 16, &toggles[8], GUI_KIND_TOGGLE},
    {28, 17, &grad_type, GUI_KIND_CYCLE},   {28, 18, &toggles[9], GUI_KIND_TOGGLE},
    {31, 20, &param1, GUI_KIND_SLIDER},     {31, 21, &param2, GUI_KIND_SLIDER},
    {38, 20, &layouts, GUI_KIND_LINKS},     {43, 21, &take_colors, GUI_KIND_BUTTON},
};

static src_panels panels;

void poemviz_build_panels(module_ctx* ctx)
{
    // With five texts the highest index is 4; with none the limit becomes -1, the "no text" value.
    text_number.max = poemviz_texts.count - 1;
    src_panel_build(&panels, "POEMVIZ", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}

// Also resets rotation, opacity, depth range and scale, but leaves the steady turning to
// poemviz_reset_rot and the drift to poemviz_reset_shift.
void poemviz_reset_pos()
{
    B.x = B.y = -1;
    B.cur_scale = 512.0f;
    B.offset_x = B.offset_z = 0;
    B.alfa_max = 255;
    // The render skips words whose depth lies outside hor_s to hor_e, both ends included.
    B.hor_s = 0;
    B.hor_e = 512;
    B.pos_x = B.pos_xa = B.pos_y = B.pos_ya = B.pos_z = B.pos_za = 0;
    // A period of 1 is the sliders' lowest value; with the amplitudes at 0 it causes no motion.
    B.pos_xs = B.pos_ys = B.pos_zs = 1;
    // At 512 a word 100 units to the side and 256 deep lands 200 pixels from the centre.
    B.scale = 512;
    // A period of 0 makes the render use the plain scale, without any wave.
    B.scale_time = 0;
    B.scale_amp = 0;
    B.rot_x = B.rot_xa = B.rot_y = B.rot_ya = B.rot_z = B.rot_za = 0;
    B.rot_xs = B.rot_ys = B.rot_zs = 1;
}

void poemviz_reset_rot()
{
    B.rot_xadd = B.rot_yadd = B.rot_zadd = 0;
}

void poemviz_reset_shift()
{
    // Only the drift settings are cleared; the words keep the places they have reached.
    B.shift_x = B.shift_y = B.shift_z = 0;
}

void poemviz_reset_scales()
{
    // At 0 lines run the whole way from word to word and circles are as wide as the glyphs.
    B.line_scale = B.circ_scale = 0;
}

void poemviz_take_colors()
{
    // In the render col1 tints the words, col2 is the gradient's other end, col3 draws lines and
    // col4 circles.
    uint8_t* cols[4] = {B.col1, B.col2, B.col3, B.col4};
    for (int n = 0; n < 4; n++) {
        // The state keeps red first while the palette is read from its last component, so the
        // order is reversed. These are copies: later palette changes need another press.
        cols[n][0] = (uint8_t)colors_palette[n][2];
        cols[n][1] = (uint8_t)colors_palette[n][1];
        cols[n][2] = (uint8_t)colors_palette[n][0];
    }
}

void poemviz_layout_click(int32_t index)
{
    // Indices outside the four layouts are ignored.
    if (index >= 0 && index <= POEMVIZ_LAYOUT_WIDE)
        poemviz_apply_layout(&B, index);
}
