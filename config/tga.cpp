#include "config/tga.h"

#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "app/mem.h"
#include "platform/plat_endian.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

// Bytes a picture of this header occupies, header and colour map included;
// 0 for a type, depth or size that is not read.
static size_t tga_data_len(const uint8_t* h)
{
    size_t w = plat_get_le16(h + 12);
    size_t ht = plat_get_le16(h + 14);
    if (w > TGA_MAX_SIDE || ht > TGA_MAX_SIDE)
        return 0;
    switch (h[2]) {
    case 1:
        return TGA_HEADER_LEN + TGA_MAP_LEN + w * ht;
    case 2:
        if (h[16] != 24 && h[16] != 32)
            return 0;
        return TGA_HEADER_LEN + w * ht * (h[16] / 8);
    case 3:
        return TGA_HEADER_LEN + w * ht;
    default:
        return 0;
    }
}

int32_t tga_decode(const uint8_t* data, size_t len, picture* pic)
{
    if (len < TGA_HEADER_LEN)
        return -1;
    size_t need = tga_data_len(data);
    if (need == 0 || need > len)
        return -1;
    const uint8_t type = data[2];
    const int32_t w = plat_get_le16(data + 12);
    const int32_t h = plat_get_le16(data + 14);
    const int bpp = type == 2 ? data[16] / 8 : 1;
    const uint8_t kind = type == 2 ? PIC_32BIT : PIC_8BIT;
    const uint8_t* rows = data + TGA_HEADER_LEN + (type == 1 ? TGA_MAP_LEN : 0);
    uint8_t* planes = nullptr;
    uint8_t* rgb = nullptr;
    uint8_t* px = nullptr;

    if (!mem_alloc(&px, pic_buffer_bytes(kind, w, h), 0) ||
        (type == 1 && (!mem_alloc(&planes, TGA_MAP_LEN, 0) || !mem_alloc(&rgb, TGA_MAP_LEN, 0)))) {
        free(px);
        free(planes);
        free(rgb);
        pic->pixels = nullptr;
        return -1;
    }

    // Picture row r is stored as file row h - 1 - r.
    for (int32_t r = 0; r < h; r++) {
        const uint8_t* src = rows + (size_t)(h - 1 - r) * w * bpp;
        if (kind == PIC_32BIT) {
            uint8_t* dst = px + (size_t)r * w * 4;
            for (int32_t x = 0; x < w; x++) {
                dst[x * 4 + 0] = src[x * bpp + 0];
                dst[x * 4 + 1] = src[x * bpp + 1];
                dst[x * 4 + 2] = src[x * bpp + 2];
                dst[x * 4 + 3] = bpp == 4 ? src[x * bpp + 3] : 255;
            }
        } else {
            uint8_t* dst = px + (size_t)r * w;
            memcpy(dst, src, (size_t)w);
            // The colour map is kept reversed: index v shows as 255 - v.
            if (type == 1)
                for (int32_t x = 0; x < w; x++)
                    dst[x] = (uint8_t)(255 - dst[x]);
        }
    }
    if (type == 1) {
        const uint8_t* map = data + TGA_HEADER_LEN;
        for (int d = 0; d < 256; d++) {
            int k = 255 - d;
            planes[k] = map[d * 3 + 0];
            planes[256 + k] = map[d * 3 + 1];
            planes[512 + k] = map[d * 3 + 2];
            rgb[k * 3 + 0] = map[d * 3 + 2];
            rgb[k * 3 + 1] = map[d * 3 + 1];
            rgb[k * 3 + 2] = map[d * 3 + 0];
        }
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

// Opens a picture's file and reads its header: the picture starts at the
// file's beginning (offset 0) or offset bytes before its end. Returns the
// handle, or -1 when the header cannot be read.
static int tga_open(const char* path, int32_t offset, uint8_t header[TGA_HEADER_LEN], int64_t* start,
                    int64_t* length)
{
    char resolved[PLAT_PATH_MAX];
    if (plat_path_resolve(path, resolved, sizeof resolved) != 0)
        return -1;
    int fd = plat_file_open_read(resolved);
    if (fd < 0)
        return -1;
    *length = plat_file_length(fd);
    *start = offset ? *length - offset : 0;
    if (*length < 0 || offset < 0 || *start < 0 || plat_file_read_at(fd, *start, header, TGA_HEADER_LEN) != 0) {
        plat_file_close(fd);
        return -1;
    }
    return fd;
}

int32_t tga_load(const char* path, int32_t offset, picture* pic)
{
    uint8_t header[TGA_HEADER_LEN];
    int64_t start = 0, length = 0;
    int fd = tga_open(path, offset, header, &start, &length);
    if (fd < 0)
        return -1;
    int32_t r = -1;
    size_t need = tga_data_len(header);
    uint8_t* data = nullptr;
    if (need != 0 && (int64_t)need <= length - start && (data = (uint8_t*)malloc(need)) != nullptr &&
        plat_file_read_at(fd, start, data, need) == 0)
        r = tga_decode(data, need, pic);
    free(data);
    plat_file_close(fd);
    return r;
}

int32_t tga_info(const char* path, int32_t offset, picture* pic)
{
    uint8_t header[TGA_HEADER_LEN];
    int64_t start = 0, length = 0;
    int fd = tga_open(path, offset, header, &start, &length);
    if (fd < 0)
        return -1;
    plat_file_close(fd);
    pic->width = plat_get_le16(header + 12);
    pic->height = plat_get_le16(header + 14);
    pic->kind = header[2] == 2 ? PIC_32BIT : PIC_8BIT;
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

int32_t tga_save(const char* name, const void* pixels, int32_t width, int32_t height, int32_t type, uint8_t dat_prefix)
{
    if ((type != 1 && type != 2) || !tga_size_ok(width, height) || !pixels)
        return -1;
    const size_t bpp = type == 2 ? 3 : 1;
    const size_t row = (size_t)width * bpp;
    uint8_t* buf = (uint8_t*)malloc(TGA_HEADER_LEN + row * height);
    if (!buf)
        return -1;

    char path[PLAT_PATH_MAX];
    int fd = plat_path_resolve_under(name, dat_prefix, path, sizeof path) == 0 ? plat_file_create(path) : -1;
    if (fd < 0) {
        log_printf("error saving %s", name);
        free(buf);
        return 1;
    }
    tga_header(buf, type == 2 ? 2 : 3, width, height, type == 2 ? 24 : 8);
    for (int32_t y = 0; y < height; y++) {
        uint8_t* dst = buf + TGA_HEADER_LEN + (size_t)(height - 1 - y) * row;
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
    plat_file_write_all(fd, buf, TGA_HEADER_LEN + row * height);
    plat_file_close(fd);
    free(buf);
    return 0;
}

int32_t tga_save_palette(const char* name, const uint8_t* pixels, int32_t width, int32_t height,
                         const uint8_t* palette)
{
    if (!tga_size_ok(width, height) || !pixels || !palette)
        return -1;
    const size_t body = (size_t)width * height;
    uint8_t* buf = (uint8_t*)malloc(TGA_HEADER_LEN + TGA_MAP_LEN + body);
    char path[PLAT_PATH_MAX];
    int fd = buf && plat_path_resolve(name, path, sizeof path) == 0 ? plat_file_create(path) : -1;
    if (fd < 0) {
        free(buf);
        return -1;
    }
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
    plat_file_write_all(fd, buf, TGA_HEADER_LEN + TGA_MAP_LEN + body);
    plat_file_close(fd);
    free(buf);
    return 0;
}
