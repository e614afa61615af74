// Guest values never reach outside the machine's storage: the last word of
// memory, damaged or random decode tables, and a guest rewriting the table
// directory while it runs, all for whole slices (the sanitizers watch).
#include <gtest/gtest.h>

#include <random>

#include "tests/pcemu/pcemu_test_machine.h"
#include "tests/stdout_capture.h"

TEST(PcemuSafety, WordAtTheLastAddressStaysInStorage)
{
    // MOV AX, [FFFF] and MOV [FFFF], AX with DS FFFF: linear 0x10FFEF
    machine_clear();
    machine_load({0xA1, 0xFF, 0xFF, 0xA3, 0xFF, 0xFF});
    pcemu_set_reg(PCEMU_DS, 0xFFFF);
    pcemu_mem[0x10FFEF] = 0x34;
    pcemu_step();
    EXPECT_EQ(pcemu_reg(PCEMU_AX), 0x0034);
    pcemu_set_reg(PCEMU_AX, 0xBEEF);
    pcemu_step();
    EXPECT_EQ(pcemu_mem[0x10FFEF], 0xEF);
    // Accessors drop what lies past the spare bytes.
    pcemu_wr16(0xFFFFFFFF, 0x1234);
    EXPECT_EQ(pcemu_rd16(0xFFFFFFFF), 0);
    EXPECT_EQ(pcemu_rd8(PCEMU_MEM_SIZE + PCEMU_MEM_SPARE), 0);
}

TEST(PcemuSafety, TableEntriesOutsideMemoryReadZero)
{
    machine_clear();
    pcemu_wr16(PCEMU_TABLE_DIR + 4 * 51, 0xFFFF);
    pcemu_wr16(PCEMU_TABLE_DIR + 4 * 51 + 2, 0xFFFF);
    EXPECT_EQ(pcemu_table(51, 0), 0);
    EXPECT_EQ(pcemu_table(51, 255), 0);
    EXPECT_EQ(pcemu_table(0xFFFFFFFF, 0xFFFFFFFF), 0);
    // the directory entry just inside: the last byte of memory
    pcemu_wr16(PCEMU_TABLE_DIR + 4 * 50, (uint16_t)(PCEMU_MEM_SIZE - 1));
    pcemu_wr16(PCEMU_TABLE_DIR + 4 * 50 + 2, (uint16_t)((PCEMU_MEM_SIZE - 1) >> 16));
    pcemu_mem[PCEMU_MEM_SIZE - 1] = 7;
    EXPECT_EQ(pcemu_table(50, 0), 7);
    EXPECT_EQ(pcemu_table(50, 1), 0);
}

TEST(PcemuSafety, DamagedDirectoriesRunWholeSlices)
{
    struct damage {
        const char* name;
        uint32_t entry;  // every entry when 0xFF
        uint32_t value;
    };
    const damage cases[] = {
        {"every entry FFFFFFFF", 0xFF, 0xFFFFFFFF},
        {"opcode table past memory", 51, 0x10FFEF},
        {"flag bits from the top of memory", 25, 0x10FFF0 - 3},
        {"decimal tables at address 0", 27, 0},
        {"handler table at the register file", 8, PCEMU_REGS},
    };
    for (const damage& d : cases) {
        machine_clear();
        std::mt19937 gen(d.entry);
        for (uint32_t a = 0; a < 0x10000; a++)
            pcemu_mem[0x10000 + a] = (uint8_t)gen();
        pcemu_set_reg(PCEMU_CS, 0x1000);
        pcemu_cpu.last_fetch = 0x10000;
        for (uint32_t i = 0; i < PCEMU_TABLE_COUNT; i++)
            if (d.entry == 0xFF || d.entry == i)
                for (uint32_t b = 0; b < 4; b++)
                    pcemu_mem[PCEMU_TABLE_DIR + 4 * i + b] = (uint8_t)(d.value >> (8 * b));
        StdoutCapture out;
        pcemu_run_slice();
        pcemu_run_slice();
        out.text();
        SUCCEED() << d.name;
    }
}

TEST(PcemuSafety, RandomTablesAndMemoryRunWholeSlices)
{
    for (uint32_t seed = 1; seed <= 6; seed++) {
        std::mt19937 gen(seed);
        machine_clear();
        // random code and data in the first 256 KiB, random tables kept
        // inside memory, and random directory entries in some runs
        for (uint32_t a = 0; a < 0x40000; a++)
            pcemu_mem[a] = (uint8_t)gen();
        for (uint32_t a = PCEMU_BIOS_AT + PCEMU_TABLES_OFFSET; a < PCEMU_BIOS_AT + PCEMU_TABLES_END; a++)
            pcemu_mem[a] = (uint8_t)gen();
        if (seed % 2 == 0)
            for (uint32_t a = PCEMU_TABLE_DIR; a < PCEMU_TABLE_DIR + 4 * PCEMU_TABLE_COUNT; a++)
                pcemu_mem[a] = (uint8_t)gen();
        for (uint32_t a = PCEMU_REGS; a < PCEMU_REGS + 49; a++)
            pcemu_mem[a] = (uint8_t)gen();
        pcemu_cpu.ip = (uint16_t)gen();
        pcemu_cpu.last_fetch = 1;
        StdoutCapture out;
        for (int s = 0; s < 3; s++)
            pcemu_run_slice();
        out.text();
    }
}

TEST(PcemuSafety, GuestRewritingTheDirectoryRunsClean)
{
    // DS = F000; loop: MOV [DI], AX; ADD AX, 0x1357; XOR AX, [DI+2] (a read
    // through the changing tables); INC DI; AND DI, 0xFF; ADD DI, 0x103;
    // JMP back. It writes the directory's words while the tables steer it.
    machine_clear();
    machine_load({0x89, 0x05,              // MOV [DI], AX
                  0x05, 0x57, 0x13,        // ADD AX, 0x1357
                  0x33, 0x45, 0x02,        // XOR AX, [DI+2]
                  0x47,                    // INC DI
                  0x81, 0xE7, 0xFF, 0x00,  // AND DI, 0xFF
                  0x81, 0xC7, 0x03, 0x01,  // ADD DI, 0x103
                  0xEB, 0xED});            // JMP 0
    pcemu_set_reg(PCEMU_DS, 0xF000);
    pcemu_set_reg(PCEMU_DI, 0x103);
    pcemu_set_reg(PCEMU_AX, 0x9ABC);
    StdoutCapture out;
    for (int s = 0; s < 4; s++)
        pcemu_run_slice();
    out.text();
    // the directory was overwritten
    EXPECT_NE(pcemu_rd16(PCEMU_TABLE_DIR), (uint16_t)(PCEMU_BIOS_AT + PCEMU_TABLES_OFFSET));
}

TEST(PcemuSafety, ConsoleRingKeepsTheNewest4096Bytes)
{
    machine_clear();
    for (uint32_t i = 0; i < 5000; i++)
        pcemu_console_put((uint8_t)('a' + i % 26));
    StdoutCapture out;
    pcemu_console_flush();
    std::string text = out.text();
    ASSERT_EQ(text.size(), 4096u);
    EXPECT_EQ(text[0], (char)('a' + (5000 - 4096) % 26));
    EXPECT_EQ(text.back(), (char)('a' + 4999 % 26));
}
