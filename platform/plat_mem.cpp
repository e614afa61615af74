#include "platform/plat_mem.h"

#include <sys/mman.h>

#include <cstdint>

#define PLAT_HUGE_PAGE ((uintptr_t)2 << 20)

size_t plat_mem_hint_huge(void* p, size_t size)
{
    const uintptr_t begin = (uintptr_t)p;
    if (!p || size > UINTPTR_MAX - begin)
        return 0;
    const uintptr_t from = (begin + PLAT_HUGE_PAGE - 1) & ~(PLAT_HUGE_PAGE - 1);
    const uintptr_t to = (begin + size) & ~(PLAT_HUGE_PAGE - 1);
    if (to <= from || madvise((void*)from, to - from, MADV_HUGEPAGE) != 0)
        return 0;
    return to - from;
}
