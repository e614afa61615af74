// The top bar: frame-rate text and meter, clock, beat lights, bpm and sync,
// and the picture buttons, all driven by element callbacks that read and set
// the engine's, the compositor's and the beat clock's values.
#include "gui/win_upbar.h"

#include <cstdio>
#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/app_keyboard_hook.h"
#include "config/confman.h"
#include "gui/gui_kit.h"
#include "gui/gui_preview.h"
#include "gui/gui_tools.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/win_main.h"
#include "gui/windows/win_overlays.h"
#include "mixer/gen.h"
#include "platform/plat_time.h"

// Builds the window and its element list once, after which the GUI kit drives everything through
// callbacks. Click callbacks test the mouse and change shared engine values such as run_state,
// fps25 or frame_record. Refresh callbacks compare those values with what upbar_state remembers,
// redraw the button pictures and mark the item for repainting. Text callbacks format into static
// buffers. The three overlay views share one toggle routine, which leaves at most one of them
// open, and the quit button runs a small prompt and fade sequence across successive refreshes.
uint8_t win_menu_open;
uint8_t win_structure_open;
uint8_t win_about_open;
uint8_t topbar_cover[2];
// Start signals for the button animations: entry 0 for the screen snapshot, entry 1 for the state
// snapshot. The matching refresh callback clears its entry when it picks the signal up, so one
// signal starts one run.
int32_t gui_snap_notice[2];
upbar_state_rec upbar_state = {0, 0, 0, 0, -1, 0, 0, 0, {}, {}, {}, {}, {}, {}, {}};
gui_window upbar_window;
// The clock text reads its time through this pointer, so another time source can be put in its
// place.
void (*win_upbar_clock)(plat_local_time* out) = plat_local_now;

#define METER_W 80
#define METER_H 31
#define METER_GREY 0x40404040u

// The position in this list is the icon's index: win_upbar_build loads entry i into icon(i), so
// the order must match the UPBAR_ICO_ constants.
static const char* const icon_names[UPBAR_ICONS] = {
    "zelvane\\gui\\ico_monoscope.tga", "zelvane\\gui\\ico_rec_on.tga",    "zelvane\\gui\\ico_rec_off.tga",
    "zelvane\\gui\\ico_snap.tga",      "zelvane\\gui\\ico_off.tga",       "zelvane\\gui\\ico_korvalt.tga",
    "zelvane\\gui\\ico_preset.tga",    "zelvane\\gui\\ico_setup.tga",     "zelvane\\gui\\ico_structure.tga",
    "zelvane\\gui\\ico_fps25_off.tga", "zelvane\\gui\\ico_fps25_on.tga",
};

// The meter's colours by whole frame rate, R, G, B.
static const uint8_t fps_colours[33][3] = {
    {255, 0, 0},     {255, 0, 0},     {255, 18, 0},    {255, 37, 0},    {255, 55, 0},    {255, 73, 0},
    {255, 91, 0},    {255, 110, 0},   {255, 127, 0},   {255, 146, 0},   {255, 164, 0},   {255, 182, 0},
    {255, 200, 0},   {255, 219, 0},   {255, 236, 0},   {255, 255, 0},   {232, 255, 0},   {209, 255, 0},
    {186, 255, 0},   {162, 255, 0},   {139, 255, 0},   {116, 255, 0},   {93, 255, 0},    {70, 255, 0},
    {47, 255, 0},    {23, 255, 0},    {0, 255, 0},     {43, 255, 42},   {85, 255, 85},   {128, 255, 128},
    {170, 255, 170}, {212, 255, 213}, {255, 255, 255},
};

static picture* icon(int32_t i)
{
    return &upbar_state.icons[i];
}

// A loaded 32-bit picture of at least w x h pixels, exactly w wide.
static bool icon_fits(const picture* p, int32_t w, int32_t h, bool exact_height)
{
    // The width must match exactly because the copies run over rows without a stride. Extra rows
    // at the bottom do no harm, so a caller may accept a taller icon.
    return p->kind == PIC_32BIT && p->pixels && p->width == w && (exact_height ? p->height == h : p->height >= h);
}

// Rows 0..h-1 of the icon into the button, when the icon has that size.
static void icon_copy(picture* button, const picture* src, bool exact_height)
{
    // A missing or wrongly sized icon leaves the button's pixels as they were.
    if (!button->pixels || !icon_fits(src, button->width, button->height, exact_height))
        return;
    memcpy(button->pixels, src->pixels, (size_t)button->width * button->height * 4);
}

// Called by the refresh callbacks after they have changed an item's pixels; the ones that find
// nothing changed return before it.
static void repaint(gui_picture_item* item)
{
    item->repaint = gui_repaint_count;
}

// ---- frame rate ----

static void fps_repaint(int32_t x, int32_t y, gui_custom* item)
{
    // Pixel position to 8-pixel cells: five cells in one row, starting at the item's own place.
    gui_cells_invalidate(x / 8, y / 8, 5, 1);
    // The sum is formed unsigned because signed overflow would be undefined.
    item->repaint = (int32_t)((uint32_t)item->repaint + (uint32_t)gui_repaint_count);
}

static char fps_buf[96];

// The returned text lives in a static buffer and holds until the next call.
static const char* fps_text(void*, uint8_t*)
{
    win_fps_text(fps_buf, sizeof fps_buf, "#05#%s#0d#%s#00#~169~~170~#02#FPS", fps_now);
    return fps_buf;
}

static uint32_t rgb_word(int32_t r, int32_t g, int32_t b)
{
    return (uint32_t)(r & 0xFF) << 16 | (uint32_t)(g & 0xFF) << 8 | (uint32_t)(b & 0xFF);
}

// Moves the meter's history one pixel left and draws the current rate as a new column on the
// right. At 25.5 frames, u is 25 and a is 64, so the bar's colour is (12, 255, 0), between entries
// 25 and 26. The bar fills 26 rows, and the row above it gets (38, 160, 32), about halfway from
// grey to that colour, so the fraction shows as a soft top edge.
static void meter_refresh(gui_picture_item* item)
{
    picture* m = &upbar_state.meter;
    float f = fps_now;
    // NaN is the one value unequal to itself; it is replaced before the conversion to an integer
    // and the table lookup.
    if (f != f)
        f = 0;
    int32_t u = engine_trunc32(f);
    uint32_t w, v = METER_GREY;
    // From 32 up, the last table entry is reached and there is no entry u + 1 to blend with, so
    // the colour is fixed to white.
    if (f >= 32.0f) {
        u = 32;
        w = 0xFFFFFF;
    } else {
        // Keeps the table index from going below zero.
        if (u < 0)
            u = 1;
        // The fraction in 128 steps, 0 to 127 for a rate from 0 to below 32. Dividing by 127 below
        // lets the top step reach the next entry's colour in full.
        const int32_t a = engine_trunc32(((double)f - u) * 128.0) & 0xFF;
        int32_t c[3], t[3];
        for (int32_t k = 0; k < 3; k++) {
            const int32_t c0 = fps_colours[u][k], c1 = fps_colours[u + 1][k];
            c[k] = c0 + (c1 - c0) * a / 127;
            t[k] = 64 + (c[k] - 64) * a / 127;
        }
        w = rgb_word(c[0], c[1], c[2]);
        v = rgb_word(t[0], t[1], t[2]);
    }
    // Set before the pixel check, so colour 13 follows the rate even when the meter picture could
    // not be created.
    gui_set_fg_colour(13, w);
    if (!m->pixels)
        return;
    uint32_t* px = pic_px32(m);
    for (int32_t y = 0; y < METER_H; y++) {
        uint32_t* row = px + (size_t)y * METER_W;
        // Source and destination overlap, hence memmove. The last column keeps its old pixel here
        // and is overwritten further down.
        memmove(row, row + 1, (METER_W - 1) * 4);
    }
    // The bar is one row taller than the whole rate, cut at the picture's 31 rows: rate 0 still
    // shows one row, and rates from 30 up fill the column.
    const int32_t h = u + 1 < METER_H ? u + 1 : METER_H;
    for (int32_t y = 0; y < METER_H; y++) {
        uint32_t colour = METER_GREY;
        if (y >= METER_H - h)
            colour = w;
        else if (u + 1 <= 30 && y == 29 - u)
            colour = v;
        px[(size_t)y * METER_W + METER_W - 1] = colour;
    }
    repaint(item);
}

// ---- buttons ----

static bool left_click_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return gui_input_state.left_click && gui_mouse_in(x0, y0, x1, y1);
}

static void fps25_click(gui_picture_item*)
{
    if (!left_click_in(0, 0, 15, 15))
        return;
    fps25 = !fps25;
    // The frame timing starts afresh whenever the rate limit is switched.
    engine_reset_frame_timing();
}

static void fps25_refresh(gui_picture_item* item)
{
    if (fps25 == upbar_state.fps25_shown)
        return;
    icon_copy(&upbar_state.fps25_button, icon(fps25 ? UPBAR_ICO_FPS25_ON : UPBAR_ICO_FPS25_OFF), true);
    upbar_state.fps25_shown = fps25;
    repaint(item);
}

static void testcard_click(gui_picture_item*)
{
    if (left_click_in(0, 0, 31, 23))
        monoscope ^= 1;
}

static char clock_buf[16];

static const char* clock_text(void*, uint8_t*)
{
    plat_local_time t{};
    win_upbar_clock(&t);
    // The remainders hold each field to two digits, so the text keeps its width.
    snprintf(clock_buf, sizeof clock_buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return clock_buf;
}

// Starts a recording from 0 with its count reset. In any other state it writes 2, and this code
// leaves the return to 0 to the recorder.
static void rec_click(gui_picture_item*)
{
    if (!left_click_in(0, 0, 15, 15))
        return;
    if (frame_record == 0) {
        frame_record = 1;
        frame_record_count = 0;
    } else {
        frame_record = 2;
    }
}

static void rec_refresh(gui_picture_item* item)
{
    if (frame_record == upbar_state.rec_shown)
        return;
    // While frame_record is non-zero, the button shows the icon for switching off, so the picture
    // names what a click will do.
    icon_copy(&upbar_state.rec_button, icon(frame_record ? UPBAR_ICO_REC_OFF : UPBAR_ICO_REC_ON), true);
    upbar_state.rec_shown = frame_record;
    repaint(item);
}

static char count_buf[16];

static const char* rec_count_text(void*, uint8_t*)
{
    // Four blanks, as wide as the four digits, so the last count is wiped from the screen.
    if (frame_record == 0)
        return "    ";
    snprintf(count_buf, sizeof count_buf, "%04d", frame_record_count);
    return count_buf;
}

// One step of a snapshot button's animation: the icon's top part slides down
// a row per refresh over its three fixed bottom rows, then comes back whole.
static void button_animate(int32_t* step, picture* p, const picture* ico, gui_picture_item* item)
{
    // Step 0 is idle, 1 starts a run and -1 is the closing frame. Steps 1 to 3 draw 11 icon rows,
    // each time one row lower; from step 4 the count shrinks by one per refresh, so the moving
    // part ends at row 14. Step 5, for example, draws 9 rows into rows 6 to 14. Step 14 shows the
    // bottom rows alone, and -1 puts the 11 rows back at row 0 and returns to idle: 15 refreshes
    // in all.
    const int32_t s = *step;
    if (s == 0)
        return;
    const bool copy = p->pixels && icon_fits(ico, 17, 16, false);
    if (p->pixels)
        memset(p->pixels, 0, (size_t)p->width * p->height * 4);
    // The fixed rows go in first, because the sliding part is drawn over rows 13 and 14.
    if (copy)
        memcpy(pic_px32(p) + 13 * 17, pic_px32(ico) + 13 * 17, 3 * 17 * 4);
    // The step advances even when the icon is missing, so the run still comes to its end.
    const int32_t n = s + 1;
    int32_t count;
    if (n < 4) {
        *step = n;
        count = 11;
    } else if (n < 15) {
        *step = n;
        count = 15 - n;
    } else {
        *step = -1;
        count = 0;
    }
    for (int32_t k = 0; copy && k < count; k++) {
        const int32_t row = s + 1 + k;
        // Copies columns 1 to 15 and leaves the outer two alone, so the side edges of the fixed
        // bottom rows survive the slide.
        if (row >= 0 && row < 16)
            memcpy(pic_px32(p) + row * 17 + 1, pic_px32(ico) + k * 17 + 1, 15 * 4);
    }
    repaint(item);
}

static void snap_click(gui_picture_item*)
{
    if (!left_click_in(0, 0, 16, 15))
        return;
    // A pending screenshot_request is withdrawn before the new request is made.
    screenshot_request.store(0);
    screen_snap_request = 1;
    if (gui_shown)
        upbar_state.snap_step = 1;
}

static void snap_refresh(gui_picture_item* item)
{
    if (gui_snap_notice[0]) {
        gui_snap_notice[0] = 0;
        upbar_state.snap_step = 1;
    }
    button_animate(&upbar_state.snap_step, &upbar_state.snap_button, icon(UPBAR_ICO_SNAP), item);
}

static void state_snap_click(gui_picture_item*)
{
    if (!left_click_in(0, 0, 16, 15))
        return;
    upbar_state.state_snap_step = 1;
    state_snap_request = 1;
}

static void state_snap_refresh(gui_picture_item* item)
{
    if (gui_snap_notice[1]) {
        gui_snap_notice[1] = 0;
        upbar_state.state_snap_step = 1;
    }
    button_animate(&upbar_state.state_snap_step, &upbar_state.state_snap_button, icon(UPBAR_ICO_PRESET), item);
}

// ---- overlay views ----

struct overlay {
    uint8_t* open;
    gui_window* window;
};

// Opens the view (closing the others, in the order given) or closes it.
static void overlay_toggle(overlay w, overlay x, overlay y)
{
    // The flag is read before it flips, since the old value decides between hiding and showing.
    const uint8_t old = *w.open;
    *w.open ^= 1;
    if (old == 1) {
        gui_window_hide(w.window);
    } else {
        for (overlay o : {x, y})
            if (*o.open) {
                *o.open = 0;
                // The others are hidden before the chosen view is shown. The overlay structs are
                // copies, but their pointers reach the shared flags and windows.
                gui_window_hide(o.window);
            }
        gui_window_show(w.window);
    }
    // Worked out again from all three flags after every toggle, so it cannot drift from them.
    topbar_cover[0] = (uint8_t)(win_menu_open || win_structure_open || win_about_open);
}

static const overlay menu_view = {&win_menu_open, &win_menu_window};
static const overlay structure_view = {&win_structure_open, &win_structure_window};
static const overlay about_view = {&win_about_open, &win_about_window};

void win_upbar_menu_toggle()
{
    overlay_toggle(menu_view, structure_view, about_view);
}

void win_upbar_structure_toggle()
{
    overlay_toggle(structure_view, menu_view, about_view);
}

void win_upbar_about_toggle()
{
    overlay_toggle(about_view, structure_view, menu_view);
}

static void menu_click(gui_picture_item*)
{
    if (left_click_in(0, 0, 16, 15))
        win_upbar_menu_toggle();
}

static void structure_click(gui_picture_item*)
{
    if (left_click_in(0, 0, 20, 15))
        win_upbar_structure_toggle();
}

static void about_click(gui_picture_item*)
{
    if (left_click_in(0, 0, 16, 16))
        win_upbar_about_toggle();
}

// ---- quit ----

static void quit_click(gui_picture_item*)
{
    // With "fastquit" configured, the click skips the prompt. The icon's rows 0 to 16 and the
    // answers' rows 24 to 31 do not meet, so the click that opens the prompt cannot also answer
    // it.
    if (left_click_in(0, 0, 23, 16) && run_state.load() == RUN_STATE_RUNNING)
        run_state.store(confman_has("fastquit") ? RUN_STATE_QUIT : RUN_STATE_ASK_QUIT);
    if (run_state.load() != RUN_STATE_ASK_QUIT)
        return;
    // The answers are the first and third 8-pixel characters of the prompt, Y at columns 0 to 7
    // and N at 16 to 23.
    if (left_click_in(0, 24, 7, 31))
        run_state.store(RUN_STATE_QUIT);
    else if (left_click_in(16, 24, 23, 31))
        run_state.store(RUN_STATE_RUNNING);
}

// The opening sequence of the prompt, one text per 100 steps, and the late
// cycle after it.
static const char* const prompt_opening[13] = {"  Y", " Y/", "Y/N", "/N ", "N  ", "   ", "Y  ",
                                               " / ", "  N", "   ", "Y/N", "   ", "Y/N"};

// t is the prompt's age in milliseconds, e the position in its 2800 ms cycle in steps of 2 ms. The
// opening runs for two cycles, up to 5600. The test for 1300 comes first and keeps e / 100 within
// the 13 texts.
static const char* prompt_text(int32_t t, int32_t e)
{
    if (e >= 1300)
        return "   ";
    if (t < 5600)
        return prompt_opening[e / 100];
    return e < 100 ? "Y  " : e < 200 ? "Y/ " : "Y/N";
}

// The quit icon with its green bytes scaled by scale / 160.
static void quit_icon(int32_t scale, gui_picture_item* item)
{
    picture* q = &upbar_state.quit_button;
    // Starts from the untouched icon each time, so scaling does not add up over refreshes. At 160
    // the green is unchanged, at 80 it is halved, and a scale above 160 could overflow the byte.
    icon_copy(q, icon(UPBAR_ICO_OFF), true);
    if (q->pixels && icon_fits(icon(UPBAR_ICO_OFF), 24, 17, true)) {
        uint8_t* b = (uint8_t*)q->pixels;
        for (int32_t i = 0; i < 24 * 17; i++)
            b[i * 4 + 1] = (uint8_t)(b[i * 4 + 1] * scale / 160);
    }
    repaint(item);
}

static void quit_refresh(gui_picture_item* item)
{
    upbar_state_rec& s = upbar_state;
    // Read once, so the whole refresh works with one state even if it changes meanwhile.
    const uint8_t rs = run_state.load();
    // A start time of -1 means that no prompt is up. Opening one also cancels a fade still running
    // from the last.
    if (rs == RUN_STATE_ASK_QUIT && s.quit_prompt_start == -1) {
        s.quit_prompt_start = engine_time_ms;
        s.quit_fade = 0;
    }
    int32_t b = s.quit_pulse;
    if (s.quit_prompt_start != -1) {
        const int64_t t = (int64_t)engine_time_ms - s.quit_prompt_start;
        // The second remainder keeps the position from 0 to 1399 even for a negative difference.
        const int32_t e = (int32_t)(((t % 2800) + 2800) % 2800 / 2);
        // A triangle wave from 159 down to 0 at the middle of the cycle and back up to 159. At t =
        // 3000, e is 100 and b is 136.
        b = e < 700 ? (111840 - 160 * e) / 700 : (160 * e - 112000) / 700;
        // The age is capped before it is narrowed to 32 bits; beyond 5600 the text depends on e
        // alone.
        gui_text_put(upbar_window.x + UPBAR_PROMPT_DX, UPBAR_PROMPT_ROW, prompt_text(t > 5600 ? 5600 : (int32_t)t, e));
        quit_icon(b, item);
    }
    if (s.quit_fade == 1) {
        const int32_t d = s.quit_fade_step;
        // Seven refreshes bring the green from the last pulse value back to full: from b = 20 the
        // first step gives 40 and the seventh 160.
        quit_icon(b + (160 - b) * d / 7, item);
        s.quit_fade_step = d + 1;
        if (d >= 7)
            s.quit_fade = 0;
    }
    // Comes after the fade block, so the fade begins on the next refresh. The blanks wipe the
    // prompt's three characters.
    if (rs == RUN_STATE_RUNNING && s.quit_prompt_start != -1) {
        gui_text_put(upbar_window.x + UPBAR_PROMPT_DX, UPBAR_PROMPT_ROW, "   ");
        s.quit_prompt_start = -1;
        s.quit_fade = 1;
        s.quit_fade_step = 1;
    }
    // Kept across refreshes because the fade needs the level at which the pulse stopped.
    s.quit_pulse = b;
}

// ---- beat clock ----

static char tap_buf[16], beat_buf[16];

static const char* tap_text(void*, uint8_t*)
{
    // Lit up to 80 ms after the last tap; the sum is taken in 64 bits so that it cannot wrap.
    const bool lit = (int64_t)gen_bpm_last_tap() + 80 >= (int64_t)wall_time_ms;
    snprintf(tap_buf, sizeof tap_buf, "#%s#~250~", lit ? "01" : "0C");
    return tap_buf;
}

static void tap_click(void*)
{
    // Taps count only while sync is off.
    if (gui_input_state.left_click && bpm_sync == 0)
        gen_bpm_tap();
}

static const char* beat_text(void*, uint8_t*)
{
    snprintf(beat_buf, sizeof beat_buf, "#%s#~144~", beat_phase <= 2 ? "01" : beat_phase == 3 ? "04" : "0C");
    return beat_buf;
}

static void beat_click(void*)
{
    if (gui_input_state.left_click)
        gen_bpm_resync();
}

// ---- the window ----

static gui_custom fps_keeper = {-1, fps_repaint, nullptr, nullptr, 0};
static gui_text_fn fps_label = {{}, fps_text, nullptr, nullptr, "^HELP^", 0};
static gui_picture_item meter_item = {&upbar_state.meter, "^HELP^", nullptr, meter_refresh, 0};
static gui_picture_item fps25_item = {&upbar_state.fps25_button, "^HELP^", fps25_click, fps25_refresh, 0};
// Buttons with a fixed look show the loaded icon itself and need no refresh callback; those that
// change own a separate picture.
static gui_picture_item testcard_item = {&upbar_state.icons[UPBAR_ICO_MONOSCOPE], "^HELP^", testcard_click,
                                         nullptr, 0};
static gui_text_fn clock_label = {{}, clock_text, nullptr, nullptr, "^HELP^", 0};
static gui_picture_item rec_item = {&upbar_state.rec_button, "^HELP^", rec_click, rec_refresh, 0};
static gui_text_fn rec_count_label = {{}, rec_count_text, nullptr, nullptr, "^HELP^", 0};
static gui_picture_item snap_item = {&upbar_state.snap_button, "^HELP^", snap_click, snap_refresh, 0};
static gui_picture_item state_snap_item = {&upbar_state.state_snap_button, "^HELP^", state_snap_click,
                                           state_snap_refresh, 0};
static gui_picture_item menu_item = {&upbar_state.icons[UPBAR_ICO_SETUP], "^HELP^", menu_click, nullptr, 0};
static gui_picture_item structure_item = {&upbar_state.icons[UPBAR_ICO_STRUCTURE], "^HELP^", structure_click,
                                          nullptr, 0};
static gui_picture_item about_item = {&upbar_state.icons[UPBAR_ICO_KORVALT], "^HELP^", about_click, nullptr, 0};
static gui_picture_item quit_item = {&upbar_state.quit_button, "^HELP^", quit_click, quit_refresh, 0};
static gui_text_fn tap_label = {{}, tap_text, nullptr, tap_click, "^HELP^", 0};
static gui_text_fn beat_label = {{}, beat_text, nullptr, beat_click, "^HELP^", 0};
static gui_number bpm_number = {"#00#~169~~170~#02#BPM", 1, 999, &bpm, -1, "^HELP^", -1};
static gui_toggle sync_toggle = {&bpm_sync, -1, {"#01#~135~", "^HELP^"}, {"#01#~132~", "^HELP^"}};

// Positions are in 8-pixel cells: the 80-pixel meter takes columns 0 to 9 and the next button
// starts at 11. The entry of kind -1 ends the list and must stay last.
static const gui_placement upbar_places[] = {
    {GUI_KIND_CUSTOM, 0, 4, &fps_keeper},       {GUI_KIND_TEXT_FN, 0, 4, &fps_label},
    {GUI_KIND_PICTURE, 0, 0, &meter_item},      {GUI_KIND_PICTURE, 11, 0, &fps25_item},
    {GUI_KIND_PICTURE, 14, 0, &testcard_item},  {GUI_KIND_TEXT_FN, 12, 4, &clock_label},
    {GUI_KIND_PICTURE, 21, 0, &rec_item},       {GUI_KIND_TEXT_FN, 20, 2, &rec_count_label},
    {GUI_KIND_PICTURE, 25, 0, &snap_item},      {GUI_KIND_PICTURE, 29, 0, &state_snap_item},
    {GUI_KIND_PICTURE, 34, 0, &menu_item},      {GUI_KIND_PICTURE, 37, 0, &structure_item},
    {GUI_KIND_PICTURE, 41, 0, &about_item},     {GUI_KIND_PICTURE, 44, 0, &quit_item},
    {GUI_KIND_TEXT_FN, 31, 3, &tap_label},      {GUI_KIND_TEXT_FN, 33, 3, &beat_label},
    {GUI_KIND_NUMBER, 34, 3, &bpm_number},      {GUI_KIND_TOGGLE, 42, 3, &sync_toggle},
    {-1, 0, 0, nullptr},
};

void win_upbar_build()
{
    upbar_state_rec& s = upbar_state;
    // Filling each byte with 64 gives the same grey as METER_GREY, so the empty history matches
    // the columns drawn later.
    if (gfx_pic_create32(&s.meter, METER_W, METER_H))
        memset(s.meter.pixels, 64, (size_t)METER_W * METER_H * 4);
    // The button pictures must exist before the icons load, because the quit button is filled
    // inside the loading loop. Their sizes are the ones icon_fits asks of the icons.
    gfx_pic_create32(&s.rec_button, 16, 16);
    gfx_pic_create32(&s.snap_button, 17, 16);
    gfx_pic_create32(&s.state_snap_button, 17, 16);
    gfx_pic_create32(&s.quit_button, 24, 17);
    gfx_pic_create32(&s.fps25_button, 16, 16);
    for (int32_t i = 0; i < UPBAR_ICONS; i++) {
        gui_pic_load(icon_names[i], icon(i));
        if (i == UPBAR_ICO_OFF)
            icon_copy(&s.quit_button, icon(i), true);
    }
    // gui_x_shift is read here once, so a later change does not move the window.
    gui_window_init(&upbar_window, "UPBAR", UPBAR_COL + 20 * gui_x_shift, UPBAR_ROW, UPBAR_W, UPBAR_H);
    gui_window_register(&upbar_window);
    gui_window_add_placements(&upbar_window, upbar_places);
    gui_window_show(&upbar_window);
}
