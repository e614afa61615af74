/*
 * Checks how the first template in an event's text is replaced: by a random number, a named
 * string, or a series of values spread over time. Most tests call expand, which puts one event
 * into an empty list, expands it without running it and returns the whole list. The first value of
 * a series is written into the event itself and the others become new events. Later tests run
 * whole frames to show how series meet the walk order, the chain budget and re-arming, and the
 * last one compares complete replays under fixed seeds.
 */
#include <gtest/gtest.h>

#include <string>

#include "records/replay_template.h"
#include "tests/records/replay_fixture.h"
#include "tests/temp_dir.h"

namespace {

using ReplayTemplate = ReplayFixture;

// Expands the text of one event at 1000 ms: the list afterwards.
std::vector<ev> expand(const std::string& args)
{
    rec_event_clear();
    rec_event_add(1000, "m", args.c_str(), 0);
    // The event is expanded outside a frame, so nothing is marked done and the expected events
    // carry 0 as their last number.
    replay_expand_template(rec_event_list.first);
    return rec_events();
}

TEST_F(ReplayTemplate, WorkedExamples)
{
    // A series is written {for,a,b,step,span}. A value q is placed at (q - a) * span / (b - a)
    // after the event, rounded down: with 0 to 3 over 1000 ms, value 1 comes at 333 and value 2 at
    // 666. The end value b always closes the series at the full span, even when the step would
    // miss it, and the order of the ends sets the direction.
    struct {
        const char* args;
        std::vector<ev> events;
    } cases[] = {
        {"x,{for,0,3,1,900}", {{1000, "m", "x,0", 0}, {1300, "m", "x,1", 0}, {1600, "m", "x,2", 0}, {1900, "m", "x,3", 0}}},
        {"x,{for,0,3,2,900}", {{1000, "m", "x,0", 0}, {1600, "m", "x,2", 0}, {1900, "m", "x,3", 0}}},
        {"x,{for,3,0,1,900}", {{1000, "m", "x,3", 0}, {1300, "m", "x,2", 0}, {1600, "m", "x,1", 0}, {1900, "m", "x,0", 0}}},
        {"x,{for,0,3,1,1000}", {{1000, "m", "x,0", 0}, {1333, "m", "x,1", 0}, {1666, "m", "x,2", 0}, {2000, "m", "x,3", 0}}},
        {"x,{for,0,10,20,500}", {{1000, "m", "x,0", 0}, {1500, "m", "x,10", 0}}},
        // Prefix and suffix join the value with nothing between.
        {"a{for,-2,2,2,100}b", {{1000, "m", "a-2b", 0}, {1050, "m", "a0b", 0}, {1100, "m", "a2b", 0}}},
        // Texts too long to be kept inside a string's own bytes, growing
        // with the value.
        {"fader2_param_seq,{for,8,12,2,50},cross_fade_on_beat",
         {{1000, "m", "fader2_param_seq,8,cross_fade_on_beat", 0},
          {1025, "m", "fader2_param_seq,10,cross_fade_on_beat", 0},
          {1050, "m", "fader2_param_seq,12,cross_fade_on_beat", 0}}},
    };
    for (auto& c : cases)
        EXPECT_EQ(expand(c.args), c.events) << c.args;
}

TEST_F(ReplayTemplate, F0rDrawsBelowEachValue)
{
    for (uint32_t seed = 1; seed < 50; seed++) {
        crt_srand(seed);
        auto got = expand("x,{f0r,0,3,1,900}");
        // Seeding again with the same number repeats the draws, so the expected values come from
        // the sequence that the expansion used.
        crt_srand(seed);
        // Value 0 takes no draw and the closing 3 is written as it is, so just two numbers are
        // used: the first for value 1, the second for value 2.
        int r1 = crt_rand(), r2 = crt_rand();
        EXPECT_EQ(got, (std::vector<ev>{{1000, "m", "x,0", 0},
                                        {1300, "m", "x," + std::to_string(r1 % 1), 0},
                                        {1600, "m", "x," + std::to_string(r2 % 2), 0},
                                        {1900, "m", "x,3", 0}}));
    }
    // Negative values draw from 0 to |q| - 1; the closing value is b itself.
    crt_srand(7);
    auto got = expand("{f0r,-5,-7,1,10}");
    crt_srand(7);
    int r1 = crt_rand(), r2 = crt_rand();
    EXPECT_EQ(got, (std::vector<ev>{{1000, "m", std::to_string(r1 % 5), 0},
                                    {1005, "m", std::to_string(r2 % 6), 0},
                                    {1010, "m", "-7", 0}}));
}

TEST_F(ReplayTemplate, Random)
{
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(expand("v,{rnd,4,4}")[0].args, "v,4");
    // A lower bound above the upper one is not swapped; the text stays as written.
    EXPECT_EQ(expand("v,{rnd,6,1}")[0].args, "v,{rnd,6,1}");
    // -600 and 600 read as -512 and 512.
    for (uint32_t seed = 1; seed < 200; seed++) {
        crt_srand(seed);
        std::string got = expand("{rnd,-600,600}")[0].args;
        crt_srand(seed);
        // Both ends can be drawn: -512 to 512 makes 1025 different results.
        EXPECT_EQ(got, std::to_string(-512 + crt_rand() % 1025));
    }
}

TEST_F(ReplayTemplate, TextsLeftAsTheyAre)
{
    // A refused template leaves the text byte for byte and adds no events. In the last entry the
    // word before the comma is "rnd4", which names no template.
    const char* texts[] = {
        "x,{for,0,3,1,900};y",     // a semicolon anywhere
        ";{rnd,4,4}",
        "x}{rnd,4,4}",             // the first closing brace before the first opening
        "{rnd,4,4",
        "rnd,4,4}",
        "{nothing,4,4}",
        "{}",
        "",
        "{ rnd4,4}",
    };
    for (const char* t : texts)
        EXPECT_EQ(expand(t), (std::vector<ev>{{1000, "m", t, 0}})) << t;

    rec_event_clear();
    // An event without arguments must come through still without them, not with an empty text.
    rec_event_add(1000, "m", nullptr, 0);
    replay_expand_template(rec_event_list.first);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1000, "m", "<none>", 0}}));
}

TEST_F(ReplayTemplate, CapitalsBlanksAndTheFirstTemplate)
{
    // Case and blanks are ignored inside the template alone; the capital X in front of it is kept.
    EXPECT_EQ(expand("X,{ FOR , 0 , 3 , 3 , 900 }")[0].args, "X,0");
    EXPECT_EQ(expand("{RnD,4,4}")[0].args, "4");
    // Only the first template expands; the rest stays text, and braces do not nest.
    EXPECT_EQ(expand("{rnd,4,4}{rnd,5,5}")[0].args, "4{rnd,5,5}");
    // The template ends at the first closing brace, so its bounds are "{x" and a missing one. Both
    // read as 0, and ",4}" stays behind as plain text.
    EXPECT_EQ(expand("{rnd,{x},4}")[0].args, "0,4}");
    // Here the extra field "{b" is ignored.
    EXPECT_EQ(expand("a{rnd,4,4,{b}c")[0].args, "a4c");
}

TEST_F(ReplayTemplate, NamedStrings)
{
    script_str_set("title", "Hello, World");
    // The string goes in whole, with its capitals and its comma, though it is looked up without
    // regard to case.
    EXPECT_EQ(expand("t,{str,TITLE},!")[0].args, "t,Hello, World,!");
    EXPECT_EQ(expand("t,{ str , title }")[0].args, "t,Hello, World");
    // A missing string expands to nothing, unlike an unknown template word, which leaves the text
    // alone.
    EXPECT_EQ(expand("<{str,missing}>")[0].args, "<>");
}

TEST_F(ReplayTemplate, DefinedValues)
{
    parse_define_add("four", 4);
    EXPECT_EQ(expand("{rnd,+$four,$four}")[0].args, "4");
    EXPECT_EQ(expand("{rnd,-$four,-$four}")[0].args, "-4");
    // An undefined name reads as 0 and does not stop the expansion.
    EXPECT_EQ(expand("{rnd,$nothing,$nothing}")[0].args, "0");
    EXPECT_EQ(expand("{for,0,$four,2,$four}"),
              (std::vector<ev>{{1000, "m", "0", 0}, {1002, "m", "2", 0}, {1004, "m", "4", 0}}));
}

TEST_F(ReplayTemplate, StepZeroAndEqualEnds)
{
    // A step of 0 would never reach the end, so the series is just its first and its closing
    // value.
    EXPECT_EQ(expand("{for,0,3,0,900}"), (std::vector<ev>{{1000, "m", "0", 0}, {1900, "m", "3", 0}}));
    // With equal ends b - a is 0 and cannot divide the span. The two events are still written, one
    // at the start and one at the full span, and even a span of 0 does not merge them.
    EXPECT_EQ(expand("{for,5,5,1,900}"), (std::vector<ev>{{1000, "m", "5", 0}, {1900, "m", "5", 0}}));
    EXPECT_EQ(expand("{for,5,5,1,0}"), (std::vector<ev>{{1000, "m", "5", 0}, {1000, "m", "5", 0}}));
}

TEST_F(ReplayTemplate, Limits)
{
    // 127 characters are searched, 128 are not (blanks around a value are
    // part of the text, not of the field).
    std::string t127 = "{rnd," + std::string(118, ' ') + "4,4}";
    // The length is 5 + 118 + 4 = 127. One character in front, as in the last check, makes it 128
    // and the template is no longer found.
    ASSERT_EQ(t127.size(), 127u);
    EXPECT_EQ(expand(t127)[0].args, "4");
    EXPECT_EQ(expand("q" + t127)[0].args, "q" + t127);

    // Fields of 31 characters, not 32 (blanks around them do not count).
    std::string v31 = "   " + std::string(30, '0') + "4   ";
    EXPECT_EQ(expand("{rnd," + v31 + ",4}")[0].args, "4");
    std::string v32 = std::string(31, '0') + "4";
    EXPECT_EQ(expand("{rnd," + v32 + ",4}")[0].args, "{rnd," + v32 + ",4}");

    // Results of 79 characters, not 80: the longest value a series writes counts.
    std::string p75(75, 'p'), p76(76, 'p');
    // 75 characters and "-512" make 79. The number is random, so just the prefix is compared.
    EXPECT_EQ(expand(p75 + "{rnd,-512,512}")[0].args.substr(0, 75), p75);
    // One character more could give 80, so the text is refused whatever would have been drawn.
    EXPECT_EQ(expand(p76 + "{rnd,-512,512}")[0].args, p76 + "{rnd,-512,512}");
    EXPECT_EQ(expand(p76 + "{for,0,100,50,0}")[0].args, p76 + "0");
    std::string p77(77, 'p');
    // The first value, "0", would fit, but the closing "100" makes 80, so the whole series is
    // refused and not cut short.
    EXPECT_EQ(expand(p77 + "{for,0,100,50,0}"), (std::vector<ev>{{1000, "m", p77 + "{for,0,100,50,0}", 0}}));
    EXPECT_EQ(expand(p77 + "{for,-10,1,50,0}"), (std::vector<ev>{{1000, "m", p77 + "{for,-10,1,50,0}", 0}}));
    // "-9" and "10" both have two characters, which makes 79.
    EXPECT_EQ(expand(p77 + "{for,-9,10,50,0}")[0].args, p77 + "-9");
    script_str_set("s", "abc");
    EXPECT_EQ(expand(p76 + "{str,s}")[0].args, p76 + "abc");
    EXPECT_EQ(expand(p77 + "{str,s}")[0].args, p77 + "{str,s}");
}

TEST_F(ReplayTemplate, OffsetsAndTimesInSixtyFourBits)
{
    auto got = expand("{for,-10240,10240,1,65536}");
    ASSERT_EQ(got.size(), 20481u);
    // Index 20479 holds value 10239. Its offset is 65532.8, rounded down to 65532, so its time is
    // 66532.
    EXPECT_EQ(got[20479], (ev{1000 + (int32_t)(20479LL * 65536 / 20480), "m", "10239", 0}));
    EXPECT_EQ(got.back(), (ev{1000 + 65536, "m", "10240", 0}));
    for (size_t i = 1; i < got.size(); i++)
        ASSERT_LE(got[i - 1].time, got[i].time);

    // Out-of-range values are clamped; times stop at the end of the time axis.
    rec_event_clear();
    // The end is clamped to 10240 and the step to 512, which gives 20 steps and 21 events. From
    // the second event on, the times would pass INT32_MAX and are held there instead of wrapping
    // to negative ones.
    rec_event_add(INT32_MAX - 10, "m", "{for,0,99999,9999,999999}", 0);
    replay_expand_template(rec_event_list.first);
    auto late = rec_events();
    ASSERT_EQ(late.size(), 21u);
    EXPECT_EQ(late[1], (ev{INT32_MAX, "m", "512", 0}));
    EXPECT_EQ(late[19], (ev{INT32_MAX, "m", "9728", 0}));
    EXPECT_EQ(late.back(), (ev{INT32_MAX, "m", "10240", 0}));
}

TEST_F(ReplayTemplate, SpanZeroRunsInOneFrameInValueOrder)
{
    // The series expands when "m" is reached, and by then "n" is already in the list. Events of
    // equal time keep the order in which they were added, so v1 to v4 follow "n".
    rec_event_add(1000, "m", "v{for,0,4,1,0}", 0);
    rec_event_add(1000, "n", nullptr, 0);
    EXPECT_EQ(frame(1000), (std::vector<run>{{1000, "m", "v0"},
                                             {1000, "n", "<none>"},
                                             {1000, "m", "v1"},
                                             {1000, "m", "v2"},
                                             {1000, "m", "v3"},
                                             {1000, "m", "v4"}}));
    EXPECT_TRUE(frame(1000).empty());
}

TEST_F(ReplayTemplate, NorecordRunsOnlyTheFirstValue)
{
    rec_event_add(1000, "m", "v{for,0,4,1,0}", 0);
    // With this set the event still gets its first value, but the rest of the series is not added
    // to the list.
    norecord = 1;
    EXPECT_EQ(frame(5000), (std::vector<run>{{1000, "m", "v0"}}));
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1000, "m", "v0", 1}}));
}

TEST_F(ReplayTemplate, ASeriesPastTheBudgetKeepsItsLaterPasses)
{
    rec_event_chain_budget = 2;
    // The values are 100 ms apart, so v1 to v5 are due by 1500. The budget of 2 admits v1 and v2
    // and drops v3 to v5. From v6 on they lie after this frame, cost nothing and stay in the list.
    rec_event_add(1000, "m", "v{for,0,10,1,1000}", 0);
    LogCapture log;
    EXPECT_EQ(frame(1500), (std::vector<run>{{1000, "m", "v0"}, {1100, "m", "v1"}, {1200, "m", "v2"}}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Records: chain of events too long - dropping m"}));
    std::vector<ev> want = {{1000, "m", "v0", 1}, {1100, "m", "v1", 1}, {1200, "m", "v2", 1}, {1600, "m", "v6", 0},
                            {1700, "m", "v7", 0}, {1800, "m", "v8", 0}, {1900, "m", "v9", 0}, {2000, "m", "v10", 0}};
    EXPECT_EQ(rec_events(), want);

    // With a span of 0 every pass is due: the series ends at the budget.
    rec_event_clear();
    rec_event_add(1000, "m", "v{for,0,10240,1,0}", 0);
    EXPECT_EQ(frame(1000).size(), 3u);
    EXPECT_EQ(rec_event_list.count, 3);
}

TEST_F(ReplayTemplate, ARearmedEventRunsItsExpandedText)
{
    rec_event_add(1000, "m", "v{for,0,2,1,100}", 0);
    rec_event_add(1000, "r", "{rnd,-512,512}", 0);
    // Three values of the series and one random number make four runs. Expansion overwrote the
    // templates with their results, so the second pass below has nothing left to draw or to add.
    auto first = frame(2000);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], (run{1000, "m", "v0"}));
    replay_rearm_from(0);
    // The same texts again, and no second series.
    EXPECT_EQ(frame(2000), first);
    EXPECT_EQ(rec_event_list.count, 4);
}

// Replays a whole log in a temporary directory, since saving needs real files. It borrows the
// static state and step function of ReplayFixture without deriving from it, so it has to reset and
// clear that state itself, before and after each test.
struct ReplayRepeat : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        ReplayFixture::reset();
        ReplayFixture::clear();
        // The saved log is read back from this folder, and it does not exist yet in a fresh
        // temporary directory.
        std::filesystem::create_directories("dat");
    }
    void TearDown() override
    {
        ReplayFixture::clear();
        ReplayFixture::reset();
        TempDirTest::TearDown();
    }
    // Loads the log, replays it over the frame times with the seed and saves
    // it: what ran, and the saved log.
    static std::pair<std::vector<run>, std::string> replay(const char* log, uint32_t seed, const char* name)
    {
        ReplayFixture::clear();
        rec_load_text(log);
        // Seeded after loading and just before the first frame, so each replay starts from the
        // same point of the random sequence.
        crt_srand(seed);
        // Steps of 17 ms mostly miss the exact event times, so events run late and several can
        // fall into one frame.
        for (int32_t t = 0; t <= 4000; t += 17)
            ReplayFixture::step(t);
        rec_save(name);
        auto bytes = get_file(std::string("dat/") + name);
        return {ReplayFixture::runs, std::string(bytes.begin(), bytes.end())};
    }
};

TEST_F(ReplayRepeat, AFixedSeedReplaysTheSame)
{
    const char* log = "$define,beat,250\n"
                      "00:00:00.100,mixer,cross_fade,{for,0,255,32,$beat}\n"
                      "+100,mixer,gray,{rnd,0,1}\n"
                      "+100,fader,{f0r,10,0,1,1000},{rnd,-512,512}\n"
                      "+$beat,set,str,name,{rnd,1,9}\n"
                      "+10,say,{str,name}{rnd,0,99}\n"
                      "00:00:01.000,go,{for,0,9,1,0}x{f0r,5,9,2,30}\n";
    auto first = replay(log, 42, "a.ztl");
    auto second = replay(log, 42, "b.ztl");
    // Guards against comparing two nearly empty replays. The first templates alone give 9
    // cross_fade, 1 gray, 11 fader, 1 say and 10 go runs, 32 in all.
    EXPECT_GT(first.first.size(), 30u);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    auto other = replay(log, 43, "c.ztl");
    // Another seed has to change the result; otherwise the equality above would prove nothing
    // about the seed.
    EXPECT_NE(other.first, first.first);
}

} // namespace
