#include <cstring>
#include <string>
#include <vector>

#include "gui/kit/elements/gui_entry.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

// Scan codes of a few keys.
constexpr uint8_t kScanEsc = 1, kScanBackspace = 14, kScanEnter = 28, kScanA = 30, kScanPad1 = 79;

int32_t done_calls;
void count_done()
{
    done_calls++;
}

struct GuiTextEdit : GuiElementFixture {
    std::vector<char> buffer;   // the text, exactly max_len + 1 bytes
    std::vector<gui_text_edit*> entries;   // their undo copies are never freed by the kit

    void SetUp() override
    {
        GuiElementFixture::SetUp();
        gui_edit_done = 0;
        done_calls = 0;
    }
    void TearDown() override
    {
        for (gui_text_edit* t : entries)
            free(t->undo);
        gui_edit_done = 0;
        GuiElementFixture::TearDown();
    }
    // An entry "nm" + field of width cells, holding text, laid out, shown
    // and refreshed once.
    gui_text_edit& make(const char* text, int32_t width, int32_t max_len, uint32_t flags = 0)
    {
        buffer.assign((size_t)max_len + 1, 0);
        memcpy(buffer.data(), text, strlen(text));
        gui_text_edit* t = &keep(gui_text_edit{"nm", buffer.data(), width, max_len, flags, count_done, "", nullptr, 0, 0});
        entries.push_back(t);
        place(t, GUI_KIND_TEXT_EDIT);
        pass();
        return *t;
    }
    std::string text() const { return buffer.data(); }
    static void type(uint8_t ch, uint8_t scan = kScanA)
    {
        gui_input_state.kind = GUI_EVENT_CHAR;
        gui_input_state.character = ch;
        gui_input_state.scan = scan;
        gui_input();
    }
    static void type_text(const char* s)
    {
        while (*s)
            type((uint8_t)*s++);
    }
    // The field's cells: left end, width cells, right end.
    static std::string field(int32_t width) { return glyph_text(5, 3, width + 2); }
    static std::string repeat(const char* s, int32_t n)
    {
        std::string out;
        for (int32_t i = 0; i < n; i++)
            out += s;
        return out;
    }
    static bool editing() { return gui_capture.captured != 0; }
};

TEST_F(GuiTextEdit, FieldShowsTheTextAndFreeCellsOrTheTextsEnd)
{
    make("abc", 13, 40);
    EXPECT_EQ(glyph_text(3, 3, 2), "nm");
    EXPECT_EQ(field(13), "<208>abc" + repeat("<207>", 10) + "<209>");
    EXPECT_EQ(colour(5, 3), 0x0c);
    EXPECT_EQ(colour(6, 3), 0x00);
    EXPECT_EQ(colour(9, 3), 0x0c);
    EXPECT_EQ(colour(19, 3), 0x0c);

    struct {
        const char* text;
        uint32_t flags;
        std::string want;
        uint8_t end_colour, text_colour;
    } cases[] = {
        {"abcdefghijklmnopqrst", 0, "<203>hijklmnopqrst<209>", 0x0c, 0x00},
        {"abcdefghijklm", 0, "<208>abcdefghijklm<209>", 0x0c, 0x00},
        {"", 1, "<208>" + repeat("<207>", 13) + "<209>", 0x2c, 0x2c},
        {"a#b~c^d", 3, "<208>a#b~c^d" + repeat("<207>", 6) + "<209>", 0x2c, 0x20},   // signs shown as they are
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        make(c.text, 13, 40, c.flags);
        EXPECT_EQ(field(13), c.want);
        EXPECT_EQ(colour(5, 3), c.end_colour);
        EXPECT_EQ(colour(6, 3), c.text_colour);
    }
}

TEST_F(GuiTextEdit, TypingKeepsToTheMainBlockTheLimitAndPlainSigns)
{
    make("ab", 13, 13);
    press(200, 0);
    EXPECT_FALSE(editing()) << "right of the field's two extra cells (label 2 + 13 cells + 31 pixels)";
    press(151, 7);
    EXPECT_TRUE(editing());
    EXPECT_EQ(gui_keyboard_taken, 1);
    EXPECT_EQ(gui_cell_screen.cursor.enabled, 1);
    EXPECT_EQ(gui_cell_screen.cursor.col, 8);
    EXPECT_EQ(gui_cell_screen.cursor.row, 3);

    type('c');
    for (uint8_t sign : {'#', '%', '^', '~'})
        type(sign);
    type('1', kScanPad1);
    type('x', 0);
    type('x', 59);
    type(31);
    type(200);
    EXPECT_EQ(text(), "abc");
    pass();
    EXPECT_EQ(glyph_text(5, 3, 5), "<208>abc<207>");
    EXPECT_EQ(gui_cell_screen.cursor.col, 9);

    for (int32_t i = 0; i < 5; i++)
        type(8, kScanBackspace);
    EXPECT_EQ(text(), "") << "Backspace on an empty text does nothing";
    type_text("0123456789ABCDEF");
    EXPECT_EQ(text(), "0123456789ABC");
    type('#');
    type(' ');
    EXPECT_EQ(text(), "0123456789ABC") << "full";
    type(8, kScanBackspace);
    EXPECT_EQ(text(), "0123456789AB");
    type('!');
    EXPECT_EQ(text(), "0123456789AB!");
    pass();
    EXPECT_EQ(gui_cell_screen.cursor.col, 3 + 2 + 1 + 13);

    // Moves, drags and keys elsewhere go to the entry and are ignored (a
    // click off the entry would end the edit).
    mouse(900, 200, 0, 0);
    mouse(900, 200, 1, 0);
    key(65);
    EXPECT_TRUE(editing());
    EXPECT_EQ(text(), "0123456789AB!");

    // Enter: the edit ends; the keyboard stays taken until the next refresh,
    // which runs on_done once.
    type(13, kScanEnter);
    EXPECT_FALSE(editing());
    EXPECT_EQ(gui_cell_screen.cursor.enabled, 0);
    EXPECT_EQ(gui_edit_done, 1);
    EXPECT_EQ(gui_keyboard_taken, 1);
    EXPECT_EQ(done_calls, 0);
    type('z');
    EXPECT_EQ(text(), "0123456789AB!");
    pass();
    EXPECT_EQ(gui_keyboard_taken, 0);
    EXPECT_EQ(gui_edit_done, 0);
    EXPECT_EQ(done_calls, 1);
    pass();
    EXPECT_EQ(done_calls, 1);
}

TEST_F(GuiTextEdit, EscapeRestoresTheTextAndStillRunsOnDone)
{
    make("keep", 13, 20);
    press(0, 0);
    type_text("xy");
    for (int32_t i = 0; i < 3; i++)
        type(8, kScanBackspace);
    type('z');
    EXPECT_EQ(text(), "keez");
    pass();
    EXPECT_EQ(glyph_text(5, 3, 6), "<208>keez<207>");
    type(27, kScanEsc);
    EXPECT_EQ(text(), "keep");
    EXPECT_FALSE(editing());
    EXPECT_EQ(done_calls, 0);
    pass();
    EXPECT_EQ(glyph_text(5, 3, 6), "<208>keep<207>");
    EXPECT_EQ(done_calls, 1);
    EXPECT_EQ(gui_keyboard_taken, 0);

    // A second edit starts from the text as it is then.
    press(0, 0);
    type('!');
    type(27, kScanEsc);
    EXPECT_EQ(text(), "keep");
}

// A click off the entry (left or right button) ends the edit with the text
// as typed, and runs on_done on the next refresh; a click on the entry, the
// two cells after the field included, keeps editing.
TEST_F(GuiTextEdit, AClickOffTheEntryEndsTheEditWithTheTextAsTyped)
{
    make("keep", 13, 20);
    for (int32_t right : {0, 1}) {
        SCOPED_TRACE(right ? "right button" : "left button");
        press(0, 0);
        type('!');
        // On the entry: the label, the field, the two cells after it.
        for (int32_t x : {0, 8 * (2 + 13) + 31})
            over(x, 0, 1, 1);
        EXPECT_TRUE(editing());
        gui_input_state.kind = GUI_EVENT_MOUSE;
        gui_input_state.mouse_x = kX + 8 * (2 + 13) + 32;
        gui_input_state.mouse_y = kY;
        gui_input_state.left_click = !right;
        gui_input_state.right_click = right;
        gui_input();
        gui_input_state.left_click = gui_input_state.right_click = 0;
        EXPECT_FALSE(editing());
        EXPECT_EQ(gui_edit_done, 1);
        pass();
        EXPECT_EQ(gui_keyboard_taken, 0);
        EXPECT_EQ(done_calls, 1 + right);
    }
    EXPECT_EQ(text(), "keep!!");
}

TEST_F(GuiTextEdit, HidingTheEditingEntryEndsTheEditAndGivesTheKeyboardBack)
{
    for (int32_t how = 0; how < 3; how++) {
        SCOPED_TRACE(how);
        restart();
        gui_edit_done = 0;
        gui_text_edit& t = make("ab", 13, 13);
        press(0, 0);
        type('c');
        if (how == 2)
            type(13, kScanEnter);   // ended, hidden before the refresh
        if (how == 1)
            gui_element_hide(win, &t);
        else
            gui_window_hide(win);
        EXPECT_FALSE(editing());
        EXPECT_EQ(gui_cell_screen.cursor.enabled, 0);
        EXPECT_EQ(gui_keyboard_taken, 0);
        EXPECT_EQ(gui_edit_done, 1);
        EXPECT_EQ(text(), "abc");
        // Keys reach the shell's route again; the entry ignores characters.
        type('d');
        EXPECT_EQ(text(), "abc");
        // Shown again: the next refresh runs its on_done.
        done_calls = 0;
        if (how == 1)
            gui_element_show(win, &t);
        else
            gui_window_show(win);
        pass();
        EXPECT_EQ(done_calls, 1);
        EXPECT_EQ(gui_edit_done, 0);
    }

    // Hiding a window that does not hold the entry changes nothing.
    restart();
    make("ab", 13, 13);
    gui_window* other = window("O", 60, 1, 10, 5);
    gui_window_show(other);
    press(0, 0);
    gui_window_hide(other);
    EXPECT_TRUE(editing());
    EXPECT_EQ(gui_keyboard_taken, 1);
    type(13, kScanEnter);
}

TEST_F(GuiTextEdit, RandomTypingNeverPutsASignOrTooManyCharactersIntoTheText)
{
    make("", 10, 7);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    int32_t edits = 0;
    for (int32_t i = 0; i < 20000; i++) {
        if (!editing()) {
            press(0, 0);
            edits++;
        }
        const uint32_t r = next();
        if (r % 97 == 0)
            type(r & 1 ? 13 : 27, r & 1 ? kScanEnter : kScanEsc);
        else if (r % 5 == 0)
            type(8, kScanBackspace);
        else
            type((uint8_t)next(), (uint8_t)(next() % 90));
        if (i % 50 == 0)
            pass();
        const size_t n = strnlen(buffer.data(), buffer.size());
        ASSERT_LE(n, 7u);
        ASSERT_EQ(strpbrk(buffer.data(), "#%^~"), nullptr) << buffer.data();
    }
    EXPECT_GT(edits, 50);
}

// ---- grid ----

std::string drawn;
int32_t grid_enabled(int32_t i)
{
    return i != 7;
}
void grid_draw(int32_t i, int32_t enabled, int32_t x, int32_t y, int32_t highlight)
{
    drawn += std::to_string(i) + ":" + std::to_string(enabled) + ":" + std::to_string(x) + ":" + std::to_string(y) +
             ":" + std::to_string(highlight) + ";";
}
std::string clicks;
void grid_click(int32_t i, int32_t hit, int32_t button)
{
    clicks += std::to_string(i) + "/" + std::to_string(hit) + "/" + std::to_string(button) + ";";
}
// Cells of 16 x 8 pixels: 1 over the left half, 2 over the right.
int32_t grid_hit(int32_t i, int32_t x, int32_t y)
{
    const int32_t mx = gui_input_state.mouse_x - x, my = gui_input_state.mouse_y - y;
    if (mx < 0 || mx > 15 || my < 0 || my > 7)
        return 0;
    return mx < 8 ? 1 : 2;
}

struct GuiGrid : GuiElementFixture {
    // 4 x 2 cells from (8, 0), 16 x 8 apart: cell i's relative top left.
    static int32_t cx(int32_t i) { return 8 + (i % 4) * 16; }
    static int32_t cy(int32_t i) { return (i / 4) * 8; }
    static std::string cell(int32_t i, int32_t enabled, int32_t highlight)
    {
        return std::to_string(i) + ":" + std::to_string(enabled) + ":" + std::to_string(kX + cx(i)) + ":" +
               std::to_string(kY + cy(i)) + ":" + std::to_string(highlight) + ";";
    }
    std::string passed()
    {
        drawn.clear();
        pass();
        return drawn;
    }
};

TEST_F(GuiGrid, DrawsEveryCellThenOnlyTheCellsWhoseHighlightChanged)
{
    gui_grid& g = keep(gui_grid{4, 2, 8, 0, grid_enabled, 16, 8, grid_draw, grid_click, grid_hit, "", 0, 0, 0});
    place(&g, GUI_KIND_GRID);
    EXPECT_EQ(g.hover, GUI_GRID_ALL);
    // The pointer over cell 1 (absolute) while every cell is drawn.
    mouse(kX + cx(1) + 2, kY + cy(1) + 2);
    std::string all;
    for (int32_t i = 0; i < 8; i++)
        all += cell(i, i != 7, i == 1);
    EXPECT_EQ(passed(), all);
    EXPECT_EQ(passed(), all);
    EXPECT_EQ(g.hover, 1) << "the cell the full redraw lit";
    EXPECT_EQ(g.prev, -1);
    EXPECT_EQ(passed(), "");

    // Cell 3 (1 plain again), then cell 4: 4 lit and 3 plain on the next
    // refreshes.
    over(cx(3), cy(3));
    EXPECT_EQ(passed(), cell(3, 1, 1) + cell(1, 1, 0));
    EXPECT_EQ(passed(), cell(3, 1, 1) + cell(1, 1, 0));
    EXPECT_EQ(passed(), "");
    over(cx(4) + 15, cy(4) + 7);
    EXPECT_EQ(g.prev, 3);
    EXPECT_EQ(passed(), cell(4, 1, 1) + cell(3, 1, 0));
    EXPECT_EQ(passed(), cell(4, 1, 1) + cell(3, 1, 0));
    EXPECT_EQ(passed(), "");
    // Off the grid (the disabled cell 7 counts as off): the last cell plain.
    over(cx(7), cy(7));
    EXPECT_EQ(passed(), cell(4, 1, 0));
    EXPECT_EQ(passed(), cell(4, 1, 0));
    EXPECT_EQ(passed(), "");
    over(cx(0) - 1, 0);
    EXPECT_EQ(passed(), "");

    // Straight out of the window, whose elements then get no event: the
    // refreshes find the pointer off the lit cell and draw it plain.
    over(cx(2), cy(2));
    EXPECT_EQ(passed(), cell(2, 1, 1));
    EXPECT_EQ(passed(), cell(2, 1, 1));
    mouse(kX - 12, kY - 12);
    EXPECT_EQ(passed(), cell(2, 1, 0));
    EXPECT_EQ(passed(), cell(2, 1, 0));
    EXPECT_EQ(passed(), "");
    EXPECT_EQ(g.hover, -1);

    // A full redraw with the pointer on the disabled cell lights nothing.
    mouse(kX + cx(7) + 2, kY + cy(7) + 2);
    gui_window_show(win);
    std::string plain;
    for (int32_t i = 0; i < 8; i++)
        plain += cell(i, i != 7, 0);
    EXPECT_EQ(passed(), plain);
    EXPECT_EQ(passed(), plain);
    EXPECT_EQ(g.hover, -1);
    EXPECT_EQ(passed(), "");
}

TEST_F(GuiGrid, ClicksReachTheOwnerWithTheHitCodeEvenWhileTheHighlightIsDrawn)
{
    gui_grid& g = keep(gui_grid{4, 2, 8, 0, grid_enabled, 16, 8, grid_draw, grid_click, grid_hit, "", 0, 0, 0});
    place(&g, GUI_KIND_GRID);
    clicks.clear();
    press(cx(2) + 9, cy(2));
    EXPECT_EQ(clicks, "2/2/0;") << "the grid is still drawing every cell";
    EXPECT_EQ(g.hover, GUI_GRID_ALL);
    gui_input_state.right_click = 1;
    over(cx(5) + 1, cy(5) + 1);
    EXPECT_EQ(clicks, "2/2/0;5/1/1;");
    press(cx(7), cy(7));
    press(0, 0);
    over(cx(6), cy(6));
    EXPECT_EQ(clicks, "2/2/0;5/1/1;") << "disabled, off the grid, no click";
    // Without a click callback the highlight still follows.
    passed();
    passed();
    g.click = nullptr;
    press(cx(6), cy(6));
    EXPECT_EQ(g.hover, 6);
    // A grid without cells or callbacks does nothing.
    g.cols = 0;
    EXPECT_EQ(passed(), "");
    press(cx(0), 0);
}

// ---- marker ----

int32_t marker_at;
bool marker_off;
int32_t marker_lag;   // an owner whose times land this many pixels left of a set
std::string marker_trace;
int32_t marker_get(int32_t w)
{
    return marker_off ? -1 : marker_at;
}
void marker_set(int32_t pos, int32_t w)
{
    marker_trace += "set " + std::to_string(pos) + ";";
    marker_at = pos - marker_lag;
}
void marker_draw(int32_t x, int32_t y)
{
    marker_trace += "draw " + std::to_string(x) + "," + std::to_string(y) + ";";
}
// Grabbed within 4 pixels of its point.
int32_t marker_hit(int32_t pos, int32_t)
{
    return std::abs(gui_input_state.mouse_x - pos) <= 4 && gui_input_state.mouse_y >= -7 &&
           gui_input_state.mouse_y <= 60;
}
int32_t marker_on_track()
{
    return gui_input_state.mouse_x >= 4 && gui_input_state.mouse_x <= 95 && gui_input_state.mouse_y >= -4 &&
           gui_input_state.mouse_y <= 7;
}

struct GuiMarker : GuiElementFixture {
    gui_marker& make(int32_t (*can_press)())
    {
        marker_at = 50;
        marker_off = false;
        marker_lag = 0;
        marker_trace.clear();
        gui_marker& m = keep(gui_marker{100, marker_get, marker_set, marker_draw, marker_hit, can_press, "", 0, 0, 0});
        place(&m, GUI_KIND_MARKER);
        return m;
    }
    // A drag step: the pointer moved with the button held.
    void drag(int32_t x) { over(x, 2, 1); }
};

TEST_F(GuiMarker, DrawnOnEveryRefreshWhereTheOwnerPlacesIt)
{
    make(nullptr);
    pass();
    pass();
    EXPECT_EQ(marker_trace, "draw 74,24;draw 74,24;");
    marker_off = true;
    marker_trace.clear();
    pass();
    EXPECT_EQ(marker_trace, "");
}

TEST_F(GuiMarker, DraggedItKeepsItsDistanceToThePointerAndIsPinnedOutsideTheTrack)
{
    gui_marker& m = make(nullptr);
    pass();
    press(53, 0);
    EXPECT_EQ(gui_capture.captured, 1);
    EXPECT_EQ(m.dragging, 1);
    EXPECT_EQ(m.grab_x, 53);
    struct {
        int32_t x;
        int32_t want;
    } steps[] = {
        {70, 67}, {53, 50}, {3, 0},             // 3 pixels left of the pointer
        {-5, 0}, {150, 99}, {100, 99},          // pinned outside the track
        {2, 99},                                // offset position off the track: left
        {99, 96},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.x);
        drag(s.x);
        EXPECT_EQ(marker_at, s.want);
    }
    EXPECT_EQ(m.pos, 50) << "read only while not dragging";
    marker_trace.clear();
    pass();
    EXPECT_EQ(marker_trace, "draw 120,24;");
    over(60, 2);   // button up
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(m.dragging, 0);
    EXPECT_EQ(marker_at, 96);

    // Grabbed 3 pixels left: near the right end the offset position leaves
    // the track and the marker stays.
    pass();
    EXPECT_EQ(m.pos, 96);
    marker_at = 50;
    pass();
    press(47, 0);
    drag(96);
    EXPECT_EQ(marker_at, 99);
    drag(97);
    EXPECT_EQ(marker_at, 99);
    marker_at = 70;
    drag(98);
    EXPECT_EQ(marker_at, 70);
    // Leaving the visible track ends the drag.
    marker_off = true;
    drag(60);
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(m.dragging, 0);
    EXPECT_EQ(marker_at, 70);
}

TEST_F(GuiMarker, APressOnTheTrackMovesTheMarkerAndStartsADrag)
{
    gui_marker& m = make(marker_on_track);
    pass();
    marker_trace.clear();
    press(20, 0);
    EXPECT_EQ(marker_trace, "set 20;");
    EXPECT_EQ(m.pos, 20);
    EXPECT_EQ(gui_capture.captured, 1) << "hit accepts the new position";
    drag(30);
    EXPECT_EQ(marker_at, 30);
    over(30, 2);
    // Off the track (y 20): not moved, not grabbed.
    pass();
    marker_trace.clear();
    press(60, 20);
    EXPECT_EQ(marker_trace, "");
    EXPECT_EQ(gui_capture.captured, 0);
    // On the track where hit refuses (the owner moved it elsewhere).
    marker_trace.clear();
    press(96, 0);
    EXPECT_EQ(marker_trace, "") << "can_press refuses 96";
    // Off the visible track: nothing.
    marker_off = true;
    pass();
    press(30, 0);
    EXPECT_EQ(marker_trace, "set 30;");
    EXPECT_EQ(m.pos, -1);
    EXPECT_EQ(gui_capture.captured, 0);
}

// A press on the track but on the marker grabs it where it stands; one that
// puts the marker at the pointer drags it on under the pointer, also where
// the owner lands it a pixel left of the press.
TEST_F(GuiMarker, APressOnTheMarkerGrabsItAndAPlacedMarkerFollowsThePointer)
{
    gui_marker& m = make(marker_on_track);
    pass();
    marker_trace.clear();
    press(52, 0);
    EXPECT_EQ(marker_trace, "") << "not put anywhere";
    EXPECT_EQ(gui_capture.captured, 1);
    EXPECT_EQ(m.grab_x, 52);
    drag(62);
    EXPECT_EQ(marker_at, 60) << "two pixels left of the pointer, as grabbed";
    over(62, 2);

    marker_lag = 1;
    pass();
    marker_trace.clear();
    press(20, 0);
    EXPECT_EQ(m.pos, 19);
    EXPECT_EQ(gui_capture.captured, 1);
    drag(30);
    EXPECT_EQ(marker_trace, "set 20;set 30;");
    over(30, 2);
}

}  // namespace
