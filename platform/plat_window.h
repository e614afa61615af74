// Windows of the program: SDL windows behind our own small interface.
//
// SDL's video subsystem belongs to the main thread (the one that called
// plat_video_init). Any thread may create and change windows: off the main
// thread the work is handed to the main thread and carried out on its next
// pump pass (creation waits for it, the other changes do not). Queries that
// read SDL's state answer on the main thread only.
//
// Every window has a window procedure that receives its messages (see
// plat_msg.h) on the thread that created the window. A destroyed window's
// record stays valid (and inert) until plat_video_quit, so a stale handle held
// by another thread is harmless.
#pragma once
#include <cstdint>

struct plat_window;

typedef int32_t (*plat_wndproc)(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam);

struct plat_rect {
    int32_t left, top, right, bottom;
};

// Window styles.
enum {
    PLAT_WIN_VISIBLE = 0x01,
    PLAT_WIN_POPUP = 0x02,     // no frame, no title bar
    PLAT_WIN_TOPMOST = 0x04,   // above all other windows
    PLAT_WIN_OPENGL = 0x08,    // takes an OpenGL context (plat_gl.h)
};

// Answers of plat_message_box.
enum {
    PLAT_MB_OK = 0,
    PLAT_MB_YESNO = 4,
    PLAT_IDOK = 1,
    PLAT_IDYES = 6,
    PLAT_IDNO = 7,
};

// Starts SDL's video on the calling thread, which becomes the main thread.
// 0 on success, -1 when there is no video (windows are then never created).
int plat_video_init();
void plat_video_quit();
int plat_video_ready();

// Client area w x h at (x, y); sizes below 1 become 1. Null on failure.
plat_window* plat_window_create(const char* title, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t style,
                                plat_wndproc proc);
void plat_window_destroy(plat_window* w);
void plat_window_set_title(plat_window* w, const char* title);
void plat_window_move(plat_window* w, int32_t x, int32_t y);
void plat_window_size(plat_window* w, int32_t width, int32_t height);
void plat_window_show(plat_window* w);
void plat_window_hide(plat_window* w);
void plat_window_raise(plat_window* w);
// Gives the window the keyboard focus.
void plat_window_focus(plat_window* w);
void plat_window_set_topmost(plat_window* w, int on);
// Takes every key into the window while it has the focus (never beyond it:
// the grab ends whenever another window takes the focus).
void plat_window_grab_keyboard(plat_window* w, int on);
// Files dropped on a window reach its procedure only once it accepts them.
void plat_window_accept_drops(plat_window* w);

// The window's 32-bit id as messages and queues carry it (0 for none).
uint32_t plat_window_id(const plat_window* w);
plat_window* plat_window_from_id(uint32_t id);
plat_wndproc plat_window_proc(const plat_window* w);
int plat_window_alive(const plat_window* w);
// 1 when the calling thread created the window (its messages go there).
int plat_window_owned_here(const plat_window* w);

// Main thread only: 0 on success, -1 otherwise.
int plat_window_client_size(plat_window* w, int32_t* width, int32_t* height);
int plat_window_position(plat_window* w, int32_t* x, int32_t* y);
// The mouse in the window's client coordinates (negative left of or above
// it); (0, 0) and -1 without the window.
int plat_window_cursor(plat_window* w, int32_t* x, int32_t* y);
int plat_window_title(plat_window* w, char* out, unsigned out_size);
int plat_window_shown(plat_window* w);
// Frame widths around the client area (0 when the window has no frame).
void plat_window_borders(plat_window* w, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// The program's window with the keyboard focus, or null (main thread).
plat_window* plat_window_focused();

// Inside the platform layer: the window of an SDL window id, and whether it
// takes dropped files.
plat_window* plat_window_from_sdl(uint32_t sdl_id);
int plat_window_accepts_drops(const plat_window* w);

// What a window procedure returns for a message it leaves to the system.
int32_t plat_window_default(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam);

// The desktop (first display) and every display in turn.
void plat_desktop_rect(plat_rect* out);
typedef int (*plat_monitor_fn)(const plat_rect* rect, void* data);
void plat_monitor_enum(plat_monitor_fn fn, void* data);

void plat_cursor_show(int on);
void plat_cursor_arrow();
void plat_mouse_capture(plat_window* w);
void plat_mouse_release();

// A modal message box (SDL's; on stderr when no box can be shown, the answer
// then being OK or No). Returns PLAT_IDOK, PLAT_IDYES or PLAT_IDNO.
int plat_message_box(const char* title, const char* text, int buttons);
