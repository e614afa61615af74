// The handler table, control transfer, data movement and prefixes.
#include "pcemu/pcemu_handlers.h"

#include "pcemu/pcemu_core.h"

// Defined after the includes so that the one-letter macros cannot rewrite anything in the headers.
#define D pcemu_decode
#define C pcemu_cpu

// x is a byte offset into the register file, not a flag number.
static uint32_t reg_flag_byte(uint32_t x)
{
    return pcemu_rd8(PCEMU_REGS + x);
}

void pcemu_advance(uint32_t reg)
{
    uint32_t step = D.w + 1u;
    pcemu_set_reg(reg, pcemu_flag(PCEMU_DF) ? pcemu_reg(reg) - step : pcemu_reg(reg) + step);
}

// 0: Jcc short.
static void h_jcc()
{
    // Bits 1-3 pick the condition and bit 0 inverts it: opcode 75 gives condition 2 with w 1, so
    // it jumps when cond is 0. The flag bytes must be 0 or 1, since the result multiplies the
    // displacement.
    uint32_t c = (D.opcode >> 1) & 7;
    uint32_t cond = reg_flag_byte(pcemu_table(21, c)) | reg_flag_byte(pcemu_table(22, c)) |
                    (reg_flag_byte(pcemu_table(23, c)) ^ reg_flag_byte(pcemu_table(24, c)));
    C.ip = (uint16_t)(C.ip + (uint32_t)pcemu_sbyte(D.imm0) * (D.w ^ cond));
}

// 1: MOV reg, imm.
static void h_mov_imm()
{
    // Here bit 3 of the opcode is the width, and the step's length needs it in w. B4 gives w 0 and
    // register 4, which is AH; B8 gives w 1 and AX.
    D.w = (D.opcode & 8) >> 3;
    pcemu_op_wr(pcemu_reg_addr(D.low3, D.w), (uint32_t)D.imm0);
}

// 2: INC/DEC word register, continues as the FE/FF group.
static void h_incdec_reg()
{
    D.w = 1;
    D.d = 0;
    // With d 0 the decode puts the register's address in from_addr, the operand pcemu_h_group5
    // works on. Only then can reg be replaced by extra, which selects INC (0) or DEC (1).
    D.reg = D.low3;
    pcemu_decode_addresses();
    D.reg = D.extra;
    pcemu_h_group5();
}

static void h_push_reg() { pcemu_push_from(PCEMU_REGS + 2u * D.low3); }
static void h_pop_reg() { pcemu_pop_to(PCEMU_REGS + 2u * D.low3); }

void pcemu_h_group5()
{
    uint32_t w0 = D.w;
    if (D.reg < 2) {
        uint32_t v = pcemu_op_rd(D.from_addr);
        uint32_t mask = D.w ? 0xFFFF : 0xFF;
        // Adds 1 for INC (reg 0) and subtracts 1 for DEC (reg 1), wrapping at the operand's width.
        D.result = (v + 1 - 2u * D.reg + pcemu_op_rd(PCEMU_REGS + 2 * PCEMU_ZERO)) & mask;
        pcemu_op_wr(D.from_addr, D.result);
        D.dest_val = v;
        // AF and OF are set here because INC and DEC leave CF alone, so the step cannot derive OF
        // from it. 0F + 1 gives 0F ^ 10 ^ 1 = 1E, whose bit 4 sets AF.
        D.src_val = D.dest_val ^ D.result ^ 1;
        pcemu_set_flag(PCEMU_AF, (D.src_val >> 4) & 1);
        // INC overflows when it reaches the sign bit's value (7FFF to 8000), DEC when it starts
        // from it (8000 to 7FFF).
        pcemu_set_flag(PCEMU_OF, D.dest_val + 1 - D.reg == (1u << (8 * D.w + 7)));
        D.raw_id = (D.raw_id & 4) ? PCEMU_RAW_ADC : PCEMU_RAW_INCREG;
        return;
    }
    if (D.reg == 6) {
        pcemu_push_from(D.ea);
        return;
    }
    // The target is read before anything is pushed: CALL SP goes to the SP
    // of before the call, as on the 8086.
    uint16_t target = w0 ? pcemu_rd16(D.from_addr) : pcemu_rd8(D.from_addr);
    uint16_t target_seg = pcemu_rd16(D.from_addr + 2);
    // IP moves past opcode, mode byte and displacement to form the return address; a direct
    // address form takes 4 bytes.
    C.ip = (uint16_t)(C.ip + 2 + (D.mod % 3) + (D.mod == 0 && D.rm == 6 ? 2 : 0));
    if (D.reg == 3)
        pcemu_push(pcemu_reg(PCEMU_CS));
    // Bit 1 of reg marks a call and bit 0 a far transfer: 2 near call, 3 far call, 4 near jump, 5
    // far jump.
    if (D.reg & 2)
        pcemu_push(C.ip);
    if (D.reg & 1)
        pcemu_set_reg(PCEMU_CS, target_seg);
    C.ip = target;
    // IP is already final, so the step must add no length to it.
    D.raw_id = PCEMU_RAW_INDIRECT;
}

// 10: MOV with a segment register, LEA, POP r/m.
static void h_mov_seg()
{
    if (D.w == 0) {
        // Fields 4-7 name the same segment registers as 0-3, as on the 8086.
        D.reg = (uint8_t)((D.reg & 3) + 8);
        // Registers 8-11 exist only in word form, so w must be 1 before the addresses are decoded
        // again.
        D.w = 1;
        pcemu_decode_addresses();
        D.extra = 8;
        pcemu_h_alu();
    } else if (D.d == 0) {
        // LEA wants the bare offset, so the address is decoded again with a segment that reads 0.
        // The count of 1 runs out at the next step's decrement.
        C.seg_prefix_reg = PCEMU_ZERO;
        C.seg_prefix_left = 1;
        pcemu_decode_addresses();
        uint32_t r = PCEMU_REGS + 2u * D.reg;
        D.dest_val = pcemu_rd16(r);
        D.src_val = D.result = D.ea & 0xFFFF;
        pcemu_wr16(r, (uint16_t)D.ea);
    } else {
        pcemu_pop_to(D.ea);
    }
}

// 11: MOV AL/AX with a direct offset.
static void h_mov_moffs()
{
    // Recast as the direct-address form with register 0, the offset taken from right after the
    // opcode. The d bit works the other way round here, so from_addr is the destination: AL/AX
    // when d is 0, memory when it is 1.
    D.reg = 0;
    D.mod = 0;
    D.rm = 6;
    D.imm1 = D.imm0;
    pcemu_decode_addresses();
    D.dest_val = pcemu_op_rd(D.from_addr);
    D.src_val = D.result = pcemu_op_rd(D.to_addr);
    pcemu_op_wr(D.from_addr, D.result);
}

// 13: LOOPNZ, LOOPZ, LOOP, JCXZ.
static void h_loop()
{
    // CX is decremented before the test, so LOOP starting from 0 wraps to FFFF and goes on.
    uint16_t cx = (uint16_t)(pcemu_reg(PCEMU_CX) - 1);
    pcemu_set_reg(PCEMU_CX, cx);
    uint32_t t = cx != 0;
    if (D.low3 == 0)
        t = t && !pcemu_flag(PCEMU_ZF);
    else if (D.low3 == 1)
        t = t && pcemu_flag(PCEMU_ZF);
    else if (D.low3 == 3) {
        // JCXZ does not count, so the decrement is undone before CX is tested.
        cx++;
        pcemu_set_reg(PCEMU_CX, cx);
        t = cx == 0;
    }
    C.ip = (uint16_t)(C.ip + t * (uint32_t)pcemu_sbyte(D.imm0));
}

// 14: CALL near, JMP near, JMP far, JMP short.
static void h_jmp_call()
{
    // IP moves past the instruction first: 3 bytes for the near forms, 2 for the short jump. The
    // far jump discards this by zeroing IP, so that adding imm0 below gives its offset.
    C.ip = (uint16_t)(C.ip + 3 - D.d);
    if (D.w == 0) {
        if (D.d) {
            C.ip = 0;
            pcemu_set_reg(PCEMU_CS, (uint32_t)D.imm2_raw);
        } else {
            pcemu_push(C.ip);
        }
    }
    C.ip = (uint16_t)(C.ip + (uint32_t)(D.d && D.w ? pcemu_sbyte(D.imm0) : D.imm0));
}

// 15: TEST r/m, reg.
static void h_test()
{
    D.dest_val = pcemu_op_rd(D.from_addr);
    D.src_val = pcemu_op_rd(D.to_addr);
    // Neither operand is written; the result serves only the step's flag update.
    D.result = D.dest_val & D.src_val;
}

// 16: XCHG AX, word register, continues as 24.
static void h_xchg_ax()
{
    D.w = 1;
    D.to_addr = PCEMU_REGS;
    D.from_addr = PCEMU_REGS + 2u * D.low3;
    pcemu_h_xchg();
}

void pcemu_h_xchg()
{
    // Swapping by XOR would zero an operand exchanged with itself, as in XCHG AX,AX (NOP).
    if (D.to_addr == D.from_addr)
        return;
    D.dest_val = pcemu_op_rd(D.to_addr);
    D.src_val = pcemu_op_rd(D.from_addr);
    // With 5 and 3, the first operand becomes 6, the second 5, then the first 3.
    pcemu_op_wr(D.to_addr, pcemu_op_rd(D.to_addr) ^ pcemu_op_rd(D.from_addr));
    pcemu_op_wr(D.from_addr, pcemu_op_rd(D.from_addr) ^ pcemu_op_rd(D.to_addr));
    pcemu_op_wr(D.to_addr, pcemu_op_rd(D.to_addr) ^ pcemu_op_rd(D.from_addr));
}

// 19: RET, RETF, IRET.
static void h_ret()
{
    // Popping sets w to 1, so the opcode's own bit is saved in d; 0 there means a form with a byte
    // count to drop from the stack.
    D.d = D.w;
    C.ip = pcemu_pop();
    // The pops mirror pcemu_interrupt's pushes: IP, then CS, then flags.
    if (D.extra)
        pcemu_set_reg(PCEMU_CS, pcemu_pop());
    if (D.extra & 2) {
        D.flags_word = pcemu_pop();
        pcemu_set_flags(D.flags_word);
    } else if (D.d == 0) {
        pcemu_set_reg(PCEMU_SP, pcemu_reg(PCEMU_SP) + (uint32_t)D.imm0);
    }
}

// 20: MOV r/m, imm.
static void h_mov_rm_imm()
{
    D.dest_val = pcemu_op_rd(D.from_addr);
    // imm2 is sign-extended, so it is cut to the operand's width before the flags or the store see
    // it.
    D.src_val = D.result = (uint32_t)D.imm2 & (D.w ? 0xFFFF : 0xFF);
    pcemu_op_wr(D.from_addr, D.result);
}

// 23: REPNE, REP/REPE.
static void h_rep()
{
    C.rep_mode = D.w;
    // Set to 2 because the next step decrements it before its handler runs. An earlier segment
    // prefix, already down to 1, is raised to 2 so that it also reaches the instruction after this
    // prefix.
    C.rep_prefix_left = 2;
    if (C.seg_prefix_left)
        C.seg_prefix_left++;
}

// Here extra is a word register number, unlike in h_load_far, where it is a byte offset.
static void h_push_sreg() { pcemu_push_from(PCEMU_REGS + 2u * D.extra); }
static void h_pop_sreg() { pcemu_pop_to(PCEMU_REGS + 2u * D.extra); }

// 27: segment override.
static void h_seg()
{
    C.seg_prefix_reg = D.extra;
    C.seg_prefix_left = 2;
    if (C.rep_prefix_left)
        C.rep_prefix_left++;
}

// Spreads the sign over AH: AL 80 gives FF, AL 7F gives 00.
static void h_cbw()
{
    uint32_t s = D.w ? (pcemu_reg(PCEMU_AX) >> 15) & 1 : (pcemu_mem[PCEMU_REGS] >> 7) & 1;
    pcemu_mem[PCEMU_REGS + 1] = (uint8_t)(0u - s);
}

static void h_cwd()
{
    uint32_t s = D.w ? (pcemu_reg(PCEMU_AX) >> 15) & 1 : (pcemu_mem[PCEMU_REGS] >> 7) & 1;
    pcemu_set_reg(PCEMU_DX, 0u - s);
}

// 32: CALL far direct.
static void h_call_far()
{
    // CS is pushed before it is replaced, and the return IP skips the 5-byte instruction.
    pcemu_push(pcemu_reg(PCEMU_CS));
    pcemu_push(C.ip + 5u);
    pcemu_set_reg(PCEMU_CS, (uint32_t)D.imm2_raw);
    C.ip = (uint16_t)D.imm0;
}

static void h_pushf()
{
    pcemu_make_flags();
    pcemu_push(D.flags_word);
}

static void h_popf()
{
    D.flags_word = pcemu_pop();
    pcemu_set_flags(D.flags_word);
}

// Only the low flag byte comes from AH; flags with bits in the upper byte keep their values.
static void h_sahf()
{
    pcemu_make_flags();
    pcemu_set_flags((D.flags_word & 0xFF00) + pcemu_mem[PCEMU_REGS + 1]);
}

static void h_lahf()
{
    pcemu_make_flags();
    pcemu_mem[PCEMU_REGS + 1] = (uint8_t)D.flags_word;
}

// 37: LES, LDS.
static void h_load_far()
{
    // Both bits are forced so that from_addr is the memory operand and to_addr a word register.
    // from_addr stays fixed, so loading the register that formed the address does not disturb the
    // segment read.
    D.w = 1;
    D.d = 1;
    pcemu_decode_addresses();
    pcemu_wr16(D.to_addr, pcemu_rd16(D.from_addr));
    uint32_t seg = PCEMU_REGS + D.extra;
    D.dest_val = pcemu_rd16(seg);
    D.src_val = D.result = pcemu_rd16(D.from_addr + 2);
    pcemu_wr16(seg, (uint16_t)D.result);
}

static void h_int3()
{
    C.ip++;
    pcemu_interrupt(3);
}

static void h_int()
{
    // IP moves first, so the interrupt pushes the address of the next instruction.
    C.ip = (uint16_t)(C.ip + 2);
    pcemu_interrupt((uint8_t)D.imm0);
}

static void h_into()
{
    // IP moves past the opcode whether or not the interrupt is taken.
    C.ip++;
    if (pcemu_flag(PCEMU_OF))
        pcemu_interrupt(4);
}

// AL becomes FF when CF is 1 and 00 when it is 0.
static void h_salc() { pcemu_mem[PCEMU_REGS] = (uint8_t)(0u - pcemu_flag(PCEMU_CF)); }

// 44: XLAT.
static void h_xlat()
{
    uint32_t seg = C.seg_prefix_left ? pcemu_reg(C.seg_prefix_reg) : pcemu_reg(PCEMU_DS);
    // AL is an unsigned index from BX, and AH is left as it was.
    pcemu_mem[PCEMU_REGS] = pcemu_rd8(pcemu_linear(seg, pcemu_reg(PCEMU_BX) + pcemu_mem[PCEMU_REGS]));
}

static void h_cmc() { pcemu_set_flag(PCEMU_CF, pcemu_flag(PCEMU_CF) ^ 1); }

// 46: CLC, STC, CLI, STI, CLD, STD: extra names the flag byte and value.
static void h_flag_set() { pcemu_wr8(PCEMU_REGS + D.extra / 2u, D.extra & 1); }

// 47: TEST AL/AX, imm.
static void h_test_acc()
{
    D.dest_val = pcemu_op_rd(PCEMU_REGS);
    D.src_val = (uint32_t)D.imm0 & (D.w ? 0xFFFF : 0xFF);
    D.result = D.dest_val & D.src_val;
}

// The position in this array is the handler id the decode tables refer to, so the order must not
// change.
static void (*const handlers[49])() = {
    h_jcc,           h_mov_imm,         h_incdec_reg, h_push_reg,      h_pop_reg,       pcemu_h_group5,
    pcemu_h_group6,  pcemu_h_alu_imm_acc, pcemu_h_alu_imm, pcemu_h_alu, h_mov_seg,       h_mov_moffs,
    pcemu_h_shift,   h_loop,            h_jmp_call,   h_test,          h_xchg_ax,       pcemu_h_string,
    pcemu_h_compare, h_ret,             h_mov_rm_imm, pcemu_h_in,      pcemu_h_out,     h_rep,
    pcemu_h_xchg,    h_push_sreg,       h_pop_sreg,   h_seg,           pcemu_h_daa,     pcemu_h_aaa,
    h_cbw,           h_cwd,             h_call_far,   h_pushf,         h_popf,          h_sahf,
    h_lahf,          h_load_far,        h_int3,       h_int,           h_into,          pcemu_h_aam,
    pcemu_h_aad,     h_salc,            h_xlat,       h_cmc,           h_flag_set,      h_test_acc,
    pcemu_h_host,
};

void pcemu_run_handler(uint8_t id)
{
    // The id comes from memory the guest can rewrite, so it is checked before it indexes the
    // array.
    if (id < 49)
        handlers[id]();
}
