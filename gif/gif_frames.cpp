// Decoding a GIF object into full-screen frames.
#include "gif/gif_frames.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/picture_load.h"
#include "gif/gif_file.h"

size_t gif_frames_max_bytes = GIF_FRAMES_MAX_BYTES;

#define GIF_LABEL_GRAPHIC_CONTROL 0xF9
// No transparent index: outside 0..255.
#define GIF_NO_TRANSPARENT -1

gif_file* gif_load(const char* path)
{
    return gif_file_read(path);
}

// The transparent index of a graphic control extension whose flag is set.
static int32_t transparent_index(const gif_extension* ext)
{
    if (!ext || ext->label != GIF_LABEL_GRAPHIC_CONTROL || ext->num_subblocks < 1 || !ext->subblocks)
        return GIF_NO_TRANSPARENT;
    const gif_subblock* sb = ext->subblocks[0];
    if (!sb || sb->length != 4 || !(sb->bytes[0] & 1))
        return GIF_NO_TRANSPARENT;
    return sb->bytes[3];
}

// A frame's pixels and record; null does nothing.
static void free_frame(picture* f)
{
    if (!f)
        return;
    dpack_picture_free(f);
    free(f);
}

// Rows y0 .. y1 - 1 of a frame: each a copy of prev's row (when prev is
// given), then the image's pixels that lie on it; lut gives each index's
// pixel, draw whether it is drawn at all. Rows are independent, so any cut
// into runs of rows makes the same frame.
static void frame_rows(const gif_image* image, picture* frame, const picture* prev, const uint32_t lut[256],
                       const bool draw[256], int64_t y0, int64_t y1)
{
    const size_t row_bytes = (size_t)frame->width * 4;
    uint32_t* px = pic_px32(frame);
    if (prev)
        memcpy((uint8_t*)px + (size_t)y0 * row_bytes, (const uint8_t*)prev->pixels + (size_t)y0 * row_bytes,
               (size_t)(y1 - y0) * row_bytes);
    const int64_t x0 = std::max<int64_t>(0, image->left);
    const int64_t x1 = std::min<int64_t>(frame->width, (int64_t)image->left + image->width);
    y0 = std::max<int64_t>(y0, std::max<int64_t>(0, image->top));
    y1 = std::min<int64_t>(y1, (int64_t)image->top + image->height);
    for (int64_t y = y0; y < y1; y++) {
        const uint8_t* src = image->rows[y - image->top];
        uint32_t* dst = px + (size_t)y * (size_t)frame->width;
        for (int64_t x = x0; x < x1; x++) {
            uint8_t idx = src[x - image->left];
            if (draw[idx])
                dst[x] = lut[idx];
        }
    }
}

// A new frame record for one image, its pixels zero and taken from what is
// left of the budget, and the image's colours; null as make_frame says.
static picture* begin_frame(const gif_image* image, const gif_extension* ext, const gif_screen* screen,
                            size_t budget, uint32_t lut[256], bool draw[256])
{
    if (!image || !screen || !image->rows)
        return nullptr;
    const gif_palette* pal = image->palette && image->palette->count > 0 ? image->palette : screen->palette;
    if (!pal || pal->count <= 0 || !pal->entries)
        return nullptr;

    size_t bytes = pic_buffer_bytes(PIC_32BIT, screen->width, screen->height);
    if (bytes > budget) {
        log_msg("gif alloc error %d %d", screen->width, screen->height);
        return nullptr;
    }
    picture* frame = (picture*)gif_alloc(1, sizeof(picture));
    if (!frame) {
        log_msg("gif alloc error");
        return nullptr;
    }
    frame->kind = PIC_32BIT;
    frame->width = screen->width;
    frame->height = screen->height;
    frame->pixels = gif_alloc(bytes, 1);
    if (!frame->pixels) {
        log_msg("gif alloc error %d %d", screen->width, screen->height);
        free(frame);
        return nullptr;
    }
    loaded_bytes.fetch_add((int64_t)bytes);
    int32_t transparent = transparent_index(ext);
    for (int32_t i = 0; i < 256; i++) {
        draw[i] = i != transparent && i < pal->count;
        const gif_color& c = pal->entries[draw[i] ? i : 0];
        lut[i] = 0xFF000000u | (uint32_t)c.red << 16 | (uint32_t)c.green << 8 | c.blue;
    }
    return frame;
}

// prev, when it can be copied under a frame of this size.
static const picture* copyable(const picture* prev, const picture* frame)
{
    return prev && prev->pixels && prev->kind == PIC_32BIT && prev->width == frame->width &&
                   prev->height == frame->height
               ? prev
               : nullptr;
}

// The frame of one image, its pixels taken from what is left of the budget.
static picture* make_frame(const gif_image* image, const gif_extension* ext, const gif_screen* screen,
                           const picture* prev, size_t budget)
{
    uint32_t lut[256];
    bool draw[256];
    picture* frame = begin_frame(image, ext, screen, budget, lut, draw);
    if (frame)
        frame_rows(image, frame, copyable(prev, frame), lut, draw, 0, frame->height);
    return frame;
}

picture* gif_frame_to_picture(const gif_image* image, const gif_extension* ext, const gif_screen* screen,
                              const picture* prev)
{
    return make_frame(image, ext, screen, prev, gif_frames_max_bytes);
}

picture** gif_frames_start(const gif_file* file, gif_frames_walk* walk)
{
    *walk = gif_frames_walk{};
    if (!file)
        return nullptr;
    int32_t images = 0;
    for (int32_t i = 0; i < file->num_blocks; i++)
        images += file->blocks[i] && file->blocks[i]->image;
    // One element more than the images: the list always ends with a null.
    return (picture**)gif_alloc((size_t)images + 1, sizeof(picture*));
}

int gif_frames_continue(picture** frames, int32_t* count, const gif_file* file, gif_frames_walk* w,
                        size_t allowance)
{
    if (!frames || !file || w->done)
        return 0;
    size_t spent = 0;
    while (w->block < file->num_blocks) {
        const gif_block* block = file->blocks[w->block];
        if (!w->part) {
            if (!block) {
                w->block++;
                continue;
            }
            if (block->extension)
                w->ext = block->extension;
            if (!block->image) {
                w->block++;
                continue;
            }
            w->part = begin_frame(block->image, w->ext, file->screen, gif_frames_max_bytes - w->used, w->lut,
                                  w->draw);
            if (!w->part)
                break;
            w->row = 0;
        }
        picture* f = w->part;
        const size_t row_bytes = (size_t)f->width * 4;
        // At least one row a call, however small the allowance.
        const int64_t left = (int64_t)f->height - w->row;
        int64_t rows = row_bytes ? (int64_t)((allowance - std::min(spent, allowance)) / row_bytes) : left;
        rows = std::min(std::max<int64_t>(rows, spent == 0 ? 1 : 0), left);
        if (rows > 0) {
            const picture* prev = *count > 0 ? copyable(frames[*count - 1], f) : nullptr;
            frame_rows(block->image, f, prev, w->lut, w->draw, w->row, w->row + rows);
            w->row += (int32_t)rows;
            spent += (size_t)rows * row_bytes;
        }
        if (w->row < f->height)
            return 1;
        frames[(*count)++] = f;
        w->used += pic_buffer_bytes(PIC_32BIT, f->width, f->height);
        w->part = nullptr;
        w->block++;
        if (spent >= allowance && w->block < file->num_blocks)
            return 1;
    }
    w->done = 1;
    return 0;
}

void gif_frames_walk_drop(gif_frames_walk* walk)
{
    free_frame(walk->part);
    *walk = gif_frames_walk{};
}

picture** gif_decode_frames(int32_t* count, const gif_file* file)
{
    *count = 0;
    gif_frames_walk walk;
    picture** frames = gif_frames_start(file, &walk);
    if (!frames)
        return nullptr;
    gif_frames_continue(frames, count, file, &walk, SIZE_MAX);
    return frames;
}

void gif_frames_free(picture** frames, int32_t count)
{
    if (!frames)
        return;
    for (int32_t i = 0; i < count; i++)
        free_frame(frames[i]);
    free(frames);
}
