// The voxel load spread over ticks: for several shares and files (levels of
// cells among hostile lines, a file of carriage returns alone) it ends with
// the grid, row index and palette of the shared line reader's one-go read,
// no step doing more than its share; through the editor's ticks, edits wait,
// a save is refused, a new load begins again and a slot that leaves (or
// vanishes) stops its load.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sources/data/cubrik/cubrik_file.h"
#include "sources/data/cubrik/cubrik_load.h"
#include "tests/log_capture.h"
#include "tests/sources/cubrik_fixture.h"

namespace {

using cell_map = std::map<int32_t, izo_cell>;

// Cells on levels 0, 1, 7 and 200 (n of them) among lines the reader must
// cut as the shared rule does: a line past 1,023 characters whose rest is a
// cell line, carriage returns inside lines, a 0x0F ending a line begun, a
// cell before any object, and at the end a 0x0F before any character,
// which ends the text: the cell after it is never read.
std::string levels_file(int32_t n)
{
    std::string t = "c,3,1,2,3,4,5,6,7,8,9\r\nc,31,9,8,7,6,5,4,3,2,1\r\ni,1,1,1,1,1,1,1,1\r\no,2\r\n";
    const int32_t levels[4] = {0, 1, 7, 200};
    for (int32_t i = 0; i < n; i++) {
        const int32_t k = i * 7919 % 65536;
        t += "i," + std::to_string(k & 255) + "," + std::to_string(k >> 8) + "," + std::to_string(levels[i % 4]) +
             "," + std::to_string(1 + i % 9) + ",2,3," + std::to_string(i % 32) + "," + std::to_string(i % 256) +
             "\r\n";
        if (i % 500 == 250)
            t += "o," + std::to_string(1 + i % 33) + "\n";
    }
    t += "; " + std::string(1021, 'x') + "i,5,5,5,1,1,1,4,4\r\n";
    t += "i,6,6\r,6,2,2,2,5,5\x0fi,7,7,7,3,3,3,6,6\n";
    t += "c,3,11,12,13,14,15,16,17,18,19\r\n";
    t += "\x0fi,8,8,8,1,1,1,1,1\n";
    return t;
}

struct result {
    cell_map cells;
    std::vector<cubrik_row> rows;
    cubrik_palette pal;
    int32_t edit[3][3];
};

struct CubrikLoad : CubrikTest {
    // A grid with written rows on many levels, so that emptying it takes
    // several shares.
    static void dirty()
    {
        for (int32_t z = 0; z < 256; z += 3)
            for (int32_t y = 0; y < 256; y += 17)
                cubrik_cell_put(cubrik_index(y, y, z), cell(1, 1, 1, 1, 1 + z % 33));
    }
    static cubrik_palette start_palette()
    {
        cubrik_palette p{};
        for (int32_t i = 0; i < CUBRIK_ENTRIES; i++)
            p.right[i][0] = p.left[i][1] = p.top[i][2] = (uint8_t)(i + 100);
        return p;
    }
    static result now(const cubrik_palette& pal, const int32_t edit[3][3])
    {
        result r{cells(), std::vector<cubrik_row>(cubrik_rows, cubrik_rows + CUBRIK_ROWS), pal, {}};
        memcpy(r.edit, edit, sizeof r.edit);
        return r;
    }
    // The shared line reader's one-go read of the text (entry 3 edited).
    static result one_go(const std::string& text)
    {
        dirty();
        cubrik_palette pal = start_palette();
        int32_t edit[3][3] = {};
        src_cubrik_load_text(text.data(), (int32_t)text.size(), &pal, 3, edit[0], edit[1], edit[2]);
        return now(pal, edit);
    }
    static void expect_same(const result& a, const result& b)
    {
        EXPECT_TRUE(a.cells == b.cells);
        EXPECT_EQ(a.cells.size(), b.cells.size());
        EXPECT_EQ(memcmp(a.rows.data(), b.rows.data(), a.rows.size() * sizeof(cubrik_row)), 0);
        EXPECT_EQ(memcmp(&a.pal, &b.pal, sizeof a.pal), 0);
        EXPECT_EQ(memcmp(a.edit, b.edit, sizeof a.edit), 0);
    }
    static int32_t written_rows()
    {
        int32_t n = 0;
        for (uint64_t w : cubrik_written_bits)
            n += __builtin_popcountll(w);
        return n;
    }
};

TEST_F(CubrikLoad, SpreadLoadEndsWithTheOneGoGridAndNoStepPassesItsShare)
{
    const std::string files[] = {levels_file(3000), std::string(300000, '\r') + "o,1\ni,1,2,3,4,5,6,7,8"};
    const cubrik_load_share shares[] = {
        {1, INT64_MAX, 1}, {7, 5, 3}, {INT32_MAX, 1, CUBRIK_ROWS}, {CUBRIK_TICK_LINES, CUBRIK_TICK_BYTES, CUBRIK_TICK_ROWS}};
    for (const std::string& text : files) {
        const result want = one_go(text);
        put_text("dat/izoload.dat", text);
        for (const cubrik_load_share& share : shares) {
            SCOPED_TRACE("share " + std::to_string(share.lines) + " lines, " + std::to_string(share.bytes) +
                         " bytes, " + std::to_string(share.rows) + " rows; file of " + std::to_string(text.size()));
            dirty();
            cubrik_palette pal = start_palette();
            ASSERT_NE(cubrik_load_begin(&pal), 0u);
            int64_t steps = 0, lines = 0, bytes = 0, worst_lines = 0, worst_bytes = 0, worst_rows = 0;
            for (int32_t more = 1; more; steps++) {
                const bool clearing = cubrik_loading.phase == CUBRIK_LOAD_CLEARING;
                const int32_t rows = written_rows();
                more = cubrik_load_step(&share);
                if (clearing)
                    worst_rows = std::max<int64_t>(worst_rows, rows - written_rows());
                worst_lines = std::max(worst_lines, cubrik_loading.lines_read - lines);
                worst_bytes = std::max(worst_bytes, cubrik_loading.bytes_read - bytes);
                lines = cubrik_loading.lines_read;
                bytes = cubrik_loading.bytes_read;
                ASSERT_LT(steps, (int64_t)text.size() + 70000) << "the load does not end";
            }
            EXPECT_LE(worst_lines, share.lines);
            EXPECT_LE(worst_bytes, share.bytes);
            EXPECT_LE(worst_rows, share.rows);
            EXPECT_FALSE(cubrik_load_busy());
            int32_t edit[3][3] = {};
            cubrik_load_apply(&pal, 3, edit[0], edit[1], edit[2]);
            expect_same(now(pal, edit), want);
        }
    }
}

// The editor's side, with the source in slot 0 and the panel on it.
struct CubrikLoadTicks : CubrikLoad {
    cubrik_state* st() { return state<cubrik_state>(0); }
    void panel_in() { memcpy(&cubrik_block, st(), sizeof cubrik_block); }
    void panel_out() { memcpy(st(), &cubrik_block, sizeof cubrik_block); }
    // The one-go read of the text, with the panel's cursor stamped on it.
    result expected(const std::string& text)
    {
        cubrik_palette pal = cubrik_block.palette;
        int32_t edit[3][3];
        memcpy(edit[0], cubrik_block.edit_right, sizeof edit[0]);
        memcpy(edit[1], cubrik_block.edit_left, sizeof edit[1]);
        memcpy(edit[2], cubrik_block.edit_top, sizeof edit[2]);
        src_cubrik_load_text(text.data(), (int32_t)text.size(), &pal, cubrik_block.edit_index, edit[0], edit[1],
                             edit[2]);
        const cubrik_state& b = cubrik_block;
        izo_cell c = cubrik_grid[b.selected];
        c = izo_cell{c.reserved, (float)b.brush_x, (float)b.brush_y, (float)b.brush_z, b.brush_colour,
                     b.brush_object, b.brush_shade, b.brush_id};
        cubrik_cell_put(b.selected, c);
        return now(pal, edit);
    }
    result editor_now()
    {
        const int32_t edit[3][3] = {{cubrik_block.edit_right[0], cubrik_block.edit_right[1], cubrik_block.edit_right[2]},
                                    {cubrik_block.edit_left[0], cubrik_block.edit_left[1], cubrik_block.edit_left[2]},
                                    {cubrik_block.edit_top[0], cubrik_block.edit_top[1], cubrik_block.edit_top[2]}};
        return now(cubrik_block.palette, edit);
    }
    void SetUp() override
    {
        CubrikLoad::SetUp();
        place(src_cubrik_proc, 0);
        panel_in();
        cubrik_set_edit_index(3);
        src_cubrik_cursor_move(CUBRIK_AXIS_Z, 7);
        panel_out();
    }
};

TEST_F(CubrikLoadTicks, EditsWaitASaveIsRefusedAndTheEndIsTheOneGoLoad)
{
    const std::string text = levels_file(20000);
    panel_in();
    const result want = expected(text);
    put_text("dat/izoload.dat", text);
    const int32_t cursor_z = cubrik_block.cursor_z;
    src_cubrik_link_edit(4);
    panel_out();
    // The first tick empties rows; each reads no more than its share.
    int32_t ticks = 0;
    while (cubrik_loading.phase == CUBRIK_LOAD_CLEARING && ticks < 1000) {
        tick(src_cubrik_proc, 0, 20);
        ticks++;
    }
    tick(src_cubrik_proc, 0, 20);
    EXPECT_TRUE(cubrik_load_busy());
    EXPECT_GT(cubrik_loading.lines_read, 0);
    EXPECT_LE(cubrik_loading.lines_read, CUBRIK_TICK_LINES);
    EXPECT_LE(cubrik_loading.bytes_read, CUBRIK_TICK_BYTES);
    {
        LogCapture log;
        panel_in();
        src_cubrik_cursor_move(CUBRIK_AXIS_Z, 9);
        cubrik_set_colour(5);
        cubrik_block.os = 2;   // the object of the lines read so far
        src_cubrik_link_object(2);
        src_cubrik_link_move(CUBRIK_Z_PLUS);
        src_cubrik_link_edit(3);
        panel_out();
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"cubrik: izoload.dat still loading, edits ignored",
                                                         "cubrik: izosave.dat not saved, izoload.dat still loading"}));
    }
    EXPECT_FALSE(std::filesystem::exists("dat/izosave.dat"));
    EXPECT_EQ(cubrik_block.cursor_z, cursor_z);
    ticks += ticks_to_end();
    EXPECT_GE(ticks, 3);
    // The brush colour set while loading is stamped at the end.
    result w = want;
    w.cells[cubrik_block.selected].colour = 5;
    expect_same(editor_now(), w);
    // Saved now.
    src_cubrik_link_edit(3);
    EXPECT_TRUE(std::filesystem::exists("dat/izosave.dat"));
}

TEST_F(CubrikLoadTicks, ANewLoadBeginsAgain)
{
    put_text("dat/izoload.dat", levels_file(20000));
    panel_in();
    src_cubrik_link_edit(4);
    panel_out();
    for (int32_t i = 0; i < 3; i++)
        tick(src_cubrik_proc, 0, 20);
    ASSERT_TRUE(cubrik_load_busy());
    const std::string other = "c,3,50,51,52,53,54,55,56,57,58\r\no,9\r\ni,1,2,3,4,5,6,7,8\r\n";
    put_text("dat/izoload.dat", other);
    panel_in();
    src_cubrik_link_edit(4);
    panel_out();
    ticks_to_end();
    const result got = editor_now();
    const result want = expected(other);
    expect_same(got, want);
    EXPECT_EQ(got.cells.size(), 2u);
}

TEST_F(CubrikLoadTicks, ASlotThatLeavesOrVanishesStopsItsLoad)
{
    put_text("dat/izoload.dat", levels_file(20000));
    panel_in();
    src_cubrik_link_edit(4);
    panel_out();
    tick(src_cubrik_proc, 0, 20);
    call(src_cubrik_proc, MOD_CMD_RELEASE, 0);
    EXPECT_FALSE(cubrik_load_busy());
    // Asked from a slot whose record is then overwritten: the other slots'
    // ticks stop it.
    place(src_cubrik_proc, 0);
    panel_in();
    src_cubrik_link_edit(4);
    panel_out();
    place(src_cubrik_proc, 1);
    place(src_cubrik_proc, 0);
    LogCapture log;
    for (int32_t i = 0; i < CUBRIK_ORPHAN_TICKS - 1; i++)
        tick(src_cubrik_proc, 1, 20);
    EXPECT_TRUE(cubrik_load_busy());
    tick(src_cubrik_proc, 0, 20);
    EXPECT_FALSE(cubrik_load_busy());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"cubrik: izoload.dat load stopped, its slot is gone"}));
}

}  // namespace
