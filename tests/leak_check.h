// Whether blocks nobody points to any more were left on the heap, asked in
// the middle of a test: the leak checker of the sanitizer build (which
// otherwise tells only when the whole program ends, for every test at once).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_LEAK_CHECK 1
#endif
#endif

#ifdef TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

// True when the build has the leak checker (the sanitizer build).
inline bool test_leak_check_present()
{
#ifdef TEST_LEAK_CHECK
    return true;
#else
    return false;
#endif
}

// True when blocks were left that nothing reaches (each is printed, with
// where it was made). Always false without the leak checker.
inline bool test_leaks_found()
{
#ifdef TEST_LEAK_CHECK
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}
