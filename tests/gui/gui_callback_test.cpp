/*
 * Runs the GUI elements that call back into the program or show something else: custom, hook,
 * embedded window, picture and keys. Each test puts elements in a window, then gui_window_show
 * sends the draw, pass() a refresh, and mouse() and key() input. The probes append a line to
 * gui_trace for each call, and gui_trace_text() returns the lines and empties the trace, so every
 * check covers only what happened since the last one. Positions are in cells of 8 pixels, added up
 * from the window and the element.
 */
#include <string>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/gui_probe.h"

namespace {

// The trace is global and outlives a test, so it is emptied before each one.
struct GuiCallbackElements : GuiFixture {
    void SetUp() override
    {
        GuiFixture::SetUp();
        gui_trace.clear();
    }
};

TEST_F(GuiCallbackElements, CustomElementRunsItsTwoCounters)
{
    gui_window* w = window("W", 3, 2, 10, 10);
    gui_probe p = gui_probe_make("p");
    gui_window_add(w, 1, 1, &p, GUI_KIND_CUSTOM);
    // The draw paints the cells once and sets this to 0 whatever it held, so the 7 does not lead
    // to further cell paints.
    p.custom.repaint_cells = 7;
    gui_window_show(w);
    EXPECT_EQ(gui_trace_text(), "p cells 4,3");
    EXPECT_EQ(p.custom.repaint_cells, 0);
    // The draw also arms two pixel paints; the next two refreshes use them up and the third paints
    // nothing.
    EXPECT_EQ(p.custom.repaint, 2);
    pass();
    EXPECT_EQ(gui_trace_text(), "p pixels 32,24");
    pass();
    EXPECT_EQ(gui_trace_text(), "p pixels 32,24");
    pass();
    EXPECT_EQ(gui_trace_text(), "");

    // Asks for the cells again without a new draw; one refresh serves it.
    p.custom.repaint_cells = 1;
    pass();
    EXPECT_EQ(gui_trace_text(), "p cells 4,3");
    pass();
    EXPECT_EQ(gui_trace_text(), "");

    // -1 paints on every refresh until the next draw.
    p.custom.repaint = -1;
    for (int i = 0; i < 3; i++)
        pass();
    EXPECT_EQ(gui_trace_text(), "p pixels 32,24; p pixels 32,24; p pixels 32,24");
    gui_window_show(w);
    EXPECT_EQ(p.custom.repaint, 2);

    // Input: every input message, with the element's pixel origin.
    gui_trace.clear();
    // The probe traces the pointer relative to the origin it was given: 79 - 32 = 47 and 79 - 24 =
    // 55.
    mouse(79, 79);
    EXPECT_EQ(gui_trace_text(), "p input 47,55");
}

// The origin an input callback was handed.
int32_t input_x = -1, input_y = -1;
void origin_input(int32_t x, int32_t y, gui_custom*)
{
    input_x = x;
    input_y = y;
}

TEST_F(GuiCallbackElements, CustomElementWithOnlyCellsCountsDownAllTheSame)
{
    gui_window* w = window("W", 0, 0, 10, 10);
    gui_probe p = gui_probe_make("p");
    p.custom.draw_pixels = nullptr;
    p.custom.input = origin_input;
    gui_window_add(w, 2, 3, &p, GUI_KIND_CUSTOM);
    gui_window_show(w);
    EXPECT_EQ(gui_trace_text(), "p cells 2,3");
    pass();
    // The counter falls on each refresh even with no pixel callback to run, and stops at 0 instead
    // of reaching -1, which would mean painting forever.
    EXPECT_EQ(p.custom.repaint, 1);
    pass();
    EXPECT_EQ(p.custom.repaint, 0);
    pass();
    EXPECT_EQ(p.custom.repaint, 0);
    EXPECT_EQ(gui_trace_text(), "") << "the cells are drawn once";
    mouse(70, 70);
    // The callback gets the element's origin, 2 * 8 and 3 * 8, not the pointer's position at
    // 70,70.
    EXPECT_EQ(input_x, 16);
    EXPECT_EQ(input_y, 24);
}

TEST_F(GuiCallbackElements, HooksHearTheMessagesOfTheirMask)
{
    gui_window* w = window("W", 0, 0, 10, 10);
    // The mask is a sum of message bits: 1 draw, 2 refresh, 4 input, 8 hide. The second number in
    // the trace is the bit that arrived, so mask 6 hears refresh and input only.
    gui_hook refresh_only{2, gui_probe_hook<2>}, refresh_input{6, gui_probe_hook<6>}, all{15, gui_probe_hook<15>};
    gui_window_add(w, 0, 0, &refresh_only, GUI_KIND_HOOK);
    gui_window_add(w, 0, 0, &refresh_input, GUI_KIND_HOOK);
    gui_window_add(w, 0, 0, &all, GUI_KIND_HOOK);
    gui_window_layout(w);
    gui_window_show(w);
    EXPECT_EQ(gui_trace_text(), "hook15 1");
    pass();
    EXPECT_EQ(gui_trace_text(), "hook2 2; hook6 2; hook15 2");
    pass();
    EXPECT_EQ(gui_trace_text(), "hook2 2; hook6 2; hook15 2");
    mouse(5, 5);
    EXPECT_EQ(gui_trace_text(), "hook6 4; hook15 4");
    mouse(6, 5, 1, 1);
    EXPECT_EQ(gui_trace_text(), "hook6 4; hook15 4");
    // Mask 2 lacks the hide bit, so this hook leaves no trace; the one with mask 15 does.
    gui_element_hide(w, &refresh_only);
    gui_element_hide(w, &all);
    EXPECT_EQ(gui_trace_text(), "hook15 8");
    gui_window_free(w);
    EXPECT_EQ(gui_trace_text(), "");
}

// What the embedded window's pre-hook finds.
gui_window* placed;
void record_place()
{
    gui_trace.push_back("E at " + std::to_string(placed->x) + "," + std::to_string(placed->y) + " " +
                        std::to_string(placed->w) + "x" + std::to_string(placed->h));
}

TEST_F(GuiCallbackElements, EmbeddedWindowTakesTheElementsPlaceOnEveryMessage)
{
    gui_window* outer = window("O", 15, 2, 60, 40);
    placed = window("E", 0, 0, 1, 1, false);
    gui_window_set_hooks(placed, record_place, nullptr);
    gui_probe p = gui_probe_make("p", 8, 8);
    gui_window_add(placed, 1, 0, &p, GUI_KIND_CUSTOM);
    gui_window_item embed{placed};
    gui_window_add(outer, 5, 1, &embed, GUI_KIND_WINDOW);
    // Puts the window back to 0,0 1x1 but keeps its visibility and elements, so the next trace
    // shows that the message itself placed it again, before the pre-hook ran.
    auto reset = [] { *placed = gui_window{placed->name, 0, 0, 1, 1, placed->visible, 0, record_place, nullptr,
                                           placed->elements}; };

    gui_window_show(outer);
    // The place is the outer window's cell plus the element's, 15 + 5 and 2 + 1, and the size is
    // the outer window's. The probe one column in is then at cell 21, or pixel 168.
    EXPECT_EQ(gui_trace_text(), "E at 20,3 60x40; p cells 21,3");
    EXPECT_EQ(placed->visible, 1);
    reset();
    pass();
    EXPECT_EQ(gui_trace_text(), "E at 20,3 60x40; p pixels 168,24");
    reset();
    mouse(170, 30);
    EXPECT_EQ(gui_trace_text(), "E at 20,3 60x40; p input 2,6");
    reset();
    gui_element_hide(outer, &embed);
    EXPECT_EQ(gui_trace_text(), "E at 20,3 60x40");
    EXPECT_EQ(placed->visible, 0);
    for (uint8_t msg : {GUI_MSG_INIT, GUI_MSG_FREE}) {
        reset();
        // A direct dispatch goes past the outer window, so the test sets the context to the
        // element's place itself.
        gui_draw_context = {20, 3, 60, 40};
        gui_element_dispatch(msg, outer->elements);
        EXPECT_EQ(gui_trace_text(), "E at 20,3 60x40");
    }
    // A hidden embedded window takes no input; a null window does nothing.
    reset();
    gui_element_show(outer, &embed);
    gui_trace.clear();
    placed->visible = 0;
    gui_draw_context = {20, 3, 60, 40};
    gui_element_dispatch(GUI_MSG_INPUT, outer->elements);
    // The pre-hook still runs, but the probe inside hears nothing.
    EXPECT_EQ(gui_trace_text(), "E at 20,3 60x40");
    gui_window_item none{nullptr};
    for (uint8_t msg = 0; msg < 6; msg++) {
        gui_element e{GUI_KIND_WINDOW, 0, 0, 1, &none, nullptr, 0, nullptr};
        gui_element_dispatch(msg, &e);
    }
}

TEST_F(GuiCallbackElements, WindowEmbeddingItselfStopsAtTheDepthLimit)
{
    gui_window* w = window("W", 0, 0, 10, 10);
    gui_window_set_hooks(w, gui_probe_window_hook<1>, nullptr);
    gui_window_item self{w};
    gui_window_add(w, 0, 0, &self, GUI_KIND_WINDOW);
    gui_window_show(w);
    std::string want;
    // Each level runs the pre-hook once before going deeper, and the outermost window counts as a
    // level, so the trace holds exactly GUI_EMBED_DEPTH_MAX entries.
    for (int i = 0; i < GUI_EMBED_DEPTH_MAX; i++)
        want += std::string(want.empty() ? "" : "; ") + "pre1";
    EXPECT_EQ(gui_trace_text(), want);
}

// A picture's refresh callback runs on every refresh.
int32_t picture_refreshes, picture_inputs;
void count_refresh(gui_picture_item*)
{
    picture_refreshes++;
}
void count_input(gui_picture_item*)
{
    picture_inputs++;
}

TEST_F(GuiCallbackElements, PictureElementDrawsOnTheRefreshesAfterADraw)
{
    std::vector<uint32_t> px(16 * 8);
    // Every pixel gets its own value, so a shifted or partly drawn picture fails the comparison.
    for (size_t i = 0; i < px.size(); i++)
        px[i] = 0x00103050u + (uint32_t)i;
    picture pic{PIC_32BIT, 16, 8, px.data(), nullptr, nullptr, 0};
    gui_picture_item item{&pic, "help", count_input, count_refresh, 0};
    gui_window* w = window("W", 2, 1, 10, 10);
    gui_window_add(w, 1, 0, &item, GUI_KIND_PICTURE);
    auto shown = [&] {
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 16; x++)
                if (at(24 + x, 8 + y) != px[y * 16 + x])
                    return false;
        return true;
    };
    // Wipes the picture's place between refreshes; otherwise pixels left by an earlier one would
    // pass for a new paint.
    auto blank = [&] {
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 16; x++)
                at(24 + x, 8 + y) = kBlank;
    };
    gui_window_show(w);
    EXPECT_EQ(item.repaint, 2);
    EXPECT_FALSE(shown()) << "drawn by the refreshes, not the draw";
    EXPECT_EQ(pass(), (std::vector<gui_rect4>{{24, 8, 16, 8}}));
    EXPECT_TRUE(shown());
    blank();
    pass();
    EXPECT_TRUE(shown());
    blank();
    EXPECT_TRUE(pass().empty());
    EXPECT_FALSE(shown());
    // The third refresh painted nothing but still ran the callback.
    EXPECT_EQ(picture_refreshes, 3);
    mouse(30, 10);
    // Lies outside the window, which spans pixels 16 to 95, so only the first move counts as
    // input.
    mouse(500, 10);
    EXPECT_EQ(picture_inputs, 1);

    // No picture: nothing drawn while the counter runs down.
    item.picture = nullptr;
    item.repaint = 2;
    std::vector<uint32_t> before = memory;
    pass();
    pass();
    EXPECT_EQ(item.repaint, 0);
    EXPECT_TRUE(memory == before);
}

TEST_F(GuiCallbackElements, KeysElementHearsKeysAndTakesTheKeyboardWhileShown)
{
    gui_window* w = window("W", 0, 0, 10, 10);
    gui_keys keys{gui_probe_keys<1>, 1};
    gui_window_add(w, 0, 0, &keys, GUI_KIND_KEYS);
    gui_window_show(w);
    EXPECT_EQ(gui_keyboard_taken, 1);
    mouse(500, 200);
    key('A');
    EXPECT_EQ(gui_trace_text(), "") << "a taken keyboard routes keys by the pointer";
    mouse(4, 4);
    key('A');
    // The pointer's move onto the window already reaches the callback, traced with 0; the key
    // press follows with 1.
    EXPECT_EQ(gui_trace_text(), "keys1 0; keys1 1");
    gui_element_hide(w, &keys);
    EXPECT_EQ(gui_keyboard_taken, 0);
    gui_element_show(w, &keys);
    EXPECT_EQ(gui_keyboard_taken, 1);
    // Hiding the whole window gives the keyboard back just as hiding the element does.
    gui_window_hide(w);
    EXPECT_EQ(gui_keyboard_taken, 0);
    // No callback: nothing happens.
    gui_keys silent{nullptr, 0};
    gui_element e{GUI_KIND_KEYS, 0, 0, 1, &silent, nullptr, 0, nullptr};
    gui_element_dispatch(GUI_MSG_INPUT, &e);
}

}  // namespace
