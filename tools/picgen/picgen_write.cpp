// The writers of the show picture generator: JPEG through libjpeg's
// compressor, PNG through stb_image_write, grey TGA through the show's TGA
// writer, list files with CR LF.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

#include "config/tga.h"
#include "tools/picgen/picgen.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

static uint8_t byte(float v)
{
    return (uint8_t)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

// Every path is below the assets folder, which is the data folder "dat".
static std::string below(const std::string& path)
{
    return "dat/" + path;
}

static void make_folder(const std::string& path)
{
    std::filesystem::path p(below(path));
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
}

int pg_write_jpeg(const std::string& path, const pg_image& img, int quality)
{
    make_folder(path);
    FILE* f = fopen(below(path).c_str(), "wb");
    if (!f)
        return -1;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = (JDIMENSION)img.w;
    c.image_height = (JDIMENSION)img.h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row((size_t)img.w * 3);
    for (int32_t y = 0; y < img.h; y++) {
        for (int32_t x = 0; x < img.w; x++) {
            const pg_pixel& p = img.px[(size_t)y * img.w + x];
            row[(size_t)x * 3] = byte(p.r);
            row[(size_t)x * 3 + 1] = byte(p.g);
            row[(size_t)x * 3 + 2] = byte(p.b);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return fclose(f) == 0 ? 0 : -1;
}

int pg_write_png_rgba(const std::string& path, const pg_image& img)
{
    make_folder(path);
    std::vector<uint8_t> px((size_t)img.w * img.h * 4);
    for (size_t i = 0; i < img.px.size(); i++) {
        const pg_pixel& p = img.px[i];
        px[i * 4] = byte(p.r);
        px[i * 4 + 1] = byte(p.g);
        px[i * 4 + 2] = byte(p.b);
        px[i * 4 + 3] = byte(p.a);
    }
    return stbi_write_png(below(path).c_str(), img.w, img.h, 4, px.data(), img.w * 4) ? 0 : -1;
}

int pg_write_png_grey(const std::string& path, int32_t w, int32_t h, const std::vector<uint8_t>& grey)
{
    make_folder(path);
    return stbi_write_png(below(path).c_str(), w, h, 1, grey.data(), w) ? 0 : -1;
}

int pg_write_tga_grey(const std::string& path, int32_t w, int32_t h, const std::vector<uint8_t>& grey)
{
    make_folder(path);
    return tga_save(below(path).c_str(), grey.data(), w, h, 1, 0) == 0 ? 0 : -1;
}

int pg_write_list(const std::string& path, const std::vector<std::string>& lines)
{
    make_folder(path);
    FILE* f = fopen(below(path).c_str(), "wb");
    if (!f)
        return -1;
    for (const std::string& l : lines)
        fprintf(f, "%s\r\n", l.c_str());
    return fclose(f) == 0 ? 0 : -1;
}
