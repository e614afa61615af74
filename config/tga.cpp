#include "config/tga.h"

#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "app/log_status.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "config/file_save.h"
#include "config/picture_load.h"
#include "platform/plat_endian.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

// Where a picture's parts lie, from its header.
struct tga_layout {
    uint8_t type;        // 1 colour-mapped, 2 true colour, 3 grey
    int32_t width, height;
    int bpp;             // bytes a pixel in the file
    size_t map_at;       // the colour map: after the header and the image ID
    int map_first;       // pixel value of the map's first entry
    int map_count;       // entries the map holds
    int map_bytes;       // bytes an entry
    size_t rows_at;      // the pixel rows: after the map
    size_t total;        // bytes the whole picture occupies
    bool top_first;      // descriptor bit 5: rows stored from the top
    bool right_first;    // descriptor bit 4: pixels stored from the right
};

// The layout of a header, or false for a type, depth or size that is not
// read. The image ID is skipped, a colour map of any length is read (for
// colour-mapped files) or skipped (for the others).
static bool tga_layout_of(const uint8_t* h, tga_layout* t)
{
    t->type = h[2];
    t->width = plat_get_le16(h + 12);
    t->height = plat_get_le16(h + 14);
    if (t->width < 1 || t->height < 1 || t->width > picture_max_side || t->height > picture_max_side)
        return false;
    t->map_first = plat_get_le16(h + 3);
    t->map_count = plat_get_le16(h + 5);
    t->map_bytes = (h[7] + 7) / 8;
    const bool has_map = h[1] == 1 || t->type == 1;
    switch (t->type) {
    case 1:
        if (h[16] != 8 || t->map_count < 1 || (h[7] != 15 && h[7] != 16 && h[7] != 24 && h[7] != 32))
            return false;
        t->bpp = 1;
        break;
    case 2:
        if (h[16] != 24 && h[16] != 32)
            return false;
        t->bpp = h[16] / 8;
        break;
    case 3:
        if (h[16] != 8)
            return false;
        t->bpp = 1;
        break;
    default:
        return false;
    }
    t->map_at = TGA_HEADER_LEN + h[0];
    t->rows_at = t->map_at + (has_map ? (size_t)t->map_count * (size_t)t->map_bytes : 0);
    t->total = t->rows_at + (size_t)t->width * (size_t)t->height * (size_t)t->bpp;
    t->top_first = (h[17] & TGA_ORIGIN_TOP) != 0;
    t->right_first = (h[17] & 0x10) != 0;
    return true;
}

// One colour-map entry as B, G, R (15- and 16-bit entries are 5 bits each,
// widened by repeating their top bits).
static void tga_map_entry(const uint8_t* e, int bytes, uint8_t bgr[3])
{
    if (bytes == 2) {
        const int v = e[0] | e[1] << 8;
        const int c[3] = {v & 31, (v >> 5) & 31, (v >> 10) & 31};
        for (int k = 0; k < 3; k++)
            bgr[k] = (uint8_t)(c[k] << 3 | c[k] >> 2);
        return;
    }
    bgr[0] = e[0];
    bgr[1] = e[1];
    bgr[2] = e[2];
}

// The colour map, kept reversed to match the stored pixels: the colour of
// pixel value v goes to index 255 - v. Values the map does not cover are
// black.
static void tga_read_map(const uint8_t* data, const tga_layout& t, uint8_t* planes, uint8_t* rgb)
{
    for (int d = 0; d < t.map_count; d++) {
        const int v = t.map_first + d;
        if (v > 255)
            break;
        uint8_t bgr[3];
        tga_map_entry(data + t.map_at + (size_t)d * t.map_bytes, t.map_bytes, bgr);
        const int k = 255 - v;
        planes[k] = bgr[0];
        planes[256 + k] = bgr[1];
        planes[512 + k] = bgr[2];
        rgb[k * 3 + 0] = bgr[2];
        rgb[k * 3 + 1] = bgr[1];
        rgb[k * 3 + 2] = bgr[0];
    }
}

int32_t tga_decode(const uint8_t* data, size_t len, picture* pic)
{
    tga_layout t;
    if (len < TGA_HEADER_LEN || !tga_layout_of(data, &t) || t.total > len)
        return -1;
    const int32_t w = t.width;
    const int32_t h = t.height;
    const int bpp = t.bpp;
    const uint8_t kind = t.type == 2 ? PIC_32BIT : PIC_8BIT;
    const uint8_t* rows = data + t.rows_at;
    uint8_t* planes = nullptr;
    uint8_t* rgb = nullptr;
    uint8_t* px = nullptr;

    if (!mem_alloc(&px, pic_buffer_bytes(kind, w, h), 0) ||
        (t.type == 1 && (!mem_alloc(&planes, TGA_MAP_LEN, 0) || !mem_alloc(&rgb, TGA_MAP_LEN, 0)))) {
        free(px);
        free(planes);
        free(rgb);
        pic->pixels = nullptr;
        return -1;
    }

    // Rows are stored from the bottom unless the descriptor says otherwise.
    for (int32_t r = 0; r < h; r++) {
        const uint8_t* src = rows + (size_t)(t.top_first ? r : h - 1 - r) * w * bpp;
        for (int32_t x = 0; x < w; x++) {
            const uint8_t* p = src + (size_t)(t.right_first ? w - 1 - x : x) * bpp;
            if (kind == PIC_32BIT) {
                uint8_t* dst = px + ((size_t)r * w + x) * 4;
                dst[0] = p[0];
                dst[1] = p[1];
                dst[2] = p[2];
                dst[3] = bpp == 4 ? p[3] : 255;
            } else {
                // The colour map is kept reversed: value v shows as 255 - v.
                px[(size_t)r * w + x] = t.type == 1 ? (uint8_t)(255 - p[0]) : p[0];
            }
        }
    }
    if (t.type == 1) {
        tga_read_map(data, t, planes, rgb);
        pic->palette_planes = planes;
        pic->palette_rgb = rgb;
    }
    pic->pixels = px;
    pic->kind = kind;
    pic->width = w;
    pic->height = h;
    pic->format = bpp == 4 ? 2 : 0;
    return 0;
}

// Opens a picture's file: the picture starts at the file's beginning
// (offset 0) or offset bytes before its end. A path that went through the
// resolver already (resolved) is opened as it is. Returns the handle, or -1
// when the file cannot be opened or the start lies outside it.
static int tga_open_at(const char* path, bool resolved, int32_t offset, int64_t* start, int64_t* length)
{
    char own[PLAT_PATH_MAX];
    if (!resolved) {
        if (plat_path_resolve(path, own, sizeof own) != 0)
            return -1;
        path = own;
    }
    // A folder, a FIFO or a file past PICTURE_FILE_MAX (unless the picture
    // is the end of a longer file) is refused with a line.
    int32_t reason = PLAT_FILE_MISSING;
    int fd = plat_file_open_limited(path, offset ? INT64_MAX : PICTURE_FILE_MAX, length, &reason);
    if (fd < 0) {
        dpack_log_refusal(path, reason);
        return -1;
    }
    *start = offset ? *length - offset : 0;
    if (*length < 0 || offset < 0 || *start < 0) {
        plat_file_close(fd);
        return -1;
    }
    return fd;
}

// tga_open_at that also reads the header; -1 when it cannot be read.
static int tga_open(const char* path, bool resolved, int32_t offset, uint8_t header[TGA_HEADER_LEN],
                    int64_t* start, int64_t* length)
{
    int fd = tga_open_at(path, resolved, offset, start, length);
    if (fd >= 0 && plat_file_read_at(fd, *start, header, TGA_HEADER_LEN) != 0) {
        plat_file_close(fd);
        return -1;
    }
    return fd;
}

static int32_t load(const char* path, bool resolved, int32_t offset, picture* pic)
{
    int64_t start = 0, length = 0;
    int fd = tga_open_at(path, resolved, offset, &start, &length);
    if (fd < 0)
        return -1;
    const int64_t n = length - start;
    int32_t r = -1;
    tga_layout t;
    uint8_t* data = nullptr;
    if (n <= TGA_ONE_READ_MAX) {
        // The header comes with the rest in one read; what follows the
        // picture is not decoded.
        if (n >= TGA_HEADER_LEN && (data = (uint8_t*)malloc((size_t)n)) != nullptr &&
            plat_file_read_at(fd, start, data, (size_t)n) == 0 && tga_layout_of(data, &t) && (int64_t)t.total <= n)
            r = tga_decode(data, t.total, pic);
    } else {
        uint8_t header[TGA_HEADER_LEN];
        if (plat_file_read_at(fd, start, header, TGA_HEADER_LEN) == 0 && tga_layout_of(header, &t) &&
            (int64_t)t.total <= n && (data = (uint8_t*)malloc(t.total)) != nullptr &&
            plat_file_read_at(fd, start, data, t.total) == 0)
            r = tga_decode(data, t.total, pic);
    }
    free(data);
    plat_file_close(fd);
    return r;
}

int32_t tga_load(const char* path, int32_t offset, picture* pic)
{
    return load(path, false, offset, pic);
}

int32_t tga_load_resolved(const char* path, int32_t offset, picture* pic)
{
    return load(path, true, offset, pic);
}

int32_t tga_info(const char* path, int32_t offset, picture* pic)
{
    uint8_t header[TGA_HEADER_LEN];
    int64_t start = 0, length = 0;
    int fd = tga_open(path, false, offset, header, &start, &length);
    if (fd < 0)
        return -1;
    plat_file_close(fd);
    // What the loader refuses is refused here too.
    tga_layout t;
    if (!tga_layout_of(header, &t))
        return -1;
    pic->width = t.width;
    pic->height = t.height;
    pic->kind = t.type == 2 ? PIC_32BIT : PIC_8BIT;
    pic->format = 0;
    return 0;
}

static void tga_header(uint8_t* h, uint8_t type, int32_t width, int32_t height, uint8_t bits)
{
    memset(h, 0, TGA_HEADER_LEN);
    h[2] = type;
    plat_put_le16(h + 12, (uint16_t)width);
    plat_put_le16(h + 14, (uint16_t)height);
    h[16] = bits;
}

static int tga_size_ok(int32_t width, int32_t height)
{
    return width >= 0 && height >= 0 && width <= 0xFFFF && height <= 0xFFFF;
}

// Writes a whole file through a temporary and a rename: 0, or 1 when it
// cannot be created or written (the earlier file stays).
static int32_t tga_write_file(const char* name, uint8_t under_dat, const uint8_t* bytes, size_t len)
{
    file_save save;
    if (file_save_begin(&save, name, under_dat, 0666) != 0)
        return 1;
    file_save_write(&save, bytes, len);
    return file_save_end(&save) == 0 ? 0 : 1;
}

// The rows bottom first with the descriptor 0 (the program's own files), or
// top first with its top-left origin bit.
static int32_t tga_save_rows(const char* name, const void* pixels, int32_t width, int32_t height, int32_t type,
                             uint8_t dat_prefix, bool top_first)
{
    if ((type != 1 && type != 2) || !tga_size_ok(width, height) || !pixels)
        return -1;
    const size_t bpp = type == 2 ? 3 : 1;
    const size_t row = (size_t)width * bpp;
    uint8_t* buf = (uint8_t*)malloc(TGA_HEADER_LEN + row * height);
    if (!buf)
        return -1;
    tga_header(buf, type == 2 ? 2 : 3, width, height, type == 2 ? 24 : 8);
    if (top_first)
        buf[17] = TGA_ORIGIN_TOP;
    for (int32_t y = 0; y < height; y++) {
        uint8_t* dst = buf + TGA_HEADER_LEN + (size_t)(top_first ? y : height - 1 - y) * row;
        if (type == 2) {
            const uint8_t* src = (const uint8_t*)pixels + (size_t)y * width * 4;
            for (int32_t x = 0; x < width; x++) {
                dst[x * 3 + 0] = src[x * 4 + 0];
                dst[x * 3 + 1] = src[x * 4 + 1];
                dst[x * 3 + 2] = src[x * 4 + 2];
            }
        } else {
            memcpy(dst, (const uint8_t*)pixels + (size_t)y * width, (size_t)width);
        }
    }
    int32_t r = tga_write_file(name, dat_prefix, buf, TGA_HEADER_LEN + row * height);
    free(buf);
    if (r != 0)
        log_status("error saving %s", name);
    return r;
}

int32_t tga_save(const char* name, const void* pixels, int32_t width, int32_t height, int32_t type, uint8_t dat_prefix)
{
    return tga_save_rows(name, pixels, width, height, type, dat_prefix, false);
}

int32_t tga_save_top_first(const char* path, const void* pixels, int32_t width, int32_t height)
{
    return tga_save_rows(path, pixels, width, height, 2, 0, true);
}

int32_t tga_save_palette(const char* name, const uint8_t* pixels, int32_t width, int32_t height,
                         const uint8_t* palette)
{
    if (!tga_size_ok(width, height) || !pixels || !palette)
        return -1;
    const size_t body = (size_t)width * height;
    uint8_t* buf = (uint8_t*)malloc(TGA_HEADER_LEN + TGA_MAP_LEN + body);
    if (!buf)
        return -1;
    tga_header(buf, 1, width, height, 8);
    buf[1] = 1;
    plat_put_le16(buf + 5, 256);
    buf[7] = 24;
    buf[17] = 8;
    uint8_t* map = buf + TGA_HEADER_LEN;
    for (int e = 0; e < 256; e++) {
        map[e * 3 + 0] = (uint8_t)(palette[e * 3 + 2] * 4);
        map[e * 3 + 1] = (uint8_t)(palette[e * 3 + 1] * 4);
        map[e * 3 + 2] = (uint8_t)(palette[e * 3 + 0] * 4);
    }
    for (int32_t y = 0; y < height; y++)
        memcpy(map + TGA_MAP_LEN + (size_t)(height - 1 - y) * width, pixels + (size_t)y * width, (size_t)width);
    int32_t r = tga_write_file(name, 0, buf, TGA_HEADER_LEN + TGA_MAP_LEN + body);
    free(buf);
    return r == 0 ? 0 : -1;
}
