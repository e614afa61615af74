// A clip's decoded frames as bottom-up 32-bit pixels, through libswscale.
#include <cstring>
#include <unistd.h>

extern "C" {
#include <libavutil/opt.h>
}

#include "platform/clip/clip_internal.h"

// Threads a converter of at least CLIP_CONVERT_PIXELS pixels a frame
// converts with (one less than the machine's cores at most).
static int convert_threads(int64_t pixels)
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return pixels < CLIP_CONVERT_PIXELS || cores < 2 ? 1 : cores - 1 < CLIP_CONVERT_THREADS ? (int)cores - 1
                                                                                            : CLIP_CONVERT_THREADS;
}

// The converter for frame f, made when the one held was made for another
// size or pixel format; null when none can be made.
static SwsContext* converter_for(plat_clip* c, const AVFrame* f)
{
    clip_converter& v = c->conv;
    if (v.sws && v.src_w == f->width && v.src_h == f->height && v.src_format == f->format && v.dst_w == c->width &&
        v.dst_h == c->height)
        return v.sws;
    sws_freeContext(v.sws);
    v = clip_converter{nullptr, f->width, f->height, f->format, c->width, c->height};
    // Frames of another size than the clip's (a stream that changed its size
    // on the way) are scaled by the nearest pixel: their filter would cost
    // as much as their decoding.
    const int flags = f->width == c->width && f->height == c->height ? SWS_BILINEAR : SWS_POINT;
    SwsContext* sws = sws_alloc_context();
    if (!sws)
        return nullptr;
    if (av_opt_set_int(sws, "srcw", f->width, 0) < 0 || av_opt_set_int(sws, "srch", f->height, 0) < 0 ||
        av_opt_set_int(sws, "src_format", f->format, 0) < 0 || av_opt_set_int(sws, "dstw", c->width, 0) < 0 ||
        av_opt_set_int(sws, "dsth", c->height, 0) < 0 || av_opt_set_int(sws, "dst_format", AV_PIX_FMT_BGR0, 0) < 0 ||
        av_opt_set_int(sws, "sws_flags", flags, 0) < 0 ||
        av_opt_set_int(sws, "threads", convert_threads((int64_t)c->width * c->height), 0) < 0 ||
        sws_init_context(sws, nullptr, nullptr) < 0) {
        sws_freeContext(sws);
        return nullptr;
    }
    v.sws = sws;
    return sws;
}

static void no_free(void*, uint8_t*)
{
}

// A decoded frame as bottom-up 32-bit pixels into `to`; 0 on success. Rows
// a multiple of 16 pixels wide are written in place, bottom row first;
// others go through the converter's rows (see CLIP_ROW_SLACK) and are
// copied.
int clip_convert(plat_clip* c, const AVFrame* f, uint32_t* to)
{
    if (f->width <= 0 || f->height <= 0 || f->format < 0)
        return -1;
    SwsContext* sws = converter_for(c, f);
    if (!sws)
        return -1;
    const bool in_place = c->width % 16 == 0;
    if (!in_place && !c->rows) {
        // Rows a multiple of 16 pixels apart (64 bytes), with room for a
        // block's overrun; one more row for the last one's.
        c->row_px = (c->width + CLIP_ROW_SLACK + 15) & ~15;
        c->rows = (uint32_t*)calloc((size_t)c->row_px * (c->height + 1), 4);
        if (!c->rows)
            return -1;
    }
    AVFrame* dst = av_frame_alloc();
    if (!dst)
        return -1;
    dst->format = AV_PIX_FMT_BGR0;
    dst->width = c->width;
    dst->height = c->height;
    if (in_place) {
        dst->data[0] = (uint8_t*)(to + (size_t)(c->height - 1) * c->width);
        dst->linesize[0] = -4 * c->width;
        dst->buf[0] = av_buffer_create((uint8_t*)to, (size_t)c->width * c->height * 4, no_free, nullptr, 0);
    } else {
        dst->data[0] = (uint8_t*)c->rows;
        dst->linesize[0] = 4 * c->row_px;
        dst->buf[0] = av_buffer_create((uint8_t*)c->rows, (size_t)c->row_px * (c->height + 1) * 4, no_free,
                                       nullptr, 0);
    }
    const int r = dst->buf[0] ? sws_scale_frame(sws, dst, f) : -1;
    av_frame_free(&dst);
    if (r < 0)
        return -1;
    if (!in_place)
        for (int32_t y = 0; y < c->height; y++)
            memcpy(to + (size_t)(c->height - 1 - y) * c->width, c->rows + (size_t)y * c->row_px,
                   (size_t)c->width * 4);
    return 0;
}
