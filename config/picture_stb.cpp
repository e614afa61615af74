// The general picture decoder: stb_image, compiled here once for the whole
// program, from memory only and for exactly the six formats it serves.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_PSD
#define STBI_ONLY_PIC
#define STBI_ONLY_HDR
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <cstring>

#include "config/picture_load.h"

// A PNG whose chunks claim more bytes than the file holds is refused before
// decoding: the decoder would grow its buffer towards the claimed size first.
static bool png_chunks_fit(const uint8_t* data, size_t len)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (len < 8 || memcmp(data, signature, 8) != 0)
        return true;
    size_t pos = 8;
    while (pos + 12 <= len) {
        uint32_t chunk = (uint32_t)data[pos] << 24 | (uint32_t)data[pos + 1] << 16 |
                         (uint32_t)data[pos + 2] << 8 | (uint32_t)data[pos + 3];
        if (chunk > len - pos - 12)
            return false;
        if (memcmp(data + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + (size_t)chunk;
    }
    return false;
}

// Width, height and channel count from the header; false when unreadable or
// larger than the decoders accept.
static bool stb_header(const uint8_t* data, size_t len, int* w, int* h, int* c)
{
    if (!data || len == 0 || len > (size_t)0x7FFFFFFF)
        return false;
    if (!png_chunks_fit(data, len) || !stbi_info_from_memory(data, (int)len, w, h, c))
        return false;
    return *w <= picture_max_side && *h <= picture_max_side;
}

int32_t stb_picture_decode(const uint8_t* data, size_t len, picture* pic)
{
    int w = 0, h = 0, c = 0;
    if (!stb_header(data, len, &w, &h, &c))
        return -1;
    // Three channels and grey with alpha are asked for as four.
    const int want = c == 1 ? 1 : 4;
    int dw = 0, dh = 0, dc = 0;
    uint8_t* px = stbi_load_from_memory(data, (int)len, &dw, &dh, &dc, want);
    if (!px)
        return -1;
    if (want == 4) {
        // R, G, B, A -> B, G, R, A
        const size_t n = (size_t)dw * (size_t)dh;
        for (size_t i = 0; i < n; i++) {
            uint8_t t = px[i * 4];
            px[i * 4] = px[i * 4 + 2];
            px[i * 4 + 2] = t;
        }
    }
    pic->pixels = px;
    pic->width = dw;
    pic->height = dh;
    pic->kind = want == 1 ? PIC_8BIT : PIC_32BIT;
    pic->format = want == 4 ? 2 : 0;
    return 0;
}

int32_t stb_picture_load(const char* path, int32_t offset, picture* pic)
{
    size_t len = 0;
    uint8_t* data = picture_file_bytes(path, offset, &len);
    int32_t r = data ? stb_picture_decode(data, len, pic) : -1;
    free(data);
    return r;
}

int32_t stb_picture_info(const char* path, int32_t offset, picture* pic)
{
    size_t len = 0;
    uint8_t* data = picture_file_bytes(path, offset, &len);
    int w = 0, h = 0, c = 0;
    bool ok = data && stb_header(data, len, &w, &h, &c);
    free(data);
    if (!ok)
        return -1;
    pic->width = w;
    pic->height = h;
    pic->kind = c == 1 ? PIC_8BIT : PIC_32BIT;
    pic->format = c == 4 ? 2 : 0;
    return 0;
}
