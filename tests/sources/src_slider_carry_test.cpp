// The slider's loads carried over ticks: a picture whose decode and fit
// take more than a tick's allowance is finished over the next ticks while
// its place stays empty (the frame is left as it was), ends as the picture
// a whole load gives, and every event in the middle of such a load leaves
// no block, count or load behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "app/engine_state.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "tests/sources/slider_fixture.h"

namespace {

// A w x h JPEG under "dat/slider/" (colour, or one grey channel; one scan
// or progressive), its pixels from the mark.
void put_jpeg(const std::string& path, int32_t w, int32_t h, uint8_t mark, bool grey = false, bool scans = false)
{
    const int comps = grey ? 1 : 3;
    std::vector<uint8_t> px((size_t)w * h * comps);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* q = &px[((size_t)y * w + x) * comps];
            q[0] = (uint8_t)(x * 3 + mark * 50 + (y >> 2));
            if (!grey) {
                q[1] = (uint8_t)(y * 5 ^ mark * 90);
                q[2] = (uint8_t)((x * y) >> 3);
            }
        }
    const std::string file = "dat/slider/" + path;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = (JDIMENSION)w;
    c.image_height = (JDIMENSION)h;
    c.input_components = comps;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (scans)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &px[(size_t)c.next_scanline * w * comps];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
}

// A picture of a bank: its file, size, kind.
struct bank_pic {
    const char* file;
    int32_t w, h;
    bool grey;
    bool scans = false;
};

struct SliderCarry : SliderTest {
    void SetUp() override
    {
        SliderTest::SetUp();
        size(32, 24);
    }
    void TearDown() override
    {
        slider_load_units = 0;
        SliderTest::TearDown();
    }
    // The pictures of a folder and its list (TGA names are written as TGA).
    void folder(const std::string& name, const std::vector<bank_pic>& pics, uint8_t mark = 1)
    {
        std::string names;
        for (const bank_pic& p : pics) {
            const std::string path = name + "/" + p.file;
            if (std::string(p.file).find(".tga") != std::string::npos)
                pic(path, p.w, p.h, mark);
            else
                put_jpeg(path, p.w, p.h, mark, p.grey, p.scans);
            names += std::string(p.file) + "\r\n";
            mark++;
        }
        list(name, names);
    }
    // Picture index as the load of old gave it: the plain load, grey and fit.
    // The count is left as it was: the plain grey turn takes the grey bytes
    // off without counting the colour ones.
    static std::vector<uint32_t> reference(int32_t index, int32_t* h)
    {
        const int64_t count = loaded_bytes.load();
        picture want{};
        if (dpack_load_picture(slider_pics[index].path, &want, -1, -1) != 0)
            return {};
        gfx_pic_grey_to_rgb(&want);
        gfx_pic_fit_screen(&want);
        *h = want.height;
        std::vector<uint32_t> px(pic_px32(&want), pic_px32(&want) + (size_t)want.width * want.height);
        dpack_picture_free(&want);
        loaded_bytes = count;
        return px;
    }
    bool held(int32_t slot = 0) { return st(slot)->idx_a != -1 && st(slot)->idx_b != -1; }
    // Ticks (paused at the current time) and renders until both places are
    // held, at most limit ticks; every frame before that is left as it was.
    // The ticks it took, or -1.
    int32_t tick_until_held(int32_t limit, int32_t slot = 0)
    {
        for (int32_t n = 1; n <= limit; n++) {
            fill(frame(slot), 0x00ABCDEF);
            step(0, slot);
            draw(slot);
            if (held(slot))
                return n;
            for (int32_t i = 0; i < width() * height(); i++)
                if (frame(slot)[i] != 0x00ABCDEFu) {
                    ADD_FAILURE() << "the frame changed while a place was empty, tick " << n;
                    return -1;
                }
        }
        return -1;
    }
    // Both held pictures are the ones the load of old gives.
    void expect_held_as_loaded(int32_t slot = 0)
    {
        for (const picture* p : {&st(slot)->pic_a, &st(slot)->pic_b}) {
            const int32_t idx = p == &st(slot)->pic_a ? st(slot)->idx_a : st(slot)->idx_b;
            ASSERT_GE(idx, 0);
            int32_t h = 0;
            const std::vector<uint32_t> want = reference(idx, &h);
            ASSERT_FALSE(want.empty()) << idx;
            ASSERT_EQ(p->width, width());
            ASSERT_EQ(p->height, h);
            EXPECT_EQ(memcmp(p->pixels, want.data(), want.size() * 4), 0) << slider_pics[idx].path;
        }
    }
    bool pool_idle(int32_t slot = 0)
    {
        for (int32_t i = 0; i < PIC_POOL_BLOCKS; i++)
            if (st(slot)->pool.block[i])
                return false;
        return true;
    }
};

TEST_F(SliderCarry, TheAllowanceIsTwiceTheRenderWithAFloor)
{
    const struct {
        int32_t w, h;
        int64_t units;
    } cases[] = {{32, 24, SLIDER_LOAD_FLOOR}, {362, 362, SLIDER_LOAD_FLOOR}, {363, 363, 2 * 363 * 363},
                 {640, 480, 614400},          {1920, 1080, 4147200}};
    for (const auto& c : cases) {
        frame_width = c.w;
        frame_height = c.h;
        EXPECT_EQ(slider_load_allowance(), c.units) << c.w << "x" << c.h;
    }
    slider_load_units = 1000;
    EXPECT_EQ(slider_load_allowance(), 1000);
    frame_width = 32;
    frame_height = 24;
}

// Pictures of the render size load whole in their tick, both places in
// one; a picture up to the render size loads whole in the tick it starts
// in; pictures four times as large are carried over the next ticks, and
// pictures whose decode needs a new block of over 16 MiB take more ticks
// the first time than once the pool holds that block.
TEST_F(SliderCarry, RenderSizePicturesLoadInTheirTick)
{
    size(640, 480);
    folder("same", {{"a.jpg", 640, 480, false}, {"b.jpg", 640, 480, false}});
    folder("small", {{"a.jpg", 320, 240, false}, {"b.jpg", 640, 480, false}});
    folder("large", {{"a.jpg", 1280, 960, false}, {"b.jpg", 1280, 960, false}});
    folder("huge", {{"a.jpg", 2100, 2000, false}, {"b.jpg", 2100, 2000, false}});
    banks("1 same 100 100\r\n2 small 100 100\r\n3 large 100 100\r\n4 huge 100 100\r\n");
    begin();
    press('1');
    EXPECT_EQ(tick_until_held(1), 1);
    expect_held_as_loaded();
    // 320 x 240 decoded and 640 x 480 fitted, then what is left of the tick
    // for the second picture.
    press('2');
    step(0);
    EXPECT_EQ(st()->idx_a, 2);
    EXPECT_EQ(st()->idx_b, -1);
    EXPECT_EQ(tick_until_held(1), 1);
    expect_held_as_loaded();
    // 2 x (1280 x 960 decoded + 640 x 480 fitted) at 640 x 480 x 2 a tick.
    press('3');
    EXPECT_EQ(tick_until_held(10), 5);
    expect_held_as_loaded();
    // 2 x (2100 x 2000 decoded + 640 x 609 fitted): 15 ticks into the
    // block the pool kept, the decode's rows counting six times before.
    press('4');
    const int32_t first = tick_until_held(200);
    expect_held_as_loaded();
    press('1');
    press('4');
    EXPECT_EQ(tick_until_held(100), 15);
    EXPECT_GE(first, 15 + 5 * 4200000 / 614400);
    expect_held_as_loaded();
}

// Every kind of work carried (colour and grey decodes, the grey rows, fits
// taller than the frame and with black bands, a whole TGA decode with a
// carried fit, a picture of the render size that needs no fit), a
// fraction of a frame a tick: the frame after the last tick is the frame
// of the loads in one tick, and so is the count.
TEST_F(SliderCarry, CarriedLoadsEndInTheFrameOfWholeLoads)
{
    const struct {
        const char* name;
        std::vector<bank_pic> pics;
    } cases[] = {
        {"colour", {{"a.jpg", 160, 120, false}, {"b.jpg", 160, 120, false}}},
        {"grey", {{"a.jpg", 160, 120, true}, {"b.jpg", 100, 75, false}}},
        {"tall", {{"a.jpg", 40, 200, false}, {"b.jpg", 40, 200, true}}},
        {"banded", {{"a.jpg", 200, 20, false}, {"b.jpg", 32, 24, false}}},
        {"tga", {{"a.tga", 160, 120, false}, {"b.jpg", 33, 25, false}}},
        {"progressive", {{"a.jpg", 160, 120, false, true}, {"b.jpg", 96, 72, true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        folder("show", c.pics);
        banks("1 show 100 100\r\n");
        begin();
        press('1');
        int64_t work = 0;
        for (const bank_pic& p : c.pics) {
            const int64_t fitted = p.w == 32 && p.h == 24 ? 0 : 32 * std::max<int64_t>(24, 32 * p.h / p.w);
            // A TGA is decoded whole, in one tick.
            const int64_t decoded = strstr(p.file, ".tga") ? 300 : (int64_t)p.w * p.h;
            work += decoded + (p.grey ? (int64_t)p.w * p.h : 0) + fitted;
        }
        for (int64_t t : {40, 150}) {
            slider_load_units = 0;
            const int64_t before = loaded_bytes.load();
            st()->time = t;
            st()->paused = 1;
            ASSERT_EQ(tick_until_held(1), 1);
            expect_held_as_loaded();
            const std::vector<uint32_t> whole(frame(0), frame(0) + 32 * 24);
            const int64_t counted = loaded_bytes.load() - before;
            src_slider_release(st());
            EXPECT_EQ(loaded_bytes.load(), before);

            slider_load_units = 300;
            const int32_t ticks = tick_until_held(1000);
            ASSERT_GT(ticks, 0);
            // Each stage's share may end up to a row past the allowance.
            EXPECT_GE(ticks, work / 600) << t;
            // A progressive file's scans take more steps than its rows.
            EXPECT_LE(ticks, work * (c.pics[0].scans ? 4 : 1) / 300 + 8) << t;
            expect_held_as_loaded();
            EXPECT_EQ(memcmp(frame(0), whole.data(), whole.size() * 4), 0) << t;
            EXPECT_EQ(loaded_bytes.load() - before, counted) << t;
            src_slider_release(st());
            EXPECT_EQ(loaded_bytes.load(), before);
        }
    }
}

// Events in the middle of a carried load (in the first picture's decode,
// in its fit, in the second picture's decode): the show goes on to the
// pictures it then needs, with the bytes a whole load gives, and once the
// slots are released nothing is counted or kept.
TEST_F(SliderCarry, EventsDuringACarriedLoadLeaveNothingBehind)
{
    folder("one", {{"a.jpg", 160, 120, false}, {"b.jpg", 120, 160, true}});
    folder("two", {{"a.jpg", 96, 72, true}, {"b.tga", 64, 48, false}}, 5);
    banks("1 one 100 100\r\n2 two 100 100\r\n");
    begin();
    place(src_slider_proc, 1);
    const int64_t empty = loaded_bytes.load();
    const dpack_directory_rec pack = dpack_directory;
    // What the event does and what follows it: the show goes on to the
    // pictures a whole load gives (to pictures of the render width after a
    // pack reload: the load under way keeps the bytes it began with), the
    // instance holds nothing (released), or its ticks do nothing (no bank).
    enum { GOES_ON, GOES_ON_ANY, RELEASED, IDLE };
    const struct {
        const char* name;
        std::function<void(SliderCarry&)> event;
        int then;
    } events[] = {
        {"bank change", [](SliderCarry& t) { t.press('2'); }, GOES_ON},
        {"release", [](SliderCarry& t) { t.cmd(MOD_CMD_RELEASE); }, RELEASED},
        {"rolled", [](SliderCarry& t) { t.cmd(MOD_CMD_ROLLED); }, GOES_ON},
        {"placed copy",
         [](SliderCarry& t) {
             memcpy(t.st(1), t.st(0), sizeof(slider_state));
             t.cmd(MOD_CMD_PLACED, 1);
         },
         GOES_ON},
        {"pasted copy",
         [](SliderCarry& t) {
             memcpy(t.st(1), t.st(0), sizeof(slider_state));
             t.cmd(MOD_CMD_STATE_PASTED, 1);
         },
         GOES_ON},
        {"pack reload",
         [](SliderCarry& t) {
             // Other pictures under the same names, then the pack looked
             // for again (none: loose files).
             t.folder("one", {{"a.jpg", 80, 60, false}, {"b.jpg", 60, 80, false}}, 9);
             dpack_init_file("no-such-folder/program");
         },
         GOES_ON_ANY},
        {"shuffle redraw", [](SliderCarry&) { slider_banks[1].rand = 1; }, GOES_ON},
        {"slide change", [](SliderCarry& t) { t.st()->time = 120; }, GOES_ON},
        {"render size", [](SliderCarry& t) { t.size(40, 30); }, GOES_ON},
        {"no bank", [](SliderCarry& t) { t.line("bank,<none>"); }, IDLE},
    };
    // Where in the load the event comes, at 300 units a tick: two ticks
    // into a stage of the first picture (160 x 120) or the second (120 x 160
    // grey): its decode, its grey rows, its fit.
    const struct {
        uint8_t stage;
        int32_t place;
    } points[] = {{SLIDER_CARRY_DECODE, 0}, {SLIDER_CARRY_FIT, 0}, {SLIDER_CARRY_DECODE, 1},
                  {SLIDER_CARRY_GREY, 1}, {SLIDER_CARRY_FIT, 1}};
    for (const auto& e : events)
        for (const auto& at : points) {
            SCOPED_TRACE(std::string(e.name) + " in stage " + std::to_string(at.stage) + " of picture " +
                         std::to_string(at.place));
            size(32, 24);
            slider_banks[1].rand = 0;
            folder("one", {{"a.jpg", 160, 120, false}, {"b.jpg", 120, 160, true}});
            src_slider_choose(st(), 1);
            st()->paused = 1;
            slider_load_units = 300;
            int32_t ticks = 0;
            while (ticks < 1000 && (st()->carry.stage != at.stage || st()->carry.index != slider_banks[1].first + at.place))
                step(0), ticks++;
            step(0);
            ASSERT_EQ(st()->carry.stage, at.stage);
            ASSERT_EQ(st()->carry.index, slider_banks[1].first + at.place);
            e.event(*this);
            EXPECT_EQ(st(1)->carry.stage, SLIDER_CARRY_NONE);
            EXPECT_EQ(st(1)->carry.steps, nullptr);
            if (e.then == GOES_ON || e.then == GOES_ON_ANY) {
                ASSERT_GT(tick_until_held(1000), 0);
                if (e.then == GOES_ON)
                    expect_held_as_loaded();
                EXPECT_EQ(st()->pic_a.width, width());
                EXPECT_EQ(st()->pic_b.width, width());
            } else if (e.then == RELEASED) {
                EXPECT_EQ(st()->carry.stage, SLIDER_CARRY_NONE);
                EXPECT_FALSE(held());
                EXPECT_TRUE(pool_idle());
                EXPECT_EQ(loaded_bytes.load(), empty);
            } else {
                for (int32_t i = 0; i < 50; i++)
                    step(0);
                EXPECT_FALSE(held());
            }
            if (st(1)->bank != -1) {
                // The copy loads its own pictures.
                ASSERT_GT(tick_until_held(1000, 1), 0);
                expect_held_as_loaded(1);
            }
            for (int32_t s = 0; s < 2; s++) {
                src_slider_release(st(s));
                EXPECT_EQ(st(s)->carry.stage, SLIDER_CARRY_NONE);
                EXPECT_TRUE(pool_idle(s));
                *st(s) = slider_state{};
                st(s)->bank = -1;
                st(s)->idx_a = st(s)->idx_b = -1;
            }
            EXPECT_EQ(loaded_bytes.load(), empty);
            dpack_directory = pack;
        }
}

}  // namespace
