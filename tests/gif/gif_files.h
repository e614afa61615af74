// Whole GIF objects for the tests: builders of files, images and extensions,
// their bytes through the writer, and a field-by-field comparison.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gif/gif_file.h"
#include "gif/gif_model.h"
#include "tests/gif/gif_streams.h"

// A palette of count entries from a colour rule.
template <class Fn>
inline void fill_palette(gif_palette* pal, int32_t count, Fn color)
{
    free(pal->entries);
    pal->entries = (gif_color*)gif_alloc((size_t)count, sizeof(gif_color));
    pal->count = count;
    for (int32_t i = 0; i < count; i++)
        pal->entries[i] = color(i);
}

inline gif_color grey_color(int32_t i)
{
    return gif_color{255, (uint8_t)i, (uint8_t)i, (uint8_t)i};
}

// A file with a w x h screen and, with bits above 0, a global table of
// 2^bits entries from color.
template <class Fn>
inline gif_file* new_file(int32_t w, int32_t h, int32_t bits, Fn color)
{
    gif_file* f = gif_file_new();
    f->screen->width = w;
    f->screen->height = h;
    f->screen->color_resolution = 8;
    if (bits > 0) {
        f->screen->has_global_table = 1;
        f->screen->table_size_bits = bits;
        fill_palette(f->screen->palette, 1 << bits, color);
    }
    return f;
}
inline gif_file* new_file(int32_t w, int32_t h, int32_t bits = 0)
{
    return new_file(w, h, bits, grey_color);
}

// An image block at (left, top) with its pixels; with bits above 0 a local
// table of 2^bits entries from color, else size bits 0 as the reader leaves
// them.
template <class Fn>
inline gif_block* image_block(int32_t left, int32_t top, int32_t w, int32_t h, const bytes_t& pixels,
                              int32_t bits, Fn color)
{
    gif_block* b = gif_block_new();
    b->introducer = GIF_INTRODUCER_IMAGE;
    b->image = make_image(w, h, pixels);
    b->image->left = left;
    b->image->top = top;
    if (bits > 0) {
        b->image->has_local_table = 1;
        b->image->table_size_bits = bits;
        fill_palette(b->image->palette, 1 << bits, color);
    }
    return b;
}
inline gif_block* image_block(int32_t left, int32_t top, int32_t w, int32_t h, const bytes_t& pixels,
                              int32_t bits = 0)
{
    return image_block(left, top, w, h, pixels, bits, grey_color);
}

// An extension block with the label and sub-blocks.
inline gif_block* extension_block(int32_t label, const std::vector<bytes_t>& subs = {})
{
    gif_block* b = gif_block_new();
    b->introducer = GIF_INTRODUCER_EXTENSION;
    b->extension = gif_extension_new();
    b->extension->label = label;
    for (const bytes_t& data : subs) {
        gif_subblock* sb = gif_subblock_new((int32_t)data.size());
        memcpy(sb->bytes, data.data(), data.size());
        gif_extension* e = b->extension;
        e->subblocks = (gif_subblock**)gif_realloc(e->subblocks, (size_t)e->num_subblocks + 1, sizeof(gif_subblock*));
        e->subblocks[e->num_subblocks++] = sb;
    }
    return b;
}

// A graphic control extension: flags (bit 0: transparent index given), the
// delay in hundredths and the transparent index.
inline gif_block* control_block(int32_t flags, int32_t delay, int32_t transparent)
{
    return extension_block(0xF9, {{(uint8_t)flags, (uint8_t)delay, (uint8_t)(delay >> 8), (uint8_t)transparent}});
}

inline gif_file* with_blocks(gif_file* f, const std::vector<gif_block*>& blocks)
{
    for (gif_block* b : blocks)
        EXPECT_EQ(gif_file_add_block(f, b), 1);
    return f;
}

// The bytes the writer makes of an object.
inline bytes_t file_bytes(const gif_file* f)
{
    return written([&](FILE* s) { EXPECT_EQ(gif_file_write_stream(s, f), 1); });
}

// A file object read back from bytes.
inline gif_file* read_bytes(const bytes_t& b)
{
    in_stream st(b);
    gif_file* f = gif_file_new();
    gif_file_read_stream(st.f, f);
    return f;
}

inline void expect_same_palette(const gif_palette* a, const gif_palette* b, const char* what)
{
    ASSERT_EQ(a->count, b->count) << what;
    for (int32_t i = 0; i < a->count; i++) {
        const gif_color &x = a->entries[i], &y = b->entries[i];
        EXPECT_TRUE(x.red == y.red && x.green == y.green && x.blue == y.blue) << what << " entry " << i;
    }
}

// Every field of two objects alike (the fill bytes of colours apart).
inline void expect_same_file(const gif_file* a, const gif_file* b)
{
    EXPECT_STREQ(a->signature, b->signature);
    const gif_screen *s = a->screen, *t = b->screen;
    EXPECT_EQ(s->width, t->width);
    EXPECT_EQ(s->height, t->height);
    EXPECT_EQ(s->has_global_table, t->has_global_table);
    EXPECT_EQ(s->color_resolution, t->color_resolution);
    EXPECT_EQ(s->sort_flag, t->sort_flag);
    EXPECT_EQ(s->table_size_bits, t->table_size_bits);
    EXPECT_EQ(s->background_index, t->background_index);
    EXPECT_EQ(s->aspect_ratio, t->aspect_ratio);
    expect_same_palette(s->palette, t->palette, "global table");
    ASSERT_EQ(a->num_blocks, b->num_blocks);
    for (int32_t i = 0; i < a->num_blocks; i++) {
        const gif_block *x = a->blocks[i], *y = b->blocks[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(x->introducer, y->introducer);
        ASSERT_EQ(x->image != nullptr, y->image != nullptr);
        ASSERT_EQ(x->extension != nullptr, y->extension != nullptr);
        if (x->image) {
            const gif_image *p = x->image, *q = y->image;
            EXPECT_EQ(p->left, q->left);
            EXPECT_EQ(p->top, q->top);
            EXPECT_EQ(p->width, q->width);
            EXPECT_EQ(p->height, q->height);
            EXPECT_EQ(p->has_local_table, q->has_local_table);
            EXPECT_EQ(p->interlaced, q->interlaced);
            EXPECT_EQ(p->sort_flag, q->sort_flag);
            EXPECT_EQ(p->reserved_bits, q->reserved_bits);
            EXPECT_EQ(p->table_size_bits, q->table_size_bits);
            expect_same_palette(p->palette, q->palette, "local table");
            EXPECT_EQ(image_pixels(p), image_pixels(q));
        }
        if (x->extension) {
            const gif_extension *p = x->extension, *q = y->extension;
            EXPECT_EQ(p->label, q->label);
            ASSERT_EQ(p->num_subblocks, q->num_subblocks);
            for (int32_t k = 0; k < p->num_subblocks; k++)
                EXPECT_EQ(bytes_t(p->subblocks[k]->bytes, p->subblocks[k]->bytes + p->subblocks[k]->length),
                          bytes_t(q->subblocks[k]->bytes, q->subblocks[k]->bytes + q->subblocks[k]->length));
        }
    }
}
