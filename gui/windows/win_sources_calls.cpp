// The source windows' callbacks: the lists, the slot and module texts with
// the embedded panel, speed and direct render, none and init, the queued
// slot operations, the state hooks and the pixel drawing; and the item
// records that bind them to each area.
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/gui_tools.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/win_pfx.h"
#include "gui/win_sources.h"
#include "gui/windows/win_sources_windows.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "records/rec_event.h"

// The controls of a slot window read and write the selected slot of their area, looked up afresh
// on each call, so one set of records serves all five windows of the area. Picking a list entry or
// "init" goes through slot_put; win_sources_module_text later notices that the slot's module
// differs from the one last shown and swaps the embedded panel. Copy, swap and roll are only noted
// in slot_action for the engine. The area_calls template ties the area number to callbacks that
// receive none, and items_init writes them into the records.
#define HELP "^HELP^"

// Masking keeps any area number inside the two-element arrays.
static int32_t area_slot(int32_t area)
{
    return gui_area_state.selected_slot[area & 1];
}

// The selected slot's record, or null when the area selects none.
static mod_slot* area_mod_slot(int32_t area)
{
    const int32_t s = area_slot(area);
    return mod_slot_valid(s) ? &mod_slots[s] : nullptr;
}

// An invalid slot reads the same as an empty one: MOD_NONE.
static int32_t area_module(int32_t area)
{
    const mod_slot* s = area_mod_slot(area);
    return s ? s->module : MOD_NONE;
}

// Per selected slot: the slot title (full, empty), the outline colour and
// the frame's pattern tile.
struct slot_look {
    // Both titles of a slot take eleven cells, counting ~n~ as one character, so either one fully
    // covers the other when the slot is filled or emptied.
    const char* full;
    const char* empty;
    // Red, green, blue.
    uint8_t outline[3];
    int32_t tile;
};

static const slot_look slot_looks[MOD_SLOTS] = {
    {"~152~source 1~165~~165~", "~152~source 1  ", {192, 0, 0}, 6},
    {"~152~source 2~165~~165~", "~152~source 2  ", {0, 128, 0}, 7},
    {"~152~source 3~165~~165~", "~152~source 3  ", {0, 0, 192}, 8},
    {"~152~source 4~165~~165~", "~152~source 4  ", {255, 255, 255}, 9},
    {"~152~tool~165~~165~~165~~165~~165~~165~", "~152~tool      ", {255, 168, 0}, 17},
    {"~152~tool~165~~165~~165~~165~~165~~165~", "~152~tool      ", {255, 168, 0}, 17},
};

// Falls back to the look of slot 0, so the drawing code has colours and a tile even without a
// valid selection.
static const slot_look* area_look(int32_t area)
{
    const int32_t s = area_slot(area);
    return &slot_looks[mod_slot_valid(s) ? s : 0];
}

// ---- lists ----

// The entry whose label is the module's short name, or -1.
static int32_t list_get(int32_t area, const gui_radio_of<SRC_LIST_MAX>& list)
{
    // Entries are matched by short name, not by module index. If two listed modules share a short
    // name, the first is marked.
    const module_desc* row = mod_row(area_module(area));
    if (!row)
        return -1;
    const char* name = row->short_name ? row->short_name : "";
    for (int32_t k = 0; k < list.head.count && k < SRC_LIST_MAX; k++)
        if (list.options[k].label && strcmp(list.options[k].label, name) == 0)
            return k;
    return -1;
}

// Gives -1, no entry marked, when the slot is empty or its module is not in this list, as with a
// tool in the slot.
int32_t win_sources_list_get(int32_t area)
{
    return list_get(area, win_sources_areas[area & 1].sources);
}

int32_t win_tools_list_get(int32_t area)
{
    return list_get(area, win_sources_areas[area & 1].tools);
}

// The slot released, given the module and started with its defaults.
static void slot_put(int32_t slot, int32_t module)
{
    // The release runs while the slot still names its old module; the new one is written after it,
    // and the reset then starts from the new module.
    mod_slot_release(slot);
    mod_slots[slot].module = module;
    mod_slot_reset(slot);
}

// Besides changing the slot, this records a "source" event at the current engine time, with the
// slot's name and the module's name joined by a comma. Picks from the tool list are not recorded.
void win_sources_list_pick(int32_t area, int32_t k)
{
    mod_slot* s = area_mod_slot(area);
    // The negative test catches the end mark of the module list.
    if (!s || k < 0 || k >= SRC_LIST_MAX || win_sources_state.source_modules[k] < 0)
        return;
    const int32_t module = win_sources_state.source_modules[k];
    const module_desc* row = mod_row(module);
    char text[64];
    // Names too long for the buffer are cut at 63 characters.
    snprintf(text, sizeof text, "%s,%s", s->name, row && row->name ? row->name : "");
    rec_event_add(engine_time_ms, "source", text, 1);
    slot_put(area_slot(area), module);
}

void win_tools_list_pick(int32_t area, int32_t k)
{
    if (!area_mod_slot(area) || k < 0 || k >= SRC_LIST_MAX || win_sources_state.tool_modules[k] < 0)
        return;
    slot_put(area_slot(area), win_sources_state.tool_modules[k]);
}

// ---- texts ----

const char* win_sources_slot_text(int32_t area)
{
    const slot_look* look = area_look(area);
    return area_module(area) != MOD_NONE ? look->full : look->empty;
}

// Eleven cells wide like the text of a filled slot, so it overwrites all of a module name shown
// before.
static const char* const none_text = "~151~#05#~174~none~175~    ";

// The area's window of the selected slot.
static gui_window* area_window(int32_t area)
{
    const int32_t s = area_slot(area);
    // Slots 4 and 5 both map to the "TOOL" window, and so does a negative slot.
    return &win_sources_areas[area & 1].windows[s >= 0 && s < SRC_WINDOW_TOOL ? s : SRC_WINDOW_TOOL];
}

// The panel place of the area's shown window holds w from now on.
static void panel_embed(int32_t area, gui_window* w)
{
    win_sources_area& a = win_sources_areas[area & 1];
    gui_window* shown = area_window(area);
    // The old panel must be hidden while the item still points to it; after the swap the item
    // would hide the new one instead.
    gui_element_hide(shown, &a.panel);
    a.panel.window = w;
    gui_element_show(shown, &a.panel);
}

// Not just a text: as the producer of the module name it also keeps the embedded panel in step
// with the slot. It compares the slot's module with shown_module and has three outcomes: same
// module, a new module, or none. Code that changes a slot's module therefore needs no call to
// update the panel.
const char* win_sources_module_text(int32_t area)
{
    area &= 1;
    win_sources_area& a = win_sources_areas[area];
    int32_t& shown = gui_area_state.shown_module[area];
    char* text = win_sources_state.module_text[area];
    const int32_t m = area_module(area);
    const module_desc* row = mod_row(m);
    // Nothing changed: the text from the last change is still valid. The links are shown here, so
    // after a new module arrives they appear on the following call.
    if (m != MOD_NONE && m == shown) {
        gui_element_show(area_window(area), &a.none_init);
        return text;
    }
    if (m != MOD_NONE) {
        // A module without panel1 gets the "EFFECT NO GUI" placeholder.
        gui_window* panel = !row ? nullptr : !row->panel1 ? &a.nogui_window : area == 0 ? row->panel1 : row->panel2;
        panel_embed(area, panel);
        const char* name = row && row->short_name ? row->short_name : "";
        // The name is cut to ten characters and padded with character 165 to exactly ten: a
        // four-letter name gets six of them. With the leading character 151 that makes eleven
        // cells. The colour codes bring the string to 19 bytes, well within SRC_MODULE_TEXT.
        const size_t n = strnlen(name, 10);
        char fill[11];
        memset(fill, 165, 10 - n);
        fill[10 - n] = 0;
        snprintf(text, SRC_MODULE_TEXT, "%c#01#%.*s#00#%s", 151, (int)n, name, fill);
        // Only a to z are changed, so characters 151 and 165 and the colour codes pass through
        // intact.
        for (char* c = text; *c; c++)
            if (*c >= 'a' && *c <= 'z')
                *c = (char)(*c - 'a' + 'A');
        shown = m;
        return text;
    }
    // Runs once when the slot becomes empty; later calls find MOD_NONE already in shown and only
    // return the text.
    if (shown != MOD_NONE) {
        panel_embed(area, &a.none_window);
        gui_element_hide(area_window(area), &a.none_init);
        shown = MOD_NONE;
    }
    return none_text;
}

// ---- slot controls ----

static int32_t speed_get(int32_t area)
{
    // Without a valid slot the control reads 100.
    const mod_slot* s = area_mod_slot(area);
    return s ? s->speed : 100;
}

// Clamped before the cast to a byte: 300 becomes 255, where the cast alone would give 44, and 0
// becomes 1.
static void speed_set(int32_t area, int32_t v)
{
    if (mod_slot* s = area_mod_slot(area))
        s->speed = (uint8_t)(v < 1 ? 1 : v > 255 ? 255 : v);
}

// The solo flag doubles as the index of the choice: 0 shows the first text, 1 the second.
static int32_t drs_get(int32_t area)
{
    const mod_slot* s = area_mod_slot(area);
    return s ? s->solo : 0;
}

static void drs_set(int32_t area, int32_t v)
{
    if (mod_slot* s = area_mod_slot(area))
        s->solo = v ? 1 : 0;
}

// Link 0 empties the slot and link 1 restarts its module with defaults. Neither touches the panel;
// win_sources_module_text does that when the module has changed.
void win_sources_none_init(int32_t area, int32_t k)
{
    const int32_t slot = area_slot(area);
    if (!mod_slot_valid(slot))
        return;
    if (k == 0) {
        mod_slot_release(slot);
        mod_slots[slot].module = MOD_NONE;
    } else if (k == 1) {
        slot_put(slot, mod_slots[slot].module);
    }
}

// Only leaves a request; no slot is changed here. Copy becomes action 1, swap 2 and roll 3.
void win_sources_slot_op(int32_t area, int32_t k)
{
    area &= 1;
    const slot_action_arg& arg = slot_action_args[area];
    if (k == 0 || k == 1) {
        // Copying or swapping a slot with itself is dropped before anything is queued. Roll does
        // not look at the two slots.
        if (arg.source == arg.target)
            return;
        slot_action[area] = (uint8_t)(k + 1);
    } else if (k == 2) {
        slot_action[area] = 3;
    } else {
        return;
    }
    if (arg.option)
        pfx_windows_redraw = 1;
    // Tells which area's request, and so which slot_action_args entry, was made last.
    slot_action_index = (uint8_t)area;
}

// ---- hooks ----

void win_sources_state_in(int32_t area)
{
    // Set first, so that code run afterwards for this window sees the right area as current.
    gui_area_state.current_area = area;
    mod_slot_state_to_module(area_slot(area));
}

void win_sources_state_out(int32_t area)
{
    gui_area_state.current_area = area;
    mod_slot_state_from_module(area_slot(area));
}

// ---- drawing ----

static const uint8_t black[3] = {0, 0, 0};

// The black fill comes first because it covers the whole window; outline and dividers go on top.
// At 8 pixels a cell the window is 376 by 264 pixels, the line at y + 43 runs below the list's
// four rows, and the one at y + 75 lies above the panel at row 10.
static void back_draw(int32_t area, int32_t x, int32_t y)
{
    const uint8_t* c = area_look(area)->outline;
    gui_fill_rect(x, y, 377, 264, black);
    gui_rect(x, y, 376, 264, c);
    gui_line_dotted(x, y + 43, x + 375, y + 43, 2, c);
    // The step of 72 pixels is the nine cells between list entries, so the lines at 80, 152, 224
    // and 296 fall between the columns.
    for (int32_t i = 0; i < 4; i++)
        gui_line_dotted(x + 80 + 72 * i, y, x + 80 + 72 * i, y + 43, 4, c);
    gui_line_dotted(x + 204, y + 43, x + 204, y + 75, 4, c);
    gui_line_dotted(x, y + 75, x + 375, y + 75, 2, c);
    // The texts stay on top of the black from the next pass on.
    gui_cells_invalidate_glyphs(x / 8, y / 8, SRC_WINDOW_W, SRC_WINDOW_H);
}

// Unlike the draw callbacks this one counts in cells. One cell is left out on each side: 45 by 31
// of the window's 47 by 33.
static void back_clear(int32_t, int32_t col, int32_t row)
{
    gui_cells_clear(col + 1, row + 1, 45, 31);
}

// Four bands, each 4 pixels thick, just inside the one-pixel outline of back_draw; hence the
// offsets of 1.
static void frame_draw(int32_t area, int32_t x, int32_t y)
{
    const int32_t tile = area_look(area)->tile;
    gui_fill_pattern(x + 1, y + 1, 374, 4, tile);
    gui_fill_pattern(x + 1, y + 259, 374, 4, tile);
    gui_fill_pattern(x + 1, y + 1, 4, 262, tile);
    gui_fill_pattern(x + 371, y + 1, 4, 262, tile);
}

// The placeholders' black box, with the frame drawn again over it.
static void placeholder_box(int32_t area, int32_t x, int32_t y)
{
    // The panel starts at row 10, so y - 4 is pixel 76 of the window, right below the line at 75,
    // and 187 rows reach down to 262, just above the outline. That covers parts of the frame's
    // side and bottom bands, which is why the frame is marked for repainting.
    gui_fill_rect(x + 1, y - 4, 374, 187, black);
    win_sources_areas[area & 1].frame.repaint = gui_repaint_count;
}

// The box comes first, since it would erase the cross. The dotted cross in the slot's colour marks
// an empty slot; nogui_draw uses solid lines in a fixed colour.
static void none_draw(int32_t area, int32_t x, int32_t y)
{
    const uint8_t* c = area_look(area)->outline;
    placeholder_box(area, x, y);
    gui_line_dotted(x, y - 3, x + 374, y + 182, 2, c);
    gui_line_dotted(x + 1, y + 182, x + 375, y - 3, 2, c);
}

static void nogui_draw(int32_t area, int32_t x, int32_t y)
{
    static const uint8_t light_yellow[3] = {255, 255, 192};
    placeholder_box(area, x, y);
    gui_line(x + 16, y + 16, x + 360, y + 168, light_yellow);
    gui_line(x + 16, y + 168, x + 360, y + 16, light_yellow);
}

// The same inset as back_clear, but with the 22 rows below the panel's first one.
static void panel_clear(int32_t, int32_t col, int32_t row)
{
    gui_cells_clear(col + 1, row + 1, 45, 22);
}

// ---- the records of each area ----

template <int32_t A>
struct area_calls {
    // The members reuse the names of the file's functions and hide them, so the calls need the
    // leading :: to reach the versions that take an area.
    static int32_t sources_get() { return win_sources_list_get(A); }
    static int32_t tools_get() { return win_tools_list_get(A); }
    static void sources_pick(int32_t k) { win_sources_list_pick(A, k); }
    static void tools_pick(int32_t k) { win_tools_list_pick(A, k); }
    static const char* slot_text(void*, uint8_t*) { return win_sources_slot_text(A); }
    static const char* module_text(void*, uint8_t*) { return win_sources_module_text(A); }
    static void none_init(int32_t k) { win_sources_none_init(A, k); }
    static int32_t speed_get() { return ::speed_get(A); }
    static void speed_set(int32_t v) { ::speed_set(A, v); }
    static int32_t drs_get() { return ::drs_get(A); }
    static void drs_set(int32_t v) { ::drs_set(A, v); }
    static void slot_op(int32_t k) { win_sources_slot_op(A, k); }
    static void back_draw(int32_t x, int32_t y, gui_custom*) { ::back_draw(A, x, y); }
    static void back_clear(int32_t col, int32_t row, gui_custom*) { ::back_clear(A, col, row); }
    static void frame_draw(int32_t x, int32_t y, gui_custom*) { ::frame_draw(A, x, y); }
    static void none_draw(int32_t x, int32_t y, gui_custom*) { ::none_draw(A, x, y); }
    static void nogui_draw(int32_t x, int32_t y, gui_custom*) { ::nogui_draw(A, x, y); }
    static void panel_clear(int32_t col, int32_t row, gui_custom*) { ::panel_clear(A, col, row); }
};

// Assigns whole records, so state from an earlier build is dropped: the lists end up with a count
// of 0 until lists_build fills them.
template <int32_t A>
static void items_init(win_sources_area& a)
{
    using C = area_calls<A>;
    slot_action_arg& arg = slot_action_args[A];
    a.back = {0, C::back_draw, C::back_clear, nullptr, 0};
    a.sources.head = {1, 0, -1, C::sources_get, C::sources_pick, 0x70, 0x00};
    a.tools.head = {1, 0, -1, C::tools_get, C::tools_pick, 0x77, 0x00};
    a.slot_title = {};
    a.slot_title.produce = C::slot_text;
    a.slot_title.help = "selected source";
    a.module_name = {};
    a.module_name.produce = C::module_text;
    a.module_name.help = "";
    a.none_init = {{2, C::none_init}, {{0, 0, "#09#~132~none~175~", ""}, {0, 2, "#09#~135~init~134~", ""}}};
    a.speed = {"#02#~169~ts", 1, 255, C::speed_get, C::speed_set, -1, HELP};
    a.drs = {{2, -1, C::drs_get, C::drs_set},
             {{"#02#drs~166~#05#~160~~161~", HELP}, {"#02#drs~166~#01#~162~~163~", HELP}}};
    a.slot_ops = {{3, C::slot_op},
                  {{0, 0, "#09#~133~copy~134~", ""}, {7, 0, "#09#~133~swap~134~", ""}, {14, 0, "#09#~133~roll~134~", ""}}};
    // The two cycles write 0 to 3 straight into the area's slot_action_args entry, where
    // win_sources_slot_op compares them. The tool slots cannot be chosen.
    a.from = {{4, &arg.source, -1}, {{"#00#s1", ""}, {"#00#s2", ""}, {"#00#s3", ""}, {"#00#sm", ""}}};
    a.to = {{4, &arg.target, -1}, {{"#00#s1", ""}, {"#00#s2", ""}, {"#00#s3", ""}, {"#00#sm", ""}}};
    a.with_master = {&arg.roll, -1, {"+sm~166~#05#~160~~161~", HELP}, {"+sm~166~#01#~162~~163~", HELP}};
    a.with_fx = {&arg.option, -1, {"+p~159~~166~#05#~160~~161~", HELP}, {"+p~159~~166~#01#~162~~163~", HELP}};
    a.panel.window = &a.none_window;
    a.frame = {0, C::frame_draw, nullptr, nullptr, 0};
    a.none_box = {0, C::none_draw, C::panel_clear, nullptr, 0};
    a.nogui_box = {0, C::nogui_draw, C::panel_clear, nullptr, 0};
}

// The area is a template argument and must be a constant, hence the branch. Any value other than 0
// sets up area 1.
void win_sources_items_init(int32_t area)
{
    if (area == 0)
        items_init<0>(win_sources_areas[0]);
    else
        items_init<1>(win_sources_areas[1]);
}
