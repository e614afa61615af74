// The writers of the show picture generator: JPEG through libjpeg's
// compressor, PNG through stb_image_write, grey TGA through the show's TGA
// writer, looping GIFs through our GIF codec's writer, list files with CR LF.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

#include "config/file_save.h"
#include "config/tga.h"
#include "gif/gif_file.h"
#include "gif/gif_model.h"
#include "tools/picgen/picgen.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Turns float pictures, grey bytes, text lines and raw bytes into files under "dat", relative to
// the current folder. Each writer makes the parent folder before it opens its file, brings float
// channels to 0..255 where it has any, and passes the data to an image library, the show's own
// writers or stdio. The GIF writer instead asks two callbacks for its colours and pixels and
// builds the whole animation in memory first. Results are 0 when written and -1 otherwise.
static uint8_t byte(float v)
{
    // Clamping first keeps a value outside 0..1 from wrapping in the cast: 1.2 gives 255, and 0.5
    // gives 127.5, which rounds to 128.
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
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = (JDIMENSION)img.w;
    c.image_height = (JDIMENSION)img.h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so the input format is set before this call;
    // quality and optimised coding follow it, or it would reset them.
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
    // The last argument is the length of a row in bytes; stb returns 0 on failure, the reverse of
    // this function's result.
    return stbi_write_png(below(path).c_str(), img.w, img.h, 4, px.data(), img.w * 4) ? 0 : -1;
}

// grey must hold at least w * h bytes, top row first, since only its pointer is passed on.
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

int pg_write_tga32(const std::string& path, const pg_image& img)
{
    std::vector<uint32_t> px(img.px.size());
    for (size_t i = 0; i < px.size(); i++) {
        const pg_pixel& p = img.px[i];
        // Packs a pixel as 0xAARRGGBB with alpha fixed at 255, so the picture's own alpha is
        // dropped: (1, 0.5, 0) becomes 0xFFFF8000.
        px[i] = 0xFF000000u | (uint32_t)byte(p.r) << 16 | (uint32_t)byte(p.g) << 8 | byte(p.b);
    }
    make_folder(path);
    return tga_save(below(path).c_str(), px.data(), img.w, img.h, 2, 0) == 0 ? 0 : -1;
}

int pg_write_tga_rgba(const std::string& path, const pg_image& img)
{
    // The header has 16 bits for each side, low byte first, hence the limit of 65535; a width of
    // 1920 (0x0780) is stored as 0x80, 0x07.
    if (img.w <= 0 || img.h <= 0 || img.w > 0xFFFF || img.h > 0xFFFF)
        return -1;
    uint8_t header[TGA_HEADER_LEN] = {};
    // Type 2 is uncompressed true colour; the bytes left at zero mean no identification text, no
    // colour map and an origin of 0, 0.
    header[2] = 2;
    header[12] = (uint8_t)img.w;
    header[13] = (uint8_t)(img.w >> 8);
    header[14] = (uint8_t)img.h;
    header[15] = (uint8_t)(img.h >> 8);
    header[16] = 32;
    header[17] = 0x28;   // eight alpha bits, top row first
    std::vector<uint8_t> body(img.px.size() * 4);
    for (size_t i = 0; i < img.px.size(); i++) {
        const pg_pixel& p = img.px[i];
        // TGA stores a 32-bit pixel as blue, green, red, alpha.
        body[i * 4] = byte(p.b);
        body[i * 4 + 1] = byte(p.g);
        body[i * 4 + 2] = byte(p.r);
        body[i * 4 + 3] = byte(p.a);
    }
    make_folder(path);
    file_save s;
    if (file_save_begin(&s, below(path).c_str(), 0, 0644) != 0)
        return -1;
    file_save_write(&s, header, sizeof header);
    file_save_write(&s, body.data(), body.size());
    return file_save_end(&s) == 0 ? 0 : -1;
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

int pg_write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    make_folder(path);
    FILE* f = fopen(below(path).c_str(), "wb");
    if (!f)
        return -1;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed after a short fwrite too; the other way
    // round, && would skip it.
    return fclose(f) == 0 && written ? 0 : -1;
}

// An extension block of the label with the sub-blocks' bytes.
static gif_block* extension(int32_t label, const std::vector<std::vector<uint8_t>>& subs)
{
    // Each allocation is tried only when the one before it succeeded, so a null list stands for a
    // failure of any; e is freed separately because b does not hold it yet.
    gif_block* b = gif_block_new();
    gif_extension* e = b ? gif_extension_new() : nullptr;
    gif_subblock** list = e ? (gif_subblock**)gif_alloc(subs.size(), sizeof(gif_subblock*)) : nullptr;
    if (!list) {
        free(e);
        gif_block_free(b);
        return nullptr;
    }
    b->introducer = GIF_INTRODUCER_EXTENSION;
    b->extension = e;
    e->label = label;
    e->subblocks = list;
    for (const std::vector<uint8_t>& s : subs) {
        gif_subblock* sb = gif_subblock_new((int32_t)s.size());
        if (!sb)
            break;
        std::copy(s.begin(), s.end(), sb->bytes);
        // The count grows only once a sub-block is filled, so it covers just the valid entries of
        // the list.
        list[e->num_subblocks++] = sb;
    }
    return b;
}

// colour is asked once for each of the 256 palette entries, index once for each pixel of each
// frame, row by row; index returns a palette entry's number.
int pg_write_gif_loop(const std::string& path, int32_t w, int32_t h, int32_t frames, pg_pixel (*colour)(int32_t i),
                      uint8_t (*index)(int32_t f, int32_t x, int32_t y))
{
    make_folder(path);
    gif_file* file = gif_file_new();
    if (!file)
        return -1;
    // Seven bytes take the closing zero along; GIF89a is the version that defines the extension
    // blocks used below.
    memcpy(file->signature, "GIF89a", 7);
    gif_screen* s = file->screen;
    s->width = w;
    s->height = h;
    s->has_global_table = 1;
    s->color_resolution = 8;
    s->table_size_bits = 8;
    s->palette->count = 256;
    s->palette->entries = (gif_color*)gif_alloc(256, sizeof(gif_color));
    bool ok = s->palette->entries != nullptr;
    for (int32_t i = 0; ok && i < 256; i++) {
        const pg_pixel p = colour(i);
        s->palette->entries[i] = {255, byte(p.r), byte(p.g), byte(p.b)};
    }
    // Loops forever in every viewer.
    const std::vector<uint8_t> ident = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // In this application extension the second sub-block is the id 1 and a 16-bit loop count,
    // where 0 means without end.
    ok = ok && gif_file_add_block(file, extension(0xFF, {ident, {1, 0, 0}}));
    for (int32_t f = 0; ok && f < frames; f++) {
        // A graphic control extension precedes each image: no flags, then a delay of 4 hundredths
        // of a second, low byte first, so 25 frames a second.
        ok = gif_file_add_block(file, extension(0xF9, {{0, 4, 0, 0}}));
        gif_block* b = ok ? gif_block_new() : nullptr;
        gif_image* im = b ? gif_image_new() : nullptr;
        ok = im != nullptr;
        if (ok) {
            b->introducer = GIF_INTRODUCER_IMAGE;
            b->image = im;
            im->width = w;
            im->height = h;
            im->rows = (uint8_t**)gif_alloc((size_t)h, sizeof(uint8_t*));
            // One allocation holds the pixels of all rows and rows[y] points into it: with w =
            // 100, row 2 starts at byte 200.
            uint8_t* px = im->rows ? (uint8_t*)gif_alloc((size_t)w * h, 1) : nullptr;
            ok = px != nullptr;
            for (int32_t y = 0; ok && y < h; y++) {
                im->rows[y] = px + (size_t)y * w;
                for (int32_t x = 0; x < w; x++)
                    im->rows[y][x] = index(f, x, y);
            }
            // Without pixels the row table is dropped and set to null here, so that gif_block_free
            // below does not meet rows that lead nowhere.
            if (!ok && im->rows) {
                free(im->rows);
                im->rows = nullptr;
            }
        }
        // A block that did not get into the file still belongs to this loop and is freed here; the
        // added ones are left to gif_file_free.
        if (!ok || !gif_file_add_block(file, b)) {
            gif_block_free(b);
            ok = false;
        }
    }
    // Writing starts only when every block is in place, so an earlier failure writes no GIF; the
    // model is freed either way.
    ok = ok && gif_file_write(below(path).c_str(), file) == 1;
    gif_file_free(file);
    return ok ? 0 : -1;
}
