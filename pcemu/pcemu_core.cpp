/*
 * Fetches, decodes and runs guest instructions one at a time, taking lengths and flag rules from
 * tables in guest memory. pcemu_run_slice loops over pcemu_step, which fills the shared decode
 * record, runs the handler and then reads the record again to advance IP and set flags. Handlers
 * steer that second half by changing raw_id, w, mod or the operand values. The stack helpers also
 * write the record and force w to 1, so a handler needing the old width must save it first.
 */
#include "pcemu/pcemu_core.h"

#include "pcemu/pcemu_console.h"
#include "pcemu/pcemu_handlers.h"
#include "pcemu/pcemu_host.h"
#include "pcemu/pcemu_pc.h"

pcemu_decode_rec pcemu_decode;
pcemu_cpu_state pcemu_cpu;

// Sums in 64 bits, so a directory entry near 2^32 plus j cannot wrap back into the array.
uint8_t pcemu_table(uint32_t i, uint32_t j)
{
    uint64_t at = PCEMU_TABLE_DIR + 4ull * i;
    if (at + 4 > PCEMU_MEM_SIZE)
        return 0;
    uint64_t dir = pcemu_mem[at] | (pcemu_mem[at + 1] << 8) | (pcemu_mem[at + 2] << 16) |
                   ((uint64_t)pcemu_mem[at + 3] << 24);
    uint64_t a = dir + j;
    return a < PCEMU_MEM_SIZE ? pcemu_mem[a] : 0;
}

uint32_t pcemu_op_rd(uint32_t a)
{
    return pcemu_decode.w ? pcemu_rd16(a) : pcemu_rd8(a);
}

void pcemu_op_wr(uint32_t a, uint32_t v)
{
    if (pcemu_decode.w)
        pcemu_wr16(a, (uint16_t)v);
    else
        pcemu_wr8(a, (uint8_t)v);
}

// Packs the flag bytes by addition, so each must be 0 or 1 and table 25 must give distinct bit
// positions.
void pcemu_make_flags()
{
    uint32_t f = 0xF002;
    for (uint32_t i = 0; i < 9; i++)
        f += pcemu_shl(pcemu_flag(i), pcemu_table(25, i));
    pcemu_decode.flags_word = f;
}

void pcemu_set_flags(uint32_t x)
{
    for (int i = 8; i >= 0; i--)
        pcemu_set_flag((uint32_t)i, (x & pcemu_shl(1, pcemu_table(25, (uint32_t)i))) != 0);
}

// SP moves before the store and wraps at 16 bits: from 0 the word goes to offset FFFE.
void pcemu_push(uint32_t v)
{
    pcemu_decode.w = 1;
    uint16_t sp = (uint16_t)(pcemu_reg(PCEMU_SP) - 2);
    pcemu_set_reg(PCEMU_SP, sp);
    pcemu_wr16(pcemu_linear(pcemu_reg(PCEMU_SS), sp), (uint16_t)v);
    pcemu_decode.src_val = pcemu_decode.result = v & 0xFFFF;
}

void pcemu_push_from(uint32_t addr)
{
    pcemu_decode.w = 1;
    uint16_t sp = (uint16_t)(pcemu_reg(PCEMU_SP) - 2);
    pcemu_set_reg(PCEMU_SP, sp);
    uint16_t v = pcemu_rd16(addr);
    pcemu_wr16(pcemu_linear(pcemu_reg(PCEMU_SS), sp), v);
    pcemu_decode.src_val = pcemu_decode.result = v;
}

uint16_t pcemu_pop()
{
    pcemu_decode.w = 1;
    uint16_t sp = (uint16_t)(pcemu_reg(PCEMU_SP) + 2);
    pcemu_set_reg(PCEMU_SP, sp);
    uint16_t v = pcemu_rd16(pcemu_linear(pcemu_reg(PCEMU_SS), (uint16_t)(sp - 2)));
    pcemu_decode.src_val = pcemu_decode.result = v;
    return v;
}

// The store comes after SP has moved, so popping into SP leaves the popped value there.
void pcemu_pop_to(uint32_t addr)
{
    uint16_t v = pcemu_pop();
    pcemu_decode.dest_val = pcemu_rd16(addr);
    pcemu_wr16(addr, v);
}

void pcemu_decode_addresses()
{
    pcemu_decode_rec& D = pcemu_decode;
    if (D.mod < 3) {
        // Tables 4-7 serve mod 0 and tables 0-3 serve mod 1 and 2: two registers, a displacement
        // multiplier and the default segment.
        uint32_t k = D.mod == 0 ? 4 : 0;
        uint32_t seg = pcemu_cpu.seg_prefix_left ? pcemu_reg(pcemu_cpu.seg_prefix_reg)
                                                 : pcemu_reg(pcemu_table(k + 3, D.rm));
        uint32_t off = pcemu_table(k + 2, D.rm) * (uint32_t)D.imm1 + pcemu_reg(pcemu_table(k + 1, D.rm)) +
                       pcemu_reg(pcemu_table(k, D.rm));
        D.ea = pcemu_linear(seg, off);
    } else {
        D.ea = pcemu_reg_addr(D.rm, D.w);
    }
    uint32_t reg_addr = pcemu_reg_addr(D.reg, D.w);
    if (D.d) {
        D.from_addr = D.ea;
        D.to_addr = reg_addr;
    } else {
        D.to_addr = D.ea;
        D.from_addr = reg_addr;
    }
}

static int16_t fetch_word(uint32_t a)
{
    return (int16_t)pcemu_rd16(a);
}

void pcemu_step()
{
    pcemu_decode_rec& D = pcemu_decode;
    pcemu_cpu_state& C = pcemu_cpu;
    uint32_t fetch = pcemu_linear(pcemu_reg(PCEMU_CS), C.ip);
    C.last_fetch = fetch;

    pcemu_ports[0x20] = 0;
    pcemu_ports[0x40]--;

    D.opcode = pcemu_rd8(fetch);
    D.w = D.opcode & 1;
    D.d = (D.opcode >> 1) & 1;
    D.low3 = D.opcode & 7;
    D.imm0 = fetch_word(fetch + 1);
    D.rm = D.imm0 & 7;
    D.reg = (D.imm0 >> 3) & 7;
    D.mod = pcemu_rd8(fetch + 1) >> 6;
    D.imm1 = D.mod == 1 ? (int8_t)pcemu_rd8(fetch + 2) : fetch_word(fetch + 2);
    D.imm2_raw = fetch_word(fetch + 3);
    // The immediate follows the displacement: offset 4 after a two-byte one, 3 after one byte, 2
    // after none.
    if ((D.mod == 0 && D.rm == 6) || D.mod == 2)
        D.imm2 = fetch_word(fetch + 4);
    else
        D.imm2 = D.mod == 1 ? D.imm2_raw : D.imm1;

    // A prefix sets its count to 2; this drops it to 1 for the instruction it covers and to 0 for
    // the one after.
    if (C.seg_prefix_left)
        C.seg_prefix_left--;
    if (C.rep_prefix_left)
        C.rep_prefix_left--;

    pcemu_decode_addresses();

    D.raw_id = pcemu_table(51, D.opcode);
    D.handler_id = pcemu_table(8, D.raw_id);
    D.extra = pcemu_table(14, D.raw_id);

    pcemu_run_handler(D.handler_id);

    // Displacement bytes: mod 1 gives 1, mod 2 gives 2, mod 0 and 3 give 0, and the direct address
    // (mod 0, rm 6) gives 2.
    uint32_t disp = (D.mod % 3) + (D.mod == 0 && D.rm == 6 ? 2 : 0);
    C.ip = (uint16_t)(C.ip + pcemu_table(18, D.raw_id) + pcemu_table(19, D.raw_id) * (D.w + 1u) +
                      pcemu_table(20, D.raw_id) * disp);

    uint32_t top = 8u * D.w + 7;
    if (pcemu_table(16, D.raw_id)) {
        // The XOR leaves the carry into each bit. For 7F + 01 = 80 it is FE: bit 4 sets AF, and
        // bit 7 with CF clear sets OF.
        D.src_val = D.dest_val ^ D.result ^ D.src_val;
        pcemu_set_flag(PCEMU_AF, (D.src_val >> 4) & 1);
        pcemu_set_flag(PCEMU_OF, D.result == D.dest_val ? 0 : (pcemu_flag(PCEMU_CF) ^ pcemu_shr(D.src_val, (int)top)) & 1);
    } else if (pcemu_table(17, D.raw_id)) {
        pcemu_set_flag(PCEMU_CF, 0);
        pcemu_set_flag(PCEMU_OF, 0);
    }
    if (pcemu_table(15, D.raw_id)) {
        pcemu_set_flag(PCEMU_SF, pcemu_shr(D.result, (int)top) & 1);
        pcemu_set_flag(PCEMU_ZF, D.result == 0);
        pcemu_set_flag(PCEMU_PF, pcemu_table(50, D.result & 0xFF));
    }
}

int pcemu_interrupt(uint8_t n)
{
    if (n == 0x10)
        pcemu_video_hooks();
    pcemu_decode.raw_id = PCEMU_RAW_INTERRUPT;
    // The flags are packed before IF and TF are cleared, so an IRET brings both back.
    pcemu_make_flags();
    pcemu_push(pcemu_decode.flags_word);
    pcemu_push(pcemu_reg(PCEMU_CS));
    pcemu_push(pcemu_cpu.ip);
    pcemu_set_reg(PCEMU_CS, pcemu_rd16(4u * n + 2));
    pcemu_cpu.ip = pcemu_rd16(4u * n);
    pcemu_set_flag(PCEMU_IF, 0);
    pcemu_set_flag(PCEMU_TF, 0);
    return 0;
}

void pcemu_run_slice()
{
    pcemu_cpu_state& C = pcemu_cpu;
    // Zero means a first run or a stop at 0000:0000; either way execution starts at F000:0100.
    if (C.last_fetch == 0) {
        pcemu_set_reg(PCEMU_CS, 0xF000);
        C.ip = 0x0100;
    }
    for (;;) {
        uint32_t fetch = pcemu_linear(pcemu_reg(PCEMU_CS), C.ip);
        C.last_fetch = fetch;
        if (fetch == 0)
            break;
        pcemu_step();
        // The 16-bit counter wraps to 0 after 65536 steps, which ends the slice.
        if (++C.step_count == 0) {
            if (pcemu_ports[0x3B8] & 2)
                pcemu_console_log("mem update");
            break;
        }
        if (C.trap_pending)
            pcemu_interrupt(1);
        // TF is sampled after the trap check, so the trap comes one instruction after TF is set.
        C.trap_pending = pcemu_flag(PCEMU_TF);
        // A tick between a prefix and its instruction would lose the prefix. A tick refused here
        // is not kept; the next chance is 4095 steps on.
        if (C.step_count % 4095 == 0 && !C.seg_prefix_left && !C.rep_prefix_left && pcemu_flag(PCEMU_IF) &&
            !pcemu_flag(PCEMU_TF)) {
            pcemu_interrupt(8);
            pcemu_key_deliver();
        }
    }
}
