// JPEG decoding through libjpeg (version 6 interface), fancy upsampling and
// colour quantisation off. Colour comes out of the library as B, G, R, 255
// and grey as one byte, straight into the picture's rows, a batch of rows a
// call.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "config/picture_load.h"
#include "config/picture_pooled.h"

// libjpeg keeps its own memory below this; pictures that would need more
// (large progressive ones) fail instead of exhausting the machine.
#define JPEG_MEMORY_MAX (512L * 1024 * 1024)

// Rows handed to the library in one call: its largest row group (two
// blocks of 8 rows at the coarsest sampling) and more.
#define JPEG_ROWS_A_CALL 32
// What one step of reading a file of scans counts as, in rows of output:
// a row of blocks of one scan.
#define JPEG_SCAN_ROWS 4

struct jpeg_job {
    jpeg_error_mgr err;   // first: libjpeg hands this back as the job
    jmp_buf recover;
    uint8_t* volatile pixels;
    volatile bool eof_fatal;   // while the picture's data is still needed
};

// A fatal error: the message goes to the manager's own output routine, then
// back to the decoder's recovery point.
static void jpeg_error_exit(j_common_ptr cinfo)
{
    jpeg_job* job = (jpeg_job*)cinfo->err;
    job->err.output_message(cinfo);
    longjmp(job->recover, 1);
}

// Warnings are shown as usual, except that data ending before the last row
// is fatal: the library would otherwise fill the rest of a picture of any
// announced size from nothing.
static void jpeg_emit_message(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF && ((jpeg_job*)cinfo->err)->eof_fatal)
        jpeg_error_exit(cinfo);
    if (level < 0 && cinfo->err->num_warnings++ == 0)
        cinfo->err->output_message(cinfo);
}

// A decode carried over calls: the library's state, the recovery point each
// call sets again, and the bytes it reads from.
struct jpeg_steps {
    jpeg_decompress_struct cinfo;
    jpeg_job job;
    uint8_t* data;   // given to the pool at the end when owned
    size_t len;
    bool owned;
    size_t stride;
    bool rgb;
    bool scans;   // a file of several scans whose input is still being read
};

// The library's state, the bytes and the record go; the pixels are left to
// the caller.
static void jpeg_steps_free(jpeg_steps* s, pic_pool* pool)
{
    jpeg_destroy_decompress(&s->cinfo);
    if (s->owned)
        pic_pool_give(pool, s->data, s->len);
    delete s;
}

// A failure after the pixels were taken: they go back to the pool.
static void jpeg_steps_fail(jpeg_steps* s, picture* pic, pic_pool* pool)
{
    if (s->job.pixels) {
        pic_pool_give(pool, s->job.pixels, SIZE_MAX);
        pic->pixels = nullptr;
    }
    jpeg_steps_free(s, pool);
}

jpeg_steps* jpeg_steps_begin(uint8_t* data, size_t len, bool owned, picture* pic, pic_pool* pool)
{
    if (!data || len == 0 || len > (size_t)0x7FFFFFFF) {
        if (owned)
            pic_pool_give(pool, data, len ? len : 1);
        return nullptr;
    }
    // Zeroed, so that a failure before the library's state exists destroys
    // nothing.
    jpeg_steps* s = new (std::nothrow) jpeg_steps();
    if (!s) {
        if (owned)
            pic_pool_give(pool, data, len);
        return nullptr;
    }
    s->data = data;
    s->len = len;
    s->owned = owned;
    jpeg_decompress_struct& cinfo = s->cinfo;
    cinfo.err = jpeg_std_error(&s->job.err);
    s->job.err.error_exit = jpeg_error_exit;
    s->job.err.emit_message = jpeg_emit_message;
    s->job.pixels = nullptr;
    s->job.eof_fatal = true;
    if (setjmp(s->job.recover)) {
        jpeg_steps_fail(s, pic, pool);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = JPEG_MEMORY_MAX;
    jpeg_mem_src(&cinfo, (unsigned char*)data, (unsigned long)len);
    jpeg_read_header(&cinfo, TRUE);
    if ((int64_t)cinfo.image_width > picture_max_side || (int64_t)cinfo.image_height > picture_max_side) {
        jpeg_steps_free(s, pool);
        return nullptr;
    }
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.quantize_colors = FALSE;
    // The library's own B, G, R, A order: the same colour conversion as for
    // R, G, B, with alpha 255.
    if (cinfo.out_color_space == JCS_RGB)
        cinfo.out_color_space = JCS_EXT_BGRA;
    // A file of several scans (progressive) is read into the library's
    // coefficients a row of blocks a step before its single output pass,
    // rather than all at once when the decode starts.
    s->scans = jpeg_has_multiple_scans(&cinfo);
    cinfo.buffered_image = s->scans ? TRUE : FALSE;
    jpeg_start_decompress(&cinfo);

    const size_t w = cinfo.output_width, h = cinfo.output_height;
    const int comps = cinfo.output_components;
    s->rgb = cinfo.out_color_space == JCS_EXT_BGRA && comps == 4;
    const bool grey = cinfo.out_color_space == JCS_GRAYSCALE && comps == 1;
    if (s->rgb || grey)
        s->job.pixels = (uint8_t*)pic_pool_take(pool, w * h * (s->rgb ? 4 : 1) + 1);
    if (!s->job.pixels) {
        // Another colour space (CMYK among them), or no memory.
        jpeg_steps_free(s, pool);
        return nullptr;
    }
    s->stride = w * (s->rgb ? 4 : 1);
    pic->pixels = s->job.pixels;
    pic->width = (int32_t)w;
    pic->height = (int32_t)h;
    pic->kind = s->rgb ? PIC_32BIT : PIC_8BIT;
    pic->format = 0;
    return s;
}

// The rows of one call, under the recovery point its caller set.
static int32_t jpeg_steps_read(jpeg_steps* s, picture* pic, int64_t* rows_left, pic_pool* pool)
{
    int64_t& rows = *rows_left;
    jpeg_decompress_struct& cinfo = s->cinfo;
    // The input of a file of scans, a row of blocks of one scan a step,
    // counted as JPEG_SCAN_ROWS rows.
    while (s->scans && rows > 0) {
        const int r = jpeg_consume_input(&cinfo);
        rows -= JPEG_SCAN_ROWS;
        if (r == JPEG_SUSPENDED) {
            jpeg_steps_fail(s, pic, pool);
            return -1;
        }
        if (r == JPEG_REACHED_EOI) {
            s->scans = false;
            jpeg_start_output(&cinfo, cinfo.input_scan_number);
        }
    }
    const size_t h = cinfo.output_height;
    while (!s->scans && cinfo.output_scanline < h && rows > 0) {
        const size_t y = cinfo.output_scanline;
        JSAMPROW list[JPEG_ROWS_A_CALL];
        size_t n = h - y < JPEG_ROWS_A_CALL ? h - y : JPEG_ROWS_A_CALL;
        if ((int64_t)n > rows)
            n = (size_t)rows;
        for (size_t i = 0; i < n; i++)
            list[i] = s->job.pixels + (y + i) * s->stride;
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, list, (JDIMENSION)n);
        if (got == 0)
            break;
        rows -= got;
    }
    if (s->scans || cinfo.output_scanline < h) {
        if (rows <= 0)
            return 0;
        // The library gave no row where one was asked for.
        jpeg_steps_fail(s, pic, pool);
        return -1;
    }
    s->job.eof_fatal = false;
    if (cinfo.buffered_image)
        jpeg_finish_output(&cinfo);
    jpeg_finish_decompress(&cinfo);
    jpeg_steps_free(s, pool);
    return 1;
}

int32_t jpeg_steps_rows(jpeg_steps* s, picture* pic, int64_t* rows, pic_pool* pool)
{
    if (setjmp(s->job.recover)) {
        jpeg_steps_fail(s, pic, pool);
        return -1;
    }
    return jpeg_steps_read(s, pic, rows, pool);
}

void jpeg_steps_abandon(jpeg_steps* s, picture* pic, pic_pool* pool)
{
    if (s)
        jpeg_steps_fail(s, pic, pool);
}

int32_t jpeg_decode_pooled(const uint8_t* data, size_t len, picture* pic, pic_pool* pool)
{
    jpeg_steps* s = jpeg_steps_begin((uint8_t*)data, len, false, pic, pool);
    int64_t rows = INT64_MAX;
    return s && jpeg_steps_rows(s, pic, &rows, pool) == 1 ? 1 : 0;
}

int32_t jpeg_decode(const uint8_t* data, size_t len, picture* pic)
{
    return jpeg_decode_pooled(data, len, pic, nullptr);
}

int32_t jpeg_load_pooled(const char* path, int32_t offset, picture* pic, pic_pool* pool)
{
    size_t len = 0;
    uint8_t* data = picture_file_bytes(path, offset, &len);
    if (!data)
        return 0;
    int32_t r = jpeg_decode_pooled(data, len, pic, pool);
    free(data);
    return r;
}

int32_t jpeg_load(const char* path, int32_t offset, picture* pic)
{
    return jpeg_load_pooled(path, offset, pic, nullptr);
}
