// The instruction handlers' corner cases, the port bridge to the BIOS
// cursor and the host services.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/pcemu/pcemu_test_machine.h"
#include "tests/stdout_capture.h"

namespace {

std::vector<uint8_t> register_file()
{
    return std::vector<uint8_t>(pcemu_mem + PCEMU_REGS, pcemu_mem + PCEMU_REGS + 49);
}

}  // namespace

TEST(PcemuHandlers, NopChangesNothingButIp)
{
    machine_load({0x90});
    for (uint32_t i = 0; i < 49; i++)
        pcemu_mem[PCEMU_REGS + i] = (uint8_t)(i * 37 + 5);
    set_flag_bits(FB_ALL);
    pcemu_set_reg(PCEMU_CS, TEST_CODE_SEG);
    std::vector<uint8_t> before = register_file();
    pcemu_step();
    EXPECT_EQ(register_file(), before);
    EXPECT_EQ(pcemu_cpu.ip, 1);
    EXPECT_EQ(pcemu_decode.to_addr, PCEMU_REGS);
    EXPECT_EQ(pcemu_decode.from_addr, PCEMU_REGS);
}

TEST(PcemuHandlers, ArithmeticCorners)
{
    struct corner {
        const char* name;
        std::vector<uint8_t> code;
        uint16_t ax, cx;
        uint32_t flags_in;
        uint16_t want_ax;
        uint32_t want_flags, flag_mask;
        uint32_t want_result;
    };
    const corner cases[] = {
        // INC AX at 0x7FFF: OF set, CF kept
        {"INC 7FFF", {0x40}, 0x7FFF, 0, FB_CF, 0x8000, FB_CF | FB_OF | FB_SF | FB_AF, FB_ALL & ~FB_PF, 0x8000},
        // DEC AX at 0x8000: OF set
        {"DEC 8000", {0x48}, 0x8000, 0, 0, 0x7FFF, FB_OF | FB_AF, FB_ALL & ~FB_PF, 0x7FFF},
        // CMP AL, 1 with AL 0: the full 32-bit difference, CF and SF
        {"CMP AL,1", {0x3C, 0x01}, 0x0000, 0, 0, 0x0000, FB_CF | FB_SF | FB_AF | FB_PF, FB_ALL, 0xFFFFFFFF},
        // ADC AX, CX with CF 1 and CX 0xFFFF: the result is AX again, CF stays
        {"ADC FFFF", {0x11, 0xC8}, 0x1234, 0xFFFF, FB_CF, 0x1234, FB_CF | FB_AF, FB_CF | FB_OF | FB_ZF | FB_AF, 0x1234},
        // AAA with AL 0x0A: AX + 0x106, then AL 0
        {"AAA 0A", {0x37}, 0x000A, 0, 0, 0x0100, FB_CF | FB_AF, FB_CF | FB_AF, 0x00},
        // SAHF: AH into the low flags, the rest kept
        {"SAHF", {0x9E}, 0xD500, 0, FB_OF | FB_DF, 0xD500, FB_SF | FB_ZF | FB_AF | FB_PF | FB_CF | FB_OF | FB_DF, FB_ALL, 0},
        // SALC: AL = -CF
        {"SALC", {0xD6}, 0x1200, 0, FB_CF, 0x12FF, FB_CF, FB_ALL, 0},
        // CMC
        {"CMC", {0xF5}, 0, 0, FB_CF | FB_ZF, 0, FB_ZF, FB_ALL, 0},
        // STD, CLI
        {"STD", {0xFD}, 0, 0, 0, 0, FB_DF, FB_ALL, 0},
        {"CLI", {0xFA}, 0, 0, FB_IF | FB_CF, 0, FB_CF, FB_ALL, 0},
    };
    for (const corner& c : cases) {
        machine_load(c.code);
        pcemu_set_reg(PCEMU_AX, c.ax);
        pcemu_set_reg(PCEMU_CX, c.cx);
        set_flag_bits(c.flags_in);
        pcemu_step();
        EXPECT_EQ(pcemu_reg(PCEMU_AX), c.want_ax) << c.name;
        EXPECT_EQ(flag_bits() & c.flag_mask, c.want_flags & c.flag_mask) << c.name << " flags " << std::hex << flag_bits();
        if (c.want_result) {
            EXPECT_EQ(pcemu_decode.result, c.want_result) << c.name;
        }
        EXPECT_EQ(pcemu_cpu.ip, c.code.size()) << c.name;
    }
}

TEST(PcemuHandlers, DivideErrorsPushTheDivisionsOwnIp)
{
    struct div_case {
        const char* name;
        std::vector<uint8_t> code;  // at offset 2, after a NOP pair
        uint16_t ax, dx, bx;
        uint16_t flags_set;  // FLAGS bits the instruction sets before the fault
    };
    const div_case cases[] = {
        {"DIV BX by 0", {0xF7, 0xF3}, 5, 0, 0, 0},
        {"DIV quotient 0x10000", {0xF7, 0xF3}, 0x0000, 0x0001, 1, 0},
        {"IDIV -32768 by -1", {0xF7, 0xFB}, 0x8000, 0xFFFF, 0xFFFF, 0},
        {"DIV BL by 0", {0xF6, 0xF3}, 5, 0, 0, 0},
        // ZF and PF of a zero AL
        {"AAM 0", {0xD4, 0x00}, 5, 0, 0, 0x0044},
    };
    for (const div_case& c : cases) {
        std::vector<uint8_t> code = {0x90, 0x90};
        code.insert(code.end(), c.code.begin(), c.code.end());
        machine_load(code);
        set_vector(0, 0x2000, 0x0040);
        pcemu_set_reg(PCEMU_AX, c.ax);
        pcemu_set_reg(PCEMU_DX, c.dx);
        pcemu_set_reg(PCEMU_BX, c.bx);
        set_flag_bits(FB_IF | FB_TF);
        pcemu_step();
        pcemu_step();
        pcemu_step();
        EXPECT_EQ(pcemu_reg(PCEMU_CS), 0x2000) << c.name;
        EXPECT_EQ(pcemu_cpu.ip, 0x0040) << c.name;
        uint32_t sp = TEST_DATA_SEG * 16u + pcemu_reg(PCEMU_SP);
        EXPECT_EQ(pcemu_rd16(sp), 2) << c.name;
        EXPECT_EQ(pcemu_rd16(sp + 2), TEST_CODE_SEG) << c.name;
        EXPECT_EQ(pcemu_rd16(sp + 4), 0xF002u | 0x0100 | 0x0200 | c.flags_set) << c.name;
        EXPECT_EQ(flag_bits() & (FB_IF | FB_TF), 0u) << c.name;
        EXPECT_EQ(pcemu_reg(PCEMU_AX), c.ax) << c.name;
    }
}

TEST(PcemuHandlers, RepMovsbTakesOneStepAnElement)
{
    for (uint16_t cx : {3, 0}) {
        machine_load({0xF3, 0xA4});
        pcemu_set_reg(PCEMU_CX, cx);
        pcemu_set_reg(PCEMU_SI, 0x10);
        pcemu_set_reg(PCEMU_DI, 0x20);
        memcpy(pcemu_mem + TEST_DATA_SEG * 16 + 0x10, "abc", 3);
        memset(pcemu_mem + TEST_DATA_SEG * 16 + 0x20, 0, 3);
        std::vector<uint16_t> ips;
        pcemu_step();
        for (int i = 0; i < (cx ? 3 : 1); i++) {
            pcemu_step();
            ips.push_back(pcemu_cpu.ip);
        }
        if (cx) {
            EXPECT_EQ(ips, (std::vector<uint16_t>{1, 1, 2}));
            EXPECT_EQ(memcmp(pcemu_mem + TEST_DATA_SEG * 16 + 0x20, "abc", 3), 0);
            EXPECT_EQ(pcemu_reg(PCEMU_SI), 0x13);
            EXPECT_EQ(pcemu_reg(PCEMU_DI), 0x23);
        } else {
            EXPECT_EQ(ips, (std::vector<uint16_t>{2}));
            EXPECT_EQ(pcemu_mem[TEST_DATA_SEG * 16 + 0x20], 0);
            EXPECT_EQ(pcemu_reg(PCEMU_SI), 0x10);
        }
        EXPECT_EQ(pcemu_reg(PCEMU_CX), 0);
    }
}

TEST(PcemuHandlers, RepeCmpsbStopsAtTheFirstDifference)
{
    machine_load({0xF3, 0xA6});
    pcemu_set_reg(PCEMU_CX, 10);
    pcemu_set_reg(PCEMU_SI, 0x10);
    pcemu_set_reg(PCEMU_DI, 0x20);
    memcpy(pcemu_mem + TEST_DATA_SEG * 16 + 0x10, "abcdefghij", 10);
    memcpy(pcemu_mem + TEST_DATA_SEG * 16 + 0x20, "abcXefghij", 10);
    int steps = 0;
    while (pcemu_cpu.ip != 2 && steps < 20) {
        pcemu_step();
        steps++;
    }
    EXPECT_EQ(steps, 1 + 4);
    EXPECT_EQ(pcemu_reg(PCEMU_CX), 6);  // four elements compared
    EXPECT_EQ(pcemu_reg(PCEMU_SI), 0x14);
    EXPECT_EQ(pcemu_reg(PCEMU_DI), 0x24);
    EXPECT_EQ(flag_bits() & (FB_ZF | FB_CF), 0u);  // 'd' - 'X': no borrow
}

TEST(PcemuHandlers, ShiftCorners)
{
    struct shift_case {
        const char* name;
        std::vector<uint8_t> code;
        uint8_t al, cl;
        uint32_t flags_in;
        uint8_t want_al;
        uint32_t want_flags;
    };
    const shift_case cases[] = {
        // SHL AL, CL with CL 0: operand and every flag untouched
        {"SHL by 0", {0xD2, 0xE0}, 0x81, 0, FB_ALL, 0x81, FB_ALL},
        {"SHL by 32", {0xD2, 0xE0}, 0x81, 32, FB_OF, 0x81, FB_OF},
        // SAR of 0x80 by 9: all sign bits, CF the sign, OF 0
        {"SAR 80 by 9", {0xD2, 0xF8}, 0x80, 9, FB_OF, 0xFF, FB_CF | FB_SF | FB_PF},
        // ROL of 0x81 by 1: 0x03, CF 1, OF 1; SF/ZF/PF untouched
        {"ROL 81", {0xD0, 0xC0}, 0x81, 0, FB_ZF, 0x03, FB_CF | FB_OF | FB_ZF},
        // immediate counts are unsigned bytes: 200 shifts everything out
        {"SHR by 200", {0xC0, 0xE8, 200}, 0xFF, 0, 0, 0x00, FB_ZF | FB_PF | FB_OF},
        {"ROR by 255", {0xC0, 0xC8, 255}, 0x01, 0, 0, 0x02, 0},
    };
    for (const shift_case& c : cases) {
        machine_load(c.code);
        set_byte_reg(0, c.al);
        set_byte_reg(1, c.cl);
        set_flag_bits(c.flags_in);
        pcemu_step();
        EXPECT_EQ(byte_reg(0), c.want_al) << c.name;
        EXPECT_EQ(flag_bits() & ~FB_AF, c.want_flags & ~FB_AF) << c.name << std::hex << " flags " << flag_bits();
        EXPECT_EQ(pcemu_cpu.ip, c.code.size()) << c.name;
    }
}

TEST(PcemuHandlers, CursorPortsBridgeTheBiosCursor)
{
    // MOV DX, 3D4; MOV AL, 0F; OUT DX, AL; INC DX; MOV AL, 85; OUT DX, AL
    machine_clear();
    machine_load({0xBA, 0xD4, 0x03, 0xB0, 0x0F, 0xEE, 0x42, 0xB0, 85, 0xEE});
    for (int i = 0; i < 6; i++)
        pcemu_step();
    EXPECT_EQ(pcemu_mem[0x49E], 1);  // row
    EXPECT_EQ(pcemu_mem[0x49D], 5);  // column
    // index 0E with AL 1: the cell number's high byte, 256 + 85 = row 4, col 21
    machine_load({0xBA, 0xD4, 0x03, 0xB0, 0x0E, 0xEE, 0x42, 0xB0, 0x01, 0xEE, 0xEC});
    for (int i = 0; i < 6; i++)
        pcemu_step();
    EXPECT_EQ(pcemu_mem[0x49E], 4);
    EXPECT_EQ(pcemu_mem[0x49D], 21);
    // IN from 3D5 reads the cursor back (index still 0E: high byte)
    pcemu_step();
    EXPECT_EQ(byte_reg(0), 1);
    EXPECT_EQ(pcemu_ports[0x3DA], 9);  // every IN toggles the status port
}

namespace {

void fixed_clock(plat_local_time* t)
{
    *t = {2026, 12, 13, 18, 5, 59, 0, 346, 1};
}

}  // namespace

TEST(PcemuHandlers, HostServices)
{
    // 0F 02 and 0F 03: AL = 0, nothing else
    for (uint8_t nn : {0x02, 0x03}) {
        machine_load({0x0F, nn});
        pcemu_set_reg(PCEMU_AX, 0x1234);
        pcemu_set_reg(PCEMU_CX, 0x5678);
        pcemu_step();
        EXPECT_EQ(pcemu_reg(PCEMU_AX), 0x1200);
        EXPECT_EQ(pcemu_reg(PCEMU_CX), 0x5678);
        EXPECT_EQ(pcemu_cpu.ip, 2);
    }
    // 0F 01: the local time, nine 32-bit fields at ES:BX
    pcemu_clock = fixed_clock;
    machine_load({0x0F, 0x01});
    pcemu_set_reg(PCEMU_BX, 0x40);
    pcemu_step();
    const int32_t want[9] = {59, 5, 18, 13, 11, 126, 0, 346, 1};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ((int32_t)(pcemu_rd16(TEST_DATA_SEG * 16 + 0x40 + 4 * i) |
                            (pcemu_rd16(TEST_DATA_SEG * 16 + 0x42 + 4 * i) << 16)),
                  want[i])
            << "field " << i;
    // at FFFF:FFF0 the record would pass the end of memory: nothing written
    machine_clear();
    machine_load({0x0F, 0x01});
    pcemu_set_reg(PCEMU_ES, 0xFFFF);
    pcemu_set_reg(PCEMU_BX, 0xFFF0);
    pcemu_step();
    for (uint32_t a = 0x10FFE0; a < PCEMU_MEM_SIZE + PCEMU_MEM_SPARE; a++)
        EXPECT_EQ(pcemu_mem[a], 0) << a;
    pcemu_clock = plat_local_now;
}

TEST(PcemuHandlers, ConsoleOutputGoesOutAfterTheSliceWithControlsShown)
{
    // MOV AL, c; 0F 00 for "A", ESC, CR, LF, 0x9B, "z"; then JMP FAR 0000:0000
    machine_clear();
    std::vector<uint8_t> code;
    for (uint8_t c : std::vector<uint8_t>{'A', 0x1B, '\r', '\n', 0x9B, 0x07, '\t', 'z'}) {
        code.insert(code.end(), {0xB0, c, 0x0F, 0x00});
    }
    code.insert(code.end(), {0xEA, 0, 0, 0, 0});
    machine_load(code);
    StdoutCapture out;
    pcemu_run_slice();
    EXPECT_EQ(pcemu_console_count, 8u);
    pcemu_console_flush();
    EXPECT_EQ(out.text(), "A?\r\n??\tz");
    EXPECT_EQ(pcemu_console_count, 8u);
    EXPECT_EQ(memcmp(pcemu_console, "A\x1b\r\n\x9b\x07\tz", 8), 0);
    // nothing new: nothing more is written
    StdoutCapture again;
    pcemu_console_flush();
    EXPECT_EQ(again.text(), "");
}

TEST(PcemuHandlers, ControlTransfers)
{
    // CALL near, RET; CALL FAR, RETF; INT 21h, IRET; LOOP; JCXZ
    machine_clear();
    machine_load({0xE8, 0x05, 0x00,              // 0: CALL 0x0008
                  0x9A, 0x00, 0x01, 0x00, 0x20,  // 3: CALL FAR 2000:0100
                  0xC3});                        // 8: RET
    pcemu_mem[0x20100] = 0xCB;                   // RETF
    pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, 8);
    EXPECT_EQ(pcemu_rd16(TEST_DATA_SEG * 16u + 0xFFEE), 3);
    pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, 3);
    EXPECT_EQ(pcemu_reg(PCEMU_SP), 0xFFF0);
    pcemu_step();
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0x2000);
    EXPECT_EQ(pcemu_cpu.ip, 0x100);
    pcemu_step();
    EXPECT_EQ(pcemu_reg(PCEMU_CS), TEST_CODE_SEG);
    EXPECT_EQ(pcemu_cpu.ip, 8);

    machine_load({0xCD, 0x21, 0x90});
    set_vector(0x21, 0x2000, 0x0200);
    pcemu_mem[0x20200] = 0xCF;
    set_flag_bits(FB_IF | FB_CF);
    pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, 0x200);
    EXPECT_EQ(flag_bits(), FB_CF);
    pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, 2);
    EXPECT_EQ(pcemu_reg(PCEMU_CS), TEST_CODE_SEG);
    EXPECT_EQ(flag_bits(), FB_IF | FB_CF);

    // LOOP back to itself while CX counts down, then JCXZ taken
    machine_load({0xE2, 0xFE, 0xE3, 0x10});
    pcemu_set_reg(PCEMU_CX, 3);
    for (int i = 0; i < 3; i++)
        pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, 2);
    pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, 0x14);
    // JMP FAR [BX] and CALL [BX] (FF /5, FF /2)
    machine_load({0xFF, 0x2F});
    pcemu_wr16(TEST_DATA_SEG * 16u, 0x0300);
    pcemu_wr16(TEST_DATA_SEG * 16u + 2, 0x2000);
    pcemu_step();
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0x2000);
    EXPECT_EQ(pcemu_cpu.ip, 0x300);
    machine_load({0xFF, 0x17});
    pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, 0x300);
    EXPECT_EQ(pcemu_rd16(TEST_DATA_SEG * 16u + 0xFFEE), 2);
}
