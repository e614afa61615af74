/*
 * Checks how a vendor string and a signature become a processor name, and how the rate of the
 * time-stamp counter is measured. The name table looks at both the returned text and the captured
 * log, since the fallback shows in both. The rate test uses no real counters: cpu_tsc_measure gets
 * two fake ones that share the fake_ variables, so each case sets those before it measures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/cpu.h"
#include "app/log.h"
#include "tests/log_capture.h"

namespace {

// A signature from its fields: extended family, extended model, family, model.
uint32_t signature(uint32_t family, uint32_t model, uint32_t family_ex = 0, uint32_t model_ex = 0)
{
    // The fields are not masked: signature(6, 15) is 0x6F3 and signature(15, 4, 8, 0) is 0x800F43,
    // but a model above 15 would spill into the family bits.
    return family_ex << 20 | model_ex << 16 | family << 8 | model << 4 | 3;
}

struct NameCase {
    const char* vendor;
    uint32_t sig;
    const char* name;   // null: the fallback, which logs and gives "unknown"
};

// A partly recognised processor is not the fallback: Intel family 6 model 4 gives "INTEL unknown
// fam=6" without a log line, while family 3 gives plain "unknown" and logs. The misspelt and
// lower-case vendor rows show that the whole string counts, case included.
TEST(Cpu, NameTable)
{
    static const NameCase cases[] = {
        {"GenuineIntel", signature(6, 15), "INTEL Core 2 Duo"},
        {"GenuineIntel", signature(6, 4), "INTEL unknown fam=6"},
        {"GenuineIntel", signature(6, 14), "INTEL unknown fam=6"},
        {"GenuineIntel", signature(6, 10), "INTEL Pentium III (0.18um)"},
        {"GenuineIntel", signature(4, 0), "INTEL 486 DX-25/33"},
        {"GenuineIntel", signature(4, 6), "INTEL 486 Unknown"},
        {"GenuineIntel", signature(5, 4), "INTEL Pentium MMX"},
        {"GenuineIntel", signature(5, 9), "INTEL Unknown fam=5"},
        {"GenuineIntel", signature(7, 9), "INTEL Itanium"},
        // Family 15: by the model number, whatever the extended model says.
        {"GenuineIntel", signature(15, 0, 0, 0), "INTEL Pentium IV (0.18 um)"},
        {"GenuineIntel", signature(15, 1, 0, 2), "INTEL Pentium IV (0.18 um)"},
        {"GenuineIntel", signature(15, 2, 0, 0), "INTEL Pentium IV (0.13 um)"},
        {"GenuineIntel", signature(15, 3, 0, 1), "INTEL Pentium IV (0.09 um)"},
        {"GenuineIntel", signature(15, 4, 0, 3), "INTEL Pentium IV"},
        {"GenuineIntel", signature(15, 6, 0, 0), "INTEL Pentium IV"},
        {"GenuineIntel", signature(15, 1, 1, 0), "INTEL Itanium 2 (IA-64)"},
        {"GenuineIntel", signature(15, 1, 2, 0), nullptr},
        {"GenuineIntel", signature(3, 0), nullptr},
        {"GenuineIntel", signature(9, 0), nullptr},
        {"AuthenticAMD", signature(6, 5), nullptr},
        {"AuthenticAMD", signature(6, 10), "AMD Athlon Barton"},
        {"AuthenticAMD", signature(4, 14), "AMD Am5x86-WT"},
        {"AuthenticAMD", signature(4, 0), nullptr},
        {"AuthenticAMD", signature(5, 2), "AMD K5"},
        {"AuthenticAMD", signature(5, 13), "AMD K6-3+"},
        {"AuthenticAMD", signature(15, 3, 0, 2), "AMD Athlon 64x2 dual"},
        {"AuthenticAMD", signature(15, 4, 8, 0), "AMD Turion 64"},
        {"AuthenticAMD", signature(15, 12), "AMD Athlon 64"},
        {"AuthenticAMD", signature(15, 5, 0, 0), "AMD Athlon 64FX Operon"},
        {"AuthenticAMD", signature(15, 5, 0, 3), "AMD Athlon 64FX Operon"},
        {"AuthenticAMD", signature(15, 11, 0, 4), nullptr},
        {"AuthenticAMD", signature(15, 13, 0, 5), nullptr},
        {"AuthenticAMD", signature(15, 5, 1, 0), nullptr},
        {"AuthenticAMD", signature(15, 1, 0, 2), nullptr},
        {"AuthenticAMD", signature(7, 0), nullptr},
        {"CyrixInstead", signature(4, 9), "Cyrix"},
        {"CentaurHauls", signature(6, 9), "Centaur"},
        {"CentaurHauls", signature(15, 2, 3, 1), "Centaur"},
        {"GenuineIntex", signature(6, 15), nullptr},
        {"genuineintel", signature(6, 15), nullptr},
        {"", 0, nullptr},
    };
    for (const NameCase& c : cases) {
        // A fresh capture for each case keeps a line logged by an earlier row from counting for
        // this one.
        LogCapture log;
        const char* name = cpu_name_of(c.vendor, c.sig);
        bool logged = lines_with(log.lines(), "unknown cpu - vendor: ") == 1;
        if (c.name) {
            EXPECT_STREQ(name, c.name) << c.vendor << " " << std::hex << c.sig;
            EXPECT_FALSE(logged) << c.vendor << " " << std::hex << c.sig;
        } else {
            EXPECT_STREQ(name, "unknown") << c.vendor << " " << std::hex << c.sig;
            EXPECT_TRUE(logged) << "the fallback logs " << c.vendor << " " << std::hex << c.sig;
        }
    }
}

TEST(Cpu, NameOfThisMachineIsATableNameOrUnknown)
{
    const char* name = cpu_name();
    ASSERT_NE(name, nullptr);
    EXPECT_GT(strlen(name), 0u);
    // Compares addresses, not text: a name built in a new buffer on each call would fail.
    EXPECT_EQ(cpu_name(), name) << "the same constant text every time";
}

// A simulated machine: each read of the reference counter returns the time
// and moves it on by a fixed step; the time-stamp counter shows the time of
// the latest read, running at fake_tsc_hz.
uint64_t fake_now;
// Kept apart from fake_now because fake_read_counter moves the time on as it returns; the
// time-stamp counter has to match the value just returned, not the next one.
uint64_t fake_last;
uint64_t fake_counter_step;
uint64_t fake_tsc_hz;
uint64_t fake_counter_rate;

uint64_t fake_read_counter()
{
    fake_last = fake_now;
    fake_now += fake_counter_step;
    return fake_last;
}

uint64_t fake_read_tsc()
{
    // The product needs 128 bits: 1000000 times 2^52 is already beyond 64. The added 12345 gives
    // the counter a non-zero origin, so only the difference of two reads yields the right rate.
    return (uint64_t)((unsigned __int128)fake_last * fake_tsc_hz / fake_counter_rate) + 12345;
}

TEST(Cpu, TscRateFromSimulatedCounters)
{
    struct RateCase {
        uint64_t tsc_hz, counter_rate, step, start;
        // Ticks counted during the wait divided by 2^20, fraction dropped: 3000000000 / 1048576
        // gives 2861. With a step of 300000 the wait ends at 1200000, so 3600000000 ticks give
        // 3433.
        uint32_t want;
    };
    static const RateCase cases[] = {
        {3000000000ull, 1000000, 1000, 0, 2861},            // 3 GHz
        {3000000000ull, 1000000000, 4096, 777, 2861},       // a finer counter
        {3000000000ull, 1000000, 300000, 0, 3433},          // the wait overshoots to 1.2 s
        {1048576ull * 1000, 1000000, 500, 5, 1000},         // exactly 2^20 x 1000
        {1000000, 1000000, 1000, 0, 0},                     // below 2^20 a second
        {(uint64_t)1 << 52, 1000000, 1000, 0, 0},           // 2^32 x 2^20 keeps the low 32 bits
        {((uint64_t)1 << 52) + (7 << 20), 1000000, 1000, 0, 7},
    };
    for (const RateCase& c : cases) {
        // Both start equal so that a time-stamp read made before the first counter read shows this
        // case's start, not the end of the previous one.
        fake_now = fake_last = c.start;
        fake_counter_step = c.step;
        fake_tsc_hz = c.tsc_hz;
        fake_counter_rate = c.counter_rate;
        cpu_clock_source src = {fake_read_tsc, fake_read_counter, c.counter_rate};
        EXPECT_EQ(cpu_tsc_measure(&src), c.want) << c.tsc_hz << " step " << c.step;
        // The wait ends at the first read at or beyond one second.
        EXPECT_GE(fake_last, c.start + c.counter_rate);
        // One more counter read after the wait would add a step to fake_last and fail this.
        EXPECT_LT(fake_last, c.start + c.counter_rate + c.step);
    }
}

}  // namespace
