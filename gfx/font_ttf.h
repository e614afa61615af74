// TrueType text: sets a text in a TrueType face into an 8-bit picture whose
// bytes are the anti-aliased coverage of the glyphs (0 = background). Faces
// come from the data pack or from loose files under "dat/" and are cached by
// name for the rest of the run.
//
// Safe to call from the render workers at the same time: the cache has its
// lock and every face its own.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "gfx/picture.h"

#define TTF_FACES_MAX 32
#define TTF_NAME_LEN 256
// The longest font file taken (the largest faces with every script are a
// few tens of megabytes).
#define TTF_FONT_MAX_BYTES ((int64_t)64 * 1024 * 1024)

struct ttf_face_slot {
    char name[TTF_NAME_LEN];  // "dat\" + the caller's font file name
    FT_Face face;
    uint8_t* bytes;           // the font file the face reads, in memory
    int32_t byte_count;
    std::mutex lock;          // one text at a time per face
};

extern ttf_face_slot ttf_faces[TTF_FACES_MAX];
extern int32_t ttf_face_count;
extern FT_Library ttf_engine;
extern std::atomic<uint8_t> ttf_ready;

// Test seam: when set, every glyph is rasterised and drawn, also one wholly
// outside the picture (the plain way the skipping is checked against).
extern uint8_t ttf_draw_every_glyph;

// Starts FreeType; once, at engine start.
void font_ttf_init();

// Renders len bytes of text (-1: up to the terminating zero) with the font
// file (such as "fonts\arial.ttf") at size points (96 dots per inch) into pic,
// which becomes an 8-bit picture of the measured text plus the margins. With
// two_byte the text is 16-bit units, low byte first. advance_scale and
// line_scale scale the advance of each glyph and the distance between lines.
// Without keep_buffer a new zero-filled buffer is allocated (the previous one
// is not released); with it the picture's own buffer of buffer_bytes bytes is
// drawn into and must hold the whole picture. 0 when rendered, 1 on failure.
int32_t font_ttf_render(const uint8_t* text, uint8_t two_byte, int32_t len, const char* font_file, uint8_t size,
                        float advance_scale, float line_scale, picture* pic, int32_t margin_x, int32_t margin_y,
                        uint8_t keep_buffer, size_t buffer_bytes);

// The cached face of a font file, opened on first use; null when it cannot be
// opened or the cache is full.
FT_Face* font_ttf_face(const char* font_file);

// Closes every cached face and FreeType; the cache is empty afterwards.
void font_ttf_done();
