// The blur, emboss, cell, vector and font effects on a channel's frame: the
// kernel each type chooses, the levels through their links, the emboss table
// kept while its inputs stay, the vectorize lock and its failed set-up, the
// font effect without a font, and a golden picture hash per effect and type.
#include <algorithm>
#include <thread>

#include "pfx_fx_fixture.h"
#include "platform/plat_rand.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/kernels/pfx_k_contour.h"
#include "posteffects/kernels/pfx_k_vectorize.h"

namespace {

// FNV-1a over the frame's bytes.
uint64_t hash_of(const uint32_t* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    const uint8_t* b = (const uint8_t*)p;
    for (size_t i = 0; i < 4 * n; i++)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

struct CellsFx : PfxFxTest {
    int32_t w = 64, h = 48;
    int32_t width() override { return w; }
    int32_t height() override { return h; }
    static const int C = 1;   // the fixture's channel
    std::vector<uint32_t> picture, buf;

    void SetUp() override
    {
        PfxFxTest::SetUp();
        // The vectorize pool of a known generator state.
        crt_srand(7);
        ASSERT_EQ(pfx_k_vectorize_setup(1000, 0, 0, w - 1, h - 1), 1);
        picture.resize(pixels());
        // Gradients with steps and a few sharp blocks, alpha varying.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t b = (uint32_t)(x * 4 + (y / 8) * 16) & 0xFF, g = (uint32_t)(y * 5 + x / 3) & 0xFF,
                         r = (uint32_t)((x ^ y) * 7) & 0xFF, a = (uint32_t)(x + y * 3) & 0xFF;
                if ((x / 10 + y / 12) % 3 == 0)
                    b = 255 - b, r = 30;
                picture[(size_t)y * w + x] = a << 24 | r << 16 | g << 8 | b;
            }
        reset_frame();
    }
    void TearDown() override
    {
        pfx_fonts_clear();
        PfxFxTest::TearDown();
    }
    // The fixed picture as the frame, the channel's scratch frames as they
    // started (zero).
    void reset_frame()
    {
        buf.assign(picture.begin(), picture.end());
        buf.resize(pixels() + (size_t)w, 0);
        frame = buf.data();
        fx_frames[C] = scratch[C].data();
        tmp_frames[C] = scratch[FX_FRAME_COUNT + C].data();
        std::fill(scratch[C].begin(), scratch[C].end(), 0u);
        std::fill(scratch[FX_FRAME_COUNT + C].begin(), scratch[FX_FRAME_COUNT + C].end(), 0u);
    }
    std::vector<uint32_t> now() const { return shown(); }
    // The effect on the fixed picture, the vectorize window from the pool's
    // start: the hash of the result.
    uint64_t go(void (*fx)(module_ctx*))
    {
        reset_frame();
        pfx_vz.pool_pos = 0;
        run(fx);
        return hash_of(frame, pixels());
    }
};

TEST_F(CellsFx, BlurSizesOutsideTheTableChangeNothing)
{
    for (int size : {0, 7, -1, 100}) {
        rec().blur_size = size;
        reset_frame();
        run(pfx_fx_blur);
        EXPECT_EQ(frame, buf.data()) << size;
        EXPECT_EQ(now(), picture) << size;
    }
    // Sizes 1..6 work through the scratch frame.
    for (int size = 1; size <= 6; size++) {
        rec().blur_size = size;
        reset_frame();
        run(pfx_fx_blur);
        EXPECT_EQ(frame, scratch[C].data()) << size;
        EXPECT_NE(now(), picture) << size;
    }
}

// Each contour type against its kernel called directly: types 0..2 the luma
// kernel, 3..5 the rgb one, the mode the type's place in its three.
TEST_F(CellsFx, ContourTypesChooseKernelAndMode)
{
    rec().countour_step = 64;
    for (uint8_t type = 0; type < 6; type++) {
        rec().countour_type = type;
        go(pfx_fx_countour);
        std::vector<uint32_t> got = now();
        reset_frame();
        (type < 3 ? pfx_k_countour_luma : pfx_k_countour_rgb)(&frame, C, 64, type % 3);
        EXPECT_EQ(got, now()) << (int)type;
    }
    // Type 4 is the rgb kernel in mode 1 and differs from the luma one.
    rec().countour_type = 4;
    go(pfx_fx_countour);
    std::vector<uint32_t> rgb_light = now();
    reset_frame();
    pfx_k_countour_luma(&frame, C, 64, 1);
    EXPECT_NE(rgb_light, now());
    // A step below 16 is raised to 16.
    rec().countour_step = 3;
    go(pfx_fx_countour);
    std::vector<uint32_t> low = now();
    reset_frame();
    pfx_k_countour_rgb(&frame, C, 16, 1);
    EXPECT_EQ(low, now());
}

TEST_F(CellsFx, Mosaic816PlainLeavesThePartColumns)
{
    TearDown();
    w = 36;
    h = 20;
    SetUp();
    rec().mosaic816_type = 0;
    go(pfx_fx_mosaic816);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint32_t want = x >= 32 || y >= 16 ? picture[(size_t)y * w + x]
                                                     : picture[(size_t)(y - y % 8) * w + x - x % 8];
            ASSERT_EQ(frame[(size_t)y * w + x], want) << x << "," << y;
        }
    // Types past the table do nothing.
    rec().mosaic816_type = 6;
    go(pfx_fx_mosaic816);
    EXPECT_EQ(now(), picture);
}

TEST_F(CellsFx, MosaicSizeThroughItsLink)
{
    rec().mosaic_type = 0;
    rec().mosaic_size = 0;
    go(pfx_fx_mosaic);
    EXPECT_EQ(now(), picture) << "size 0";
    rec().mosaic_size = 6;
    const uint64_t six = go(pfx_fx_mosaic);
    rec().mosaic_size = 2;
    rec().mosaic_size_gen = 4;
    rec().gens[3].out_a = 4;
    EXPECT_EQ(go(pfx_fx_mosaic), six);
    EXPECT_EQ(rec().mosaic_size, 2);
    rec().gens[3].out_a = -50;   // clamped to 0: nothing
    go(pfx_fx_mosaic);
    EXPECT_EQ(now(), picture);
}

// The emboss table is built on the first frame and again only when x, y
// or the level change: a table spoilt between frames stays spoilt.
TEST_F(CellsFx, EmbossRebuildsItsTableOnlyOnChange)
{
    uint8_t* lut = pfx_emboss_lut[C];
    ASSERT_NE(lut, nullptr);
    rec().emboss_x = 3;
    rec().emboss_y = -2;
    rec().emboss_level = 100;
    EXPECT_EQ(rec().emboss_built_level, -1);
    go(pfx_fx_emboss);
    EXPECT_EQ(rec().emboss_built_x, 3);
    EXPECT_EQ(rec().emboss_built_y, -2);
    EXPECT_EQ(rec().emboss_built_level, 100);
    std::vector<uint8_t> built(lut, lut + PFX_EMBOSS_LUT_BYTES);
    memset(lut, 0x5A, PFX_EMBOSS_LUT_BYTES);
    go(pfx_fx_emboss);
    go(pfx_fx_emboss);
    EXPECT_EQ(std::vector<uint8_t>(lut, lut + PFX_EMBOSS_LUT_BYTES), std::vector<uint8_t>(PFX_EMBOSS_LUT_BYTES, 0x5A));
    struct {
        int32_t* field;
        int32_t value;
    } changes[] = {{&rec().emboss_x, 4}, {&rec().emboss_y, 5}, {&rec().emboss_level, 90}};
    for (auto& c : changes) {
        memset(lut, 0x5A, PFX_EMBOSS_LUT_BYTES);
        *c.field = c.value;
        go(pfx_fx_emboss);
        EXPECT_LT(std::count(lut, lut + PFX_EMBOSS_LUT_BYTES, 0x5A), PFX_EMBOSS_LUT_BYTES);
    }
    // Back to the first inputs: the first table.
    rec().emboss_x = 3;
    rec().emboss_y = -2;
    rec().emboss_level = 100;
    go(pfx_fx_emboss);
    EXPECT_EQ(std::vector<uint8_t>(lut, lut + PFX_EMBOSS_LUT_BYTES), built);
}

// The number of points is the level through its link, held to 200..1000:
// the cursor moves by an eighth of it.
TEST_F(CellsFx, VectorizeLevelHeldTo200To1000)
{
    struct {
        int32_t level;
        uint8_t link;
        int32_t out;
        int32_t step;
    } cases[] = {
        {200, 0, 0, 25}, {200, 2, -150, 25}, {200, 2, 100, 37}, {900, 2, 500, 125}, {50, 0, 0, 25},
    };
    for (auto& k : cases) {
        rec().vectorize_level = k.level;
        rec().vectorize_level_gen = k.link;
        rec().gens[1].out_a = k.out;
        go(pfx_fx_vectorize);
        EXPECT_EQ(pfx_vz.pool_pos, k.step) << k.level << " " << k.out;
        EXPECT_EQ(rec().vectorize_level, k.level);
    }
}

TEST_F(CellsFx, VectorizeWithoutWorkAreasLeavesTheFrame)
{
    pfx_k_vectorize_free();
    for (uint8_t type : {0, 1}) {
        rec().vectorize_type = type;
        go(pfx_fx_vectorize);
        EXPECT_EQ(now(), picture);
    }
    // Work areas made for a larger frame do not fit this one.
    ASSERT_EQ(pfx_k_vectorize_setup(1000, 0, 0, w, h - 1), 1);
    go(pfx_fx_vectorize);
    EXPECT_EQ(now(), picture);
}

// Two channels on two threads at once, taking turns under the one lock:
// each call moves the cursor once and draws its frame.
TEST_F(CellsFx, VectorizeChannelsOnTwoThreads)
{
    records[2] = records[C];
    std::vector<uint32_t> f2(picture);
    f2.resize(pixels() + (size_t)w, 0);
    std::vector<uint32_t> f1 = f2;
    uint32_t *t1 = f1.data(), *t2 = f2.data();
    module_ctx c1{}, c2{};
    c1.slot = C;
    c1.instance = &records[C];
    c1.target = &t1;
    c2.slot = 2;
    c2.instance = &records[2];
    c2.target = &t2;
    pfx_vz.pool_pos = 0;
    for (int i = 0; i < 20; i++) {
        std::copy(picture.begin(), picture.end(), f1.begin());
        std::copy(picture.begin(), picture.end(), f2.begin());
        std::thread a([&] { pfx_fx_vectorize(&c1); }), b([&] { pfx_fx_vectorize(&c2); });
        a.join();
        b.join();
    }
    EXPECT_EQ(pfx_vz.pool_pos, 40 * 25);
    EXPECT_NE(std::vector<uint32_t>(f1.begin(), f1.begin() + pixels()), picture);
    EXPECT_NE(std::vector<uint32_t>(f2.begin(), f2.begin() + pixels()), picture);
}

TEST_F(CellsFx, FontWithoutAFontDoesNothing)
{
    ASSERT_EQ(pfx_font_count, 0);
    for (uint8_t mix : {0, 1}) {
        rec().font_mix = mix;
        go(pfx_fx_font);
        EXPECT_EQ(now(), picture);
    }
    uint8_t* glyphs = (uint8_t*)malloc(8 * 4);
    memset(glyphs, 0xF0, 8 * 4);
    ASSERT_EQ(pfx_font_add("a.fnt", "8x8", glyphs, 8 * 4), 1);
    rec().font_face = 1;
    go(pfx_fx_font);
    EXPECT_EQ(now(), picture) << "face past the count";
    rec().font_face = 0;
    go(pfx_fx_font);
    EXPECT_NE(now(), picture);
}

// Three fonts of the three cell sizes, their glyphs drawn from a formula.
void add_fonts()
{
    const struct {
        const char* size;
        int bytes;
    } fonts[] = {{"8x8", 8}, {"16x16", 32}, {"8x16", 16}};
    for (auto& f : fonts) {
        const int n = 24;
        uint8_t* g = (uint8_t*)malloc((size_t)n * f.bytes);
        for (int i = 0; i < n * f.bytes; i++)
            g[i] = (uint8_t)((i / f.bytes) * 37 + (i % f.bytes) * 11) & (uint8_t)(0xFF >> (8 - (i / f.bytes) % 9));
        pfx_font_add("golden.fnt", f.size, g, n * f.bytes);
    }
}

// The effects on the fixed picture, type by type: each picture's hash as
// this code made it, so that any change to a result shows here.
TEST_F(CellsFx, GoldenPictures)
{
    add_fonts();
    ASSERT_EQ(pfx_font_count, 3);
    pfx_record& r = rec();
    struct Case {
        const char* name;
        void (*fx)(module_ctx*);
        void (*set)(pfx_record&);
        uint64_t want;
    };
    // clang-format off
    const Case cases[] = {
        {"blur 1", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 1; }, 0xb7af192fa03c6c8full},
        {"blur 2", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 2; }, 0x6b8e2007320c8e6dull},
        {"blur 3", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 3; }, 0xe7b2b2bae46d038dull},
        {"blur 4", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 4; }, 0x90c051c1437e5541ull},
        {"blur 5", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 5; }, 0x23ac92206ad65295ull},
        {"blur 6", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 6; }, 0xee5772bc0a91ba3bull},
        {"gausian h", pfx_fx_gausian, [](pfx_record& r) { r.gausian_size = 5; r.gausian_type = 0; }, 0xe310713823f5e257ull},
        {"gausian v", pfx_fx_gausian, [](pfx_record& r) { r.gausian_size = 5; r.gausian_type = 1; }, 0xce294c16fb7fc9ddull},
        {"gausian hv", pfx_fx_gausian, [](pfx_record& r) { r.gausian_size = 5; r.gausian_type = 2; }, 0xb417d7a3d1fdc573ull},
        {"emboss normal", pfx_fx_emboss, [](pfx_record& r) { r.emboss_x = 3; r.emboss_y = -2; r.emboss_level = 100; r.emboss_type = 0; }, 0xf3c11eb7adffb823ull},
        {"emboss light", pfx_fx_emboss, [](pfx_record& r) { r.emboss_type = 1; }, 0x151846f9685362bfull},
        {"emboss shadow", pfx_fx_emboss, [](pfx_record& r) { r.emboss_type = 2; }, 0x2fe54e0fa8e38702ull},
        {"emboss_blur", pfx_fx_emboss_blur, [](pfx_record& r) { r.emboss_blur_size = 9; }, 0x58a2bdf77eb4ab62ull},
        {"luma_blur light_luma", pfx_fx_luma_blur, [](pfx_record& r) { r.luma_blur_size = 100; r.luma_blur_type = 0; }, 0xda12c7213387c910ull},
        {"luma_blur dark_luma", pfx_fx_luma_blur, [](pfx_record& r) { r.luma_blur_type = 1; }, 0x70fb9c5b568594edull},
        {"luma_blur light_rgb", pfx_fx_luma_blur, [](pfx_record& r) { r.luma_blur_type = 2; }, 0xe267dd4fd8cd03ddull},
        {"luma_blur dark_rgb", pfx_fx_luma_blur, [](pfx_record& r) { r.luma_blur_type = 3; }, 0x49f18e5f7915ac25ull},
        {"luma_pixel light_luma", pfx_fx_luma_pixel, [](pfx_record& r) { r.luma_pixel_size = 100; r.luma_pixel_type = 0; }, 0xc6c55d5308d30638ull},
        {"luma_pixel dark_luma", pfx_fx_luma_pixel, [](pfx_record& r) { r.luma_pixel_type = 1; }, 0x640e3073aa6691b5ull},
        {"luma_pixel light_rgb", pfx_fx_luma_pixel, [](pfx_record& r) { r.luma_pixel_type = 2; }, 0x73e376cadbd4c1c0ull},
        {"luma_pixel dark_rgb", pfx_fx_luma_pixel, [](pfx_record& r) { r.luma_pixel_type = 3; }, 0x218f2accb41681caull},
        {"pixelate_interpol", pfx_fx_pixelate_interpol, [](pfx_record& r) { r.pixelate_interpol_size = 40; }, 0x6ff12c1f71bc31e9ull},
        {"mosaic sqr", pfx_fx_mosaic, [](pfx_record& r) { r.mosaic_size = 5; r.mosaic_type = 0; }, 0xa21b08c3dc600483ull},
        {"mosaic hor", pfx_fx_mosaic, [](pfx_record& r) { r.mosaic_type = 1; }, 0x6134bc1471c18cd3ull},
        {"mosaic ver", pfx_fx_mosaic, [](pfx_record& r) { r.mosaic_type = 2; }, 0x1a48da7fce5173edull},
        {"mosaic_8", pfx_fx_mosaic816, [](pfx_record& r) { r.mosaic816_type = 0; }, 0xf9798d5e16f7ad03ull},
        {"mosaic_8_interpol", pfx_fx_mosaic816, [](pfx_record& r) { r.mosaic816_type = 1; }, 0xa8d719f98f631eb5ull},
        {"mosaic_8_smooth", pfx_fx_mosaic816, [](pfx_record& r) { r.mosaic816_type = 2; }, 0xce8dec88f07a266aull},
        {"mosaic_16", pfx_fx_mosaic816, [](pfx_record& r) { r.mosaic816_type = 3; }, 0xc7b02114f82b0b83ull},
        {"mosaic_16_interpol", pfx_fx_mosaic816, [](pfx_record& r) { r.mosaic816_type = 4; }, 0xe414444675426be7ull},
        {"mosaic_16_smooth", pfx_fx_mosaic816, [](pfx_record& r) { r.mosaic816_type = 5; }, 0x6fa2b5e59a2f55eeull},
        {"countour cntr_luma", pfx_fx_countour, [](pfx_record& r) { r.countour_step = 64; r.countour_type = 0; }, 0x74bc460f9465ed70ull},
        {"countour light_luma", pfx_fx_countour, [](pfx_record& r) { r.countour_type = 1; }, 0xbf5369d17e9cc7bfull},
        {"countour dark_luma", pfx_fx_countour, [](pfx_record& r) { r.countour_type = 2; }, 0xeebeaeeb578f0f8cull},
        {"countour cntr_rgb", pfx_fx_countour, [](pfx_record& r) { r.countour_type = 3; }, 0xbc73ce28c4f45cf0ull},
        {"countour light_rgb", pfx_fx_countour, [](pfx_record& r) { r.countour_type = 4; }, 0x9688076ab9789b79ull},
        {"countour dark_rgb", pfx_fx_countour, [](pfx_record& r) { r.countour_type = 5; }, 0x58b6b8d5c0045d80ull},
        {"vectorize wire_luma", pfx_fx_vectorize, [](pfx_record& r) { r.vectorize_level = 300; r.vectorize_type = 0; }, 0xc5b9bc9d97533bcdull},
        {"vectorize flat_luma", pfx_fx_vectorize, [](pfx_record& r) { r.vectorize_type = 1; }, 0x516478a904a84af7ull},
        {"font 8x8 luma", pfx_fx_font, [](pfx_record& r) { r.font_face = 0; r.font_mix = 0; }, 0x8b66d329646d14ffull},
        {"font 8x8 rgb", pfx_fx_font, [](pfx_record& r) { r.font_mix = 1; }, 0xe97b24a25817a6feull},
        {"font 16x16 luma", pfx_fx_font, [](pfx_record& r) { r.font_face = 1; r.font_mix = 0; }, 0xdf8a82c98b5b872cull},
        {"font 16x16 rgb", pfx_fx_font, [](pfx_record& r) { r.font_mix = 1; }, 0xccdf34081ec51a19ull},
        {"font 8x16 luma", pfx_fx_font, [](pfx_record& r) { r.font_face = 2; r.font_mix = 0; }, 0xf6faf9f410102911ull},
        {"font 8x16 rgb", pfx_fx_font, [](pfx_record& r) { r.font_mix = 1; }, 0xd29d7342f43cfee3ull},
    };
    // clang-format on
    const uint64_t unchanged = hash_of(picture.data(), picture.size());
    for (const Case& k : cases) {
        k.set(r);
        const uint64_t got = go(k.fx);
        EXPECT_NE(got, unchanged) << k.name;
        EXPECT_EQ(got, k.want) << k.name << ": 0x" << std::hex << got << "ull";
    }
}

}  // namespace
