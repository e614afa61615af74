// The picture record: every image of the system (loaded, drawn, cached,
// thumbnails, font bitmaps, masks) is held in one of these.
#pragma once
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
