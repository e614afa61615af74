/*
 * Checks the paint pass: which cells and pixels it draws, which rectangles it reports, and how it
 * treats display buffers, the pointer, the preview area and the zoom. A pass paints the text cells
 * first and refreshes the windows afterwards, so text written by a refresh reaches the surface one
 * pass later. GuiPaint tests mostly draw on the fixture's guarded surface, while GuiDisplayPaint
 * brings display-sized buffers and hands them over one at a time. Start-up clears, buffer slot and
 * dirty tracking are global state, and a test sets the part it depends on before it paints.
 */
#include <array>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/scalers.h"
#include "gui/gui_preview.h"
#include "gui/win_main.h"
#include "gui/win_upbar.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/gui_probe.h"

namespace {

struct GuiPaint : GuiFixture {
    void SetUp() override
    {
        GuiFixture::SetUp();
        gui_trace.clear();
    }
};

void write_cells(int32_t)
{
    // Column 2, row 1 is pixel (16, 8), and two characters make the 16 x 8 rectangle that the
    // passes report.
    gui_text(2, 1, "ab");
}

TEST_F(GuiPaint, CellsWrittenDuringARefreshPaintOnTheNextTwoPasses)
{
    gui_window* w = window("W", 0, 0, 10, 10);
    gui_hook hook{2, write_cells};
    gui_window_add(w, 0, 0, &hook, GUI_KIND_HOOK);
    gui_window_show(w);
    EXPECT_TRUE(pass().empty()) << "the cells are painted before the windows refresh";
    // cell_text takes the row first and gui_text the column, so (1, 2) is the cell written at (2,
    // 1).
    EXPECT_EQ(cell_text(1, 2, 2), "ab");
    EXPECT_EQ(pass(), (std::vector<gui_rect4>{{16, 8, 16, 8}}));
    EXPECT_EQ(pass(), (std::vector<gui_rect4>{{16, 8, 16, 8}}));
    EXPECT_TRUE(pass().empty());
    EXPECT_EQ(at(16, 8), gui_bg_colours[0]) << "painted";
}

// A box that a press takes and a drag moves; its pixels and its label are
// drawn again whenever it moved.
struct box_state {
    // Has to stay the first member: the box is added to its window by its own address as a
    // GUI_KIND_CUSTOM element, so that address must also be the address of a gui_custom.
    gui_custom custom;
    int32_t dx, dy;          // offset from the element's origin
    // Where the box was last drawn, which is the place box_pixels wipes next.
    int32_t shown_dx, shown_dy;
    int32_t grab_x, grab_y;
    int32_t moves;
};
box_state box;
const uint8_t box_ink[3] = {0xE0, 0x40, 0x20};
const uint8_t box_paper[3] = {0, 0, 0};

void box_pixels(int32_t x, int32_t y, gui_custom*)
{
    // The old place is wiped before the new one is filled. A drag step of 11 by 7 leaves the two
    // 24 x 16 places overlapping by 13 x 9, and the other order would wipe that part of the new
    // box. The shown offsets change last, after the wipe has used them.
    gui_fill_rect(x + box.shown_dx, y + box.shown_dy, 24, 16, box_paper);
    gui_fill_rect(x + box.dx, y + box.dy, 24, 16, box_ink);
    gui_rect(x + box.dx - 1, y + box.dy - 1, 26, 18, box_ink);
    box.shown_dx = box.dx;
    box.shown_dy = box.dy;
}

void box_cells(int32_t col, int32_t row, gui_custom*)
{
    gui_text(col, row + 4, "#1f#moves %d", box.moves);
}

void box_input(int32_t, int32_t, gui_custom* c)
{
    const gui_input_state_rec& in = gui_input_state;
    // A click inside takes the pointer, later inputs with the button held move the box, and the
    // first input without the button lets go. The click itself moves nothing, so moves counts drag
    // inputs alone.
    if (in.left_click && gui_mouse_in(box.dx, box.dy, box.dx + 23, box.dy + 15)) {
        gui_capture.captured = 1;
        // Keeping the pointer's offset inside the box stops the box from jumping: taken at 10 and
        // dragged to 21, a box at 0 goes to 21 - 10 = 11.
        box.grab_x = in.mouse_x - box.dx;
        box.grab_y = in.mouse_y - box.dy;
    } else if (gui_capture.captured && in.left) {
        box.dx = in.mouse_x - box.grab_x;
        box.dy = in.mouse_y - box.grab_y;
        box.moves++;
        c->repaint = gui_repaint_count;
        c->repaint_cells = 1;
    } else if (gui_capture.captured) {
        gui_capture.captured = 0;
    }
}

int32_t ticker_passes;
void ticker(int32_t)
{
    // The text differs on each call, so the window has cells to paint in pass after pass.
    gui_text(40, 6, "#2e#pass %d", ++ticker_passes);
}

void frame_pixels(int32_t x, int32_t y, gui_custom*)
{
    static const uint8_t ink[3] = {0x30, 0xC0, 0x90};
    gui_fill_pattern(x, y, 64, 32, 3);
    gui_rect(x, y, 64, 32, ink);
    gui_line(x, y, x + 63, y + 31, ink);
}

TEST_F(GuiPaint, EveryPixelAPassChangesLiesInARectangleItReported)
{
    // box and ticker_passes are global; resetting them keeps the counts at the end of the test
    // exact.
    box = box_state{};
    box.custom = gui_custom{0, box_pixels, box_cells, box_input, 0};
    ticker_passes = 0;
    std::vector<uint32_t> px(24 * 24, 0x00406080u);
    picture pic{PIC_32BIT, 24, 24, px.data(), nullptr, nullptr, 0};
    gui_picture_item picture_item{&pic, nullptr, nullptr, nullptr, 0};
    gui_custom frame{0, frame_pixels, nullptr, nullptr, 0};
    gui_hook tick{2, ticker};

    gui_window* w1 = window("W1", 0, 0, 40, 12);
    gui_window_add(w1, 2, 2, &box, GUI_KIND_CUSTOM);
    gui_window_add(w1, 30, 1, &picture_item, GUI_KIND_PICTURE);
    gui_window* w2 = window("W2", 10, 5, 30, 10);
    gui_window_add(w2, 0, 0, &frame, GUI_KIND_CUSTOM);
    gui_window_add(w2, 0, 0, &tick, GUI_KIND_HOOK);

    int checked_passes = 0;
    auto checked_pass = [&](const char* step) {
        SCOPED_TRACE(step);
        // A copy of the whole memory with its guard band, hence the kGuard offsets where it is
        // read below.
        std::vector<uint32_t> before = memory;
        std::vector<gui_rect4> rects = pass();
        checked_passes++;
        int changed = 0;
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                if (at(x, y) == before[(size_t)(y + kGuard) * stride + x + kGuard])
                    continue;
                changed++;
                bool inside = false;
                // A rectangle covers x from r[0] up to but not including r[0] + r[2]. The sum is
                // made in 64 bits so that it cannot overflow.
                for (const gui_rect4& r : rects)
                    inside |= x >= r[0] && x < (int64_t)r[0] + r[2] && y >= r[1] && y < (int64_t)r[1] + r[3];
                if (!inside) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " changed outside the reports";
                    // One bad pixel ends the check, and -1 also fails the drag loop, which expects
                    // more than 0.
                    return -1;
                }
            }
        EXPECT_TRUE(guard_intact());
        return changed;
    };
    auto passes = [&](const char* step) {
        // Three in a row, because cells written during the first pass are painted by the second
        // and the third.
        checked_pass(step);
        checked_pass(step);
        checked_pass(step);
    };

    gui_window_show(w1);
    passes("show 1");
    gui_window_show(w2);
    passes("show 2");
    mouse(30, 20, 1, 1);
    EXPECT_EQ(gui_capture.captured, 1);
    for (int32_t step = 1; step <= 12; step++) {
        mouse(30 + step * 11, 20 + step * 7, 1);
        EXPECT_GT(checked_pass("drag"), 0);
    }
    mouse(400, 400, 1);
    checked_pass("drag outside");
    // The box now reaches past the upper left corner, so its drawing has to be cut there without
    // touching the guard band.
    mouse(-50, -50, 1);
    checked_pass("drag off the surface");
    mouse(-50, -50, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    passes("released");
    gui_element_hide(w1, &picture_item);
    passes("picture hidden");
    gui_element_show(w1, &picture_item);
    passes("picture shown");
    gui_window_hide(w2);
    passes("w2 hidden");
    gui_window_hide(w1);
    passes("w1 hidden");
    gui_window_show(w2);
    gui_window_show(w1);
    passes("both again");
    EXPECT_EQ(box.moves, 14);
    EXPECT_GT(ticker_passes, 10);
    // Eight groups of three, twelve drag steps and two single passes: 24 + 12 + 2 = 38.
    EXPECT_EQ(checked_passes, 38);
}

// A 24 x 16 picture of colour ramps.
std::vector<uint32_t> ramp_pixels()
{
    std::vector<uint32_t> px(24 * 16);
    // x * 10 ends at 230 and y * 16 at 240, so neither ramp spills into the next colour byte.
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 24; x++)
            px[y * 24 + x] = (uint32_t)(x * 10) << 16 | (uint32_t)(y * 16) << 8 | 0x80;
    return px;
}

void golden_pixels(int32_t x, int32_t y, gui_custom*)
{
    static const uint8_t white[3] = {0xF0, 0xF0, 0xF0}, teal[3] = {0x00, 0xA0, 0xA0};
    gui_fill_pattern(x, y + 16, 120, 32, 10);
    gui_rect_pattern(x + 128, y, 64, 48, 3);
    gui_rect(x, y, 120, 12, white);
    gui_line(x + 200, y, x + 260, y + 47, teal);
    // Crosses the solid line above and is drawn after it, so the order of the two matters for the
    // golden picture.
    gui_line_dotted(x + 260, y, x + 200, y + 47, 3, white);
}

void golden_cells(int32_t col, int32_t row, gui_custom*)
{
    gui_text(col + 1, row + 7, "#1e#Zelvane ~196~#4f# GUI #02#^1kit 2");
}

TEST_F(GuiPaint, CallbackElementsMatchTheirGoldenPicture)
{
    std::vector<uint32_t> px = ramp_pixels();
    picture pic{PIC_32BIT, 24, 16, px.data(), nullptr, nullptr, 0};
    gui_picture_item picture_item{&pic, nullptr, nullptr, nullptr, 0};
    gui_custom drawing{0, golden_pixels, golden_cells, nullptr, 0};
    gui_window* w = window("W", 1, 1, 40, 10);
    gui_window_add(w, 0, 0, &drawing, GUI_KIND_CUSTOM);
    gui_window_add(w, 36, 0, &picture_item, GUI_KIND_PICTURE);
    // The compared area is filled first because pixels that the window does not paint are compared
    // too.
    for (int32_t y = 0; y < 12 * 8; y++)
        for (int32_t x = 0; x < 42 * 8; x++)
            at(x, y) = 0x00202020u;
    gui_window_show(w);
    pass();
    pass();
    expect_golden("callback_elements", 0, 0, 42 * 8, 12 * 8);
}

// The display paint on its own targets (display-sized, rows packed), with
// rows past the end that must stay untouched.
struct GuiDisplayPaint : GuiPaint {
    static constexpr int32_t kTail = 4;
    // The two targets get different fill colours in SetUp, so a pixel restored into the wrong one
    // can be told by its value.
    std::vector<uint32_t> a, b;
    uint8_t saved_run_state = 0;

    void SetUp() override
    {
        GuiPaint::SetUp();
        // run_state belongs to the whole program, so it is saved here and put back in TearDown. It
        // has to be RUNNING because a quitting program paints nothing.
        saved_run_state = run_state.load();
        run_state.store(RUN_STATE_RUNNING);
        a.assign((size_t)width * (height + kTail), 0x00111111u);
        b.assign((size_t)width * (height + kTail), 0x00222222u);
    }
    void TearDown() override
    {
        run_state.store(saved_run_state);
        gui_preview_pos = 0;
        GuiPaint::TearDown();
    }
    void paint_on(std::vector<uint32_t>& t) { gui_paint_display(t.data(), 0, width * 4); }
    bool tail_intact(const std::vector<uint32_t>& t, uint32_t v)
    {
        for (size_t i = (size_t)width * height; i < t.size(); i++)
            if (t[i] != v)
                return false;
        return true;
    }
    static size_t count(const std::vector<uint32_t>& t, uint32_t v)
    {
        size_t n = 0;
        for (uint32_t p : t)
            n += p == v;
        return n;
    }
    // The arrow at (x, y) over background bg, exactly.
    ::testing::AssertionResult arrow_at(const std::vector<uint32_t>& t, int32_t x, int32_t y, uint32_t bg)
    {
        for (int32_t r = 0; r < gui_pointer.height; r++)
            for (int32_t c = 0; c < gui_pointer.width; c++) {
                // 0xFF000000 marks a see-through pixel of the arrow, where the background must
                // show unchanged.
                uint32_t p = gui_pointer.pixels[r * gui_pointer.width + c];
                uint32_t want = p == 0xFF000000u ? bg : p;
                if (t[(size_t)(y + r) * width + x + c] != want)
                    return ::testing::AssertionFailure() << "pixel " << c << "," << r;
            }
        return ::testing::AssertionSuccess();
    }
    // Every pixel of the arrow's area at (x, y) equal to v.
    bool area_is(const std::vector<uint32_t>& t, int32_t x, int32_t y, uint32_t v)
    {
        for (int32_t r = 0; r < gui_pointer.height; r++)
            for (int32_t c = 0; c < gui_pointer.width; c++)
                if (t[(size_t)(y + r) * width + x + c] != v)
                    return false;
        return true;
    }
};

TEST_F(GuiDisplayPaint, TwoStartUpClears)
{
    gui_window* w = window("W", 0, 0, 10, 10);
    gui_hook hook{2, gui_probe_hook<2>};
    gui_window_add(w, 0, 0, &hook, GUI_KIND_HOOK);
    gui_window_show(w);

    // Tracking on: each clear reports the whole surface and the pass goes on.
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        // Just the display rows are refilled; the tail keeps its first colour for the check below.
        std::fill(a.begin(), a.begin() + (size_t)width * height, 0x00333333u);
        app_dirty_count = 0;
        paint_on(a);
        EXPECT_EQ(count(a, 0), (size_t)width * height);
        EXPECT_EQ(reports().at(0), (gui_rect4{0, 0, width, height}));
        EXPECT_EQ(gui_trace_text(), "hook2 2");
        EXPECT_TRUE(tail_intact(a, 0x00111111u));
    }
    EXPECT_EQ(gui_start_clears, 0);
    // Both clears are used up, so the next paint leaves the whole target alone although the hook
    // still runs.
    std::fill(a.begin(), a.end(), 0x00333333u);
    paint_on(a);
    EXPECT_EQ(count(a, 0x00333333u), a.size());
    EXPECT_EQ(gui_trace_text(), "hook2 2");

    // Tracking off: a clear ends the pass.
    gui_paint_reset();
    gui_dirty_tracking = 0;
    paint_on(a);
    EXPECT_EQ(count(a, 0), (size_t)width * height);
    EXPECT_EQ(gui_trace_text(), "");
    EXPECT_TRUE(reports().empty());
    // The reset brought the count back to 2, and one paint took it to 1.
    EXPECT_EQ(gui_start_clears, 1);
}

TEST_F(GuiDisplayPaint, QuittingPaintsNothing)
{
    run_state.store(RUN_STATE_QUIT);
    std::vector<uint32_t> before = a;
    paint_on(a);
    EXPECT_TRUE(a == before);
    // Still the starting value: a paint refused while quitting uses up no clear.
    EXPECT_EQ(gui_start_clears, 2);
}

TEST_F(GuiDisplayPaint, AlternatingTargetsKeepTheirOwnSlotAndPointerArea)
{
    gui_dirty_tracking = 0;
    // With tracking off, a pending clear would wipe the target and end the pass, so none may be
    // left.
    gui_start_clears = 0;
    gui_set_pointer(700, 100);
    paint_on(a);
    EXPECT_EQ(gui_buffer_slot, 0);
    EXPECT_TRUE(arrow_at(a, 700, 100, 0x00111111u));
    paint_on(b);
    EXPECT_EQ(gui_buffer_slot, 1);
    EXPECT_TRUE(arrow_at(b, 700, 100, 0x00222222u));

    gui_set_pointer(800, 200);
    // A slot remembers where the arrow was drawn and what lay beneath. a has to get its own
    // 0x00111111 back although b was painted last.
    paint_on(a);
    EXPECT_EQ(gui_buffer_slot, 0);
    EXPECT_TRUE(area_is(a, 700, 100, 0x00111111u)) << "the old place restored from the target's own slot";
    EXPECT_TRUE(arrow_at(a, 800, 200, 0x00111111u));
    paint_on(b);
    EXPECT_EQ(gui_buffer_slot, 1);
    EXPECT_TRUE(area_is(b, 700, 100, 0x00222222u));
    EXPECT_TRUE(arrow_at(b, 800, 200, 0x00222222u));
    EXPECT_EQ(count(a, 0x00222222u), 0u);
    EXPECT_EQ(count(b, 0x00111111u), 0u);
    EXPECT_TRUE(tail_intact(a, 0x00111111u));

    // The same address twice in a row flips between 0 and 1 (a flipping back
    // buffer); new targets take slots 2, then 3, and share 3 after that.
    paint_on(b);
    EXPECT_EQ(gui_buffer_slot, 0);
    // All three are alive at the same time, so each has an address of its own and counts as a new
    // target.
    std::vector<uint32_t> c(a.size()), d(a.size()), e(a.size());
    paint_on(c);
    EXPECT_EQ(gui_buffer_slot, 2);
    paint_on(d);
    EXPECT_EQ(gui_buffer_slot, 3);
    paint_on(e);
    EXPECT_EQ(gui_buffer_slot, 3);
    paint_on(a);
    EXPECT_EQ(gui_buffer_slot, 0);
}

TEST_F(GuiDisplayPaint, PointerAreaInsideThePreviewIsNotRestored)
{
    gui_dirty_tracking = 0;
    gui_start_clears = 0;
    // Preview at 0: its area is x 0..639 (the display's rows all lie above
    // row 480).
    gui_set_pointer(100, 20);
    paint_on(a);
    gui_set_pointer(900, 20);
    // Painting b in between keeps a from being handed over twice in a row, which would flip the
    // slot and pair a with another buffer's saved area.
    paint_on(b);
    paint_on(a);
    EXPECT_TRUE(arrow_at(a, 100, 20, 0x00111111u)) << "left for the preview's redraw";

    // Preview at 1 (x 160..799): left of it and right of it are restored.
    gui_preview_pos = 1;
    // At 795 the arrow crosses the right edge of the preview: columns 795 to 799 stay as drawn,
    // those from 800 on get their background back.
    for (int32_t x : {20, 795}) {
        SCOPED_TRACE(x);
        std::fill(a.begin(), a.end(), 0x00111111u);
        gui_set_pointer(x, 30);
        paint_on(b);
        paint_on(a);
        gui_set_pointer(900, 250);
        paint_on(b);
        paint_on(a);
        for (int32_t r = 0; r < gui_pointer.height; r++)
            for (int32_t cx = 0; cx < gui_pointer.width; cx++) {
                uint32_t p = gui_pointer.pixels[r * gui_pointer.width + cx];
                bool in_preview = x + cx >= 160 && x + cx < 800;
                uint32_t want = in_preview && p != 0xFF000000u ? p : 0x00111111u;
                ASSERT_EQ(a[(size_t)(30 + r) * width + x + cx], want) << cx << "," << r;
            }
    }
}

TEST_F(GuiDisplayPaint, PointerAtTheDisplayEdgeIsCut)
{
    gui_dirty_tracking = 0;
    gui_start_clears = 0;
    gui_set_pointer(5000, 5000);
    // The pointer is held to the last pixel of the display, so just pixels[0] of the arrow is
    // visible and the rest must not run into the tail rows.
    EXPECT_EQ(gui_pointer.x, width - 1);
    EXPECT_EQ(gui_pointer.y, height - 1);
    paint_on(a);
    EXPECT_EQ(a[(size_t)(height - 1) * width + width - 1], gui_pointer.pixels[0]);
    EXPECT_TRUE(tail_intact(a, 0x00111111u));
    gui_set_pointer(0, 0);
    paint_on(b);
    paint_on(a);
    EXPECT_EQ(a[(size_t)(height - 1) * width + width - 1], 0x00111111u);
    EXPECT_TRUE(tail_intact(a, 0x00111111u));
}

TEST_F(GuiDisplayPaint, FullRepaintClearsAndViewFlagsShade)
{
    gui_text(0, 0, "ab");
    // This paint and the next use up the start-up clears, so the clear seen below comes from
    // gui_full_repaint.
    paint_on(a);
    paint_on(a);
    std::fill(a.begin(), a.end(), 0x00333333u);
    gui_full_repaint = 2;
    // Each paint takes one off gui_full_repaint. This one wipes the target and empties the cells
    // too, "ab" included.
    paint_on(a);
    EXPECT_EQ(gui_full_repaint, 1);
    EXPECT_EQ(count(a, 0), (size_t)width * height);
    EXPECT_EQ(cell_text(0, 0, 3), "...");
    EXPECT_TRUE(tail_intact(a, 0x00333333u));
    paint_on(a);
    EXPECT_EQ(gui_full_repaint, 0);

    gui_text(0, 1, "cd");
    paint_on(a);
    paint_on(a);
    // One cell at column 0, row 1, which is shaded while win_structure_open is set: the "c" is,
    // the "d" beside it is not.
    win_shade_rect = {0, 1, 1, 1};
    win_structure_open = 1;
    paint_on(a);
    EXPECT_NE(state(0, 1) & GUI_CELL_SHADED, 0);
    EXPECT_EQ(state(1, 1) & GUI_CELL_SHADED, 0);
    win_structure_open = 0;
    win_shade_rect = {};
}

// Each colour byte within 8 of the other's (the bilinear scaler rounds
// down a little at every scaling).
bool near(uint32_t a, uint32_t b)
{
    // Shifts 0, 8 and 16 cover the three colour bytes; the top byte is not compared.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs((int)(a >> shift & 255) - (int)(b >> shift & 255)) > 8)
            return false;
    return true;
}

TEST_F(GuiPaint, ZoomShrinksTheImageAroundItsCentre)
{
    img_bilinear_weights_init();
    const uint32_t quarter[4] = {0x00C00000u, 0x0000C000u, 0x000000C0u, 0x00C0C0C0u};
    std::vector<uint32_t> t((size_t)width * height);
    // The index runs in reading order: 0 upper left, 1 upper right, 2 lower left, 3 lower right.
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            t[(size_t)y * width + x] = quarter[(y >= height / 2) * 2 + (x >= width / 2)];
    const std::vector<uint32_t> image = t;
    auto px = [&](int32_t x, int32_t y) { return t[(size_t)y * width + x]; };

    // Step 0: the whole image at full size.
    std::vector<uint32_t> scaled(t.size());
    // The scaler can round even at equal size, so the expected image is made with the same scaler
    // instead of being the source itself.
    img_scale_bilinear32(scaled.data(), width, height, image.data(), width, height, width);
    gui_zoom_out(t.data(), width * 4, 0);
    EXPECT_TRUE(t == scaled);
    EXPECT_TRUE(near(px(0, 0), quarter[0]));
    EXPECT_TRUE(near(px(width - 1, height - 1), quarter[3]));

    // Step 32: half width and height, centred on black.
    app_dirty_count = 0;
    gui_zoom_out(t.data(), width * 4, 32);
    // Half of 960 x 296 is 480 x 148, and the margins are (960 - 480) / 2 = 240 and (296 - 148) /
    // 2 = 74.
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{240, 74, 480, 148}}));
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (x < 240 || x >= 720 || y < 74 || y >= 222)
                ASSERT_EQ(px(x, y), 0u) << x << "," << y;
    // The points keep at least 8 pixels from the middle lines x = 480 and y = 148, near which the
    // scaler blends two quarters.
    for (auto [x, y, q] : {std::array<int32_t, 3>{240, 74, 0}, {470, 140, 0}, {490, 74, 1}, {719, 140, 1},
                           {240, 160, 2}, {470, 221, 2}, {490, 160, 3}, {719, 221, 3}})
        EXPECT_TRUE(near(px(x, y), quarter[q])) << x << "," << y << ": " << std::hex << px(x, y);
    EXPECT_EQ(gui_surface.pixels, &at(0, 0)) << "the surface is given back";
    EXPECT_EQ(gui_surface.pitch, stride * 4);

    // Step 63 frees the images: later steps find none and draw nothing.
    gui_zoom_out(t.data(), width * 4, 63);
    std::vector<uint32_t> after = t;
    gui_zoom_out(t.data(), width * 4, 5);
    EXPECT_TRUE(t == after);
    // Steps out of range do nothing.
    gui_zoom_out(t.data(), width * 4, 64);
    gui_zoom_out(t.data(), width * 4, -1);
    EXPECT_TRUE(t == after);
}

TEST_F(GuiPaint, ZoomAllocationFailureFreesWhatItGot)
{
    img_bilinear_weights_init();
    std::vector<uint32_t> t((size_t)width * height, 0x00445566u);
    const std::vector<uint32_t> before = t;
    for (int fail : {1, 2, 3}) {
        SCOPED_TRACE(fail);
        // Makes the first, second or third allocation of step 0 fail in turn.
        mem_fail_countdown = fail;
        gui_zoom_out(t.data(), width * 4, 0);
        // Allocations work again from here, yet step 10 has no images to draw from and must leave
        // t as it was.
        mem_fail_countdown = 0;
        gui_zoom_out(t.data(), width * 4, 10);
        EXPECT_TRUE(t == before) << "no step runs without the three images";
    }
}

TEST_F(GuiPaint, ZoomOnTheSurfaceKeepsToIt)
{
    img_bilinear_weights_init();
    // Runs steps 0, 9, 18 and on to 63, so the last turn already frees the images and the call
    // after the loop finds none.
    for (int32_t step = 0; step < 64; step += 9)
        gui_zoom_out_on(step, nullptr);
    gui_zoom_out_on(63, nullptr);
    EXPECT_TRUE(guard_intact());
    EXPECT_EQ(at(0, 0), 0u) << "the border is black";
    std::vector<uint32_t> packed((size_t)width * height, 0x00406080u);
    // Step 0 takes the image that later steps shrink, so it comes first for a new target.
    gui_zoom_out_on(0, packed.data());
    gui_zoom_out_on(32, packed.data());
    EXPECT_EQ(packed[0], 0u);
    // (480, 148) is the centre of the display and lies inside the image at half size.
    EXPECT_TRUE(near(packed[(size_t)148 * width + 480], 0x00406080u));
    gui_zoom_out_on(63, packed.data());
}

}  // namespace
