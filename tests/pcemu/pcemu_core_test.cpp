// The core's fetch, decode and slice: instruction lengths from the tables,
// effective addresses, prefixes, the slice's step budget, timer ticks, the
// single-step trap and the stop at 0000:0000.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/log_capture.h"
#include "tests/pcemu/pcemu_test_machine.h"
#include "tests/test_paths.h"

namespace {

std::vector<uint8_t> read_program(const char* name)
{
    std::string path = std::string(test_binary_dir()) + "/tests/pcemu/" + name;
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint16_t word_at(const std::vector<uint8_t>& v, size_t i)
{
    return (uint16_t)(v[i] | (v[i + 1] << 8));
}

}  // namespace

TEST(PcemuCore, StepsOfEveryNonBranchingOpcodeMeetTheirOffsets)
{
    std::vector<uint8_t> prog = read_program("lengths.bin");
    ASSERT_GT(prog.size(), 6u) << "tests/pcemu/lengths.bin is built from lengths.asm by nasm";
    uint16_t start = word_at(prog, 0), table = word_at(prog, 2), steps = word_at(prog, 4);
    ASSERT_GT(steps, 1500);
    machine_clear();
    machine_load(prog);
    set_vector(0, 0xDEAD, 0xBEEF);  // a divide error would show as a wrong IP
    pcemu_cpu.ip = start;
    for (uint32_t i = 0; i <= steps; i++) {
        uint16_t want = word_at(prog, table + 2u * i);
        ASSERT_EQ(pcemu_reg(PCEMU_CS), TEST_CODE_SEG) << "step " << i;
        ASSERT_EQ(pcemu_cpu.ip, want) << "step " << i << " of " << steps << " (opcode at the step before: "
                                      << std::hex << (int)pcemu_decode.opcode << ")";
        if (i < steps)
            pcemu_step();
    }
}

TEST(PcemuCore, EffectiveAddressOfEveryModAndRm)
{
    const uint16_t BX = 0x1000, BP = 0x2000, SI = 0x0100, DI = 0x0010;
    const uint16_t base[8] = {(uint16_t)(BX + SI), (uint16_t)(BX + DI), (uint16_t)(BP + SI), (uint16_t)(BP + DI),
                              SI, DI, BP, BX};
    const bool on_stack[8] = {false, false, true, true, false, false, true, false};
    const uint16_t DS = 0x3000, SS = 0x4000, ES = 0x5000;
    struct disp {
        int mod;
        std::vector<uint8_t> bytes;
        int value;
    };
    const disp disps[] = {{0, {}, 0}, {1, {0x12}, 0x12}, {1, {0xFE}, -2}, {2, {0x34, 0x12}, 0x1234},
                          {2, {0xFE, 0xFF}, -2}};
    for (const disp& dp : disps)
        for (int rm = 0; rm < 8; rm++)
            for (int prefix = 0; prefix < 2; prefix++) {
                // 8A /r: MOV DL, r/m8 (reg 2), optionally after an ES override
                std::vector<uint8_t> code;
                if (prefix)
                    code.push_back(0x26);
                code.push_back(0x8A);
                code.push_back((uint8_t)((dp.mod << 6) | (2 << 3) | rm));
                int value = dp.value;
                if (dp.mod == 0 && rm == 6) {
                    code.push_back(0x78);
                    code.push_back(0x56);
                }
                code.insert(code.end(), dp.bytes.begin(), dp.bytes.end());
                machine_load(code);
                pcemu_set_reg(PCEMU_BX, BX);
                pcemu_set_reg(PCEMU_BP, BP);
                pcemu_set_reg(PCEMU_SI, SI);
                pcemu_set_reg(PCEMU_DI, DI);
                pcemu_set_reg(PCEMU_DS, DS);
                pcemu_set_reg(PCEMU_SS, SS);
                pcemu_set_reg(PCEMU_ES, ES);
                for (int s = 0; s <= prefix; s++)
                    pcemu_step();
                uint32_t off = dp.mod == 0 && rm == 6 ? 0x5678u : (uint32_t)(base[rm] + value) & 0xFFFF;
                uint32_t seg = prefix ? ES : (on_stack[rm] && !(dp.mod == 0 && rm == 6)) ? SS : DS;
                EXPECT_EQ(pcemu_decode.ea, seg * 16 + off) << "mod " << dp.mod << " rm " << rm << " disp " << value
                                                           << " prefix " << prefix;
                EXPECT_EQ(pcemu_cpu.ip, code.size()) << "mod " << dp.mod << " rm " << rm;
            }
}

TEST(PcemuCore, OffsetsWrapAt16BitsButSegmentsDoNot)
{
    // MOV AL, [BX+2] with BX 0xFFFF: offset 1
    machine_load({0x8A, 0x47, 0x02});
    pcemu_set_reg(PCEMU_BX, 0xFFFF);
    pcemu_mem[TEST_DATA_SEG * 16 + 1] = 0x5A;
    pcemu_step();
    EXPECT_EQ(pcemu_decode.ea, TEST_DATA_SEG * 16u + 1);
    EXPECT_EQ(byte_reg(0), 0x5A);
    // MOV AL, [0x0010] with DS FFFF: linear 0x100000
    machine_load({0xA0, 0x10, 0x00});
    pcemu_set_reg(PCEMU_DS, 0xFFFF);
    pcemu_mem[0x100000] = 0xA5;
    pcemu_step();
    EXPECT_EQ(byte_reg(0), 0xA5);
    EXPECT_EQ(pcemu_decode.ea, 0x100000u);
    // IP wraps: a NOP at offset FFFF moves IP to 0
    machine_load({});
    pcemu_mem[TEST_CODE_SEG * 16 + 0xFFFF] = 0x90;
    pcemu_cpu.ip = 0xFFFF;
    pcemu_step();
    EXPECT_EQ(pcemu_cpu.ip, 0);
}

TEST(PcemuCore, SegmentPrefixAppliesToTheNextInstructionOnly)
{
    // ES: MOV AL, [BX]; MOV AH, [BX]
    machine_load({0x26, 0x8A, 0x07, 0x8A, 0x27});
    pcemu_set_reg(PCEMU_ES, 0x5000);
    pcemu_mem[0x50000] = 0xEE;
    pcemu_mem[TEST_DATA_SEG * 16] = 0xDD;
    for (int i = 0; i < 3; i++)
        pcemu_step();
    EXPECT_EQ(byte_reg(0), 0xEE);
    EXPECT_EQ(byte_reg(4), 0xDD);
    EXPECT_EQ(pcemu_cpu.ip, 5);
}

TEST(PcemuCore, RepAndSegmentPrefixInEitherOrder)
{
    for (int order = 0; order < 2; order++) {
        // REP ES: MOVSB, or ES: REP MOVSB, CX 3: copies ES:SI to ES:DI
        machine_load(order ? std::vector<uint8_t>{0x26, 0xF3, 0xA4, 0x90} : std::vector<uint8_t>{0xF3, 0x26, 0xA4, 0x90});
        pcemu_set_reg(PCEMU_ES, 0x5000);
        pcemu_set_reg(PCEMU_CX, 3);
        pcemu_set_reg(PCEMU_SI, 0x10);
        pcemu_set_reg(PCEMU_DI, 0x20);
        for (int i = 0; i < 3; i++) {
            pcemu_mem[0x50010 + i] = (uint8_t)(0xA0 + i);
            pcemu_mem[TEST_DATA_SEG * 16 + 0x10 + i] = 0x11;
        }
        std::vector<uint16_t> ips;
        for (int i = 0; i < 5; i++) {
            pcemu_step();
            ips.push_back(pcemu_cpu.ip);
        }
        EXPECT_EQ(ips, (std::vector<uint16_t>{1, 2, 2, 2, 3})) << "order " << order;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(pcemu_mem[0x50020 + i], 0xA0 + i) << "order " << order;
        EXPECT_EQ(pcemu_reg(PCEMU_CX), 0);
        // Both prefixes end with the step after the string instruction.
        EXPECT_EQ(pcemu_cpu.seg_prefix_left, 1);
        EXPECT_EQ(pcemu_cpu.rep_prefix_left, 1);
        pcemu_step();
        EXPECT_EQ(pcemu_cpu.seg_prefix_left, 0);
        EXPECT_EQ(pcemu_cpu.rep_prefix_left, 0);
        EXPECT_EQ(pcemu_cpu.ip, 4);
    }
}

TEST(PcemuCore, FlagsWordFromTheFlagBytes)
{
    machine_load({});
    pcemu_make_flags();
    EXPECT_EQ(pcemu_decode.flags_word, 0xF002u);
    const uint32_t bit[9] = {0, 2, 4, 6, 7, 8, 9, 10, 11};
    for (uint32_t i = 0; i < 9; i++) {
        set_flag_bits(1u << i);
        pcemu_make_flags();
        EXPECT_EQ(pcemu_decode.flags_word, 0xF002u + (1u << bit[i])) << "flag " << i;
        set_flag_bits(0);
        pcemu_set_flags(1u << bit[i]);
        EXPECT_EQ(flag_bits(), 1u << i);
    }
}

TEST(PcemuCore, PushSpStoresTheDecrementedSp)
{
    machine_load({0x54, 0xFF, 0xF4});  // PUSH SP; PUSH SP through FF /6
    pcemu_step();
    EXPECT_EQ(pcemu_reg(PCEMU_SP), 0xFFEE);
    EXPECT_EQ(pcemu_rd16(TEST_DATA_SEG * 16 + 0xFFEE), 0xFFEE);
    pcemu_step();
    EXPECT_EQ(pcemu_rd16(TEST_DATA_SEG * 16 + 0xFFEC), 0xFFEC);
}

namespace {

// Main code: INC CX at every byte of segment 1000. Vector 8 at 2000:0000
// records CX at each tick into 2000:0100 onwards (CS: MOV [BX], CX;
// ADD BX, 2; IRET), BX starting at 0x100.
void load_tick_recorder()
{
    machine_clear();
    machine_load({});
    memset(pcemu_mem + TEST_CODE_SEG * 16u, 0x41, 0x10000);
    const uint8_t handler[] = {0x2E, 0x89, 0x0F, 0x83, 0xC3, 0x02, 0xCF};
    memcpy(pcemu_mem + 0x20000, handler, sizeof handler);
    set_vector(8, 0x2000, 0);
    pcemu_set_reg(PCEMU_BX, 0x100);
    pcemu_set_flag(PCEMU_IF, 1);
}

std::vector<uint16_t> recorded_ticks()
{
    std::vector<uint16_t> out;
    for (uint32_t at = 0x100; at < pcemu_reg(PCEMU_BX); at += 2)
        out.push_back(pcemu_rd16(0x20000 + at));
    return out;
}

}  // namespace

TEST(PcemuCore, SliceRuns65536StepsWithSixteenTicks)
{
    load_tick_recorder();
    pcemu_run_slice();
    // Tick k comes after step 4095k; the four handler steps of each earlier
    // tick ran no INC.
    std::vector<uint16_t> want;
    for (uint32_t k = 1; k <= 16; k++)
        want.push_back((uint16_t)(4095 * k - 4 * (k - 1)));
    EXPECT_EQ(recorded_ticks(), want);
    EXPECT_EQ(pcemu_reg(PCEMU_CX), 65536 - 16 * 4);
    EXPECT_EQ(pcemu_cpu.step_count, 0);
    // The next slice goes on where this one ended.
    pcemu_run_slice();
    EXPECT_EQ(recorded_ticks().size(), 32u);
    EXPECT_EQ(pcemu_reg(PCEMU_CX), (uint16_t)(2 * (65536 - 16 * 4)));
}

TEST(PcemuCore, TicksAreDroppedWithInterruptsOffTrapOrPrefix)
{
    struct tick_case {
        const char* name;
        std::vector<uint8_t> first;  // the step the tick falls on
        uint8_t if_flag;
        size_t ticks;
    };
    const tick_case cases[] = {
        {"plain step", {0x41}, 1, 1},
        {"interrupts off", {0x41}, 0, 0},
        {"segment prefix", {0x26}, 1, 0},
        {"repeat prefix", {0xF3}, 1, 0},
        {"trap flag set", {0x9D}, 1, 0},  // POPF of 0x0300: TF and IF
    };
    for (const tick_case& c : cases) {
        load_tick_recorder();
        memcpy(pcemu_mem + TEST_CODE_SEG * 16u, c.first.data(), c.first.size());
        pcemu_set_flag(PCEMU_IF, c.if_flag);
        pcemu_wr16(TEST_DATA_SEG * 16u + 0xFFF0, 0x0300);
        set_vector(1, 0x2000, 0x80);
        pcemu_mem[0x20080] = 0xCF;
        // The first step brings the count to 65520, the last tick of a
        // slice; the slice then ends 16 steps later.
        pcemu_cpu.step_count = 65519;
        pcemu_run_slice();
        EXPECT_EQ(recorded_ticks().size(), c.ticks) << c.name;
        EXPECT_EQ(pcemu_cpu.step_count, 0) << c.name;
    }
}

TEST(PcemuCore, TrapFollowsEveryStepButTheOneSettingIt)
{
    // POPF (TF set), then INC CX steps; vector 1 at 2000:0000 counts its
    // entries in 2000:0100 (CS: INC WORD [0x100]; IRET).
    load_tick_recorder();
    pcemu_mem[TEST_CODE_SEG * 16u] = 0x9D;
    pcemu_wr16(TEST_DATA_SEG * 16u + 0xFFF0, 0x0100);
    const uint8_t handler[] = {0x2E, 0xFF, 0x06, 0x00, 0x01, 0xCF};
    memcpy(pcemu_mem + 0x20000, handler, sizeof handler);
    set_vector(1, 0x2000, 0);
    set_vector(8, 0, 0);
    pcemu_set_flag(PCEMU_IF, 0);
    // Twelve steps: POPF; then INC, trap, the handler's three steps, and so
    // on: the INCs at steps 2, 6 and 10 are trapped, the slice ends after 12.
    pcemu_cpu.step_count = 65536 - 12;
    pcemu_run_slice();
    EXPECT_EQ(pcemu_reg(PCEMU_CX), 3);
    EXPECT_EQ(pcemu_rd16(0x20100), 3);
    EXPECT_EQ(pcemu_flag(PCEMU_TF), 0);  // inside the third trap's handler
}

namespace {

// At F000:0100 a near jump over the tables to a loop: INC DX; JMP back.
void load_bios_loop()
{
    uint32_t code_at = PCEMU_BIOS_AT + PCEMU_TABLES_END;
    pcemu_mem[PCEMU_BIOS_AT] = 0xE9;
    pcemu_wr16(PCEMU_BIOS_AT + 1, (uint16_t)(PCEMU_TABLES_END - 3));
    const uint8_t loop[] = {0x42, 0xEB, 0xFD};
    memcpy(pcemu_mem + code_at, loop, sizeof loop);
}

}  // namespace

TEST(PcemuCore, StopAtZeroRestartsTheBiosWithMemoryKept)
{
    // JMP FAR 0000:0000
    machine_clear();
    machine_load({0xEA, 0x00, 0x00, 0x00, 0x00});
    pcemu_set_reg(PCEMU_BX, 0x4321);
    pcemu_mem[0x50000] = 0x77;
    load_bios_loop();
    pcemu_run_slice();
    EXPECT_EQ(pcemu_cpu.last_fetch, 0u);
    EXPECT_EQ(pcemu_cpu.step_count, 1);
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0);
    // A slice starting stopped begins at F000:0100 and runs the rest of the
    // 16-bit count: 65535 steps, the first of them the jump.
    pcemu_run_slice();
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0xF000);
    EXPECT_EQ(pcemu_reg(PCEMU_DX), 65534 / 2);
    EXPECT_EQ(pcemu_reg(PCEMU_BX), 0x4321);
    EXPECT_EQ(pcemu_mem[0x50000], 0x77);
}

TEST(PcemuCore, SliceAfterAStopAtCount1000)
{
    machine_clear();
    load_bios_loop();
    pcemu_cpu.step_count = 1000;
    pcemu_cpu.last_fetch = 0;
    pcemu_run_slice();
    // 64536 steps: the jump, then INC DX and JMP by turns.
    EXPECT_EQ(pcemu_reg(PCEMU_DX), (65536 - 1000 - 1 + 1) / 2);
    EXPECT_EQ(pcemu_cpu.step_count, 0);
}

TEST(PcemuCore, GraphicsModeLogsMemUpdateAtTheEndOfEachFullSlice)
{
    for (int graphics = 0; graphics < 2; graphics++) {
        load_tick_recorder();
        pcemu_ports[0x3B8] = graphics ? 0x02 : 0xFD;
        LogCapture log;
        pcemu_run_slice();
        pcemu_console_drain();
        std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "mem update"), graphics) << graphics;
    }
}
