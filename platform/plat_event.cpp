/*
 * Turns an SDL event into zero, one or two window messages, and sends keyboard events down a
 * separate path through the key hook. Translation looks the target window up by SDL's window id
 * and yields nothing when there is none. Button and motion events update one shared mask of held
 * buttons, which button, motion and wheel messages report, so events must be translated in the
 * order they arrived. Keys become records for the hook; only an application command that was not
 * swallowed is delivered as a message, directly from here.
 */
#include "platform/plat_event.h"

#include "platform/plat_keys.h"

// Mouse buttons held, as the events so far have told (main thread).
static uint32_t buttons_held;

// The buttons come from the caller's mask, but Shift and Ctrl are read from SDL's state at the
// time of the call.
static uint32_t key_state_bits(uint32_t sdl_buttons)
{
    uint32_t bits = 0;
    if (sdl_buttons & SDL_BUTTON_LMASK)
        bits |= PLAT_MK_LBUTTON;
    if (sdl_buttons & SDL_BUTTON_RMASK)
        bits |= PLAT_MK_RBUTTON;
    if (sdl_buttons & SDL_BUTTON_MMASK)
        bits |= PLAT_MK_MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        bits |= PLAT_MK_SHIFT;
    if (mod & KMOD_CTRL)
        bits |= PLAT_MK_CONTROL;
    return bits;
}

// Our window that the focus moves to, when SDL already queued that move.
static uint32_t focus_successor()
{
    SDL_Event next[16];
    // Peeking leaves the events queued for their own translation. Only the first 16 window events
    // are examined; with no focus gain among them the result is 0.
    int n = SDL_PeepEvents(next, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; i++)
        if (next[i].window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            return plat_window_id(plat_window_from_sdl(next[i].window.windowID));
    return 0;
}

static int window_event(const SDL_WindowEvent* e, plat_window* w, plat_msg out[2])
{
    auto put = [&](int i, uint32_t message, uint32_t wparam, int32_t lparam) {
        out[i] = {w, message, wparam, lparam};
    };
    switch (e->event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        put(0, PLAT_WM_ERASEBKGND, 0, 0);
        return 1;
    case SDL_WINDOWEVENT_MOVED:
        put(0, PLAT_WM_MOVE, 0, plat_pack_xy(e->data1, e->data2));
        return 1;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        put(0, PLAT_WM_ACTIVATE, 1, 0);
        return 1;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        put(0, PLAT_WM_ACTIVATE, 0, 0);
        // The one case that fills both slots: the deactivation goes first, then the focus loss
        // naming the successor.
        put(1, PLAT_WM_KILLFOCUS, focus_successor(), 0);
        return 2;
    case SDL_WINDOWEVENT_RESTORED:
        put(0, PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE, 0);
        return 1;
    case SDL_WINDOWEVENT_CLOSE:
        put(0, PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE, 0);
        return 1;
    case SDL_WINDOWEVENT_ENTER:
        // Hit-test code "client area" and the mouse message that caused it.
        put(0, PLAT_WM_SETCURSOR, plat_window_id(w), plat_pack_xy(1, PLAT_WM_MOUSEMOVE));
        return 1;
    default:
        return 0;
    }
}

static int button_event(const SDL_MouseButtonEvent* e, plat_window* w, plat_msg out[2])
{
    bool down = e->type == SDL_MOUSEBUTTONDOWN;
    // Updated before the message is built, so a press includes its own button and a release does
    // not: with left held, releasing right reports left alone.
    if (down)
        buttons_held |= SDL_BUTTON(e->button);
    else
        buttons_held &= ~SDL_BUTTON(e->button);
    uint32_t message;
    switch (e->button) {
    case SDL_BUTTON_LEFT:
        // Only a click count of exactly 2 is a double click; a third quick press is a plain button
        // down again.
        message = !down ? PLAT_WM_LBUTTONUP : e->clicks == 2 ? PLAT_WM_LBUTTONDBLCLK : PLAT_WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        message = !down ? PLAT_WM_RBUTTONUP : e->clicks == 2 ? PLAT_WM_RBUTTONDBLCLK : PLAT_WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        message = !down ? PLAT_WM_MBUTTONUP : e->clicks == 2 ? PLAT_WM_MBUTTONDBLCLK : PLAT_WM_MBUTTONDOWN;
        break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2: {
        // Side buttons act on the press; their release has only updated the mask above.
        if (!down)
            return 0;
        uint32_t cmd = e->button == SDL_BUTTON_X1 ? PLAT_APPCOMMAND_BROWSER_BACKWARD : PLAT_APPCOMMAND_BROWSER_FORWARD;
        uint32_t high = cmd | PLAT_FAPPCOMMAND_MOUSE;
        out[0] = {w, PLAT_WM_APPCOMMAND, plat_window_id(w), (int32_t)((high << 16) | key_state_bits(buttons_held))};
        return 1;
    }
    default:
        return 0;
    }
    out[0] = {w, message, key_state_bits(buttons_held), plat_pack_xy(e->x, e->y)};
    return 1;
}

int plat_translate_event(const SDL_Event* e, plat_msg out[2])
{
    switch (e->type) {
    case SDL_WINDOWEVENT: {
        plat_window* w = plat_window_from_sdl(e->window.windowID);
        return w ? window_event(&e->window, w, out) : 0;
    }
    case SDL_MOUSEMOTION: {
        plat_window* w = plat_window_from_sdl(e->motion.windowID);
        if (!w)
            return 0;
        // Replaces the whole mask with SDL's own state, which corrects it if a button event was
        // missed.
        buttons_held = e->motion.state;
        out[0] = {w, PLAT_WM_MOUSEMOVE, key_state_bits(buttons_held), plat_pack_xy(e->motion.x, e->motion.y)};
        return 1;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        plat_window* w = plat_window_from_sdl(e->button.windowID);
        return w ? button_event(&e->button, w, out) : 0;
    }
    case SDL_MOUSEWHEEL: {
        plat_window* w = plat_window_from_sdl(e->wheel.windowID);
        if (!w || e->wheel.y == 0)
            return 0;
        int32_t steps = e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y;
        int32_t delta = steps * 120;
        // The delta must fit a signed 16-bit half: 300 steps give 36000, which would turn negative
        // when packed, so it becomes 32767. One step back, -120, is packed as 0xFF88.
        if (delta > 32767)
            delta = 32767;
        if (delta < -32768)
            delta = -32768;
        int32_t wx = 0, wy = 0;
        plat_window_position(w, &wx, &wy);
        uint32_t wparam = ((uint32_t)(delta & 0xFFFF) << 16) | key_state_bits(buttons_held);
        // Adds the window's position to the pointer's, unlike button and motion messages, which
        // stay relative to the window.
        out[0] = {w, PLAT_WM_MOUSEWHEEL, wparam, plat_pack_xy(wx + e->wheel.mouseX, wy + e->wheel.mouseY)};
        return 1;
    }
    case SDL_DROPFILE: {
        plat_window* w = plat_window_from_sdl(e->drop.windowID);
        uint32_t drop = 0;
        if (w && plat_window_accepts_drops(w))
            drop = plat_drop_new(e->drop.file);
        // The event owns this string, so it is freed even when the drop is refused, but not before
        // plat_drop_new has read it.
        SDL_free(e->drop.file);
        if (!drop)
            return 0;
        out[0] = {w, PLAT_WM_DROPFILES, drop, 0};
        return 1;
    }
    default:
        return 0;
    }
}

void plat_key_event(const SDL_KeyboardEvent* k)
{
    uint8_t vk, scan, ext;
    if (!plat_key_lookup(k->keysym.scancode, &vk, &scan, &ext))
        return;
    bool up = k->type == SDL_KEYUP;
    // AltGr: right Alt on layouts where it shifts to the third level. The
    // keyboard then also reports a left Control, ahead of the Alt.
    bool altgr = k->keysym.scancode == SDL_SCANCODE_MODE ||
                 (k->keysym.scancode == SDL_SCANCODE_RALT && k->keysym.sym == SDLK_MODE);
    bool alt = (k->keysym.mod & KMOD_ALT) != 0 || (altgr && !up);
    // Counting AltGr as Ctrl on press and release keeps its records out of the system-key messages
    // below.
    bool ctrl = (k->keysym.mod & KMOD_CTRL) != 0 || altgr;

    plat_key_record recs[2];
    int n = 0;
    if (altgr)
        recs[n++] = {PLAT_VK_LCONTROL, 0x1D, 0, k->timestamp, 0};
    recs[n++] = {vk, scan, ext, k->timestamp, 0};

    // Fetched once, so both AltGr records go to the same hook.
    plat_key_hook hook = plat_key_hook_current();
    for (int i = 0; i < n; i++) {
        plat_key_record* r = &recs[i];
        if (alt)
            r->flags |= PLAT_KEY_ALTDOWN;
        if (up)
            r->flags |= PLAT_KEY_UP;
        // Alt alone makes a system key and Ctrl with it cancels that; F10 is one regardless of
        // modifiers.
        bool sys = (alt && !ctrl) || r->vk == PLAT_VK_F10;
        uint32_t wparam = sys ? (up ? PLAT_WM_SYSKEYUP : PLAT_WM_SYSKEYDOWN) : (up ? PLAT_WM_KEYUP : PLAT_WM_KEYDOWN);
        intptr_t swallowed = hook ? hook(0, wparam, r) : plat_key_call_next(0, wparam, r);
        uint32_t cmd = plat_key_appcommand(r->vk);
        // A non-zero result stops the command, and releases never send one.
        if (!swallowed && !up && cmd) {
            plat_window* w = plat_window_from_sdl(k->windowID);
            if (w) {
                plat_msg m{w, PLAT_WM_APPCOMMAND, plat_window_id(w), (int32_t)((cmd | PLAT_FAPPCOMMAND_KEY) << 16)};
                plat_deliver(&m);
            }
        }
    }
}
