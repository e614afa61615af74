// DAS (2F) against known results and against a reference of the decimal
// adjust after subtraction written here from the processor manual's steps.
#include <gtest/gtest.h>

#include "tests/pcemu/pcemu_test_machine.h"

namespace {

struct das_case {
    uint8_t al;
    bool af, cf;
    uint8_t want_al;
    bool want_af, want_cf;
};

// The manual's steps: the low digit first, its borrow out of AL kept in CF;
// then the high digit on the old AL and old CF.
das_case das_reference(uint8_t al, bool af, bool cf)
{
    das_case out{al, af, cf, al, false, false};
    uint8_t old_al = al;
    bool old_cf = cf;
    if ((al & 0x0F) > 9 || af) {
        bool borrow = al < 6;
        out.want_al = (uint8_t)(al - 6);
        out.want_cf = old_cf || borrow;
        out.want_af = true;
    }
    if (old_al > 0x99 || old_cf) {
        out.want_al = (uint8_t)(out.want_al - 0x60);
        out.want_cf = true;
    }
    return out;
}

// SF, ZF and PF of an 8-bit result, counted bit by bit.
uint32_t sign_zero_parity(uint8_t r)
{
    int ones = 0;
    for (int b = 0; b < 8; b++)
        ones += (r >> b) & 1;
    return (r & 0x80 ? FB_SF : 0) | (r == 0 ? FB_ZF : 0) | (ones % 2 == 0 ? FB_PF : 0);
}

// Runs DAS on AL, AF and CF; AH holds a marker that must not change.
void run_das(uint8_t al, bool af, bool cf)
{
    machine_load({0x2F});
    set_byte_reg(0, al);
    set_byte_reg(4, 0x5A);
    set_flag_bits((af ? FB_AF : 0) | (cf ? FB_CF : 0) | FB_OF);
    pcemu_step();
}

void expect_das(const das_case& c)
{
    run_das(c.al, c.af, c.cf);
    uint32_t want = (c.want_af ? FB_AF : 0) | (c.want_cf ? FB_CF : 0) | sign_zero_parity(c.want_al);
    uint32_t defined = FB_ALL & ~FB_OF;
    EXPECT_EQ(byte_reg(0), c.want_al) << "AL " << (int)c.al << " AF " << c.af << " CF " << c.cf;
    EXPECT_EQ(byte_reg(4), 0x5A);
    EXPECT_EQ(flag_bits() & defined, want) << "AL " << (int)c.al << " AF " << c.af << " CF " << c.cf;
    EXPECT_EQ(pcemu_cpu.ip, 1u);
}

}  // namespace

TEST(PcemuDas, KnownResults)
{
    static const das_case cases[] = {
        // AL after a subtraction, AF, CF -> AL, AF, CF
        {0x00, true, false, 0xFA, true, true},   // the low step borrows out of AL
        {0x02, true, false, 0xFC, true, true},
        {0x05, true, false, 0xFF, true, true},
        {0x06, true, false, 0x00, true, false},  // no borrow at 6
        {0x0F, true, false, 0x09, true, false},  // 10 - 01
        {0x00, false, true, 0xA0, false, true},
        {0x00, true, true, 0x9A, true, true},
        {0xFF, true, true, 0x99, true, true},    // 00 - 01
        {0xEC, true, true, 0x86, true, true},    // 13 - 27
        {0x9A, false, false, 0x34, true, true},
        {0x2B, false, false, 0x25, true, false},
        {0x45, false, false, 0x45, false, false},
        {0x99, false, false, 0x99, false, false},
        {0xFF, false, false, 0x99, true, true},
    };
    for (const das_case& c : cases)
        expect_das(c);
}

TEST(PcemuDas, EveryAlAndCarryPairMatchesTheManualsSteps)
{
    for (uint32_t al = 0; al < 256; al++)
        for (int af = 0; af < 2; af++)
            for (int cf = 0; cf < 2; cf++)
                expect_das(das_reference((uint8_t)al, af, cf));
}
