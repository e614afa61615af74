// Single instructions whose results on the 8086 itself differ from a reading
// of the manuals of later processors, and the rules this emulator keeps on
// purpose: each case sets registers, flags and memory, runs a few steps and
// compares registers, flags, IP and memory words.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/pcemu/pcemu_test_machine.h"

namespace {

using reg_values = std::vector<std::pair<uint32_t, uint16_t>>;
using mem_bytes = std::vector<std::pair<uint32_t, uint8_t>>;
using mem_words = std::vector<std::pair<uint32_t, uint16_t>>;

constexpr uint32_t DATA = TEST_DATA_SEG * 16u;
// Interrupt 0 lands at 2000:0040.
constexpr uint16_t DIVIDE_SEG = 0x2000, DIVIDE_IP = 0x0040;
// The FLAGS word's constant bits.
constexpr uint16_t FLAGS_FIXED = 0xF002;

struct hw_case {
    const char* name;
    std::vector<uint8_t> code;  // at 1000:0000
    reg_values regs;            // word registers set before the first step
    uint32_t flags_in;
    mem_bytes mem;              // linear bytes set before
    int steps;
    uint16_t want_ip;
    reg_values want_regs;
    uint32_t want_flags, flag_mask;
    mem_words want_words;       // linear words after
};

const hw_case cases[] = {
    // Decimal adjust: the high digit's step on the old AL against 0x99, or
    // 0x9F when AF is set, or on CF; CF tells exactly whether it was taken.
    {"DAS 00 with AF: no borrow into CF", {0x2F}, {{PCEMU_AX, 0x0000}}, FB_AF, {}, 1, 1,
     {{PCEMU_AX, 0x00FA}}, FB_AF | FB_SF | FB_PF, FB_CF | FB_AF | FB_SF | FB_ZF | FB_PF, {}},
    {"DAS 05 with AF", {0x2F}, {{PCEMU_AX, 0x1205}}, FB_AF, {}, 1, 1,
     {{PCEMU_AX, 0x12FF}}, FB_AF | FB_SF | FB_PF, FB_CF | FB_AF | FB_SF | FB_ZF | FB_PF, {}},
    {"DAS 9A with AF: below 0x9F", {0x2F}, {{PCEMU_AX, 0x009A}}, FB_AF, {}, 1, 1,
     {{PCEMU_AX, 0x0094}}, FB_AF | FB_SF, FB_CF | FB_AF | FB_SF | FB_ZF | FB_PF, {}},
    {"DAA 9F with AF: below 0x9F", {0x27}, {{PCEMU_AX, 0xCE9F}}, FB_AF, {}, 1, 1,
     {{PCEMU_AX, 0xCEA5}}, FB_AF | FB_SF | FB_PF, FB_CF | FB_AF | FB_SF | FB_ZF | FB_PF, {}},
    {"DAA FA: both steps", {0x27}, {{PCEMU_AX, 0x00FA}}, 0, {}, 1, 1,
     {{PCEMU_AX, 0x0060}}, FB_AF | FB_CF | FB_PF, FB_CF | FB_AF | FB_SF | FB_ZF | FB_PF, {}},
    {"DAA A0 with AF: above 0x9F", {0x27}, {{PCEMU_AX, 0x00A0}}, FB_AF, {}, 1, 1,
     {{PCEMU_AX, 0x0006}}, FB_AF | FB_CF | FB_PF, FB_CF | FB_AF | FB_SF | FB_ZF | FB_PF, {}},

    // CALL SP: the target is the SP before the push.
    {"CALL SP", {0xFF, 0xD4}, {{PCEMU_SP, 0x4455}}, 0, {}, 1, 0x4455,
     {{PCEMU_SP, 0x4453}}, 0, 0, {{DATA + 0x4453, 0x0002}}},
    {"CALL SP at the bottom of the stack", {0xFF, 0xD4}, {{PCEMU_SP, 0x0002}}, 0, {{DATA, 0x77}}, 1, 0x0002,
     {{PCEMU_SP, 0x0000}}, 0, 0, {{DATA, 0x0002}}},

    // Segment fields 4-7 of 8C/8E name the segment registers 0-3.
    {"MOV sreg 4 (ES), AX; then MOV AL, [SI] in DS", {0x8E, 0xE0, 0x8A, 0x04},
     {{PCEMU_AX, 0x1234}, {PCEMU_SI, 0x0010}}, 0, {{DATA + 0x10, 0x77}, {DATA + 0x1244, 0x99}}, 2, 4,
     {{PCEMU_AX, 0x1277}, {PCEMU_ES, 0x1234}, {PCEMU_ZERO, 0}, {PCEMU_DS, TEST_DATA_SEG}}, 0, 0, {}},
    {"MOV sreg 7 (DS), BX", {0x8E, 0xFB}, {{PCEMU_BX, 0x4000}}, 0, {}, 1, 2,
     {{PCEMU_DS, 0x4000}, {PCEMU_ZERO, 0}, {PCEMU_SCRATCH, 0}}, 0, 0, {}},
    {"MOV sreg 6 (SS), [BX]", {0x8E, 0x37}, {{PCEMU_BX, 0x0020}}, 0, {{DATA + 0x20, 0x34}, {DATA + 0x21, 0x12}}, 1, 2,
     {{PCEMU_SS, 0x1234}, {PCEMU_ZERO, 0}}, 0, 0, {}},
    {"MOV AX, sreg 4 (ES)", {0x8C, 0xE0}, {{PCEMU_AX, 0x5555}, {PCEMU_ES, 0x2345}}, 0, {}, 1, 2,
     {{PCEMU_AX, 0x2345}}, 0, 0, {}},
    {"MOV [BX], sreg 5 (CS)", {0x8C, 0x2F}, {{PCEMU_BX, 0x0030}}, 0, {}, 1, 2,
     {}, 0, 0, {{DATA + 0x30, TEST_CODE_SEG}}},

    // AAM 0: the flags of a zero AL, then the divide error with IP on the AAM.
    {"AAM 0", {0x90, 0xD4, 0x00}, {{PCEMU_AX, 0x1234}}, FB_SF | FB_IF, {}, 2, DIVIDE_IP,
     {{PCEMU_AX, 0x1234}, {PCEMU_CS, DIVIDE_SEG}, {PCEMU_SP, 0xFFEA}}, FB_ZF | FB_PF,
     FB_SF | FB_ZF | FB_PF | FB_IF,
     {{DATA + 0xFFEA, 0x0001}, {DATA + 0xFFEC, TEST_CODE_SEG},
      {DATA + 0xFFEE, FLAGS_FIXED | 0x0040 | 0x0004 | 0x0200}}},

    // Kept on purpose.
    {"AAS by 0x106", {0x3F}, {{PCEMU_AX, 0x0000}}, FB_AF, {}, 1, 1,
     {{PCEMU_AX, 0xFE0A}}, FB_AF | FB_CF, FB_AF | FB_CF, {}},
    {"AAA by 0x106", {0x37}, {{PCEMU_AX, 0x00FA}}, 0, {}, 1, 1,
     {{PCEMU_AX, 0x0200}}, FB_AF | FB_CF, FB_AF | FB_CF, {}},
    {"DIV 0 pushes the DIV's own IP", {0x90, 0xF6, 0xF3}, {{PCEMU_AX, 0x0005}}, FB_IF, {}, 2, DIVIDE_IP,
     {{PCEMU_CS, DIVIDE_SEG}, {PCEMU_SP, 0xFFEA}}, 0, FB_IF, {{DATA + 0xFFEA, 0x0001}}},
    {"SHL by CL 33 shifts by 1", {0xD3, 0xE0}, {{PCEMU_AX, 0x4001}, {PCEMU_CX, 33}}, 0, {}, 1, 2,
     {{PCEMU_AX, 0x8002}}, FB_OF, FB_CF | FB_OF, {}},
    {"FFFF:0010 is past 1 MiB", {0x8A, 0x04}, {{PCEMU_DS, 0xFFFF}, {PCEMU_SI, 0x0010}}, 0,
     {{0x100000, 0x5A}, {0x00000, 0xA5}}, 1, 2, {{PCEMU_AX, 0x005A}}, 0, 0, {}},
    {"HLT only moves IP", {0xF4, 0x90}, {{PCEMU_AX, 0x1111}}, FB_CF, {}, 1, 1,
     {{PCEMU_AX, 0x1111}}, FB_CF, FB_ALL, {}},
};

void run_case(const hw_case& c)
{
    SCOPED_TRACE(c.name);
    machine_load(c.code);
    set_vector(0, DIVIDE_SEG, DIVIDE_IP);
    for (const auto& [a, v] : c.mem)
        pcemu_mem[a] = v;
    for (const auto& [r, v] : c.regs)
        pcemu_set_reg(r, v);
    set_flag_bits(c.flags_in);
    for (int i = 0; i < c.steps; i++)
        pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, c.want_ip);
    for (const auto& [r, v] : c.want_regs)
        EXPECT_EQ(pcemu_reg(r), v) << "word register " << r;
    EXPECT_EQ(flag_bits() & c.flag_mask, c.want_flags) << std::hex << "flags " << flag_bits();
    for (const auto& [a, v] : c.want_words)
        EXPECT_EQ(pcemu_rd16(a), v) << std::hex << "word at " << a;
}

}  // namespace

TEST(PcemuHardwareRules, SingleInstructionsAsThe8086RunsThem)
{
    machine_clear();
    for (const hw_case& c : cases) {
        // The memory the case sets is cleared again after it.
        run_case(c);
        for (const auto& [a, v] : c.mem)
            pcemu_mem[a] = 0;
        pcemu_wr16(DATA + 0xFFEA, 0);
        pcemu_wr16(DATA + 0xFFEC, 0);
        pcemu_wr16(DATA + 0xFFEE, 0);
    }
}
