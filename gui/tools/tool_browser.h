// The browser: walks the folders of the machine from its panel, loads a
// picture file from disk, shows it in the picture its slot renders (panned
// with the mouse when larger than the frame) and hands it to the image cache
// so that sources and posteffects can use it.
//
// Folders are paths of the machine ending in "/"; the one drive "[C:]"
// stands for the root "/". The browser opens any picture the operator can
// read, so its paths are not confined below "dat/"; paths longer than
// BROWSER_PATH_MAX - 1 bytes are refused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"

#define BROWSER_PATH_MAX 2048
#define BROWSER_PAGE_ROWS 19
#define BROWSER_PAGE 38   // two columns of 19 entries

struct browser_state {
    char dir[BROWSER_PATH_MAX];        // the current folder, ending in "/"
    char pic_path[BROWSER_PATH_MAX];   // the picture file last loaded; empty until then
    uint8_t has_pic;                   // the tool holds a picture
    picture pic;                       // 32-bit; format 2 when the file had alpha
    int32_t pan_x;                     // pan position in frame pixels
    int32_t pan_y;
};

enum {
    BROWSER_ENTRY_DIR = 0x01,
    BROWSER_ENTRY_DRIVE = 0x02,
    BROWSER_ENTRY_PARENT = 0x04,   // "..", carrying this flag alone
    BROWSER_ENTRY_MARKED = 0x10,
    BROWSER_ENTRY_CURSOR = 0x20,
};

struct browser_entry {
    char* name;   // owned
    int32_t length;
    uint8_t flags;
};

// The listing, one for the process (both panels, every instance).
struct browser_listing {
    browser_entry* entries;   // null when discarded
    int32_t count;
    int32_t top;              // first entry shown
    uint8_t changed;          // the panel must draw the list again
};

extern browser_state browser_block;
extern browser_listing browser_list;

void tool_browser_proc(uint8_t cmd, module_ctx* ctx);

// The state set up: cleared, dir "/" (the root stands for drive C).
void tool_browser_path_init(browser_state* st);
// Reads the folder into the listing: the drives, then the folder's entries
// ("." never; ".." not in the root).
void tool_browser_list_dir(const char* dir);
void tool_browser_list_free();
void tool_browser_cursor_move(int32_t step);
void tool_browser_toggle_mark();
// Acts on the cursor entry: enters a folder, goes up, goes to a drive's
// root, or loads a picture file into the state.
void tool_browser_open(browser_state* st);
// The picture in a file's bytes: the general decoder (four channels asked
// for, alpha unpremultiplied; format 2 for a file with four channels), else
// JPEG, else TGA; always 32-bit. false (and an empty record) on failure.
bool tool_browser_decode(const uint8_t* data, size_t len, picture* pic);
// The name an entry shows in the listing (before markup escaping).
void tool_browser_shown_name(const browser_entry* e, char* out, size_t out_size);

// The panel's callbacks (on the module's state block).
void tool_browser_refresh(int32_t bit);
void tool_browser_link(int32_t index);
void tool_browser_build_panels(module_ctx* ctx);
