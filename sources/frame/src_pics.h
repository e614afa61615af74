// The picture list of a source: up to SRC_PICS_MAX pictures, filled in this
// order and never cleared, reordered or shrunk while the show runs:
//   1. at start-up (command 0), the pictures of the source's own list file,
//      which the source owns;
//   2. when every module has started (command 13), the 32-bit pictures that
//      other sources put into the image cache (borrowed);
//   3. later, 32-bit pictures announced as added (command 14, borrowed).
// The engine thread appends; render workers read at the same time. An append
// stores the pointer before it raises the count, so a reader that loads the
// count sees only filled entries.
//
// A picture choice is a 32-bit field of a source's state: 0 to count - 1 is
// a list entry; in sources that take layers -1 to -4 name layers 1 to 4.
#pragma once
#include <atomic>
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"

#define SRC_PICS_MAX 1024
// The lowest choice of sources that take layers: layer 4.
#define SRC_PICS_LAYER_LOWEST -4

struct src_pic_list {
    picture* pics[SRC_PICS_MAX];
    std::atomic<int32_t> count;
    int32_t own;     // entries 0 .. own - 1 came from the own list file
    int32_t limit;   // the most entries this source keeps; 0 means SRC_PICS_MAX
};

// How a source reads its own list file.
struct src_list_rules {
    const char* folder;       // "alfapic": pictures are "<folder>\<line>"
    uint8_t skip_comments;    // skip empty lines and lines beginning "#" or ";"
    const char* load_error;   // logged with the picture's path when it fails
    const char* access_error; // logged with the list's path when it is missing; null: silent
    // Optional: brings a loaded picture (read from path) into the form the
    // source keeps (scaling...); 0 refuses it, and its pixels are released.
    int (*prepare)(picture* pic, const char* path);
};

int32_t src_pics_count(const src_pic_list* list);
int32_t src_pics_limit(const src_pic_list* list);
// Entry c, or null when c is not 0 .. count - 1.
picture* src_pics_entry(const src_pic_list* list, int32_t c);
// Appends a picture: 1, or 0 when the list is full.
int src_pics_append(src_pic_list* list, picture* pic);

// Loads the list file at list_path (a data name such as "alfapic\list.txt"):
// each line, trimmed and lower-cased, names "<folder>\<line>", which loads at
// its own size, is appended to the list and added to the image cache under
// that path with the given cache source name. Stops at the list's limit.
void src_pics_load_list(src_pic_list* list, const src_list_rules* rules, const char* list_path,
                        const char* source);
// Appends the 32-bit pictures of the image cache that another source added,
// in cache order, that pass accept (none: all), up to the list's limit.
void src_pics_gather(src_pic_list* list, const char* source, int (*accept)(const picture* pic));
// A gathering test: the picture has the render size (sources that read
// their pictures with the frame's own stride).
int src_pics_render_size(const picture* pic);
// Command 14: appends the announced picture when the context's flag is 0 and
// the picture is 32-bit.
void src_pics_added(src_pic_list* list, const module_ctx* ctx);

// Steps a choice by one (dir > 0 up, else down) over lowest .. count - 1,
// wrapping at both ends: lowest 0 for sources without layers,
// SRC_PICS_LAYER_LOWEST for sources with them. An empty range leaves the
// choice as it is.
int32_t src_pics_step(const src_pic_list* list, int32_t choice, int dir, int32_t lowest);

// The "prev" (index 0) and "next" (1) links of a panel, which step through
// the list only: next gives (choice + 1) mod count, the remainder taking the
// sign of the sum (so a layer choice climbs towards 0); prev gives choice - 1
// and count - 1 below 0. Nothing while the list is empty.
int32_t src_pics_link_step(const src_pic_list* list, int32_t choice, int32_t index);

// Resolves a choice of a source that takes layers, for the source rendering
// in slot: a list entry, or another layer's current frame (through the
// mixer, which marks the layer as read by this slot). 1 when *out holds a
// 32-bit picture with pixels to draw, else 0.
int src_pics_resolve(const src_pic_list* list, int32_t slot, int32_t choice, picture* out);

// The picture keys of a source that takes layers (key: the upper-case
// character of a key-down without Control): Q and W step the first choice
// down and up over -4 .. count - 1; with a second choice A and S step it,
// and Z and X step the first and give the second the same value. 1 when the
// key is one of these.
int src_pics_keys(const src_pic_list* list, uint8_t key, int32_t* first, int32_t* second);

// Picture choice rules for loading a saved line (flags).
enum {
    SRC_PIC_LAYERS = 1,       // -4 .. -1 are layers: saved and loaded as numbers
    SRC_PIC_NAME_FIRST = 2,   // the value is looked up by name before anything else
    SRC_PIC_INDEX_AFTER = 4,  // after a failed lookup a number in the choice range is taken
};
// The text a choice is saved as: the cache name of its list entry ("unknown"
// when it has none, also for a choice without an entry); layer choices of
// sources with layers are written as their number into buf.
const char* src_pics_choice_text(const src_pic_list* list, int32_t choice, uint8_t rules, char* buf,
                                 size_t buf_size);
// Sets *choice from a saved value (trimmed, lower case). A number (unless
// SRC_PIC_NAME_FIRST) is clamped to the choice range. A name is looked up in
// the image cache; when found and in the list the choice becomes the first
// entry holding it; when the cache lacks it not_found is logged with the
// value (none: silently), and SRC_PIC_INDEX_AFTER then takes a number in the
// choice range (-4 .. count - 1 with layers, else 0 .. count - 1). Anything
// else leaves the choice alone.
void src_pics_load_choice(const src_pic_list* list, const char* value, int32_t* choice, uint8_t rules,
                          const char* not_found);

// Test seam: releases the own pictures and empties the list. Nothing else may
// use the list meanwhile; the system itself never does this.
void src_pics_forget(src_pic_list* list);
