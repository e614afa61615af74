// The clip player's lists: lines, directives, automatic banks and keys,
// wildcards, block comments, long lines, the full table, names that leave
// "dat/aviplay/", and the thumbnail cache.
#include <cstring>
#include <string>
#include <vector>

#include "config/picture_load.h"
#include "gfx/gfx_grid.h"
#include "tests/sources/aviplay_fixture.h"

namespace {

// Given to aviplay_io.exists, this makes every name in a list count as present, so a test about
// parsing can name clips that were not put on disk. Tests in which a missing file matters leave it
// out.
int32_t always(const char*)
{
    return 1;
}

// Joins the keys of clips from up to but not including to, in table order. It reads aviplay_clips
// without looking at aviplay_clip_count, so callers assert the count first; otherwise they could
// compare entries that this start did not fill.
std::string keys_of(int32_t from, int32_t to)
{
    std::string k;
    for (int32_t i = from; i < to; i++)
        k += aviplay_clips[i].key;
    return k;
}

TEST_F(AviplayTest, AnExplicitLineGivesItsClip)
{
    put_text("dat/aviplay/clip.avi", "x");
    list("0 q clip.avi noloop pingpong\r\n");
    begin();
    ASSERT_EQ(aviplay_clip_count, 1);
    const aviplay_clip& c = clip_at(0);
    EXPECT_EQ(c.bank, 0);
    // The list says "q": keys are stored in upper case, whatever the case in the line.
    EXPECT_EQ(c.key, 'Q');
    EXPECT_STREQ(c.path, "dat\\aviplay\\clip.avi");
    EXPECT_STREQ(c.thumb_path, "dat\\aviplay\\clip.tga");
    EXPECT_STREQ(c.name, "clip");
    EXPECT_EQ(c.loop, 0);
    EXPECT_EQ(c.pingpong, 1);
    // -1 marks a numeric option the line did not give. 0 cannot serve for that, since it is a real
    // value for frames and times.
    for (int32_t v : {c.midi, c.midi_note, c.start_frame, c.end_frame, c.start_time, c.end_time, c.loop_start,
                      c.loop_end})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(aviplay_bank_count[0], 1);
}

TEST_F(AviplayTest, IntoBankFillsItsKeysInOrder)
{
    aviplay_io.exists = always;
    std::string text = "into_bank=3\r\n";
    // One line more than the bank has keys. The 27th finds bank 3 full and is dropped; into_bank
    // does not run on into bank 4, unlike the automatic placing of the wildcard test below.
    for (int i = 0; i < 27; i++)
        text += "_ _ c" + std::to_string(i) + ".avi\r\n";
    list(text);
    begin();
    ASSERT_EQ(aviplay_clip_count, 26);
    EXPECT_EQ(keys_of(0, 26), AVIPLAY_BANK_KEYS);
    for (int32_t i = 0; i < 26; i++)
        EXPECT_EQ(clip_at(i).bank, 3);
    // The bank number of the directive.
    const struct {
        // A number too large is not cut to the last bank: 250 gives 50, though banks up to 99 can
        // hold clips. A negative or absent number gives 0, and text after a second "=" is ignored,
        // so " 12 = 4" gives 12.
        const char* line;
        int32_t bank;
    } cases[] = {{"into_bank=250", 50}, {"into_bank=-7", 0}, {"into_bank", 0}, {"into_bank = 12 = 4", 12}};
    for (const auto& k : cases) {
        src_aviplay_parse_clip_line(k.line, nullptr, AVIPLAY_BANK_KEYS);
        EXPECT_EQ(aviplay_into_bank, k.bank) << k.line;
    }
    // The loop above leaves aviplay_into_bank at 12, so the -1 shows that bank_free ends an
    // into_bank still in force. Its own number follows the same rule for negatives: -4 gives bank
    // 0.
    src_aviplay_parse_clip_line("bank_free=-4", nullptr, AVIPLAY_BANK_KEYS);
    EXPECT_EQ(aviplay_into_bank, -1);
    EXPECT_EQ(aviplay_free_bank, 0);
}

TEST_F(AviplayTest, AWildcardOverThirtyFilesFillsTwoBanks)
{
    // The zero before single digits makes the order by name the same as the order by number, which
    // the checks of clip 0 (w00) and clip 29 (w29) rely on.
    for (int i = 0; i < 30; i++)
        put_text("dat/aviplay/w" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".avi", "x");
    put_text("dat/aviplay/other.mov", "x");
    const struct {
        // 30 files are 26 for the first bank and 4 for the next, on Q, W, E and R. With
        // bank_free=5 the same split falls on banks 5 and 6.
        const char* text;
        int32_t first_bank;
    } cases[] = {{"_ _ *.avi\r\n", 0}, {"bank_free=5\r\n_ _ *.avi\r\n", 5}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        list(k.text);
        // The second case starts again over the first one's clips. A start has to empty the table
        // and the bank counts, or the second count would be 60.
        begin();
        ASSERT_EQ(aviplay_clip_count, 30);
        EXPECT_EQ(keys_of(0, 26), AVIPLAY_BANK_KEYS);
        EXPECT_EQ(keys_of(26, 30), "QWER");
        EXPECT_EQ(clip_at(25).bank, k.first_bank);
        EXPECT_EQ(clip_at(26).bank, k.first_bank + 1);
        EXPECT_STREQ(clip_at(0).path, "dat\\aviplay\\w00.avi");
        EXPECT_STREQ(clip_at(29).name, "w29");
        EXPECT_EQ(aviplay_bank_count[k.first_bank], 26);
        EXPECT_EQ(aviplay_bank_count[k.first_bank + 1], 4);
    }
}

TEST_F(AviplayTest, AutomaticLinesPassOverTakenKeysOfBothLists)
{
    aviplay_io.exists = always;
    confman_set_line("aviplay_hd_list=hd.txt");
    list("0 q a.avi\r\n", "hd.txt");
    list("0 e b.avi\r\n_ _ c.avi\r\n_ _ d.avi\r\n_ _ e.avi\r\n");
    begin();
    ASSERT_EQ(aviplay_clip_count, 5);
    // The HD list is read first, so its Q comes first and is taken for the main list too. Then
    // b.avi has E by its own line, c.avi gets W, d.avi passes over E to R, and e.avi gets T.
    EXPECT_EQ(keys_of(0, 5), "QEWRT");
}

TEST_F(AviplayTest, BlockCommentsSkipLinesButEnterTheChecksum)
{
    aviplay_io.exists = always;
    const std::vector<std::string> lines = {"/* starts here */", "0 q a.avi", "/* still inside", "*/ ends",
                                            "0 w b.avi", "# note", "/x e c.avi"};
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    list(text);
    begin();
    // A line beginning with "/" and another character is an ordinary one.
    ASSERT_EQ(aviplay_clip_count, 2);
    EXPECT_EQ(keys_of(0, 2), "WE");
    // Every line read enters the sum, in the order read.
    uint32_t s = 0;
    for (const std::string& l : lines)
        for (unsigned char ch : l) {
            // The sum moves up a byte to let the character in, and the byte pushed out at the top
            // is folded back into the bottom. From 0, the first "/" (0x2F) gives t = 0x2F, then
            // 0x17 ^ 0x5E = 0x49.
            const uint32_t t = ((s << 8) | ch) ^ (s >> 24);
            // The signed shift copies the top bit and is part of the sum: t = 0x80000000 gives
            // 0xC0000000, where an unsigned shift would give 0x40000000. Caches saved under the
            // old sum would no longer match if this changed.
            s = (uint32_t)((int32_t)t >> 1) ^ (t << 1);
        }
    EXPECT_EQ(aviplay_list_sum, s);
}

TEST_F(AviplayTest, ALongLineIsReadAsTwoLines)
{
    aviplay_io.exists = always;
    // 510 characters of a comment, then 90 that make a clip line.
    const std::string tail = "0 q clip.avi " + std::string(77, 'x');
    ASSERT_EQ(tail.size(), 90u);
    // "#" and 509 letters fill the first read exactly, so the tail starts a line of its own and is
    // no longer part of the comment. The 77 "x" are an unknown option, which is ignored.
    list("#" + std::string(509, 'c') + tail + "\r\n");
    begin();
    ASSERT_EQ(aviplay_clip_count, 1);
    EXPECT_STREQ(clip_at(0).name, "clip");
}

TEST_F(AviplayTest, OptionsAndTheirValues)
{
    aviplay_io.exists = always;
    list("1 a t.avi start_time=00:01:30.500 name=My Clip midi midi_note=60 group=g1 next=n prev=p\r\n"
         "1 b \"my clip.avi\" preload midi=5 deinterlace even_field zoom_all direct_stream nostretch\r\n"
         "1 c u.avi sound=s.wav end_frame=40 start_frame=-3 end_time=00:00:02.000\r\n"
         "1 d " + std::string(40, 'n') + ".avi\r\n"
         "1 e v.avi name=" + std::string(32, 'q') + "\r\n");
    begin();
    ASSERT_EQ(aviplay_clip_count, 5);
    const aviplay_clip& a = clip_at(0);
    // Times are kept in milliseconds: 1 minute 30.5 seconds is 60000 + 30000 + 500.
    EXPECT_EQ(a.start_time, 90500);
    // Without quotes a value ends at the space, and it is stored in lower case. "Clip" is left
    // over as an unknown word.
    EXPECT_STREQ(a.name, "my");
    EXPECT_EQ(a.midi, 0);
    EXPECT_EQ(a.midi_note, 60);
    EXPECT_STREQ(a.group, "g1");
    EXPECT_STREQ(a.next, "n");
    EXPECT_STREQ(a.prev, "p");
    const aviplay_clip& b = clip_at(1);
    EXPECT_STREQ(b.path, "dat\\aviplay\\my clip.avi");
    EXPECT_EQ(b.preload, 1);
    // midi is a bare word that sets 0, as in the first line. Written with a value it is not
    // recognised, and the field stays unset.
    EXPECT_EQ(b.midi, -1);
    EXPECT_EQ(b.deinterlace, 1);
    EXPECT_EQ(b.field, 1);
    EXPECT_EQ(b.zoom_all, 1);
    EXPECT_EQ(b.direct_stream, 1);
    EXPECT_EQ(b.nostretch, 1);
    const aviplay_clip& c = clip_at(2);
    EXPECT_EQ(c.has_sound, 1);
    EXPECT_STREQ(c.sound, "dat\\aviplay\\s.wav");
    EXPECT_EQ(c.end_frame, 40);
    // A negative frame is stored as given, not raised to 0 or taken for unset.
    EXPECT_EQ(c.start_frame, -3);
    EXPECT_EQ(c.end_time, 2000);
    // A default name is cut to its field; a longer name= value is not taken.
    EXPECT_EQ(std::string(clip_at(3).name), std::string(31, 'n'));
    // 32 characters is the shortest value that does not fit, as the field holds 31. The line still
    // adds its clip, under the default name.
    EXPECT_STREQ(clip_at(4).name, "v");
}

// A clip is named by its file's name less its extension, whatever the
// extension's length: every container the reader opens, a name with dots
// in it, a name without an extension.
TEST_F(AviplayTest, AClipIsNamedByItsFileLessItsExtension)
{
    aviplay_io.exists = always;
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"clip.avi", "clip"}, {"clip.ts", "clip"},   {"clip.webm", "clip"}, {"clip.h264", "clip"},
        {"noext", "noext"},   {"a.b.mpg", "a.b"},    {".avi", ".avi"},      {"x.y", "x"},
    };
    std::string text;
    // Each case takes the next key of bank 0, so no two lines compete for one key and clip i is
    // case i. This holds for up to 26 cases.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        text += "0 " + std::string(1, AVIPLAY_BANK_KEYS[i]) + " " + cases[i].file + "\r\n";
    list(text);
    begin();
    ASSERT_EQ(aviplay_clip_count, (int32_t)(sizeof cases / sizeof cases[0]));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_STREQ(clip_at((int32_t)i).name, cases[i].name) << cases[i].file;
}

TEST_F(AviplayTest, LinesThatAddNoClip)
{
    put_text("dat/aviplay/ok.avi", "x");
    put_text("dat/aviplay/noext", "x");
    put_text("dat/aviplay/shot.tga", "x");
    // A real file one folder up: the names that point there must be refused for leaving the clip
    // folder, not because nothing is found.
    put_text("dat/ok.avi", "x");
    LogCapture log;
    // In order: lines cut short, a missing file, banks out of range, names that leave the folder,
    // a name too long, a second space before the name, then noext, the one clip taken, and a
    // picture, which is no clip.
    list("5\r\n5 q\r\n0 q x.avi\r\n150 q ok.avi\r\n-1 q ok.avi\r\n0 q ..\\ok.avi\r\n0 q /x\r\n0 q \\ok.avi\r\n"
         "0 q c:ok.avi\r\n0 q " + std::string(120, 'l') + ".avi\r\n0 q  ok.avi\r\n0 q noext\r\n0 w shot.tga\r\n");
    begin();
    const auto lines = log.lines();
    EXPECT_EQ(lines_with(lines, "AVIPLAY: aviplay\\x.avi does not exists!"), 1);
    ASSERT_EQ(aviplay_clip_count, 1);
    // A file without an extension gets its thumbnail beside it.
    EXPECT_STREQ(clip_at(0).thumb_path, "dat\\aviplay\\noext.tga");
    // A refused line must not count in its bank either; bank 5, named by the first two lines,
    // stays at 0.
    for (int32_t b = 0; b < AVIPLAY_BANKS; b++)
        EXPECT_EQ(aviplay_bank_count[b], b == 0 ? 1 : 0);
}

TEST_F(AviplayTest, AFullTableTakesNoMore)
{
    aviplay_io.exists = always;
    std::string text;
    // Clip i goes to bank i / 26 and key i % 26, so clip 27 is bank 1, key W. Clip 2599 fills the
    // last key of bank 99, and one more line follows it.
    for (int32_t i = 0; i < AVIPLAY_MAX_CLIPS + 1; i++)
        text += std::to_string(i / 26) + " " + std::string(1, AVIPLAY_BANK_KEYS[i % 26]) + " c" + std::to_string(i) +
                ".avi\r\n";
    list(text);
    begin();
    EXPECT_EQ(aviplay_clip_count, AVIPLAY_MAX_CLIPS);
    line("load,0 q more.avi");
    EXPECT_EQ(aviplay_clip_count, AVIPLAY_MAX_CLIPS);
    // The last entry still holds its own clip, so neither the extra list line nor the load line
    // wrote over it.
    EXPECT_STREQ(clip_at(AVIPLAY_MAX_CLIPS - 1).name, "c2599");
}

TEST_F(AviplayTest, LoadLinesAddBelowTheClipFolderOnly)
{
    put_text("dat/aviplay/one.avi", "x");
    put_text("dat/two.avi", "x");
    begin();
    line("load,3 q one.avi");
    // two.avi does exist in "dat/", so this line and the next fail for where they point. Lines
    // sent while playing obey the same folder rule as lists.
    line("load,3 w ..\\two.avi");
    line("load,3 e /two.avi");
    ASSERT_EQ(aviplay_clip_count, 1);
    EXPECT_EQ(clip_at(0).bank, 3);
}

TEST_F(AviplayTest, ListNamesFromTheConfiguration)
{
    aviplay_io.exists = always;
    list("0 q main.avi\r\n", "other.txt");
    list("0 w hd.avi\r\n", "hd.txt");
    const struct {
        std::vector<std::string> config;
        std::vector<std::string> names;
    } cases[] = {
        {{"aviplay_list=other.txt"}, {"main"}},
        {{"aviplay_list=<none>", "aviplay_hd_list=hd.txt"}, {"hd"}},
        {{"aviplay_list=other.txt", "aviplay_hd_list=hd.txt"}, {"hd", "main"}},
        {{"aviplay_list=..\\aviplay\\other.txt"}, {}},
        {{}, {}},
    };
    for (const auto& k : cases) {
        // Settings stay until cleared; without this the HD list of one case would still be read in
        // the next.
        confman_clear();
        for (const std::string& l : k.config)
            confman_set_line(l.c_str());
        start(src_aviplay_proc, "aviplay");
        ASSERT_EQ(aviplay_clip_count, (int32_t)k.names.size());
        for (size_t i = 0; i < k.names.size(); i++)
            EXPECT_EQ(clip_at((int32_t)i).name, k.names[i]);
    }
}

TEST_F(AviplayTest, SettingsOfTheConfiguration)
{
    confman_set_line("aviplay_xfd_time=9000");
    confman_set_line("aviplay_bank_start=7");
    begin();
    EXPECT_EQ(st()->xfade, 0);
    // 9000 is cut to the longest fade, 5000. Giving a time does not switch the fade on, so xfade
    // stays 0.
    EXPECT_EQ(st()->xfade_time, 5000);
    EXPECT_EQ(st()->bank, 7);
    confman_clear();
    confman_set_line("aviplay_xfd");
    start(src_aviplay_proc, "aviplay");
    put(1);
    EXPECT_EQ(st(1)->xfade, 1);
    // The bare aviplay_xfd switches the fade on with the default time of 1000; the earlier time
    // and bank went with confman_clear.
    EXPECT_EQ(st(1)->xfade_time, 1000);
    EXPECT_EQ(st(1)->bank, 0);
}

// Thumbnails: made from the middle frames and cached; a second start takes
// the cache without opening a clip, a changed comment rebuilds it from the
// clips' own thumbnail files, a cache for another number of clips is not taken.
TEST_F(AviplayTest, ThumbnailsAndTheirCache)
{
    gui_shown = 1;
    clip("a.avi", 10);
    clip("b.avi", 20, 32, 24);
    put_text("dat/aviplay/bad.avi", "no clip");
    list("0 q a.avi\r\n0 w b.avi\r\n0 e bad.avi\r\n");
    std::vector<uint32_t> want[2];
    // Width, height and number of frames of a.avi and b.avi. The thumbnail comes from frame count
    // / 2, so frame 5 of the first and frame 10 of the second.
    const int32_t sizes[2][3] = {{64, 48, 10}, {32, 24, 20}};
    for (int i = 0; i < 2; i++) {
        picture p{};
        std::vector<uint32_t> mid =
            clip_frame_bottom_up(clip_pattern, sizes[i][2] / 2, sizes[i][0], sizes[i][1]);
        gfx_grid_from_frame(mid.data(), sizes[i][0], sizes[i][1], &p, 1);
        // The pixels are copied out before the picture is freed below, so want stays valid through
        // all the restarts.
        want[i].assign(pic_px32(&p), pic_px32(&p) + AVIPLAY_THUMB_W * AVIPLAY_THUMB_H);
        dpack_picture_free(&p);
    }
    auto thumb = [](int32_t i) {
        // Returns a copy of the pixels, or an empty vector when the clip has no picture, which
        // tells "no thumbnail" from a black one.
        const picture& t = aviplay_clips[i].thumb;
        return t.pixels ? std::vector<uint32_t>(pic_px32(&t), pic_px32(&t) + AVIPLAY_THUMB_W * AVIPLAY_THUMB_H)
                        : std::vector<uint32_t>();
    };
    // Drops the top byte, so that comparisons look at colour alone.
    auto masked = [](std::vector<uint32_t> v) {
        for (uint32_t& p : v)
            p &= 0xFFFFFF;
        return v;
    };
    {
        LogCapture log;
        start(src_aviplay_proc, "aviplay");
        const auto lines = log.lines();
        EXPECT_EQ(lines_with(lines, "AVI dat\\aviplay\\bad.avi CORRUPTED ? can't create thumbnail.."), 1);
        EXPECT_EQ(lines_with(lines, "aviplay: thumb cache saving"), 1);
        EXPECT_EQ(masked(thumb(0)), masked(want[0]));
        EXPECT_EQ(masked(thumb(1)), masked(want[1]));
        EXPECT_TRUE(thumb(2).empty());
    }
    // These thumbnail files matter later: once the clips are overwritten, the rebuild after the
    // changed comment has nothing else to draw from.
    EXPECT_TRUE(std::filesystem::exists("dat/aviplay/a.tga"));
    EXPECT_TRUE(std::filesystem::exists("dat/aviplay/list.txt.thumbcache"));
    // The clips are gone: the cache alone gives the thumbnails.
    put_text("dat/aviplay/a.avi", "gone");
    put_text("dat/aviplay/b.avi", "gone");
    {
        LogCapture log;
        start(src_aviplay_proc, "aviplay");
        const auto lines = log.lines();
        EXPECT_EQ(lines_with(lines, "aviplay: thumb cache loading"), 1);
        EXPECT_EQ(lines_with(lines, "CORRUPTED"), 0);
        EXPECT_EQ(masked(thumb(1)), masked(want[1]));
        // The clip without a thumbnail is stored in the cache as opaque black, so after loading it
        // has a picture where it had none, and bad.avi is not opened again.
        EXPECT_EQ(thumb(2), std::vector<uint32_t>(AVIPLAY_THUMB_W * AVIPLAY_THUMB_H, 0xFF000000u));
    }
    // A comment changes the checksum: rebuilt from the thumbnail files.
    list("# changed\r\n0 q a.avi\r\n0 w b.avi\r\n0 e bad.avi\r\n");
    {
        LogCapture log;
        start(src_aviplay_proc, "aviplay");
        const auto lines = log.lines();
        EXPECT_EQ(lines_with(lines, "aviplay: thumb cache loading"), 0);
        EXPECT_EQ(lines_with(lines, "aviplay: thumb cache saving"), 1);
        EXPECT_EQ(lines_with(lines, "a.avi CORRUPTED"), 0);
        EXPECT_EQ(masked(thumb(0)), masked(want[0]));
    }
    // A cache of the right checksum for one clip less is not taken.
    aviplay_clip_count--;
    // Written with the sum of the list now loaded but with 2 clips instead of 3, so the count
    // alone can cause the refusal. The count is put back straight after, before the next start.
    src_aviplay_thumb_cache_save("aviplay\\list.txt.thumbcache");
    aviplay_clip_count++;
    {
        LogCapture log;
        start(src_aviplay_proc, "aviplay");
        const auto lines = log.lines();
        EXPECT_EQ(lines_with(lines, "aviplay: thumb cache loading"), 0);
        EXPECT_EQ(lines_with(lines, "aviplay: thumb cache saving"), 1);
    }
}

}  // namespace
