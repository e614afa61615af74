// Combo files read into the combo table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/mem.h"
#include "combo_fixture.h"
#include "gui/win_pfx.h"
#include "tests/log_capture.h"
#include "tests/readers_refuse.h"
#include "tests/test_paths.h"

namespace {

struct ComboLoad : ComboTest {
    // A 4 x 2 fallback icon, told apart from the files' 64 x 24 ones.
    void SetUp() override
    {
        ComboTest::SetUp();
        put_picture("zelvane/gui/wpe_combo_noicon.tga", 4, 2, 0x00102030);
    }
    // The loader as the host runs it: channel 0 holds the defaults.
    void load()
    {
        records[0] = base;
        combo_load();
    }
    static std::vector<int32_t> used_slots()
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < COMBO_SLOTS; i++)
            if (combo_table[i].used)
                out.push_back(i);
        return out;
    }
};

TEST_F(ComboLoad, NoFilesNoCombos)
{
    std::filesystem::create_directories("dat/zelvane/combos");
    load();
    EXPECT_EQ(combo_count, 0);
    EXPECT_TRUE(used_slots().empty());
    ASSERT_NE(combo_table[COMBO_DEFAULT].record, nullptr);
    EXPECT_EQ(combo_table[COMBO_DEFAULT].used, 0);
    EXPECT_EQ(memcmp(combo_table[COMBO_DEFAULT].record, &base, sizeof base), 0);
}

TEST_F(ComboLoad, ACommentsOnlyFileTakesTheFirstFreeSlotWithChannelZerosRecord)
{
    put_combo("a.cmb", "$combo_pos,0\r\ninit\r\ngausian\r\ngausian_size,40\r\nzoom,0\r\n");
    put_combo("b.cmb", "# nothing but comments\r\n; and blank lines\r\n\r\n   \r\n");
    load();
    EXPECT_EQ(used_slots(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(combo_count, 2);
    const combo_entry& b = combo_table[1];
    EXPECT_STREQ(b.name, "");
    EXPECT_STREQ(b.desc, "");
    EXPECT_EQ(b.icon.width, 4) << "the fallback icon";
    EXPECT_EQ(b.icon.height, 2);
    // What the first file left in channel 0, the zoom switch on in both.
    pfx_record expect = base;
    expect.gausian = 1;
    expect.gausian_size = 40;
    EXPECT_EQ(memcmp(b.record, &expect, sizeof expect), 0);
    EXPECT_EQ(memcmp(combo_table[0].record, &expect, sizeof expect), 0);
    EXPECT_EQ(b.record->zoom, 1);
}

TEST_F(ComboLoad, SlotsAskedForFreeContestedOrOutOfRange)
{
    put_combo("a.cmb", "$combo_name,first\r\n$combo_pos,7\r\n");
    put_combo("b.cmb", "$combo_name,second\r\n$combo_pos,7\r\n");   // taken: dropped
    put_combo("c.cmb", "$combo_name,free\r\n$combo_pos,<free>\r\n");
    put_combo("d.cmb", "$combo_name,none\r\n");                          // no pos line: the same
    put_combo("e.cmb", "$combo_name,big\r\n$combo_pos,450\r\n");         // dropped
    put_combo("f.cmb", "$combo_name,neg\r\n$combo_pos,-1\r\n");          // the first free slot
    put_combo("g.cmb", "$combo_name,abc\r\n$combo_pos,abc\r\n");         // slot 0, taken by then
    put_combo("h.cmb", "$combo_name,last\r\n$combo_pos,449\r\n");
    LogCapture log;
    load();
    EXPECT_EQ(lines_with(log.lines(), "error"), 0) << "dropped without a message";
    EXPECT_EQ(used_slots(), (std::vector<int32_t>{0, 1, 2, 7, 449}));
    EXPECT_STREQ(combo_table[7].name, "FIRST");
    EXPECT_STREQ(combo_table[0].name, "FREE");
    EXPECT_STREQ(combo_table[1].name, "NONE");
    EXPECT_STREQ(combo_table[2].name, "NEG");
    EXPECT_STREQ(combo_table[449].name, "LAST");
    EXPECT_EQ(combo_count, 5);
}

TEST_F(ComboLoad, ANonNumericPositionIsSlotZero)
{
    put_combo("a.cmb", "$combo_pos,abc\r\n$combo_name,x\r\n");
    load();
    EXPECT_EQ(used_slots(), (std::vector<int32_t>{0}));
}

TEST_F(ComboLoad, KeywordLinesNamesDescriptionsAndIcons)
{
    put_picture("zelvane/combos/glow.tga", 64, 24, 0x00FF8000);
    put_combo("a.cmb",
              "$COMBO_NAME,  Mixed Name  \r\n"
              "$Combo_Desc, soft, warm glow\r\n"
              "$combo_icon,GLOW.TGA\r\n"
              "$combo_pos,3\r\n"
              "$combo_other,5\r\n");
    put_combo("b.cmb",
              "$combo_name,old\r\n$combo_name,new\r\n"
              "$combo_icon,missing.tga\r\n"
              "$combo_pos,9\r\n$combo_pos,4\r\n");
    load();
    const combo_entry& a = combo_table[3];
    EXPECT_STREQ(a.name, "MIXED NAME");
    EXPECT_STREQ(a.desc, "soft") << "the second field only";
    EXPECT_EQ(a.icon.width, 64);
    EXPECT_EQ(a.icon.height, 24);
    ASSERT_NE(a.icon.pixels, nullptr);
    EXPECT_EQ(pic_px32(&a.icon)[0] & 0xFFFFFF, 0xFF8000u);
    const combo_entry& b = combo_table[4];
    EXPECT_STREQ(b.name, "NEW") << "the last keyword wins";
    EXPECT_EQ(b.icon.width, 4) << "a missing icon gives the fallback";
    EXPECT_EQ(used_slots(), (std::vector<int32_t>{3, 4}));
}

TEST_F(ComboLoad, LongTextsAreCut)
{
    std::string name(80, 'n'), desc(80, 'd'), icon(100, 'i');
    put_combo("a.cmb", "$combo_name," + name + "\r\n$combo_desc," + desc + "\r\n$combo_icon," + icon + "\r\n");
    load();
    EXPECT_EQ(std::string(combo_table[0].name), std::string(63, 'N'));
    EXPECT_EQ(std::string(combo_table[0].desc), std::string(63, 'd'));
    EXPECT_EQ(combo_table[0].icon.width, 4);
}

TEST_F(ComboLoad, ParameterLinesAreTrimmedLowerCasedAndCutAt127)
{
    // 127 characters, then the rest of the line read as a line of its own.
    std::string cut = "saturation_level," + std::string(110, ' ');
    put_combo("a.cmb", "  GAUSIAN  \r\n" + cut + "hue,300\r\n"
                       "posterize\x0f\r\n"   // 0x0F ends a line
                       "tile\r\n"
                       "\x0fmosaic816\r\n");  // and at a line's start the reading
    load();
    const pfx_record* a = combo_table[0].record;
    EXPECT_EQ(a->gausian, 1);
    EXPECT_EQ(a->saturation_level, 0);
    EXPECT_EQ(a->hue, 1);
    EXPECT_EQ(a->hue_level, 300);
    EXPECT_EQ(a->posterize, 1);
    EXPECT_EQ(a->tile, 1);
    EXPECT_EQ(a->mosaic816, 0);
}

TEST_F(ComboLoad, TheDefaultRecordIsCommandOnesDefaults)
{
    put_combo("a.cmb", "gausian\r\nshift_x,5\r\n");
    load();
    ASSERT_NE(combo_table[COMBO_DEFAULT].record, nullptr);
    EXPECT_EQ(memcmp(combo_table[COMBO_DEFAULT].record, &base, sizeof base), 0);
    EXPECT_EQ(memcmp(&pfx_work, &base, sizeof base), 0) << "the working record is reset";
    EXPECT_EQ(combo_table[0].record->shift_x, 5);
}

// A second load gives the default record the defaults again in the block
// the first load made: a fade toward the default reads the table, and no
// block is made and dropped for every load.
TEST_F(ComboLoad, ASecondLoadRefillsTheDefaultRecordInPlace)
{
    put_combo("a.cmb", "gausian\r\n");
    load();
    pfx_record* def = combo_table[COMBO_DEFAULT].record;
    ASSERT_NE(def, nullptr);
    def->gausian = 1;
    def->shift_x = 9;
    combo_release(0);
    load();
    EXPECT_EQ(combo_table[COMBO_DEFAULT].record, def);
    EXPECT_EQ(memcmp(def, &base, sizeof base), 0);
    EXPECT_EQ(combo_table[0].record->gausian, 1);
}

// A released record is kept back and given to the next combo loaded, zeroed
// and then filled whole; a second release meanwhile frees its block, and
// clearing the table gives the kept one back too.
TEST_F(ComboLoad, AReleasedRecordIsTakenAgainByTheNextLoad)
{
    put_combo("a.cmb", "$combo_pos,0\r\ngausian\r\n");
    load();
    pfx_record* kept = combo_table[0].record;
    ASSERT_NE(kept, nullptr);
    const pfx_record expect = *kept;
    kept->shift_x = 77;
    combo_release(0);
    EXPECT_EQ(combo_table[0].record, nullptr);
    give(1);
    combo_release(1);   // the spare is held already: this block is freed
    pfx_record* taken = combo_record_take();
    EXPECT_EQ(taken, kept) << "the kept-back block";
    const pfx_record zero{};
    EXPECT_EQ(memcmp(taken, &zero, sizeof zero), 0) << "handed out zeroed";
    free(taken);
    // Nothing kept back now: a load makes a fresh block and fills it alike.
    load();
    ASSERT_NE(combo_table[0].record, nullptr);
    EXPECT_EQ(memcmp(combo_table[0].record, &expect, sizeof expect), 0);
    combo_release(0);
    load();
    EXPECT_EQ(memcmp(combo_table[0].record, &expect, sizeof expect), 0) << "the reused block filled alike";
}

// A reload after a release fills the block the release kept back.
TEST_F(ComboLoad, AReloadFillsTheKeptBackBlock)
{
    put_combo("a.cmb", "$combo_pos,3\r\nzoom,0\r\n");
    load();
    pfx_record* first = combo_table[3].record;
    const pfx_record expect = *first;
    combo_release(3);
    load();
    EXPECT_EQ(combo_table[3].used, 1);
    EXPECT_EQ(combo_table[3].record, first);
    EXPECT_EQ(memcmp(combo_table[3].record, &expect, sizeof expect), 0);
}

TEST_F(ComboLoad, FilesThatCannotBeOpenedAndFoldersAreSkipped)
{
    std::filesystem::create_directories("dat/zelvane/combos/folder.cmb");
    ASSERT_EQ(symlink("nowhere.cmb", "dat/zelvane/combos/broken.cmb"), 0);
    put_combo("good.cmb", "$combo_name,good\r\n");
    LogCapture log;
    load();
    EXPECT_EQ(lines_with(log.lines(), "> error loading zelvane\\combos\\broken.cmb combo"), 1);
    EXPECT_EQ(used_slots(), (std::vector<int32_t>{0}));
    EXPECT_STREQ(combo_table[0].name, "GOOD");
}

TEST_F(ComboLoad, AFailedRecordAllocationLeavesTheSlotFree)
{
    put_combo("a.cmb", "$combo_name,a\r\n");
    put_combo("b.cmb", "$combo_name,b\r\n");
    mem_fail_countdown = 1;
    LogCapture log;
    load();
    mem_fail_countdown = 0;
    EXPECT_EQ(lines_with(log.lines(), "ALLOC_MEM ERROR"), 1);
    EXPECT_EQ(used_slots(), (std::vector<int32_t>{0}));
    EXPECT_STREQ(combo_table[0].name, "B");
    EXPECT_EQ(combo_count, 1);
}

TEST_F(ComboLoad, ReleasingASlotFreesItAndCountsAgain)
{
    put_combo("a.cmb", "$combo_name,a\r\n");
    put_combo("b.cmb", "$combo_name,b\r\n");
    load();
    ASSERT_EQ(combo_count, 2);
    combo_release(0);
    EXPECT_EQ(combo_count, 1);
    EXPECT_EQ(combo_table[0].used, 0);
    EXPECT_EQ(combo_table[0].record, nullptr);
    EXPECT_EQ(combo_table[0].icon.pixels, nullptr);
    EXPECT_STREQ(combo_table[0].name, "");
    combo_set_used(0, 1);
    EXPECT_EQ(combo_count, 2);
}

// The count follows every change of a slot's flag: set twice, cleared
// twice, any non-zero value, released while used or free, the default slot
// and numbers outside the table; after each step it is what a walk of the
// table counts.
TEST_F(ComboLoad, TheCountFollowsEveryChangeOfTheFlags)
{
    const struct {
        int32_t slot;
        int used;   // -1: combo_release
    } steps[] = {
        {0, 1},   {0, 1},    {449, 7},  {449, 1},         {5, 0},           {0, 0},   {0, 0},
        {3, 255}, {3, -1},   {3, -1},   {449, -1},        {-1, 1},          {450, 1}, {COMBO_DEFAULT, 1},
        {-7, -1}, {12, 1},   {13, 1},   {COMBO_DEFAULT, -1}, {12, 0},       {13, -1}, {200, 1},
    };
    int32_t n = 0;
    for (const auto& s : steps) {
        if (s.used < 0)
            combo_release(s.slot);
        else
            combo_set_used(s.slot, (uint8_t)s.used);
        n++;
        EXPECT_EQ(combo_count, (int32_t)used_slots().size()) << "after step " << n;
        for (int32_t i : used_slots())
            EXPECT_EQ(combo_table[i].used, 1) << i;
    }
    EXPECT_EQ(used_slots(), (std::vector<int32_t>{200}));
    EXPECT_EQ(combo_table[COMBO_DEFAULT].used, 0);
}

// The show's own combos, read from loose files.
TEST_F(ComboLoad, TheShowsOwnCombosLoad)
{
    std::filesystem::copy(std::string(test_source_dir()) + "/assets/zelvane", "dat/zelvane",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    LogCapture log;
    load();
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "ERROR"), 0);
    EXPECT_EQ(lines_with(lines, "FILEREAD"), 0);
    ASSERT_GE(combo_count, 6);
    for (int32_t slot : used_slots()) {
        const combo_entry& e = combo_table[slot];
        EXPECT_NE(e.name[0], 0) << slot;
        EXPECT_EQ(e.icon.width, 64) << slot;
        EXPECT_EQ(e.icon.height, 24) << slot;
        EXPECT_EQ(e.icon.kind, PIC_32BIT) << slot;
        EXPECT_NE(memcmp(e.record, &base, sizeof base), 0) << slot << " changes something";
    }
}

// A combo file that is a FIFO with no writer (the folder's pattern finds it
// as it finds any file) is refused with a line naming why and loads nothing,
// never waiting on it; a folder named like a combo file is passed over.
struct ReadersRefuse : ComboLoad {};

TEST_F(ReadersRefuse, ComboFiles)
{
    make_refused_inputs("dat/zelvane/combos", ".cmb", 0);
    std::filesystem::remove("dat/zelvane/combos/big.cmb");  // combo lines are read as a stream
    put_combo("good.cmb", "$combo_name,good\r\n");
    LogCapture log;
    load();
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "File \"dat/zelvane/combos/fifo.cmb\" refused: it is not a regular file."),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "> error loading zelvane\\combos\\fifo.cmb combo"), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("dir.cmb") != std::string::npos; }),
              0);
    EXPECT_EQ(combo_count, 1);
    EXPECT_STREQ(combo_table[0].name, "GOOD");
}

}  // namespace
