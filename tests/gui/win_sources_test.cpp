// The source selection windows on a test module table: picking sources and
// tools, none and init, the queued slot operations, the slot tabs and keys
// with the lock to the posteffects channels, the embedded panels and their
// placeholders, the texts, the lists' limit, the panels' hooks, and golden
// pictures of the slot windows.
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gui/gui_tools.h"
#include "gui/win_main.h"
#include "gui/win_sources.h"
#include "gui/windows/win_pfx_windows.h"
#include "gui/windows/win_sources_windows.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_proc.h"
#include "records/rec_event.h"
#include "tests/gui/gui_fixture.h"
#include "tests/log_capture.h"
#include "tests/mod_host_state.h"

namespace {

// Runs the two source selection areas against a table of fake modules, so a test can check both
// the slot state and the module commands an action caused. The fixture saves shared engine and GUI
// globals, fills rows, slots and posteffect records, and puts the globals back at the end. A test
// calls build() first, then clicks, presses keys or calls the window functions, and runs passes()
// where the result must first reach the windows. A module's row number is also its index in the
// fakes, which links a table row to its counters.
#define STATE_BYTES 8

// A fake module per row: it counts the commands it hears, fills its state
// block with its default byte on a reset and hands out the panels it is
// given on command 11.
struct fake_module {
    // Indexed by command number. The size must match the bound tested in fake_proc, which leaves
    // higher commands uncounted.
    int32_t calls[17];
    // One working block per module, shared by the slots that hold it. What belongs to a single
    // slot is in that slot's instance.
    uint8_t block[STATE_BYTES];
    uint8_t defaults;
    gui_window* panel1;
    gui_window* panel2;
};

// Must equal the length of the index list behind fake_procs, because row() reads that list at any
// r below this count.
#define FAKES 30
fake_module fakes[FAKES];

// A module procedure is not told its row, so each row gets its own instantiation and R picks the
// matching fake.
template <int32_t R>
void fake_proc(uint8_t cmd, module_ctx* ctx)
{
    fake_module& f = fakes[R];
    if (cmd < 17)
        f.calls[cmd]++;
    // Only the shared block is filled here. A test that finds the default byte in a slot's
    // instance therefore also shows that the slot code copied the block out.
    if (cmd == MOD_CMD_RESET)
        memset(f.block, f.defaults, sizeof f.block);
    // Panels left null by the memset in SetUp are handed out as null, which is how a module
    // without panels is played.
    if (cmd == MOD_CMD_BUILD_GUI) {
        ctx->panel1 = f.panel1;
        ctx->panel2 = f.panel2;
    }
    // Reported on every command, not just on a reset, so the caller has the block's address and
    // size whichever command came first.
    ctx->state_block = f.block;
    ctx->state_size = STATE_BYTES;
}

template <int32_t... R>
constexpr mod_proc procs[] = {fake_proc<R>...};
// The indexes must run from 0 without a gap: fake_procs[r] has to be the procedure that writes to
// fakes[r].
constexpr const mod_proc* fake_procs = procs<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                             21, 22, 23, 24, 25, 26, 27, 28, 29>;

// Builds a table row around fakes[r]. The block given here is the same one the procedure reports,
// so both ways lead to the same bytes. The kind is a set of bits, and a row may be source and tool
// at once.
module_desc row(int32_t r, const char* name, const char* short_name, uint8_t kind, uint8_t load = MOD_LOADED)
{
    return module_desc{fake_procs[r], name, short_name, kind, load, nullptr, nullptr, fakes[r].block, STATE_BYTES};
}

// Row numbers, used for the fakes as well. HIDDEN stands between the sources and the tool, so a
// list that failed to skip it would show it.
enum { PLASMA, NOISE, BLACK, HIDDEN, PAINTER, ROWS };

struct WinSources : GuiFixture {
    // Cells are 8 pixels wide and high. These are the pixel positions that clicks and golden
    // pictures are measured from.
    static constexpr int32_t kX0 = SRC_WINDOW_COL * 8, kX1 = kX0 + SRC_WINDOW_AREA_STEP * 8;
    static constexpr int32_t kY = SRC_WINDOW_ROW * 8, kTabsY = SRC_TABS_ROW * 8;

    // One row more than there are fakes, so a zeroed row remains behind the last one even if a
    // test fills them all.
    module_desc rows[FAKES + 1] = {};
    mod_host_saved host;
    // The memory behind the slots' instance pointers. It must not be resized after SetUp has
    // stored those pointers.
    std::vector<uint8_t> instances[MOD_SLOTS];
    gui_window panels[2];
    gui_custom panel_marks[2];
    pfx_record records[PFX_CHANNELS];
    pfx_record* saved_channels[MOD_CHANNELS];
    void* saved_work = nullptr;
    int32_t saved_size = 0, saved_state_max = 0;
    // Showing a slot changes the GUI colours, for example background 7, so both tables are kept
    // and put back for the tests that follow.
    uint32_t fg[16], bg[16];
    uint8_t saved_presets_on = 0;

    void SetUp() override
    {
        enter_show_folder("zelvane");
        host.save();
        memcpy(fg, gui_fg_colours, sizeof fg);
        memcpy(bg, gui_bg_colours, sizeof bg);
        memcpy(saved_channels, mod_pfx_channel, sizeof saved_channels);
        saved_work = mod_pfx_work;
        saved_size = mod_pfx_record_size;
        saved_state_max = mod_state_max;
        saved_presets_on = win_main_presets_on;
        win_main_presets_on = 0;
        // pfx_defaults leaves its result in pfx_work, so each channel's record is copied out
        // before the next call overwrites it.
        for (int32_t c = 0; c < PFX_CHANNELS; c++) {
            pfx_defaults(c);
            records[c] = pfx_work;
            mod_pfx_channel[c] = &records[c];
        }
        mod_pfx_record_size = (int32_t)sizeof(pfx_record);
        mod_pfx_work = &pfx_work;
        pfx_gui_channel = 0;
        pfx_channel_selector.head.selected = 0;
        memset(fakes, 0, sizeof fakes);
        // A different byte per module, 0x10 to 0x2D, so an instance shows whose defaults it holds.
        // The slots' first fill starts at 0xA0 and cannot be mistaken for one.
        for (int32_t r = 0; r < FAKES; r++)
            fakes[r].defaults = (uint8_t)(0x10 + r);
        rows[PLASMA] = row(PLASMA, "plasma", "plasma", MOD_KIND_SOURCE);
        rows[NOISE] = row(NOISE, "noise", "noise", MOD_KIND_SOURCE);
        rows[BLACK] = row(BLACK, "black", "black", MOD_KIND_SOURCE);
        rows[HIDDEN] = row(HIDDEN, "hidden", "hidden", MOD_KIND_SOURCE, MOD_NOT_LOADED);
        rows[PAINTER] = row(PAINTER, "painter", "painter", MOD_KIND_TOOL);
        mod_table = rows;
        // Must not exceed the 64 bytes given to each instance below.
        mod_state_max = 64;
        for (int32_t s = 0; s < MOD_SLOTS; s++) {
            instances[s].assign(64, (uint8_t)(0xA0 + s));
            mod_slots[s].instance = instances[s].data();
            mod_slots[s].module = MOD_NONE;
            mod_slots[s].speed = 100;
            mod_slots[s].solo = 0;
        }
        selection_clear();
        start(1440, 800);
        // Plasma's two panels: a window each with one custom element.
        for (int32_t i = 0; i < 2; i++) {
            panel_marks[i] = {0, nullptr, nullptr, nullptr, 0};
            gui_window_init(&panels[i], "PLASMA", 0, 0, 0, 0);
            gui_window_add(&panels[i], 0, 0, &panel_marks[i], GUI_KIND_CUSTOM);
        }
        // Together the fakes cover the cases of embedding: plasma has both panels, black and
        // painter only the first, and noise none.
        fakes[PLASMA].panel1 = &panels[0];
        fakes[PLASMA].panel2 = &panels[1];
        fakes[BLACK].panel1 = &panels[0];
        fakes[PAINTER].panel1 = &panels[0];
        // Without recording on, the tests that count source events would have nothing to find.
        rec_event_list.recording = 1;
    }
    // No slot operation queued, no lock, both areas on slot 0.
    static void selection_clear()
    {
        slot_action[0] = slot_action[1] = 0;
        slot_action_index = 0;
        memset(slot_action_args, 0, sizeof(slot_action_arg) * 2);
        pfx_windows_redraw = 0;
        win_sources_lock = 0;
        // The last pair is the module shown per area. It starts at -1, the value an empty slot
        // also gives.
        gui_area_state = gui_area_state_rec{{0, 0}, 0, {-1, -1}};
    }
    void build()
    {
        // The modules are asked for their panels before the areas are built, so the table rows
        // already hold them when the first pass embeds one.
        win_module_panels_build();
        win_sources_build(0);
        win_sources_build(1);
        passes();
    }
    void TearDown() override
    {
        // Windows are released while the fixture's own data still exists, since the panels and
        // their elements are members of it. Clearing the built mark lets the next test build the
        // areas afresh.
        for (win_sources_area& a : win_sources_areas) {
            for (gui_window& w : a.windows)
                release_window(&w);
            release_window(&a.none_window);
            release_window(&a.nogui_window);
            release_window(&a.tabs_window);
            a.built = 0;
        }
        for (gui_window& w : panels)
            release_window(&w);
        for (gui_window& w : pfx_channel_windows)
            w.visible = 0;
        rec_event_clear();
        selection_clear();
        pfx_gui_channel = 0;
        pfx_channel_selector.head.selected = 0;
        win_main_presets_on = saved_presets_on;
        memcpy(mod_pfx_channel, saved_channels, sizeof saved_channels);
        mod_pfx_work = saved_work;
        mod_pfx_record_size = saved_size;
        mod_state_max = saved_state_max;
        host.restore();
        memcpy(gui_fg_colours, fg, sizeof fg);
        memcpy(gui_bg_colours, bg, sizeof bg);
        GuiFixture::TearDown();
        leave_show_folder();
    }
    // Runs whole GUI passes, so that state changed by a test reaches the embedded panels and the
    // painted cells before they are checked.
    void passes(int32_t n = 3)
    {
        for (int32_t i = 0; i < n; i++)
            pass();
    }
    // Fills a slot without a click: nothing is released or recorded, but the module hears one
    // reset. Tests that count resets must add this one.
    void put(int32_t slot, int32_t module)
    {
        mod_slots[slot].module = module;
        mod_slot_reset(slot);
    }
    // A left click on cell (col, row) of area a's slot window.
    static void click(int32_t a, int32_t col, int32_t row)
    {
        // The 2 and 3 pixels keep the point inside the cell. For area 0, cell (13, 6) gives x =
        // kX0 + 106 and y = kY + 51.
        const int32_t x = (a ? kX1 : kX0) + col * 8 + 2, y = kY + row * 8 + 3;
        mouse(x, y, 1, 1);
        mouse(x, y, 0, 0);
    }
    static void tab_click(int32_t a, int32_t x)
    {
        // Unlike click(), x is in pixels from the area's left edge, so callers thinking in cells
        // multiply by 8 themselves.
        mouse((a ? kX1 : kX0) + x, kTabsY + 3, 1, 1);
        mouse((a ? kX1 : kX0) + x, kTabsY + 3, 0, 0);
    }
    static void alt_key(uint8_t scan, uint8_t ctrl = 0)
    {
        // The shortcut is read from the modifier and scan fields, so key(0) carries no character.
        // They are cleared afterwards, or later clicks and keys would still count as held with
        // alt.
        gui_input_state.alt = 1;
        gui_input_state.ctrl = ctrl;
        gui_input_state.scan = scan;
        key(0);
        gui_input_state.alt = gui_input_state.ctrl = 0;
        gui_input_state.scan = 0;
    }
    // Gives window numbers, not slot numbers: the second tool slot is slot 5 but appears in window
    // 4.
    static std::vector<int32_t> shown_windows(int32_t a)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < SRC_AREA_WINDOWS; i++)
            if (win_sources_areas[a].windows[i].visible)
                out.push_back(i);
        return out;
    }
    static int32_t events_with(const char* command, const char* args)
    {
        int32_t n = 0;
        // The walk stops at a null link as well as at the list's end mark, so an empty list counts
        // as 0.
        for (rec_event* e = rec_event_list.first; e && e != rec_event_list.end; e = e->next)
            n += e->command == command && e->args == args;
        return n;
    }
    // Whether area a's shown window has its none/init links: "none" in the
    // cells at (12, 6).
    static bool links_shown(int32_t a)
    {
        // The position matters, because an empty slot's module text also reads "none", but two
        // rows lower and further left.
        return cell_text(SRC_WINDOW_ROW + 6, SRC_WINDOW_COL + SRC_WINDOW_AREA_STEP * a + 13, 4) == "none";
    }
};

TEST_F(WinSources, ListsHoldTheLoadedSourcesAndToolsInTableOrder)
{
    build();
    EXPECT_EQ(win_sources_areas[0].sources.head.count, 3);
    EXPECT_EQ(win_sources_areas[1].tools.head.count, 1);
    // HIDDEN is left out because it is not loaded and PAINTER because it is a tool. The -1 marks
    // the end of the list.
    const int32_t want_sources[] = {PLASMA, NOISE, BLACK, -1};
    for (int32_t k = 0; k < 4; k++)
        EXPECT_EQ(win_sources_state.source_modules[k], want_sources[k]) << k;
    EXPECT_EQ(win_sources_state.tool_modules[0], PAINTER);
    EXPECT_EQ(win_sources_state.tool_modules[1], -1);
    // An entry takes nine cells, with blanks read as dots: "plasma" and three, "noise" and four,
    // then "black", 9 + 9 + 5 = 23.
    EXPECT_EQ(cell_text(SRC_WINDOW_ROW + 1, SRC_WINDOW_COL + 2, 23), "plasma...noise....black");
    EXPECT_EQ(fakes[HIDDEN].calls[MOD_CMD_BUILD_GUI], 0) << "a module not loaded is not asked for panels";
    // Asked once, although two areas are built from the answer.
    EXPECT_EQ(fakes[PLASMA].calls[MOD_CMD_BUILD_GUI], 1);
    EXPECT_EQ(rows[PLASMA].panel1, &panels[0]);
    EXPECT_EQ(rows[PLASMA].panel2, &panels[1]);
    EXPECT_EQ(rows[NOISE].panel1, nullptr);
    EXPECT_TRUE(guard_intact());
}

TEST_F(WinSources, PickingTheModuleInTheSlotAgainReleasesResetsAndRecordsIt)
{
    build();
    engine_time_ms = 4321;
    put(0, PLASMA);
    // A byte that is not the default, so the check below fails if the instance is not filled
    // again.
    instances[0][0] = 0x77;
    click(0, 2, 1);   // "plasma"
    EXPECT_EQ(mod_slots[0].module, PLASMA);
    EXPECT_EQ(fakes[PLASMA].calls[MOD_CMD_RELEASE], 1);
    // One reset from put() and one from the click.
    EXPECT_EQ(fakes[PLASMA].calls[MOD_CMD_RESET], 2);
    EXPECT_EQ(instances[0][0], 0x10 + PLASMA) << "the defaults again";
    EXPECT_EQ(events_with("source", "down,plasma"), 1);
    EXPECT_EQ(rec_event_list.first->time, 4321);
    // Another source from area 1 on slot 2 ("right").
    gui_area_state.selected_slot[1] = 2;
    click(1, 2 + 9, 1);   // "noise"
    EXPECT_EQ(mod_slots[2].module, NOISE);
    EXPECT_EQ(events_with("source", "right,noise"), 1);
    passes();
    // Area 0 still shows slot 0, so plasma is lit. Noise went to slot 2 and must not light up
    // here.
    EXPECT_EQ(colour(SRC_WINDOW_COL + 2, SRC_WINDOW_ROW + 1), 0x70) << "the slot's entry highlighted";
    EXPECT_EQ(colour(SRC_WINDOW_COL + 11, SRC_WINDOW_ROW + 1), 0x00);
}

TEST_F(WinSources, ToolsArePickedWithoutAnEvent)
{
    build();
    win_sources_tab(4);
    passes();
    EXPECT_EQ(shown_windows(0), std::vector<int32_t>{4});
    click(0, 2, 1);
    EXPECT_EQ(mod_slots[MOD_SLOT_TOOL].module, PAINTER);
    EXPECT_EQ(fakes[PAINTER].calls[MOD_CMD_RESET], 1);
    // Recording is on, so the empty list means that picking a tool makes no event.
    EXPECT_EQ(rec_event_list.count, 0);
    // The list functions return a place in the list, not a row: PAINTER is row 4 but entry 0. With
    // the tool slot shown, the source list has no entry to light.
    EXPECT_EQ(win_tools_list_get(0), 0);
    EXPECT_EQ(win_sources_list_get(0), -1);
}

TEST_F(WinSources, NoneAndInitOnAnEmptySlotChangeNothing)
{
    build();
    win_sources_none_init(0, 0);
    win_sources_none_init(0, 1);
    // A value that is neither of the two links must also leave the empty slot alone.
    win_sources_none_init(0, 7);
    EXPECT_EQ(mod_slots[0].module, MOD_NONE);
    EXPECT_EQ(instances[0], std::vector<uint8_t>(64, 0xA0));
    for (const fake_module& f : fakes)
        EXPECT_EQ(f.calls[MOD_CMD_RELEASE] + f.calls[MOD_CMD_RESET], 0);
    // On a full slot: init restarts the module, none empties the slot.
    put(0, NOISE);
    instances[0][3] = 0;
    passes();
    ASSERT_TRUE(links_shown(0));
    click(0, 13, 8);   // "init"
    EXPECT_EQ(mod_slots[0].module, NOISE);
    EXPECT_EQ(fakes[NOISE].calls[MOD_CMD_RELEASE], 1);
    EXPECT_EQ(instances[0][3], 0x10 + NOISE);
    click(0, 13, 6);   // "none"
    EXPECT_EQ(mod_slots[0].module, MOD_NONE);
    // The second release. The first came from "init", which releases the module before starting it
    // again.
    EXPECT_EQ(fakes[NOISE].calls[MOD_CMD_RELEASE], 2);
    passes();
    EXPECT_FALSE(links_shown(0));
}

TEST_F(WinSources, EqualSlotsQueueNoCopyOrSwapButRollAlwaysQueues)
{
    build();
    // Area 1: "s2" to "s2" with "+p".
    slot_action_args[1] = {1, 0, 1, 1};
    // The slots in the arguments count from zero, so 1 and 1 are both "s2". Copying or swapping a
    // slot with itself is dropped before anything is queued.
    click(1, 26 + 1, 6);   // copy
    click(1, 26 + 8, 6);   // swap
    EXPECT_EQ(slot_action[1], 0);
    EXPECT_EQ(pfx_windows_redraw, 0) << "an ignored copy asks for no redraw";
    // Set to the other area first, so that the 1 expected below can only come from the roll click.
    slot_action_index = 0;
    click(1, 26 + 15, 6);   // roll
    EXPECT_EQ(slot_action[1], 3);
    EXPECT_EQ(slot_action_index, 1);
    EXPECT_EQ(pfx_windows_redraw, 1);
    // Area 0: "s1" to "s3" without "+p".
    pfx_windows_redraw = 0;
    slot_action_args[0] = {0, 0, 0, 2};
    click(0, 26 + 8, 6);
    EXPECT_EQ(slot_action[0], 2);
    EXPECT_EQ(slot_action_index, 0);
    // The redraw goes with "+p". This swap is queued without it, so the posteffect windows are not
    // asked to repaint.
    EXPECT_EQ(pfx_windows_redraw, 0);
    // Each area holds a single waiting operation: the copy takes the place of the swap queued just
    // before.
    click(0, 26 + 1, 6);
    EXPECT_EQ(slot_action[0], 1);
}

TEST_F(WinSources, SlotOperationSettingsAreEditedThroughTheirControls)
{
    build();
    click(1, 33 + 1, 8);   // the target's cycler: its right arrow or label
    click(0, 40, 7);       // "+sm"
    click(0, 40, 8);       // "+p"
    EXPECT_EQ(slot_action_args[0].roll, 1);
    EXPECT_EQ(slot_action_args[0].option, 1);
    EXPECT_EQ(slot_action_args[1].roll, 0);
    put(0, PLASMA);
    // The last argument is the wheel. The speed was set to 100 in SetUp, so one notch gives 101.
    mouse(kX0 + 19 * 8 + 4, kY + 6 * 8 + 3, 0, 0, 1);   // speed: a wheel notch up
    EXPECT_EQ(mod_slots[0].speed, 101);
    click(0, 19, 8);   // "drs"
    EXPECT_EQ(mod_slots[0].solo, 1);
    EXPECT_EQ(mod_slots[1].solo, 0);
}

TEST_F(WinSources, AltF2ShowsSlot2UnlessShownAndMakesChannel1CurrentWithTheLock)
{
    build();
    win_sources_lock = 1;
    // Scan codes for F1 onward are consecutive from 0x3B, so 0x3C is F2 and selects slot 0x3C -
    // 0x3B = 1.
    alt_key(0x3C);
    EXPECT_EQ(gui_area_state.selected_slot[0], 1);
    EXPECT_EQ(shown_windows(0), std::vector<int32_t>{1});
    EXPECT_STREQ(win_sources_areas[0].windows[1].name, "SOURCE 2");
    EXPECT_EQ(gui_bg_colours[7], 0x008000u);
    EXPECT_EQ(pfx_gui_channel, 1);
    EXPECT_EQ(win_sources_areas[0].tabs.head.selected, 1);
    // Again: nothing at all, no apply, no link.
    gui_bg_colours[7] = 0x123456;
    pfx_gui_channel = 3;
    alt_key(0x3C);
    EXPECT_EQ(gui_bg_colours[7], 0x123456u);
    EXPECT_EQ(pfx_gui_channel, 3);
    // Without alt, or another key: nothing.
    gui_input_state.scan = 0x3B;
    key(0);
    // F5 lies past the four slots that have a key.
    alt_key(0x3F);
    EXPECT_EQ(gui_area_state.selected_slot[0], 1);
    // Ctrl with the presets window on: area 1.
    win_main_presets_on = 1;
    alt_key(0x3E, 1);
    EXPECT_EQ(gui_area_state.selected_slot[1], 3);
    EXPECT_EQ(gui_area_state.selected_slot[0], 1);
    EXPECT_EQ(win_sources_areas[1].tabs.head.selected, 3);
    EXPECT_EQ(shown_windows(1), std::vector<int32_t>{3});
    EXPECT_EQ(gui_bg_colours[7], 0x808080u);
    EXPECT_EQ(pfx_gui_channel, 3) << "area 1 has no lock";
}

TEST_F(WinSources, Channel2WithTheLockShowsSlot2AndIsNotCalledBack)
{
    build();
    win_sources_lock = 1;
    LogCapture log;
    // The link is entered from the posteffects side here: the channel changes first and the slot
    // window follows.
    win_pfx_select_channel(2);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "dont get it"), 1);
    EXPECT_EQ(gui_area_state.selected_slot[0], 2);
    EXPECT_EQ(shown_windows(0), std::vector<int32_t>{2});
    EXPECT_EQ(win_sources_areas[0].tabs.head.selected, 2);
    // Following a channel must not call the selector in turn, or the two sides would keep calling
    // each other.
    EXPECT_EQ(pfx_channel_selector.head.selected, 0) << "the selector was not called back";
    EXPECT_EQ(pfx_gui_channel, 2);
    // A tab click with the lock calls the selector in its linked form.
    tab_click(0, 200);   // "MASTER"
    EXPECT_EQ(gui_area_state.selected_slot[0], 3);
    EXPECT_EQ(pfx_gui_channel, 3);
    // From the tab side the selector does move, so both displays agree on channel 3.
    EXPECT_EQ(pfx_channel_selector.head.selected, 3);
    // The tool tab has no channel.
    tab_click(0, 260);
    EXPECT_EQ(gui_area_state.selected_slot[0], 4);
    EXPECT_EQ(pfx_gui_channel, 3);
    // The "lock" switch beside the tabs turns the lock off.
    tab_click(0, 38 * 8 + 4);
    EXPECT_EQ(win_sources_lock, 0);
    tab_click(0, 2 * 8);
    EXPECT_EQ(gui_area_state.selected_slot[0], 0);
    // The slot went back to 0 but the channel did not, which shows that the link depends on the
    // lock.
    EXPECT_EQ(pfx_gui_channel, 3);
}

TEST_F(WinSources, Area1sFifthTabSelectsTheSecondToolSlot)
{
    build();
    tab_click(1, 260);
    // The same tab position means slot 4 in area 0 and slot 5 in area 1, though both use window 4
    // of their area.
    EXPECT_EQ(gui_area_state.selected_slot[1], 5);
    EXPECT_EQ(gui_area_state.selected_slot[0], 0);
    EXPECT_EQ(shown_windows(1), std::vector<int32_t>{4});
    EXPECT_EQ(shown_windows(0), std::vector<int32_t>{0}) << "area 0's TOOL only for slot 4";
    EXPECT_EQ(gui_bg_colours[7], 0xFFA800u);
    tab_click(0, 260);
    EXPECT_EQ(gui_area_state.selected_slot[0], 4);
    EXPECT_EQ(shown_windows(0), std::vector<int32_t>{4});
    win_sources_tab2(1);
    EXPECT_EQ(shown_windows(1), std::vector<int32_t>{1});
    click(1, 2, 1);   // slot 1's window lists the sources
    EXPECT_EQ(mod_slots[1].module, PLASMA);
    // A pick goes to the slot the area shows now, not to the tool slot it showed before.
    EXPECT_EQ(mod_slots[MOD_SLOT_TOOL2].module, MOD_NONE);
}

TEST_F(WinSources, ModulesWithoutPanelsShowPlaceholdersInBothAreas)
{
    build();
    win_sources_area* a = win_sources_areas;
    // Both areas start on slot 0. Area 0 embeds the first panel of its slot's module and area 1
    // the second, so one put() changes both.
    EXPECT_EQ(a[0].panel.window, &a[0].none_window);
    EXPECT_EQ(a[1].panel.window, &a[1].none_window);
    put(0, NOISE);
    passes();
    EXPECT_EQ(a[0].panel.window, &a[0].nogui_window);
    EXPECT_EQ(a[1].panel.window, &a[1].nogui_window);
    EXPECT_TRUE(a[0].nogui_window.visible);
    // A first panel without a second: the panel, and an empty place.
    put(0, BLACK);
    passes();
    EXPECT_EQ(a[0].panel.window, &panels[0]);
    // Null and not the placeholder: the module has a panel, just not a second one.
    EXPECT_EQ(a[1].panel.window, nullptr);
    EXPECT_FALSE(a[1].nogui_window.visible);
    // Both panels, and back to an empty slot.
    put(0, PLASMA);
    passes();
    EXPECT_EQ(a[1].panel.window, &panels[1]);
    EXPECT_EQ(gui_area_state.shown_module[1], PLASMA);
    mod_slot_release(0);
    passes();
    EXPECT_EQ(a[0].panel.window, &a[0].none_window);
    EXPECT_EQ(gui_area_state.shown_module[0], -1);
    // The main screen's repaint embeds the panel again.
    put(0, PLASMA);
    passes();
    // A value that matches no module, so the next pass takes the shown module as changed and
    // embeds again. The line after it sets a wrong panel, which only that embedding can correct.
    gui_area_state.shown_module[0] = (int32_t)0xFFFF8888u;
    a[0].panel.window = &a[0].none_window;
    passes();
    EXPECT_EQ(a[0].panel.window, &panels[0]);
}

TEST_F(WinSources, TextsOfEmptyAndFullSlots)
{
    build();
    EXPECT_STREQ(win_sources_module_text(0), "~151~#05#~174~none~175~    ");
    EXPECT_STREQ(win_sources_slot_text(0), "~152~source 1  ");
    EXPECT_FALSE(links_shown(0));
    EXPECT_EQ(glyph_text(SRC_WINDOW_COL + 1, SRC_WINDOW_ROW + 6, 11), "<152>source 1  ") << "no ~165~ glyphs";
    EXPECT_EQ(glyph_text(SRC_WINDOW_COL + 1, SRC_WINDOW_ROW + 8, 10), "<151><174>none<175>   ");
    // Eight letters: the name in capitals, two glyphs 165.
    rows[NOISE].short_name = "noisebox";
    put(0, NOISE);
    passes();
    // The same codes as in the ~n~ form, here as bytes: 0x97 is 151 and 0xA5 is 165. Eight letters
    // and two glyphs fill ten places.
    EXPECT_EQ(std::string(win_sources_state.module_text[0]), std::string("\x97#01#NOISEBOX#00#\xA5\xA5"));
    EXPECT_STREQ(win_sources_slot_text(0), "~152~source 1~165~~165~");
    EXPECT_TRUE(links_shown(0));
    // Twelve letters are cut to ten.
    rows[NOISE].short_name = "abcdefghijkl";
    gui_area_state.shown_module[0] = (int32_t)0xFFFF8888u;
    // Ten letters already fill the ten places, so no glyph 165 follows.
    EXPECT_EQ(std::string(win_sources_module_text(0)), std::string("\x97#01#ABCDEFGHIJ#00#"));
}

TEST_F(WinSources, TwentyFiveSourcesListTheFirstTwenty)
{
    static const char* names[25] = {"s00", "s01", "s02", "s03", "s04", "s05", "s06", "s07", "s08",
                                    "s09", "s10", "s11", "s12", "s13", "s14", "s15", "s16", "s17",
                                    "s18", "s19", "s20", "s21", "s22", "s23", "s24"};
    // Overwrites the rows from SetUp, including HIDDEN, so the first 25 rows are all loaded
    // sources.
    for (int32_t r = 0; r < 25; r++)
        rows[r] = row(r, names[r], names[r], MOD_KIND_SOURCE);
    rows[25] = row(25, "tool", "tool", MOD_KIND_TOOL);
    // Both kinds at once, and behind the full source list. It must not slip into the tools
    // instead, hence the -1 at entry 1 below.
    rows[26] = row(26, "both", "both", MOD_KIND_SOURCE | MOD_KIND_TOOL);
    build();
    EXPECT_EQ(win_sources_areas[0].sources.head.count, 20);
    for (int32_t k = 0; k < 20; k++)
        EXPECT_EQ(win_sources_state.source_modules[k], k);
    EXPECT_EQ(win_sources_state.source_modules[20], -1);
    EXPECT_EQ(win_sources_state.tool_modules[0], 25) << "a source past the limit is no tool";
    EXPECT_EQ(win_sources_state.tool_modules[1], -1);
    // Five entries to a row, so the fourth row starts at entry 15. Four entries of nine cells and
    // a last name of three make 39.
    EXPECT_EQ(cell_text(SRC_WINDOW_ROW + 4, SRC_WINDOW_COL + 2, 39), "s15......s16......s17......s18......s19");
    // A slot holding a source missing from the list highlights nothing.
    put(0, 22);
    EXPECT_EQ(win_sources_list_get(0), -1);
    put(0, 17);
    // Place and row number agree only because the first twenty rows are all sources.
    EXPECT_EQ(win_sources_list_get(0), 17);
}

TEST_F(WinSources, PanelHooksCopyTheShownSlotsInstanceInAndOut)
{
    build();
    // Two slots with the same module share its one block, so the hooks must choose the instance by
    // the slot the area shows.
    put(2, PLASMA);
    put(1, PLASMA);
    instances[2][0] = 0x42;
    gui_area_state.selected_slot[1] = 2;
    gui_area_state.current_area = 0;
    // The second panel belongs to area 1, so its hook makes that area current and loads slot 2,
    // the slot selected there.
    panels[1].pre_hook();
    EXPECT_EQ(gui_area_state.current_area, 1);
    EXPECT_EQ(fakes[PLASMA].block[0], 0x42);
    fakes[PLASMA].block[1] = 0x43;
    panels[1].post_hook();
    EXPECT_EQ(instances[2][1], 0x43);
    // Slot 1 holds the same module but is not shown, so the edit must not reach it.
    EXPECT_EQ(instances[1][1], 0x10 + PLASMA);
    panels[0].pre_hook();
    EXPECT_EQ(gui_area_state.current_area, 0);
    EXPECT_EQ(win_sources_areas[0].windows[0].pre_hook, panels[0].pre_hook) << "the windows' pre-hook too";
    EXPECT_EQ(win_sources_areas[0].windows[0].post_hook, nullptr);
}

// ---- golden pictures ----

TEST_F(WinSources, Source1WithNoneGolden)
{
    build();
    // The picture starts at the tabs and covers 47 by 34 cells, 376 by 272 pixels.
    expect_golden("sources_none", kX0, kTabsY, 47 * 8, 34 * 8);
    EXPECT_TRUE(guard_intact());
}

TEST_F(WinSources, Source1WithEffectNoGuiGolden)
{
    build();
    // Noise has no panels, so the picture includes the placeholder for a module without a GUI.
    put(0, NOISE);
    win_sources_lock = 1;
    // From "s2" to "s4", with "+sm" on and "+p" off.
    slot_action_args[0] = {1, 1, 0, 3};
    passes();
    expect_golden("sources_nogui", kX0, kTabsY, 47 * 8, 34 * 8);
}

TEST_F(WinSources, ToolGolden)
{
    build();
    // The tool slot is still empty, so this shows the tool list without a module picked.
    tab_click(0, 260);
    passes();
    expect_golden("sources_tool", kX0, kTabsY, 47 * 8, 34 * 8);
}

}   // namespace
