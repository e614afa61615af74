// The picblur source: one still picture or animated GIF at a time, chosen
// from banks of entries that list files describe, shown through a feedback
// frame: zoomed, fitted or panned by the position, jittered, orbited and
// shifted, optionally burnt upward (fire), blended into the slot's kept
// frame (blur), inverted (flash) and cut in colour on the way out.
//
// Entries are process-wide and shared by every slot that runs the source.
// Pictures of "noload" banks, browse entries and GIFs load on demand: an
// instance holds at most one use of its entry (taken by its first render,
// given back when it selects another entry or leaves its slot); the picture
// is loaded while any instance holds a use and freed with the last one.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"
#include "gif/gif_model.h"
#include "modules/module.h"
#include "sources/frame/src_lines.h"

#define PICBLUR_MAX_ENTRIES 1024
#define PICBLUR_TEXT 128      // file, path and folder texts, terminator included
#define PICBLUR_NAME 32       // display names
#define PICBLUR_SLOTS 4
#define PICBLUR_PREVIEW_W 80
#define PICBLUR_PREVIEW_H 60

struct picblur_entry {
    uint8_t browse;          // steps through a folder's "*.jpg" files
    uint8_t gif;             // an animated GIF
    uint8_t bank;            // bank of the list that made it (0: top list, "load", added)
    uint8_t on_demand;       // loaded while an instance holds a use
    picture image;           // on demand and not loaded: kind and size only; GIF: screen size
    struct gif_file* gif_file;   // the GIF read into memory, kept
    picture** frames;        // decoded GIF frames while loaded
    int32_t frame_count;     // frames made so far: published by picblur_publish_frames
    char key;                // upper case
    char file[PICBLUR_TEXT]; // as written in the line; "pic" lines name it
    char path[PICBLUR_TEXT]; // data path of a list file, or a browse entry's file
    char name[PICBLUR_NAME]; // display name of a "load" line
    char folder[PICBLUR_TEXT];   // browse folder
    int32_t browse_index;
    int32_t uses;            // instances holding a use: changed atomically, under the entry's lock
};

// The frames a render may make of a GIF entry being loaded (bytes of frame
// rows; at least one row): a large GIF is made over several renders.
#define PICBLUR_GIF_LOAD_BYTES ((size_t)4 << 20)
// Test seam: the share in force, PICBLUR_GIF_LOAD_BYTES unless changed.
extern size_t picblur_gif_load_bytes;

// A GIF entry's frame count, read by renders and ticks of every slot while
// the slot loading it adds frames: frames[0 .. count - 1] are whole once
// the count is read.
inline int32_t picblur_frames_made(const picblur_entry* e)
{
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(e->frame_count)).load(std::memory_order_acquire);
}
inline void picblur_publish_frames(picblur_entry* e, int32_t n)
{
    std::atomic_ref<int32_t>(e->frame_count).store(n, std::memory_order_release);
}

struct picblur_state {
    int32_t entry;
    uint8_t gif;          // the entry's gif at selection
    uint8_t bank;         // stepping and key selection stay within it
    uint8_t dirty;        // the slot's work picture is filled again at the next render
    uint8_t load_failed;  // the failure mark until the next selection
    float pos_x, pos_y;   // 0..1
    int32_t shift_size;
    int32_t rand_size;
    int32_t rot_size;
    float rot_pos;        // radians
    int32_t rot_speed;    // /256 radians a second
    int32_t blur;         // 0 the new picture alone .. 127 the old frame alone
    uint8_t blur_flash;
    uint8_t fire;
    uint8_t flash;
    int32_t color_cut;    // 0..7
    int32_t color_cut_type;
    uint8_t color_cut_rand;
    uint8_t red, green, blue;
    int32_t scale;        // 255 natural size .. 0 the whole height
    int32_t fit_scale;    // the zoom the slot's work picture holds
    int32_t fit_entry;
    uint8_t fit_slot;
    uint8_t scale_anim;
    int32_t scale_anim_min;
    int32_t anim_scale;
    uint8_t anim_running;
    int32_t scale_anim_time;   // ms
    int32_t anim_start;        // engine time
    float gif_pos;
    int32_t gif_frame;
    int32_t gif_speed;    // /8192 frames a ms
    uint8_t held;         // holds a use of its on-demand entry
};

extern picblur_entry picblur_entries[PICBLUR_MAX_ENTRIES];
extern picblur_state picblur_block;
// Its saved lines: those before the pictures' names, and those after.
extern const src_line_table picblur_head_lines, picblur_tail_lines;
// Per slot: the size of the picture the last render took its pixels from.
extern int32_t picblur_scale_wid[PICBLUR_SLOTS];
extern int32_t picblur_scale_hei[PICBLUR_SLOTS];
// Per slot: the picture the render zooms or fits into, made at the covering
// size when a slot first needs it.
extern picture picblur_work[PICBLUR_SLOTS];
// Per slot: a thumbnail of the last render while the GUI is shown.
extern picture picblur_preview[PICBLUR_SLOTS];

// What the entries read, a seam for tests and the fuzz target: list texts
// (a new buffer, freed with free()), pictures, picture headers, GIF files
// and the browse folders.
struct picblur_loaders {
    int32_t (*read_list)(const char* path, uint8_t** text);
    int32_t (*load_picture)(const char* path, picture* pic);     // 0 when loaded
    int32_t (*picture_info)(const char* path, picture* pic);     // 0 when read
    struct gif_file* (*read_gif)(const char* path);
    int32_t (*folder_count)(const char* pattern);
    const char* (*folder_nth)(const char* pattern, int32_t n);
};
extern picblur_loaders picblur_io;
extern const picblur_loaders picblur_io_files;

// Entries.
int32_t picblur_count();
picblur_entry* picblur_entry_at(int32_t i);
void src_picblur_load_list(const char* dir, uint8_t bank, uint8_t noload);
void src_picblur_add_entry(const char* value);
void src_picblur_picture_added(const module_ctx* ctx);
void src_picblur_fit_work();
void src_picblur_select(picblur_state* st, int32_t e);
// The next (dir 1) or previous (dir -1) entry of the bank after or before
// from; -1 when there is none.
int32_t picblur_bank_step(int32_t from, uint8_t bank, int dir);
// The instance takes a use of its entry when it needs one; 0 when the
// picture could not be loaded.
int picblur_take(picblur_state* st);
void src_picblur_release(picblur_state* st);
// A copy of an instance placed or pasted: one more use when it holds one.
void picblur_copy_placed(picblur_state* st);
void picblur_browse_step(picblur_state* st, int dir);
void src_picblur_free_pictures(picblur_entry* e);
// Test seam: every entry and work picture released, the table empty.
void picblur_forget();

// Rendering, ticks and lines.
void src_picblur_render(picblur_state* st, int32_t slot, uint32_t** target);
void src_picblur_tick(picblur_state* st, const module_ctx* ctx);
void src_picblur_input(picblur_state* st, const module_ctx* ctx);
void src_picblur_load_line(picblur_state* st, int32_t slot, const char* line);
void src_picblur_save(const picblur_state* st, int32_t slot, line_writer writer);
// 1: a zoom that changed in this frame is shrunk straight into the blend
// where that gives the same frame; 0: always through the work picture (tests).
extern uint8_t picblur_zoom_direct;
// The slot's work picture must be filled again (new buffer, instances moved).
void picblur_work_stale(int32_t slot);
// The slot's work picture has its buffer at the covering size (made when
// missing); 0 when memory ran out.
int picblur_work_ready(int32_t slot);

void src_picblur_proc(uint8_t cmd, module_ctx* ctx);
// Command 11: the two panels, built once.
void picblur_build_panels(module_ctx* ctx);
// The panel's prev (0) and next (1) links on the static block.
void src_picblur_step(int32_t index);
