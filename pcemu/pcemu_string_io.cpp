// String instructions (one element a step), port input and output, and the
// host-service instruction.
#include "pcemu/pcemu_core.h"
#include "pcemu/pcemu_handlers.h"
#include "pcemu/pcemu_host.h"

// The handlers take no arguments: the decoded instruction comes in through D, which also receives
// the operand values and result.
#define D pcemu_decode
#define C pcemu_cpu

// The data segment of a string source or XLAT: the prefix's, else DS.
static uint32_t source_segment()
{
    return C.seg_prefix_left ? pcemu_reg(C.seg_prefix_reg) : pcemu_reg(PCEMU_DS);
}

// Runs the same instruction again at the next step, prefixes kept.
static void repeat_step()
{
    // Raising the counts keeps the prefixes in force for the next step, as ip goes back by one
    // byte only, onto the opcode and not the prefixes before it.
    C.rep_prefix_left++;
    if (C.seg_prefix_left)
        C.seg_prefix_left++;
    C.ip--;
}

// 17: MOVS, STOS, LODS.
void pcemu_h_string()
{
    if (C.rep_prefix_left && pcemu_reg(PCEMU_CX) == 0)
        return;
    // extra picks the operands: 0 copies from SI to ES:DI, 1 stores the accumulator at ES:DI, 2
    // loads it from SI. The accumulator lies at PCEMU_REGS, so it is addressed like memory.
    uint32_t dst = D.extra < 2 ? pcemu_linear(pcemu_reg(PCEMU_ES), pcemu_reg(PCEMU_DI)) : PCEMU_REGS;
    uint32_t src = (D.extra & 1) ? PCEMU_REGS : pcemu_linear(source_segment(), pcemu_reg(PCEMU_SI));
    D.dest_val = pcemu_op_rd(dst);
    D.src_val = D.result = pcemu_op_rd(src);
    pcemu_op_wr(dst, D.result);
    if (!(D.extra & 1))
        pcemu_advance(PCEMU_SI);
    if (!(D.extra & 2))
        pcemu_advance(PCEMU_DI);
    if (C.rep_prefix_left) {
        uint16_t cx = (uint16_t)(pcemu_reg(PCEMU_CX) - 1);
        pcemu_set_reg(PCEMU_CX, cx);
        // A CX of 3 thus takes three steps, the last leaving 0 and letting ip go on.
        if (cx != 0)
            repeat_step();
    }
}

// 18: CMPS, SCAS.
void pcemu_h_compare()
{
    if (C.rep_prefix_left && pcemu_reg(PCEMU_CX) == 0)
        return;
    D.dest_val = pcemu_op_rd(D.extra == 1 ? PCEMU_REGS : pcemu_linear(source_segment(), pcemu_reg(PCEMU_SI)));
    D.src_val = pcemu_op_rd(pcemu_linear(pcemu_reg(PCEMU_ES), pcemu_reg(PCEMU_DI)));
    D.result = D.dest_val - D.src_val;
    D.raw_id = PCEMU_RAW_STRCMP;
    pcemu_set_flag(PCEMU_ZF, D.result == 0);
    // An unsigned borrow wraps the difference above the left operand: 3 - 5 sets CF, 5 - 3 does
    // not.
    pcemu_set_flag(PCEMU_CF, D.result > D.dest_val);
    if (D.extra == 0)
        pcemu_advance(PCEMU_SI);
    pcemu_advance(PCEMU_DI);
    if (C.rep_prefix_left) {
        uint16_t cx = (uint16_t)(pcemu_reg(PCEMU_CX) - 1);
        pcemu_set_reg(PCEMU_CX, cx);
        // Goes on while ZF matches rep_mode; CX and DI have already moved past the element that
        // ends the run.
        if (cx != 0 && (uint32_t)(D.result == 0) == C.rep_mode)
            repeat_step();
    }
}

// The BIOS cursor (row at 0x49E, column at 0x49D) as one cell number.
static uint32_t bios_cursor()
{
    return pcemu_mem[0x49E] * 80u + pcemu_mem[0x49D];
}

static uint32_t io_port()
{
    return D.extra == 1 ? pcemu_reg(PCEMU_DX) : ((uint32_t)D.imm0 & 0xFF);
}

// 21: IN.
void pcemu_h_in()
{
    // Each IN, whatever its port, flips bits 0 and 3 of the CGA status, so a loop polling for
    // retrace sees a change.
    pcemu_ports[0x3DA] ^= 9;
    uint32_t p = io_port();
    if (p == 0x3D5) {
        uint32_t c = bios_cursor();
        if (pcemu_ports[0x3D4] == 0x0F)
            pcemu_ports[0x3D5] = (uint8_t)(c & 0xFF);
        else if (pcemu_ports[0x3D4] == 0x0E)
            pcemu_ports[0x3D5] = (uint8_t)((c & 0xFF00) >> 8);
    }
    uint32_t v = pcemu_ports[p] | (D.w ? pcemu_ports[p + 1] << 8 : 0);
    D.dest_val = pcemu_op_rd(PCEMU_REGS);
    D.src_val = D.result = v;
    pcemu_op_wr(PCEMU_REGS, v);
}

// 22: OUT.
void pcemu_h_out()
{
    uint32_t p = io_port();
    uint32_t v = pcemu_op_rd(PCEMU_REGS);
    D.dest_val = pcemu_ports[p] | (D.w ? pcemu_ports[p + 1] << 8 : 0);
    pcemu_ports[p] = (uint8_t)v;
    if (D.w)
        pcemu_ports[p + 1] = (uint8_t)(v >> 8);
    if (p == 0x3D5 && (pcemu_ports[0x3D4] == 0x0F || pcemu_ports[0x3D4] == 0x0E)) {
        uint32_t c = bios_cursor();
        uint32_t al = pcemu_mem[PCEMU_REGS];
        // Replaces one byte of the cell number: from cell 165, index 0x0E with AL 1 gives 0x1A5,
        // or 421, which is row 5, column 21.
        c = pcemu_ports[0x3D4] == 0x0F ? (c & 0xFF00) + al : (c & 0xFF) + al * 256;
        pcemu_mem[0x49E] = (uint8_t)(c / 80);
        pcemu_mem[0x49D] = (uint8_t)(c % 80);
    }
}

// 48: 0F nn.
void pcemu_h_host()
{
    pcemu_host_service((uint8_t)D.imm0);
}
