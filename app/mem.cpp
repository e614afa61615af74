#include "app/mem.h"

#include <climits>

#include "app/engine_state.h"
#include "app/log.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "platform/plat_mem.h"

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

// Blocks from this size up are written once, a byte a page, when they are
// allocated: a large zero-filled block comes mapped to no memory, and its
// first writes would otherwise fault its pages in during a frame (several
// render threads faulting at once also wait on one another in the kernel).
// The whole 2 MiB pages of such a block are asked for as huge pages first:
// a frame then faults in a handful of times instead of two thousand (a fault
// costs tens of microseconds and more on a virtual machine), and its pixels
// need fewer page-table walks.
#define MEM_TOUCH_FROM (64 * 1024)
#define MEM_PAGE 4096

static void touch_pages(void* p, size_t size)
{
    plat_mem_hint_huge(p, size);
    volatile uint8_t* b = (volatile uint8_t*)p;
    for (size_t i = 0; i < size; i += MEM_PAGE)
        b[i] = 0;
    b[size - 1] = 0;
}

enum mem_from : uint8_t { MEM_HEAP, MEM_HEAP_TOUCHED, MEM_MAPPED };

static int mem_alloc_block(void** out, size_t size, int count, mem_from from)
{
    // Sizes beyond the signed 32-bit range (negative sizes among them) are
    // impossible sizes.
    bool fail = mem_fail_countdown > 0 && --mem_fail_countdown == 0;
    void* p = nullptr;
    if (size <= (size_t)INT32_MAX && !fail)
        p = from == MEM_MAPPED ? plat_mem_map(size ? size : 1) : calloc(size ? size : 1, 1);
    if (out)
        *out = p;
    if (!p) {
        error_flag.store(1);
        log_msg("ALLOC_MEM ERROR [size:%d]", (int)size);
        return 0;
    }
    if (from == MEM_HEAP_TOUCHED && size >= MEM_TOUCH_FROM)
        touch_pages(p, size);
    if (count)
        loaded_bytes.fetch_add((int64_t)size);
    return 1;
}

int mem_alloc_bytes(void** out, size_t size, int count)
{
    return mem_alloc_block(out, size, count, MEM_HEAP_TOUCHED);
}

int mem_alloc_untouched(void** out, size_t size, int count)
{
    return mem_alloc_block(out, size, count, MEM_HEAP);
}

int mem_map_untouched(void** out, size_t size, int count)
{
    return mem_alloc_block(out, size, count, MEM_MAPPED);
}

void mem_unmap(void* p, size_t size)
{
    plat_mem_unmap(p, size ? size : 1);
}

size_t engine_frame_bytes()
{
    return (size_t)frame_width * 4 * ((size_t)frame_height + 1);
}

static int frame_set_members(uint32_t** members[ENGINE_FRAME_COUNT])
{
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
    return n;
}

// Bytes of one frame of the set held now (counted in loaded_bytes).
static size_t held_bytes;

void engine_frames_release()
{
    // While a frame is made, frames change holders: the kernels exchange
    // their target with a scratch frame of the set, the compositor exchanges
    // the mix with layer frames, and mix_frame may be left naming a frame a
    // scratch pointer holds while cur_frame holds the one nobody else names;
    // the master blur exchanges the mix with the mixer's blur frame. Every
    // holder is gathered and each frame freed once.
    uint32_t** holders[ENGINE_FRAME_COUNT + 2 + LAYER_FRAMES];
    int n = frame_set_members(holders);
    holders[n++] = &cur_frame;
    holders[n++] = &mixer_blur_frame;
    for (int i = 0; i < LAYER_FRAMES; i++)
        holders[n++] = &layer_frames[i];
    for (int i = 0; i < n; i++) {
        uint32_t* f = *holders[i];
        if (!f)
            continue;
        for (int j = i; j < n; j++)
            if (*holders[j] == f)
                *holders[j] = nullptr;
        free(f);
        loaded_bytes.fetch_sub((int64_t)held_bytes);
    }
}

void engine_alloc_frames()
{
    // A set still held from an earlier start of the engine in the same
    // process is given back first, so starting again never leaks a set.
    engine_frames_release();
    uint32_t** members[ENGINE_FRAME_COUNT];
    int n = frame_set_members(members);
    held_bytes = engine_frame_bytes();
    for (int i = 0; i < n; i++)
        mem_alloc(members[i], held_bytes, 1);
}
