#include "gfx/imgcache.h"

#include <cstring>
#include <mutex>
#include <new>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "gfx/scalers.h"
#include "platform/plat_rand.h"

picture gfx_noise_pic;

static imgcache_entry* entries[IMGCACHE_MAX];
static std::atomic<int> entry_count{0};
static std::mutex add_lock;
// The thumbnails' pixels: one slot of IMGCACHE_THUMB_BYTES for each entry
// index, in a block made at the first addition and kept from then on (its
// pages are mapped as slots are written). Each entry counts its own
// thumbnail's bytes in loaded_bytes.
static uint8_t* thumb_block;

static size_t thumb_bytes(const imgcache_entry* e)
{
    return pic_buffer_bytes(e->thumb.kind, e->thumb.width, e->thumb.height);
}

// The entry and the copies of its texts are one block.
static void entry_free(imgcache_entry* e)
{
    loaded_bytes.fetch_sub((int64_t)thumb_bytes(e));
    e->~imgcache_entry();
    free(e);
}

// The thumbnail of a one-pixel picture: every sample of the shrink is that
// pixel and the average of four equal values is the value, so the shrink
// would write it everywhere (with the fourth byte of a 32-bit thumbnail 0,
// as a fresh slot has it). Lists of placeholders make many of these. The
// 32-bit pixels are copied in doubling runs: ten copies, not a step per
// pixel.
static void thumb_fill(picture* thumb, const picture* pic)
{
    const size_t n = IMGCACHE_THUMB_W * IMGCACHE_THUMB_H;
    if (thumb->kind != PIC_32BIT) {
        memset(thumb->pixels, pic_px8(pic)[0], n);
        return;
    }
    const uint32_t v = pic_px32(pic)[0] & 0x00FFFFFFu;
    uint32_t* px = pic_px32(thumb);
    px[0] = v;
    for (size_t done = 1; done < n; done *= 2)
        memcpy(px + done, px, (done < n - done ? done : n - done) * 4);
}

// Entry n with its texts and thumbnail, or null when memory ran out.
static imgcache_entry* entry_make(int n, picture* pic, const char* name, const char* source)
{
    if (!thumb_block && !mem_alloc_untouched((void**)&thumb_block, (size_t)IMGCACHE_MAX * IMGCACHE_THUMB_BYTES, 0))
        return nullptr;
    const size_t name_len = name ? strlen(name) : 0, source_len = source ? strlen(source) : 0;
    void* block = nullptr;
    if (!mem_alloc(&block, sizeof(imgcache_entry) + name_len + 1 + source_len + 1, 1))
        return nullptr;
    imgcache_entry* e = new (block) imgcache_entry();
    e->pic = pic;
    e->name = (char*)(e + 1);
    e->source = e->name + name_len + 1;
    if (name_len)
        memcpy(e->name, name, name_len);
    if (source_len)
        memcpy(e->source, source, source_len);
    bool rgb = pic->kind == PIC_32BIT;
    e->thumb.kind = rgb ? PIC_32BIT : PIC_8BIT;
    e->thumb.width = IMGCACHE_THUMB_W;
    e->thumb.height = IMGCACHE_THUMB_H;
    e->thumb.pixels = thumb_block + (size_t)n * IMGCACHE_THUMB_BYTES;
    loaded_bytes.fetch_add((int64_t)thumb_bytes(e));
    if (pic->pixels && pic->width == 1 && pic->height == 1) {
        thumb_fill(&e->thumb, pic);
        return e;
    }
    // A slot an earlier entry of a cleared cache wrote starts zero-filled
    // again: the shrink keeps the fourth byte of 32-bit pixels.
    memset(e->thumb.pixels, 0, thumb_bytes(e));
    if (pic->pixels) {
        img_scale_fn shrink = rgb ? img_shrink_rgb32 : img_shrink_gray8;
        shrink(e->thumb.pixels, IMGCACHE_THUMB_W, IMGCACHE_THUMB_H, pic->pixels, pic->width,
               pic->height, pic->width);
    }
    return e;
}

int gfx_imgcache_add(picture* pic, const char* name, const char* source)
{
    if (!pic)
        return 0;
    std::lock_guard<std::mutex> hold(add_lock);
    int n = entry_count.load(std::memory_order_relaxed);
    if (n >= IMGCACHE_MAX)
        return 0;
    imgcache_entry* e = entry_make(n, pic, name, source);
    if (!e)
        return 0;
    entries[n] = e;
    // Publishes the whole entry: a reader that sees the new count sees it.
    entry_count.store(n + 1, std::memory_order_release);
    return 1;
}

int gfx_imgcache_count()
{
    return entry_count.load(std::memory_order_acquire);
}

picture* gfx_imgcache_get(int index)
{
    int n = gfx_imgcache_count();
    if (n == 0 || index < 0)
        return nullptr;
    return entries[index < n ? index : n - 1]->pic;
}

picture* gfx_imgcache_thumb(int index)
{
    if (index < 0 || index >= gfx_imgcache_count())
        return nullptr;
    return &entries[index]->thumb;
}

picture* gfx_imgcache_find(const char* name)
{
    int n = gfx_imgcache_count();
    for (int i = 0; name && i < n; i++) {
        if (strcmp(entries[i]->name, name) == 0) {
            entries[i]->used.store(1, std::memory_order_relaxed);
            return entries[i]->pic;
        }
    }
    return nullptr;
}

const char* gfx_imgcache_name_of(const picture* pic)
{
    int n = gfx_imgcache_count();
    for (int i = 0; i < n; i++)
        if (entries[i]->pic == pic)
            return entries[i]->name;
    return "unknown";
}

int gfx_imgcache_count_other(const char* source)
{
    int n = gfx_imgcache_count(), other = 0;
    for (int i = 0; i < n; i++)
        other += strcmp(entries[i]->source, source ? source : "") != 0;
    return other;
}

picture* gfx_imgcache_nth_other(int index, const char* source)
{
    int n = gfx_imgcache_count();
    for (int i = 0; index >= 0 && i < n; i++)
        if (strcmp(entries[i]->source, source ? source : "") != 0 && index-- == 0)
            return entries[i]->pic;
    return nullptr;
}

void gfx_imgcache_add_noise()
{
    if (gfx_imgcache_count() != 0)
        return;
    if (!gfx_pic_create32(&gfx_noise_pic, frame_width, frame_height))
        return;
    // crt_rand stays below 32768: red and alpha stay 0, green below 128.
    uint32_t* px = pic_px32(&gfx_noise_pic);
    size_t n = (size_t)frame_width * (size_t)frame_height;
    for (size_t i = 0; i < n; i++)
        px[i] = (uint32_t)(crt_rand() % 16777215);
    gfx_imgcache_add(&gfx_noise_pic, "<generated>", "<engine>");
}

void gfx_imgcache_report_unused()
{
    int n = gfx_imgcache_count();
    for (int i = 0; i < n; i++)
        if (!entries[i]->used.load(std::memory_order_relaxed))
            log_printf("img cache: %s is unused", entries[i]->name);
}

void gfx_imgcache_clear()
{
    std::lock_guard<std::mutex> hold(add_lock);
    int n = entry_count.exchange(0);
    for (int i = 0; i < n; i++)
        entry_free(entries[i]), entries[i] = nullptr;
}
