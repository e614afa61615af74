// The arithmetic of the core against reference functions written here from
// the 8086's rules (never from the decode-table builder): results and every
// flag the 8086 defines for the instruction.
#include <gtest/gtest.h>

#include <random>

#include "tests/pcemu/pcemu_test_machine.h"

namespace {

// Steps the emulated machine over one-instruction programs and compares registers, memory, flags
// and IP with values computed here in plain C++. ref_alu covers the eight two-operand operations
// and ref_shift the shifts and rotates, with szp supplying SF, ZF and PF; the remaining tests work
// out their results inline. The order within a case matters: the code is loaded first, then
// operands and flags are set, then comes the step, then the reading back. Flags an instruction
// leaves undefined are kept out of the comparison. Random operands come from fixed seeds, so a
// failing case returns on the next run.
uint32_t parity_even(uint32_t v)
{
    uint32_t n = 0;
    for (int i = 0; i < 8; i++)
        n += (v >> i) & 1;
    return (n & 1) == 0;
}

// Builds SF, ZF and PF for a result of 8 or 16 bits. Parity looks at the low byte even for words:
// 0x0100 as a word gives PF set, because its low byte has no one bits, but ZF clear.
uint32_t szp(uint32_t r, int bits)
{
    uint32_t mask = (1u << bits) - 1;
    uint32_t f = 0;
    if ((r >> (bits - 1)) & 1)
        f |= FB_SF;
    if ((r & mask) == 0)
        f |= FB_ZF;
    if (parity_even(r & 0xFF))
        f |= FB_PF;
    return f;
}

// What a reference function expects from one instruction. Tests compare flags under the defined
// mask, so an undefined flag may come out either way.
struct ref_result {
    uint32_t value;
    uint32_t flags;    // the flags after the instruction
    uint32_t defined;  // the flags the 8086 defines for it
    // False for CMP, which sets flags but must leave its destination alone; tests then expect the
    // old operand there.
    bool written;
};

// The order is the 8086's own operation number, used in opcodes as op * 8 + form and in the reg
// field of 80 to 83. Reordering it would test the wrong instructions and mislabel op_names.
enum { ADD, OR, ADC, SBB, AND, SUB, XOR, CMP };

// One ALU operation by the 8086's rules.
ref_result ref_alu(int op, uint32_t a, uint32_t b, uint32_t flags_in, int bits)
{
    // Operands are at most 16 bits wide and held in 32, so carries and borrows stay visible above
    // the mask.
    uint32_t mask = (1u << bits) - 1, sign = 1u << (bits - 1);
    uint32_t cin = flags_in & FB_CF;
    uint32_t r = 0, f = 0, defined = FB_ALL;
    switch (op) {
    case ADD:
    case ADC: {
        uint32_t c = op == ADC ? cin : 0;
        // The unmasked sum keeps the carry. For bytes, 0xFF + 0x01 gives full = 0x100, so r = 0
        // with CF set, and 0xF + 1 in the low digits sets AF.
        uint32_t full = a + b + c;
        r = full & mask;
        if (full > mask)
            f |= FB_CF;
        if ((a & 0xF) + (b & 0xF) + c > 0xF)
            f |= FB_AF;
        // Signed overflow needs operands of equal sign and a result of the other: 0x7F + 0x01 =
        // 0x80 sets OF.
        if ((a & sign) == (b & sign) && (r & sign) != (a & sign))
            f |= FB_OF;
        break;
    }
    case SUB:
    case SBB:
    case CMP: {
        uint32_t c = op == SBB ? cin : 0;
        r = (a - b - c) & mask;
        // The borrow is added to b before comparing, not taken from a, so nothing wraps. SBB of 5
        // and 5 with carry compares 5 < 6, sets CF and yields 0xFF.
        if (a < b + c)
            f |= FB_CF;
        if ((a & 0xF) < (b & 0xF) + c)
            f |= FB_AF;
        // A subtraction overflows when the operands differ in sign and the result leaves the sign
        // of a: 0x80 - 0x01 = 0x7F.
        if ((a & sign) != (b & sign) && (r & sign) != (a & sign))
            f |= FB_OF;
        break;
    }
    default:
        // CF and OF stay zero in f and remain in the defined mask, so logic operations are
        // required to clear both.
        r = op == OR ? (a | b) : op == AND ? (a & b) : (a ^ b);
        defined &= ~FB_AF;  // AF is undefined after logic operations
        break;
    }
    f |= szp(r, bits);
    // The control flags must come through arithmetic unchanged, so they are copied from the input
    // and compared too.
    f |= flags_in & (FB_TF | FB_IF | FB_DF);
    return {r, f, defined, op != CMP};
}

// Checks one two-operand step: dest register, the flags it defines, IP.
struct alu_case {
    int op;
    uint32_t a, b, flags_in;
};

// Labels for failure messages, indexed by the operation number.
const char* op_names[8] = {"ADD", "OR", "ADC", "SBB", "AND", "SUB", "XOR", "CMP"};

}  // namespace

TEST(PcemuAlu, ByteOpsOverEveryOperandPairAndCarry)
{
    // For SUB the opcode is 5 * 8 + 2 = 0x2A. ModRM 0xC1 names AL as destination and CL as source.
    // The code is loaded once per operation, and step_at_start runs it again for all 131072
    // combinations.
    for (int op = 0; op < 8; op++) {
        // op AL, CL (the r8, r/m8 form)
        machine_load({(uint8_t)(op * 8 + 2), 0xC1});
        int failures = 0;
        for (uint32_t a = 0; a < 256; a++)
            for (uint32_t b = 0; b < 256; b++)
                for (uint32_t c = 0; c < 2; c++) {
                    // The two flag patterns share no bit. Between them they show whether stale ZF
                    // or OF is replaced, and whether IF and DF survive.
                    uint32_t fin = c ? (FB_CF | FB_IF) : (FB_ZF | FB_DF | FB_OF);
                    set_byte_reg(0, (uint8_t)a);
                    set_byte_reg(1, (uint8_t)b);
                    set_flag_bits(fin);
                    step_at_start();
                    ref_result want = ref_alu(op, a, b, fin, 8);
                    uint32_t al = byte_reg(0);
                    uint32_t want_al = want.written ? want.value : a;
                    // The source register is compared as well, so an instruction that writes to
                    // the wrong operand fails. IP must be 2, the length of the instruction.
                    if (al != want_al || (flag_bits() & want.defined) != (want.flags & want.defined) ||
                        pcemu_cpu.ip != 2 || byte_reg(1) != b) {
                        // Prints the first four mismatches per operation but goes on counting, so
                        // one broken operation doesn't flood the log.
                        if (++failures < 5)
                            ADD_FAILURE() << op_names[op] << " " << a << ", " << b << " CF " << c << ": AL "
                                          << al << " want " << want_al << ", flags " << std::hex << flag_bits()
                                          << " want " << want.flags;
                    }
                }
        EXPECT_EQ(failures, 0) << op_names[op];
    }
}

// Each immediate form is measured against ref_alu, the same reference the register form is held
// to, so agreement between the forms follows from both passing.
TEST(PcemuAlu, ByteImmediateFormsAgreeWithTheRegisterForm)
{
    std::mt19937 gen(1234);
    for (int op = 0; op < 8; op++) {
        // 04+8n: op AL, imm8; 80 /n: op DL, imm8; 82 /n the same
        struct form {
            std::vector<uint8_t> bytes;
            uint32_t dest;
            uint16_t length;
        };
        for (int f = 0; f < 3; f++) {
            for (int i = 0; i < 2000; i++) {
                uint32_t a = gen() & 0xFF, b = gen() & 0xFF, fin = gen() & (FB_CF | FB_ZF | FB_OF);
                std::vector<uint8_t> code;
                uint32_t dest = 0;
                if (f == 0)
                    code = {(uint8_t)(op * 8 + 4), (uint8_t)b};
                else {
                    // 0xC2 selects register DL, and the operation number goes into bits 3 to 5:
                    // CMP gives 0xC2 | 0x38 = 0xFA.
                    code = {(uint8_t)(f == 1 ? 0x80 : 0x82), (uint8_t)(0xC2 | (op << 3)), (uint8_t)b};
                    dest = 2;
                }
                machine_load(code);
                set_byte_reg(dest, (uint8_t)a);
                set_flag_bits(fin);
                pcemu_step();
                ref_result want = ref_alu(op, a, b, fin, 8);
                ASSERT_EQ(byte_reg(dest), want.written ? want.value : a) << op_names[op] << " form " << f;
                ASSERT_EQ(flag_bits() & want.defined, want.flags & want.defined) << op_names[op] << " form " << f;
                // Execution starts at offset 0, so IP after one step equals the instruction's
                // length. A wrong count of immediate bytes shows here.
                ASSERT_EQ(pcemu_cpu.ip, code.size());
            }
        }
    }
}

TEST(PcemuAlu, WordOpsOnEdgesAndSeededPairs)
{
    // Values around the byte and word sign and carry boundaries. All 14 are paired with each
    // other, giving 196 pairs ahead of the 10000 random ones, since word pairs are too many to run
    // in full.
    const uint32_t edges[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF, 0x0F0F, 0xF0F0};
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t a : edges)
        for (uint32_t b : edges)
            pairs.push_back({a, b});
    std::mt19937 gen(42);
    for (int i = 0; i < 10000; i++)
        pairs.push_back({gen() & 0xFFFF, gen() & 0xFFFF});
    for (int op = 0; op < 8; op++)
        for (int form = 0; form < 4; form++) {
            int failures = 0;
            for (auto [a, b] : pairs)
                for (uint32_t c = 0; c < 2; c++) {
                    std::vector<uint8_t> code;
                    uint32_t src = b;
                    switch (form) {
                    case 0:  // op AX, CX (r16, r/m16)
                        code = {(uint8_t)(op * 8 + 3), 0xC1};
                        break;
                    case 1:  // op AX, imm16
                        code = {(uint8_t)(op * 8 + 5), (uint8_t)b, (uint8_t)(b >> 8)};
                        break;
                    case 2:  // 81 /n: op word [0x0010], imm16
                        // ModRM mode 0 with rm 6 means a plain 16-bit address follows, low byte
                        // first, and the immediate comes after it.
                        code = {0x81, (uint8_t)(0x06 | (op << 3)), 0x10, 0x00, (uint8_t)b, (uint8_t)(b >> 8)};
                        break;
                    default:  // 83 /n: op AX, sign-extended imm8
                        // The operand the reference must see is the extended one, not b: a low
                        // byte of 0x80 becomes 0xFF80, while 0x7F stays 0x007F.
                        src = (uint32_t)(int32_t)(int8_t)b & 0xFFFF;
                        code = {0x83, (uint8_t)(0xC0 | (op << 3)), (uint8_t)b};
                        break;
                    }
                    machine_load(code);
                    // The register file can be addressed through pcemu_rd16 and pcemu_wr16, with
                    // AX at its start. One pair of calls therefore serves both the AX forms and
                    // the memory form.
                    uint32_t dest_addr = form == 2 ? TEST_DATA_SEG * 16u + 0x10 : PCEMU_REGS;
                    pcemu_wr16(dest_addr, (uint16_t)a);
                    // CX is the source in form 0 alone; the other forms carry their operand in the
                    // code bytes.
                    pcemu_set_reg(PCEMU_CX, src);
                    uint32_t fin = c ? FB_CF : FB_ZF;
                    set_flag_bits(fin);
                    pcemu_step();
                    ref_result want = ref_alu(op, a, src, fin, 16);
                    uint32_t got = pcemu_rd16(dest_addr);
                    if (got != (want.written ? want.value : a) ||
                        (flag_bits() & want.defined) != (want.flags & want.defined) || pcemu_cpu.ip != code.size()) {
                        if (++failures < 5)
                            ADD_FAILURE() << op_names[op] << " form " << form << ": " << std::hex << a << ", "
                                          << src << " CF " << c << " gave " << got << " flags " << flag_bits()
                                          << " want " << want.value << " " << want.flags;
                    }
                }
            EXPECT_EQ(failures, 0) << op_names[op] << " form " << form;
        }
}

TEST(PcemuAlu, IncDecNegOfEveryByte)
{
    struct form {
        const char* name;
        std::vector<uint8_t> code;
    };
    // The ModRM byte picks the operation on AL: FE /0 is INC, FE /1 is DEC and F6 /3 is NEG.
    const form forms[] = {{"INC", {0xFE, 0xC0}}, {"DEC", {0xFE, 0xC8}}, {"NEG", {0xF6, 0xD8}}};
    for (const form& fm : forms)
        for (uint32_t a = 0; a < 256; a++)
            for (uint32_t c = 0; c < 2; c++) {
                machine_load(fm.code);
                set_byte_reg(0, (uint8_t)a);
                set_flag_bits(c ? FB_CF : 0);
                pcemu_step();
                uint32_t r, f = 0;
                // The first letter of the name chooses the reference, so a form added to the table
                // needs a branch here, or it is treated as NEG.
                if (fm.name[0] == 'I') {
                    r = (a + 1) & 0xFF;
                    // INC and DEC leave CF as it was, hence the input carry in the expected flags.
                    // AF marks a carry out of the low digit, as in 0x0F + 1.
                    f = (c ? FB_CF : 0) | ((a & 0xF) == 0xF ? FB_AF : 0) | (a == 0x7F ? FB_OF : 0);
                } else if (fm.name[0] == 'D') {
                    r = (a - 1) & 0xFF;
                    f = (c ? FB_CF : 0) | ((a & 0xF) == 0 ? FB_AF : 0) | (a == 0x80 ? FB_OF : 0);
                } else {
                    r = (0 - a) & 0xFF;
                    // NEG sets CF for every value but zero, whatever the carry was before. 0x80
                    // negates to itself and sets OF.
                    f = (a ? FB_CF : 0) | ((a & 0xF) ? FB_AF : 0) | (a == 0x80 ? FB_OF : 0);
                }
                f |= szp(r, 8);
                ASSERT_EQ(byte_reg(0), r) << fm.name << " " << a;
                // The flags are compared without a mask, because these three instructions define
                // all the arithmetic flags.
                ASSERT_EQ(flag_bits(), f) << fm.name << " " << a << " CF " << c;
                ASSERT_EQ(pcemu_cpu.ip, 2);
            }
}

TEST(PcemuAlu, IncDecOfWordRegistersAndMemory)
{
    const uint32_t values[] = {0, 1, 0x0F, 0x10, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF};
    for (uint32_t v : values)
        for (int dec = 0; dec < 2; dec++)
            for (int form = 0; form < 2; form++) {
                // 43/4B INC/DEC BX, or FF /0 /1 on word [0x20]
                std::vector<uint8_t> code = form == 0 ? std::vector<uint8_t>{(uint8_t)(dec ? 0x4B : 0x43)}
                                                      : std::vector<uint8_t>{0xFF, (uint8_t)(dec ? 0x0E : 0x06), 0x20, 0x00};
                machine_load(code);
                // BX is reached by its place in the register file, two bytes per register, so both
                // forms share the read and write below.
                uint32_t at = form == 0 ? PCEMU_REGS + 2 * PCEMU_BX : TEST_DATA_SEG * 16u + 0x20;
                pcemu_wr16(at, (uint16_t)v);
                // CF is set beforehand and expected afterwards, which catches an INC or DEC built
                // as a plain add or subtract of 1.
                set_flag_bits(FB_CF);
                pcemu_step();
                uint32_t r = (dec ? v - 1 : v + 1) & 0xFFFF;
                uint32_t f = FB_CF | szp(r, 16);
                // DEC borrows from the next digit when the low one is 0 (0x10 to 0x0F); INC
                // carries when it is 0xF (0x0F to 0x10).
                if (dec ? (v & 0xF) == 0 : (v & 0xF) == 0xF)
                    f |= FB_AF;
                if (v == (dec ? 0x8000u : 0x7FFFu))
                    f |= FB_OF;
                EXPECT_EQ(pcemu_rd16(at), r) << v << " dec " << dec << " form " << form;
                EXPECT_EQ(flag_bits(), f) << v << " dec " << dec << " form " << form;
                EXPECT_EQ(pcemu_cpu.ip, code.size());
            }
}

// DAA and DAS have their own suites (pcemu_das_test.cpp).
TEST(PcemuAlu, AsciiAdjustAddSubtract)
{
    // AAA adds 0x106 to AX (AAS takes it away) when the low digit is past 9
    // or AF is set; AL keeps its low digit; CF = AF = that condition.
    for (int sub = 0; sub < 2; sub++)
        for (uint32_t ax = 0; ax < 0x10000; ax += 0x3B)
            for (uint32_t af = 0; af < 2; af++) {
                // The step of 0x3B through AX is odd, so the cases reach every low digit.
                machine_load({(uint8_t)(sub ? 0x3F : 0x37)});
                pcemu_set_reg(PCEMU_AX, ax);
                set_flag_bits(af ? FB_AF : 0);
                pcemu_step();
                uint32_t c = (ax & 0xF) > 9 || af;
                uint32_t r = (sub ? ax - 0x106 * c : ax + 0x106 * c) & 0xFFFF;
                // AX = 0x003B under AAA: digit 0xB is past 9, the sum is 0x0141, and dropping the
                // high digit of AL leaves 0x0101.
                r = (r & 0xFF00) | (r & 0x0F);
                ASSERT_EQ(pcemu_reg(PCEMU_AX), r) << (sub ? "AAS " : "AAA ") << std::hex << ax << " AF " << af;
                // The other arithmetic flags are undefined after AAA and AAS, so they are masked
                // out.
                ASSERT_EQ(flag_bits() & (FB_CF | FB_AF), c ? FB_CF | FB_AF : 0);
                ASSERT_EQ(pcemu_cpu.ip, 1);
            }
}

TEST(PcemuAlu, AsciiAdjustMultiplyDivide)
{
    // Zero is missing from these bases because AAM divides by its immediate byte, and a zero there
    // raises the divide error.
    for (uint32_t base : {10u, 16u, 1u, 7u, 255u})
        for (uint32_t al = 0; al < 256; al++) {
            machine_load({0xD4, (uint8_t)base});
            // AH starts as 0xEE to show that the old value has no part in the result and is
            // overwritten.
            pcemu_set_reg(PCEMU_AX, 0xEE00 | al);
            pcemu_step();
            // The quotient goes to AH and the remainder to AL: 255 in base 10 gives 25 and 5, so
            // AX = 0x1905. The flags follow AL.
            uint32_t r = ((al / base) << 8) | (al % base);
            ASSERT_EQ(pcemu_reg(PCEMU_AX), r) << "AAM " << base << " " << al;
            ASSERT_EQ(flag_bits() & (FB_SF | FB_ZF | FB_PF), szp(al % base, 8));
            ASSERT_EQ(pcemu_cpu.ip, 2);
        }
    // Zero is a valid base for AAD, which multiplies; AL then stays as it was and AH is cleared.
    for (uint32_t base : {10u, 16u, 0u, 255u})
        for (uint32_t ax = 0; ax < 0x10000; ax += 0x1F3) {
            machine_load({0xD5, (uint8_t)base});
            pcemu_set_reg(PCEMU_AX, ax);
            pcemu_step();
            // AX = 0x01F3 in base 10 gives 0xF3 + 1 * 10 = 0xFD. The sum is cut to a byte, which
            // leaves AH zero.
            uint32_t r = ((ax & 0xFF) + (ax >> 8) * base) & 0xFF;
            ASSERT_EQ(pcemu_reg(PCEMU_AX), r) << "AAD " << base << " " << ax;
            ASSERT_EQ(flag_bits() & (FB_SF | FB_ZF | FB_PF), szp(r, 8));
            ASSERT_EQ(pcemu_cpu.ip, 2);
        }
}

namespace {

// One shift or rotate, bit by bit as the 8086 does it.
ref_result ref_shift(int reg, uint32_t v, uint32_t count, uint32_t flags_in, int bits)
{
    uint32_t mask = (1u << bits) - 1;
    uint32_t cf = flags_in & FB_CF ? 1 : 0;
    // Kept because OF after SHR depends on the sign bit before the shift, which the loop destroys.
    uint32_t orig = v;
    // A count of zero changes neither value nor flags, and all flags are compared, OF included.
    if (count == 0)
        return {v, flags_in, FB_ALL, true};
    for (uint32_t i = 0; i < count; i++) {
        // Both end bits are taken before v changes, since either may become the new carry.
        uint32_t top = (v >> (bits - 1)) & 1, low = v & 1;
        switch (reg) {
        case 0: v = ((v << 1) | top) & mask; cf = top; break;
        case 1: v = (v >> 1) | (low << (bits - 1)); cf = low; break;
        // The old carry enters v before top replaces it. RCL of 0x80 with CF clear gives 0 and CF
        // set, and a second turn brings that bit back as 0x01.
        case 2: v = ((v << 1) | cf) & mask; cf = top; break;
        case 3: v = (v >> 1) | (cf << (bits - 1)); cf = low; break;
        case 4: v = (v << 1) & mask; cf = top; break;
        case 5: v >>= 1; cf = low; break;
        default: v = (v >> 1) | (top << (bits - 1)); cf = low; break;
        }
    }
    // These are the top two bits of the finished result, not of the input.
    uint32_t top = (v >> (bits - 1)) & 1, next = (v >> (bits - 2)) & 1;
    uint32_t of = 0;
    switch (reg) {
    case 0: case 2: case 4: of = top ^ cf; break;
    // Right rotates overflow when the result's top two bits differ. The left forms above compare
    // the top bit with the carry instead: SHL of 0x40 gives 0x80 with CF clear, so OF is set.
    case 1: case 3: of = top ^ next; break;
    case 5: of = (orig >> (bits - 1)) & 1; break;
    default: of = 0; break;
    }
    uint32_t f = (flags_in & ~(FB_CF | FB_OF)) | (cf ? FB_CF : 0) | (of ? FB_OF : 0);
    uint32_t defined = FB_ALL;
    // OF is defined for single-bit shifts alone, so larger counts leave it uncompared.
    if (count != 1)
        defined &= ~FB_OF;
    // Rotates keep SF, ZF, PF and AF from the input, and that is checked. Shifts take the first
    // three from the result and leave AF undefined.
    if (reg >= 4) {
        f = (f & ~(FB_SF | FB_ZF | FB_PF)) | szp(v, bits);
        defined &= ~FB_AF;
    }
    return {v, f, defined, true};
}

}  // namespace

TEST(PcemuAlu, ShiftsAndRotatesByCountsUpTo17)
{
    // These are values of the ModRM reg field. 6 is left out, and the blank in names keeps SAR at
    // index 7.
    const int regs[] = {0, 1, 2, 3, 4, 5, 7};
    const char* names[] = {"ROL", "ROR", "RCL", "RCR", "SHL", "SHR", "", "SAR"};
    std::mt19937 gen(7);
    std::vector<uint32_t> words = {0, 1, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0x00FF, 0xFF00};
    for (int i = 0; i < 120; i++)
        words.push_back(gen() & 0xFFFF);
    for (int reg : regs)
        for (uint32_t count = 0; count <= 17; count++)
            for (int bits : {8, 16})
                for (int by_imm = 0; by_imm < 2; by_imm++) {
                    // D2/D3 /reg by CL on DL/DX, or C0/C1 /reg with the count byte
                    uint8_t op = (uint8_t)((by_imm ? 0xC0 : 0xD2) | (bits == 16));
                    // The low bit of the opcode selects the word form, so register 2 means DL or
                    // DX.
                    std::vector<uint8_t> code = {op, (uint8_t)(0xC2 | (reg << 3))};
                    if (by_imm)
                        code.push_back((uint8_t)count);
                    // Bytes are run through all 256 values, words through the 128 listed and
                    // random ones.
                    uint32_t n = bits == 8 ? 256 : (uint32_t)words.size();
                    for (uint32_t k = 0; k < n; k++)
                        for (uint32_t c = 0; c < 2; c++) {
                            uint32_t v = bits == 8 ? k : words[k];
                            machine_load(code);
                            if (bits == 8)
                                set_byte_reg(2, (uint8_t)v);
                            else
                                pcemu_set_reg(PCEMU_DX, v);
                            // The three high bits must not count: CL = 0xE3 has to shift by 3, and
                            // 0xE0 must act as a count of zero. In the immediate forms CL is set
                            // too but must be ignored.
                            set_byte_reg(1, (uint8_t)(count | 0xE0));  // CL: the count and high bits
                            // AF and ZF go in set, so a rotate that clears them or a shift that
                            // fails to recompute ZF is caught.
                            uint32_t fin = (c ? FB_CF : 0) | FB_AF | FB_ZF;
                            set_flag_bits(fin);
                            pcemu_step();
                            ref_result want = ref_shift(reg, v, count, fin, bits);
                            uint32_t got = bits == 8 ? byte_reg(2) : pcemu_reg(PCEMU_DX);
                            ASSERT_EQ(got, want.value)
                                << names[reg] << bits << " " << v << " by " << count << " CF " << c << " imm " << by_imm;
                            ASSERT_EQ(flag_bits() & want.defined, want.flags & want.defined)
                                << names[reg] << bits << " " << v << " by " << count << " CF " << c << " imm " << by_imm;
                            ASSERT_EQ(pcemu_cpu.ip, code.size());
                        }
                }
}

namespace {

// The divide-error entry: vector 0 at 2000:0040.
void expect_divide_error(uint16_t ip_at)
{
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0x2000);
    EXPECT_EQ(pcemu_cpu.ip, 0x0040);
    // The entry leaves IP on top of the stack with CS above it. The address is built from
    // TEST_DATA_SEG, so this holds while SS equals that segment.
    uint32_t sp = TEST_DATA_SEG * 16u + pcemu_reg(PCEMU_SP);
    EXPECT_EQ(pcemu_rd16(sp), ip_at);
    EXPECT_EQ(pcemu_rd16(sp + 2), TEST_CODE_SEG);
}

}  // namespace

TEST(PcemuAlu, MultiplyOverBytesAndSeededWords)
{
    for (int sgn = 0; sgn < 2; sgn++) {
        machine_load({0xF6, (uint8_t)(sgn ? 0xE9 : 0xE1)});  // MUL/IMUL CL
        for (uint32_t a = 0; a < 256; a++)
            for (uint32_t b = 0; b < 256; b++) {
                // AH holds 0x55 to prove that the byte form multiplies AL alone and then
                // overwrites all of AX.
                pcemu_set_reg(PCEMU_AX, 0x5500 | a);
                set_byte_reg(1, (uint8_t)b);
                step_at_start();
                uint32_t p;
                bool wide;
                if (sgn) {
                    int32_t sp = (int8_t)a * (int8_t)b;
                    p = (uint32_t)sp & 0xFFFF;
                    // CF and OF report that the product doesn't fit the low half. -1 x 1 gives
                    // 0xFFFF and counts as fitting; -128 x -128 = 16384 doesn't.
                    wide = sp < -128 || sp > 127;
                } else {
                    p = a * b;
                    wide = p > 0xFF;
                }
                ASSERT_EQ(pcemu_reg(PCEMU_AX), p) << (sgn ? "IMUL " : "MUL ") << a << " x " << b;
                ASSERT_EQ(flag_bits() & (FB_CF | FB_OF), wide ? FB_CF | FB_OF : 0u) << a << " x " << b;
                ASSERT_EQ(pcemu_cpu.ip, 2);
            }
        std::mt19937 gen(99);
        machine_load({0xF7, (uint8_t)(sgn ? 0xE9 : 0xE1)});  // MUL/IMUL CX
        for (int i = 0; i < 10000; i++) {
            uint32_t a = gen() & 0xFFFF, b = gen() & 0xFFFF;
            // Forces the extremes: two rounds of 0xFFFF squared, then two of 0x8000 squared.
            // Signed, the first is -1 x -1 = 1 and sets no flags; unsigned, it is 0xFFFE0001,
            // which still fits p.
            if (i < 4)
                a = b = i < 2 ? 0xFFFF : 0x8000;
            pcemu_set_reg(PCEMU_AX, a);
            pcemu_set_reg(PCEMU_CX, b);
            step_at_start();
            uint32_t p;
            bool wide;
            if (sgn) {
                int64_t sp = (int64_t)(int16_t)a * (int16_t)b;
                p = (uint32_t)sp;
                wide = sp < -32768 || sp > 32767;
            } else {
                p = a * b;
                wide = p > 0xFFFF;
            }
            ASSERT_EQ(pcemu_reg(PCEMU_AX), p & 0xFFFF) << a << " x " << b;
            ASSERT_EQ(pcemu_reg(PCEMU_DX), p >> 16) << a << " x " << b;
            ASSERT_EQ(flag_bits() & (FB_CF | FB_OF), wide ? FB_CF | FB_OF : 0u) << a << " x " << b;
        }
    }
}

TEST(PcemuAlu, DivideWithItsTraps)
{
    std::mt19937 gen(5);
    for (int sgn = 0; sgn < 2; sgn++)
        for (int bits : {8, 16})
            for (int i = 0; i < 6000; i++) {
                // DIV/IDIV BL or BX at 1000:0000
                machine_load({(uint8_t)(bits == 8 ? 0xF6 : 0xF7), (uint8_t)(sgn ? 0xFB : 0xF3)});
                set_vector(0, 0x2000, 0x0040);
                uint32_t dividend = gen(), divisor = gen() & (bits == 8 ? 0xFF : 0xFFFF);
                // A full-range dividend often overflows the quotient and traps. Every third case
                // is cut down so that real divisions get tested too: 0x3FF / 4 = 255 still fits a
                // byte.
                if (i % 3 == 0)  // small quotients
                    dividend &= bits == 8 ? 0x3FF : 0x3FFFF;
                // The first eight cases alternate between divisors 0 and 1, so division by zero is
                // certain to occur.
                if (i < 8)
                    divisor = (uint32_t)i % 2;
                if (bits == 8) {
                    dividend &= 0xFFFF;
                    pcemu_set_reg(PCEMU_AX, dividend);
                    set_byte_reg(3, (uint8_t)divisor);
                } else {
                    pcemu_set_reg(PCEMU_AX, dividend & 0xFFFF);
                    pcemu_set_reg(PCEMU_DX, dividend >> 16);
                    pcemu_set_reg(PCEMU_BX, divisor);
                }
                pcemu_step();
                // 64 bits are needed because -2147483648 / -1 would overflow a 32-bit division
                // here; this way it gives 2147483648, which is above hi and expected to trap.
                int64_t n, dv;
                if (sgn) {
                    n = bits == 8 ? (int16_t)dividend : (int32_t)dividend;
                    dv = bits == 8 ? (int8_t)divisor : (int16_t)divisor;
                } else {
                    n = dividend;
                    dv = divisor;
                }
                int64_t lo = sgn ? -(1 << (bits - 1)) : 0, hi = sgn ? (1 << (bits - 1)) - 1 : (1 << bits) - 1;
                // The zero test comes first, so the divisions after it aren't evaluated for a zero
                // divisor.
                bool trap = dv == 0 || n / dv < lo || n / dv > hi;
                SCOPED_TRACE(testing::Message() << (sgn ? "IDIV" : "DIV") << bits << " " << n << " / " << dv);
                if (trap) {
                    // The saved IP is 0, the start of the divide itself and not of the instruction
                    // after it.
                    expect_divide_error(0);
                    continue;
                }
                // Division truncates toward zero and the remainder takes the dividend's sign: -7 /
                // 2 gives -3 and -1, so AL = 0xFD and AH = 0xFF.
                int64_t q = n / dv, r = n - q * dv;
                if (bits == 8) {
                    ASSERT_EQ(byte_reg(0), (uint8_t)q);
                    // Byte register 4 is AH; numbers 0 to 3 are the low halves.
                    ASSERT_EQ(byte_reg(4), (uint8_t)r);
                } else {
                    ASSERT_EQ(pcemu_reg(PCEMU_AX), (uint16_t)q);
                    ASSERT_EQ(pcemu_reg(PCEMU_DX), (uint16_t)r);
                }
                ASSERT_EQ(pcemu_cpu.ip, 2);
            }
}

TEST(PcemuAlu, ConvertByteToWordAndWordToDouble)
{
    for (uint32_t v = 0; v < 0x10000; v++) {
        machine_load({0x98});
        pcemu_set_reg(PCEMU_AX, v);
        pcemu_step();
        // The old AH must not matter: 0x1280 becomes 0xFF80, from the sign of AL alone.
        ASSERT_EQ(pcemu_reg(PCEMU_AX), (uint16_t)(int16_t)(int8_t)v) << "CBW " << v;
        machine_load({0x99});
        pcemu_set_reg(PCEMU_AX, v);
        // 0x1234 is neither possible result, so a CWD that fails to write DX is noticed.
        pcemu_set_reg(PCEMU_DX, 0x1234);
        pcemu_step();
        ASSERT_EQ(pcemu_reg(PCEMU_DX), v & 0x8000 ? 0xFFFF : 0) << "CWD " << v;
        ASSERT_EQ(pcemu_reg(PCEMU_AX), v);
    }
}
