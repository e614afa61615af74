// Runs the 8086 core on a guest from the input: the first bytes are the
// register file, IP and the core's counters, the rest a BIOS image (at most
// 0xFF00 bytes) around our decode tables (the input holds none of the bytes
// the tables take); one slice a run, its step count started in the slice's
// last 1024 steps.
// Half the runs keep the input's own bytes where the directory stands. Keys
// are fed around the slice, then the source renders at a size from the
// input (up to 127 x 95: partly covered cells, cells wholly outside and the
// cursor anywhere, as on the largest frames, at a sixteenth of the fill),
// after its own short slice.
#include <cstdint>
#include <cstring>
#include <vector>

#include "pcemu/pcemu_bios_tables.h"
#include "pcemu/pcemu_core.h"
#include "app/engine_state.h"
#include "pcemu/pcemu_host.h"
#include "pcemu/pcemu_pc.h"
#include "pcemu/src_ms_dos.h"
#include "tests/fuzz/fuzz_frame.h"
#include "tests/fuzz/fuzz_reader.h"

static void no_clock(plat_local_time* t)
{
    *t = {2026, 1, 2, 3, 4, 5, 6, 7, 0};
}

// The render's frame: the largest size it is given (the render clears what
// it draws on).
static const size_t frame_max = 127 * (95 + 1);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> tables = [] {
        std::vector<uint8_t> v(PCEMU_TABLES_END);
        pcemu_bios_tables(v.data());
        pcemu_clock = no_clock;
        return v;
    }();
    fuzz_reader in{data, size};
    memset(pcemu_mem, 0, sizeof pcemu_mem);
    memset(pcemu_ports, 0, sizeof pcemu_ports);
    pcemu_decode = {};
    pcemu_cpu = {};
    for (uint32_t i = 0; i < 49; i++)
        pcemu_mem[PCEMU_REGS + i] = in.u8();
    pcemu_cpu.ip = (uint16_t)(in.u8() | (in.u8() << 8));
    // A slice ends when the 16-bit step count wraps: starting it in the last
    // 1024 steps keeps a run short; from 0xFC00 up to 65519 it crosses the
    // slice's last tick.
    pcemu_cpu.step_count = (uint16_t)(0xFC00 | in.u8() | ((in.u8() & 0x03) << 8));
    pcemu_cpu.seg_prefix_left = in.u8() & 3;
    pcemu_cpu.rep_prefix_left = in.u8() & 3;
    pcemu_cpu.trap_pending = in.u8() & 1;
    bool own_directory = in.u8() & 1;
    pcemu_ports[0x3B8] = in.u8();
    pcemu_cursor_col = in.u8();
    pcemu_cursor_row = in.u8();
    // Up to three keys, each delivered at a tick of the slices below.
    uint8_t keys[3][4];
    uint32_t key_count = in.u8() % 4;
    for (uint32_t k = 0; k < 3; k++)
        for (uint32_t b = 0; b < 4; b++)
            keys[k][b] = in.u8();
    // The render's frame size.
    int32_t w = 1 + (in.u8() % 64) * 2, h = 1 + ((in.u8() % 64) * 3) / 2;
    uint16_t render_count = (uint16_t)(0xFC00 | in.u8() | ((in.u8() & 0x03) << 8));
    pcemu_cpu.last_fetch = 1;
    // The image: the input's bytes before the tables (the directory's too
    // when the guest keeps its own), our tables, then the rest of the input
    // after them. Bytes where the tables go would only be written over, and
    // an input that carries them is some 13 KB longer for nothing.
    uint32_t from = own_directory ? PCEMU_TABLES_OFFSET : PCEMU_DIR_OFFSET;
    const size_t head = in.n < from ? in.n : from;
    memcpy(pcemu_mem + PCEMU_BIOS_AT, in.p, head);
    memcpy(pcemu_mem + PCEMU_BIOS_AT + from, tables.data() + from, PCEMU_TABLES_END - from);
    const size_t rest = in.n - head, room = PCEMU_BIOS_MAX - PCEMU_TABLES_END;
    memcpy(pcemu_mem + PCEMU_BIOS_AT + PCEMU_TABLES_END, in.p + head, rest < room ? rest : room);
    // The guest's code runs from F000 unless its registers say otherwise.
    pcemu_key_pending = 0;
    if (key_count)
        pcemu_key_feed(keys[0][0], keys[0][1], keys[0][2], keys[0][3]);
    pcemu_run_slice();
    for (uint32_t k = 1; k < key_count; k++)
        pcemu_key_feed(keys[k][0], keys[k][1], keys[k][2], keys[k][3]);
    // A render: another short slice, the memory and the screen drawn.
    uint32_t* frame = fuzz_frame<frame_max>((size_t)w * (size_t)(h + 1));
    frame_width = w;
    frame_height = h;
    pcemu_cpu.step_count = render_count;
    src_ms_dos_render(frame);
    pcemu_console_reset();
    return 0;
}
