// Arithmetic, logic, multiply and divide, shifts and rotates, decimal adjust.
#include <cstdint>

#include "pcemu/pcemu_core.h"
#include "pcemu/pcemu_handlers.h"

#define D pcemu_decode
#define C pcemu_cpu

static uint32_t width_mask() { return D.w ? 0xFFFF : 0xFF; }

// AF and OF of an arithmetic result, for ADC and SBB (their class has no
// arithmetic rule of its own).
static void arith_flags()
{
    // The XOR of both operands and the result holds, in each bit, the carry or borrow that came
    // into it, so bit 4 is AF. The source operand in src_val is lost here.
    D.src_val = D.dest_val ^ D.result ^ D.src_val;
    pcemu_set_flag(PCEMU_AF, (D.src_val >> 4) & 1);
    // Overflow is the carry into the top bit XOR the carry out, so CF must be set before this
    // call. Byte 0x7F + 0x01 gives 0x80: the XOR is 0xFE, its bit 7 is 1, CF is 0, and OF becomes
    // 1.
    pcemu_set_flag(PCEMU_OF, D.result == D.dest_val
                                 ? 0
                                 : (pcemu_flag(PCEMU_CF) ^ pcemu_shr(D.src_val, (int)(8u * D.w + 7))) & 1);
}

// 7: ALU AL/AX, imm, continues as 8.
void pcemu_h_alu_imm_acc()
{
    D.ea = PCEMU_REGS;
    D.imm2 = D.imm0;
    D.mod = 3;
    D.reg = D.extra;
    // The ALU class that pcemu_h_alu_imm switches to has length 2, for opcode and mode byte; the
    // accumulator form has no mode byte, so ip steps back one.
    C.ip--;
    pcemu_h_alu_imm();
}

// 8: group 80-83, ALU r/m, imm, continues as 9.
void pcemu_h_alu_imm()
{
    D.to_addr = D.ea;
    // From here d means a one-byte immediate: byte operations have one, and so does the
    // sign-extended word form 0x83, where 0xFE stands for 0xFFFE.
    D.d = D.d | (D.w == 0);
    // The immediate goes into the scratch register so that pcemu_h_alu can read it through an
    // address like any other operand.
    pcemu_set_reg(PCEMU_SCRATCH, D.d ? (uint32_t)pcemu_sbyte(D.imm2) : (uint32_t)D.imm2);
    D.from_addr = PCEMU_REGS + 2 * PCEMU_SCRATCH;
    C.ip = (uint16_t)(C.ip + (D.d ? 1 : 2));
    D.extra = D.reg;
    // The group's reg field picks the operation, and the ALU class ids follow the same order, so
    // this also picks the flag rules of that operation.
    D.raw_id = (uint8_t)(PCEMU_RAW_ALU + D.reg);
    pcemu_h_alu();
}

// 9: the ALU operation extra on (to_addr, from_addr).
void pcemu_h_alu()
{
    uint32_t mask = width_mask();
    D.dest_val = pcemu_op_rd(D.to_addr);
    D.src_val = pcemu_op_rd(D.from_addr);
    uint32_t d = D.dest_val, s = D.src_val, cf = pcemu_flag(PCEMU_CF);
    switch (D.extra) {
    case 0:
        D.result = (d + s) & mask;
        // A wrapped sum is smaller than its operand: byte 0xF0 + 0x20 gives 0x10, so CF is 1.
        pcemu_set_flag(PCEMU_CF, D.result < d);
        break;
    case 1:
        D.result = d | s;
        break;
    case 2:
        D.result = (d + cf + s) & mask;
        // With a carry in, a source of all ones brings the result back to d although a carry went
        // out: byte 5 + 0xFF + 1 gives 5. The first test catches that case.
        pcemu_set_flag(PCEMU_CF, (cf && D.result == d) || D.result < d);
        arith_flags();
        break;
    case 3:
        D.result = (d - cf - s) & mask;
        pcemu_set_flag(PCEMU_CF, (cf && D.result == d) || D.result > d);
        arith_flags();
        break;
    case 4:
        D.result = d & s;
        break;
    case 5:
        D.result = (d - s) & mask;
        pcemu_set_flag(PCEMU_CF, D.result > d);
        break;
    case 6:
        D.result = d ^ s;
        break;
    case 7:
        D.result = d - s;
        pcemu_set_flag(PCEMU_CF, D.result > d);
        // A compare returns before the write below, so the destination keeps its value.
        return;
    case 8:
        D.result = s;
        break;
    default:
        return;
    }
    pcemu_op_wr(D.to_addr, D.result);
}

// 6: group F6/F7.
void pcemu_h_group6()
{
    D.to_addr = D.from_addr = D.ea;
    uint32_t mask = width_mask();
    uint32_t v = pcemu_op_rd(D.ea);
    switch (D.reg) {
    case 0:
        // The class table sets extra to the AND class, so TEST gets AND's flag rules; the next
        // line steps over its one or two immediate bytes.
        D.raw_id = D.extra;
        C.ip = (uint16_t)(C.ip + D.w + 1);
        D.dest_val = v;
        D.src_val = (uint32_t)D.imm2 & mask;
        D.result = v & D.src_val;
        break;
    case 2:
        pcemu_op_wr(D.ea, ~v);
        D.dest_val = D.src_val = v;
        break;
    case 3:
        D.src_val = v;
        D.result = (0u - v) & mask;
        pcemu_op_wr(D.ea, D.result);
        // NEG is presented as 0 - v under SUB's flag rules, with a borrow for any v but 0.
        D.dest_val = 0;
        pcemu_set_flag(PCEMU_CF, D.result != 0);
        D.raw_id = PCEMU_RAW_SUB;
        break;
    case 4:
    case 5: {
        uint32_t p;
        // Tells whether the product needs its upper half. Signed byte 100 * 2 is 200, which does
        // not survive the cast to int8_t, so wide is true.
        bool wide;
        if (D.w) {
            if (D.reg == 4) {
                p = pcemu_reg(PCEMU_AX) * v;
                wide = p > 0xFFFF;
            } else {
                int32_t sp = (int16_t)pcemu_reg(PCEMU_AX) * (int32_t)(int16_t)v;
                p = (uint32_t)sp;
                wide = sp != (int16_t)sp;
            }
            pcemu_set_reg(PCEMU_DX, p >> 16);
            pcemu_set_reg(PCEMU_AX, p);
        } else {
            uint32_t al = pcemu_mem[PCEMU_REGS];
            if (D.reg == 4) {
                p = al * v;
                wide = p > 0xFF;
            } else {
                int32_t sp = (int8_t)al * (int32_t)(int8_t)v;
                p = (uint32_t)sp & 0xFFFF;
                wide = sp != (int8_t)sp;
            }
            pcemu_set_reg(PCEMU_AX, p);
        }
        D.result = p;
        pcemu_set_flag(PCEMU_CF, wide);
        pcemu_set_flag(PCEMU_OF, wide);
        // ADC's class has only the sign, zero and parity rule, so the CF and OF set above are not
        // worked out again.
        D.raw_id = PCEMU_RAW_ADC;
        break;
    }
    case 6:
    case 7: {
        // 64 bits hold signed and unsigned dividends alike, and dividing -2147483648 by -1 cannot
        // overflow before the range check.
        int64_t dividend, divisor, q;
        if (D.w) {
            uint32_t n = ((uint32_t)pcemu_reg(PCEMU_DX) << 16) | pcemu_reg(PCEMU_AX);
            dividend = D.reg == 6 ? (int64_t)n : (int64_t)(int32_t)n;
            divisor = D.reg == 6 ? (int64_t)v : (int64_t)(int16_t)v;
        } else {
            uint32_t n = pcemu_reg(PCEMU_AX);
            dividend = D.reg == 6 ? (int64_t)n : (int64_t)(int16_t)n;
            divisor = D.reg == 6 ? (int64_t)v : (int64_t)(int8_t)v;
        }
        if (divisor == 0) {
            pcemu_interrupt(0);
            return;
        }
        q = dividend / divisor;
        int64_t lo = D.reg == 6 ? 0 : (D.w ? -32768 : -128);
        int64_t hi = D.reg == 6 ? (D.w ? 0xFFFF : 0xFF) : (D.w ? 32767 : 127);
        // The check comes before any register is stored. Byte DIV of 0x0200 by 1 gives 512, past
        // 0xFF, and raises interrupt 0.
        if (q < lo || q > hi) {
            pcemu_interrupt(0);
            return;
        }
        // Division truncates toward zero, so the remainder takes the dividend's sign: -7 by 2
        // gives -3 and -1.
        int64_t r = dividend - q * divisor;
        if (D.w) {
            pcemu_set_reg(PCEMU_AX, (uint32_t)q);
            pcemu_set_reg(PCEMU_DX, (uint32_t)r);
        } else {
            pcemu_mem[PCEMU_REGS] = (uint8_t)q;
            pcemu_mem[PCEMU_REGS + 1] = (uint8_t)r;
        }
        break;
    }
    default:
        break;
    }
}

// 12: shifts and rotates on the operand at ea.
void pcemu_h_shift()
{
    const int T = 8 * D.w + 8;
    const uint32_t mask = width_mask();
    uint32_t operand = pcemu_op_rd(D.ea);
    uint32_t s = (operand >> (T - 1)) & 1;
    uint32_t count;
    if (D.extra) {
        C.ip++;
        count = (uint32_t)D.imm2 & 0xFF;
    } else if (D.d) {
        count = pcemu_mem[PCEMU_REGS + 2] & 31;
    } else {
        count = 1;
    }
    // A zero count leaves the operand, the flags and the class alone.
    if (count == 0)
        return;
    const uint32_t reg = D.reg;
    uint32_t cf = pcemu_flag(PCEMU_CF);
    if (reg < 4) {
        // ROL and ROR repeat after T steps; RCL and RCR pass through CF and repeat after T + 1,
        // which reg / 2 adds. A byte RCL by 10 equals one by 1.
        count %= (uint32_t)T + reg / 2;
        s = operand;
    }
    const int n = (int)count;
    D.dest_val = operand;
    D.src_val = count;
    D.result = ((reg & 1) ? pcemu_shr(operand, n) : pcemu_shl(operand, n)) & mask;
    // Shifts set sign, zero and parity through ADC's class; rotates keep their own class, which
    // has no flag rules.
    if (reg > 3)
        D.raw_id = PCEMU_RAW_ADC;
    if (reg > 4)
        pcemu_set_flag(PCEMU_CF, pcemu_shr(D.dest_val, n - 1) & 1);
    uint32_t add = 0;
    switch (reg) {
    case 0:
        // The bits pushed out at the top return at the bottom: byte 0x81 by 1 gives 0x02 + 1 =
        // 0x03, with CF 1.
        add = pcemu_shr(s, T - n);
        D.result = (D.result + add) & mask;
        pcemu_set_flag(PCEMU_CF, D.result & 1);
        pcemu_set_flag(PCEMU_OF, ((D.result >> (T - 1)) ^ pcemu_flag(PCEMU_CF)) & 1);
        break;
    case 1:
        s &= pcemu_shl(1, n) - 1;
        add = pcemu_shl(s, T - n);
        D.result = (D.result + add) & mask;
        pcemu_set_flag(PCEMU_CF, (D.result >> (T - 1)) & 1);
        pcemu_set_flag(PCEMU_OF, ((D.result >> (T - 2)) ^ pcemu_flag(PCEMU_CF)) & 1);
        break;
    case 2:
        // The old carry lands at bit n - 1, and the operand's bits that went out after the first
        // one fill the places below it.
        add = pcemu_shl(cf, n - 1) + pcemu_shr(s, T + 1 - n);
        D.result = (D.result + add) & mask;
        // A count of a whole turn (width + 1) leaves the carry as it was.
        if (n != 0)
            pcemu_set_flag(PCEMU_CF, pcemu_shr(s, T - n) & 1);
        pcemu_set_flag(PCEMU_OF, ((D.result >> (T - 1)) ^ pcemu_flag(PCEMU_CF)) & 1);
        break;
    case 3:
        add = pcemu_shl(cf, T - n) + pcemu_shl(s, T + 1 - n);
        D.result = (D.result + add) & mask;
        if (n != 0)
            pcemu_set_flag(PCEMU_CF, pcemu_shr(s, n - 1) & 1);
        pcemu_set_flag(PCEMU_OF, ((D.result >> (T - 1)) ^ (D.result >> (T - 2))) & 1);
        break;
    case 4:
        pcemu_set_flag(PCEMU_CF, (pcemu_shl(D.dest_val, n - 1) >> (T - 1)) & 1);
        pcemu_set_flag(PCEMU_OF, ((D.result >> (T - 1)) ^ pcemu_flag(PCEMU_CF)) & 1);
        break;
    case 5:
        pcemu_set_flag(PCEMU_OF, (D.dest_val >> (T - 1)) & 1);
        break;
    case 7:
        // Once the count reaches the width, the last bit out is a copy of the sign.
        if (n >= T)
            pcemu_set_flag(PCEMU_CF, s);
        pcemu_set_flag(PCEMU_OF, 0);
        // The inverted mask has ones in the top n bits, the sign fill when s is 1: byte 0x90 by 2
        // gives 0x24 + 0xC0 = 0xE4.
        add = s * ~pcemu_shr(mask, n);
        D.result = (D.result + add) & mask;
        break;
    default:
        break;
    }
    pcemu_op_wr(D.ea, D.result);
}

// 28: DAA, DAS through the decimal-adjust tables.
void pcemu_h_daa()
{
    D.w = 0;
    uint32_t a = pcemu_mem[PCEMU_REGS];
    // k is the CF table of a group of three, with the result before it and AF after it. It is
    // worked out before the flags change: DAA with only AF set reads tables 29, 30 and 31.
    uint32_t k = D.extra + 3u * pcemu_flag(PCEMU_AF) + 6u * pcemu_flag(PCEMU_CF);
    pcemu_mem[PCEMU_REGS] = pcemu_table(k - 1, a);
    pcemu_set_flag(PCEMU_CF, pcemu_table(k, a) != 0);
    pcemu_set_flag(PCEMU_AF, pcemu_table(k + 1, a) != 0);
    D.result = pcemu_mem[PCEMU_REGS];
}

// 29: AAA, AAS.
void pcemu_h_aaa()
{
    uint32_t c = (pcemu_mem[PCEMU_REGS] & 0x0F) > 9 || pcemu_flag(PCEMU_AF);
    pcemu_set_flag(PCEMU_CF, c);
    pcemu_set_flag(PCEMU_AF, c);
    // extra is 2 for AAA and 0 for AAS, so this adds or subtracts 0x106. AX 0x000B becomes 0x0111,
    // and the mask below leaves 0x0101.
    pcemu_set_reg(PCEMU_AX, pcemu_reg(PCEMU_AX) + 0x106u * c * (D.extra - 1u));
    pcemu_mem[PCEMU_REGS] &= 0x0F;
    D.result = pcemu_mem[PCEMU_REGS];
}

// 41: AAM.
void pcemu_h_aam()
{
    uint32_t n = (uint32_t)D.imm0 & 0xFF;
    if (n == 0) {
        // The 8086 leaves the flags of a zero AL before it faults.
        pcemu_set_flag(PCEMU_ZF, 1);
        pcemu_set_flag(PCEMU_PF, 1);
        pcemu_set_flag(PCEMU_SF, 0);
        pcemu_interrupt(0);
        return;
    }
    uint32_t al = pcemu_mem[PCEMU_REGS];
    // With base 10, AL 47 splits into AH 4 and AL 7.
    pcemu_mem[PCEMU_REGS + 1] = (uint8_t)(al / n);
    pcemu_mem[PCEMU_REGS] = (uint8_t)(al % n);
    D.result = pcemu_mem[PCEMU_REGS];
}

// 42: AAD.
void pcemu_h_aad()
{
    D.w = 0;
    // The inverse of AAM: AX 0x0407 with base 10 gives 47, and AH ends as 0.
    uint32_t ax = (pcemu_mem[PCEMU_REGS] + ((uint32_t)D.imm0 & 0xFF) * pcemu_mem[PCEMU_REGS + 1]) & 0xFF;
    pcemu_set_reg(PCEMU_AX, ax);
    D.result = ax;
}
