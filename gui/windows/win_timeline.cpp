// The timeline window and its row editor, built from two placement tables.
#include "gui/windows/win_timeline.h"

#include <algorithm>
#include <utility>

#include "app/engine_state.h"
#include "app/sound.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/elements/gui_slider.h"
#include "gui/kit/elements/gui_time.h"
#include "records/timeline.h"

// Builds and runs the timeline. The element records point straight at timeline_state, the
// timeline_rows table and the ruler's variables, and small callbacks carry changes between them.
// The ruler reads rows through rows_get and writes drags back through rows_move, while three
// markers turn loop start, loop end and cursor into pixels and back. The row editor works on
// copies, edit_time and edit_xfade_time, which must be loaded from a row before the editor
// refreshes, because its change callbacks write them into the selected row.
// timeline_state.selected joins ruler and editor, with -1 for no row.
int32_t timeline_duration;
int32_t timeline_scale;
int32_t timeline_position;
gui_window timeline_window;
gui_window timeline_preset_window;

// The window's pictures, loaded whole when it is built. The presets window
// shares its selection frame and its picture of a preset without thumbnail.
static struct {
    picture background;   // tml.tga
    picture heads;        // tml_cur.tga: cursor head, loop-start and loop-end flags
    picture buttons;      // tml_buttons.tga: four icons in four looks
    picture mark;         // pst_sel.tga, (128, 128, 128) transparent
    picture no_icon;      // pst_noicon.tga
} tml_pics;

static const uint8_t black[3] = {0, 0, 0}, frame_amber[3] = {249, 209, 87}, start_green[3] = {160, 255, 205},
                     end_blue[3] = {160, 224, 255}, cursor_orange[3] = {255, 160, 0};

// ---- the selected row ----

static bool row_selected()
{
    // Both bounds are tested: -1 stands for no selection, and an index at or past the row count
    // counts as none too.
    return timeline_state.selected >= 0 && timeline_state.selected < timeline_row_count;
}

// The pointer goes straight into the table, so it must be fetched afresh for each use: deleting a
// row moves others into its place. It is null while no row is selected, and the editor's callbacks
// rely on that test.
static timeline_row* selected_row()
{
    return row_selected() ? &timeline_rows[timeline_state.selected] : nullptr;
}

// ---- the ruler's rows ----

static int32_t rows_count()
{
    return timeline_row_count;
}

// The marker is filled with harmless values before the range test, so an index outside the table
// still gives one at time 0 without a picture.
static void rows_get(int32_t index, gui_timeline_marker* m)
{
    *m = gui_timeline_marker{index, 0, nullptr};
    if (index < 0 || index >= timeline_row_count)
        return;
    const timeline_row& r = timeline_rows[index];
    m->time = r.time;
    // A row without a loaded thumbnail falls back to the shared picture, and to no picture at all
    // when that one did not load either.
    m->picture = r.icon && r.icon->pixels ? r.icon : tml_pics.no_icon.pixels ? &tml_pics.no_icon : nullptr;
}

// The row editor's time field follows a dragged selected row at once: a
// press that selects a row shows the editor, whose first refresh gives the
// row the field's time, which would otherwise undo the drag.
static void rows_move(int32_t index, int32_t time)
{
    if (index < 0 || index >= timeline_row_count)
        return;
    timeline_rows[index].time = time;
    if (index == timeline_state.selected)
        timeline_state.edit_time = time;
}

// Acts on the selected row's marker alone: the frame goes over the thumbnail at the same corner,
// with grey 0x808080 left transparent.
static void rows_mark(gui_timeline_marker* m, int32_t x, int32_t y)
{
    if (m->id != timeline_state.selected)
        return;
    if (tml_pics.mark.pixels)
        gui_blit_key(x, y, -1, -1, &tml_pics.mark, 0, 0, 0x808080u);
    // Keeps the editor's time field on the marker's time whenever the ruler marks the selected
    // row, which also covers a row chosen by its number.
    timeline_state.edit_time = m->time;
}

// A press on the row already selected changes nothing here, so its fields are not loaded again.
static void rows_click(gui_timeline_marker* m)
{
    if (m->id != timeline_state.selected)
        timeline_window_select(m->id);
}

// The ruler is 194 cells wide, and 194 * 8 gives the 1552 pixels of TIMELINE_RULER_PIXELS that the
// markers are measured against; the two must change together. Duration, scale and position are
// shared by address with the sliders and the duration field.
gui_timeline timeline_ruler = {194, 8, &timeline_duration, &timeline_scale, &timeline_position, rows_count,
                               rows_get, rows_move, rows_mark, rows_click,
                               "the timeline: drag a preset to move it in time", 0, 0, 0, 0, 0, 0, 0, {}};

// Writes only the ruler's stamp, so callers change the values first and call this afterwards.
void timeline_window_redraw()
{
    timeline_ruler.stamp = gui_repaint_count;
}

// ---- the three markers over the ruler ----

static int32_t* marker_value(int32_t n)
{
    return n == 0 ? &timeline_state.loop_start : n == 1 ? &timeline_state.loop_end : &timeline_cursor;
}

// Turns a time into a pixel offset within the visible span, or -1 when it lies outside. With w =
// 1552, a span of 300000 from 0 and a time of 60000, 1552 * 60000 / 300000 is cut to pixel 310.
template <int32_t N>
static int32_t marker_get_pos(int32_t w)
{
    // Held in 64 bits because width times milliseconds can pass the 32-bit range: 1552 * 3000000
    // is already over four thousand million.
    const int64_t start = win_timeline_scale_pos(&timeline_ruler), span = win_timeline_scale_time(&timeline_ruler);
    const int64_t t = *marker_value(N);
    // The visible range is half open: a time equal to start sits at pixel 0, one equal to start +
    // span is hidden. The test on span also guards the division below.
    if (span <= 0 || t < start || t >= start + span)
        return -1;
    return (int32_t)(w * (t - start) / span);
}

// The reverse of marker_get_pos, exact only to a pixel: with 300000 ms over 1552 pixels, pixel 310
// gives 59922, not the 60000 it was drawn for. A width of zero or less leaves the value alone.
template <int32_t N>
static void marker_set_pos(int32_t p, int32_t w)
{
    const int64_t start = win_timeline_scale_pos(&timeline_ruler), span = win_timeline_scale_time(&timeline_ruler);
    if (w > 0)
        *marker_value(N) = gui_pin32(start + (int64_t)p * span / w);
    timeline_window_redraw();
}

static void draw_loop_start(int32_t x, int32_t y)
{
    gui_line(x, y, x, y + 60, start_green);
    // The flag is six pixels wide, taken from column 9 of the heads picture, and ends on the line,
    // covering x - 5 to x. The end flag starts on its line instead, so the two do not cover each
    // other when start and end meet, save for the shared column.
    gui_blit_key(x - 5, y + 58, 6, -1, &tml_pics.heads, 9, 0, 0);
}

static void draw_loop_end(int32_t x, int32_t y)
{
    gui_line(x, y, x, y + 60, end_blue);
    gui_blit_key(x, y + 58, 6, -1, &tml_pics.heads, 15, 0, 0);
}

// The head is nine pixels wide, so starting at x - 4 centres it on the line. It takes columns 0 to
// 8 of the picture, just before the two loop flags.
static void draw_cursor(int32_t x, int32_t y)
{
    gui_blit_key(x - 4, y, 9, -1, &tml_pics.heads, 0, 0, 0);
    gui_line(x, y + 4, x, y + 56, cursor_orange);
}

// Serves both loop markers, as pos already tells them apart. The band from 57 to 68 lies around
// the flags drawn at y + 58, so the thin line above them cannot be grabbed.
static int32_t loop_hit(int32_t pos, int32_t)
{
    return gui_mouse_in(pos - 4, 57, pos + 4, 68);
}

static int32_t cursor_hit(int32_t pos, int32_t)
{
    return gui_mouse_in(pos - 4, -7, pos + 4, 60);
}

// A press on the ruler puts the cursor there, as dragging it does: along
// the strip and down the ruler's height as far as the cursor's line goes
// (the rows' pictures and the loop flags, placed before, take their presses
// first).
static int32_t cursor_can_press()
{
    return gui_mouse_in(4, -4, 1548, 60);
}

static gui_marker loop_start_marker = {TIMELINE_RULER_PIXELS, marker_get_pos<0>, marker_set_pos<0>, draw_loop_start,
                                       loop_hit, nullptr, "loop start", 0, 0, 0};
static gui_marker loop_end_marker = {TIMELINE_RULER_PIXELS, marker_get_pos<1>, marker_set_pos<1>, draw_loop_end,
                                     loop_hit, nullptr, "loop end", 0, 0, 0};
static gui_marker cursor_marker = {TIMELINE_RULER_PIXELS, marker_get_pos<2>, marker_set_pos<2>, draw_cursor,
                                   cursor_hit, cursor_can_press, "cursor", 0, 0, 0};

// ---- the window's own elements ----

// The background goes under the window's texts.
static void background_draw(int32_t x, int32_t y, gui_custom*)
{
    gui_fill_rect(x, y, 1568, 120, black);
    gui_rect(x, y + 8, 1568, 120, frame_amber);
    if (tml_pics.background.pixels)
        gui_blit(x, y, -1, -1, &tml_pics.background, 0, 0);
    // The fill and the picture have just painted over the window's texts, so their glyphs are
    // marked for drawing again. The call takes cells, hence the division by 8.
    gui_cells_invalidate_glyphs(x / 8, y / 8, TIMELINE_WINDOW_W, TIMELINE_WINDOW_H);
}

static void background_input(int32_t, int32_t, gui_custom*)
{
}

static gui_custom background = {0, background_draw, nullptr, background_input, 0};

// While playing, the cursor follows the engine's clock up to the ruler's
// end: once the clock runs past the duration (the music over, the show
// still playing) it stays at the end instead of leaving the ruler.
static void follow_clock(int32_t)
{
    // While stopped, the cursor is left alone and stays where a drag, a press or the time field
    // put it.
    if (timeline_state.playing)
        timeline_cursor = engine_time_ms < timeline_duration ? engine_time_ms : timeline_duration;
}

static gui_hook refresh_hook = {2, follow_clock};

// Only icon 0, play, can light up; the numbers follow the order of the icons in transport, as they
// do in transport_press.
static int32_t transport_lit(int32_t icon)
{
    return icon == 0 && timeline_state.playing;
}

// Play, stop, loop start and loop end at the cursor; the loop never ends
// before it starts. Play while playing starts the show again from its start
// position, as a stop and a play do: the rows and the event log replay.
static void transport_press(int32_t icon)
{
    timeline_state_rec& s = timeline_state;
    switch (icon) {
    case 0:
        if (s.playing)
            timeline_halt();
        timeline_start();
        break;
    case 1: timeline_halt(); break;
    case 2: s.loop_start = timeline_cursor; break;
    case 3: s.loop_end = timeline_cursor; break;
    }
    // Runs after every icon and moves the end, not the start. With a loop of 5000 to 60000,
    // setting the start at 80000 makes both 80000, and setting the end at 2000 makes it 5000.
    s.loop_end = std::max(s.loop_start, s.loop_end);
    timeline_window_redraw();
}

static gui_icon_group_of<4> transport = {
    {4, 0, 0, &tml_pics.buttons, 11, -1, nullptr, transport_lit, transport_press},
    {{0, 0, 11, 11, -1, 0, "play", -1, 0},
     {11, 0, 11, 11, -1, 0, "stop", -1, 0},
     {22, 0, 11, 11, -1, 0, "loop start at the cursor", -1, 0},
     {33, 0, 11, 11, -1, 0, "loop end at the cursor", -1, 0}},
};

static int32_t music_get()
{
    return timeline_state.music_on;
}

// Only when the music opened; switching off stops it at once.
static void music_set(int32_t on)
{
    if (!timeline_state.music_loaded)
        return;
    // Switching on only sets the flag; no sound is started here.
    timeline_state.music_on = (uint8_t)on;
    if (!on)
        sound_stop(SOUND_SLOT_TIMELINE);
}

// The value from music_get picks the entry, so the off look must stay first and the on look
// second. The other two-way switches here follow the same order.
static gui_choice_of<2> music_switch = {
    {2, -1, music_get, music_set},
    {{"~14~~166~#05#~160~~161~", "music off"}, {"~14~~166~#01#~162~~163~", "music on"}},
};

static gui_toggle loop_switch = {&timeline_state.loop, -1, {"loop~166~#05#~160~~161~", "loop off"},
                                 {"loop~166~#01#~162~~163~", "loop on"}};

// This field edits the same variable the loop start marker drags, so nothing has to be copied
// between them; the redraw callback brings the marker to a changed time.
static gui_time loop_start_time = {&timeline_state.loop_start, "-", -1, -1, 0, timeline_window_redraw,
                                   "loop start", -1, 0, 0, 0, 0};
static gui_time loop_end_time = {&timeline_state.loop_end, "", -1, -1, 0, timeline_window_redraw, "loop end", -1, 0,
                                 0, 0, 0};
static gui_time cursor_time = {&timeline_cursor, " CURSOR", -1, -1, 0, timeline_window_redraw, "cursor", -1, 0, 0, 0, 0};
static gui_time duration_time = {&timeline_duration, " DURATION", -1, -1, 0, timeline_window_redraw, "duration", -1,
                                 0, 0, 0, 0};

// Places the whole row editor inside the timeline window as one element. Showing and hiding the
// editor goes through this element, not through the inner window.
static gui_window_item preset_editor = {&timeline_preset_window};

static gui_slider scale_slider = {GUI_SLIDER_HORIZONTAL, "scale ", 33, 1, 16, 1000, &timeline_scale, -1, "zoom",
                                  0, nullptr, {}, 0, 0, 0, 0, 0, 0};
// (Placed after the scale slider's bar, which is 33 cells long.)
static gui_slider position_slider = {GUI_SLIDER_HORIZONTAL, "position ", 40, 1, 0, 2048, &timeline_position, -1,
                                     "scroll", 0, nullptr, {}, 0, 0, 0, 0, 0, 0};

static gui_button save_button = {"#09#~175~save~134~", timeline_save, "save the timeline"};

// ---- the row editor ----

static void step_link(int32_t link)
{
    // Link 0 is "previous" and passes 1 as back; link 1 is "next" and passes 0.
    timeline_window_step(link == 0);
}

static gui_links_rows<2> step_links = {{2, step_link}, {{0, 0, "#0a#~17~", "previous"}, {2, 0, "#0a#~16~", "next"}}};

static int32_t selected_get()
{
    return timeline_state.selected;
}

// The number element shows three digits; the index it sets is held to the
// table's rows.
static void selected_set(int32_t index)
{
    // An empty table must leave here, since the clamp below would get an upper bound of -1 under
    // its lower bound of 0, which std::clamp does not allow. With five rows, 999 becomes 4.
    if (timeline_row_count <= 0)
        return;
    timeline_state.selected = std::clamp(index, 0, timeline_row_count - 1);
    timeline_window_redraw();
}

static gui_number_fn selected_number = {"#02#~169~~170~item", 0, 999, selected_get, selected_set, -1, "row"};

// Moves the selected row to the field's time. The ruler shows that time, so it is drawn again; a
// change without a selected row goes nowhere.
static void edit_time_changed()
{
    if (timeline_row* r = selected_row()) {
        r->time = timeline_state.edit_time;
        timeline_window_redraw();
    }
}

// Needs no redraw, because rows_get hands the ruler a row's time and picture but not its fade
// length.
static void edit_xfade_time_changed()
{
    if (timeline_row* r = selected_row())
        r->xfade_time = timeline_state.edit_xfade_time;
}

static gui_time edit_time = {&timeline_state.edit_time, "~169~~170~PRESET", -1, -1, 0, edit_time_changed, "time", -1,
                             0, 0, 0, 0};
static gui_time edit_xfade_time = {&timeline_state.edit_xfade_time, "#02#~169~~170~time", 0, 59999, 1,
                                   edit_xfade_time_changed, "fade length", -1, 0, 0, 0, 0};

static int32_t xfade_get()
{
    const timeline_row* r = selected_row();
    return r ? r->xfade : 0;
}

static void xfade_set(int32_t on)
{
    if (timeline_row* r = selected_row())
        r->xfade = (uint8_t)on;
}

static gui_choice_of<2> xfade_switch = {
    {2, -1, xfade_get, xfade_set},
    {{"#02#xfade~166~#05#~160~~161~", "no fade"}, {"#02#xfade~166~#01#~162~~163~", "fade"}},
};

// Without a row the answer is -1, which matches no entry, as 0 would stand for the first fade.
static int32_t fade_type_get()
{
    const timeline_row* r = selected_row();
    return r ? r->xfade_type : -1;
}

static void fade_type_set(int32_t type)
{
    timeline_row* r = selected_row();
    // The range is tested before the cast: -1 stored in the row's eight bits would become 255.
    if (r && type >= 0 && type < TIMELINE_FADE_COUNT)
        r->xfade_type = (uint8_t)type;
}

// An entry's position is the number stored in xfade_type, so moving a name changes what existing
// rows show. The names are padded to six characters to keep the width steady.
static gui_cycle_fn_of<TIMELINE_FADE_COUNT> fade_type_cycle = {
    {TIMELINE_FADE_COUNT, fade_type_get, fade_type_set, -1},
    {{"cross ", ""}, {"addsat", ""}, {" blow ", ""}, {"shift ", ""}, {"block ", ""}, {"motion", ""}, {"adsblr", ""}},
};

static gui_button delete_button = {"#09#~175~delete~134~", timeline_window_delete_row, "delete the row"};

static int32_t active_get()
{
    const timeline_row* r = selected_row();
    return r ? r->active : 0;
}

static void active_set(int32_t on)
{
    if (timeline_row* r = selected_row())
        r->active = (uint8_t)on;
}

static gui_choice_of<2> active_switch = {
    {2, -1, active_get, active_set},
    {{"active~166~#05#~160~~161~", "skipped"}, {"active~166~#01#~162~~163~", "plays"}},
};

// ---- the placement tables ----

static const gui_placement window_places[] = {
    {GUI_KIND_CUSTOM, 0, 0, &background},
    {GUI_KIND_HOOK, 0, 0, &refresh_hook},
    {GUI_KIND_ICON_GROUP, 1, 2, &transport},
    {GUI_KIND_CHOICE, 8, 2, &music_switch},
    {GUI_KIND_TOGGLE, 13, 2, &loop_switch},
    {GUI_KIND_TIME, 21, 2, &loop_start_time},
    {GUI_KIND_TIME, 34, 2, &loop_end_time},
    {GUI_KIND_WINDOW, 64, 2, &preset_editor},
    {GUI_KIND_TIMELINE, 1, 4, &timeline_ruler},
    {GUI_KIND_MARKER, 1, 4, &loop_start_marker},
    {GUI_KIND_MARKER, 1, 4, &loop_end_marker},
    {GUI_KIND_MARKER, 1, 4, &cursor_marker},
    {GUI_KIND_TIME, 174, 2, &cursor_time},
    {GUI_KIND_TIME, 174, 14, &duration_time},
    {GUI_KIND_SLIDER, 7, 14, &scale_slider},
    {GUI_KIND_SLIDER, 50, 14, &position_slider},
    {GUI_KIND_BUTTON, 128, 14, &save_button},
    {-1, 0, 0, nullptr},
};

// Positions are cells within the editor's own window, all on its single row; the entry with kind
// -1 ends the table.
static const gui_placement editor_places[] = {
    {GUI_KIND_LINKS, 0, 0, &step_links},
    {GUI_KIND_NUMBER_FN, 4, 0, &selected_number},
    {GUI_KIND_TIME, 14, 0, &edit_time},
    {GUI_KIND_CHOICE, 35, 0, &xfade_switch},
    {GUI_KIND_TIME, 44, 0, &edit_xfade_time},
    {GUI_KIND_CYCLE_FN, 57, 0, &fade_type_cycle},
    {GUI_KIND_BUTTON, 68, 0, &delete_button},
    {GUI_KIND_CHOICE, 77, 0, &active_switch},
    {-1, 0, 0, nullptr},
};

// Both windows are initialised before elements are added, and laid out after that. The editor is
// hidden before the window is first shown, because no row is selected yet.
void timeline_window_build()
{
    timeline_state.selected = -1;
    gui_pic_load("zelvane\\gui\\tml.tga", &tml_pics.background);
    gui_pic_load("zelvane\\gui\\tml_cur.tga", &tml_pics.heads);
    gui_pic_load("zelvane\\gui\\tml_buttons.tga", &tml_pics.buttons);
    gui_pic_load("zelvane\\gui\\pst_sel.tga", &tml_pics.mark);
    gui_pic_load("zelvane\\gui\\pst_noicon.tga", &tml_pics.no_icon);
    gui_window_init(&timeline_window, "TIMELINE", TIMELINE_WINDOW_COL, TIMELINE_WINDOW_ROW, TIMELINE_WINDOW_W,
                    TIMELINE_WINDOW_H);
    gui_window_init(&timeline_preset_window, "TIMELINE PRESET", 0, 0, 64, 1);
    gui_window_add_placements(&timeline_window, window_places);
    gui_window_add_placements(&timeline_preset_window, editor_places);
    gui_window_register(&timeline_window);
    gui_window_layout(&timeline_window);
    gui_window_layout(&timeline_preset_window);
    gui_element_hide(&timeline_window, &preset_editor);
    gui_window_show(&timeline_window);
    // These starting values replace whatever the variables held before: the smallest zoom, a ruler
    // of five minutes, and a loop end at one minute.
    timeline_scale = 16;
    timeline_duration = 300000;
    timeline_state.loop_end = 60000;
}

void timeline_window_select(int32_t index)
{
    timeline_state_rec& s = timeline_state;
    if (index < 0 || index >= timeline_row_count) {
        // Any index outside the table ends up as -1, so callers need no special value to clear the
        // selection.
        s.selected = -1;
        gui_element_hide(&timeline_window, &preset_editor);
        timeline_window_redraw();
        return;
    }
    s.selected = index;
    // Both fields are loaded before the editor is shown. Its first refresh writes the time field
    // into the selected row, so a value left from another row would move this one.
    s.edit_time = timeline_rows[index].time;
    s.edit_xfade_time = timeline_rows[index].xfade_time;
    gui_element_show(&timeline_window, &preset_editor);
    timeline_window_redraw();
}

// With five rows, back from row 0 gives 4 and next from row 4 gives 0. Without a valid selection,
// back starts at the last row and next at the first. The editor's visibility is left as it is.
void timeline_window_step(int32_t back)
{
    const int32_t n = timeline_row_count;
    if (n <= 0)
        return;
    timeline_state_rec& s = timeline_state;
    const bool valid = row_selected();
    int32_t next;
    if (back)
        next = !valid || s.selected == 0 ? n - 1 : s.selected - 1;
    else
        next = !valid || s.selected == n - 1 ? 0 : s.selected + 1;
    s.selected = next;
    s.edit_time = timeline_rows[next].time;
    s.edit_xfade_time = timeline_rows[next].xfade_time;
    timeline_window_redraw();
}

void timeline_window_delete_row()
{
    if (!row_selected())
        return;
    // Each later row moves down by one; the target lies before the source, so the overlap is fine
    // for std::move. With five rows and row 1 selected, rows 2 to 4 land in 1 to 3. For the last
    // row the range is empty.
    std::move(timeline_rows + timeline_state.selected + 1, timeline_rows + timeline_row_count,
              timeline_rows + timeline_state.selected);
    timeline_row_count--;
    // The count is lowered first, so it now indexes the vacated slot, which is reset to an empty
    // row.
    timeline_rows[timeline_row_count] = timeline_row{};
    // The ruler keeps a selected index of its own. It is cleared as well, since the old number
    // would now mean the row that moved up.
    timeline_ruler.selected = -1;
    timeline_state.selected = -1;
    gui_element_hide(&timeline_window, &preset_editor);
    timeline_window_redraw();
}
