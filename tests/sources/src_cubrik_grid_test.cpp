// The voxel grid: its seeding, the object operations against a plain
// reference over every cell in index order, and the voxel file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/file_save.h"
#include "platform/plat_rand.h"
#include "sources/data/cubrik/cubrik_file.h"
#include "config/file_ops.h"
#include "tests/log_capture.h"
#include "tests/proc_reads.h"
#include "tests/sources/cubrik_fixture.h"

namespace {

using cell_map = std::map<int32_t, izo_cell>;

// The check rebuilds the seeding from the outside: it replays the same random sequence and
// compares places, so the number and order of draws per slab are part of the rule. One more or one
// fewer draw shifts each later slab.
TEST_F(CubrikTest, SeedingLaysTwoHundredSlabsOnLevelZero)
{
    // The slot's stamp at (128, 128, 128) is not placed: only the seeding.
    const cell_map all = cells();
    // The map is keyed by cell index, so 200 entries mean 200 different places; two slabs on one
    // cell would leave fewer.
    ASSERT_EQ(all.size(), 200u);
    for (const auto& [k, c] : all) {
        // The index holds x in bits 0 to 7, y in bits 8 to 15 and z above them, so a shift by 16
        // leaves the level.
        EXPECT_EQ(k >> 16, 0);
        EXPECT_EQ(c, cell(27, 20, 1, 0, 1));
    }
    // The places in the order they were drawn.
    crt_srand(4919);
    std::vector<int32_t> drawn;
    // Four numbers are drawn per slab. The first two are thrown away here but must still be drawn,
    // or x and y would be taken from the wrong places in the sequence. x is drawn before y.
    for (int i = 0; i < 200; i++) {
        crt_rand();
        crt_rand();
        const int32_t x = crt_rand() % 256, y = crt_rand() % 256;
        drawn.push_back(cubrik_index(x, y, 0));
    }
    EXPECT_EQ(drawn[0], cubrik_index(57, 85, 0));
    EXPECT_EQ(drawn[1], cubrik_index(240, 252, 0));
    EXPECT_EQ(drawn[2], cubrik_index(223, 30, 0));
    EXPECT_EQ(drawn[199], cubrik_index(110, 225, 0));
    for (int32_t k : drawn)
        EXPECT_EQ(all.count(k), 1u);
}

// Runs the source with its grid allocation refused, then checks that the panel operations and the
// render cope with a null grid. The grid is shared by the tests, so it has to be allocated again
// before this one ends.
TEST_F(CubrikTest, WithoutTheGridTheSourceIsRefused)
{
    cubrik_grid_free();
    // Armed after the free, so the allocation that fails is the one INIT makes for the grid.
    mem_fail_countdown = 1;
    LogCapture log;
    module_ctx ctx{};
    call(src_cubrik_proc, MOD_CMD_INIT, -1, &ctx);
    // Disarmed at once; otherwise a later allocation could be hit, including the one that brings
    // the grid back.
    mem_fail_countdown = 0;
    // The size is the whole grid: 256 x 256 x 256 cells of 32 bytes, 16,777,216 x 32 =
    // 536,870,912.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ALLOC_MEM ERROR [size:536870912]"}));
    EXPECT_EQ(ctx.init_failed, 1);
    EXPECT_EQ(cubrik_grid, nullptr);
    // Nothing the panel or the render does reaches a grid.
    place(src_cubrik_proc, 0);
    src_cubrik_cursor_move(CUBRIK_AXIS_X, 3);
    src_cubrik_link_edit(1);
    src_cubrik_link_edit(4);
    src_cubrik_link_object(0);
    src_cubrik_link_move(1);
    EXPECT_EQ(src_cubrik_find_nth(1, 0), -1);
    render(src_cubrik_proc, 0);
    // The grid is had again for the tests after this one.
    call(src_cubrik_proc, MOD_CMD_INIT, -1, &ctx);
    EXPECT_NE(cubrik_grid, nullptr);
    // Cleared so that an error raised by the refused allocation does not carry over into the next
    // test.
    error_flag.store(0);
}

// The reference: the rule of each operation over every cell in index order,
// on a map of the cells (empty cells left out).
struct reference {
    // Keyed by cell index. The ordered map gives the index order that the search and the passes
    // below depend on; an unordered one would break both.
    cell_map m;
    int32_t find_nth(int32_t object, int32_t n) const
    {
        // n goes down only on cells of the object, because the left side of the && is tested
        // first. With matches at 5, 50 and 300, n = 1 skips 5 and returns 50; running out of
        // matches gives -1.
        for (const auto& [k, c] : m)
            if (c.object == object && n-- == 0)
                return k;
        return -1;
    }
    // The object id is tested when the pass reaches a cell, not beforehand, so what fn writes
    // ahead counts and what it writes behind does not. The callbacks take the cell by value and
    // can therefore overwrite the map entry while still holding the old fields.
    template <class Fn>
    void each(int32_t object, Fn fn)
    {
        // Cells written ahead of the pass are met (a map keeps its order
        // and its iterators as cells are added).
        for (auto it = m.begin(); it != m.end(); ++it)
            if (it->second.object == object)
                fn(it->first, it->second);
    }
    // Copies each cell d places along dir under the new id. Cells already at a destination are
    // overwritten, even those of src that the pass has not reached yet. With equal ids a copy
    // landing ahead is met and copied again.
    void copy(int32_t src, int32_t dst_id, int32_t dir, int32_t d)
    {
        // Ordered by direction: x-, x+, y-, y+, z-, z+. An x step that leaves its row runs on into
        // the neighbouring row, since only the index is moved.
        const int64_t offsets[6] = {-d, d, -256 * d, 256 * d, -65536 * d, 65536 * d};
        each(src, [&](int32_t k, izo_cell c) {
            // One grid length is added first because % keeps the sign of a negative number. Cell 5
            // moved by -100 gives -95 + 16,777,216 = 16,777,121, near the grid's end.
            int64_t to = (k + offsets[dir] + CUBRIK_CELLS) % CUBRIK_CELLS;
            c.object = dst_id;
            m[(int32_t)to] = c;
        });
    }
    // Unlike a copy, a move does not wrap: cells closer to the edge than the step stay where they
    // are.
    void move(int32_t object, int32_t dir, int32_t step)
    {
        // Directions come in pairs, minus then plus, so dir 3 gives axis 1 and sign +1, which is
        // y+.
        const int32_t axis = dir / 2, sign = dir % 2 ? 1 : -1;
        // The cells are listed before anything moves, so a moved cell is not met a second time.
        std::vector<int32_t> keys;
        for (const auto& [k, c] : m)
            if (c.object == object)
                keys.push_back(k);
        auto coord = [&](int32_t k) { return (k >> (8 * axis)) & 255; };
        // Cells furthest along the direction go first. Moving x+ by 8 with cells at 0 and 8, the 8
        // goes to 16 before the 0 takes its place; in the other order the first write would
        // destroy the cell at 8.
        std::stable_sort(keys.begin(), keys.end(),
                         [&](int32_t a, int32_t b) { return sign < 0 ? coord(a) < coord(b) : coord(a) > coord(b); });
        for (int32_t k : keys) {
            const int32_t v = coord(k);
            // For a step of 8, plus keeps 248 to 255 in place and minus keeps 0 to 7. A cell that
            // stays can still be overwritten by one arriving from behind.
            if (sign < 0 ? v < step : v > 255 - step)
                continue;
            // One unit along the axis is 1, 256 or 65,536 in the index; y- by 8 therefore adds
            // -2,048.
            const int32_t to = k + sign * step * (1 << (8 * axis));
            m[to] = m[k];
            // Only the id is cleared. The other fields stay in the emptied cell and are part of
            // the comparison with the grid.
            m[k].object = 0;
        }
    }
};

// A fixture grid: cells of objects 1 to 4 on several levels, near every
// edge, written through the grid's own writes.
void fixture(reference* ref)
{
    cubrik_grid_clear();
    uint32_t s = 99;
    // A fixed seed and generator give the same cells on each run. The shift drops the low bits,
    // which repeat with short periods in a generator of this kind and would show in the small
    // remainders taken below.
    auto next = [&] { return (s = s * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 900; i++) {
        // Each seventh cell is put on an x edge: i = 7 gives 255, i = 14 gives 0. Each fifth cell
        // goes to levels 253 to 255 and the others to 0 to 3, so moves and wrapping copies meet
        // the z edges too.
        const int32_t x = i % 7 == 0 ? (i % 2 ? 255 : 0) : (int32_t)(next() % 256);
        const int32_t y = (int32_t)(next() % 256), z = i % 5 == 0 ? 255 - (int32_t)(next() % 3) : (int32_t)(next() % 4);
        const izo_cell c{(uint32_t)i, (float)(1 + next() % 9), (float)(1 + next() % 9), (float)(1 + next() % 4),
                         (int32_t)(next() % 32), (int32_t)(1 + next() % 4), (int32_t)(next() % 13),
                         (int32_t)(next() % 256)};
        // Two draws may fall on one cell. The later one replaces the earlier in the grid and in
        // the map alike, so the two still agree.
        const int32_t k = cubrik_index(x, y, z);
        cubrik_cell_put(k, c);
        ref->m[k] = c;
    }
    // Near the grid's first cell, for copies that fall below it.
    for (int32_t k : {5, 50, 300}) {
        // These belong to object 2, the one copied by x- 100: cells 5 and 50 wrap to the grid's
        // end, 300 lands on 200.
        const izo_cell c{1, 2, 3, 4, 5, 2, 6, 7};
        cubrik_cell_put(k, c);
        ref->m[k] = c;
    }
}

// One operation in two forms: the call on the real grid and the same rule on the reference. Plain
// function pointers suffice because the lambdas capture nothing.
struct op_case {
    const char* name;
    void (*grid)();
    void (*ref)(reference*);
};

// Each pair must use the same ids, direction and distance on both sides. Copy z+ by 3 takes levels
// 253 to 255 round to 0 to 2. The copy with equal ids moves by 128 levels, half the grid, so a
// copy from the lower half is met once more and then lands back on its own cell.
const op_case op_cases[] = {
    {"recolour", [] { src_cubrik_object_recolour(2, 17); },
     [](reference* r) { r->each(2, [&](int32_t k, izo_cell) { r->m[k].colour = 17; }); }},
    {"reshade", [] { src_cubrik_object_reshade(3, 9); },
     [](reference* r) { r->each(3, [&](int32_t k, izo_cell) { r->m[k].shade = 9; }); }},
    {"merge", [] { src_cubrik_object_merge(1, 4); },
     [](reference* r) { r->each(1, [&](int32_t k, izo_cell) { r->m[k].object = 4; }); }},
    {"delete", [] { src_cubrik_object_delete(2); },
     [](reference* r) { r->each(2, [&](int32_t k, izo_cell) { r->m[k].object = 0; }); }},
    {"copy retags", [] { src_cubrik_object_copy(1, 7, CUBRIK_X_PLUS, 0); },
     [](reference* r) { r->copy(1, 7, CUBRIK_X_PLUS, 0); }},
    {"copy y+ 5", [] { src_cubrik_object_copy(3, 8, CUBRIK_Y_PLUS, 5); },
     [](reference* r) { r->copy(3, 8, CUBRIK_Y_PLUS, 5); }},
    {"copy z+ wraps", [] { src_cubrik_object_copy(4, 9, CUBRIK_Z_PLUS, 3); },
     [](reference* r) { r->copy(4, 9, CUBRIK_Z_PLUS, 3); }},
    {"copy x- wraps below 0", [] { src_cubrik_object_copy(2, 5, CUBRIK_X_MINUS, 100); },
     [](reference* r) { r->copy(2, 5, CUBRIK_X_MINUS, 100); }},
    {"copy equal ids repeat", [] { src_cubrik_object_copy(4, 4, CUBRIK_Z_PLUS, 128); },
     [](reference* r) { r->copy(4, 4, CUBRIK_Z_PLUS, 128); }},
    {"move x+ 8", [] { src_cubrik_object_move(1, CUBRIK_X_PLUS, 8); },
     [](reference* r) { r->move(1, CUBRIK_X_PLUS, 8); }},
    {"move x- 1", [] { src_cubrik_object_move(2, CUBRIK_X_MINUS, 1); },
     [](reference* r) { r->move(2, CUBRIK_X_MINUS, 1); }},
    {"move y- 8", [] { src_cubrik_object_move(3, CUBRIK_Y_MINUS, 8); },
     [](reference* r) { r->move(3, CUBRIK_Y_MINUS, 8); }},
    {"move y+ 1", [] { src_cubrik_object_move(4, CUBRIK_Y_PLUS, 1); },
     [](reference* r) { r->move(4, CUBRIK_Y_PLUS, 1); }},
    {"move z- 8", [] { src_cubrik_object_move(1, CUBRIK_Z_MINUS, 8); },
     [](reference* r) { r->move(1, CUBRIK_Z_MINUS, 8); }},
    {"move z+ 1", [] { src_cubrik_object_move(2, CUBRIK_Z_PLUS, 1); },
     [](reference* r) { r->move(2, CUBRIK_Z_PLUS, 1); }},
};

TEST_F(CubrikTest, OperationsEqualTheReference)
{
    for (const op_case& c : op_cases) {
        SCOPED_TRACE(c.name);
        // Reference and grid are both rebuilt for each case, so a case does not depend on those
        // before it.
        reference ref;
        fixture(&ref);
        c.grid();
        c.ref(&ref);
        // The reference keeps emptied cells with their stale fields, as the
        // grid does; cells never written stay out of both.
        EXPECT_TRUE(cells() == ref.m);
        // Ids 1 to 9 cover the fixture's objects, the ids given to copies, and 6, which no cell
        // has. The fixture holds at most 903 cells, so n = 5000 lies past the end and must give
        // -1.
        for (int32_t o = 1; o <= 9; o++)
            for (int32_t n : {0, 1, 37, 5000})
                EXPECT_EQ(src_cubrik_find_nth(o, n), ref.find_nth(o, n)) << o << " " << n;
    }
}

// Pins down the repeating copy by arithmetic instead of by the reference, so a mistake shared by
// both would still show.
TEST_F(CubrikTest, CopyWithEqualIdsRepeatsToTheEnd)
{
    cubrik_grid_clear();
    cubrik_cell_put(cubrik_index(3, 0, 250), cell(1, 1, 1, 0, 6));
    src_cubrik_object_copy(6, 6, CUBRIK_X_PLUS, 100);
    // 3, 103, 203, then on through the rows to the grid's last cell; the
    // copy past it comes round to the start, behind the pass.
    const int32_t first = cubrik_index(3, 0, 250);
    // With first = 16,384,003 there are 393,212 cells after it, which makes 3,932 further copies
    // and 3,933 in all; last is 16,777,203.
    const int32_t count = (CUBRIK_CELLS - 1 - first) / 100 + 1;
    const int32_t last = first + (count - 1) * 100;
    // The copy past the end lands on 87. It comes first in index order, which shifts the others by
    // one: the starting cell is match 1 and last is match count.
    EXPECT_EQ(src_cubrik_find_nth(6, 0), last + 100 - CUBRIK_CELLS);
    EXPECT_EQ(src_cubrik_find_nth(6, 1), first);
    EXPECT_EQ(src_cubrik_find_nth(6, count), last);
    EXPECT_EQ(src_cubrik_find_nth(6, count + 1), -1);
}

TEST_F(CubrikTest, MoveXPlusEightMovesEveryCellUpToX247)
{
    cubrik_grid_clear();
    for (int32_t x : {0, 100, 247, 248, 255})
        cubrik_cell_put(cubrik_index(x, 7, 2), cell(2, 2, 2, 1, 3));
    src_cubrik_object_move(3, CUBRIK_X_PLUS, 8);
    std::vector<int32_t> xs;
    // The search returns -1 once the matches run out, which ends the loop. The low 8 bits of an
    // index are its x.
    for (int32_t n = 0; src_cubrik_find_nth(3, n) >= 0; n++)
        xs.push_back(src_cubrik_find_nth(3, n) & 255);
    // 247 moved onto 255; 248 stayed; 0 and 100 moved.
    EXPECT_EQ(xs, (std::vector<int32_t>{8, 108, 248, 255}));
}

// Rows are staggered, so the x of a step depends on the row reached. From (10, 10), b = 1 goes to
// (9, 11) and then (9, 12), while a = 1 goes to (10, 11) and then (11, 12). With both set, the
// first step ends where b alone does.
TEST_F(CubrikTest, WalkFollowsTheRowStagger)
{
    cubrik_grid_clear();
    struct walk_case {
        int32_t a, b, z;
        int32_t at_x, at_y, at_z;   // the object's cell
        int32_t steps;
    };
    // From (10, 10, 3): step_b down the rows goes left on odd rows; step_a
    // goes right on even rows; up along z.
    const walk_case cases[] = {
        {0, 1, 0, 9, 11, 3, 1},    {0, 1, 0, 9, 12, 3, 2},   {0, -1, 0, 10, 9, 3, 1}, {0, -1, 0, 11, 8, 3, 2},
        {1, 0, 0, 10, 11, 3, 1},   {1, 0, 0, 11, 12, 3, 2},  {-1, 0, 0, 9, 9, 3, 1},  {0, 0, 1, 10, 10, 9, 6},
        {1, 1, 0, 9, 11, 3, 1},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.z));
        cubrik_grid_clear();
        cubrik_cell_put(cubrik_index(c.at_x, c.at_y, c.at_z), cell(1, 1, 1, 0, 5));
        // Goes in as the most steps allowed and comes back as the steps taken, but only when the
        // object is found.
        int32_t count = 10;
        EXPECT_EQ(src_cubrik_walk(5, 10, 10, 3, c.a, c.b, c.z, &count), cubrik_index(c.at_x, c.at_y, c.at_z));
        EXPECT_EQ(count, c.steps);
        // Too few steps allowed: not found, the count left alone.
        count = c.steps - 1;
        // For the cases of one step the limit would be 0, so they are left out here.
        if (count >= 1) {
            EXPECT_EQ(src_cubrik_walk(5, 10, 10, 3, c.a, c.b, c.z, &count), -1);
            EXPECT_EQ(count, c.steps - 1);
        }
    }
    // Off the grid, and no step at all.
    int32_t count = 1000;
    // Going down from level 0 leaves the grid at once and ends the search, however many steps are
    // left.
    EXPECT_EQ(src_cubrik_walk(5, 0, 0, 0, 0, 0, -1, &count), -1);
    EXPECT_EQ(src_cubrik_walk(5, 10, 10, 3, 0, 0, 0, &count), -1);
    EXPECT_EQ(count, 1000);
}

// ---- the voxel file ----------------------------------------------------------

std::string read_file(const std::string& path)
{
    // Opened as binary so that the \r\n endings are compared as written. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> dat_files()
{
    std::vector<std::string> out;
    // Iterating a missing directory would throw; an absent one counts as no files.
    if (std::filesystem::exists("dat"))
        for (const auto& e : std::filesystem::directory_iterator("dat"))
            out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// Values that differ between sides, channels and neighbouring entries, so that swapped fields show
// up. For 32 entries they stay within a byte: right reaches 219, left 133 and top 240.
cubrik_palette test_palette()
{
    cubrik_palette p{};
    for (int32_t i = 0; i < CUBRIK_ENTRIES; i++)
        for (int32_t c = 0; c < 3; c++) {
            p.right[i][c] = (uint8_t)(i * 7 + c);
            p.left[i][c] = (uint8_t)(100 + i + c);
            p.top[i][c] = (uint8_t)(200 + c * 20 - i);
        }
    return p;
}

// A second save must pick a new name and leave the first file's bytes alone. The name chosen comes
// back through the buffer.
TEST_F(CubrikTest, EmptyGridSavesTheColourLinesOnlyAndNeverReplaces)
{
    cubrik_grid_clear();
    const cubrik_palette pal = test_palette();
    char name[64];
    ASSERT_EQ(src_cubrik_save(&pal, name, sizeof name), 0);
    EXPECT_STREQ(name, "izosave.dat");
    std::string want;
    for (int32_t i = 0; i < 32; i++) {
        char line[96];
        snprintf(line, sizeof line, "c,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", i, i * 7, i * 7 + 1, i * 7 + 2, 100 + i,
                 101 + i, 102 + i, 200 - i, 220 - i, 240 - i);
        want += line;
    }
    EXPECT_EQ(read_file("dat/izosave.dat"), want);
    ASSERT_EQ(src_cubrik_save(&pal, name, sizeof name), 0);
    EXPECT_STREQ(name, "izosave001.dat");
    EXPECT_EQ(read_file("dat/izosave001.dat"), want);
    EXPECT_EQ(read_file("dat/izosave.dat"), want);
    EXPECT_EQ(dat_files(), (std::vector<std::string>{"izosave.dat", "izosave001.dat"}));
}

// The cells are put in neither id nor index order, so the expected text can only come from the
// save's own ordering.
TEST_F(CubrikTest, SaveListsObjectsInIdOrderAndCellsInIndexOrder)
{
    cubrik_grid_clear();
    // The fractions are cut towards zero: 3.9 is saved as 3 and -2.5 as -2. The shade, 7 here, has
    // no field in the line.
    cubrik_cell_put(cubrik_index(5, 1, 2), cell(3.9f, 2, 1, 4, 2, 7, 11));
    cubrik_cell_put(cubrik_index(4, 1, 2), cell(1, 1, 1, 31, 2, 0, 255));
    cubrik_cell_put(cubrik_index(255, 255, 255), cell(-2.5f, 9, 200, 0, 1));
    cubrik_cell_put(cubrik_index(0, 0, 0), cell(1, 1, 1, 0, 34));   // ids above 33 are not saved
    const cubrik_palette pal = test_palette();
    ASSERT_EQ(src_cubrik_save(&pal), 0);
    const std::string text = read_file("dat/izosave.dat");
    // Skips the colour lines, which hold no semicolon; the first one starts the first object's
    // heading. Objects without cells get no heading.
    const std::string cells_part = text.substr(text.find(";"));
    EXPECT_EQ(cells_part,
              "; ---------------- obj 1\r\no,1\r\ni,255,255,255,-2,9,200,0,0\r\n"
              "; ---------------- obj 2\r\no,2\r\ni,4,1,2,1,1,1,31,255\r\ni,5,1,2,3,2,1,4,11\r\n");
}

TEST_F(CubrikTest, AFailedSaveLeavesTheOldFilesAndNoTemporary)
{
    const cubrik_palette pal = test_palette();
    ASSERT_EQ(src_cubrik_save(&pal), 0);
    const std::string before = read_file("dat/izosave.dat");
    // Enough cells that the file goes out in more than one write.
    for (int32_t k = 0; k < 6000; k++)
        cubrik_cell_put(cubrik_index(k & 255, k >> 8, 3), cell(1, 1, 1, 0, 1));
    // Armed only around this one save. The failure must be reported through the return value and
    // the log, with the directory as it was before.
    file_save_fail_countdown = 1;
    LogCapture log;
    EXPECT_EQ(src_cubrik_save(&pal), -1);
    file_save_fail_countdown = 0;
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"cubrik: izosave.dat not saved"}));
    EXPECT_EQ(dat_files(), (std::vector<std::string>{"izosave.dat"}));
    EXPECT_EQ(read_file("dat/izosave.dat"), before);
}

// The edit values start out distinct and not zero, so a load that changes them can be told from
// one that leaves them alone.
struct loaded {
    cubrik_palette pal = {};
    int32_t right[3] = {1, 2, 3}, left[3] = {4, 5, 6}, top[3] = {7, 8, 9};
};

TEST_F(CubrikTest, LoadReadsCellsAndColoursAndSkipsWhatLiesOutside)
{
    put_text("dat/izoload.dat",
             "c,3,1,2,3,4,5,6,7,8,9\r\n"
             "c,5,256,257,-1,0,0,0,0,0,0\r\n"
             "c,40,9,9,9,9,9,9,9,9,9\r\n"
             "c,-1,9,9,9,9,9,9,9,9,9\r\n"
             "i,1,1,0,1,1,1,0,0\r\n"          // before any object
             "o,2\r\n"
             "i,10,20,30,4,5,6,7,8\r\n"
             "i,300,0,0,1,1,1,0,0\r\n"        // outside the grid
             "i,0,-1,0,1,1,1,0,0\r\n"
             "i,0,0,256,1,1,1,0,0\r\n"
             "i,1,0,0,1,1,1,32,0\r\n"         // outside the palette
             "; i,2,2,2,1,1,1,0,0\r\n"
             "o,0\r\n"
             "i,3,3,3,1,1,1,0,0\r\n"          // object 0
             "o,3\r\n"
             "i,255,255,255\r\n"              // missing fields read 0
             "i,2,2,2,                               7,5,6,1,9\r\n"   // a field's first 31 characters
             "x,1,2,3\r\n");
    loaded l;
    ASSERT_EQ(src_cubrik_load(&l.pal, 3, l.right, l.left, l.top), 0);
    const cell_map all = cells();
    // Only three of the cell lines count. Each of the others breaks one rule, and a bad line is
    // skipped without ending the load.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at(cubrik_index(10, 20, 30)), cell(4, 5, 6, 7, 2, 0, 8));
    EXPECT_EQ(all.at(cubrik_index(255, 255, 255)), cell(0, 0, 0, 0, 3, 0, 0));
    // The first size reads 0 because the 31 characters kept of that field are all blanks; the 7
    // comes after them. The fields that follow are still read from their right places.
    EXPECT_EQ(all.at(cubrik_index(2, 2, 2)), cell(0, 5, 6, 1, 3, 0, 9));
    const uint8_t e3[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(memcmp(l.pal.right[3], e3[0], 3), 0);
    EXPECT_EQ(memcmp(l.pal.left[3], e3[1], 3), 0);
    EXPECT_EQ(memcmp(l.pal.top[3], e3[2], 3), 0);
    // The low 8 bits.
    EXPECT_EQ(l.pal.right[5][0], 0);
    // The line gives 256, 257 and -1, which are held as 0, 1 and 255.
    EXPECT_EQ(l.pal.right[5][1], 1);
    EXPECT_EQ(l.pal.right[5][2], 255);
    // Entry 3 is the one edited: its values as blue, green, red.
    EXPECT_EQ(std::vector<int32_t>(l.right, l.right + 3), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(std::vector<int32_t>(l.left, l.left + 3), (std::vector<int32_t>{6, 5, 4}));
    EXPECT_EQ(std::vector<int32_t>(l.top, l.top + 3), (std::vector<int32_t>{9, 8, 7}));
}

// A full level, 65,536 cell lines, is read a block at a time.
TEST_F(CubrikTest, AFullLevelLoadsABlockAtATime)
{
    std::string text = "o,4\r\n";
    for (int32_t k = 0; k < 65536; k++)
        text += "i," + std::to_string(k & 255) + "," + std::to_string(k >> 8) + ",0,1,2,3," + std::to_string(k % 32) +
                ",7\r\n";
    put_text("dat/izoload.dat", text);
    // A negative count means that the system does not report reads, and the bound below could not
    // be tested.
    if (proc_read_calls() < 0)
        GTEST_SKIP() << "the kernel keeps no read count here";
    loaded l;
    const long long before = proc_read_calls();
    ASSERT_EQ(src_cubrik_load(&l.pal, 0, l.right, l.left, l.top), 0);
    const long long calls = proc_read_calls() - before;
    // One read per block of text, with 16 to spare for other reads in between. Reading line by
    // line would take more than 65,536 calls.
    EXPECT_LE(calls, (long long)(text.size() / FILE_LINES_BLOCK) + 16);
    int32_t occupied = 0;
    // The first 256 rows are those of level 0, and their counts must add up to the full level.
    // This checks the row index as well as the cells.
    for (int32_t r = 0; r < 256; r++)
        occupied += cubrik_rows[r].occupied;
    EXPECT_EQ(occupied, 65536);
    // The last line has k = 65,535, so its colour is 65,535 % 32 = 31.
    EXPECT_EQ(cubrik_grid[cubrik_index(255, 255, 0)], cell(1, 2, 3, 31, 4, 0, 7));
}

// The file has no field for the shade, so 12 comes back as 0 while the other fields survive the
// round trip.
TEST_F(CubrikTest, SavedCellsLoadBackWithShadeZero)
{
    cubrik_grid_clear();
    cubrik_cell_put(cubrik_index(9, 8, 7), cell(3, 4, 5, 6, 7, 12, 99));
    const cubrik_palette pal = test_palette();
    ASSERT_EQ(src_cubrik_save(&pal), 0);
    // Saving and loading use different file names, so the saved file has to be renamed before it
    // can be read back.
    std::filesystem::rename("dat/izosave.dat", "dat/izoload.dat");
    loaded l;
    // Another entry edited: the edit values stay.
    ASSERT_EQ(src_cubrik_load(&l.pal, 40, l.right, l.left, l.top), 0);
    const cell_map all = cells();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.at(cubrik_index(9, 8, 7)), cell(3, 4, 5, 6, 7, 0, 99));
    EXPECT_EQ(memcmp(&l.pal, &pal, 3 * 32), 0);
    EXPECT_EQ(l.right[0], 1);
}

// The missing file must be noticed before the grid is cleared: the seeded cells are all still
// there afterwards.
TEST_F(CubrikTest, NoFileLeavesTheGridAndIsLogged)
{
    const cell_map before = cells();
    loaded l;
    LogCapture log;
    EXPECT_EQ(src_cubrik_load(&l.pal, 0, l.right, l.left, l.top), -1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"cubrik: izoload.dat not found"}));
    EXPECT_TRUE(cells() == before);
}

TEST_F(CubrikTest, TextLoadClearsThroughTheIndex)
{
    loaded l;
    // Lines ending in a bare \n are accepted as well as the \r\n that a save writes.
    const std::string text = "o,1\ni,0,0,200,1,1,1,0,0\n";
    src_cubrik_load_text(text.data(), (int32_t)text.size(), &l.pal, 0, l.right, l.left, l.top);
    const cell_map all = cells();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->first, cubrik_index(0, 0, 200));
    // The grid held the seeded slabs before the load. A total of 1 shows that clearing reset the
    // row counts too, not just the cells.
    int32_t written = 0;
    for (const cubrik_row& r : cubrik_rows)
        written += r.written;
    EXPECT_EQ(written, 1);
}

}  // namespace
