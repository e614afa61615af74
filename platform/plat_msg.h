// Window messages and the message pump.
//
// SDL's events become messages with our own codes, which keep the numbers and
// parameter layouts of the classic window messages the engine was designed
// around: mouse messages carry the button-state bits in wparam and the client
// position packed into lparam (x in the low 16 bits, y in the high 16 bits,
// both signed); the wheel carries its delta in steps of 120 in the high 16
// bits of wparam. Each message goes to the window procedure of its window, on
// the thread that created the window. Keys are not window messages: they go to
// the keyboard hook (plat_keys.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/plat_window.h"

enum {
    PLAT_WM_MOVE = 0x0003,          // lparam: client position
    PLAT_WM_ACTIVATE = 0x0006,      // wparam: 0 inactive, 1 active, 2 activated by a click
    PLAT_WM_KILLFOCUS = 0x0008,     // wparam: id of our window that takes the focus, else 0
    PLAT_WM_ERASEBKGND = 0x0014,    // the window must be drawn again whole
    PLAT_WM_SETCURSOR = 0x0020,     // the pointer entered the window
    PLAT_WM_KEYDOWN = 0x0100,
    PLAT_WM_KEYUP = 0x0101,
    PLAT_WM_CHAR = 0x0102,
    PLAT_WM_SYSKEYDOWN = 0x0104,
    PLAT_WM_SYSKEYUP = 0x0105,
    PLAT_WM_SYSCOMMAND = 0x0112,    // wparam: PLAT_SC_*
    PLAT_WM_MOUSEMOVE = 0x0200,
    PLAT_WM_LBUTTONDOWN = 0x0201,
    PLAT_WM_LBUTTONUP = 0x0202,
    PLAT_WM_LBUTTONDBLCLK = 0x0203,
    PLAT_WM_RBUTTONDOWN = 0x0204,
    PLAT_WM_RBUTTONUP = 0x0205,
    PLAT_WM_RBUTTONDBLCLK = 0x0206,
    PLAT_WM_MBUTTONDOWN = 0x0207,
    PLAT_WM_MBUTTONUP = 0x0208,
    PLAT_WM_MBUTTONDBLCLK = 0x0209,
    PLAT_WM_MOUSEWHEEL = 0x020A,    // wparam high 16 bits: delta (120 a step); lparam: screen position
    PLAT_WM_DROPFILES = 0x0233,     // wparam: drop handle (plat_drop_file)
    PLAT_WM_APPCOMMAND = 0x0319,    // lparam high 16 bits: command | device
};

enum {
    PLAT_SC_CLOSE = 0xF060,
    PLAT_SC_RESTORE = 0xF120,
};

// Button-state bits of the mouse messages' wparam.
enum {
    PLAT_MK_LBUTTON = 0x01,
    PLAT_MK_RBUTTON = 0x02,
    PLAT_MK_SHIFT = 0x04,
    PLAT_MK_CONTROL = 0x08,
    PLAT_MK_MBUTTON = 0x10,
};

// Application commands (lparam high 16 bits; device bits 0x8000 mouse, 0 key).
enum {
    PLAT_APPCOMMAND_BROWSER_BACKWARD = 1,
    PLAT_APPCOMMAND_BROWSER_FORWARD = 2,
    PLAT_APPCOMMAND_BROWSER_REFRESH = 3,
    PLAT_APPCOMMAND_BROWSER_STOP = 4,
    PLAT_APPCOMMAND_BROWSER_SEARCH = 5,
    PLAT_APPCOMMAND_BROWSER_FAVORITES = 6,
    PLAT_APPCOMMAND_BROWSER_HOME = 7,
    PLAT_APPCOMMAND_VOLUME_MUTE = 8,
    PLAT_APPCOMMAND_VOLUME_DOWN = 9,
    PLAT_APPCOMMAND_VOLUME_UP = 10,
    PLAT_APPCOMMAND_MEDIA_NEXTTRACK = 11,
    PLAT_APPCOMMAND_MEDIA_PREVIOUSTRACK = 12,
    PLAT_APPCOMMAND_MEDIA_STOP = 13,
    PLAT_APPCOMMAND_MEDIA_PLAY_PAUSE = 14,
    PLAT_APPCOMMAND_LAUNCH_MAIL = 15,
    PLAT_APPCOMMAND_LAUNCH_MEDIA_SELECT = 16,
    PLAT_APPCOMMAND_LAUNCH_APP1 = 17,
    PLAT_APPCOMMAND_LAUNCH_APP2 = 18,
    PLAT_FAPPCOMMAND_MOUSE = 0x8000,
    PLAT_FAPPCOMMAND_KEY = 0,
};

struct plat_msg {
    plat_window* w;
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
};

// Packs a client position the way the mouse messages carry it.
inline int32_t plat_pack_xy(int32_t x, int32_t y)
{
    return (int32_t)(((uint32_t)(y & 0xFFFF) << 16) | (uint32_t)(x & 0xFFFF));
}

// Asked before each message is taken: 0 stops the pass (what is left waits
// for a later pass).
typedef int (*plat_room_fn)();

// One pass of the calling thread's pump, without waiting. On the main thread:
// the main-thread work handed over by other threads, then SDL's events while
// room() allows. On another thread: the messages of that thread's windows.
void plat_pump(plat_room_fn room);

// Hands a message to its window: called at once on the creating thread,
// otherwise kept for that thread's next pump pass.
void plat_deliver(const plat_msg* m);

// Dropped files. With index 0xFFFFFFFF: the number of files in the drop. Else
// copies file number index (cut to out_size) and returns its length, 0 when
// there is no such file.
uint32_t plat_drop_file(uint32_t drop, uint32_t index, char* out, size_t out_size);
// Gives the drop back; finishing a drop twice is harmless.
void plat_drop_finish(uint32_t drop);
// Records a dropped file (the pump does this); 0 when no drop slot is free.
uint32_t plat_drop_new(const char* path);

// SIGINT and SIGTERM ask the program to quit instead of killing it.
void plat_quit_signals_install();
int plat_quit_requested();
