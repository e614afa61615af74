/*
 * Checks the small platform services: random numbers, threads, the clock, path names and the
 * huge-page hint. The random state and its draw counter belong to each thread, so several tests
 * start a thread and compare what it sees with the main thread. Those threads write their results
 * through the pointer they are given, and the test reads them only after the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/plat_clock.h"
#include "platform/plat_mem.h"
#include "platform/plat_path.h"
#include "platform/plat_rand.h"
#include "platform/plat_thread.h"

// By hand for seed 1: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41. Seeding again
// restarts the sequence.
TEST(Rand, ClassicSequenceFromSeedOne)
{
    crt_srand(1);
    // state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF
    EXPECT_EQ(crt_rand(), 41);
    EXPECT_EQ(crt_rand(), 18467);
    EXPECT_EQ(crt_rand(), 6334);
    crt_srand(1);
    EXPECT_EQ(crt_rand(), 41);
}

static int draw_first(void* out)
{
    *(int*)out = crt_rand();   // a new thread starts at seed 1
    return 0;
}

TEST(Threads, EachThreadStartsAtSeedOne)
{
    // The main thread is moved to another place in another sequence first, so a state shared
    // between threads would not give 41.
    crt_srand(99);
    crt_rand();
    plat_thread t{};
    int first = 0;
    ASSERT_EQ(plat_thread_start(&t, draw_first, &first), 0);
    EXPECT_EQ(plat_thread_join(&t), 0);
    EXPECT_EQ(first, 41);
}

// Writes the thread's count on entry and after two draws; out must have room for both numbers.
static int count_draws(void* out)
{
    uint64_t* n = (uint64_t*)out;
    n[0] = crt_rand_draws();
    crt_rand();
    crt_rand();
    n[1] = crt_rand_draws();
    return 0;
}

// Every draw counts, on the drawing thread only; seeding counts none.
TEST(Threads, EachThreadCountsItsOwnDraws)
{
    // The count runs on across tests and seeding does not reset it, so only the difference is
    // checked.
    const uint64_t before = crt_rand_draws();
    crt_srand(5);
    crt_rand();
    plat_thread t{};
    uint64_t other[2] = {};
    ASSERT_EQ(plat_thread_start(&t, count_draws, other), 0);
    EXPECT_EQ(plat_thread_join(&t), 0);
    EXPECT_EQ(other[0], 0u);
    EXPECT_EQ(other[1], 2u);
    EXPECT_EQ(crt_rand_draws() - before, 1u);
}

// arg is the thread's own plat_thread, whose stop flag ends the loop. passes cannot be negative,
// so the result is 7, a value the join must hand back.
static int spin_until_stopped(void* arg)
{
    plat_thread* self = (plat_thread*)arg;
    int passes = 0;
    while (!self->stop.load()) {
        plat_sleep_ms(1);
        passes++;
    }
    return passes >= 0 ? 7 : 0;
}

TEST(Threads, CooperativeStopAndJoin)
{
    plat_thread t{};
    ASSERT_EQ(plat_thread_start(&t, spin_until_stopped, &t), 0);
    EXPECT_TRUE(plat_thread_running(&t));
    EXPECT_EQ(plat_thread_start(&t, spin_until_stopped, &t), -1) << "a running thread is not started twice";
    plat_sleep_ms(5);
    // This only asks; the thread ends when it next looks at the flag, and the join waits for that.
    plat_thread_request_stop(&t);
    EXPECT_EQ(plat_thread_join(&t), 7);
    EXPECT_FALSE(plat_thread_running(&t));
    // The thread was already joined, so there is nothing left to wait for.
    EXPECT_EQ(plat_thread_join(&t), -1);
    EXPECT_GE(plat_cpu_count(), 1);
}

TEST(Clock, MillisecondsAdvance)
{
    uint32_t a = plat_time_ms();
    plat_sleep_ms(20);
    uint32_t b = plat_time_ms();
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to 4 is 20. One
    // millisecond of slack is allowed.
    EXPECT_GE((uint32_t)(b - a), 19u);
}

TEST(Path, NormalisesSeparatorsAndKeepsTheCaseOutsideTheDataFolder)
{
    char out[64];
    ASSERT_EQ(plat_path_resolve("dat\\NoSuchFolder\\ColTab.DAT", out, sizeof out), 0);
    EXPECT_STREQ(out, "dat/nosuchfolder/coltab.dat") << "names under dat/ that do not exist yet are lower case";
    ASSERT_EQ(plat_path_resolve("/X/MixedCase\\File.PNG", out, sizeof out), 0);
    EXPECT_STREQ(out, "/X/MixedCase/File.PNG");
    ASSERT_EQ(plat_path_resolve("Run\\Zelvane.DAT", out, sizeof out), 0);
    EXPECT_STREQ(out, "Run/Zelvane.DAT");
    ASSERT_EQ(plat_path_relative("Pics\\Sub\\A.Tga", out, sizeof out), 0);
    EXPECT_STREQ(out, "Pics/Sub/A.Tga") << "names below a caller's own folder keep their case";
    EXPECT_EQ(plat_path_relative("..\\A.Tga", out, sizeof out), -1);
    // The resolved name needs 17 characters and a terminator. Unlike a dropped file's path it is
    // not cut: the call fails and leaves an empty string.
    char small[8];
    EXPECT_EQ(plat_path_resolve("dat\\long-name.tga", small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}

TEST(Path, DataNamesStayBelowTheDataFolder)
{
    // Dots inside a name are fine, but a step of ".." is refused even where the path would stay
    // inside, as in "pics/..". So are a leading separator of either kind and a drive letter.
    struct {
        const char* name;
        int ok;
    } cases[] = {
        {"pics\\a.tga", 1},    {"pics/sub/b.jpg", 1}, {"a..b.tga", 1},        {"..", 0},
        {"..\\x", 0},          {"a/../../x", 0},      {"a\\..\\b", 0},        {"/etc/passwd", 0},
        {"\\windows\\x", 0},   {"c:\\x.tga", 0},      {"C:x", 0},             {"pics/..", 0},
    };
    for (auto& c : cases) {
        // Filled beforehand, so the empty string after a refusal must come from the call.
        char out[64] = "junk";
        EXPECT_EQ(plat_path_is_confined(c.name), c.ok) << c.name;
        EXPECT_EQ(plat_path_resolve_data(c.name, out, sizeof out), c.ok ? 0 : -1) << c.name;
        if (!c.ok) {
            EXPECT_STREQ(out, "");
        }
    }
}

// The huge-page hint covers exactly the whole 2 MiB pages inside a block and
// leaves its bytes as they were.
TEST(Memory, HugePageHintCoversTheWholeHugePagesInside)
{
    const size_t mib = (size_t)1 << 20, huge = 2 * mib;
    // Starts on a 2 MiB border, so the offsets below alone decide which huge pages are whole.
    uint8_t* arena = (uint8_t*)aligned_alloc(huge, 8 * mib);
    ASSERT_NE(arena, nullptr);
    for (size_t i = 0; i < 8 * mib; i += 4096)
        arena[i] = (uint8_t)(i / 4096 * 7 + 1);
    // Probes with one whole huge page: 0 here means the hint is not taken at all. The block is
    // freed first because the skip leaves the test.
    if (plat_mem_hint_huge(arena, huge) == 0) {
        free(arena);
        GTEST_SKIP() << "the kernel takes no huge-page hints";
    }
    // A start is rounded up and an end down to 2 MiB. From 3 MiB, 3 MiB long, the range ends at 6,
    // and only 4 to 6 is whole: one huge page. At offset 4096 a length of 2 MiB covers none.
    const struct {
        size_t offset, size, covered;
    } cases[] = {
        {0, 8 * mib, 8 * mib},
        {1, 8 * mib - 1, 6 * mib},
        {0, 8 * mib - 1, 6 * mib},
        {0, huge, huge},
        {0, huge - 1, 0},
        {4096, huge, 0},
        {3 * mib, 3 * mib, huge},
        {3 * mib, 5 * mib, 4 * mib},
        {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat_mem_hint_huge(arena + c.offset, c.size), c.covered) << c.offset << " + " << c.size;
    EXPECT_EQ(plat_mem_hint_huge(nullptr, 8 * mib), 0u);
    bool same = true;
    // One marked byte in every 4096 is compared, not the whole block.
    for (size_t i = 0; i < 8 * mib; i += 4096)
        same = same && arena[i] == (uint8_t)(i / 4096 * 7 + 1);
    EXPECT_TRUE(same);
    free(arena);
}
