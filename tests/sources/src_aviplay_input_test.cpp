// The clip player's input: clip keys and bank keys with their modifiers, the
// left-Control commands and their releases, the wheel in step mode,
// controllers, notes, knobs and the touchpad, the vector-video switch, the
// clip list line and the thumbnail key.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/picture_load.h"
#include "control/midi_touchpad.h"
#include "gfx/gfx_grid.h"
#include "sources/video/vecvideo/vecvideo.h"
#include "tests/midi_live.h"
#include "tests/sources/aviplay_fixture.h"

namespace {

// Sends key, pointer and MIDI events to the clip player and checks the state and files they leave.
// Key events go through press, which turns these bits into the modifier flags of env, sends one
// event and clears env again; the other tests fill env themselves and send MOD_CMD_INPUT. Clips
// and the list have to be written before begin, and a clip has to be triggered before letter
// commands with left Control do anything.
enum : uint8_t { LCTRL = 1, LALT = 2, SHIFT = 4, RALT = 8, RCTRL = 16 };

// The vector recorder is shared beyond one test, so it's reset on both sides to keep a recording
// from leaking into the next test.
struct AviplayInput : AviplayTest {
    void SetUp() override
    {
        AviplayTest::SetUp();
        vec_rec_forget();
    }
    void TearDown() override
    {
        vec_rec_forget();
        AviplayTest::TearDown();
    }
    // Clips a (bank 3, Q), b (bank 3, M) and c (bank 4, Q), 20 frames each.
    void three()
    {
        clip("a.avi", 20);
        clip("b.avi", 20);
        clip("c.avi", 20);
        // The clips are numbered in list order: a is 0, b is 1 and c is 2. Q appears in two banks,
        // so the current bank decides which clip it triggers.
        list("3 q a.avi\r\n3 m b.avi\r\n4 q c.avi\r\n");
        begin();
    }
    void press(uint8_t k, uint8_t mods = 0, int32_t kind = MOD_EVENT_KEY_DOWN)
    {
        env.ctrl_left = (mods & LCTRL) != 0;
        env.ctrl_right = (mods & RCTRL) != 0;
        env.alt_left = (mods & LALT) != 0;
        env.alt_right = (mods & RALT) != 0;
        env.alt = env.alt_left || env.alt_right;
        env.shift = (mods & SHIFT) != 0;
        // The control argument is set for either Control key; which side was pressed is seen only
        // in env.
        key(src_aviplay_proc, 0, k, (uint8_t)(env.ctrl_left || env.ctrl_right), kind);
        // Clearing env keeps modifiers from sticking to the next event, but also wipes anything a
        // test has put there before calling press.
        env = mod_env{};
    }
};

std::string read_text(const std::string& path)
{
    // Binary mode keeps the bytes as they are, which the thumbnail check needs. A file that can't
    // be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(AviplayInput, ClipKeysAndHeldCommands)
{
    three();
    press('Q', LCTRL);
    EXPECT_EQ(st()->rewind_backward, 0) << "no clip: letter commands do nothing";
    st()->bank = 3;
    press('Q');
    EXPECT_EQ(st()->clip, 0);
    press('M');
    EXPECT_EQ(st()->clip, 1);
    // A nonzero timer makes it visible that triggering a clip sets it to 0.
    st()->group_timer = 500;
    press('Q');
    EXPECT_EQ(st()->clip, 0);
    EXPECT_EQ(st()->group_timer, 0) << "a triggered clip stops group play";
    press('Q', LCTRL);
    // With left Control, Q is a command and no longer a clip key: the rewind starts and the clip
    // stays. It lasts until Q is released while left Control is still down.
    EXPECT_EQ(st()->rewind_backward, 500);
    EXPECT_EQ(st()->clip, 0);
    press('Q', 0, MOD_EVENT_KEY_UP);
    EXPECT_EQ(st()->rewind_backward, 500) << "released without left Control";
    press('Q', LCTRL, MOD_EVENT_KEY_UP);
    EXPECT_EQ(st()->rewind_backward, 0);
    const struct {
        uint8_t key;
        int32_t aviplay_state::*field;
        int32_t on;
    } held[] = {{'W', &aviplay_state::rewind_forward, 250}};
    for (auto h : held) {
        press(h.key, LCTRL);
        EXPECT_EQ(st()->*h.field, h.on);
        press(h.key, LCTRL, MOD_EVENT_KEY_UP);
        EXPECT_EQ(st()->*h.field, 0);
    }
    press('T', LCTRL);
    press('X', LCTRL);
    // Both flags are 0 or 1, so a sum of 2 means both are on and a sum of 0 below means both are
    // off.
    EXPECT_EQ(st()->rand_frame + st()->mouse_pos, 2);
    press('T', LCTRL, MOD_EVENT_KEY_UP);
    press('X', LCTRL, MOD_EVENT_KEY_UP);
    EXPECT_EQ(st()->rand_frame + st()->mouse_pos, 0);
    // Toggles of the instance and of the clip.
    const uint8_t xfade = st()->xfade;
    press('A', LCTRL);
    press('E', LCTRL);
    press('P', LCTRL);
    press('L', LCTRL);
    press('F', LCTRL);
    // xfade is compared with its value before the key, so the check doesn't depend on the default.
    // The clip's loop ends at 0 because it was on before the toggle.
    EXPECT_EQ(st()->xfade, !xfade);
    EXPECT_EQ(st()->keep_position, 1);
    EXPECT_EQ(clip_at(0).pingpong, 1);
    EXPECT_EQ(clip_at(0).loop, 0);
    EXPECT_EQ(clip_at(0).field, 1);
    press('G', LALT);
    EXPECT_EQ(st()->paint, 1);
    // Loop points: I one below the end leaves the range.
    st()->loop_start = 0;
    st()->loop_end = 10;
    // Start and end can't be set to neighbouring frames: with the end at 10, frame 9 is refused as
    // a start and 4 is taken; with the start at 4, frame 5 is refused as an end and 8 is taken.
    st()->frame = 9;
    press('I', LCTRL);
    EXPECT_EQ(st()->loop_start, 0);
    st()->frame = 4;
    press('I', LCTRL);
    EXPECT_EQ(st()->loop_start, 4);
    st()->frame = 5;
    press('O', LCTRL);
    EXPECT_EQ(st()->loop_end, 10);
    st()->frame = 8;
    press('O', LCTRL);
    EXPECT_EQ(st()->loop_end, 8);
    // Y and U put the range back to the whole clip, whose last frame is 19 out of 20.
    press('Y', LCTRL);
    press('U', LCTRL);
    EXPECT_EQ(st()->loop_start, 0);
    EXPECT_EQ(st()->loop_end, 19);
    // R on a range of two frames picks either.
    st()->loop_start = 6;
    st()->loop_end = 7;
    bool seen[2] = {};
    // Forty draws make it practically impossible for an even choice to miss one of the two frames.
    // The assertion inside also guards the index into seen.
    for (int i = 0; i < 40; i++) {
        press('R', LCTRL);
        ASSERT_TRUE(st()->frame == 6 || st()->frame == 7) << st()->frame;
        seen[st()->frame - 6] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // Space turns the direction; alt + space and the middle button toggle
    // step mode.
    const int32_t dir = st()->direction;
    press(' ');
    EXPECT_EQ(st()->direction, !dir);
    press(' ', LALT);
    EXPECT_EQ(st()->step_mode, 1);
    // Alt + space must not turn the direction as well.
    EXPECT_EQ(st()->direction, !dir);
    env.kind = MOD_EVENT_POINTER;
    env.middle = 1;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->step_mode, 0);
}

TEST_F(AviplayInput, BankKeys)
{
    three();
    // A digit selects itself plus a tens value from the modifiers: none 0, left Control 10, left
    // Alt 20, both 30, Shift 40, all three 50, so 7 can reach 57. Right Alt counts as no modifier,
    // and right Control blocks the digit. Plus and minus move by 1, or by 10 with left Control
    // alone, and wrap within 0 to 99: 95 + 10 gives 5, and 250 + 1 gives 51.
    const struct {
        uint8_t mods, key;
        int32_t from, to;
    } cases[] = {
        {0, '7', 0, 7},          {SHIFT, '7', 0, 47},  {LCTRL, '7', 0, 17},
        {LALT, '7', 0, 27},      {LCTRL | LALT, '7', 0, 37},
        {LCTRL | LALT | SHIFT, '7', 0, 57},            {RALT, '7', 0, 7},
        {RCTRL, '7', 3, 3},      {0, '-', 0, 99},      {0, '+', 99, 0},
        {0, '+', 41, 42},        {LCTRL, '+', 95, 5},  {LCTRL, '-', 5, 95},
        {LCTRL, '-', 50, 40},    {SHIFT, '+', 3, 4},   {LCTRL | SHIFT, '-', 3, 2},
        {0, '+', 250, 51},
    };
    for (auto c : cases) {
        st()->bank = c.from;
        press(c.key, c.mods);
        EXPECT_EQ(st()->bank, c.to) << (int)c.mods << " " << c.key << " from " << c.from;
    }
}

// Wheel +2 with shift in step mode moves 50 positions at the next tick;
// left Control makes steps of 4.
TEST_F(AviplayInput, WheelStepsInStepMode)
{
    // With 200 frames the moves below, 10 to 60, 61, 53 and 153, stay inside the clip, so no wrap
    // or stop disturbs the differences.
    clip("a.avi", 200);
    list("0 q a.avi\r\n");
    begin();
    press('Q');
    ASSERT_EQ(st()->clip, 0);
    env.kind = MOD_EVENT_POINTER;
    env.wheel = 2;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->step_pending, 0) << "not in step mode";
    st()->frame = 10;
    aviplay_step_toggle(st());
    // Shift multiplies each wheel notch by 25 and left Control by 4, and together they give 100.
    const struct {
        uint8_t ctrl, shift;
        int32_t wheel, moved;
    } cases[] = {{0, 1, 2, 50}, {0, 0, 1, 1}, {1, 0, -2, -8}, {1, 1, 1, 100}};
    for (auto c : cases) {
        const int32_t before = st()->frame;
        env = mod_env{};
        env.kind = MOD_EVENT_POINTER;
        env.wheel = c.wheel;
        env.ctrl_left = c.ctrl;
        env.shift = c.shift;
        cmd(MOD_CMD_INPUT);
        // The input only stores the steps; the frame itself moves at the tick below, after the
        // clock has advanced.
        EXPECT_EQ(st()->step_pending, c.moved);
        env = mod_env{};
        engine_time_ms += 20;
        step(20);
        EXPECT_EQ(st()->frame - before, c.moved);
    }
}

TEST_F(AviplayInput, ControllersNotesKnobsAndTouchpad)
{
    three();
    // Clip 1 now answers to controller 20 and clip 2 to note 60.
    clip_at(1).midi = 20;
    clip_at(2).midi_note = 60;
    env.kind = MOD_EVENT_MIDI_CC;
    env.midi_controller = 20;
    // One below the full value must not trigger; only 127 does.
    env.midi_value = 126;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->clip, -1);
    env.midi_value = 127;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->clip, 1);
    env = mod_env{};
    env.kind = MOD_EVENT_MIDI_NOTE;
    env.midi_note = 60;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->clip, 2);

    // Knob 1 the speed (held to -128 .. 128), knob 3 the group period.
    env = mod_env{};
    env.kind = MOD_EVENT_MIDI_CC;
    // Controller 99 belongs to no clip, so this event reaches only the knobs.
    env.midi_controller = 99;
    env.knob_changed[0] = env.knob_changed[2] = 1;
    env.knob_delta[0] = 50;
    env.knob_delta[2] = 3;
    st()->fps_scale = 100;
    st()->group_period = 1000;
    st()->group_timer = 5000;
    cmd(MOD_CMD_INPUT);
    // 100 + 50 is held to 128. The period grows by 100 per knob step, 1000 + 300, and the running
    // timer of 5000 is cut to the new period.
    EXPECT_EQ(st()->fps_scale, 128);
    EXPECT_EQ(st()->group_period, 1300);
    EXPECT_EQ(st()->group_timer, 1300);
    // The speed still moves by the plain delta, 128 - 10. For the period left Control makes the
    // steps larger: two plain steps would leave 1100, but here the result falls below 0 and
    // becomes 100.
    env.ctrl_left = 1;
    env.knob_delta[0] = -10;
    env.knob_delta[2] = -2;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->fps_scale, 118);
    EXPECT_EQ(st()->group_period, 100) << "below 0 becomes 100";
    env = mod_env{};

    // The touchpad state is global, so it's saved here and put back at the end.
    const midi_touchpad_state pad = midi_touchpad;
    midi_touchpad.on = 1;
    midi_touchpad.slot_target = 0;
    // Both axes get the same value. From 60 to 67 there is no rewind; outside, each step counts 3:
    // 127 gives (127 - 67) * 3 = 180 forward, 59 gives 3 backward. The frame offset has a wider
    // still zone and reaches 48 at the top and -47 at the bottom.
    const struct {
        int32_t v, forward, backward, offset;
    } cases[] = {{127, 180, 0, 48}, {0, 0, 180, -47}, {64, 0, 0, 0}, {67, 0, 0, 0}, {68, 3, 0, 0},
                 {59, 0, 3, 0},     {60, 0, 0, 0},    {80, 39, 0, 1}, {48, 0, 36, 1}, {49, 0, 33, 0}};
    for (auto c : cases) {
        // Starting from 77 shows that the event writes both rewinds, the one that becomes 0
        // included.
        st()->rewind_forward = st()->rewind_backward = 77;
        midi_live_keys live({{"midi_touchpad_x", c.v}, {"midi_touchpad_y", c.v}});
        env.kind = MOD_EVENT_MIDI_CC;
        cmd(MOD_CMD_INPUT);
        EXPECT_EQ(st()->rewind_forward, c.forward) << c.v;
        EXPECT_EQ(st()->rewind_backward, c.backward) << c.v;
        EXPECT_EQ(st()->frame_offset, c.offset) << c.v;
    }
    midi_touchpad.slot_target = 1;
    st()->rewind_backward = 0;
    {
        midi_live_keys live({{"midi_touchpad_x", 0}});
        env.kind = MOD_EVENT_MIDI_CC;
        cmd(MOD_CMD_INPUT);
        EXPECT_EQ(st()->rewind_backward, 0) << "another slot's touchpad";
    }
    midi_touchpad = pad;
}

// Left Control + V twice: "vector save: 1", then "vector save: 0" closing
// the file; the next recording goes to a new one.
TEST_F(AviplayInput, VectorSaveSwitch)
{
    std::filesystem::create_directories("dat/aviplay");
    // Each frame is four flat quarters: x / 32 and y / 24 are 0 or 1, so the second and third
    // colour bytes are 0 or 120, while the first rises with the frame number.
    ASSERT_TRUE(clip_write_avi("dat/aviplay/a.avi", 64, 48, 10, 25, [](int32_t n, int32_t x, int32_t y) {
        return (uint32_t)(n * 20) | (uint32_t)(x / 32 * 120) << 8 | (uint32_t)(y / 24 * 120) << 16;
    }));
    list("0 q a.avi\r\n");
    begin();
    press('Q');
    press('G', LALT);
    ASSERT_EQ(st()->paint, 1);
    LogCapture log;
    press('V', LCTRL);
    // One frame is drawn between the two presses, so the recording has something in it when it's
    // closed.
    draw();
    press('V', LCTRL);
    std::vector<std::string> lines = log.lines();
    std::vector<std::string> saves;
    for (const std::string& l : lines)
        if (l.find("vector save") != std::string::npos)
            saves.push_back(l.substr(l.find("vector save")));
    EXPECT_EQ(saves, (std::vector<std::string>{"vector save: 1", "vector save: 0"}));
    // After the second press no slot owns the recorder any more.
    EXPECT_EQ(vec_rec_owner(), -1);
    EXPECT_GT(std::filesystem::file_size("dat/dupwell.vec"), 1539u);
    log.start();
    press('V', LCTRL);
    draw();
    press('V', LCTRL);
    log.lines();
    // The first file still exists, so the second recording takes a numbered name instead of
    // overwriting it.
    EXPECT_TRUE(std::filesystem::exists("dat/dupwell001.vec"));
}

// Left Control + S twice appends two lines; the thumbnail key writes the
// shown frame's 36 x 27 thumbnail.
TEST_F(AviplayInput, ListLineAndThumbnail)
{
    clip("a.avi", 20);
    list("0 q a.avi\r\n");
    begin();
    press('S', LCTRL);
    EXPECT_FALSE(std::filesystem::exists("avi_list.txt")) << "no clip";
    press('Q');
    press('S', LCTRL);
    press('S', LCTRL);
    // Underscores stand where the list has the bank and the key. The same clip is appended again
    // without a check for duplicates.
    const std::string one = std::string("_ _ ") + clip_at(0).path + "\n";
    EXPECT_EQ(read_text("avi_list.txt"), one + one);

    // The file and the thumbnail in memory are both removed first, so whatever is found afterwards
    // was made by the key.
    std::filesystem::remove("dat/aviplay/a.tga");
    dpack_picture_free(&clip_at(0).thumb);
    st()->frame = 7;
    press('T', LCTRL | LALT | SHIFT);
    const std::string tga = read_text("dat/aviplay/a.tga");
    // An 18-byte header and three bytes per pixel: 18 + 2916 = 2934.
    ASSERT_EQ(tga.size(), 18u + 36 * 27 * 3);
    // Width and height are stored low byte first in the header.
    EXPECT_EQ((uint8_t)tga[12] | (uint8_t)tga[13] << 8, 36);
    EXPECT_EQ((uint8_t)tga[14] | (uint8_t)tga[15] << 8, 27);
    ASSERT_NE(clip_at(0).thumb.pixels, nullptr);
    // Frame 7 as the reader gives it (bottom row first), scaled here.
    std::vector<uint32_t> f7(64 * 48);
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++)
            f7[(size_t)(47 - y) * 64 + x] = clip_pattern(7, x, y);
    picture want{};
    gfx_grid_from_frame(f7.data(), 64, 48, &want, 1);
    ASSERT_NE(want.pixels, nullptr);
    const uint32_t* px = (const uint32_t*)clip_at(0).thumb.pixels;
    const uint32_t* wp = (const uint32_t*)want.pixels;
    // Only the colour bytes are compared; alpha is masked out.
    for (int32_t i = 0; i < 36 * 27; i++)
        ASSERT_EQ(px[i] & 0xFFFFFF, wp[i] & 0xFFFFFF) << "pixel " << i;
    // The file holds the rows bottom up as B, G, R.
    EXPECT_EQ((uint8_t)tga[18], (uint8_t)wp[26 * 36]);
    // The file starts with the bottom row, so its first pixel is row 26, column 0 of the picture,
    // and its second byte is green.
    EXPECT_EQ((uint8_t)tga[19], (uint8_t)(wp[26 * 36] >> 8));
    dpack_picture_free(&want);
    // A clip file gone: no thumbnail, the message.
    std::filesystem::remove("dat/aviplay/a.avi");
    LogCapture log;
    // The thumbnail made above is still in memory, so the failed attempt has to drop it and leave
    // a null pointer, not an outdated picture.
    press('T', LCTRL | LALT | SHIFT);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(clip_at(0).thumb.pixels, nullptr);
    bool said = false;
    for (const std::string& l : lines)
        said |= l.find("CORRUPTED ? can't create thumbnail..") != std::string::npos;
    EXPECT_TRUE(said);
}

}   // namespace
