// b20's note events: "demos/b20/inst.dat", 11677 records of six little-endian
// int32 (time, channel, trigger, running, note, size) on a fixed tempo of
// 120 beats a minute, sixteen steps of 125 ms a bar. Every drawn channel has
// its rhythm; sections of eight bars leave some channels out in turn. Sizes
// lie near 112 on channel 7 and from 0 to 16 on channel 12, 0 elsewhere.
#include <cstdio>

#include "tools/picgen/picgen.h"

namespace {

struct b20_rhythm {
    int32_t channel;
    uint16_t steps;       // bit s: a note at step s of the bar
    int32_t every_bars;   // 2: every other bar only
    uint8_t sections;     // bit k: plays in section k (of four)
};

// In the order the notes of one step are written.
const b20_rhythm rhythms[] = {
    {13, 1u << 0 | 1u << 6 | 1u << 12, 1, 0xF},
    {1, 1u << 0 | 1u << 8, 1, 0x7},
    {2, 0x5555, 1, 0xF},
    {10, 1u << 4 | 1u << 12, 1, 0x7},
    {12, 1u << 0 | 1u << 10, 1, 0xF},
    {5, 1u << 8, 1, 0xB},
    {3, 1u << 2 | 1u << 6 | 1u << 10 | 1u << 14, 1, 0xB},
    {6, 1u << 3 | 1u << 11, 1, 0xD},
    {9, 1u << 1 | 1u << 5 | 1u << 9 | 1u << 13, 1, 0xD},
    {7, 1u << 0, 2, 0xF},
    {8, 1u << 12, 2, 0xF},
};

void put32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
}

}  // namespace

int pg_set_b20()
{
    const int32_t events = 11677, step_ms = 125;
    std::vector<uint8_t> out;
    uint32_t seed = 20;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (int32_t)((seed >> 16) & 0x7FFF);
    };
    int32_t count = 0, step = 0;
    while (count < events) {
        const int32_t bar = step / 16, s = step % 16, section = (bar / 8) % 4;
        for (const b20_rhythm& r : rhythms) {
            if (count == events || !(r.steps >> s & 1) || bar % r.every_bars || !(r.sections >> section & 1))
                continue;
            const int32_t size = r.channel == 7 ? 108 + next() % 9 : r.channel == 12 ? next() % 17 : 0;
            put32(out, step * step_ms);
            put32(out, r.channel);
            put32(out, 1);
            put32(out, 1);
            put32(out, 36 + (s * 7 + r.channel * 5) % 48);
            put32(out, size);
            count++;
        }
        step++;
    }
    printf("b20: %d note events over %d s\n", count, step * step_ms / 1000);
    return pg_write_bytes("demos/b20/inst.dat", out);
}
