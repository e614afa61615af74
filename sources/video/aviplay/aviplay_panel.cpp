// The clip player's panel: the layer's live preview, the clip name, a
// timeline with the loop range and three markers, the play time, transport
// buttons, speed and cross-fade sliders, the scratch pad, switches, the
// loop and ping-pong choices, and the current bank's clips laid out as a
// keyboard with the bank selectors.
//
// Both windows share the item records (the GUI copies the edited slot's
// instance into aviplay_block around each window's passes); what differs
// per window lives in its panel record, chosen by the area being served.
// The render makes the layer's 80 x 60 preview while a panel shows it; the
// refresh hook only shows it.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "gfx/font.h"
#include "gfx/gfx_grid.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/win_sources.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"
#include "sources/video/aviplay/aviplay.h"
#include "sources/video/aviplay/aviplay_panel.h"

// Shows the edited slot's state in aviplay_block and writes clicks and drags back to it or to the
// clip it plays. Getters work out their value from the block on every call, so a change made by
// keys or MIDI needs no message to the panel. Two hooks prepare what the items draw:
// preview_update the live pictures, grid_upkeep the map from grid cells to clips. Jumps go through
// base_time and base_frame while playing and through step_pending in step mode.
// src_aviplay_build_panels has to run before all this, as it creates the pictures, resets the maps
// and fills several of the items.
#define B aviplay_block

#define GRID_COLS 10
#define GRID_ROWS 3
#define TIMELINE_W 160

// Letter i of the grid's cell i; '?' cells no key reaches.
static const char grid_letters[AVIPLAY_GRID_CELLS + 1] = "QWERTYUIOPASDFGHJKL?ZXCVBNM???";
// Pixels by which each grid row is moved right, staggered like a keyboard. Drawing and hit testing
// must both add them, or clicks would miss the pictures.
static const int32_t row_shift[GRID_ROWS] = {0, 7, 28};
// Indexed by layer(), as is letter_colours, so both tables need an entry for each preview layer.
static const uint8_t range_colours[4][3] = {{155, 25, 25}, {25, 120, 25}, {25, 25, 170}, {170, 170, 170}};
static const uint8_t letter_colours[4][3] = {{255, 170, 128}, {190, 240, 128}, {128, 190, 255}, {255, 255, 255}};
static const uint8_t grey[3] = {128, 128, 128};
static const uint8_t black[3] = {0, 0, 0};
static const uint8_t white[3] = {255, 255, 255};

// Record 1 serves area 1, record 0 the rest. The button, icon, bank and info pictures are taken
// from record 0 in both windows; the time picture, selected picture, blink counts and cell map are
// kept per window.
aviplay_panel aviplay_panels[2];
picture aviplay_previews[AVIPLAY_PREVIEWS];
// Set to 0 whenever a panel shows the layer's preview. It is atomic because the panel and the
// render both deal with the previews.
std::atomic<int32_t> aviplay_preview_fresh[AVIPLAY_PREVIEWS];
// Static because name_text returns a pointer to it; the next call overwrites the text.
static char name_line[64];

static aviplay_panel* panel()
{
    return &aviplay_panels[gui_area_state.current_area == 1 ? 1 : 0];
}

static int32_t layer()
{
    const int32_t s = gui_panel_slot();
    // A slot outside the previews falls back to layer 0, which keeps the preview and colour tables
    // within their bounds.
    return s >= 0 && s < AVIPLAY_PREVIEWS ? s : 0;
}

static aviplay_clip* clip()
{
    // The block can hold an index outside the table, which counts as no clip; the callers test for
    // null.
    return B.clip >= 0 && B.clip < aviplay_clip_count ? &aviplay_clips[B.clip] : nullptr;
}

// The layer's context for the playback calls: the source's own block as the
// instance.
static module_ctx layer_ctx()
{
    // Slot and instance alone are filled. The rest stays zero, so there is no event in env for a
    // call that would look for one.
    module_ctx ctx{};
    ctx.slot = (uint8_t)layer();
    ctx.instance = &aviplay_block;
    return ctx;
}

void aviplay_panel_blink(int32_t button)
{
    // A count of drawings, not a time: blink_lit uses up one per call, so the button stays lit for
    // four. Other button numbers are ignored.
    if (button >= 0 && button < 4)
        panel()->blink[button] = 4;
}

// The grid cell of a bank key letter, -1 for none.
static int32_t key_cell(char key)
{
    // '?' stands in four cells and would match the first of them, so it is ruled out along with 0.
    // 'A' gives cell 10, 'Z' cell 20.
    for (int32_t c = 0; c < AVIPLAY_GRID_CELLS; c++)
        if (key && key != '?' && grid_letters[c] == key)
            return c;
    return -1;
}

// Positions shown on the timeline: fields while deinterlacing.
static int32_t shown_frame(const aviplay_clip* c)
{
    return c->deinterlace ? B.frame >> 1 : B.frame;
}

static int32_t to_pixel(int64_t v)
{
    // Maps 0 .. frame_count - 1 onto pixels 0 .. 159, rounding down. With 320 frames, frame 319
    // gives 159 and frame 100 gives 15900 / 319 = 49. A clip of one frame or none would divide by
    // zero or less and gives 0.
    const int64_t n = (int64_t)B.frame_count - 1;
    return n > 0 ? (int32_t)(v * (TIMELINE_W - 1) / n) : 0;
}

static int32_t to_frame(int32_t m)
{
    const int64_t n = (int64_t)B.frame_count - 1;
    // The way back rounds down too, so a trip through pixels can lose frames: of 320 frames, 100
    // shows at pixel 49, and pixel 49 gives 98.
    return src_clamp32(n * m / (TIMELINE_W - 1));
}

// ---- preview, name, time ---------------------------------------------------------

static gui_picture_item preview;
static gui_custom timeline;
static gui_grid grid;
static gui_picture_item time_item;

static void preview_update(int32_t)
{
    aviplay_panel* p = panel();
    const int32_t l = layer();
    if (!clip()) {
        // Without a clip the picture is not painted, and timeline_draw fills its place with a
        // pattern.
        preview.repaint = 0;
        return;
    }
    preview.picture = &aviplay_previews[l];
    preview.repaint = gui_repaint_count;
    aviplay_preview_fresh[l].store(0);
    // The playing clip's grid cell shows the same live picture, reduced from the preview. Nothing
    // is made while no cell is selected.
    if (p->selected != -1 && aviplay_previews[l].pixels)
        gfx_grid_from_thumb80(&p->selected_pic, &aviplay_previews[l]);
    // timeline_draw does not renew its count when there is no clip, so its painting runs out; this
    // starts it again once a clip is back.
    if (timeline.repaint == 0)
        timeline.repaint = gui_repaint_count;
}

static bool mouse_over_preview()
{
    // The preview itself and a strip of the timeline's width to its right; 88 is the same distance
    // that timeline_draw goes back to reach the preview.
    return gui_mouse_in(0, 0, 79, 59) || gui_mouse_in(88, 0, 247, 22);
}

static void preview_input(gui_picture_item*)
{
    // The raw wheel value is the step here, without the Control and Shift factors of the general
    // wheel input.
    if (gui_input_state.wheel != 0 && B.step_mode && mouse_over_preview())
        B.step_pending = gui_input_state.wheel;
}

static const char* name_text(void*, uint8_t*)
{
    const aviplay_clip* c = clip();
    // The name is cut or padded to exactly 20 characters, so a short name covers a longer one
    // before it and the text fits name_line.
    snprintf(name_line, sizeof name_line, "~181~%-20.20s", c ? c->name : "no video");
    return name_line;
}

static void time_refresh(gui_picture_item* item)
{
    aviplay_panel* p = panel();
    if (!p->time_pic.pixels)
        return;
    // The picture has one byte a pixel, so width times height clears it all; otherwise the new
    // digits would be drawn over the old ones.
    memset(p->time_pic.pixels, 0, (size_t)p->time_pic.width * p->time_pic.height);
    const aviplay_clip* c = clip();
    // Cut to a whole number; a rate below 1 shows dashes and never reaches the division.
    const int64_t fps = c ? (int64_t)c->fps : 0;
    if (c && fps > 0) {
        // Frame 1510 at 25 a second is 60400 ms, shown as 00 : 01 : 00 . 400. A negative frame,
        // such as the -1 before the first one is shown, counts as time 0.
        const int64_t t = (int64_t)B.frame * 1000 / fps;
        const int64_t ms = t < 0 ? 0 : t;
        font_printf(&p->time_pic, 255, 3, 1, 0, "%02d : %02d : %02d . %03d", (int)(ms / 3600000),
                    (int)(ms / 60000 % 60), (int)(ms / 1000 % 60), (int)(ms % 1000));
    } else {
        font_printf(&p->time_pic, 255, 3, 2, 0, "-- : -- : -- . ---");
    }
    item->picture = &p->time_pic;
    item->repaint = gui_repaint_count;
}

// ---- timeline and markers --------------------------------------------------------

static void timeline_draw(int32_t x, int32_t y, gui_custom* item)
{
    // The markers reach up to 5 pixels past the bar and stand out above and below it, so these two
    // bands are 10 pixels wider than the bar and wipe where the markers were before.
    gui_fill_rect(x - 5, y, 170, 8, black);
    gui_fill_rect(x - 5, y + 16, 170, 8, black);
    const aviplay_clip* c = clip();
    if (!c) {
        gui_fill_pattern(x, y + 8, TIMELINE_W, 8, 10);
        gui_fill_pattern(x - 88, y, 80, 60, 10);
        return;
    }
    const int32_t s = to_pixel(B.loop_start), e = to_pixel(B.loop_end);
    gui_fill_rect(x, y + 8, TIMELINE_W, 8, grey);
    // Both end pixels are coloured, hence the + 1. A range that falls on a single pixel, or is
    // reversed, leaves the bar grey.
    if (e > s)
        gui_fill_rect(x + s, y + 8, e - s + 1, 8, range_colours[layer()]);
    // Adding to its own count keeps the timeline painted as long as a clip is held.
    item->repaint += gui_repaint_count;
}

static int32_t position_get(int32_t)
{
    const aviplay_clip* c = clip();
    // -1 stands for no position when there is no clip; the loop markers' getters do the same.
    return c ? to_pixel(shown_frame(c)) : -1;
}

static void position_set(int32_t m, int32_t)
{
    const aviplay_clip* c = clip();
    if (!c)
        return;
    // g is in the timeline's units and d turns it back into those of B.frame, which run twice as
    // fast while deinterlacing.
    const int64_t g = to_frame(m), d = c->deinterlace ? 2 : 1;
    if (!B.step_mode) {
        // While playing, a drag outside the loop range is ignored. Inside it the clock pair is set
        // along with the frame, or playback would go on from the old place.
        if (B.loop_start <= g && g <= B.loop_end) {
            B.base_time = engine_time_ms;
            B.base_frame = B.frame = src_clamp32(g * d);
        }
    } else {
        // In step mode the move is handed over as a difference, and the loop range does not limit
        // it. Deinterlacing at frame 40, timeline position 50 gives 50 * 2 - 40 = 60.
        B.step_pending = src_clamp32(g * d - B.frame);
    }
}

static void position_draw(int32_t x, int32_t y)
{
    gui_blit_key(x - 4, y + 3, 9, 16, &aviplay_panels[0].icons_pic, 20, 0, 0);
}

static int32_t position_hit(int32_t m, int32_t)
{
    // The position marker is caught in rows 3 to 15, the loop markers in rows 19 to 23, so they
    // can be told apart even when they stand on the same pixel.
    return gui_mouse_in(m - 4, 3, m + 4, 15);
}

static int32_t loop_start_get(int32_t)
{
    return clip() ? to_pixel(B.loop_start) : -1;
}

static void loop_start_set(int32_t m, int32_t)
{
    const aviplay_clip* c = clip();
    if (!c)
        return;
    int32_t g = to_frame(m);
    const int32_t f = shown_frame(c);
    // The start cannot be dragged past the shown frame, so the current position stays inside the
    // range: at frame 30 a drag to 45 gives 30. The result must also lie below the end, otherwise
    // the old start stays.
    if (g > f)
        g = f;
    if (g < B.loop_end)
        B.loop_start = g;
}

static void loop_start_draw(int32_t x, int32_t y)
{
    gui_blit_key(x - 5, y + 5, 6, 19, &aviplay_panels[0].icons_pic, 10, 0, 0);
}

static int32_t loop_start_hit(int32_t m, int32_t)
{
    // The start marker is caught to the left of its pixel and the end marker to the right, so both
    // remain within reach when they are close together.
    return gui_mouse_in(m - 5, 19, m, 23);
}

static int32_t loop_end_get(int32_t)
{
    return clip() ? to_pixel(B.loop_end) : -1;
}

static void loop_end_set(int32_t m, int32_t)
{
    const aviplay_clip* c = clip();
    if (!c)
        return;
    int32_t g = to_frame(m);
    const int32_t f = shown_frame(c);
    // The mirror of the start marker: the end stops at the shown frame from above and must remain
    // greater than the start.
    if (g < f)
        g = f;
    if (g > B.loop_start)
        B.loop_end = g;
}

static void loop_end_draw(int32_t x, int32_t y)
{
    gui_blit_key(x, y + 5, 6, 19, &aviplay_panels[0].icons_pic, 0, 0, 0);
}

static int32_t loop_end_hit(int32_t m, int32_t)
{
    return gui_mouse_in(m, 19, m + 5, 23);
}

// ---- transport ---------------------------------------------------------------------

static int32_t blink_lit(int32_t b)
{
    aviplay_panel* p = panel();
    // Asking uses up one of the remaining counts, so call this once for each drawing of a button;
    // a second call would shorten the blink.
    if (p->blink[b] <= 0)
        return 0;
    p->blink[b]--;
    return 1;
}

static int32_t transport_lit(int32_t i)
{
    // In step mode neither play button is lit, whatever the direction, because button 4 is lit
    // instead.
    const bool playing = clip() && !B.step_mode;
    switch (i) {
    case 0:
        return B.rewind_backward != 0;
    case 1:
        return B.rewind_forward != 0;
    case 2:
        return playing && B.direction == 1;
    case 3:
        return playing && B.direction == 0;
    case 4:
        return B.step_mode != 0;
    case 5:
    case 6:
        // The four blink counts are shared out as follows: buttons 5 and 6 use 0 and 1, buttons 8
        // and 9 use 2 and 3.
        return blink_lit(i - 5);
    case 7:
        return clip() == nullptr;
    case 8:
    case 9:
        return blink_lit(i - 6);
    default:
        return 0;
    }
}

static void stop()
{
    module_ctx ctx = layer_ctx();
    // The clip is released before the modes are cleared. If a group cycle is running, the timer is
    // left alone and another clip of the group is asked for, so this button then moves on instead
    // of leaving the layer empty.
    src_aviplay_release_clip(&ctx);
    B.step_mode = 0;
    B.rewind_forward = B.rewind_backward = 0;
    if (B.group_timer != 0)
        src_aviplay_pick_group_clip(&ctx);
}

static void transport_click(int32_t i)
{
    aviplay_panel* p = panel();
    aviplay_clip* c = clip();
    switch (i) {
    case 0:
        // A click switches winding on or off, while the keys wind just while held; the speeds are
        // the same 500 back and 250 forward. Switching one direction on ends the other.
        B.rewind_backward = B.rewind_backward == 0 ? 500 : 0;
        if (B.rewind_backward)
            B.rewind_forward = 0;
        break;
    case 1:
        B.rewind_forward = B.rewind_forward == 0 ? 250 : 0;
        if (B.rewind_forward)
            B.rewind_backward = 0;
        break;
    case 2:
    case 3:
        if (c) {
            // Either play button also leaves step mode. The clock pair is set even if the
            // direction is unchanged, so playback starts from the shown frame.
            B.direction = i == 2 ? 1 : 0;
            B.step_mode = 0;
            B.base_time = engine_time_ms;
            B.base_frame = B.frame;
        }
        break;
    case 4:
        aviplay_step_toggle(&B);
        break;
    case 5:
    case 6:
        // Single steps count in step mode alone; during playback the click does nothing, not even
        // blink.
        if (B.step_mode) {
            B.step_pending = i == 5 ? -1 : 1;
            p->blink[i - 5] = 4;
        }
        break;
    case 7:
        if (c)
            stop();
        break;
    case 8:
        if (c) {
            // The button blinks whether or not the setter took the position, as the setter does
            // not report a refusal.
            aviplay_set_loop_start(&B, c);
            p->blink[AVIPLAY_BLINK_LOOP_START] = 4;
        }
        break;
    case 9:
        if (c) {
            aviplay_set_loop_end(&B, c);
            p->blink[AVIPLAY_BLINK_LOOP_END] = 4;
        }
        break;
    default:
        break;
    }
}

// Button i is the 16 by 16 square at 16 * i, so button 3 begins at 48. The index is also the
// number passed to transport_lit and transport_click, so the order here must match their cases.
#define BUTTON(i) {16 * (i), 0, 16, 16, -1, 0, "", -1, 0}
static gui_icon_group_of<10> transport = {
    {10, 0, 0, &aviplay_panels[0].buttons_pic, 16, -1, nullptr, transport_lit, transport_click},
    {BUTTON(0), BUTTON(1), BUTTON(2), BUTTON(3), BUTTON(4), BUTTON(5), BUTTON(6), BUTTON(7), BUTTON(8), BUTTON(9)},
};
#undef BUTTON

// ---- scratch pad, choices ------------------------------------------------------------

static int32_t clamp127(int64_t v)
{
    return v < 0 ? 0 : v > 127 ? 127 : (int32_t)v;
}

static void scratch_get(gui_xy_pad_fn* pad)
{
    // The keys wind faster than the pad can show: 500 back gives 64 - 250 and 250 forward gives 64
    // + 125, held at 0 and 127 by the clamp. Backward winding is looked at first.
    pad->x = clamp127(B.rewind_backward ? 64 - (int64_t)B.rewind_backward / 2 : 64 + (int64_t)B.rewind_forward / 2);
    // Undoes the vertical part of scratch_set: an offset of 20 shows at 100, -20 at 28, and none
    // at the centre, 64.
    pad->y = clamp127(B.frame_offset == 0  ? 64
                      : B.frame_offset > 0 ? (int64_t)B.frame_offset + 80
                                           : (int64_t)B.frame_offset + 48);
}

static void scratch_set(gui_xy_pad_fn* pad)
{
    const int32_t h = pad->x, v = pad->y;
    // Columns 60 to 67 are a dead zone. Outside it the speed grows by 2 a step: 59 gives 2
    // backward and 0 gives 120, 68 gives 2 forward and 127 gives 120. As the two conditions
    // exclude each other, one direction at least is 0.
    B.rewind_backward = h < 60 ? 120 - 2 * h : 0;
    B.rewind_forward = h > 67 ? 2 * h - 134 : 0;
    // Heights 48 to 80 give no offset; above and below, the distance from that band is the offset,
    // up to 47 at 127 and -48 at 0.
    B.frame_offset = v > 80 ? v - 80 : v < 48 ? v - 48 : 0;
}

static void scratch_background(gui_xy_pad_fn* pad)
{
    picture* pic = &pad->pic;
    // The lines are written as single bytes, which suits an 8-bit picture alone. Each line is also
    // tested against the picture's size, because its place is fixed.
    if (!pic->pixels || pic->kind != PIC_8BIT)
        return;
    uint8_t* px = (uint8_t*)pic->pixels;
    for (int32_t y = 0; y < pic->height; y++)
        if (26 < pic->width)
            px[(size_t)y * pic->width + 26] = 128;
    for (int32_t r : {18, 34})
        if (r < pic->height)
            memset(px + (size_t)r * pic->width, 128, (size_t)pic->width);
}

static int32_t pingpong_get()
{
    const aviplay_clip* c = clip();
    return c ? c->pingpong : 0;
}

static void pingpong_set(int32_t v)
{
    if (aviplay_clip* c = clip())
        c->pingpong = (uint8_t)(v != 0);
}

static int32_t loop_get()
{
    const aviplay_clip* c = clip();
    return c ? c->loop : 0;
}

static void loop_set(int32_t v)
{
    if (aviplay_clip* c = clip())
        c->loop = (uint8_t)(v != 0);
}

// ---- the bank's grid -------------------------------------------------------------------

static void grid_upkeep(int32_t)
{
    aviplay_panel* p = panel();
    const int32_t before = p->selected;
    // The map is rebuilt when this window last showed another bank, or after a build has set
    // grid_bank to -1. Clips whose key has no cell are left out, and of two clips on one key the
    // later in the table gets the cell.
    if (p->grid_bank == -1 || p->grid_bank != B.bank) {
        for (int32_t& g : p->grid)
            g = -1;
        p->selected = -1;
        for (int32_t i = 0; i < aviplay_clip_count; i++) {
            if (aviplay_clips[i].bank != B.bank)
                continue;
            const int32_t cell = key_cell(aviplay_clips[i].key);
            if (cell < 0)
                continue;
            p->grid[cell] = i;
            if (i == B.clip) {
                p->selected = cell;
                p->selected_since = engine_time_ms;
            }
        }
        // The cells are not painted on every pass, so a new map has to ask for all of them to be
        // drawn again.
        grid.stamp = gui_repaint_count;
        grid.hover = grid.prev = GUI_GRID_ALL;
        p->grid_bank = B.bank;
    }
    // The clip can change while the bank stays. The selection is then looked up again in the map,
    // and ends as -1 if the clip is not among this bank's cells.
    if (!clip()) {
        p->selected = -1;
    } else if (p->selected == -1 || p->grid[p->selected] != B.clip) {
        p->selected = -1;
        for (int32_t cell = 0; cell < AVIPLAY_GRID_CELLS; cell++)
            if (p->grid[cell] == B.clip) {
                p->selected = cell;
                p->selected_since = engine_time_ms;
                break;
            }
    }
    // The cell just left must get its still thumbnail back, as cell_draw passes over the selected
    // one, so the grid is drawn anew.
    if (p->selected != before) {
        grid.stamp = gui_repaint_count;
        grid.hover = grid.prev = GUI_GRID_ALL;
    }
}

static int32_t cell_enabled(int32_t cell)
{
    return cell >= 0 && cell < AVIPLAY_GRID_CELLS && panel()->grid[cell] != -1;
}

static int32_t cell_hit(int32_t cell, int32_t x, int32_t y)
{
    // x and y are the corner before the row's shift, which is added here; a caller that passes a
    // shifted x would count it twice.
    const int32_t o = row_shift[(cell / GRID_COLS) % GRID_ROWS];
    return gui_mouse_in(x + o, y, x + o + AVIPLAY_THUMB_W - 1, y + AVIPLAY_THUMB_H - 1);
}

static void cell_click(int32_t cell, int32_t, int32_t button)
{
    // Button 0 alone selects, and an empty cell holds -1, which must not reach the clip table.
    if (button != 0 || !cell_enabled(cell))
        return;
    module_ctx ctx = layer_ctx();
    src_aviplay_select_clip(&ctx, panel()->grid[cell]);
}

static void outline(int32_t x, int32_t y)
{
    gui_rect(x, y, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H, white);
    gui_rect(x + 1, y + 1, AVIPLAY_THUMB_W - 2, AVIPLAY_THUMB_H - 2, black);
}

static void letter(int32_t cell, int32_t x, int32_t y)
{
    gui_blit8_key_recolour(x + 13, y + 9, -1, -1, &gui_glyph_pics[(uint8_t)grid_letters[cell]], 0, 0, 0, 255,
                           letter_colours[layer()]);
}

// The clip's info icons from the info picture, white transparent.
static void info_icons(const aviplay_clip* c, int32_t x, int32_t y)
{
    const picture* info = &aviplay_panels[0].info_pic;
    if (c->has_sound)
        gui_blit_key(x + 25, y + 2, 9, 9, info, 0, 0, 0xFFFFFF);
    if (c->prev[0])
        gui_blit_key(x + 2, y + 17, 5, 9, info, 9, 0, 0xFFFFFF);
    if (c->next[0])
        gui_blit_key(x + 29, y + 17, 5, 9, info, 13, 0, 0xFFFFFF);
    if (c->group[0])
        gui_blit_key(x + 2, y + 2, 6, 7, info, 18, 1, 0xFFFFFF);
}

static void cell_draw(int32_t cell, int32_t, int32_t x, int32_t y, int32_t hover)
{
    // The test comes before row_shift and the map are indexed.
    if (cell < 0 || cell >= AVIPLAY_GRID_CELLS)
        return;
    const aviplay_panel* p = panel();
    x += row_shift[cell / GRID_COLS];
    const int32_t i = p->grid[cell];
    if (i == -1) {
        // A key without a clip is a black cell, but '?' cells are left untouched, since no key
        // belongs to them.
        if (grid_letters[cell] != '?')
            gui_fill_rect(x, y, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H, black);
        return;
    }
    // The selected cell is left to selected_draw, which paints it on each pass; drawing it here
    // too would put a still picture over the live one.
    if (cell == p->selected)
        return;
    const aviplay_clip* c = &aviplay_clips[i];
    if (i != B.clip && c->thumb.pixels)
        gui_blit(x, y, -1, -1, &c->thumb, 0, 0);
    else
        gui_fill_rect(x, y, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H, black);
    if (hover)
        outline(x, y);
    // A clip marked corrupt gets no letter, in line with the key input, which does not trigger it.
    if (!c->corrupt)
        letter(cell, x, y);
    info_icons(c, x, y);
}

// The playing clip's cell, every pass: its live picture and the letter for
// the first half of every second since it was selected.
static void selected_draw(int32_t x, int32_t y, gui_custom* item)
{
    const aviplay_panel* p = panel();
    const int32_t cell = p->selected;
    if (cell >= 0 && cell < AVIPLAY_GRID_CELLS && p->grid[cell] >= 0) {
        const int32_t r = cell / GRID_COLS, col = cell % GRID_COLS;
        // Cell 12 lies in row 1, column 2, so its picture begins two thumbnail widths plus the
        // shift of 7 to the right and one thumbnail height down.
        const int32_t px = x + AVIPLAY_THUMB_W * col + row_shift[r], py = y + AVIPLAY_THUMB_H * r;
        const aviplay_clip* c = &aviplay_clips[p->grid[cell]];
        if (p->selected_pic.pixels)
            gui_blit(px, py, -1, -1, &p->selected_pic, 0, 0);
        // Called with the corner before the shift, as cell_hit adds the shift itself; px already
        // contains it.
        if (cell_hit(cell, x + AVIPLAY_THUMB_W * col, py))
            outline(px, py);
        // A clip selected 1300 ms ago gives 300 and shows its letter, 1700 ms gives 700 and hides
        // it. If the clock stands before selected_since the remainder is negative and is moved up
        // by a full second.
        int64_t t = ((int64_t)engine_time_ms - p->selected_since) % 1000;
        if (t < 0)
            t += 1000;
        if (t < 500 && !c->corrupt)
            letter(cell, px, py);
        info_icons(c, px, py);
    }
    item->repaint += gui_repaint_count;
}

// ---- bank selectors --------------------------------------------------------------------

static int32_t unit_lit(int32_t i)
{
    // A negative bank still lights one button: -3 gives 7.
    return ((B.bank % 10) + 10) % 10 == i;
}

static void unit_click(int32_t i)
{
    // Changes the units and keeps the tens: in bank 37, button 5 gives 35.
    B.bank = i + 10 * (B.bank / 10);
}

// Digit i is the piece 12 pixels wide at 12 * i in the bank picture.
#define UNIT(i) {12 * (i), 0, 12, 9, -1, 0, "", -1, 0}
static gui_icon_group_of<10> units = {
    {10, 0, 0, &aviplay_panels[0].banks_pic, 9, -1, nullptr, unit_lit, unit_click},
    {UNIT(0), UNIT(1), UNIT(2), UNIT(3), UNIT(4), UNIT(5), UNIT(6), UNIT(7), UNIT(8), UNIT(9)},
};
#undef UNIT

static int32_t tens_get()
{
    const int32_t t = B.bank / 10;
    // The list has ten entries, so a bank outside 0 .. 99 shows the nearest one; the bank itself
    // is not changed.
    return t < 0 ? 0 : t > 9 ? 9 : t;
}

static void tens_set(int32_t t)
{
    // Keeps the units: from bank 37, entry 5 gives 57.
    B.bank = B.bank % 10 + 10 * t;
}

static int32_t step_get()
{
    return 1;
}

// The middle entry always shows; the arrows land on its neighbours.
static void step_set(int32_t v)
{
    if (v == 0)
        B.bank = B.bank <= 0 ? 99 : B.bank - 1;
    else if (v == 2)
        B.bank = B.bank >= 99 ? 0 : B.bank + 1;
}

// ---- the panel ---------------------------------------------------------------------------

static gui_hook preview_hook = {2, preview_update};
static gui_text_fn name = {{}, name_text, nullptr, nullptr, "", 25};
static gui_label fps_label = {"FPS"};
// Both sliders write straight into the block. The speed range of -128 to 128 is also the limit
// kept for the MIDI knob, so change the two together. The number of sliders is passed by hand to
// src_panel_build.
static src_panel_slider sliders[] = {
    SRC_SLIDER_SIZED(33, 1, "", 2, 6, -128, 128, &B.fps_scale),
    SRC_SLIDER_SIZED(37, 1, "", 2, 6, 0, AVIPLAY_XFADE_MAX, &B.xfade_time),
};
static gui_marker position_marker = {TIMELINE_W, position_get, position_set, position_draw, position_hit,
                                     nullptr, "", 0, 0, 0};
static gui_marker loop_start_marker = {TIMELINE_W, loop_start_get, loop_start_set, loop_start_draw, loop_start_hit,
                                       nullptr, "", 0, 0, 0};
static gui_marker loop_end_marker = {TIMELINE_W, loop_end_get, loop_end_set, loop_end_draw, loop_end_hit,
                                     nullptr, "", 0, 0, 0};
// Tied to the same field as left Control with T, but this switch stays on until it is clicked
// again.
static gui_toggle rnd_toggle = SRC_TOGGLE("#03#rnd", &B.rand_frame);
static gui_label x_label = {"X"};
static gui_toggle xfd_toggle = SRC_TOGGLE("#03#xfd", &B.xfade);
static gui_toggle mpos_toggle = SRC_TOGGLE("#03#mpos", &B.mouse_pos);
static gui_label scratch_label = {"scratch"};
static gui_xy_pad_fn scratch = {53, 53, 0, 127, 0, 127, 64, 64, scratch_get, scratch_set, SRC_PANEL_HELP,
                                scratch_background, 0, {}, 64, 64, -1, -1};
// The entry number is the value given to pingpong_set, so NORM has to come first as 0 and PONG
// second as 1.
static gui_choice_of<2> pingpong_choice = {
    {2, -1, pingpong_get, pingpong_set},
    {{"#00#NORM#03#~166~loop", SRC_PANEL_HELP}, {"#00#PONG#03#~166~loop", SRC_PANEL_HELP}}};
static gui_choice_of<2> loop_choice = {
    {2, -1, loop_get, loop_set},
    {{"#03#~166~#05#~160~~161~", SRC_PANEL_HELP}, {"#03#~166~#01#~162~~163~", SRC_PANEL_HELP}}};
static gui_hook grid_hook = {2, grid_upkeep};
static gui_custom selected_cell = {0, selected_draw, nullptr, nullptr, 0};
static gui_cycle_fn_of<10> tens = {{10, tens_get, tens_set, -1},
                                   {{"#01#00+", ""},
                                    {"#01#10+", ""},
                                    {"#01#20+", ""},
                                    {"#01#30+", ""},
                                    {"#01#40+", ""},
                                    {"#01#50+", ""},
                                    {"#01#60+", ""},
                                    {"#01#70+", ""},
                                    {"#01#80+", ""},
                                    {"#01#90+", ""}}};
// Three entries with one text, so the item looks the same whichever is current; step_set tells the
// arrows apart by the entry they land on.
static gui_cycle_fn_of<3> bank_step = {
    {3, step_get, step_set, -1}, {{"#01#-#00#/#01#+", ""}, {"#01#-#00#/#01#+", ""}, {"#01#-#00#/#01#+", ""}}};

// Each hook stands ahead of the items that use what it prepares, and the markers follow the
// timeline they lie on. The selected cell and the grid share one position because together they
// make up the same picture.
static const src_panel_element elements[] = {
    {0, 0, &preview_hook, GUI_KIND_HOOK},
    {1, 0, &preview, GUI_KIND_PICTURE},
    {11, 6, &name, GUI_KIND_TEXT_FN},
    {33, 0, &fps_label, GUI_KIND_LABEL},
    {14, 3, &transport, GUI_KIND_ICON_GROUP},
    {12, 0, &timeline, GUI_KIND_CUSTOM},
    {12, 0, &position_marker, GUI_KIND_MARKER},
    {12, 0, &loop_start_marker, GUI_KIND_MARKER},
    {12, 0, &loop_end_marker, GUI_KIND_MARKER},
    {25, 8, &rnd_toggle, GUI_KIND_TOGGLE},
    {37, 0, &x_label, GUI_KIND_LABEL},
    {32, 8, &xfd_toggle, GUI_KIND_TOGGLE},
    {39, 8, &mpos_toggle, GUI_KIND_TOGGLE},
    {39, 0, &scratch_label, GUI_KIND_LABEL},
    {39, 1, &scratch, GUI_KIND_XY_PAD_FN},
    {1, 8, &time_item, GUI_KIND_PICTURE},
    {12, 8, &pingpong_choice, GUI_KIND_CHOICE},
    {21, 8, &loop_choice, GUI_KIND_CHOICE},
    {0, 0, &grid_hook, GUI_KIND_HOOK},
    {1, 12, &selected_cell, GUI_KIND_CUSTOM},
    {1, 12, &grid, GUI_KIND_GRID},
    {9, 10, &units, GUI_KIND_ICON_GROUP},
    {1, 10, &tens, GUI_KIND_CYCLE_FN},
    {24, 10, &bank_step, GUI_KIND_CYCLE_FN},
};

static src_panels panels;

void src_aviplay_build_panels(module_ctx* ctx)
{
    for (int32_t l = 0; l < AVIPLAY_PREVIEWS; l++) {
        gfx_pic_create32(&aviplay_previews[l], 80, 60);
        aviplay_preview_fresh[l].store(0);
    }
    static const char* const files[] = {"zelvane\\gui\\aviplay\\buttons.tga", "zelvane\\gui\\aviplay\\icons.tga",
                                        "zelvane\\gui\\aviplay\\banks.tga", "zelvane\\gui\\aviplay\\info.tga",
                                        "zelvane\\gui\\aviplay\\corrupt.tga"};
    for (aviplay_panel& p : aviplay_panels) {
        // Must be in the order of files, since both are walked with the same index. A picture that
        // already has pixels is not loaded again when the panels are built anew.
        picture* pics[] = {&p.buttons_pic, &p.icons_pic, &p.banks_pic, &p.info_pic, &p.corrupt_pic};
        for (int32_t k = 0; k < 5; k++)
            if (!pics[k]->pixels)
                dpack_load_picture(files[k], pics[k], -1, -1);
        gfx_pic_create8(&p.time_pic, 80, 8);
        gfx_pic_create32(&p.selected_pic, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H);
        memset(p.blink, 0, sizeof p.blink);
        // No bank has this number, so the next grid_upkeep fills the map afresh; clip indices from
        // an earlier clip table would otherwise live on.
        p.grid_bank = -1;
        for (int32_t& g : p.grid)
            g = -1;
        p.selected = -1;
        p.selected_since = 0;
    }
    // Filled on the first build alone; a later one leaves the items' paint counts and hover cells
    // as they are.
    if (!panels.built) {
        preview = {nullptr, SRC_PANEL_HELP, preview_input, nullptr, 0};
        time_item = {&aviplay_panels[0].time_pic, SRC_PANEL_HELP, nullptr, time_refresh, 0};
        timeline = {0, timeline_draw, nullptr, nullptr, 0};
        grid = {GRID_COLS, GRID_ROWS, 0, 0, cell_enabled, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H, cell_draw, cell_click,
                cell_hit, SRC_PANEL_HELP, -1, -1, 0};
    }
    for (int32_t i = 0; i < aviplay_clip_count; i++) {
        aviplay_clip* c = &aviplay_clips[i];
        // A copy of its own: the clip's thumbnail is freed with the clip.
        const picture& bad = aviplay_panels[0].corrupt_pic;
        // Clips marked corrupt that have no thumbnail get the warning picture, so the clip table
        // must be complete before this runs. The size comes from the loaded picture, and the copy
        // counts 4 bytes a pixel, hence the test for a 32-bit one.
        if (c->corrupt && !c->thumb.pixels && bad.pixels && bad.kind == PIC_32BIT &&
            gfx_pic_create32(&c->thumb, bad.width, bad.height) && c->thumb.pixels)
            memcpy(c->thumb.pixels, bad.pixels, (size_t)bad.width * bad.height * 4);
    }
    src_panel_build(&panels, "AVIPLAY", sliders, 2, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
