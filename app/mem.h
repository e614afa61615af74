// The allocation wrapper and the engine's frame-buffer set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Allocates size zero-filled bytes into *out; a block of 64 KiB or more has
// its pages faulted in at once, so that no frame pays for their first touch.
// With count non-zero the size is added to loaded_bytes. A failure stores null, sets error_flag, logs
// "ALLOC_MEM ERROR [size:%d]" and returns 0; success returns 1. The owner
// releases the block with free().
int mem_alloc_bytes(void** out, size_t size, int count);
// The same without faulting the pages in: for a large block mostly left
// unwritten, whose pages are mapped only where it is written.
int mem_alloc_untouched(void** out, size_t size, int count);
// The same for a very large block kept for long: mapped from the kernel
// between two inaccessible guard pages rather than taken from the heap (the
// allocator then keeps no record of it, and no heap check reads it through).
// The owner releases it with mem_unmap and the same size.
int mem_map_untouched(void** out, size_t size, int count);
void mem_unmap(void* p, size_t size);

// Test seam: when set to n > 0, the n-th following allocation fails.
extern int mem_fail_countdown;

template <class T>
inline int mem_alloc(T** out, size_t size, int count)
{
    void* p = nullptr;
    int r = mem_alloc_bytes(&p, size, count);
    *out = (T*)p;
    return r;
}

template <class T>
inline void mem_swap_ptr(T** a, T** b)
{
    T* t = *a;
    *a = *b;
    *b = t;
}

// The frame-buffer set: 27 frames of frame_width x frame_height 32-bit pixels
// plus one spare row each, allocated once at engine start.
#define FX_FRAME_COUNT 6
#define TMP_FRAME_COUNT 4
#define KEEP_FRAME_COUNT 4
#define DELAY_FRAME_COUNT 8
#define ENGINE_FRAME_COUNT 27

extern uint32_t* mix_frame;
extern uint32_t* out_frame;
extern uint32_t* trans_out_frame;
extern uint32_t* fx_frames[FX_FRAME_COUNT];
extern uint32_t* tmp_frames[TMP_FRAME_COUNT];
extern uint32_t* keep_frames[KEEP_FRAME_COUNT];
extern uint32_t* trans_from_frame;
extern uint32_t* hold_frame;
extern uint32_t* delay_frames[DELAY_FRAME_COUNT];
extern uint32_t* cur_frame;

// Bytes of one frame-set member at the current frame size.
size_t engine_frame_bytes();
// Allocates the frame set at the current frame size, zero-filled and counted;
// the frames held from an earlier start of the engine are given back first.
void engine_alloc_frames();
// Frees every frame the set, cur_frame, the layer frames and the mixer's blur
// frame hold, each once whichever pointer holds it now, and leaves all those
// pointers null.
void engine_frames_release();
