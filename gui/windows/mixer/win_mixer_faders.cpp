// The three fader windows: position slider and number, type name and the
// 4 x 4 type grid, generator and sequence switches, fader map number and
// thumbnail, rotation, outline colour and switches, mix and key level, and
// the crossfader's generator strip; the first one draws the mixer's frame.
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/win_mixer.h"
#include "gui/windows/mixer/win_mix_parts.h"
#include "gui/windows/mixer/win_mixer.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "records/rec_event.h"

// Builds the three fader windows and carries out what their controls do. fields_of turns a fader
// number into pointers into mixer_state, so one set of functions serves all three faders and
// writes take effect in place. items_make fills a fader's records, and fader_window_make then
// places them. Element callbacks receive no fader number, so small templates bind it at compile
// time. The thumbnails are refreshed by comparing the fader's map with fader_map_shown, where -1
// forces a new copy.
int32_t fader_map_shown[3];
int32_t fader_map_number_max;
gui_window mixer_fader_windows[3];

// Slots 0 to 15 each occur once, and the ten types with -1 cannot be picked from the grid. In the
// display names a tilde code fills one cell, so SHIFT~1~ with its four blanks makes the 10 cells.
const fader_gui_type_row fader_gui_type[FADER_GUI_TYPES] = {
    {"cross", "CROSS     ", 0},        {"strobo", "STROBO    ", 14},       {"stripe", "STRIPE    ", -1},
    {"fatstripe", "FSTRIPE   ", -1},   {"shift1", "SHIFT~1~    ", -1},   {"shift2", "SHIFT~2~    ", -1},
    {"map", "MAP       ", 8},          {"lumakey", "LUMAKEY   ", 1},      {"lumashade", "LUMASHADE ", 2},
    {"1hstripe", "~1~HSTRIPE  ", -1},  {"1vstripe", "~1~VSTRIPE  ", -1},  {"mapalfa", "MAPALFA   ", 9},
    {"mapalfarot", "MAPALFAROT", 10},  {"movebox", "MOVEBOX   ", 11},     {"hstripes", "HSTRIPES  ", -1},
    {"vstripes", "VSTRIPES  ", -1},    {"flash", "FLASH     ", 15},       {"lumacut", "LUMACUT   ", 12},
    {"lumacutinv", "LUMACUTINV", 13},  {"add", "ADD       ", 4},          {"addsatur", "ADDSATUR  ", 5},
    {"dif", "DIF       ", 6},          {"offset", "OFFSET    ", 7},       {"colorkey", "COLORKEY  ", -1},
    {"colorize", "COLORIZE  ", 3},     {"alfa", "ALFA      ", -1},
};

// ---- a fader's fields ----

struct fader_fields {
    int32_t* position;
    char* type_name;
    char* param;
    int32_t* map;
    fader_state* state;
    int32_t* key_level;
    int32_t *outline_r, *outline_g, *outline_b;
    gen_state* gen;
    int32_t* gen_on;
    // Changes the type by name; win_fader_type_pick uses it instead of writing type_name itself.
    void (*set_type)(const char* name);
    // The name under which a type change of this fader is recorded.
    const char* event;
};

// The result is a set of pointers, not a snapshot: reading through it after a change gives the new
// value. Numbers other than 0 and 1 give the third fader.
static fader_fields fields_of(int32_t f)
{
    mixer_state_rec& m = mixer_state;
    switch (f) {
    case 0:
        return {&m.cross_fade, m.fader_type_name, m.fader_param, &m.fader_map, &m.fader, &m.fader_key_level,
                &m.fader_outline_r, &m.fader_outline_g, &m.fader_outline_b, &m.cross_fade_gen,
                &m.cross_fade_gen.on, fader_set_type, "fader"};
    case 1:
        return {&m.cross_fade2, m.fader2_type_name, m.fader2_param, &m.fader2_map, &m.fader2, &m.fader2_key_level,
                &m.fader2_outline_r, &m.fader2_outline_g, &m.fader2_outline_b, &m.cross_fade2_gen,
                &m.cross_fade2_gen.on, fader2_set_type, "fader2"};
    default:
        return {&m.cross_fade3, m.fader3_type_name, m.fader3_param, &m.fader3_map, &m.fader3, &m.fader3_key_level,
                &m.fader3_outline_r, &m.fader3_outline_g, &m.fader3_outline_b, &m.cross_fade3_gen,
                &m.cross_fade3_gen.on, fader3_set_type, "fader3"};
    }
}

// Clamps rather than rejects, so -1 means fader 0 and 7 means fader 2. The same number indexes the
// arrays of three here, which fields_of's default case would not protect.
static int32_t fader_index(int32_t f)
{
    return f < 0 ? 0 : f > 2 ? 2 : f;
}

// ---- types ----

static const fader_gui_type_row* type_row_of(const char* name)
{
    // The comparison stops after MIXER_NAME characters, so it never reads further than that into
    // the mixer's name field.
    for (const fader_gui_type_row& r : fader_gui_type)
        if (strncmp(r.name, name, MIXER_NAME) == 0)
            return &r;
    return nullptr;
}

// A type that is missing from the table and one without a grid place both give -1, which matches
// none of the 16 entries.
int32_t win_fader_type_get(int32_t fader)
{
    const fader_gui_type_row* r = type_row_of(fields_of(fader_index(fader)).type_name);
    return r ? r->slot : -1;
}

// Goes from the slot to the table row, from its name to the mixer's type, then sets that type and
// records the change. A slot nobody owns, or a name the mixer does not know, ends it before
// anything is changed or recorded.
void win_fader_type_pick(int32_t fader, int32_t slot)
{
    const fader_gui_type_row* row = nullptr;
    for (const fader_gui_type_row& r : fader_gui_type)
        if (r.slot == slot && slot >= 0) {
            row = &r;
            break;
        }
    if (!row)
        return;
    const int32_t t = fader_type_find(row->name);
    if (t < 0)
        return;
    const fader_fields ff = fields_of(fader_index(fader));
    ff.set_type(fader_types[t].name);
    // Room for two names, the comma between them and the terminator.
    char args[2 * MIXER_NAME + 2];
    // Type and parameter are read after set_type, so the event holds what the mixer has now: type
    // "map" with parameter "x" gives "map,x", and an empty parameter gives just "map".
    if (ff.param[0])
        snprintf(args, sizeof args, "%.*s,%.*s", MIXER_NAME, ff.type_name, MIXER_NAME, ff.param);
    else
        snprintf(args, sizeof args, "%.*s", MIXER_NAME, ff.type_name);
    rec_event_add(engine_time_ms, ff.event, args, 0);
}

// Each fader has its own static buffer, so asking for one fader's text leaves the others' intact.
// A returned pointer stays good, but its content is replaced by the next call for the same fader.
const char* win_fader_type_text(int32_t fader)
{
    static char texts[3][64];
    const int32_t f = fader_index(fader);
    const fader_gui_type_row* r = type_row_of(fields_of(f).type_name);
    if (r)
        snprintf(texts[f], sizeof texts[f], "~154~#01#%s", r->display);
    else
        snprintf(texts[f], sizeof texts[f], "%s", f == 0 ? "~154~#01#???" : "???");
    return texts[f];
}

// ---- maps ----

static picture fader_thumbs[3];
static gui_picture_item thumb_items[3];

gui_picture_item* win_fader_thumb_item(int32_t fader)
{
    return &thumb_items[fader_index(fader)];
}

// Acts only with maps loaded, the wheel turned and the mouse within the 32 x 24 thumbnail, whose
// bounds are inclusive.
void win_fader_map_wheel(int32_t fader)
{
    const int32_t f = fader_index(fader);
    const gui_input_state_rec& in = gui_input_state;
    if (fader_map_count <= 0 || in.wheel == 0 || !gui_mouse_in(0, 0, FADER_THUMB_W - 1, FADER_THUMB_H - 1))
        return;
    const mixer_state_rec& m = mixer_state;
    // With fader_map_3rd on, the first fader's map is held while the crossfader is between its
    // ends: at 128 the wheel does nothing, at 0 or 255 it changes the map.
    if (f == 0 && m.fader_map_3rd && m.cross_fade != 0 && m.cross_fade != 255)
        return;
    int32_t* map = fields_of(f).map;
    *map = gui_wrap((int64_t)*map + in.wheel, fader_map_count);
}

// Called as the picture's refresh, it returns at once while the map number is unchanged, so the
// pixels are copied and a repaint is requested only after a change.
void win_fader_map_thumb(int32_t fader)
{
    const int32_t f = fader_index(fader);
    const int32_t map = *fields_of(f).map;
    if (map == fader_map_shown[f])
        return;
    fader_map_shown[f] = map;
    picture& pic = fader_thumbs[f];
    if (!pic.pixels)
        return;
    const size_t bytes = (size_t)FADER_THUMB_W * FADER_THUMB_H;
    const fader_map_entry* e = fader_map_count > 0 ? fader_map_get(map) : nullptr;
    const picture* t = e ? &e->thumb : nullptr;
    // The copy takes a fixed 32 * 24 = 768 bytes, so the source must be an 8-bit picture of
    // exactly that size. A missing map or a thumbnail of another form leaves the picture all
    // zeros.
    if (t && t->pixels && t->kind == PIC_8BIT && t->width == FADER_THUMB_W && t->height == FADER_THUMB_H)
        memcpy(pic.pixels, t->pixels, bytes);
    else
        memset(pic.pixels, 0, bytes);
    thumb_items[f].repaint = gui_repaint_count;
}

// Works on the first fader's state. Inverting does not change the map number, so the shown numbers
// are set to -1; otherwise win_fader_map_thumb would see no difference and keep the old picture.
void win_fader_invert()
{
    mixer_state.fader.invert = 1;
    for (int32_t& shown : fader_map_shown)
        shown = -1;
}

// The picture's callback gets just its item, so the fader number is fixed as a template argument;
// items_make picks the matching instance.
template <int32_t F>
static void thumb_input(gui_picture_item*)
{
    win_fader_map_wheel(F);
}

template <int32_t F>
static void thumb_refresh(gui_picture_item*)
{
    win_fader_map_thumb(F);
}

// ---- the frame drawn by fader 1's header ----

static const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};

// Draws the background for both fader windows and the master window, in pixels of 8 to a cell: the
// panels near x + 0, 160 and 320 match window columns 0, 20 and 40. The black fill has to come
// first because it covers the whole area.
static void header_draw(int32_t x, int32_t y, gui_custom*)
{
    gui_fill_rect(x, y, 640, 264, black);
    gui_rect_pattern(x + 1, y + 1, 158, 262, 0);
    gui_rect_pattern(x + 160, y + 1, 159, 262, 1);
    gui_rect_pattern(x + 320, y + 1, 319, 210, 2);
    gui_rect(x, y, 160, 264, white);
    // The lines at 83 and 123 enclose the type grid, whose rows 11 to 14 span pixels 88 to 119.
    // The vertical lines below stand 40 pixels apart, the five cells between two grid columns.
    for (int32_t dy : {83, 123, 147, 183, 195, 211})
        gui_line_dotted(x + 4, y + dy, x + 315, y + dy, 2, white);
    for (int32_t dx : {40, 80, 120, 200, 240, 280})
        gui_line_dotted(x + dx, y + 83, x + dx, y + 123, 4, white);
    for (int32_t dy : {51, 99, 147, 195, 211})
        gui_line_dotted(x + 324, y + dy, x + 635, y + dy, 2, white);
    gui_line_dotted(x + 479, y + 4, x + 479, y + 207, 4, white);
    // The fill has painted over the text cells of this area, 640 x 264 pixels or 80 x 33 cells, so
    // their glyphs must not count as still on screen.
    gui_cells_invalidate_glyphs(x / 8, y / 8, 80, 33);
}

static gui_custom header = {0, header_draw, nullptr, nullptr, 0};

// ---- the items of a fader window ----

static const char* const number_labels[3] = {
    "~169~~167~~167~~170~#06#CROSSFADE#10#~1~", "~169~~167~~167~~170~#06#CROSSFADE#20#~2~",
    "~169~~167~~167~~170~#00#MASTER#06#FADE"};
static const char* const number_helps[3] = {
    "[s1s2mix] = (source1) <crossfade1> (source2) // transmission with fader1 between source1 and source2",
    "{finalmix} = [s1s2mix] <crossfade2> (source3) // transmission with fader2 between [s1s2mix] and source3 ",
    "{finalmix} = [s1s2mix] <crossfade3> (source3) // transmission with fader3 between [s1s2mix] and source3 "};
static const char* const line_labels[3] = {"~150~~167~~167~~167~~167~~167~~140~fader1",
                                           "~150~~167~~167~~167~~167~~167~~140~fader2",
                                           "~150~~167~~167~~167~~167~~167~~140~fader3"};
static const char* const strip_titles[3] = {"#04#CF~1~GEN~241~", "#04#CF~2~GEN~241~", "#04#CF~3~GEN~241~"};

struct fader_items {
    gui_slider position;
    gui_number number;
    gui_text_fn type_text;
    gui_label corner;
    gui_label line;
    // The gui_choice pointers in this record lead into the shared pair pool. They are not owned
    // here and go stale once the pool is reset and claimed again.
    gui_choice* gen;
    gui_choice* seq;
    gui_radio_of<16> types;
    gui_number fmap;
    // Set for the first fader alone and null for the others, whose placements leave it out.
    gui_choice* ms3;
    gui_choice* rotate_gen;
    gui_choice_switch map_switch;
    gui_number rotate_add;
    gui_choice* rotate;
    gui_choice* rotate_dir;
    gui_palette outline;
    gui_label outline_mark;
    gui_choice* oln;
    gui_choice* fad;
    gui_choice* fad_dir;
    gui_choice* mix;
    gui_slider key_level;
    mix_gen_strip strip;
};

static fader_items items[3];

static gui_button invert_button = {"~141~", win_fader_invert, "invert the fader map"};
static gui_links_rows<4> corner_links = {{4, nullptr},
                                         {{0, 0, "~142~", ""}, {1, 0, "~143~", ""}, {2, 0, "~144~", ""},
                                          {3, 0, "~145~", ""}}};

template <int32_t F>
static int32_t types_get()
{
    return win_fader_type_get(F);
}

template <int32_t F>
static void types_pick(int32_t slot)
{
    win_fader_type_pick(F, slot);
}

// The argument is the fader number itself carried in a pointer, as items_make stores it, and must
// not be dereferenced.
static const char* type_text_of(void* arg, uint8_t*)
{
    return win_fader_type_text((int32_t)(intptr_t)arg);
}

// Clears and refills the fader's records, claiming new pairs from the pool as it goes. ff is
// local, but the pointers taken from it lead into mixer_state and so stay valid after the return.
static void items_make(int32_t f)
{
    // These tables choose by the run-time fader number among the functions compiled for each
    // fader; a further fader would need an entry in all four.
    static constexpr int32_t (*getters[3])() = {types_get<0>, types_get<1>, types_get<2>};
    static constexpr void (*pickers[3])(int32_t) = {types_pick<0>, types_pick<1>, types_pick<2>};
    static constexpr void (*thumb_inputs[3])(gui_picture_item*) = {thumb_input<0>, thumb_input<1>, thumb_input<2>};
    static constexpr void (*thumb_refreshes[3])(gui_picture_item*) = {thumb_refresh<0>, thumb_refresh<1>,
                                                                      thumb_refresh<2>};
    const fader_fields ff = fields_of(f);
    fader_state& st = *ff.state;
    fader_items& it = items[f];
    it = fader_items{};
    it.position = mix_slider(GUI_SLIDER_VERTICAL, "", 5, 8, 255, ff.position, f == 0 ? "^HELP^" : "");
    it.number = {number_labels[f], 0, 255, ff.position, -1, number_helps[f], -1};
    it.type_text.produce = type_text_of;
    it.type_text.arg = (void*)(intptr_t)f;
    it.type_text.help = "the fader's type";
    it.corner = {"~155~"};
    it.line = {line_labels[f]};
    it.gen = mix_toggle(ff.gen_on, "#03#gen~166~" MIX_OFF, "#03#gen~166~" MIX_ON);
    it.seq = mix_toggle(&st.seq_play, "#03#seq~166~" MIX_OFF, "#03#seq~166~" MIX_ON);
    it.types.head = {1, 16, -1, getters[f], pickers[f], 0x01, 0x00};
    // By slot: four to a column, top to bottom.
    static const char* const type_labels[16] = {"crs", "lum", "lsh", "col", "add", "ads", "dif", "off",
                                                "map", "mpa", "mar", "box", "lmc", "lci", "str", "fls"};
    for (int32_t i = 0; i < 16; i++)
        it.types.options[i] = {i / 4 * 5, i % 4, type_labels[i], ""};
    it.fmap = {"#04#~169~FMAP", 0, fader_map_number_max, ff.map, -1, "the fader map", -1};
    it.rotate_gen = mix_pair(&st.rotate_gen, MIX_PAIR_RAW, "#03#gen~166~" MIX_OFF, "#03#gen~166~" MIX_ON);
    // The first fader has two choices for one cell, so a switch shows either ms3 or the rotation
    // generator there. The other windows place rotate_gen directly in the same cell (13, 16).
    if (f == 0) {
        it.ms3 = mix_toggle(&mixer_state.fader_map_3rd, "#03#ms3~166~" MIX_OFF, "#03#ms3~166~" MIX_ON);
        it.map_switch = {it.ms3, it.rotate_gen, 0};
    }
    it.rotate_add = {"#02#~169~lrot~166~", 0, 512, &st.rotate_add, -1, "rotation step", -1};
    it.rotate = mix_toggle(&st.rotate, MIX_OFF, MIX_ON);
    // A rotate_dir of 0 shows as the second entry, while outline_fade_dir below uses the other
    // kind and shows 0 as the first.
    it.rotate_dir = mix_pair(&st.rotate_dir, MIX_PAIR_DIR_NONPOS, "#03#dir~166~#00#~24~", "#03#dir~166~#00#~25~");
    it.outline = {ff.outline_r, ff.outline_g, ff.outline_b, -1, 0, {}, 0, 0};
    it.outline_mark = {"#04#~169~"};
    it.oln = mix_toggle(&st.outline, "#04#OLN~166~" MIX_OFF, "#04#OLN~166~" MIX_ON);
    it.fad = mix_toggle(&st.outline_fade, "#03#fad~166~" MIX_OFF, "#03#fad~166~" MIX_ON);
    it.fad_dir =
        mix_pair(&st.outline_fade_dir, MIX_PAIR_DIR_NEG, "#03#dir~166~#00#~24~", "#03#dir~166~#00#~25~");
    it.mix = mix_toggle(&st.mix, "#04#MIX~166~#00#~136~~137~", "#04#MIX~166~#00#~138~~139~");
    it.key_level = mix_slider(GUI_SLIDER_HORIZONTAL, "#04#KL", 2, 1, 127, ff.key_level, "key level");
    mix_gen_strip_make(&it.strip, ff.gen, strip_titles[f], 128);
    thumb_items[f] = {&fader_thumbs[f], "^HELP^", thumb_inputs[f], thumb_refreshes[f], 0};
}

// The placements copy the choice pointers out of the items as they stand, so items_make must have
// run for this fader.
static void fader_window_make(int32_t f)
{
    fader_items& it = items[f];
    gui_window* w = &mixer_fader_windows[f];
    const gui_placement head[] = {
        {GUI_KIND_CUSTOM, 0, 0, &header},
        {GUI_KIND_SLIDER, 1, 1, &it.position},
        {GUI_KIND_NUMBER, 2, 9, &it.number},
        {GUI_KIND_TEXT_FN, 6, 1, &it.type_text},
        {GUI_KIND_LABEL, 6, 2, &it.corner},
        {GUI_KIND_LABEL, 6, 3, &it.line},
        {GUI_KIND_CHOICE, 7, 4, it.gen},
        {GUI_KIND_CHOICE, 7, 6, it.seq},
        {GUI_KIND_RADIO, 1, 11, &it.types},
        {GUI_KIND_CHOICE, 7, 19, it.oln},
        {GUI_KIND_LABEL, 6, 19, &it.outline_mark},
        {GUI_KIND_PALETTE, 1, 19, &it.outline},
        {GUI_KIND_CHOICE, 7, 21, it.fad},
        {GUI_KIND_CHOICE, 7, 22, it.fad_dir},
        {-1, 0, 0, nullptr},
    };
    // What follows the common head in the first window; it adds the corner links, the map switch
    // and the invert button to what the others have.
    const gui_placement first_rest[] = {
        {GUI_KIND_CHOICE, 1, 25, it.mix},
        {GUI_KIND_SLIDER, 11, 25, &it.key_level},
        {GUI_KIND_LINKS, 15, 25, &corner_links},
        {GUI_KIND_NUMBER, 1, 16, &it.fmap},
        {GUI_KIND_CHOICE_SWITCH, 13, 16, &it.map_switch},
        {GUI_KIND_NUMBER, 1, 17, &it.rotate_add},
        {GUI_KIND_CHOICE, 10, 17, it.rotate},
        {GUI_KIND_CHOICE, 13, 17, it.rotate_dir},
        {GUI_KIND_PICTURE, 15, 19, &thumb_items[0]},
        {GUI_KIND_BUTTON, 18, 18, &invert_button},
        {-1, 0, 0, nullptr},
    };
    const gui_placement other_rest[] = {
        {GUI_KIND_NUMBER, 1, 16, &it.fmap},
        {GUI_KIND_NUMBER, 1, 17, &it.rotate_add},
        {GUI_KIND_CHOICE, 10, 17, it.rotate},
        {GUI_KIND_CHOICE, 13, 17, it.rotate_dir},
        {GUI_KIND_CHOICE, 13, 16, it.rotate_gen},
        {GUI_KIND_PICTURE, 15, 19, &thumb_items[f]},
        {GUI_KIND_CHOICE, 1, 25, it.mix},
        {GUI_KIND_SLIDER, 11, 25, &it.key_level},
        {-1, 0, 0, nullptr},
    };
    static const char* const names[3] = {"MIXER FADER1", "MIXER FADER2", "MIXER FADER3"};
    // The size is given as 0 x 0 here; win_mixer_build calls the layout once all windows are made.
    gui_window_init(w, names[f], 0, 0, 0, 0);
    // Skipping the first entry leaves the header out of the second and third windows, since the
    // first one's header already draws the frame for the whole area.
    gui_window_add_placements(w, f == 0 ? head : head + 1);
    gui_window_add_placements(w, f == 0 ? first_rest : other_rest);
    mix_gen_strip_place(w, &it.strip, 1, 27);
}

void win_mixer_faders_make()
{
    for (int32_t f = 0; f < 3; f++) {
        gfx_pic_create8(&fader_thumbs[f], FADER_THUMB_W, FADER_THUMB_H);
        // With -1 the first refresh sees a difference and fills the newly created picture, even
        // for map 0.
        fader_map_shown[f] = -1;
        items_make(f);
        fader_window_make(f);
    }
}
