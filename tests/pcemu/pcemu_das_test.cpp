// DAA (27) and DAS (2F) against known results and, over every AL, AF and CF,
// against a reference written here from the 8086's own steps (never from
// the decode-table builder).
#include <gtest/gtest.h>

#include "tests/pcemu/pcemu_test_machine.h"

namespace {

struct adjust_case {
    uint8_t al;
    bool af, cf;
    uint8_t want_al;
    bool want_af, want_cf;
};

// The 8086: the low digit is adjusted when it is past 9 or AF is set, and
// AF tells whether it was. The high digit is adjusted when the old AL is
// past 0x99 (0x9F when AF is set) or CF is set, and CF tells exactly
// whether it was: no carry or borrow out of the low step reaches CF.
adjust_case adjust_8086(bool sub, uint8_t al, bool af, bool cf)
{
    adjust_case out{al, af, cf, al, false, false};
    int sign = sub ? -1 : 1;
    if ((al & 0x0F) > 9 || af) {
        out.want_al = (uint8_t)(out.want_al + sign * 6);
        out.want_af = true;
    }
    if (al > (af ? 0x9F : 0x99) || cf) {
        out.want_al = (uint8_t)(out.want_al + sign * 0x60);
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

// Runs DAA or DAS on AL, AF and CF; AH holds a marker that must not change,
// the flags the instruction leaves alone are set and must stay.
void expect_adjust(bool sub, const adjust_case& c)
{
    machine_load({(uint8_t)(sub ? 0x2F : 0x27)});
    set_byte_reg(0, c.al);
    set_byte_reg(4, 0x5A);
    set_flag_bits((c.af ? FB_AF : 0) | (c.cf ? FB_CF : 0) | FB_OF | FB_DF | FB_IF);
    pcemu_step();
    uint32_t want = (c.want_af ? FB_AF : 0) | (c.want_cf ? FB_CF : 0) | sign_zero_parity(c.want_al) | FB_DF | FB_IF;
    // OF is undefined after either.
    uint32_t defined = FB_ALL & ~FB_OF;
    const char* name = sub ? "DAS" : "DAA";
    EXPECT_EQ(byte_reg(0), c.want_al) << name << " AL " << (int)c.al << " AF " << c.af << " CF " << c.cf;
    EXPECT_EQ(byte_reg(4), 0x5A);
    EXPECT_EQ(flag_bits() & defined, want) << name << " AL " << (int)c.al << " AF " << c.af << " CF " << c.cf;
    EXPECT_EQ(pcemu_cpu.ip, 1u);
}

void expect_every_input(bool sub)
{
    for (uint32_t al = 0; al < 256; al++)
        for (int af = 0; af < 2; af++)
            for (int cf = 0; cf < 2; cf++)
                expect_adjust(sub, adjust_8086(sub, (uint8_t)al, af, cf));
}

}  // namespace

TEST(PcemuDas, KnownResults)
{
    static const adjust_case cases[] = {
        // AL after a subtraction, AF, CF -> AL, AF, CF
        {0x00, true, false, 0xFA, true, false},  // the low step's borrow is no CF
        {0x02, true, false, 0xFC, true, false},
        {0x05, true, false, 0xFF, true, false},
        {0x06, true, false, 0x00, true, false},
        {0x0F, true, false, 0x09, true, false},  // 10 - 01
        {0x9A, true, false, 0x94, true, false},  // below 0x9F with AF: no high step
        {0x9F, true, false, 0x99, true, false},
        {0xA0, true, false, 0x3A, true, true},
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
    for (const adjust_case& c : cases)
        expect_adjust(true, c);
}

TEST(PcemuDas, EveryAlAndCarryPairAsThe8086)
{
    expect_every_input(true);
}

TEST(PcemuDaa, KnownResults)
{
    static const adjust_case cases[] = {
        // AL after an addition, AF, CF -> AL, AF, CF
        {0x9F, true, false, 0xA5, true, false},  // 0x9F is no high step with AF
        {0x9A, true, false, 0xA0, true, false},
        {0xA0, true, false, 0x06, true, true},
        {0x9A, false, false, 0x00, true, true},  // 0x9A is past 0x99 without AF
        {0xFA, false, false, 0x60, true, true},
        {0x0A, false, false, 0x10, true, false},
        {0x12, true, false, 0x18, true, false},  // 09 + 09
        {0x00, false, true, 0x60, false, true},
        {0x99, false, false, 0x99, false, false},
        {0x45, false, false, 0x45, false, false},
        {0xFF, true, true, 0x65, true, true},
    };
    for (const adjust_case& c : cases)
        expect_adjust(false, c);
}

TEST(PcemuDaa, EveryAlAndCarryPairAsThe8086)
{
    expect_every_input(false);
}
