// The slider source: a slide show of up to 36 banks, one per key ("0" to
// "9", "A" to "Z"). "slider\list.txt" names each bank's folder below
// "slider\", its slide times and whether it shuffles; the folder's own
// "list.txt" lists its pictures. A slide shows its picture alone for the
// bank's hold time, then changes into the next one over the fade time by
// cross-fade, saturating add or luma key. Each bank has a 36 x 27 thumbnail
// kept as a TGA file beside its first picture for the keyboard-shaped panel.
//
// The bank and picture tables are process-wide, filled once at start-up;
// the bank settings the keys, knobs and panel change are shared by every
// slot, the shuffled order is per slot. An instance holds at most two
// pictures (the current and the next slide), loaded as the show reaches
// them and released by whatever replaces or forgets them. A slide change
// decodes and fits the new picture into blocks the instance already holds,
// so it allocates and pages in memory only at the first slides or when the
// pictures grow. A tick spends at most an allowance on loads: a larger
// picture is carried over the next ticks, its place empty (the frame left
// as it was) until it is complete.
#pragma once
#include <atomic>
#include <cstdint>

#include "gfx/pic_pool.h"
#include "gfx/picture.h"
#include "modules/module.h"

#define SLIDER_BANKS 36
#define SLIDER_PICS_MAX 2048
#define SLIDER_SLOTS 4
#define SLIDER_FOLDER 130
#define SLIDER_PATH 131
#define SLIDER_THUMB_NAME 130
#define SLIDER_THUMB_W 36
#define SLIDER_THUMB_H 27
#define SLIDER_PREVIEW_W 80
#define SLIDER_PREVIEW_H 60

enum slider_mode : uint8_t {
    SLIDER_MODE_CROSS = 0,
    SLIDER_MODE_ADD = 1,
    SLIDER_MODE_LUMA = 2,
};

struct slider_bank {
    char key;                       // '0'-'9', 'A'-'Z'; 0 for a key no line named
    uint8_t loaded;                 // its list gave at least one picture
    char folder[SLIDER_FOLDER];     // below "slider\"
    int32_t count;                  // pictures in slider_pics
    int32_t hold_ms;                // a slide's picture alone
    int32_t fade_ms;                // the change into the next picture
    uint8_t mode;                   // slider_mode
    uint8_t rand;                   // shown in a shuffled order
    char thumb_name[SLIDER_THUMB_NAME];
    picture thumb;                  // 36 x 27, 32-bit; no pixels without one
    int32_t first;                  // index of its first picture in slider_pics
};

struct slider_pic {
    uint8_t bank;
    char path[SLIDER_PATH];         // "slider\<folder>\<file>"
    int32_t shuffle[SLIDER_SLOTS];  // per slot: the picture shown at this place
};

// A slide picture whose load is carried over ticks: the JPEG decode a batch
// of rows a tick, then the grey rows, then the fit in bands, within the
// tick's share of work. Stage 0 (a zeroed record) is no load.
enum slider_carry_stage : uint8_t {
    SLIDER_CARRY_NONE = 0,
    SLIDER_CARRY_DECODE = 1,
    SLIDER_CARRY_GREY = 2,
    SLIDER_CARRY_FIT = 3,
};
struct jpeg_steps;
struct slider_carry {
    uint8_t stage;
    int32_t index;          // the picture under way, in slider_pics
    int32_t width, height;  // the render size it is fitted to
    int32_t row;            // the stage's next row
    int32_t weight;         // units a pixel of the stage costs
    jpeg_steps* steps;      // the decode under way
    picture src;            // the decoded picture (counted once complete)
    picture out;            // the block the grey or fit stage writes
};

struct slider_state {
    int32_t bank;        // -1 none
    int64_t time;        // ms within the bank's cycle
    int64_t phase;       // ms within the current slide
    int32_t hold_ms;     // the bank's times as the tick last read them
    int32_t fade_ms;
    int32_t speed_adj;   // ms added on every tick (touchpad x)
    int32_t pos_offset;  // slides added to the position (touchpad y)
    uint8_t paused;
    picture pic_a;       // the current slide's picture, render width
    int32_t idx_a;       // its index in slider_pics; -1 none held
    picture pic_b;       // the next slide's picture
    int32_t idx_b;
    uint8_t scroll;      // a tall picture runs top to bottom over its slide
    pic_pool pool;       // blocks of pictures let go, reused by the next loads
    slider_carry carry;  // a load under way; its place stays empty till done
};

extern slider_bank slider_banks[SLIDER_BANKS];
extern slider_pic slider_pics[SLIDER_PICS_MAX];
extern int32_t slider_pic_count;
extern slider_state slider_block;

// Per layer slot: an 80 x 60 picture of the slot's last render while the GUI
// shows its panel, and whether it is newer than the panel's last look.
extern picture slider_preview[SLIDER_SLOTS];
extern std::atomic<uint8_t> slider_preview_fresh[SLIDER_SLOTS];

// What the banks read, a seam for tests and the fuzz target: a list file
// opened as a read handle (-1 when missing) and the existence of a picture.
struct slider_loaders {
    int32_t (*open_list)(const char* path);
    int32_t (*exists)(const char* path);
};
extern slider_loaders slider_io;
extern const slider_loaders slider_io_files;

// Start-up: both tables from the bank file and the bank lists, then the
// thumbnails when the GUI is shown.
void src_slider_read_banks();
void src_slider_make_thumbs();
// The bank of a key character (either case), -1 for none.
int32_t slider_bank_of_key(uint8_t c);
// Test seam: both tables emptied, thumbnails and previews released.
void slider_forget();

// The panel: the bank each of the 40 key cells shows (ten a row, four rows;
// -1 none), made at every panel build, and per panel window the cell of the
// bank shown, its live thumbnail and when that cell last changed.
#define SLIDER_KEY_CELLS 40
extern int32_t slider_key_grid[SLIDER_KEY_CELLS];
struct slider_panel_view {
    int32_t cell;          // -1 none
    picture grid;          // 36 x 27, from the slot's preview
    int32_t blink_start;   // engine time
};
extern slider_panel_view slider_views[2];

// Work a tick may spend on loading slide pictures, in pixels decoded,
// turned from grey or fitted: twice the render's pixels, so a picture up to
// the render size loads whole within its tick, and at least
// SLIDER_LOAD_FLOOR. A larger load is carried over the next ticks.
#define SLIDER_LOAD_FLOOR ((int64_t)1 << 18)
// A stage writing a new block larger than two render frames and than
// SLIDER_FRESH_FROM bytes pays for the first touch of its pages too: each
// pixel counts SLIDER_FRESH_WEIGHT times.
#define SLIDER_FRESH_WEIGHT 6
#define SLIDER_FRESH_FROM ((size_t)16 * 1024 * 1024)
int64_t slider_load_allowance();
// Test seam: the allowance itself when above 0.
extern int64_t slider_load_units;

// The show.
void src_slider_tick(slider_state* st, int32_t slot, int32_t elapsed);
void src_slider_render(slider_state* st, int32_t slot, uint32_t* frame);
// Releases the instance's held pictures (indexes -1), a load under way and
// its kept blocks.
void src_slider_release(slider_state* st);
// Shows bank b from its start: held pictures let go (their blocks kept for
// the next loads), time 0, running.
void src_slider_choose(slider_state* st, int32_t b);

void src_slider_proc(uint8_t cmd, module_ctx* ctx);
// Command 11: the two panels.
void slider_build_panels(module_ctx* ctx);
