// A clip's decoded frames as bottom-up 32-bit pixels, through libswscale,
// with the matrix and range their stream declares.
#include <cstring>
#include <unistd.h>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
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

// The matrices a stream may declare, as libswscale's coefficient sets.
// Any other (unspecified, reserved, or no YUV matrix at all) is guessed by
// the frame's size.
struct clip_matrix {
    int space;   // an AVColorSpace
    int coefficients;
};

static const clip_matrix clip_matrices[] = {
    {AVCOL_SPC_BT709, SWS_CS_ITU709},
    {AVCOL_SPC_FCC, SWS_CS_FCC},
    {AVCOL_SPC_BT470BG, SWS_CS_ITU601},
    {AVCOL_SPC_SMPTE170M, SWS_CS_SMPTE170M},
    {AVCOL_SPC_SMPTE240M, SWS_CS_SMPTE240M},
    {AVCOL_SPC_BT2020_NCL, SWS_CS_BT2020},
    {AVCOL_SPC_BT2020_CL, SWS_CS_BT2020},
};

// A stream that declares no matrix: BT.709 for HD frames, BT.601 for
// standard-definition ones, as players guess.
static int guessed_matrix(int32_t w, int32_t h)
{
    return w >= CLIP_HD_WIDTH || h > CLIP_SD_HEIGHT ? SWS_CS_ITU709 : SWS_CS_ITU601;
}

// Whether frames of this pixel format carry Y, Cb, Cr (the formats a matrix
// and a range apply to); RGB, palette, grey and XYZ frames convert as they
// are.
static bool is_yuv(int format)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get((AVPixelFormat)format);
    return d && !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) && d->nb_components >= 3 &&
           format != AV_PIX_FMT_XYZ12LE && format != AV_PIX_FMT_XYZ12BE;
}

// The pixel formats of full-range YUV whatever their frames say.
static bool is_full_format(int format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

// A colour tag as the number it holds: a stream may declare a number no
// enumerator names (an MPEG-2 sequence's matrix of 59), which may not be
// read as the enumeration.
template <class Tag>
static int tag_value(const Tag& tag)
{
    static_assert(sizeof(Tag) == sizeof(int), "a tag is an int");
    int v;
    memcpy(&v, &tag, sizeof v);
    return v;
}

// The matrix (SWS_CS_*) and range (1 full) frame f is converted with: the
// frame's own, else the stream's, else the guess; -1 and 0 for frames that
// are not YUV.
static void colours_of(const plat_clip* c, const AVFrame* f, int32_t* matrix, int32_t* full)
{
    *matrix = -1;
    *full = 0;
    if (!is_yuv(f->format))
        return;
    const int space = tag_value(f->colorspace) != AVCOL_SPC_UNSPECIFIED ? tag_value(f->colorspace)
                                                                         : tag_value(c->codec->colorspace);
    *matrix = guessed_matrix(f->width, f->height);
    for (const clip_matrix& m : clip_matrices)
        if (m.space == space)
            *matrix = m.coefficients;
    const int range = tag_value(f->color_range) != AVCOL_RANGE_UNSPECIFIED ? tag_value(f->color_range)
                                                                           : tag_value(c->codec->color_range);
    *full = range == AVCOL_RANGE_JPEG || is_full_format(f->format);
}

// Sets a new converter's source matrix and range (its slices' too); a
// converter that refuses them keeps libswscale's own (BT.601, the range
// of the pixel format).
static void set_colours(SwsContext* sws, int32_t matrix, int32_t full)
{
    int *inv, *table, src_range, dst_range, brightness, contrast, saturation;
    if (matrix < 0 || sws_getColorspaceDetails(sws, &inv, &src_range, &table, &dst_range, &brightness, &contrast,
                                               &saturation) < 0)
        return;
    sws_setColorspaceDetails(sws, sws_getCoefficients(matrix), full, table, dst_range, brightness, contrast,
                             saturation);
}

// The converter for frame f, made when the one held was made for another
// size, pixel format, matrix or range; null when none can be made.
static SwsContext* converter_for(plat_clip* c, const AVFrame* f)
{
    clip_converter& v = c->conv;
    int32_t matrix, full;
    colours_of(c, f, &matrix, &full);
    if (v.sws && v.src_w == f->width && v.src_h == f->height && v.src_format == f->format && v.dst_w == c->width &&
        v.dst_h == c->height && v.matrix == matrix && v.full == full)
        return v.sws;
    sws_freeContext(v.sws);
    v = clip_converter{nullptr, f->width, f->height, f->format, c->width, c->height, matrix, full};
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
    set_colours(sws, matrix, full);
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
