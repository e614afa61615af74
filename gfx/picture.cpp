/*
 * Creates pixel buffers, turns grey pictures into 32-bit ones and brings pictures to the render
 * size, either stretched to its width or centred unscaled. Each conversion fills a second buffer
 * from the old one, then releases the old one and points the record at the new. The grey and
 * stretching conversions share one body for two callers: with a pool, buffers come from and go
 * back to it; without one, they use the heap. Buffer sizes are worked out from a record's kind,
 * width and height, so these must describe the old pixels until those are released.
 */
#include "gfx/picture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "gfx/pic_pool.h"
#include "gfx/scalers.h"

size_t pic_buffer_bytes(uint8_t kind, int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return SIZE_MAX;
    // Both sides are widened before multiplying, so the product is not cut to 32 bits; the
    // division below tests for overflow without causing one.
    size_t n = (size_t)width * (size_t)height;
    size_t unit = kind == PIC_8BIT ? 1 : 4;
    if (n > SIZE_MAX / unit)
        return SIZE_MAX;
    return n * unit;
}

static int pic_create(picture* pic, uint8_t kind, int32_t width, int32_t height)
{
    if (pic->pixels)
        dpack_picture_free(pic);
    int ok = mem_alloc(&pic->pixels, pic_buffer_bytes(kind, width, height), 1);
    pic->kind = kind;
    pic->width = width;
    pic->height = height;
    return ok;
}

int gfx_pic_create32(picture* pic, int32_t width, int32_t height)
{
    return pic_create(pic, PIC_32BIT, width, height);
}

int gfx_pic_create8(picture* pic, int32_t width, int32_t height)
{
    return pic_create(pic, PIC_8BIT, width, height);
}

void* pic_pool_take(pic_pool* pool, size_t bytes)
{
    // SIZE_MAX is how pic_buffer_bytes marks an impossible size, so its result can be passed here
    // unchecked.
    if (bytes == SIZE_MAX)
        return nullptr;
    // One pass finds the best fit, the first empty slot and the smallest idle block, -1 meaning
    // none. With idle blocks of 4, 8 and 16 MB, a request for 6 MB gets the 8 MB one. A null pool
    // skips the loop and leaves all three at -1.
    int best = -1, empty = -1, smallest = -1;
    for (int i = 0; pool && i < PIC_POOL_BLOCKS; i++) {
        if (!pool->block[i]) {
            if (empty < 0)
                empty = i;
        } else if (!pool->out[i]) {
            if (pool->bytes[i] >= bytes && (best < 0 || pool->bytes[i] < pool->bytes[best]))
                best = i;
            if (smallest < 0 || pool->bytes[i] < pool->bytes[smallest])
                smallest = i;
        }
    }
    if (best >= 0) {
        // bytes keeps the block's full size, not the smaller request, so the block can serve a
        // larger picture again later.
        pool->out[best] = 1;
        pool->fresh = 0;
        return pool->block[best];
    }
    if (pool)
        pool->fresh = 1;
    // At least one byte is asked for, so that null can only mean that memory ran out.
    void* p = malloc(bytes ? bytes : 1);
    if (!p || !pool || bytes > PIC_POOL_KEEP_MAX)
        return p;
    // A full pool lets its smallest idle block go for the larger one, so
    // that it settles on the sizes its owner loads.
    if (empty < 0 && smallest >= 0) {
        // The old block goes only once the new one exists, so a failed allocation leaves the
        // pool's blocks as they were. When every block is handed out there is nothing to evict,
        // and the new one is returned unrecorded.
        free(pool->block[smallest]);
        pool->block[smallest] = nullptr;
        empty = smallest;
    }
    if (empty >= 0) {
        // From here the pool knows the block, so it has to come back through pic_pool_give: freed
        // directly, it would be handed out or freed again through this entry.
        pool->block[empty] = p;
        pool->bytes[empty] = bytes ? bytes : 1;
        pool->out[empty] = 1;
    }
    return p;
}

void pic_pool_give(pic_pool* pool, void* block, size_t bytes)
{
    if (!block)
        return;
    int empty = -1;
    for (int i = 0; pool && i < PIC_POOL_BLOCKS; i++) {
        // A known block is matched by address and keeps its recorded size; the bytes argument
        // counts only for blocks new to the pool.
        if (pool->block[i] == block) {
            pool->out[i] = 0;
            return;
        }
        if (!pool->block[i] && empty < 0)
            empty = i;
    }
    // A null pool also ends here, as the loop never ran and empty is still -1.
    if (empty < 0 || bytes > PIC_POOL_KEEP_MAX) {
        free(block);
        return;
    }
    pool->block[empty] = block;
    // Later takes rely on this size, so the caller must not state more than the block really
    // holds.
    pool->bytes[empty] = bytes;
    pool->out[empty] = 0;
}

// Pictures still pointing at a block of this pool are left with dangling pixels, so they must be
// done with before this call.
void pic_pool_free(pic_pool* pool)
{
    for (int i = 0; i < PIC_POOL_BLOCKS; i++)
        free(pool->block[i]);
    *pool = pic_pool{};
}

// The byte count comes from the record as it stands, so call this before changing its kind or
// size.
void pic_pool_give_pixels(pic_pool* pool, picture* pic)
{
    if (!pool || !pic->pixels) {
        dpack_picture_free(pic);
        return;
    }
    size_t bytes = pic_buffer_bytes(pic->kind, pic->width, pic->height);
    if (bytes != SIZE_MAX)
        loaded_bytes.fetch_sub((int64_t)bytes);
    pic_pool_give(pool, pic->pixels, bytes);
    pic->pixels = nullptr;
}

void gfx_grey_rows_to_rgb(uint32_t* out, const uint8_t* in, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        uint32_t v = in[i];
        // The byte is repeated in the three colour places: 0x80 becomes 0x00808080.
        out[i] = v << 16 | v << 8 | v;
    }
}

static void grey_to_rgb(picture* pic, pic_pool* pool)
{
    if (pic->kind != PIC_8BIT || !pic->pixels)
        return;
    size_t bytes = pic_buffer_bytes(PIC_32BIT, pic->width, pic->height);
    if (bytes == SIZE_MAX)
        return;
    // The block is not cleared, since the conversion writes every pixel of it.
    uint32_t* out = (uint32_t*)(pool ? pic_pool_take(pool, bytes) : malloc(bytes ? bytes : 1));
    if (!out)
        return;
    gfx_grey_rows_to_rgb(out, pic_px8(pic), bytes / 4);
    // The kind must still be PIC_8BIT here: set to 32-bit first, the old buffer would be counted
    // at four times its size.
    pic_pool_give_pixels(pool, pic);
    pic->pixels = out;
    pic->kind = PIC_32BIT;
}

void gfx_pic_grey_to_rgb(picture* pic)
{
    grey_to_rgb(pic, nullptr);
}

void gfx_pic_grey_to_rgb_pooled(picture* pic, pic_pool* pool)
{
    grey_to_rgb(pic, pool);
}

// At a render size of 1920 x 1080, a 1000 x 400 picture scales to 768 rows, so height is 1080 and
// top is 156. A 1600 x 1200 one scales to 1440 rows, so height is 1440 and top is 0: it is not
// cropped.
pic_fit gfx_pic_fit_of(int32_t w, int32_t h)
{
    const int32_t W = frame_width;
    const int32_t H = frame_height;
    // The product is taken in 64 bits and capped below, so the casts to int32_t lose nothing even
    // for a very tall, narrow picture.
    int64_t hs = w > 0 ? (int64_t)W * h / w : 0;
    if (hs > INT32_MAX)
        hs = INT32_MAX;
    pic_fit fit;
    fit.scaled_h = (int32_t)hs;
    fit.height = (int32_t)(hs > H ? hs : H);
    fit.top = hs < H ? (H - (int32_t)hs) / 2 : 0;
    return fit;
}

// Whether a fit has work to do: a picture not of the render size, with
// pixels and a size to take them from.
static bool fit_needed(const picture* pic)
{
    if (pic->width == frame_width && pic->height == frame_height)
        return false;
    return pic->width > 0 && pic->height > 0 && pic->pixels;
}

static void fit_screen(picture* pic, pic_pool* pool)
{
    if (!fit_needed(pic))
        return;
    const int32_t W = frame_width;
    const int32_t w = pic->width;
    const int32_t h = pic->height;
    const pic_fit fit = gfx_pic_fit_of(w, h);
    const int64_t hs = fit.scaled_h;
    const int32_t out_h = fit.height;
    const uint8_t kind = pic->kind == PIC_32BIT ? PIC_32BIT : PIC_8BIT;
    const size_t out_bytes = pic_buffer_bytes(kind, W, out_h);
    void* out = nullptr;
    bool made;
    if (pool) {
        // A reused block holds an earlier picture: cleared like a new one.
        out = pic_pool_take(pool, out_bytes);
        made = out != nullptr;
        if (made) {
            memset(out, 0, out_bytes);
            // Idle pool blocks are not in loaded_bytes, so the picture taking one adds it;
            // pic_pool_give_pixels takes the same amount off again.
            loaded_bytes.fetch_add((int64_t)out_bytes);
        }
    } else {
        made = mem_alloc(&out, out_bytes, 1);
    }
    if (made) {
        // The buffer starts zero-filled: the bands above and below are black
        // (alpha 0). The scaled rows follow the top band.
        const size_t top = (size_t)fit.top;
        // The gfx scaler's steps keep the last sample before column w - 2
        // and row h - 2; the bytes B, G and R are written, alpha stays 0.
        if (kind == PIC_32BIT)
            gfx_scale_bilinear32((uint32_t*)out + top * W, W, (int)hs, pic_px32(pic), w, h, 0, 0);
        else
            gfx_scale_bilinear8((uint8_t*)out + top * W, W, (int)hs, pic_px8(pic), w, h, 0, 0);
    }
    // This runs even when no buffer was made: the picture then loses its old pixels and ends up
    // with the fitted size and null pixels.
    pic_pool_give_pixels(pool, pic);
    pic->kind = kind;
    pic->width = W;
    pic->height = out_h;
    pic->pixels = out;
    pic->palette_planes = nullptr;
    pic->palette_rgb = nullptr;
    pic->format = 0;
}

void gfx_pic_fit_screen(picture* pic)
{
    fit_screen(pic, nullptr);
}

void gfx_pic_fit_screen_pooled(picture* pic, pic_pool* pool)
{
    fit_screen(pic, pool);
}

void gfx_pic_fit640480(picture* pic)
{
    if (!fit_needed(pic))
        return;
    const int32_t W = frame_width;
    const int32_t H = frame_height;
    const int32_t w = pic->width;
    const int32_t h = pic->height;
    log_msg("fit640480");
    uint32_t* out = nullptr;
    // On failure the picture keeps its old pixels and size, unlike in fit_screen.
    if (!mem_alloc(&out, pic_buffer_bytes(PIC_32BIT, W, H), 1))
        return;

    // Source and destination windows: the centre of the larger one.
    const int32_t dx = (w - W) >> 1;
    const int32_t dy = (h - H) >> 1;
    // Each axis is cropped or padded on its own. At a render width of 1920, a 2000 wide picture
    // has dx 40 and is read from column 40; a 1000 wide one has dx -460 and is written from column
    // 460. The shift rounds down, so a picture one pixel too narrow starts at column 1 and ends
    // exactly at the right edge.
    const int32_t src_x = dx >= 0 ? dx : 0, dst_x = dx >= 0 ? 0 : -dx, cols = dx >= 0 ? W : w;
    const int32_t src_y = dy >= 0 ? dy : 0, dst_y = dy >= 0 ? 0 : -dy, rows = dy >= 0 ? H : h;
    for (int32_t r = 0; r < rows; r++) {
        uint32_t* d = out + (size_t)(dst_y + r) * W + dst_x;
        size_t s = (size_t)(src_y + r) * w + src_x;
        if (pic->kind == PIC_32BIT) {
            const uint32_t* sp = pic_px32(pic) + s;
            // Whole pixels are copied, so the source's alpha is kept, while grey pixels below get
            // alpha 0.
            for (int32_t c = 0; c < cols; c++)
                d[c] = sp[c];
        } else {
            const uint8_t* sp = pic_px8(pic) + s;
            for (int32_t c = 0; c < cols; c++) {
                uint32_t v = sp[c];
                d[c] = v << 16 | v << 8 | v;
            }
        }
    }
    free(pic->pixels);
    pic->pixels = out;
    pic->width = W;
    pic->height = H;
    pic->kind = PIC_32BIT;
}
