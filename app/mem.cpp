#include "app/mem.h"

#include <climits>

#include "app/engine_state.h"
#include "app/log.h"

uint32_t* mix_frame;
uint32_t* out_frame;
uint32_t* trans_out_frame;
uint32_t* fx_frames[FX_FRAME_COUNT];
uint32_t* tmp_frames[TMP_FRAME_COUNT];
uint32_t* keep_frames[KEEP_FRAME_COUNT];
uint32_t* trans_from_frame;
uint32_t* hold_frame;
uint32_t* delay_frames[DELAY_FRAME_COUNT];
uint32_t* cur_frame;
int mem_fail_countdown;

int mem_alloc_bytes(void** out, size_t size, int count)
{
    // Sizes beyond the signed 32-bit range (negative sizes among them) are
    // impossible sizes.
    bool fail = mem_fail_countdown > 0 && --mem_fail_countdown == 0;
    void* p = size <= (size_t)INT32_MAX && !fail ? calloc(size ? size : 1, 1) : nullptr;
    if (out)
        *out = p;
    if (!p) {
        error_flag.store(1);
        log_msg("ALLOC_MEM ERROR [size:%d]", (int)size);
        return 0;
    }
    if (count)
        loaded_bytes.fetch_add((int64_t)size);
    return 1;
}

size_t engine_frame_bytes()
{
    return (size_t)frame_width * 4 * ((size_t)frame_height + 1);
}

void engine_alloc_frames()
{
    uint32_t** members[ENGINE_FRAME_COUNT];
    int n = 0;
    members[n++] = &mix_frame;
    members[n++] = &out_frame;
    members[n++] = &trans_out_frame;
    for (int i = 0; i < FX_FRAME_COUNT; i++)
        members[n++] = &fx_frames[i];
    for (int i = 0; i < TMP_FRAME_COUNT; i++) {
        members[n++] = &tmp_frames[i];
        members[n++] = &keep_frames[i];
    }
    members[n++] = &trans_from_frame;
    members[n++] = &hold_frame;
    for (int i = 0; i < DELAY_FRAME_COUNT; i++)
        members[n++] = &delay_frames[i];

    // A set still held from an earlier start of the engine in the same
    // process is given back first, so starting again never leaks a set.
    static size_t held_bytes;
    size_t bytes = engine_frame_bytes();
    for (int i = 0; i < n; i++) {
        if (*members[i]) {
            free(*members[i]);
            *members[i] = nullptr;
            loaded_bytes.fetch_sub((int64_t)held_bytes);
        }
        mem_alloc(members[i], bytes, 1);
    }
    held_bytes = bytes;
}
