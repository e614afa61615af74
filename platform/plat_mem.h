// Hints to the kernel about how a block of memory will be used.
#pragma once
#include <cstddef>

// The block will be written whole and kept: the whole 2 MiB pages inside it
// are asked for as huge pages, so that its first writes fault a 2 MiB page at
// a time instead of 4 KiB. Returns the bytes the hint covers (0 when none:
// the block holds no whole huge page, or the system refuses).
size_t plat_mem_hint_huge(void* p, size_t size);
