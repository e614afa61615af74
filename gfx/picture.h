// The picture record: every image of the system (loaded, drawn, cached,
// thumbnails, font bitmaps, masks) is held in one of these.
#pragma once
#include <cstddef>
#include <cstdint>

enum pic_kind : uint8_t {
    PIC_NONE = 0,
    PIC_8BIT = 1,    // one byte a pixel
    PIC_32BIT = 2,   // B, G, R, A in memory: A<<24 | R<<16 | G<<8 | B
};

struct picture {
    uint8_t kind;             // pic_kind; 0 in a record never filled
    int32_t width;
    int32_t height;
    void* pixels;             // width x height pixels, stride = width; owned
    uint8_t* palette_planes;  // 768 bytes or null: blue plane, green plane, red plane
    uint8_t* palette_rgb;     // 768 bytes or null: interleaved R, G, B
    uint8_t format;           // 0 or 2, set by the loaders
};

// Typed views of the pixel buffer.
inline uint32_t* pic_px32(const picture* p)
{
    return (uint32_t*)p->pixels;
}
inline uint8_t* pic_px8(const picture* p)
{
    return (uint8_t*)p->pixels;
}

// Drawing colour: three bytes R, G, B, drawn as R<<16 | G<<8 | B.
typedef const uint8_t* gfx_rgb;

// Bytes of a width x height buffer of the given kind (one byte a pixel for
// PIC_8BIT, four for any other kind); SIZE_MAX for a negative or impossible
// size, which no allocation accepts.
size_t pic_buffer_bytes(uint8_t kind, int32_t width, int32_t height);

// Creation. A record passed the first time must be zeroed by its owner; an
// existing buffer is released first. The new buffer is zero-filled and
// counted in loaded_bytes. 1 on success, 0 when memory ran out (the record
// then has the new kind and size and no pixels).
int gfx_pic_create32(picture* pic, int32_t width, int32_t height);
int gfx_pic_create8(picture* pic, int32_t width, int32_t height);

// Turns an 8-bit picture into a 32-bit grey one (B = G = R = v, alpha 0);
// other pictures are left alone.
void gfx_pic_grey_to_rgb(picture* pic);

// Rescales a picture to the render width keeping its aspect ratio, with black
// bands up to the render height when it comes out shorter. Needs
// gfx_bilinear_weights.
void gfx_pic_fit_screen(picture* pic);

// Places a picture unscaled and centred into a new 32-bit buffer of exactly
// the render size: cropped where it sticks out, black around it.
void gfx_pic_fit640480(picture* pic);
