/*
 * Saves the event list with rec_save and compares the bytes that land under dat in a temporary
 * directory. Each event becomes one "time,command,args" line ended by CR LF, and a bare EOF closes
 * the file. The fixture clears the event list and the forced-failure counter afterwards, since
 * both are shared by all tests.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "config/file_save.h"
#include "tests/records/rec_fixture.h"
#include "tests/temp_dir.h"

namespace {

struct RecSave : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        RecFixture::reset();
        mkdir("dat", 0777);
    }
    void TearDown() override
    {
        RecFixture::reset();
        // A countdown left over from a failing save would break a save in a later test.
        file_save_fail_countdown = 0;
        TempDirTest::TearDown();
    }
    static std::string saved(const std::string& name) { auto b = get_file("dat/" + name); return {b.begin(), b.end()}; }
};

TEST_F(RecSave, EmptyListAndOneEvent)
{
    rec_save("record.ztl");
    EXPECT_EQ(saved("record.ztl"), "EOF");
    rec_event_add(0, "nop", nullptr, 0);
    rec_save("record.ztl");
    EXPECT_EQ(saved("record.ztl"), "00:00:00.000,nop\r\nEOF");
    struct stat st;
    ASSERT_EQ(stat("dat/record.ztl", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RecSave, EveryEventInListOrder)
{
    // Appending keeps the order given, so 5000 is saved before 1000. The negative time is written
    // as zero, and 3723004 is 1 h 2 min 3 s 4 ms. Empty arguments keep the comma after "mixer",
    // null ones leave it out.
    rec_event_append(5000, "a", "x,y", 0);
    rec_event_append(1000, "$define", "beat,500", 1);
    rec_event_append(-300, "restart", nullptr, 1);
    rec_event_append(3723004, "mixer", "", 0);
    TempDirTest::put_text("dat/rec", "a file where the folder goes");
    rec_save("rec\\show.ztl");
    EXPECT_EQ(saved("rec/show.ztl"), "");   // the folder cannot be made: nothing written
    unlink("dat/rec");
    rec_save("rec\\show.ztl");   // the missing folder is made
    EXPECT_EQ(saved("rec/show.ztl"), "00:00:05.000,a,x,y\r\n"
                                     "00:00:01.000,$define,beat,500\r\n"
                                     "00:00:00.000,restart\r\n"
                                     "01:02:03.004,mixer,\r\n"
                                     "EOF");
}

TEST_F(RecSave, LongLinesAndLineBreaksInTexts)
{
    std::string args(200, 'q');
    rec_event_add(0, "a", args.c_str(), 0);
    // CR, LF and 0x0f each turn into one space, so "\r\n" leaves two. A break kept as it is would
    // split the event in two when the file is read again.
    rec_event_add(1, "b", "one\r\ntwo\x0f" "three", 0);
    rec_event_add(2, "c\nd", nullptr, 0);
    rec_save("r.ztl");
    EXPECT_EQ(saved("r.ztl"), "00:00:00.000,a," + args + "\r\n" +
                                  "00:00:00.001,b,one  two three\r\n"
                                  "00:00:00.002,c d\r\n"
                                  "EOF");
}

TEST_F(RecSave, FailedSaveKeepsTheEarlierFile)
{
    std::vector<uint8_t> earlier = bytes("00:00:01.000,old\r\nEOF");
    put_file("dat/record.ztl", earlier);
    rec_event_add(0, "new", nullptr, 0);
    LogCapture log;
    // Makes the next save fail; the last save of this test goes through again.
    file_save_fail_countdown = 1;
    rec_save("record.ztl");
    EXPECT_EQ(get_file("dat/record.ztl"), earlier);
    EXPECT_EQ(log.lines().size(), 1u);
    // No temporary is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("dat"), std::filesystem::directory_iterator()), 1);

    // Names that leave the data folder are refused the same way.
    for (const char* name : {"../escape.ztl", "/tmp/x.ztl", "", "c:\\x.ztl"}) {
        // Starts the capture afresh, so that the one line expected belongs to this name alone.
        log.start();
        rec_save(name);
        EXPECT_EQ(log.lines().size(), 1u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("escape.ztl"));
    rec_save(nullptr);

    rec_save("record.ztl");
    EXPECT_EQ(saved("record.ztl"), "00:00:00.000,new\r\nEOF");
}

} // namespace
