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

// Draws the image's pixels that lie on the screen; lut gives each index's
// pixel, draw whether it is drawn at all.
static void draw_image(const gif_image* image, picture* frame, const uint32_t lut[256], const bool draw[256])
{
    int64_t x0 = std::max<int64_t>(0, image->left), y0 = std::max<int64_t>(0, image->top);
    int64_t x1 = std::min<int64_t>(frame->width, (int64_t)image->left + image->width);
    int64_t y1 = std::min<int64_t>(frame->height, (int64_t)image->top + image->height);
    uint32_t* px = pic_px32(frame);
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

// The frame of one image, its pixels taken from what is left of the budget.
static picture* make_frame(const gif_image* image, const gif_extension* ext, const gif_screen* screen,
                           const picture* prev, size_t budget)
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
    if (prev && prev->pixels && prev->kind == PIC_32BIT && prev->width == frame->width &&
        prev->height == frame->height)
        memcpy(frame->pixels, prev->pixels, bytes);

    uint32_t lut[256];
    bool draw[256];
    int32_t transparent = transparent_index(ext);
    for (int32_t i = 0; i < 256; i++) {
        draw[i] = i != transparent && i < pal->count;
        const gif_color& c = pal->entries[draw[i] ? i : 0];
        lut[i] = 0xFF000000u | (uint32_t)c.red << 16 | (uint32_t)c.green << 8 | c.blue;
    }
    draw_image(image, frame, lut, draw);
    return frame;
}

picture* gif_frame_to_picture(const gif_image* image, const gif_extension* ext, const gif_screen* screen,
                              const picture* prev)
{
    return make_frame(image, ext, screen, prev, gif_frames_max_bytes);
}

picture** gif_decode_frames(int32_t* count, const gif_file* file)
{
    *count = 0;
    if (!file)
        return nullptr;
    int32_t images = 0;
    for (int32_t i = 0; i < file->num_blocks; i++)
        images += file->blocks[i] && file->blocks[i]->image;
    // One element more than the images: the list always ends with a null.
    picture** frames = (picture**)gif_alloc((size_t)images + 1, sizeof(picture*));
    if (!frames)
        return nullptr;

    const gif_extension* last_ext = nullptr;
    const picture* prev = nullptr;
    size_t used = 0;
    for (int32_t i = 0; i < file->num_blocks; i++) {
        const gif_block* block = file->blocks[i];
        if (!block)
            continue;
        if (block->extension)
            last_ext = block->extension;
        if (!block->image)
            continue;
        picture* frame = make_frame(block->image, last_ext, file->screen, prev, gif_frames_max_bytes - used);
        if (!frame)
            break;
        frames[(*count)++] = frame;
        used += pic_buffer_bytes(PIC_32BIT, frame->width, frame->height);
        prev = frame;
    }
    return frames;
}

void gif_frames_free(picture** frames, int32_t count)
{
    if (!frames)
        return;
    for (int32_t i = 0; i < count; i++) {
        if (frames[i])
            dpack_picture_free(frames[i]);
        free(frames[i]);
    }
    free(frames);
}
