/*
 * Keeps a fixed table of windows whose SDL calls run on the main thread, whichever thread asks.
 * plat_video_init must succeed before a window can be created; creation waits for the main thread,
 * while changes such as move, show and destroy are posted to it. Queries of size, position or
 * title ask SDL directly and fail off the main thread. The atomic alive flag tells other threads
 * whether an entry still has a window, and entries sit in static storage, so a pointer to a
 * destroyed window can still be tested.
 */
#include "platform/plat_window.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/plat_gl.h"
#include "platform/plat_main.h"
#include "platform/plat_msg.h"
#include "platform/plat_window_sdl.h"

#define PLAT_WINDOW_MAX 64
// About two seconds of tries: an X server resetting after its last client
// left refuses connections for a moment.
#define VIDEO_INIT_TRIES 40
#define VIDEO_INIT_PAUSE_MS 50

// One table entry. id, owner and proc are written before window_count takes the entry in, so other
// threads read them without a lock; sdl_id, alive and drops can change later and are atomic for
// that reason.
struct plat_window {
    SDL_Window* sdl;               // main thread only
    std::atomic<uint32_t> sdl_id;  // SDL's window id, 0 until created
    uint32_t id;                   // our id: slot + 1, never reused
    std::thread::id owner;
    plat_wndproc proc;
    std::atomic<uint8_t> alive;
    std::atomic<uint8_t> drops;
};

static plat_window windows[PLAT_WINDOW_MAX];
static std::atomic<int> window_count{0};
static std::mutex window_lock;
static std::atomic<uint8_t> video_up{0};
static SDL_Cursor* arrow_cursor;

int plat_video_init()
{
    if (video_up.load())
        return 0;
    // Our own handlers turn SIGINT and SIGTERM into a quit (plat_msg.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // When no video driver is named, SDL falls back to one that draws
    // nowhere ("offscreen") if the X server cannot be reached: a show with
    // no picture that looks as if it ran. Only a driver that shows windows
    // counts, or the one the user names.
    for (int tries = 1;; tries++) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            const char* wanted = getenv("SDL_VIDEODRIVER");
            const char* driver = SDL_GetCurrentVideoDriver();
            if ((wanted && wanted[0]) || !driver || strcmp(driver, "offscreen") != 0)
                break;
            // Undoes the init that worked, or the next SDL_InitSubSystem would only raise a count
            // and keep the offscreen driver.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        // The last try ends without a pause: 40 tries have 39 pauses of 50 ms, 1.95 s plus the
        // tries themselves.
        if (tries == VIDEO_INIT_TRIES)
            return -1;
        SDL_Delay(VIDEO_INIT_PAUSE_MS);
    }
    // Bound before video_up is raised, because other threads hand work to the main thread once
    // they see the flag.
    plat_main_bind();
    video_up.store(1);
    return 0;
}

// The order matters: work already posted runs while the windows still exist, then the flag goes
// down so that later calls turn away, and the windows and the cursor are freed before the video
// subsystem they belong to.
void plat_video_quit()
{
    if (!video_up.load())
        return;
    plat_main_service();
    plat_main_unbind();
    video_up.store(0);
    int n = window_count.load();
    for (int i = 0; i < n; i++) {
        plat_window* w = &windows[i];
        w->alive.store(0);
        if (w->sdl)
            SDL_DestroyWindow(w->sdl);
        w->sdl = nullptr;
    }
    // A new video session starts with an empty window table.
    window_count.store(0);
    if (arrow_cursor)
        SDL_FreeCursor(arrow_cursor);
    arrow_cursor = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int plat_video_ready()
{
    return video_up.load();
}

// Runs fn(window) on the main thread without waiting, when the window lives.
static void on_main(plat_window* w, std::function<void(SDL_Window*)> fn)
{
    if (!w || !w->alive.load())
        return;
    // alive is tested again when the work runs, because the window may have been destroyed since
    // it was posted.
    plat_main_post([w, fn] {
        if (w->alive.load() && w->sdl)
            fn(w->sdl);
    });
}

plat_window* plat_window_create(const char* title, int32_t x, int32_t y, int32_t width, int32_t height,
                                uint32_t style, plat_wndproc proc)
{
    if (!video_up.load())
        return nullptr;
    plat_window* w;
    {
        // Two threads creating at once must not get the same slot. Slots are handed out in rising
        // order, and a destroyed window's slot is not taken again before plat_video_quit empties
        // the table.
        std::lock_guard<std::mutex> hold(window_lock);
        int n = window_count.load();
        if (n >= PLAT_WINDOW_MAX)
            return nullptr;
        w = &windows[n];
        w->id = (uint32_t)n + 1;
        w->owner = std::this_thread::get_id();
        w->proc = proc;
        w->sdl = nullptr;
        w->sdl_id.store(0);
        w->drops.store(0);
        // Raised last, because the lookups read the entries below this count without the lock.
        window_count.store(n + 1);
    }
    std::string text = title ? title : "";
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (style & PLAT_WIN_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    if (style & PLAT_WIN_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (style & PLAT_WIN_OPENGL)
        flags |= SDL_WINDOW_OPENGL;
    int cw = width < 1 ? 1 : width;
    int ch = height < 1 ? 1 : height;
    // The lambda uses this function's locals by reference, so it has to be over before
    // plat_main_call returns.
    int r = plat_main_call([&] {
        if (flags & SDL_WINDOW_OPENGL)
            plat_gl_attributes();
        SDL_Window* s = SDL_CreateWindow(text.c_str(), x, y, cw, ch, flags);
        if (!s)
            return;
        w->sdl = s;
        w->sdl_id.store(SDL_GetWindowID(s));
        // Raised after sdl and sdl_id, so a thread that sees alive finds both set.
        w->alive.store(1);
        if (style & PLAT_WIN_VISIBLE)
            SDL_ShowWindow(s);
    });
    if (r != 0 || !w->alive.load())
        return nullptr;
    return w;
}

// The exchange lets one caller through, so a second destroy, even at the same moment, posts
// nothing. Lookups by SDL id and posted changes skip the window from then on, though SDL's window
// goes only when the main thread runs the post.
void plat_window_destroy(plat_window* w)
{
    if (!w || !w->alive.exchange(0))
        return;
    plat_main_post([w] {
        if (w->sdl)
            SDL_DestroyWindow(w->sdl);
        w->sdl = nullptr;
    });
}

void plat_window_set_title(plat_window* w, const char* title)
{
    // A copy, since the caller's string may be gone by the time the main thread sets the title.
    std::string text = title ? title : "";
    on_main(w, [text](SDL_Window* s) { SDL_SetWindowTitle(s, text.c_str()); });
}

void plat_window_move(plat_window* w, int32_t x, int32_t y)
{
    on_main(w, [x, y](SDL_Window* s) { SDL_SetWindowPosition(s, x, y); });
}

void plat_window_size(plat_window* w, int32_t width, int32_t height)
{
    int cw = width < 1 ? 1 : width;
    int ch = height < 1 ? 1 : height;
    on_main(w, [cw, ch](SDL_Window* s) { SDL_SetWindowSize(s, cw, ch); });
}

void plat_window_show(plat_window* w)
{
    on_main(w, [](SDL_Window* s) { SDL_ShowWindow(s); });
}

void plat_window_hide(plat_window* w)
{
    on_main(w, [](SDL_Window* s) { SDL_HideWindow(s); });
}

void plat_window_raise(plat_window* w)
{
    on_main(w, [](SDL_Window* s) { SDL_RaiseWindow(s); });
}

void plat_window_focus(plat_window* w)
{
    on_main(w, [](SDL_Window* s) { SDL_SetWindowInputFocus(s); });
}

void plat_window_set_topmost(plat_window* w, int on)
{
    on_main(w, [on](SDL_Window* s) { SDL_SetWindowAlwaysOnTop(s, on ? SDL_TRUE : SDL_FALSE); });
}

void plat_window_grab_keyboard(plat_window* w, int on)
{
    on_main(w, [on](SDL_Window* s) { SDL_SetWindowKeyboardGrab(s, on ? SDL_TRUE : SDL_FALSE); });
}

void plat_window_accept_drops(plat_window* w)
{
    if (w)
        w->drops.store(1);
}

uint32_t plat_window_id(const plat_window* w)
{
    return w ? w->id : 0;
}

// Id 1 is windows[0]. The entry comes back even when its window is destroyed, so ask
// plat_window_alive before relying on it.
plat_window* plat_window_from_id(uint32_t id)
{
    if (id == 0 || id > (uint32_t)window_count.load())
        return nullptr;
    return &windows[id - 1];
}

// The window of an SDL window id (the pump's lookup), or null.
plat_window* plat_window_from_sdl(uint32_t sdl_id)
{
    if (sdl_id == 0)
        return nullptr;
    int n = window_count.load();
    // sdl_id keeps its value after a destroy, so alive has to be tested too.
    for (int i = 0; i < n; i++)
        if (windows[i].sdl_id.load() == sdl_id && windows[i].alive.load())
            return &windows[i];
    return nullptr;
}

int plat_window_accepts_drops(const plat_window* w)
{
    return w && w->drops.load();
}

plat_wndproc plat_window_proc(const plat_window* w)
{
    return w ? w->proc : nullptr;
}

SDL_Window* plat_window_sdl(plat_window* w)
{
    return w && w->alive.load() ? w->sdl : nullptr;
}

int plat_window_alive(const plat_window* w)
{
    return w && w->alive.load();
}

int plat_window_owned_here(const plat_window* w)
{
    return w && w->owner == std::this_thread::get_id();
}

// The gate of the queries: null for a dead window or on a thread other than the main one, so that
// a query fails at once instead of waiting.
static SDL_Window* main_sdl(plat_window* w)
{
    if (!w || !w->alive.load() || !plat_on_main())
        return nullptr;
    return w->sdl;
}

int plat_window_client_size(plat_window* w, int32_t* width, int32_t* height)
{
    SDL_Window* s = main_sdl(w);
    if (!s)
        return -1;
    int cw = 0, ch = 0;
    SDL_GetWindowSize(s, &cw, &ch);
    *width = cw;
    *height = ch;
    return 0;
}

int plat_window_position(plat_window* w, int32_t* x, int32_t* y)
{
    SDL_Window* s = main_sdl(w);
    if (!s)
        return -1;
    int px = 0, py = 0;
    SDL_GetWindowPosition(s, &px, &py);
    *x = px;
    *y = py;
    return 0;
}

// The pointer relative to the window, negative when left of it or above: with the window at (100,
// 50) and the pointer at (130, 45) the result is (30, -5). On failure both are 0.
int plat_window_cursor(plat_window* w, int32_t* x, int32_t* y)
{
    *x = *y = 0;
    SDL_Window* s = main_sdl(w);
    if (!s)
        return -1;
    int px = 0, py = 0, mx = 0, my = 0;
    SDL_GetWindowPosition(s, &px, &py);
    SDL_GetGlobalMouseState(&mx, &my);
    *x = mx - px;
    *y = my - py;
    return 0;
}

int plat_window_title(plat_window* w, char* out, unsigned out_size)
{
    SDL_Window* s = main_sdl(w);
    if (!s || !out || out_size == 0)
        return -1;
    snprintf(out, out_size, "%s", SDL_GetWindowTitle(s));
    return 0;
}

int plat_window_shown(plat_window* w)
{
    SDL_Window* s = main_sdl(w);
    return s && (SDL_GetWindowFlags(s) & SDL_WINDOW_SHOWN) != 0;
}

void plat_window_borders(plat_window* w, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    int t = 0, l = 0, b = 0, r = 0;
    SDL_Window* s = main_sdl(w);
    // SDL reports top, left, bottom, right, another order than our parameters; a failure gives
    // four zeros.
    if (s && SDL_GetWindowBordersSize(s, &t, &l, &b, &r) != 0)
        t = l = b = r = 0;
    *left = l;
    *top = t;
    *right = r;
    *bottom = b;
}

plat_window* plat_window_focused()
{
    if (!video_up.load() || !plat_on_main())
        return nullptr;
    SDL_Window* s = SDL_GetKeyboardFocus();
    return s ? plat_window_from_sdl(SDL_GetWindowID(s)) : nullptr;
}

int32_t plat_window_default(plat_window*, uint32_t message, uint32_t wparam, int32_t)
{
    // A drop nobody took is given back.
    if (message == PLAT_WM_DROPFILES)
        plat_drop_finish(wparam);
    return 0;
}

void plat_desktop_rect(plat_rect* out)
{
    SDL_Rect r{0, 0, 1024, 768};
    if (video_up.load())
        SDL_GetDisplayBounds(0, &r);
    out->left = r.x;
    out->top = r.y;
    // right and bottom lie one past the last pixel: a display 1920 wide at x 1920 gives left 1920
    // and right 3840.
    out->right = r.x + r.w;
    out->bottom = r.y + r.h;
}

void plat_monitor_enum(plat_monitor_fn fn, void* data)
{
    if (!video_up.load())
        return;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; i++) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0)
            continue;
        plat_rect rect{r.x, r.y, r.x + r.w, r.y + r.h};
        // A zero from fn ends the walk. rect lives only for this round, so fn must copy what it
        // keeps.
        if (!fn(&rect, data))
            return;
    }
}

void plat_cursor_show(int on)
{
    if (video_up.load())
        plat_main_post([on] { SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE); });
}

void plat_cursor_arrow()
{
    if (!video_up.load())
        return;
    // The cursor is made on first use and kept until plat_video_quit frees it.
    plat_main_post([] {
        if (!arrow_cursor)
            arrow_cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (arrow_cursor)
            SDL_SetCursor(arrow_cursor);
    });
}

void plat_mouse_capture(plat_window* w)
{
    // SDL_CaptureMouse takes no window; w just decides whether the request goes out.
    on_main(w, [](SDL_Window*) { SDL_CaptureMouse(SDL_TRUE); });
}

void plat_mouse_release()
{
    if (video_up.load())
        plat_main_post([] { SDL_CaptureMouse(SDL_FALSE); });
}

int plat_message_box(const char* title, const char* text, int buttons)
{
    SDL_MessageBoxButtonData yes_no[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, PLAT_IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, PLAT_IDNO, "No"},
    };
    SDL_MessageBoxButtonData ok[1] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, PLAT_IDOK, "OK"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = title ? title : "";
    box.message = text ? text : "";
    box.numbuttons = buttons == PLAT_MB_YESNO ? 2 : 1;
    box.buttons = buttons == PLAT_MB_YESNO ? yes_no : ok;
    int answer = 0;
    // No box without a screen to show it on (and none for the dummy driver,
    // which would wait for an answer nobody can give).
    const char* driver = SDL_GetCurrentVideoDriver();
    // The current driver is null before video starts, so the name in the environment is looked at
    // as well.
    const char* wanted = getenv("SDL_VIDEODRIVER");
    bool can_show = !(driver && strcmp(driver, "dummy") == 0) && !(wanted && strcmp(wanted, "dummy") == 0);
    // Without a button pressed the answer is not positive; like a box that failed, that goes to
    // stderr and counts as No, or as OK when there was no question.
    if (can_show && SDL_ShowMessageBox(&box, &answer) == 0 && answer > 0)
        return answer;
    fprintf(stderr, "%s: %s\n", box.title, box.message);
    return buttons == PLAT_MB_YESNO ? PLAT_IDNO : PLAT_IDOK;
}
