#include "config/picture_load.h"
#include "config/picture_pooled.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "config/tga.h"
#include "gfx/scalers.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

int32_t picture_max_side = PICTURE_SIDE_MAX;

// Picture names are at most this long (the name buffers hold 256 bytes).
#define PICTURE_NAME_MAX 228

void dpack_picture_free(picture* pic)
{
    // A record without pixels has nothing to give back to the count.
    if (!pic->pixels)
        return;
    free(pic->pixels);
    size_t bytes = pic_buffer_bytes(pic->kind, pic->width, pic->height);
    if (bytes != SIZE_MAX)
        loaded_bytes.fetch_sub((int64_t)bytes);
    pic->pixels = nullptr;
}

void dpack_picture_release(picture* pic)
{
    dpack_picture_free(pic);
    free(pic->palette_planes);
    free(pic->palette_rgb);
    *pic = picture{};
}

// The bytes of a regular file from offset bytes before its end (0: its
// start) to its end, in a block of the pool (null: the plain heap); null
// when refused (with a line for a folder, a FIFO or a file past max_bytes),
// unreadable or too large. A picture at the end of a file (offset) may lie
// behind more than that: only its own bytes count.
static uint8_t* regular_file_bytes(const char* path, int32_t offset, size_t* len, pic_pool* pool = nullptr,
                                   int64_t max_bytes = PICTURE_FILE_MAX)
{
    int64_t length = -1;
    int32_t reason = PLAT_FILE_MISSING;
    int fd = plat_file_open_limited(path, offset ? INT64_MAX : max_bytes, &length, &reason);
    if (fd < 0) {
        dpack_log_refusal(path, reason);
        return nullptr;
    }
    int64_t start = offset ? length - offset : 0;
    uint8_t* data = nullptr;
    if (length >= 0 && offset >= 0 && start >= 0 && length - start <= max_bytes) {
        size_t n = (size_t)(length - start);
        data = (uint8_t*)pic_pool_take(pool, n ? n : 1);
        if (data && plat_file_read_at(fd, start, data, n) != 0) {
            pic_pool_give(pool, data, n ? n : 1);
            data = nullptr;
        }
        if (data)
            *len = n;
    }
    plat_file_close(fd);
    return data;
}

uint8_t* picture_file_bytes(const char* path, int32_t offset, size_t* len)
{
    *len = 0;
    char resolved[PLAT_PATH_MAX];
    if (!path || plat_path_resolve(path, resolved, sizeof resolved) != 0)
        return nullptr;
    return regular_file_bytes(resolved, offset, len);
}

uint8_t* picture_file_bytes_any(const char* path, size_t* len)
{
    *len = 0;
    return path ? regular_file_bytes(path, 0, len) : nullptr;
}

uint8_t* file_bytes_within(const char* path, int64_t max_bytes, size_t* len)
{
    *len = 0;
    return path ? regular_file_bytes(path, 0, len, nullptr, max_bytes) : nullptr;
}

// Where a picture is read from: a pack entry, or the loose file under "dat/".
struct picture_source {
    char lower[DPACK_NAME_LEN];
    char loose[PLAT_PATH_MAX];   // empty when the name is refused
    int entry;                   // index in the pack's directory, or -1
    const char* ext;             // the last three characters of the name
};

// Steps shared by loading and the size query: the lower-case name looked up
// in the pack, else (with a log line unless quiet) the loose file.
static bool picture_find(const char* name, picture_source* src, bool quiet = false)
{
    src->entry = -1;
    src->loose[0] = 0;
    size_t n = name ? strlen(name) : 0;
    if (!name || n > PICTURE_NAME_MAX || !dpack_lower_name(name, src->lower))
        return false;
    src->ext = n >= 3 ? src->lower + n - 3 : "";
    int i = dpack_find_entry(src->lower);
    if (i >= 0 && dpack_directory.distances[i] != 0) {
        src->entry = i;
        return true;
    }
    if (!quiet)
        log_printf("Datapack picture not found: %s", src->lower);
    // A loose file that the look-up saw is not there fails here: the
    // decoders would look for it again, part by part, to fail all the same.
    // One the look-up found (or could not tell about) is left to the
    // decoder's open, which fails the same way for a link to nothing.
    int missing = 0;
    return plat_path_lookup_dat(src->lower, src->loose, sizeof src->loose, &missing) == 0 && !missing;
}

enum picture_format { FORMAT_NONE, FORMAT_TGA, FORMAT_JPEG, FORMAT_GENERAL };

static picture_format picture_format_of(const char* ext)
{
    static const char* const general[] = {"png", "gif", "psd", "pic", "hdr", "bmp"};
    if (strcmp(ext, "tga") == 0)
        return FORMAT_TGA;
    if (strcmp(ext, "jpg") == 0 || strcmp(ext, "peg") == 0)
        return FORMAT_JPEG;
    for (const char* g : general)
        if (strcmp(ext, g) == 0)
            return FORMAT_GENERAL;
    return FORMAT_NONE;
}

// A JPEG pack entry is unpacked first, like every other entry.
static bool pack_jpeg(const picture_source* src, picture* pic, pic_pool* pool)
{
    int32_t len = 0;
    uint8_t* data = pack_entry_read(dpack_directory.path, dpack_directory.distances[src->entry],
                                    dpack_directory.sizes[src->entry], &len);
    bool ok = data && jpeg_decode_pooled(data, (size_t)len, pic, pool) == 1;
    free(data);
    return ok;
}

// Decodes the whole picture from its source; true on success.
static bool picture_decode(const picture_source* src, picture_format format, picture* pic, pic_pool* pool)
{
    const bool pack = src->entry >= 0;
    const char* path = dpack_directory.path;
    const int32_t distance = pack ? dpack_directory.distances[src->entry] : 0;
    const int32_t size = pack ? dpack_directory.sizes[src->entry] : 0;
    switch (format) {
    case FORMAT_TGA:
        return pack ? pack_entry_read_tga(path, distance, size, pic) == 0 : tga_load_resolved(src->loose, 0, pic) == 0;
    case FORMAT_JPEG:
        return pack ? pack_jpeg(src, pic, pool) : jpeg_load_pooled(src->loose, 0, pic, pool) == 1;
    case FORMAT_GENERAL:
        return pack ? pack_entry_read_picture(path, distance, size, pic) == 0
                    : stb_picture_load(src->loose, 0, pic) == 0;
    default:
        return false;
    }
}

// Reports a failed call once and leaves the shared flag clear again.
static int32_t picture_failed(const char* format, const char* name)
{
    error_flag.store(1);
    log_printf(format, name);
    error_flag.store(0);
    return 1;
}

// After the decode: the scale asked for, the count, the result.
static int32_t load_done(const char* name, picture* pic, int32_t width, int32_t height, bool ok)
{
    if (!ok)
        return picture_failed("FILEREAD ERROR: %s", name);

    bool scaled_ok = true;
    if (height != -1 && (pic->width != width || pic->height != height)) {
        void* out = nullptr;
        // Counted once, below, like an unscaled picture.
        if (mem_alloc(&out, pic_buffer_bytes(pic->kind, width, height), 0)) {
            // The 32-bit scaler writes B, G and R: alpha stays 0.
            if (pic->kind == PIC_32BIT)
                gfx_scale_bilinear32((uint32_t*)out, width, height, pic_px32(pic), pic->width, pic->height, 0, 0);
            else
                gfx_scale_bilinear8((uint8_t*)out, width, height, pic_px8(pic), pic->width, pic->height, 0, 0);
            free(pic->pixels);
            pic->pixels = out;
            pic->width = width;
            pic->height = height;
        } else {
            scaled_ok = false;   // the decoded picture stays
        }
    }
    size_t bytes = pic_buffer_bytes(pic->kind, pic->width, pic->height);
    if (bytes != SIZE_MAX)
        loaded_bytes.fetch_add((int64_t)bytes);
    return scaled_ok ? 0 : picture_failed("FILEREAD ERROR: %s", name);
}

// A name that names something to read from.
static bool picture_found(const char* name, picture_source* src, bool quiet = false)
{
    return picture_find(name, src, quiet) && (src->entry >= 0 || src->loose[0]);
}

// A picture the show saved below "dat/": that file when it is there, since
// it replaces a pack entry of its name; else as picture_found finds it,
// without the line for a name the pack lacks.
static bool saved_picture_found(const char* name, picture_source* src)
{
    size_t n = name ? strlen(name) : 0;
    int missing = 0;
    if (name && n <= PICTURE_NAME_MAX && dpack_lower_name(name, src->lower) &&
        plat_path_lookup_dat(src->lower, src->loose, sizeof src->loose, &missing) == 0 && !missing) {
        int fd = plat_file_open_read(src->loose);
        plat_file_close(fd);
        if (fd >= 0) {
            src->entry = -1;
            src->ext = n >= 3 ? src->lower + n - 3 : "";
            return true;
        }
    }
    return picture_found(name, src, true);
}

static int32_t load_picture(const char* name, picture* pic, int32_t width, int32_t height, pic_pool* pool,
                            bool saved = false)
{
    // The call's own status decides its result: a flag left by another load
    // (or another thread) does not fail it.
    picture_source src;
    const bool found = saved ? saved_picture_found(name, &src) : picture_found(name, &src);
    const bool ok = found && picture_decode(&src, picture_format_of(src.ext), pic, pool);
    return load_done(name, pic, width, height, ok);
}

int32_t dpack_load_picture_begin(const char* name, picture* pic, pic_pool* pool, jpeg_steps** steps)
{
    *steps = nullptr;
    picture_source src;
    if (!picture_found(name, &src))
        return load_done(name, pic, -1, -1, false);
    const picture_format format = picture_format_of(src.ext);
    if (format != FORMAT_JPEG)
        return load_done(name, pic, -1, -1, picture_decode(&src, format, pic, pool));
    // The bytes stay with the decode: a pack or file that changes meanwhile
    // does not change the picture under way.
    uint8_t* data = nullptr;
    size_t len = 0;
    if (src.entry >= 0) {
        int32_t n = 0;
        data = pack_entry_read(dpack_directory.path, dpack_directory.distances[src.entry],
                               dpack_directory.sizes[src.entry], &n);
        len = data ? (size_t)n : 0;
    } else {
        // A block of the pool: a slide's file is read into memory already
        // paged in by an earlier one.
        data = regular_file_bytes(src.loose, 0, &len, pool);
    }
    *steps = jpeg_steps_begin(data, len, true, pic, pool);
    return *steps ? 0 : load_done(name, pic, -1, -1, false);
}

int32_t dpack_load_picture_step(const char* name, picture* pic, pic_pool* pool, jpeg_steps** steps, int64_t* rows)
{
    if (!*steps)
        return -1;
    const int32_t r = jpeg_steps_rows(*steps, pic, rows, pool);
    if (r == 0)
        return 0;
    *steps = nullptr;
    return load_done(name, pic, -1, -1, r == 1) == 0 ? 1 : -1;
}

void dpack_load_picture_stop(picture* pic, pic_pool* pool, jpeg_steps** steps)
{
    jpeg_steps_abandon(*steps, pic, pool);
    *steps = nullptr;
}

int32_t dpack_load_picture(const char* name, picture* pic, int32_t width, int32_t height)
{
    return load_picture(name, pic, width, height, nullptr);
}

int32_t dpack_load_saved_picture(const char* name, picture* pic, int32_t width, int32_t height)
{
    return load_picture(name, pic, width, height, nullptr, true);
}

int32_t dpack_load_picture_pooled(const char* name, picture* pic, pic_pool* pool)
{
    return load_picture(name, pic, -1, -1, pool);
}

int32_t dpack_picture_info(const char* name, picture* pic, int32_t width, int32_t height)
{
    (void)width;
    (void)height;
    picture_source src;
    if (!picture_found(name, &src))
        return picture_failed("FILEREAD PIC HEADER ERROR: %s", name);
    const picture_format format = picture_format_of(src.ext);
    bool ok;
    if (src.entry < 0 && format == FORMAT_TGA) {
        ok = tga_info(src.loose, 0, pic) == 0;
    } else if (src.entry < 0 && format == FORMAT_GENERAL) {
        ok = stb_picture_info(src.loose, 0, pic) == 0;
    } else {
        // A full decode into a record of its own; only the description stays.
        picture full{};
        ok = picture_decode(&src, format, &full, nullptr);
        if (ok) {
            pic->kind = full.kind;
            pic->width = full.width;
            pic->height = full.height;
            pic->format = full.format;
            pic->pixels = nullptr;
        }
        free(full.pixels);
        free(full.palette_planes);
        free(full.palette_rgb);
    }
    // What the loader refuses is refused here too.
    ok = ok && pic->width >= 1 && pic->height >= 1 && pic->width <= picture_max_side &&
         pic->height <= picture_max_side;
    return ok ? 0 : picture_failed("FILEREAD PIC HEADER ERROR: %s", name);
}
