// The painter: paints with the mouse into its slot's picture. A soft brush,
// made from a grey blob picture and a colour ramp, is stamped at the pointer
// whenever the pointer moved with the button held (at most once a render).
// The painting can be kept from frame to frame, cleared, taken from or put
// into one of the mixer's fader maps, and written to that map's file. The
// module has two rows, a tool and a source, with this one entry and one
// state block; it saves no parameter lines.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/mod_slot.h"
#include "modules/module.h"

#define PAINTER_BLOB_SIZE 512
#define PAINTER_BLOB_PATH "zelvane\\tools\\paintblob.tga"
#define PAINTER_RAMP_MAX 256

enum {
    PAINTER_MODE_PAINT = 0,
    PAINTER_MODE_ERASE = 1,
};

struct painter_state {
    int32_t pen_last_x;    // where the brush was stamped last (slot pixels)
    int32_t pen_last_y;
    int32_t pen_x;         // pointer of the last mouse event with the button held
    int32_t pen_y;
    int32_t blue;          // brush colour, 0..255 each
    int32_t green;
    int32_t red;
    int32_t size;          // grey levels of the brush ramp, 1..256
    int32_t alfa;          // brush strength, 0..255
    int32_t map_shown;     // fader map the panel's thumbnail shows last
    uint8_t mode;          // PAINTER_MODE_*
    uint8_t alpha_stamp;   // stamp with the blob as alpha
    uint8_t clear_req;     // clear the picture at the next render
    uint8_t keep;          // keep the painting from frame to frame
    uint8_t kept;          // keep as it was at the end of the last render
    int32_t map;           // selected fader map
    uint8_t get_req;       // the four map links' requests
    uint8_t put_req;
    uint8_t add_req;
    uint8_t save_req;
    uint8_t live;          // put the painting into the map at every render
};

// The module's state block (the host copies a slot's instance in and out).
extern painter_state painter_block;
// The brush shape (8-bit grey, 512 x 512) and the brush made from it, one
// for each slot: slots render on different threads at the same time, and a
// painter may sit in more than one.
extern picture painter_blob_src;
extern picture painter_blob[MOD_SLOTS];

void tool_painter_proc(uint8_t cmd, module_ctx* ctx);

// Fills the 256-entry brush table for the colour (r, g, b), ramp length n,
// strength a, erase and alpha flags, and returns the base colour ORed into
// every brush pixel.
uint32_t paint_blob_table(uint32_t table[256], int32_t r, int32_t g, int32_t b, int32_t n, int32_t a,
                          uint8_t erase, uint8_t alpha);
// Rebuilds the brush (a 512 x 512 32-bit picture) from painter_blob_src for
// the state's colour, size, strength and modes. 0 when the blob picture is
// missing or too small (the first such call logs it) or the brush is not
// such a picture, 1 when built.
int paint_blob_make(const painter_state* st, picture* brush);

// The panel's callbacks on the module's state block.
void painter_clear_button();
void painter_map_links(int32_t index);
// Builds the panel twice (command 11) into the context.
void painter_build_panels(module_ctx* ctx);
