// Streams over byte vectors for the GIF tests, a packer of LZW codes into
// data sub-blocks, and images.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gif/gif_model.h"

typedef std::vector<uint8_t> bytes_t;

inline bytes_t operator+(bytes_t a, const bytes_t& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A read stream holding the bytes (a temporary file, so 0 bytes work too).
struct in_stream {
    FILE* f;
    explicit in_stream(const bytes_t& b)
    {
        f = tmpfile();
        if (!b.empty())
            fwrite(b.data(), 1, b.size(), f);
        rewind(f);
    }
    ~in_stream() { fclose(f); }
    long pos() const { return ftell(f); }
    int next() { return fgetc(f); }
};

// What fn writes to a stream.
template <class Fn>
bytes_t written(Fn fn)
{
    FILE* f = tmpfile();
    fn(f);
    fflush(f);
    bytes_t out((size_t)ftell(f));
    rewind(f);
    if (!out.empty()) {
        EXPECT_EQ(fread(out.data(), 1, out.size(), f), out.size());
    }
    fclose(f);
    return out;
}

// Packs codes, each with its bit width, least significant bit first.
inline bytes_t pack_codes(const std::vector<std::pair<int, int>>& codes)
{
    bytes_t out;
    uint32_t acc = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        acc |= (uint32_t)code << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back((uint8_t)acc);
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        out.push_back((uint8_t)acc);
    return out;
}

// Data bytes as sub-blocks of at most 255, without the terminator.
inline bytes_t subblocks(const bytes_t& data)
{
    bytes_t out;
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = data.size() - i < 255 ? data.size() - i : 255;
        out.push_back((uint8_t)n);
        out.insert(out.end(), data.begin() + (long)i, data.begin() + (long)(i + n));
    }
    return out;
}

// An image of the given size whose rows are made like gif_image_read makes
// them, filled from pixels (row by row) when given.
inline gif_image* make_image(int32_t width, int32_t height, const bytes_t& pixels = {})
{
    gif_image* im = gif_image_new();
    im->width = width;
    im->height = height;
    im->rows = (uint8_t**)gif_alloc(height ? (size_t)height : 1, sizeof(uint8_t*));
    im->rows[0] = (uint8_t*)gif_alloc((size_t)width * (size_t)height, 1);
    for (int32_t y = 1; y < height; y++)
        im->rows[y] = im->rows[0] + (size_t)y * (size_t)width;
    for (size_t i = 0; i < pixels.size(); i++)
        im->rows[0][i] = pixels[i];
    return im;
}

inline bytes_t image_pixels(const gif_image* im)
{
    if (!im->rows)
        return {};
    return bytes_t(im->rows[0], im->rows[0] + (size_t)im->width * (size_t)im->height);
}
