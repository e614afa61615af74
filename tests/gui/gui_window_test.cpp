/*
 * Builds small windows out of probe elements, sends them mouse, key and refresh passes, and
 * compares the text the probes and hooks log with the calls expected. That log is one shared
 * trace, and reading it also empties it, so each expectation lists just what happened since the
 * last read. Cells are 8 pixels wide and high, which ties the cell positions given to windows and
 * elements to the pixel coordinates in the trace. Several tests also change kit globals such as
 * the capture, the keyboard flag and the posteffects pointers, and put them back by hand before
 * they end.
 */
#include <cstring>

#include "config/picture_load.h"
#include "gui/win_pfx.h"
#include "gui/windows/setup/setup_window.h"
#include "modules/mod_slot.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/gui_probe.h"

namespace {

struct GuiWindows : GuiFixture {
    // The trace outlives a single test, so it is emptied here once the base fixture is ready;
    // otherwise entries from an earlier test could show up in the first expectation.
    void SetUp() override
    {
        GuiFixture::SetUp();
        gui_trace.clear();
    }
};

TEST_F(GuiWindows, MouseReachesEveryWindowUnderThePointerUntilACapture)
{
    gui_window* a = window("A", 0, 0, 10, 10);
    gui_window* b = window("B", 5, 5, 10, 10);
    gui_probe pa = gui_probe_make("a", 16, 16), pa2 = gui_probe_make("a2"), pb = gui_probe_make("b");
    // Cell 5,5 of a window at 0,0 is pixel 40,40, so the pointer at 48,50 is 8,10 for this probe.
    // B also starts at pixel 40,40, which is why its probe reports the same numbers.
    gui_window_add(a, 5, 5, &pa, GUI_KIND_CUSTOM);
    gui_window_add(a, 0, 0, &pa2, GUI_KIND_CUSTOM);
    gui_window_add(b, 0, 0, &pb, GUI_KIND_CUSTOM);
    gui_window_show(a);
    gui_window_show(b);
    // Showing the windows already logged their drawing; dropping it leaves only input in the first
    // expectation.
    gui_trace.clear();

    // Both windows, in registration order, each element relative to itself.
    mouse(48, 50);
    // Elements hear the mouse wherever it is inside their window, even outside their own area: a2
    // has no size given and still gets 48,50.
    EXPECT_EQ(gui_trace_text(), "a input 8,10; a2 input 48,50; b input 8,10");
    // Outside B: only A.
    mouse(30, 2);
    EXPECT_EQ(gui_trace_text(), "a input -10,-38; a2 input 30,2");

    // A press on a takes the capture: nothing after it hears of the event.
    mouse(48, 50, 1, 1);
    EXPECT_EQ(gui_trace_text(), "a input 8,10");
    EXPECT_EQ(gui_capture.captured, 1);
    EXPECT_EQ(gui_capture.recorded, 1);
    // The capture records the window and a copy of the element with its position in pixels, 5
    // cells * 8 = 40, so later events can be made relative without walking the windows.
    EXPECT_EQ(gui_capture.window, a);
    EXPECT_EQ(gui_capture.element.kind, GUI_KIND_CUSTOM);
    EXPECT_EQ(gui_capture.element.col, 40);
    EXPECT_EQ(gui_capture.element.row, 40);
    EXPECT_EQ(gui_capture.element.item, &pa);

    // The capture gets every event, outside its window and keys too.
    mouse(300, 5, 1);
    // 300 - 40 = 260 and 5 - 40 = -35: the recorded position is still subtracted when the pointer
    // is far outside the window, so a drag can see negative values.
    EXPECT_EQ(gui_trace_text(), "a input 260,-35");
    key('K');
    EXPECT_EQ(gui_trace_text(), "a input key 260,-35");
    key(0, GUI_EVENT_APPCOMMAND);
    EXPECT_EQ(gui_trace_text(), "a input app 260,-35");
    mouse(0, 0, 1);
    EXPECT_EQ(gui_trace_text(), "a input -40,-40");
    // The event with the button up still goes to the holder, and the capture ends after it. An
    // element can therefore finish its drag on this last call.
    mouse(0, 0, 0);
    EXPECT_EQ(gui_trace_text(), "a input -40,-40");
    EXPECT_EQ(gui_capture.captured, 0);

    // Released: every window under the pointer again; hidden ones never.
    mouse(48, 50);
    EXPECT_EQ(gui_trace_text(), "a input 8,10; a2 input 48,50; b input 8,10");
    gui_window_hide(a);
    mouse(48, 50);
    EXPECT_EQ(gui_trace_text(), "b input 8,10");
    // Input shifts the pointer to be relative to an element while that element runs; the last one
    // saw 8,10, and the absolute 48,50 has to be back once the pass is over.
    EXPECT_EQ(gui_input_state.mouse_x, 48) << "the pointer is given back";
    EXPECT_EQ(gui_input_state.mouse_y, 50);
}

TEST_F(GuiWindows, TheInnermostCaptureOfAnEmbeddedWindowGetsLaterInputDirectly)
{
    gui_window* w = window("W", 0, 0, 20, 10);
    // The last argument keeps E out of the window list, so it is reached only through the
    // embedding element of W and not a second time by itself.
    gui_window* e = window("E", 0, 0, 0, 0, false);
    gui_window_set_hooks(e, gui_probe_window_hook<1>, gui_probe_window_post<1>);
    gui_window_item embed{e};
    gui_probe pe = gui_probe_make("e", 16, 16), pw = gui_probe_make("w");
    gui_window_add(w, 2, 1, &embed, GUI_KIND_WINDOW);
    gui_window_add(w, 0, 0, &pw, GUI_KIND_CUSTOM);
    gui_window_add(e, 1, 1, &pe, GUI_KIND_CUSTOM);
    gui_window_show(w);
    // Positions add up through the nesting: embedded at 2,1 plus element at 1,1 gives cell 3,2,
    // which is pixel 24,16 in the input checks below.
    EXPECT_EQ(gui_trace_text(), "pre1; e cells 3,2; post1; w cells 0,0");

    mouse(26, 18);
    // On the way through W the post hook of E is logged twice. Once E holds the capture it is
    // logged once, which shows that the event no longer passes through W.
    EXPECT_EQ(gui_trace_text(), "pre1; e input 2,2; post1; post1; w input 26,18");
    mouse(26, 18, 1, 1);
    EXPECT_EQ(gui_trace_text(), "pre1; e input 2,2; post1; post1") << "the element after the embedding one is skipped";
    // The recorded window is E, not the outer W, and the position 24,16 is already absolute, so
    // nothing of W's offset has to be added again.
    EXPECT_EQ(gui_capture.window, e);
    EXPECT_EQ(gui_capture.element.col, 24);
    EXPECT_EQ(gui_capture.element.row, 16);

    mouse(100, 100, 1);
    // 100 - 24 = 76 and 100 - 16 = 84. The hooks of E still run around a captured event.
    EXPECT_EQ(gui_trace_text(), "pre1; e input 76,84; post1");
    mouse(100, 100, 0);
    EXPECT_EQ(gui_trace_text(), "pre1; e input 76,84; post1");
    EXPECT_EQ(gui_capture.captured, 0);
    mouse(26, 18);
    EXPECT_EQ(gui_trace_text(), "pre1; e input 2,2; post1; post1; w input 26,18");
}

TEST_F(GuiWindows, KeysReachKeysElementsOfEveryVisibleWindowUnlessTheKeyboardIsTaken)
{
    gui_window* a = window("A", 0, 0, 10, 10);
    gui_window* b = window("B", 40, 0, 10, 10);
    // C is registered but never shown, so any keys3 entry in the trace would mean that hidden
    // windows receive keys.
    gui_window* c = window("C", 60, 0, 10, 10);
    gui_probe pa = gui_probe_make("a");
    gui_keys k1{gui_probe_keys<1>, 0}, k2{gui_probe_keys<2>, 0}, k3{gui_probe_keys<3>, 0};
    gui_window_add(a, 0, 0, &pa, GUI_KIND_CUSTOM);
    gui_window_add(a, 0, 0, &k1, GUI_KIND_KEYS);
    gui_window_add(b, 3, 3, &k2, GUI_KIND_KEYS);
    gui_window_add(c, 0, 0, &k3, GUI_KIND_KEYS);
    gui_window_show(a);
    gui_window_show(b);
    gui_trace.clear();

    // Keys elements hear mouse events over their window like any element.
    mouse(8, 8);
    // The number after the keys name tells the events apart: 0 for the mouse, 1 for a key, 3 for
    // an application command and 4 for a character.
    EXPECT_EQ(gui_trace_text(), "a input 8,8; keys1 0");
    // Keys and application commands: every visible window's keys elements,
    // wherever the pointer is.
    key('K');
    // The custom probe of A is absent although the pointer is over it: with the keyboard free, key
    // events go to keys elements alone.
    EXPECT_EQ(gui_trace_text(), "keys1 1; keys2 1");
    key(0, GUI_EVENT_APPCOMMAND);
    EXPECT_EQ(gui_trace_text(), "keys1 3; keys2 3");
    // Characters go by the pointer.
    typed('x');
    EXPECT_EQ(gui_trace_text(), "a input char 8,8; keys1 4");
    // Taken keyboard: keys go by the pointer too.
    gui_keyboard_taken = 1;
    key('K');
    EXPECT_EQ(gui_trace_text(), "a input key 8,8; keys1 1");
    // B starts at column 40, pixel 320, so this puts the pointer over B alone. The mouse entries
    // are dropped, and the key that follows must reach B and no longer A.
    mouse(330, 40);
    gui_trace.clear();
    key('K');
    EXPECT_EQ(gui_trace_text(), "keys2 1");
    gui_keyboard_taken = 0;
    gui_window_hide(b);
    key('K');
    EXPECT_EQ(gui_trace_text(), "keys1 1");
}

// The posteffects record seen by an element during input, and the value it
// writes.
uint8_t pfx_seen;
// Channel that pfx_editor selects during its input call; a negative value leaves the channel as it
// is.
int32_t pfx_switch_to = -1;
// Notes the first byte of the work record before overwriting it, so a test can tell which channel
// was loaded. The switch comes after the write, while the input pass is still running, so the
// store that follows meets the new channel.
void pfx_editor(int32_t, int32_t, gui_custom*)
{
    pfx_seen = ((uint8_t*)mod_pfx_work)[0];
    ((uint8_t*)mod_pfx_work)[0] = 0x77;
    if (pfx_switch_to >= 0)
        pfx_gui_channel = pfx_switch_to;
}

TEST_F(GuiWindows, InputPassLoadsAndStoresTheGuiPosteffectsChannel)
{
    // The mod globals are pointed at arrays on this test's stack, so the old values must be put
    // back before it returns. EXPECT failures do not leave the function, so the restoring lines at
    // the end are still reached.
    pfx_record* saved_channels[MOD_CHANNELS];
    memcpy(saved_channels, mod_pfx_channel, sizeof saved_channels);
    int32_t saved_size = mod_pfx_record_size;
    void* saved_work = mod_pfx_work;
    // A different first byte per channel shows which record was loaded or stored.
    uint8_t records[MOD_CHANNELS][4] = {{0x10}, {0x11}, {0x12}, {0x13}};
    uint8_t work[4] = {};
    for (int32_t c = 0; c < MOD_CHANNELS; c++)
        mod_pfx_channel[c] = (pfx_record*)records[c];
    // Has to agree with the 4 bytes of each array above, since it describes both the channel
    // records and the work record.
    mod_pfx_record_size = 4;
    mod_pfx_work = work;

    gui_window* w = window("W", 0, 0, 10, 10);
    gui_custom editor{};
    editor.input = pfx_editor;
    gui_window_add(w, 0, 0, &editor, GUI_KIND_CUSTOM);
    gui_window_show(w);
    pfx_gui_channel = 2;
    mouse(4, 4);
    EXPECT_EQ(pfx_seen, 0x12) << "loaded before the pass";
    EXPECT_EQ(records[2][0], 0x77) << "stored after it";
    EXPECT_EQ(records[1][0], 0x11);
    // A key pass too, even when no element hears it.
    work[0] = 0;
    // Work holds 0 and the record 0x22 before the pass. Work ending at 0x22 proves the load, and
    // the record staying 0x22 shows that the stale 0 was not stored over it.
    records[2][0] = 0x22;
    key('K');
    EXPECT_EQ(records[2][0], 0x22);
    EXPECT_EQ(work[0], 0x22);
    // An element that switches the channel: stored into the new one.
    pfx_switch_to = 3;
    // Back to a known value, so that 0x77 in record 2 could only come from storing into the
    // channel that was loaded instead of the one selected at the end.
    records[2][0] = 0x12;
    mouse(4, 4);
    EXPECT_EQ(records[3][0], 0x77);
    EXPECT_EQ(records[2][0], 0x12);

    pfx_switch_to = -1;
    pfx_gui_channel = 0;
    memcpy(mod_pfx_channel, saved_channels, sizeof saved_channels);
    mod_pfx_record_size = saved_size;
    mod_pfx_work = saved_work;
}

TEST_F(GuiWindows, HidingClearsTheCellsOnlyOnTheTopRow)
{
    // The clearing depends on where the window starts: row 0 and a column up to 20. The cases 20
    // and 21 pin both sides of that limit, and row 1 fails even at column 0.
    struct {
        int32_t x, y;
        bool clears;
    } cases[] = {{0, 0, true}, {20, 0, true}, {21, 0, false}, {0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Each round starts from empty cells, because the cases that do not clear leave their text
        // behind and the positions overlap.
        gui_cells_clear(0, 0, 120, 37);
        gui_window* w = window("W", c.x, c.y, 5, 2);
        // The window has no elements, so showing it draws nothing over this text and whatever is
        // gone afterwards was removed by the hiding.
        gui_text(c.x, c.y, "abcde");
        gui_text(c.x, c.y + 1, "fghij");
        gui_window_show(w);
        gui_window_hide(w);
        EXPECT_EQ(w->visible, 0);
        EXPECT_EQ(cell_block(c.x, c.y, 5, 2), c.clears ? ".....\n.....\n" : "abcde\nfghij\n");
    }
}

TEST_F(GuiWindows, ElementHideAndShowChangeOnlyWhatDiffers)
{
    gui_window* w = window("W", 0, 0, 10, 10);
    gui_window_set_hooks(w, gui_probe_window_hook<1>, nullptr);
    gui_hook hook{15, gui_probe_hook<1>};
    gui_probe other = gui_probe_make("other");
    gui_element* e = gui_window_add(w, 0, 0, &hook, GUI_KIND_HOOK);
    gui_window_add(w, 1, 1, &other, GUI_KIND_CUSTOM);
    gui_window_show(w);
    EXPECT_EQ(gui_trace_text(), "hook1 1; other cells 1,1") << "no hooks when shown";

    gui_element_hide(w, &hook);
    EXPECT_EQ(gui_trace_text(), "pre1; hook1 8");
    EXPECT_EQ(e->enabled, 0);
    gui_element_hide(w, &hook);
    EXPECT_EQ(gui_trace_text(), "pre1") << "erased once";
    pass();
    // A hidden element is left out of refreshes and input, while its neighbour still gets both.
    EXPECT_EQ(gui_trace_text(), "pre1; other pixels 8,8");
    mouse(4, 4);
    EXPECT_EQ(gui_trace_text(), "pre1; other input -4,-4");

    gui_element_show(w, &hook);
    EXPECT_EQ(gui_trace_text(), "pre1; hook1 1");
    EXPECT_EQ(e->enabled, 1);
    gui_element_show(w, &hook);
    EXPECT_EQ(gui_trace_text(), "pre1") << "shown once";
    // Any address that is not an item of the window will do here. The pre hook still runs, since
    // the window itself is registered, but no element is touched.
    gui_element_hide(w, &pfx_seen);
    EXPECT_EQ(gui_trace_text(), "pre1") << "an item the window does not hold";

    // A window that is not registered: nothing at all.
    gui_window* loose = window("L", 0, 0, 10, 10, false);
    gui_window_set_hooks(loose, gui_probe_window_hook<2>, nullptr);
    gui_hook loose_hook{15, gui_probe_hook<2>};
    gui_window_add(loose, 0, 0, &loose_hook, GUI_KIND_HOOK);
    gui_element_hide(loose, &loose_hook);
    EXPECT_EQ(gui_trace_text(), "");
    // The element stays enabled: for an unregistered window the call stops before the pre hook and
    // before any change to the element.
    EXPECT_EQ(loose->elements->enabled, 1);
}

TEST_F(GuiWindows, LayoutAndFreeReachDisabledElementsWithoutHooks)
{
    gui_window* w = window("W", 0, 0, 10, 10);
    gui_window_set_hooks(w, gui_probe_window_hook<1>, gui_probe_window_post<1>);
    gui_window* e = window("E", 0, 0, 0, 0, false);
    gui_window_set_hooks(e, gui_probe_window_hook<2>, gui_probe_window_post<2>);
    gui_window_item embed{e};
    gui_hook hook{15, gui_probe_hook<1>};
    gui_window_add(w, 0, 0, &hook, GUI_KIND_HOOK);
    // Disabled on purpose: a window embedded here must still be laid out and freed, or its
    // resources would depend on what happened to be shown.
    gui_window_add(w, 1, 1, &embed, GUI_KIND_WINDOW)->enabled = 0;
    gui_draw_context_rec before = gui_draw_context;
    gui_window_layout(w);
    // Hooks numbered 1 belong to W and stay silent; the pair numbered 2 belongs to E and proves
    // that the walk went down into it.
    EXPECT_EQ(gui_trace_text(), "pre2; post2") << "the disabled embedding element, and no hook call";
    gui_window_free(w);
    EXPECT_EQ(gui_trace_text(), "pre2; post2");
    EXPECT_EQ(gui_draw_context.origin_col, before.origin_col) << "no context is set";
    EXPECT_EQ(gui_draw_context.width, before.width);
}

TEST_F(GuiWindows, PrivateItemsKeepWindowsSharingRecordsApart)
{
    gui_probe shared = gui_probe_make("p");
    gui_window* w1 = window("W1", 0, 0, 10, 5);
    gui_window* w2 = window("W2", 20, 0, 10, 5);
    gui_element* e1 = gui_window_add(w1, 0, 0, &shared, GUI_KIND_CUSTOM);
    gui_element* e2 = gui_window_add(w2, 0, 0, &shared, GUI_KIND_CUSTOM);
    gui_window_show(w1);
    gui_window_show(w2);
    gui_trace.clear();

    // Shared without copies: one counter for both windows.
    shared.custom.repaint = 2;
    pass();
    EXPECT_EQ(gui_trace_text(), "p pixels 0,0; p pixels 160,0");
    pass();
    EXPECT_EQ(gui_trace_text(), "");

    // Private copies: each window its own counter.
    gui_probe copy1 = shared, copy2 = shared;
    copy1.custom.repaint = 2;
    copy2.custom.repaint = 0;
    e1->private_copy = &copy1;
    e2->private_copy = &copy2;
    // Covers just the gui_custom part of the probe, so the width kept outside it is not moved by a
    // save or load.
    e1->private_size = e2->private_size = sizeof(gui_custom);
    w1->private_items = w2->private_items = 1;
    pass();
    // With its own count of 2, W1 now draws on two passes running, while W2 at 0 draws on neither.
    EXPECT_EQ(gui_trace_text(), "p pixels 0,0");
    EXPECT_EQ(copy1.custom.repaint, 1);
    EXPECT_EQ(copy2.custom.repaint, 0);
    pass();
    EXPECT_EQ(gui_trace_text(), "p pixels 0,0");
    pass();
    EXPECT_EQ(gui_trace_text(), "");
    copy2.custom.repaint = 1;
    pass();
    EXPECT_EQ(gui_trace_text(), "p pixels 160,0");
    EXPECT_EQ(copy1.custom.repaint, 0);

    // Save and load move exactly the private bytes.
    shared.custom.repaint = 9;
    shared.w = 33;
    gui_window_save_private(w1);
    // Saving goes from the shared record to the copy, and loading goes the other way. The width 33
    // stays out of the copy, and the copy's 0 does not come back over it.
    EXPECT_EQ(copy1.custom.repaint, 9);
    EXPECT_EQ(copy1.w, 0);
    copy1.custom.repaint = 4;
    gui_window_load_private(w1);
    EXPECT_EQ(shared.custom.repaint, 4);
    EXPECT_EQ(shared.w, 33);
}

TEST_F(GuiWindows, KindsOutsideTheTableAndTheUnusedKindDoNothing)
{
    for (int32_t kind : {(int32_t)GUI_KIND_UNUSED, -1, 42, 1000, INT32_MIN}) {
        SCOPED_TRACE(kind);
        start(960, 296);
        gui_probe p = gui_probe_make("p", 100, 100);
        // Nonzero counters and a 100 x 100 area make the probe ready to draw and to take a press,
        // so a kind wrongly treated as custom would show in the trace, the capture or the counter.
        p.custom.repaint = p.custom.repaint_cells = 5;
        gui_window* w = window("W", 0, 0, 10, 10);
        gui_window_add(w, 0, 0, &p, kind);
        gui_window_layout(w);
        gui_window_show(w);
        pass();
        mouse(4, 4, 1, 1);
        key('K');
        gui_element_hide(w, &p);
        gui_element_show(w, &p);
        gui_window_free(w);
        // gui_window_free leaves the element records in place, so they can still be sent messages
        // directly, without the window code in between.
        for (uint8_t msg = 0; msg < 10; msg++)
            gui_element_dispatch(msg, w->elements);
        EXPECT_EQ(gui_trace_text(), "");
        EXPECT_EQ(gui_capture.captured, 0);
        EXPECT_EQ(p.custom.repaint, 5);
    }
    // A null item or element does nothing either.
    gui_element bare{};
    // The kind is a valid one, so it is the null item that the dispatch has to notice.
    bare.kind = GUI_KIND_CUSTOM;
    for (uint8_t msg = 0; msg < 6; msg++) {
        gui_element_dispatch(msg, &bare);
        gui_element_dispatch(msg, nullptr);
    }
}

TEST_F(GuiWindows, HidingAWindowGivesBackTheKeyboardItsKeysElementTook)
{
    // The second field decides whether showing the element takes the keyboard: K takes it, N does
    // not.
    gui_keys takes{gui_probe_keys<1>, 1}, leaves{gui_probe_keys<2>, 0};
    gui_window* k = window("K", 30, 2, 10, 10);
    gui_window_add(k, 0, 0, &takes, GUI_KIND_KEYS);
    gui_window* n = window("N", 50, 2, 10, 10);
    gui_window_add(n, 0, 0, &leaves, GUI_KIND_KEYS);

    gui_window_show(n);
    EXPECT_EQ(gui_keyboard_taken, 0);
    gui_window_show(k);
    EXPECT_EQ(gui_keyboard_taken, 1);
    gui_window_hide(n);
    EXPECT_EQ(gui_keyboard_taken, 1) << "another window's hiding leaves it";
    gui_window_hide(k);
    EXPECT_EQ(gui_keyboard_taken, 0);

    // Erasing the element alone, as before.
    gui_window_show(k);
    gui_element_hide(k, &takes);
    EXPECT_EQ(gui_keyboard_taken, 0);
    gui_element_show(k, &takes);
    EXPECT_EQ(gui_keyboard_taken, 1);
    // An already hidden window, or one whose element was hidden, takes
    // nothing back.
    gui_window_hide(k);
    // Set by hand, as if something else had taken the keyboard after K was hidden; hiding K a
    // second time must not release it.
    gui_keyboard_taken = 1;
    gui_window_hide(k);
    EXPECT_EQ(gui_keyboard_taken, 1);
    gui_window_show(k);
    gui_element_hide(k, &takes);
    // Same idea with K visible but its element already erased: the element gave the keyboard back
    // then and has no further claim to it.
    gui_keyboard_taken = 1;
    gui_window_hide(k);
    EXPECT_EQ(gui_keyboard_taken, 1);
    // Cleared so that the 1 expected after showing the outer window can only come from the
    // embedded keys element.
    gui_keyboard_taken = 0;

    // Through an embedded window.
    gui_window* outer = window("O", 0, 20, 20, 10);
    gui_window* inner = window("I", 0, 0, 0, 0, false);
    gui_keys inner_keys{gui_probe_keys<3>, 1};
    gui_window_add(inner, 0, 0, &inner_keys, GUI_KIND_KEYS);
    gui_window_item embed{inner};
    gui_window_add(outer, 1, 1, &embed, GUI_KIND_WINDOW);
    gui_window_show(outer);
    EXPECT_EQ(gui_keyboard_taken, 1);
    gui_window_hide(outer);
    EXPECT_EQ(gui_keyboard_taken, 0);
}

TEST_F(GuiWindows, StartUpEmptiesTheKitState)
{
    // Leaves a window in the list and, with the lines below, wrong values in the kit state, so
    // each check after the start shows a real reset and not a value that was right already.
    window("W", 0, 0, 10, 10);
    gui_capture.captured = 1;
    gui_capture.recorded = 1;
    gui_input_state.mouse_x = 77;
    gui_draw_context.origin_col = 9;
    gui_repaint_count = 5;
    gui_start_clears = 0;
    gui_buffer_slots[1] = &at(0, 0);
    gui_width = 960;
    gui_height = 296;
    gui_setup_init();
    // The list holds the launcher window alone, built last.
    ASSERT_NE(gui_window_list, nullptr);
    EXPECT_EQ(gui_window_list->window, &setup_main_window);
    EXPECT_EQ(gui_window_list->next, nullptr);
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(gui_capture.recorded, 0);
    EXPECT_EQ(gui_input_state.mouse_x, 0);
    EXPECT_EQ(gui_draw_context.origin_col, 0);
    // 960 / 8 = 120 columns and 296 / 8 = 37 rows. The clip limits further down are inclusive,
    // hence 959 and 295.
    EXPECT_EQ(gui_draw_context.width, 120);
    EXPECT_EQ(gui_draw_context.height, 37);
    EXPECT_EQ(gui_repaint_count, 2);
    EXPECT_EQ(gui_start_clears, 2);
    EXPECT_EQ(gui_buffer_slots[1], nullptr);
    EXPECT_EQ(gui_pointer.x, 512);
    EXPECT_EQ(gui_pointer.y, 384);
    EXPECT_EQ(gui_pointer.slots[3].x, -1);
    EXPECT_NE(gui_pointer.pixels, nullptr);
    EXPECT_EQ(gui_surface.clip_x1, 959);
    EXPECT_EQ(gui_surface.clip_y1, 295);
    EXPECT_EQ(gui_dirty_tracking, 1);
    EXPECT_EQ(gui_cell_screen.cols, 120);
    EXPECT_EQ(gui_ready.load(), 1);
    // The launcher window is a global that outlives this test. Freeing the window does not release
    // its element records or name, so they are freed here by hand, and next is read before its
    // record goes away.
    gui_window_free(&setup_main_window);
    while (setup_main_window.elements) {
        gui_element* next = setup_main_window.elements->next;
        free(setup_main_window.elements);
        setup_main_window.elements = next;
    }
    free(setup_main_window.name);
    // Zeroing the record removes the pointers to memory just freed, so later tests find an empty
    // window.
    setup_main_window = gui_window{};
    dpack_picture_release(&setup_title_picture);
}

}  // namespace
