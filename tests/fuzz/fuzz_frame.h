// A frame for targets that draw or read frames of a size from the input: one
// block of the largest size, made once (a fresh block every input costs more
// than most runs). Each input gets its first n pixels; the rest is poisoned,
// so an access past them is still reported, as one before them is by the
// block's own left edge.
#pragma once
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>

template <size_t Max>
inline uint32_t* fuzz_frame(size_t n)
{
    static uint32_t* block = new uint32_t[Max];
    ASAN_UNPOISON_MEMORY_REGION(block, n * sizeof *block);
    ASAN_POISON_MEMORY_REGION(block + n, (Max - n) * sizeof *block);
    return block;
}
