// The mixer windows on a GUI surface: every control of the fader, master and
// info-line windows driven through the GUI changes exactly its mixer field
// within its range; fader types and their events, fader maps, the key focus
// cycle and the touchpad target, the master's blur and time-distortion
// choices, the colour bars, and golden pictures of MIXER ALL and INFO LINE.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "control/midi_touchpad.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gui/win_mixer.h"
#include "gui/windows/mixer/win_mixer.h"
#include "mixer/colour_tables.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "tests/gui/gui_fixture.h"
#include "tests/records/rec_fixture.h"

namespace {

// Builds the mixer and info-line windows on a harness surface, drives them with mouse input at
// cell positions and reads the results from the global mixer_state, the recorded events and the
// pixels. SetUp resets that state and makes three synthetic fader maps; a test sets the fields it
// needs, calls build(), and then acts. Input lands on the state at once, while the picture follows
// on a later pass(). The largest test takes its work from the table of wires(), one row per
// control, and checks that nothing but the named field moves.
constexpr int32_t kTop = MIXER_ALL_ROW;   // the mixer's first cell row

struct WinMixer : GuiFixture {
    // The key focus and the touchpad record are not part of mixer_state, so mixer_reset() is not
    // relied on for them; they are saved here and put back at the end.
    int32_t focus0 = 0;
    midi_touchpad_state pad0{};

    void SetUp() override
    {
        // The show folder is entered first, because pictures are looked up under dat/ relative to
        // the working folder.
        enter_show_folder();
        start(1600, 904);
        // Emptying the records before each test lets the tests count events from zero.
        RecFixture::reset();
        mixer_reset();
        focus0 = mod_key_focus;
        pad0 = midi_touchpad;
        midi_touchpad_reset();
        maps(3);
    }
    void TearDown() override
    {
        for (gui_window* w : {&mixer_all_window, &mixer_fader_windows[0], &mixer_fader_windows[1],
                              &mixer_fader_windows[2], &mixer_master_window, &info_line_window})
            release_window(w);
        // Frees the synthetic thumbnails and sets the map count back to 0, so that no later test
        // finds this fixture's maps.
        maps(0);
        mixer_reset();
        mod_key_focus = focus0;
        midi_touchpad = pad0;
        RecFixture::reset();
        GuiFixture::TearDown();
        leave_show_folder();
    }
    // n fader maps whose thumbnails are filled with 10 x (their index + 1).
    static void maps(int32_t n)
    {
        // Every place is freed and emptied, not only those in use, so a call with a smaller n
        // leaves no old thumbnail behind and a repeated call frees nothing twice.
        for (int32_t i = 0; i < FADER_MAPS_MAX; i++)
            free(fader_maps[i].thumb.pixels), fader_maps[i].thumb = picture{};
        for (int32_t i = 0; i < n; i++) {
            // The fill makes a map recognisable on screen: map 1 is filled with 20, which shows as
            // the grey 0x141414.
            gfx_pic_create8(&fader_maps[i].thumb, 32, 24);
            memset(fader_maps[i].thumb.pixels, 10 * (i + 1), 32 * 24);
        }
        fader_map_count = n;
    }
    void build()
    {
        win_mixer_build();
        win_info_line_build();
        for (int32_t i = 0; i < 3; i++)
            pass();   // the texts the backgrounds drew over paint on the third
    }
    // A pixel inside cell (col, row) of the surface.
    static int32_t px(int32_t cell) { return cell * 8 + 2; }
};

// ---- the wiring of every control ----

// HOLD: the left button pressed and held there (the jogs answer while held).
enum drive : uint8_t { WHEEL, CLICK, CLICK_AT_4, HOLD };

// One control to drive: where it is, how it is driven, the int32 field inside mixer_state it may
// change, and the value and limits for that field. The start must lie within the limits, and where
// it equals the lower one a downward wheel is expected to leave the field alone.
struct wire {
    int32_t col;   // absolute cells
    int32_t row;
    drive how;
    int32_t* field;
    int32_t start;   // the field before the drive
    int32_t lo, hi;  // its range
    // The palette's other two fields (they start and range as the first).
    int32_t* also[2] = {nullptr, nullptr};
    // A cell clicked before the drive and again after it: the label of a
    // strip's number switch, which shows the strip's other value.
    int32_t view_col = -1, view_row = -1;
};

// Another name for the live state, not a copy. The field pointers in the table point into it and
// stay good when the whole record is assigned back.
static mixer_state_rec& M = mixer_state;

// Fader window f's element at column c: its absolute column (fader 3's
// window is shown by the wiring test at column 80).
constexpr int32_t F(int32_t f, int32_t c)
{
    // Faders 0 and 1 stand side by side from columns 0 and 20; fader 2 goes to 80, past the
    // master's columns. F(1, 7) is 27 and F(2, 7) is 87.
    return (f < 2 ? 20 * f : 80) + c;
}

// The rows of a generator strip at (col, row) that the r/l and f/o switches
// bring up (len and off, by the labels of the number switches below), and
// its jog, which pushes the generator's base while held.
static void strip_views(std::vector<wire>& w, int32_t col, int32_t row, gen_state* g)
{
    const int32_t label_col = col + 8 + 4;   // past the number's three digits
    // The same field has two controls, its bar on the strip and its number to the right, and each
    // gets a row of its own. Both answer for this field only after the label has been clicked.
    for (wire x : {wire{col, row, WHEEL, &g->len, 10, 0, 127}, wire{col + 8, row + 1, WHEEL, &g->len, 10, 0, 127}}) {
        x.view_col = label_col;
        // The label sits on the same row as the number it switches, which is row + 1 here and row
        // + 3 for the other pair.
        x.view_row = row + 1;
        w.push_back(x);
    }
    for (wire x : {wire{col + 4, row, WHEEL, &g->off, 10, 0, 127}, wire{col + 8, row + 3, WHEEL, &g->off, 10, 0, 127}}) {
        x.view_col = label_col;
        x.view_row = row + 3;
        w.push_back(x);
    }
    // The base may go negative, so the jog starts from 0, inside its limits, and any push shows as
    // a change.
    w.push_back({col + 16, row, HOLD, &g->base, 0, -190, 200});
}

static std::vector<wire> wires()
{
    std::vector<wire> w;
    // The three faders keep their values in separately named fields; gathering the pointers lets
    // one loop write the rows for all of them.
    struct fader_fields {
        int32_t* pos;
        fader_state* st;
        int32_t* map;
        int32_t* kl;
        gen_state* gen;
    };
    const fader_fields fs[3] = {{&M.cross_fade, &M.fader, &M.fader_map, &M.fader_key_level, &M.cross_fade_gen},
                                {&M.cross_fade2, &M.fader2, &M.fader2_map, &M.fader2_key_level,
                                 &M.cross_fade2_gen},
                                {&M.cross_fade3, &M.fader3, &M.fader3_map, &M.fader3_key_level,
                                 &M.cross_fade3_gen}};
    int32_t* const outline[3][3] = {{&M.fader_outline_r, &M.fader_outline_g, &M.fader_outline_b},
                                    {&M.fader2_outline_r, &M.fader2_outline_g, &M.fader2_outline_b},
                                    {&M.fader3_outline_r, &M.fader3_outline_g, &M.fader3_outline_b}};
    for (int32_t f = 0; f < 3; f++) {
        const fader_fields& x = fs[f];
        const int32_t t = kTop;
        w.push_back({F(f, 1), t + 1, WHEEL, x.pos, 100, 0, 255});
        w.push_back({F(f, 2), t + 9, WHEEL, x.pos, 100, 0, 255});
        w.push_back({F(f, 7), t + 4, CLICK, &x.gen->on, 0, 0, 1});
        w.push_back({F(f, 7), t + 6, CLICK, &x.st->seq_play, 0, 0, 1});
        w.push_back({F(f, 7), t + 19, CLICK, &x.st->outline, 0, 0, 1});
        w.push_back({F(f, 7), t + 21, CLICK, &x.st->outline_fade, 0, 0, 1});
        // Directions start at 1 and not at 0, so a click has to move them to another value within
        // -1 to 1.
        w.push_back({F(f, 7), t + 22, CLICK, &x.st->outline_fade_dir, 1, -1, 1});
        w.push_back({F(f, 1), t + 25, CLICK, &x.st->mix, 0, 0, 1});
        w.push_back({F(f, 11), t + 25, WHEEL, x.kl, 10, 0, 127});
        // The upper limit of 2 follows from the three maps made in SetUp. This control stops at 0
        // when turned down.
        w.push_back({F(f, 1), t + 16, WHEEL, x.map, 0, 0, 2});
        // The thumbnail wraps, so it starts at map 1: from map 0 a turn down would give the last
        // map, where the runner expects a wheel at its lower limit to stay put.
        w.push_back({F(f, 15), t + 19, WHEEL, x.map, 1, 0, 2});
        w.push_back({F(f, 1), t + 17, WHEEL, &x.st->rotate_add, 32, 0, 512});
        w.push_back({F(f, 10), t + 17, CLICK, &x.st->rotate, 0, 0, 1});
        w.push_back({F(f, 13), t + 17, CLICK, &x.st->rotate_dir, 1, -1, 1});
        // Faders 1 and 2 have their rotation generator switch at this cell. Fader 0 has a
        // different switch there, and its click goes 32 pixels, four cells, further right.
        if (f == 0)
            w.push_back({F(f, 13), t + 16, CLICK_AT_4, &M.fader_map_3rd, 0, 0, 1});
        else
            w.push_back({F(f, 13), t + 16, CLICK, &x.st->rotate_gen, 0, 0, 1});
        // The generator strip at (1, 27).
        gen_state* g = x.gen;
        w.push_back({F(f, 1), t + 27, WHEEL, &g->rand, 10, 0, 127});
        w.push_back({F(f, 3), t + 27, WHEEL, &g->sin, 10, 0, 127});
        // The faders' generators let this field reach 128, one more than its neighbours; in the
        // master's strips the same field ends at 127.
        w.push_back({F(f, 5), t + 27, WHEEL, &g->freq, 10, 0, 128});
        w.push_back({F(f, 7), t + 27, WHEEL, &g->hold, 10, 0, 127});
        w.push_back({F(f, 9), t + 28, WHEEL, &g->rand, 10, 0, 127});
        w.push_back({F(f, 9), t + 29, WHEEL, &g->sin, 10, 0, 127});
        w.push_back({F(f, 13), t + 29, CLICK, &g->wave, 0, 0, 3});
        w.push_back({F(f, 9), t + 30, WHEEL, &g->freq, 10, 0, 128});
        w.push_back({F(f, 9), t + 31, WHEEL, &g->hold, 10, 0, 127});
        strip_views(w, F(f, 1), t + 27, g);
        // The outline palette: a click in its shading area takes its colour.
        wire pal{F(f, 1), t + 19, CLICK, outline[f][0], 1, 0, 255};
        // A colour pick writes three fields at once, so the other two are allowed to change as
        // well, and a change in any one of them is enough. Starting from 1 lets even a pure black
        // pick count as a change.
        pal.also[0] = outline[f][1];
        pal.also[1] = outline[f][2];
        w.push_back(pal);
        // Only the first fader has the invert switch.
        if (f == 0)
            w.push_back({F(f, 18), t + 18, CLICK, &M.fader.invert, 0, 0, 1});
    }
    const int32_t m = 40, t = kTop;
    // Cells relative to the master window, whose first column is 40. Many fields are listed two or
    // three times because a bar, a number and sometimes a thumbnail or button drive the same one,
    // and each control has to be tried.
    const struct {
        int32_t c, r;
        drive how;
        int32_t* field;
        int32_t start, lo, hi;
    } master[] = {
        {1, 1, WHEEL, &M.contrast, 10, 0, 127},          {2, 5, WHEEL, &M.contrast, 10, 0, 127},
        {7, 1, CLICK, &M.contrast_gen, 0, 0, 1},         {21, 1, WHEEL, &M.brightness, 10, 0, 127},
        {22, 5, WHEEL, &M.brightness, 10, 0, 127},       {27, 1, CLICK, &M.brightness_gen, 0, 0, 1},
        {1, 7, WHEEL, &M.colorize, 10, 0, 127},          {2, 11, WHEEL, &M.colorize, 10, 0, 127},
        {7, 7, CLICK, &M.colorize_gen, 0, 0, 1},         {7, 9, CLICK, &M.gray, 0, 0, 1},
        {21, 7, WHEEL, &M.colorize_color, 10, 0, 255},   {22, 11, WHEEL, &M.colorize_color, 10, 0, 255},
        {27, 7, CLICK, &M.colorize_color_gen, 0, 0, 1},  {1, 13, WHEEL, &M.blur, 10, 0, 127},
        {2, 17, WHEEL, &M.blur, 10, 0, 127},             {7, 15, CLICK, &M.blur_seq_play, 0, 0, 1},
        {7, 16, CLICK, &M.blur_gen, 0, 0, 1},            {21, 13, WHEEL, &M.time_distort, 10, 0, 127},
        {22, 17, WHEEL, &M.time_distort, 10, 0, 127},    {27, 13, CLICK, &M.time_distort_type, 0, 0, 3},
        {27, 14, WHEEL, &M.time_distort_map, 0, 0, 2},   {27, 15, CLICK, &M.time_distort_type, 0, 0, 3},
        {32, 15, CLICK, &M.time_distort_gen, 0, 0, 1},   {21, 19, WHEEL, &M.key_down, 10, 0, 255},
        {24, 19, WHEEL, &M.key_up, 10, 0, 255},          {27, 19, WHEEL, &M.key_color, 10, 0, 255},
        {30, 20, WHEEL, &M.key_down, 10, 0, 255},        {30, 21, WHEEL, &M.key_up, 10, 0, 255},
        {30, 22, WHEEL, &M.key_color, 10, 0, 255},       {30, 23, CLICK, &M.key_level_clear, 0, 0, 1},
        {9, 25, WHEEL, &M.gen_master_level, 10, 0, 127}, {29, 25, WHEEL, &M.master_level, 10, 0, 255},
        {1, 27, WHEEL, &M.mouse_gen.rand, 10, 0, 127},   {3, 27, WHEEL, &M.mouse_gen.sin, 10, 0, 127},
        {5, 27, WHEEL, &M.mouse_gen.freq, 10, 0, 127},   {7, 27, WHEEL, &M.mouse_gen.hold, 10, 0, 127},
        {9, 29, WHEEL, &M.mouse_gen.sin, 10, 0, 127},    {13, 29, CLICK, &M.mouse_gen.wave, 0, 0, 3},
        {1, 19, WHEEL, &M.gen.rand, 10, 0, 127},         {3, 19, WHEEL, &M.gen.sin, 10, 0, 127},
        {5, 19, WHEEL, &M.gen.freq, 10, 0, 127},         {7, 19, WHEEL, &M.gen.hold, 10, 0, 127},
        {9, 22, WHEEL, &M.gen.freq, 10, 0, 127},         {13, 21, CLICK, &M.gen.wave, 0, 0, 3},
        {9, 28, WHEEL, &M.mouse_gen.rand, 10, 0, 127},   {9, 30, WHEEL, &M.mouse_gen.freq, 10, 0, 127},
        {9, 31, WHEEL, &M.mouse_gen.hold, 10, 0, 127},   {9, 20, WHEEL, &M.gen.rand, 10, 0, 127},
        {9, 21, WHEEL, &M.gen.sin, 10, 0, 127},          {9, 23, WHEEL, &M.gen.hold, 10, 0, 127},
    };
    for (const auto& r : master)
        w.push_back({m + r.c, t + r.r, r.how, r.field, r.start, r.lo, r.hi});
    // The master has two strips of the same layout, one at row 27 and one at row 19, each with its
    // own generator.
    strip_views(w, m + 1, t + 27, &M.mouse_gen);
    strip_views(w, m + 1, t + 19, &M.gen);
    w.push_back({85, INFO_LINE_ROW, WHEEL, &M.cross_fade3, 100, 0, 255});
    return w;
}

TEST_F(WinMixer, EveryControlChangesExactlyItsFieldWithinItsRange)
{
    build();
    // Fader 3's window, which MIXER ALL does not place, beside it.
    gui_window_item fader3{&mixer_fader_windows[2]};
    // The host stands at the column that F() gives for fader 2, so the table's cells hit the
    // window placed in it.
    gui_window* host = window("FADER3 HOST", F(2, 0), kTop, 20, MIXER_ALL_H - 1);
    gui_window_add(host, 0, 0, &fader3, GUI_KIND_WINDOW);
    gui_window_layout(host);
    gui_window_show(host);
    for (int32_t i = 0; i < 3; i++)
        pass();
    auto click = [](int32_t x, int32_t y) {
        mouse(x, y, 1, 1);
        mouse(x, y, 0, 0);
    };
    for (const wire& w : wires()) {
        // Every drive aims two pixels into its cell; only CLICK_AT_4 moves on by 32 pixels.
        const int32_t x = px(w.col) + (w.how == CLICK_AT_4 ? 32 : 0), y = px(w.row);
        std::vector<int32_t*> fields = {w.field};
        for (int32_t* f : w.also)
            if (f)
                fields.push_back(f);
        // For a wheel these are up, down and up again; clicks and holds ignore the sign and are
        // simply repeated three times from the same start.
        for (int32_t step : {1, -1, 1}) {
            for (int32_t* f : fields)
                *f = w.start;
            pass();   // the controls show the start
            // Taken after the pass, so whatever showing the start value does to the state is not
            // blamed on the control.
            mixer_state_rec before = mixer_state;
            // The switch comes after the snapshot, so the comparison also proves that changing the
            // view leaves the mixer's values alone.
            if (w.view_col >= 0) {
                click(px(w.view_col), px(w.view_row));
                pass();
            }
            if (w.how == WHEEL) {
                // A large turn, so that the limits are really tested: at one per step, 10 + 200
                // would go well past 127.
                mouse(x, y, 0, 0, step * 200);
            } else if (w.how == HOLD) {
                // The button stays down through the pass and the checks below, since a jog acts
                // only while it is held.
                mouse(x, y, 1, 1);
            } else {
                click(x, y);
            }
            pass();
            std::string where = "cell (" + std::to_string(w.col) + ", " + std::to_string(w.row) + ")";
            // The one case in which no change is right: a wheel turned down from the lower limit.
            if (w.how == WHEEL && step < 0 && w.start == w.lo) {
                EXPECT_EQ(*w.field, w.lo) << where;
            } else {
                bool changed = false;
                for (int32_t* f : fields)
                    changed |= *f != w.start;
                EXPECT_TRUE(changed) << where << " step " << step;
            }
            for (int32_t* f : fields) {
                EXPECT_GE(*f, w.lo) << where;
                EXPECT_LE(*f, w.hi) << where;
            }
            // Compares the whole record byte by byte, leaving out the four bytes of each field the
            // control owns. A control wired to a neighbouring field is caught here even when its
            // own field moved as well.
            const uint8_t* a = (const uint8_t*)&before;
            const uint8_t* b = (const uint8_t*)&mixer_state;
            for (size_t i = 0; i < sizeof mixer_state; i++) {
                bool own = false;
                for (int32_t* f : fields) {
                    const size_t at = (const uint8_t*)f - (const uint8_t*)&mixer_state;
                    own |= i >= at && i < at + 4;
                }
                if (!own) {
                    // Fatal, so that one stray write stops the test at its first byte instead of
                    // reporting each byte after it.
                    ASSERT_EQ(a[i], b[i]) << where << ": byte " << i << " changed as well";
                }
            }
            if (w.how == HOLD)
                mouse(x, y, 0, 0);
            // A second click on the label brings the strip's first view back; otherwise the next
            // step would drive the wrong field.
            if (w.view_col >= 0)
                click(px(w.view_col), px(w.view_row));
            // The whole record is put back by value, and the pass lets the controls take it up
            // before the next step.
            mixer_state = before;
            pass();
        }
    }
}

// ---- fader types ----

TEST_F(WinMixer, PickingStroboOnFader2SetsItAndRecordsTheEvent)
{
    build();
    // The grid's columns are five cells wide, so 15 is column 3. Slots count down the columns:
    // column 3, row 2 is 3 x 4 + 2 = 14, the slot expected at the end.
    const int32_t x = px(F(1, 1 + 15)), y = px(kTop + 11 + 2);   // "str": (15, 2) of the grid
    mouse(x, y, 1, 1);
    mouse(x, y, 0, 0);
    EXPECT_STREQ(mixer_state.fader2_type_name, "strobo");
    std::vector<ev> events = rec_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].command, "fader2");
    const std::string param = mixer_state.fader2_param;
    // The event carries the parameter after a comma only if there is one; an empty parameter
    // leaves no trailing comma.
    EXPECT_EQ(events[0].args, param.empty() ? "strobo" : "strobo," + param);
    EXPECT_EQ(win_fader_type_get(1), 14);
}

TEST_F(WinMixer, TypesWithoutASlotShowTheirNameAndNoGridEntry)
{
    // Two different cases: "stripe" is a type the mixer knows but the grid has no place for, while
    // "nosuch" is in no table. The first still shows its name, the second shows question marks.
    snprintf(mixer_state.fader_type_name, MIXER_NAME, "%s", "stripe");
    snprintf(mixer_state.fader2_type_name, MIXER_NAME, "%s", "nosuch");
    build();
    EXPECT_EQ(win_fader_type_get(0), -1);
    EXPECT_STREQ(win_fader_type_text(0), "~154~#01#STRIPE    ");
    // Read back from the surface: the glyph stands in column 6 and the name, padded to ten
    // characters, follows from column 7.
    EXPECT_EQ(cell_text(kTop + 1, F(0, 7), 10), "STRIPE    ");
    EXPECT_EQ(glyph(F(0, 6), kTop + 1), 154);
    EXPECT_STREQ(win_fader_type_text(1), "???");
    EXPECT_STREQ(win_fader_type_text(2), "~154~#01#CROSS     ");
    // No grid entry is marked: every label in the radio's colour 0x00.
    for (int32_t r = 0; r < 4; r++)
        for (int32_t c = 0; c < 4; c++)
            EXPECT_EQ(colour(F(0, 1 + 5 * c), kTop + 11 + r), 0x00) << r << "," << c;
}

TEST_F(WinMixer, AnUnknownSlotOrTypeChangesAndRecordsNothing)
{
    // The grid has slots 0 to 15, so these are just below, just above and far beyond it.
    for (int32_t slot : {-1, 16, 99}) {
        win_fader_type_pick(0, slot);
        EXPECT_STREQ(mixer_state.fader_type_name, "cross") << slot;
    }
    EXPECT_TRUE(rec_events().empty());
    // The last valid slot, on another fader, shows that the refusals above come from the index and
    // not from the call.
    win_fader_type_pick(2, 15);
    EXPECT_STREQ(mixer_state.fader3_type_name, "flash");
    EXPECT_EQ(rec_events().size(), 1u);
}

TEST_F(WinMixer, TheGridsTypesFollowTheMixersTypeTableWithEachSlotOnce)
{
    // Fatal, because the loop reads both tables with one index.
    ASSERT_EQ(FADER_GUI_TYPES, FADER_TYPES);
    int32_t slots[16] = {};
    for (int32_t i = 0; i < FADER_GUI_TYPES; i++) {
        EXPECT_STREQ(fader_gui_type[i].name, fader_types[i].name) << i;
        const int32_t slot = fader_gui_type[i].slot;
        // A slot of -1 marks a type without a grid entry. The bounds are asserted before the slot
        // is used as an index into the counters.
        ASSERT_GE(slot, -1) << i;
        ASSERT_LT(slot, 16) << i;
        if (slot >= 0)
            slots[slot]++;
    }
    for (int32_t s = 0; s < 16; s++)
        EXPECT_EQ(slots[s], 1) << s;
}

// ---- maps ----

TEST_F(WinMixer, MapWheelWrapsAndWaitsForTheCrossfaderWithMs3)
{
    build();
    const int32_t x = px(F(0, 15)), y = px(kTop + 19);
    mouse(x, y, 0, 0, -1);
    EXPECT_EQ(mixer_state.fader_map, 2) << "down from map 0 gives the last map";
    mouse(x, y, 0, 0, 1);
    EXPECT_EQ(mixer_state.fader_map, 0);
    // With this switch on, the wheel may change the map only while the crossfader is at one of its
    // ends, 0 or 255; even 1 and 254 are refused.
    mixer_state.fader_map_3rd = 1;
    for (int32_t cf : {1, 128, 254}) {
        mixer_state.cross_fade = cf;
        mouse(x, y, 0, 0, 1);
        EXPECT_EQ(mixer_state.fader_map, 0) << cf;
    }
    // One step at each end takes the map from 0 to 1 and then to 2.
    for (int32_t cf : {0, 255}) {
        mixer_state.cross_fade = cf;
        mouse(x, y, 0, 0, 1);
    }
    EXPECT_EQ(mixer_state.fader_map, 2);
    // The thumbnail covers pixels 120 to 151 and this lands on 162. The crossfader is still at
    // 255, so only the position can stop the step.
    mouse(x + 40, y, 0, 0, 1);
    EXPECT_EQ(mixer_state.fader_map, 2) << "outside the thumbnail";
}

TEST_F(WinMixer, ThumbnailsCopyTheirMapAndInvertRecopiesAllThree)
{
    mixer_state.fader2_map = 1;
    build();
    EXPECT_EQ(fader_map_shown[0], 0);
    EXPECT_EQ(fader_map_shown[1], 1);
    EXPECT_EQ(fader_map_shown[2], -1) << "fader 3's window is never shown";
    // Fader 1's thumbnail shows the second map, filled with 20, or 0x14 in each channel.
    EXPECT_EQ(at(F(1, 15) * 8 + 5, (kTop + 19) * 8 + 5) & 0xFFFFFFu, 0x141414u) << "map 1's grey";
    const int32_t x = px(18), y = px(kTop + 18);
    mouse(x, y, 1, 1);
    mouse(x, y, 0, 0);
    EXPECT_EQ(mixer_state.fader.invert, 1);
    // Checked before any pass: the click itself only marks the thumbnails as not copied, and the
    // next pass copies those whose window is shown.
    for (int32_t f = 0; f < 3; f++)
        EXPECT_EQ(fader_map_shown[f], -1) << f;
    pass();
    EXPECT_EQ(fader_map_shown[0], 0);
    EXPECT_EQ(fader_map_shown[1], 1);
}

TEST_F(WinMixer, WithoutMapsTheWheelsDoNothingAndTheMaximaStayZero)
{
    // The maps go before the build, so the windows are built with none and their highest number
    // has to be 0, not -1.
    maps(0);
    build();
    EXPECT_EQ(fader_map_number_max, 0);
    mouse(px(F(0, 15)), px(kTop + 19), 0, 0, 1);
    mouse(px(F(0, 1)), px(kTop + 16), 0, 0, 1);
    mouse(px(40 + 27), px(kTop + 14), 0, 0, 1);
    EXPECT_EQ(mixer_state.fader_map, 0);
    EXPECT_EQ(mixer_state.time_distort_map, 0);
}

// ---- the info line ----

TEST_F(WinMixer, KeyFocusCycleSkips4AndWrapsBothWays)
{
    build();
    const int32_t x = px(124), y = px(INFO_LINE_ROW);
    // A wheel of 0 stands for a click, which steps forward by one. The ring runs 0, 1, 2, 3, 8, 5,
    // 6, 7 and back to 0, so 7 by 2 gives 1 and 0 by -3 gives 5. Values outside it, 4 and -1, stay
    // as they are.
    const struct {
        int32_t from, wheel, to;
    } steps[] = {{2, 0, 3}, {8, 0, 5}, {5, -1, 8}, {3, 1, 8}, {7, 2, 1}, {0, -3, 5}, {4, 1, 4}, {4, -1, 4}, {-1, 0, -1}};
    for (const auto& s : steps) {
        mod_key_focus = s.from;
        if (s.wheel)
            mouse(x, y, 0, 0, s.wheel);
        else
            mouse(x, y, 1, 1), mouse(x, y, 0, 0);
        EXPECT_EQ(mod_key_focus, s.to) << s.from << " by " << s.wheel;
    }
    mod_key_focus = 5;
    // While an element holds the keyboard the click is ignored, and the text names the GUI in
    // place of the focus of 5, which is kept.
    gui_keyboard_taken = 1;
    mouse(x, y, 1, 1);
    mouse(x, y, 0, 0);
    EXPECT_EQ(mod_key_focus, 5) << "no step while an element holds the keyboard";
    EXPECT_STREQ(win_key_focus_text(nullptr, nullptr), "#B7#IGUI");
    gui_keyboard_taken = 0;
}

TEST_F(WinMixer, FocusTexts)
{
    // Indexed by focus value; 4, which the cycle skips, and 9, past the last target, both read as
    // none.
    const char* texts[] = {"#80#src1", "#90#src2", "#A0#src3", "#F7#mstr", "none", "#10#mix1", "#20#mix2",
                           "#E7#mix3", "#17#tool", "none"};
    for (int32_t f = 0; f < 10; f++) {
        mod_key_focus = f;
        EXPECT_STREQ(win_key_focus_text(nullptr, nullptr), texts[f]) << f;
    }
}

TEST_F(WinMixer, TouchpadOffShowsNeitherLabelNorTarget)
{
    build();
    // The 19 cells before the key focus label, columns 96 to 114, must stay as the background drew
    // them.
    EXPECT_EQ(cell_text(INFO_LINE_ROW, 96, 19), "...................");
    EXPECT_STREQ(win_pad_focus_text(nullptr, nullptr), "");
    EXPECT_EQ(cell_text(INFO_LINE_ROW, 115, 9), "KEYfocus:");
}

TEST_F(WinMixer, TouchpadTargetTexts)
{
    midi_touchpad.configured = 1;
    build();
    EXPECT_EQ(cell_text(INFO_LINE_ROW, 96, 9), "PADfocus:");
    // Indexed by touchpad mode. Modes 10 to 13 aim at a source or the master, and their text also
    // depends on slot_target, which is why they are checked again below with another target.
    const char* texts[] = {"       ",           "#10#mx1#00#-#20#mx2", "#27#con-brt",       "#37#col-clr",
                           "#47#blr-tds",       "#57#mouse#00#  ",     "#67#keycols",       "#77#hvshift",
                           "#87#row#00    ",    "#E7#mix#01# #00#MST", "#80#src1#01#pfx",   "#90#src2#01#pfx",
                           "#A0#src3#01#pfx",   "#F7#mst#01# pfx"};
    for (int32_t m = 0; m < 14; m++) {
        midi_touchpad.mode = (uint8_t)m;
        EXPECT_STREQ(win_pad_focus_text(nullptr, nullptr), texts[m]) << m;
    }
    midi_touchpad.slot_target = 2;
    const char* slot_texts[] = {"#80#src1#00#    ", "#90#src2#00#    ", "#A0#src3#00#    ", "#F7#mst#00# #F7#src"};
    for (int32_t m = 10; m < 14; m++) {
        midi_touchpad.mode = (uint8_t)m;
        EXPECT_STREQ(win_pad_focus_text(nullptr, nullptr), slot_texts[m - 10]) << m;
    }
    // The first mode past the table gets a fixed text.
    midi_touchpad.mode = 14;
    EXPECT_STREQ(win_pad_focus_text(nullptr, nullptr), "undefed");
}

// ---- the master window ----

TEST_F(WinMixer, BlurPicksFillTheRingAndRecordTheType)
{
    build();
    const int32_t x = px(40 + 7 + 8), y = px(kTop + 13 + 1);   // "gs"
    for (int32_t i = 0; i < 9; i++) {
        mouse(x, y, 1, 1);
        mouse(x, y, 0, 0);
    }
    EXPECT_STREQ(mixer_state.blur_type, "gausian");
    // The position came round to 0 and then took one more pick.
    EXPECT_EQ(mixer_state.blur_seq_next, 1) << "nine picks wrap the ring";
    for (int32_t i = 0; i < MIXER_SEQ; i++)
        EXPECT_STREQ(mixer_state.blur_seq[i], "gausian") << i;
    const std::vector<ev> events = rec_events();
    // Picking the type that is already set is still recorded, so there is one event for each
    // click.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].command, "blur");
    EXPECT_EQ(events[0].args, "gausian");
    EXPECT_EQ(win_blur_type_get(), 5);
    snprintf(mixer_state.blur_type, MIXER_NAME, "%s", "foggy");
    EXPECT_EQ(win_blur_type_get(), -1);
}

TEST_F(WinMixer, TimeDistortionSwitchAlwaysGivesTypeOne)
{
    for (int32_t before : {0, 2, 3}) {
        mixer_state.time_distort_type = before;
        // Switching off and on again does not bring back an earlier type 2 or 3.
        win_tdist_on_set(0);
        win_tdist_on_set(1);
        EXPECT_EQ(mixer_state.time_distort_type, 1) << before;
    }
    win_tdist_on_set(0);
    EXPECT_EQ(win_tdist_type_get(), -1);
    EXPECT_EQ(win_tdist_on_get(), 0);
    // Type 7 has no entry, so none is marked, and the pick of index 3 is refused too. Entry
    // indexes are one below the type: index 2 gives type 3.
    mixer_state.time_distort_type = 7;
    EXPECT_EQ(win_tdist_type_get(), -1);
    win_tdist_type_pick(3);
    EXPECT_EQ(mixer_state.time_distort_type, 7) << "other indexes change nothing";
    win_tdist_type_pick(2);
    EXPECT_EQ(mixer_state.time_distort_type, 3);
    mixer_state.time_distort_type = 0;
    build();
    for (int32_t c : {0, 4, 8})
        EXPECT_EQ(colour(40 + 27 + c, kTop + 13), 0x00) << "no entry selected";
}

// The colorize bar's pixel (x, y) of its 40 x 32.
static uint32_t bar_px(GuiFixture* g, int32_t x, int32_t y)
{
    // The bar begins one cell into the master window, at (40 + 1) x 8 = 328. The top byte is
    // masked off because only the colour matters.
    return g->at(320 + 8 + x, (kTop + 7) * 8 + y) & 0x00FFFFFFu;
}

TEST_F(WinMixer, ColorizeBarIsGreyAtZeroAndThePaletteColourAtFull)
{
    mixer_state.colorize = 0;
    mixer_state.colorize_color = 60;
    build();
    for (int32_t y : {0, 16, 31})
        EXPECT_EQ(bar_px(this, 5, y), 0x303030u) << y;
    mixer_state.colorize = 127;
    pass();
    pass();
    const uint8_t* c = hue_palette[60];
    // The palette keeps its bytes in the order red, green, blue, and they are packed here the way
    // the surface holds them.
    const uint32_t rgb = (uint32_t)c[0] << 16 | c[1] << 8 | c[2];
    for (int32_t y : {0, 16, 31})
        EXPECT_EQ(bar_px(this, 5, y), rgb) << y;
    mixer_state.colorize_color = 200;
    // A single pass has to be enough after a change of colour alone.
    pass();
    const uint8_t* d = hue_palette[200];
    EXPECT_EQ(bar_px(this, 5, 10), (uint32_t)d[0] << 16 | d[1] << 8 | d[2]) << "repainted on the same refresh";
}

// The colour strip's (x 488) and the key strip's (x 536) bar pixel (x, y).
static uint32_t strip_px(GuiFixture* g, int32_t bar_x, int32_t bar_row, int32_t x, int32_t y)
{
    return g->at(bar_x + x, bar_row * 8 + y) & 0x00FFFFFFu;
}

TEST_F(WinMixer, ColourStripsAreDimmedWithTheValuesRowAtFullBrightness)
{
    mixer_state.colorize_color = 0;   // the bottom row
    mixer_state.key_color = 255;      // the top row
    build();
    // Each strip has 32 rows with the highest value at the top, so colour 0 lights row 31 and
    // colour 255 lights row 0.
    const struct {
        const char* file;
        int32_t x, row, w, lit;
    } strips[] = {{"zelvane\\gui\\wmix_ccol.tga", (40 + 21) * 8, kTop + 7, 40, 31},
                  {"zelvane\\gui\\wmix_keycl.tga", (40 + 27) * 8, kTop + 19, 16, 0}};
    for (const auto& s : strips) {
        picture pic{};
        gui_pic_load(s.file, &pic);
        ASSERT_EQ(pic.kind, PIC_32BIT) << s.file;
        ASSERT_EQ(pic.width, s.w);
        ASSERT_EQ(pic.height, 32);
        int32_t lit_rows = 0;
        for (int32_t y = 0; y < 32; y++)
            for (int32_t x = 0; x < s.w; x++) {
                const uint32_t src = pic_px32(&pic)[y * s.w + x] & 0x00FFFFFFu;
                // Each channel is cut to a quarter, 0xFF to 0x3F; the mask removes the bits that
                // the shift carries over from the channel above.
                const uint32_t want = y == s.lit ? src : (src >> 2) & 0x3F3F3Fu;
                ASSERT_EQ(strip_px(this, s.x, s.row, x, y), want) << s.file << " " << x << "," << y;
                // Counts the pixels of the lit row that dimming would change. Were there none, a
                // bar dimmed all over would pass as well, so the check after the loops demands at
                // least one.
                lit_rows += y == s.lit && src != ((src >> 2) & 0x3F3F3Fu);
            }
        EXPECT_GT(lit_rows, 0) << "the full row differs from the dimmed one";
        dpack_picture_release(&pic);
    }
}

TEST_F(WinMixer, ColourStripsOfAnotherSizeOrMissingLeaveTheBarsBlack)
{
    // A data folder with a colour strip of the wrong size and no key strip.
    leave_show_folder();
    enter_show_folder("none");
    std::filesystem::create_directories("dat/zelvane/gui");
    // 8 x 8 white pixels where a strip of 40 x 32 is expected. White would show at once on a bar
    // that must stay black, and a copy at the expected size would read far past these 64 pixels.
    std::vector<uint32_t> small(8 * 8, 0xFFFFFFFFu);
    // The name is relative to the data folder, so the file lands in the directory created just
    // above.
    ASSERT_EQ(tga_save("zelvane\\gui\\wmix_ccol.tga", small.data(), 8, 8, 2, 1), 0);
    mixer_state.colorize_color = 100;
    mixer_state.key_color = 100;
    build();
    // Samples the top, an inner row and the bottom of both bars, at their left and right edges
    // and, on the wide one, at the last column of the small picture.
    for (int32_t y : {0, 12, 31}) {
        for (int32_t x : {0, 7, 39})
            EXPECT_EQ(strip_px(this, (40 + 21) * 8, kTop + 7, x, y), 0u) << x << "," << y;
        for (int32_t x : {0, 15})
            EXPECT_EQ(strip_px(this, (40 + 27) * 8, kTop + 19, x, y), 0u) << x << "," << y;
    }
    EXPECT_TRUE(guard_intact());
}

TEST_F(WinMixer, GoldenMixerAndInfoLine)
{
    // The values are set before the build and differ from those after a reset, so the picture
    // shows the bars, the colour rows and a thumbnail away from their resting state.
    mixer_state.cross_fade = 96;
    mixer_state.colorize = 90;
    mixer_state.colorize_color = 170;
    mixer_state.key_color = 40;
    mixer_state.fader2_map = 2;
    build();
    // The width of 640 covers two faders of 20 cells and the master's 40. The info line starts at
    // the cell after that and is one cell row high.
    expect_golden("mixer_all", 0, kTop * 8, 640, 272);
    expect_golden("info_line", 640, INFO_LINE_ROW * 8, 400, 8);
    EXPECT_TRUE(guard_intact());
}

}  // namespace
