// The master window: contrast, brightness, colorize with its colour, gray,
// blur with its type and sequence, time distortion with its type and map,
// the key levels and colour, the mouse and time-distortion generators and
// the two output levels.
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/windows/mixer/win_mix_parts.h"
#include "gui/windows/mixer/win_mixer.h"
#include "mixer/colour_tables.h"
#include "mixer/mixer.h"
#include "mixer/mixer_blur.h"
#include "records/rec_event.h"

// Builds the mixer master window and ties its controls to mixer_state. win_mixer_master_make fills
// the static item records, loads the two strip pictures and places everything in
// mixer_master_window. Most sliders, numbers and toggles hold pointers straight into mixer_state,
// while the blur type, the time distortion type and its on/off choice go through functions that
// translate between option numbers and stored values. Three sliders paint their own bars. The
// colorize bar depends on the colour as well as on its own level, so both colour_strip_draw and
// master_pre_hook mark it for repaint.
gui_window mixer_master_window;

#define STRIP_COLOUR_W 40
#define STRIP_KEY_W 16
#define STRIP_H 32

// The strips behind the colour sliders, used only at these sizes.
static picture colour_strip, key_strip;

// ---- blur and time distortion ----

int32_t win_blur_type_get()
{
    // The state keeps the blur type as a name, so the option number is found by comparing up to
    // MIXER_NAME characters with the table; the first match wins.
    for (int32_t i = 0; i < MIXER_BLUR_TYPES; i++)
        if (strncmp(mixer_blur_types[i].name, mixer_state.blur_type, MIXER_NAME) == 0)
            return i;
    // A stored name that is not in the table leaves the radio without a chosen option.
    return -1;
}

// A pick is stored twice, as the current type and as the next entry of the blur sequence, so
// picking types one after another writes the sequence. An index outside the table changes nothing
// and records no event.
void win_blur_type_pick(int32_t index)
{
    if (index < 0 || index >= MIXER_BLUR_TYPES)
        return;
    mixer_state_rec& m = mixer_state;
    const char* name = mixer_blur_types[index].name;
    snprintf(m.blur_type, sizeof m.blur_type, "%s", name);
    // The stored position is wrapped before it serves as an index. At the last slot, MIXER_SEQ -
    // 1, the name goes there and the next position becomes 0, so the sequence is overwritten from
    // its start.
    const int32_t slot = gui_wrap(m.blur_seq_next, MIXER_SEQ);
    snprintf(m.blur_seq[slot], sizeof m.blur_seq[slot], "%s", name);
    m.blur_seq_next = (slot + 1) % MIXER_SEQ;
    rec_event_add(engine_time_ms, "blur", name, 0);
}

int32_t win_tdist_type_get()
{
    const int32_t t = mixer_state.time_distort_type;
    // Stored types 1 to 3 are options 0 to 2. Type 0 means off and gives -1, as does a value above
    // 3.
    return t >= 1 && t <= 3 ? t - 1 : -1;
}

// Off is just type 0 in the same field, so picking a type here also switches time distortion on.
void win_tdist_type_pick(int32_t index)
{
    if (index >= 0 && index <= 2)
        mixer_state.time_distort_type = index + 1;
}

int32_t win_tdist_on_get()
{
    return mixer_state.time_distort_type != 0;
}

// The old type is not remembered: with type 3 active, switching off and on again ends at type 1,
// the norm option.
void win_tdist_on_set(int32_t flag)
{
    mixer_state.time_distort_type = flag ? 1 : 0;
}

// ---- the three drawn sliders ----

static gui_slider colorize_slider;

// b of 32 rows filled from the bottom with white blended towards the
// colorize colour by the colorize level; the rest dark grey.
static void colorize_bar_draw(gui_slider* s)
{
    picture& bar = s->bar;
    // An empty range is refused because max - min is the divisor below.
    if (!bar.pixels || bar.kind != PIC_32BIT || s->max <= s->min)
        return;
    const mixer_state_rec& m = mixer_state;
    // The blend level is clamped separately from the fill height, so a value from outside cannot
    // push a channel out of 0 to 255.
    const int32_t level = m.colorize < 0 ? 0 : m.colorize > 127 ? 127 : m.colorize;
    // Over a range of 0 to 127, a level of 64 in a bar of 32 rows fills 64 * 32 / 127 = 16 rows.
    const int64_t filled = (int64_t)(m.colorize - s->min) * bar.height / (s->max - s->min);
    const int32_t b = (int32_t)(filled < 0 ? 0 : filled > bar.height ? bar.height : filled);
    const uint8_t* c = hue_palette[gui_wrap(m.colorize_color, 256)];
    uint32_t rgb = 0;
    // Each channel runs from 255 at level 0 down to c[k] at level 127. With c[k] = 55 and level 64
    // it loses 200 * 64 / 127 = 100 and becomes 155. c[0] ends up in the highest of the three
    // bytes.
    for (int32_t k = 0; k < 3; k++)
        rgb = rgb << 8 | (uint32_t)(255 - (255 - c[k]) * level / 127);
    uint32_t* px = pic_px32(&bar);
    // Row 0 is the top, so with b = 16 of 32 rows, rows 0 to 15 are grey and 16 to 31 coloured.
    for (int32_t y = 0; y < bar.height; y++)
        for (int32_t x = 0; x < bar.width; x++)
            px[(size_t)y * bar.width + x] = y < bar.height - b ? 0x30303030u : rgb;
}

// The strip dimmed to a quarter with the value's row at full brightness;
// nothing but black without the strip at the bar's size.
static void strip_draw(gui_slider* s, const picture* strip, int32_t value)
{
    picture& bar = s->bar;
    if (!bar.pixels || bar.kind != PIC_32BIT)
        return;
    uint32_t* px = pic_px32(&bar);
    const size_t n = (size_t)bar.width * bar.height;
    // The same index is used for strip and bar below, so a strip of another size would give
    // shifted rows or reads past its end.
    if (!strip->pixels || strip->kind != PIC_32BIT || strip->width != bar.width || strip->height != bar.height) {
        memset(px, 0, n * 4);
        return;
    }
    const uint32_t* src = (const uint32_t*)strip->pixels;
    // All four bytes are divided by 4 in one shift; the mask removes the two bits that slide in
    // from the byte above. 0xFF becomes 0x3F.
    for (size_t i = 0; i < n; i++)
        px[i] = src[i] >> 2 & 0x3F3F3F3Fu;
    // The + 1 shares the values evenly among the rows: with 0 to 255 and 32 rows, each row stands
    // for 8 values. Value 0 gives row 31, 100 gives 32 - 12 - 1 = 19, and 255 gives row 0.
    const int64_t row = bar.height - (int64_t)(value - s->min) * bar.height / ((int64_t)s->max - s->min + 1) - 1;
    if (row >= 0 && row < bar.height)
        memcpy(px + row * bar.width, src + row * bar.width, (size_t)bar.width * 4);
}

// The colorize bar blends towards this same colour, so it is marked for repaint along with the
// strip.
static void colour_strip_draw(gui_slider* s)
{
    strip_draw(s, &colour_strip, mixer_state.colorize_color);
    colorize_slider.repaint = gui_repaint_count;
}

static void key_strip_draw(gui_slider* s)
{
    strip_draw(s, &key_strip, mixer_state.key_color);
}

// A new colorize colour repaints the colorize bar on the refresh that sees it.
static int32_t colour_seen = -1;

// Catches colour changes that do not come through the colour slider. The start value -1 lies
// outside the slider's range, so the first run normally repaints too.
static void master_pre_hook()
{
    if (mixer_state.colorize_color != colour_seen) {
        colour_seen = mixer_state.colorize_color;
        colorize_slider.repaint = gui_repaint_count;
    }
}

// ---- the items ----

static gui_number number_of(const char* label, int32_t max, int32_t* value)
{
    return gui_number{label, 0, max, value, -1, "", -1};
}

// The placements point at these items, so they live in static storage rather than in
// win_mixer_master_make. The choices are pointers because mix_toggle hands out the item itself.
static struct {
    gui_slider contrast, brightness, colour, blur, tdist, key_down, key_up, key_colour, gen_level, master_level;
    gui_number n_contrast, n_brightness, n_colorize, n_colour, n_blur, n_tdist, n_tdist_map, n_key_down, n_key_up,
        n_key_colour;
    gui_choice *contrast_gen, *brightness_gen, *colorize_gen, *gray, *colour_gen, *blur_seq, *blur_gen, *tdist_gen,
        *key_clear;
    gui_radio_of<6> blur_types;
    gui_radio_of<3> tdist_types;
    gui_label key_label;
    mix_gen_strip mouse_strip, gen_strip;
} mst;

// The entry order matters: win_tdist_on_get answers 0 or 1, which selects the off or the on text.
static gui_choice_of<2> tdist_on = {
    {2, -1, win_tdist_on_get, win_tdist_on_set},
    {{"#08#~159~~166~" MIX_OFF, "time distortion off"}, {"~159~~166~" MIX_ON, "time distortion on"}},
};

#define GEN_OFF "#03#gen~166~" MIX_OFF
#define GEN_ON "#03#gen~166~" MIX_ON

void win_mixer_master_make()
{
    mixer_state_rec& m = mixer_state;
    mst.contrast = mix_slider(GUI_SLIDER_VERTICAL, "", 5, 4, 127, &m.contrast);
    mst.n_contrast = number_of("~169~~167~~167~~167~~167~~170~#08#CONTRAST", 127, &m.contrast);
    mst.contrast_gen = mix_toggle(&m.contrast_gen, GEN_OFF, GEN_ON);
    mst.brightness = mix_slider(GUI_SLIDER_VERTICAL, "", 5, 4, 127, &m.brightness);
    mst.n_brightness = number_of("~169~~167~~167~~170~#08#BRIGHTNESS", 127, &m.brightness);
    mst.brightness_gen = mix_toggle(&m.brightness_gen, GEN_OFF, GEN_ON);
    colorize_slider = mix_slider(GUI_SLIDER_DRAWN, "", 5, 4, 127, &m.colorize, "", colorize_bar_draw);
    mst.n_colorize = number_of("~169~~167~~167~~167~~167~~170~#08#COLORIZE", 127, &m.colorize);
    mst.colorize_gen = mix_toggle(&m.colorize_gen, GEN_OFF, GEN_ON);
    mst.gray = mix_toggle(&m.gray, "#03#gray~166~" MIX_OFF, "#03#gray~166~" MIX_ON);
    mst.colour = mix_slider(GUI_SLIDER_DRAWN, "", 5, 4, 255, &m.colorize_color, "", colour_strip_draw);
    mst.n_colour = number_of("~169~~167~~167~~170~#08#CLRZ COLOR", 255, &m.colorize_color);
    mst.colour_gen = mix_toggle(&m.colorize_color_gen, GEN_OFF, GEN_ON);
    mst.blur = mix_slider(GUI_SLIDER_VERTICAL, "", 5, 4, 127, &m.blur);
    mst.n_blur = number_of("~169~~167~~167~~167~~167~~167~~167~~167~~167~~170~#08#BLUR", 127, &m.blur);
    // The option number is used as an index into mixer_blur_types, so the options must stay in
    // that table's order.
    mst.blur_types = {{0, 6, -1, win_blur_type_get, win_blur_type_pick, 0x01, 0x00},
                      {{0, 0, "mt", "motion"}, {4, 0, "ls", "lumasatur"}, {8, 0, "lm", "luma"},
                       {0, 1, "hr", "horizontal"}, {4, 1, "vr", "vertical"}, {8, 1, "gs", "gausian"}}};
    mst.blur_seq = mix_toggle(&m.blur_seq_play, "#03#seq~166~" MIX_OFF, "#03#seq~166~" MIX_ON);
    mst.blur_gen = mix_toggle(&m.blur_gen, GEN_OFF, GEN_ON);
    mst.tdist = mix_slider(GUI_SLIDER_VERTICAL, "", 5, 4, 127, &m.time_distort);
    mst.n_tdist = number_of("~169~~170~#08#TIME DISTORT", 127, &m.time_distort);
    mst.tdist_types = {{0, 3, -1, win_tdist_type_get, win_tdist_type_pick, 0x01, 0x00},
                       {{0, 0, "aa", "norm"}, {4, 0, "fs", "fast"}, {8, 0, "fm", "framemap"}}};
    // The limit is passed by value, so this number keeps the fader map maximum as it stands when
    // the window is made.
    mst.n_tdist_map = number_of("#02#~169~map", fader_map_number_max, &m.time_distort_map);
    // This item has a static initializer instead of being rebuilt here like the others, so its
    // current entry is reset by hand.
    tdist_on.head.current = -1;
    mst.tdist_gen = mix_toggle(&m.time_distort_gen, GEN_OFF, GEN_ON);
    mix_gen_strip_make(&mst.mouse_strip, &m.mouse_gen, "#04#MOUSE~241~", 127);
    mix_gen_strip_make(&mst.gen_strip, &m.gen, "#04#GEN~241~", 127);
    mst.key_down = mix_slider(GUI_SLIDER_VERTICAL, "#02#dw", 2, 4, 255, &m.key_down);
    mst.key_up = mix_slider(GUI_SLIDER_VERTICAL, "#02#up", 2, 4, 255, &m.key_up);
    mst.key_colour = mix_slider(GUI_SLIDER_DRAWN, "#02#cl", 2, 4, 255, &m.key_color, "", key_strip_draw);
    mst.key_label = {"KEY"};
    mst.n_key_down = number_of("#02#~169~down", 255, &m.key_down);
    mst.n_key_up = number_of("#02#~169~up", 255, &m.key_up);
    mst.n_key_colour = number_of("#02#~169~color", 255, &m.key_color);
    mst.key_clear = mix_toggle(&m.key_level_clear, "#03#clear~166~" MIX_OFF, "#03#clear~166~" MIX_ON);
    mst.gen_level = mix_slider(GUI_SLIDER_HORIZONTAL, "#04#GEN lvl ", 8, 1, 127, &m.gen_master_level);
    mst.master_level = mix_slider(GUI_SLIDER_HORIZONTAL, "#00#MST #08#lvl ", 8, 1, 255, &m.master_level);

    // If a strip does not load at the bar's size, strip_draw paints that slider's bar black and
    // the slider still works.
    gui_pic_load("zelvane\\gui\\wmix_ccol.tga", &colour_strip);
    gui_pic_load("zelvane\\gui\\wmix_keycl.tga", &key_strip);
    colour_seen = -1;

    // Rows are kind, column, row and item. The table is passed on without a count, so the row with
    // kind -1 has to stay last.
    const gui_placement top[] = {
        {GUI_KIND_SLIDER, 1, 1, &mst.contrast},
        {GUI_KIND_NUMBER, 2, 5, &mst.n_contrast},
        {GUI_KIND_CHOICE, 7, 1, mst.contrast_gen},
        {GUI_KIND_SLIDER, 21, 1, &mst.brightness},
        {GUI_KIND_NUMBER, 22, 5, &mst.n_brightness},
        {GUI_KIND_CHOICE, 27, 1, mst.brightness_gen},
        {GUI_KIND_SLIDER, 1, 7, &colorize_slider},
        {GUI_KIND_NUMBER, 2, 11, &mst.n_colorize},
        {GUI_KIND_CHOICE, 7, 7, mst.colorize_gen},
        {GUI_KIND_CHOICE, 7, 9, mst.gray},
        {GUI_KIND_SLIDER, 21, 7, &mst.colour},
        {GUI_KIND_NUMBER, 22, 11, &mst.n_colour},
        {GUI_KIND_CHOICE, 27, 7, mst.colour_gen},
        {GUI_KIND_SLIDER, 1, 13, &mst.blur},
        {GUI_KIND_NUMBER, 2, 17, &mst.n_blur},
        {GUI_KIND_RADIO, 7, 13, &mst.blur_types},
        {GUI_KIND_CHOICE, 7, 15, mst.blur_seq},
        {GUI_KIND_CHOICE, 7, 16, mst.blur_gen},
        {GUI_KIND_SLIDER, 21, 13, &mst.tdist},
        {GUI_KIND_NUMBER, 22, 17, &mst.n_tdist},
        {GUI_KIND_RADIO, 27, 13, &mst.tdist_types},
        {GUI_KIND_NUMBER, 27, 14, &mst.n_tdist_map},
        {GUI_KIND_CHOICE, 27, 15, &tdist_on},
        {GUI_KIND_CHOICE, 32, 15, mst.tdist_gen},
        {-1, 0, 0, nullptr},
    };
    const gui_placement bottom[] = {
        {GUI_KIND_SLIDER, 21, 19, &mst.key_down},
        {GUI_KIND_SLIDER, 24, 19, &mst.key_up},
        {GUI_KIND_SLIDER, 27, 19, &mst.key_colour},
        {GUI_KIND_LABEL, 30, 19, &mst.key_label},
        {GUI_KIND_NUMBER, 30, 20, &mst.n_key_down},
        {GUI_KIND_NUMBER, 30, 21, &mst.n_key_up},
        {GUI_KIND_NUMBER, 30, 22, &mst.n_key_colour},
        {GUI_KIND_CHOICE, 30, 23, mst.key_clear},
        {GUI_KIND_SLIDER, 9, 25, &mst.gen_level},
        {GUI_KIND_SLIDER, 29, 25, &mst.master_level},
        {-1, 0, 0, nullptr},
    };
    gui_window* w = &mixer_master_window;
    gui_window_init(w, "MIXER MASTER", 0, 0, 0, 0);
    gui_window_add_placements(w, top);
    mix_gen_strip_place(w, &mst.mouse_strip, 1, 27);
    mix_gen_strip_place(w, &mst.gen_strip, 1, 19);
    gui_window_add_placements(w, bottom);
    gui_window_set_hooks(w, master_pre_hook, nullptr);
}
