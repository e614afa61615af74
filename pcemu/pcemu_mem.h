// The emulated PC's memory and I/O ports. Every guest access goes through
// these accessors: an address past the array (plus its spare bytes) reads 0
// and takes no write, so no guest value can reach outside storage.
#pragma once
#include <cstdint>

// Linear bytes of the machine: FFFF:FFFF is the last one, 0x10FFEF.
constexpr uint32_t PCEMU_MEM_SIZE = 0x10FFF0;
// Spare bytes after the array: a word at the last address, and the few
// bytes a handler reads past an operand, stay in storage.
constexpr uint32_t PCEMU_MEM_SPARE = 16;
constexpr uint32_t PCEMU_PORT_COUNT = 0x10000;

extern uint8_t pcemu_mem[PCEMU_MEM_SIZE + PCEMU_MEM_SPARE];
// One byte a port; a word access at port p uses p and p + 1.
extern uint8_t pcemu_ports[PCEMU_PORT_COUNT + 1];

inline uint8_t pcemu_rd8(uint32_t a)
{
    return a < PCEMU_MEM_SIZE + PCEMU_MEM_SPARE ? pcemu_mem[a] : 0;
}
inline uint16_t pcemu_rd16(uint32_t a)
{
    if (a >= PCEMU_MEM_SIZE + PCEMU_MEM_SPARE - 1)
        return pcemu_rd8(a);
    return (uint16_t)(pcemu_mem[a] | (pcemu_mem[a + 1] << 8));
}
inline void pcemu_wr8(uint32_t a, uint8_t v)
{
    if (a < PCEMU_MEM_SIZE + PCEMU_MEM_SPARE)
        pcemu_mem[a] = v;
}
inline void pcemu_wr16(uint32_t a, uint16_t v)
{
    pcemu_wr8(a, (uint8_t)v);
    if (a < PCEMU_MEM_SIZE + PCEMU_MEM_SPARE - 1)
        pcemu_mem[a + 1] = (uint8_t)(v >> 8);
}
// Linear address of segment:offset, not wrapped at 1 MB.
inline uint32_t pcemu_linear(uint32_t seg, uint32_t off)
{
    return 16 * (seg & 0xFFFF) + (off & 0xFFFF);
}
