// The clips' 36 x 27 thumbnails at start-up: all from one cache picture when
// it matches the lists, else from each clip's own TGA file or its middle
// frame, after which the cache is written anew.
//
// The cache is a TGA 36 wide and 27 x N + 1 high: its top row holds the
// lists' checksum (blue bytes of pixels 0-3) and N (pixels 4-5); then the
// thumbnails of clips 0 .. N - 1, black for a clip without one. A cache for
// another number of clips than the table holds is not taken.
#include <cstring>
#include <mutex>

#include "app/log.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/gfx_grid.h"
#include "platform/plat_path.h"
#include "sources/video/aviplay/aviplay.h"

#define THUMB_PIXELS (AVIPLAY_THUMB_W * AVIPLAY_THUMB_H)

static bool cache_taken(const char* cache_name, picture* cache)
{
    char file[PLAT_PATH_MAX];
    if (!aviplay_io.exists(cache_name) || plat_path_resolve_dat(cache_name, file, sizeof file) != 0)
        return false;
    if (tga_load(file, 0, cache) != 0)
        return false;
    bool ok = cache->pixels && cache->kind == PIC_32BIT && cache->width == AVIPLAY_THUMB_W && cache->height >= 1;
    if (ok) {
        const uint32_t* top = pic_px32(cache);
        uint32_t sum = 0;
        for (int i = 0; i < 4; i++)
            sum |= (top[i] & 0xFF) << (8 * i);
        const int32_t n = (int32_t)((top[4] & 0xFF) | (top[5] & 0xFF) << 8);
        ok = (cache->height - 1) / AVIPLAY_THUMB_H == n && n == aviplay_clip_count && sum == aviplay_list_sum;
    }
    if (!ok)
        dpack_picture_release(cache);   // a colour-mapped file brings palettes
    return ok;
}

// The clip's own thumbnail file when it holds a 36 x 27 colour picture.
static bool thumb_read(aviplay_clip* c)
{
    char file[PLAT_PATH_MAX];
    if (plat_path_resolve_data(c->thumb_path, file, sizeof file) != 0 || tga_load(file, 0, &c->thumb) != 0)
        return false;
    if (c->thumb.kind == PIC_32BIT && c->thumb.width == AVIPLAY_THUMB_W && c->thumb.height == AVIPLAY_THUMB_H)
        return true;
    dpack_picture_release(&c->thumb);   // a colour-mapped file brings palettes
    return false;
}

// The middle frame of the clip, scaled down and saved as its thumbnail file.
static void thumb_make(aviplay_clip* c)
{
    avi_reader r;
    if (avi_reader_open(c->path, &r) != 0) {
        log_msg("AVI %s CORRUPTED ? can't create thumbnail..", c->path);
        return;
    }
    const uint32_t* px = nullptr;
    {
        std::lock_guard<plat_mutex> hold(aviplay_lock);
        if (r.length > 0)
            px = avi_reader_frame_whole(&r, r.length / 2);
    }
    if (!px) {
        log_msg("AVI %s CORRUPTED ? can't create thumbnail..", c->path);
    } else {
        gfx_grid_from_frame(px, r.width, r.height, &c->thumb, 1);
        if (c->thumb.pixels)
            tga_save(c->thumb_path, c->thumb.pixels, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H, 2, 0);
    }
    avi_reader_close(&r);
}

void src_aviplay_make_thumbs(const char* cache_name)
{
    picture cache{};
    if (cache_taken(cache_name, &cache)) {
        log_msg("aviplay: thumb cache loading");
        const uint32_t* px = pic_px32(&cache);
        for (int32_t i = 0; i < aviplay_clip_count; i++) {
            aviplay_clip* c = &aviplay_clips[i];
            if (gfx_pic_create32(&c->thumb, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H) && c->thumb.pixels)
                memcpy(c->thumb.pixels, px + (size_t)(1 + AVIPLAY_THUMB_H * i) * AVIPLAY_THUMB_W, THUMB_PIXELS * 4);
        }
        dpack_picture_free(&cache);
        return;
    }
    for (int32_t i = 0; i < aviplay_clip_count; i++) {
        aviplay_clip* c = &aviplay_clips[i];
        if (!thumb_read(c))
            thumb_make(c);
    }
    src_aviplay_thumb_cache_save(cache_name);
}

void src_aviplay_thumb_cache_save(const char* cache_name)
{
    picture cache{};
    const int32_t n = aviplay_clip_count;
    if (!gfx_pic_create32(&cache, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H * n + 1) || !cache.pixels)
        return;
    uint32_t* px = pic_px32(&cache);
    for (int i = 0; i < 4; i++)
        px[i] = (aviplay_list_sum >> (8 * i)) & 0xFF;
    px[4] = (uint32_t)n & 0xFF;
    px[5] = ((uint32_t)n >> 8) & 0xFF;
    for (int32_t i = 0; i < n; i++) {
        const aviplay_clip* c = &aviplay_clips[i];
        if (c->thumb.pixels && c->thumb.kind == PIC_32BIT && c->thumb.width == AVIPLAY_THUMB_W &&
            c->thumb.height == AVIPLAY_THUMB_H)
            memcpy(px + (size_t)(1 + AVIPLAY_THUMB_H * i) * AVIPLAY_THUMB_W, c->thumb.pixels, THUMB_PIXELS * 4);
    }
    // The writer goes through a temporary and a rename: no old cache to delete.
    tga_save(cache_name, px, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H * n + 1, 2, 1);
    dpack_picture_free(&cache);
    log_msg("aviplay: thumb cache saving");
}
