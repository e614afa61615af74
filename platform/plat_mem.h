// Hints to the kernel about how a block of memory will be used, and large
// blocks straight from the kernel.
#pragma once
#include <cstddef>

// The block will be written whole and kept: the whole 2 MiB pages inside it
// are asked for as huge pages, so that its first writes fault a 2 MiB page at
// a time instead of 4 KiB. Returns the bytes the hint covers (0 when none:
// the block holds no whole huge page, or the system refuses).
size_t plat_mem_hint_huge(void* p, size_t size);

// A zero-filled block of size bytes mapped from the kernel, with an
// inaccessible page on either side (a step past either end faults); its
// pages take memory only once written. Null when none is had. Released only
// through plat_mem_unmap with the same size.
void* plat_mem_map(size_t size);
void plat_mem_unmap(void* p, size_t size);
