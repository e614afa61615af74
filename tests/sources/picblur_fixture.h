// The picblur tests' fixture: the source harness with an empty entry table,
// "picblur_dir" set to "show" (lists under "dat/pictures/show/"), pictures
// that tell where each pixel came from, and GIF files made by our writer.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/confman.h"
#include "gif/gif_file.h"
#include "modules/module.h"
#include "sources/pictures1/src_picblur.h"
#include "tests/gif/gif_files.h"
#include "tests/sources/source_harness.h"

// A picture pixel that tells where it came from: column in red, row in
// green, a mark in blue.
inline uint32_t picblur_at(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 | 0x5A;
}

struct PicblurTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        picblur_forget();
        picblur_io = picblur_io_files;
        confman_clear();
        confman_add_line("picblur_dir=show");
    }
    void TearDown() override
    {
        picblur_gif_load_bytes = PICBLUR_GIF_LOAD_BYTES;
        picblur_forget();
        picblur_io = picblur_io_files;
        confman_clear();
        SourceTest::TearDown();
    }
    static void list(const std::string& folder, const std::string& text)
    {
        put_text("dat/pictures/show/" + folder + "list.txt", text);
    }
    static void pic(const std::string& path, int32_t w, int32_t h, const pixel_fn& fn = picblur_at)
    {
        put_tga32("dat/pictures/show/" + path, w, h, fn);
    }
    // An animation of frames full-screen images on a w x h screen with a
    // global table of 256 greys; frame f's pixel (x, y) has the index
    // index(f, x, y).
    template <class Fn>
    static void put_gif(const std::string& path, int32_t w, int32_t h, int32_t frames, Fn index)
    {
        gif_file* f = new_file(w, h, 8);
        for (int32_t k = 0; k < frames; k++) {
            bytes_t px((size_t)w * h);
            for (int32_t y = 0; y < h; y++)
                for (int32_t x = 0; x < w; x++)
                    px[(size_t)y * w + x] = (uint8_t)index(k, x, y);
            gif_file_add_block(f, image_block(0, 0, w, h, px));
        }
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_EQ(gif_file_write(path.c_str(), f), 1);
        gif_file_free(f);
    }
    // Commands 0 and 13, then the defaults in slot.
    void begin(int32_t slot = 0)
    {
        start(src_picblur_proc, "picblur");
        place(src_picblur_proc, slot);
    }
    picblur_state* st(int32_t slot = 0) { return state<picblur_state>(slot); }
    void draw(int32_t slot = 0) { render(src_picblur_proc, slot); }
    void line(const std::string& l, int32_t slot = 0) { load(src_picblur_proc, slot, l); }
    void cmd(uint8_t c, int32_t slot = 0) { call(src_picblur_proc, c, slot); }
    // Shows the kept frame through unchanged: the new picture weighs
    // 254/256, colour cut type 0 at level 7 keeps every byte.
    void plain(int32_t slot = 0)
    {
        for (const char* l : {"blur,0", "color_cut,7", "color_cut_type,0"})
            line(l, slot);
    }
    // A pixel of the new picture after one blend at blur 0 over black
    // (every byte, alpha too, at 254/256).
    static uint32_t once(uint32_t s)
    {
        uint32_t out = 0;
        for (int k = 0; k < 32; k += 8)
            out |= (((s >> k) & 255) * 254 / 256) << k;
        return out;
    }
};
