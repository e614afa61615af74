/*
 * Maps memory between two inaccessible guard pages, and asks for huge pages inside a given range.
 */
#include "platform/plat_mem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#define PLAT_HUGE_PAGE ((uintptr_t)2 << 20)

size_t plat_mem_hint_huge(void* p, size_t size)
{
    const uintptr_t begin = (uintptr_t)p;
    if (!p || size > UINTPTR_MAX - begin)
        return 0;
    // Rounding the start up and the end down hints only whole 2 MiB pages inside the range: 5 MiB
    // starting at 3 MiB covers 4 to 8 MiB, so 4 MiB.
    const uintptr_t from = (begin + PLAT_HUGE_PAGE - 1) & ~(PLAT_HUGE_PAGE - 1);
    const uintptr_t to = (begin + size) & ~(PLAT_HUGE_PAGE - 1);
    if (to <= from || madvise((void*)from, to - from, MADV_HUGEPAGE) != 0)
        return 0;
    return to - from;
}

static size_t page_size()
{
    const long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? (size_t)n : 4096;
}

// The size with a guard page on either side, rounded to whole pages; 0
// when that does not fit.
static size_t mapped_size(size_t size, size_t page)
{
    // Three pages leave room for the rounding and both guards. With 4096-byte pages, 5000 bytes
    // become 8192 + 8192 = 16384.
    if (size > SIZE_MAX - 3 * page)
        return 0;
    return (size + page - 1) / page * page + 2 * page;
}

void* plat_mem_map(size_t size)
{
    const size_t page = page_size(), total = mapped_size(size, page);
    if (!size || !total)
        return nullptr;
    void* base = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    uint8_t* p = (uint8_t*)base + page;
    if (mprotect(p, total - 2 * page, PROT_READ | PROT_WRITE) != 0) {
        munmap(base, total);
        return nullptr;
    }
    return p;
}

void plat_mem_unmap(void* p, size_t size)
{
    // The total is recomputed and not stored, so size must be the one given to plat_mem_map.
    const size_t page = page_size(), total = mapped_size(size, page);
    if (p && total)
        munmap((uint8_t*)p - page, total);
}
