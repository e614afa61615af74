// Controller learning with a monitor list fed by the test and engine times
// set by it: arming by a click on a row's indicator, capture by the seventh
// message of one controller, the ends after 4 and 7 seconds, and the
// indicator's texts.
#include <string>

#include "app/engine_state.h"
#include "app/midi_devices.h"
#include "app/midi_monitor_list.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/windows/setup/setup_fields.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_rows.h"
#include "gui/windows/setup/setup_state.h"
#include "tests/gui/gui_fixture.h"

namespace {

const setup_column kColumns = {{60, 45, 30}, {20, 16, 12}, 0};
const std::string kIdle = "#09#^0~213~~214~~215~";
const std::string kDim = "    ^+^0#07#~221~";

struct SetupLearn : GuiFixture {
    gui_window* page = nullptr;

    void SetUp() override
    {
        GuiFixture::SetUp();
        start(960, 640);
        setup_rows_reset();
        setup_state_reset();
        midi_monitor_list = {};
        midi_in_count = 1;
        engine_time_ms = 10000;
        page = window("page", 0, 0, 120, 79);
    }
    void TearDown() override
    {
        setup_rows_reset();
        setup_state_reset();
        midi_monitor_list = {};
        midi_in_count = 0;
        gui_input_state = gui_input_state_rec{};
        GuiFixture::TearDown();
    }
    // A MIDI row built and its indicator placed at cell (col, row).
    setup_row* placed(const char* key, int32_t col, int32_t row)
    {
        setup_row* r = setup_row_find_page(setup_page3, key);
        if (!r)
            r = setup_row_find_page(setup_page4, key);
        EXPECT_NE(r, nullptr) << key;
        r->active = 1;
        setup_row_build(r, &kColumns);
        gui_window_add(page, col, row, r->learn_item, GUI_KIND_TEXT_FN);
        return r;
    }
    static void feed(uint8_t controller, int32_t time)
    {
        midi_monitor_list_rec& l = midi_monitor_list;
        if (l.count == MIDI_MONITOR_LIST_MAX) {
            for (int32_t i = 1; i < l.count; i++)
                l.items[i - 1] = l.items[i];
            l.count--;
        }
        midi_monitor_item& it = l.items[l.count++];
        it = midi_monitor_item{};
        it.controller = controller;
        it.value = 64;
        it.time = time;
        l.messages++;
    }
    // A left press at pixel dx of the indicator at cell (col, row).
    static void press(int32_t col, int32_t row, int32_t dx)
    {
        mouse(col * 8 + dx, row * 8 + 3, 1, 1);
        mouse(col * 8 + dx, row * 8 + 3, 0, 0);
    }
    static std::string text(setup_row* r, uint8_t* repaint = nullptr)
    {
        uint8_t unused = 0;
        return setup_learn_text(r, repaint ? repaint : &unused);
    }
};

TEST_F(SetupLearn, ClickArmsOnlyWithMidiOverTheGlyphs)
{
    setup_row* r = placed("midi_mixer_xfade", 40, 5);
    gui_window_show(page);
    pass();
    // Outside pixels 16..40 of the indicator: nothing.
    press(40, 5, 8);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_IDLE);
    // Without MIDI: nothing, and the dim glyph shows.
    midi_in_count = 0;
    press(40, 5, 20);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_IDLE);
    EXPECT_EQ(r->learning, 0);
    EXPECT_EQ(text(r), kDim);
    pass();
    EXPECT_EQ(glyph_text(44, 5, 1), "<221>");
    midi_in_count = 1;
    engine_time_ms = 10500;
    press(40, 5, 20);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_ARMED);
    EXPECT_EQ(setup_state.learn_row, r);
    EXPECT_EQ(setup_state.learn_time, 10500);
    EXPECT_EQ(r->learning, 1);
    // A second row is not armed while one learns.
    setup_row* other = placed("midi_mixer_blur", 40, 7);
    gui_window_show(page);
    press(40, 7, 30);
    EXPECT_EQ(setup_state.learn_row, r);
    EXPECT_EQ(other->learning, 0);
    EXPECT_TRUE(guard_intact());
}

TEST_F(SetupLearn, SeventhMatchingMessageCaptures)
{
    setup_row* r = placed("midi_mixer_xfade", 40, 5);
    r->value = 3;
    gui_window_show(page);
    feed(5, 9000);   // before the arming
    press(40, 5, 20);
    for (int32_t i = 1; i <= 6; i++) {
        feed(20, 10000 + i);
        setup_learn_capture();
    }
    // Six after arming: the seventh from the end is the other controller.
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_ARMED);
    EXPECT_EQ(r->value, 3);
    feed(20, 10007);
    setup_learn_capture();
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_CAPTURED);
    EXPECT_EQ(r->value, 20);
    // Captured: later messages change nothing.
    for (int32_t i = 0; i < 7; i++)
        feed(30, 10100 + i);
    setup_learn_capture();
    EXPECT_EQ(r->value, 20);
}

TEST_F(SetupLearn, OnlyTheOldestOfTheSevenMayPredateTheArming)
{
    struct Case {
        int32_t before;   // messages of the controller before the arming
        int32_t after;
        bool captured;
    } cases[] = {{1, 6, true}, {2, 5, false}, {0, 6, false}, {0, 7, true}, {3, 7, true}};
    for (const Case& c : cases) {
        setup_rows_reset();
        setup_state_reset();
        midi_monitor_list = {};
        setup_row* r = setup_row_find_page(setup_page4, "midi_bpm_tap");
        for (int32_t i = 0; i < c.before; i++)
            feed(44, 9000 + i);
        setup_state.learn_state = SETUP_LEARN_ARMED;
        setup_state.learn_row = r;
        setup_state.learn_time = 10000;
        r->learning = 1;
        for (int32_t i = 0; i < c.after; i++)
            feed(44, 10000 + i + 1);
        setup_learn_capture();
        EXPECT_EQ(setup_state.learn_state == SETUP_LEARN_CAPTURED, c.captured) << c.before << " " << c.after;
        EXPECT_EQ(r->value, c.captured ? 44 : 0);
    }
    // A message at the arming's own time does not count.
    setup_state_reset();
    midi_monitor_list = {};
    setup_state.learn_state = SETUP_LEARN_ARMED;
    setup_state.learn_time = 10000;
    for (int32_t i = 0; i < 7; i++)
        feed(44, 10000);
    setup_learn_capture();
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_ARMED);
}

TEST_F(SetupLearn, LearningEndsByTime)
{
    setup_row* r = placed("midi_mixer_xfade", 40, 5);
    gui_window_show(page);
    press(40, 5, 20);
    uint8_t repaint = 0;
    // Armed: the colour changes every 20 ms.
    engine_time_ms = 10030;
    EXPECT_EQ(text(r, &repaint), "#0F#~147~ #04#^0^+~213~~214~~215~");
    EXPECT_EQ(repaint, 1);
    engine_time_ms = 10090;
    EXPECT_EQ(text(r), "#0F#~147~ #00#^0^+~213~~214~~215~");
    engine_time_ms = 14000;
    text(r);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_ARMED) << "4 s exactly";
    engine_time_ms = 14001;
    text(r);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_IDLE);
    EXPECT_EQ(r->learning, 0);
    EXPECT_EQ(text(r), "#0F#~147~ " + kIdle);

    // Captured: flashing with colour 13 running, until 7 s after the arming.
    press(40, 5, 20);
    EXPECT_EQ(setup_state.learn_time, 14001);
    setup_state.learn_state = SETUP_LEARN_CAPTURED;
    engine_time_ms = 14001 + 5000;
    EXPECT_EQ(text(r), "#04#~147~#0F# #0d#^0^+~213~~214~~215~");
    EXPECT_EQ(gui_fg_colours[13], (uint32_t)((255 - 5000 % 128) << 16 | (96 + 2500 % 128) << 8 | 1250 % 256));
    engine_time_ms = 14001 + 5100;
    EXPECT_EQ(text(r), "#01#~144~#0F# #0d#^0^+~213~~214~~215~");
    engine_time_ms = 14001 + 7000;
    text(r);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_CAPTURED);
    engine_time_ms = 14001 + 7001;
    EXPECT_EQ(text(r), "#0F#~147~ #0d#^0^+~213~~214~~215~") << "the last pass shows the base";
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_IDLE);
    EXPECT_EQ(r->learning, 0);
}

TEST_F(SetupLearn, IndicatorTexts)
{
    setup_row* r = placed("midi_mixer_xfade", 40, 5);
    uint8_t repaint = 0;
    EXPECT_EQ(text(r, &repaint), "#0F#~147~ " + kIdle);
    EXPECT_EQ(repaint, 0);
    r->active = 0;
    EXPECT_EQ(text(r), "#0F#~147~   ^+^0#07#~221~");
    r->active = 1;
    // Highlighted: glyph 128 for 50 ms, then 147, ending after 250 ms.
    r->highlight = 1;
    r->highlight_time = engine_time_ms - 30;
    EXPECT_EQ(text(r), "#04#~128~#0F# " + kIdle);
    r->highlight_time = engine_time_ms - 45;
    EXPECT_EQ(text(r), "#09#~128~#0F# " + kIdle);
    r->highlight_time = engine_time_ms - 250;
    EXPECT_EQ(text(r), "#01#~147~#0F# " + kIdle);
    EXPECT_EQ(r->highlight, 1);
    r->highlight_time = engine_time_ms - 271;
    EXPECT_EQ(text(r), "#04#~147~#0F# " + kIdle);
    EXPECT_EQ(r->highlight, 0);
    EXPECT_EQ(text(r), "#0F#~147~ " + kIdle);
    midi_in_count = 0;
    EXPECT_EQ(text(r), kDim);
}

}  // namespace
