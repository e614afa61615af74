/*
 * Turns the window mouse into GUI events and into pointer entries for the preview under it.
 * app_gui_mouse folds held and freshly pressed buttons together, compares them with the last call
 * and sends nothing when position, wheel and buttons are all unchanged. The GUI gets the event
 * first; then the strip takes the pointer or leaves it to the big preview. preview_grab ties a
 * drag to the strip row or single preview where it began. The previous state in gui_mouse_state is
 * renewed last, since the click tests need the old values.
 */
#include "app/app_gui_mouse.h"

#include "app/app_event.h"
#include "app/app_input_calls.h"
#include "app/engine_state.h"
#include "gui/gui_input.h"
#include "gui/gui_kit.h"
#include "gui/gui_preview.h"
#include "modules/mod_input.h"

int32_t preview_hover;
int32_t preview_grab = -1;
gui_mouse_state_rec gui_mouse_state;

#define STRIP_GRAB_BASE 16      // strip row r grabs as 16 - r
#define FOUR_WAY_WIDTH 320
#define FOUR_WAY_HEIGHT 240

// The window mouse as this frame sees it, the pointer inside the GUI surface.
struct mouse_now {
    int32_t x, y;                // pointer on the GUI surface
    int32_t left, right, middle;
    int32_t wheel;
    bool held;                   // a button is down
    bool changed;                // a button differs from the last call
};

static int32_t clamp_to(int32_t v, int32_t high)
{
    if (v > high)
        v = high;
    return v < 0 ? 0 : v;
}

static void size_preview()
{
    gui_mouse_state_rec& s = gui_mouse_state;
    // Taken once, from the first frame size; a height of 360 leaves a top margin of (480 - 360) >>
    // 1 = 60.
    if (s.sized)
        return;
    s.preview_height = engine_preview_height(frame_width, frame_height);
    s.preview_top = (PREVIEW_AREA_HEIGHT - s.preview_height) >> 1;
    s.sized = 1;
}

static void gui_event(const mouse_now& m)
{
    const gui_mouse_state_rec& s = gui_mouse_state;
    app_input_calls.gui_set_pointer(m.x, m.y);
    gui_input_state.mouse_x = m.x;
    gui_input_state.mouse_y = m.y;
    gui_input_state.left = m.left;
    gui_input_state.right = m.right;
    gui_input_state.middle = m.middle;
    gui_input_state.wheel = m.wheel;
    // A click is the step from up to down, so a held button clicks once.
    gui_input_state.left_click = m.left && !s.prev_left;
    gui_input_state.right_click = m.right && !s.prev_right;
    gui_input_state.kind = GUI_EVENT_MOUSE;
    app_input_calls.gui_input();
    // The record is shared with other events such as application commands, which must not see this
    // click or wheel turn again.
    gui_input_state.left_click = 0;
    gui_input_state.right_click = 0;
    gui_input_state.wheel = 0;
    gui_input_state.middle = 0;
}

// The buttons and the wheel of a target's entries.
static void store_buttons(int32_t target, const mouse_now& m)
{
    if (m.wheel != 0)
        mod_input.view_wheel[target] = m.wheel;
    mod_input.view_left[target] = m.left;
    mod_input.view_right[target] = (uint8_t)m.right;
    mod_input.view_middle[target] = (uint8_t)m.middle;
}

// A mouse event for a target. The current fields come from the target of the
// preview mode; in the four-way view, from the target under the pointer.
static void mouse_event(int32_t target)
{
    int32_t shown = engine_preview_layer();
    mod_input.kind = MOD_EVENT_POINTER;
    engine_layer_mouse(&mod_input, shown == PREVIEW_FOUR_WAY ? target : shown);
    app_input_calls.mouse_to_target(target);
}

// The strip of layer previews; false when it is off or the pointer is not
// over it (the big preview then has the pointer).
static bool strip(const mouse_now& m)
{
    const gui_mouse_state_rec& s = gui_mouse_state;
    if (!show_running.load() || !engine_layer_previews_on() || m.x >= STRIP_WIDTH || m.y >= STRIP_ROWS * STRIP_ROW_HEIGHT)
        return false;
    preview_hover = 2;
    if (!m.held && !m.changed)
        return true;
    // With a preview height of 360 and a top of 60, y = 300 falls in row 2: its picture starts at
    // 240 + 15 = 255 and is 90 high, so the pointer is halfway down target 4 and the grab code is
    // 14.
    int32_t row = m.y / STRIP_ROW_HEIGHT;
    int32_t slot_top = row * STRIP_ROW_HEIGHT + s.preview_top / 4;
    int32_t slot_height = s.preview_height / 4;
    // The margin still belongs to the strip: returning true keeps the press from the big preview.
    if (m.y < slot_top || m.y >= slot_top + slot_height)
        return true;
    int32_t code = STRIP_GRAB_BASE - row;
    if (preview_grab != -1 && preview_grab != code)
        return true;
    preview_grab = code;
    int32_t target = STRIP_TOP_TARGET - row;
    mod_input.view_x[target] = (int32_t)((int64_t)m.x * frame_width / STRIP_WIDTH);
    mod_input.view_y[target] = (int32_t)((int64_t)(m.y - slot_top) * frame_height / slot_height);
    store_buttons(target, m);
    mouse_event(target);
    // Cleared once delivered, or the next event would repeat the turn, since store_buttons skips a
    // zero wheel.
    mod_input.view_wheel[target] = 0;
    return true;
}

static void big_preview(const mouse_now& m)
{
    const gui_mouse_state_rec& s = gui_mouse_state;
    int32_t left_edge = (int32_t)((int64_t)gui_preview_pos * PREVIEW_STEP);
    if (m.x < left_edge || (int64_t)m.x > (int64_t)left_edge + PREVIEW_WIDTH - 1 || m.y >= PREVIEW_AREA_HEIGHT ||
        topbar_cover[0] || topbar_cover[1]) {
        preview_hover = 0;
        return;
    }
    int32_t x = m.x - left_edge;
    int32_t y = m.y;
    preview_hover = 1;
    int32_t shown = engine_preview_layer();
    if (preview_grab != -1 && preview_grab != shown)
        return;
    preview_grab = shown;

    int32_t target = shown, width = PREVIEW_WIDTH, top = s.preview_top, height = s.preview_height;
    if (shown == PREVIEW_FOUR_WAY) {
        // The quarter must be picked before the remainders drop it: x = 400, y = 100 asks for the
        // top right one and leaves x = 80.
        target = engine_preview_quarter(x >= FOUR_WAY_WIDTH, y >= FOUR_WAY_HEIGHT);
        x %= FOUR_WAY_WIDTH;
        y %= FOUR_WAY_HEIGHT;
        width = FOUR_WAY_WIDTH;
        top = s.preview_top / 2;
        height = s.preview_height / 2;
    }

    bool goes_out = true;
    // Mere hovering while the GUI is shown leaves the target's stored position alone but still
    // sends the event. Otherwise the position is mapped, and a pointer in the margin sends
    // nothing, though its buttons are stored.
    if (!(gui_shown && !m.held && !m.changed)) {
        goes_out = height > 0 && y >= top && (int64_t)y <= (int64_t)top + height;
        if (goes_out) {
            mod_input.view_x[target] = (int32_t)((int64_t)x * frame_width / width);
            mod_input.view_y[target] = (int32_t)((int64_t)(y - top) * frame_height / height);
        }
    }
    store_buttons(target, m);
    if (m.middle != s.prev_middle)
        app_input_calls.rec_event_add(engine_time_ms, "mouse_wheel_button", m.middle ? "1" : "0", 1);
    if (goes_out) {
        mouse_event(target);
        app_input_calls.fader_param_apply(target);
    }
    mod_input.view_wheel[target] = 0;
}

void app_gui_mouse()
{
    gui_mouse_state_rec& s = gui_mouse_state;
    size_preview();
    mouse_now m{};
    // A negative position counts back from the far edge: -10 on a width of 1280 gives 1270.
    m.x = win_mouse.x < 0 ? (int32_t)((int64_t)win_mouse.x + gui_width) : win_mouse.x;
    m.x = clamp_to(m.x, gui_width - 4);
    m.y = win_mouse.y < 0 ? (int32_t)((int64_t)win_mouse.y + gui_height) : win_mouse.y;
    m.y = clamp_to(m.y, gui_height - 5);
    // A button pressed and let go again since the last frame is held for
    // this frame: the release comes with the next.
    m.left = win_mouse.left | (win_mouse.pressed & 1);
    m.right = win_mouse.right | (win_mouse.pressed >> 1 & 1);
    m.middle = win_mouse.middle | (win_mouse.pressed >> 2 & 1);
    win_mouse.pressed = 0;
    m.wheel = win_mouse.wheel;
    m.held = m.left || m.right || m.middle;
    m.changed = m.left != s.prev_left || m.right != s.prev_right || m.middle != s.prev_middle;
    // Raw window positions are compared, as prev_x and prev_y hold those and not the clamped ones.
    bool moved = win_mouse.x != s.prev_x || win_mouse.y != s.prev_y;

    if (moved || m.wheel != 0 || m.changed) {
        if (gui_shown)
            gui_event(m);
        if (!strip(m))
            big_preview(m);
    }

    // Freed after the events, so a release over the zone that holds the grab still reaches it.
    if (preview_grab != -1 && !m.held)
        preview_grab = -1;
    s.prev_left = m.left;
    s.prev_right = m.right;
    s.prev_middle = m.middle;
    s.prev_x = win_mouse.x;
    s.prev_y = win_mouse.y;
    win_mouse.wheel = 0;
}
