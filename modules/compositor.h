// The frame compositor: once a frame the layers become the output frame.
// Special outputs (test card, maker-logo screen, a solo layer) end a frame
// early; a normal frame runs the crossfader stage and the master posteffects
// on cur_frame, the master chain into out_frame, then transition, overlays
// and the output stage. The display shows out_frame.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// Composes this frame's output; elapsed_ms is the engine time since the
// previous frame. Engine thread only.
void frame_render(int32_t elapsed_ms);
// Loads the test card's pictures, makes its drawing buffer and loads the
// status text's icons (engine start, after the picture library). A second
// call replaces what the first made.
void compositor_init();

// The GLSL pass at a mix point: gl_shader_apply, unless a test puts its own.
extern void (*compositor_gl_apply)(uint8_t mix_point, int32_t time_ms, uint32_t* frame, int32_t keep);

// While set the output shows the maker-logo screen instead of the mix
// (toggled by the script word "korvalt").
extern uint8_t logo_screen;
// The info overlay: the info picture is added onto the output.
extern uint8_t badge_on;

// The "render" source's history: delay_frames, one entry a frame. The source
// counts itself in and out of render_ring_users and sets the store point.
#define RENDER_RING_AT_MIXER 0    // the mix before the master posteffects
#define RENDER_RING_AT_OUTPUT 1   // the finished output
extern uint8_t render_ring_users;
extern uint8_t render_ring_at_output;
extern uint8_t render_ring_pos;              // the entry written last, 0..7
extern int32_t render_ring_users_prev;       // render_ring_users at the end of the previous frame
// Stores the frame into the ring when the store point is `at` and a "render"
// source uses it: the next entry, or all eight when the count of users changed.
void render_ring_store(uint8_t at, const uint32_t* frame);

// This frame's blur type name for the master chain: the blur type, or the
// blur sequence's current entry while it plays.
extern const char* frame_blur_type;

// The test card: a 640 x 480 32-bit picture and an 8-bit strip of digit
// glyphs 24 x 40 (digit d from row 50 d, the colon from row 500; bytes of 127
// are transparent). Without both the test card is not shown.
#define TEST_CARD_W 640
#define TEST_CARD_H 480
#define TEST_CARD_GLYPH_W 24
#define TEST_CARD_GLYPH_H 40
#define TEST_CARD_GLYPH_STEP 50
#define TEST_CARD_COLON_ROW 500
#define TEST_CARD_KEY 127
#define TEST_CARD_PIC "zelvane\\testcard\\testcard.tga"
#define TEST_CARD_DIGITS "zelvane\\testcard\\digits.tga"
extern picture test_card_pic;
extern picture test_card_digits;
// The clock text of the test card ("DDMMYY-HHMMSS"): engine_timestamp_text,
// unless a test puts its own.
extern void (*test_card_timestamp)(char* dst, unsigned dst_size);
