// The slider's show: timing, the held pictures, the changes in each mode,
// scrolling, keys, knobs, touchpad, shuffling, lines and slot commands.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/mem.h"
#include "config/picture_load.h"
#include "control/midi_map.h"
#include "control/midi_touchpad.h"
#include "gfx/pix_ops.h"
#include "tests/midi_live.h"
#include "tests/png_writer.h"
#include "tests/sources/slider_fixture.h"

namespace {

struct SliderShow : SliderTest {
    // Bank 1 ("show"): n pictures of the render size marked 1 .. n, with
    // the given times; further lines of the bank file after it.
    void show(int32_t n, int32_t hold, int32_t fade, const std::string& more = "", int32_t h = 48)
    {
        std::string names;
        for (int32_t i = 1; i <= n; i++) {
            pic("show/p" + std::to_string(i) + ".tga", 64, h, (uint8_t)i);
            names += "p" + std::to_string(i) + ".tga\r\n";
        }
        list("show", names);
        banks("1 show " + std::to_string(hold) + " " + std::to_string(fade) + "\r\n" + more);
        begin();
        press('1');
    }
    // Time t (paused, so the tick only reads it), then the render.
    void at(int64_t t, int32_t slot = 0)
    {
        st(slot)->paused = 1;
        st(slot)->time = t;
        step(0, slot);
        draw(slot);
    }
    bool shows(uint8_t mark, int32_t slot = 0)
    {
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++)
                if (pixel(slot, x, y) != slider_pic_fn(mark)(x, y))
                    return false;
        return true;
    }
    // The held picture's rows from off on, as the frame should show them.
    bool shows_rows(const picture& p, int64_t off, int32_t slot = 0)
    {
        return memcmp(frame(slot), pic_px32(&p) + off * 64, 64 * 48 * 4) == 0;
    }
};

TEST_F(SliderShow, AnInstanceStartsWithoutABankAndDrawsBlack)
{
    banks("");
    begin();
    EXPECT_EQ(st()->bank, -1);
    EXPECT_EQ(st()->idx_a, -1);
    EXPECT_EQ(st()->idx_b, -1);
    EXPECT_EQ(st()->scroll, 1);
    fill(frame(0), 0x445566);
    step(20);
    draw();
    EXPECT_EQ(frame(0)[100], 0u);
}

TEST_F(SliderShow, ASlideHoldsItsPictureThenChangesIntoTheNext)
{
    show(3, 100, 100);
    at(0);
    EXPECT_EQ(st()->idx_a, 0);
    EXPECT_EQ(st()->idx_b, 1);
    EXPECT_TRUE(shows(1));
    at(99);
    EXPECT_TRUE(shows(1));
    at(150);
    EXPECT_FALSE(shows(1));
    EXPECT_FALSE(shows(2));
    // The next slide takes the next picture over; only the new next one is
    // loaded.
    const void* second = st()->pic_b.pixels;
    at(200);
    EXPECT_EQ(st()->pic_a.pixels, second);
    EXPECT_EQ(st()->idx_b, 2);
    EXPECT_TRUE(shows(2));
    at(500);
    EXPECT_EQ(st()->idx_a, 2);
    EXPECT_EQ(st()->idx_b, 0);
    EXPECT_TRUE(shows(3));
}

TEST_F(SliderShow, EachModeChangesThePicturesItsOwnWay)
{
    show(2, 100, 200);
    const char* const names[] = {"cross", "add", "luma"};
    for (uint8_t mode = 0; mode < 3; mode++) {
        slider_banks[1].mode = mode;
        for (int64_t t : {100, 150, 299}) {
            at(t);
            expect_hash("slider", std::string(names[mode]) + "_" + std::to_string(t), frame(0));
        }
    }
    // The level of a change starts at 0 and runs its whole course.
    slider_banks[1].mode = SLIDER_MODE_CROSS;
    at(250);
    std::vector<uint32_t> want(pic_px32(&st()->pic_a), pic_px32(&st()->pic_a) + 64 * 48);
    pix_blend(want.data(), pic_px32(&st()->pic_b), 150 * 255 / 200, -1);
    EXPECT_EQ(memcmp(want.data(), frame(0), want.size() * 4), 0);
}

TEST_F(SliderShow, OnePictureIsHeldTwiceAndFadesIntoItself)
{
    show(1, 100, 100);
    at(150);
    EXPECT_EQ(st()->idx_a, 0);
    EXPECT_EQ(st()->idx_b, 0);
    EXPECT_NE(st()->pic_a.pixels, st()->pic_b.pixels);
    EXPECT_TRUE(shows(1));
}

TEST_F(SliderShow, HoldZeroFadesAllAlongAndFadeZeroCuts)
{
    show(2, 0, 100);
    at(0);
    EXPECT_TRUE(shows(1));   // level 0
    at(1);
    EXPECT_FALSE(shows(1));
    at(99);
    EXPECT_FALSE(shows(2));

    slider_forget();
    src_slider_release(st());
    show(2, 100, 0);
    at(99);
    EXPECT_TRUE(shows(1));
    at(100);
    EXPECT_TRUE(shows(2));
}

TEST_F(SliderShow, TimeWrapsIntoTheCycleAndRunsBackWithTheTouchpad)
{
    show(3, 1500, 500);
    line("time,100000");
    step(0);
    EXPECT_EQ(st()->time, 4000);
    EXPECT_EQ(st()->phase, 0);
    EXPECT_EQ(st()->idx_a, 2);

    const midi_touchpad_state pad = midi_touchpad;
    midi_touchpad.on = 1;
    midi_touchpad.slot_target = 0;
    env = mod_env{};
    env.kind = MOD_EVENT_MIDI_CC;
    {
        midi_live_keys live({{"midi_touchpad_x", 127}});
        cmd(MOD_CMD_INPUT);
    }
    EXPECT_EQ(st()->speed_adj, -320);
    line("time,0");
    step(20);
    EXPECT_EQ(st()->time, 5700);
    step(20);
    EXPECT_EQ(st()->time, 5400);
    midi_touchpad = pad;
}

TEST_F(SliderShow, TouchpadYOffsetsThePosition)
{
    show(3, 100, 100);
    const midi_touchpad_state pad = midi_touchpad;
    midi_touchpad.on = 1;
    midi_touchpad.slot_target = 0;
    env = mod_env{};
    env.kind = MOD_EVENT_MIDI_CC;
    const struct {
        int32_t v, offset;
    } cases[] = {{0, -47}, {47, 0}, {48, 1}, {49, 1}, {79, 1}, {80, 1}, {127, 48}, {79, 48}};
    for (const auto& c : cases) {
        midi_live_keys live({{"midi_touchpad_y", c.v}});
        cmd(MOD_CMD_INPUT);
        EXPECT_EQ(st()->pos_offset, c.offset) << c.v;
    }
    // Another slot's touchpad does not reach this one.
    midi_touchpad.slot_target = 1;
    {
        midi_live_keys live({{"midi_touchpad_y", 0}});
        cmd(MOD_CMD_INPUT);
    }
    EXPECT_EQ(st()->pos_offset, 48);
    // Offsets move the position, paused too.
    at(0);
    EXPECT_EQ(st()->idx_a, 0);   // 48 slides on in three: the first again
    st()->pos_offset = -1;
    at(0);
    EXPECT_EQ(st()->idx_a, 2);
    midi_touchpad = pad;
}

TEST_F(SliderShow, ATallPictureScrollsOverItsSlideOrIsCentred)
{
    show(2, 100, 100, "", 96);
    at(0);
    ASSERT_EQ(st()->pic_a.height, 96);
    EXPECT_TRUE(shows_rows(st()->pic_a, 0));
    at(50);
    EXPECT_TRUE(shows_rows(st()->pic_a, 48 * 50 / 200));
    // The last millisecond of the slide: (96 - 48) x 199 / 200 rows down,
    // the next picture from its top.
    at(199);
    std::vector<uint32_t> want(pic_px32(&st()->pic_a) + 47 * 64, pic_px32(&st()->pic_a) + 47 * 64 + 64 * 48);
    pix_blend(want.data(), pic_px32(&st()->pic_b), 99 * 255 / 100, -1);
    EXPECT_EQ(memcmp(want.data(), frame(0), want.size() * 4), 0);

    // Centred: each by its own height (a tall current, a short next one).
    src_slider_release(st());
    slider_forget();
    pic("mixed/tall.tga", 64, 96, 1);
    pic("mixed/short.tga", 64, 48, 2);
    list("mixed", "tall.tga\r\nshort.tga\r\n");
    banks("2 mixed 100 100\r\n");
    begin();
    press('2');
    press('V', 0);
    line("scroll,0");
    at(10);
    EXPECT_TRUE(shows_rows(st()->pic_a, 24));
    at(150);
    want.assign(pic_px32(&st()->pic_a) + 24 * 64, pic_px32(&st()->pic_a) + 24 * 64 + 64 * 48);
    pix_blend(want.data(), pic_px32(&st()->pic_b), 50 * 255 / 100, -1);
    EXPECT_EQ(memcmp(want.data(), frame(0), want.size() * 4), 0);
}

TEST_F(SliderShow, KeysChooseBanksPauseAndSetTheMode)
{
    pic("two/a.tga", 64, 48, 5);
    list("two", "a.tga\r\n");
    show(2, 100, 100, "2 two 100 100\r\n3 empty 100 100\r\n");
    EXPECT_EQ(st()->bank, 1);
    // Left Control + C without a bank, Control + digit: nothing.
    line("bank,<none>");
    env.ctrl_left = 1;
    key(src_slider_proc, 0, 'L', 1);
    EXPECT_EQ(slider_banks[1].mode, SLIDER_MODE_CROSS);
    key(src_slider_proc, 0, '2', 1);
    EXPECT_EQ(st()->bank, -1);
    env.ctrl_left = 0;
    press('2');
    EXPECT_EQ(st()->bank, 2);
    press('3');   // named, but no pictures
    EXPECT_EQ(st()->bank, 2);
    press('9');   // no bank
    EXPECT_EQ(st()->bank, 2);
    st()->time = 70;
    press('2');   // the bank shown: no restart
    EXPECT_EQ(st()->time, 70);
    press(' ');
    EXPECT_EQ(st()->paused, 1);
    press('1');
    EXPECT_EQ(st()->bank, 1);
    EXPECT_EQ(st()->time, 0);
    EXPECT_EQ(st()->paused, 0);
    env.ctrl_left = 1;
    for (auto [k, mode] : {std::pair<uint8_t, uint8_t>{'S', SLIDER_MODE_ADD}, {'L', SLIDER_MODE_LUMA},
                           {'C', SLIDER_MODE_CROSS}}) {
        key(src_slider_proc, 0, k, 1);
        EXPECT_EQ(slider_banks[1].mode, mode);
    }
    key(src_slider_proc, 0, 'V', 1);
    EXPECT_EQ(st()->scroll, 0);
    env.ctrl_left = 0;
    env.ctrl_right = 1;
    key(src_slider_proc, 0, 'S', 1);
    EXPECT_EQ(slider_banks[1].mode, SLIDER_MODE_CROSS);
    key(src_slider_proc, 0, 'V', 1);
    EXPECT_EQ(st()->scroll, 0);
}

TEST_F(SliderShow, KnobsStepTheTimesWithinTheirFloors)
{
    show(2, 50, 300);
    env = mod_env{};
    env.kind = MOD_EVENT_MIDI_CC;
    env.knob_changed[0] = 1;
    env.knob_delta[0] = -5;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(slider_banks[1].hold_ms, 0);
    env.knob_delta[0] = 3;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(slider_banks[1].hold_ms, 75);
    env.knob_changed[0] = 0;
    env.knob_changed[1] = 1;
    env.knob_delta[1] = -1;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(slider_banks[1].fade_ms, 200);
    env.knob_delta[1] = -64;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(slider_banks[1].fade_ms, 100);
    // Slot 1's knobs are not slot 0's; without a bank nothing moves.
    env.knob_changed[1] = 0;
    env.knob_changed[8] = 1;
    env.knob_delta[8] = 4;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(slider_banks[1].hold_ms, 75);
    env.knob_changed[0] = 1;
    line("bank,<none>");
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(slider_banks[1].hold_ms, 75);
}

TEST_F(SliderShow, RandomDrawsReachEveryPictureOfTheBank)
{
    show(5, 0, 100);
    slider_banks[1].rand = 1;
    std::set<int32_t> seen;
    int32_t draws = 0;
    for (int32_t i = 0; draws < 1000 && i < 2000; i++) {
        std::vector<int32_t> before;
        for (int32_t k = 0; k < 5; k++)
            before.push_back(slider_pics[k].shuffle[0]);
        step(100);
        for (int32_t k = 0; k < 5; k++) {
            const int32_t s = slider_pics[k].shuffle[0];
            ASSERT_GE(s, 0);
            ASSERT_LT(s, 5);
            seen.insert(s);
            // Slot 1's order is its own.
            ASSERT_EQ(slider_pics[k].shuffle[1], k);
        }
        if (before != std::vector<int32_t>{slider_pics[0].shuffle[0], slider_pics[1].shuffle[0],
                                           slider_pics[2].shuffle[0], slider_pics[3].shuffle[0],
                                           slider_pics[4].shuffle[0]})
            draws += 4;
    }
    EXPECT_GE(draws, 1000);
    EXPECT_EQ(seen.size(), 5u);
    // The swap of two slots exchanges their orders.
    std::vector<int32_t> zero;
    for (int32_t k = 0; k < 5; k++)
        zero.push_back(slider_pics[k].shuffle[0]);
    module_ctx ctx{};
    ctx.swap_a = 0;
    ctx.swap_b = 1;
    call(src_slider_proc, MOD_CMD_SWAPPED, 0, &ctx);
    for (int32_t k = 0; k < 5; k++) {
        EXPECT_EQ(slider_pics[k].shuffle[1], zero[k]);
        EXPECT_EQ(slider_pics[k].shuffle[0], k);
    }
}

// A w x h JPEG under "dat/slider/", its colours from the mark.
void put_jpeg(const std::string& path, int32_t w, int32_t h, uint8_t mark)
{
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* q = &rgb[((size_t)y * w + x) * 3];
            q[0] = (uint8_t)(x * 3 + mark * 50);
            q[1] = (uint8_t)(y * 5 ^ mark * 90);
            q[2] = (uint8_t)((x * y) >> 3);
        }
    std::filesystem::create_directories(std::filesystem::path("dat/slider/" + path).parent_path());
    ASSERT_NE(stbi_write_jpg(("dat/slider/" + path).c_str(), w, h, 3, rgb.data(), 90), 0);
}

// A slide change decodes and fits its picture into blocks the instance let
// go at earlier changes: once the pool has settled on the bank's sizes (the
// first round for one size) no block is new, and every held picture has the
// bytes a load of its own gives.
TEST_F(SliderShow, SlideChangesReuseTheBlocksOfEarlierSlides)
{
    struct {
        const char* name;
        int32_t w[3], h[3];
    } const cases[] = {
        {"render size", {64, 64, 64}, {48, 48, 48}},
        {"fitted down", {128, 128, 128}, {96, 96, 96}},
        {"mixed, tall and banded", {128, 64, 32}, {200, 48, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        std::string names;
        for (int32_t i = 0; i < 3; i++) {
            put_jpeg("show/p" + std::to_string(i) + ".jpg", c.w[i], c.h[i], (uint8_t)(i + 1));
            names += "p" + std::to_string(i) + ".jpg\r\n";
        }
        list("show", names);
        banks("1 show 100 100\r\n");
        begin();
        press('1');
        std::set<void*> known;
        const int32_t rounds = 4;
        for (int32_t round = 0; round < rounds; round++)
            for (int64_t t : {0, 250, 450, 50, 280}) {
                at(t);
                ASSERT_NE(st()->idx_a, -1);
                ASSERT_NE(st()->idx_b, -1);
                for (const picture* held : {&st()->pic_a, &st()->pic_b}) {
                    const int32_t idx = held == &st()->pic_a ? st()->idx_a : st()->idx_b;
                    picture want{};
                    ASSERT_EQ(dpack_load_picture(slider_pics[idx].path, &want, -1, -1), 0);
                    gfx_pic_grey_to_rgb(&want);
                    gfx_pic_fit_screen(&want);
                    ASSERT_EQ(held->width, want.width);
                    ASSERT_EQ(held->height, want.height);
                    EXPECT_EQ(memcmp(held->pixels, want.pixels, (size_t)want.width * want.height * 4), 0) << t;
                    dpack_picture_free(&want);
                }
                std::set<void*> now;
                for (int32_t i = 0; i < PIC_POOL_BLOCKS; i++)
                    if (st()->pool.block[i])
                        now.insert(st()->pool.block[i]);
                EXPECT_TRUE(now.count(st()->pic_a.pixels) && now.count(st()->pic_b.pixels)) << t;
                if (round == rounds - 1 || (round > 0 && c.w[0] == c.w[1]))
                    EXPECT_EQ(now, known) << "a block allocated at " << t << " in round " << round;
                known = now;
            }
    }
}

TEST_F(SliderShow, SlotCommandsReleaseOrForgetTheHeldPictures)
{
    banks("");
    begin();
    const int64_t empty = loaded_bytes.load();
    src_slider_release(st());
    slider_forget();
    show(2, 100, 100);
    const int64_t before = loaded_bytes.load();
    step(0);
    ASSERT_NE(st()->idx_a, -1);
    EXPECT_EQ(loaded_bytes.load(), before + 2 * 64 * 48 * 4);
    // A copy placed in another slot holds nothing of the original's.
    memcpy(st(1), st(0), sizeof(slider_state));
    cmd(MOD_CMD_PLACED, 1);
    EXPECT_EQ(st(1)->idx_a, -1);
    EXPECT_EQ(st(1)->pic_a.pixels, nullptr);
    EXPECT_EQ(loaded_bytes.load(), before + 2 * 64 * 48 * 4);
    cmd(MOD_CMD_ROLLED);
    EXPECT_EQ(st()->idx_a, -1);
    EXPECT_EQ(st()->idx_b, -1);
    EXPECT_EQ(loaded_bytes.load(), before);
    step(0);
    EXPECT_EQ(loaded_bytes.load(), before + 2 * 64 * 48 * 4);
    cmd(MOD_CMD_RELEASE);
    EXPECT_EQ(loaded_bytes.load(), before);
    EXPECT_EQ(st()->bank, 1);
    (void)empty;
}

TEST_F(SliderShow, FourLinesRoundTrip)
{
    show(2, 100, 100);
    EXPECT_EQ(save(src_slider_proc, 0), (std::vector<std::string>{"bank,1", "time,0", "paused,0", "scroll,1"}));
    step(0);
    const int32_t held = st()->idx_a;
    line("bank,<none>");
    EXPECT_EQ(st()->idx_a, held);   // kept until a bank is chosen or the slot left
    EXPECT_EQ(save(src_slider_proc, 0),
              (std::vector<std::string>{"bank,<none>", "time,0", "paused,0", "scroll,1"}));
    for (const char* l : {"bank,1", "time,123456789012", "paused,1", "scroll,0"})
        line(l, 1);
    EXPECT_EQ(save(src_slider_proc, 1),
              (std::vector<std::string>{"bank,1", "time,123456789012", "paused,1", "scroll,0"}));
    // Banks outside the table or without pictures are ignored.
    for (const char* l : {"bank,5", "bank,-1", "bank,36", "bank,x"}) {
        line(l, 1);
        EXPECT_EQ(st(1)->bank, 1) << l;
    }
    // A huge time is held far from the 64-bit limits and wraps at the tick.
    line("time,99999999999999999999", 1);
    line("paused,0", 1);
    step(0, 1);
    EXPECT_GE(st(1)->time, 0);
    EXPECT_LT(st(1)->time, 400);
}

// Two render workers on two slots, on banks that share a picture list.
using SliderThread = SliderShow;

TEST_F(SliderThread, TwoSlotsRenderAtOnceAsAlone)
{
    pic("luma/a.tga", 64, 96, 7);
    pic("luma/b.tga", 64, 48, 8);
    list("luma", "a.tga\r\nb.tga\r\n");
    show(3, 100, 100, "2 luma 40 160\r\n");
    slider_banks[2].mode = SLIDER_MODE_LUMA;
    slider_banks[1].mode = SLIDER_MODE_ADD;
    // Each slot's frames alone, then both slots rendered on two threads.
    std::vector<uint64_t> alone[2], together[2];
    for (bool at_once : {false, true}) {
        for (int32_t s = 0; s < 2; s++) {
            src_slider_release(st(s));
            place(src_slider_proc, s);
            line(s == 0 ? "bank,1" : "bank,2", s);
            line(s == 0 ? "scroll,1" : "scroll,0", s);
        }
        for (int32_t i = 0; i < 12; i++) {
            for (int32_t s = 0; s < 2; s++)
                step(40, s);
            std::thread workers[2];
            for (int32_t s = 0; s < 2; s++) {
                if (at_once)
                    workers[s] = std::thread([this, s] { draw(s); });
                else
                    draw(s);
            }
            for (auto& w : workers)
                if (w.joinable())
                    w.join();
            for (int32_t s = 0; s < 2; s++)
                (at_once ? together : alone)[s].push_back(hash(frame(s)));
        }
    }
    EXPECT_EQ(alone[0], together[0]);
    EXPECT_EQ(alone[1], together[1]);
    EXPECT_NE(alone[0].front(), alone[0].back());
    EXPECT_NE(alone[1].front(), alone[1].back());
}

}  // namespace
