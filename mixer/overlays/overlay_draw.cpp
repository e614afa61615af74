// The picture overlays: fade to black, flash to white, a cached picture at
// the top-left corner and the colour-channel split.
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/parse.h"
#include "gfx/imgcache.h"
#include "gfx/pix_ops.h"
#include "gfx/sprite.h"
#include "mixer/overlay.h"
#include "platform/plat_rand.h"

#define PIC_COLOUR_MARK "+col:"

picture* overlay_pic;


void overlay_fade_draw(uint32_t* frame, uint32_t*, int32_t level, int32_t)
{
    pix_tint(frame, (uint32_t)overlay_level_byte(level) * 0x010101u);
}

void overlay_flash_draw(uint32_t* frame, uint32_t*, int32_t level, int32_t)
{
    pix_add_const(frame, (uint32_t)overlay_level_byte(level) * 0x010101u, (int)engine_frame_pixels());
}

int32_t overlay_pic_prepare(const char* text)
{
    char name[OVERLAY_TEXT_MAX + 1];
    snprintf(name, sizeof name, "%s", text ? text : "");
    char* mark = name[0] ? strstr(name + 1, PIC_COLOUR_MARK) : nullptr;
    const char* colour = nullptr;
    if (mark) {
        *mark = 0;
        colour = mark + strlen(PIC_COLOUR_MARK);
    }
    overlay_pic = gfx_imgcache_find(name);
    unsigned int c = 0;
    if (colour && sscanf(colour, "%x", &c) != 1)
        c = 0;
    return (int32_t)c;
}

void overlay_pic_draw(uint32_t* frame, uint32_t*, int32_t level, int32_t param)
{
    if (overlay_pic)
        gfx_blit_sprite(frame, 0, 0, -1, -1, overlay_pic, 0, 0, 1, (uint32_t)param,
                        (uint8_t)overlay_level_byte(level));
}

int32_t overlay_rgb_split_prepare(const char* text)
{
    return text && !strcmp(text, "rnd") ? OVERLAY_RGB_JITTER : parse_decimal(text);
}

// Byte c of every pixel of a row moves d pixels left; the vacated end mirrors
// the row's end, read as it is being written.
static void move_left(uint8_t* p, int32_t w, int32_t d, int32_t c)
{
    for (int32_t x = 0; x < w - d; x++)
        p[4 * x + c] = p[4 * (x + d) + c];
    for (int32_t m = 0; m < d; m++)
        p[4 * (w - d + m) + c] = p[4 * (w - 1 - m) + c];
}

static void move_right(uint8_t* p, int32_t w, int32_t d, int32_t c)
{
    for (int32_t x = w - 1; x >= d; x--)
        p[4 * x + c] = p[4 * (x - d) + c];
    for (int32_t m = 0; m < d; m++)
        p[4 * (d - 1 - m) + c] = p[4 * m + c];
}

void overlay_rgb_split_draw(uint32_t* frame, uint32_t*, int32_t level, int32_t param)
{
    // Bytes of a pixel: blue 0, green 1, red 2.
    static const int8_t moved[3][2] = {{0, 2}, {0, 1}, {1, 2}};
    const int32_t mode = param & ~OVERLAY_RGB_JITTER;
    if (mode < 0 || mode > 2)
        return;
    int32_t d = overlay_level_byte(level);
    if (param & OVERLAY_RGB_JITTER)
        d = level > 0 ? (crt_rand() % level) * 255 / OVERLAY_LEVEL_MAX : 0;
    const int32_t w = frame_width, h = frame_height;
    // A render size narrower than the largest distance keeps one column.
    if (d >= w)
        d = w - 1;
    if (d <= 0)
        return;
    for (int32_t y = 0; y < h; y++)
        move_left((uint8_t*)(frame + (size_t)y * w), w, d, moved[mode][0]);
    for (int32_t y = 0; y < h; y++)
        move_right((uint8_t*)(frame + (size_t)y * w), w, d, moved[mode][1]);
}
