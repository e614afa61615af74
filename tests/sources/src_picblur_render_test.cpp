// The picblur render: the four ways a picture becomes the source (as it is,
// zoomed, fitted, a GIF frame placed), the crop, and the kept frame's fire,
// blend, flash and colour cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "tests/sources/picblur_fixture.h"

namespace {

struct PicblurRender : PicblurTest {
    // One list picture of w x h in slot 0, shown through unchanged.
    void show(int32_t w, int32_t h, const pixel_fn& fn = picblur_at)
    {
        pic("p.tga", w, h, fn);
        list("", "p p.tga\r\n");
        begin();
        plain();
    }
    // A new frame from a black kept frame at the position.
    void at(float x, float y)
    {
        memset(keep_frames[0], 0, 64 * 48 * 4);
        st()->pos_x = x;
        st()->pos_y = y;
        draw();
    }
    // The kept frame filled with a pattern, left as it is by blur 127.
    void kept_pattern()
    {
        for (int32_t i = 0; i < 64 * 48; i++)
            keep_frames[0][i] = 0x80000000u | (uint32_t)(i * 2654435761u >> 8 & 0xFFFFFF);
        line("blur,127");
    }
};

TEST_F(PicblurRender, APictureOfTheFrameSizeIsUsedAsItIsWhateverThePosition)
{
    show(64, 48);
    line("rand_size,30");
    line("rot_size,9");
    line("scale,10");
    for (float p : {0.0f, 0.5f, 1.0f}) {
        at(p, p);
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++)
                ASSERT_EQ(pixel(0, x, y), once(picblur_at(x, y))) << x << "," << y << " at " << p;
    }
    EXPECT_EQ(picblur_scale_wid[0], 64);
    EXPECT_EQ(picblur_scale_hei[0], 48);
}

TEST_F(PicblurRender, ATwiceLargerPictureAtScale255PansItsQuarters)
{
    show(128, 96);
    at(0, 0);
    EXPECT_EQ(pixel(0, 0, 0), once(picblur_at(0, 0)));
    EXPECT_EQ(pixel(0, 63, 47), once(picblur_at(63, 47)));
    at(1, 1);
    EXPECT_EQ(pixel(0, 0, 0), once(picblur_at(64, 48)));
    EXPECT_EQ(pixel(0, 63, 47), once(picblur_at(127, 95)));
    EXPECT_EQ(picblur_scale_wid[0], 128);
    EXPECT_EQ(picblur_scale_hei[0], 96);
    // The shift moves the crop back by its pixels; the orbit adds sin and cos.
    line("shift_size,10");
    at(1, 1);
    EXPECT_EQ(pixel(0, 0, 0), once(picblur_at(54, 38)));
    line("shift_size,0");
    line("rot_size,8");
    line("rot_pos,1.5707963");
    at(0, 0);
    EXPECT_EQ(pixel(0, 0, 0), once(picblur_at(7, 0)));
}

TEST_F(PicblurRender, ZoomShrinksTheWholeHeightAtScale0AndSizesBetween)
{
    show(128, 96);
    line("scale,0");
    at(0.5f, 0.5f);
    EXPECT_EQ(picblur_scale_wid[0], 64);
    EXPECT_EQ(picblur_scale_hei[0], 48);
    expect_hash("picblur", "zoom_scale0", frame(0));
    // Scale 128: half of the surplus.
    line("scale,128");
    at(0, 0);
    EXPECT_EQ(picblur_scale_wid[0], 96);
    EXPECT_EQ(picblur_scale_hei[0], 72);
    EXPECT_EQ(st()->fit_scale, 128);
    EXPECT_EQ(st()->fit_entry, 0);
    expect_hash("picblur", "zoom_scale128", frame(0));
    // A picture of a taller shape: the zoom still covers the frame.
    picblur_forget();
    show(100, 200);
    line("scale,0");
    at(0, 0);
    EXPECT_GE(picblur_scale_wid[0], 64);
    EXPECT_LE(picblur_scale_wid[0], 100);
    EXPECT_GE(picblur_scale_hei[0], 48);
}

TEST_F(PicblurRender, AWidePictureIsFittedBetweenBlackBands)
{
    show(192, 24);
    at(0.5f, 0.5f);
    EXPECT_EQ(picblur_scale_wid[0], 64);
    EXPECT_EQ(picblur_scale_hei[0], 48);
    // 3W x H/2 fits to W x H/6: bands of 5H/12 rows above and below.
    for (int32_t y = 0; y < 48; y++) {
        bool band = y < 20 || y >= 28;
        int32_t lit = 0;
        for (int32_t x = 0; x < 64; x++)
            lit += pixel(0, x, y) != 0;
        EXPECT_EQ(lit, band ? 0 : 64) << "row " << y;
    }
    expect_hash("picblur", "fit_wide", frame(0));
}

TEST_F(PicblurRender, ATallPictureFillsTheWidthAndPansVertically)
{
    show(32, 96);
    at(0, 0);
    EXPECT_EQ(picblur_scale_wid[0], 64);
    EXPECT_EQ(picblur_scale_hei[0], 192);
    expect_hash("picblur", "fit_tall_top", frame(0));
    std::vector<uint32_t> top(frame(0), frame(0) + 64 * 48);
    at(0, 1);
    expect_hash("picblur", "fit_tall_bottom", frame(0));
    // The bottom shows the picture's last rows: green near 95.
    EXPECT_GE((pixel(0, 10, 47) >> 8 & 255), 90u);
    EXPECT_LE((top[10] >> 8 & 255), 1u);
}

TEST_F(PicblurRender, AGifFrameIsCentredOnThePositionOverBlack)
{
    put_gif("dat/pictures/show/a.gif", 16, 12, 2, [](int f, int x, int y) { return 100 + f * 50 + x + y; });
    list("", "g a.gif\r\n");
    begin();
    plain();
    at(0.5f, 0.5f);
    EXPECT_EQ(pixel(0, 24, 18) & 0xFF, 100u * 254 / 256);
    EXPECT_EQ(pixel(0, 23, 18), 0u);
    EXPECT_EQ(pixel(0, 24, 17), 0u);
    EXPECT_EQ(pixel(0, 39, 29) & 0xFF, (100u + 15 + 11) * 254 / 256);
    EXPECT_EQ(pixel(0, 40, 29), 0u);
    // At 0, 0 only the lower-right quarter is seen.
    at(0, 0);
    EXPECT_EQ(pixel(0, 0, 0) & 0xFF, (100u + 8 + 6) * 254 / 256);
    EXPECT_NE(pixel(0, 7, 5), 0u);
    EXPECT_EQ(pixel(0, 8, 5), 0u);
    EXPECT_EQ(pixel(0, 7, 6), 0u);
    // The next frame after half its time at speed 128.
    tick(src_picblur_proc, 0, 64);
    at(0.5f, 0.5f);
    EXPECT_EQ(st()->gif_frame, 1);
    EXPECT_EQ(pixel(0, 24, 18) & 0xFF, 150u * 254 / 256);
}

TEST_F(PicblurRender, Blur127KeepsTheKeptFrameAndBlur0TakesTheNewPicture)
{
    show(64, 48, [](int32_t, int32_t) { return 0xFFFFFFFF; });
    kept_pattern();
    std::vector<uint32_t> kept(keep_frames[0], keep_frames[0] + 64 * 48);
    draw();
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], kept[i]) << i;
    line("blur,0");
    draw();
    for (int32_t i = 0; i < 64 * 48; i++) {
        uint32_t want = 0;
        for (int k = 0; k < 32; k += 8) {
            uint32_t d = kept[i] >> k & 255;
            want |= (d * 2 + 255 * 254) / 256 << k;
        }
        ASSERT_EQ(frame(0)[i], want) << i;
    }
    // Halfway, and the 8-bit blend through the colour table with the flash step.
    line("blur,64");
    draw();
    expect_hash("picblur", "blur64", frame(0));
}

TEST_F(PicblurRender, GreyPicturesBlendThroughTheColourTable)
{
    put_tga8("dat/pictures/show/g.tga", 64, 48, [](int32_t x, int32_t y) { return (x * 4 + y) & 255; });
    list("", "g g.tga\r\n");
    begin();
    plain();
    line("blur,40");
    kept_pattern();
    line("blur,40");
    std::vector<uint32_t> kept(keep_frames[0], keep_frames[0] + 64 * 48);
    draw();
    auto mix = [&](int32_t i, int f) {
        const uint8_t v = (uint8_t)(((i % 64) * 4 + i / 64) & 255);
        uint32_t out = (uint32_t)v << 24;
        for (int k = 0; k < 24; k += 8)
            out |= (uint32_t)(uint8_t)(coltab[40 * 256 + (kept[i] >> k & 255)] + coltab[(87 + f) * 256 + v]) << k;
        return out;
    };
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], mix(i, 0)) << i;
    line("blur_flash");
    memcpy(keep_frames[0], kept.data(), kept.size() * 4);
    draw();
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], mix(i, 1)) << i;
}

TEST_F(PicblurRender, ColourCutTypes)
{
    show(64, 48);
    kept_pattern();
    const std::vector<uint32_t> kept(keep_frames[0], keep_frames[0] + 64 * 48);
    // Type 0 at level 7 copies; level 2 raises the five low bits; a channel
    // switched off is 0.
    draw();
    EXPECT_EQ(frame(0)[100], kept[100]);
    line("color_cut,2");
    line("red_off");
    draw();
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], (kept[i] | 0x1F1F1F) & 0xFF00FFFF) << i;
    expect_hash("picblur", "cut_type0", frame(0));
    // Type 1 clears the low bits and the alpha.
    line("color_cut_type,1");
    draw();
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], kept[i] & 0x0000E0E0) << i;
    expect_hash("picblur", "cut_type1", frame(0));
    // Type 2: white above the level's threshold.
    line("color_cut_type,2");
    line("color_cut,0");
    draw();
    for (int32_t i = 0; i < 64 * 48; i++) {
        uint32_t p = kept[i], sum = (p & 255) + (p >> 8 & 255) + (p >> 16 & 255);
        ASSERT_EQ(frame(0)[i], sum > 1 ? 0xFFFFFFFFu : 0u) << i;
    }
    line("color_cut,5");
    draw();
    expect_hash("picblur", "cut_type2", frame(0));
    // Type 3 leaves the target as it was.
    line("color_cut_type,3");
    fill(frame(0), 0x12345678);
    draw();
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], 0x12345678u) << i;
    // A random level each frame: one of the four lowest.
    line("color_cut_type,0");
    line("color_cut_rand");
    for (int n = 0; n < 8; n++) {
        draw();
        bool one_of = false;
        for (uint32_t v : {127u, 63u, 31u, 15u})
            one_of = one_of || frame(0)[0] == ((kept[0] | v * 0x010101u) & 0xFF00FFFF);
        EXPECT_TRUE(one_of) << n;
    }
}

TEST_F(PicblurRender, FireRisesFlashInvertsAndThreeRowsSkipTheFire)
{
    show(64, 48);
    line("blur,40");
    line("fire");
    line("flash");
    line("color_cut,4");
    for (int n = 0; n < 3; n++) {
        st()->pos_x = (float)n / 12;
        draw();
    }
    expect_golden("picblur_fire_flash", frame(0));
    // Flash alone with blur 127: the inverted kept frame each frame.
    line("color_cut,7");
    kept_pattern();
    const std::vector<uint32_t> kept(keep_frames[0], keep_frames[0] + 64 * 48);
    st()->fire = 0;
    draw();
    EXPECT_EQ(frame(0)[77], kept[77] ^ 0xFFFFFF);
    // Three rows: the fire does nothing.
    size(64, 3);
    std::vector<uint32_t> before;
    for (uint8_t f : {0, 1}) {
        for (int32_t i = 0; i < 64 * 3; i++)
            keep_frames[0][i] = 0x01000000u * (uint32_t)i + (uint32_t)i * 77;
        st()->fire = f;
        st()->flash = 0;
        draw();
        std::vector<uint32_t> now(frame(0), frame(0) + 64 * 3);
        if (f) {
            EXPECT_EQ(now, before);
        }
        before = now;
    }
}

TEST_F(PicblurRender, AWorkPictureMadeAgainIsFilledAgain)
{
    // A small picture fitted into the work picture; then a larger entry
    // makes every work picture again while the instance is not dirty.
    show(32, 24);
    at(0, 0);
    const std::vector<uint32_t> first(frame(0), frame(0) + 64 * 48);
    EXPECT_EQ(st()->dirty, 0);
    put_tga32("dat/extra/big.tga", 300, 200, picblur_at);
    line("load,b extra\\big.tga");
    EXPECT_EQ(picblur_work[0].width, 300);
    EXPECT_EQ(picblur_work[0].pixels, nullptr);
    at(0, 0);
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + 64 * 48), first);
    // An instance swapped into another slot fills that slot's work picture.
    module_ctx ctx{};
    ctx.swap_a = 0;
    ctx.swap_b = 1;
    call(src_picblur_proc, MOD_CMD_SWAPPED, 0, &ctx);
    memcpy(st(1), st(0), sizeof(picblur_state));
    memset(keep_frames[1], 0, 64 * 48 * 4);
    draw(1);
    EXPECT_EQ(std::vector<uint32_t>(frame(1), frame(1) + 64 * 48), first);
}

// A zoom shrunk straight into the blend (slot 0) against the same zoom
// always filled into the work picture and blended from there (slot 1): both
// instances take the same lines, ticks and random numbers, and every frame,
// layer and kept frame alike, must be the same. Pictures: "rgb" a 24-bit TGA
// (its fourth bytes not kept), "grey" an 8-bit one, "rgba" a 32-bit one;
// events: a line at a frame, or "select,<entry>".
struct zoom_case {
    const char* name;
    int32_t w, h;
    std::vector<std::string> pics;   // kind:w x h
    std::vector<std::string> lines;
    std::vector<std::pair<int, std::string>> events;
};

uint32_t noisy(int32_t x, int32_t y)
{
    uint32_t v = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
    return v * 2654435761u;
}

struct PicblurZoomDirect : PicblurTest, ::testing::WithParamInterface<zoom_case> {
    void put_rgb24(const std::string& path, int32_t w, int32_t h)
    {
        std::vector<uint8_t> b(18, 0);
        b[2] = 2;
        b[12] = (uint8_t)w, b[13] = (uint8_t)(w >> 8), b[14] = (uint8_t)h, b[15] = (uint8_t)(h >> 8);
        b[16] = 24, b[17] = 0x20;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                for (int k = 0; k < 3; k++)
                    b.push_back((uint8_t)(noisy(x, y) >> (8 * k)));
        put_file(path, b);
    }
    void run(const zoom_case& c)
    {
        size(c.w, c.h);
        std::string text;
        for (size_t i = 0; i < c.pics.size(); i++) {
            const std::string& d = c.pics[i];
            const size_t colon = d.find(':'), x = d.find('x');
            const int32_t w = std::stoi(d.substr(colon + 1, x - colon - 1)), h = std::stoi(d.substr(x + 1));
            const std::string kind = d.substr(0, colon), file = "p" + std::to_string(i) + ".tga";
            if (kind == "rgb")
                put_rgb24("dat/pictures/show/" + file, w, h);
            else if (kind == "grey")
                put_tga8("dat/pictures/show/" + file, w, h, [](int32_t x, int32_t y) { return noisy(x, y) >> 24; });
            else
                pic(file, w, h, noisy);
            text += "p " + file + "\r\n";
        }
        list("", text);
        start(src_picblur_proc, "picblur");
        for (int32_t slot : {0, 1}) {
            place(src_picblur_proc, slot);
            for (const std::string& l : c.lines)
                line(l, slot);
        }
        const size_t n = (size_t)c.w * c.h;
        for (int i = 0; i < 24; i++) {
            for (const auto& [at, l] : c.events)
                if (at == i)
                    for (int32_t slot : {0, 1}) {
                        if (l.rfind("select,", 0) == 0)
                            src_picblur_select(st(slot), std::stoi(l.substr(7)));
                        else
                            line(l, slot);
                    }
            engine_time_ms = 1000 + 20 * i;
            for (int32_t slot : {0, 1}) {
                picblur_zoom_direct = slot == 0;
                crt_srand(100 + i);
                tick(src_picblur_proc, slot, 20);
                draw(slot);
            }
            picblur_zoom_direct = 1;
            ASSERT_EQ(std::vector<uint32_t>(frame(0), frame(0) + n), std::vector<uint32_t>(frame(1), frame(1) + n))
                << c.name << " frame " << i;
            ASSERT_EQ(std::vector<uint32_t>(keep_frames[0], keep_frames[0] + n),
                      std::vector<uint32_t>(keep_frames[1], keep_frames[1] + n))
                << c.name << " frame " << i;
        }
    }
};

const zoom_case zoom_cases[] = {
    {"swing", 64, 48, {"rgb:97x61"}, {"scale_anim,1", "scale_anim_time,300", "scale_anim_min,0"}, {}},
    {"swing odd frame", 67, 45, {"rgb:129x100"}, {"scale_anim,1", "scale_anim_time,200", "scale_anim_min,40"}, {}},
    {"grey swing", 64, 48, {"grey:200x97"}, {"scale_anim,1", "scale_anim_time,260"}, {}},
    {"standing, then moved", 64, 48, {"rgb:97x61"}, {"scale,100", "blur,40"},
     {{4, "scale,30"}, {9, "scale,200"}, {10, "scale,200"}}},
    {"jitter, orbit, fire, flash", 61, 47, {"rgb:150x120"},
     {"scale,90", "rand_size,7", "rot_size,9", "fire,1", "flash,1", "color_cut_type,1", "color_cut,3"},
     {{6, "scale,91"}, {7, "rand_size,0"}, {12, "scale,5"}}},
    {"rgba, then rgb and grey", 64, 48, {"rgba:97x61", "rgb:97x61", "grey:101x70"},
     {"scale_anim,1", "scale_anim_time,240"}, {{5, "select,1"}, {11, "select,2"}, {17, "select,0"}}},
    {"rgb, then rgba, then rgb", 64, 48, {"rgb:130x90", "rgba:130x90"}, {"scale,60"},
     {{3, "select,1"}, {8, "select,0"}, {9, "scale,61"}, {14, "scale,62"}}},
    {"as it is between zooms", 64, 48, {"rgb:97x61"}, {"scale,255"}, {{4, "scale,17"}, {8, "scale,255"}, {12, "scale,18"}}},
};

TEST_P(PicblurZoomDirect, AZoomBlendedStraightFromTheShrinkDrawsWhatTheWorkPictureDraws)
{
    run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, PicblurZoomDirect, ::testing::ValuesIn(zoom_cases),
                         [](const ::testing::TestParamInfo<zoom_case>& i) { return "case" + std::to_string(i.index); });

}  // namespace
