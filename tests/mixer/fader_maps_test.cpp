/*
 * Checks how the faders start up from a packed list of map pictures, and how a layer's frame is
 * handed out as a picture. A test writes pictures and a list below pack/, then start() packs the
 * folder, runs fader_init() and returns the log lines, after which the test inspects fader_maps,
 * the thumbnails and the lookup tables. Everything must be written, and configuration lines added,
 * before start(). The remaining tests compare the shipped maps with the ones generated in code and
 * exercise mixer_layer_as_picture() directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "config/tga.h"
#include "gfx/bilinear_weights.h"
#include "gfx/gfx_fill.h"
#include "mixer/fader_layer.h"
#include "mixer/fader_luma.h"
#include "mixer/fader_map_art.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"
#include "tests/config/pack_test_util.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

namespace {

struct FaderMaps : TempDirTest {
    int32_t w0, h0;
    mixer_state_rec state0;
    void SetUp() override
    {
        TempDirTest::SetUp();
        w0 = frame_width;
        h0 = frame_height;
        // Loaded maps are expected at the frame's size, so this small frame fixes the 64 x 48 that
        // the tests check, even for pictures stored at 8 x 6.
        frame_width = 64;
        frame_height = 48;
        gfx_bilinear_weights_init();
        state0 = mixer_state;
        confman_clear();
    }
    void TearDown() override
    {
        // The directory describes a pack in the temporary folder, so it is cleared before the base
        // TearDown and doesn't carry over into the next test.
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        mixer_state = state0;
        frame_width = w0;
        frame_height = h0;
        TempDirTest::TearDown();
    }
    // A map picture under pack/zelvane/fadermaps/: 8-bit grey, or 32-bit.
    static void put_map(const std::string& name, int w, int h, uint8_t (*value)(int x, int y), bool colour = false)
    {
        std::filesystem::create_directories("pack/zelvane/fadermaps");
        std::vector<uint32_t> px32((size_t)w * h);
        std::vector<uint8_t> px8((size_t)w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                px8[(size_t)y * w + x] = value(x, y);
                px32[(size_t)y * w + x] = value(x, y) * 0x010101u;
            }
        const std::string path = "pack/zelvane/fadermaps/" + name;
        // A fatal assertion in a helper returns from the helper only. The failure is recorded, but
        // the calling test runs on.
        ASSERT_EQ(tga_save(path.c_str(), colour ? (const void*)px32.data() : px8.data(), w, h, colour ? 2 : 1, 0), 0);
    }
    void put_list(const std::string& text, const std::string& name = "list.txt")
    {
        put_text("pack/zelvane/fadermaps/" + name, text);
    }
    // Packs what the test put and starts the faders; the log's lines.
    std::vector<std::string> start()
    {
        // Gives the pack a file of its own, so tests that put neither a list nor a map still have
        // something to pack. The log capture starts after packing and holds only what fader_init()
        // writes.
        put_text("pack/other.txt", "x");
        load_test_pack(dir, "pack");
        LogCapture log;
        fader_init();
        return log.lines();
    }
    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < fader_map_count; i++)
            out.push_back(std::string(1, (char)fader_maps[i].key) + " " +
                          (fader_maps[i].name ? fader_maps[i].name : "(none)") + " " + fader_maps[i].path);
        return out;
    }
};

uint8_t ramp(int x, int y)
{
    // At 64 x 48 the largest value is 63 * 3 + 47 = 236, so the ramp doesn't wrap and neighbouring
    // columns stay distinguishable.
    return (uint8_t)(x * 3 + y);
}

uint8_t grey(int x, int)
{
    return (uint8_t)(100 + (x & 1));
}

TEST_F(FaderMaps, ListInOrderSkippingWhatItCannotUse)
{
    put_map("first.tga", 64, 48, ramp);
    put_map("second.tga", 8, 6, grey);
    put_map("third.tga", 64, 48, ramp, true);
    // Besides comments and blank lines, the list holds a line without a blank, a missing picture
    // and a key followed by two blanks, and none of these gives an entry. Key and name are
    // lowered, text after the name is dropped, and the last line counts without a line end.
    put_list("; a comment\r\n# another\r\n\r\n   \r\na first.tga\r\nB Second.TGA extra\r\nnoblank\r\n"
             "c missing.tga\r\nd  double.tga\r\ne third.tga");
    const std::vector<std::string> log = start();
    EXPECT_EQ(lines_with(log, "> faders < init"), 1);
    EXPECT_EQ(lines_with(log, "faders: load error"), 0);
    EXPECT_EQ(lines_with(log, "missing.tga"), 2) << "the picture loader's own messages";
    EXPECT_EQ(names(), (std::vector<std::string>{"a first.tga zelvane\\fadermaps\\first.tga",
                                                 "b second.tga zelvane\\fadermaps\\second.tga",
                                                 "e third.tga zelvane\\fadermaps\\third.tga"}));
    for (int i = 0; i < 3; i++) {
        const fader_map_entry& m = fader_maps[i];
        EXPECT_EQ(m.map.kind, i == 2 ? PIC_32BIT : PIC_8BIT) << i;
        EXPECT_EQ(m.map.width, 64);
        EXPECT_EQ(m.map.height, 48);
        EXPECT_EQ(m.thumb.kind, PIC_8BIT);
        EXPECT_EQ(m.thumb.width, GFX_THUMB8_W);
        EXPECT_EQ(m.thumb.height, GFX_THUMB8_H);
    }
    const uint8_t* map = pic_px8(&fader_maps[0].map);
    const uint8_t* thumb = pic_px8(&fader_maps[0].thumb);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++)
            ASSERT_EQ(map[y * 64 + x], ramp(x, y)) << x << "," << y;
    // The thumbnail takes every second pixel of every second row: column 5, row 3 shows map pixel
    // (10, 6), which is 36.
    for (int r = 0; r < GFX_THUMB8_H; r++)
        for (int c = 0; c < GFX_THUMB8_W; c++)
            ASSERT_EQ(thumb[r * GFX_THUMB8_W + c], ramp(2 * c, 2 * r)) << c << "," << r;
    // Map numbers are clamped at use.
    EXPECT_EQ(fader_map_get(-4), &fader_maps[0]);
    EXPECT_EQ(fader_map_get(1), &fader_maps[1]);
    EXPECT_EQ(fader_map_get(64), &fader_maps[2]);
}

TEST_F(FaderMaps, StartUpBuffersAndTables)
{
    put_map("first.tga", 64, 48, ramp);
    put_list("a first.tga\n");
    start();
    for (uint32_t* f : layer_frames) {
        ASSERT_NE(f, nullptr);
        // The loop covers 49 rows of a 48-row frame, so the frames need a cleared extra row behind
        // the picture.
        for (int i = 0; i < 64 * 49; i++)
            ASSERT_EQ(f[i], 0u);
    }
    ASSERT_NE(colorkey_set, nullptr);
    for (int i = 0; i < COLORKEY_SET_BYTES; i++)
        ASSERT_EQ(colorkey_set[i], 0) << i;
    // The channel tables start rising after index 255. At 300 the distance is 44, giving 127 * 44
    // / 256 = 21 and 255 * 44 / 256 = 43, both rounded down before scaling. At 600 the shade has
    // reached its full 127. The weight and shade tables hold three entries per index.
    for (int slot = 0; slot < 4; slot++) {
        EXPECT_EQ(fader_lumakey_chan[slot][255], 0u);
        EXPECT_EQ(fader_lumakey_chan[slot][300], (uint32_t)(127 * 44 / 256) * 256);
        EXPECT_EQ(fader_lumakey_weights[slot][3 * 300 + 2], (uint32_t)(255 * 44 / 256) * 0x10001u);
        EXPECT_EQ(fader_lumakey_shade[slot][3 * 600], 127u * 256);
    }
    EXPECT_EQ(fader_input_a(), nullptr);
    EXPECT_EQ(fader_input_b(), nullptr);
}

TEST_F(FaderMaps, SeventyLinesLoadSixtyFour)
{
    std::string list;
    // put_map() takes a plain function pointer, which a capturing lambda can't become. A static
    // variable is reachable without a capture.
    static uint8_t value;
    for (int i = 0; i < 70; i++) {
        char name[16];
        snprintf(name, sizeof name, "m%02d.tga", i);
        value = (uint8_t)i;
        put_map(name, 64, 48, [](int, int) { return value; });
        list += std::string(1, (char)('a' + i % 26)) + " " + name + "\n";
    }
    put_list(list);
    start();
    // The lines from m64 on are dropped, and the entries before them stay. Entry 63 has key 'a' +
    // 11, and its pixel value 63 shows that it holds its own picture.
    ASSERT_EQ(fader_map_count, 64);
    EXPECT_STREQ(fader_maps[63].name, "m63.tga");
    EXPECT_EQ(fader_maps[63].key, 'a' + 63 % 26);
    EXPECT_EQ(pic_px8(&fader_maps[63].map)[0], 63);
}

TEST_F(FaderMaps, UnreadableListGivesTheFallback)
{
    // Without a list in the pack the faders still get one usable entry: a black map at frame size,
    // with its thumbnail, so code indexing fader_maps finds a picture.
    const std::vector<std::string> log = start();
    EXPECT_EQ(lines_with(log, "faders: load error"), 1);
    ASSERT_EQ(fader_map_count, 1);
    const fader_map_entry& m = fader_maps[0];
    EXPECT_EQ(m.key, 'q');
    EXPECT_STREQ(m.path, "missing-fader");
    EXPECT_EQ(m.name, nullptr);
    EXPECT_EQ(m.map.kind, PIC_8BIT);
    ASSERT_EQ(m.map.width, 64);
    ASSERT_EQ(m.map.height, 48);
    for (int i = 0; i < 64 * 48; i++)
        ASSERT_EQ(pic_px8(&m.map)[i], 0);
    EXPECT_EQ(m.thumb.width, GFX_THUMB8_W);
    // The unnamed entry prints as "missing-fader" and no name finds it.
    char text[MIXER_PARAM_TEXT];
    mixer_param_fadermap_format(0, text);
    EXPECT_STREQ(text, "missing-fader");
    mixer_state.fader_map = 0;
    LogCapture capture;
    mixer_param_apply("fader_map", "missing-fader");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"fadermap missing-fader not found"});
}

TEST_F(FaderMaps, ReadableListWithoutAMapGivesTheFallbackToo)
{
    put_list("; nothing here\r\nx gone.tga\r\n");
    // The list itself could be read, so no load error is logged. The fallback depends on the
    // number of maps loaded, which is zero here.
    const std::vector<std::string> log = start();
    EXPECT_EQ(lines_with(log, "faders: load error"), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"q (none) missing-fader"});
}

TEST_F(FaderMaps, ConfiguredListAndLongLines)
{
    put_map("first.tga", 8, 6, grey);
    // A line of 200 characters reads as two lines: the second part is the
    // next line.
    put_list("a " + std::string(198, 'x') + "\nz first.tga\n" + std::string(127, 'k') + " first.tga\n", "mine.txt");
    // The default list holds a loadable entry with key b. Its absence from the result shows that
    // the configured list replaces the default one instead of adding to it.
    put_list("b first.tga\n");
    confman_add_line("fader_list=mine.txt");
    start();
    EXPECT_EQ(names(), (std::vector<std::string>{"z first.tga zelvane\\fadermaps\\first.tga"}));
}

TEST_F(FaderMaps, ShippedMapsAreTheMadeMaps)
{
    const std::string folder = std::string(test_source_dir()) + "/assets/zelvane/fadermaps/";
    std::vector<uint8_t> list = test_read_file(folder + "list.txt");
    // The first call only measures. The length it returns leaves out the terminator, hence the
    // extra byte for the second call and the resize that cuts it off again.
    std::string made(fader_map_art_list(nullptr, 0) + 1, '\0');
    made.resize(fader_map_art_list(made.data(), made.size()));
    EXPECT_EQ(std::string(list.begin(), list.end()), made);
    std::vector<uint8_t> px((size_t)FADER_MAP_ART_W * FADER_MAP_ART_H);
    int maps = 0;
    for (const fader_map_art* m = fader_map_arts; m->file; m++, maps++) {
        std::vector<uint8_t> file = test_read_file(folder + m->file);
        picture pic{};
        ASSERT_EQ(tga_decode(file.data(), file.size(), &pic), 0) << m->file;
        m->make(px.data(), FADER_MAP_ART_W, FADER_MAP_ART_H);
        EXPECT_EQ(pic.kind, PIC_8BIT);
        EXPECT_EQ(pic.width, FADER_MAP_ART_W);
        EXPECT_EQ(pic.height, FADER_MAP_ART_H);
        EXPECT_EQ(memcmp(pic.pixels, px.data(), px.size()), 0) << m->file;
        // The decoder allocates these buffers and the caller frees them. Members it left null are
        // harmless, as free() ignores null.
        free(pic.pixels);
        free(pic.palette_planes);
        free(pic.palette_rgb);
        // Every value is used: the wipes run over the whole range.
        EXPECT_EQ(*std::min_element(px.begin(), px.end()), 0) << m->file;
        EXPECT_EQ(*std::max_element(px.begin(), px.end()), 255) << m->file;
    }
    // The show's list loads them all.
    std::filesystem::create_directories("pack/zelvane");
    // The copy creates the last folder but not its parents, so pack/zelvane has to exist first.
    std::filesystem::copy(folder, "pack/zelvane/fadermaps");
    start();
    ASSERT_EQ(fader_map_count, maps);
    for (int i = 0; i < maps; i++) {
        EXPECT_EQ(fader_maps[i].key, fader_map_arts[i].key);
        EXPECT_STREQ(fader_maps[i].name, fader_map_arts[i].file);
    }
}

TEST_F(FaderMaps, LayerAsPicture)
{
    std::vector<uint32_t> frames[LAYER_FRAMES];
    uint32_t* saved[LAYER_FRAMES];
    for (int i = 0; i < LAYER_FRAMES; i++) {
        saved[i] = layer_frames[i];
        // Four pixels are enough although the picture claims 64 x 48: the test compares the
        // pointers and doesn't read the pixels.
        frames[i].assign(4, 0);
        layer_frames[i] = frames[i].data();
    }
    memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
    uint8_t palette[768];
    picture out{};
    out.format = 7;
    out.palette_rgb = palette;
    // A negative choice names a layer as -1 - n, so -3 is layer 2, here the asking layer itself.
    // The refusal leaves out untouched and notes no read.
    EXPECT_EQ(mixer_layer_as_picture(2, -3, &out, nullptr, 0), 0) << "a layer never reads itself";
    EXPECT_EQ(out.kind, 0);
    uint8_t none[MIXER_LAYERS][MIXER_LAYERS] = {};
    EXPECT_EQ(memcmp(mixer_state.layer_reads, none, sizeof none), 0);

    EXPECT_EQ(mixer_layer_as_picture(0, -3, &out, nullptr, 0), 1);
    EXPECT_EQ(out.kind, PIC_32BIT);
    EXPECT_EQ(out.width, 64);
    EXPECT_EQ(out.height, 48);
    // The frame comes from the second set, at LAYER_FRAME_SECOND + 2. layer_reads is indexed by
    // the reading layer first and the layer read second.
    EXPECT_EQ(out.pixels, frames[LAYER_FRAME_SECOND + 2].data());
    EXPECT_EQ(out.format, 7) << "other fields stay";
    EXPECT_EQ(out.palette_rgb, palette);
    EXPECT_EQ(mixer_state.layer_reads[0][2], 1);
    EXPECT_EQ(mixer_state.layer_reads[2][0], 0);

    picture given{};
    given.kind = PIC_8BIT;
    given.width = 5;
    // -5 would mean layer 4 and -100 layer 99, neither of which exists. The given picture isn't
    // used in their place.
    for (int32_t choice : {-5, -100})
        EXPECT_EQ(mixer_layer_as_picture(1, choice, &out, &given, 1), 0) << choice;
    EXPECT_EQ(mixer_layer_as_picture(4, -1, &out, &given, 1), 0) << "no such layer";
    EXPECT_EQ(mixer_layer_as_picture(1, 0, &out, &given, 0), 0);
    EXPECT_EQ(out.width, 64);
    EXPECT_EQ(mixer_layer_as_picture(1, 3, &out, &given, 1), 1);
    EXPECT_EQ(out.width, 5);
    EXPECT_EQ(out.kind, PIC_8BIT);
    // A given picture is copied with all its fields, so the palette pointer set above is gone,
    // whereas a layer's frame left it alone.
    EXPECT_EQ(out.palette_rgb, nullptr);
    layer_frames[LAYER_FRAME_SECOND + 3] = nullptr;
    EXPECT_EQ(mixer_layer_as_picture(0, -4, &out, nullptr, 0), 0) << "no frame before the start-up";
    EXPECT_EQ(mixer_state.layer_reads[0][3], 0);
    // The fixture restores mixer_state but not layer_frames, and these pointers would outlive the
    // local vectors.
    for (int i = 0; i < LAYER_FRAMES; i++)
        layer_frames[i] = saved[i];
}

}  // namespace
