// JPEG decoding through libjpeg (version 6 interface), fancy upsampling and
// colour quantisation off. Colour comes out of the library as B, G, R, 255
// and grey as one byte, straight into the picture's rows, a batch of rows a
// call.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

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

int32_t jpeg_decode_pooled(const uint8_t* data, size_t len, picture* pic, pic_pool* pool)
{
    jpeg_decompress_struct cinfo;
    jpeg_job job;
    cinfo.err = jpeg_std_error(&job.err);
    job.err.error_exit = jpeg_error_exit;
    job.err.emit_message = jpeg_emit_message;
    job.pixels = nullptr;
    job.eof_fatal = true;
    if (setjmp(job.recover)) {
        jpeg_destroy_decompress(&cinfo);
        if (job.pixels) {
            pic_pool_give(pool, job.pixels, SIZE_MAX);
            pic->pixels = nullptr;
        }
        return 0;
    }
    if (!data || len == 0 || len > (size_t)0x7FFFFFFF)
        return 0;
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = JPEG_MEMORY_MAX;
    jpeg_mem_src(&cinfo, (unsigned char*)data, (unsigned long)len);
    jpeg_read_header(&cinfo, TRUE);
    if ((int64_t)cinfo.image_width > picture_max_side || (int64_t)cinfo.image_height > picture_max_side) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.quantize_colors = FALSE;
    // The library's own B, G, R, A order: the same colour conversion as for
    // R, G, B, with alpha 255.
    if (cinfo.out_color_space == JCS_RGB)
        cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);

    const size_t w = cinfo.output_width, h = cinfo.output_height;
    const int comps = cinfo.output_components;
    const bool rgb = cinfo.out_color_space == JCS_EXT_BGRA && comps == 4;
    const bool grey = cinfo.out_color_space == JCS_GRAYSCALE && comps == 1;
    if (rgb || grey)
        job.pixels = (uint8_t*)pic_pool_take(pool, w * h * (rgb ? 4 : 1) + 1);
    if (!job.pixels) {
        // Another colour space (CMYK among them), or no memory.
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    pic->pixels = job.pixels;
    const size_t stride = w * (rgb ? 4 : 1);
    while (cinfo.output_scanline < h) {
        const size_t y = cinfo.output_scanline;
        JSAMPROW rows[JPEG_ROWS_A_CALL];
        const size_t n = h - y < JPEG_ROWS_A_CALL ? h - y : JPEG_ROWS_A_CALL;
        for (size_t i = 0; i < n; i++)
            rows[i] = job.pixels + (y + i) * stride;
        if (jpeg_read_scanlines(&cinfo, rows, (JDIMENSION)n) == 0)
            break;
    }
    job.eof_fatal = false;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    pic->width = (int32_t)w;
    pic->height = (int32_t)h;
    pic->kind = rgb ? PIC_32BIT : PIC_8BIT;
    pic->format = 0;
    return 1;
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
