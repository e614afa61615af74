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

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "config/picture_load.h"
#include "platform/plat_endian.h"

static uint32_t be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

static bool is_png(const uint8_t* data, size_t len)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return len >= 8 && memcmp(data, signature, 8) == 0;
}

// Calls fn(chunk start, data length) for every PNG chunk up to IEND; false
// when a chunk claims more bytes than the file holds or IEND is missing (the
// decoder would grow its buffer towards the claimed size first).
template <typename F>
static bool png_chunks(const uint8_t* data, size_t len, F fn)
{
    size_t pos = 8;
    while (pos + 12 <= len) {
        uint32_t chunk = be32(data + pos);
        if (chunk > len - pos - 12)
            return false;
        fn(pos, chunk);
        if (memcmp(data + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + (size_t)chunk;
    }
    return false;
}

// A PNG without its empty IDAT chunks, in a new buffer; null when there are
// none to drop. They carry nothing, but the decoder copies zero bytes into a
// buffer it has not made yet when the first one is empty.
static uint8_t* png_without_empty_data(const uint8_t* data, size_t len, size_t* out_len)
{
    bool any = false;
    png_chunks(data, len, [&](size_t pos, uint32_t n) { any = any || (n == 0 && !memcmp(data + pos + 4, "IDAT", 4)); });
    if (!any)
        return nullptr;
    uint8_t* out = (uint8_t*)malloc(len);
    if (!out)
        return nullptr;
    memcpy(out, data, 8);
    size_t used = 8;
    png_chunks(data, len, [&](size_t pos, uint32_t n) {
        if (n == 0 && !memcmp(data + pos + 4, "IDAT", 4))
            return;
        memcpy(out + used, data + pos, 12 + (size_t)n);
        used += 12 + (size_t)n;
    });
    *out_len = used;
    return out;
}

// A BMP shorter than its header announces would come out with the missing
// pixels made up by the decoder: it is refused. Only uncompressed and
// bit-field files (the ones the decoder reads) have a size to check.
static bool bmp_complete(const uint8_t* data, size_t len)
{
    if (len < 2 || data[0] != 'B' || data[1] != 'M')
        return true;
    if (len < 26)
        return false;
    const uint32_t offset = plat_get_le32(data + 10);
    const uint32_t header = plat_get_le32(data + 14);
    int64_t w, h, bits;
    uint32_t compression = 0;
    if (header == 12) {
        w = plat_get_le16(data + 18);
        h = plat_get_le16(data + 20);
        bits = plat_get_le16(data + 24);
    } else {
        if (len < 34)
            return false;
        w = (int32_t)plat_get_le32(data + 18);
        h = (int32_t)plat_get_le32(data + 22);
        bits = plat_get_le16(data + 28);
        compression = plat_get_le32(data + 30);
    }
    if (compression != 0 && compression != 3)
        return true;
    if (h < 0)
        h = -h;
    if (w <= 0 || h <= 0 || bits <= 0 || w > picture_max_side || h > picture_max_side)
        return true;   // the decoder refuses these itself
    const int64_t start = std::max<int64_t>(offset, 14 + (int64_t)header);
    const int64_t row = (w * bits + 31) / 32 * 4;
    const int64_t last = (w * bits + 7) / 8;   // the last row needs no padding
    return start + row * (h - 1) + last <= (int64_t)len;
}

// Width, height and channel count from the header; false when unreadable or
// larger than the decoders accept.
static bool stb_header(const uint8_t* data, size_t len, int* w, int* h, int* c)
{
    if (!data || len == 0 || len > (size_t)0x7FFFFFFF)
        return false;
    if (is_png(data, len) && !png_chunks(data, len, [](size_t, uint32_t) {}))
        return false;
    if (!bmp_complete(data, len) || !stbi_info_from_memory(data, (int)len, w, h, c))
        return false;
    return *w >= 1 && *h >= 1 && *w <= picture_max_side && *h <= picture_max_side;
}

// Decodes with `want` channels (the decoder's alpha unpremultiplied when
// asked, on this thread only); four channels come out as B, G, R, A.
static uint8_t* stb_decode(const uint8_t* data, size_t len, int want, bool unpremultiply, int* w, int* h)
{
    int dc = 0;
    size_t clean_len = 0;
    uint8_t* clean = is_png(data, len) ? png_without_empty_data(data, len, &clean_len) : nullptr;
    if (unpremultiply)
        stbi__unpremultiply_on_load_thread(1);
    uint8_t* px = clean ? stbi_load_from_memory(clean, (int)clean_len, w, h, &dc, want)
                        : stbi_load_from_memory(data, (int)len, w, h, &dc, want);
    if (unpremultiply)
        stbi__unpremultiply_on_load_thread(0);
    free(clean);
    if (px && want == 4) {
        // R, G, B, A -> B, G, R, A
        const size_t n = (size_t)*w * (size_t)*h;
        for (size_t i = 0; i < n; i++) {
            uint8_t t = px[i * 4];
            px[i * 4] = px[i * 4 + 2];
            px[i * 4 + 2] = t;
        }
    }
    return px;
}

int32_t stb_picture_decode(const uint8_t* data, size_t len, picture* pic)
{
    int w = 0, h = 0, c = 0;
    if (!stb_header(data, len, &w, &h, &c))
        return -1;
    // Three channels and grey with alpha are asked for as four.
    const int want = c == 1 ? 1 : 4;
    int dw = 0, dh = 0;
    uint8_t* px = stb_decode(data, len, want, false, &dw, &dh);
    if (!px)
        return -1;
    pic->pixels = px;
    pic->width = dw;
    pic->height = dh;
    pic->kind = want == 1 ? PIC_8BIT : PIC_32BIT;
    pic->format = want == 4 ? 2 : 0;
    return 0;
}

int32_t stb_picture_decode_rgba(const uint8_t* data, size_t len, picture* pic)
{
    int w = 0, h = 0, c = 0;
    if (!stb_header(data, len, &w, &h, &c))
        return -1;
    int dw = 0, dh = 0;
    uint8_t* px = stb_decode(data, len, 4, true, &dw, &dh);
    if (!px)
        return -1;
    pic->pixels = px;
    pic->width = dw;
    pic->height = dh;
    pic->kind = PIC_32BIT;
    pic->format = c == 4 ? 2 : 0;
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
