// A bare emulated machine for the core's tests: memory, ports and core state
// cleared, our decode tables in the BIOS area, code at 1000:0000 and data,
// stack and extra segments at 3000.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "pcemu/pcemu_bios_tables.h"
#include "pcemu/pcemu_core.h"
#include "pcemu/pcemu_host.h"

constexpr uint16_t TEST_CODE_SEG = 0x1000;
constexpr uint16_t TEST_DATA_SEG = 0x3000;

// Our decode tables, built once.
inline const std::vector<uint8_t>& test_tables()
{
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> v(PCEMU_TABLES_END);
        pcemu_bios_tables(v.data());
        return v;
    }();
    return image;
}

// Our tables into the BIOS area of memory.
inline void machine_tables()
{
    const std::vector<uint8_t>& t = test_tables();
    memcpy(pcemu_mem + PCEMU_BIOS_AT + PCEMU_DIR_OFFSET, t.data() + PCEMU_DIR_OFFSET,
           PCEMU_TABLES_END - PCEMU_DIR_OFFSET);
}

// The whole machine zero, then our tables.
inline void machine_clear()
{
    memset(pcemu_mem, 0, sizeof pcemu_mem);
    memset(pcemu_ports, 0, sizeof pcemu_ports);
    pcemu_cpu = {};
    pcemu_decode = {};
    pcemu_console_reset();
    machine_tables();
}

// Places code at 1000:0000 with CS:IP on it, the register file and core
// state cleared, the tables written again; the rest of memory is kept
// (tests that need it clean call machine_clear first).
inline void machine_load(const std::vector<uint8_t>& code)
{
    machine_tables();
    memset(pcemu_mem + PCEMU_REGS, 0, 64);
    memset(pcemu_mem + TEST_CODE_SEG * 16u, 0, 16);
    pcemu_cpu = {};
    pcemu_decode = {};
    if (!code.empty())
        memcpy(pcemu_mem + TEST_CODE_SEG * 16u, code.data(), code.size());
    pcemu_set_reg(PCEMU_CS, TEST_CODE_SEG);
    pcemu_set_reg(PCEMU_DS, TEST_DATA_SEG);
    pcemu_set_reg(PCEMU_ES, TEST_DATA_SEG);
    pcemu_set_reg(PCEMU_SS, TEST_DATA_SEG);
    pcemu_set_reg(PCEMU_SP, 0xFFF0);
    pcemu_cpu.ip = 0;
    pcemu_cpu.last_fetch = TEST_CODE_SEG * 16u;
}

inline uint8_t byte_reg(uint32_t r)
{
    return pcemu_mem[pcemu_reg_addr(r, 0)];
}
inline void set_byte_reg(uint32_t r, uint8_t v)
{
    pcemu_mem[pcemu_reg_addr(r, 0)] = v;
}

// The nine flags as bits by flag number (CF bit 0 .. OF bit 8).
inline uint32_t flag_bits()
{
    uint32_t f = 0;
    for (uint32_t i = 0; i < 9; i++)
        f |= (pcemu_flag(i) & 1u) << i;
    return f;
}
inline void set_flag_bits(uint32_t f)
{
    for (uint32_t i = 0; i < 9; i++)
        pcemu_set_flag(i, (f >> i) & 1);
}
constexpr uint32_t FB_CF = 1u << PCEMU_CF, FB_PF = 1u << PCEMU_PF, FB_AF = 1u << PCEMU_AF,
                   FB_ZF = 1u << PCEMU_ZF, FB_SF = 1u << PCEMU_SF, FB_TF = 1u << PCEMU_TF,
                   FB_IF = 1u << PCEMU_IF, FB_DF = 1u << PCEMU_DF, FB_OF = 1u << PCEMU_OF;
constexpr uint32_t FB_ALL = 0x1FF;

// Points an interrupt vector at seg:off.
inline void set_vector(uint8_t n, uint16_t seg, uint16_t off)
{
    pcemu_wr16(4u * n, off);
    pcemu_wr16(4u * n + 2, seg);
}

// Runs the instruction at 1000:0000 again from its start.
inline void step_at_start()
{
    pcemu_cpu.ip = 0;
    pcemu_set_reg(PCEMU_CS, TEST_CODE_SEG);
    pcemu_step();
}
