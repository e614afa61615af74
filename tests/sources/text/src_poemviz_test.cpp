// The poemviz source: text choice by keys, the parameter lines and their
// holds, the layouts and the drift, the mouse, and the panels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gui/tool_colors.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_lines.h"
#include "tests/log_capture.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/text/text_fixture.h"

namespace {

// Tests drive the source through src_poemviz_proc with keys, loaded lines and ticks, then read the
// slot's state or the words in poemviz_texts. The words belong to the text table and not to a
// slot, so arranging or drifting a text in one slot moves the same words that another slot would
// show.
struct PoemvizTest : TextSourceTest {
    poemviz_state* st(int32_t slot = 0) { return state<poemviz_state>(slot); }
    // Five texts, the first two sharing the key A; the first is missing.
    void five_texts()
    {
        // No file is written for gone.txt, which makes entry 0 a text that is listed but has no
        // words. The dots in one.txt and two.txt matter to the layouts, which start afresh after a
        // sentence: two.txt gives five words in sentences of three and two.
        put("dat/poemviz/one.txt", utf16("first words. second line!"));
        put("dat/poemviz/two.txt", utf16("one two three. four five."));
        put("dat/poemviz/three.txt", utf16("x"));
        // List order fixes the indexes the tests rely on: gone 0, one 1, two 2, three 3, four 4.
        // The last two entries share the file three.txt, so a text is told apart by its name and
        // not by its file.
        start_poemviz({"a gone.txt name=gone", "a one.txt name=one font=arial.ttf size=20",
                       "b two.txt name=two font=arial.ttf size=20", "c three.txt name=three", "d three.txt name=four"});
        // A failed ASSERT leaves just this helper, not the test that called it; the test would
        // then go on without a placed instance.
        ASSERT_EQ(poemviz_texts.count, 5);
        place(src_poemviz_proc, 0);
    }
};

TEST_F(PoemvizTest, AMissingListRefusesTheSource)
{
    LogCapture logs;
    module_ctx ctx{};
    ctx.name = "poemviz";
    // INIT is called directly with a context of the test's own, so that init_failed can be read
    // back afterwards. Slot -1 stands for no instance.
    call(src_poemviz_proc, MOD_CMD_INIT, -1, &ctx);
    EXPECT_EQ(ctx.init_failed, 1);
    EXPECT_EQ(lines_with(logs.lines(), "Poemviz: error load dat\\poemviz\\list.txt"), 1);
}

// A text keeps its first TEXT_WORDS_MAX words, and words whose pictures
// would be too large, alone or past the text's TEXT_GLYPH_BYTES_MAX, are kept
// without glyphs; each is logged once a text.
TEST_F(PoemvizTest, ALoadKeepsItsWordsAndGlyphsBoundedAndSaysSo)
{
    std::string many, large;
    // Five words more than the limit, 773 for a limit of 768, so the cut and its log line must
    // both appear.
    for (int32_t i = 0; i < TEXT_WORDS_MAX + 5; i++)
        many += "ab ";
    for (int32_t i = 0; i < 3; i++)
        large += std::string(22, 'w') + " ";
    put("dat/poemviz/many.txt", utf16(many));
    put("dat/poemviz/large.txt", utf16(large));
    std::string nine;
    // Twenty equal words, 5,081 x 713 = 3,622,753 bytes each. Eighteen take 65,209,554 bytes and
    // nineteen would take 68,832,307, so this case holds while TEXT_GLYPH_BYTES_MAX lies between
    // the two. A change of font, size or limit moves the count of 18 below.
    for (int32_t i = 0; i < 20; i++)
        nine += std::string(9, 'n') + " ";
    put("dat/poemviz/nine.txt", utf16(nine));
    std::string exact;
    for (int32_t i = 0; i < TEXT_WORDS_MAX; i++)
        exact += "cd ";
    // Separators after the last allowed word must not be taken for a further word, or the text
    // would be reported as cut although nothing is missing.
    put("dat/poemviz/exact.txt", utf16(exact + ". ,\r\n"));
    LogCapture logs;
    start_poemviz({"a many.txt name=many font=arial.ttf size=12", "b large.txt name=large font=arial.ttf size=255",
                   "c nine.txt name=nine font=arial.ttf size=255", "d exact.txt name=exact font=arial.ttf size=12"});
    const std::vector<std::string> said = logs.lines();
    ASSERT_EQ(poemviz_texts.count, 4);
    // Just the most words, then separators: nothing is left out.
    EXPECT_EQ(poemviz_texts.entries[3].word_count, TEXT_WORDS_MAX);
    // The file name must not appear in the log at all, neither for words left out nor for words
    // not drawn.
    EXPECT_EQ(lines_with(said, "exact.txt"), 0);
    EXPECT_EQ(poemviz_texts.entries[0].word_count, TEXT_WORDS_MAX);
    for (poemviz_word* w : words(0))
        EXPECT_GT(w->glyphs.width, 0);
    EXPECT_EQ(lines_with(said, "poemviz: poemviz\\many.txt: the words after the first 768 are left out"), 1);
    // A word without glyphs stays in the list and in the count; code that walks the words has to
    // expect null pixels.
    EXPECT_EQ(poemviz_texts.entries[1].word_count, 3);
    for (poemviz_word* w : words(1))
        EXPECT_EQ(w->glyphs.pixels, nullptr);
    EXPECT_EQ(lines_with(said, "poemviz: poemviz\\large.txt: 3 words not drawn, their pictures too large at size 255"),
              1);
    // Nine letters at size 255 fit, counted as 5,081 x 713 bytes: the first
    // 18 words fill the text's glyph bytes, the last two have none.
    std::vector<poemviz_word*> w = words(2);
    // This has to be an ASSERT, since the loop's expectation of 18 drawn words makes sense for
    // exactly twenty.
    ASSERT_EQ(w.size(), 20u);
    for (size_t i = 0; i < w.size(); i++)
        EXPECT_EQ(w[i]->glyphs.pixels != nullptr, i < 18) << i;
    EXPECT_EQ(lines_with(said, "poemviz: poemviz\\nine.txt: 2 words not drawn, their pictures too large at size 255"), 1);
}

// Stepping runs round a ring of six places, -1 for no text and 0 to 4 for the entries. Q goes
// down, so -1 wraps to 4, and W goes up, so 4 wraps to -1. Entry 0 can be reached this way
// although its file is missing.
TEST_F(PoemvizTest, QAndWStepThroughTheTextsAndNoTextDrawsNothing)
{
    five_texts();
    EXPECT_EQ(st()->text_index, -1);
    key(src_poemviz_proc, 0, 'Q');
    EXPECT_EQ(st()->text_index, 4);
    key(src_poemviz_proc, 0, 'W');
    EXPECT_EQ(st()->text_index, -1);
    key(src_poemviz_proc, 0, 'W');
    EXPECT_EQ(st()->text_index, 0);
    key(src_poemviz_proc, 0, 'Q');
    key(src_poemviz_proc, 0, 'Q');
    EXPECT_EQ(st()->text_index, 4);
    // W from 4 returns to -1, the no-text state the drawing check below needs.
    key(src_poemviz_proc, 0, 'W');
    // The frame is filled with another colour first; otherwise zero pixels would not show that the
    // render had cleared it.
    fill(frame(0), 0x123456);
    render(src_poemviz_proc, 0);
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(frame(0)[i], 0u);
}

TEST_F(PoemvizTest, CtrlAndAKeyPickTheFirstLoadedTextOfThatKey)
{
    five_texts();
    // Entry 0 also has the key A but no loaded file, so the search passes over it and picks entry
    // 1.
    key(src_poemviz_proc, 0, 'A', 1);
    EXPECT_EQ(st()->text_index, 1);
    EXPECT_EQ(st()->show, 1);
    // Without Ctrl, A does nothing; Ctrl with a key of no text neither.
    key(src_poemviz_proc, 0, 'B');
    EXPECT_EQ(st()->text_index, 1);
    key(src_poemviz_proc, 0, 'Z', 1);
    EXPECT_EQ(st()->text_index, 1);
    key(src_poemviz_proc, 0, 'B', 1);
    EXPECT_EQ(st()->text_index, 2);
}

TEST_F(PoemvizTest, TheMouseMovesTheCentreWhileTheLeftButtonIsHeld)
{
    five_texts();
    env.kind = MOD_EVENT_POINTER;
    env.x = 10;
    env.y = 20;
    // The same event is sent twice and differs just in the button. With left at 0 the centre stays
    // at half the width; with left at 1 it jumps to the pointer at 10, 20.
    env.left = 0;
    call(src_poemviz_proc, MOD_CMD_INPUT, 0);
    EXPECT_EQ(st()->mid_x, width() / 2);
    env.left = 1;
    call(src_poemviz_proc, MOD_CMD_INPUT, 0);
    EXPECT_EQ(st()->mid_x, 10);
    EXPECT_EQ(st()->mid_y, 20);
}

TEST_F(PoemvizTest, AStateRoundTripsItsSeventyThreeLines)
{
    five_texts();
    load(src_poemviz_proc, 0, "banner,two");
    EXPECT_EQ(st()->text_index, 2);
    // These values all lie inside the holds applied on loading, so they must come back unchanged.
    // A value out of range would be saved as its held value and break the comparison.
    const std::vector<std::string> changes = {"time_show,77", "x,5", "y,6", "alfa_amp,9", "rot_zadd,-4000",
                                              "line,1", "circ_scale,-20", "col3,1,2,3", "param2,17", "grad_type,1"};
    for (const std::string& l : changes)
        load(src_poemviz_proc, 0, l);
    const std::vector<std::string> lines = save(src_poemviz_proc, 0);
    // The line count and the positions checked below are part of the saved format. A new field
    // changes both, so this test has to change with it.
    ASSERT_EQ(lines.size(), 73u);
    EXPECT_EQ(lines[0], "banner,two");
    EXPECT_EQ(lines[1], "time_show,77");
    EXPECT_EQ(lines[2], "x,5");
    EXPECT_EQ(lines[68], "col1,255,255,255");
    EXPECT_EQ(lines[70], "col3,1,2,3");
    EXPECT_EQ(lines[72], "show");
    // The clock is set before slot 1 loads, because showing the text stamps show_start with the
    // current time. The 4321 checked below comes from here.
    engine_time_ms = 4321;
    place(src_poemviz_proc, 1);
    for (const std::string& l : lines)
        load(src_poemviz_proc, 1, l);
    EXPECT_EQ(st(1)->text_index, 2);
    EXPECT_EQ(st(1)->x, 5);
    EXPECT_EQ(st(1)->show, 1);
    EXPECT_EQ(st(1)->show_start, 4321);
    EXPECT_EQ(save(src_poemviz_proc, 1), lines);
    // The "banner" line comes first: it sets x and y to -1 before their own
    // lines restore them.
    load(src_poemviz_proc, 1, "banner,one");
    EXPECT_EQ(st(1)->text_index, 1);
    EXPECT_EQ(st(1)->x, -1);
    EXPECT_EQ(st(1)->y, -1);
    // A name that matches no entry leaves the chosen text alone rather than clearing it.
    load(src_poemviz_proc, 1, "banner,nothing");
    EXPECT_EQ(st(1)->text_index, 1);
}

TEST_F(PoemvizTest, WithoutATextTheStateSavesNoTextWhichMatchesNothing)
{
    five_texts();
    const std::vector<std::string> lines = save(src_poemviz_proc, 0);
    EXPECT_EQ(lines[0], "banner,no text");
    load(src_poemviz_proc, 0, "banner,two");
    // No entry is named "no text", so loading this line is the same as loading an unknown name. A
    // state saved without a text therefore does not take away the text already chosen in the slot
    // that loads it.
    load(src_poemviz_proc, 0, lines[0]);
    EXPECT_EQ(st()->text_index, 2);
}

TEST_F(PoemvizTest, LoadedValuesAndTheirHolds)
{
    five_texts();
    // The last member is the field's size in bytes, and must match the field's real type for the
    // read below to be right.
    struct row {
        const char* line;
        const void* field;
        int64_t want;
        int bytes;
    };
    poemviz_state* s = st();
    // Rows run in order on one state. Some fields are held to a range, as param1,300 gives 255 and
    // pos_xs,0 gives 1. Plain byte fields keep the low eight bits: 300 becomes 300 - 256 = 44 and
    // -1 becomes 255. hor_e and shift_y keep values far outside their sliders. The unknown name
    // must leave alfa_max at 255.
    const row rows[] = {
        {"mid_x_fmul,7", &s->mid_x_fmul, 7, 4},   {"grad_type,258", &s->grad_type, 2, 1},
        {"grad_type,-1", &s->grad_type, 0, 1},    {"time_show,-5", &s->time_show, 0, 4},
        {"time_show,99999999", &s->time_show, 9999999, 4}, {"param1,-1", &s->param1, 0, 4},
        {"param1,300", &s->param1, 255, 4},       {"param2,-7", &s->param2, 0, 4},
        {"pos_xs,0", &s->pos_xs, 1, 4},           {"rot_zs,-5", &s->rot_zs, 1, 4},
        {"line,258", &s->line, 2, 1},             {"global_z,-1", &s->global_z, 255, 1},
        {"hor_e,-3", &s->hor_e, -3, 4},           {"shift_y,100000", &s->shift_y, 100000, 4},
        {"col2,300,-1,7", &s->col2[0], 44, 1},    {"col2,300,-1,7", &s->col2[1], 255, 1},
        {"col2,300,-1,7", &s->col2[2], 7, 1},     {"unknown,5", &s->alfa_max, 255, 4},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        load(src_poemviz_proc, 0, r.line);
        int64_t got = 0;
        // A byte field read as 32 bits would take in its neighbours, so the size chooses the type
        // of the read.
        if (r.bytes == 1)
            got = *(const uint8_t*)r.field;
        else
            got = *(const int32_t*)r.field;
        EXPECT_EQ(got, r.want);
    }
}

TEST_F(PoemvizTest, TheGridWithoutStepsPutsASentenceOnOnePoint)
{
    five_texts();
    load(src_poemviz_proc, 0, "banner,two");
    // With both parameters at zero the grid has no spacing, and the words of a sentence fall on
    // one point instead of spreading out.
    load(src_poemviz_proc, 0, "param1,0");
    load(src_poemviz_proc, 0, "param2,0");
    // The count is taken after the lines are loaded, so the difference holds just the draws caused
    // by the key.
    const uint64_t before = crt_rand_draws();
    key(src_poemviz_proc, 0, '3');
    EXPECT_EQ(st()->layout, POEMVIZ_LAYOUT_GRID);
    std::vector<poemviz_word*> w = words(2);
    ASSERT_EQ(w.size(), 5u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(w[i]->x, -512.0f);
        EXPECT_EQ(w[i]->y, -512.0f);
        EXPECT_EQ(w[i]->z, -512.0f);
    }
    // The second sentence is compared within itself, word 3 with word 4; its starting point is not
    // fixed by this test.
    EXPECT_EQ(w[3]->x, w[4]->x);
    EXPECT_EQ(w[3]->y, w[4]->y);
    EXPECT_EQ(w[3]->z, w[4]->z);
    // Three discarded, three after each of the two sentence ends.
    EXPECT_EQ(crt_rand_draws() - before, 9u);
}

TEST_F(PoemvizTest, TheLayoutsKeepTheirDrawCountsAndRanges)
{
    five_texts();
    load(src_poemviz_proc, 0, "banner,two");
    struct row {
        char key;
        uint64_t draws;   // for five words in two sentences
        float limit;
    };
    // Walk: a start, 3 a word, a new start after each sentence; scatter and
    // wide: 3 discarded, 3 a word, 3 after each sentence end.
    const row rows[] = {{'1', 3 + 15 + 6, 512}, {'2', 3 + 15 + 6, 512}, {'4', 3 + 15 + 6, 3072}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.key);
        const uint64_t before = crt_rand_draws();
        key(src_poemviz_proc, 0, (uint8_t)r.key);
        EXPECT_EQ(crt_rand_draws() - before, r.draws);
        // Layout numbers follow the keys from zero, so key 1 is layout 0 and key 4 is layout 3.
        EXPECT_EQ(st()->layout, r.key - '1');
        for (poemviz_word* w : words(2)) {
            EXPECT_LE(std::fabs(w->y), 512.0f);
            EXPECT_LE(std::fabs(w->z), 512.0f);
            EXPECT_LE(std::fabs(w->x), r.limit);
        }
    }
    // The wide layout's x lies in -3071..-1024 until a tick folds it.
    for (poemviz_word* w : words(2))
        EXPECT_LE(w->x, -1024.0f);
    tick(src_poemviz_proc, 0, 20);
    for (poemviz_word* w : words(2)) {
        EXPECT_GE(w->x, -1024.0f);
        EXPECT_LE(w->x, 1024.0f);
    }
    // No text: the draws and the layout all the same.
    load(src_poemviz_proc, 0, "banner,gone");
    const uint64_t before = crt_rand_draws();
    key(src_poemviz_proc, 0, '2');
    EXPECT_EQ(crt_rand_draws() - before, 3u);
    EXPECT_EQ(st()->layout, POEMVIZ_LAYOUT_SCATTER);
}

TEST_F(PoemvizTest, TheDriftMovesEveryWordAndWraps)
{
    five_texts();
    load(src_poemviz_proc, 0, "banner,two");
    std::vector<poemviz_word*> w = words(2);
    // Known places replace the laid-out ones: -200, -100, 0 and 100 for the first four words, and
    // 508 for the last, close enough to the edge at 512 to cross it.
    for (size_t i = 0; i < w.size(); i++)
        w[i]->x = (float)i * 100 - 200;
    w[4]->x = 508;
    // The shift is in 1024ths of a unit a millisecond: 512 * 20 / 1024 = 10 units for the tick.
    // The word at 508 reaches 518, passes 512 and comes back one cloud width lower, at -506.
    load(src_poemviz_proc, 0, "shift_x,512");
    tick(src_poemviz_proc, 0, 20);
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(w[i]->x, (float)i * 100 - 190);
    EXPECT_EQ(w[4]->x, 518.0f - 1024.0f);
    // A huge drift still wraps into range at once.
    load(src_poemviz_proc, 0, "shift_z,2147483647");
    tick(src_poemviz_proc, 0, 255);
    for (poemviz_word* p : w) {
        EXPECT_GE(p->z, -512.0f);
        EXPECT_LE(p->z, 512.0f);
    }
}

TEST_F(PoemvizTest, TheToolSlotGetsAClearedFrame)
{
    five_texts();
    load(src_poemviz_proc, 0, "banner,one");
    // The buffer starts as all ones, so a pixel that the render leaves alone would show up as a
    // failure.
    std::vector<uint32_t> tool((size_t)width() * (height() + 1), 0xFFFFFFFF);
    uint32_t* target = tool.data();
    module_ctx ctx{};
    // The context is filled by hand to send slot 4 to this buffer while using slot 0's state. A
    // text is chosen in that state, yet the frame must come out black: this slot is cleared and
    // gets no words.
    ctx.slot = 4;
    ctx.instance = st();
    ctx.target = &target;
    src_poemviz_proc(MOD_CMD_RENDER, &ctx);
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(tool[i], 0u);
}

TEST_F(PoemvizTest, ThePanels)
{
    five_texts();
    module_ctx ctx{};
    call(src_poemviz_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    // The controls point into the static block and not into a slot's state, so the addresses of
    // its fields are what the rows are compared with.
    const poemviz_state& B = poemviz_block;
    std::vector<panel_row> rows = {panel_background()};
    struct s {
        int32_t col, row;
        const char* label;
        int32_t width, lo, hi;
        const int32_t* field;
    };
    // Slider ranges bound what the panel offers, not what a field may hold. A loaded line may go
    // beyond them: shift_y has a slider from -512 to 512, yet the line shift_y,100000 is kept as
    // it is.
    const s sliders[] = {
        {1, 0, "posx", 2, -10000, 10000, &B.pos_x},     {3, 0, "", 1, 1, 20000, &B.pos_xs},
        {4, 0, "", 1, 0, 500, &B.pos_xa},               {6, 0, "posy", 2, -10000, 10000, &B.pos_y},
        {8, 0, "", 1, 1, 20000, &B.pos_ys},             {9, 0, "", 1, 0, 500, &B.pos_ya},
        {11, 0, "posz", 2, -20000, 20000, &B.pos_z},    {13, 0, "", 1, 1, 20000, &B.pos_zs},
        {14, 0, "", 1, 0, 1000, &B.pos_za},             {16, 0, "rotxa", 2, 0, 1024, &B.rot_x},
        {18, 0, "", 1, 1, 20000, &B.rot_xs},            {19, 0, "", 1, 0, 500, &B.rot_xa},
        {20, 0, "", 1, -100000, 100000, &B.rot_xadd},   {22, 0, "rotya", 2, 0, 1024, &B.rot_y},
        {24, 0, "", 1, 1, 20000, &B.rot_ys},            {25, 0, "", 1, 0, 500, &B.rot_ya},
        {26, 0, "", 1, -100000, 100000, &B.rot_yadd},   {28, 0, "rotza", 2, 0, 1024, &B.rot_z},
        {30, 0, "", 1, 1, 20000, &B.rot_zs},            {31, 0, "", 1, 0, 500, &B.rot_za},
        {32, 0, "", 1, -100000, 100000, &B.rot_zadd},   {34, 0, "hs", 2, 0, 5000, &B.hor_s},
        {37, 0, "he", 2, 0, 5000, &B.hor_e},            {40, 0, "sc", 2, 1, 4096, &B.scale},
        {42, 0, "t", 1, 1, 40000, &B.scale_time},       {43, 0, "*", 1, 0, 1000, &B.scale_fmul},
        {44, 0, "a", 1, 1, 1024, &B.scale_amp},         {36, 10, "alf", 3, 0, 255, &B.alfa_max},
        {40, 10, "f", 1, 1, 20000, &B.alfa_freq},       {41, 10, "*", 1, 1, 1000, &B.alfa_fmul},
        {42, 10, "a", 1, 0, 256, &B.alfa_amp},          {44, 10, "c", 1, 0, 255, &B.circ_alfa},
        {45, 10, "l", 1, 0, 255, &B.line_alfa},         {1, 10, "fnt", 3, 0, 511, &B.font_scale},
        {5, 10, "f", 1, 0, 40000, &B.font_scale_freq},  {6, 10, "*", 1, 1, 1000, &B.font_scale_fmul},
        {7, 10, "a", 1, 0, 256, &B.font_scale_amp},     {19, 10, "sx", 2, -512, 512, &B.shift_x},
        {22, 10, "sy", 2, -512, 512, &B.shift_y},       {25, 10, "sz", 2, -512, 512, &B.shift_z},
        {10, 10, "f", 1, 0, 40000, &B.mid_x_freq},      {11, 10, "*", 1, 1, 1000, &B.mid_x_fmul},
        {12, 10, "a", 1, 0, 512, &B.mid_x_amp},         {14, 10, "f", 1, 0, 40000, &B.mid_y_freq},
        {15, 10, "*", 1, 1, 1000, &B.mid_y_fmul},       {16, 10, "a", 1, 0, 512, &B.mid_y_amp},
    };
    for (const s& v : sliders)
        rows.push_back(panel_slider(v.col, v.row, v.label, v.width, v.lo, v.hi, v.field));
    panel_row text = {1, 9, GUI_KIND_TEXT_FN, nullptr, 0, 0, nullptr, 0, nullptr, nullptr};
    text.help = "";
    rows.push_back(text);
    // The range depends on the list: -1 for no text up to 4, the last of the five entries made
    // above.
    rows.push_back(panel_number_labelled(22, 9, "~181~text", -1, 4, &B.text_index));
    panel_row b = panel_button(31, 9, "#09#~175~r~134~pos", poemviz_reset_pos);
    b.help = "^HELP^";
    rows.push_back(b);
    b = panel_button(39, 9, "#09#~175~r~134~rot", poemviz_reset_rot);
    b.help = "^HELP^";
    rows.push_back(b);
    b = panel_button(20, 19, "#09#~175~r~134~shf", poemviz_reset_shift);
    b.help = "^HELP^";
    rows.push_back(b);
    rows.push_back(panel_toggle(1, 20, "circ", &B.circ));
    rows.push_back(panel_bar(11, 20, "sc", 6, -256, 1024, &B.circ_scale));
    rows.push_back(panel_toggle(18, 20, "f", &B.circ_full));
    rows.push_back(panel_toggle(23, 20, "ga", &B.circ_alfa_glob));
    rows.push_back(panel_toggle(1, 21, "line", &B.line));
    rows.push_back(panel_bar(11, 21, "sc", 6, -256, 128, &B.line_scale));
    rows.push_back(panel_bar(19, 21, "n", 3, 0, 255, &B.line_n));
    rows.push_back(panel_toggle(23, 21, "ga", &B.line_alfa_glob));
    b = panel_button(14, 19, "#09#~175~r~134~", poemviz_reset_scales);
    b.help = "^HELP^";
    rows.push_back(b);
    rows.push_back(panel_toggle(29, 11, "glz", &B.global_z));
    rows.push_back(panel_toggle(28, 13, "inva", &B.alfa_inv));
    rows.push_back(panel_toggle(29, 14, "mid", &B.alfa_mid));
    rows.push_back(panel_toggle(28, 16, "grad", &B.col_grad));
    rows.push_back(panel_cycle(28, 17, "#00#zet,#00#hor,#00#ver", &B.grad_type));
    rows.push_back(panel_toggle(28, 18, "swap", &B.grad_swap));
    rows.push_back(panel_bar(31, 20, "p1", 6, 0, 255, &B.param1));
    rows.push_back(panel_bar(31, 21, "p2", 6, 0, 255, &B.param2));
    rows.push_back(panel_links(38, 20, "#09#1,#09#2,#09#3,#09#4", poemviz_layout_click));
    rows.push_back(panel_button(43, 21, "col", poemviz_take_colors));
    expect_panel(ctx, "POEMVIZ", rows);
    // The links' cells.
    for (const gui_element* e = ctx.panel1->elements; e; e = e->next)
        if (e->kind == GUI_KIND_LINKS) {
            // The item's type follows from the element's kind, so the cast is valid just inside
            // this branch.
            const gui_links_rows<4>* l = (const gui_links_rows<4>*)e->item;
            // The four links are staggered: the column goes up by one for each link while the row
            // alternates between 0 and 1.
            const int32_t cells[4][2] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
            for (int k = 0; k < 4; k++) {
                EXPECT_EQ(l->links[k].col, cells[k][0]);
                EXPECT_EQ(l->links[k].row, cells[k][1]);
            }
        }
}

TEST_F(PoemvizTest, ThePanelCallbacksActOnTheStaticBlock)
{
    five_texts();
    poemviz_state& B = poemviz_block;
    // The text control's label.
    EXPECT_EQ(std::string(poemviz_text_label(nullptr, nullptr)), "~181~no text" + std::string(12, ' '));
    B.text_index = 1;
    EXPECT_EQ(std::string(poemviz_text_label(nullptr, nullptr)), "~181~one" + std::string(22, ' '));
    // Fields of all the reset groups are moved off their defaults before the first reset, so that
    // a reset reaching into another group would be noticed.
    B.hor_e = 3000;
    B.scale_time = 5;
    B.pos_zs = 99;
    B.rot_ya = 40;
    B.x = 8;
    B.rot_xadd = B.rot_zadd = 5;
    B.shift_y = 7;
    B.line_scale = B.circ_scale = 9;
    poemviz_reset_pos();
    // The position reset puts hor_e at 512, which is not the default of 1024 that the release
    // writes at the end of this test.
    EXPECT_EQ(B.hor_e, 512);
    EXPECT_EQ(B.scale_time, 0);
    EXPECT_EQ(B.pos_zs, 1);
    EXPECT_EQ(B.rot_ya, 0);
    EXPECT_EQ(B.x, -1);
    // The position reset clears the swing rot_ya but leaves the steady turns, which wait for the
    // rotation reset.
    EXPECT_EQ(B.rot_xadd, 5);
    poemviz_reset_rot();
    EXPECT_EQ(B.rot_xadd + B.rot_zadd, 0);
    poemviz_reset_shift();
    EXPECT_EQ(B.shift_y, 0);
    poemviz_reset_scales();
    EXPECT_EQ(B.line_scale + B.circ_scale, 0);
    // The four colours of the colors tool (stored blue, green, red).
    int32_t saved[COLORS_PALETTE_COLOURS][3];
    // The palette is a global shared with the colors tool, so it is copied here and put back as
    // soon as the colours have been taken.
    memcpy(saved, colors_palette, sizeof saved);
    for (int n = 0; n < 4; n++)
        for (int c = 0; c < 3; c++)
            colors_palette[n][c] = 10 * n + c;
    poemviz_take_colors();
    memcpy(colors_palette, saved, sizeof saved);
    EXPECT_EQ(B.col1[0], 2);
    EXPECT_EQ(B.col1[2], 0);
    EXPECT_EQ(B.col4[0], 32);
    EXPECT_EQ(B.col4[1], 31);
    // A layout link arranges the block's text.
    poemviz_layout_click(2);
    EXPECT_EQ(B.layout, POEMVIZ_LAYOUT_GRID);
    EXPECT_EQ(words(1)[0]->x, -512.0f);
    // There are links 0 to 3, and a number past them must leave the layout as it was.
    poemviz_layout_click(7);
    EXPECT_EQ(B.layout, POEMVIZ_LAYOUT_GRID);
    // Release writes the defaults.
    call(src_poemviz_proc, MOD_CMD_RELEASE, -1);
    EXPECT_EQ(B.text_index, -1);
    EXPECT_EQ(B.hor_e, 1024);
}

// Every saved line at far-off values, all at once and one at a time, with a
// text chosen and its lines, circles and colour ramp on: places held to the
// pixel bound, periods to an hour, angles to 64 turns, the drift to a cloud
// a ms, turned, drifted and drawn at both ends of the clock.
TEST_F(PoemvizTest, LinesFarOffAreHeldWhereRead)
{
    five_texts();
    // The starting lines switch on the optional drawing, so that the far-off values also reach the
    // code for lines, circles and the colour ramp.
    const src_extremes_seen seen = src_play_extremes(
        *this, src_poemviz_proc, 0, {"banner,two", "line,1", "circ,1", "circ_full,1", "col_grad,1", "grad_type,1"});
    // Rows marked 0 check values held at the upper end and rows marked 1 those at the lower end. A
    // turn is 1024 angle units, hence 64 * 1024 for rot_x; 1 << 20 for shift_x is 1024 units a
    // millisecond, one cloud width. The period pos_zs stops at 1 and never reaches zero.
    src_expect_held(seen, {{0, "mid_x", SRC_POS_HI}, {0, "shift_x", 1 << 20}, {0, "rot_x", 64 * 1024},
                           {0, "rot_yadd", SRC_MS_HI}, {1, "pos_zs", 1}, {1, "hor_s", SRC_POS_LO}});
}

}  // namespace
