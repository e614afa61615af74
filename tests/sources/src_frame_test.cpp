// The frame every picture source shares, run through alfapic (list loading,
// gathering, announced pictures, keys, saved choices) and through the frame's
// own operations where a rule belongs to sources with layers.
#include <gtest/gtest.h>

#include <cstring>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "mixer/mixer.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"
#include "sources/pictures1/src_alfapic.h"
#include "tests/log_capture.h"
#include "tests/sources/source_harness.h"

namespace {

// Every test works on the one global list alfapic_pics. Tests of loading, gathering and keys fill
// it by starting src_alfapic_proc or announcing pictures to it; tests of stepping and choices
// append entries directly and never start the module.
struct FrameTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&alfapic_pics);
    }
    // Opaque, with x * 16 in bits 16 to 23 and y in the low bits: (2, 1) gives 0xFF200001. Columns
    // differ only up to x = 15, since beyond that the product outgrows its byte and runs into the
    // alpha bits already set.
    static uint32_t colour(int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 16) << 16 | (uint32_t)y; }
    // n small pictures named p0.tga .. in dat/alfapic/, listed in that order.
    static void make_list(int n)
    {
        // Picture i is 2 + i pixels wide, so each has its own size. The list is read when the
        // module starts, so a test has to call this before start.
        std::string list;
        for (int i = 0; i < n; i++) {
            put_tga32("dat/alfapic/p" + std::to_string(i) + ".tga", 2 + i, 2, colour);
            list += "p" + std::to_string(i) + ".tga\r\n";
        }
        put_text("dat/alfapic/list.txt", list);
    }
};

TEST_F(FrameTest, ListLinesLoadInOrderLowerCasedUnderTheirPath)
{
    put_tga32("dat/alfapic/Sprite.TGA", 3, 2, colour);
    put_tga32("dat/alfapic/next.tga", 5, 4, colour);
    // Five lines: an empty one, "..", a name padded with blanks, a missing file, and a last name
    // without a line end. Two load and three fail, the empty line being the third error counted
    // below.
    put_text("dat/alfapic/list.txt", "\r\n..\r\n  Sprite.TGA  \r\nmissing.png\r\nNEXT.tga");
    LogCapture log;
    start(src_alfapic_proc, "alfapic");
    auto lines = log.lines();

    // An assert rather than an expect, because the checks below index the entries and must not run
    // on a shorter list.
    ASSERT_EQ(src_pics_count(&alfapic_pics), 2);
    EXPECT_EQ(alfapic_pics.own, 2);
    EXPECT_EQ(alfapic_pics.pics[0]->width, 3);
    EXPECT_EQ(alfapic_pics.pics[1]->width, 5);
    // The cache name is the whole lower-cased path; the source is the module.
    EXPECT_EQ(gfx_imgcache_find("alfapic\\sprite.tga"), alfapic_pics.pics[0]);
    EXPECT_EQ(gfx_imgcache_find("alfapic\\next.tga"), alfapic_pics.pics[1]);
    EXPECT_EQ(gfx_imgcache_count_other("alfapic"), 0);
    EXPECT_EQ(lines_with(lines, "error loading alfapic picture alfapic\\"), 3);
    EXPECT_EQ(lines_with(lines, "error loading alfapic picture alfapic\\.."), 1);
    EXPECT_EQ(lines_with(lines, "error loading alfapic picture alfapic\\missing.png"), 1);
}

TEST_F(FrameTest, AMissingListLeavesTheListEmptySilently)
{
    // The capture has to exist before start, as the list is read and any load error logged in
    // there.
    LogCapture log;
    start(src_alfapic_proc, "alfapic");
    auto lines = log.lines();
    EXPECT_EQ(src_pics_count(&alfapic_pics), 0);
    EXPECT_EQ(lines_with(lines, "error loading"), 0);
}

TEST_F(FrameTest, TheListKeepsAtMost1024Pictures)
{
    put_tga32("dat/alfapic/p.tga", 2, 1, colour);
    // One file listed 1025 times. Repeated names are not merged, each line taking an entry of its
    // own until the list is full, so a single small picture is enough to reach the limit.
    std::string list;
    for (int i = 0; i < 1025; i++)
        list += "p.tga\r\n";
    put_text("dat/alfapic/list.txt", list);
    start(src_alfapic_proc, "alfapic");
    EXPECT_EQ(src_pics_count(&alfapic_pics), SRC_PICS_MAX);
    EXPECT_EQ(alfapic_pics.own, SRC_PICS_MAX);
}

TEST_F(FrameTest, GatheringTakesOtherSourcesTrueColourPictures)
{
    // Everything is in the cache before start, which first loads the list and then gathers. The
    // listed picture becomes entry 0; other32 and later follow in the order they were cached.
    // other8 is left out for its 8-bit pixels, mine because its source is alfapic itself.
    make_list(1);
    picture* other32 = make_pic32(4, 4, colour);
    picture* other8 = make_pic8(4, 4, [](int32_t x, int32_t y) { return (uint32_t)(x + y); });
    picture* mine = make_pic32(4, 4, colour);
    picture* later = make_pic32(4, 4, colour);
    gfx_imgcache_add(other8, "grey", "painter");
    gfx_imgcache_add(mine, "alfapic\\extra.tga", "alfapic");
    gfx_imgcache_add(other32, "photo", "noise");
    gfx_imgcache_add(later, "shot", "browser");
    start(src_alfapic_proc, "alfapic");
    ASSERT_EQ(src_pics_count(&alfapic_pics), 3);
    // own counts only the pictures from the module's list file, not the gathered ones behind them.
    EXPECT_EQ(alfapic_pics.own, 1);
    EXPECT_EQ(alfapic_pics.pics[1], other32);
    EXPECT_EQ(alfapic_pics.pics[2], later);
}

TEST_F(FrameTest, AnAnnouncedPictureJoinsWithFlag0AndTrueColourOnly)
{
    start(src_alfapic_proc, "alfapic");
    picture* p32 = make_pic32(4, 4, colour);
    picture* p8 = make_pic8(4, 4, [](int32_t, int32_t) { return 9u; });
    // Each of these two calls breaks just one condition: the first has the right format but flag
    // 1, the second has flag 0 but 8-bit pixels.
    picture_added(src_alfapic_proc, p32, 1);
    picture_added(src_alfapic_proc, p8, 0);
    EXPECT_EQ(src_pics_count(&alfapic_pics), 0);
    picture_added(src_alfapic_proc, p32, 0);
    ASSERT_EQ(src_pics_count(&alfapic_pics), 1);
    EXPECT_EQ(alfapic_pics.pics[0], p32);
    // An announced picture lengthens the list without counting as the module's own.
    EXPECT_EQ(alfapic_pics.own, 0);
}

TEST_F(FrameTest, PictureKeysWrapAndDoNothingOnAnEmptyList)
{
    start(src_alfapic_proc, "alfapic");
    place(src_alfapic_proc, 0);
    alfapic_state* st = state<alfapic_state>(0);
    st->pic1 = 0;
    st->pic2 = 0;
    // Q and W step pic1 back and forward, A and S do the same for pic2. With no pictures there is
    // nothing to step to, so both choices stay at 0.
    for (uint8_t k : {'Q', 'W', 'A', 'S'})
        key(src_alfapic_proc, 0, k);
    EXPECT_EQ(st->pic1, 0);
    EXPECT_EQ(st->pic2, 0);

    for (int i = 0; i < 3; i++)
        picture_added(src_alfapic_proc, make_pic32(2, 2, colour), 0);
    // Three pictures give choices 0 to 2, so a step back from 0 lands on 2 and the next step
    // forward returns to 0.
    key(src_alfapic_proc, 0, 'Q');
    EXPECT_EQ(st->pic1, 2);
    key(src_alfapic_proc, 0, 'W');
    EXPECT_EQ(st->pic1, 0);
    // Three steps forward pass 1 and 2 and wrap to 0, a full round of the list.
    key(src_alfapic_proc, 0, 'S');
    key(src_alfapic_proc, 0, 'S');
    key(src_alfapic_proc, 0, 'S');
    EXPECT_EQ(st->pic2, 0);
    key(src_alfapic_proc, 0, 'A');
    EXPECT_EQ(st->pic2, 2);
    // Key releases and keys held with Control do nothing.
    key(src_alfapic_proc, 0, 'W', 0, MOD_EVENT_KEY_UP);
    key(src_alfapic_proc, 0, 'W', 1);
    EXPECT_EQ(st->pic1, 0);
}

TEST_F(FrameTest, SourcesWithLayersStepThroughTheLayers)
{
    picture* p = make_pic32(2, 2, colour);
    // Appending does not look for duplicates: the same picture twice makes two entries, choices 0
    // and 1.
    src_pics_append(&alfapic_pics, p);
    src_pics_append(&alfapic_pics, p);
    // Layers are the negative choices -4 to -1, placed below the pictures, so the choices form one
    // ring from -4 to 1. A step back from -4 gives 1, a step forward from 1 gives -4, and -1 and 0
    // are neighbours.
    struct {
        int32_t from, dir, to;
    } cases[] = {{-4, -1, 1}, {1, 1, -4}, {-1, 1, 0}, {0, -1, -1}, {-4, 1, -3}};
    for (auto c : cases)
        EXPECT_EQ(src_pics_step(&alfapic_pics, c.from, c.dir, SRC_PICS_LAYER_LOWEST), c.to) << c.from;
    // Without layers the same list wraps over 0 .. 1.
    EXPECT_EQ(src_pics_step(&alfapic_pics, 1, 1, 0), 0);
    EXPECT_EQ(src_pics_step(&alfapic_pics, 0, -1, 0), 1);
    // An empty list: only the layers remain for sources that take them.
    src_pics_forget(&alfapic_pics);
    // The last argument is the lowest choice allowed. With 0 and no pictures the step has nowhere
    // to go and gives 0; with the layers the highest choice is -1, so a step forward from it wraps
    // to -4.
    EXPECT_EQ(src_pics_step(&alfapic_pics, 0, 1, 0), 0);
    EXPECT_EQ(src_pics_step(&alfapic_pics, -1, 1, SRC_PICS_LAYER_LOWEST), -4);
}

TEST_F(FrameTest, NumbersLoadClampedToTheChoiceRange)
{
    picture* p = make_pic32(2, 2, colour);
    for (int i = 0; i < 3; i++)
        src_pics_append(&alfapic_pics, p);
    // Three entries make the range 0 to 2, or -4 to 2 where layers are allowed. So "-5" is raised
    // to -4 and "99" lowered to 2, while "-2" stands with layers but becomes 0 without them.
    struct {
        const char* value;
        uint8_t rules;
        int32_t want;
    } cases[] = {
        {"-5", SRC_PIC_LAYERS, -4}, {"99", SRC_PIC_LAYERS, 2}, {"-2", SRC_PIC_LAYERS, -2},
        {"-2", 0, 0},               {"99", 0, 2},              {"1", 0, 1},
    };
    for (auto c : cases) {
        // Starts outside both ranges, so a load that left the choice untouched could not pass for
        // a right result.
        int32_t choice = 7;
        src_pics_load_choice(&alfapic_pics, c.value, &choice, c.rules, "x %s");
        EXPECT_EQ(choice, c.want) << c.value << " rules " << (int)c.rules;
    }
    // Layer choices are saved as their numbers, others by cache name.
    char buf[16];
    EXPECT_STREQ(src_pics_choice_text(&alfapic_pics, -3, SRC_PIC_LAYERS, buf, sizeof buf), "-3");
    // Without the layer rule -3 is neither a layer nor an entry of the list, so there is no name
    // to give.
    EXPECT_STREQ(src_pics_choice_text(&alfapic_pics, -3, 0, buf, sizeof buf), "unknown");
}

TEST_F(FrameTest, NamesFindTheFirstEntryOrLogAndKeepTheChoice)
{
    picture* a = make_pic32(2, 2, colour);
    picture* b = make_pic32(3, 2, colour);
    picture* c = make_pic32(4, 2, colour);
    gfx_imgcache_add(a, "pics\\a.tga", "x");
    gfx_imgcache_add(b, "pics\\b.tga", "x");
    gfx_imgcache_add(c, "pics\\c.tga", "x");
    // The list becomes a, b, b, while c is only in the cache. The name of b therefore matches
    // entries 1 and 2, and the load must settle on 1.
    src_pics_append(&alfapic_pics, a);
    src_pics_append(&alfapic_pics, b);
    src_pics_append(&alfapic_pics, b);
    LogCapture log;
    int32_t choice = 0;
    // Each message below starts with a word of its own, so the log lines counted at the end can be
    // traced to the call that wrote them.
    src_pics_load_choice(&alfapic_pics, "pics\\b.tga", &choice, 0, "Test: image %s not found");
    EXPECT_EQ(choice, 1);
    // In the cache but not in the list: rule A says so, name-first sources do not.
    src_pics_load_choice(&alfapic_pics, "pics\\c.tga", &choice, 0, "Test: image %s not found");
    src_pics_load_choice(&alfapic_pics, "pics\\c.tga", &choice, SRC_PIC_NAME_FIRST, "Quiet: image %s not found");
    EXPECT_EQ(choice, 1);
    // A name-first source looks numbers up as names; with the index rule a
    // number in range is taken after the message.
    src_pics_load_choice(&alfapic_pics, "2", &choice, SRC_PIC_NAME_FIRST, "First: image %s not found");
    EXPECT_EQ(choice, 1);
    // No picture is cached under the name "2", so the message is logged first; then 2 is accepted
    // as an index because the list has entries 0 to 2. The "3" below is logged too but is out of
    // range, so the choice stays 2.
    src_pics_load_choice(&alfapic_pics, "2", &choice, SRC_PIC_NAME_FIRST | SRC_PIC_INDEX_AFTER,
                         "Index: image %s not found");
    EXPECT_EQ(choice, 2);
    src_pics_load_choice(&alfapic_pics, "3", &choice, SRC_PIC_NAME_FIRST | SRC_PIC_INDEX_AFTER,
                         "Index: image %s not found");
    EXPECT_EQ(choice, 2);
    auto lines = log.lines();
    EXPECT_EQ(lines_with(lines, "Test: image pics\\c.tga not found"), 1);
    EXPECT_EQ(lines_with(lines, "Quiet:"), 0);
    EXPECT_EQ(lines_with(lines, "First: image 2 not found"), 1);
    EXPECT_EQ(lines_with(lines, "Index: image 2 not found"), 1);
    EXPECT_EQ(lines_with(lines, "Index: image 3 not found"), 1);
}

TEST_F(FrameTest, AnUncachedChoiceSavesUnknownWhichIsNotFoundOnLoad)
{
    start(src_alfapic_proc, "alfapic");
    picture* p = make_pic32(2, 2, colour);
    // The picture is announced twice but never put in the cache, so index 1 is a valid choice that
    // has no name to be saved under.
    picture_added(src_alfapic_proc, p, 0);
    picture_added(src_alfapic_proc, p, 0);
    place(src_alfapic_proc, 1);
    state<alfapic_state>(1)->pic1 = 1;
    auto lines = save(src_alfapic_proc, 1);
    EXPECT_EQ(lines_with(lines, "pic1,unknown"), 1);
    LogCapture log;
    load(src_alfapic_proc, 1, "pic1,unknown");
    EXPECT_EQ(lines_with(log.lines(), "Alfapic: image1 unknown not found"), 1);
    // A name that is not found leaves the earlier choice in place instead of resetting it to 0.
    EXPECT_EQ(state<alfapic_state>(1)->pic1, 1);
}

TEST_F(FrameTest, SavedLinesLoadBackEveryField)
{
    make_list(3);
    start(src_alfapic_proc, "alfapic");
    place(src_alfapic_proc, 0);
    // Every saved field gets a value of its own, in the range it loads in.
    alfapic_state* a = state<alfapic_state>(0);
    a->pic1 = 2;
    a->pic2 = 1;
    for (int32_t i = 0; i < alfapic_lines.count; i++) {
        const src_line& row = alfapic_lines.rows[i];
        uint8_t* field = (uint8_t*)a + row.offset;
        // Row 10 gets -1070 if its minimum is negative, otherwise its maximum if that is below
        // 255, or else 12. Using the row number keeps most fields apart, so values loaded into the
        // wrong field would show. Rows of neither type below keep what they hold.
        int32_t v = (int32_t)(row.min < 0 ? -1000 - 7 * i : (row.max < 255 ? row.max : 2 + i));
        if (row.type == SRC_LINE_U8)
            *field = (uint8_t)(row.max == 1 ? 1 : 30 + i);
        else if (row.type == SRC_LINE_I32)
            memcpy(field, &v, sizeof v);
    }
    auto lines = save(src_alfapic_proc, 0);
    // The number and order of the lines are fixed here too, with indexes counted from 0. pic1 was
    // set to 2 and pic2 to 1, and both are saved by cache name.
    EXPECT_EQ(lines.size(), 55u);
    EXPECT_EQ(lines[0].rfind("overlay,", 0), 0u);
    EXPECT_EQ(lines[9], "pic1,alfapic\\p2.tga");
    EXPECT_EQ(lines[26], "pic2,alfapic\\p1.tga");
    EXPECT_EQ(lines[46].rfind("roto1_angle,", 0), 0u);
    EXPECT_EQ(lines[46].back(), 's');

    // Set before slot 1 is placed and loaded, so that its start times can be told from those of
    // slot 0.
    engine_time_ms = 4321;
    place(src_alfapic_proc, 1);
    for (const std::string& l : lines)
        load(src_alfapic_proc, 1, l);
    alfapic_state* b = state<alfapic_state>(1);
    EXPECT_EQ(b->start1, 4321);
    EXPECT_EQ(b->start2, 4321);
    // The start times come from the clock and not from slot 0, so they are made equal first. The
    // compare then covers the whole block, including fields that have no line.
    b->start1 = a->start1;
    b->start2 = a->start2;
    EXPECT_EQ(memcmp(a, b, sizeof *a), 0);
}

}  // namespace

namespace {

// The previous frame of a layer, the asking slot's own included; slots 0-3
// mark it as read, the tool slots do not; no frame or a layer outside 0-3
// gives null.
TEST_F(FrameTest, ALayersPreviousFrameIsMarkedAsReadBySlotsZeroToThree)
{
    // The marks are global, so they are cleared before the test, for the sum below to count only
    // its own, and again at the end for the tests that follow.
    memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
    uint32_t* own = layer_output(2, [](int32_t, int32_t) { return 7u; });
    // The first argument is the asking slot, the second the layer, and layer_reads is indexed in
    // that same order.
    EXPECT_EQ(src_layer_prev(2, 2), own);
    EXPECT_EQ(mixer_state.layer_reads[2][2], 1);
    EXPECT_EQ(src_layer_prev(4, 2), own);
    EXPECT_EQ(src_layer_prev(1, 0), nullptr);   // layer 0 has no frame here
    // The mark records that the slot asked for the layer, so it is set even when there is no frame
    // to return.
    EXPECT_EQ(mixer_state.layer_reads[1][0], 1);
    EXPECT_EQ(src_layer_prev(0, 4), nullptr);
    EXPECT_EQ(src_layer_prev(0, -1), nullptr);
    int marks = 0;
    for (auto& row : mixer_state.layer_reads)
        for (uint8_t m : row)
            marks += m;
    // The two are slot 2 reading layer 2 and slot 1 reading layer 0. Slot 4 and the layers 4 and
    // -1 added none.
    EXPECT_EQ(marks, 2);
    memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
}

}  // namespace
