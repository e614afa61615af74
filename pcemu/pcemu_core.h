// The 8086 processor core: a table-driven interpreter over the emulated
// memory. What it knows per opcode (lengths, flag rules, address forms,
// jump conditions, flag bits, parity, decimal adjust) comes from the decode
// tables the BIOS image carries, read from memory at every use.
#pragma once
#include <cstdint>

#include "pcemu/pcemu_mem.h"

// The register file lives in memory at F000:0000.
constexpr uint32_t PCEMU_REGS = 0xF0000;
// Word registers by number; 12 always reads 0, 13 holds ALU immediates.
enum {
    PCEMU_AX, PCEMU_CX, PCEMU_DX, PCEMU_BX, PCEMU_SP, PCEMU_BP, PCEMU_SI, PCEMU_DI,
    PCEMU_ES, PCEMU_CS, PCEMU_SS, PCEMU_DS, PCEMU_ZERO, PCEMU_SCRATCH
};
// Flags, one byte each at register-file byte 40 + number.
enum {
    PCEMU_CF, PCEMU_PF, PCEMU_AF, PCEMU_ZF, PCEMU_SF, PCEMU_TF, PCEMU_IF, PCEMU_DF, PCEMU_OF
};
constexpr uint32_t PCEMU_FLAG_BYTES = 40;
// The decode-table directory: 32-bit linear addresses at F000:0103.
constexpr uint32_t PCEMU_TABLE_DIR = 0xF0103;

// Raw ids the handlers switch to; the tables must describe these classes.
enum : uint8_t {
    PCEMU_RAW_ALU = 0x11,      // + operation 0-7: op r/m8, r8
    PCEMU_RAW_ADC = 0x13,      // SZP only
    PCEMU_RAW_AND = 0x15,
    PCEMU_RAW_SUB = 0x16,
    PCEMU_RAW_INCREG = 0x39,   // one-byte INC/DEC of a word register
    PCEMU_RAW_INDIRECT = 0x43, // indirect CALL/JMP: no length, no flags
    PCEMU_RAW_INTERRUPT = 0x4C,
    PCEMU_RAW_STRCMP = 0x5C,
};

// The decode record, rebuilt at every step.
struct pcemu_decode_rec {
    uint8_t opcode, w, d, low3, mod, reg, rm;
    int32_t imm0, imm1, imm2, imm2_raw;
    uint8_t raw_id, handler_id, extra;
    uint32_t ea, to_addr, from_addr;
    uint32_t dest_val, src_val, result;
    uint32_t flags_word;
};

// Core state kept across steps and slices.
struct pcemu_cpu_state {
    uint16_t ip;
    uint8_t seg_prefix_left;
    uint16_t seg_prefix_reg;
    uint8_t rep_prefix_left;
    uint8_t rep_mode;  // 1 repeat while equal, 0 while not equal
    uint8_t trap_pending;
    uint16_t step_count;
    uint32_t last_fetch;  // 0: stopped at 0000:0000
};

extern pcemu_decode_rec pcemu_decode;
extern pcemu_cpu_state pcemu_cpu;

inline uint16_t pcemu_reg(uint32_t n) { return pcemu_rd16(PCEMU_REGS + 2 * n); }
inline void pcemu_set_reg(uint32_t n, uint32_t v) { pcemu_wr16(PCEMU_REGS + 2 * n, (uint16_t)v); }
inline uint8_t pcemu_flag(uint32_t i) { return pcemu_mem[PCEMU_REGS + PCEMU_FLAG_BYTES + i]; }
inline void pcemu_set_flag(uint32_t i, uint32_t v) { pcemu_mem[PCEMU_REGS + PCEMU_FLAG_BYTES + i] = (uint8_t)v; }
// Register address of a 3-bit register field: word form when w is 1.
inline uint32_t pcemu_reg_addr(uint32_t r, uint32_t w)
{
    return w ? PCEMU_REGS + 2 * r : PCEMU_REGS + (((r >> 2) + 2 * r) & 7);
}

// Entry j of decode table i; an entry outside the memory array reads 0
// (the guest may rewrite the directory).
uint8_t pcemu_table(uint32_t i, uint32_t j);

// Runs one slice: 65536 steps, or until the fetch address is 0000:0000.
// What the guest wrote to the console stays in the ring for the caller.
void pcemu_run_slice();
// One step at CS:IP (decode, handler, IP advance, flag update), without the
// slice's counter, trap and tick.
void pcemu_step();
// Raises interrupt n; always 0.
int pcemu_interrupt(uint8_t n);

void pcemu_make_flags();
void pcemu_set_flags(uint32_t x);
void pcemu_push(uint32_t v);
// Pushes the word at addr, read after SP has moved (PUSH SP stores the
// decremented SP, as the 8086 does).
void pcemu_push_from(uint32_t addr);
// Pops a word: SP moves, dest_val is left to the caller.
uint16_t pcemu_pop();
void pcemu_pop_to(uint32_t addr);

// Operand of the current width at a linear address.
uint32_t pcemu_op_rd(uint32_t a);
void pcemu_op_wr(uint32_t a, uint32_t v);
// Steps 7 and 8 of the decode: ea, to_addr and from_addr from mod, reg, rm,
// w and d.
void pcemu_decode_addresses();

// Shifts of unsigned values by any count, giving the mathematical result
// (a negative count shifts the other way).
inline uint32_t pcemu_shl(uint32_t x, int n)
{
    if (n < 0)
        return n <= -32 ? 0 : x >> -n;
    return n >= 32 ? 0 : x << n;
}
inline uint32_t pcemu_shr(uint32_t x, int n)
{
    if (n < 0)
        return n <= -32 ? 0 : x << -n;
    return n >= 32 ? 0 : x >> n;
}
