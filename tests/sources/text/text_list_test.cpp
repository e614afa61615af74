// Text lists: the line grammar, the record limits, the reading of the text
// files (kept inside the data folder), and poemviz's word split with its
// sentence ends, empty texts, odd byte counts and failed allocations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/mem.h"
#include "platform/plat_rand.h"
#include "tests/log_capture.h"
#include "tests/sources/text/text_fixture.h"

namespace {

struct TextListTest : TextSourceTest {};

TEST_F(TextListTest, TheListTakesAtMost128RecordsAndSkipsComments)
{
    put("dat/poemviz/t0.txt", utf16("one two"));
    std::vector<std::string> lines = {"; a comment", "# another"};
    for (int i = 0; i < 130; i++)
        lines.push_back("k t" + std::to_string(i) + ".txt");
    start_poemviz(lines);
    ASSERT_EQ(poemviz_texts.count, 128);
    EXPECT_STREQ(poemviz_texts.entries[0].path, "poemviz\\t0.txt");
    EXPECT_EQ(poemviz_texts.entries[0].loaded, 1);
    EXPECT_EQ(poemviz_texts.entries[0].word_count, 2);
    EXPECT_STREQ(poemviz_texts.entries[127].path, "poemviz\\t127.txt");
    // Missing texts keep their entries, unloaded.
    EXPECT_EQ(poemviz_texts.entries[1].loaded, 0);
    EXPECT_EQ(poemviz_texts.entries[1].size, -1);
    // A "load" line at 128 records is ignored.
    load(src_poemviz_proc, 0, "load,z t0.txt");
    EXPECT_EQ(poemviz_texts.count, 128);
}

TEST_F(TextListTest, TheLineGrammar)
{
    struct row {
        const char* line;
        const char* path;
        const char* name;
        char key;
        const char* font;
        int32_t size_px;
        float spacing, shift;
        uint8_t unicode;
    };
    const row rows[] = {
        {"a poem.txt name=first font=arial.ttf size=40 spacing=1.5 shift=2 unicode", "poemviz\\poem.txt", "first", 'A',
         "fonts\\arial.ttf", 40, 1.5f, 2.0f, 1},
        // Two blanks end the line: the size is not read.
        {"b poem.txt  size=40", "poemviz\\poem.txt", "poemviz\\poem.txt", 'B', "", 0, 1.1f, 1.6f, 0},
        // A word anywhere in the field.
        {"c poem.txt fontsize=12 xname=inner", "poemviz\\poem.txt", "inner", 'C', "", 12, 1.1f, 1.6f, 0},
        // Capitals: lower-case fields, upper-case key.
        {"Q Poem.TXT NAME=Big FONT=Arial.TTF", "poemviz\\poem.txt", "big", 'Q', "fonts\\arial.ttf", 0, 1.1f, 1.6f, 0},
        // A later field overrides; a second '=' cuts the value.
        {"d p.txt name=a name=b=c", "poemviz\\p.txt", "b", 'D', "", 0, 1.1f, 1.6f, 0},
        // Without a name the path stands for it, cut to 31 characters.
        {"e abcdefghijklmnopqrstuvwxyz0123456789.txt", "poemviz\\abcdefghijklmnopqrstuvwxyz0123456789.txt",
         "poemviz\\abcdefghijklmnopqrstuvw", 'E', "", 0, 1.1f, 1.6f, 0},
        // Factors are held to 0..8, sizes to 0..255.
        {"f p.txt spacing=900 shift=-3", "poemviz\\p.txt", "poemviz\\p.txt", 'F', "", 0, 8.0f, 0.0f, 0},
        {"g p.txt size=99999999999", "poemviz\\p.txt", "poemviz\\p.txt", 'G', "", 255, 1.1f, 1.6f, 0},
        {"h p.txt size=-7", "poemviz\\p.txt", "poemviz\\p.txt", 'H', "", 0, 1.1f, 1.6f, 0},
        // An empty key field ends the line at once.
        {" p.txt name=x", "", "", 0, "", 0, 1.1f, 1.6f, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        text_list_entry e;
        ASSERT_EQ(text_list_parse(&e, &poemviz_texts, r.line), 1);
        EXPECT_STREQ(e.path, r.path);
        EXPECT_STREQ(e.name, r.name);
        EXPECT_EQ(e.key, r.key);
        EXPECT_STREQ(e.font, r.font);
        EXPECT_EQ(e.size_px, r.size_px);
        EXPECT_FLOAT_EQ(e.spacing, r.spacing);
        EXPECT_FLOAT_EQ(e.shift, r.shift);
        EXPECT_EQ(e.unicode, r.unicode);
    }
}

TEST_F(TextListTest, AFieldLongerThanItsRecordTakesNoRecord)
{
    put("dat/poemviz/p.txt", utf16("word"));
    const std::string long_file(300, 'f'), long_name(32, 'n'), long_font(121, 'g'), long_value(128, '1');
    const std::vector<std::string> lines = {"a " + long_file, "a p.txt name=" + long_name,
                                            "a p.txt font=" + long_font, "a p.txt spacing=" + long_value};
    for (const std::string& l : lines) {
        SCOPED_TRACE(l.substr(0, 30));
        LogCapture logs;
        EXPECT_EQ(src_poemviz_load_list(l.c_str()), 0);
        EXPECT_EQ(poemviz_texts.count, 0);
        EXPECT_EQ(lines_with(logs.lines(), "too long"), 1);
    }
    // The longest that fit: a name of 31, a font of 120 (126 with "fonts\").
    EXPECT_EQ(src_poemviz_load_list(("a p.txt name=" + long_name.substr(1)).c_str()), 1);
    EXPECT_EQ(src_poemviz_load_list(("a p.txt font=" + long_font.substr(1)).c_str()), 1);
    EXPECT_EQ(poemviz_texts.count, 2);
    // Banner's font field is four characters wider.
    EXPECT_EQ(src_banner_load_list(("a p.txt font=" + long_font).c_str()), 0);
}

TEST_F(TextListTest, ALoadLineReadsNothingOutsideTheDataFolder)
{
    put("x", utf16("secret words"));
    put("dat/poemviz/x", utf16("inside"));
    start_poemviz({});
    place(src_poemviz_proc, 0);
    load(src_poemviz_proc, 0, "load,a ../../x");
    load(src_poemviz_proc, 0, "load,b /etc/passwd");
    load(src_poemviz_proc, 0, "load,c x");
    ASSERT_EQ(poemviz_texts.count, 3);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(poemviz_texts.entries[i].loaded, 0);
        EXPECT_EQ(poemviz_texts.entries[i].size, -1);
        EXPECT_EQ(poemviz_texts.entries[i].data, nullptr);
    }
    EXPECT_EQ(poemviz_texts.entries[2].loaded, 1);
    ASSERT_EQ(words(2).size(), 1u);
    EXPECT_EQ(ascii(words(2)[0]), "inside");
    // A font name from data that leaves the folder renders nothing.
    put("dat/poemviz/y", utf16("w"));
    load(src_poemviz_proc, 0, "load,d y font=../../../x");
    EXPECT_EQ(words(3)[0]->glyphs.pixels, nullptr);
}

TEST_F(TextListTest, TheWordSplitAndItsSentenceEnds)
{
    put("dat/poemviz/s.txt", utf16("word, word! word."));
    put("dat/poemviz/u.txt", utf16("word, word! word.") );
    put("dat/poemviz/sep.txt", utf16(" ,.!? \r\n,,"));
    put("dat/poemviz/tiny.txt", utf16(""));
    put("dat/poemviz/none.txt", "");
    put("dat/poemviz/one.txt", "w");
    start_poemviz({"a s.txt font=arial.ttf size=20", "b u.txt unicode", "c sep.txt", "d missing.txt", "", "e tiny.txt",
                   "f none.txt unicode", "g one.txt unicode"});
    ASSERT_EQ(poemviz_texts.count, 8);
    std::vector<poemviz_word*> w = words(0);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(ascii(w[0]), "word");
    EXPECT_EQ(w[0]->length, 8);
    EXPECT_EQ(w[0]->text[4], 0);
    EXPECT_EQ(w[0]->sentence_end, 0);
    EXPECT_EQ(w[1]->sentence_end, 1);
    EXPECT_EQ(w[2]->sentence_end, 1);
    EXPECT_EQ(poemviz_texts.entries[0].word_count, 3);
    // Rendered with 8-pixel margins: wider than the margins, ink inside.
    EXPECT_GT(w[0]->glyphs.width, 16);
    EXPECT_EQ(w[0]->glyphs.kind, PIC_8BIT);
    // With unicode the final full stop lies past the size: the last word is
    // whole but ends no sentence.
    w = words(1);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(ascii(w[2]), "word");
    EXPECT_EQ(w[2]->sentence_end, 0);
    EXPECT_EQ(poemviz_texts.entries[1].size, 36 - 2);
    // Separators only: loaded, no words.
    EXPECT_EQ(poemviz_texts.entries[2].loaded, 1);
    EXPECT_EQ(poemviz_texts.entries[2].words, nullptr);
    // A missing file and a blank line each keep an index.
    EXPECT_EQ(poemviz_texts.entries[3].loaded, 0);
    EXPECT_STREQ(poemviz_texts.entries[4].path, "");
    EXPECT_EQ(poemviz_texts.entries[4].loaded, 0);
    EXPECT_EQ(poemviz_texts.entries[5].loaded, 1);
    EXPECT_EQ(poemviz_texts.entries[5].words, nullptr);
    // 16-bit texts shorter than their mark: loaded, empty, no words.
    for (int i : {6, 7}) {
        EXPECT_EQ(poemviz_texts.entries[i].loaded, 1);
        EXPECT_EQ(poemviz_texts.entries[i].size, 0);
        EXPECT_EQ(poemviz_texts.entries[i].words, nullptr);
    }
}

TEST_F(TextListTest, WordsArePlacedByAWalkFromTheOrigin)
{
    put("dat/poemviz/w.txt", utf16("a b c d e f g h"));
    crt_srand(5);
    std::vector<int> draws;
    for (int i = 0; i < 24; i++)
        draws.push_back(crt_rand());
    crt_srand(5);
    ASSERT_EQ(src_poemviz_load_list("a w.txt"), 1);
    float at[3] = {0, 0, 0};
    int k = 0;
    for (poemviz_word* w : words(0)) {
        for (float& c : at) {
            c += (float)(draws[k++] % 128 - 64);
            c = c < -512 ? -512 : c > 512 ? 512 : c;
        }
        EXPECT_EQ(w->x, at[0]);
        EXPECT_EQ(w->y, at[1]);
        EXPECT_EQ(w->z, at[2]);
    }
    EXPECT_EQ(k, 24);
}

TEST_F(TextListTest, AnOddByteCountReadsTheLastHighByteAsZero)
{
    std::string bytes = utf16("ab");
    bytes += 'c';   // half a unit
    put("dat/poemviz/o.txt", bytes);
    ASSERT_EQ(src_poemviz_load_list("a o.txt"), 1);
    std::vector<poemviz_word*> w = words(0);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(ascii(w[0]), "abc");
}

TEST_F(TextListTest, AFailedWordAllocationDropsThatWord)
{
    put("dat/poemviz/f.txt", utf16("first second third"));
    // The text is read first (one allocation); the next one is the first
    // word's record.
    LogCapture logs;
    mem_fail_countdown = 2;
    ASSERT_EQ(src_poemviz_load_list("a f.txt"), 1);
    mem_fail_countdown = 0;
    EXPECT_EQ(lines_with(logs.lines(), "ALLOC_MEM ERROR"), 1);
    std::vector<poemviz_word*> w = words(0);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(ascii(w[0]), "second");
    EXPECT_EQ(ascii(w[1]), "third");
    EXPECT_EQ(poemviz_texts.entries[0].word_count, 2);
}

TEST_F(TextListTest, BannerKeepsOnlyReadableTexts)
{
    put("dat/banner/b.txt", "HELLO");
    LogCapture logs;
    EXPECT_EQ(src_banner_load_list("a missing.txt"), 0);
    EXPECT_EQ(src_banner_load_list(""), 0);
    EXPECT_EQ(banner_texts.count, 0);
    EXPECT_EQ(lines_with(logs.lines(), "> banner < error loading text file: banner\\missing.txt"), 1);
    ASSERT_EQ(src_banner_load_list("a b.txt font=arial.ttf size=20"), 1);
    const text_list_entry& e = banner_texts.entries[0];
    EXPECT_EQ(e.loaded, 1);
    EXPECT_EQ(e.size, 5);
    EXPECT_EQ(e.picture.kind, PIC_8BIT);
    EXPECT_GT(e.picture.width, 40);
}

// A size of 0 sets glyphs of size 1, and its pictures are held to the
// allowance as size 1's: a one-line text past it gets no picture at either
// size instead of one as wide as the file is long.
TEST_F(TextListTest, SizeZeroTextsAreHeldToThePictureAllowance)
{
    struct Case {
        int32_t chars;
        bool picture;
    };
    // Size 1: a glyph taken as 2 px wide, 1.1 spacing; 35.67 rows.
    const Case cases[] = {{100, true}, {100000, true}, {107000, false}, {400000, false}};
    for (const Case& c : cases) {
        text_list_forget(&banner_texts);
        put("dat/banner/t.txt", std::string((size_t)c.chars, 'i'));
        ASSERT_EQ(src_banner_load_list("a t.txt font=arial.ttf"), 1);
        ASSERT_EQ(src_banner_load_list("b t.txt font=arial.ttf size=1"), 1);
        for (int32_t i = 0; i < 2; i++) {
            const picture& p = banner_texts.entries[i].picture;
            EXPECT_EQ(p.pixels != nullptr, c.picture) << c.chars << " size " << i;
            EXPECT_LE((double)p.width * p.height, TEXT_PICTURE_MAX) << c.chars;
        }
        if (c.picture)
            EXPECT_EQ(banner_texts.entries[0].picture.width, banner_texts.entries[1].picture.width) << c.chars;
    }
}

}  // namespace
