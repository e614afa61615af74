/*
 * Checks that PNG, JPEG, BMP, GIF and TGA pictures load with the right pixels, loose under dat/ or
 * from a pack, through the whole load, the pooled load, the load in steps and the size query.
 * ImageMagick makes most of the inputs during the test, and results are held against ImageMagick's
 * own decode, a plain libjpeg decode or another of the loaders. The global loaded_bytes has to
 * return to its starting value once pictures are given back, which is how the tests notice a leak
 * or a double count. The fixture also sets the globals picture_max_side and error_flag and
 * prepares the bilinear weights before a test runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <unistd.h>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "config/picture_pooled.h"
#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"
#include "tests/config/pack_test_util.h"
#include "tests/magick.h"
#include "tests/temp_dir.h"

namespace {

struct PictureLoadTest : TempDirTest {
    // Shared by the loads of a test, which free it between successful loads; TearDown frees what
    // the last one left, also after a failed ASSERT.
    picture pic{};

    void SetUp() override
    {
        TempDirTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        // Starting at zero lets the tests compare the counter with plain numbers such as 48.
        loaded_bytes = 0;
        error_flag = 0;
        picture_max_side = 16384;
        // Has to come before a load that scales, as the bilinear scaler works from these weights.
        gfx_bilinear_weights_init();
    }
    void TearDown() override
    {
        dpack_picture_free(&pic);
        // DamagedAndOversizedPicturesFail lowers this global to 6; putting it back keeps that
        // limit out of tests that follow.
        picture_max_side = 16384;
        TempDirTest::TearDown();
    }

    // A 7 x 5 colour source with distinct pixels.
    static void make_source()
    {
        // The header of a binary PPM, "P6", "7 5" and "255" on lines of their own, followed by
        // three bytes a pixel.
        std::vector<uint8_t> ppm = {'P', '6', '\n', '7', ' ', '5', '\n', '2', '5', '5', '\n'};
        // The channels step differently along x and y, so swapped channels, rows or columns change
        // the bytes. The first pixel is 0, 0, 13, its right neighbour 37, 5, 103 and the one below
        // it 11, 53, 20.
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 7; x++)
                ppm.insert(ppm.end(), {(uint8_t)((x * 37 + y * 11) % 256), (uint8_t)((x * 5 + y * 53) % 256),
                                       (uint8_t)((x * 90 + y * 7 + 13) % 256)});
        put_file("s.ppm", ppm);
    }
    // The pictures of the comparison, under dat/.
    static void make_pictures()
    {
        make_source();
        mkdir("dat", 0777);
        // Alpha grows from 0 at the top left to (6 + 4) / 10 = 1, stored as 255, at the bottom
        // right. ScalingToARequestedSize relies on these two corners.
        const std::string alpha = " -alpha set -channel A -fx '(i+j)/10' +channel";
        // The colour type is pinned for the PNG files, since ImageMagick would otherwise pick one
        // from the pixels and a case could turn into another.
        ASSERT_TRUE(run_convert("s.ppm -colorspace Gray -define png:color-type=0 dat/g0.png"));
        ASSERT_TRUE(run_convert("s.ppm -colorspace Gray" + alpha + " -define png:color-type=4 dat/ga4.png"));
        ASSERT_TRUE(run_convert("s.ppm -define png:color-type=2 dat/rgb2.png"));
        ASSERT_TRUE(run_convert("s.ppm" + alpha + " -define png:color-type=6 dat/rgba6.png"));
        // 1x1 keeps the colour planes at full size, so the comparison with ImageMagick does not
        // depend on how a decoder enlarges them.
        ASSERT_TRUE(run_convert("s.ppm -sampling-factor 1x1 -quality 90 dat/c.jpg"));
        ASSERT_TRUE(run_convert("s.ppm -colorspace Gray dat/g.jpg"));
        // Not in the compared table: a CMYK file is expected to be refused, loose or packed.
        ASSERT_TRUE(run_convert("s.ppm -colorspace CMYK dat/k.jpg"));
        ASSERT_TRUE(run_convert("s.ppm bmp3:dat/c.bmp"));
        ASSERT_TRUE(run_convert("s.ppm dat/c.gif"));
        // The rows are turned over before writing, and the loaded picture is expected to match the
        // upright source.
        ASSERT_TRUE(run_convert("s.ppm -flip -compress none dat/c.tga"));
    }
};

// The record's pixels as ImageMagick lays them out: gray bytes for 8-bit,
// R, G, B, A for 32-bit.
std::vector<uint8_t> as_magick(const picture& p)
{
    const size_t n = (size_t)p.width * p.height;
    if (p.kind == PIC_8BIT)
        return std::vector<uint8_t>(pic_px8(&p), pic_px8(&p) + n);
    std::vector<uint8_t> out(n * 4);
    const uint8_t* b = (const uint8_t*)p.pixels;
    for (size_t i = 0; i < n; i++) {
        // A 32-bit pixel lies in memory as B, G, R, A, so bytes 0 and 2 change places while green
        // and alpha stay.
        out[i * 4 + 0] = b[i * 4 + 2];
        out[i * 4 + 1] = b[i * 4 + 1];
        out[i * 4 + 2] = b[i * 4 + 0];
        out[i * 4 + 3] = b[i * 4 + 3];
    }
    return out;
}

struct picture_case {
    const char* name;
    uint8_t kind;
    uint8_t format;
};

// Kind and format expected of a whole load. Grey with alpha becomes 32-bit like colour; the two
// plain grey files stay 8-bit. Format is 2 for the PNG, BMP and GIF files that load as 32-bit and
// 0 for the rest.
const picture_case compared[] = {
    {"g0.png", PIC_8BIT, 0},  {"ga4.png", PIC_32BIT, 2}, {"rgb2.png", PIC_32BIT, 2},
    {"rgba6.png", PIC_32BIT, 2}, {"c.jpg", PIC_32BIT, 0}, {"g.jpg", PIC_8BIT, 0},
    {"c.bmp", PIC_32BIT, 2},  {"c.gif", PIC_32BIT, 2},   {"c.tga", PIC_32BIT, 0},
};

TEST_F(PictureLoadTest, LooseAndPackedPicturesDecodeLikeImageMagick)
{
    make_pictures();
    // Decoded before the first load and kept in the order of compared, so the same index serves
    // both rounds and the pack round still has its reference after dat/ is renamed.
    std::vector<std::vector<uint8_t>> expect;
    for (const auto& c : compared) {
        // ImageMagick keeps a TGA's rows in stored order; the source shows
        // the picture the file holds.
        std::string file = strcmp(c.name, "c.tga") == 0 ? "s.ppm" : "dat/" + std::string(c.name);
        std::vector<uint8_t> px = magick_decode(file, c.kind == PIC_8BIT ? "gray" : "rgba");
        if (strcmp(c.name, "c.tga") == 0)
            for (size_t i = 3; i < px.size(); i += 4)
                px[i] = 255;
        expect.push_back(px);
    }

    for (size_t i = 0; i < std::size(compared); i++) {
        const auto& c = compared[i];
        ASSERT_EQ(dpack_load_picture(c.name, &pic, -1, -1), 0) << c.name;
        EXPECT_EQ(pic.kind, c.kind) << c.name;
        EXPECT_EQ(pic.format, c.format) << c.name;
        EXPECT_EQ(pic.width, 7);
        EXPECT_EQ(pic.height, 5);
        // 35 bytes for an 8-bit picture and 140 for a 32-bit one. This catches a failed reference
        // decode before the pixels are compared.
        ASSERT_EQ(expect[i].size(), (size_t)7 * 5 * (c.kind == PIC_8BIT ? 1 : 4)) << c.name;
        EXPECT_EQ(as_magick(pic), expect[i]) << c.name;
        dpack_picture_free(&pic);
    }
    EXPECT_EQ(loaded_bytes.load(), 0) << "every load counted and given back";

    // The same files from a pack: identical pixels, with the loose files gone.
    load_test_pack(dir, "dat");
    std::filesystem::rename("dat", "gone");
    for (size_t i = 0; i < std::size(compared); i++) {
        const auto& c = compared[i];
        ASSERT_EQ(dpack_load_picture(c.name, &pic, -1, -1), 0) << c.name;
        EXPECT_EQ(pic.kind, c.kind) << c.name;
        EXPECT_EQ(as_magick(pic), expect[i]) << c.name;
        dpack_picture_free(&pic);
    }
    EXPECT_EQ(dpack_load_picture("k.jpg", &pic, -1, -1), 1) << "CMYK fails from the pack too";
}

TEST_F(PictureLoadTest, NamesAndExtensions)
{
    make_pictures();
    // The copies hold good pictures under other names, so when photo.jpe and photo.tif are refused
    // below, the extension is the cause and not the contents.
    std::filesystem::copy_file("dat/c.tga", "dat/logo.tga");
    std::filesystem::copy_file("dat/c.jpg", "dat/photo.jpeg");
    std::filesystem::copy_file("dat/c.jpg", "dat/photo.jpe");
    std::filesystem::copy_file("dat/c.tga", "dat/photo.tif");

    EXPECT_EQ(dpack_load_picture("Logo.TGA", &pic, -1, -1), 0) << "looked up as dat/logo.tga";
    dpack_picture_free(&pic);
    EXPECT_EQ(dpack_load_picture("photo.jpeg", &pic, -1, -1), 0);
    EXPECT_EQ(pic.kind, PIC_32BIT);
    dpack_picture_free(&pic);

    // Names the path look-up finds, or cannot tell about, that still name
    // nothing to read: links to nothing, a folder, wildcards.
    for (const char* link : {"dat/dangle.tga", "dat/dangle.jpg", "dat/dangle.png"})
        ASSERT_EQ(symlink("nowhere", link), 0) << link;
    std::filesystem::create_directory("dat/dir.tga");
    for (const char* bad : {"photo.jpe", "photo.tif", "k.jpg", "missing.png", "missing.tga", "Gone\\Missing.JPG", "ab", "",
                            "dangle.tga", "dangle.jpg", "dangle.png", "dir.tga", "c*.tga", "c?.jpg", "[c].png"}) {
        LogCapture log;
        EXPECT_EQ(dpack_load_picture(bad, &pic, -1, -1), 1) << bad;
        EXPECT_EQ(pic.pixels, nullptr) << bad;
        // The pack's message has the name in lower case and the second keeps the caller's
        // spelling: "Gone\Missing.JPG" is reported first as "gone\missing.jpg", then as given.
        std::string lower = bad;
        for (char& ch : lower)
            ch = (char)tolower((unsigned char)ch);
        std::vector<std::string> lines{"Datapack picture not found: " + lower, std::string("FILEREAD ERROR: ") + bad};
        // The folder is opened and refused, with a line saying why.
        if (lower == "dir.tga")
            lines.insert(lines.begin() + 1, "File \"dat/dir.tga\" refused: it is not a regular file.");
        EXPECT_EQ(log.lines(), lines) << bad;
        // A picture that cannot be loaded is reported by the return value and the log; the global
        // flag must stay down.
        EXPECT_EQ(error_flag.load(), 0) << bad;
    }
    EXPECT_EQ(dpack_load_picture(std::string(229, 'a').c_str(), &pic, -1, -1), 1) << "a name beyond 228 characters";
    EXPECT_EQ(dpack_load_picture(nullptr, &pic, -1, -1), 1);
}

TEST_F(PictureLoadTest, AnEarlierFailureDoesNotFailTheNextLoad)
{
    make_pictures();
    // The flag is raised as if something had failed before; a good file has to load, and answer
    // the size query, regardless of it.
    error_flag = 1;
    EXPECT_EQ(dpack_load_picture("rgb2.png", &pic, -1, -1), 0);
    EXPECT_EQ(dpack_picture_info("rgb2.png", &pic, -1, -1), 0);
}

TEST_F(PictureLoadTest, ScalingToARequestedSize)
{
    make_pictures();
    picture plain{};
    ASSERT_EQ(dpack_load_picture("rgba6.png", &plain, -1, -1), 0);
    // The expected pixels come from running the scaler directly on the unscaled 7 x 5 picture, so
    // the test checks that the loader uses it with the same arguments and not the scaler's own
    // arithmetic.
    std::vector<uint32_t> want(4 * 3, 0);
    gfx_scale_bilinear32(want.data(), 4, 3, pic_px32(&plain), 7, 5, 0, 0);
    dpack_picture_free(&plain);
    // The count has to be back at zero here, or the 48 checked below would include the unscaled
    // picture.
    ASSERT_EQ(loaded_bytes.load(), 0);

    ASSERT_EQ(dpack_load_picture("rgba6.png", &pic, 4, 3), 0);
    EXPECT_EQ(pic.width, 4);
    EXPECT_EQ(pic.height, 3);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(pic_px32(&pic)[i], want[i]) << i;
        EXPECT_EQ(pic_px32(&pic)[i] >> 24, 0u) << "a scaled picture has alpha 0";
    }
    // 4 x 3 pixels of 4 bytes. The 140 bytes of the 7 x 5 decode must no longer be in the count.
    EXPECT_EQ(loaded_bytes.load(), 48) << "the scaled picture is counted once";
    dpack_picture_free(&pic);
    EXPECT_EQ(loaded_bytes.load(), 0) << "and given back whole";
    ASSERT_EQ(dpack_load_picture("rgba6.png", &pic, 64, 48), 0);
    EXPECT_EQ(loaded_bytes.load(), 64 * 48 * 4);
    dpack_picture_free(&pic);
    EXPECT_EQ(loaded_bytes.load(), 0);

    // Width alone or height alone differing scales too; an 8-bit picture
    // goes through the 8-bit scaler.
    ASSERT_EQ(dpack_load_picture("g0.png", &pic, 8, 5), 0);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(pic.width, 8);
    dpack_picture_free(&pic);
    ASSERT_EQ(dpack_load_picture("g0.png", &pic, 7, 4), 0);
    EXPECT_EQ(pic.height, 4);
    dpack_picture_free(&pic);
    // -1 as the height keeps the decoded size whatever the width says.
    ASSERT_EQ(dpack_load_picture("g0.png", &pic, 100, -1), 0);
    // The width of 100 that was asked for is ignored and the decoded 7 stays.
    EXPECT_EQ(pic.width, 7);
    dpack_picture_free(&pic);
    // An unscaled 32-bit picture keeps its alpha.
    ASSERT_EQ(dpack_load_picture("rgba6.png", &pic, 7, 5), 0);
    // The corners of the alpha ramp: (0 + 0) / 10 gives 0 in the first pixel and (6 + 4) / 10
    // gives 255 in the last.
    EXPECT_EQ(pic_px32(&pic)[0] >> 24, 0u);
    EXPECT_EQ(pic_px32(&pic)[7 * 5 - 1] >> 24, 255u);
}

TEST_F(PictureLoadTest, InfoReadsHeadersOrDecodesFully)
{
    make_pictures();
    // Its address tells the two ways of answering apart: a query that reads just the header leaves
    // info.pixels pointing here, while one that decodes the file ends with it null.
    int sentinel = 0;
    // rgb2.png reports format 0 from its header, although the whole load in the compared table
    // gives 2.
    struct {
        const char* name;
        bool header_only;
        uint8_t kind, format;
    } cases[] = {
        {"c.tga", true, PIC_32BIT, 0}, {"rgba6.png", true, PIC_32BIT, 2}, {"rgb2.png", true, PIC_32BIT, 0},
        {"g0.png", true, PIC_8BIT, 0}, {"c.jpg", false, PIC_32BIT, 0},  {"g.jpg", false, PIC_8BIT, 0},
    };
    for (auto& c : cases) {
        picture info{};
        info.pixels = &sentinel;
        ASSERT_EQ(dpack_picture_info(c.name, &info, -1, -1), 0) << c.name;
        EXPECT_EQ(info.width, 7) << c.name;
        EXPECT_EQ(info.height, 5) << c.name;
        EXPECT_EQ(info.kind, c.kind) << c.name;
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.pixels, c.header_only ? (void*)&sentinel : nullptr) << c.name;
    }
    // The JPEG files were decoded whole to answer the query, and their pixels must be out of the
    // count again.
    EXPECT_EQ(loaded_bytes.load(), 0);
    EXPECT_EQ(dpack_picture_info("missing.png", &pic, -1, -1), 1);
    EXPECT_EQ(dpack_picture_info("c.tif", &pic, -1, -1), 1);

    // Pack entries are decoded whole.
    load_test_pack(dir, "dat");
    picture info{};
    info.pixels = &sentinel;
    ASSERT_EQ(dpack_picture_info("c.tga", &info, -1, -1), 0);
    // The loose c.tga was answered from its header and left the pointer alone; the same file in a
    // pack goes the other way.
    EXPECT_EQ(info.pixels, nullptr);
    EXPECT_EQ(info.format, 0) << "a pack TGA entry reads with format 0";
}

TEST_F(PictureLoadTest, DamagedAndOversizedPicturesFail)
{
    make_pictures();
    for (const char* name : {"c.jpg", "rgba6.png", "c.gif"}) {
        std::vector<uint8_t> bytes = get_file("dat/" + std::string(name));
        put_file("dat/cut_" + std::string(name), std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
        EXPECT_EQ(dpack_load_picture(("cut_" + std::string(name)).c_str(), &pic, -1, -1), 1) << name;
        EXPECT_EQ(pic.pixels, nullptr) << name;
    }
    // A chunk that claims more bytes than the file holds.
    std::vector<uint8_t> png = get_file("dat/rgba6.png");
    // Starts after the 8-byte signature and looks for the type, which sits four bytes behind the
    // chunk's length. The bound keeps those four bytes inside the file.
    for (size_t i = 8; i + 8 <= png.size(); i++) {
        if (memcmp(&png[i + 4], "IDAT", 4) == 0) {
            // The length has its highest byte first, so these two make it at least 0x7FFF0000,
            // close to 2 GB.
            png[i] = 0x7F;
            png[i + 1] = 0xFF;
            break;
        }
    }
    put_file("dat/huge_chunk.png", png);
    EXPECT_EQ(dpack_load_picture("huge_chunk.png", &pic, -1, -1), 1);
    EXPECT_EQ(pic.pixels, nullptr);

    // A BMP cut short is refused, not filled up by the decoder.
    std::vector<uint8_t> bmp = get_file("dat/c.bmp");
    // The number of bytes taken off the end; as few as four missing must be enough for a refusal.
    for (size_t cut : {(size_t)4, (size_t)30, bmp.size() / 2}) {
        put_file("dat/cut.bmp", std::vector<uint8_t>(bmp.begin(), bmp.end() - (long)cut));
        EXPECT_EQ(dpack_load_picture("cut.bmp", &pic, -1, -1), 1) << cut;
        EXPECT_EQ(pic.pixels, nullptr) << cut;
    }
    // A picture of no pixels.
    put_file("dat/empty.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0});
    EXPECT_EQ(dpack_load_picture("empty.tga", &pic, -1, -1), 1);
    EXPECT_EQ(dpack_picture_info("empty.tga", &pic, -1, -1), 1);

    // The size query refuses what the loader refuses.
    put_file("dat/wide.tga", {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x21, 0x4E, 1, 0, 8, 0});   // 20001 x 1
    // 20001 is above the limit of 16384 from SetUp, so the header alone is reason to refuse.
    EXPECT_EQ(dpack_picture_info("wide.tga", &pic, -1, -1), 1);
    // One less than the width of 7, so these pictures become too large although their height of 5
    // fits. The loader and the size query must both see the changed limit.
    picture_max_side = 6;
    EXPECT_EQ(dpack_load_picture("c.jpg", &pic, -1, -1), 1);
    EXPECT_EQ(dpack_load_picture("rgb2.png", &pic, -1, -1), 1);
    EXPECT_EQ(pic.pixels, nullptr);
    for (const char* name : {"c.jpg", "rgb2.png", "c.tga", "c.bmp"}) {
        EXPECT_EQ(dpack_load_picture(name, &pic, -1, -1), 1) << name;
        EXPECT_EQ(dpack_picture_info(name, &pic, -1, -1), 1) << name;
    }
}

// Loads from a pool give every picture the plain load gives, count the
// same bytes, reuse an idle block for JPEG, and a failed decode leaves its
// block idle in the pool.
TEST_F(PictureLoadTest, PooledLoadsMatchPlainLoads)
{
    make_pictures();
    pic_pool pool{};
    // The second round meets blocks that came back in the first, filled with 0x5A, so a decoder
    // that leaves part of a block unwritten fails the comparison.
    for (int round = 0; round < 2; round++)
        for (const auto& c : compared) {
            ASSERT_EQ(dpack_load_picture(c.name, &pic, -1, -1), 0) << c.name;
            picture pooled{};
            // Taken after the plain load, so the difference below is the pooled picture's bytes
            // alone.
            const int64_t before = loaded_bytes.load();
            ASSERT_EQ(dpack_load_picture_pooled(c.name, &pooled, &pool), 0) << c.name;
            EXPECT_EQ(loaded_bytes.load() - before, (int64_t)pic_buffer_bytes(pic.kind, pic.width, pic.height));
            EXPECT_EQ(pooled.kind, pic.kind) << c.name;
            EXPECT_EQ(pooled.format, pic.format) << c.name;
            ASSERT_EQ(pooled.width, pic.width);
            ASSERT_EQ(pooled.height, pic.height);
            EXPECT_EQ(memcmp(pooled.pixels, pic.pixels, pic_buffer_bytes(pic.kind, pic.width, pic.height)), 0)
                << c.name;
            bool from_pool = false;
            // The pool keeps the addresses of its blocks, so finding the pixels among them shows
            // where they came from. JPEG pictures have to be found there, and the other formats
            // must not be.
            for (int i = 0; i < PIC_POOL_BLOCKS; i++)
                from_pool = from_pool || pool.block[i] == pooled.pixels;
            EXPECT_EQ(from_pool, strstr(c.name, ".jpg") != nullptr) << c.name;
            // Dirty, as a shown picture's block comes back.
            memset(pooled.pixels, 0x5A, pic_buffer_bytes(pooled.kind, pooled.width, pooled.height));
            // Pictures of every format are given back this way, also those whose pixels are not a
            // block of the pool, and the counter must still end at zero.
            pic_pool_give_pixels(&pool, &pooled);
            dpack_picture_free(&pic);
        }
    EXPECT_EQ(loaded_bytes.load(), 0);
    std::vector<uint8_t> bytes = get_file("dat/c.jpg");
    put_file("dat/cut.jpg", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    picture cut{};
    EXPECT_EQ(dpack_load_picture_pooled("cut.jpg", &cut, &pool), 1);
    EXPECT_EQ(cut.pixels, nullptr);
    // A block marked as out after the failed decode would be lost to later loads.
    for (int i = 0; i < PIC_POOL_BLOCKS; i++)
        EXPECT_EQ(pool.out[i], 0) << i;
    pic_pool_free(&pool);
}

// A load carried over calls, a few rows a call, ends with the picture, the
// count and the pool blocks of one whole pooled load, for every format (a
// JPEG in steps, the others whole at the start); a load left half-way or
// cut short leaves nothing counted and no block handed out.
TEST_F(PictureLoadTest, LoadsInStepsEndAsWholeLoads)
{
    make_pictures();
    pic_pool pool{};
    // 1000 rows are more than the picture has, so the whole JPEG is done in one call; the smaller
    // numbers split it up.
    for (int64_t rows : {1, 2, 3, 1000})
        for (const auto& c : compared) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(rows));
            ASSERT_EQ(dpack_load_picture(c.name, &pic, -1, -1), 0);
            const int64_t before = loaded_bytes.load();
            picture got{};
            jpeg_steps* steps = nullptr;
            ASSERT_EQ(dpack_load_picture_begin(c.name, &got, &pool, &steps), 0);
            // For the other formats begin has already finished the picture and leaves steps null,
            // so the loop below is skipped.
            EXPECT_EQ(steps != nullptr, strstr(c.name, ".jpg") != nullptr);
            int calls = 0;
            while (steps) {
                // The picture enters the count when it is finished, not when it is begun.
                EXPECT_EQ(loaded_bytes.load(), before);
                int64_t budget = rows;
                // Returns 1 when the picture is done, 0 when rows are left and a negative number
                // on failure. On success it also clears steps, which ends the loop.
                const int32_t r = dpack_load_picture_step(c.name, &got, &pool, &steps, &budget);
                // Rows done are taken off the budget. With 3 rows a call the first uses up its
                // budget and returns 0; the second needs 2 for the remaining rows, returns 1 and
                // leaves 1.
                EXPECT_TRUE(r == 1 ? budget >= 0 : budget <= 0) << budget;
                ASSERT_GE(r, 0);
                EXPECT_EQ(r == 1, steps == nullptr);
                calls++;
            }
            // Division rounded up: 5 rows at 2 a call take (5 + 1) / 2 = 3 calls.
            if (strstr(c.name, ".jpg")) {
                EXPECT_EQ(calls, (int)((pic.height + rows - 1) / rows));
            }
            EXPECT_EQ(loaded_bytes.load() - before, (int64_t)pic_buffer_bytes(pic.kind, pic.width, pic.height));
            EXPECT_EQ(got.kind, pic.kind);
            EXPECT_EQ(got.format, pic.format);
            ASSERT_EQ(got.width, pic.width);
            ASSERT_EQ(got.height, pic.height);
            EXPECT_EQ(memcmp(got.pixels, pic.pixels, pic_buffer_bytes(pic.kind, pic.width, pic.height)), 0);
            pic_pool_give_pixels(&pool, &got);
            dpack_picture_free(&pic);
        }
    EXPECT_EQ(loaded_bytes.load(), 0);
    // Left after two rows, cut short, not a picture at all, not there.
    std::vector<uint8_t> bytes = get_file("dat/c.jpg");
    put_file("dat/cut.jpg", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    put_file("dat/junk.jpg", std::vector<uint8_t>(64, 0x41));
    picture left{};
    jpeg_steps* steps = nullptr;
    int64_t two = 2;
    ASSERT_EQ(dpack_load_picture_begin("c.jpg", &left, &pool, &steps), 0);
    // Two of the five rows, so the load is still open and holds its block when it is stopped.
    ASSERT_EQ(dpack_load_picture_step("c.jpg", &left, &pool, &steps, &two), 0);
    dpack_load_picture_stop(&left, &pool, &steps);
    EXPECT_EQ(steps, nullptr);
    EXPECT_EQ(left.pixels, nullptr);
    // The cut file fails where its data ends: at the start or at a step.
    picture cut{};
    // A refusal by begin and one by a later step are folded into the same -1, as the test accepts
    // either.
    int32_t r = dpack_load_picture_begin("cut.jpg", &cut, &pool, &steps) == 0 ? 0 : -1;
    // The bound ends the test if a step keeps returning 0 without getting on. Each call has a
    // fresh budget of one row.
    for (int i = 0; i < 100 && r == 0; i++) {
        int64_t one = 1;
        r = dpack_load_picture_step("cut.jpg", &cut, &pool, &steps, &one);
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(steps, nullptr);
    EXPECT_EQ(cut.pixels, nullptr);
    for (const char* name : {"junk.jpg", "none.jpg", "none.png"}) {
        picture bad{};
        EXPECT_EQ(dpack_load_picture_begin(name, &bad, &pool, &steps), 1) << name;
        EXPECT_EQ(steps, nullptr) << name;
        EXPECT_EQ(bad.pixels, nullptr) << name;
    }
    int64_t five = 5;
    // steps is null at this point: stepping a load that is not open must fail and not touch the
    // picture.
    EXPECT_EQ(dpack_load_picture_step("c.jpg", &cut, &pool, &steps, &five), -1);
    EXPECT_EQ(loaded_bytes.load(), 0);
    for (int i = 0; i < PIC_POOL_BLOCKS; i++)
        EXPECT_EQ(pool.out[i], 0) << i;
    pic_pool_free(&pool);
}

// The decoder's colour pictures, the library's R, G, B output row by row
// (fancy upsampling off) put into B, G, R, 255 here; grey as it comes. Empty
// on any error.
struct reference_jpeg_error {
    // First in the struct, so that the pointer to it which libjpeg keeps in err can be cast back
    // to the whole struct to reach the jump buffer.
    jpeg_error_mgr mgr;
    jmp_buf back;
};
std::vector<uint8_t> reference_jpeg(const std::vector<uint8_t>& file, int* w, int* h)
{
    jpeg_decompress_struct cinfo;
    reference_jpeg_error err;
    cinfo.err = jpeg_std_error(&err.mgr);
    // The library's own error_exit ends the process. The replacement must not return to the
    // library either, so it jumps back to the setjmp below.
    err.mgr.error_exit = [](j_common_ptr c) { longjmp(((reference_jpeg_error*)c->err)->back, 1); };
    std::vector<uint8_t> out;
    // Set before the first library call that can fail. After an error control arrives here a
    // second time with a value other than 0, and the decoder is released.
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), (unsigned long)file.size());
    jpeg_read_header(&cinfo, TRUE);
    // The settings belong between the two calls: jpeg_read_header fills in defaults that would
    // overwrite earlier ones, and jpeg_start_decompress fixes them for the decode.
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.quantize_colors = FALSE;
    jpeg_start_decompress(&cinfo);
    *w = (int)cinfo.output_width;
    *h = (int)cinfo.output_height;
    // 1 for grey and 3 for colour. Like the output size, it is known once the decompression has
    // started, so the row buffer is made after that.
    const int comps = cinfo.output_components;
    std::vector<uint8_t> row((size_t)*w * comps);
    // jpeg_read_scanlines moves output_scanline on by the rows it delivered, which is what ends
    // the loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, r, 1);
        for (int x = 0; x < *w; x++) {
            if (comps == 1)
                out.push_back(row[x]);
            else
                out.insert(out.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255});
        }
    }
    // Valid only after the last row has been read; the library treats an earlier finish as an
    // error.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// Every sampling of the colour planes, progressive files, odd sizes and
// more rows than one call of the library takes: the decoder's bytes are the
// row-by-row decode's.
TEST_F(PictureLoadTest, JpegRowsMatchTheRowByRowDecode)
{
    const char* const cases[] = {
        "-sampling-factor 1x1", "-sampling-factor 2x1", "-sampling-factor 2x2",
        "-sampling-factor 1x2", "-sampling-factor 2x2 -interlace JPEG", "-colorspace Gray",
        "-sampling-factor 4x2", "-sampling-factor 2x2 -quality 40",
    };
    // The fixed seed makes the same picture in each run. Neither 77 nor 71 divides by 8 or 16, so
    // blocks at the right and bottom edges are partly outside the picture: 77 is 4 x 16 + 13 and
    // 71 is 4 x 16 + 7.
    ASSERT_TRUE(run_convert("-seed 5 -size 77x71 plasma:fractal s.ppm"));
    for (const char* c : cases) {
        ASSERT_TRUE(run_convert(std::string("s.ppm ") + c + " t.jpg")) << c;
        const std::vector<uint8_t> file = get_file("t.jpg");
        int w = 0, h = 0;
        const std::vector<uint8_t> want = reference_jpeg(file, &w, &h);
        // The reference returns nothing after a library error, and without this check that would
        // look like a fault of the decoder under test.
        ASSERT_FALSE(want.empty()) << c;
        picture got{};
        ASSERT_EQ(jpeg_decode(file.data(), file.size(), &got), 1) << c;
        ASSERT_EQ(got.width, w) << c;
        ASSERT_EQ(got.height, h) << c;
        // Checked before the memcmp, which takes its length from want and would read beyond a
        // smaller picture.
        ASSERT_EQ(pic_buffer_bytes(got.kind, w, h), want.size()) << c;
        EXPECT_EQ(memcmp(got.pixels, want.data(), want.size()), 0) << c;
        free(got.pixels);
    }
}

// The decode in steps of 1, 5 or 32 rows a call gives the bytes of the
// whole decode, for every sampling, a progressive file and grey.
TEST_F(PictureLoadTest, JpegStepsGiveTheWholeDecode)
{
    const char* const cases[] = {
        "-sampling-factor 1x1", "-sampling-factor 2x2", "-sampling-factor 1x2",
        "-sampling-factor 2x2 -interlace JPEG", "-colorspace Gray", "-sampling-factor 4x2",
    };
    ASSERT_TRUE(run_convert("-seed 5 -size 77x71 plasma:fractal s.ppm"));
    for (const char* c : cases) {
        ASSERT_TRUE(run_convert(std::string("s.ppm ") + c + " t.jpg")) << c;
        const std::vector<uint8_t> file = get_file("t.jpg");
        // Decoded once for a file and kept as the reference for the three step sizes.
        picture whole{};
        ASSERT_EQ(jpeg_decode(file.data(), file.size(), &whole), 1) << c;
        const size_t n = pic_buffer_bytes(whole.kind, whole.width, whole.height);
        for (int64_t rows : {1, 5, 32}) {
            picture got{};
            // The steps read from the bytes in file, which the vector keeps owning and which serve
            // the next step size again.
            jpeg_steps* s = jpeg_steps_begin((uint8_t*)file.data(), file.size(), false, &got, nullptr);
            ASSERT_NE(s, nullptr) << c;
            int32_t r = 0;
            int calls = 0;
            // The limit of 1000 calls ends the loop if the decode stops advancing; the check of r
            // then fails.
            while (r == 0 && calls < 1000) {
                int64_t budget = rows;
                r = jpeg_steps_rows(s, &got, &budget, nullptr);
                calls++;
            }
            ASSERT_EQ(r, 1) << c << " " << rows;
            // A progressive file's scans are read in steps of their own first.
            if (!strstr(c, "interlace")) {
                // 71 rows at 5 a call take (71 + 4) / 5 = 15 calls, and at 32 a call (71 + 31) /
                // 32 = 3.
                EXPECT_EQ(calls, (int)((71 + rows - 1) / rows)) << c << " " << rows;
            } else {
                EXPECT_GT(calls, (int)((71 + rows - 1) / rows)) << c << " " << rows;
            }
            EXPECT_EQ(got.kind, whole.kind) << c;
            ASSERT_EQ(got.width, whole.width);
            ASSERT_EQ(got.height, whole.height);
            EXPECT_EQ(memcmp(got.pixels, whole.pixels, n), 0) << c << " " << rows;
            // No pool was passed, so the pixels are an allocation of their own and are released
            // with free.
            free(got.pixels);
        }
        free(whole.pixels);
    }
}

// A PNG chunk: length, type, data, CRC.
void png_chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    const uint32_t n = (uint32_t)data.size();
    // The length counts the data alone, without type and CRC, and is stored with the highest byte
    // first.
    png.insert(png.end(), {(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n});
    // Marks where the type begins: the CRC covers type and data, 4 + n bytes, but not the length
    // before them.
    const size_t at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uint32_t crc = (uint32_t)crc32(0, png.data() + at, (uInt)(4 + n));
    png.insert(png.end(), {(uint8_t)(crc >> 24), (uint8_t)(crc >> 16), (uint8_t)(crc >> 8), (uint8_t)crc});
}

// A valid PNG whose first IDAT chunk is empty loads (the decoder would copy
// zero bytes to a null pointer); so does one with an empty chunk later.
TEST_F(PictureLoadTest, EmptyDataChunksLoad)
{
    const uint8_t rgb[2][3][3] = {{{1, 2, 3}, {40, 50, 60}, {255, 0, 7}}, {{9, 9, 9}, {200, 100, 50}, {0, 0, 255}}};
    std::vector<uint8_t> raw;
    // Each PNG row starts with a byte naming its filter, so two rows of three pixels make 2 x (1 +
    // 9) = 20 bytes.
    for (auto& row : rgb) {
        raw.push_back(0);   // no filter
        for (auto& px : row)
            raw.insert(raw.end(), px, px + 3);
    }
    // compressBound gives the largest size the result can have. compress then sets zlen to the
    // real size, and the buffer is cut to it so that no spare bytes end up in the file.
    uLongf zlen = compressBound((uLong)raw.size());
    std::vector<uint8_t> z(zlen);
    ASSERT_EQ(compress(z.data(), &zlen, raw.data(), (uLong)raw.size()), Z_OK);
    z.resize(zlen);
    const std::vector<uint8_t> ihdr = {0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0};
    // The empty chunk goes before the compressed data, or between its two parts.
    for (int empty_at : {0, 1}) {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        png_chunk(png, "IHDR", ihdr);
        if (empty_at == 0)
            png_chunk(png, "IDAT", {});
        // The stream is split after its fifth byte. The chunks are one stream to the decoder,
        // which has to carry on in the next chunk where this one ends.
        png_chunk(png, "IDAT", std::vector<uint8_t>(z.begin(), z.begin() + 5));
        if (empty_at == 1)
            png_chunk(png, "IDAT", {});
        png_chunk(png, "IDAT", std::vector<uint8_t>(z.begin() + 5, z.end()));
        png_chunk(png, "IEND", {});
        picture p{};
        ASSERT_EQ(stb_picture_decode(png.data(), png.size(), &p), 0) << empty_at;
        ASSERT_EQ(p.width, 3);
        ASSERT_EQ(p.height, 2);
        for (int i = 0; i < 6; i++) {
            const uint8_t* c = rgb[i / 3][i % 3];
            // Pixel i is in row i / 3 and column i % 3. Opaque alpha is on top and red is next, so
            // 1, 2, 3 is expected as 0xFF010203.
            EXPECT_EQ(pic_px32(&p)[i], 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2]) << empty_at << " " << i;
        }
        free(p.pixels);
    }
}

TEST_F(PictureLoadTest, NamesStayBelowTheDataFolder)
{
    make_pictures();
    // A good picture that really is there, next to dat/, so the names below fail for where they
    // lead and not for a missing file.
    std::filesystem::copy_file("dat/rgb2.png", "outside.png");
    EXPECT_EQ(dpack_load_picture("..\\outside.png", &pic, -1, -1), 1);
    EXPECT_EQ(dpack_load_picture("../outside.png", &pic, -1, -1), 1);
    // An absolute path to the same file must not get past the data folder either.
    EXPECT_EQ(dpack_load_picture((dir + "/outside.png").c_str(), &pic, -1, -1), 1);
    EXPECT_EQ(dpack_picture_info("../outside.png", &pic, -1, -1), 1);
    EXPECT_EQ(pic.pixels, nullptr);
}

TEST_F(PictureLoadTest, DecodersWithOffsetsFromTheEnd)
{
    make_pictures();
    std::vector<uint8_t> jpg = get_file("dat/c.jpg");
    std::vector<uint8_t> png = get_file("dat/rgb2.png");
    // A hundred bytes of filler in front, so the picture does not begin at the start of the file.
    std::vector<uint8_t> both(100, 0x55);
    both.insert(both.end(), jpg.begin(), jpg.end());
    put_file("tail_jpg.bin", both);
    // The second argument is the distance from the end of the file to the start of the picture,
    // here the JPEG's own size. jpeg_load returns 1 for success, while stb_picture_load below
    // returns 0.
    ASSERT_EQ(jpeg_load("tail_jpg.bin", (int32_t)jpg.size(), &pic), 1);
    EXPECT_EQ(pic.width, 7);
    free(pic.pixels);
    // Cleared after the free, because TearDown passes pic to dpack_picture_free and would release
    // the same pixels again.
    pic.pixels = nullptr;
    // Keeps the filler and drops the JPEG, so the PNG again starts at byte 100.
    both.resize(100);
    both.insert(both.end(), png.begin(), png.end());
    put_file("tail_png.bin", both);
    ASSERT_EQ(stb_picture_load("tail_png.bin", (int32_t)png.size(), &pic), 0);
    EXPECT_EQ(pic.height, 5);
    free(pic.pixels);
    pic.pixels = nullptr;
    // The distance is greater than the whole file, so the start would lie before its first byte,
    // and the load must fail.
    EXPECT_EQ(jpeg_load("tail_jpg.bin", 100000, &pic), 0);
    EXPECT_EQ(stb_picture_info("missing.png", 0, &pic), -1);
}

}   // namespace
